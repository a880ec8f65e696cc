#include "ime/cin/cin_plan.h"

#include <gtest/gtest.h>

#include "cin/cin_text.h"
#include "entry_support.h"
#include "order/candidate_order.h"
#include "source/line_entries.h"
#include "test_support.h"

namespace tabulor::ime::cin {
namespace {

using testing::ScopedLocale;

// A source table of entries (code, word), with the words' values given in byte order.
struct TCinFixture {
  source::TLocatedTable table;

  TCinFixture(const std::vector<std::pair<std::string, std::u16string>>& entries,
              const std::vector<std::pair<std::string, int>>& values = {}) {
    for (const auto& [code, word] : entries) testing::AddEntry(table.entries, code, word);
    freq::TFrequencyList frequencies;
    for (const auto& [word, value] : values) frequencies.Add(word, value);
    source::AssignFrequencies(frequencies, table.entries);
  }

  /// The chardef lines as "code word", in their order.
  std::vector<std::string> Lines(const TCinPlan& plan) const {
    std::vector<std::string> lines;
    for (std::uint32_t number : plan.lines) {
      const source::TCChar& entry = *table.entries.Added(number);
      lines.push_back(CinWrittenCode(table.entries.Code(entry), plan.keep_key_case) + " " +
                      std::string(table.entries.NarrowWord(entry)));
    }
    return lines;
  }

  /// The notes alone, as the checker asks for them.
  TCinPlan NotesOnly() const {
    TCinEntries entries(table, TCinEntries::Want::kNotes);
    order::VisitCandidates(
        table.entries,
        [&entries](std::string_view code, order::TCandidate* begin, order::TCandidate* end) {
          return entries.Keep(code, begin, end);
        });
    return entries.Finish();
  }

  /// The entries left out, as "entry: fate" (and "of N" for a duplicate).
  static std::vector<std::string> Notes(const TCinPlan& plan) {
    std::vector<std::string> notes;
    for (const TCinNote& note : plan.notes) {
      std::string text = std::to_string(note.entry) + ": " + std::string(CinFateText(note.reason));
      if (note.reason == CinFate::kDuplicate) text += " of " + std::to_string(note.original);
      notes.push_back(text);
    }
    return notes;
  }
};

TEST(CinPlanTest, CodesTogetherInTheOrderOfTheirFirstEntriesCandidatesByFrequency) {
  ScopedLocale locale("C.UTF-8");
  TCinFixture fixture(
      {{"ab", u"甲"}, {"cd", u"乙"}, {"ab", u"丙"}, {"ef", u"丁"}, {"ab", u"戊"}, {"cd", u"己"}},
      {{"丙", 5}, {"己", 3}, {"戊", 5}});
  TCinPlan plan = PlanCin(fixture.table);
  EXPECT_EQ(fixture.Lines(plan),
            (std::vector<std::string>{"ab 丙", "ab 戊", "ab 甲", "cd 己", "cd 乙", "ef 丁"}));
  EXPECT_TRUE(plan.notes.empty());
  EXPECT_EQ(plan.keys, "abcdef");
  EXPECT_EQ(plan.selkeys, "1234567890");
  EXPECT_FALSE(plan.keep_key_case);
  EXPECT_EQ(plan.not_carried, (std::vector<std::string_view>{"frequencies"}));
}

TEST(CinPlanTest, EntriesLeftOutByNumberWithTheirReason) {
  ScopedLocale locale("C.UTF-8");
  TCinFixture fixture({{"a", u"甲"},
                       {"#a", u"乙"},
                       {"a", u"中 文"},
                       {"a", u"甲"},
                       {"%a", u"丙"},
                       {"aaaaaaaaaaa", u"丁"},
                       {"", u"戊"},
                       {"b", u""},
                       {"a", u"#己"}});
  TCinPlan plan = PlanCin(fixture.table);
  EXPECT_EQ(fixture.Lines(plan), (std::vector<std::string>{"a 甲", "a #己"}));
  EXPECT_EQ(TCinFixture::Notes(plan),
            (std::vector<std::string>{
                "1: key character no .cin reader takes", "2: white space in the word",
                "3: same code and word as an earlier entry of 0", "4: read as a command",
                "5: code longer than hime takes", "6: empty code", "7: empty word"}));
  // Only the codes written give keys.
  EXPECT_EQ(plan.keys, "a");
}

TEST(CinPlanTest, CaseIsKeptOnlyWhereTwoCodesDifferByIt) {
  ScopedLocale locale("C.UTF-8");
  {
    TCinFixture fixture({{"Ab", u"甲"}, {"cD", u"乙"}});
    TCinPlan plan = PlanCin(fixture.table);
    EXPECT_FALSE(plan.keep_key_case);
    EXPECT_EQ(plan.keys, "abcd");
    EXPECT_EQ(fixture.Lines(plan), (std::vector<std::string>{"ab 甲", "cd 乙"}));
  }
  {
    TCinFixture fixture({{"Ab", u"甲"}, {"ab", u"乙"}});
    TCinPlan plan = PlanCin(fixture.table);
    EXPECT_TRUE(plan.keep_key_case);
    EXPECT_EQ(plan.keys, "Aab");
    EXPECT_EQ(fixture.Lines(plan), (std::vector<std::string>{"Ab 甲", "ab 乙"}));
  }
}

TEST(CinPlanTest, SelectionKeysAvoidTheKeysAndManyKeysShortenTheCodes) {
  ScopedLocale locale("C.UTF-8");
  std::vector<std::pair<std::string, std::u16string>> entries;
  // 63 keys: hime packs a key in 7 bits, and a code of 10 no longer fits.
  for (char c = '!'; c <= '`'; ++c) {
    if (c != '#' && c != '%') entries.push_back({std::string(1, c), u"甲"});
  }
  entries.push_back({"{", u"甲"});  // with A to Z folded, the 63rd key
  entries.push_back({"aaaaaaaaaa", u"乙"});
  entries.push_back({"aaaaaaaaa", u"丙"});
  TCinFixture fixture(entries);
  TCinPlan plan = PlanCin(fixture.table);
  EXPECT_EQ(plan.keys.size(), 63u);
  EXPECT_EQ(plan.max_code_length, kMaxCodeLengthWideKeys);
  EXPECT_EQ(TCinFixture::Notes(plan).back(),
            std::to_string(entries.size() - 2) + ": code longer than hime takes");
  for (char key : plan.keys) EXPECT_EQ(plan.selkeys.find(key), std::string::npos) << key;
  // Digits, punctuation and (folded) letters are keys: what is left is fewer than ten.
  EXPECT_EQ(plan.selkeys, "}|~#");
  // The checker's question, the notes alone, has the same answer; so it has where the case of
  // the codes decides the count of keys, and so the limit.
  EXPECT_EQ(TCinFixture::Notes(fixture.NotesOnly()), TCinFixture::Notes(plan));
  entries.pop_back();
  entries.pop_back();
  entries.pop_back();  // 62 keys folded, 63 with the case kept
  entries.push_back({"aB", u"丁"});
  entries.push_back({"ab", u"丁"});
  entries.push_back({"bbbbbbbbbb", u"乙"});
  TCinFixture cased(entries);
  TCinPlan cased_plan = PlanCin(cased.table);
  EXPECT_TRUE(cased_plan.keep_key_case);
  EXPECT_EQ(TCinFixture::Notes(cased.NotesOnly()), TCinFixture::Notes(cased_plan));
}

TEST(CinTextTest, NamesHeadAndLines) {
  using tabulor::cin::CinCname;
  using tabulor::cin::CinEname;
  using tabulor::cin::WriteCin;
  EXPECT_EQ(CinEname("out/my table.v2"), "mytablev2");
  EXPECT_EQ(CinEname("dir/abcdefghijklmnopqrstuvwxyz"), "abcdefghijklmno");
  EXPECT_EQ(CinEname("../ç"), "table");
  EXPECT_EQ(CinCname("拼音 輸入法", "x"), "拼音輸入法");
  EXPECT_EQ(CinCname("一二三四五六七", "x"), "一二三四五");  // 15 of 17 bytes, whole characters
  EXPECT_EQ(CinCname(" \t", "pinyin"), "pinyin");

  ScopedLocale locale("C.UTF-8");
  TCinFixture fixture({{"b", u"乙"}, {"a", u"\U00020000"}});
  TCinPlan plan = PlanCin(fixture.table);
  testing::ScopedTempDir dir;
  runtime::TextFile file;
  runtime::TextCreate(file, dir / "t.cin");
  WriteCin(file, "t", "測", fixture.table.entries, plan);
  runtime::TextClose(file);
  EXPECT_EQ(testing::ReadFile(dir / "t.cin"),
            "%gen_inp\n%ename t\n%cname 測\n%selkey 1234567890\n%keyname begin\na a\nb b\n"
            "%keyname end\n%PHRASE_CHARDEF\n%chardef begin\nb 乙\na \U00020000\n%chardef end\n");
}

}  // namespace
}  // namespace tabulor::ime::cin
