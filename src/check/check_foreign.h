// The check of a table of another format than the source table, read with its reader.
#pragma once

#include <string>

#include "check/reporter.h"
#include "check/summary.h"
#include "import/table_format.h"

namespace tabulor::check {

/// Reads the table at `path`, of `format` (not the source table), with the exporters' reader
/// and reports the reader's findings, a failure that stops it at its file and line, then what
/// the input methods' models make of the entries; fills `summary`. `opened` is the table opened
/// already, which the reader takes, or nullptr, for it to be opened here.
void CheckForeign(TReporter& reporter, const std::string& path, import::TableFormat format,
                  import::TOpenedTable* opened, TSummary& summary);

}  // namespace tabulor::check
