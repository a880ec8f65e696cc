#include "source/read_source.h"

#include "runtime/console.h"
#include "source/description.h"
#include "source/entry.h"
#include "source/parse_entries.h"
#include "source/source_file.h"

namespace tabulor {

void ReadSource(const std::string& in_file_name) {
  SourceFile.Open(in_file_name);
  char16_t signature = SourceFile.ReadUnit();
  bool is_unicode = signature == 0xFEFF;
  if (is_unicode) {
    ParseDescription();
    ParseEntries(EntryList);
  } else {
    ConsoleWriteLine("File format error!");
  }
  SourceFile.Close();
}

}  // namespace tabulor
