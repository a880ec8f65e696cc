#include "fcitx5/table_plan.h"

#include <gtest/gtest.h>

#include "fcitx5/table_text.h"
#include "import/table_builder.h"
#include "source/line_entries.h"
#include "test_support.h"

namespace tabulor::fcitx5 {
namespace {

using testing::ScopedLocale;

// A source table read from entry lines, with the words' values given in byte order.
struct TableFixture {
  source::TLocatedTable table;

  TableFixture(const std::vector<std::u16string>& lines,
               const std::vector<std::pair<std::string, int>>& values = {}) {
    for (const std::u16string& line : lines) source::AddLineEntries(line, 0, table.entries);
    freq::TFrequencyList frequencies;
    for (const auto& [word, value] : values) frequencies.Add(word, value);
    source::AssignFrequencies(frequencies, table.entries);
  }

  /// The data lines as "code word", in their order.
  std::vector<std::string> Data(const TTablePlan& plan) const {
    std::vector<std::string> lines;
    for (std::uint32_t number : plan.data) {
      const source::TCChar& entry = *table.entries.Added(number);
      lines.push_back(std::string(table.entries.Code(entry)) + " " +
                      std::string(table.entries.NarrowWord(entry)));
    }
    return lines;
  }

  /// The entries left out, as "entry number: kind".
  std::vector<std::string> Dropped(const TTablePlan& plan) const {
    std::vector<std::string> lines;
    for (const ime::libime::TDroppedEntry& dropped : plan.dropped) {
      lines.push_back(std::to_string(dropped.entry) + ": " +
                      std::string(ime::libime::DropKind(dropped.reason)));
    }
    return lines;
  }
};

TEST(TablePlanTest, CandidatesOfACodeByFrequencyInTheirCodesPlaces) {
  ScopedLocale locale("C.UTF-8");
  // The code ab has its places at the first, third and fifth entry; its candidates fill them by
  // frequency, ties in table order, while the other codes stay where they are.
  TableFixture fixture({u"甲ab", u"乙cd", u"丙ab", u"丁ef", u"戊ab", u"己cd"},
                       {{"丙", 5}, {"己", 3}, {"戊", 5}});
  TTablePlan plan = PlanTable(fixture.table);
  EXPECT_EQ(fixture.Data(plan),
            (std::vector<std::string>{"ab 丙", "cd 己", "ab 戊", "ef 丁", "ab 甲", "cd 乙"}));
  EXPECT_TRUE(plan.dropped.empty());
}

TEST(TablePlanTest, KeysAndLengthFromTheCodesOrTheDescription) {
  ScopedLocale locale("C.UTF-8");
  TableFixture derived({u"甲cab", u"乙b", u"丙dxe"});
  TTablePlan plan = PlanTable(derived.table);
  EXPECT_EQ(plan.keys.Text(), "abcdex");
  EXPECT_EQ(plan.max_length, 3u);
  EXPECT_EQ(TableHead(plan), "KeyCode=abcdex\nLength=3\nPrompt=&\n");

  TableFixture given({u"甲cab", u"乙b"});
  given.table.info.UsedCodes = "zyxcba";
  given.table.info.MaxCodes = 5;
  plan = PlanTable(given.table);
  EXPECT_EQ(plan.keys.Text(), "zyxcba");  // as given
  EXPECT_EQ(plan.max_length, 5u);
}

TEST(TablePlanTest, LeavesOutWhatLibimeWouldDrop) {
  ScopedLocale locale("C.UTF-8");
  TableFixture fixture({
      u"甲ab",     // 0 kept
      u"乙abcde",  // 1 longer than MaxCodes
      u"丙aB",     // 2 B is no key
      u"甲ab",     // 3 repeats 0
      u"丁ab ab",  // 4 kept, 5 repeats 4
      u"戊ab  ",   // 6 kept, 7 an empty code
      u"己 ab",    // 8 kept: the space after the word is dropped
      u"己ab",     // 9 repeats 8 once trimmed
      u" ab",      // 10 a word of one space
  });
  fixture.table.info.UsedCodes = "abcde";
  fixture.table.info.MaxCodes = 4;
  TTablePlan plan = PlanTable(fixture.table);
  EXPECT_EQ(fixture.Data(plan), (std::vector<std::string>{"ab 甲", "ab 丁", "ab 戊", "ab 己 "}));
  EXPECT_EQ(fixture.Dropped(plan),
            (std::vector<std::string>{"1: code-too-long", "2: code-outside-keys",
                                      "3: duplicate-entry", "5: duplicate-entry", "7: empty-code",
                                      "9: duplicate-entry", "10: empty-word"}));
  EXPECT_EQ(plan.dropped[2].original, 0u);
  EXPECT_EQ(plan.dropped[5].original, 8u);
}

TEST(TablePlanTest, FindsRepeatsAmongManyCandidatesOfACode) {
  ScopedLocale locale("C.UTF-8");
  // More candidates than are compared one by one: twenty words, each given twice, the second
  // time with a space after it in every other case.
  for (bool spaced : {false, true}) {
    SCOPED_TRACE(spaced ? "with spaces" : "without spaces");
    std::vector<std::u16string> lines;
    for (int round = 0; round < 2; ++round) {
      for (char16_t unit = u'一'; unit < u'一' + 20; ++unit) {
        std::u16string word(1, unit);
        if (round == 1 && spaced && unit % 2 == 0) word += u' ';
        lines.push_back(word + u"ab");
      }
    }
    TableFixture fixture(lines);
    TTablePlan plan = PlanTable(fixture.table);
    EXPECT_EQ(plan.data.size(), 20u);
    ASSERT_EQ(plan.dropped.size(), 20u);
    for (std::size_t i = 0; i < 20; ++i) {
      EXPECT_EQ(plan.dropped[i].entry, 20 + i);
      EXPECT_EQ(plan.dropped[i].reason, ime::libime::DropReason::kDuplicate);
      EXPECT_EQ(plan.dropped[i].original, i);
    }
  }
}

TEST(TablePlanTest, KeepsTheRulesLibimeTakesAndNamesTheOthers) {
  ScopedLocale locale("C.UTF-8");
  TableFixture fixture({u"甲abc"});
  fixture.table.rule = {" p11+p12+p21+p22 ", "p11+p21+p31+p32", "p11+p21+p31+x11"};
  fixture.table.key_lines[6] = 5;  // the lines of ce2, ce3 and ca4
  fixture.table.key_lines[7] = 6;
  fixture.table.key_lines[8] = 7;
  TTablePlan plan = PlanTable(fixture.table);
  EXPECT_EQ(plan.max_length, 3u);
  // ce2 and ce3 have four items, more than Length; ca4 is for phrases longer than Length.
  ASSERT_EQ(plan.rules.size(), 0u);
  ASSERT_EQ(plan.refused_rules.size(), 3u);
  EXPECT_EQ(plan.refused_rules[0].name, "ce2");
  EXPECT_EQ(plan.refused_rules[0].line, 5u);
  EXPECT_EQ(plan.refused_rules[0].reason, "4 items exceed the longest code (3)");

  fixture.table.info.MaxCodes = 4;
  plan = PlanTable(fixture.table);
  ASSERT_EQ(plan.rules.size(), 2u);
  EXPECT_EQ(plan.rules[0].name + "=" + plan.rules[0].items, "e2=p11+p12+p21+p22");
  EXPECT_EQ(plan.rules[1].name + "=" + plan.rules[1].items, "e3=p11+p21+p31+p32");
  ASSERT_EQ(plan.refused_rules.size(), 1u);
  EXPECT_EQ(plan.refused_rules[0].name, "ca4");
  EXPECT_EQ(TableHead(plan),
            "KeyCode=abc\nLength=4\n[Rule]\ne2=p11+p12+p21+p22\ne3=p11+p21+p31+p32\n");
}

TEST(TablePlanTest, PromptsAsTheScimTableHasThem) {
  ScopedLocale locale("C.UTF-8");
  // SCIM sorts the one-key entries by word: 乙 before 甲 in UTF-8 byte order.
  TableFixture fixture({u"甲a", u"乙a", u"丙b", u"丁ba"});
  TTablePlan plan = PlanTable(fixture.table);
  ASSERT_EQ(plan.prompts.size(), 2u);
  EXPECT_EQ(plan.prompts[0].key + " " + plan.prompts[0].word, "a 乙");
  EXPECT_EQ(plan.prompts[1].key + " " + plan.prompts[1].word, "b 丙");
  EXPECT_EQ(plan.prompt_mark, '&');

  // A table whose keys include "&" marks its prompts with another character.
  TableFixture ampersand({u"甲a&", u"乙a"});
  EXPECT_EQ(PlanTable(ampersand.table).prompt_mark, '%');

  // A key gets one prompt, from the entries written: one of a code that is no key, left out,
  // neither labels a key nor parts a key's entries in the SCIM order (libime reads one prompt a
  // key, and the table read back from the file has that entry no more).
  source::TLocatedTable parted;
  import::TTableBuilder builder(parted);
  for (const char* line : {"a 甲", "A 乙", "a 丙", "A 丁"}) builder.Add(line + 2, {line, 1}, 0, 1);
  builder.SetValue("UsedCodes", "a", 1);
  builder.Flush();
  TTablePlan one_each = PlanTable(parted);
  ASSERT_EQ(one_each.prompts.size(), 1u);
  EXPECT_EQ(one_each.prompts[0].key + " " + one_each.prompts[0].word, "a 丙");

  // Keys in upper and lower case, which the SCIM order holds equal: the same prompts in the
  // byte order of their keys, whatever the order of the table (a table read back from the file
  // has another).
  struct TEntry {
    const char* code;
    const char* word;
  };
  const std::vector<TEntry> orders[] = {
      {{"A", "de=Aab"}, {"a", "中"}, {"A", "de=AO-ab"}},
      {{"A", "de=AO-ab"}, {"A", "de=Aab"}, {"a", "中"}},
      {{"a", "中"}, {"A", "de=Aab"}, {"A", "de=AO-ab"}},
  };
  for (const std::vector<TEntry>& order : orders) {
    source::TLocatedTable cased;
    import::TTableBuilder add(cased);
    std::int32_t freq = 3;
    for (const TEntry& entry : order) add.Add(entry.word, entry.code, freq--, 1);
    add.Flush();
    std::vector<TCharPrompt> prompts = PlanTable(cased).prompts;
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(
        prompts[0].key + " " + prompts[0].word + ", " + prompts[1].key + " " + prompts[1].word,
        "A de=Aab, a 中");
  }
}

}  // namespace
}  // namespace tabulor::fcitx5
