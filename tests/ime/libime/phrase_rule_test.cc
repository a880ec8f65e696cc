#include "ime/libime/phrase_rule.h"

#include <gtest/gtest.h>

namespace tabulor::ime::libime {
namespace {

// Each case was tried with libime_tabledict 1.0.16: "refused" is a rule that made it abort.
TEST(PhraseRuleTest, RefusesWhatLibimeRefuses) {
  struct Case {
    std::size_t phrase_length;
    const char* items;
    std::size_t max_length;
    bool refused;
  };
  const Case cases[] = {
      {2, "p11+p12+p21+p22", 4, false},
      {2, "p11+p12+p21+p22", 16, false},
      {4, "p11+p21+p31+n11", 4, false},
      {2, "P11+N12", 4, false},  // letter case does not matter
      {2, "p31+p32", 4, false},  // a character beyond the phrase is not checked
      {2, "p11", 4, false},
      {2, "p11+p12+p21+p22", 2, true},  // more items than Length
      {3, "p11+p21+p31", 2, true},      // a phrase longer than Length
      {4, "p11+p12", 3, true},          // the same for "a4"
      {2, "p11+p21+p22", 2, true},      // three items, Length 2
      {2, "p13+p21", 2, true},          // a digit above Length
      {2, "p01+p12", 4, true},          // digit 0
      {2, "p10+p12", 4, true},
      {2, "p11+p00+p21+p22", 4, false},  // but both 0, which libime takes
      {2, "p11+n00", 2, false},
      {2, "p11+p12+", 4, true},  // an empty item
      {2, "+p11+p12", 4, true},
      {2, "p11++p12", 4, true},
      {2, "p11+x12", 4, true},   // neither p nor n
      {2, "p11+p1", 4, true},    // too short
      {2, "p11+p121", 4, true},  // too long
      {2, "p1a+p12", 4, true},
      {2, "p11 + p12", 4, true},
      {2, "", 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.items) + " for " + std::to_string(c.phrase_length) +
                 " characters, Length " + std::to_string(c.max_length));
    EXPECT_EQ(!RuleRefusal(c.phrase_length, c.items, c.max_length).empty(), c.refused);
  }
}

TEST(PhraseRuleTest, RefusalNamesTheFault) {
  EXPECT_EQ(RuleRefusal(2, "p11+x12", 4), "item 'x12' does not begin with p or n");
  EXPECT_EQ(RuleRefusal(2, "p11+p12+p21+p22", 2), "4 items exceed the longest code (2)");
  EXPECT_EQ(RuleRefusal(3, "p11", 2), "phrases of 3 characters exceed the longest code (2)");
  EXPECT_EQ(RuleRefusal(2, "p15", 4), "item 'p15' has a digit outside 1 to 4");
}

TEST(PhraseRuleTest, TrimsSpacesAroundTheValue) {
  EXPECT_EQ(TrimRuleValue("  p11+p12 \t"), "p11+p12");
  EXPECT_EQ(TrimRuleValue(" "), "");
  EXPECT_EQ(TrimRuleValue("p11 + p12"), "p11 + p12");
}

}  // namespace
}  // namespace tabulor::ime::libime
