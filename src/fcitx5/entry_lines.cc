/*
 * Finds source line numbers by reading the table again. Both functions open and close the shared
 * source::SourceFile themselves, so a caller has to be done with it first, and both skip one unit
 * before counting lines from 1.
 */
#include "fcitx5/entry_lines.h"

#include <string_view>

#include "runtime/failure.h"
#include "source/entry_line.h"
#include "source/source_file.h"

namespace tabulor::fcitx5 {
namespace {

// The entries a line gives: one per key sequence after its word, none without a word end.
std::size_t EntriesOfLine(std::u16string_view line) {
  std::size_t word_end = source::EntryWordEnd(line);
  if (word_end == std::u16string_view::npos) return 0;
  std::size_t count = 0;
  source::ForEachKey(line.substr(word_end), [&count](std::u16string_view, bool) { ++count; });
  return count;
}

}  // namespace

std::vector<std::uint32_t> EntryLines(const std::string& in_file_name, std::size_t text_line,
                                      const std::vector<std::uint32_t>& entries) {
  std::vector<std::uint32_t> lines;
  if (entries.empty()) return lines;
  lines.reserve(entries.size());
  source::SourceFile.Open(in_file_name);
  source::SourceFile.ReadUnit();  // the byte-order mark
  std::u16string_view line;
  std::u16string storage;
  std::size_t line_number = 0;
  std::size_t entries_before = 0;  // made by the lines before this one
  while (line_number < text_line && source::ReadSourceLine(line, storage)) ++line_number;
  while (lines.size() < entries.size() && !source::SourceFile.AtEnd()) {
    if (!source::ReadSourceLine(line, storage)) break;
    ++line_number;
    entries_before += EntriesOfLine(line);
    // Entry numbers start at 0 and the total now includes this line. If two lines give 2 and 3
    // entries, entry 2 fails 2 < 2 after the first and passes 2 < 5 after the second. Ascending
    // order lets one pass serve all entries.
    while (lines.size() < entries.size() && entries[lines.size()] < entries_before) {
      lines.push_back(static_cast<std::uint32_t>(line_number));
    }
  }
  source::SourceFile.Close();
  // Entries that no line accounted for get 0.
  lines.resize(entries.size(), 0);
  return lines;
}

std::size_t LineOfReadFailure(const std::string& in_file_name) {
  std::size_t line_number = 0;
  try {
    source::SourceFile.Open(in_file_name);
    source::SourceFile.ReadUnit();  // the byte-order mark
    std::u16string_view line;
    std::u16string storage;
    while (!source::SourceFile.AtEnd()) {
      // Counted before the read, so that a throw leaves the number of the failing line.
      ++line_number;
      if (!source::ReadSourceLine(line, storage)) break;
    }
    source::SourceFile.Close();
    return 0;
  } catch (const runtime::Failure&) {
    source::SourceFile.Close();
    return line_number;
  }
}

}  // namespace tabulor::fcitx5
