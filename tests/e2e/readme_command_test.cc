// The README's command that turns a UTF-8 table into a source table, run exactly as the README
// gives it.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tabulor::testing
