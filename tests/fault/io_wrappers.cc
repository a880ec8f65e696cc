// The file calls that the shim counts and can fail: each wrapper counts its call, and either
// fails it with a realistic errno or hands it to the C library's definition.
//
// The C library's own calls inside fopen, fclose, stdio and the mkstemp family do not go
// through these symbols, which is why fopen, fclose and mkstemp's kin are wrapped as calls of
// their own.

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "fault_state.h"
#include "next_symbol.h"

using tabulor::fault::Kind;

namespace {

// R is deduced as int from a plain -1. Wrappers that return ssize_t or FILE* name the type
// themselves, because -1 and nullptr would deduce another one.
template <typename R>
R Fail(Kind kind, const char* call, int descriptor, const char* path, R result) {
  tabulor::fault::NoteInjected(call, descriptor, path);
  // Set after the record is written, since the system calls behind NoteInjected can change errno
  // themselves.
  errno = tabulor::fault::FailureErrno(kind);
  return result;
}

// The mode argument of open, which is there only when the file may be created.
mode_t ModeArgument(int flags, va_list arguments) {
  // O_TMPFILE is made of several bits and shares one with O_DIRECTORY, so the whole mask is
  // compared. Testing for any common bit would take a plain directory open for a creating one and
  // read an argument that was never passed.
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    return static_cast<mode_t>(va_arg(arguments, int));
  }
  return 0;
}

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);
using FopenFn = FILE* (*)(const char*, const char*);
using ReadFn = ssize_t (*)(int, void*, size_t);
using PreadFn = ssize_t (*)(int, void*, size_t, off_t);
using VectorFn = ssize_t (*)(int, const struct iovec*, int);
using WriteFn = ssize_t (*)(int, const void*, size_t);
using PwriteFn = ssize_t (*)(int, const void*, size_t, off_t);
using CloseFn = int (*)(int);
using FcloseFn = int (*)(FILE*);
using RenameFn = int (*)(const char*, const char*);
using RenameAtFn = int (*)(int, const char*, int, const char*);
using RenameAt2Fn = int (*)(int, const char*, int, const char*, unsigned int);
using MakeTemporaryFn = int (*)(char*, int, int);  // mkostemps, which the others come down to
using FchmodFn = int (*)(int, mode_t);
using ChmodFn = int (*)(const char*, mode_t);
using FchmodAtFn = int (*)(int, const char*, mode_t, int);
using SyncFn = int (*)(int);
using FlockFn = int (*)(int, int);
using StatxFn = int (*)(int, const char*, int, unsigned int, struct statx*);

// The mkstemp family: each creates a file under a pattern's name, as mkostemps does.
int MakeTemporary(const char* call, char* pattern, int suffix_length, int flags) {
  // On failure no file is created and the pattern keeps its placeholder characters, which is also
  // how it appears in the record.
  if (tabulor::fault::CountCall(Kind::kMakeTemporary)) {
    return Fail(Kind::kMakeTemporary, call, -1, pattern, -1);
  }
  // Looked up when a call is first passed on, then kept for later calls. The other wrappers hold
  // their real function in the same way.
  static const auto real = tabulor::fault::NextSymbol<MakeTemporaryFn>("mkostemps");
  return real(pattern, suffix_length, flags);
}

int Sync(const char* call, int fd) {
  if (tabulor::fault::CountCall(Kind::kSync)) return Fail(Kind::kSync, call, fd, nullptr, -1);
  static const auto real_fsync = tabulor::fault::NextSymbol<SyncFn>("fsync");
  static const auto real_fdatasync = tabulor::fault::NextSymbol<SyncFn>("fdatasync");
  // The second letter of the call's name selects the function: 's' in "fsync", 'd' in "fdatasync".
  // The name is therefore more than a label for the record, and a caller must pass exactly one of
  // these two.
  return (call[1] == 's' ? real_fsync : real_fdatasync)(fd);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  // Read before the call is counted, so that the argument list is closed on both the failing and
  // the normal path.
  mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  if (tabulor::fault::CountCall(Kind::kOpen)) return Fail(Kind::kOpen, "open", -1, path, -1);
  static const auto real = tabulor::fault::NextSymbol<OpenFn>("open");
  // The mode is passed on even when the caller gave none; it is then 0, and open ignores it
  // without a creating flag.
  return real(path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  // Shares the counter of open and fopen. The record holds the path as given, without the
  // directory descriptor it may be relative to.
  if (tabulor::fault::CountCall(Kind::kOpen)) return Fail(Kind::kOpen, "openat", -1, path, -1);
  static const auto real = tabulor::fault::NextSymbol<OpenAtFn>("openat");
  return real(directory, path, flags, mode);
}

FILE* fopen(const char* path, const char* mode) {
  if (tabulor::fault::CountCall(Kind::kOpen)) {
    return Fail<FILE*>(Kind::kOpen, "fopen", -1, path, nullptr);
  }
  static const auto real = tabulor::fault::NextSymbol<FopenFn>("fopen");
  return real(path, mode);
}

ssize_t read(int fd, void* buffer, size_t size) {
  // A failed read takes nothing from the descriptor and leaves the buffer as it was, so the data
  // is still there for a retry.
  if (tabulor::fault::CountCall(Kind::kRead)) {
    return Fail<ssize_t>(Kind::kRead, "read", fd, nullptr, -1);
  }
  static const auto real = tabulor::fault::NextSymbol<ReadFn>("read");
  return real(fd, buffer, size);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
  // One counter serves read, pread and readv together: after one read and one pread, a readv is
  // call number 3 of the kind "read".
  if (tabulor::fault::CountCall(Kind::kRead)) {
    return Fail<ssize_t>(Kind::kRead, "pread", fd, nullptr, -1);
  }
  static const auto real = tabulor::fault::NextSymbol<PreadFn>("pread");
  return real(fd, buffer, size, offset);
}

ssize_t readv(int fd, const struct iovec* vector, int count) {
  if (tabulor::fault::CountCall(Kind::kRead)) {
    return Fail<ssize_t>(Kind::kRead, "readv", fd, nullptr, -1);
  }
  static const auto real = tabulor::fault::NextSymbol<VectorFn>("readv");
  return real(fd, vector, count);
}

ssize_t write(int fd, const void* buffer, size_t size) {
  // The failure is complete, never a short write: no byte reaches the descriptor. The same holds
  // for writev and pwrite, which share this counter.
  if (tabulor::fault::CountCall(Kind::kWrite)) {
    return Fail<ssize_t>(Kind::kWrite, "write", fd, nullptr, -1);
  }
  static const auto real = tabulor::fault::NextSymbol<WriteFn>("write");
  return real(fd, buffer, size);
}

ssize_t writev(int fd, const struct iovec* vector, int count) {
  if (tabulor::fault::CountCall(Kind::kWrite)) {
    return Fail<ssize_t>(Kind::kWrite, "writev", fd, nullptr, -1);
  }
  static const auto real = tabulor::fault::NextSymbol<VectorFn>("writev");
  return real(fd, vector, count);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
  if (tabulor::fault::CountCall(Kind::kWrite)) {
    return Fail<ssize_t>(Kind::kWrite, "pwrite", fd, nullptr, -1);
  }
  static const auto real = tabulor::fault::NextSymbol<PwriteFn>("pwrite");
  return real(fd, buffer, size, offset);
}

// A failed close still releases the descriptor, as Linux does.
int close(int fd) {
  // Looked up before counting, unlike in most wrappers, because the failing path needs the real
  // close too.
  static const auto real = tabulor::fault::NextSymbol<CloseFn>("close");
  if (tabulor::fault::CountCall(Kind::kClose)) {
    // The real result is dropped, and any errno it sets is replaced in Fail. The caller sees a
    // failure but must not close the descriptor again, since its number may already belong to
    // another file.
    real(fd);
    return Fail(Kind::kClose, "close", fd, nullptr, -1);
  }
  return real(fd);
}

// A failed fclose still frees the stream, as the C standard says.
int fclose(FILE* stream) {
  static const auto real = tabulor::fault::NextSymbol<FcloseFn>("fclose");
  if (tabulor::fault::CountCall(Kind::kClose)) {
    // The real fclose also flushes, so buffered data can reach the file even though the caller is
    // told that closing failed.
    real(stream);
    // With neither descriptor nor path, the record ends with the call's name, as in "injected
    // close 2 fclose".
    return Fail(Kind::kClose, "fclose", -1, nullptr, EOF);
  }
  return real(stream);
}

// The noexcept repeats the C library's own declaration, which a definition has to match. A failed
// rename touches neither file, and the record names the target, not the source.
int rename(const char* from, const char* to) noexcept {
  if (tabulor::fault::CountCall(Kind::kRename)) return Fail(Kind::kRename, "rename", -1, to, -1);
  static const auto real = tabulor::fault::NextSymbol<RenameFn>("rename");
  return real(from, to);
}

int renameat(int from_directory, const char* from, int to_directory, const char* to) noexcept {
  if (tabulor::fault::CountCall(Kind::kRename)) return Fail(Kind::kRename, "renameat", -1, to, -1);
  static const auto real = tabulor::fault::NextSymbol<RenameAtFn>("renameat");
  return real(from_directory, from, to_directory, to);
}

int renameat2(int from_directory, const char* from, int to_directory, const char* to,
              unsigned int flags) noexcept {
  // Counted together with rename and renameat, so a position counts renames of all three forms in
  // the order they are made.
  if (tabulor::fault::CountCall(Kind::kRename)) return Fail(Kind::kRename, "renameat2", -1, to, -1);
  static const auto real = tabulor::fault::NextSymbol<RenameAt2Fn>("renameat2");
  return real(from_directory, from, to_directory, to, flags);
}

// The simpler forms fill in what mkostemps would be given: no suffix and no extra flags. Each
// passes its own name, so the record still shows which one the program called.
int mkstemp(char* pattern) { return MakeTemporary("mkstemp", pattern, 0, 0); }
int mkostemp(char* pattern, int flags) { return MakeTemporary("mkostemp", pattern, 0, flags); }
int mkstemps(char* pattern, int suffix_length) {
  return MakeTemporary("mkstemps", pattern, suffix_length, 0);
}
int mkostemps(char* pattern, int suffix_length, int flags) {
  return MakeTemporary("mkostemps", pattern, suffix_length, flags);
}

int fchmod(int fd, mode_t mode) noexcept {
  // The mode stays as it was when the call is failed. This form records a descriptor, while chmod
  // and fchmodat record a path.
  if (tabulor::fault::CountCall(Kind::kChangeMode)) {
    return Fail(Kind::kChangeMode, "fchmod", fd, nullptr, -1);
  }
  static const auto real = tabulor::fault::NextSymbol<FchmodFn>("fchmod");
  return real(fd, mode);
}

int chmod(const char* path, mode_t mode) noexcept {
  if (tabulor::fault::CountCall(Kind::kChangeMode)) {
    return Fail(Kind::kChangeMode, "chmod", -1, path, -1);
  }
  static const auto real = tabulor::fault::NextSymbol<ChmodFn>("chmod");
  return real(path, mode);
}

int fchmodat(int directory, const char* path, mode_t mode, int flags) noexcept {
  if (tabulor::fault::CountCall(Kind::kChangeMode)) {
    return Fail(Kind::kChangeMode, "fchmodat", -1, path, -1);
  }
  static const auto real = tabulor::fault::NextSymbol<FchmodAtFn>("fchmodat");
  return real(directory, path, mode, flags);
}

int fsync(int fd) { return Sync("fsync", fd); }
int fdatasync(int fd) { return Sync("fdatasync", fd); }

int flock(int fd, int operation) noexcept {
  // A failed lock is not taken. Without an override its errno is EIO, as FailureErrno has no case
  // for this kind; a run that wants ENOLCK must ask for it.
  if (tabulor::fault::CountCall(Kind::kLock)) return Fail(Kind::kLock, "flock", fd, nullptr, -1);
  static const auto real = tabulor::fault::NextSymbol<FlockFn>("flock");
  return real(fd, operation);
}

int statx(int directory, const char* path, int flags, unsigned int mask,
          struct statx* status) noexcept {
  // On failure the status buffer is left unwritten, so a caller that ignores the result reads
  // whatever was there before.
  if (tabulor::fault::CountCall(Kind::kStatus)) return Fail(Kind::kStatus, "statx", -1, path, -1);
  static const auto real = tabulor::fault::NextSymbol<StatxFn>("statx");
  return real(directory, path, flags, mask, status);
}

// With a 64-bit off_t the "64" calls are the same calls under a second name.
static_assert(sizeof(off_t) == 8);
// An alias is the same function at the same address, so both names share one counter and one
// looked-up function, and a failed open64 is recorded as "open". The target must be defined in
// this same source file, under the unmangled name that extern "C" gives it.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int directory, const char* path, int flags, ...) __attribute__((alias("openat")));
FILE* fopen64(const char* path, const char* mode) __attribute__((alias("fopen")));
ssize_t pread64(int fd, void* buffer, size_t size, off_t offset) __attribute__((alias("pread")));
ssize_t pwrite64(int fd, const void* buffer, size_t size, off_t offset)
    __attribute__((alias("pwrite")));
// Goes through MakeTemporary like mkstemp itself, and is counted once.
int mkstemp64(char* pattern) __attribute__((alias("mkstemp")));
int mkostemp64(char* pattern, int flags) __attribute__((alias("mkostemp")));
int mkstemps64(char* pattern, int suffix_length) __attribute__((alias("mkstemps")));
int mkostemps64(char* pattern, int suffix_length, int flags) __attribute__((alias("mkostemps")));

}  // extern "C"
