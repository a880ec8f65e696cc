// The README's commands, run exactly as the README gives them: the one that turns a UTF-8 table
// into a source table, and the one line per common move between input methods.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/e2e_support.h"

namespace tabulor::testing {
namespace {

using ReadmeCommandTest = ProgramTest;

TEST_F(ReadmeCommandTest, Utf8TableBecomesASourceTable) {
  const std::string command = ReadmeCommand("| iconv -f UTF-8 -t UTF-16LE > table.txt");
  const std::string text =
      "[Description]\nName=T\nMaxElement=1\n[Text]\n啊a\n阿a\n吧b\n八ab\n爸ba\n";
  struct Case {
    const char* name;
    std::string utf8;
  };
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const Case kCases[] = {
      {"LF line ends", text},
      {"no line end after the last line", text.substr(0, text.size() - 1)},
      {"CR LF line ends", crlf},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    FreshDirectory();
    PutWorkedExample();
    Put("table.utf8", test.utf8);
    TRunRequest shell = Launch({"-c", command});
    shell.binary = "/bin/sh";
    shell.environment.push_back("PATH=/usr/bin:/bin");
    RunResult made = RunProgram(shell);
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(Get("table.txt"), SourceTable({u"[Description]", u"Name=T", u"MaxElement=1",
                                             u"[Text]", u"啊a", u"阿a", u"吧b", u"八ab", u"爸ba"}));

    std::filesystem::remove(Path("out.txt"));
    RunResult converted = Run({"table.txt", "out.txt"});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_NE(Get("out.txt").find("BEGIN_TABLE\na\t啊\t10\na\t阿\t0\nb\t吧\t30\nab\t八\t0\n"
                                  "ba\t爸\t0\nEND_TABLE\n"),
              std::string::npos);
  }
}

// The lines run in order in one shell, with the built programs first on PATH, on a small SCIM
// table as wubi.txt and Debian's cangjie5 Rime dictionary: each writes its files, and the SCIM
// table that comes back through the source format holds the same entries.
TEST_F(ReadmeCommandTest, EachMoveBetweenInputMethodsRuns) {
  if (!std::filesystem::exists("/usr/share/rime-data/cangjie5.dict.yaml")) {
    GTEST_SKIP() << "rime-data-cangjie5 is not installed";
  }
  const std::string scim =
      "SCIM_Generic_Table_Phrase_Library_TEXT\nVERSION_1_0\nBEGIN_DEFINITION\n"
      "UUID = 1f0c2b1e-8a47-4d3b-9e25-1c7a5d9f3e80\nSERIAL_NUMBER = 20240101\nNAME = W\n"
      "VALID_INPUT_CHARS = abcdefghijklmnopqrstuvwxy\nMAX_KEY_LENGTH = 4\n"
      "BEGIN_CHAR_PROMPTS_DEFINITION\na 工\nEND_CHAR_PROMPTS_DEFINITION\nEND_DEFINITION\n"
      "BEGIN_TABLE\na\t工\t9\naa\t式\t5\nab\t节\t3\nEND_TABLE\n";
  Put("wubi.txt", scim);
  std::string script = "set -e\n";
  for (const std::string& line : ReadmeBlock("tabulor-rime wubi.txt wubi")) script += line + "\n";
  TRunRequest shell = Launch({"-c", script});
  shell.binary = "/bin/sh";
  shell.environment.push_back(
      "PATH=" + std::filesystem::path(TABULOR_BINARY).parent_path().string() + ":/usr/bin:/bin");
  RunResult run = RunProgram(shell);
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* file :
       {"wubi5.txt", "wubi5.conf", "wubi.dict.yaml", "wubi.schema.yaml", "cangjie5.cin",
        "src/cangjie5.txt", "src/pv.txt", "edit/wubi.txt", "edit/pv.txt", "edit/header.txt"}) {
    EXPECT_TRUE(Has(file)) << file;
  }
  EXPECT_EQ(Section(Get("edit/wubi.scim.txt"), "BEGIN_TABLE", "END_TABLE"),
            Section(scim, "BEGIN_TABLE", "END_TABLE"));
}

}  // namespace
}  // namespace tabulor::testing
