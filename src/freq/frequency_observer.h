// What a program sees of the reading of pv.txt, line by line, as it happens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "freq/frequency_list.h"

namespace tabulor::freq {

/// One line of pv.txt as the reader has read it.
struct TFrequencyRead {
  std::uint64_t number = 0;           ///< from 1
  std::string_view text;              ///< without its line end
  TFrequencyLine split;               ///< split at its first space
  std::optional<std::int32_t> value;  ///< the number after the space, where it can be read
};

/// Sees the lines of pv.txt as TFrequencyReader reads them. The converter reads without one, so
/// that its reading pays for none of these calls. The default of each call is to do nothing, and
/// to stop where the converter stops.
class TFrequencyObserver {
 public:
  virtual ~TFrequencyObserver() = default;

  /// Every line, END included, before it is handled: false ends the reading there.
  virtual bool Line(const TFrequencyRead& /*line*/) { return true; }
  /// A line whose number cannot be read, an empty line too: true to go on past it as if it
  /// were not there, false to let the number-conversion failure end the reading, as it ends the
  /// conversion.
  virtual bool GoesOnAfterInvalidNumber(const TFrequencyRead& /*line*/) { return false; }
  /// A line kept as a row of the list, at `row`, after it was added.
  virtual void Row(const TFrequencyRead& /*line*/, std::size_t /*row*/) {}
  /// The END line, which ends the reading.
  virtual void EndLine(const TFrequencyRead& /*line*/) {}
  /// The file ends before END, after `lines` lines: the converter reads an empty line past the
  /// end, whose number it cannot read. True ends the reading there, false lets that failure end
  /// it.
  virtual bool GoesOnPastEnd(std::uint64_t /*lines*/) { return false; }
};

}  // namespace tabulor::freq
