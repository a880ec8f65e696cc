#include "fcitx5/source_table.h"

#include <string_view>

#include "fcitx5/entry_lines.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "source/description.h"
#include "source/parse_entries.h"
#include "source/source_file.h"

namespace tabulor::fcitx5 {
namespace {

// Closes the source file after a failure, which is the one reported.
void CloseQuietly() {
  try {
    source::SourceFile.Close();
  } catch (const runtime::Failure&) {
  }
}

// Closes the source file however reading ends.
struct TSourceFileCloser {
  ~TSourceFileCloser() { CloseQuietly(); }
};

void NoteRuleLine(std::string_view key, std::size_t line, TRuleLines& lines) {
  if (key == "ce2") lines.ce2 = line;
  if (key == "ce3") lines.ce3 = line;
  if (key == "ca4") lines.ca4 = line;
}

// The description lines up to and including "[Text]", read by the converter's own loop;
// `place.line` names the line being read, so that a failing read is placed, and ends at the
// "[Text]" line.
void ReadDescription(TSourceTable& table, TReadPlace& place) {
  place.line = 1;
  source::ParseDescription(table.info, table.rule, [&](std::string_view kept_key) {
    if (!kept_key.empty()) NoteRuleLine(kept_key, place.line, table.rule_lines);
    ++place.line;
  });
  --place.line;
}

}  // namespace

void ReadSourceTable(const std::string& in_file_name, const freq::TFrequencyList& frequencies,
                     TSourceTable& table, TReadPlace& place) {
  place.file = in_file_name;
  place.line = 0;
  source::SourceFile.Open(in_file_name);
  TSourceFileCloser closer;
  place.line = 1;
  if (source::SourceFile.ReadUnit() != source::kByteOrderMark) {
    throw runtime::Failure(runtime::FailureKind::kInOut,
                           "File format error! (no UTF-16 byte-order mark)");
  }
  ReadDescription(table, place);
  table.text_line = place.line;
  // The entry parser keeps no line count: a read that fails is placed by reading once more.
  place.line = 0;
  try {
    source::ParseEntries(frequencies, table.entries);
  } catch (const runtime::Failure& failure) {
    if (failure.kind() == runtime::FailureKind::kInOut) {
      CloseQuietly();
      place.line = LineOfReadFailure(in_file_name);
    }
    throw;
  }
}

}  // namespace tabulor::fcitx5
