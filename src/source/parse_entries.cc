#include "source/parse_entries.h"

#include <algorithm>

#include "runtime/console.h"
#include "runtime/encoding.h"
#include "runtime/progress.h"
#include "source/description.h"
#include "source/source_file.h"
#include "source/word_table.h"

namespace tabulor {
namespace {

constexpr std::size_t kMaxCharCount = 4;

bool IsLowerLatin(char16_t unit) { return unit >= u'a' && unit <= u'z'; }

// Position of the first lower-case Latin letter from the second unit on, or npos.
std::size_t WordEnd(std::u16string_view line) {
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (IsLowerLatin(line[i])) return i;
  }
  return std::u16string_view::npos;
}

}  // namespace

void AddLineEntries(std::u16string_view line, TEntryList& list) {
  std::size_t word_end = WordEnd(line);
  if (word_end == std::u16string_view::npos) return;
  std::u16string_view word = line.substr(0, word_end);
  std::u16string_view rest = line.substr(word_end);

  TCChar entry;
  entry.Chars = TWordRef{WordTable.Intern(word)};
  entry.CharCount = static_cast<std::uint8_t>(std::min(word.size(), kMaxCharCount));
  bool keeps_element_text = word.size() == 1 && MBInfo.MaxElement == 2;

  // For one-unit words while MaxElement is 2, each entry keeps the text after its key sequence
  // and the space that follows it, or the key sequence itself when it ends the line. Key
  // sequences hold no space, so each of those texts is a tail of the converted key part.
  NarrowText line_keys;
  std::string_view converted_keys;
  if (keeps_element_text) {
    line_keys = NarrowText::Store(WideToNarrow(rest));
    converted_keys = line_keys.view();
  }
  std::size_t tail_start = 0;  // where the current key sequence begins in converted_keys

  // Every piece that a space follows is a key sequence, even an empty one; so is non-empty
  // text after the last space.
  std::size_t start = 0;
  for (;;) {
    std::size_t space = rest.find(u' ', start);
    bool ends_line = space == std::u16string_view::npos;
    std::u16string_view key = rest.substr(start, ends_line ? rest.size() - start : space - start);
    if (ends_line && key.empty()) break;
    std::string code = WideToNarrow(key);
    entry.Code = NarrowText::Store(code);
    if (keeps_element_text) {
      std::size_t after = ends_line ? tail_start : tail_start + code.size() + 1;
      entry.ElementText = ElementTexts.Add(line_keys, std::min(after, converted_keys.size()));
      tail_start = after;
    }
    list.Add(entry);
    if (ends_line) break;
    start = space + 1;
  }
}

void AssignFrequencies(TEntryList& list) {
  WordTable.LookUpFrequencies();
  for (std::size_t i = 0; i < list.Count(); ++i) {
    TCChar* entry = list.Record(i);
    entry->Freq = WordTable[entry->Chars.index].Freq;
  }
}

void ParseEntries(TEntryList& list) {
  ConsoleWrite("Reading...  ");
  ProgressMarks marks;
  // Each line is read one step ahead of its handling, so that the word table can fetch the
  // slot of its word meanwhile. A line is still handled, its mark included, before a failure
  // to read the next one ends the run.
  std::u16string line, next;
  std::uint64_t position = 0;
  bool have_line = false;
  auto handle_line = [&] {
    marks.Update(position, SourceFile.Size());
    AddLineEntries(line, list);
  };
  for (;;) {
    bool have_next = false;
    if (!SourceFile.AtEnd()) {
      try {
        have_next = ReadSourceLine(next);
      } catch (...) {
        if (have_line) handle_line();
        throw;
      }
    }
    if (have_next) {
      std::size_t word_end = WordEnd(next);
      if (word_end != std::u16string::npos) WordTable.PrefetchSlot(next.substr(0, word_end));
    }
    if (have_line) handle_line();
    if (!have_next) break;
    line.swap(next);
    position = SourceFile.Position();
    have_line = true;
  }
  // Each word's frequency is looked up once, all together: the same value for every entry as
  // looking it up entry by entry, in a fraction of the time. The index of words is not needed
  // any more and gives its memory back first.
  WordTable.ReleaseIndex();
  AssignFrequencies(list);
  ConsoleWriteLine("");
}

}  // namespace tabulor
