#pragma once

#include <string>

namespace tabulor {

/// Reads the source table: checks its byte-order mark, then parses its description section
/// and its entry lines into MBInfo, MBRule and EntryList. Without the mark it writes
/// "File format error!" and reads nothing more.
void ReadSource(const std::string& in_file_name);

}  // namespace tabulor
