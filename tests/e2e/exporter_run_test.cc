// The run that every exporter shares, held against each of them: the command line, OutBase
// checked against every input and against a folder, the failures named at their file and line
// with no file changed, a failed write that leaves the earlier files whole, the warnings capped
// at ten of a kind, the locale warning and the summary.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace tabulor::testing {
namespace {

/// An exporter with the tables that show, in its format, what the shared run does of warnings
/// and of a table it can write nothing of.
struct TExporterRun {
  TExporter exporter;
  /// A table that gives one kind of warning twelve times, yet leaves something to write.
  std::vector<std::u16string> repeated;
  std::string first_repeated;  ///< the first of those warnings
  std::string more;            ///< the line that counts those not shown
  /// A table that the format can write nothing of, if there is one, and what the run says of it.
  std::vector<std::u16string> refused;
  std::string refusal;
};

/// Names the row in a failure's message.
void PrintTo(const TExporterRun& run, std::ostream* os) { *os << run.exporter.name; }

/// `count` times the same line.
std::vector<std::u16string> Times(int count, const std::u16string& line) {
  return std::vector<std::u16string>(static_cast<std::size_t>(count), line);
}

/// The table's head, then `body`.
std::vector<std::u16string> Joined(std::vector<std::u16string> head,
                                   const std::vector<std::u16string>& body) {
  head.insert(head.end(), body.begin(), body.end());
  return head;
}

/// Twelve distinct words, each with the code `code`.
std::vector<std::u16string> TwelveWords(const std::u16string& code) {
  std::vector<std::u16string> lines;
  for (char16_t i = 0; i < 12; ++i)
    lines.push_back(std::u16string(1, static_cast<char16_t>(u'\u4E00' + i)) + code);
  return lines;
}

const TExporterRun kExporterRuns[] = {
    {kExporters[0],
     Joined({u"[Description]", u"UsedCodes=a", u"[Text]"}, Times(12, u"甲b")),
     "table.txt:4:1: warning: entry 'b 甲' left out: its code holds a character outside KeyCode "
     "[code-outside-keys]",
     "... and 2 more [code-outside-keys]",
     {},  // none: the first key of every code is a letter, which libime then takes
     ""},
    {kExporters[1],
     Joined({u"[Text]"}, Times(12, u"甲ab")),
     "table.txt:3:1: note: entry 'ab 甲' left out: it repeats the entry of line 2 "
     "[duplicate-entry]",
     "... and 1 more [duplicate-entry]",
     {u"[Text]", u"甲a\tb"},
     "table.txt:2:1: warning: entry 'a\\tb 甲' left out: its code holds a space, a tab or a line "
     "break, which would split it [code-breaks-line]\n"
     "table.txt: error: no key characters: UsedCodes and the codes left in hold none that Rime's "
     "speller takes (printable ASCII) [empty-table]\n"},
    {kExporters[2],
     Joined(Joined({u"[Text]"}, TwelveWords(u"a\u00E9")), {u"寅ab"}),
     "table.txt:2:1: warning: entry 'a\u00E9 一' left out: its code holds a character that no "
     ".cin reader takes as a key (printable ASCII but '#') [code-not-typable]",
     "... and 2 more [code-not-typable]",
     {u"[Text]", u"甲a\u00E9"},
     "table.txt:2:1: warning: entry 'a\u00E9 甲' left out: its code holds a character that no "
     ".cin reader takes as a key (printable ASCII but '#') [code-not-typable]\n"
     "table.txt: error: no entry is left that every .cin reader reads alike [empty-table]\n"},
};

class ExporterRunTest : public ProgramTest, public ::testing::WithParamInterface<TExporterRun> {
 protected:
  void SetUp() override { binary_ = Exporter().binary; }

  const TExporter& Exporter() const { return GetParam().exporter; }
  std::string Name() const { return Exporter().name; }
  /// The names of the files the exporter writes for `out_base`, in the order it writes them.
  std::vector<std::string> Outputs(const std::string& out_base) const {
    std::vector<std::string> names;
    for (const std::string& extension : Exporter().extensions)
      names.push_back(out_base + extension);
    return names;
  }
  /// Lays out the files of an earlier run into OutBase "out", each holding `text` and its name.
  void PutEarlierOutputs(const std::string& text) {
    for (const std::string& name : Outputs("out")) Put(name, text + " " + name + "\n");
  }
  void ExpectEarlierOutputs(const std::string& text) {
    for (const std::string& name : Outputs("out")) {
      EXPECT_EQ(Get(name), text + " " + name + "\n") << name;
    }
  }
};

TEST_P(ExporterRunTest, AnswersHelpVersionAndABadCommandLine) {
  const std::string usage = "usage: " + Name() + " [--from=FORMAT] InFileName OutBase\n";
  RunResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind(usage, 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  RunResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, Name() + " 1.0\n");
  EXPECT_EQ(version.err, "");
  struct TBadCase {
    std::vector<std::string> arguments;
    std::string problem;
  };
  const TBadCase cases[] = {
      {{"table.txt"}, "expected two arguments, got 1"},
      {{"table.txt", "out", "more"}, "expected two arguments, got 3"},
      {{"table.txt", "--out"}, "unknown option '--out'"},
      {{"table.txt", ""}, "a file name is empty"},
  };
  for (const TBadCase& c : cases) {
    SCOPED_TRACE(c.problem);
    RunResult bad = Run(c.arguments);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, Name() + ": " + c.problem + "\n" + usage);
    EXPECT_EQ(Files(), std::set<std::string>{});
  }
}

// No OutBase may name, for any file the exporter writes, a file that the run reads, by its own
// name or by a link, nor a folder: the run is refused before it reads or writes anything.
TEST_P(ExporterRunTest, RefusesAnOutBaseThatWouldOverwriteAnInputOrIsAFolder) {
  struct TCase {
    std::string source;
    std::string out_base;
    std::string problem;
    std::string link = "";    ///< a link laid out for the case, to `target`
    std::string target = "";  ///< pv.txt, header.txt or the source table
    bool hard = false;        ///< a hard link, else a symbolic one
  };
  const std::string reads = ", which the run reads; choose another OutBase";
  const std::string source = " is the source table; choose another OutBase";
  std::vector<TCase> cases;
  // The links name one file that the exporter writes at a time, so that each is seen checked.
  for (const std::string& extension : Exporter().extensions) {
    cases.push_back({"t" + extension, "t", "t" + extension + source});
    cases.push_back(
        {"table.txt", "hard", "hard" + extension + source, "hard" + extension, "table.txt", true});
    cases.push_back({"table.txt", "hardpv", "hardpv" + extension + " is pv.txt" + reads,
                     "hardpv" + extension, "pv.txt", true});
    cases.push_back({"table.txt", "soft", "soft" + extension + " is pv.txt" + reads,
                     "soft" + extension, "pv.txt"});
    cases.push_back({"table.txt", "softheader", "softheader" + extension + " is header.txt" + reads,
                     "softheader" + extension, "header.txt"});
    cases.push_back({"table.txt", "./softheader",
                     "./softheader" + extension + " is header.txt" + reads,
                     "softheader" + extension, "header.txt"});
  }
  const std::string folder = " is a folder; OutBase names the files to write, as in folder/name";
  cases.push_back({"table.txt", "dir", "dir" + folder});
  cases.push_back({"table.txt", "dir/", "dir/" + folder});
  const std::string table = SourceTable({u"[Text]", u"甲ab"});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.problem);
    FreshDirectory();
    PutCompanions();
    Put(c.source, table);
    if (c.hard) {
      ASSERT_EQ(::link(Path(c.target).c_str(), Path(c.link).c_str()), 0);
    } else if (!c.link.empty()) {
      std::filesystem::create_symlink(c.target, Path(c.link));
    }
    std::filesystem::create_directory(Path("dir"));
    std::set<std::string> before = Files();
    RunResult result = Run({c.source, c.out_base});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, Name() + ": " + c.problem + "\n");
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Get(c.source), table);
    EXPECT_EQ(Get("pv.txt"), "END\n");
    EXPECT_EQ(Get("header.txt"), "HEADER\n");
    EXPECT_TRUE(std::filesystem::is_empty(Path("dir")));
  }
}

// A run that fails while writing leaves the files of an earlier run as they were, and nothing
// of its own.
TEST_P(ExporterRunTest, AFailedWriteLeavesTheEarlierFilesWhole) {
  PutCompanions();
  std::vector<std::u16string> lines = {u"[Text]"};
  for (int i = 0; i < 3000; ++i) {  // distinct codes, none of which is dropped
    std::u16string code;
    for (int n = i; code.size() < 3; n /= 26) code += static_cast<char16_t>(u'a' + n % 26);
    lines.push_back(u"甲" + code);
  }
  Put("table.txt", SourceTable(lines));
  PutEarlierOutputs("earlier");
  std::set<std::string> before = Files();
  TRunRequest launch = Launch({"table.txt", "out"});
  launch.limits = {{RLIMIT_FSIZE, 4096}};
  RunResult result = RunProgram(launch);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find(Outputs("out")[0] + ": error: I/O error 27 [input-output]"),
            std::string::npos)
      << result.err;
  ExpectEarlierOutputs("earlier");
  EXPECT_EQ(Files(), before);  // the inputs and the earlier outputs, no new file half written
}

// Outside a UTF-8 locale the look-ups in pv.txt miss the words the locale cannot hold, which
// changes the order of their candidates: that is said, once, and the files are written.
TEST_P(ExporterRunTest, WarnsOfALocaleThatIsNotUtf8) {
  PutCompanions();
  Put("table.txt", SourceTable({u"[Text]", u"乙a", u"甲a"}));
  TRunRequest launch = Launch({"table.txt", "out"});
  launch.environment = {"LC_ALL=C"};
  RunResult result = RunProgram(launch);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err.rfind("table.txt:1:1: warning: the locale's character set is ", 0), 0u)
      << result.err;
  EXPECT_TRUE(result.err.ends_with("[locale-charset]\n")) << result.err;
  EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
  for (const std::string& name : Outputs("out")) EXPECT_TRUE(Has(name)) << name;
  RunResult in_utf8 = Run({"table.txt", "out"});  // C.UTF-8
  EXPECT_EQ(in_utf8.status, 0);
  EXPECT_EQ(in_utf8.err, "");
}

TEST_P(ExporterRunTest, CapsTheWarningsOfAKind) {
  PutCompanions();
  Put("table.txt", SourceTable(GetParam().repeated));
  RunResult result = Run({"table.txt", "out"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<std::string> warnings = Lines(result.err);
  ASSERT_EQ(warnings.size(), 11u) << result.err;
  EXPECT_EQ(warnings[0], GetParam().first_repeated);
  EXPECT_EQ(warnings[10], GetParam().more);
  const std::string kind = GetParam().more.substr(GetParam().more.rfind(" ["));
  for (std::size_t i = 0; i < 10; ++i) EXPECT_TRUE(warnings[i].ends_with(kind)) << warnings[i];
}

// A failure is said as "FILE:LINE:1: error: ... [kind]", or "FILE: error: ..." for a file as a
// whole, and no file is written or changed, whether an earlier run left its files or not.
TEST_P(ExporterRunTest, FailuresNameTheFileAndLineAndChangeNoFile) {
  struct TCase {
    std::optional<std::string> pv;  ///< none: no pv.txt
    std::vector<std::u16string> table;
    std::string err;
    std::string out_base = "out";
    bool cut = false;  ///< the table lacks its last line end
  };
  std::vector<TCase> cases = {
      {"END\n",
       {u"[Description]", u"Name=T", u"MaxCodes=x", u"[Text]", u"甲a"},
       "table.txt:3:1: error: 'x' is not a valid integer value [invalid-number]\n"},
      {"甲 1\n乙 y\nEND\n",
       {u"[Text]", u"甲a"},
       "pv.txt:2:1: error: 'y' is not a valid integer value [invalid-number]\n"},
      {std::nullopt, {u"[Text]", u"甲a"}, "pv.txt: error: File not found [input-output]\n"},
      {"END\n",
       {u"[Description]", u"Name=T"},
       "table.txt:3:1: error: Read beyond end of file [input-output]\n"},
      // The last line of a table cut short, in the middle of its entries.
      {"END\n",
       {u"[Text]", u"甲a", u"乙b", u"丙c"},
       "table.txt:4:1: error: Read beyond end of file [input-output]\n",
       "out",
       true},
      {"END\n", {u"[Text]"}, "table.txt: error: the table has no entries [empty-table]\n"},
      {"END\n",
       {u"[Text]", u"甲a"},
       Outputs("missing/out")[0] + ": error: File not found [input-output]\n",
       "missing/out"},
  };
  if (!GetParam().refused.empty())
    cases.push_back({"END\n", GetParam().refused, GetParam().refusal});
  for (const TCase& c : cases) {
    for (bool earlier : {false, true}) {
      SCOPED_TRACE(c.err + (earlier ? "with" : "without") + " the files of an earlier run");
      FreshDirectory();
      if (c.pv) Put("pv.txt", *c.pv);
      std::string table = SourceTable(c.table);
      if (c.cut) table.resize(table.size() - 4);  // CR LF, two units
      Put("table.txt", table);
      if (earlier) PutEarlierOutputs("OLD");
      std::set<std::string> before = Files();
      RunResult result = Run({"table.txt", c.out_base});
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err, c.err);
      EXPECT_EQ(Files(), before);
      if (earlier) ExpectEarlierOutputs("OLD");
    }
  }
}

// A run that succeeds leaves its files and nothing else, and ends with a line about each file,
// in the order written.
TEST_P(ExporterRunTest, WritesEveryFileAndSummarisesEachInTurn) {
  PutWorkedExample();
  PutEarlierOutputs("earlier");
  std::set<std::string> expected = Files();
  RunResult result = Run({"table.txt", "out"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Files(), expected);
  std::vector<std::string> names = Outputs("out"), lines = Lines(result.out);
  ASSERT_GE(lines.size(), names.size()) << result.out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_NE(Get(names[i]), "earlier " + names[i] + "\n") << names[i];
    EXPECT_EQ(lines[lines.size() - names.size() + i].rfind(names[i] + ": ", 0), 0u) << result.out;
  }
}

std::string ParamName(const ::testing::TestParamInfo<TExporterRun>& info) {
  std::string name = info.param.exporter.name;
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Exporters, ExporterRunTest, ::testing::ValuesIn(kExporterRuns), ParamName);

}  // namespace
}  // namespace tabulor::testing
