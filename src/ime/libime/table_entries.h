// What libime keeps of a table's entries, code by code: its KeyCode, its Length, what it drops.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime/libime/dropped_entry.h"
#include "ime/libime/entry_filter.h"
#include "ime/libime/key_set.h"
#include "ime/libime/word_facts.h"
#include "order/candidate_order.h"
#include "source/description.h"
#include "source/word_table.h"

namespace tabulor::ime::libime {

/// Goes through the candidates of each code, as order::ArrangeCandidates gives them, and keeps
/// those libime keeps. KeyCode is UsedCodes, or the characters the codes use; Length is
/// MaxCodes, or the longest code. Dropped are the entries of a code that is empty, holds a
/// character outside KeyCode or is longer than Length, and candidates whose word is only spaces,
/// holds a line break or a NUL, or repeats an earlier candidate's as libime writes it.
class TTableEntries {
 public:
  /// For Want::kNotes, Keep moves no candidate and only notes what libime drops.
  TTableEntries(const source::TMBInfo& info, const source::TWordTable& words,
                Want want = Want::kPlan);
  TTableEntries(const TTableEntries&) = delete;  // the filter holds on to the word facts
  TTableEntries& operator=(const TTableEntries&) = delete;

  /// Moves the candidates of one code (in the locale's character set) that libime keeps to the
  /// front, in their order, and returns how many there are; notes the others.
  std::size_t Keep(std::string_view narrow_code, order::TCandidate* begin, order::TCandidate* end);
  /// Once every code has been kept or not: the keys found in the codes in code-point order, the
  /// dropped entries in the order of the table.
  void Finish();

  const TKeySet& Keys() const { return keys_; }
  std::size_t MaxLength() const { return max_length_; }
  const TWordFacts& WordFacts() const { return word_facts_; }
  const std::vector<TDroppedEntry>& Dropped() const { return dropped_; }
  /// Hands over what the text table needs, once finished.
  TKeySet TakeKeys() { return std::move(keys_); }
  TWordFacts TakeWordFacts() { return std::move(word_facts_); }
  std::vector<TDroppedEntry> TakeDropped() { return std::move(dropped_); }

 private:
  /// Why all entries of a code are dropped, if they are, while KeyCode and Length are found.
  std::optional<DropReason> Judge(std::string_view narrow_code);

  TWordFacts word_facts_;
  TCandidateFilter filter_;
  TKeySet keys_;
  std::size_t max_length_ = 0;
  bool keys_given_ = false;
  bool length_given_ = false;
  std::vector<TDroppedEntry> dropped_;
  Want want_;
  std::string scratch_;
};

}  // namespace tabulor::ime::libime
