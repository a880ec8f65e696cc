// The parts of tabulor-rime that turn description values into the schema's and the encoder's
// settings, and the YAML text they are written in.
#include <gtest/gtest.h>

#include "ime/rime/encoder_rule.h"
#include "ime/rime/speller_keys.h"
#include "rime/yaml_text.h"

namespace tabulor::rime {
namespace {

TEST(EncoderRuleTest, TranslatesItemsToRimeFormulasOrSaysWhyNot) {
  struct Case {
    const char* items;
    const char* formula;  ///< "" where refused
    const char* refusal;
  };
  // In a formula the capital picks the phrase's character and the small letter picks a key of its
  // code, so p32 becomes Cb. Counting from the back starts at Z, so n11 becomes Za.
  const Case cases[] = {
      {"p11+p12+p21+p22", "AaAbBaBb", ""},
      {"p11+p21+p31+p32", "AaBaCaCb", ""},
      {"p11+p21+p31+n11", "AaBaCaZa", ""},
      {"N21+P19+n61", "YaAiUa", ""},  // either case; the sixth from the back is U
      {"p91", "Ia", ""},
      {"n71", "", "item 'n71' counts more than 6 characters from the back"},
      {"p01", "", "item 'p01' has a digit outside 1 to 9"},
      {"p1x", "", "item 'p1x' has a digit outside 1 to 9"},
      {"x11", "", "item 'x11' does not begin with p or n"},
      {"p11+", "", "item '' is not three characters"},
      {"", "", "it has no items"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    std::string formula;
    EXPECT_EQ(ime::rime::EncoderFormula(c.items, formula), c.refusal);
    // An empty refusal means success. The formula is compared only then, so its content after a
    // refusal is left open.
    if (*c.refusal == '\0') {
      EXPECT_EQ(formula, c.formula);
    }
  }
}

TEST(EncoderRuleTest, OneRulePerGivenValueForItsPhraseLengths) {
  std::vector<ime::rime::TRefusedRule> refused;
  // The three values serve phrases of two, three, and four or more characters. Spaces around a
  // value are ignored, an empty value gives neither a rule nor a refusal, and n81 is refused
  // because it counts past six from the back.
  std::vector<ime::rime::TEncoderRule> rules =
      ime::rime::EncoderRules(" p11+p12+p21+p22 ", "", "p11+n81", {}, refused);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].min_length, 2u);
  EXPECT_EQ(rules[0].max_length, 2u);
  EXPECT_EQ(rules[0].formula, "AaAbBaBb");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].name, "ca4");
  rules = ime::rime::EncoderRules("", "p11+p21+p31", "p11+p21+p31+n11", {}, refused);
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0].min_length, 3u);
  EXPECT_EQ(rules[1].min_length, 4u);
  EXPECT_EQ(rules[1].max_length, ime::rime::kLongestEncodedPhrase);
}

TEST(SpellerKeysTest, GivenKeysFirstThenTheCodesOnesAndADelimiterOutsideThem) {
  ime::rime::TSpellerKeys keys;
  keys.AddGiven("cba;\xC3\xA9 c\t");  // é, a space, a repeat and a tab are no keys
  keys.AddUsed("ad1");
  keys.AddUsed("\xC3\xA9-");
  // The given keys keep their order, while the added ones follow in byte order whatever call
  // brought them: - (0x2D), 1 (0x31), d (0x64). The a is already held.
  EXPECT_EQ(keys.Alphabet(), "cba;-1d");
  // Here ; is a key, so it cannot also delimit; with letters alone, both ; and ' remain available
  // after the space.
  EXPECT_EQ(keys.Delimiter(), " '");
  EXPECT_EQ(keys.Punctuation(), ";-");
  EXPECT_TRUE(keys.Holds('-'));
  EXPECT_FALSE(keys.Holds(' '));
  ime::rime::TSpellerKeys letters;
  letters.AddGiven("abc");
  EXPECT_EQ(letters.Delimiter(), " ;'");
  EXPECT_EQ(letters.Punctuation(), "");
}

TEST(YamlTextTest, QuotesWhatWouldNotReadBack) {
  struct Case {
    const char* text;
    const char* quoted;
  };
  // Control characters become two-digit \x escapes, and printable non-ASCII text stays as it is. A
  // byte that is not UTF-8 turns into U+FFFD, so that one does not survive a round trip.
  const Case cases[] = {
      {"wubi", "\"wubi\""},
      {"", "\"\""},
      {"五笔 86", "\"五笔 86\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"#: -", "\"#: -\""},
      {"tab\tline\n", "\"tab\\x09line\\x0A\""},
      {"\xE2\x80\xA8\xEF\xBB\xBF", "\"\\u2028\\uFEFF\""},  // a line separator, a byte-order mark
      {"\xFF", "\"\\uFFFD\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(YamlQuoted(c.text), c.quoted);
  }
}

}  // namespace
}  // namespace tabulor::rime
