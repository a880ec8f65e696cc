#include "source_format/line_plan.h"

#include <string>

#include "runtime/encoding.h"
#include "source/entry_line.h"
#include "source/source_file.h"

namespace tabulor::source_format {

std::span<const std::uint32_t> TLinePlan::Line(std::size_t line) const {
  std::size_t end = line + 1 < line_starts.size() ? line_starts[line + 1] : entries.size();
  return std::span<const std::uint32_t>(entries).subspan(line_starts[line],
                                                         end - line_starts[line]);
}

bool WordFault(std::u16string_view word, LineFault& fault) {
  if (word.empty()) {
    fault = LineFault::kEmptyWord;
    return true;
  }
  if (word.find(source::kCarriageReturn) != std::u16string_view::npos) {
    fault = LineFault::kLineEndInWord;
    return true;
  }
  // The reader ends the word at the first lower-case letter after its first unit.
  if (source::EntryWordEnd(word) != std::u16string_view::npos) {
    fault = LineFault::kLetterInWord;
    return true;
  }
  return false;
}

bool CodeFault(std::u16string_view code, LineFault& fault) {
  if (code.find(u' ') != std::u16string_view::npos) {
    fault = LineFault::kSpaceInCode;
    return true;
  }
  if (code.find(source::kCarriageReturn) != std::u16string_view::npos) {
    fault = LineFault::kLineEndInCode;
    return true;
  }
  return false;
}

bool BeginsLine(std::u16string_view code) { return !code.empty() && source::IsLowerLatin(code[0]); }

TLinePlan PlanLines(const source::TEntryList& list) {
  TLinePlan plan;
  plan.entries.reserve(list.Count());
  const source::TCChar* line_entry = nullptr;  // the first entry of the last line begun
  std::u16string code;
  for (std::size_t number = 0; number < list.Count(); ++number) {
    const source::TCChar& entry = *list.Added(number);
    auto id = static_cast<std::uint32_t>(number);
    LineFault fault{};
    std::u16string_view word = list.Word(entry);
    code = runtime::NarrowToWide(list.Code(entry));
    if (WordFault(word, fault) || CodeFault(code, fault)) {
      plan.notes.push_back({id, fault, 0});
      continue;
    }
    bool joins = line_entry != nullptr &&
                 (line_entry->Chars.index == entry.Chars.index || list.Word(*line_entry) == word);
    if (!joins) {
      if (!BeginsLine(code)) {
        plan.notes.push_back({id, LineFault::kNoLeadingKey, 0});
        continue;
      }
      line_entry = &entry;
      plan.line_starts.push_back(plan.entries.size());
    }
    plan.entries.push_back(id);
  }
  return plan;
}

std::string_view LineFaultText(LineFault fault) {
  switch (fault) {
    case LineFault::kEmptyWord:
      return "its word is empty, and a line's first unit always belongs to the word";
    case LineFault::kLetterInWord:
      return "its word holds a lower-case Latin letter after its first unit, where the word "
             "would end";
    case LineFault::kLineEndInWord:
      return "its word holds a CR, which would end the line";
    case LineFault::kSpaceInCode:
      return "its code holds a space, which would split it in two";
    case LineFault::kLineEndInCode:
      return "its code holds a CR, which would end the line";
    case LineFault::kNoLeadingKey:
      return "its code does not begin with a lower-case Latin letter, and no earlier code of "
             "the same word goes before it on a line, so the word would run into it";
  }
  return "";
}

std::string_view LineFaultKind(LineFault fault) {
  switch (fault) {
    case LineFault::kEmptyWord:
      return "empty-word";
    case LineFault::kLetterInWord:
      return "letter-in-word";
    case LineFault::kLineEndInWord:
      return "line-end-in-word";
    case LineFault::kSpaceInCode:
      return "space-in-code";
    case LineFault::kLineEndInCode:
      return "line-end-in-code";
    case LineFault::kNoLeadingKey:
      return "code-not-leading";
  }
  return "";
}

}  // namespace tabulor::source_format
