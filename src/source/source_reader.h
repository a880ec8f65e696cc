// The one reader of source tables, for every program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "freq/frequency_list.h"
#include "runtime/failure.h"
#include "runtime/fd.h"
#include "source/description.h"
#include "source/entry.h"
#include "source/source_file.h"
#include "source/source_observer.h"

namespace tabulor::source {

/// The one reader of source tables, for every program: it owns SourceFile from opening to
/// closing, on failure too, and reads it in the converter's order (the mark, the description,
/// the entries), counting lines as it goes. One reader is open at a time.
class TSourceReader {
 public:
  /// Opens the named file; one that cannot be opened is the input/output failure.
  explicit TSourceReader(const std::string& path);
  /// Reads a descriptor already open, which the reader takes over.
  explicit TSourceReader(runtime::Fd fd);
  /// Closes the file where Close was not called; a failure of that close is not reported,
  /// since a failure on the way is the one that counts.
  ~TSourceReader();
  TSourceReader(const TSourceReader&) = delete;
  TSourceReader& operator=(const TSourceReader&) = delete;

  /// The file's first bytes, read but not yet taken (TSourceFile::Head), before ReadMark.
  std::string_view Head() { return SourceFile.Head(); }
  /// Reads the first unit: true when it is the byte-order mark. Fewer than two bytes is the
  /// read-beyond-end failure.
  bool ReadMark();
  /// The description section, up to and including the "[Text]" line.
  void ReadDescription(TMBInfo& info, TMBRule& rule, TSourceObserver* observer = nullptr);
  /// The entry section, to the end of the file, as ParseEntries reads it.
  void ReadEntries(const TMBInfo& info, const freq::TFrequencyList& frequencies, TEntryList& list,
                   TSourceObserver* observer = nullptr);
  /// Closes the file; a failure of the close is the input/output failure.
  void Close();

  /// The lines read so far; during a read that fails, the line being read is the next one.
  std::uint64_t Lines() const { return SourceFile.Lines(); }
  /// The line at which `failure` ended the reading, from 1: the line being read for a read that
  /// failed, the line being handled for a value of the description that could not be kept; 0
  /// where it is not known, for the handling of entries, which are read ahead in batches.
  std::uint64_t LineOfFailure(const runtime::Failure& failure) const;
  /// Where the line whose read failed holds its first LF, or npos (TSourceFile).
  std::size_t LineFeedInFailedLine() const { return SourceFile.LineFeedInLine(); }

 private:
  bool in_entries_ = false;
};

/// The whole table through one reader: the mark, then the description and the entries. False,
/// with nothing read past the mark, for a file without it.
bool ReadSourceTable(TSourceReader& reader, const freq::TFrequencyList& frequencies, TMBInfo& info,
                     TMBRule& rule, TEntryList& list, TSourceObserver* observer = nullptr);

}  // namespace tabulor::source
