#include "ime/rime/encoder_reading.h"

#include <gtest/gtest.h>

#include "ime/rime/encoder_rule.h"

namespace tabulor::ime::rime {
namespace {

// Each code as rime_deployer (librime 1.8.5) made it from the stems; RimeTest checks the same
// cases against it.
TEST(EncoderReadingTest, TakesTheKeysRimesEncoderTakes) {
  struct Case {
    const char* formula;
    std::vector<std::string> codes;
    const char* encoded;
  };
  const Case cases[] = {
      {"AaAbBaBb", {"abcd", "efgh"}, "abef"},
      {"AaBaYa", {"abcd", "efgh"}, "ae"},  // Ya lands on a character before the last taken
      {"ZbZa", {"abcd", "efgh"}, "f"},     // Za lands on a key before the last taken
      {"ZaZa", {"abcd", "efgh"}, "ee"},    // the same item again is taken
      {"CaDa", {"abcd", "efgh"}, ""},      // past the phrase: "Encode failure"
      {"AaAd", {"ab", "ef"}, "a"},         // a key the code lacks
      {"YaZa", {"abcd", "efgh"}, "e"},     // as if Aa had been taken first
      {"AbYa", {"abcd", "efgh"}, "b"},
      {"AaBaCaZa", {"ab", "cd", "ef", "gh"}, "aceg"},
      {"AaBaCaYa", {"ab", "cd", "ef", "gh"}, "ace"},
      {"AaBaCaYa", {"ab", "cd", "ef", "gh", "ij"}, "aceg"},
      {"AzBy", {"abc", "def"}, "ce"},  // keys from the back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    EXPECT_EQ(RimeEncodes(c.formula, c.codes), c.encoded);
  }
}

TEST(EncoderReadingTest, TellsTheFirstItemPassedOverAndWhere) {
  struct Case {
    const char* formula;
    std::size_t min_length, max_length;
    bool misread;
    std::size_t item, length;
    bool outside;
  };
  const Case cases[] = {
      {"AaAbBaBb", 2, 2, false, 0, 0, false},
      {"AaBaCaZa", 4, 32, false, 0, 0, false},
      {"AaBaYa", 2, 2, true, 2, 2, false},
      {"ZbZa", 2, 2, true, 1, 2, false},
      {"CaDa", 2, 2, true, 0, 2, true},
      {"AaBaCaEa", 4, 32, true, 3, 4, true},   // a fifth character, past the shortest phrases
      {"AaBaCaYa", 4, 32, true, 3, 4, false},  // Y is C in phrases of four
      {"AaUa", 4, 32, true, 1, 4, true},       // the sixth from the back
      {"ZaYa", 2, 2, true, 1, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    std::optional<TMisreading> misreading = RimeMisreads(c.formula, c.min_length, c.max_length);
    ASSERT_EQ(misreading.has_value(), c.misread);
    if (!misreading) continue;
    EXPECT_EQ(misreading->item, c.item);
    EXPECT_EQ(misreading->length, c.length);
    EXPECT_EQ(misreading->outside, c.outside);
  }
}

TEST(EncoderReadingTest, RulesRimeWouldReadOtherwiseAreRefusedWithTheirItem) {
  std::vector<TRefusedRule> refused;
  std::vector<TEncoderRule> rules =
      EncoderRules("p11+p21+n21", "p31+p41", "p11+p21+p31+n11", {}, refused);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].formula, "AaBaCaZa");
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0].name, "ce2");
  EXPECT_EQ(refused[0].reason,
            "Rime's encoder passes over item 'n21' in its phrases of 2 characters: counted from "
            "the back, it lands on a key at or before the last one taken");
  EXPECT_EQ(refused[1].name, "ce3");
  EXPECT_EQ(refused[1].reason,
            "item 'p41' names a character past the end of its phrases of 3 characters, which "
            "Rime's encoder passes over");
  refused.clear();
  EncoderRules("n12+n11", "", "p11+p21+p31+n21", {}, refused);
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[1].reason,
            "Rime's encoder passes over item 'n21' in its phrases of 4 characters: counted from "
            "the back, it lands on a key at or before the last one taken");
}

}  // namespace
}  // namespace tabulor::ime::rime
