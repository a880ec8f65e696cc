#include "runtime/progress.h"

#include <limits>

#include "runtime/console.h"

namespace tabulor::runtime {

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

// The smallest `done` at which a mark is due. Every step of MarkDue rounds monotonically, so
// it is false below that point and true from there on.
std::uint64_t FirstDue(std::uint64_t total, std::int32_t last_percent) {
  std::uint64_t high = 1;
  while (!MarkDue(high, total, last_percent)) high *= 2;
  std::uint64_t low = high / 2;  // not due, unless high is 1
  if (MarkDue(low, total, last_percent)) return low;
  while (high - low > 1) {
    std::uint64_t middle = low + (high - low) / 2;
    if (MarkDue(middle, total, last_percent)) {
      high = middle;
    } else {
      low = middle;
    }
  }
  return high;
}

bool TProgressMarks::Advance(std::uint64_t done, std::uint64_t total) {
  // Comparing with the next position due saves a division in extended precision per step.
  if (total != total_) {
    total_ = total;
    next_due_ = FirstDue(total, last_percent_);
  }
  if (done < next_due_) return false;
  last_percent_ = static_cast<std::int32_t>(done * 100 / total);
  next_due_ = FirstDue(total, last_percent_);
  return true;
}

void TProgressMarks::UpdateFully(std::uint64_t done, std::uint64_t total) {
  if (Advance(done, total)) ConsoleWrite("#");
}

}  // namespace tabulor::runtime
