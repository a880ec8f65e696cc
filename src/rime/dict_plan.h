// What a dictionary and a schema written for Rime hold of a table, and what they leave out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ime/entry_note.h"
#include "ime/rime/dictionary_entries.h"
#include "ime/rime/encoder_rule.h"
#include "ime/rime/speller_keys.h"
#include "ime/rime/word_forms.h"
#include "rime/schema_text.h"
#include "source/located_table.h"

namespace tabulor::rime {

/// Everything the dictionary and the schema hold, and what they leave out.
struct TDictPlan {
  ime::rime::TSpellerKeys keys;
  std::size_t max_code_length = 0;  ///< MaxCodes, or the longest code where that is 0
  std::vector<ime::rime::TEncoderRule> rules;
  std::vector<ime::TRefusedRule> refused_rules;
  std::vector<std::uint32_t> lines;  ///< entry numbers, in the order of the dictionary's lines
  ime::rime::TWordForms word_forms;  ///< of the entries' words
  /// By word: the entry whose code is the word's stem (its longest), for words of one character;
  /// kNoStem for the others.
  std::vector<std::uint32_t> stems;
  std::vector<ime::rime::TRimeNote> notes;  ///< in the order of their entries
  std::size_t left_out = 0;                 ///< the notes of entries left out
  ime::rime::TTableSize size;               ///< of the entries kept, placed by entry number
};

inline constexpr std::uint32_t kNoStem = 0xFFFFFFFF;

/// Works out the dictionary for the entries of `table` (in table order): one line per entry that
/// Rime can hold, the candidates of a code by frequency, highest first, ties in table order; the
/// speller's keys, UsedCodes and those the codes use; the stems; the rules Rime can express.
TDictPlan PlanDictionary(const source::TLocatedTable& table);

/// What the schema `id` says of a table of `info` planned as `plan`: its name (with any
/// noncharacter named, as Rime would show U+FFFD; the id where it has none), the speller's keys
/// and longest code, and whether the encoder has rules.
TSchemaSettings SchemaSettings(std::string_view id, const source::TMBInfo& info,
                               const TDictPlan& plan);

}  // namespace tabulor::rime
