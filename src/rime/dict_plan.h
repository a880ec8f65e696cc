#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ime/rime/encoder_rule.h"
#include "ime/rime/rime_reading.h"
#include "ime/rime/speller_keys.h"
#include "ime/rime/word_forms.h"
#include "source/description.h"
#include "source/entry.h"

namespace tabulor::rime {

/// An entry that the dictionary leaves out, or holds but Rime cannot type.
struct TEntryNote {
  std::uint32_t entry = 0;
  ime::rime::RimeFate fate = ime::rime::RimeFate::kKept;
  std::uint32_t original = 0;  ///< for a duplicate, the entry it repeats
};

/// Everything the dictionary and the schema hold, and what they leave out.
struct TDictPlan {
  ime::rime::TSpellerKeys keys;
  std::size_t max_code_length = 0;  ///< MaxCodes, or the longest code where that is 0
  std::vector<ime::rime::TEncoderRule> rules;
  std::vector<ime::rime::TRefusedRule> refused_rules;
  std::vector<std::uint32_t> lines;  ///< entry numbers, in the order of the dictionary's lines
  ime::rime::TWordForms word_forms;  ///< of the entries' words
  /// By word: the entry whose code is the word's stem (its longest), for words of one character;
  /// kNoStem for the others.
  std::vector<std::uint32_t> stems;
  std::vector<TEntryNote> notes;  ///< in the order of their entries
  std::size_t left_out = 0;       ///< the notes of entries left out
};

inline constexpr std::uint32_t kNoStem = 0xFFFFFFFF;

/// Works out the dictionary for the entries of `list` (in table order): one line per entry that
/// Rime can hold, the candidates of a code by frequency, highest first, ties in table order; the
/// speller's keys, UsedCodes and those the codes use; the stems; the rules Rime can express.
TDictPlan PlanDictionary(const source::TMBInfo& info, const source::TMBRule& rule,
                         const source::TEntryList& list);

}  // namespace tabulor::rime
