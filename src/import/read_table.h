// A table of any format read into the one model of a table.
#pragma once

#include <string>
#include <vector>

#include "freq/frequency_list.h"
#include "import/read_context.h"
#include "import/table_format.h"
#include "runtime/finding.h"
#include "source/located_table.h"

namespace tabulor::import {

/// Reads the foreign table at `path`, of `format` (not kSource), into `table`: entries in file
/// order with their frequencies (those the format carries, else numbers that keep the file
/// order, NumberInFileOrder), the name, keys, longest code (where the format gives none, that
/// of the longest code read) and phrase rules it gives. What it cannot keep as it stands is
/// appended to `findings`. `place` follows the file and line being read, so that a failure
/// (runtime::Failure) can be named there.
void ReadForeignTable(TableFormat format, const std::string& path, source::TLocatedTable& table,
                      std::vector<runtime::TFinding>& findings, TReadPlace& place);
/// The same for the table at `path` opened already, which the reader takes over.
void ReadForeignTable(TableFormat format, const std::string& path, TOpenedTable& opened,
                      source::TLocatedTable& table, std::vector<runtime::TFinding>& findings,
                      TReadPlace& place);

}  // namespace tabulor::import
