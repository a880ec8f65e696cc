/*
 * Hands out a file's 16-bit units through one buffer, refilled from the descriptor when fewer than
 * two unread bytes remain. A line takes one of two paths: a view into the buffer where it lies
 * there whole, or a copy that may cross refills. Both move the byte offset in the buffer and the
 * unit position in the file together, and count the line once its end is consumed. Open must come
 * first, since it sizes the buffer.
 */
#include "source/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/failure.h"
#include "runtime/shortcuts.h"

namespace tabulor::source {
TSourceFile SourceFile;

void TSourceFile::Open(const std::string& path) {
  int fd = runtime::OpenRetrying(path.c_str(), O_RDONLY);
  if (fd < 0) runtime::ThrowInOut(errno);
  Open(runtime::Fd(fd));
}

void TSourceFile::Open(runtime::Fd fd) {
  fd_ = std::move(fd);
  struct stat status {};
  if (::fstat(fd_.get(), &status) != 0) runtime::ThrowInOut(errno);
  // An odd last byte is not counted: 7 bytes give a size of 3 units.
  size_ = static_cast<std::uint64_t>(status.st_size) / 2;
  position_ = 0;
  lines_ = 0;
  next_ = fill_ = 0;
  last_line_end_ = 0;
  line_feed_at_ = std::string_view::npos;
  buffer_.resize(kBufferUnits);
}

std::string_view TSourceFile::Head() {
  std::size_t capacity = buffer_.size() * sizeof(char16_t);
  // One read may return less than asked, so this repeats until the buffer is full or the file
  // ends.
  while (position_ == 0 && fill_ < capacity) {
    ssize_t n = ::read(fd_.get(), Bytes() + fill_, capacity - fill_);
    if (n < 0) {
      if (errno == EINTR) continue;
      runtime::ThrowInOut(errno);
    }
    if (n == 0) break;
    fill_ += static_cast<std::size_t>(n);
  }
  return {reinterpret_cast<const char*>(buffer_.data()), fill_};
}

void TSourceFile::Close() {
  if (!fd_.valid()) return;
  if (::close(fd_.release()) != 0 && errno != EINTR) runtime::ThrowInOut(errno);
}

bool TSourceFile::FillUnit() {
  if (fill_ - next_ >= 2) return true;
  // Keep an odd byte left over and read behind it.
  std::size_t left = fill_ - next_;
  unsigned char* bytes = Bytes();
  // Moving the odd byte to the front keeps next_ even, so the pair it completes can be read as one
  // element of buffer_.
  if (left > 0) bytes[0] = bytes[next_];
  next_ = 0;
  fill_ = left;
  std::size_t capacity = buffer_.size() * sizeof(char16_t);
  while (fill_ < 2) {
    ssize_t n = ::read(fd_.get(), bytes + fill_, capacity - fill_);
    if (n < 0) {
      if (errno == EINTR) continue;
      runtime::ThrowInOut(errno);
    }
    if (n == 0) return false;
    fill_ += static_cast<std::size_t>(n);
  }
  return true;
}

char16_t TSourceFile::ReadUnit() {
  if (!FillUnit()) runtime::ThrowInOut(runtime::kReadBeyondEnd);
  char16_t unit = buffer_[next_ / 2];
  next_ += 2;
  ++position_;
  return unit;
}

void TSourceFile::ReadUntilCarriageReturn(std::u16string& line) {
  for (;;) {
    if (!FillUnit()) runtime::ThrowInOut(runtime::kReadBeyondEnd);
    std::u16string_view units(buffer_.data() + next_ / 2, (fill_ - next_) / 2);
    std::size_t end = units.find(kCarriageReturn);
    bool found = end != std::u16string_view::npos;
    if (!found) end = units.size();
    // The line's size is taken before the append, so the offset counts from the line's start: 3
    // units held and an LF at 2 here give 5.
    if (line_feed_at_ == std::string_view::npos) {
      std::size_t line_feed = units.substr(0, end).find(kLineFeed);
      if (line_feed != std::string_view::npos) line_feed_at_ = line.size() + line_feed;
    }
    line.append(units.substr(0, end));
    std::size_t taken = found ? end + 1 : end;
    next_ += 2 * taken;
    position_ += taken;
    if (found) return;
  }
}

bool TSourceFile::TryViewLine(std::u16string_view& line) {
  std::u16string_view units(buffer_.data() + next_ / 2, (fill_ - next_) / 2);
  // The file's last unit is left to CopySourceLine, which reports it as no line.
  if (units.empty() || position_ + 1 >= size_) return false;
  // The first unit belongs to the line even when it is a CR.
  std::size_t end = units[0] == kCarriageReturn ? 0 : units.find(kCarriageReturn, 1);
  if (end == std::u16string_view::npos || end + 1 >= units.size()) return false;
  line = units.substr(0, end);
  last_line_end_ = units[end + 1];
  ++lines_;
  // For "ab", CR, LF, end is 2: 4 units are consumed, which is 8 bytes.
  next_ += 2 * (end + 2);
  position_ += end + 2;
  return true;
}

bool CopySourceLine(std::u16string& line) {
  SourceFile.line_feed_at_ = std::string_view::npos;
  char16_t first = SourceFile.ReadUnit();
  if (SourceFile.AtEnd()) return false;
  line.clear();
  // ReadUntilCarriageReturn never searches this unit, as it was read before the call.
  if (first == kLineFeed) SourceFile.line_feed_at_ = 0;
  if (first != kCarriageReturn) {
    line.push_back(first);
    SourceFile.ReadUntilCarriageReturn(line);
  }
  SourceFile.DropLineEnd();
  return true;
}

bool ReadSourceLine(std::u16string_view& line, std::u16string& storage) {
  if (runtime::kShortcutsOn && SourceFile.TryViewLine(line)) return true;
  if (!CopySourceLine(storage)) return false;
  line = storage;
  return true;
}

}  // namespace tabulor::source
