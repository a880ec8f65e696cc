#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tabulor::check {

/// Finds lines met before, by a 64-bit hash of their text: twelve bytes a line.
class TLineRepeats {
 public:
  /// The number of the first line with the same text as `line`, or 0 when it is new; a new
  /// line is kept under `number`.
  std::uint32_t Find(std::u16string_view line, std::uint32_t number);

 private:
  void Grow();

  std::vector<std::uint64_t> hashes_;  // 0 for a free slot
  std::vector<std::uint32_t> numbers_;
  std::size_t used_ = 0;
};

}  // namespace tabulor::check
