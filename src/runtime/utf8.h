// UTF-8 text: its validity, and conversions from UTF-16.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tabulor::runtime::utf8 {

/// Whether Unicode reserves the character as a noncharacter: U+FDD0 to U+FDEF and the last two
/// of every plane (U+FFFE, U+FFFF, ..., U+10FFFF), which no text should carry.
constexpr bool IsNoncharacter(char32_t character) {
  return (character >= 0xFDD0 && character <= 0xFDEF) || (character & 0xFFFE) == 0xFFFE;
}

/// Appends the UTF-8 form of UTF-16 text: a surrogate pair becomes one four-byte sequence and a
/// lone surrogate "?", so the result is always valid UTF-8. A zero unit stays a zero byte.
void AppendFromUtf16(std::u16string_view text, std::string& out);

/// Length of the well-formed UTF-8 character at the start of `bytes` (at most U+10FFFF, no
/// surrogates, no overlong forms), and its code point; 0 when none starts there.
std::size_t DecodeCharacter(std::string_view bytes, char32_t& code_point);

/// Whether a sample that ends within a character counts as valid where that character's
/// bytes so far are right.
enum class CutEnd { kRefused, kAllowed };
/// Calls `visit(character, bytes)` for each character of UTF-8 text in turn, until it returns
/// false; a byte that begins no well-formed character is one character of its own, `invalid`.
template <typename Visit>
void ForEachCharacter(std::string_view utf8, char32_t invalid, Visit visit) {
  while (!utf8.empty()) {
    char32_t character = 0;
    std::size_t size = DecodeCharacter(utf8, character);
    if (size == 0) {
      size = 1;
      character = invalid;
    }
    if (!visit(character, utf8.substr(0, size))) return;
    utf8.remove_prefix(size);
  }
}

/// Whether the bytes are well-formed UTF-8 throughout, as DecodeCharacter reads characters.
bool IsValid(std::string_view bytes, CutEnd cut_end = CutEnd::kRefused);

}  // namespace tabulor::runtime::utf8
