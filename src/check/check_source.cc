/*
 * Follows the converter's own reader through the source table and reports, line by line, what will
 * be lost, misread or refused. Run starts the reader, which calls back for description lines,
 * values that fail to convert and entry lines; the entries themselves go on to TEntryCheck. The
 * callbacks share the current line, the byte offset of the next one and a list of conversions.
 * That list grows during the read and becomes one mending command at the end, so it is reported
 * last.
 */
#include "check/check_source.h"

#include <algorithm>
#include <optional>

#include "check/check_entries.h"
#include "check/columns.h"
#include "check/encoding_stretches.h"
#include "check/source_encoding.h"
#include "check/source_mend.h"
#include "check/summary.h"
#include "ime/rime/encoder_rule.h"
#include "runtime/byte_fold.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "runtime/hex.h"
#include "runtime/quoted_text.h"
#include "runtime/trim.h"
#include "runtime/whole_number.h"
#include "source/description.h"
#include "source/source_reader.h"

namespace tabulor::check {
namespace {

// Good for one Run, as its offsets, flags and collected mends are never reset. It keeps references
// to its arguments, which must outlive it.
class TSourceCheck : public source::TSourceObserver {
 public:
  TSourceCheck(TReporter& reporter, const std::string& path, const ime::scim::TKeyRules& rules,
               const TFrequencyCheck& frequencies, TSummary& summary)
      : reporter_(reporter),
        path_(path),
        frequencies_(frequencies),
        summary_(summary),
        entries_(reporter, path, rules, frequencies, summary) {}

  void Run(runtime::Fd fd) {
    // A valid `fd` is moved into the reader, which then owns it; otherwise the reader opens the
    // path itself.
    source::TSourceReader reader =
        fd.valid() ? source::TSourceReader(std::move(fd)) : source::TSourceReader(path_);
    // On false nothing more is read: the line count stays unset and entries_.Finish is not called.
    if (!CheckSourceEncoding(reporter_, path_, reader.Head())) return;
    // Kept for what a read that fails within the first bytes never hands over.
    head_ = reader.Head();
    // Steps over the two bytes of the mark, which is why offset_ starts at 2.
    reader.ReadMark();
    bool stopped = false;  // the conversion stops within the file
    try {
      source::TMBInfo info;
      source::TMBRule rule;
      reader.ReadDescription(info, rule, this);
      // Cleared only once the description is read to its end. A failure thrown within it leaves
      // the flag set, and ReportRunOut and UnitWithoutLine tell the two sections apart by that.
      in_description_ = false;
      // Has to come before ReadEntries, whose callbacks pass each entry line to entries_ for
      // checking.
      entries_.Describe(info, rule);
      reader.ReadEntries(info, frequencies_.list, entries_.List(), this);
    } catch (const runtime::Failure& failure) {
      // Any other failure to read is the file's read failure, reported by the caller.
      if (failure.kind() != runtime::FailureKind::kInOut ||
          failure.code() != runtime::kReadBeyondEnd)
        throw;
      ReportRunOut(failure, reader);
      // A description that runs out after a last single unit is reported as a table without
      // "[Text]", with the entries it gives, none.
      stopped = !unit_without_line_;
    }
    reader.Close();
    summary_.lines = reader.Lines();
    // Runs after a file that ran out too, so the entries read up to then are still finished; the
    // argument tells whether the conversion gets through.
    entries_.Finish(!stopped);
    ReportMend();
  }

  bool ShowsProgress() const override { return false; }

  // For a line whose value failed, GoesOnAfter comes first and this call follows for the same
  // line. The flag then skips Start and the value check, which would otherwise report the line
  // twice, and is cleared for the next line.
  void DescriptionLine(const source::TSourceLine& line, std::string_view kept_key) override {
    source::TDescriptionLine split = source::SplitDescriptionLine(line.text);
    if (!value_failed_) {  // else GoesOnAfter has seen the line and its value
      Start(line);
      if (!split.key.empty()) CheckDescriptionValue(split, kept_key);
      if (!kept_key.empty()) entries_.KeepValueLine(kept_key, line.number);
    }
    value_failed_ = false;
    if (!source::EndsDescription(split)) CheckTextSpelling(split);
    // Has to run exactly once for each line, failed value or not, because it also moves offset_
    // on.
    CheckStretches(line, false);
  }

  // Only a failed conversion of a value is reported here and passed over, so that the check can go
  // on to later lines; for other failures it returns false.
  bool GoesOnAfter(const runtime::Failure& failure, const source::TSourceLine& line) override {
    if (failure.kind() != runtime::FailureKind::kConvert) return false;
    Start(line);
    source::TDescriptionLine split = source::SplitDescriptionLine(line.text);
    // The value begins one unit after the key, past the '='. In "MaxCodes=4x" the key has 8 units,
    // so the index is 9 and the column 10.
    reporter_.Add(runtime::Severity::kError, "description-invalid-number", path_, line_number_,
                  WideColumn(line_, split.key.size() + 1), [&] {
                    return "the conversion stops with \"" + failure.message() +
                           "\"; write a "
                           "whole number with nothing after its last digit";
                  });
    value_failed_ = true;
    return true;
  }

  // In the description this is only remembered, for Run to weigh when the read fails; among the
  // entries it is reported at once.
  void UnitWithoutLine() override {
    if (in_description_) {
      unit_without_line_ = true;
    } else {
      ReportUnreadLastUnit();
    }
  }

  void EntryLine(const source::TSourceLine& line, const source::TEntryList&,
                 std::size_t first_entry, std::size_t entry_count) override {
    Start(line);
    CheckStretches(line, true);
    entries_.CheckLine(line.text, line.number, first_entry, entry_count);
  }

 private:
  // A line as the reader has read it, and its line ends.
  void Start(const source::TSourceLine& line) {
    // A view, not a copy: line_ is valid only as long as the reader keeps the text of this line.
    line_ = line.text;
    line_number_ = line.number;
    line_end_ = line.line_end;
    // Comes last, as it reads the three fields just set.
    CheckLineEnds();
  }

  // The bytes of the line as the reader formed it, for the lines it swallowed in other bytes
  // than UTF-16LE in step and, in the entry section (`entry_line`), for a last one in another
  // encoding that ends in the reader's CR LF; then where the next line begins.
  void CheckStretches(const source::TSourceLine& line, bool entry_line) {
    // Looks at the units as raw bytes without copying them; on a little-endian machine these are
    // the bytes as they stand in the file.
    std::string_view bytes(reinterpret_cast<const char*>(line.text.data()),
                           line.text.size() * sizeof(char16_t));
    std::vector<TSwallowedLine> swallowed = FindSwallowedLines(bytes, true);
    std::optional<TSwallowedLine> last;
    // The search for a last narrow line begins where the last swallowed line ends, or at the start
    // of the line if there is none.
    if (entry_line)
      last = FindNarrowLineInStep(bytes, swallowed.empty() ? 0 : swallowed.back().end);
    if (!swallowed.empty() || last) {
      std::vector<TSwallowedLine> all = swallowed;
      // Added at the end, which keeps the list, and so the conversions made from it, in file
      // order.
      if (last) all.push_back(*last);
      Warn("source-other-encoding", 1, [&] {
        if (swallowed.empty()) {
          return NarrowLineMessage(bytes, *last) +
                 "; the command of the source-mend note below converts it";
        }
        return SwallowedMessage(bytes, swallowed, true, last ? &*last : nullptr) +
               ": the converter reads them as one line of garbage entries" + MendHint(bytes, all);
      });
      Mend(bytes, all);
    }
    // Counts the text, the CR and the unit after it, whether that is LF or not. A first line of
    // two units begins at 2 and takes 4 + 4 bytes, so the next begins at 10. Lines with nothing to
    // report must be counted too, or later conversions would point at the wrong bytes.
    offset_ += bytes.size() + 2 * sizeof(char16_t);
  }

  // A line in another encoding that kept the CR LF of UTF-16LE, as one line of the reader.
  std::string NarrowLineMessage(std::string_view bytes, const TSwallowedLine& line) const {
    return "this line is not UTF-16LE: it reads " + SwallowedText(bytes, line) +
           ", saved with the CR LF of UTF-16LE, and the converter reads its bytes as UTF-16LE " +
           Utf16Text(bytes) + ", which gives no entry";
  }

  // `lines` must not be empty. `last` is a final line in another encoding, and `ended` tells
  // whether the reader found an end for its line; without either, the text closes with the rest of
  // the file.
  std::string SwallowedMessage(std::string_view bytes, const std::vector<TSwallowedLine>& lines,
                               bool ended, const TSwallowedLine* last = nullptr) {
    constexpr std::size_t kShown = 3;
    std::string message = "this line of the reader holds " +
                          Counted(lines.size(), "line end", "line ends") +
                          (lines.size() == 1 ? " that is" : " that are") +
                          " not UTF-16LE CR LF, so it runs on over " +
                          Counted(lines.size(), "more line", "more lines") + " of the file: ";
    for (std::size_t i = 0; i < lines.size() && i < kShown; ++i) {
      message +=
          "line " + std::to_string(line_number_ + i) + " " + SwallowedText(bytes, lines[i]) + "; ";
    }
    if (lines.size() > kShown) message += "...; ";
    std::size_t rest = lines.back().end;
    if (last != nullptr) {
      message += "line " + std::to_string(line_number_ + lines.size()) + " " +
                 SwallowedText(bytes, *last) + ", saved with the CR LF of UTF-16LE";
    } else if (ended) {
      // Rounds an odd offset up so that the rest is read in whole UTF-16 units: 7 becomes 8, and 6
      // stays 6. The bytes of a formed line are even in number, so the rounding cannot pass their
      // end.
      message += "line " + std::to_string(line_number_ + lines.size()) + " " +
                 Utf16Text(bytes.substr(rest + rest % 2));
    } else {
      message += "then the rest of the file";
    }
    return message;
  }

  // The mend of the lines in other encodings; none for UTF-16 out of step without them, where a
  // byte went missing or was added.
  std::string MendHint(std::string_view bytes, const std::vector<TSwallowedLine>& lines) const {
    // One line with a known charset is enough to point to the command, even if others have none.
    for (const TSwallowedLine& line : lines) {
      if (SwallowedCharset(bytes, line) != nullptr)
        return "; the command of the source-mend note below converts them";
    }
    return "; a byte is missing or one too many before it: no command can tell where";
  }

  void Mend(std::string_view bytes, const std::vector<TSwallowedLine>& lines) {
    for (const TSwallowedLine& line : lines) {
      const char* charset = SwallowedCharset(bytes, line);
      // Without a charset there is nothing to convert from, so the line stays out of the command.
      if (charset == nullptr) continue;
      // `line.begin` counts from the start of `bytes`, and offset_ turns it into a place in the
      // file: 10 and 6 give 16. This holds only while offset_ still points at the current line, so
      // Mend must be called before it is moved on.
      mend_.conversions.push_back({offset_ + line.begin, line.ConvertedLength(), charset});
    }
  }

  void ReportMend() {
    if (mend_.empty()) return;
    reporter_.Add(runtime::Severity::kNote, "source-mend", path_, 1, 1, [&] {
      // Exactly kMostConversions still get a command; one more gives the advice to save the file
      // again.
      if (mend_.conversions.size() > kMostConversions) {
        return "the lines in other encodings are too many (" +
               std::to_string(mend_.conversions.size()) +
               ") to convert one by one: save the table again as UTF-16LE";
      }
      return std::string("one command mends the encodings and line ends named above, into ") +
             kMendedTableName + ", with: " + SourceMendCommand(path_, mend_);
    });
  }

  void CheckLineEnds() {
    // Only the first LF is reported, however many the line holds.
    auto lf = line_.find(source::kLineFeed);
    if (lf != std::u16string_view::npos) {
      mend_.line_ends = true;
      Warn("source-lf-line-end", WideColumn(line_, lf), [] {
        return std::string(
            "an LF without CR before it does not end a line: the converter reads on to the next "
            "CR LF as one line, which SCIM and IBus split at the LF into other entries or none; "
            "end every line with CR LF (the source-mend note gives a command)");
      });
    }
    // Tests the unit that the reader took after the CR. Unlike the LF case above, this leaves
    // mend_ as it is.
    if (line_end_ != source::kLineFeed) {
      Warn("source-lone-cr", WideColumn(line_, line_.size()), [&] {
        return "a CR without LF after it ends the line, and the character after it (U+" +
               runtime::Hex(line_end_, 4) + ") is lost; end every line with CR LF";
      });
    }
  }

  void CheckDescriptionValue(const source::TDescriptionLine& split, std::string_view kept_key) {
    // A key that the reader kept is spelled right, so only its number is checked.
    if (!kept_key.empty()) {
      CheckNumberRange(std::string(kept_key), split.value, WideColumn(line_, split.key.size() + 1));
      return;
    }
    std::string trimmed = runtime::WideToNarrow(runtime::Trimmed(split.key, runtime::IsBlank));
    for (std::string_view known : source::kDescriptionKeys) {
      // Finds known keys written with blanks around them or in another case; a key that resembles
      // none of them is passed over without a finding.
      if (trimmed == known || runtime::EqualFolded(trimmed, known)) {
        Warn("description-key-not-read", 1, [&] {
          return "the key " + runtime::Quoted(split.key) +
                 " is not read, so its value is ignored: the key "
                 "must be '" +
                 std::string(known) + "' exactly, with no space before '='";
        });
        return;
      }
    }
  }

  // The numbers keep their low eight bits only.
  void CheckNumberRange(const std::string& key, std::u16string_view value, std::size_t column) {
    if (key != "MaxCodes" && key != "MaxElement" && key != "NumRules") return;
    std::string narrow = runtime::WideToNarrow(value);
    std::int32_t full = runtime::ParseWholeNumber(narrow);  // read already, so it cannot fail here
    // 0 and 255 are kept whole. Outside that range the value wraps: 260 is kept as 4, and -1 as
    // 255.
    if (full >= 0 && full <= 255) return;
    reporter_.Add(
        runtime::Severity::kNote, "description-number-range", path_, line_number_, column, [&] {
          return key + " is " + narrow + ", of which only the low eight bits are kept (" +
                 std::to_string(static_cast<std::uint8_t>(full & 0xFF)) + "); use 0 to 255";
        });
  }

  void CheckTextSpelling(const source::TDescriptionLine& split) {
    std::string trimmed = runtime::WideToNarrow(runtime::Trimmed(split.value, runtime::IsBlank));
    // The caller has already ruled out the line that does end the description, so what matches
    // here differs from it in case or in the blanks around it, such as "[text]".
    if (!runtime::EqualFolded(trimmed, "[Text]")) return;
    Warn("description-text-spelling", 1, [&] {
      return runtime::Quoted(line_) +
             " does not end the description: only '[Text]' exactly does, so the "
             "entry lines after it are read as description";
    });
  }

  void ReportMissingText(std::size_t line) {
    reporter_.Add(runtime::Severity::kError, "source-missing-text", path_, line, 1, [] {
      return std::string(
          "the file ends before a line '[Text]': the conversion stops with 'Read "
          "beyond end of file.'; put the line [Text] before the entry lines");
    });
  }

  // The file ends with a single unit after the last line end, which forms no line.
  void ReportUnreadLastUnit() {
    // No line was formed from the single unit, so line_number_ is still that of the last line
    // read, and the unit stands on the next one.
    reporter_.Add(runtime::Severity::kNote, "source-last-line", path_, line_number_ + 1, 1, [] {
      return std::string(
          "the file ends with one character without CR LF, which the converter "
          "does not read; end the last line with CR LF");
    });
  }

  // Goes from the most specific cause to the most general: bytes out of step, then a missing
  // "[Text]", then a line end. Only one of them is reported.
  void ReportRunOut(const runtime::Failure& failure, const source::TSourceReader& reader) {
    // Lines counts the lines read in full, so the one that failed is the next.
    std::size_t line = reader.Lines() + 1;
    std::size_t line_feed = reader.LineFeedInFailedLine();
    std::string stops_here = "the conversion stops with '" + failure.message() + "'";
    if (ReportOutOfStep(line, stops_here)) return;
    // An LF in the failed line points to wrong line ends rather than to a missing "[Text]", so
    // that case goes on to the report below.
    if (in_description_ && line_feed == std::string_view::npos) {
      ReportMissingText(line);
      return;
    }
    std::string why;
    if (line_feed != std::string_view::npos) {
      mend_.line_ends = true;
      why =
          "this line ends in LF without CR: the converter reads lines up to a CR, reads on to "
          "the end of the file, and " +
          stops_here +
          ". The source-mend note below gives the command that ends every line in CR LF";
    } else {
      why = "the last line has no CR LF after it: " + stops_here + "; end it with CR LF";
    }
    // The position of the LF counts from 0 and the column from 1: an LF at 12 is reported in
    // column 13.
    std::size_t column = line_feed == std::string_view::npos ? 1 : line_feed + 1;
    reporter_.Add(runtime::Severity::kError, "source-line-end", path_, line, column,
                  [&] { return why; });
  }

  // A read that runs into the end of the file because what follows the line's start is out of
  // step or in other bytes: told from the first bytes, where they reach that far.
  bool ReportOutOfStep(std::size_t line, const std::string& stops_here) {
    // Only the first bytes of the file are at hand. If the failed line begins beyond them, nothing
    // can be told and the caller tries the other causes.
    if (offset_ >= head_.size()) return false;
    std::string_view bytes = std::string_view(head_).substr(offset_);
    std::vector<TSwallowedLine> swallowed = FindSwallowedLines(bytes, false);
    if (swallowed.empty()) return false;
    // Start has not run for the line that failed, and SwallowedMessage numbers its lines from this
    // field.
    line_number_ = line;
    reporter_.Add(runtime::Severity::kError, "source-out-of-step", path_, line, 1, [&] {
      return SwallowedMessage(bytes, swallowed, false) +
             ", in which the converter finds no CR LF in step, and " + stops_here +
             MendHint(bytes, swallowed);
    });
    // The failed line has not moved offset_, so it still marks where `bytes` begins, as Mend
    // needs.
    Mend(bytes, swallowed);
    return true;
  }

  template <typename MakeMessage>
  void Warn(std::string_view kind, std::size_t column, MakeMessage message) {
    // Places the warning on the line last passed to Start, so it suits only checks of the current
    // line.
    reporter_.Add(runtime::Severity::kWarning, kind, path_, line_number_, column, message);
  }

  TReporter& reporter_;
  const std::string& path_;
  const TFrequencyCheck& frequencies_;
  TSummary& summary_;
  TEntryCheck entries_;
  std::u16string_view line_;
  std::size_t line_number_ = 0;
  char16_t line_end_ = 0;
  bool in_description_ = true;
  bool unit_without_line_ = false;  // the description ran out after a single unit
  bool value_failed_ = false;       // the line seen holds a value that cannot be kept
  std::string head_;                // the file's first bytes
  std::uint64_t offset_ = 2;        // where the next line begins, past the mark, in bytes
  TSourceMend mend_;
};

}  // namespace

void CheckSource(TReporter& reporter, const std::string& path, runtime::Fd fd,
                 const ime::scim::TKeyRules& rules, const TFrequencyCheck& frequencies,
                 TSummary& summary) {
  // A fresh object for each call, so no state carries over from one table to the next.
  TSourceCheck(reporter, path, rules, frequencies, summary).Run(std::move(fd));
}

}  // namespace tabulor::check
