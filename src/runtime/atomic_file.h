// A file written whole under a temporary name, then renamed into place.
#pragma once

#include <string>

#include "runtime/text_file.h"

namespace tabulor::runtime {

/// A file written under a temporary name beside its target and renamed over it once complete,
/// so that the target is never seen half-written: it keeps what it held until Commit, and keeps
/// it for good when the writing fails. The temporary file is removed unless committed, by the
/// destructor or, from the moment it exists, by the handler of an ending signal. Several files
/// of one run are committed together with CommitTogether (joint_commit.h).
class TAtomicFile {
 public:
  /// Creates the temporary file (mode 0666 less the umask, as a new file gets) in the target's
  /// folder; a failure is the input/output failure.
  explicit TAtomicFile(std::string target);
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;
  ~TAtomicFile();

  /// The temporary file, open for writing.
  TextFile& File() { return file_; }
  /// Writes out the temporary file, syncs its bytes to disk (so that after a crash the target
  /// holds the old file or the whole new one) and closes it.
  void Close();
  /// Renames the closed temporary file over the target; the ending signals wait meanwhile.
  void Commit();

  const std::string& Target() const { return target_; }

 private:
  /// Removes the temporary file and its registration, with the ending signals held off.
  void Discard() noexcept;

  std::string target_;
  std::string temporary_;
  TextFile file_;
  bool committed_ = false;
  int pending_ = -1;  // its place among the files that a signal removes, or -1
};

/// Removes the temporary files not committed yet; safe in a signal handler, which calls it
/// before it ends the run.
void RemovePendingFiles() noexcept;

}  // namespace tabulor::runtime
