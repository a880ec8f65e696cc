// The SCIM table written in UTF-8.
#pragma once

#include <string>

#include "source/entry.h"

namespace tabulor::writer {

/// Writes the output table in UTF-8: the header, one line per entry in list order and
/// "END_TABLE", with "Writing...  ", progress marks and "OK" on the console. The header is
/// assembled before the file is created, so a failure there leaves an existing file untouched.
void WriteTable(const std::string& out_file_name, const source::TEntryList& list);

/// Appends the table line of an entry of `list` in UTF-8: key sequence, tab, word, tab,
/// frequency, LF. `narrow_is_utf8` is encoding::NarrowIsUtf8(), which lets the narrow texts be
/// copied as they are.
void AppendTableLine(const source::TEntryList& list, const source::TCChar& entry,
                     bool narrow_is_utf8, std::string& out);

}  // namespace tabulor::writer
