#include "rime/dict_plan.h"

#include <gtest/gtest.h>

#include "rime/dict_text.h"
#include "source/line_entries.h"
#include "test_support.h"

namespace tabulor::rime {
namespace {

using testing::ScopedLocale;

// Entries read from entry lines, with the words' values given in byte order.
struct PlanFixture {
  source::TLocatedTable table;
  source::TEntryList& list = table.entries;
  source::TMBInfo& info = table.info;
  source::TMBRule& rule = table.rule;

  PlanFixture(const std::vector<std::u16string>& lines,
              const std::vector<std::pair<std::string, int>>& values = {}) {
    for (const std::u16string& line : lines) source::AddLineEntries(line, 0, list);
    freq::TFrequencyList frequencies;
    for (const auto& [word, value] : values) frequencies.Add(word, value);
    source::AssignFrequencies(frequencies, list);
  }

  std::string Shown(std::uint32_t number) const {
    const source::TCChar& entry = *list.Added(number);
    return std::string(list.Code(entry)) + " " + std::string(list.NarrowWord(entry));
  }
  /// The dictionary's lines as "code word", in their order.
  std::vector<std::string> Lines(const TDictPlan& plan) const {
    std::vector<std::string> lines;
    for (std::uint32_t number : plan.lines) lines.push_back(Shown(number));
    return lines;
  }
  /// The notes as "entry: fate", with the repeated entry for a duplicate.
  std::vector<std::string> Notes(const TDictPlan& plan) const {
    std::vector<std::string> notes;
    for (const ime::rime::TRimeNote& note : plan.notes) {
      std::string text =
          std::to_string(note.entry) + ": " + std::to_string(static_cast<int>(note.reason));
      if (note.reason == ime::rime::RimeFate::kDuplicate)
        text += " of " + std::to_string(note.original);
      notes.push_back(text);
    }
    return notes;
  }
};

TEST(DictPlanTest, CandidatesOfACodeByFrequencyInTheirCodesPlaces) {
  ScopedLocale locale("C.UTF-8");
  PlanFixture fixture({u"甲ab", u"乙cd", u"丙ab", u"丁ef", u"戊ab", u"己cd"},
                      {{"丙", 5}, {"己", 3}, {"戊", 5}});
  TDictPlan plan = PlanDictionary(fixture.table);
  EXPECT_EQ(fixture.Lines(plan),
            (std::vector<std::string>{"ab 丙", "cd 己", "ab 戊", "ef 丁", "ab 甲", "cd 乙"}));
  EXPECT_TRUE(plan.notes.empty());
  EXPECT_EQ(plan.keys.Alphabet(), "abcdef");
  EXPECT_EQ(plan.max_code_length, 2u);
}

TEST(DictPlanTest, LeavesOutWhatRimeWouldDropAndNotesWhatItCannotType) {
  ScopedLocale locale("C.UTF-8");
  using ime::rime::RimeFate;
  // Entries: 0 甲 ab, 1 甲 "" (two spaces), 2 乙 a\tb, 3 丙\t ab, 4 甲 ab, 5 丁 abcde, 6 戊 aé,
  // 7 \xD800 ab, 8 ? ab (written as the same word as 7).
  PlanFixture fixture({u"甲ab  ", u"乙a\tb", u"丙\tab", u"甲ab", u"丁abcde", u"戊a\u00E9",
                       u"\xD800"
                       u"ab",
                       u"?ab"});
  fixture.info.MaxCodes = 4;
  TDictPlan plan = PlanDictionary(fixture.table);
  auto note = [](int entry, RimeFate fate) {
    return std::to_string(entry) + ": " + std::to_string(static_cast<int>(fate));
  };
  EXPECT_EQ(fixture.Notes(plan),
            (std::vector<std::string>{
                note(1, RimeFate::kEmptyCode), note(2, RimeFate::kCodeBreaksColumns),
                note(3, RimeFate::kWordBreaksColumns), note(4, RimeFate::kDuplicate) + " of 0",
                note(5, RimeFate::kCodeTooLong), note(6, RimeFate::kCodeNotTypable),
                note(8, RimeFate::kDuplicate) + " of 7"}));
  EXPECT_EQ(plan.left_out, 5u);
  // The code ab keeps 甲 and the lone half, which take its first two places.
  EXPECT_EQ(fixture.Lines(plan),
            (std::vector<std::string>{"ab 甲", "ab ?", "abcde 丁", "a\xC3\xA9 戊"}));
  EXPECT_EQ(plan.max_code_length, 4u);
}

TEST(DictPlanTest, FindsRepeatsAmongManyCandidatesOfACode) {
  ScopedLocale locale("C.UTF-8");
  // Twenty words on one code, then the fifth again and a lone half written as "?", like the
  // first: more candidates than are compared one by one.
  std::vector<std::u16string> lines = {u"?ab"};
  for (char16_t i = 0; i < 20; ++i) lines.push_back(std::u16string(1, u'\u4E00' + i) + u"ab");
  lines.push_back(u"\u4E04ab");
  lines.push_back(
      u"\xDC00"
      u"ab");
  PlanFixture fixture(lines);
  TDictPlan plan = PlanDictionary(fixture.table);
  EXPECT_EQ(fixture.Notes(plan), (std::vector<std::string>{"21: 4 of 5", "22: 4 of 0"}));
  EXPECT_EQ(plan.lines.size(), 21u);
}

TEST(DictPlanTest, EachCharacterHasItsFirstLongestCodeAsStem) {
  ScopedLocale locale("C.UTF-8");
  PlanFixture fixture({u"甲a abc", u"乙ab", u"甲abd", u"甲乙ab", u"\U00020000ab abcd"});
  TDictPlan plan = PlanDictionary(fixture.table);
  auto stem_of = [&](std::u16string_view word) -> std::string {
    std::uint32_t stem = plan.stems[fixture.list.Words().Intern(word)];
    return stem == kNoStem ? "none" : fixture.Shown(stem);
  };
  EXPECT_EQ(stem_of(u"甲"), "abc 甲");  // abd is as long and comes later
  EXPECT_EQ(stem_of(u"乙"), "ab 乙");
  EXPECT_EQ(stem_of(u"甲乙"), "none");
  EXPECT_EQ(stem_of(u"\U00020000"), "abcd \xF0\xA0\x80\x80");  // one character, two units
}

TEST(DictPlanTest, HeadNamesTheColumnsAndTheRules) {
  std::vector<ime::rime::TEncoderRule> rules = {{2, 2, "AaAbBaBb"}, {4, 32, "AaBaCaZa"}};
  EXPECT_EQ(DictionaryHead("wb", rules),
            "# Rime dictionary, written by tabulor-rime\n"
            "---\n"
            "name: \"wb\"\n"
            "version: \"1\"\n"
            "sort: original\n"
            "columns:\n  - text\n  - code\n  - weight\n  - stem\n"
            "encoder:\n  rules:\n"
            "    - length_equal: 2\n      formula: \"AaAbBaBb\"\n"
            "    - length_in_range: [4, 32]\n      formula: \"AaBaCaZa\"\n"
            "...\n"
            "# no comment\n");
  EXPECT_EQ(DictionaryHead("wb", {}).find("encoder"), std::string::npos);
}

}  // namespace
}  // namespace tabulor::rime
