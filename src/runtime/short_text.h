// Short strings kept in place, longer ones in an arena.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "runtime/stored_text.h"

namespace tabulor::runtime {

/// A narrow string kept in place when it has at most `kBytes` - 1 bytes, and in a text arena
/// otherwise, which every use then names. Reading a short one touches no other memory.
template <std::size_t kBytes>
class TInlineNarrowText {
 public:
  static constexpr std::size_t kInPlace = kBytes - 1;
  static_assert(kInPlace >= sizeof(NarrowText) && kInPlace < 0xFF);

  static TInlineNarrowText Store(std::string_view text, TTextArena<char>& arena) {
    TInlineNarrowText stored;
    if (text.size() <= kInPlace) {
      if (!text.empty()) std::memcpy(stored.bytes_, text.data(), text.size());
      stored.bytes_[kInPlace] = static_cast<char>(text.size());
    } else {
      NarrowText kept = NarrowText::Store(text, arena);
      std::memcpy(stored.bytes_, &kept.handle, sizeof kept.handle);
      stored.bytes_[kInPlace] = kStoredMark;
    }
    return stored;
  }

  /// Keeps a text of `size` (at most kInPlace) bytes in place: the lowest bytes of `bytes`,
  /// the first lowest.
  void SetInPlace(std::uint64_t bytes, std::size_t size) {
    static_assert(std::endian::native == std::endian::little && kInPlace <= sizeof bytes);
    std::memcpy(bytes_, &bytes, kInPlace);
    bytes_[kInPlace] = static_cast<char>(size);
  }

  /// The text; for a short one, a view into this object.
  std::string_view view(const TTextArena<char>& arena) const {
    if (!IsStored()) return {bytes_, static_cast<std::size_t>(bytes_[kInPlace])};
    return Stored().view(arena);
  }
  /// Whether the text is kept in this object.
  bool InPlace() const { return !IsStored(); }
  /// For a text kept in place: copies kBytes bytes to `out`, the text first, and gives its size.
  std::size_t CopyInPlace(char* out) const {
    std::memcpy(out, bytes_, sizeof bytes_);
    return static_cast<std::size_t>(bytes_[kInPlace]);
  }
  /// Asks the processor to fetch a stored text ahead of its use.
  void Prefetch(const TTextArena<char>& arena) const {
    if (IsStored()) Stored().Prefetch(arena);
  }
  bool empty() const { return bytes_[kInPlace] == 0; }

 private:
  static constexpr char kStoredMark = static_cast<char>(0xFF);

  bool IsStored() const { return bytes_[kInPlace] == kStoredMark; }
  NarrowText Stored() const {
    NarrowText kept;
    std::memcpy(&kept.handle, bytes_, sizeof kept.handle);
    return kept;
  }

  char bytes_[kBytes] = {};  // the bytes, then their count or the stored mark
};

/// Key sequences: six bytes hold nearly every one.
using ShortNarrowText = TInlineNarrowText<7>;
/// Words converted to the locale's character set: eleven bytes hold most, three Chinese
/// characters in UTF-8.
using WordNarrowText = TInlineNarrowText<12>;

}  // namespace tabulor::runtime
