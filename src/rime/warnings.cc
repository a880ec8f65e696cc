/*
 * Turns a finished dictionary plan into warning lines ready to print. PlanWarnings walks the
 * settings, the refused rules, the entry notes and the table's size in that order, and passes each
 * finding through one TFindingReport, which limits how many of a kind are shown. The helpers
 * supply the parts of a message: text made fit for one line, a kind, a wording, and the measured
 * size. What went over the limit is added at the very end.
 */
#include "rime/warnings.h"

#include <cstdio>

#include "ime/rime/config_text.h"
#include "ime/rime/table_size.h"
#include "runtime/encoding.h"
#include "runtime/finding.h"

namespace tabulor::rime {
namespace {

// Text as a warning shows it on its one line: control characters as escapes.
std::string Shown(std::string_view text) {
  // Bytes from 0x80 up pass unchanged, so a UTF-8 character stays whole: E4 B8 AD comes out as the
  // same three bytes, while 0x1B becomes the four characters \x1B.
  std::string shown;
  for (char byte : text) {
    // Plain char may be signed; without the cast, bytes from 0x80 up would be negative, fall below
    // 0x20 and be escaped.
    auto value = static_cast<unsigned char>(byte);
    if (value == '\t') {
      shown += "\\t";
    } else if (value == '\n') {
      shown += "\\n";
    } else if (value == '\r') {
      shown += "\\r";
    } else if (value < 0x20 || value == 0x7F) {
      // The longest escape is four characters and the closing zero, so 8 bytes are enough.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", value);
      shown += escape;
    } else {
      shown += byte;
    }
  }
  return shown;
}

// The result is also what the report groups by, so fates that share a string would share one
// limit. kKept falls through to the same tag as kCodeNotTypable.
std::string_view KindOf(ime::rime::RimeFate fate) {
  switch (fate) {
    case ime::rime::RimeFate::kEmptyCode:
      return "empty-code";
    case ime::rime::RimeFate::kCodeBreaksColumns:
      return "code-breaks-line";
    case ime::rime::RimeFate::kWordBreaksColumns:
      return "word-breaks-line";
    case ime::rime::RimeFate::kDuplicate:
      return "duplicate-entry";
    case ime::rime::RimeFate::kCodeTooLong:
      return "code-too-long";
    case ime::rime::RimeFate::kCodeNotTypable:
    case ime::rime::RimeFate::kKept:
      break;
  }
  return "code-not-typable";
}

// Completes a message that starts with the quoted entry. Only kDuplicate reads `original_line` and
// only kCodeTooLong reads `max_code_length`.
std::string WhatOf(ime::rime::RimeFate fate, std::size_t max_code_length,
                   std::size_t original_line) {
  switch (fate) {
    case ime::rime::RimeFate::kEmptyCode:
      return "left out: its code is empty";
    case ime::rime::RimeFate::kCodeBreaksColumns:
      return "left out: its code holds a space, a tab or a line break, which would split it";
    case ime::rime::RimeFate::kWordBreaksColumns:
      return "left out: its word holds a tab or a line break, which would break its line";
    case ime::rime::RimeFate::kDuplicate:
      return "left out: it repeats the entry of line " + std::to_string(original_line);
    case ime::rime::RimeFate::kCodeTooLong:
      return "kept, but Rime cannot type it: its code is longer than MaxCodes (" +
             std::to_string(max_code_length) + "), at which Rime's speller commits";
    case ime::rime::RimeFate::kCodeNotTypable:
    case ime::rime::RimeFate::kKept:
      break;
  }
  return "kept, but Rime cannot type it: its code holds a character that Rime's speller does "
         "not take (only printable ASCII)";
}

// The words and codes of the dictionary's lines, for Rime's size of its table file.
ime::rime::TTableSize TableSizeOf(const source::TEntryList& list, const TDictPlan& plan) {
  // Measures what the dictionary will hold, so it goes over the planned lines only, not the whole
  // entry list, and counts UTF-8 bytes, the encoding the file is written in. A word of one
  // three-byte character with the code "abc" adds 3 and 3.
  ime::rime::TTableSize size;
  bool narrow_is_utf8 = runtime::encoding::NarrowIsUtf8();
  std::string scratch;
  // Each entry by its number, which names its line once the longest is known.
  for (std::uint32_t number : plan.lines) {
    const source::TCChar& entry = *list.Added(number);
    // Where narrow text is already UTF-8 its length is taken without converting. Otherwise the
    // word is converted from its wide form, as WriteDictionary does.
    std::size_t word_bytes = narrow_is_utf8 ? list.NarrowWord(entry).size()
                                            : runtime::WideToUtf8(list.Word(entry)).size();
    // `scratch` is reused from entry to entry, which is fine because just the size is kept, not
    // the view.
    std::string_view code = list.Code(entry);
    std::size_t code_bytes =
        narrow_is_utf8 ? code.size() : runtime::NarrowAsUtf8(code, scratch).size();
    size.Add(word_bytes, code_bytes, number);
  }
  return size;
}

}  // namespace

std::vector<std::string> PlanWarnings(const std::string& file, const source::TMBInfo& info,
                                      const TValueLines& value_lines,
                                      const source::TEntryList& list, const TDictPlan& plan,
                                      const EntryLineOf& line_of, std::size_t max_per_kind) {
  runtime::TFindingReport report(max_per_kind);
  std::vector<std::string> lines;
  // Every warning goes through here, so that the limit per kind holds across all the sections
  // below. The column is fixed at 1, as findings are placed by line alone. An empty text means the
  // report held the finding back, and no blank line may be added for it.
  auto add = [&](std::size_t line, std::string message, std::string_view kind) {
    std::string text = report.Add(
        {file, line, 1, runtime::Severity::kWarning, std::move(message), std::string(kind)});
    if (!text.empty()) lines.push_back(std::move(text));
  };
  if (info.WildChar != 0) {
    std::string wild_char = runtime::WideToNarrow(std::u16string_view(&info.WildChar, 1));
    add(value_lines.wild_char,
        "WildChar '" + Shown(wild_char) +
            "' is not carried over: Rime's table translator has no wildcard",
        "wild-char");
  }
  std::string name;
  runtime::AppendNarrowToUtf8(info.Name, name);
  if (ime::rime::HoldsNoncharacter(name)) {
    add(value_lines.name,
        "Name '" + Shown(name) +
            "' holds a noncharacter, which Rime reads as U+FFFD: the schema's name has '" +
            Shown(ime::rime::NamedNoncharacters(name)) + "' instead",
        "name-noncharacter");
  }
  for (const ime::rime::TRefusedRule& rule : plan.refused_rules) {
    // Any name but ce2 and ce3 takes the line of ca4, so a further rule name would need a case of
    // its own here.
    std::size_t line = rule.name == "ce2"   ? value_lines.ce2
                       : rule.name == "ce3" ? value_lines.ce3
                                            : value_lines.ca4;
    add(line,
        "rule " + rule.name + "=" + Shown(rule.value) +
            " left out: Rime cannot express it: " + rule.reason,
        "refused-rule");
  }
  for (const TEntryNote& note : plan.notes) {
    const source::TCChar& entry = *list.Added(note.entry);
    std::string shown = Shown(list.Code(entry)) + " " + Shown(list.NarrowWord(entry));
    // `note.original` is used for duplicates alone; 0 stands in for the other fates, whose wording
    // ignores it.
    std::size_t original_line =
        note.fate == ime::rime::RimeFate::kDuplicate ? line_of(note.original) : 0;
    std::string what = WhatOf(note.fate, plan.max_code_length, original_line);
    // The general wording names a space, a tab or a line break, none of which is in such a code,
    // so the characters that do split it are named instead.
    if (note.fate == ime::rime::RimeFate::kCodeBreaksColumns &&
        ime::rime::SplitsOnlyAtPageSpace(list.Code(entry))) {
      what = "left out: its code holds a vertical tab or a form feed, at which Rime splits it";
    }
    add(line_of(note.entry), "entry '" + shown + "' " + what, KindOf(note.fate));
  }
  // LongestPlace gives back one of the entry numbers that TableSizeOf passed to Add, which is why
  // it can go straight to `line_of`.
  if (ime::rime::TTableSize size = TableSizeOf(list, plan); size.MayOutgrow())
    add(line_of(size.LongestPlace()), ime::rime::TableSizeMessage(size), "table-size");
  // Has to follow the last `add`, when the counts are final: with a limit of 10 and 13 duplicates,
  // ten are shown above and the other 3 are accounted for here.
  for (std::string& more : report.Overflow()) lines.push_back(std::move(more));
  return lines;
}

}  // namespace tabulor::rime
