/*
 * Writes a line larger than the block straight to the file; Room has flushed earlier text, so the
 * order holds.
 */
#include "runtime/line_buffer.h"

#include <string>

namespace tabulor::runtime {

void TLineBuffer::PutLongLine(char separator, std::initializer_list<std::string_view> fields) {
  std::string line;
  bool first = true;
  for (std::string_view field : fields) {
    if (!first) line += separator;
    first = false;
    line += field;
  }
  line += '\n';
  TextWrite(file_, line);
}

}  // namespace tabulor::runtime
