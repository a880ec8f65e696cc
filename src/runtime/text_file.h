// The converter's text files: reading, writing, line counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fd.h"

namespace tabulor::runtime {

/// The bytes of a file's buffer. They are not cleared when the buffer is made: only bytes that
/// were read or written into it are ever used.
class TFileBuffer {
 public:
  void resize(std::size_t size) {
    if (size == size_) return;
    bytes_ = std::make_unique_for_overwrite<char[]>(size);
    size_ = size;
  }
  char* data() { return bytes_.get(); }
  const char* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  char operator[](std::size_t index) const { return bytes_[index]; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
};

/// One narrow text file, open for reading line by line or for writing bytes.
/// An empty path names the console: standard input for reading, standard output for writing.
struct TextFile {
  enum class State { kClosed, kReading, kWriting };

  std::string path;
  State state = State::kClosed;
  int descriptor = -1;
  Fd owned;  ///< the descriptor of a real file; empty for the console
  TFileBuffer buffer;
  std::size_t position = 0;  ///< next byte of the buffer to use
  std::size_t fill = 0;      ///< valid bytes in the buffer
  std::uint64_t lines = 0;   ///< the lines TextNextLine has read, so that a finding names one
  bool line_ended_in_crlf = false;  ///< the last line TextNextLine read ended in CR LF
  /// Hands what is written to the disk as it goes, a few megabytes at a time, for a file that
  /// is synced once whole: the sync then waits for little more than the last piece.
  bool write_back = false;
  std::uint64_t written = 0;       ///< bytes written to the descriptor
  std::uint64_t written_back = 0;  ///< of those, handed to the disk
};

/// Buffer size for console streams: one read delivers at most one typed line.
inline constexpr std::size_t kConsoleBufferSize = 128;
/// Buffer size for files, which are read and written in large blocks.
inline constexpr std::size_t kFileBufferSize = 64 * 1024;

void TextOpenRead(TextFile& file, std::string_view path);
/// The size in bytes of an open regular file; 0 for anything else.
std::size_t TextFileSize(const TextFile& file);
/// Goes back to the first byte of a regular file open for reading.
void TextRewind(TextFile& file);
/// True when no byte is left to read.
bool TextAtEnd(TextFile& file);
/// The bytes of the current line, without its line end, which stays unread.
/// A CR before LF ends the line; any other CR is dropped. At the end of the file: "".
std::string TextReadLine(TextFile& file);
/// Moves past the end of the current line.
void TextSkipLine(TextFile& file);
/// TextReadLine then TextSkipLine: the current line, and past its end; the line is counted in
/// `lines`. Where the buffer holds the whole line with its LF and the line has no CR but one
/// right before the LF, the line is seen in place, valid until the next read; otherwise (and
/// always in the plain build) it is copied to `storage`.
std::string_view TextNextLine(TextFile& file, std::string& storage);
/// Counts the lines from the current position up to the first line that is `stop` (with an LF or
/// a CR LF after it), or to the end of the file, and moves past them. The count is an estimate
/// for making room: a CR elsewhere in a line, which TextReadLine drops, is taken as it is.
std::size_t TextCountLinesUntil(TextFile& file, std::string_view stop);
/// Creates the file (mode 0666 less the umask), or cuts an existing one to length 0.
void TextCreate(TextFile& file, std::string_view path);
/// Writes to a file created already, `fd`, which the text file takes over; `path` names it.
void TextCreate(TextFile& file, std::string_view path, Fd fd);
void TextWrite(TextFile& file, std::string_view bytes);
/// Writes out what is buffered without closing.
void TextFlush(TextFile& file);
/// Writes out what is buffered and closes the file (the console stays open).
void TextClose(TextFile& file);

/// Writes all bytes to a descriptor, retrying interrupted and partial writes.
void WriteAll(int descriptor, std::string_view bytes);
/// Writes two runs of bytes, one after the other, as WriteAll does, in as few calls as it can.
void WriteAll(int descriptor, std::string_view first, std::string_view second);
/// WriteAll for a message that the run goes on without where it cannot be written (a closed or
/// full standard error): false then, and no failure; MessageLost tells it afterwards.
bool TryWriteAll(int descriptor, std::string_view first, std::string_view second = {}) noexcept;
/// Whether a message has been passed over since the process started or ForgetLostMessages: a
/// run whose messages did not all get out must not end as if they had.
bool MessageLost();
void ForgetLostMessages();
/// Takes note that a message was passed over.
void NoteLostMessage();

}  // namespace tabulor::runtime
