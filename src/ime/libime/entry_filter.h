// The candidates of one code that libime keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ime/libime/dropped_entry.h"
#include "ime/libime/key_set.h"
#include "ime/libime/word_facts.h"
#include "order/candidate_order.h"
#include "source/word_table.h"

namespace tabulor::ime::libime {

/// Why every entry of a code is dropped, if it is: a code that is empty, holds characters
/// outside `keys` or is longer than `max_length` characters (`code` is UTF-8, `length`
/// characters long).
std::optional<DropReason> CodeDrop(std::string_view code, std::size_t length, const TKeySet& keys,
                                   std::size_t max_length);

using order::TCandidate;

class TCandidateCheck;

/// Leaves out of the candidates of one code, in their order, those that libime would drop or
/// that would not read back as written: a word that is only spaces or holds a line break, a
/// repeat of an earlier candidate.
class TCandidateFilter {
 public:
  TCandidateFilter(const source::TWordTable& words, const TWordFacts& facts);
  ~TCandidateFilter();

  /// Moves the candidates kept to the front, in their order, and returns how many there are;
  /// appends the others to `dropped`.
  /// For Want::kNotes, moves none: a repeat's original is then the first candidate before it
  /// written alike, which is kept, as its word's checks are the same.
  std::size_t Filter(TCandidate* begin, TCandidate* end, std::vector<TDroppedEntry>& dropped,
                     Want want = Want::kPlan);

 private:
  std::unique_ptr<TCandidateCheck> check_;
};

}  // namespace tabulor::ime::libime
