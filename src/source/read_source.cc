/*
 * Reads a whole table into the global MBInfo and MBRule and the caller's list.
 */
#include "source/read_source.h"

#include "runtime/console.h"
#include "source/source_reader.h"

namespace tabulor::source {

void ReadSource(const std::string& in_file_name, const freq::TFrequencyList& frequencies,
                TEntryList& list) {
  TSourceReader reader(in_file_name);
  if (!ReadSourceTable(reader, frequencies, MBInfo, MBRule, list)) {
    runtime::ConsoleWriteLine("File format error!");
  }
  // Closed explicitly because the destructor would swallow a failed close.
  reader.Close();
}

}  // namespace tabulor::source
