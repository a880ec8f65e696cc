// Searches of a line's bytes eight at a time, for the foreign readers' splitting and checks.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "runtime/trim.h"

namespace tabulor::import {

inline constexpr std::uint64_t kLowBits = 0x0101010101010101;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080;

/// The eight bytes of `text` at `at` (which has eight more), the first lowest.
inline std::uint64_t EightBytes(std::string_view text, std::size_t at) {
  std::uint64_t word = 0;
  std::memcpy(&word, text.data() + at, sizeof word);
  return word;
}

/// The top bit of each zero byte of `word` set, and maybe those of bytes above the first: the
/// lowest bit set is that of the first zero byte.
constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
  return (word - kLowBits) & ~word & kHighBits;
}

/// The same for the bytes of `word` that are `byte`.
constexpr std::uint64_t BytesOf(std::uint64_t word, unsigned char byte) {
  return ZeroBytes(word ^ (kLowBits * byte));
}

/// The offset of the byte that the lowest bit set of `marked` stands for.
constexpr std::size_t FirstMarkedByte(std::uint64_t marked) {
  return static_cast<std::size_t>(std::countr_zero(marked)) / 8;
}

/// Where the first byte of `text` that is `byte` stands, or npos. Fields are short: the search
/// makes no call.
inline std::size_t FindByte(std::string_view text, char byte) {
  auto wanted = static_cast<unsigned char>(byte);
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    if (std::uint64_t marked = BytesOf(EightBytes(text, at), wanted)) {
      return at + FirstMarkedByte(marked);
    }
  }
  for (; at < text.size(); ++at) {
    if (text[at] == byte) return at;
  }
  return std::string_view::npos;
}

/// The same for the first blank (space or tab).
inline std::size_t FindBlank(std::string_view text) {
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = EightBytes(text, at);
    if (std::uint64_t marked = BytesOf(word, ' ') | BytesOf(word, '\t')) {
      return at + FirstMarkedByte(marked);
    }
  }
  for (; at < text.size(); ++at) {
    if (runtime::IsBlank(static_cast<unsigned char>(text[at]))) return at;
  }
  return std::string_view::npos;
}

}  // namespace tabulor::import
