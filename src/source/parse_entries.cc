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

// A key sequence in the locale's character set, made in `out`. Keys are nearly always ASCII,
// which the in-process conversions keep as it is.
void ConvertKey(std::u16string_view key, bool ascii_in_process, std::string& out) {
  if (ascii_in_process &&
      std::all_of(key.begin(), key.end(), [](char16_t unit) { return unit < 0x80; })) {
    out.resize(key.size());
    std::transform(key.begin(), key.end(), out.begin(),
                   [](char16_t unit) { return static_cast<char>(unit); });
  } else {
    out = WideToNarrow(key);
  }
}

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
  AddLineEntries(line, word_end, TWordTable::HashOf(line.substr(0, word_end)),
                 encoding::AsciiConvertsInProcess(), list);
}

void AddLineEntries(std::u16string_view line, std::size_t word_end, std::uint32_t word_hash,
                    bool ascii_in_process, TEntryList& list) {
  std::u16string_view word = line.substr(0, word_end);
  std::u16string_view rest = line.substr(word_end);

  TWordRef chars{WordTable.Intern(word, word_hash)};
  auto char_count = static_cast<std::uint8_t>(std::min(word.size(), kMaxCharCount));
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
  std::string code;

  // Every piece that a space follows is a key sequence, even an empty one; so is non-empty
  // text after the last space.
  std::size_t start = 0;
  for (;;) {
    // One pass finds the key's end, sees whether it is ASCII and narrows its first units.
    constexpr std::size_t kShort = ShortNarrowText::kInPlace;
    std::uint64_t narrowed = 0;
    char16_t units_seen = 0;
    std::size_t end = start;
    for (; end < rest.size() && rest[end] != u' '; ++end) {
      units_seen |= rest[end];
      if (end - start < kShort) narrowed |= std::uint64_t{rest[end] & 0xFFu} << (8 * (end - start));
    }
    bool ends_line = end == rest.size();
    std::size_t length = end - start;
    if (ends_line && length == 0) break;
    ShortNarrowText code_text;
    std::size_t code_size = length;
    if (ascii_in_process && units_seen < 0x80 && length <= kShort) {
      code_text.SetInPlace(narrowed, length);
    } else {
      ConvertKey(rest.substr(start, length), ascii_in_process, code);
      code_text = ShortNarrowText::Store(code);
      code_size = code.size();
    }
    TElementText element_text;
    if (keeps_element_text) {
      std::size_t after = ends_line ? tail_start : tail_start + code_size + 1;
      element_text = ElementTexts.Add(line_keys, std::min(after, converted_keys.size()));
      tail_start = after;
    }
    // The entry is filled where it is kept, field by field.
    TCChar& entry = list.Append();
    entry.Chars = chars;
    entry.CharCount = char_count;
    entry.Code = code_text;
    entry.ElementText = element_text;
    if (ends_line) break;
    start = end + 1;
  }
}

void AssignFrequencies(TEntryList& list) {
  WordTable.LookUpFrequencies();
  for (std::size_t i = 0; i < list.Count(); ++i) {
    TCChar* entry = list.Record(i);
    entry->Freq = WordTable[entry->Chars.index].Freq;
  }
}

namespace {

// Entry lines read ahead of their handling, so that the slots of their words in the word table
// can be fetched meanwhile. Lines are seen in place in the source file's buffer where they can
// be; a batch ends before a line that would fill the buffer again, which would move them.
class TLineBatch {
 public:
  static constexpr std::size_t kLines = 16;

  /// Reads up to kLines lines. A read that fails leaves the lines before it in the batch.
  void Read() {
    count_ = 0;
    while (count_ < kLines && !SourceFile.AtEnd()) {
      Line& line = lines_[count_];
      if (!SourceFile.TryViewLine(line.text)) {
        if (count_ > 0) break;
        if (!ReadSourceLine(line.text, line.storage)) break;
      }
      line.position = SourceFile.Position();
      line.word_end = WordEnd(line.text);
      if (line.word_end != std::u16string::npos) {
        line.word_hash = TWordTable::HashOf(line.text.substr(0, line.word_end));
        WordTable.PrefetchSlot(line.word_hash);
      }
      ++count_;
    }
  }

  /// Handles the lines read, each with its progress mark first.
  void Handle(ProgressMarks& marks, TEntryList& list) {
    bool ascii_in_process = encoding::AsciiConvertsInProcess();
    for (std::size_t i = 0; i < count_; ++i) {
      const Line& line = lines_[i];
      marks.Update(line.position, SourceFile.Size());
      if (line.word_end != std::u16string::npos) {
        AddLineEntries(line.text, line.word_end, line.word_hash, ascii_in_process, list);
      }
    }
    count_ = 0;
  }

  std::size_t size() const { return count_; }

 private:
  struct Line {
    std::u16string_view text;
    std::u16string storage;      ///< the line, where it could not be seen in place
    std::uint64_t position = 0;  ///< where the source file stood after the line
    std::size_t word_end = 0;
    std::uint32_t word_hash = 0;
  };
  Line lines_[kLines];
  std::size_t count_ = 0;
};

}  // namespace

void ParseEntries(TEntryList& list) {
  ConsoleWrite("Reading...  ");
  ProgressMarks marks;
  // Lines are handled in small batches after they are read; a line is still handled, its mark
  // included, before a failure to read a later one ends the run.
  // A table holds, as a rule, no more distinct words than a 32nd of its entry lines' units:
  // the word table is made that large at once rather than grown on the way. Only the units
  // after "[Text]" count, so that a long description reserves nothing.
  std::uint64_t entry_units =
      SourceFile.Size() > SourceFile.Position() ? SourceFile.Size() - SourceFile.Position() : 0;
  WordTable.Reserve(entry_units / 32);
  TLineBatch batch;
  for (;;) {
    try {
      batch.Read();
    } catch (...) {
      batch.Handle(marks, list);
      throw;
    }
    if (batch.size() == 0) break;
    batch.Handle(marks, list);
  }
  // Each word's frequency is looked up once, all together: the same value for every entry as
  // looking it up entry by entry, in a fraction of the time. The index of words is not needed
  // any more and gives its memory back first.
  WordTable.ReleaseIndex();
  AssignFrequencies(list);
  ConsoleWriteLine("");
}

}  // namespace tabulor
