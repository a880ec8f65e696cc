#include "fcitx5/frequency_fault.h"

#include <string>

#include "freq/frequency_list.h"
#include "runtime/failure.h"
#include "runtime/text_file.h"
#include "runtime/whole_number.h"

namespace tabulor::fcitx5 {

// The loader keeps no line count; the rare run that fails there reads the file once more to
// name the line.
std::size_t FrequencyFaultLine() {
  TextFile file;
  TextOpenRead(file, "pv.txt");
  std::string storage;
  std::size_t line_number = 0;
  for (;;) {
    ++line_number;
    std::string_view line = TextNextLine(file, storage);
    if (line == kFrequencyListEnd) break;
    try {
      ParseWholeNumber(SplitFrequencyLine(line).number);
    } catch (const Failure&) {
      TextClose(file);
      return line_number;
    }
  }
  TextClose(file);
  return 0;
}

}  // namespace tabulor::fcitx5
