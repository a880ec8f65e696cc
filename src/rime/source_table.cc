#include "rime/source_table.h"

#include <algorithm>
#include <string_view>

#include "runtime/failure.h"
#include "runtime/text_file.h"
#include "runtime/whole_number.h"
#include "source/entry_line.h"
#include "source/parse_entries.h"
#include "source/source_file.h"

namespace tabulor::rime {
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

void NoteValueLine(std::string_view key, std::size_t line, TValueLines& lines) {
  if (key == "ce2") lines.ce2 = line;
  if (key == "ce3") lines.ce3 = line;
  if (key == "ca4") lines.ca4 = line;
  if (key == "WildChar") lines.wild_char = line;
}

// The description lines up to and including "[Text]", read by the converter's own loop;
// `place.line` names the line being read, and ends at the "[Text]" line.
void ReadDescription(TSourceTable& table, TReadPlace& place) {
  place.line = 1;
  source::ParseDescription(table.info, table.rule, [&](std::string_view kept_key) {
    if (!kept_key.empty()) NoteValueLine(kept_key, place.line, table.value_lines);
    ++place.line;
  });
  --place.line;
}

// The entries a line gives: one per key sequence after its word, none without a word end.
std::uint32_t EntriesOfLine(std::u16string_view line) {
  std::size_t word_end = source::EntryWordEnd(line);
  if (word_end == std::u16string_view::npos) return 0;
  std::uint32_t count = 0;
  source::ForEachKey(line.substr(word_end), [&count](std::u16string_view, bool) { ++count; });
  return count;
}

// The line (from 1) at which reading the source table fails, by reading its lines once more;
// 0 when they all read. The entry parser keeps no line numbers.
std::size_t LineOfReadFailure(const std::string& in_file_name) {
  std::size_t line_number = 0;
  try {
    source::SourceFile.Open(in_file_name);
    TSourceFileCloser closer;
    source::SourceFile.ReadUnit();  // the byte-order mark
    std::u16string_view line;
    std::u16string storage;
    while (!source::SourceFile.AtEnd()) {
      ++line_number;
      if (!source::ReadSourceLine(line, storage)) break;
    }
    return 0;
  } catch (const runtime::Failure&) {
    return line_number;
  }
}

// The line of pv.txt whose number fails, by reading the file once more: the loader keeps no
// line count.
std::size_t FrequencyFaultLine() {
  runtime::TextFile file;
  runtime::TextOpenRead(file, "pv.txt");
  std::string storage;
  std::size_t line_number = 0;
  for (;;) {
    ++line_number;
    std::string_view line = runtime::TextNextLine(file, storage);
    if (line == freq::kFrequencyListEnd) break;
    try {
      runtime::ParseWholeNumber(freq::SplitFrequencyLine(line).number);
    } catch (const runtime::Failure&) {
      runtime::TextClose(file);
      return line_number;
    }
  }
  runtime::TextClose(file);
  return 0;
}

}  // namespace

std::size_t TSourceTable::LineOf(std::size_t entry) const {
  if (entries_up_to_.empty()) {
    source::SourceFile.Open(file);
    TSourceFileCloser closer;
    source::SourceFile.ReadUnit();  // the byte-order mark
    std::u16string_view line;
    std::u16string storage;
    std::size_t line_number = 0;
    while (line_number < text_line && source::ReadSourceLine(line, storage)) ++line_number;
    std::uint32_t made = 0;
    while (made < entries.Count() && !source::SourceFile.AtEnd()) {
      if (!source::ReadSourceLine(line, storage)) break;
      made += EntriesOfLine(line);
      entries_up_to_.push_back(made);
    }
  }
  // The first line after which more entries are made than `entry`.
  auto line = std::upper_bound(entries_up_to_.begin(), entries_up_to_.end(), entry);
  return text_line + 1 + static_cast<std::size_t>(line - entries_up_to_.begin());
}

void LoadFrequencies(freq::TFrequencyList& frequencies, TReadPlace& place) {
  place = TReadPlace{"pv.txt", 0};
  try {
    freq::LoadFrequencyList(frequencies);
  } catch (const runtime::Failure& failure) {
    if (failure.kind() == runtime::FailureKind::kConvert) place.line = FrequencyFaultLine();
    throw;
  }
  place = TReadPlace{};
}

void ReadSourceTable(const std::string& in_file_name, const freq::TFrequencyList& frequencies,
                     TSourceTable& table, TReadPlace& place) {
  table.file = in_file_name;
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

}  // namespace tabulor::rime
