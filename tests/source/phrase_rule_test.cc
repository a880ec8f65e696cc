/*
 * Checks that a phrase rule is split at each plus sign, with empty items kept, and that an item is
 * read into its three parts or refused with a message, where an empty message means success.
 */
#include "source/phrase_rule.h"

#include <gtest/gtest.h>

namespace tabulor::source {
namespace {

TEST(PhraseRuleItemsTest, SplitsAtEveryPlusAndReadsEachItem) {
  EXPECT_EQ(SplitRuleItems("p11+N12"), (std::vector<std::string_view>{"p11", "N12"}));
  EXPECT_EQ(SplitRuleItems("p11++"), (std::vector<std::string_view>{"p11", "", ""}));
  EXPECT_EQ(SplitRuleItems(""), (std::vector<std::string_view>{""}));
  TRuleItem item;
  // The capital N is accepted as n.
  EXPECT_EQ(ReadRuleItem("N12", item), "");
  EXPECT_TRUE(item.from_back);
  EXPECT_EQ(item.character, '1');
  EXPECT_EQ(item.key, '2');
  EXPECT_EQ(ReadRuleItem("p3x", item), "");
  EXPECT_FALSE(item.from_back);
  EXPECT_EQ(item.key, 'x');
  EXPECT_EQ(ReadRuleItem("p1", item), "item 'p1' is not three characters");
  EXPECT_EQ(ReadRuleItem("q12", item), "item 'q12' does not begin with p or n");
}

}  // namespace
}  // namespace tabulor::source
