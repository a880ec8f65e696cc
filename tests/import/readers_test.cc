/*
 * Feeds small tables in the SCIM, libime, CIN and Rime formats to ReadForeignTable and checks the
 * entries, header fields, rules, findings and failures that come out. The fixture writes the files
 * into a temporary folder, reads the first and keeps the results in one TRead, whose Entries and
 * Kinds turn them into strings that are easy to compare. Tests that loop over several files take a
 * new TRead for each, so nothing carries over. RimeFormulaTest needs no file and calls
 * RuleItemsOfFormula directly.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "import/read_table.h"
#include "import/rime_formula.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "test_support.h"

namespace tabulor::import {
namespace {

// A table read from files written in a fresh folder: the first file is the table.
struct TRead {
  source::TLocatedTable table;
  std::vector<runtime::TFinding> findings;
  // Filled by reference, so after a failure is thrown it still tells the file and line concerned.
  TReadPlace place;

  // Each entry as "code word frequency @line", in file order.
  std::vector<std::string> Entries() const {
    std::vector<std::string> entries;
    // Goes by number from 0, in the order the entries were added, and LineOf takes the same
    // number, so a lost or reordered line shows up in the comparison.
    for (std::size_t number = 0; number < table.entries.Count(); ++number) {
      const source::TCChar& entry = *table.entries.Added(number);
      entries.push_back(std::string(table.entries.Code(entry)) + " " +
                        runtime::WideToUtf8(table.entries.Word(entry)) + " " +
                        std::to_string(entry.Freq) + " @" + std::to_string(table.LineOf(number)));
    }
    return entries;
  }
  std::vector<std::string> Kinds() const {
    std::vector<std::string> kinds;
    for (const runtime::TFinding& finding : findings) kinds.push_back(finding.kind);
    return kinds;
  }
};

class ReadersTest : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running without the C.UTF-8 locale.
  void SetUp() override { ASSERT_TRUE(locale_.ok()); }

  // Reads files[0] as `format`, the other files beside it.
  void Read(TableFormat format, const std::vector<std::pair<std::string, std::string>>& files) {
    // The files must all be on disk before the read starts, since a Rime dictionary takes in its
    // schema and imported tables from the same folder. The list must not be empty, as front()
    // names the table.
    for (const auto& [name, bytes] : files) testing::WriteFile(dir_ / name, bytes);
    ReadForeignTable(format, dir_ / files.front().first, read_.table, read_.findings, read_.place);
  }

  testing::ScopedLocale locale_{"C.UTF-8"};
  testing::ScopedTempDir dir_;
  TRead read_;
};

TEST_F(ReadersTest, ScimKeepsFrequenciesNameKeysLongestCodeAndWildcard) {
  // NAME.zh_CN stands before NAME, and another NAME follows in the prompts block, so taking the
  // first or the last one found would give the wrong name.
  Read(TableFormat::kScim, {{"t.txt",
                             "SCIM_Generic_Table_Phrase_Library_TEXT\n"
                             "VERSION_1_0\n"
                             "BEGIN_DEFINITION\n"
                             "NAME.zh_CN = 五笔\n"
                             "NAME = Wubi\n"
                             "VALID_INPUT_CHARS = abcz\n"
                             "SINGLE_WILDCARD_CHAR = z\n"
                             "MAX_KEY_LENGTH = 4\n"
                             "BEGIN_CHAR_PROMPTS_DEFINITION\n"
                             "NAME = prompt, not a name\n"
                             "END_CHAR_PROMPTS_DEFINITION\n"
                             "END_DEFINITION\n"
                             "BEGIN_TABLE\n"
                             "b\t了\t10\n"
                             "### a comment\n"
                             "a\t工\t52175\n"
                             "aa  式 7\n"
                             "ab\t节\n"
                             "ac\t\n"
                             "ad\t巧\tmany\n"
                             "END_TABLE\n"}});
  EXPECT_EQ(read_.Entries(),
            (std::vector<std::string>{"b 了 10 @14", "a 工 52175 @16", "aa 式 7 @17", "ab 节 0 @18",
                                      "ad 巧 0 @20"}));
  EXPECT_EQ(read_.table.info.Name, "Wubi");
  EXPECT_EQ(read_.table.info.UsedCodes, "abcz");
  EXPECT_EQ(read_.table.info.MaxCodes, 4);
  EXPECT_EQ(read_.table.info.WildChar, u'z');
  // The lookup goes by the table's own field name, not by VALID_INPUT_CHARS as the file writes it.
  EXPECT_EQ(read_.table.LineOfKey("UsedCodes"), 6u);
  // Only the unreadable "many" is reported; the missing frequency of "ab" is no finding.
  EXPECT_EQ(read_.Kinds(), (std::vector<std::string>{"no-word", "invalid-frequency"}));
  EXPECT_EQ(read_.findings[0].line, 19u);
}

TEST_F(ReadersTest, LibimeNumbersEntriesInFileOrderAndKeepsItsRules) {
  Read(TableFormat::kLibime, {{"t.txt",
                               "KeyCode=abcdefghijklmnopqrstuvwxy\n"
                               "Length=4\n"
                               "Pinyin=@\n"
                               "Prompt=&\n"
                               "[Rule]\n"
                               "e2=p11+p12+p21+p22\n"
                               "e3=p11+p21+p31+p32\n"
                               "a4=p11+p21+p31+n11\n"
                               "e5=p11+p21+p31+p41\n"
                               "[Data]\n"
                               "&a 工\n"
                               "xycq 统\n"
                               "@tong 统\n"
                               "yfh \f计\v\n"  // libime drops the spaces of any kind
                               "xycq 充\n"}});
  // The lines carry no frequency, so the three kept entries count down 3, 2, 1 and an earlier line
  // ranks higher: 统 stays before 充 under xycq. Marked lines take no number.
  EXPECT_EQ(read_.Entries(),
            (std::vector<std::string>{"xycq 统 3 @12", "yfh 计 2 @14", "xycq 充 1 @15"}));
  EXPECT_EQ(read_.table.info.UsedCodes, "abcdefghijklmnopqrstuvwxy");
  EXPECT_EQ(read_.table.info.MaxCodes, 4);
  EXPECT_EQ(read_.table.info.Name, "");
  EXPECT_EQ(read_.table.rule.ce2, "p11+p12+p21+p22");
  EXPECT_EQ(read_.table.rule.ce3, "p11+p21+p31+p32");
  EXPECT_EQ(read_.table.rule.ca4, "p11+p21+p31+n11");
  EXPECT_EQ(read_.table.LineOfKey("ca4"), 8u);
  EXPECT_EQ(read_.Kinds(),
            (std::vector<std::string>{"rule-not-kept", "marked-line", "marked-line"}));
}

TEST_F(ReadersTest, Fcitx4sChineseKeysReadAsLibimesAndTheLongestCodeStandsForAMissingLength) {
  Read(TableFormat::kLibime,
       {{"t.txt", "键码=abc\n[组词规则]\ne2=p11+p21\n[数据]\nabc 词\na 一\n"}});
  EXPECT_EQ(read_.Entries(), (std::vector<std::string>{"abc 词 2 @5", "a 一 1 @6"}));
  EXPECT_EQ(read_.table.info.UsedCodes, "abc");
  // Comes from "abc", the longest code, although the shorter "a" is read after it.
  EXPECT_EQ(read_.table.info.MaxCodes, 3);
  EXPECT_EQ(read_.table.rule.ce2, "p11+p21");
}

TEST_F(ReadersTest, CinKeepsTheChineseNameTheKeyNamesAndTheFileOrder) {
  // The lines between %keyname begin and end look just like data but must give no entries. Code a
  // occurs twice with ab between, so grouping entries by code would change the order.
  Read(TableFormat::kCin, {{"t.cin",
                            "# made by hand\n"
                            "%gen_inp\n"
                            "%ename Cangjie\n"
                            "%cname 倉頡\n"
                            "%selkey 1234567890\n"
                            "%keyname begin\n"
                            "a 日\n"
                            "b 月\n"
                            "%keyname end\n"
                            "%chardef begin\n"
                            "a\t日\n"
                            "ab    明\n"
                            "a 曰\n"
                            "%chardef end\n"}});
  EXPECT_EQ(read_.Entries(), (std::vector<std::string>{"a 日 3 @11", "ab 明 2 @12", "a 曰 1 @13"}));
  // %cname wins although %ename comes first.
  EXPECT_EQ(read_.table.info.Name, "倉頡");
  EXPECT_EQ(read_.table.info.UsedCodes, "ab");
  EXPECT_EQ(read_.table.info.MaxCodes, 2);
}

// A dictionary with its schema beside it and a table it imports.
const char kRimeDict[] =
    "# Rime dictionary\n"
    "---\n"
    "name: demo\n"
    "sort: by_weight\n"
    "columns:\n"
    "  - text\n"
    "  - weight # before the code\n"
    "  - code\n"
    "import_tables:\n"
    "  - demo_extra\n"
    "encoder:\n"
    "  rules:\n"
    "    - length_equal: 2\n"
    "      formula: \"AaAbBaBb\"\n"
    "    - length_equal: 3\n"
    "      formula: \"AaAzBaBbCa\"\n"
    "    - length_in_range: [4, 10]\n"
    "      formula: \"AaBaCaZa\"\n"
    "...\n"
    "\n"
    "工\t99\ta\n"
    "# a comment line\n"
    "式\t7.6\taa\n"
    "无码\t5\n"
    "了\tlots\tb\n";

// The indented "name: not this one" is part of the block text of description and must not replace
// the schema's name.
const char kRimeSchema[] =
    "schema:\n"
    "  schema_id: demo\n"
    "  name: \"演示\"\n"
    "  description: |\n"
    "    name: not this one\n"
    "speller:\n"
    "  alphabet: abcxyz\n"
    "  max_code_length: 4\n";

TEST_F(ReadersTest, RimeFollowsItsColumnsWeightsImportsSchemaAndRules) {
  // The main table declares the columns text, weight, code; the imported one declares none and is
  // read as text, code, weight. The column order must therefore not carry over from one file to
  // the other.
  Read(TableFormat::kRime, {{"demo.dict.yaml", kRimeDict},
                            {"demo.schema.yaml", kRimeSchema},
                            {"demo_extra.dict.yaml", "---\nname: demo_extra\n...\n节\tab\t3\n"}});
  // The imported table's entries come last, named at the main table's last line.
  EXPECT_EQ(read_.Entries(),
            (std::vector<std::string>{"a 工 99 @21", "aa 式 8 @23", "b 了 0 @25", "ab 节 3 @25"}));
  // The schema's name goes before "demo", the dictionary's own.
  EXPECT_EQ(read_.table.info.Name, "演示");
  EXPECT_EQ(read_.table.info.UsedCodes, "abcxyz");
  EXPECT_EQ(read_.table.info.MaxCodes, 4);
  EXPECT_EQ(read_.table.rule.ce2, "p11+p12+p21+p22");
  // Az asks for the last key of a code, which rule items cannot say, so the whole rule is left
  // out, not shortened.
  EXPECT_EQ(read_.table.rule.ce3, "");
  // The range 4 to 10 goes into ca4 as a whole, and Za, the first key of the last character,
  // becomes n11.
  EXPECT_EQ(read_.table.rule.ca4, "p11+p21+p31+n11");
  // The weight 7.6 is rounded to 8 without a finding, while "lots" gives one and counts as 0. The
  // line of 无码 ends before its code column, so it gives no entry.
  EXPECT_EQ(read_.Kinds(), (std::vector<std::string>{"rule-not-kept", "no-code",
                                                     "invalid-frequency", "imported-table"}));
  EXPECT_EQ(read_.findings[0].line, 15u);
}

TEST_F(ReadersTest, RimesOriginalSortKeepsTheFileOrderAndTheNameWithoutASchema) {
  Read(TableFormat::kRime, {{"plain.dict.yaml",
                             "---\nname: plain\nsort: original\n...\n"
                             "乙\tb\t1\n甲\ta\t100\n丙\tb\t50\n"}});
  // The weights 1, 100 and 50 are ignored under "sort: original"; the frequencies count down in
  // file order instead.
  EXPECT_EQ(read_.Entries(), (std::vector<std::string>{"b 乙 3 @5", "a 甲 2 @6", "b 丙 1 @7"}));
  EXPECT_EQ(read_.table.info.Name, "plain");
  EXPECT_EQ(read_.table.info.MaxCodes, 1);
}

// As librime reads it: a line "# no comment" (trailing blanks aside) ends the comments, and every
// line after it is an entry, "#" as a word among them; before it, "#" begins a comment.
TEST_F(ReadersTest, RimesNoCommentLineEndsTheComments) {
  Read(TableFormat::kRime, {{"hash.dict.yaml",
                             "---\nname: hash\nsort: original\n...\n#\tz\n# no comment \n"
                             "#\tb\n# x\tc\n"}});
  EXPECT_EQ(read_.Entries(), (std::vector<std::string>{"b # 2 @7", "c # x 1 @8"}));
}

TEST(RimeFormulaTest, FormulasBecomeRuleItemsWhereItemsCanSayThem) {
  // A capital names the character and the small letter its key. Letters at the end of the alphabet
  // count back from Z, so U is the sixth from the back and IiUa gives p99+n61. An item has one
  // digit for each position, hence no tenth character or key.
  struct Case {
    const char* formula;
    const char* items;  // "" where the formula is refused
  } cases[] = {
      {"AaAbBaBb", "p11+p12+p21+p22"},
      {"AaBaCaZa", "p11+p21+p31+n11"},
      {"IiUa", "p99+n61"},
      {"AaAz", ""},  // a key from the end of the code
      {"JaAa", ""},  // the tenth character
      {"Aj", ""},    // the tenth key
      {"AaB", ""},   // half a pair
      {"", ""},
      {"aA", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    std::string items;
    // An empty answer means success; otherwise it is the reason for the refusal.
    std::string why = RuleItemsOfFormula(c.formula, items);
    EXPECT_EQ(why.empty(), *c.items != '\0') << why;
    if (why.empty()) {
      EXPECT_EQ(items, c.items);
    }
  }
}

TEST_F(ReadersTest, ACharacterWrittenAsTwoSurrogatesIsReadAsItselfWithAWarning) {
  // U+2A7A5 as CESU-8: ED A1 A9 ED BE A5.
  Read(TableFormat::kCin,
       {{"t.cin", "%gen_inp\n%chardef begin\na \xED\xA1\xA9\xED\xBE\xA5\nb 乙\n%chardef end\n"}});
  // ED A1 A9 is U+D869 and ED BE A5 is U+DFA5: 0x10000 + 0x69 * 0x400 + 0x3A5 = 0x2A7A5, one
  // character, expected here as its four UTF-8 bytes.
  EXPECT_EQ(read_.Entries(), (std::vector<std::string>{"a \xF0\xAA\x9E\xA5 2 @3", "b 乙 1 @4"}));
  EXPECT_EQ(read_.Kinds(), (std::vector<std::string>{"surrogate-pair"}));
}

// Files that cannot be read as their format end in the input/output failure at a line, with a
// message that says why; none crashes.
TEST_F(ReadersTest, BrokenFilesAreRefusedAtTheirLine) {
  const std::string scim_head =
      "SCIM_Generic_Table_Phrase_Library_TEXT\nBEGIN_DEFINITION\nEND_DEFINITION\nBEGIN_TABLE\n";
  // The expected line is the offending one, or the last line where an end mark or section is
  // missing. The UTF-16 bytes are given with their length, 8, because a plain literal would end at
  // the first zero byte.
  struct Case {
    const char* what;
    TableFormat format;
    std::string bytes;
    std::uint64_t line;
    const char* message_part;
  } cases[] = {
      {"wrong format", TableFormat::kScim, "KeyCode=abc\n[Data]\na 工\n", 1,
       "SCIM_Generic_Table_Phrase_Library_TEXT"},
      {"another encoding", TableFormat::kScim, scim_head + "a\t\xB9\xA4\t1\nEND_TABLE\n", 5,
       "not UTF-8"},
      {"UTF-16", TableFormat::kLibime, std::string("K\0e\0y\0\n\0", 8), 1, "UTF-16"},
      {"cut short", TableFormat::kScim, scim_head + "a\t工\t1\nb\t了", 6, "END_TABLE"},
      {"cut in a character", TableFormat::kCin, "%chardef begin\na \xE5\xB7", 2, "not UTF-8"},
      {"cut in the header", TableFormat::kRime, "---\nname: x\ncolumns:\n", 3, "..."},
      {"no data", TableFormat::kLibime, "KeyCode=abc\nLength=2\n", 2, "[Data]"},
      {"no chardef", TableFormat::kCin, "%gen_inp\n%ename x\n", 2, "%chardef"},
      {"a line of millions of bytes", TableFormat::kLibime,
       "KeyCode=a\n[Data]\na " + std::string(3'000'000, 'x') + "\n", 3, "bytes long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // New for each case, so a place left by the case before cannot pass for this one's.
    TRead read;
    testing::WriteFile(dir_ / "t", c.bytes);
    try {
      ReadForeignTable(c.format, dir_ / "t", read.table, read.findings, read.place);
      // Records the failure and goes on, so the remaining cases still run; FAIL would leave the
      // test.
      ADD_FAILURE() << "no failure";
    } catch (const runtime::Failure& failure) {
      EXPECT_EQ(failure.kind(), runtime::FailureKind::kInOut);
      EXPECT_NE(failure.message().find(c.message_part), std::string::npos) << failure.message();
      EXPECT_EQ(read.place.line, c.line);
      EXPECT_EQ(read.place.file, dir_ / "t");
    }
  }
}

// libime's and Rime's lines run to the end of the file, so a file cut short at a line's end
// reads as a whole one; one cut inside a line has a last line without its line end, named.
TEST_F(ReadersTest, ALastLineWithoutItsEndIsNamedInTheFormatsWithoutAnEndMark) {
  struct Case {
    const char* what;
    TableFormat format;
    std::string bytes;
    std::vector<std::string> kinds;
  } cases[] = {
      {"libime cut", TableFormat::kLibime, "[Data]\nab 工\nabc 了", {"no-line-end"}},
      {"libime whole", TableFormat::kLibime, "[Data]\nab 工\nabc 了\n", {}},
      {"rime cut", TableFormat::kRime, "---\nname: t\n...\n工\tab\n了\tab", {"no-line-end"}},
      {"rime whole", TableFormat::kRime, "---\nname: t\n...\n工\tab\r\n了\tab\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRead read;
    testing::WriteFile(dir_ / "t.dict.yaml", c.bytes);
    ReadForeignTable(c.format, dir_ / "t.dict.yaml", read.table, read.findings, read.place);
    // The unfinished last line is kept as an entry; the finding only warns of it.
    EXPECT_EQ(read.table.entries.Count(), 2u);
    EXPECT_EQ(read.Kinds(), c.kinds);
    if (!c.kinds.empty()) {
      EXPECT_EQ(read.findings.back().line, read.table.LineOf(1));
    }
  }
}

TEST_F(ReadersTest, RimesLinesAfterNoCommentThatBeginWithAHashAreWords) {
  Read(TableFormat::kRime, {{"t.dict.yaml",
                             "---\nname: t\nsort: original\n...\n#\tskipped\n"
                             "# no comment\n#x\tab\n# no comment\tc\n"}});
  EXPECT_EQ(read_.Entries(), (std::vector<std::string>{"ab #x 2 @7", "c # no comment 1 @8"}));
}

TEST_F(ReadersTest, AMissingImportedTableNamesTheLineThatImportsIt) {
  testing::WriteFile(dir_ / "m.dict.yaml", "---\nname: m\nimport_tables:\n  - gone\n...\na\tb\n");
  try {
    ReadForeignTable(TableFormat::kRime, dir_ / "m.dict.yaml", read_.table, read_.findings,
                     read_.place);
    ADD_FAILURE() << "no failure";
  } catch (const runtime::Failure& failure) {
    EXPECT_NE(failure.message().find("gone.dict.yaml"), std::string::npos) << failure.message();
    EXPECT_EQ(read_.place.line, 4u);
  }
}

}  // namespace
}  // namespace tabulor::import
