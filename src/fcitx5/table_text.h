// The text of libime's text table.
#pragma once

#include <string>

#include "fcitx5/table_plan.h"
#include "runtime/text_file.h"
#include "source/entry.h"

namespace tabulor::fcitx5 {

/// The lines before "[Data]": KeyCode, Length, Prompt, and the rules in a "[Rule]" block.
std::string TableHead(const TTablePlan& plan);

/// Writes the text table in libime's format, UTF-8 without a byte-order mark, to `file`: the
/// head, then "[Data]", the prompt lines and one "code word" line per planned entry.
void WriteTableText(runtime::TextFile& file, const source::TEntryList& list,
                    const TTablePlan& plan);

}  // namespace tabulor::fcitx5
