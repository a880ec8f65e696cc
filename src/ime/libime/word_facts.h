// What libime does to each distinct word.
#pragma once

#include <cstdint>
#include <vector>

#include "source/word_table.h"

namespace tabulor::ime::libime {

/// What the text table needs to know of each distinct word, found once per word rather than
/// once per entry: whether libime would trim it, and whether it can be written at all.
class TWordFacts {
 public:
  TWordFacts() = default;
  explicit TWordFacts(const source::TWordTable& words);

  /// Spaces or control characters around the word, which libime drops.
  bool NeedsTrim(std::uint32_t word) const { return (facts_[word] & kNeedsTrim) != 0; }
  /// Nothing is left of the word once trimmed.
  bool Empty(std::uint32_t word) const { return (facts_[word] & kEmpty) != 0; }
  /// The trimmed word holds a line break, which would end its line early.
  bool HasLineBreak(std::uint32_t word) const { return (facts_[word] & kLineBreak) != 0; }
  /// The trimmed word holds a NUL, at which libime cuts it.
  bool HasNul(std::uint32_t word) const { return (facts_[word] & kNul) != 0; }
  /// The word is written otherwise than it is kept: trimmed, or with "?" for a lone surrogate,
  /// so that two words kept apart may be written alike.
  bool WrittenOtherwise(std::uint32_t word) const {
    return (facts_[word] & (kNeedsTrim | kLoneSurrogate)) != 0;
  }

 private:
  static constexpr std::uint8_t kNeedsTrim = 1;
  static constexpr std::uint8_t kEmpty = 2;
  static constexpr std::uint8_t kLineBreak = 4;
  static constexpr std::uint8_t kNul = 8;
  static constexpr std::uint8_t kLoneSurrogate = 16;
  std::vector<std::uint8_t> facts_;
};

}  // namespace tabulor::ime::libime
