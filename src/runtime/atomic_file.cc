#include "runtime/atomic_file.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <utility>

#include "runtime/ending_signals.h"
#include "runtime/failure.h"

namespace tabulor::runtime {
namespace {

// The temporary file's name pattern: hidden, beside the target, named after it.
std::string TemporaryPattern(const std::string& target) {
  std::size_t slash = target.rfind('/');
  std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  return target.substr(0, name) + "." + target.substr(name) + ".XXXXXX";
}

// The temporary files not committed yet, where a signal handler can read them: a path is
// written whole before its slot is marked live.
struct TPendingFile {
  char path[4096];
  volatile std::sig_atomic_t live;
};
TPendingFile pending_files[8];

int AddPending(const std::string& path) {
  if (path.size() >= sizeof pending_files[0].path) return -1;
  for (int slot = 0; slot < static_cast<int>(std::size(pending_files)); ++slot) {
    TPendingFile& pending = pending_files[slot];
    if (pending.live) continue;
    std::memcpy(pending.path, path.c_str(), path.size() + 1);
    pending.live = 1;
    return slot;
  }
  return -1;
}

void DropPending(int slot) {
  if (slot >= 0) pending_files[slot].live = 0;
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
  Fd owned;
  {
    // Created and registered for removal in one step, which no signal can cut in two.
    TBlockedEndings blocked;
    int fd = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd < 0) ThrowInOut(errno);
    owned = Fd(fd);
    pending_ = AddPending(temporary_);
  }
  try {
    if (::fchmod(owned.get(), NewFileMode()) != 0) ThrowInOut(errno);
    TextCreate(file_, temporary_, std::move(owned));
    file_.write_back = true;  // synced before its rename: the disk starts on it meanwhile
  } catch (...) {
    owned.reset();
    Discard();
    throw;
  }
}

TAtomicFile::~TAtomicFile() {
  if (committed_) return;
  file_.owned.reset();
  Discard();
}

void TAtomicFile::Discard() noexcept {
  TBlockedEndings blocked;
  ::unlink(temporary_.c_str());
  DropPending(pending_);
  pending_ = -1;
}

void TAtomicFile::Close() {
  TextFlush(file_);
  int result;
  do {
    result = ::fdatasync(file_.descriptor);
  } while (result != 0 && errno == EINTR);
  if (result != 0) ThrowInOut(errno);
  TextClose(file_);
}

void TAtomicFile::Commit() {
  TBlockedEndings blocked;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) ThrowInOut(errno);
  committed_ = true;
  DropPending(pending_);
  pending_ = -1;
}

void RemovePendingFiles() noexcept {
  for (TPendingFile& pending : pending_files) {
    if (pending.live) ::unlink(pending.path);
  }
}

}  // namespace tabulor::runtime
