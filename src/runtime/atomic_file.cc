#include "runtime/atomic_file.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/failure.h"

namespace tabulor::runtime {
namespace {

// The temporary file's name pattern: hidden, beside the target, named after it.
std::string TemporaryPattern(const std::string& target) {
  std::size_t slash = target.rfind('/');
  std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  return target.substr(0, name) + "." + target.substr(name) + ".XXXXXX";
}

// The mode a new file gets: 0666 less the umask, which can only be read by setting it.
mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

TAtomicFile::TAtomicFile(std::string target)
    : target_(std::move(target)), temporary_(TemporaryPattern(target_)) {
  int fd = ::mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd < 0) ThrowInOut(errno);
  file_.owned = Fd(fd);
  if (::fchmod(fd, NewFileMode()) != 0) {
    int error = errno;
    ::unlink(temporary_.c_str());
    ThrowInOut(error);
  }
  file_.path = temporary_;
  file_.descriptor = fd;
  file_.buffer.resize(kFileBufferSize);
  file_.state = TextFile::State::kWriting;
}

TAtomicFile::~TAtomicFile() {
  if (committed_) return;
  file_.owned.reset();
  ::unlink(temporary_.c_str());
}

void TAtomicFile::Close() { TextClose(file_); }

void TAtomicFile::Commit() {
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) ThrowInOut(errno);
  committed_ = true;
}

}  // namespace tabulor::runtime
