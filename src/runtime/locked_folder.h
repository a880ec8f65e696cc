// The exclusive hold of one run on the folder its outputs go to.
#pragma once

#include <string>

#include "runtime/fd.h"

namespace tabulor::runtime {

/// The folder that holds `path`: what comes before its last '/', or "." for a bare name.
std::string FolderOf(const std::string& path);

/// A folder held open and locked exclusively (flock) while it lives, so that two runs writing
/// into it take turns: one's outputs are all in place before the other creates its first. The
/// lock goes with the descriptor, so no file is left behind whatever ends the run. Waits for
/// another run to finish. Where the folder's file system cannot lock it (NFS without flock,
/// which reports EBADF, ENOLCK, EINVAL or EOPNOTSUPP) the run goes on unlocked.
class TLockedFolder {
 public:
  /// A folder that cannot be opened for reading, or a failed lock, is the input/output failure.
  explicit TLockedFolder(std::string path);

  const std::string& Path() const { return path_; }
  /// Writes the folder's entries to disk, so that renames made in it survive a crash; a file
  /// system that cannot sync a folder (EINVAL) is passed over, as SQLite does.
  void Sync() const;

 private:
  std::string path_;
  Fd fd_;
};

}  // namespace tabulor::runtime
