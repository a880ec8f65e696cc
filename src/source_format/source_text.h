// The written files: the source table in UTF-16 and pv.txt.
#pragma once

#include "runtime/text_file.h"
#include "source/entry.h"
#include "source_format/description_plan.h"
#include "source_format/frequency_rows.h"
#include "source_format/line_plan.h"

namespace tabulor::source_format {

/// Writes the source table, UTF-16 low byte first with its byte-order mark, every line ending in
/// CR LF: "[Description]", the description lines, "[Text]" (unless the last description line
/// ends the section), then one line per planned line: the word, then its entries' codes
/// separated by single spaces, one more space where the last code is empty.
void WriteSourceTable(runtime::TextFile& file, const TDescriptionPlan& description,
                      const TLinePlan& lines, const source::TEntryList& list);

/// Writes pv.txt: one "word value" line per row, LF line ends, then "END".
void WriteFrequencyRows(runtime::TextFile& file, const TFrequencyRows& rows);

}  // namespace tabulor::source_format
