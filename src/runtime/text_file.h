#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fd.h"

namespace tabulor {

/// One narrow text file, open for reading line by line or for writing bytes.
/// An empty path names the console: standard input for reading, standard output for writing.
struct TextFile {
  enum class State { kClosed, kReading, kWriting };

  std::string path;
  State state = State::kClosed;
  int descriptor = -1;
  Fd owned;  ///< the descriptor of a real file; empty for the console
  std::vector<char> buffer;
  std::size_t position = 0;  ///< next byte of the buffer to use
  std::size_t fill = 0;      ///< valid bytes in the buffer
};

/// Buffer size for console streams: one read delivers at most one typed line.
inline constexpr std::size_t kConsoleBufferSize = 128;
/// Buffer size for files, which are read and written in large blocks.
inline constexpr std::size_t kFileBufferSize = 64 * 1024;

void TextOpenRead(TextFile& file, std::string_view path);
/// The size in bytes of an open regular file; 0 for anything else.
std::size_t TextFileSize(const TextFile& file);
/// True when no byte is left to read.
bool TextAtEnd(TextFile& file);
/// The bytes of the current line, without its line end, which stays unread.
/// A CR before LF ends the line; any other CR is dropped. At the end of the file: "".
std::string TextReadLine(TextFile& file);
/// Moves past the end of the current line.
void TextSkipLine(TextFile& file);
/// TextReadLine and TextSkipLine at once, where the buffer holds the whole line with its LF and
/// the line has no CR but one right before the LF: gives the line as a view into the buffer,
/// valid until the next read, and returns true. Otherwise reads nothing and returns false.
bool TextTryViewLine(TextFile& file, std::string_view& line);
/// Creates the file (mode 0666 less the umask), or cuts an existing one to length 0.
void TextCreate(TextFile& file, std::string_view path);
void TextWrite(TextFile& file, std::string_view bytes);
/// Writes out what is buffered without closing.
void TextFlush(TextFile& file);
/// Writes out what is buffered and closes the file (the console stays open).
void TextClose(TextFile& file);

/// Writes all bytes to a descriptor, retrying interrupted and partial writes.
void WriteAll(int descriptor, std::string_view bytes);
/// Writes two runs of bytes, one after the other, as WriteAll does, in as few calls as it can.
void WriteAll(int descriptor, std::string_view first, std::string_view second);

}  // namespace tabulor
