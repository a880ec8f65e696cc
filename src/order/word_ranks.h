// Each word's rank in the case-blind order of the converted words.
#pragma once

#include <cstdint>
#include <vector>

#include "source/word_table.h"

namespace tabulor::order {

/// Each word's rank in the order of CompareNoCase on the converted words: equal ranks exactly
/// for words that CompareNoCase finds equal. Takes the table's folded prefix order.
std::vector<std::uint32_t> FoldedWordRanks(source::TWordTable& words);

}  // namespace tabulor::order
