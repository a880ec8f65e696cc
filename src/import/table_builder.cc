#include "import/table_builder.h"

#include <algorithm>
#include <limits>

#include "import/line_reader.h"
#include "runtime/ascii.h"
#include "runtime/encoding.h"
#include "source/entry_line.h"

namespace tabulor::import {

TTableBuilder::TTableBuilder(source::TLocatedTable& table)
    : table_(table),
      narrow_is_utf8_(runtime::encoding::NarrowIsUtf8()),
      ascii_in_process_(runtime::encoding::AsciiConvertsInProcess()) {}

void TTableBuilder::ReserveFor(std::size_t bytes) {
  // A line of a word and its code takes some 14 to 21 bytes, and most tables give a word more
  // than one code: a word for every 64 bytes leaves room beside the entries' own.
  table_.entries.Words().Reserve(bytes / 64);
}

void TTableBuilder::KeepCode(std::string_view code, runtime::ShortNarrowText& kept) {
  // Codes are nearly always ASCII, which every in-process conversion keeps as it is, and in a
  // UTF-8 locale the UTF-8 text is its own narrow form; a short one is kept in place.
  if (narrow_is_utf8_ || (ascii_in_process_ && runtime::IsAscii(code))) {
    if (code.size() > runtime::ShortNarrowText::kInPlace) {
      kept = runtime::ShortNarrowText::Store(code, table_.entries.Texts());
      return;
    }
    std::uint64_t bytes = 0;
    for (std::size_t at = 0; at < code.size(); ++at) {
      bytes |= std::uint64_t{static_cast<unsigned char>(code[at])} << (8 * at);
    }
    kept.SetInPlace(bytes, code.size());
    return;
  }
  code_.clear();
  std::size_t bad = 0;
  AppendUtf8AsUtf16(code, code_, bad);
  kept = runtime::ShortNarrowText::Store(runtime::WideToNarrow(code_), table_.entries.Texts());
}

void TTableBuilder::Add(std::string_view word, std::string_view code, std::int32_t freq,
                        std::uint64_t line) {
  TWaiting& entry = waiting_[waiting_count_];
  entry.word.clear();
  std::size_t bad = 0;
  AppendUtf8AsUtf16(word, entry.word, bad);
  entry.hash = source::TWordTable::HashOf(entry.word);
  table_.entries.Words().PrefetchSlot(entry.hash);
  KeepCode(code, entry.code);
  entry.freq = freq;
  entry.line = line;
  longest_code_ = std::max(longest_code_, code.size());
  if (++waiting_count_ == kBatch) Flush();
}

void TTableBuilder::Flush() {
  source::TEntryList& list = table_.entries;
  for (std::size_t i = 0; i < waiting_count_; ++i) {
    const TWaiting& waiting = waiting_[i];
    source::TWordRef chars{list.Words().Intern(waiting.word, waiting.hash)};
    source::TCChar& entry = list.Append();
    entry.Chars = chars;
    entry.CharCount =
        static_cast<std::uint8_t>(std::min(waiting.word.size(), source::kMaxCharCount));
    entry.Code = waiting.code;
    entry.Freq = waiting.freq;
    table_.entry_lines.Add(waiting.line, 1);
  }
  waiting_count_ = 0;
}

void TTableBuilder::SetValue(std::string_view key, std::string_view value, std::uint64_t line) {
  std::u16string wide;
  std::size_t bad = 0;
  AppendUtf8AsUtf16(value, wide, bad);
  source::StoreDescriptionValue(key, wide, table_.info, table_.rule);
  table_.KeepKeyLine(key, line);
}

void TTableBuilder::SetValue(std::string_view key, std::size_t value, std::uint64_t line) {
  SetValue(key, std::to_string(std::min<std::size_t>(value, 0xFF)), line);
}

void NumberInFileOrder(source::TLocatedTable& table) {
  source::TEntryList& entries = table.entries;
  table.frequencies_keep_order_only = true;
  std::size_t count = entries.Count();
  for (std::size_t number = 0; number < count; ++number) {
    entries.Added(number)->Freq = static_cast<std::int32_t>(
        std::min<std::size_t>(count - number, std::numeric_limits<std::int32_t>::max()));
  }
}

}  // namespace tabulor::import
