#include "check/line_repeats.h"

#include <functional>

namespace tabulor::check {

std::uint32_t TLineRepeats::Find(std::u16string_view line, std::uint32_t number) {
  if (4 * (used_ + 1) > 3 * hashes_.size()) Grow();
  std::uint64_t hash = std::hash<std::u16string_view>{}(line) | 1;  // never 0
  std::size_t mask = hashes_.size() - 1;
  for (std::size_t slot = static_cast<std::size_t>(hash) & mask;; slot = (slot + 1) & mask) {
    if (hashes_[slot] == hash) return numbers_[slot];
    if (hashes_[slot] == 0) {
      hashes_[slot] = hash;
      numbers_[slot] = number;
      ++used_;
      return 0;
    }
  }
}

void TLineRepeats::Grow() {
  std::vector<std::uint64_t> hashes(hashes_.empty() ? 1024 : 2 * hashes_.size(), 0);
  std::vector<std::uint32_t> numbers(hashes.size(), 0);
  std::size_t mask = hashes.size() - 1;
  for (std::size_t i = 0; i < hashes_.size(); ++i) {
    if (hashes_[i] == 0) continue;
    std::size_t slot = static_cast<std::size_t>(hashes_[i]) & mask;
    while (hashes[slot] != 0) slot = (slot + 1) & mask;
    hashes[slot] = hashes_[i];
    numbers[slot] = numbers_[i];
  }
  hashes_.swap(hashes);
  numbers_.swap(numbers);
}

}  // namespace tabulor::check
