// The converter's reading of the source table.
#pragma once

#include <string>

#include "freq/frequency_list.h"
#include "source/entry.h"

namespace tabulor::source {

/// Reads the source table: checks its byte-order mark, then parses its description section
/// into MBInfo and MBRule and its entry lines into `list`, each entry with its word's value in
/// `frequencies`. Without the mark it writes "File format error!" and reads nothing more.
void ReadSource(const std::string& in_file_name, const freq::TFrequencyList& frequencies,
                TEntryList& list);

}  // namespace tabulor::source
