#include "check/check_source.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "check/check_entries.h"
#include "check/columns.h"
#include "check/quote.h"
#include "check/source_encoding.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "runtime/trim.h"
#include "runtime/whole_number.h"
#include "source/description.h"
#include "source/source_file.h"

namespace tabulor::check {
namespace {

constexpr char16_t kLineFeed = 10;
constexpr char16_t kCarriageReturn = 13;

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x | 0x20) == (y | 0x20);
         });
}

std::u16string_view TrimSpaces(std::u16string_view text) {
  return runtime::Trimmed(text, runtime::IsBlank);
}

// Why a line ran into the end of the file: the first LF or lone CR from `unit` on, if any.
struct TRunOut {
  std::size_t line_offset = 0;  // units from the start of the failing line
  char16_t what = 0;            // LF, CR, or 0 for neither
};

TRunOut FindRunOut(const std::string& path, std::uint64_t unit) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(2 * unit));
  TRunOut found;
  char pair[2];
  char16_t previous = 0;
  for (std::size_t i = 0; in.read(pair, 2); ++i) {
    auto value = static_cast<char16_t>(static_cast<unsigned char>(pair[0]) |
                                       static_cast<unsigned char>(pair[1]) << 8);
    if (previous == kCarriageReturn && value != kLineFeed) return {i - 1, kCarriageReturn};
    if (value == kLineFeed && previous != kCarriageReturn) return {i, kLineFeed};
    previous = value;
  }
  return found;
}

class TSourceCheck {
 public:
  TSourceCheck(TReporter& reporter, const std::string& path, const TKeyRules& rules,
               const TFrequencyCheck& frequencies, TSummary& summary)
      : reporter_(reporter),
        path_(path),
        summary_(summary),
        entries_(reporter, path, rules, frequencies, summary) {}

  void Run() {
    if (!CheckSourceEncoding(reporter_, path_)) return;
    source::SourceFile.Open(path_);
    source::SourceFile.ReadUnit();  // the byte-order mark
    bool stopped = false;           // the conversion stops within the file
    try {
      if (ReadDescription()) ReadEntries();
    } catch (const runtime::Failure& failure) {
      if (failure.kind() != runtime::FailureKind::kInOut) throw;
      ReportRunOut(failure);
      stopped = true;
    }
    source::SourceFile.Close();
    summary_.lines = line_number_;
    entries_.Finish(!stopped);
  }

 private:
  // One line through the converter's reader; false where the file ends without one.
  bool NextLine() {
    line_start_ = source::SourceFile.Position();
    if (!source::ReadSourceLine(line_, storage_)) return false;
    ++line_number_;
    CheckLineEnds();
    return true;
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
    if (source::SourceFile.LastLineEnd() != kLineFeed) {
      Warn("source-lone-cr", WideColumn(line_, line_.size()), [&] {
        return "a CR without LF after it ends the line, and the character after it (U+" +
               Hex(source::SourceFile.LastLineEnd()) + ") is lost; end every line with CR LF";
      });
    }
  }

  static std::string Hex(char16_t unit) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(unit));
    return text;
  }

  bool ReadDescription() {
    in_description_ = true;
    source::TMBInfo info;
    source::TMBRule rule;
    for (;;) {
      if (!NextLine()) {
        // The next read meets the end of the file, which the converter does not stop at.
        ReportMissingText();
        return false;
      }
      source::TDescriptionLine split = source::SplitDescriptionLine(line_);
      if (!split.key.empty()) CheckDescriptionValue(split, info, rule);
      if (source::EndsDescription(split)) break;
      CheckTextSpelling(split);
    }
    in_description_ = false;
    return true;
  }

  void CheckDescriptionValue(const source::TDescriptionLine& split, source::TMBInfo& info,
                             source::TMBRule& rule) {
    std::string key = runtime::WideToNarrow(split.key);
    std::size_t value_column = WideColumn(line_, split.key.size() + 1);
    try {
      if (source::StoreDescriptionValue(key, split.value, info, rule)) {
        CheckNumberRange(key, split.value, value_column);
        return;
      }
    } catch (const runtime::Failure& failure) {
      if (failure.kind() != runtime::FailureKind::kConvert) throw;
      reporter_.Add(runtime::Severity::kError, "description-invalid-number", path_, line_number_,
                    value_column, [&] {
                      return "the conversion stops with \"" + failure.message() +
                             "\"; write a "
                             "whole number with nothing after its last digit";
                    });
      return;
    }
    std::string trimmed = runtime::WideToNarrow(TrimSpaces(split.key));
    for (std::string_view known : source::kDescriptionKeys) {
      if (trimmed == known || EqualNoCase(trimmed, known)) {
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
    std::string trimmed = runtime::WideToNarrow(TrimSpaces(split.value));
    if (!EqualNoCase(trimmed, "[Text]")) return;
    Warn("description-text-spelling", 1, [&] {
      return Quoted(line_) +
             " does not end the description: only '[Text]' exactly does, so the "
             "entry lines after it are read as description";
    });
  }

  void ReportMissingText() {
    reporter_.Add(runtime::Severity::kError, "source-missing-text", path_, line_number_ + 1, 1, [] {
      return std::string(
          "the file ends before a line '[Text]': the conversion stops with 'Read "
          "beyond end of file.'; put the line [Text] before the entry lines");
    });
  }

  void ReadEntries() {
    while (!source::SourceFile.AtEnd()) {
      if (!NextLine()) {
        ReportUnreadLastUnit();
        return;
      }
      entries_.CheckLine(line_, line_number_);
    }
  }

  // The file ends with a single unit after the last line end, which forms no line.
  void ReportUnreadLastUnit() {
    reporter_.Add(runtime::Severity::kNote, "source-last-line", path_, line_number_ + 1, 1, [] {
      return std::string(
          "the file ends with one character without CR LF, which the converter "
          "does not read; end the last line with CR LF");
    });
  }

  void ReportRunOut(const runtime::Failure& failure) {
    TRunOut cause = FindRunOut(path_, line_start_);
    std::size_t line = line_number_ + 1;
    std::string stops_here = "the conversion stops with '" + failure.message() + "'";
    if (in_description_ && cause.what == 0) {
      ReportMissingText();
      return;
    }
    std::string why;
    if (cause.what == kLineFeed) {
      why =
          "this line ends in LF without CR: the converter reads lines up to a CR, reads on to "
          "the end of the file, and " +
          stops_here +
          ". Convert the line ends with: iconv -f "
          "UTF-16LE -t UTF-8 " +
          path_ +
          " | sed 's/\\r*$/\\r/' | iconv -f UTF-8 -t UTF-16LE > "
          "FIXED.txt";
    } else if (cause.what == kCarriageReturn) {
      why = "a CR without LF after it: " + stops_here + "; end every line with CR LF";
    } else {
      why = "the last line has no CR LF after it: " + stops_here + "; end it with CR LF";
    }
    reporter_.Add(runtime::Severity::kError, "source-line-end", path_, line, cause.line_offset + 1,
                  [&] { return why; });
  }

  template <typename MakeMessage>
  void Warn(std::string_view kind, std::size_t column, MakeMessage message) {
    reporter_.Add(runtime::Severity::kWarning, kind, path_, line_number_, column, message);
  }

  TReporter& reporter_;
  const std::string& path_;
  TSummary& summary_;
  TEntryCheck entries_;
  std::u16string_view line_;
  std::u16string storage_;
  std::uint64_t line_start_ = 0;
  std::size_t line_number_ = 0;
  bool in_description_ = false;
};

}  // namespace

void CheckSource(TReporter& reporter, const std::string& path, const TKeyRules& rules,
                 const TFrequencyCheck& frequencies, TSummary& summary) {
  TSourceCheck(reporter, path, rules, frequencies, summary).Run();
}

}  // namespace tabulor::check
