// What tabulor-source plans for entries, values and frequencies that the source reader would
// read otherwise, and that what it writes of the rest reads back as it was.
#include "source_format/line_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry_support.h"
#include "runtime/text_file.h"
#include "source/line_entries.h"
#include "source_format/description_plan.h"
#include "source_format/frequency_rows.h"
#include "source_format/source_round_trip.h"
#include "source_format/source_text.h"
#include "test_support.h"

namespace tabulor::source_format {
namespace {

using testing::ReadEntry;
using testing::ScopedLocale;

// A table of entries (code, word, frequency), one line each, as another reader could give it.
struct TTableFixture {
  source::TLocatedTable table;

  explicit TTableFixture(const std::vector<std::tuple<std::string, std::u16string, int>>& entries) {
    std::uint64_t line = 0;
    for (const auto& [code, word, value] : entries) {
      testing::AddEntry(table.entries, code, word).Freq = value;
      table.entry_lines.Add(++line, 1);
    }
  }

  std::vector<ReadEntry> Written(const TLinePlan& plan) const {
    std::vector<ReadEntry> entries;
    const source::TEntryList& list = table.entries;
    for (std::uint32_t number : plan.entries) {
      const source::TCChar& entry = *list.Added(number);
      entries.emplace_back(std::u16string(list.Word(entry)), std::string(list.Code(entry)),
                           entry.Freq);
    }
    return entries;
  }
};

std::vector<std::string> Faults(const TLinePlan& plan) {
  std::vector<std::string> faults;
  for (const auto& note : plan.notes) {
    faults.push_back(std::to_string(note.entry) + " " + std::string(LineFaultKind(note.reason)));
  }
  return faults;
}

TEST(SourceLinePlanTest, LeavesOutWhatTheReaderWouldReadOtherwiseAndKeepsTheRestInOrder) {
  ScopedLocale locale("C.UTF-8");
  TTableFixture fixture({
      {"ab", u"中", 0},    // 0: begins a line
      {"A", u"中", 0},     // 1: joins it, so may begin with any unit
      {"Ab", u"乙", 0},    // 2: would begin a line with an upper-case key
      {"", u"丙", 0},      // 3: an empty code cannot begin a line
      {"cd", u"中", 0},    // 4: joins 中's line again: 2 and 3 are left out
      {"ab", u"中a", 0},   // 5: a letter after the first unit would end the word
      {"ab", u"a", 0},     // 6: a lower-case first unit is part of the word
      {"a b", u"丁", 0},   // 7: a space would split the code
      {"ab", u"戊\r", 0},  // 8: a CR would end the line
      {"a\rb", u"戊", 0},  // 9
      {"ab", u"", 0},      // 10
      {"ab", u"A B", 0},   // 11: a space in a word is part of it
      {"", u"A B", 0},     // 12: an empty code on the word's line
  });
  TLinePlan plan = PlanLines(fixture.table.entries);
  EXPECT_EQ(Faults(plan),
            (std::vector<std::string>{"2 code-not-leading", "3 code-not-leading",
                                      "5 letter-in-word", "7 space-in-code", "8 line-end-in-word",
                                      "9 line-end-in-code", "10 empty-word"}));
  EXPECT_EQ(plan.entries, (std::vector<std::uint32_t>{0, 1, 4, 6, 11, 12}));
  EXPECT_EQ(plan.line_starts, (std::vector<std::size_t>{0, 3, 4}));

  // What is written reads back as the entries planned, in their order.
  testing::ScopedTempDir dir;
  {
    runtime::TextFile file;
    runtime::TextCreate(file, dir / "t.txt");
    WriteSourceTable(file, PlanDescription(fixture.table), plan, fixture.table.entries);
    runtime::TextClose(file);
  }
  testing::WriteFile(dir / "pv.txt", "END\n");
  EXPECT_EQ(testing::ReadEntries(dir / "t.txt", dir / "pv.txt"), fixture.Written(plan));
}

TEST(SourceFrequencyRowsTest, OneRowAWordInByteOrderTheHighestOfClashingValues) {
  ScopedLocale locale("C.UTF-8");
  TTableFixture fixture({{"ab", u"乙", 3},
                         {"cd", u"甲", 2},
                         {"ef", u"乙", 9},
                         {"gh", u"乙", 3},
                         {"ab", u"A B", 4},
                         {"ab", u"Z", -1},
                         {"ab", u"C D", 0}});
  TLinePlan lines = PlanLines(fixture.table.entries);
  TFrequencyRows rows = PlanFrequencyRows(fixture.table, lines.entries);
  std::vector<std::string> written;
  for (const TFrequencyRow& row : rows.rows) {
    written.push_back(std::string(row.word) + " " + std::to_string(row.value));
  }
  EXPECT_EQ(written, (std::vector<std::string>{"Z -1", "乙 9", "甲 2"}));
  ASSERT_EQ(rows.clashes.size(), 1u);
  EXPECT_EQ(rows.clashes[0].word, "乙");
  EXPECT_EQ(rows.clashes[0].kept, 9);
  EXPECT_EQ(rows.clashes[0].values,
            (std::vector<std::pair<std::int32_t, std::size_t>>{{3, 1}, {9, 3}}));
  // A word with a space gets 0 from any pv.txt: named where that loses its value.
  ASSERT_EQ(rows.uncarried.size(), 1u);
  EXPECT_EQ(rows.uncarried[0].word, "A B");
  EXPECT_EQ(rows.uncarried[0].line, 5u);
}

TEST(SourceDescriptionPlanTest, WritesTheValuesGivenAndNamesThoseNoLineCarries) {
  ScopedLocale locale("C.UTF-8");
  source::TLocatedTable table;
  table.info.Name = "[Text]";
  table.KeepKeyLine("Name", 2);
  table.info.UsedCodes = "ab\rc";
  table.KeepKeyLine("UsedCodes", 3);
  table.rule.ce2 = "[Text]";
  table.KeepKeyLine("ce2", 4);
  table.KeepKeyLine("MaxCodes", 5);  // given as 0
  table.info.WildChar = u'?';        // given by another reader, without a line
  TDescriptionPlan plan = PlanDescription(table);
  // "Name=[Text]" ends the section, so it is written last, in place of "[Text]".
  EXPECT_EQ(plan.lines,
            (std::vector<std::u16string>{u"MaxCodes=0", u"WildChar=?", u"Name=[Text]"}));
  EXPECT_TRUE(plan.ends_section);
  ASSERT_EQ(plan.notes.size(), 2u);
  EXPECT_EQ(plan.notes[0].key, "UsedCodes");
  EXPECT_EQ(plan.notes[0].line, 3u);
  EXPECT_EQ(plan.notes[1].key, "ce2");

  // The reader gets the values written back.
  testing::ScopedTempDir dir;
  {
    runtime::TextFile file;
    runtime::TextCreate(file, dir / "t.txt");
    WriteSourceTable(file, plan, TLinePlan{}, table.entries);
    runtime::TextClose(file);
  }
  testing::WriteFile(dir / "pv.txt", "END\n");
  source::TLocatedTable back;
  testing::ReadTableWith(dir / "t.txt", dir / "pv.txt", back);
  EXPECT_EQ(back.info.Name, "[Text]");
  EXPECT_EQ(back.info.WildChar, u'?');
  EXPECT_EQ(back.LineOfKey("MaxCodes"), 2u);
  EXPECT_EQ(back.LineOfKey("Name"), 4u);
}

}  // namespace
}  // namespace tabulor::source_format
