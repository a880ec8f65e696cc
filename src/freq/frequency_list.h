#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/text_pool.h"

namespace tabulor {

/// One row of the frequency list.
struct TWordPV {
  NarrowText Word;
  std::int32_t PV = 0;
};

/// The rows of pv.txt in file order.
using TFrequencyList = std::vector<TWordPV>;

extern TFrequencyList FrequencyList;

/// Fills `list` from pv.txt in the current directory, up to the "END" line.
void LoadFrequencyList(TFrequencyList& list);

/// The value that FrequencyList holds for a word, found by halving; 0 when absent.
std::int32_t LookupFrequency(std::u16string_view word);
/// The same for a word already converted to the locale's character set.
std::int32_t LookupFrequencyOf(std::string_view narrow_word);

}  // namespace tabulor
