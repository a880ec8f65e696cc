// tabulor's .cin files through hime's and gcin's own compilers, read back with hime-gtab2cin.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/cin_tools_support.h"
#include "test_support.h"

namespace tabulor::testing {
namespace {

// A source table of every kind of code and word the .cin format meets: codes of 1 to 10 keys,
// digits, punctuation and upper-case keys after the first, equal frequencies, words beginning
// with "#" or "%", characters beyond the BMP, and a few entries that must be left out.
std::vector<std::u16string> GeneratedLines() {
  const std::u16string keys = u"bcdefghijklmnopqrstuvwxyz0123456789!$&*+,-./:;<=>?@[]^_~%\"'ABQZ";
  const std::u16string words[] = {u"甲",   u"乙",           u"#丙", u"%丁", u"\U00020000",
                                  u"戊己", u"\U0002A6D6庚", u"辛",  u"壬癸"};
  std::vector<std::u16string> lines = {u"[Description]", u"Name=生成 表", u"[Text]"};
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245 + 12345;
    return (seed >> 16) & 0x7FFF;
  };
  for (std::size_t length = 1; length <= 10; ++length) {
    for (int i = 0; i < 12; ++i) {
      std::u16string code = u"a";
      while (code.size() < length) code += keys[next() % keys.size()];
      std::u16string line = words[next() % std::size(words)] + code;
      if (i % 4 == 0) line += u" " + code.substr(0, (length + 1) / 2);  // a second code
      lines.push_back(line);
    }
  }
  // Left out: white space in the word, a code too long, a repeat.
  lines.push_back(u"中 文abc");
  lines.push_back(u"長aaaaaaaaaaa");
  lines.push_back(u"甲a");
  lines.push_back(u"甲a");
  return lines;
}

// Equal values for a few words, so that ties keep table order.
const char kGeneratedPv[] = "#丙 7\n%丁 7\n乙 7\n甲 9\nEND\n";

class CinToolsTest : public ::testing::Test {
 protected:
  // Writes the .cin file of the source table `source` (a path) with pv.txt from `pv_folder`,
  // into the scratch folder as t.cin; returns its text.
  std::string WriteCin(const std::string& source, const std::string& pv_folder) {
    RunSpec spec;
    spec.binary = TABULOR_CIN_BINARY;
    spec.arguments = {source, dir_ / "t"};
    spec.directory = pv_folder;
    RunResult run = RunProgram(spec);
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadFile(dir_ / "t.cin");
  }

  std::string WriteGenerated() {
    WriteFile(dir_ / "gen.txt", SourceTable(GeneratedLines()));
    WriteFile(dir_ / "pv.txt", kGeneratedPv);
    return WriteCin(dir_ / "gen.txt", dir_.path());
  }

  std::string WriteExample() {
    return WriteCin(std::string(TABULOR_EXAMPLES) + "/pinyin.txt", TABULOR_EXAMPLES);
  }

  // hime-cin2gtab on t.cin, then hime-gtab2cin on what it made: the pairs read back.
  CinPairs ThroughHime() {
    RunResult compile = RunTool(dir_.path(), {"hime-cin2gtab", "t.cin"});
    EXPECT_EQ(compile.status, 0) << compile.out << compile.err;
    EXPECT_EQ(Complaints(compile.out), std::vector<std::string>{});
    EXPECT_EQ(compile.err, "");
    return ReadBack("t.gtab");
  }

  // gcin2tab under a virtual display (it shows a failure in a dialog and waits, hence the
  // time limit), then hime-gtab2cin on its file, which has the same layout.
  CinPairs ThroughGcin() {
    std::filesystem::create_directory(dir_ / "g");
    std::filesystem::copy_file(dir_ / "t.cin", dir_ / "g/t.cin");
    RunResult compile =
        RunTool(dir_ / "g", {"timeout", "60", "xvfb-run", "-a", "gcin2tab", "t.cin"});
    EXPECT_EQ(compile.status, 0) << compile.out << compile.err;
    EXPECT_EQ(Complaints(compile.out), std::vector<std::string>{});
    return ReadBack("g/t.gtab");
  }

  CinPairs ReadBack(const std::string& gtab) {
    RunResult back = RunTool(dir_.path(), {"hime-gtab2cin", "-i", gtab, "-o", "back.cin"});
    EXPECT_EQ(back.status, 0) << back.out << back.err;
    return ChardefPairs(ReadFile(dir_ / "back.cin"));
  }

  static void SkipWithout(const std::vector<std::string>& tools) {
    for (const std::string& tool : tools) {
      if (!OnPath(tool)) GTEST_SKIP() << tool << " not found (Debian: hime, gcin, xvfb)";
    }
  }

  ScopedTempDir dir_;
};

TEST_F(CinToolsTest, HimeReadsTheExampleAsWritten) {
  SkipWithout({"hime-cin2gtab", "hime-gtab2cin"});
  if (IsSkipped()) return;
  CinPairs written = ChardefPairs(WriteExample());
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(ThroughHime(), written);
}

TEST_F(CinToolsTest, HimeReadsEveryKindOfEntryAsWritten) {
  SkipWithout({"hime-cin2gtab", "hime-gtab2cin"});
  if (IsSkipped()) return;
  std::string text = WriteGenerated();
  CinPairs written = ChardefPairs(text);
  // Codes of 1 to 10 keys, and the entries left out are not there.
  std::size_t longest = 0;
  for (const auto& [code, words] : written) longest = std::max(longest, code.size());
  EXPECT_EQ(longest, 10u);
  EXPECT_EQ(text.find("中 文"), std::string::npos);
  EXPECT_EQ(std::count(written["a"].begin(), written["a"].end(), "甲"), 1);  // 甲a once
  EXPECT_EQ(ThroughHime(), written);
}

TEST_F(CinToolsTest, GcinReadsTheExampleAndEveryKindOfEntryAsWritten) {
  SkipWithout({"gcin2tab", "xvfb-run", "timeout", "hime-gtab2cin"});
  if (IsSkipped()) return;
  CinPairs example = ChardefPairs(WriteExample());
  EXPECT_EQ(ThroughGcin(), example);
  std::filesystem::remove_all(dir_ / "g");
  CinPairs generated = ChardefPairs(WriteGenerated());
  EXPECT_EQ(ThroughGcin(), generated);
}

}  // namespace
}  // namespace tabulor::testing
