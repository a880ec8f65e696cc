#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fd.h"

namespace tabulor {

/// The source table, read as 16-bit little-endian units through a buffer. Position and size
/// count units: the position is the number of units handed out, the size the file's length in
/// bytes divided by 2; the file is at its end when the position reaches the size.
class TSourceFile {
 public:
  void Open(const std::string& path);
  void Close();

  /// Reads one unit; fewer than two bytes left is the read-beyond-end failure.
  char16_t ReadUnit();
  /// Appends units up to the next CR to `line` and consumes the CR; running out of units first
  /// is the read-beyond-end failure.
  void ReadUntilCarriageReturn(std::u16string& line);

  bool AtEnd() const { return position_ >= size_; }
  std::uint64_t Position() const { return position_; }
  std::uint64_t Size() const { return size_; }

 private:
  /// Makes at least two bytes available; false when fewer remain in the file.
  bool FillUnit();

  Fd fd_;
  std::vector<unsigned char> buffer_;
  std::size_t next_ = 0;  // next byte of the buffer
  std::size_t fill_ = 0;  // valid bytes in the buffer
  std::uint64_t position_ = 0;
  std::uint64_t size_ = 0;
};

/// The source table while it is being read.
extern TSourceFile SourceFile;

/// Reads the next line of SourceFile into `line`, without its CR and the unit after it.
/// Returns false, leaving `line` as it was, when the file ends right after the first unit read.
bool ReadSourceLine(std::u16string& line);

}  // namespace tabulor
