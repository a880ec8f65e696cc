// What libime's text table holds of a source table, and what it leaves out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fcitx5/char_prompts.h"
#include "ime/entry_note.h"
#include "ime/libime/dropped_entry.h"
#include "ime/libime/key_set.h"
#include "ime/libime/phrase_rule.h"
#include "ime/libime/word_facts.h"
#include "source/located_table.h"

namespace tabulor::fcitx5 {

/// Everything the text table holds, and what was left out of it.
struct TTablePlan {
  ime::libime::TKeySet keys;
  std::size_t max_length = 0;
  std::vector<ime::libime::TPhraseRule> rules;
  char prompt_mark = 0;  ///< the prefix of prompt lines; 0 when no mark can be used
  std::vector<TCharPrompt> prompts;
  std::vector<std::uint32_t> data;     ///< entry numbers, in the order of the data lines
  ime::libime::TWordFacts word_facts;  ///< of the entries' words
  std::vector<ime::TRefusedRule> refused_rules;
  std::vector<ime::libime::TDroppedEntry> dropped;  ///< in the order of their entries
};

/// Works out the text table for `table`: KeyCode is UsedCodes, or the characters the codes
/// use; Length is MaxCodes, or the longest code; the rules libime takes; the key prompts; one
/// data line per entry that libime keeps, the candidates of a code by frequency.
TTablePlan PlanTable(const source::TLocatedTable& table);

}  // namespace tabulor::fcitx5
