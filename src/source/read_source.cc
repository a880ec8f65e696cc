#include "source/read_source.h"

#include "runtime/console.h"
#include "source/description.h"
#include "source/parse_entries.h"
#include "source/source_file.h"

namespace tabulor::source {

void ReadSource(const std::string& in_file_name, const freq::TFrequencyList& frequencies,
                TEntryList& list) {
  SourceFile.Open(in_file_name);
  char16_t signature = SourceFile.ReadUnit();
  bool is_unicode = signature == kByteOrderMark;
  if (is_unicode) {
    ParseDescription();
    ParseEntries(frequencies, list);
  } else {
    runtime::ConsoleWriteLine("File format error!");
  }
  SourceFile.Close();
}

}  // namespace tabulor::source
