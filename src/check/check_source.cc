#include "check/check_source.h"

#include <algorithm>
#include <cstdio>

#include "check/check_entries.h"
#include "check/columns.h"
#include "check/quote.h"
#include "check/source_encoding.h"
#include "runtime/byte_fold.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "runtime/trim.h"
#include "runtime/whole_number.h"
#include "source/description.h"
#include "source/source_reader.h"

namespace tabulor::check {
namespace {

constexpr char16_t kLineFeed = 10;
constexpr char16_t kCarriageReturn = 13;

class TSourceCheck : public source::TSourceObserver {
 public:
  TSourceCheck(TReporter& reporter, const std::string& path, const TKeyRules& rules,
               const TFrequencyCheck& frequencies, TSummary& summary)
      : reporter_(reporter),
        path_(path),
        frequencies_(frequencies),
        summary_(summary),
        entries_(reporter, path, rules, frequencies, summary) {}

  void Run() {
    source::TSourceReader reader(path_);
    if (!CheckSourceEncoding(reporter_, path_, reader.Head())) return;
    reader.ReadMark();
    bool stopped = false;  // the conversion stops within the file
    try {
      source::TMBInfo info;
      source::TMBRule rule;
      reader.ReadDescription(info, rule, this);
      in_description_ = false;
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
    entries_.Finish(!stopped);
  }

  bool ShowsProgress() const override { return false; }

  void DescriptionLine(const source::TSourceLine& line, std::string_view kept_key) override {
    source::TDescriptionLine split = source::SplitDescriptionLine(line.text);
    if (!value_failed_) {  // else GoesOnAfter has seen the line and its value
      Start(line);
      if (!split.key.empty()) CheckDescriptionValue(split, kept_key);
    }
    value_failed_ = false;
    if (!source::EndsDescription(split)) CheckTextSpelling(split);
  }

  bool GoesOnAfter(const runtime::Failure& failure, const source::TSourceLine& line) override {
    if (failure.kind() != runtime::FailureKind::kConvert) return false;
    Start(line);
    source::TDescriptionLine split = source::SplitDescriptionLine(line.text);
    reporter_.Add(runtime::Severity::kError, "description-invalid-number", path_, line_number_,
                  WideColumn(line_, split.key.size() + 1), [&] {
                    return "the conversion stops with \"" + failure.message() +
                           "\"; write a "
                           "whole number with nothing after its last digit";
                  });
    value_failed_ = true;
    return true;
  }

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
    entries_.CheckLine(line.text, line.number, first_entry, entry_count);
  }

 private:
  // A line as the reader has read it, and its line ends.
  void Start(const source::TSourceLine& line) {
    line_ = line.text;
    line_number_ = line.number;
    line_end_ = line.line_end;
    CheckLineEnds();
  }

  void CheckLineEnds() {
    auto lf = line_.find(kLineFeed);
    if (lf != std::u16string_view::npos) {
      Warn("source-lf-line-end", WideColumn(line_, lf), [] {
        return std::string(
            "an LF without CR before it does not end a line: the converter reads "
            "on to the next CR LF as one line; end every line with CR LF");
      });
    }
    if (line_end_ != kLineFeed) {
      Warn("source-lone-cr", WideColumn(line_, line_.size()), [&] {
        return "a CR without LF after it ends the line, and the character after it (U+" +
               Hex(line_end_) + ") is lost; end every line with CR LF";
      });
    }
  }

  static std::string Hex(char16_t unit) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(unit));
    return text;
  }

  void CheckDescriptionValue(const source::TDescriptionLine& split, std::string_view kept_key) {
    if (!kept_key.empty()) {
      CheckNumberRange(std::string(kept_key), split.value, WideColumn(line_, split.key.size() + 1));
      return;
    }
    std::string trimmed = runtime::WideToNarrow(runtime::Trimmed(split.key, runtime::IsBlank));
    for (std::string_view known : source::kDescriptionKeys) {
      if (trimmed == known || runtime::EqualFolded(trimmed, known)) {
        Warn("description-key-not-read", 1, [&] {
          return "the key " + Quoted(split.key) +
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
    if (full >= 0 && full <= 255) return;
    reporter_.Add(
        runtime::Severity::kNote, "description-number-range", path_, line_number_, column, [&] {
          return key + " is " + narrow + ", of which only the low eight bits are kept (" +
                 std::to_string(static_cast<std::uint8_t>(full & 0xFF)) + "); use 0 to 255";
        });
  }

  void CheckTextSpelling(const source::TDescriptionLine& split) {
    std::string trimmed = runtime::WideToNarrow(runtime::Trimmed(split.value, runtime::IsBlank));
    if (!runtime::EqualFolded(trimmed, "[Text]")) return;
    Warn("description-text-spelling", 1, [&] {
      return Quoted(line_) +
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
    reporter_.Add(runtime::Severity::kNote, "source-last-line", path_, line_number_ + 1, 1, [] {
      return std::string(
          "the file ends with one character without CR LF, which the converter "
          "does not read; end the last line with CR LF");
    });
  }

  void ReportRunOut(const runtime::Failure& failure, const source::TSourceReader& reader) {
    std::size_t line = reader.Lines() + 1;
    std::size_t line_feed = reader.LineFeedInFailedLine();
    std::string stops_here = "the conversion stops with '" + failure.message() + "'";
    if (in_description_ && line_feed == std::string_view::npos) {
      ReportMissingText(line);
      return;
    }
    std::string why;
    if (line_feed != std::string_view::npos) {
      why =
          "this line ends in LF without CR: the converter reads lines up to a CR, reads on to "
          "the end of the file, and " +
          stops_here +
          ". Convert the line ends with: iconv -f "
          "UTF-16LE -t UTF-8 " +
          path_ +
          " | sed 's/\\r*$/\\r/' | iconv -f UTF-8 -t UTF-16LE > "
          "FIXED.txt";
    } else {
      why = "the last line has no CR LF after it: " + stops_here + "; end it with CR LF";
    }
    std::size_t column = line_feed == std::string_view::npos ? 1 : line_feed + 1;
    reporter_.Add(runtime::Severity::kError, "source-line-end", path_, line, column,
                  [&] { return why; });
  }

  template <typename MakeMessage>
  void Warn(std::string_view kind, std::size_t column, MakeMessage message) {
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
};

}  // namespace

void CheckSource(TReporter& reporter, const std::string& path, const TKeyRules& rules,
                 const TFrequencyCheck& frequencies, TSummary& summary) {
  TSourceCheck(reporter, path, rules, frequencies, summary).Run();
}

}  // namespace tabulor::check
