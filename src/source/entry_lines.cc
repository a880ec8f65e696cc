/*
 * Stores entry line numbers as one-byte steps and finds one again by walking from the start of its
 * block of 64, at most 63 steps.
 */
#include "source/entry_lines.h"

#include <algorithm>

namespace tabulor::source {

void TEntryLines::AddSlowly(std::uint64_t line, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t number = steps_.size();
    std::uint64_t step = line - last_line_;
    if (number % kBlock == 0) {
      block_lines_.push_back(line);
      // The walk starts from block_lines_, so this step is never added, and a jump of any size
      // needs no far_ record here.
      step = 0;
    }
    if (step >= kFar) {
      far_.push_back({number, line});
      step = kFar;
    }
    steps_.push_back(static_cast<std::uint8_t>(step));
    last_line_ = line;
  }
}

std::uint64_t TEntryLines::LineOf(std::size_t number) const {
  std::size_t start = number - number % kBlock;
  std::uint64_t line = block_lines_[number / kBlock];
  for (std::size_t i = start + 1; i <= number; ++i) {
    if (steps_[i] != kFar) {
      line += steps_[i];
      continue;
    }
    auto far =
        std::lower_bound(far_.begin(), far_.end(), i,
                         [](const TFarLine& kept, std::size_t n) { return kept.number < n; });
    // A whole line replaces the sum so far.
    line = far->line;
  }
  return line;
}

}  // namespace tabulor::source
