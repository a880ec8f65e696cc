#include "writer/write_table.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/console.h"
#include "runtime/encoding.h"
#include "runtime/line_buffer.h"
#include "runtime/prefetch.h"
#include "runtime/progress.h"
#include "runtime/shortcuts.h"
#include "runtime/text_file.h"
#include "writer/header.h"

namespace tabulor::writer {

namespace {

constexpr std::size_t kFrequencyRoom = 11;  // "-2147483648"
constexpr std::size_t kCopySlack = runtime::TTextArena<char>::kReadableBytes;

// The room that PutUtf8TableLine needs for an entry with this code and word.
std::size_t Utf8LineRoom(const runtime::ShortNarrowText& code, std::string_view code_text,
                         std::string_view word) {
  std::size_t code_room = code.InPlace() ? kCopySlack : code_text.size();
  return code_room + word.size() + kFrequencyRoom + 3 + kCopySlack;
}

// Copies a narrow text to `out`, which has room for its bytes and kCopySlack more, and gives
// its end. A short text is copied a fixed number of bytes at a time, which costs no call; what
// is copied beyond its end is written over, or lies beyond the line.
template <std::size_t kBytes>
char* PutText(const runtime::TInlineNarrowText<kBytes>& text,
              const runtime::TTextArena<char>& arena, char* out) {
  static_assert(kBytes <= kCopySlack);
  if (text.InPlace()) return out + text.CopyInPlace(out);
  std::string_view stored = text.view(arena);  // in an arena, readable kCopySlack bytes on
  std::memcpy(out, stored.data(), stored.size() <= kCopySlack ? kCopySlack : stored.size());
  return out + stored.size();
}

// The table line where narrow text is UTF-8 and so already the output's: the texts are copied
// as they are, at `out`, which has Utf8LineRoom bytes. Returns the line's end. Kept inline in
// the writer's loop, where it runs once per entry.
[[gnu::always_inline]] inline char* PutUtf8TableLine(const source::TEntryList& list,
                                                     const source::TCChar& entry, char* out) {
  const source::TWordTable& words = list.Words();
  out = PutText(entry.Code, list.Texts(), out);
  *out++ = '\t';
  out = PutText(words.NarrowRecord(entry.Chars.index), words.NarrowTexts(), out);
  *out++ = '\t';
  out = std::to_chars(out, out + kFrequencyRoom, entry.Freq).ptr;
  *out++ = '\n';
  return out;
}

std::size_t Utf8LineRoom(const source::TEntryList& list, const source::TCChar& entry) {
  return Utf8LineRoom(entry.Code, list.Code(entry), list.NarrowWord(entry));
}

}  // namespace

void AppendTableLine(const source::TEntryList& list, const source::TCChar& entry,
                     bool narrow_is_utf8, std::string& out) {
  if (narrow_is_utf8) {
    std::size_t at = out.size();
    out.resize(at + Utf8LineRoom(list, entry));
    char* end = PutUtf8TableLine(list, entry, out.data() + at);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return;
  }
  // The key sequence and its tab are converted as one narrow string, as is the frequency.
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, entry.Freq).ptr;
  std::string code = std::string(list.Code(entry)) + '\t';
  runtime::AppendNarrowToUtf8(code, out);
  runtime::AppendWideToUtf8(list.Word(entry), out);
  out += '\t';
  runtime::AppendNarrowToUtf8(std::string_view(digits, static_cast<std::size_t>(end - digits)),
                              out);
  out += '\n';
}

namespace {

// The lines of the body, gathered into pieces a little over the file's buffer, which then
// passes each piece on whole: the file sees the same bytes, with far fewer calls.
class TPieces {
 public:
  static constexpr std::size_t kSize = 72 * 1024;

  TPieces(runtime::TextFile& file, const source::TEntryList& list)
      : list_(list), buffer_(file, kSize) {}

  void Add(const source::TCChar& entry, bool narrow_is_utf8) {
    if (narrow_is_utf8) {
      // The formatter's UTF-8 case, straight into the piece.
      if (char* out = buffer_.Room(Utf8LineRoom(list_, entry))) {
        buffer_.Commit(PutUtf8TableLine(list_, entry, out));
        return;
      }
    }
    line_.clear();
    AppendTableLine(list_, entry, narrow_is_utf8, line_);
    buffer_.Put(line_);
  }

  void Flush() { buffer_.Flush(); }

 private:
  const source::TEntryList& list_;
  runtime::TLineBuffer buffer_;
  std::string line_;
};

}  // namespace

void WriteTable(const std::string& out_file_name, const source::TEntryList& list) {
  std::string header = runtime::WideToUtf8(BuildHeader(list));

  runtime::TextFile file;
  runtime::TextCreate(file, out_file_name);
  runtime::TextWrite(file, header);
  header = std::string();

  runtime::ConsoleWrite("Writing...  ");
  runtime::TProgressMarks marks;
  std::size_t count = list.Count();
  bool narrow_is_utf8 = runtime::encoding::NarrowIsUtf8();
  // On the console each line goes out by itself, so that its bytes and the progress marks
  // interleave as they always have; so does every line in the plain build.
  bool by_line = out_file_name.empty() || !runtime::kShortcutsOn;
  const source::TWordTable& words = list.Words();
  TPieces pieces(file, list);
  std::string line;
  // The sorted entries lie scattered in memory. They are taken a block at a time: first every
  // entry of the block is fetched, then every code and word record, then every word's text,
  // so that the fetches of a block overlap, and then the lines are written.
  constexpr std::size_t kBlock = 64;
  const source::TCChar* block[kBlock];
  for (std::size_t start = 0; start < count; start += kBlock) {
    std::size_t size = std::min(kBlock, count - start);
    for (std::size_t k = 0; k < size; ++k) {
      block[k] = &list.Listed(start + k);
      runtime::PrefetchMemory(block[k]);
    }
    for (std::size_t k = 0; k < size; ++k) {
      block[k]->Code.Prefetch(list.Texts());
      words.PrefetchRecord(block[k]->Chars.index);
    }
    for (std::size_t k = 0; k < size; ++k)
      words.PrefetchText(block[k]->Chars.index, narrow_is_utf8);
    for (std::size_t k = 0; k < size; ++k) {
      marks.Update(start + k, count);
      if (by_line) {
        line.clear();
        AppendTableLine(list, *block[k], narrow_is_utf8, line);
        runtime::TextWrite(file, line);
      } else {
        pieces.Add(*block[k], narrow_is_utf8);
      }
    }
  }
  pieces.Flush();
  runtime::TextWrite(file, "END_TABLE\n");
  runtime::TextClose(file);
  runtime::ConsoleWriteLine("");
  runtime::ConsoleWriteLine("OK");
}

}  // namespace tabulor::writer
