#include "runtime/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runtime/failure.h"
#include "runtime/shortcuts.h"

namespace tabulor::runtime {
namespace {

void Attach(TextFile& file, std::string_view path, int console_descriptor, int flags) {
  file.path = std::string(path);
  file.position = 0;
  file.fill = 0;
  file.lines = 0;
  if (path.empty()) {
    file.descriptor = console_descriptor;
    file.buffer.resize(kConsoleBufferSize);
    return;
  }
  int fd = OpenRetrying(file.path.c_str(), flags, 0666);
  if (fd < 0) ThrowInOut(errno);
  file.owned = Fd(fd);
  file.descriptor = fd;
  file.buffer.resize(kFileBufferSize);
}

// Fetches the next block; false at the end of the file.
bool Refill(TextFile& file) {
  ssize_t n;
  do {
    n = ::read(file.descriptor, file.buffer.data(), file.buffer.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) ThrowInOut(errno);
  file.position = 0;
  file.fill = static_cast<std::size_t>(n);
  return n > 0;
}

bool HasByte(TextFile& file) { return file.position < file.fill || Refill(file); }

// The buffered bytes from the read position on, and the length of the part before the first LF
// among them (all of them, where `lf` is null).
struct TBuffered {
  const char* start;
  std::size_t size;
  const char* lf;
  std::size_t BeforeLf() const {
    return lf != nullptr ? static_cast<std::size_t>(lf - start) : size;
  }
};

TBuffered Buffered(const TextFile& file) {
  const char* start = file.buffer.data() + file.position;
  std::size_t size = file.fill - file.position;
  return {start, size, static_cast<const char*>(std::memchr(start, '\n', size))};
}

}  // namespace

void WriteAll(int descriptor, std::string_view bytes) { WriteAll(descriptor, bytes, {}); }

namespace {

bool message_lost = false;

}  // namespace

bool TryWriteAll(int descriptor, std::string_view first, std::string_view second) noexcept {
  try {
    WriteAll(descriptor, first, second);
    return true;
  } catch (...) {  // a Failure, or memory running out while it is made
    NoteLostMessage();
    return false;
  }
}

bool MessageLost() { return message_lost; }
void ForgetLostMessages() { message_lost = false; }
void NoteLostMessage() { message_lost = true; }

void WriteAll(int descriptor, std::string_view first, std::string_view second) {
  while (!first.empty() || !second.empty()) {
    iovec pieces[2] = {{const_cast<char*>(first.data()), first.size()},
                       {const_cast<char*>(second.data()), second.size()}};
    int count = first.empty() ? 1 : (second.empty() ? 1 : 2);
    ssize_t n = ::writev(descriptor, first.empty() ? pieces + 1 : pieces, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowInOut(errno);
    }
    auto written = static_cast<std::size_t>(n);
    std::size_t from_first = std::min(written, first.size());
    first.remove_prefix(from_first);
    second.remove_prefix(written - from_first);
  }
}

void TextOpenRead(TextFile& file, std::string_view path) {
  Attach(file, path, STDIN_FILENO, O_RDONLY);
  file.state = TextFile::State::kReading;
}

void TextRewind(TextFile& file) {
  if (::lseek(file.descriptor, 0, SEEK_SET) < 0) ThrowInOut(errno);
  file.position = 0;
  file.fill = 0;
  file.lines = 0;
}

bool TextAtEnd(TextFile& file) { return !HasByte(file); }

std::size_t TextFileSize(const TextFile& file) {
  struct stat status {};
  if (file.descriptor < 0 || ::fstat(file.descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    return 0;
  }
  return static_cast<std::size_t>(status.st_size);
}

std::string TextReadLine(TextFile& file) {
  file.line_ended_in_crlf = false;
  std::string line;
  while (HasByte(file)) {
    TBuffered bytes = Buffered(file);
    std::size_t limit = bytes.BeforeLf();
    auto* cr = static_cast<const char*>(std::memchr(bytes.start, '\r', limit));
    std::size_t take = cr != nullptr ? static_cast<std::size_t>(cr - bytes.start) : limit;
    line.append(bytes.start, take);
    file.position += take;
    if (cr == nullptr) {
      if (bytes.lf != nullptr) return line;  // the LF stays unread
      continue;
    }
    ++file.position;  // the CR is never part of the line
    if (HasByte(file) && file.buffer[file.position] == '\n') {
      file.line_ended_in_crlf = true;
      return line;
    }
  }
  return line;
}

void TextSkipLine(TextFile& file) {
  while (HasByte(file)) {
    TBuffered bytes = Buffered(file);
    file.position += bytes.BeforeLf();
    if (bytes.lf != nullptr) {
      ++file.position;
      return;
    }
  }
}

namespace {

// The line in place, where the buffer holds it whole with its LF and it has no CR but one right
// before the LF; false, reading nothing, otherwise.
bool TryViewLine(TextFile& file, std::string_view& line) {
  TBuffered bytes = Buffered(file);
  if (bytes.lf == nullptr) return false;
  std::string_view text(bytes.start, bytes.BeforeLf());
  bool crlf = !text.empty() && text.back() == '\r';
  if (crlf) text.remove_suffix(1);
  if (text.find('\r') != std::string_view::npos) return false;
  line = text;
  file.line_ended_in_crlf = crlf;
  file.position += bytes.BeforeLf() + 1;
  return true;
}

}  // namespace

std::size_t TextCountLinesUntil(TextFile& file, std::string_view stop) {
  const std::size_t kept = stop.size() + 2;  // enough of a line's start to tell `stop`
  std::size_t lines = 0;
  std::string start;
  while (HasByte(file)) {
    TBuffered bytes = Buffered(file);
    std::size_t take = bytes.BeforeLf();
    start.append(bytes.start, std::min(take, kept - std::min(start.size(), kept)));
    file.position += take;
    if (bytes.lf == nullptr) continue;
    ++file.position;
    std::string_view line = start;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == stop) return lines;
    ++lines;
    start.clear();
  }
  // A last line without LF counts too, unless it is `stop`.
  return lines + (start.empty() || start == stop ? 0 : 1);
}

std::string_view TextNextLine(TextFile& file, std::string& storage) {
  ++file.lines;
  std::string_view line;
  if (kShortcutsOn && TryViewLine(file, line)) return line;
  storage = TextReadLine(file);
  TextSkipLine(file);
  return storage;
}

void TextCreate(TextFile& file, std::string_view path) {
  Attach(file, path, STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
  file.state = TextFile::State::kWriting;
}

void TextCreate(TextFile& file, std::string_view path, Fd fd) {
  file.path = std::string(path);
  file.position = 0;
  file.fill = 0;
  file.lines = 0;
  file.descriptor = fd.get();
  file.owned = std::move(fd);
  file.buffer.resize(kFileBufferSize);
  file.state = TextFile::State::kWriting;
}

namespace {

// Notes `size` more bytes written to the file; where it writes back as it goes, hands every few
// megabytes to the disk without waiting for them. It is only a hint: a failure is passed over,
// and the sync that follows reports what matters.
void NoteWritten(TextFile& file, std::size_t size) {
  constexpr std::uint64_t kWriteBackBytes = 4 << 20;
  file.written += size;
  if (!file.write_back || file.written - file.written_back < kWriteBackBytes) return;
  ::sync_file_range(file.descriptor, static_cast<off64_t>(file.written_back),
                    static_cast<off64_t>(file.written - file.written_back), SYNC_FILE_RANGE_WRITE);
  file.written_back = file.written;
}

}  // namespace

void TextWrite(TextFile& file, std::string_view bytes) {
  std::size_t capacity = file.buffer.size();
  while (!bytes.empty()) {
    if (bytes.size() >= capacity && file.owned.valid()) {
      // A large piece goes straight out to a file, behind what is buffered, in one call. The
      // console gets only full buffers, so that a console message written between two pieces
      // (a progress mark) lands after the same bytes whatever the sizes of the pieces.
      std::size_t pending = file.fill;
      file.fill = 0;
      WriteAll(file.descriptor, std::string_view(file.buffer.data(), pending), bytes);
      NoteWritten(file, pending + bytes.size());
      return;
    }
    std::size_t take = std::min(capacity - file.fill, bytes.size());
    std::memcpy(file.buffer.data() + file.fill, bytes.data(), take);
    file.fill += take;
    bytes.remove_prefix(take);
    if (file.fill == capacity) TextFlush(file);
  }
}

void TextFlush(TextFile& file) {
  std::size_t pending = file.fill;
  file.fill = 0;
  WriteAll(file.descriptor, std::string_view(file.buffer.data(), pending));
  NoteWritten(file, pending);
}

void TextClose(TextFile& file) {
  if (file.state == TextFile::State::kWriting) TextFlush(file);
  file.state = TextFile::State::kClosed;
  file.descriptor = -1;
  if (file.owned.valid()) {
    int fd = file.owned.release();
    if (::close(fd) != 0 && errno != EINTR) ThrowInOut(errno);
  }
}

}  // namespace tabulor::runtime
