// What a foreign table's reader reads into, and where it stands, for its messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "import/table_format.h"
#include "runtime/finding.h"
#include "source/located_table.h"

namespace tabulor::import {

/// The file being read and its line, from 1; 0 before the first line and for the file as a
/// whole. A failure is named here.
struct TReadPlace {
  std::string file;
  std::uint64_t line = 0;
};

/// A reader's output: the table, with the findings on what it could not keep as it stands, in
/// the order met, and the place it is reading.
struct TReadContext {
  source::TLocatedTable& table;
  std::vector<runtime::TFinding>& findings;
  TReadPlace& place;
  /// The table file, opened already; the first reader of it takes it, nullptr after that.
  TOpenedTable* opened = nullptr;

  /// A warning at `line` of `file`, column `column`.
  void Warn(const std::string& file, std::uint64_t line, std::size_t column, std::string message,
            std::string kind) {
    findings.push_back({file, static_cast<std::size_t>(line), column, runtime::Severity::kWarning,
                        std::move(message), std::move(kind)});
  }
  /// The same as a note: something passed over that loses no entry.
  void Note(const std::string& file, std::uint64_t line, std::size_t column, std::string message,
            std::string kind) {
    findings.push_back({file, static_cast<std::size_t>(line), column, runtime::Severity::kNote,
                        std::move(message), std::move(kind)});
  }
};

}  // namespace tabulor::import
