// tabulor-check agrees with what really happens: on generated tables, whole and broken, its
// counts equal what the converter writes, and the entries it says SCIM and IBus drop equal what
// scim-make-table and ibus-table-createdb really drop (each skipped where not installed).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/consumer_support.h"
#include "e2e/e2e_support.h"

namespace tabulor::testing {
namespace {

/// The lines of a table's body, between BEGIN_TABLE and END_TABLE.
std::vector<std::string> Body(const std::string& table) {
  std::vector<std::string> lines = Lines(table), body;
  bool inside = false;
  for (const std::string& line : lines) {
    if (line == "END_TABLE") break;
    if (inside) body.push_back(line);
    if (line == "BEGIN_TABLE") inside = true;
  }
  return body;
}

/// The checker's summary figures.
struct Figures {
  long entries = -1, without_entries = -1, words_found = -1, scim_dropped = -1, ibus_dropped = -1;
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
  return figures;
}

struct Variant {
  const char* name;
  std::vector<std::u16string> extra_lines;  ///< appended to the generated entries
  long lines_without_entries;
  bool pv_broken;  ///< a negative frequency and two rows out of order
};

class CheckAgreementTest : public ProgramTest {
 protected:
  void Generate(const Variant& variant) {
    RunSpec generate = Launch({"3000", dir_->path()});
    generate.binary = TABULOR_GEN_TABLE;
    ASSERT_EQ(RunProgram(generate).status, 0);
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

  RunResult RunTool(const std::string& binary, std::vector<std::string> arguments) {
    RunSpec launch = Launch(std::move(arguments));
    launch.binary = binary;
    return RunProgram(launch);
  }
};

const Variant kVariants[] = {
    {"as generated", {}, 0, false},
    {"broken",
     {u"乙B", u"甲", u"", u"丙a  b", u"丁aB1", u"戊abcdefgh", u"己 庚ab", u"辛a\tb", u"壬ab A",
      u"癸a", u"癸a", u"子a ", u"丑abcdeF"},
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
    RunResult check = RunTool(TABULOR_CHECK_BINARY, {"table.txt"});
    Figures figures = SummaryOf(check.out);
    ASSERT_GE(figures.entries, 0) << check.out;

    ASSERT_EQ(RunTool(TABULOR_BINARY, {"table.txt", "out.txt"}).status, 0);
    std::vector<std::string> body = Body(Get("out.txt"));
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
      RunResult compiled = RunTool(scim, {"out.txt", "-b", "-o", "out.bin"});
      ASSERT_TRUE(std::filesystem::exists(Path("out.bin"))) << compiled.err;
      RunTool(scim, {"out.bin", "-o", "back.txt"});
      long kept = static_cast<long>(Body(Get("back.txt")).size());
      EXPECT_EQ(figures.scim_dropped, figures.entries - kept);
    }
    if (ibus.empty() || python.empty()) {
      std::cout << "ibus-table-createdb or python3 not installed (Debian package ibus-table): "
                   "IBus's drops not compared\n";
    } else {
      RunResult imported = RunTool(ibus, {"-s", "out.txt", "-n", "out.db"});
      ASSERT_EQ(imported.status, 0) << imported.err;
      RunResult counted =
          RunTool(python, {"-c",
                           "import sqlite3; print(sqlite3.connect('out.db')."
                           "execute('select count(*) from phrases').fetchone()[0])"});
      ASSERT_EQ(counted.status, 0) << counted.err;
      long kept = std::stol(counted.out);
      EXPECT_EQ(figures.ibus_dropped, figures.entries - kept);
    }
  }
}

}  // namespace
}  // namespace tabulor::testing
