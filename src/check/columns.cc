/*
 * Turns offsets into columns by counting the characters before them; an offset past the end counts
 * as the line's end.
 */
#include "check/columns.h"

#include <algorithm>

#include "runtime/encoding.h"
#include "runtime/utf16.h"

namespace tabulor::check {

std::size_t WideColumn(std::u16string_view line, std::size_t index) {
  return 1 + runtime::utf16::CharacterCount(line.substr(0, std::min(index, line.size())));
}

std::size_t TWideColumns::At(std::size_t index) {
  for (; index_ < index && index_ < line_.size(); ++index_) {
    // Looking back in the line, not at loop state, counts a pair once even when two calls split
    // it.
    bool second_of_pair = index_ > 0 && runtime::utf16::IsLowSurrogate(line_[index_]) &&
                          runtime::utf16::IsHighSurrogate(line_[index_ - 1]);
    if (!second_of_pair) ++column_;
  }
  return column_;
}

std::size_t NarrowColumn(std::string_view line, std::size_t index) {
  bool utf8 = runtime::encoding::NarrowIsUtf8();
  std::size_t column = 1;
  for (std::size_t i = 0; i < index && i < line.size(); ++i) {
    // In UTF-8, C3 A9 78 at index 2 gives column 2: A9 is skipped.
    bool continuation = (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80;
    if (!(utf8 && continuation)) ++column;
  }
  return column;
}

}  // namespace tabulor::check
