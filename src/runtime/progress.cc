#include "runtime/progress.h"

#include <limits>

#include "runtime/console.h"

namespace tabulor {

// The rule is defined in extended precision: each step rounded to a 64-bit significand. Some
// positions where the exact difference is 2 get a mark only through that rounding.
static_assert(std::numeric_limits<long double>::digits == 64,
              "progress marks need long double with a 64-bit significand");

bool MarkDue(std::uint64_t done, std::uint64_t total, std::int32_t last_percent) {
  long double quotient = static_cast<long double>(done) / static_cast<long double>(total);
  long double percent = quotient * 100.0L;
  long double difference = percent - static_cast<long double>(last_percent);
  return difference > 2.0L;
}

bool ProgressMarks::Advance(std::uint64_t done, std::uint64_t total) {
  if (!MarkDue(done, total, last_percent_)) return false;
  last_percent_ = static_cast<std::int32_t>(done * 100 / total);
  return true;
}

void ProgressMarks::Update(std::uint64_t done, std::uint64_t total) {
  if (Advance(done, total)) ConsoleWrite("#");
}

}  // namespace tabulor
