// The reader of each foreign table format, into the one model of a table.
#pragma once

#include <string>

#include "import/read_context.h"

namespace tabulor::import {

/// SCIM's text table (what scim-make-table writes): NAME (or the first NAME.xx),
/// VALID_INPUT_CHARS, MAX_KEY_LENGTH and SINGLE_WILDCARD_CHAR, and the lines of BEGIN_TABLE
/// ("key phrase frequency"), with their frequencies.
void ReadScimTable(const std::string& path, TReadContext& context);

/// libime's and fcitx4's text table: KeyCode, Length, the rules of [Rule] (e2, e3, a4) and the
/// lines of [Data] ("code word"), numbered in file order; the English keys or fcitx4's Chinese
/// ones.
void ReadLibimeTable(const std::string& path, TReadContext& context);

/// Rime's dictionary (NAME.dict.yaml): its header (name, sort, columns, import_tables, the
/// encoder's rules), its lines, then those of the tables it imports from the same folder; the
/// name, keys and longest code from the schema of the same name beside it where there is one.
void ReadRimeTable(const std::string& path, TReadContext& context);

/// A .cin file: %cname (or %ename), the keys of %keyname, and the lines of %chardef, numbered in
/// file order.
void ReadCinTable(const std::string& path, TReadContext& context);

}  // namespace tabulor::import
