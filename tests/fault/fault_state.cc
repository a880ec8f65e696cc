/*
 * Counts intercepted calls by kind, picks the one call to fail and appends the results to a counts
 * file. One global State carries everything: Arm fills it from the environment, CountCall raises
 * the counters and compares them with the chosen position, and NoteInjected marks the failure as
 * done and records it. WriteCounts ends the counting and appends the totals. Until Arm has run,
 * CountCall counts nothing and fails nothing. NoteInjected must follow a CountCall that returned
 * true, because it uses the chosen kind as an array index.
 */
#include "fault_state.h"

#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace tabulor::fault {
namespace {

// In the order of enum Kind, whose values index this table. A new kind needs its name at the same
// position and a larger kKindCount.
constexpr const char* kKindNames[kKindCount] = {"open",   "read",   "write",  "close",
                                                "rename", "mktemp", "chmod",  "sync",
                                                "lock",   "stat",   "malloc", "new"};

struct ErrnoName {
  const char* name;
  int value;
};
constexpr ErrnoName kErrnoNames[] = {{"EIO", EIO},       {"EACCES", EACCES}, {"EMFILE", EMFILE},
                                     {"ENOSPC", ENOSPC}, {"EFBIG", EFBIG},   {"EINTR", EINTR},
                                     {"ENOMEM", ENOMEM}, {"EXDEV", EXDEV},   {"EROFS", EROFS},
                                     {"EPERM", EPERM},   {"ENOLCK", ENOLCK}, {"EBADF", EBADF},
                                     {"EDQUOT", EDQUOT}};

// Plain data only: the shim's wrappers run before any constructor and after every destructor.
struct State {
  bool armed = false;
  bool counts_written = false;
  bool injected = false;
  // -1 equals no kind's index, so a run without a chosen kind only counts.
  int fail_kind = -1;
  // Counted from 1, since CountCall increments before it compares.
  unsigned long fail_at = 0;
  int errno_override = 0;
  bool backtrace = false;
  // Points into the environment and is not a copy, so the variable must stay unchanged until the
  // last record is written.
  const char* counts_path = nullptr;
  unsigned long counts[kKindCount] = {};
};
State state;

int KindIndex(const char* name) {
  for (std::size_t i = 0; i < kKindCount; ++i) {
    if (std::strcmp(kKindNames[i], name) == 0) return static_cast<int>(i);
  }
  return -1;
}

// Text that is neither a listed name nor a number becomes 0, which FailureErrno takes as no
// override.
int ParseErrno(const char* text) {
  for (const ErrnoName& known : kErrnoNames) {
    if (std::strcmp(known.name, text) == 0) return known.value;
  }
  return static_cast<int>(std::strtol(text, nullptr, 10));
}

// The shim's own output goes straight to the kernel, past its wrappers and past malloc.
void AppendToCountsFile(const char* text, std::size_t size) {
  if (state.counts_path == nullptr) return;
  // Opened and closed for each record, so no descriptor stays in use; O_APPEND puts each record
  // after the earlier ones.
  long fd = syscall(SYS_openat, AT_FDCWD, state.counts_path, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  syscall(SYS_write, fd, text, size);
  syscall(SYS_close, fd);
}

// A line built in a fixed buffer; text beyond its room is cut.
class Line {
 public:
  Line& operator<<(const char* text) {
    while (*text != '\0' && size_ + 1 < sizeof text_) text_[size_++] = *text++;
    return *this;
  }
  Line& operator<<(unsigned long number) {
    // Room enough for a 64-bit number, which has at most 20 digits.
    char digits[24];
    std::size_t count = 0;
    // Digits come out lowest first, 305 as 5, 0, 3, and are copied backwards below. The test at
    // the end lets 0 still give one digit.
    do {
      digits[count++] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number != 0);
    while (count != 0 && size_ + 1 < sizeof text_) text_[size_++] = digits[--count];
    return *this;
  }
  void Append() { AppendToCountsFile(text_, size_); }

 private:
  // Never terminated: size_ alone tells how many bytes are written, at most 511.
  char text_[512];
  std::size_t size_ = 0;
};

// The calls that led to the failed one, one frame a line, for addr2line.
void AppendBacktrace() {
  if (state.counts_path == nullptr) return;
  void* frames[64];
  int depth = ::backtrace(frames, 64);
  long fd = syscall(SYS_openat, AT_FDCWD, state.counts_path, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  // Writes straight to the descriptor, where backtrace_symbols would allocate its result.
  backtrace_symbols_fd(frames, depth, static_cast<int>(fd));
  syscall(SYS_close, fd);
}

}  // namespace

void Arm() {
  const char* kind = std::getenv("TABULOR_FAULT_KIND");
  const char* at = std::getenv("TABULOR_FAULT_AT");
  const char* error = std::getenv("TABULOR_FAULT_ERRNO");
  if (kind != nullptr && at != nullptr) {
    state.fail_kind = KindIndex(kind);
    state.fail_at = std::strtoul(at, nullptr, 10);
  }
  if (error != nullptr) state.errno_override = ParseErrno(error);
  state.counts_path = std::getenv("TABULOR_FAULT_COUNTS");
  state.backtrace = std::getenv("TABULOR_FAULT_BACKTRACE") != nullptr;
  // Set last, so that counting starts only with all settings in place.
  state.armed = true;
}

// With kind "write" and position 3, the first two writes return false and the third returns true.
// Counting goes on after the failure, so the totals cover the whole run.
bool CountCall(Kind kind) {
  if (!state.armed) return false;
  auto index = static_cast<std::size_t>(kind);
  ++state.counts[index];
  return !state.injected && state.fail_kind == static_cast<int>(index) &&
         state.counts[index] == state.fail_at;
}

int FailureErrno(Kind kind) {
  if (state.errno_override != 0) return state.errno_override;
  switch (kind) {
    case Kind::kOpen:
    case Kind::kMakeTemporary:
      return EACCES;
    case Kind::kChangeMode:
      return EPERM;
    case Kind::kMalloc:
    case Kind::kNew:
      return ENOMEM;
    default:
      return EIO;
  }
}

void NoteInjected(const char* call, int descriptor, const char* path) {
  // Set before anything is reported, so that a counted call made during the report cannot be
  // failed as well.
  state.injected = true;
  Line line;
  // The third write, failed on descriptor 2, gives "injected write 3 write fd 2". A negative
  // descriptor or a null path leaves its part out.
  line << "injected " << kKindNames[state.fail_kind] << " " << state.fail_at << " " << call;
  if (descriptor >= 0) line << " fd " << static_cast<unsigned long>(descriptor);
  if (path != nullptr) line << " " << path;
  line << "\n";
  line.Append();
  if (state.backtrace) AppendBacktrace();
}

void WriteCounts() {
  if (!state.armed || state.counts_written) return;
  state.counts_written = true;
  // Calls made after this point are no longer counted, and a second WriteCounts returns at once.
  state.armed = false;
  Line line;
  for (std::size_t i = 0; i < kKindCount; ++i)
    line << kKindNames[i] << " " << state.counts[i] << "\n";
  line.Append();
}

}  // namespace tabulor::fault
