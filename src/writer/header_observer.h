// What a program sees of the reading of header.txt, line by line, as it happens.
#pragma once

#include <cstdint>
#include <string_view>

namespace tabulor::writer {

/// One line of header.txt as the reader has read it.
struct THeaderLine {
  std::uint64_t number = 0;  ///< from 1
  std::string_view bytes;    ///< as in the file, without its line end
  bool ended_in_crlf = false;
};

/// Sees the lines of header.txt as THeaderReader reads them.
class THeaderObserver {
 public:
  virtual ~THeaderObserver() = default;

  /// Every line, in file order: false ends the reading there.
  virtual bool Line(const THeaderLine& line) = 0;
};

}  // namespace tabulor::writer
