// Codes packed into their entries for fast comparison.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "source/entry.h"

namespace tabulor::order {

/// Nearly every code is kept in its entry, whose bytes then name it exactly: such codes are
/// grouped by those bytes, packed into a number. The few longer codes are grouped by their text.
/// For an entry whose code is kept in place (Code.InPlace()).
inline std::uint64_t PackedCode(const source::TCChar& entry) {
  // The seven bytes the entry keeps, read as two overlapping words: copied through a buffer,
  // they would be stored in pieces and read back whole, which the processor cannot forward.
  static_assert(sizeof(runtime::ShortNarrowText) == 7 &&
                std::is_trivially_copyable_v<runtime::ShortNarrowText>);
  const char* bytes = reinterpret_cast<const char*>(&entry.Code);
  std::uint32_t low;
  std::uint32_t high;
  std::memcpy(&low, bytes, sizeof low);
  std::memcpy(&high, bytes + 3, sizeof high);
  return low | (std::uint64_t{high} << 24);  // byte 3 lies in both, at the same place
}

/// The text of a packed code: its bytes, then their count in the last byte the entry keeps.
inline std::string_view PackedText(const std::uint64_t& key) {
  const char* bytes = reinterpret_cast<const char*>(&key);
  return {bytes, static_cast<std::size_t>(bytes[runtime::ShortNarrowText::kInPlace])};
}

}  // namespace tabulor::order
