#include "writer/write_table.h"

#include <charconv>

#include "runtime/console.h"
#include "runtime/encoding.h"
#include "runtime/progress.h"
#include "runtime/text_file.h"
#include "writer/header.h"

namespace tabulor {

void AppendTableLine(const TCChar& entry, bool narrow_is_utf8, std::string& out) {
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, entry.Freq).ptr;
  std::string_view frequency(digits, static_cast<std::size_t>(end - digits));
  if (narrow_is_utf8) {
    out += entry.Code.view();
    out += '\t';
    out += entry.Chars.narrow();
    out += '\t';
    out += frequency;
  } else {
    // The key sequence and its tab are converted as one narrow string, as is the frequency.
    std::string code = std::string(entry.Code.view()) + '\t';
    AppendNarrowToUtf8(code, out);
    AppendWideToUtf8(entry.Chars.view(), out);
    out += '\t';
    AppendNarrowToUtf8(frequency, out);
  }
  out += '\n';
}

void WriteTable(const std::string& out_file_name, const TEntryList& list) {
  std::string header = WideToUtf8(BuildHeader(list));

  TextFile file;
  TextCreate(file, out_file_name);
  TextWrite(file, header);
  header = std::string();

  ConsoleWrite("Writing...  ");
  ProgressMarks marks;
  std::size_t count = list.Count();
  bool narrow_is_utf8 = encoding::NarrowIsUtf8();
  // Lines for a file are gathered into pieces of some kilobytes: the file sees the same bytes,
  // with far fewer calls. On the console each line goes out by itself, so that its bytes and
  // the progress marks interleave as they always have.
  const std::size_t piece_size = out_file_name.empty() ? 0 : 64 * 1024;
  std::string piece;
  piece.reserve(piece_size + 1024);
  // The sorted entries lie scattered in memory: fetch each entry, then its code and word
  // record, then the word's text, some lines before they are written.
  constexpr std::size_t kAhead = 24;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) list.Prefetch(i + kAhead);
    if (i + kAhead * 2 / 3 < count) {
      const TCChar& ahead = list[i + kAhead * 2 / 3];
      ahead.Code.Prefetch();
      ahead.Chars.Prefetch();
    }
    if (i + kAhead / 3 < count) list[i + kAhead / 3].Chars.PrefetchText(narrow_is_utf8);
    marks.Update(i, count);
    AppendTableLine(list[i], narrow_is_utf8, piece);
    if (piece.size() >= piece_size) {
      TextWrite(file, piece);
      piece.clear();
    }
  }
  TextWrite(file, piece);
  TextWrite(file, "END_TABLE\n");
  TextClose(file);
  ConsoleWriteLine("");
  ConsoleWriteLine("OK");
}

}  // namespace tabulor
