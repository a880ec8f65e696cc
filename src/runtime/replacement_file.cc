#include "runtime/replacement_file.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "runtime/failure.h"

namespace tabulor::runtime {
namespace {

// "DIR/.NAME.XXXXXX" beside "DIR/NAME": hidden, in the same file system, so that the rename
// replaces the target in one step.
std::string TemporaryPattern(const std::string& target) {
  auto slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "." + name + ".XXXXXX";
}

}  // namespace

TReplacementFile::TReplacementFile(std::string target) : target_(std::move(target)) {
  std::string pattern = TemporaryPattern(target_);
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) ThrowInOut(errno);
  temporary_ = name.data();
  Fd owned(fd);
  // mkostemp makes the file for its owner alone; a table gets the mode a new file would get.
  mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd, 0666 & ~mask) != 0) {
    int error = errno;
    ::unlink(temporary_.c_str());
    ThrowInOut(error);
  }
  TextCreate(file_, temporary_, std::move(owned));
}

TReplacementFile::~TReplacementFile() {
  if (committed_) return;
  file_.owned.reset();
  ::unlink(temporary_.c_str());
}

void TReplacementFile::Commit() {
  TextClose(file_);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) ThrowInOut(errno);
  committed_ = true;
}

}  // namespace tabulor::runtime
