// The real tables of other input methods read and exported by every exporter, no entry lost
// without a warning that names it.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/e2e_support.h"
#include "import/read_table.h"
#include "test_support.h"

namespace tabulor::testing {
namespace {

// The real tables, each made by its own tool where it is not a file of the system already.
struct TRealTable {
  const char* name;
  const char* path;     // the table, or the binary table the tool dumps
  const char* command;  // turns `path` into text at $OUT; "" for a table read as it is
};

const TRealTable kRealTables[] = {
    {"rime wubi86", "/usr/share/rime-data/wubi86.dict.yaml", ""},
    {"rime cangjie5", "/usr/share/rime-data/cangjie5.dict.yaml", ""},
    {"scim Wubi", "/usr/share/scim/tables/Wubi.bin", "scim-make-table \"$IN\" -o \"$OUT\""},
    {"libime cns11643", "/usr/share/fcitx5/table/cns11643.main.dict",
     "libime_tabledict -d \"$IN\" \"$OUT\""},
    // hime-gtab2cin writes whatever its memory holds as %ename for a table that has no English
    // name (bytes that differ run by run, seldom UTF-8, line ends among them): the lines before
    // %cname are dropped.
    {"cin cj5", "/usr/share/hime/table/cj5.gtab",
     "hime-gtab2cin -i \"$IN\" -o \"$OUT\" && sed -i '/^%cname/,$!d' \"$OUT\""},
};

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
  for (const TRealTable& real : kRealTables) {
    SCOPED_TRACE(real.name);
    if (!std::filesystem::exists(real.path)) {
      std::cout << real.name << ": " << real.path << " missing, skipped\n";
      continue;
    }
    std::string table = real.path;
    if (*real.command != '\0') {
      table = Path(std::filesystem::path(real.path).stem().string() + ".in");
      std::string command = std::string("export LC_ALL=C.UTF-8; IN='") + real.path + "' OUT='" +
                            table + "'; " + real.command + " > /dev/null 2>&1";
      if (std::system(command.c_str()) != 0 || !std::filesystem::exists(table)) {
        std::cout << real.name << ": its tool is missing or failed, skipped\n";
        continue;
      }
    }
    import::TReadPlace place;
    source::TLocatedTable read;
    std::vector<runtime::TFinding> findings;
    {
      ScopedLocale locale("C.UTF-8");
      import::TOpenedTable opened = import::OpenTable(table);
      import::ReadForeignTable(import::FormatOf(opened), table, opened, read, findings, place);
    }
    ASSERT_GT(read.entries.Count(), 10000u);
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
