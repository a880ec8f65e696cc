// Repeated words among the candidates of one code, found by sorting.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "order/candidate_order.h"

namespace tabulor::order {

/// Finds the repeats among the candidates of one code by sorting their words' numbers, for a
/// code of many candidates, where comparing each with those before it would take too long.
class TRepeatsByNumber {
 public:
  static constexpr std::uint32_t kNoRepeat = 0xFFFFFFFF;

  /// By candidate, the entry of the first candidate before it whose number is the same, else
  /// kNoRepeat; `number_of(word)` gives the number of a candidate's word.
  template <typename NumberOf>
  const std::vector<std::uint32_t>& Find(const TCandidate* begin, const TCandidate* end,
                                         NumberOf number_of) {
    auto count = static_cast<std::size_t>(end - begin);
    by_number_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      by_number_[i] = {number_of(begin[i].word), static_cast<std::uint32_t>(i)};
    }
    std::sort(by_number_.begin(), by_number_.end());
    repeats_.assign(count, kNoRepeat);
    std::size_t run = 0;  // where the current number's places begin, the first of them first
    for (std::size_t i = 1; i < count; ++i) {
      if (by_number_[i].first != by_number_[run].first) {
        run = i;
      } else {
        repeats_[by_number_[i].second] = begin[by_number_[run].second].entry;
      }
    }
    return repeats_;
  }

 private:
  std::vector<std::pair<std::uint32_t, std::uint32_t>> by_number_;  // number, place
  std::vector<std::uint32_t> repeats_;
};

}  // namespace tabulor::order
