/*
 * Writes the planned source table and the frequency rows, each through a block buffer. The table
 * is put together as UTF-16 units and split into bytes, while the rows go out as narrow text. The
 * plans have already settled what is left out, so nothing is checked here.
 */
#include "source_format/source_text.h"

#include <string>

#include "runtime/byte_order_marks.h"
#include "runtime/encoding.h"
#include "runtime/line_buffer.h"
#include "source/source_file.h"

namespace tabulor::source_format {
namespace {

constexpr std::size_t kBlockBytes = 256 * 1024;

// Splits each unit by value, so the bytes do not depend on the machine's byte order: U+4E2D gives
// 2D, then 4E. A surrogate pair goes out as its two units in turn.
void AppendUnits(std::u16string_view text, std::string& out) {
  for (char16_t unit : text) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  }
}

void AppendLineEnd(std::string& out) {
  AppendUnits(std::u16string_view(u"\r\n"), out);
  static_assert(source::kCarriageReturn == u'\r' && source::kLineFeed == u'\n');
}

}  // namespace

void WriteSourceTable(runtime::TextFile& file, const TDescriptionPlan& description,
                      const TLinePlan& lines, const source::TEntryList& list) {
  runtime::TLineBuffer block(file, kBlockBytes);
  std::string bytes;
  auto put_line = [&](std::u16string_view text) {
    bytes.clear();
    AppendUnits(text, bytes);
    AppendLineEnd(bytes);
    block.Put(bytes);
  };
  bytes.clear();
  AppendUnits(std::u16string_view(&runtime::kUtf16ByteOrderMark, 1), bytes);
  block.Put(bytes);
  put_line(u"[Description]");
  for (const std::u16string& line : description.lines) put_line(line);
  if (!description.ends_section) put_line(u"[Text]");
  std::u16string text;
  for (std::size_t line = 0; line < lines.Lines(); ++line) {
    std::span<const std::uint32_t> entries = lines.Line(line);
    // The entries of a line share one word, so the first gives it for all. Each planned line must
    // hold at least one entry for front() to be valid.
    text.assign(list.Word(*list.Added(entries.front())));
    bool last_empty = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // No space stands between the word and the first code. Codes ab and "" give the word, "ab",
      // one space from here and a second one after the loop.
      if (i != 0) text += u' ';
      std::u16string code = runtime::NarrowToWide(list.Code(*list.Added(entries[i])));
      last_empty = code.empty();
      text += code;
    }
    // A space ends each code but the last; an empty last code needs its own.
    if (last_empty) text += u' ';
    put_line(text);
  }
  block.Flush();
}

void WriteFrequencyRows(runtime::TextFile& file, const TFrequencyRows& rows) {
  runtime::TLineBuffer block(file, kBlockBytes);
  for (const TFrequencyRow& row : rows.rows) {
    block.PutLine(' ', {row.word, std::to_string(row.value)});
  }
  block.Put("END\n");
  block.Flush();
}

}  // namespace tabulor::source_format
