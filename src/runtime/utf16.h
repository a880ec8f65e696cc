// The characters of UTF-16 text.
#pragma once

#include <cstddef>
#include <string_view>

namespace tabulor::runtime::utf16 {

constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

/// The characters of UTF-16 text: a surrogate pair is one, and so is each unit of any other
/// kind, a lone surrogate included.
constexpr std::size_t CharacterCount(std::u16string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool second_of_pair = i > 0 && IsLowSurrogate(text[i]) && IsHighSurrogate(text[i - 1]);
    if (!second_of_pair) ++count;
  }
  return count;
}

/// Whether the text holds a surrogate that is not half of a pair, high then low.
constexpr bool HasLoneSurrogate(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsSurrogate(text[i])) continue;
    bool paired = IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]);
    if (!paired) return true;
    ++i;
  }
  return false;
}

/// The code point of a high and a low surrogate.
constexpr char32_t Combine(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

constexpr char16_t HighOf(char32_t code_point) {
  return static_cast<char16_t>(0xD800 + ((code_point - 0x10000) >> 10));
}
constexpr char16_t LowOf(char32_t code_point) {
  return static_cast<char16_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF));
}

}  // namespace tabulor::runtime::utf16
