// Lines of the source table that repeat earlier ones.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tabulor::check {

/// Finds lines that repeat earlier ones, by a 64-bit hash of their text. The lines are only
/// noted while the file is read, one after the other; they are compared once all are in,
/// gathered by their hashes, which walks memory in order where a table looked up line by line
/// would not.
class TLineRepeats {
 public:
  /// Makes room for `lines` notes at once, so that the notes are not copied as they grow: room
  /// that is never filled is never touched, and so takes no memory.
  void Reserve(std::size_t lines) { notes_.reserve(lines); }
  /// Notes the line numbered `number`; numbers must rise.
  void Add(std::u16string_view line, std::uint32_t number);

  struct TRepeat {
    std::uint32_t line;
    std::uint32_t first;  ///< the first line with the same text
  };
  /// Every line that repeats an earlier one, in line order; empties the notes.
  std::vector<TRepeat> TakeRepeats();

 private:
  // The hash in two 32-bit halves, so that a note takes 12 bytes rather than 16 aligned for a
  // 64-bit number.
  struct TNote {
    TNote() = default;
    TNote(std::uint64_t hash, std::uint32_t line)
        : hash_low(static_cast<std::uint32_t>(hash)),
          hash_high(static_cast<std::uint32_t>(hash >> 32)),
          number(line) {}
    std::uint64_t Hash() const { return hash_low | (std::uint64_t{hash_high} << 32); }

    std::uint32_t hash_low = 0;
    std::uint32_t hash_high = 0;
    std::uint32_t number = 0;
  };
  // Appends the repeats among the `size` notes of one bucket, in line order, to `repeats`;
  // `slots` is storage kept from bucket to bucket.
  static void FindRepeats(const TNote* begin, std::size_t size, std::vector<std::uint32_t>& slots,
                          std::vector<TRepeat>& repeats);

  std::vector<TNote> notes_;
};

}  // namespace tabulor::check
