/*
 * Reads the file through one loop, ForEachLine: ReadText joins the lines to the end, while Read
 * lets an observer stop early. Both go on from the file's current position, so a second reading
 * does not start over.
 */
#include "writer/header_reader.h"

#include "runtime/encoding.h"

namespace tabulor::writer {

THeaderReader::THeaderReader(std::string_view path) { runtime::TextOpenRead(file_, path); }

template <typename Handle>
void THeaderReader::ForEachLine(Handle handle) {
  std::string storage;  // a line that cannot be seen in place in the file's buffer
  while (!runtime::TextAtEnd(file_)) {
    // The view may point into the file's buffer or `storage`, so a handler must copy what it
    // keeps.
    std::string_view bytes = runtime::TextNextLine(file_, storage);
    if (!handle(THeaderLine{file_.lines, bytes, file_.line_ended_in_crlf})) return;
  }
}

std::u16string THeaderReader::ReadText() {
  std::u16string text;
  ForEachLine([&text](const THeaderLine& line) {
    text += runtime::NarrowToWide(line.bytes);
    text += u'\n';
    return true;
  });
  return text;
}

void THeaderReader::Read(THeaderObserver& observer) {
  ForEachLine([&observer](const THeaderLine& line) { return observer.Line(line); });
}

void THeaderReader::Close() { runtime::TextClose(file_); }

}  // namespace tabulor::writer
