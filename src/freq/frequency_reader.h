// The one reader of pv.txt, for every program, with an observer for those that look at its lines.
#pragma once

#include <cstdint>
#include <string_view>

#include "freq/frequency_list.h"
#include "freq/frequency_observer.h"
#include "runtime/text_file.h"

namespace tabulor::freq {

/// Reads pv.txt as the converter does: rows up to the line END, each split at its first space
/// and its number read as a whole number, counting lines as it goes.
class TFrequencyReader {
 public:
  /// Opens the named file; one that cannot be opened is the input/output failure.
  explicit TFrequencyReader(std::string_view path);
  TFrequencyReader(const TFrequencyReader&) = delete;
  TFrequencyReader& operator=(const TFrequencyReader&) = delete;

  /// Fills `list` up to END; a number that cannot be read ends the reading with the
  /// number-conversion failure, unless `observer` goes on past it.
  void Read(TFrequencyList& list, TFrequencyObserver* observer = nullptr);
  /// Closes the file; a failure of the close is the input/output failure.
  void Close();

  /// The lines read so far, the one whose number could not be read included.
  std::uint64_t Lines() const { return file_.lines; }

 private:
  runtime::TextFile file_;
};

/// The same reading from a file open for reading, which is left open.
void ReadFrequencyRows(runtime::TextFile& file, TFrequencyList& list,
                       TFrequencyObserver* observer = nullptr);

}  // namespace tabulor::freq
