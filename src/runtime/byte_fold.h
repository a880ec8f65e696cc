// Bytes folded from a to z to A to Z.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tabulor::runtime {

/// A byte with a to z folded to A to Z, as the case-blind comparisons see it.
constexpr unsigned char FoldByte(unsigned char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 0x20) : byte;
}

/// Whether two texts are the same once folded byte by byte: letters a to z match A to Z, and
/// nothing else matches but itself.
constexpr bool EqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldByte(static_cast<unsigned char>(a[i])) != FoldByte(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

/// The first eight bytes of `text`, big-endian and zero-padded, each folded when `fold` is set.
/// Where two prefixes differ they order the texts as a byte comparison (of the folded bytes)
/// does; where they are equal only the whole texts can tell.
constexpr std::uint64_t BigEndianPrefix(std::string_view text, bool fold) {
  std::uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    unsigned byte = i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    if (fold) byte = FoldByte(static_cast<unsigned char>(byte));
    prefix = (prefix << 8) | byte;
  }
  return prefix;
}

}  // namespace tabulor::runtime
