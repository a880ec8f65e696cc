// tabulor-check agrees with what really happens: on generated tables, whole and broken, its
// counts equal what the converter writes, the entries it says SCIM and IBus drop equal what
// scim-make-table and ibus-table-createdb really drop, and the entries it says Rime leaves out
// are those tabulor-rime leaves out, so that rime_deployer compiles the rest (each tool skipped
// where not installed).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace tabulor::testing {
namespace {

/// The checker's summary figures.
struct Figures {
  long entries = -1, without_entries = -1, words_found = -1, scim_dropped = -1, ibus_dropped = -1;
  long rime_left_out = -1, rime_not_typable = -1;
};

// The number that follows the first `label` after `from` in `text`, or -1.
long NumberAfter(const std::string& text, const std::string& label, std::size_t from = 0) {
  std::size_t at = text.find(label, from);
  if (at == std::string::npos) return -1;
  at += label.size();
  std::size_t end = text.find_first_not_of("0123456789", at);
  if (end == at) return -1;
  return std::stol(text.substr(at, end - at));
}

// The number that comes right before `label` on the line that starts at `line`, or -1.
long NumberBefore(const std::string& text, const std::string& label, std::size_t line) {
  std::size_t at = text.find(label, line);
  std::size_t line_end = text.find('\n', line);
  if (at == std::string::npos || at > line_end) return -1;
  std::size_t start = text.find_last_not_of("0123456789", at - 1);
  start = start == std::string::npos ? 0 : start + 1;
  if (start == at) return -1;
  return std::stol(text.substr(start, at - start));
}

Figures SummaryOf(const std::string& report) {
  Figures figures;
  std::size_t counts = report.find("summary: ");
  if (counts != std::string::npos) {
    figures.entries = NumberBefore(report, " entries, ", counts);
    figures.without_entries = NumberBefore(report, " entry lines without entries", counts);
    figures.words_found = NumberBefore(report, " found in pv.txt", counts);
  }
  std::size_t drops = report.find("summary: SCIM drops ");
  if (drops != std::string::npos) {
    figures.scim_dropped = NumberAfter(report, "summary: SCIM drops ", drops);
    figures.ibus_dropped = NumberAfter(report, "; IBus drops ", drops);
  }
  std::size_t rime = report.find("summary: Rime leaves out ");
  if (rime != std::string::npos) {
    figures.rime_left_out = NumberAfter(report, "summary: Rime leaves out ", rime);
    figures.rime_not_typable = NumberAfter(report, " and cannot type ", rime);
  }
  return figures;
}

/// The line and the kind of each finding "FILE:LINE:COLUMN: SEVERITY: ... [kind]" in `report`
/// whose kind is a key of `kinds`, under the kind that `kinds` gives it.
std::set<std::pair<long, std::string>> FindingsOf(const std::string& report,
                                                  const std::map<std::string, std::string>& kinds) {
  std::set<std::pair<long, std::string>> findings;
  for (const std::string& line : Lines(report)) {
    std::size_t open = line.rfind(" [");
    if (open == std::string::npos || line.back() != ']') continue;
    auto kind = kinds.find(line.substr(open + 2, line.size() - open - 3));
    if (kind == kinds.end()) continue;
    std::size_t colon = line.find(':');
    findings.emplace(std::stol(line.substr(colon + 1)), kind->second);
  }
  return findings;
}

// tabulor-rime's kind for each entry it leaves out or cannot type, and tabulor-check's.
const std::map<std::string, std::string> kRimeKinds = {
    {"empty-code", "rime-left-out"},       {"code-breaks-line", "rime-left-out"},
    {"word-breaks-line", "rime-left-out"}, {"duplicate-entry", "rime-duplicate"},
    {"code-too-long", "rime-not-typable"}, {"code-not-typable", "rime-not-typable"},
};
const std::map<std::string, std::string> kCheckRimeKinds = {
    {"rime-left-out", "rime-left-out"},
    {"rime-duplicate", "rime-duplicate"},
    {"rime-not-typable", "rime-not-typable"},
};

// tabulor-fcitx5's kinds for an entry it leaves out, and tabulor-check's, all one kind here.
const std::map<std::string, std::string> kFcitx5Kinds = {
    {"empty-code", "left-out"},    {"code-outside-keys", "left-out"},
    {"code-too-long", "left-out"}, {"duplicate-entry", "left-out"},
    {"empty-word", "left-out"},    {"line-break-in-word", "left-out"},
    {"nul-in-word", "left-out"},
};
const std::map<std::string, std::string> kCheckFcitx5Kinds = {
    {"fcitx5-left-out", "left-out"},
    {"fcitx5-duplicate", "left-out"},
};

// tabulor-cin's kinds for an entry it leaves out, and tabulor-check's, all one kind here.
const std::map<std::string, std::string> kCinKinds = {
    {"empty-code", "left-out"},       {"code-too-long", "left-out"},
    {"code-not-typable", "left-out"}, {"read-as-command", "left-out"},
    {"empty-word", "left-out"},       {"space-in-word", "left-out"},
    {"word-not-carried", "left-out"}, {"word-too-long", "left-out"},
    {"duplicate-entry", "left-out"},
};
const std::map<std::string, std::string> kCheckCinKinds = {
    {"cin-left-out", "left-out"},
    {"cin-duplicate", "left-out"},
};

struct Variant {
  const char* name;
  std::vector<std::u16string> extra_lines;  ///< appended to the generated entries
  long lines_without_entries;
  bool pv_broken;  ///< a negative frequency and two rows out of order
};

class CheckAgreementTest : public ConsumerTest {
 protected:
  void Generate(const Variant& variant) {
    ASSERT_NO_FATAL_FAILURE(PutGeneratedTable(3000));
    // Frequencies of 1 and more, so that a word found in pv.txt shows in the output.
    std::vector<std::string> rows = Lines(Get("pv.txt"));
    for (std::string& row : rows) {
      std::size_t space = row.find(' ');
      if (space != std::string::npos) {
        row = row.substr(0, space + 1) + std::to_string(std::stoll(row.substr(space + 1)) + 1);
      }
    }
    if (variant.pv_broken) {
      std::size_t space = rows[0].find(' ');
      rows[0] = rows[0].substr(0, space + 1) + "-3";
      std::swap(rows[100], rows[101]);
    }
    std::string pv;
    for (const std::string& row : rows) pv += row + "\n";
    Put("pv.txt", pv);
    std::u16string extra;
    for (const std::u16string& line : variant.extra_lines) extra += line + u"\r\n";
    Put("table.txt", Get("table.txt") + Utf16Le(extra));
  }
};

const Variant kVariants[] = {
    {"as generated", {}, 0, false},
    {"broken",
     {u"乙B", u"甲", u"", u"丙a  b", u"丁aB1", u"戊abcdefgh", u"己 庚ab", u"辛a\tb", u"壬ab A",
      u"癸a", u"癸a", u"子a ", u"丑abcdeF", u"寅jow jow", u"卯a\n辰b", u"巳ab\nbc",
      // Rime: a word holding a tab; a key it cannot type, and again on another line; the same
      // word and key on another line; a lone surrogate written as the '?' of another word.
      u"午\tab", u"未a\u00E9", u"未a\u00E9 c", u"癸a b",
      // Rime: keys it splits at a vertical tab and a form feed.
      u"申a\vb", u"酉c\f",
      u"\xD800"
      u"a",
      u"?a"},
     3,
     true},
};

TEST_F(CheckAgreementTest, CountsEqualWhatEachProgramDoes) {
  std::string scim = FindProgram("scim-make-table");
  std::string ibus = FindProgram("ibus-table-createdb");
  std::string python = FindProgram("python3");
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    FreshDirectory();
    Generate(variant);
    RunResult check = RunBinary(TABULOR_CHECK_BINARY, {"table.txt"});
    Figures figures = SummaryOf(check.out);
    ASSERT_GE(figures.entries, 0) << check.out;
    // Generated words of every plane hold no stretch of another encoding.
    EXPECT_EQ(check.out.find("[source-other-encoding]"), std::string::npos) << check.out;

    ASSERT_EQ(RunBinary(TABULOR_BINARY, {"table.txt", "out.txt"}).status, 0);
    // An entry whose key holds an LF spans two lines, the first without a tab.
    std::vector<std::string> body;
    for (const std::string& line : Section(Get("out.txt"), "BEGIN_TABLE", "END_TABLE")) {
      if (line.find('\t') != std::string::npos) body.push_back(line);
    }
    std::set<std::string> found;
    for (const std::string& line : body) {
      std::size_t first_tab = line.find('\t'), last_tab = line.rfind('\t');
      if (line.substr(last_tab + 1) != "0")
        found.insert(line.substr(first_tab + 1, last_tab - first_tab - 1));
    }
    EXPECT_EQ(figures.entries, static_cast<long>(body.size()));
    EXPECT_EQ(figures.words_found, static_cast<long>(found.size()));
    EXPECT_EQ(figures.without_entries, variant.lines_without_entries);

    if (scim.empty()) {
      std::cout << "scim-make-table not installed (Debian package scim-modules-table): SCIM's "
                   "drops not compared\n";
    } else {
      RunResult compiled = RunBinary(scim, {"out.txt", "-b", "-o", "out.bin"});
      ASSERT_TRUE(std::filesystem::exists(Path("out.bin"))) << compiled.err;
      RunBinary(scim, {"out.bin", "-o", "back.txt"});
      long kept = static_cast<long>(Section(Get("back.txt"), "BEGIN_TABLE", "END_TABLE").size());
      EXPECT_EQ(figures.scim_dropped, figures.entries - kept);
    }
    if (ibus.empty() || python.empty()) {
      std::cout << "ibus-table-createdb or python3 not installed (Debian package ibus-table): "
                   "IBus's drops not compared\n";
    } else {
      RunResult imported = RunBinary(ibus, {"-s", "out.txt", "-n", "out.db"});
      ASSERT_EQ(imported.status, 0) << imported.err;
      RunResult counted =
          RunBinary(python, {"-c",
                             "import sqlite3; print(sqlite3.connect('out.db')."
                             "execute('select count(*) from phrases').fetchone()[0])"});
      ASSERT_EQ(counted.status, 0) << counted.err;
      long kept = std::stol(counted.out);
      EXPECT_EQ(figures.ibus_dropped, figures.entries - kept);
    }
  }
}

// The entries tabulor-check says Rime leaves out or cannot type are, line by line, those that
// tabulor-rime warns of; the dictionary holds the rest.
TEST_F(CheckAgreementTest, RimeFatesAreThoseTabulorRimeWarnsOf) {
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    FreshDirectory();
    Generate(variant);
    RunResult check = RunBinary(TABULOR_CHECK_BINARY, {"--max-per-kind=1000", "table.txt"});
    Figures figures = SummaryOf(check.out);
    ASSERT_GE(figures.rime_left_out, 0) << check.out;
    RunResult rime = RunBinary(TABULOR_RIME_BINARY, {"table.txt", "out"});
    ASSERT_EQ(rime.status, 0) << rime.err;
    ASSERT_EQ(rime.err.find("\n... and "), std::string::npos) << "warnings capped:\n" << rime.err;
    EXPECT_EQ(FindingsOf(check.out, kCheckRimeKinds), FindingsOf(rime.err, kRimeKinds))
        << check.out << rime.err;
    // tabulor-rime warns once per entry.
    long not_typable = 0;
    for (const std::string& line : Lines(rime.err)) {
      if (line.ends_with("[code-too-long]") || line.ends_with("[code-not-typable]")) ++not_typable;
    }
    EXPECT_EQ(figures.rime_not_typable, not_typable);
    std::string written =
        "out.dict.yaml: " + std::to_string(figures.entries - figures.rime_left_out) + " entries, ";
    EXPECT_NE(rime.out.find(written), std::string::npos) << rime.out;
    EXPECT_NE(rime.out.find("; " + std::to_string(figures.rime_left_out) + " entries and "),
              std::string::npos)
        << rime.out;
    if (variant.extra_lines.empty()) continue;
    // The broken table holds every way that Rime leaves an entry out or cannot type it.
    std::set<std::string> warned;
    for (const auto& [tool_kind, check_kind] : kRimeKinds) {
      if (rime.err.find(" [" + tool_kind + "]\n") != std::string::npos) warned.insert(tool_kind);
    }
    EXPECT_EQ(warned.size(), kRimeKinds.size()) << rime.err;
  }
}

// An exporter and what tabulor-check says of the same entries.
struct TExporterAgreement {
  const char* binary;
  const std::map<std::string, std::string>* exporter_kinds;
  const std::map<std::string, std::string>* check_kinds;
  const char* check_summary;     ///< the checker's summary line, up to its count
  const char* exporter_summary;  ///< what follows the count in the exporter's summary
};

const TExporterAgreement kAgreements[] = {
    {TABULOR_FCITX5_BINARY, &kFcitx5Kinds, &kCheckFcitx5Kinds,
     "summary: fcitx5 (libime) leaves out ", " entries and "},
    {TABULOR_CIN_BINARY, &kCinKinds, &kCheckCinKinds,
     "summary: .cin readers: tabulor-cin leaves out ", " entries left out"},
};

// The lines tabulor-check says an exporter leaves an entry of out are those the exporter warns
// of, and both count the same entries.
TEST_F(CheckAgreementTest, LeftOutAreTheEntriesEachExporterWarnsOf) {
  for (const TExporterAgreement& agreement : kAgreements) {
    for (const Variant& variant : kVariants) {
      SCOPED_TRACE(std::string(agreement.binary) + ", " + variant.name);
      FreshDirectory();
      Generate(variant);
      RunResult check = RunBinary(TABULOR_CHECK_BINARY, {"--max-per-kind=1000", "table.txt"});
      RunResult exported = RunBinary(agreement.binary, {"table.txt", "out"});
      ASSERT_EQ(exported.status, 0) << exported.err;
      ASSERT_EQ(exported.err.find("\n... and "), std::string::npos) << exported.err;
      EXPECT_EQ(FindingsOf(check.out, *agreement.check_kinds),
                FindingsOf(exported.err, *agreement.exporter_kinds))
          << check.out << exported.err;
      std::size_t at = check.out.find(agreement.check_summary);
      ASSERT_NE(at, std::string::npos) << check.out;
      long left_out = NumberAfter(check.out, agreement.check_summary, at);
      EXPECT_NE(exported.out.find("; " + std::to_string(left_out) + agreement.exporter_summary),
                std::string::npos)
          << exported.out;
      if (!variant.extra_lines.empty()) {
        EXPECT_GT(left_out, 0);
      }
    }
  }
}

// rime_deployer compiles as many entries as the converter writes, less those tabulor-check says
// Rime leaves out.
TEST_F(CheckAgreementTest, RimeCompilesTheEntriesTheCheckCounts) {
  if (!FindDeployer()) GTEST_SKIP() << "rime_deployer is not installed (Debian librime-bin)";
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    FreshDirectory();
    Generate(variant);
    Figures figures = SummaryOf(RunBinary(TABULOR_CHECK_BINARY, {"table.txt"}).out);
    ASSERT_GE(figures.rime_left_out, 0);
    RunResult rime = RunBinary(TABULOR_RIME_BINARY, {"table.txt", "out"});
    ASSERT_EQ(rime.status, 0) << rime.err;
    long compiled = static_cast<long>(CompileAndDump("out").size());
    EXPECT_EQ(compiled, figures.entries - figures.rime_left_out);
    std::cout << variant.name << ": " << figures.entries << " entries, " << figures.rime_left_out
              << " left out for Rime, " << compiled << " compiled by rime_deployer\n";
  }
}

// Each way in which SCIM or IBus refuses a whole table is an error that names the consumer, and
// the real tool refuses the table.
TEST_F(CheckAgreementTest, WholeTableRefusals) {
  std::string scim = FindProgram("scim-make-table");
  std::string ibus = FindProgram("ibus-table-createdb");
  if (scim.empty() || ibus.empty()) {
    GTEST_SKIP() << "scim-make-table or ibus-table-createdb not installed (Debian packages "
                    "scim-modules-table, ibus-table)";
  }
  struct Case {
    const char* what;
    std::u16string line;                 ///< appended to the generated entries
    std::string header_from, header_to;  ///< a change to header.txt
    const char* kind;
    bool scim_refuses, ibus_refuses;
  } cases[] = {
      {"a one-key word of a space", u" c", "", "", "prompt-refused", true, false},
      {"a one-key word of a tab", u"\tc", "", "", "prompt-refused", true, false},
      {"a one-key word of a vertical tab", u"\vc", "", "", "prompt-refused", true, false},
      {"a one-key word of a NUL", std::u16string(1, u'\0') + u"c", "", "", "prompt-refused", true,
       false},
      {"a key prompt with two '='", u"=a =", "", "", "prompt-refused", false, true},
      {"a key prompt with 1=2=3", u"1=2=3c", "", "", "prompt-refused", false, true},
      {"MAX_KEY_LENGTH = x", u"", "MAX_KEY_LENGTH = ", "MAX_KEY_LENGTH = x\n### ",
       "header-max-key-length", true, true},
      {"a value with two '='", u"",
       "VALID_INPUT_CHARS = ", "VALID_INPUT_CHARS = a=b=", "header-value-equals", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshDirectory();
    Generate({"", {}, 0, false});
    if (!c.line.empty()) Put("table.txt", Get("table.txt") + Utf16Le(c.line + u"\r\n"));
    if (!c.header_from.empty()) {
      std::string header = Get("header.txt");
      std::size_t at = header.find(c.header_from);
      ASSERT_NE(at, std::string::npos);
      header.replace(at, c.header_from.size(), c.header_to);
      Put("header.txt", header);
    }
    RunResult check = RunBinary(TABULOR_CHECK_BINARY, {"table.txt"});
    std::size_t found = check.out.find(std::string(" [") + c.kind + "]\n");
    ASSERT_NE(found, std::string::npos) << check.out;
    std::string finding = check.out.substr(check.out.rfind('\n', found) + 1);
    finding = finding.substr(0, finding.find('\n'));
    EXPECT_NE(finding.find(": error: "), std::string::npos) << finding;
    EXPECT_EQ(finding.find("SCIM") != std::string::npos, c.scim_refuses) << finding;
    EXPECT_EQ(finding.find("ibus-table-createdb") != std::string::npos, c.ibus_refuses) << finding;
    EXPECT_EQ(check.status, 2);

    ASSERT_EQ(RunBinary(TABULOR_BINARY, {"table.txt", "out.txt"}).status, 0);
    RunResult compiled = RunBinary(scim, {"out.txt", "-b", "-o", "out.bin"});
    EXPECT_EQ(compiled.err.find("table file load failed!") != std::string::npos, c.scim_refuses)
        << compiled.err;
    RunResult imported = RunBinary(ibus, {"-s", "out.txt", "-n", "out.db"});
    EXPECT_EQ(imported.status != 0, c.ibus_refuses) << imported.err;
  }
}

}  // namespace
}  // namespace tabulor::testing
