// What SCIM's compiler and IBus's importer make of a table line, as observed with
// scim-make-table and ibus-table-createdb.

#include "check/consumers.h"

#include <gtest/gtest.h>

#include <string>

namespace tabulor::check {
namespace {

// Builds rules under which only 'a' to 'z' are valid keys, so an uppercase letter in a test code
// is invalid wherever it survives the cut to `max_key_length`.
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
    // Independent of `reading`: with a limit of 4, "abcdeF" is cut to "abcd" and stays, while
    // "abcD" fits whole, reads as kKept and is still dropped for its D.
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
    // The cut keeps the words of 255 and 256 bytes from flooding a failure message.
    SCOPED_TRACE(std::string(c.code) + " " + c.word.substr(0, 12));
    TScimOutcome outcome = ScimReads(c.code, c.word, c.frequency, LowerCaseKeys(4));
    EXPECT_EQ(outcome.reading, c.reading);
    EXPECT_EQ(outcome.dropped, c.dropped);
  }
  // The position counts from 0, so the D of "abcD" is at 3.
  EXPECT_EQ(ScimReads("abcD", "吧", 3, LowerCaseKeys(4)).invalid_at, 3u);
}

// A tab inside a word shifts the fields: "中\t5" leaves 5 where the frequency is expected and is
// kept, whereas "中\t华" leaves 华 there and is not.
TEST(IbusKeeps, OnlyKeyTabWordTabDigits) {
  struct Case {
    const char* code;
    const char* word;
    std::int32_t frequency;
    bool kept;
  } cases[] = {
      {"a", "啊", 10, true},    {"", "啊", 10, false},     {"a", "啊", -1, false},
      {"a", "中 华", 1, true},  {"a", "中\t华", 1, false}, {"a", "中\t5", 1, true},
      {"a\tb", "中", 1, false}, {"A1", "中", 1, true},     {"###", "中", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.word);
    // No key rules are passed here, unlike for ScimReads, so "A1" is kept.
    EXPECT_EQ(IbusKeeps(c.code, c.word, c.frequency), c.kept);
  }
}

}  // namespace
}  // namespace tabulor::check
