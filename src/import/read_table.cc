#include "import/read_table.h"

#include <algorithm>

#include "import/readers.h"
#include "import/table_builder.h"

namespace tabulor::import {
namespace {

// The longest code of the entries, in bytes of the locale's character set.
std::size_t LongestCode(const source::TEntryList& entries) {
  std::size_t longest = 0;
  for (std::size_t number = 0; number < entries.Count(); ++number) {
    longest = std::max(longest, entries.Code(*entries.Added(number)).size());
  }
  return longest;
}

}  // namespace

void ReadForeignTable(TableFormat format, const std::string& path, source::TLocatedTable& table,
                      std::vector<runtime::TFinding>& findings, TReadPlace& place) {
  TOpenedTable opened = OpenTable(path);
  ReadForeignTable(format, path, opened, table, findings, place);
}

void ReadForeignTable(TableFormat format, const std::string& path, TOpenedTable& opened,
                      source::TLocatedTable& table, std::vector<runtime::TFinding>& findings,
                      TReadPlace& place) {
  TReadContext context{table, findings, place, &opened};
  switch (format) {
    case TableFormat::kScim:
      ReadScimTable(path, context);
      break;
    case TableFormat::kLibime:
      ReadLibimeTable(path, context);
      break;
    case TableFormat::kRime:
      ReadRimeTable(path, context);
      break;
    case TableFormat::kCin:
      ReadCinTable(path, context);
      break;
    case TableFormat::kSource:
      break;
  }
  place = TReadPlace{path, 0};
  // Every word is in: the index that found them again gives its memory back before the table
  // is used, as the source table's reader does.
  table.entries.Words().ReleaseIndex();
  // A table that names no longest code has that of its longest code.
  if (table.info.MaxCodes == 0 && table.LineOfKey("MaxCodes") == 0) {
    TTableBuilder(table).SetValue("MaxCodes", LongestCode(table.entries), 0);
  }
}

}  // namespace tabulor::import
