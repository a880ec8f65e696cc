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
  runtime::TextFile file;
  runtime::TextOpenRead(file, "pv.txt");
  std::string storage;
  std::size_t line_number = 0;
  for (;;) {
    ++line_number;
    std::string_view line = runtime::TextNextLine(file, storage);
    if (line == freq::kFrequencyListEnd) break;
    try {
      runtime::ParseWholeNumber(freq::SplitFrequencyLine(line).number);
    } catch (const runtime::Failure&) {
      runtime::TextClose(file);
      return line_number;
    }
  }
  runtime::TextClose(file);
  return 0;
}

}  // namespace tabulor::fcitx5
