// Many strings kept compactly for the whole run.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tabulor::runtime {

/// Keeps many strings compactly for the whole run: each is stored once, behind a short length
/// prefix, in large blocks, and named by a 32-bit handle. Handle 0 is the empty string.
template <typename CharT>
class TTextArena {
 public:
  using Handle = std::uint32_t;
  /// Bytes that may be read from the start of any stored string, even beyond its end (whose
  /// values are then of no meaning): enough for copies of a fixed size.
  static constexpr std::size_t kReadableBytes = 16;

  Handle Add(std::basic_string_view<CharT> text) {
    if (text.empty()) return 0;
    std::size_t needed = PrefixUnits(text.size()) + text.size();
    if (blocks_.empty() || needed > block_span_ * kBlockUnits - used_) StartBlock(needed);
    std::size_t offset = (blocks_.size() - block_span_) * kBlockUnits + used_;
    CharT* out = blocks_[blocks_.size() - block_span_] + used_;
    out = WritePrefix(text.size(), out);
    std::copy(text.begin(), text.end(), out);
    used_ += needed;
    return static_cast<Handle>(offset);
  }

  /// Where a string is stored, for prefetching.
  const CharT* Address(Handle handle) const {
    return blocks_[handle >> kBlockBits] + (handle & (kBlockUnits - 1));
  }

  std::basic_string_view<CharT> View(Handle handle) const {
    if (handle == 0) return {};
    const CharT* at = blocks_[handle >> kBlockBits] + (handle & (kBlockUnits - 1));
    std::size_t size = 0;
    for (unsigned shift = 0;; shift += kPayloadBits) {
      auto unit = static_cast<std::make_unsigned_t<CharT>>(*at++);
      size |= static_cast<std::size_t>(unit & kPayloadMask) << shift;
      if ((unit & kMoreFlag) == 0) break;
    }
    return {at, size};
  }

  /// Frees every string and every block; all handles become invalid.
  void Clear() {
    blocks_.clear();
    storage_.clear();
    used_ = 0;
    block_span_ = 1;
  }

  /// Frees every string but keeps a first allocation of one block for the strings to come, so
  /// that a store emptied between runs costs no fresh block; all handles become invalid.
  void Reset() {
    bool keep_first = !storage_.empty() && first_span_ == 1;
    blocks_.resize(keep_first ? 1 : 0);
    storage_.resize(keep_first ? 1 : 0);
    block_span_ = 1;
    used_ = keep_first ? 1 : 0;  // 1 so that no string has handle 0
  }

  /// Bytes held in blocks.
  std::size_t Capacity() const { return blocks_.size() * kBlockUnits * sizeof(CharT); }

 private:
  static constexpr unsigned kBlockBits = 20;
  static constexpr std::size_t kBlockUnits = std::size_t{1} << kBlockBits;
  static constexpr std::size_t kMaxBlocks = std::size_t{1} << (32 - kBlockBits);
  static constexpr std::size_t kPaddingUnits = kReadableBytes / sizeof(CharT);
  static constexpr unsigned kPayloadBits = sizeof(CharT) * 8 - 1;
  static constexpr std::size_t kPayloadMask = (std::size_t{1} << kPayloadBits) - 1;
  static constexpr std::size_t kMoreFlag = std::size_t{1} << kPayloadBits;

  static std::size_t PrefixUnits(std::size_t size) {
    std::size_t units = 1;
    while (size >>= kPayloadBits) ++units;
    return units;
  }

  static CharT* WritePrefix(std::size_t size, CharT* out) {
    do {
      std::size_t unit = size & kPayloadMask;
      size >>= kPayloadBits;
      if (size != 0) unit |= kMoreFlag;
      *out++ = static_cast<CharT>(unit);
    } while (size != 0);
    return out;
  }

  // Starts an allocation big enough for `needed` units. A string longer than a block gets a run
  // of consecutive slots over one allocation, so that handle arithmetic still finds its units.
  void StartBlock(std::size_t needed) {
    std::size_t reserved = blocks_.empty() ? 1 : 0;  // so that no string has handle 0
    std::size_t slots = (needed + reserved + kBlockUnits - 1) / kBlockUnits;
    if (blocks_.size() + slots > kMaxBlocks) throw std::bad_alloc();
    storage_.push_back(
        std::make_unique_for_overwrite<CharT[]>(slots * kBlockUnits + kPaddingUnits));
    CharT* base = storage_.back().get();
    std::fill_n(base + slots * kBlockUnits, kPaddingUnits, CharT{});
    for (std::size_t i = 0; i < slots; ++i) blocks_.push_back(base + i * kBlockUnits);
    block_span_ = slots;
    if (reserved != 0) first_span_ = slots;
    used_ = reserved;
  }

  std::vector<CharT*> blocks_;
  std::vector<std::unique_ptr<CharT[]>> storage_;
  std::size_t used_ = 0;
  std::size_t block_span_ = 1;  // slots taken by the current allocation
  std::size_t first_span_ = 0;  // slots taken by the first allocation
};

}  // namespace tabulor::runtime
