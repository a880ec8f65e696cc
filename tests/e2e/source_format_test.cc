// tabulor-source: a source table written back reads as the same entries, in the same order, with
// the same frequencies, and converts to the same SCIM table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "source_format/source_round_trip.h"
#include "test_support.h"

namespace tabulor::testing {
namespace {

// A SCIM text table in the form scim-make-table writes: a header with a definition line after
// its key prompts (which differ from tabulor's) and comments after its definition, and entries
// of one frequency a word.
const std::string kScimTable =
    "SCIM_Generic_Table_Phrase_Library_TEXT\n"
    "VERSION_1_0\n"
    "\n"
    "### a comment before the definition\n"
    "BEGIN_DEFINITION\n"
    "UUID = 1f0c2b1e-8a47-4d3b-9e25-1c7a5d9f3e80\n"
    "SERIAL_NUMBER = 20240101\n"
    "NAME = Test\n"
    "NAME.zh_CN = 测试\n"
    "VALID_INPUT_CHARS = abc\n"
    "MAX_KEY_LENGTH = 4\n"
    "SINGLE_WILDCARD_CHAR = ?\n"
    "MULTI_WILDCARD_CHAR = *\n"
    "BEGIN_CHAR_PROMPTS_DEFINITION\n"
    "a 日\n"
    "b 月\n"
    "END_CHAR_PROMPTS_DEFINITION\n"
    "AUTO_SELECT = FALSE\n"
    "END_DEFINITION\n"
    "\n"
    "### the table\n"
    "BEGIN_TABLE\n"
    "a\t甲\t9\n"
    "b\t乙\t7\n"
    "ab\t甲乙\t3\n"
    "a\t乙\t7\n"
    "END_TABLE\n";

// The lines of a SCIM table's definition outside its key prompts, sorted: its keys and values.
std::vector<std::string> DefinitionOf(const std::string& scim) {
  std::vector<std::string> kept;
  bool in_prompts = false;
  for (const std::string& line : Section(scim, "BEGIN_DEFINITION", "END_DEFINITION")) {
    if (line == "BEGIN_CHAR_PROMPTS_DEFINITION") in_prompts = true;
    bool keep = !in_prompts && !line.empty() && !line.starts_with("###");
    if (line == "END_CHAR_PROMPTS_DEFINITION") in_prompts = false;
    if (keep) kept.push_back(line);
  }
  std::sort(kept.begin(), kept.end());
  return kept;
}

// The entry lines of a SCIM table, sorted.
std::vector<std::string> TableLinesOf(const std::string& scim) {
  std::vector<std::string> lines = Section(scim, "BEGIN_TABLE", "END_TABLE");
  std::sort(lines.begin(), lines.end());
  return lines;
}

class SourceFormatTest : public ProgramTest {
 protected:
  SourceFormatTest() { binary_ = TABULOR_SOURCE_BINARY; }

  // tabulor-source on `table` (a path) with the pv.txt of `pv_folder` (the run's directory),
  // into out/table.txt of the scratch folder.
  RunResult WriteBack(const std::string& table, const std::string& pv_folder) {
    std::filesystem::create_directories(Path("out"));
    TRunRequest request = Launch({table, Path("out/table.txt")});
    request.directory = pv_folder;
    return RunProgram(request);
  }

  // tabulor's SCIM table of `table` (a path) in `folder`, which holds pv.txt and header.txt.
  std::string Convert(const std::string& folder, const std::string& table) {
    TRunRequest request = Launch({table, Path("scim.txt")});
    request.binary = TABULOR_BINARY;
    request.directory = folder;
    std::filesystem::remove(Path("scim.txt"));
    RunResult run = RunProgram(request);
    EXPECT_EQ(run.status, 0) << run.err;
    return Get("scim.txt");
  }

  // tabulor-cin's file of `table` in `folder`: the candidates of each code in the exporters'
  // order, by frequency, then in the table's order.
  std::string ExportCin(const std::string& folder, const std::string& table) {
    TRunRequest request = Launch({table, Path("t")});
    request.binary = TABULOR_CIN_BINARY;
    request.directory = folder;
    RunResult run = RunProgram(request);
    EXPECT_EQ(run.status, 0) << run.err;
    return Get("t.cin");
  }

  // The written table holds the same entries as `table` with pv.txt of `folder`, tabulor makes
  // the same SCIM table of both, and an exporter lists the same candidates in the same order.
  void ExpectRoundTrip(const std::string& folder, const std::string& table) {
    ScopedLocale locale("C.UTF-8");
    RunResult run = WriteBack(table, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<ReadEntry> before = ReadEntries(table, folder + "/pv.txt");
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(ReadEntries(Path("out/table.txt"), Path("out/pv.txt")), before);
    std::filesystem::copy_file(folder + "/header.txt", Path("out/header.txt"),
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(Convert(Path("out"), "table.txt"), Convert(folder, table));
    EXPECT_EQ(ExportCin(Path("out"), "table.txt"), ExportCin(folder, table));
  }
};

TEST_F(SourceFormatTest, BundledExampleReadsBackAlike) {
  ExpectRoundTrip(TABULOR_EXAMPLES, std::string(TABULOR_EXAMPLES) + "/pinyin.txt");
  // The description values given come back: the rules, WildChar, the numbers.
  source::TLocatedTable before, after;
  ReadTableWith(std::string(TABULOR_EXAMPLES) + "/pinyin.txt",
                std::string(TABULOR_EXAMPLES) + "/pv.txt", before);
  ReadTableWith(Path("out/table.txt"), Path("out/pv.txt"), after);
  EXPECT_EQ(after.info.Name, before.info.Name);
  EXPECT_EQ(after.info.MaxCodes, before.info.MaxCodes);
  EXPECT_EQ(after.info.MaxElement, before.info.MaxElement);
  EXPECT_EQ(after.info.UsedCodes, before.info.UsedCodes);
  EXPECT_EQ(after.info.WildChar, before.info.WildChar);
  EXPECT_EQ(after.info.NumRules, before.info.NumRules);
  EXPECT_EQ(after.rule.ce2, before.rule.ce2);
  EXPECT_EQ(after.rule.ce3, before.rule.ce3);
  EXPECT_EQ(after.rule.ca4, before.rule.ca4);
}

TEST_F(SourceFormatTest, GeneratedTableReadsBackAlike) {
  TRunRequest generate = Launch({"20000", Path("gen")});
  generate.binary = TABULOR_GEN_TABLE;
  std::filesystem::create_directory(Path("gen"));
  RunResult generated = RunProgram(generate);
  ASSERT_EQ(generated.status, 0) << generated.err;
  ExpectRoundTrip(Path("gen"), Path("gen/table.txt"));
}

// Words the reader keeps whole though they look odd (spaces, ASCII, digits, a lower-case first
// unit), several codes on a line and over consecutive lines, empty codes, codes of digits and
// upper case after the first, a text after the last space, a repeated line, and words of equal
// frequency whose order must hold.
TEST_F(SourceFormatTest, EveryKindOfLineReadsBackAlike) {
  Put("table.txt", SourceTable({u"[Description]",
                                u"Name=混合 = 表",
                                u"UsedCodes=abc12",
                                u"MaxCodes=0x10",
                                u"[Text]",
                                u"中 文ab",
                                u"A Bab cd",
                                u"12ab",
                                u"Aab",
                                u"abc",
                                u"甲ab  cd",
                                u"甲ab  ",
                                u"甲ef",
                                u"乙ab A1 9",
                                u"丙ab",
                                u"丁ab",
                                u"丙ab",
                                u"戊ab cd ",
                                u"",
                                u"己",
                                u"庚A",
                                u"中文ab",
                                u"中文ab",
                                u"辛ab  "}));
  Put("pv.txt", "12 5\nA 5\nAB 9\na 1\n丁 7\n丙 7\n乙 7\n甲 -3\nEND\n");
  Put("header.txt", ReadFile(std::string(TABULOR_EXAMPLES) + "/header.txt"));
  ExpectRoundTrip(dir_->path(), Path("table.txt"));
  // The words of one line and of consecutive lines share a line; the lines that give no entry
  // are gone.
  std::string written = Get("out/table.txt");
  EXPECT_NE(written.find(Utf16Le(u"\r\n甲ab  cd ab  ef\r\n")), std::string::npos);
  EXPECT_EQ(written.find(Utf16Le(u"己")), std::string::npos);
  EXPECT_EQ(Get("out/pv.txt"),
            "12 5\nA 5\na 1\n丁 7\n丙 7\n中文 0\n乙 7\n戊 0\n甲 -3\n辛 0\nEND\n");
}

// A SCIM text table comes back through tabulor run in OutFileName's folder on what tabulor-source
// wrote there: byte for byte where tabulor wrote it, else with the same header keys and values
// and the same entries, the key prompts that tabulor makes anew named.
TEST_F(SourceFormatTest, ScimHeaderComesBackThroughTabulor) {
  ScopedLocale locale("C.UTF-8");
  for (const char* name : {"pinyin.txt", "pv.txt", "header.txt"}) {
    Put(name, ReadFile(std::string(TABULOR_EXAMPLES) + "/" + name));
  }
  RunResult made = RunBinary(TABULOR_BINARY, {"pinyin.txt", "tabulors.txt"});
  ASSERT_EQ(made.status, 0) << made.err;
  Put("others.txt", kScimTable);
  struct Case {
    std::string table;
    bool tabulors;
    std::string warning;  // what stderr holds, "" for nothing
  };
  const Case kCases[] = {
      {"tabulors.txt", true, ""},
      {"others.txt", false,
       "others.txt:15:1: warning: key prompt 'a 日' is not carried: tabulor makes the prompts of "
       "the one-key entries, and writes 'a 乙' in its place (those after it may differ too) "
       "[prompt-not-carried]\n"},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.table);
    std::filesystem::remove_all(Path("out"));
    RunResult run = WriteBack(test.table, dir_->path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, test.warning);
    std::string header = Get("out/header.txt");
    EXPECT_TRUE(header.ends_with("\nBEGIN_CHAR_PROMPTS_DEFINITION\n")) << header;
    std::string before = Get(test.table);
    std::string after = Convert(Path("out"), "table.txt");
    if (test.tabulors) {
      EXPECT_EQ(header, Get("header.txt"));
      EXPECT_EQ(after, before);
    } else {
      EXPECT_EQ(DefinitionOf(after), DefinitionOf(before));
      EXPECT_EQ(TableLinesOf(after), TableLinesOf(before));
    }
  }
}

// What the source format cannot carry is named at its source line; where the input's
// frequencies only keep its order, only a change of that order is: the other inputs of repeated
// words give no warning, and their candidates come back in the same order.
TEST_F(SourceFormatTest, EachLossIsNamedAtItsLine) {
  ScopedLocale locale("C.UTF-8");
  struct Case {
    const char* name;
    std::string text;
    std::string warning;  // the start of the line that names it, "" for none at all
  };
  const std::string cin_head = "%gen_inp\n%ename t\n%chardef begin\n";
  const std::string scim_head =
      "SCIM_Generic_Table_Phrase_Library_TEXT\nVERSION_1_0\nBEGIN_DEFINITION\nNAME = t\n"
      "VALID_INPUT_CHARS = abc\n";
  const std::string scim_end = "END_DEFINITION\nBEGIN_TABLE\n";
  const Case kCases[] = {
      {"clash.scim", scim_head + scim_end + "b\t甲\t3\na\t甲\t5\nEND_TABLE\n",
       "clash.scim:8:1: warning: word '甲' has the frequencies 3 (line 8) and 5 (line 9); pv.txt "
       "holds one a word and keeps 5"},
      {"wild.scim", scim_head + "SINGLE_WILDCARD_CHAR = ?*\n" + scim_end + "a\t甲\t1\nEND_TABLE\n",
       "wild.scim:6:1: warning: SINGLE_WILDCARD_CHAR '?*' gives several wildcards; only the "
       "first is kept [wildcard-not-kept]"},
      {"order.cin", cin_head + "b 乙\na 甲\na 乙\n%chardef end\n",
       "order.cin:6:1: warning: entry 'a 乙' comes before 'a 甲' (line 5) among its code's "
       "candidates"},
      {"order.lib", "KeyCode=abc\nLength=2\n[Data]\nb 乙\na 甲\na 乙\n",
       "order.lib:6:1: warning: entry 'a 乙' comes before 'a 甲' (line 5)"},
      {"rule.lib", "KeyCode=abc\nLength=2\n[Rule]\ne5=p11+p21+p31+p41+p51\n[Data]\na 甲\n",
       "rule.lib:4:1: warning: rule 'e5' has no counterpart among ce2, ce3 and ca4; passed over "
       "[rule-not-kept]"},
      {"rule.dict.yaml",
       "---\nname: t\nsort: original\nencoder:\n  rules:\n    - length_equal: 2\n"
       "      formula: \"AaAz\"\n...\n甲\ta\n",
       "rule.dict.yaml:6:1: warning: encoder rule 'AaAz' is not kept as a phrase rule"},
      {"kept.cin", cin_head + "a 甲\nb 乙\na 乙\nc 甲\n%chardef end\n", ""},
      {"kept.lib", "KeyCode=abc\nLength=2\n[Data]\na 甲\nb 乙\na 乙\nc 甲\n", ""},
      {"kept.dict.yaml", "---\nname: t\nsort: original\n...\n甲\ta\n乙\tb\n乙\ta\n甲\tc\n", ""},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    Put(test.name, test.text);
    std::filesystem::remove_all(Path("out"));
    RunResult run = WriteBack(test.name, dir_->path());
    ASSERT_EQ(run.status, 0) << run.err;
    if (test.warning.empty()) {
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(ExportCin(Path("out"), "table.txt"), ExportCin(dir_->path(), test.name));
    } else {
      EXPECT_TRUE(run.err.starts_with(test.warning) ||
                  run.err.find("\n" + test.warning) != std::string::npos)
          << run.err;
    }
  }
}

TEST_F(SourceFormatTest, RefusesToWriteOverAnInput) {
  PutWorkedExample();
  std::filesystem::create_directory(Path("sub"));
  Put("sub/table.txt", Get("table.txt"));
  struct Case {
    std::string in, out, message;
  };
  const Case cases[] = {
      {"table.txt", "copy.txt", "./pv.txt is pv.txt, which the run reads"},
      {"table.txt", "./table.txt", "./table.txt is the source table"},
      {"sub/table.txt", "sub/table.txt", "sub/table.txt is the source table"},
      {"table.txt", "sub/pv.txt", "sub/pv.txt would be written twice, as sub/pv.txt too"},
      {"table.txt", "sub/header.txt",
       "sub/header.txt would be written twice, as sub/header.txt too"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.out);
    std::string pv = Get("pv.txt"), table = Get(each.in);
    RunResult run = Run({each.in, each.out});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tabulor-source: " + each.message + "; choose another OutFileName\n");
    EXPECT_EQ(Get("pv.txt"), pv);
    EXPECT_EQ(Get(each.in), table);
    EXPECT_FALSE(Has("copy.txt"));
    EXPECT_FALSE(Has("sub/pv.txt"));
  }
  RunResult folder = Run({"table.txt", "sub/"});
  EXPECT_EQ(folder.status, 2);
  EXPECT_EQ(folder.err,
            "tabulor-source: sub/ is a folder; OutFileName names the files to write, as in "
            "folder/name\n");
}

}  // namespace
}  // namespace tabulor::testing
