// Foreign tables that are not what they claim, through the exporters: cut in the middle, saved in
// another encoding, of another format forced with --from, or with a line of millions of bytes.
// Each run ends with one error that names the file and line, writing nothing, or, where the file
// can be read, with a warning at the line in question and every entry written.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace tabulor::testing {
namespace {

const std::string kScimHead =
    "SCIM_Generic_Table_Phrase_Library_TEXT\nBEGIN_DEFINITION\nNAME = W\nEND_DEFINITION\n"
    "BEGIN_TABLE\n";
const std::string kRimeHead = "---\nname: t\n...\n";
const std::string kCinHead = "%gen_inp\n%chardef begin\n";

// `text` as UTF-16, low byte first, with its byte-order mark; ASCII text only.
std::string Utf16(const std::string& text) {
  std::string bytes = "\xFF\xFE";
  for (char c : text) bytes += std::string{c, '\0'};
  return bytes;
}

// A line of several million bytes: three million times 工.
std::string LongWord() {
  std::string word;
  for (int i = 0; i < 3'000'000; ++i) word += "工";
  return word;
}

struct THostileCase {
  const char* what;
  const char* binary;
  std::string file;
  std::string bytes;
  std::string from;      // --from=FORMAT, or "" to have the format told
  std::string expected;  // on standard error: the finding's place, severity and its words
  std::vector<std::string> words = {};  // for a run that writes: each entry's word, found written
};

class HostileTableTest : public ProgramTest {};

TEST_F(HostileTableTest, EachEndsWithAnErrorAtItsLineOrAWarningAndNoEntryLost) {
  const std::string error = ": error: File format error! ";
  const THostileCase cases[] = {
      // SCIM's text table.
      {"scim cut", TABULOR_FCITX5_BINARY, "t.txt", kScimHead + "a\t工\t5\nb\t了", "",
       "t.txt:7:1" + error + "the file ends before its END_TABLE line"},
      {"scim in UTF-16", TABULOR_FCITX5_BINARY, "t.txt", Utf16(kScimHead + "a\tx\t5\nEND_TABLE\n"),
       "", "t.txt" + error + "The table is scim text saved as UTF-16"},
      {"scim in UTF-16 forced", TABULOR_FCITX5_BINARY, "t.txt",
       Utf16(kScimHead + "a\tx\t5\nEND_TABLE\n"), "scim", "t.txt:1:1" + error + "byte 4"},
      {"cin forced as scim", TABULOR_FCITX5_BINARY, "t.txt", kCinHead + "a 日\n%chardef end\n",
       "scim", "t.txt:1:1" + error + "the first line is not SCIM"},
      {"scim long line", TABULOR_FCITX5_BINARY, "t.txt",
       kScimHead + "a\t" + LongWord() + "\t1\nEND_TABLE\n", "",
       "t.txt:6:1" + error + "the line is 9000004 bytes long"},
      // libime's and fcitx4's text.
      {"libime cut in a character", TABULOR_RIME_BINARY, "t.txt",
       "KeyCode=abc\n[Data]\na 工\nb \xE4\xBA", "",
       "t.txt:4:1" + error + "byte 3 of the line (0xE4) is not UTF-8"},
      {"libime cut in a line",
       TABULOR_RIME_BINARY,
       "t.txt",
       "KeyCode=abc\n[Data]\na 工\nab 了",
       "",
       "t.txt:4:1: warning: the last line has no line end",
       {"工", "了"}},
      {"libime in GBK", TABULOR_RIME_BINARY, "t.txt", "KeyCode=abc\n[Data]\na \xB9\xA4\n", "",
       "t.txt:3:1" + error + "byte 3 of the line (0xB9) is not UTF-8"},
      {"scim forced as libime", TABULOR_RIME_BINARY, "t.txt", kScimHead + "a\t工\t5\nEND_TABLE\n",
       "libime", "t.txt:7:1" + error + "the file ends before its [Data] line"},
      {"libime long line", TABULOR_RIME_BINARY, "t.txt", "[Data]\na " + LongWord() + "\n", "",
       "t.txt:2:1" + error + "the line is 9000002 bytes long"},
      // Rime's dictionary.
      {"rime cut in its header", TABULOR_CIN_BINARY, "t.dict.yaml",
       "---\nname: t\ncolumns:\n  - te", "",
       "t.dict.yaml:4:1" + error + "the file ends before the ... line"},
      {"rime cut in a line",
       TABULOR_CIN_BINARY,
       "t.dict.yaml",
       kRimeHead + "日\ta\n月\tb",
       "",
       "t.dict.yaml:5:1: warning: the last line has no line end",
       {"日", "月"}},
      {"rime in Big5", TABULOR_CIN_BINARY, "t.dict.yaml", kRimeHead + "\xA4\xE9\ta\n", "",
       "t.dict.yaml:4:1" + error + "byte 1 of the line (0xA4) is not UTF-8"},
      {"libime forced as rime", TABULOR_CIN_BINARY, "t.dict.yaml", "KeyCode=a\n[Data]\na 日\n",
       "rime", "t.dict.yaml:3:1" + error + "the file ends before the ... line"},
      {"rime long line", TABULOR_CIN_BINARY, "t.dict.yaml", kRimeHead + LongWord() + "\ta\n", "",
       "t.dict.yaml:4:1" + error + "the line is 9000002 bytes long"},
      // .cin.
      {"cin cut", TABULOR_FCITX5_BINARY, "t.cin", kCinHead + "a 日\nb 月", "",
       "t.cin:4:1" + error + "the file ends inside %chardef"},
      {"cin in Big5", TABULOR_FCITX5_BINARY, "t.cin", kCinHead + "a \xA4\xE9\n%chardef end\n", "",
       "t.cin:3:1" + error + "byte 3 of the line (0xA4) is not UTF-8"},
      {"cin in GBK", TABULOR_FCITX5_BINARY, "t.cin", kCinHead + "a \xC8\xD5\n%chardef end\n", "",
       "t.cin:3:1" + error + "byte 3 of the line (0xC8) is not UTF-8"},
      {"rime forced as cin", TABULOR_FCITX5_BINARY, "t.cin", kRimeHead + "日\ta\n", "cin",
       "t.cin:4:1" + error + "the file ends before its %chardef begin line"},
      {"cin long line", TABULOR_FCITX5_BINARY, "t.cin", kCinHead + "a " + LongWord() + "\n", "",
       "t.cin:3:1" + error + "the line is 9000002 bytes long"},
  };
  for (const THostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    FreshDirectory();
    Put(c.file, c.bytes);
    std::set<std::string> before = Files();
    std::vector<std::string> arguments = {c.file, "out"};
    if (!c.from.empty()) arguments.insert(arguments.begin(), "--from=" + c.from);
    RunResult result = RunBinary(c.binary, arguments);
    EXPECT_EQ(result.signal, 0);
    EXPECT_NE(result.err.find(c.expected), std::string::npos) << result.err;
    if (c.words.empty()) {
      EXPECT_EQ(result.status, 1) << result.err;
      EXPECT_EQ(Files(), before);  // nothing written
      continue;
    }
    EXPECT_EQ(result.status, 0) << result.err;
    std::string written;
    for (const std::string& name : Files()) {
      if (name.starts_with("out.")) written += Get(name);
    }
    for (const std::string& word : c.words) {
      EXPECT_NE(written.find(word), std::string::npos) << word;
    }
  }
}

}  // namespace
}  // namespace tabulor::testing
