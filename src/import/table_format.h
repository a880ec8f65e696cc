// The formats of tables that the exporters read, and how a file's format is told.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/command_line.h"
#include "runtime/fd.h"

namespace tabulor::import {

/// A table's format: the source table, or one of the foreign text tables.
enum class TableFormat { kSource, kScim, kLibime, kRime, kCin };

/// The name of a format as --from spells it: "source", "scim", "libime", "rime", "cin".
std::string_view FormatName(TableFormat format);
/// The format that --from names; nullopt for any other name.
std::optional<TableFormat> ParseFormatName(std::string_view name);
/// The names --from takes, joined by ", ".
std::string FormatNames();
/// The format that the --from of `command` names, in `from` (nullopt where
/// --from is not given); false, with the refusal of the command line in `problem`, where it
/// names none.
bool ReadFromOption(const runtime::TCommandLine& command, std::optional<TableFormat>& from,
                    std::string& problem);

/// The format that the first bytes of a file show: the source table's byte-order mark (FF FE);
/// SCIM's first line; a "KeyCode=" line or a "[Data]" line of libime's and fcitx4's text; a
/// YAML document with "columns:" or "name:" for Rime; "%gen_inp" or "%chardef" for .cin.
/// nullopt where none fits.
std::optional<TableFormat> DetectFormat(std::string_view head);
/// What DetectFormat looks for, for the message that refuses a file it fits none of.
std::string_view LookedFor();

/// A table file, opened once for the whole run, with its first bytes, which tell its format.
struct TOpenedTable {
  runtime::Fd fd;
  /// The first bytes. Those of a regular file are read in place and read again by the table's
  /// reader; those of a pipe are taken from it, and a reader must begin with them.
  std::string head;
  bool head_taken = false;
};

/// Opens the table at `path` and reads its first bytes. A file that cannot be opened or read is
/// the input/output failure.
TOpenedTable OpenTable(const std::string& path);

/// The opened table's descriptor, to read from its first byte, for a reader that reads the file
/// itself (the source table's). A pipe, whose first bytes were taken, is first copied whole
/// into an unnamed file in memory, beginning with them. A failure to copy is the input/output
/// failure.
runtime::Fd WholeTable(TOpenedTable& table);

/// The format of an opened table, from its first bytes; one that fits none is refused with the
/// input/output failure, whose message says what was looked for.
TableFormat FormatOf(const TOpenedTable& table);

}  // namespace tabulor::import
