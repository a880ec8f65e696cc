/*
 * Checks pv.txt by observing the converter's own reader, and has that reader go on past lines
 * where the conversion would stop. During the read, the list, the line of each row, the first row
 * out of order and the stop flag gather in TFrequencyCheck; the rows are sorted, if need be, and
 * the repeats reported only after it. Coverage is a later step of its own, because it needs counts
 * taken from the table's words, and it says nothing once the stop flag is set.
 */
#include "check/check_frequencies.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "check/columns.h"
#include "check/narrow_form.h"
#include "check/summary.h"
#include "freq/frequency_reader.h"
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
  // The order of the tests decides which hint wins. A line with a tab and no space is settled
  // here, before the number is looked at. After that a blank at the end goes before the decimal
  // point, so the number "1.5 " is first told to lose its trailing space.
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
  // A row gets at most one of the two warnings: -1 gets the first, 70000 the second, and 0 up to
  // the SCIM maximum pass in silence.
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

// Equal words stand next to each other in byte order, be it the file's own or that of sorted_rows,
// so comparing neighbours finds every repeat. When the rows are out of order, sorted_rows must be
// filled before this runs. Three rows of one word give two notes, and the second names the line of
// the middle row, not of the first.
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
                   // The look-up itself is asked which row wins, because a search by halving may
                   // land on any of the equal rows, and on none of them when the list is out of
                   // order.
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

// Whether the rows would be in byte order if the first row's word had no byte-order mark.
bool InOrderWithoutMark(const TFrequencyCheck& check) {
  const freq::TFrequencyList& list = check.list;
  if (list.empty() || check.row_lines[0] != 1) return check.InOrder();
  std::string_view previous = list.Word(0).substr(runtime::kUtf8ByteOrderMark.size());
  for (std::size_t row = 1; row < list.size(); ++row) {
    if (list.Word(row) < previous) return false;
    previous = list.Word(row);
  }
  return true;
}

// What puts the rows in order. A sort while the mark is there would move the marked word to
// the end, where the look-up never finds it: the mark goes first.
std::string OrderMend(const TFrequencyCheck& check) {
  if (!check.marked) return "sort it, END last, with: " + SortCommand();
  if (InOrderWithoutMark(check)) {
    return "remove the mark as the pv-byte-order-mark warning says, and the rows are in order "
           "(do not sort: that would move the marked word to the end)";
  }
  return "remove the mark as the pv-byte-order-mark warning says, then check again for the "
         "command that sorts the rows (a sort now would move the marked word to the end)";
}

}  // namespace

// LC_ALL=C makes sort compare bytes, as the word comparisons in this check do; the collation of
// another locale could leave an order that is reported again. The && keeps the rest from running
// when the rename fails.
std::string SortCommand() {
  // The rows up to END, which ends what the converter reads, in byte order of their words, one
  // row per word (the first), and END after them; the file as it was stays beside it.
  return "mv pv.txt pv.txt.orig && { sed '/^END$/,$d' pv.txt.orig | LC_ALL=C sort -t ' ' -k 1,1 "
         "-u; echo END; } > pv.txt";
}

// A binary search either way. In order, the list's own look-up serves; otherwise the search runs
// over sorted_rows, whose row numbers the comparator turns into words. It therefore needs
// CheckFrequencies to have finished, since an unfilled sorted_rows holds no word at all.
bool TFrequencyCheck::Holds(std::string_view word) const {
  if (InOrder()) return list.LookupRow(word) != freq::TFrequencyList::kNoRow;
  auto at = std::lower_bound(
      sorted_rows.begin(), sorted_rows.end(), word,
      [this](std::uint32_t row, std::string_view w) { return list.Word(row) < w; });
  return at != sorted_rows.end() && list.Word(*at) == word;
}

namespace {

// The findings on each line of pv.txt as the reader reads it, going on past every line at
// which the conversion stops.
class TFrequencyLines : public freq::TFrequencyObserver {
 public:
  TFrequencyLines(TReporter& reporter, TFrequencyCheck& check)
      : reporter_(reporter),
        check_(check),
        form_(reporter, runtime::kFrequencyFileName, "pv",
              "the conversion stops at its first row, whose number it cannot read",
              "its words match none of the table's words, which get the frequency 0") {}

  bool Line(const freq::TFrequencyRead& line) override {
    // The first row of a file in UTF-16 stops the conversion, as a rule: its number cannot be
    // read. Where it can, the rows are read on, as the converter reads them.
    bool first_row_stops = line.text != freq::kFrequencyListEnd && !line.value;
    // The form check stands first in the condition, so it sees the line even when the number is
    // readable. Returning false ends the reading, which happens only when both parts hold.
    if (form_.IsUtf16(line.text, line.number, first_row_stops) && first_row_stops) {
      check_.stops = true;
      cut_short_ = true;
      return false;
    }
    if (line.text == freq::kFrequencyListEnd) return true;
    form_.CheckCharset(line.text, line.number);
    if (line.number == 1 && line.text.substr(0, 3) == runtime::kUtf8ByteOrderMark) {
      // The mark is left in the text and so in the word of the row. This flag is what later lets
      // the coverage report blame the mark and advise against sorting.
      check_.marked = true;
      reporter_.Add(runtime::Severity::kWarning, "pv-byte-order-mark", runtime::kFrequencyFileName,
                    1, 1, [] {
                      return "pv.txt begins with a byte-order mark, which becomes part of the "
                             "first word, so that word is never found; remove the mark with: " +
                             RemoveMarkCommand(runtime::kFrequencyFileName);
                    });
    }
    return true;
  }

  // Returning true keeps the reader going, so one run shows every bad line and not just the first.
  // The stop flag is set in both branches, whatever the cause.
  bool GoesOnAfterInvalidNumber(const freq::TFrequencyRead& line) override {
    check_.stops = true;
    // Handled apart, since an empty line has no number text to point at or to give a hint about.
    if (line.text.empty()) {
      reporter_.Add(runtime::Severity::kError, "pv-empty-line", runtime::kFrequencyFileName,
                    line.number, 1, [] {
                      return std::string(
                          "an empty line: the conversion stops with \"'' is not a valid integer "
                          "value\"; remove it");
                    });
      return true;
    }
    std::string_view number = line.split.number;
    // The number is a view into the line's text, so the distance between the two pointers is its
    // byte offset: 3 for "ab 1x". NarrowColumn makes the reported column from it.
    std::size_t at = static_cast<std::size_t>(number.data() - line.text.data());
    reporter_.Add(runtime::Severity::kError, "pv-invalid-number", runtime::kFrequencyFileName,
                  line.number, NarrowColumn(line.text, at), [&] {
                    return "the conversion stops with \"" + runtime::ConvertMessage(number) +
                           "\"; " + NumberHint(line.text, number);
                  });
    return true;
  }

  // The reader must have added the row to the list before this call, as its word is read back
  // here. One line number is pushed per call, which keeps row_lines[row] in step with the list.
  void Row(const freq::TFrequencyRead& line, std::size_t row) override {
    CheckValue(reporter_, line.number, line.split.word, *line.value);
    const freq::TFrequencyList& list = check_.list;
    // Only the first break is kept, because InOrder() is false from then on. The words a, c, b, a
    // record row 2, where b follows c. Equal neighbours are no break.
    if (check_.InOrder() && row > 0 && list.Word(row) < list.Word(row - 1)) {
      check_.first_out_of_order = row;
    }
    check_.row_lines.push_back(static_cast<std::uint32_t>(line.number));
  }

  bool GoesOnPastEnd(std::uint64_t lines) override {
    check_.stops = true;
    reporter_.Add(runtime::Severity::kError, "pv-missing-end", runtime::kFrequencyFileName,
                  lines + 1, 1, [] {
                    return std::string(
                        "pv.txt has no line 'END': the conversion stops with \"'' is not a valid "
                        "integer value\"; add the line END");
                  });
    return true;
  }

  /// The reading ended at a first line that tells the file is UTF-16.
  bool CutShort() const { return cut_short_; }

 private:
  TReporter& reporter_;
  // Held by reference and written to as the rows arrive, so the check has to outlive the observer.
  TFrequencyCheck& check_;
  TNarrowFormCheck form_;
  bool cut_short_ = false;
};

}  // namespace

void CheckFrequencies(TReporter& reporter, TFrequencyCheck& check) {
  TFrequencyLines lines(reporter, check);
  freq::TFrequencyReader reader(runtime::kFrequencyFileName);
  reader.Read(check.list, &lines);
  reader.Close();
  // A file given up as UTF-16 has already been reported, and its rows were never read on, so
  // sorting and looking for repeats is left out.
  if (lines.CutShort()) return;
  if (!check.InOrder()) {
    check.sorted_rows.resize(check.list.size());
    // The row numbers start in file order and the stable sort keeps that order among equal words,
    // which is why a repeat is reported at the later line and refers to the earlier one. The words
    // b, a, b give the rows 1, 0, 2.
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
    // At least 1, since Row compares only from the second row on, so the row above it exists for
    // the message.
    std::size_t row = check.first_out_of_order;
    reporter.Add(runtime::Severity::kWarning, "pv-out-of-order", runtime::kFrequencyFileName,
                 check.row_lines[row], 1, [&] {
                   return runtime::Quoted(check.list.Word(row)) + " comes before " +
                          runtime::Quoted(check.list.Word(row - 1)) + " (line " +
                          std::to_string(check.row_lines[row - 1]) + ") in byte order" +
                          (check.marked && InOrderWithoutMark(check)
                               ? " only for the byte-order mark"
                               : "") +
                          ": the look-up halves the list, so " +
                          Counted(missed, "table word", "table words") + " listed in pv.txt " +
                          (missed == 1 ? "gets" : "get") + " 0; " + OrderMend(check);
                 });
  }
  // Independent of the order of the rows: a list in perfect order can still lack words, and both
  // findings may appear together.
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
