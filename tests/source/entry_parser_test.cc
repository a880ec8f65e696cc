/*
 * Checks how one line of a source table becomes entries: a word, then keys parted by spaces, each
 * key giving an entry with that same word. EntriesOf parses a line into a fresh list and copies
 * the results out as plain values, which outlive the list. Further tests cover the element text
 * that a word of one unit carries, the storage those texts take on a long line, and two ways of
 * giving entries their word's frequency, which must agree.
 */
#include <gtest/gtest.h>

#include "freq/frequency_list.h"
#include "main/driver.h"
#include "source/description.h"
#include "source/line_entries.h"
#include "test_support.h"

namespace tabulor {
namespace {

using namespace tabulor::freq;
using namespace tabulor::source;

using testing::ScopedLocale;

struct Expected {
  std::u16string chars;
  // This is not the plain length: the five-unit word 五个字以上 is expected to have 4.
  int char_count;
  std::string code;
  std::string element_text = "";
};

std::vector<Expected> EntriesOf(std::u16string_view line, int max_element = 1) {
  TEntryList list;
  AddLineEntries(line, static_cast<std::uint8_t>(max_element), list);
  std::vector<Expected> entries;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const TCChar* entry = &list.Listed(i);
    entries.push_back({std::u16string(list.Word(*entry)), entry->CharCount,
                       std::string(list.Code(*entry)), std::string(list.ElementText(*entry))});
  }
  main::ResetRun();
  return entries;
}

// gtest finds this operator and PrintTo through the argument's type, so both must stay in the
// namespace of Expected.
bool operator==(const Expected& a, const Expected& b) {
  return a.chars == b.chars && a.char_count == b.char_count && a.code == b.code &&
         a.element_text == b.element_text;
}

void PrintTo(const Expected& e, std::ostream* os) {
  *os << ::testing::PrintToString(e.chars) << "/" << e.char_count << "/" << e.code << "/"
      << e.element_text;
}

TEST(EntryLine, WordsAndKeySequences) {
  ScopedLocale locale("C.UTF-8");
  // The keys begin at the first lower-case Latin letter from the second unit on, so "abc" is the
  // word a with the key bc, and in "aBC1 x" the space belongs to the word. Two spaces in a row
  // give an empty key between them, but a single one at the end of the line adds none.
  struct Case {
    std::u16string line;
    std::vector<Expected> entries;
  } cases[] = {
      {u"中a", {{u"中", 1, "a"}}},
      {u"中国zg zhg zhongguo ",
       {{u"中国", 2, "zg"}, {u"中国", 2, "zhg"}, {u"中国", 2, "zhongguo"}}},
      {u"中a  b", {{u"中", 1, "a"}, {u"中", 1, ""}, {u"中", 1, "b"}}},
      {u"中a b", {{u"中", 1, "a"}, {u"中", 1, "b"}}},  // text after the last space is a key
      {u"中a ", {{u"中", 1, "a"}}},
      {u"五个字以上abc", {{u"五个字以上", 4, "abc"}}},
      {u"abc", {{u"a", 1, "bc"}}},
      {u"aBC1 x", {{u"aBC1 ", 4, "x"}}},
      {u"中A1-z", {{u"中A1-", 4, "z"}}},
      {u"中zX9;é\tq", {{u"中", 1, "zX9;é\tq"}}},  // a tab is part of the key
      // No lower-case Latin letter from the second unit on: no entry.
      {u"", {}},
      {u"a", {}},
      {u"中文", {}},
      {u"中A B", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.line));
    EXPECT_EQ(EntriesOf(c.line), c.entries);
  }
}

TEST(EntryLine, ElementTextForOneUnitWordsWhileMaxElementIsTwo) {
  ScopedLocale locale("C.UTF-8");
  // An entry holds the text after its key's space, so ab gets "cd ef"; the last key, with no space
  // after it, holds itself.
  EXPECT_EQ(EntriesOf(u"中ab cd ef", 2),
            (std::vector<Expected>{
                {u"中", 1, "ab", "cd ef"}, {u"中", 1, "cd", "ef"}, {u"中", 1, "ef", "ef"}}));
  EXPECT_EQ(EntriesOf(u"中ab ", 2), (std::vector<Expected>{{u"中", 1, "ab", ""}}));
  EXPECT_EQ(EntriesOf(u"中国ab cd", 2),
            (std::vector<Expected>{{u"中国", 2, "ab"}, {u"中国", 2, "cd"}}));
  EXPECT_EQ(EntriesOf(u"中ab cd", 1), (std::vector<Expected>{{u"中", 1, "ab"}, {u"中", 1, "cd"}}));
}

TEST(EntryLine, ElementTextsOfALongLineShareItsText) {
  ScopedLocale locale("C.UTF-8");
  std::u16string line = u"中";
  std::string keys;
  for (int i = 0; i < 5000; ++i) {
    std::string key = "k" + std::to_string(i);
    keys += (i > 0 ? " " : "") + key;
  }
  line += std::u16string(keys.begin(), keys.end());
  TEntryList list;
  AddLineEntries(line, 2, list);
  main::ResetRun();
  // Every tail stored by itself would take some 60 MB here.
  EXPECT_LT(list.Texts().Capacity(), 4u << 20);
  std::vector<Expected> entries = EntriesOf(line, 2);
  ASSERT_EQ(entries.size(), 5000u);
  // The offset 3 skips "k0 ", the first key and its space.
  EXPECT_EQ(entries[0].element_text, keys.substr(3));
  EXPECT_EQ(entries[4998].element_text, "k4999");
  EXPECT_EQ(entries[4999].element_text, "k4999");
}

TEST(EntryLine, FrequencyOfTheWord) {
  ScopedLocale locale("C.UTF-8");
  TFrequencyList frequencies;
  frequencies.Add("中", 7);
  frequencies.Add("国", 9);
  TEntryList list;
  // The first list gets its frequencies in a separate step after its lines, the second while they
  // are added. 人 is not among the frequencies, so its entry has 0.
  AddLineEntries(u"中a b", 0, list);
  AddLineEntries(u"人c", 0, list);
  AssignFrequencies(frequencies, list);
  TEntryList plain;
  AddLineEntriesPlain(u"中a b", 0, frequencies, plain);
  AddLineEntriesPlain(u"人c", 0, frequencies, plain);
  ASSERT_EQ(list.Count(), 3u);
  ASSERT_EQ(plain.Count(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(list.At(i).Freq, plain.At(i).Freq);
  EXPECT_EQ(list.At(0).Freq, 7);
  EXPECT_EQ(list.At(1).Freq, 7);
  EXPECT_EQ(list.At(2).Freq, 0);
}

}  // namespace
}  // namespace tabulor
