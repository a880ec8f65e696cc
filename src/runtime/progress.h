// The row of progress marks on the console.
#pragma once

#include <cstdint>

namespace tabulor::runtime {

/// A row of "#" marks on the console: one whenever the share done, as a percentage, exceeds the
/// percentage of the last mark by more than 2.
class TProgressMarks {
 public:
  /// Takes note that `done` of `total` (> 0) are done, and writes a mark when one is due.
  void Update(std::uint64_t done, std::uint64_t total) {
    if (total == total_ && done < next_due_) return;  // the common case, without a call
    UpdateFully(done, total);
  }
  /// Takes note as Update does; returns whether a mark is due instead of writing it.
  bool Advance(std::uint64_t done, std::uint64_t total);

 private:
  void UpdateFully(std::uint64_t done, std::uint64_t total);

  std::int32_t last_percent_ = 0;
  std::uint64_t total_ = 0;     // the total that next_due_ was found for
  std::uint64_t next_due_ = 0;  // the first position at which a mark is due
};

/// Whether a mark is due at `done` of `total` after a mark at `last_percent`.
bool MarkDue(std::uint64_t done, std::uint64_t total, std::int32_t last_percent);

}  // namespace tabulor::runtime
