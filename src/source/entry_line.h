// The parts of an entry line: its word and its key sequences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tabulor::source {

/// The longest word length an entry records; longer words count as this long.
inline constexpr std::size_t kMaxCharCount = 4;

constexpr bool IsLowerLatin(char16_t unit) { return unit >= u'a' && unit <= u'z'; }

/// Where the word of an entry line ends: at the first lower-case Latin letter from the line's
/// second unit on, so that the first unit always belongs to the word. npos for a line that
/// gives no entry.
constexpr std::size_t EntryWordEnd(std::u16string_view line) {
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (IsLowerLatin(line[i])) return i;
  }
  return std::u16string_view::npos;
}

/// Calls `each(key, ends_line)` for every key sequence of `keys`, the part of an entry line
/// after its word: every piece that a space follows is a key sequence, even an empty one; so is
/// non-empty text after the last space.
template <typename Each>
void ForEachKey(std::u16string_view keys, Each each) {
  std::size_t start = 0;
  for (;;) {
    std::size_t end = keys.find(u' ', start);
    bool ends_line = end == std::u16string_view::npos;
    if (ends_line) end = keys.size();
    if (ends_line && end == start) return;
    each(keys.substr(start, end - start), ends_line);
    if (ends_line) return;
    start = end + 1;
  }
}

}  // namespace tabulor::source
