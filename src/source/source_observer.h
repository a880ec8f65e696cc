// What an observer of the source reader sees of each line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/failure.h"
#include "source/entry.h"

namespace tabulor::source {

/// One line of the source table as the reader has read it.
struct TSourceLine {
  std::uint64_t number = 0;  ///< from 1, every line that the reader forms counted
  std::u16string_view text;  ///< without its CR and the unit after it
  char16_t line_end = 0;     ///< the unit after the CR: LF in a well-formed file, else lost
};

/// What a program sees of the reading of a source table, line by line, as it happens. Every
/// call comes after the line has been handled; a line whose read fails is never seen. The
/// default of each call is to do nothing.
class TSourceObserver {
 public:
  virtual ~TSourceObserver() = default;

  /// A description line, the "[Text]" line included; `kept_key` names the key whose value it
  /// kept, and is empty for none.
  virtual void DescriptionLine(const TSourceLine& /*line*/, std::string_view /*kept_key*/) {}
  /// A value of the description that cannot be kept (a number that cannot be read), on the
  /// line that gives it: true to go on reading as if the line kept none, false to let the
  /// failure end the reading, as it ends the conversion.
  virtual bool GoesOnAfter(const runtime::Failure& /*failure*/, const TSourceLine& /*line*/) {
    return false;
  }
  /// A read that forms no line: the file ends right after the one unit read. In the
  /// description section the next read then fails; in the entry section reading ends there.
  virtual void UnitWithoutLine() {}
  /// An entry line, whose entries are those `list` added from `first_entry` (in order of
  /// addition) on, `entry_count` of them; 0 for a line that gives none.
  virtual void EntryLine(const TSourceLine& /*line*/, const TEntryList& /*list*/,
                         std::size_t /*first_entry*/, std::size_t /*entry_count*/) {}
  /// Whether the entry section's "Reading...  " and progress marks go to the console.
  virtual bool ShowsProgress() const { return true; }
};

}  // namespace tabulor::source
