#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fd.h"

namespace tabulor {

static_assert(std::endian::native == std::endian::little,
              "the source buffer hands out units as the file stores them");

/// The source table, read as 16-bit little-endian units through a buffer. Position and size
/// count units: the position is the number of units handed out, the size the file's length in
/// bytes divided by 2; the file is at its end when the position reaches the size.
class TSourceFile {
 public:
  /// Units the buffer holds; one read fills it.
  static constexpr std::size_t kBufferUnits = 128 * 1024;

  void Open(const std::string& path);
  void Close();

  /// Reads one unit; fewer than two bytes left is the read-beyond-end failure.
  char16_t ReadUnit();
  /// Appends units up to the next CR to `line` and consumes the CR; running out of units first
  /// is the read-beyond-end failure.
  void ReadUntilCarriageReturn(std::u16string& line);
  /// When the buffer holds the whole next line, its CR and the unit after it, and the first unit
  /// is not the file's last: consumes them and gives the line as a view into the buffer, valid
  /// until the buffer is filled again. Otherwise consumes nothing and returns false.
  bool TryViewLine(std::u16string_view& line);

  bool AtEnd() const { return position_ >= size_; }
  std::uint64_t Position() const { return position_; }
  std::uint64_t Size() const { return size_; }

 private:
  /// Makes at least two bytes available; false when fewer remain in the file.
  bool FillUnit();

  unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(buffer_.data()); }

  Fd fd_;
  // Units as the file stores them, low byte first, which is the machine's order; kept as units so
  // that lines can be seen in place.
  std::vector<char16_t> buffer_;
  std::size_t next_ = 0;  // next byte of the buffer, always even
  std::size_t fill_ = 0;  // valid bytes in the buffer
  std::uint64_t position_ = 0;
  std::uint64_t size_ = 0;
};

/// The source table while it is being read.
extern TSourceFile SourceFile;

/// Reads the next line of SourceFile into `line`, without its CR and the unit after it.
/// Returns false, leaving `line` as it was, when the file ends right after the first unit read.
bool ReadSourceLine(std::u16string& line);
/// The same, with the line seen in place where it lies whole in SourceFile's buffer (see
/// TryViewLine) and kept in `storage` otherwise; `line` is the result either way, and is left
/// as it was when the result is false.
bool ReadSourceLine(std::u16string_view& line, std::u16string& storage);

}  // namespace tabulor
