#include "runtime/line_buffer.h"

#include <string>

namespace tabulor::runtime {

void TLineBuffer::PutLine(char separator, std::initializer_list<std::string_view> fields) {
  std::size_t size = fields.size();  // the separators and the line end
  for (std::string_view field : fields) size += field.size();
  char* out = Room(size);
  if (out == nullptr) {  // a line larger than the block, written as it is
    std::string line;
    bool first = true;
    for (std::string_view field : fields) {
      if (!first) line += separator;
      first = false;
      line += field;
    }
    line += '\n';
    TextWrite(file_, line);
    return;
  }
  bool first = true;
  for (std::string_view field : fields) {
    if (!first) *out++ = separator;
    first = false;
    std::memcpy(out, field.data(), field.size());
    out += field.size();
  }
  *out++ = '\n';
  Commit(out);
}

}  // namespace tabulor::runtime
