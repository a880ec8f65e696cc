/*
 * Add keeps a hash and a number for a line, not its text. TakeRepeats sorts these notes so that
 * equal hashes lie side by side in line order, then pairs the later ones of a run with its first.
 */
#include "check/line_repeats.h"

#include <algorithm>
#include <functional>

namespace tabulor::check {

void TLineRepeats::Add(std::u16string_view line, std::uint32_t number) {
  notes_.push_back({std::hash<std::u16string_view>{}(line), number});
}

std::vector<TLineRepeats::TRepeat> TLineRepeats::TakeRepeats() {
  std::sort(notes_.begin(), notes_.end(), [](const TNote& a, const TNote& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.number < b.number;
  });
  std::vector<TRepeat> repeats;
  for (std::size_t i = 1; i < notes_.size(); ++i) {
    std::size_t first = i - 1;
    while (i < notes_.size() && notes_[i].hash == notes_[first].hash) {
      repeats.push_back({notes_[i].number, notes_[first].number});
      ++i;
    }
  }
  // Assigning a new vector gives the memory back, which clear() would not.
  notes_ = std::vector<TNote>();
  std::sort(repeats.begin(), repeats.end(),
            [](const TRepeat& a, const TRepeat& b) { return a.line < b.line; });
  return repeats;
}

}  // namespace tabulor::check
