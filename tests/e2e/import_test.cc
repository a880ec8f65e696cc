// The real tables of other input methods read and exported by every exporter, no entry lost
// without a warning that names it.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/e2e_support.h"
#include "e2e/real_tables.h"
#include "import/read_table.h"
#include "test_support.h"

namespace tabulor::testing {
namespace {

// Entries written plus entries left out, from an exporter's summary line about its table:
// "FILE: N data lines (or entries), ...; M entries ...".
std::size_t SummedEntries(const std::string& out) {
  std::size_t written_at = out.find(": ");
  std::size_t left_out_at = out.find("; ", written_at);
  if (written_at == std::string::npos || left_out_at == std::string::npos) return 0;
  std::string_view rest = std::string_view(out).substr(left_out_at + 2);
  if (rest.find(" entries") == std::string_view::npos) return 0;
  return std::stoul(out.substr(written_at + 2)) + std::stoul(std::string(rest));
}

class ImportTest : public ProgramTest {};

TEST_F(ImportTest, RealTablesLoseNoEntryInAnyExporter) {
  for (const TRealTable& real : RealTables()) {
    SCOPED_TRACE(real.name);
    std::string skipped;
    std::string table = RealTableText(real, dir_->path(), skipped);
    if (table.empty()) {
      std::cout << real.name << ": " << skipped << ", skipped\n";
      continue;
    }
    import::TReadPlace place;
    source::TLocatedTable read;
    std::vector<runtime::TFinding> findings;
    {
      ScopedLocale locale("C.UTF-8");
      import::TOpenedTable opened = import::OpenTable(table);
      import::ReadForeignTable(import::FormatOf(opened), table, opened, read, findings, place);
    }
    ASSERT_GT(read.entries.Count(), 5000u);
    for (const char* binary : {TABULOR_FCITX5_BINARY, TABULOR_RIME_BINARY, TABULOR_CIN_BINARY}) {
      SCOPED_TRACE(binary);
      binary_ = binary;
      RunResult result = Run({table, "out"});
      ASSERT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(SummedEntries(result.out), read.entries.Count()) << result.out;
    }
  }
}

TEST_F(ImportTest, FromForcesTheFormatAndRefusesAnUnknownOne) {
  Put("t.cin", "%ename x\n%chardef begin\na 日\n%chardef end\n");
  binary_ = TABULOR_FCITX5_BINARY;
  EXPECT_EQ(Run({"--from=cin", "t.cin", "out"}).status, 0);
  RunResult scim = Run({"--from=scim", "t.cin", "out"});
  EXPECT_EQ(scim.status, 1);
  EXPECT_NE(scim.err.find("t.cin:1:1: error: File format error!"), std::string::npos) << scim.err;
  RunResult bad = Run({"--from=yaml", "t.cin", "out"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--from takes one of source, scim, libime, rime, cin"), std::string::npos);
}

}  // namespace
}  // namespace tabulor::testing
