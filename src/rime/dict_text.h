// The text of Rime's dictionary.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ime/rime/encoder_rule.h"
#include "rime/dict_plan.h"
#include "runtime/text_file.h"
#include "source/entry.h"

namespace tabulor::rime {

/// The dictionary's head: the YAML document of its settings up to "...", then "# no comment",
/// so that a word beginning with "#" is read as a word, not a comment.
std::string DictionaryHead(std::string_view name,
                           const std::vector<ime::rime::TEncoderRule>& rules);

/// Writes the dictionary, UTF-8: the head, then one line per planned entry, "word TAB code TAB
/// weight" (the frequency), with "TAB stem" after it for a word of one character.
void WriteDictionary(runtime::TextFile& file, std::string_view name, const source::TEntryList& list,
                     const TDictPlan& plan);

}  // namespace tabulor::rime
