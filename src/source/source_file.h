// The source table, read as 16-bit units.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/byte_order_marks.h"
#include "runtime/fd.h"

namespace tabulor::source {

/// The units that end a line of the source table: CR, and the LF after it.
inline constexpr char16_t kCarriageReturn = 13;
inline constexpr char16_t kLineFeed = 10;

static_assert(std::endian::native == std::endian::little,
              "the source buffer hands out units as the file stores them");

/// The source table, read as 16-bit little-endian units through a buffer. Position and size
/// count units: the position is the number of units handed out, the size the file's length in
/// bytes divided by 2; the file is at its end when the position reaches the size.
class TSourceFile {
 public:
  /// Units the buffer holds; one read fills it, and a line that lies whole in it can be seen in
  /// place.
  static constexpr std::size_t kBufferUnits = 128 * 1024;

  void Open(const std::string& path);
  /// Reads an open descriptor, which it takes over, as Open reads a named file.
  void Open(runtime::Fd fd);
  /// Closes the file; the buffer is kept for the next Open, which would otherwise allocate and
  /// clear it again.
  void Close();
  bool IsOpen() const { return fd_.valid(); }

  /// The file's first bytes, as many as the buffer holds or the file has, read but not handed
  /// out: what the file is can be told from them before its first unit is read. Only before
  /// the first unit is read.
  std::string_view Head();

  /// Reads one unit; fewer than two bytes left is the read-beyond-end failure.
  char16_t ReadUnit();
  /// Appends units up to the next CR to `line` and consumes the CR; running out of units first
  /// is the read-beyond-end failure.
  void ReadUntilCarriageReturn(std::u16string& line);
  /// When the buffer holds the whole next line, its CR and the unit after it, and the line's
  /// first unit is not the file's last: consumes them and gives the line as a view into the
  /// buffer, valid until the buffer is filled again, as ReadSourceLine would give it. Otherwise
  /// consumes nothing and returns false.
  bool TryViewLine(std::u16string_view& line);

  /// Reads the unit after a line's CR, which ends the line whatever it is (in a well-formed
  /// file, the LF), and keeps it for LastLineEnd; the line is then read and counted.
  void DropLineEnd() {
    last_line_end_ = ReadUnit();
    ++lines_;
  }
  /// The unit that followed the CR of the last line read; a unit other than LF was lost.
  char16_t LastLineEnd() const { return last_line_end_; }

  /// The lines read so far: a line counts once its line end has been read.
  std::uint64_t Lines() const { return lines_; }
  /// Where, in units from its start, the line being read holds its first LF, or npos: an LF
  /// without CR before it is what makes a line run into the end of the file. Kept by the
  /// unit-by-unit read (CopySourceLine), the only one that can fail within a line.
  std::size_t LineFeedInLine() const { return line_feed_at_; }

  bool AtEnd() const { return position_ >= size_; }
  std::uint64_t Position() const { return position_; }
  std::uint64_t Size() const { return size_; }

 private:
  /// Makes at least two bytes available; false when fewer remain in the file.
  bool FillUnit();

  unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(buffer_.data()); }

  runtime::Fd fd_;
  // Units as the file stores them, low byte first, which is the machine's order; kept as units so
  // that lines can be seen in place.
  std::vector<char16_t> buffer_;
  std::size_t next_ = 0;  // next byte of the buffer, always even
  std::size_t fill_ = 0;  // valid bytes in the buffer
  std::uint64_t position_ = 0;
  std::uint64_t size_ = 0;
  std::uint64_t lines_ = 0;
  std::size_t line_feed_at_ = std::string_view::npos;
  char16_t last_line_end_ = 0;

  friend bool CopySourceLine(std::u16string& line);
};

/// The source table while it is being read.
extern TSourceFile SourceFile;

/// Reads the next line of SourceFile, without its CR and the unit after it. The line is seen in
/// place where it lies whole in SourceFile's buffer (TryViewLine), valid until the next read,
/// and is copied to `storage` otherwise (always, in the plain build); `line` is the result
/// either way. Returns false, leaving `line` as it was, when the file ends right after the first
/// unit read. Running out of units within the line is the read-beyond-end failure.
bool ReadSourceLine(std::u16string_view& line, std::u16string& storage);
/// The read under ReadSourceLine where the line is not seen in place: unit by unit into
/// `line`, through the buffer as it is filled again.
bool CopySourceLine(std::u16string& line);

}  // namespace tabulor::source
