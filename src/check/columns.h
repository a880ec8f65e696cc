// Columns of a report, counted in characters from 1.
#pragma once

#include <cstddef>
#include <string_view>

namespace tabulor::check {

/// The column, counting characters from 1, of the unit at `index` of a wide line: a surrogate
/// pair is one character.
std::size_t WideColumn(std::u16string_view line, std::size_t index);
/// The columns of a wide line for indexes that only grow, each found from the last one, so that
/// all the keys of a line take time in proportion to the line.
class TWideColumns {
 public:
  explicit TWideColumns(std::u16string_view line) : line_(line) {}
  /// The column of the unit at `index`, at least the index asked for last.
  std::size_t At(std::size_t index);

 private:
  std::u16string_view line_;
  std::size_t index_ = 0;
  std::size_t column_ = 1;
};

/// The column, counting characters from 1, of the byte at `index` of a narrow line: in a UTF-8
/// locale a character's continuation bytes do not count, elsewhere every byte does.
std::size_t NarrowColumn(std::string_view line, std::size_t index);

}  // namespace tabulor::check
