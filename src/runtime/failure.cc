/*
 * Gives each failure its names and message, and raises it. The Throw helpers compose the message
 * and throw a Failure with the code address to report; KindName and FindingKindName turn its kind
 * into the word for one or the other style of report.
 */
#include "runtime/failure.h"

#include <algorithm>
#include <string_view>

namespace tabulor::runtime {

const char* KindName(FailureKind kind) {
  switch (kind) {
    case FailureKind::kInOut:
      return "EInOutError";
    case FailureKind::kConvert:
      return "EConvertError";
    case FailureKind::kListIndex:
      return "EListError";
    case FailureKind::kCodesetConversion:
      return "ECodesetConversion";
    case FailureKind::kControlC:
      return "EControlC";
    case FailureKind::kQuit:
      return "EQuit";
    case FailureKind::kOutOfMemory:
      return "EOutOfMemory";
  }
  // Reached only by a value that is no enumerator. Without a default label, the compiler can warn
  // when a new kind lacks its case.
  return "Exception";
}

std::string_view FindingKindName(FailureKind kind) {
  switch (kind) {
    case FailureKind::kInOut:
      return "input-output";
    case FailureKind::kConvert:
      return "invalid-number";
    case FailureKind::kListIndex:
      return "empty-table";
    case FailureKind::kCodesetConversion:
      return "codeset";
    case FailureKind::kControlC:
    case FailureKind::kQuit:
      return "interrupted";
    // Leaves the switch for the return below, which also serves a value that is no enumerator.
    case FailureKind::kOutOfMemory:
      break;
  }
  return "out-of-memory";
}

std::string InOutMessage(int code) {
  switch (code) {
    case 2:
      return "File not found";
    case 3:
      return "Invalid filename";
    case 4:
      return "Too many open files";
    case 5:
      return "File access denied";
    case kReadBeyondEnd:
      return "Read beyond end of file";
    case 101:
      return "Disk full";
    case 106:
      return "Invalid numeric input";
    default:
      // A code without a case keeps its number in the message: 28 gives "I/O error 28".
      return "I/O error " + std::to_string(code);
  }
}

// The fallback address is the caller's only while this constructor is not inlined, which its
// declaration ensures.
Failure::Failure(FailureKind kind, const std::string& message, const void* address, int code)
    : std::runtime_error(message),
      kind_(kind),
      address_(address != nullptr ? address : __builtin_return_address(0)),
      message_(message),
      code_(code) {}

// Each helper reports its own caller, the place where the fault was found.

void ThrowInOut(int code) {
  // The return address must be read here: left to the constructor, it would point into this
  // helper. A failed rename in TAtomicFile::Commit is thus reported at a place in Commit.
  throw Failure(FailureKind::kInOut, InOutMessage(code), __builtin_return_address(0), code);
}

std::string ConvertMessage(std::string_view text) {
  // The report shows at most 1,023 bytes, so a longer text is quoted only as far as it can be
  // seen; a huge line then costs no second copy.
  constexpr std::size_t kShown = 1024;
  // The opening quote and 1,024 bytes already exceed what the report shows, so the cut falls
  // outside it. The cut counts bytes and may split a UTF-8 character. An empty text gives two
  // quotes with nothing between.
  return "'" + std::string(text.substr(0, kShown)) + "' is not a valid integer value";
}

void ThrowConvert(std::string_view text) {
  throw Failure(FailureKind::kConvert, ConvertMessage(text), __builtin_return_address(0));
}

// The position is signed, so an index of -1 is reported as "(-1)" and not as a huge number.
void ThrowListIndex(long long position) {
  throw Failure(FailureKind::kListIndex,
                "List index out of bounds (" + std::to_string(position) + ")",
                __builtin_return_address(0));
}

void ThrowCodesetConversion() {
  throw Failure(FailureKind::kCodesetConversion, "Codeset conversion failure",
                __builtin_return_address(0));
}

}  // namespace tabulor::runtime
