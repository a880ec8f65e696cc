/*
 * Checks that a finding becomes one line of text and that the cap on written lines applies to each
 * kind by itself, while the counts include the findings held back.
 */
#include "runtime/finding.h"

#include <gtest/gtest.h>

namespace tabulor {
namespace {

using namespace tabulor::runtime;

TEST(FindingReport, FormsLinesAndCapsEachKind) {
  TFindingReport report(2);
  TFinding finding{"t.txt", 3, 5, Severity::kWarning, "the key is empty", "empty-key"};
  EXPECT_EQ(report.Add(finding), "t.txt:3:5: warning: the key is empty [empty-key]");
  EXPECT_NE(report.Add(finding), "");
  EXPECT_EQ(report.Add(finding), "");  // past the cap: counted, not written
  // This kind has a cap of its own, so it is written although empty-key has used up its two lines.
  EXPECT_EQ(report.Add({"pv.txt", 1, 1, Severity::kNote, "n", "other"}),
            "pv.txt:1:1: note: n [other]");
  EXPECT_EQ(report.Overflow(), (std::vector<std::string>{"... and 1 more [empty-key]"}));
  EXPECT_EQ(report.Count("empty-key"), 3u);
  EXPECT_EQ(report.Total(), 4u);
  EXPECT_EQ(report.Worst(), Severity::kWarning);
  report.Add({"h.txt", 1, 1, Severity::kError, "e", "bom"});
  EXPECT_EQ(report.Worst(), Severity::kError);
}

}  // namespace
}  // namespace tabulor
