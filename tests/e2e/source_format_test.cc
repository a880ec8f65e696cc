// tabulor-source: a source table written back reads as the same entries, in the same order, with
// the same frequencies, and converts to the same SCIM table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "source_format/source_round_trip.h"
#include "test_support.h"

namespace tabulor::testing {
namespace {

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
