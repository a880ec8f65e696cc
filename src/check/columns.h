#pragma once

#include <cstddef>
#include <string_view>

namespace tabulor::check {

/// The column, counting characters from 1, of the unit at `index` of a wide line: a surrogate
/// pair is one character.
std::size_t WideColumn(std::u16string_view line, std::size_t index);
/// The column, counting characters from 1, of the byte at `index` of a narrow line: in a UTF-8
/// locale a character's continuation bytes do not count, elsewhere every byte does.
std::size_t NarrowColumn(std::string_view line, std::size_t index);

}  // namespace tabulor::check
