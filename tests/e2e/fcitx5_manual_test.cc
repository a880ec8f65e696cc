// tabulor-fcitx5's manual page against what the program prints: every kind of warning and error
// that a run can end its lines with is named on the page.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace tabulor::testing {
namespace {

/// The kind in brackets at the end of a message line, or "".
std::string KindOf(const std::string& line) {
  if (line.empty() || line.back() != ']') return "";
  std::size_t open = line.rfind('[');
  return open == std::string::npos ? "" : line.substr(open + 1, line.size() - open - 2);
}

/// The kind as a manual page writes it, each hyphen as \-.
std::string AsRoff(const std::string& kind) {
  std::string roff;
  for (char c : kind) roff += c == '-' ? std::string("\\-") : std::string(1, c);
  return roff;
}

class Fcitx5ManualTest : public ProgramTest {
 protected:
  Fcitx5ManualTest() { binary_ = TABULOR_FCITX5_BINARY; }
};

TEST_F(Fcitx5ManualTest, NamesEveryKindThatARunPrints) {
  struct Case {
    std::string name;
    std::vector<std::u16string> table;
    std::set<std::string> kinds;
  };
  const Case kCases[] = {
      {"entries and a rule left out",
       {u"[Description]", u"MaxCodes=2", u"UsedCodes=ab", u"ce2=p11+p12+p21+p22", u"[Text]",
        u"甲ab", u"乙abb", u"丙ac", u"甲ab", u"丁a  b", u" ab", u"戊\n己ab"},
       {"refused-rule", "code-too-long", "code-outside-keys", "duplicate-entry", "empty-code",
        "empty-word", "line-break-in-word"}},
      {"an invalid number",
       {u"[Description]", u"MaxCodes=x", u"[Text]", u"甲a"},
       {"invalid-number"}},
      {"no [Text] line", {u"[Description]", u"Name=T"}, {"input-output"}},
      {"no entries", {u"[Text]"}, {"empty-table"}},
  };
  const std::string page = ReadFile(std::string(TABULOR_EXAMPLES) + "/../man/tabulor-fcitx5.1");
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    FreshDirectory();
    Put("pv.txt", "END\n");
    Put("table.txt", SourceTable(test.table));
    RunResult result = Run({"table.txt", "out"});
    std::set<std::string> printed;
    // A word with a line break in it spreads its warning over two lines.
    for (const std::string& line : Lines(result.err)) {
      if (std::string kind = KindOf(line); !kind.empty()) printed.insert(kind);
    }
    EXPECT_EQ(printed, test.kinds) << result.err;
    for (const std::string& kind : printed) {
      EXPECT_NE(page.find(AsRoff(kind)), std::string::npos) << kind << " is not on the page";
    }
  }
}

}  // namespace
}  // namespace tabulor::testing
