#pragma once

#include <string>

#include "runtime/text_file.h"

namespace tabulor::runtime {

/// A file written beside its target and renamed into the target's place only once it is whole:
/// until Commit, an existing target stays as it was, and a run that fails on the way leaves no
/// part of its output behind.
class TReplacementFile {
 public:
  /// Creates the new file in the target's folder, under a name of its own.
  explicit TReplacementFile(std::string target);
  /// Removes the new file where it was not committed.
  ~TReplacementFile();
  TReplacementFile(const TReplacementFile&) = delete;
  TReplacementFile& operator=(const TReplacementFile&) = delete;

  /// The new file, open for writing.
  TextFile& File() { return file_; }
  /// Writes out what is buffered, closes the new file and puts it in the target's place; a
  /// failure of any of these is the input/output failure.
  void Commit();

 private:
  std::string target_;
  std::string temporary_;
  TextFile file_;
  bool committed_ = false;
};

}  // namespace tabulor::runtime
