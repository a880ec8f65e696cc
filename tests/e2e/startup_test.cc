// The start-up checks and the overwrite question, through the built program.
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

namespace tabulor::testing {
namespace {

// A program started without its files prints the banner first, then this refusal and the usage
// text.
const std::string kMissing = kBanner + "FILE NOT FIND!\n" + kUsage;
// Has no banner, since it is compared as the text that follows kBanner + kQuestion in one run.
const std::string kRefused = "CANNOT WRITE TO THE TARGET FILE!\n" + kUsage;
// Names only old.txt, although the overwrite test passes out/old.txt: the question shows the bare
// name. It has no newline, so a refusal continues on the same line.
const std::string kQuestion = "Do you really want to overwrite old.txt?(y/n) (Return for NO)";

class StartupTest : public ProgramTest {};

TEST_F(StartupTest, ChecksCompanionFilesBeforeArguments) {
  // The third case sets the order of the checks: with pv.txt absent and no arguments, the answer
  // is kMissing and not the bare usage text.
  struct Case {
    const char* name;
    bool pv, header;
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {"no arguments", true, true, {}, kBanner + kUsage},
      {"three arguments", true, true, {"a", "b", "c"}, kBanner + kUsage},
      {"no pv.txt, no arguments", false, true, {}, kMissing},
      {"header.txt missing, good arguments", true, false, {"in.txt", "out.txt"}, kMissing},
      {"source table missing", true, true, {"missing.txt", "out.txt"}, kMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a new directory, header.txt from an earlier case would still be there when the case
    // that needs it missing runs.
    FreshDirectory();
    if (c.pv) Put("pv.txt", "END\n");
    if (c.header) Put("header.txt", "H\n");
    // Present in every case, so that with header.txt missing the source table cannot be the reason
    // for the refusal.
    Put("in.txt", SourceTable({u"[Text]", u"中a"}));
    RunResult result = Run(c.arguments);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(Has("out.txt"));
  }
}

TEST_F(StartupTest, TestsPathsAsGiven) {
  PutCompanions();
  std::filesystem::create_directory(Path("data"));
  Put("data/table.txt", SourceTable({u"[Text]", u"中a"}));
  // This copy is the decoy: if other/table.txt were looked up by its bare name, it would be found
  // here and the run would not print kMissing.
  Put("table.txt", SourceTable({u"[Text]", u"中a"}));
  std::filesystem::create_directory(Path("other"));

  // The source table is found at its given path, not under its bare name.
  EXPECT_EQ(Run({"data/table.txt", "o1.txt"}).status, 0);
  EXPECT_EQ(Run({"other/table.txt", "o2.txt"}).out, kMissing);

  // An output path that does not exist asks nothing, even if its bare name does.
  Put("result.txt", "old");
  RunResult result = Run({"table.txt", "other/result.txt"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out.find("overwrite"), std::string::npos);
  EXPECT_EQ(Get("result.txt"), "old");
}

TEST_F(StartupTest, AsksBeforeOverwritingWithTheBareName) {
  PutCompanions();
  Put("table.txt", SourceTable({u"[Text]", u"中a"}));
  std::filesystem::create_directory(Path("out"));
  // The first character decides: "yes" is accepted, while " y" with its leading space is refused.
  // The empty string is input that ends without even a Return, and counts as no.
  struct Case {
    std::string answer;
    bool yes;
  } cases[] = {
      {"y\n", true},  {"Y\n", true},   {"yes\n", true}, {"n\n", false},
      {"N\n", false}, {" y\n", false}, {"\n", false},   {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("answer '" + c.answer + "'");
    // Written anew each round, because a yes answer replaces its content.
    Put("out/old.txt", "old table");
    RunResult result = Run({"table.txt", "out/old.txt"}, c.answer);
    std::string start = kBanner + kQuestion;
    // Only the start is compared here, as an accepted run may print more after the question.
    EXPECT_EQ(result.out.substr(0, start.size()), start);
    if (c.yes) {
      EXPECT_EQ(result.status, 0);
      EXPECT_NE(Get("out/old.txt"), "old table");
    } else {
      EXPECT_EQ(result.out, start + kRefused);
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(Get("out/old.txt"), "old table");
    }
  }
}

TEST_F(StartupTest, ReturnAloneAnswersAtOnce) {
  PutCompanions();
  Put("table.txt", SourceTable({u"[Text]", u"中a"}));
  Put("old.txt", "old table");
  TRunRequest launch = Launch({"table.txt", "old.txt"}, "\n");
  launch.keep_input_open = true;  // a second line is never awaited
  ProgramRun run(launch);
  // The usage text ends the refusal, so seeing it while input is still open shows that the single
  // Return was enough.
  ASSERT_TRUE(run.WaitForOutput(kUsage));
  RunResult result = run.Finish();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(Get("old.txt"), "old table");
}

}  // namespace
}  // namespace tabulor::testing
