// What SCIM's compiler and IBus's importer make of a table line, as observed with
// scim-make-table and ibus-table-createdb.

#include "ime/scim/table_reading.h"

#include <gtest/gtest.h>

#include <string>

namespace tabulor::ime::scim {
namespace {

TKeyRules LowerCaseKeys(std::size_t max_key_length) {
  TKeyRules rules;
  rules.have_valid = true;
  for (char c = 'a'; c <= 'z'; ++c) rules.valid.set(static_cast<unsigned char>(c));
  rules.max_key_length = max_key_length;
  return rules;
}

TEST(ScimReads, AsTheCompilerReadsLines) {
  struct Case {
    const char* code;
    std::string word;
    std::int32_t frequency;
    ScimReading reading;
    bool dropped;
  } cases[] = {
      {"a", "啊", 10, ScimReading::kKept, false},
      {"abcdeF", "八", 0, ScimReading::kKeyCut, false},  // the invalid F is cut off first
      {"abcD", "吧", 3, ScimReading::kKept, true},
      {"ab", "中 华", 7, ScimReading::kWordSplit, false},
      {"", "ab", 5, ScimReading::kEmptyKey, false},  // the word becomes the key
      {"", "中", 5, ScimReading::kEmptyKey, true},
      {"a\tb", "中", 5, ScimReading::kKeySplit, false},
      {"c", "从", 70000, ScimReading::kFrequencyClamped, false},
      {"c", "从", -1, ScimReading::kFrequencyClamped, false},
      {"c", std::string(256, 'x'), 1, ScimReading::kWordCut, false},
      {"c", std::string(255, 'x'), 1, ScimReading::kKept, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.word.substr(0, 12));
    TScimOutcome outcome = ScimReads(c.code, c.word, c.frequency, LowerCaseKeys(4));
    EXPECT_EQ(outcome.reading, c.reading);
    EXPECT_EQ(outcome.dropped, c.dropped);
  }
  EXPECT_EQ(ScimReads("abcD", "吧", 3, LowerCaseKeys(4)).invalid_at, 3u);
}

TEST(IbusReads, OnlyKeyTabWordTabDigitsOnEachLine) {
  constexpr IbusReading kKept = IbusReading::kKept, kDropped = IbusReading::kDropped,
                        kChanged = IbusReading::kChanged;
  struct Case {
    const char* code;
    const char* word;
    std::int32_t frequency;
    IbusReading reading;
  } cases[] = {
      {"a", "啊", 10, kKept},
      {"", "啊", 10, kDropped},
      {"a", "啊", -1, kDropped},
      {"a", "中 华", 1, kKept},
      {"a", "中\t华", 1, kDropped},
      {"a", "中\t5", 1, kKept},
      {"a\tb", "中", 1, kDropped},
      {"A1", "中", 1, kKept},
      {"###", "中", 1, kDropped},
      // An LF splits the line: the piece after it is imported with the key it holds.
      {"a\n吧b", "啊", 10, kChanged},
      {"a\n", "啊", 10, kDropped},
      {"a", "中\nx", 5, kDropped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.word);
    EXPECT_EQ(IbusReads(c.code, c.word, c.frequency), c.reading);
  }
}

TEST(ScimReads, AnLineFeedMakesLinesOfTheirOwn) {
  // "a" alone is an invalid line; "吧b" is no valid key, "bc" is.
  EXPECT_EQ(ScimReads("a\n吧b", "啊", 10, LowerCaseKeys(4)).reading, ScimReading::kDropped);
  EXPECT_TRUE(ScimReads("a\n吧b", "啊", 10, LowerCaseKeys(4)).dropped);
  EXPECT_EQ(ScimReads("a\nbc", "啊", 10, LowerCaseKeys(4)).reading, ScimReading::kLineSplit);
  EXPECT_FALSE(ScimReads("a\nbc", "啊", 10, LowerCaseKeys(4)).dropped);
}

// As scim-make-table took or refused a table with each line in its key-prompt block.
TEST(ScimRefusesPromptLine, BlankWordsAndKeysOfTwoCharacters) {
  struct Case {
    std::string line;
    bool refused;
  } cases[] = {
      {"a 啊", false},
      {"a  ", true},
      {"a \t", true},
      {"a \v", true},
      {"a \f", false},
      {std::string("a \0", 3), true},
      {std::string("a x\0", 4), false},
      {std::string("a \0中", 6), true},
      {"c  X", false},
      {"ab X", true},
      {"d", true},
      {"c\tX", true},
      {"\t X", true},
      {"", false},
      {"中 x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ScimRefusesPromptLine(c.line), c.refused);
  }
}

// As ibus-table-createdb imported or stopped on a definition line, and read MAX_KEY_LENGTH.
TEST(IbusReadsDefinitionLine, SplitAtOneEqualsOrOneDoubleEquals) {
  struct Case {
    const char* line;
    IbusDefinitionLine reading;
  } cases[] = {
      {"NAME = T", IbusDefinitionLine::kAttribute},
      {"VALID_INPUT_CHARS = abc==", IbusDefinitionLine::kMisread},
      {"VALID_INPUT_CHARS = abc=", IbusDefinitionLine::kStops},
      {"a 1=2=3", IbusDefinitionLine::kStops},
      {"= =", IbusDefinitionLine::kStops},
      {"a 1==2", IbusDefinitionLine::kMisread},
      {"a x\t=y=z", IbusDefinitionLine::kOther},
      {"### a=b=c", IbusDefinitionLine::kStops},  // comments are passed over before this
      {"BEGIN_DEFINITION", IbusDefinitionLine::kOther},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(IbusReadsDefinitionLine(c.line), c.reading);
  }
  for (const char* number : {"4", " 32 ", "+5", "-3", "1_0"}) EXPECT_TRUE(PythonReadsInt(number));
  for (const char* text : {"x", "", "1__0", "_1", "1_", "0x10", "4 4"})
    EXPECT_FALSE(PythonReadsInt(text)) << text;
}

}  // namespace
}  // namespace tabulor::ime::scim
