#include "source/line_entries.h"

#include <algorithm>
#include <optional>
#include <string>

#include "runtime/ascii.h"
#include "runtime/encoding.h"
#include "source/entry_line.h"

namespace tabulor::source {
namespace {

std::uint8_t CharCountOf(std::u16string_view word) {
  return static_cast<std::uint8_t>(std::min(word.size(), kMaxCharCount));
}

// One-unit words keep element texts while MaxElement is 2.
bool KeepsElementText(std::u16string_view word, std::uint8_t max_element) {
  return word.size() == 1 && max_element == 2;
}

// A key sequence in the locale's character set. Keys are nearly always ASCII, which the
// in-process conversions keep as it is.
void ConvertKey(std::u16string_view key, bool ascii_in_process, std::string& out) {
  if (ascii_in_process && runtime::IsAscii(key)) {
    out.resize(key.size());
    std::transform(key.begin(), key.end(), out.begin(),
                   [](char16_t unit) { return static_cast<char>(unit); });
  } else {
    out = runtime::WideToNarrow(key);
  }
}

// A key as it is kept in its entry. The caller has found the key's end, seen whether its units
// are all ASCII (`units_seen` is their OR) and narrowed its first units on the way; a short
// ASCII key is kept from those bytes, any other converted. `size` is set to the kept bytes.
runtime::ShortNarrowText KeepKey(std::u16string_view key, std::uint64_t narrowed,
                                 char16_t units_seen, bool ascii_in_process, TEntryList& list,
                                 std::string& scratch, std::size_t& size) {
  runtime::ShortNarrowText code;
  if (ascii_in_process && units_seen < 0x80 && key.size() <= runtime::ShortNarrowText::kInPlace) {
    code.SetInPlace(narrowed, key.size());
    size = key.size();
  } else {
    ConvertKey(key, ascii_in_process, scratch);
    code = runtime::ShortNarrowText::Store(scratch, list.Texts());
    size = scratch.size();
  }
  return code;
}

// The element tails of one line: each entry keeps the text after its key sequence and the
// space that follows it, or the key sequence itself when it ends the line. Key sequences hold
// no space, so each of those texts is a tail of the converted key part, which is stored once.
class TLineTails {
 public:
  TLineTails(std::u16string_view keys, TEntryList& list)
      : list_(list),
        line_keys_(runtime::NarrowText::Store(runtime::WideToNarrow(keys), list.Texts())),
        size_(line_keys_.view(list.Texts()).size()) {}

  /// The tail for the next key, whose converted form has `code_size` bytes.
  TElementText Next(std::size_t code_size, bool ends_line) {
    std::size_t after = ends_line ? start_ : start_ + code_size + 1;
    TElementText text = list_.ElementTexts().Add(line_keys_, std::min(after, size_));
    start_ = after;
    return text;
  }

 private:
  TEntryList& list_;
  runtime::NarrowText line_keys_;
  std::size_t size_;
  std::size_t start_ = 0;  // where the current key sequence begins in the converted keys
};

}  // namespace

void AddLineEntries(std::u16string_view line, std::uint8_t max_element, TEntryList& list) {
  std::size_t word_end = EntryWordEnd(line);
  if (word_end == std::u16string_view::npos) return;
  AddLineEntries(line, word_end, TWordTable::HashOf(line.substr(0, word_end)),
                 runtime::encoding::AsciiConvertsInProcess(), max_element, list);
}

void AddLineEntries(std::u16string_view line, std::size_t word_end, std::uint32_t word_hash,
                    bool ascii_in_process, std::uint8_t max_element, TEntryList& list) {
  std::u16string_view word = line.substr(0, word_end);
  std::u16string_view keys = line.substr(word_end);
  TWordRef chars{list.Words().Intern(word, word_hash)};
  std::uint8_t char_count = CharCountOf(word);
  std::optional<TLineTails> tails;
  if (KeepsElementText(word, max_element)) tails.emplace(keys, list);
  std::string scratch;

  // The keys are split as ForEachKey splits them, but in one pass per key that also sees
  // whether it is ASCII and narrows its first units: nearly every key is short ASCII, and is
  // then kept without a second look at its units. The plain build splits with ForEachKey.
  std::size_t start = 0;
  for (;;) {
    constexpr std::size_t kShort = runtime::ShortNarrowText::kInPlace;
    std::uint64_t narrowed = 0;
    char16_t units_seen = 0;
    std::size_t end = start;
    for (; end < keys.size() && keys[end] != u' '; ++end) {
      units_seen |= keys[end];
      if (end - start < kShort) narrowed |= std::uint64_t{keys[end] & 0xFFu} << (8 * (end - start));
    }
    bool ends_line = end == keys.size();
    if (ends_line && end == start) break;
    std::size_t code_size = 0;
    // The entry is filled where it is kept, field by field.
    TCChar& entry = list.Append();
    entry.Chars = chars;
    entry.CharCount = char_count;
    entry.Code = KeepKey(keys.substr(start, end - start), narrowed, units_seen, ascii_in_process,
                         list, scratch, code_size);
    if (tails) entry.ElementText = tails->Next(code_size, ends_line);
    if (ends_line) break;
    start = end + 1;
  }
}

void AddLineEntriesPlain(std::u16string_view line, std::uint8_t max_element,
                         const freq::TFrequencyList& frequencies, TEntryList& list) {
  std::size_t word_end = EntryWordEnd(line);
  if (word_end == std::u16string_view::npos) return;
  std::u16string_view word = line.substr(0, word_end);
  std::u16string_view keys = line.substr(word_end);
  bool keeps_element_text = KeepsElementText(word, max_element);
  ForEachKey(keys, [&](std::u16string_view key, bool ends_line) {
    TCChar& entry = list.Append();
    entry.Chars = TWordRef{list.Words().Add(word)};
    entry.CharCount = CharCountOf(word);
    entry.Code = runtime::ShortNarrowText::Store(runtime::WideToNarrow(key), list.Texts());
    if (keeps_element_text) {
      // The text after this key and its space, or the key itself when it ends the line.
      std::size_t key_start = static_cast<std::size_t>(key.data() - keys.data());
      std::u16string_view tail =
          ends_line ? key : keys.substr(std::min(keys.size(), key_start + key.size() + 1));
      runtime::NarrowText text =
          runtime::NarrowText::Store(runtime::WideToNarrow(tail), list.Texts());
      entry.ElementText = list.ElementTexts().Add(text, 0);
    }
    entry.Freq = freq::LookupFrequency(frequencies, word);
  });
}

void AssignFrequencies(const freq::TFrequencyList& frequencies, TEntryList& list) {
  TWordTable& words = list.Words();
  words.LookUpFrequencies(frequencies);
  for (std::size_t i = 0; i < list.Count(); ++i) {
    TCChar* entry = list.Added(i);
    entry->Freq = words.Freq(entry->Chars.index);
  }
}

}  // namespace tabulor::source
