/*
 * Gives a drop reason its two texts for a warning: a fixed name, and a clause beginning with "its"
 * or "it" whose subject the caller supplies. Both switches name each reason and have no default;
 * kNulInWord breaks out to the return below, so both functions end in a return.
 */
#include "ime/libime/dropped_entry.h"

namespace tabulor::ime::libime {

std::string_view DropKind(DropReason reason) {
  switch (reason) {
    case DropReason::kEmptyCode:
      return "empty-code";
    case DropReason::kCodeOutsideKeys:
      return "code-outside-keys";
    case DropReason::kCodeTooLong:
      return "code-too-long";
    case DropReason::kDuplicate:
      return "duplicate-entry";
    case DropReason::kEmptyWord:
      return "empty-word";
    case DropReason::kLineBreakInWord:
      return "line-break-in-word";
    case DropReason::kNulInWord:
      break;
  }
  return "nul-in-word";
}

// Only kCodeTooLong reads `max_length` and only kDuplicate reads `original_line`, which is printed
// as given; for other reasons their values do not matter.
std::string DropMessage(DropReason reason, std::size_t max_length, std::size_t original_line) {
  switch (reason) {
    case DropReason::kEmptyCode:
      return "its code is empty";
    case DropReason::kCodeOutsideKeys:
      return "its code holds a character outside KeyCode";
    case DropReason::kCodeTooLong:
      return "its code is longer than Length (" + std::to_string(max_length) + ")";
    case DropReason::kDuplicate:
      return "it repeats the entry of line " + std::to_string(original_line);
    case DropReason::kEmptyWord:
      return "its word is only spaces";
    case DropReason::kLineBreakInWord:
      return "its word holds a line break";
    case DropReason::kNulInWord:
      break;
  }
  return "its word holds a NUL, at which libime would cut it";
}

}  // namespace tabulor::ime::libime
