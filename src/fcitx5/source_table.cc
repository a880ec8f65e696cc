#include "fcitx5/source_table.h"

#include <string_view>

#include "fcitx5/entry_lines.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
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

// The description lines up to and including "[Text]", as the converter reads them.
void ReadDescription(TSourceTable& table, TReadPlace& place) {
  std::u16string_view line;
  std::u16string storage;
  for (;;) {
    ++place.line;
    // No line formed: the file has ended, and the next read fails on it.
    if (!source::ReadSourceLine(line, storage)) continue;
    source::TDescriptionLine split = source::SplitDescriptionLine(line);
    if (!split.key.empty()) {
      std::string key = runtime::WideToNarrow(split.key);
      if (source::StoreDescriptionValue(key, split.value, table.info, table.rule)) {
        NoteRuleLine(key, place.line, table.rule_lines);
      }
    }
    if (source::EndsDescription(split)) return;
  }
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
  place.line = 0;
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
