// libime's KeyCode: the characters that codes may hold.
#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tabulor::ime::libime {

/// The characters that codes may hold (libime's KeyCode), as UTF-8.
class TKeySet {
 public:
  /// Adds each character of UTF-8 text once, in order; whitespace is left out, since libime
  /// splits a line at it.
  void Add(std::string_view utf8);
  /// True when every character of the UTF-8 code is in the set.
  bool Holds(std::string_view utf8_code) const;
  bool Holds(char32_t character) const;
  /// True when the code is ASCII, every byte of it in the set: what nearly every code is,
  /// told in one look at each byte.
  bool HoldsAsAscii(std::string_view code) const {
    for (char byte : code) {
      auto value = static_cast<unsigned char>(byte);
      if (value >= 0x80 || !ascii_.test(value)) return false;
    }
    return true;
  }
  /// Puts the characters of Text in the order of their code points.
  void SortText();
  /// The characters in the order they were added, or sorted, as UTF-8.
  const std::string& Text() const { return text_; }
  bool empty() const { return text_.empty(); }

 private:
  std::bitset<128> ascii_;
  std::vector<char32_t> others_;  // sorted
  std::string text_;
};

/// The number of characters of UTF-8 text, as libime counts a code's length; a byte that
/// starts no well-formed character counts as one.
std::size_t Utf8CharacterCount(std::string_view utf8);

/// True for the characters at which libime splits a line ("\t\n\v\f\r" and the space).
constexpr bool IsLineSpace(char32_t character) {
  return character == U' ' || (character >= U'\t' && character <= U'\r');
}

}  // namespace tabulor::ime::libime
