// What Rime's settings reader (yaml-cpp) keeps of the text of a schema's values.
#pragma once

#include <string>
#include <string_view>

namespace tabulor::ime::rime {

/// Whether Unicode reserves the character as a noncharacter: U+FDD0 to U+FDEF and the last two
/// of every plane (U+FFFE, U+FFFF, ..., U+10FFFF). Rime reads each of them as U+FFFD, written as
/// it is or escaped ("\uFFFE"), so that no value of its settings can hold one.
constexpr bool IsNoncharacter(char32_t character) {
  return (character >= 0xFDD0 && character <= 0xFDEF) || (character & 0xFFFE) == 0xFFFE;
}

/// Whether UTF-8 text holds a noncharacter.
bool HoldsNoncharacter(std::string_view utf8);

/// UTF-8 text with each noncharacter named in its place, as "U+FFFE", so that it shows what it
/// was; the rest as it is.
std::string NamedNoncharacters(std::string_view utf8);

}  // namespace tabulor::ime::rime
