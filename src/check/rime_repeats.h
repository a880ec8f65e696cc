#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tabulor::check {

/// Finds the entries whose word and code repeat those of an earlier entry, which Rime's
/// dictionary compiler drops as a "duplicate word definition". The entries are only noted while
/// the file is read, 12 bytes each, with a 32-bit hash of their word and code; once all are in,
/// those whose hash no other shares are passed over, the rest sorted by hash, and entries of one
/// hash compared exactly, so that no two entries are taken for each other.
class TRimeRepeats {
 public:
  /// Notes entry number `entry` of source line `line`; entries must come in order, and entries
  /// of the same word and code must have the same hash.
  void Add(std::uint32_t hash, std::uint32_t entry, std::uint32_t line) {
    if (count_ % kBlockSize == 0)
      blocks_.push_back(std::make_unique_for_overwrite<TNote[]>(kBlockSize));
    blocks_.back()[count_++ % kBlockSize] = {hash, entry, line};
  }

  struct TRepeat {
    std::uint32_t entry;
    std::uint32_t line;
    std::uint32_t first_line;  ///< the line of the first entry with the same word and code
  };
  /// Whether two entries, by number, have the same word and code.
  using SameEntry = std::function<bool(std::uint32_t, std::uint32_t)>;
  /// Every entry that repeats an earlier one, in entry order; empties the notes.
  std::vector<TRepeat> TakeRepeats(const SameEntry& same);

 private:
  struct TNote {
    std::uint32_t hash;
    std::uint32_t entry;
    std::uint32_t line;
  };
  /// The notes whose hash's low bits another note shares, in entry order; empties the notes.
  std::vector<TNote> TakeSharedHashes();

  // In blocks, so that a million notes are neither copied nor held twice as they grow.
  static constexpr std::size_t kBlockSize = std::size_t{1} << 15;
  std::vector<std::unique_ptr<TNote[]>> blocks_;
  std::size_t count_ = 0;
};

}  // namespace tabulor::check
