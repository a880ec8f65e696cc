#pragma once

#include <cstddef>

// The shared state of the fault-injection shim: which call kinds are counted, which one call is
// failed, and what is reported. A program is single-threaded, so plain counters do.

namespace tabulor::fault {

enum class Kind {
  kOpen,
  kRead,
  kWrite,
  kClose,
  kRename,
  kMakeTemporary,
  kChangeMode,
  kSync,
  kLock,
  kStatus,
  kMalloc,
  kNew
};
inline constexpr std::size_t kKindCount = 12;

/// Reads TABULOR_FAULT_KIND, TABULOR_FAULT_AT, TABULOR_FAULT_ERRNO and TABULOR_FAULT_COUNTS and
/// starts counting. Called as main starts, so that the C library's start-up is not counted.
void Arm();
/// Counts one call of `kind`; true when it is the call to fail.
bool CountCall(Kind kind);
/// The errno that a failed call of `kind` sets.
int FailureErrno(Kind kind);
/// Records the call that was failed ("write", fd 2 or path "pv.txt") in the counts file at once,
/// so that the record outlives a crash; with TABULOR_FAULT_BACKTRACE set, the calls that led
/// to it follow, one frame a line.
void NoteInjected(const char* call, int descriptor, const char* path);
/// Stops counting and appends the count of each kind to the counts file, once.
void WriteCounts();

}  // namespace tabulor::fault
