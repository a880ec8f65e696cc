#include "source/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/failure.h"

namespace tabulor {
namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
constexpr char16_t kCarriageReturn = 13;

}  // namespace

TSourceFile SourceFile;

void TSourceFile::Open(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowInOut(errno);
  fd_ = Fd(fd);
  struct stat status {};
  if (::fstat(fd, &status) != 0) ThrowInOut(errno);
  size_ = static_cast<std::uint64_t>(status.st_size) / 2;
  position_ = 0;
  next_ = fill_ = 0;
  buffer_.resize(kBufferSize);
}

void TSourceFile::Close() {
  buffer_.clear();
  buffer_.shrink_to_fit();
  if (!fd_.valid()) return;
  if (::close(fd_.release()) != 0 && errno != EINTR) ThrowInOut(errno);
}

bool TSourceFile::FillUnit() {
  if (fill_ - next_ >= 2) return true;
  // Keep an odd byte left over and read behind it.
  std::size_t left = fill_ - next_;
  if (left > 0) buffer_[0] = buffer_[next_];
  next_ = 0;
  fill_ = left;
  while (fill_ < 2) {
    ssize_t n = ::read(fd_.get(), buffer_.data() + fill_, buffer_.size() - fill_);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowInOut(errno);
    }
    if (n == 0) return false;
    fill_ += static_cast<std::size_t>(n);
  }
  return true;
}

char16_t TSourceFile::ReadUnit() {
  if (!FillUnit()) ThrowInOut(kReadBeyondEnd);
  auto unit = static_cast<char16_t>(buffer_[next_] | (buffer_[next_ + 1] << 8));
  next_ += 2;
  ++position_;
  return unit;
}

void TSourceFile::ReadUntilCarriageReturn(std::u16string& line) {
  for (;;) {
    if (!FillUnit()) ThrowInOut(kReadBeyondEnd);
    std::size_t units = (fill_ - next_) / 2;
    const unsigned char* bytes = buffer_.data() + next_;
    std::size_t i = 0;
    while (i < units) {
      auto unit = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
      if (unit == kCarriageReturn) break;
      ++i;
    }
    std::size_t start = line.size();
    line.resize(start + i);
    for (std::size_t k = 0; k < i; ++k) {
      line[start + k] = static_cast<char16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
    }
    bool found = i < units;
    std::size_t taken = found ? i + 1 : i;
    next_ += 2 * taken;
    position_ += taken;
    if (found) return;
  }
}

bool ReadSourceLine(std::u16string& line) {
  char16_t first = SourceFile.ReadUnit();
  if (SourceFile.AtEnd()) return false;
  line.clear();
  if (first != kCarriageReturn) {
    line.push_back(first);
    SourceFile.ReadUntilCarriageReturn(line);
  }
  SourceFile.ReadUnit();  // the unit after the CR, in a well-formed file the LF
  return true;
}

}  // namespace tabulor
