// Why libime drops an entry, in libime's model.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ime/entry_note.h"

namespace tabulor::ime::libime {

/// Why an entry is left out of the text table: libime would drop it without a word, or its
/// line would not read back as the entry.
enum class DropReason : std::uint8_t {
  kEmptyCode,
  kCodeOutsideKeys,
  kCodeTooLong,
  kDuplicate,
  kEmptyWord,
  kLineBreakInWord,
  kNulInWord,
};

/// Every entry that libime drops is left out of the text table.
constexpr Outcome OutcomeOf(DropReason) { return Outcome::kLeftOut; }

/// An entry left out, and for a duplicate the entry it repeats.
using TDroppedEntry = TEntryNote<DropReason>;

/// The stable name of a reason, shown in brackets after the warning.
std::string_view DropKind(DropReason reason);
/// What the warning says about it, without the entry.
std::string DropMessage(DropReason reason, std::size_t max_length, std::size_t original_line);

}  // namespace tabulor::ime::libime
