/*
 * Runs the exporters' reader on a table and turns the outcome into findings: first the reader's
 * own, then the failure if it threw, otherwise the checks of each entry and of the input-method
 * models. The located table that the reader fills is shared by all the later steps, and the Rime
 * check goes over the entries before its Untypable() result is handed to the models. A failed read
 * or a table without entries ends the check early, when only the format name has been written to
 * the summary.
 */
#include "check/check_foreign.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "check/check_models.h"
#include "check/reorder_notes.h"
#include "check/rime_entry_check.h"
#include "ime/rime/rime_reading.h"
#include "import/read_table.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "runtime/utf16.h"

namespace tabulor::check {
namespace {

void ReportReaderFindings(TReporter& reporter, const std::vector<runtime::TFinding>& findings) {
  for (const runtime::TFinding& finding : findings) {
    reporter.Add(finding.severity, finding.kind, finding.file, finding.line, finding.column,
                 [&] { return finding.message; });
  }
}

// A failure of the reader, at the file and line it was reading, as the exporters name it.
void ReportReaderFailure(TReporter& reporter, const import::TReadPlace& place,
                         const runtime::Failure& failure) {
  // A failure before any line was read leaves the line at 0, the value CheckForeign starts with;
  // findings count from 1, so it is raised to 1.
  reporter.Add(runtime::Severity::kError, "read-failure", place.file,
               std::max<std::uint64_t>(place.line, 1), 1, [&] {
                 std::string stops = "the exporters stop with '" + failure.message() + "'";
                 // Only an input/output failure with a positive code, other than the one for
                 // reading past the end, is treated as a system error number that strerror can put
                 // into words.
                 if (failure.kind() == runtime::FailureKind::kInOut && failure.code() > 0 &&
                     failure.code() != runtime::kReadBeyondEnd) {
                   return place.file + " cannot be read: " + std::strerror(failure.code()) + "; " +
                          stops;
                 }
                 return stops;
               });
}

// What each entry is by itself: its key's length, and what Rime makes of it.
void CheckEntries(const source::TLocatedTable& table, TRimeEntryCheck& rime, TSummary& summary) {
  const source::TEntryList& list = table.entries;
  bool narrow_is_utf8 = runtime::encoding::NarrowIsUtf8();
  std::string code_utf8;
  for (std::size_t number = 0; number < list.Count(); ++number) {
    const source::TCChar& entry = *list.Added(number);
    std::string_view code = list.Code(entry);
    std::string_view utf8 = code;
    if (!narrow_is_utf8) {
      // The buffer is shared by all entries and the conversion appends to it, so it has to be
      // emptied first. The view taken from it holds only until the next entry.
      code_utf8.clear();
      runtime::AppendNarrowToUtf8(code, code_utf8);
      utf8 = code_utf8;
    }
    std::u16string key = runtime::NarrowToWide(code);
    std::size_t length = runtime::utf16::CharacterCount(key);
    // A histogram indexed by key length in characters, grown on demand: with an empty vector, a
    // first key of 4 characters resizes it to 5 and raises the count at index 4.
    if (summary.key_lengths.size() <= length) summary.key_lengths.resize(length + 1);
    ++summary.key_lengths[length];
    std::u16string_view word = list.Word(entry);
    rime.Check({key, utf8, 0, static_cast<std::uint32_t>(number)}, word,
               ime::rime::RimeWordBreaksLine(word), table.LineOf(number));
  }
  summary.entries = list.Count();
  summary.words = list.Words().size();
}

}  // namespace

void CheckForeign(TReporter& reporter, const std::string& path, import::TableFormat format,
                  import::TOpenedTable* opened, TSummary& summary) {
  summary.format = import::FormatName(format);
  source::TLocatedTable table;
  // Declared outside the try block, as are the table and the place, so that what the reader
  // gathered before it threw can still be reported in the handler.
  std::vector<runtime::TFinding> findings;
  import::TReadPlace place{path, 0};
  try {
    if (opened != nullptr) {
      import::ReadForeignTable(format, path, *opened, table, findings, place);
    } else {
      import::ReadForeignTable(format, path, table, findings, place);
    }
  } catch (const runtime::Failure& failure) {
    // Nothing is said of what the reader never reaches.
    ReportReaderFindings(reporter, findings);
    ReportReaderFailure(reporter, place, failure);
    return;
  }
  ReportReaderFindings(reporter, findings);
  if (table.entries.Count() == 0) {
    reporter.Add(runtime::Severity::kError, "no-entries", path, 1, 1, [] {
      return std::string(
          "the table gives no entry: the exporters stop with 'the table has no "
          "entries'");
    });
    return;
  }
  TRimeEntryCheck rime(reporter, path);
  // The limit comes out of the table itself, so it is set after the read and before CheckEntries
  // makes the first check.
  rime.SetMaxCodes(table.info.MaxCodes);
  CheckEntries(table, rime, summary);
  // A SCIM text table is what IBus imports.
  TReorderNotes reorders(table, format == import::TableFormat::kScim);
  CheckModels(reporter, path, table, rime.Untypable(), summary, &reorders);
  // Comes after CheckModels, which is handed the same notes by pointer.
  reorders.Report(reporter, path);
}

}  // namespace tabulor::check
