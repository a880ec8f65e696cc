// read_table: reads a table of any format as the exporters read it, and nothing more.
//
//   read_table TABLE [--from=FORMAT] [--no-pv]
//
// The table's format is told from its content as the exporters tell it (or --from names it).
// A source table is read with pv.txt from the current directory first, as the exporters read
// it (--no-pv: with no frequencies); any other format through its reader. Prints the format,
// the entries and the findings, so that two readings of one table can be compared; exits 1
// on a failure. Timing this beside the same table as a source table gives the readers' cost.

#include "import/read_table.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exporter/export_place.h"
#include "exporter/export_run.h"
#include "freq/frequency_list.h"
#include "import/table_format.h"
#include "runtime/failure.h"
#include "runtime/finding.h"
#include "source/located_table.h"

namespace {

using tabulor::import::TableFormat;

struct TOptions {
  std::string path;
  std::optional<TableFormat> from;
  bool frequencies = true;
};

bool ParseOptions(int argc, char** argv, TOptions& options) {
  for (int index = 1; index < argc; ++index) {
    std::string_view arg = argv[index];
    if (arg == "--no-pv") {
      options.frequencies = false;
    } else if (arg.starts_with("--from=")) {
      options.from = tabulor::import::ParseFormatName(arg.substr(7));
      if (!options.from) return false;
    } else if (options.path.empty() && !arg.starts_with("--")) {
      options.path = std::string(arg);
    } else {
      return false;
    }
  }
  return !options.path.empty();
}

// Reads the table; gives its format and counts its findings.
TableFormat Read(const TOptions& options, tabulor::source::TLocatedTable& table,
                 std::size_t& findings) {
  namespace exporter = tabulor::exporter;
  namespace import = tabulor::import;
  exporter::TExportPlace place{options.path, 0};
  import::TOpenedTable opened = import::OpenTable(options.path);
  TableFormat format = options.from ? *options.from : import::FormatOf(opened);
  if (format == TableFormat::kSource) {
    tabulor::freq::TFrequencyList frequencies;
    if (options.frequencies) exporter::LoadFrequencies(frequencies, place);
    exporter::ReadTable(options.path, std::move(opened.fd), frequencies, table, place);
  } else {
    std::vector<tabulor::runtime::TFinding> found;
    import::TReadPlace read_place{options.path, 0};
    import::ReadForeignTable(format, options.path, opened, table, found, read_place);
    findings = found.size();
  }
  return format;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: read_table TABLE [--from=FORMAT] [--no-pv]\n");
    return 2;
  }
  try {
    tabulor::source::TLocatedTable table;
    std::size_t findings = 0;
    TableFormat format = Read(options, table, findings);
    std::printf("%s: %zu entries, %zu findings\n",
                std::string(tabulor::import::FormatName(format)).c_str(), table.entries.Count(),
                findings);
  } catch (const tabulor::runtime::Failure& failure) {
    std::fprintf(stderr, "read_table: %s\n", failure.message().c_str());
    return 1;
  }
  return 0;
}
