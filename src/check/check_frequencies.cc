#include "check/check_frequencies.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>

#include "check/columns.h"
#include "check/narrow_form.h"
#include "check/summary.h"
#include "ime/scim/table_reading.h"
#include "runtime/byte_order_marks.h"
#include "runtime/companion_files.h"
#include "runtime/failure.h"
#include "runtime/quoted_text.h"
#include "runtime/text_file.h"
#include "runtime/whole_number.h"

namespace tabulor::check {
namespace {

// Why a number text cannot be read, in the words a table maker needs.
std::string NumberHint(std::string_view line, std::string_view number) {
  if (line.find(' ') == std::string_view::npos && line.find('\t') != std::string_view::npos) {
    return "a tab does not separate the word from its number; use one space";
  }
  if (!number.empty() && (number.back() == ' ' || number.back() == '\t')) {
    return "remove what follows the last digit";
  }
  if (number.find('.') != std::string_view::npos) return "frequencies are whole numbers";
  return "write a whole number after one space";
}

void CheckValue(TReporter& reporter, std::size_t line_number, std::string_view word,
                std::int32_t value) {
  if (value < 0) {
    reporter.Add(runtime::Severity::kWarning, "pv-negative-frequency", runtime::kFrequencyFileName,
                 line_number, 1, [&] {
                   return runtime::Quoted(word) + " has the frequency " + std::to_string(value) +
                          ": IBus drops every entry of this word and SCIM stores another value; "
                          "use 0 to 65535";
                 });
  } else if (value > ime::scim::kScimMaxFrequency) {
    reporter.Add(runtime::Severity::kWarning, "pv-frequency-range", runtime::kFrequencyFileName,
                 line_number, 1, [&] {
                   return runtime::Quoted(word) + " has the frequency " + std::to_string(value) +
                          ", which SCIM stores as 65535; use 0 to 65535";
                 });
  }
}

void ReportRepeats(TReporter& reporter, const TFrequencyCheck& check) {
  const freq::TFrequencyList& list = check.list;
  auto row_at = [&](std::size_t i) -> std::size_t {
    return check.InOrder() ? i : check.sorted_rows[i];
  };
  for (std::size_t i = 1; i < list.size(); ++i) {
    std::size_t row = row_at(i);
    std::size_t first = row_at(i - 1);
    if (list.Word(row) != list.Word(first)) continue;
    reporter.Add(runtime::Severity::kNote, "pv-repeated-word", runtime::kFrequencyFileName,
                 check.row_lines[row], 1, [&] {
                   std::string word(list.Word(row));
                   std::size_t found = list.LookupRow(word);
                   std::string message = runtime::Quoted(word) + " is listed again (also on line " +
                                         std::to_string(check.row_lines[first]) + "); ";
                   if (found == freq::TFrequencyList::kNoRow)
                     return message + "the look-up finds neither row";
                   return message + "the look-up finds the row on line " +
                          std::to_string(check.row_lines[found]) + " (value " +
                          std::to_string(list.PV(found)) + "); keep one row per word";
                 });
  }
}

}  // namespace

std::string SortCommand() {
  // The rows up to END, which ends what the converter reads, in byte order of their words, one
  // row per word (the first), and END after them; the file as it was stays beside it.
  return "mv pv.txt pv.txt.orig && { sed '/^END$/,$d' pv.txt.orig | LC_ALL=C sort -t ' ' -k 1,1 "
         "-u; echo END; } > pv.txt";
}

bool TFrequencyCheck::Holds(std::string_view word) const {
  if (InOrder()) return list.LookupRow(word) != freq::TFrequencyList::kNoRow;
  auto at = std::lower_bound(
      sorted_rows.begin(), sorted_rows.end(), word,
      [this](std::uint32_t row, std::string_view w) { return list.Word(row) < w; });
  return at != sorted_rows.end() && list.Word(*at) == word;
}

namespace {

// Whether the converter reads the line as a row: a word, and a number it can read.
bool ReadsAsRow(std::string_view line) {
  return runtime::ReadWholeNumber(freq::SplitFrequencyLine(line).number).has_value();
}

}  // namespace

void CheckFrequencies(TReporter& reporter, TFrequencyCheck& check) {
  runtime::TextFile file;
  runtime::TextOpenRead(file, runtime::kFrequencyFileName);
  std::string storage;
  std::size_t line_number = 0;
  bool ended = false;
  TNarrowFormCheck form(reporter, runtime::kFrequencyFileName, "pv",
                        "the conversion stops at its first row, whose number it cannot read",
                        "its words match none of the table's words, which get the frequency 0");
  while (!runtime::TextAtEnd(file)) {
    std::string_view line = runtime::TextNextLine(file, storage);
    ++line_number;
    // The first row of a file in UTF-16 stops the conversion, as a rule: its number cannot be
    // read. Where it can, the rows are read on, as the converter reads them.
    bool first_row_stops = line != freq::kFrequencyListEnd && !ReadsAsRow(line);
    if (form.IsUtf16(line, line_number, first_row_stops) && first_row_stops) {
      check.stops = true;
      runtime::TextClose(file);
      return;
    }
    if (line == freq::kFrequencyListEnd) {
      ended = true;
      break;
    }
    form.CheckCharset(line, line_number);
    if (line_number == 1 && line.substr(0, 3) == runtime::kUtf8ByteOrderMark) {
      reporter.Add(runtime::Severity::kWarning, "pv-byte-order-mark", runtime::kFrequencyFileName,
                   1, 1, [] {
                     return std::string(
                         "pv.txt begins with a byte-order mark, which becomes part of the first "
                         "word, so that word is never found; save the file without one");
                   });
    }
    if (line.empty()) {
      check.stops = true;
      reporter.Add(runtime::Severity::kError, "pv-empty-line", runtime::kFrequencyFileName,
                   line_number, 1, [] {
                     return std::string(
                         "an empty line: the conversion stops with \"'' is not a valid integer "
                         "value\"; remove it");
                   });
      continue;
    }
    freq::TFrequencyLine row = freq::SplitFrequencyLine(line);
    std::optional<std::int32_t> value = runtime::ReadWholeNumber(row.number);
    if (!value) {
      check.stops = true;
      std::size_t at = static_cast<std::size_t>(row.number.data() - line.data());
      reporter.Add(runtime::Severity::kError, "pv-invalid-number", runtime::kFrequencyFileName,
                   line_number, NarrowColumn(line, at), [&] {
                     return "the conversion stops with \"" + runtime::ConvertMessage(row.number) +
                            "\"; " + NumberHint(line, row.number);
                   });
      continue;
    }
    CheckValue(reporter, line_number, row.word, *value);
    if (check.InOrder() && !check.list.empty() &&
        row.word < check.list.Word(check.list.size() - 1)) {
      check.first_out_of_order = check.list.size();
    }
    check.list.Add(row.word, *value);
    check.row_lines.push_back(static_cast<std::uint32_t>(line_number));
  }
  runtime::TextClose(file);
  if (!ended) {
    check.stops = true;
    reporter.Add(runtime::Severity::kError, "pv-missing-end", runtime::kFrequencyFileName,
                 line_number + 1, 1, [] {
                   return std::string(
                       "pv.txt has no line 'END': the conversion stops with \"'' is not a valid "
                       "integer value\"; add the line END");
                 });
  }
  if (!check.InOrder()) {
    check.sorted_rows.resize(check.list.size());
    std::iota(check.sorted_rows.begin(), check.sorted_rows.end(), 0u);
    std::stable_sort(
        check.sorted_rows.begin(), check.sorted_rows.end(),
        [&](std::uint32_t a, std::uint32_t b) { return check.list.Word(a) < check.list.Word(b); });
  }
  ReportRepeats(reporter, check);
}

void ReportFrequencyCoverage(TReporter& reporter, const TFrequencyCheck& check, std::size_t missed,
                             std::size_t absent, const std::vector<std::string>& first_absent,
                             std::size_t words) {
  if (check.stops) return;
  if (!check.InOrder()) {
    std::size_t row = check.first_out_of_order;
    reporter.Add(runtime::Severity::kWarning, "pv-out-of-order", runtime::kFrequencyFileName,
                 check.row_lines[row], 1, [&] {
                   return runtime::Quoted(check.list.Word(row)) + " comes before " +
                          runtime::Quoted(check.list.Word(row - 1)) + " (line " +
                          std::to_string(check.row_lines[row - 1]) +
                          ") in byte order: the look-up halves the list, so " +
                          Counted(missed, "table word", "table words") + " listed in pv.txt " +
                          (missed == 1 ? "gets" : "get") +
                          " 0; sort it, END last, with: " + SortCommand();
                 });
  }
  if (absent > 0) {
    reporter.Add(
        runtime::Severity::kNote, "pv-absent-words", runtime::kFrequencyFileName, 1, 1, [&] {
          std::string names;
          for (const std::string& word : first_absent) names += (names.empty() ? "" : ", ") + word;
          return std::to_string(absent) + " of " + Counted(words, "table word", "table words") +
                 (absent == 1 ? " is" : " are") + " not in pv.txt and " +
                 (absent == 1 ? "gets" : "get") + " the frequency 0, first: " + names;
        });
  }
}

}  // namespace tabulor::check
