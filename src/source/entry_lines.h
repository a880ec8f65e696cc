// The source line of every entry, in about a byte an entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tabulor::source {

/// The source line of every entry, in order of addition, kept in about a byte an entry: the
/// lines only grow, so each entry keeps how far its line lies past the line of the entry
/// before it, and every block of entries starts from a line kept whole.
class TEntryLines {
 public:
  /// Adds `count` entries of line `line`, which is no smaller than the line of the last one.
  void Add(std::uint64_t line, std::size_t count) {
    // Most lines give one entry, a short step after the last, inside a block.
    std::uint64_t step = line - last_line_;
    if (count == 1 && step < kFar && steps_.size() % kBlock != 0) {
      steps_.push_back(static_cast<std::uint8_t>(step));
      last_line_ = line;
      return;
    }
    AddSlowly(line, count);
  }
  /// The line of the entry added `number`-th.
  std::uint64_t LineOf(std::size_t number) const;
  std::size_t size() const { return steps_.size(); }

 private:
  void AddSlowly(std::uint64_t line, std::size_t count);

  static constexpr std::size_t kBlock = 64;
  static constexpr std::uint8_t kFar = 255;  // the line is kept in far_ instead

  struct TFarLine {
    std::size_t number;
    std::uint64_t line;
  };

  std::vector<std::uint8_t> steps_;         // by entry: the step from the entry before
  std::vector<std::uint64_t> block_lines_;  // by block: the line of its first entry
  std::vector<TFarLine> far_;               // entries whose step does not fit, in order
  std::uint64_t last_line_ = 0;
};

}  // namespace tabulor::source
