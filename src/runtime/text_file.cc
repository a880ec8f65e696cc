#include "runtime/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runtime/failure.h"

namespace tabulor {
namespace {

void Attach(TextFile& file, std::string_view path, int console_descriptor, int flags) {
  file.path = std::string(path);
  file.position = 0;
  file.fill = 0;
  if (path.empty()) {
    file.descriptor = console_descriptor;
    file.buffer.resize(kConsoleBufferSize);
    return;
  }
  int fd;
  do {
    fd = ::open(file.path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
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

}  // namespace

void WriteAll(int descriptor, std::string_view bytes) { WriteAll(descriptor, bytes, {}); }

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

bool TextAtEnd(TextFile& file) { return !HasByte(file); }

std::size_t TextFileSize(const TextFile& file) {
  struct stat status {};
  if (file.descriptor < 0 || ::fstat(file.descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    return 0;
  }
  return static_cast<std::size_t>(status.st_size);
}

std::string TextReadLine(TextFile& file) {
  std::string line;
  while (HasByte(file)) {
    const char* start = file.buffer.data() + file.position;
    std::size_t available = file.fill - file.position;
    auto* lf = static_cast<const char*>(std::memchr(start, '\n', available));
    std::size_t limit = lf != nullptr ? static_cast<std::size_t>(lf - start) : available;
    auto* cr = static_cast<const char*>(std::memchr(start, '\r', limit));
    std::size_t take = cr != nullptr ? static_cast<std::size_t>(cr - start) : limit;
    line.append(start, take);
    file.position += take;
    if (cr == nullptr) {
      if (lf != nullptr) return line;  // the LF stays unread
      continue;
    }
    ++file.position;  // the CR is never part of the line
    if (HasByte(file) && file.buffer[file.position] == '\n') return line;
  }
  return line;
}

void TextSkipLine(TextFile& file) {
  while (HasByte(file)) {
    const char* start = file.buffer.data() + file.position;
    std::size_t available = file.fill - file.position;
    auto* lf = static_cast<const char*>(std::memchr(start, '\n', available));
    if (lf != nullptr) {
      file.position += static_cast<std::size_t>(lf - start) + 1;
      return;
    }
    file.position = file.fill;
  }
}

bool TextTryViewLine(TextFile& file, std::string_view& line) {
  const char* start = file.buffer.data() + file.position;
  std::size_t available = file.fill - file.position;
  auto* lf = static_cast<const char*>(std::memchr(start, '\n', available));
  if (lf == nullptr) return false;
  std::string_view text(start, static_cast<std::size_t>(lf - start));
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (text.find('\r') != std::string_view::npos) return false;
  line = text;
  file.position += static_cast<std::size_t>(lf - start) + 1;
  return true;
}

void TextCreate(TextFile& file, std::string_view path) {
  Attach(file, path, STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
  file.state = TextFile::State::kWriting;
}

void TextWrite(TextFile& file, std::string_view bytes) {
  std::size_t capacity = file.buffer.size();
  while (!bytes.empty()) {
    if (bytes.size() >= capacity) {
      // A large piece goes straight out, behind what is buffered, in one call.
      std::size_t pending = file.fill;
      file.fill = 0;
      WriteAll(file.descriptor, std::string_view(file.buffer.data(), pending), bytes);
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

}  // namespace tabulor
