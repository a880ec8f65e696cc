/*
 * Opens a folder and takes its flock, waiting for any other holder; Sync later flushes through
 * that same descriptor, and both calls are retried when a signal interrupts them.
 */
#include "runtime/locked_folder.h"

#include <sys/file.h>

#include <cerrno>
#include <utility>

#include "runtime/failure.h"

namespace tabulor::runtime {
namespace {

// The answers of flock where the file system offers no lock, rather than a failure.
bool LockUnsupported(int error) {
  return error == EBADF || error == ENOLCK || error == EINVAL || error == EOPNOTSUPP;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/a" the slash is at 0, where substr would give an empty path.
  return slash == 0 ? "/" : path.substr(0, slash);
}

TLockedFolder::TLockedFolder(std::string path) : path_(std::move(path)) {
  int fd = OpenRetrying(path_.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) ThrowInOut(errno);
  // Owned before the lock is tried, so that a throw below still closes it.
  fd_ = Fd(fd);
  int result;
  do {
    result = ::flock(fd, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  if (result != 0 && !LockUnsupported(errno)) ThrowInOut(errno);
}

void TLockedFolder::Sync() const {
  int result;
  do {
    result = ::fsync(fd_.get());
  } while (result != 0 && errno == EINTR);
  if (result != 0 && errno != EINVAL) ThrowInOut(errno);
}

}  // namespace tabulor::runtime
