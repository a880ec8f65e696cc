#include "import/table_builder.h"

#include <algorithm>
#include <limits>

#include "import/line_reader.h"
#include "runtime/ascii.h"
#include "runtime/encoding.h"
#include "source/entry_line.h"

namespace tabulor::import {

void TTableBuilder::Add(std::string_view word, std::string_view code, std::int32_t freq,
                        std::uint64_t line) {
  source::TEntryList& list = table_.entries;
  word_.clear();
  std::size_t bad = 0;
  AppendUtf8AsUtf16(word, word_, bad);
  source::TWordRef chars{list.Words().Intern(word_)};
  runtime::ShortNarrowText kept;
  // Codes are nearly always ASCII, which every in-process conversion keeps as it is, and in a
  // UTF-8 locale the UTF-8 text is its own narrow form.
  bool as_it_is = runtime::encoding::NarrowIsUtf8() ||
                  (runtime::encoding::AsciiConvertsInProcess() && runtime::IsAscii(code));
  if (as_it_is) {
    kept = runtime::ShortNarrowText::Store(code, list.Texts());
  } else {
    code_.clear();
    AppendUtf8AsUtf16(code, code_, bad);
    kept = runtime::ShortNarrowText::Store(runtime::WideToNarrow(code_), list.Texts());
  }
  source::TCChar& entry = list.Append();
  entry.Chars = chars;
  entry.CharCount = static_cast<std::uint8_t>(std::min(word_.size(), source::kMaxCharCount));
  entry.Code = kept;
  entry.Freq = freq;
  table_.entry_lines.Add(line, 1);
  longest_code_ = std::max(longest_code_, code.size());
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
