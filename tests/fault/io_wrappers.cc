// The file calls that the shim counts and can fail: each wrapper counts its call, and either
// fails it with a realistic errno or hands it to the C library's definition.
//
// The C library's own calls inside fopen, fclose and stdio do not go through these symbols,
// which is why fopen and fclose are wrapped as calls of their own.

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/uio.h>
#include <unistd.h>

#include "fault_state.h"
#include "next_symbol.h"

using tabulor::fault::Kind;

namespace {

// R is deduced from result where that already has the wrapper's return type, as -1 does for open.
// The ssize_t and FILE* wrappers name R themselves, since a bare -1 would make it int and nullptr
// would make it nullptr_t.
template <typename R>
R Fail(Kind kind, const char* call, int descriptor, const char* path, R result) {
  tabulor::fault::NoteInjected(call, descriptor, path);
  // Set after the note, because writing the record makes calls that may change errno themselves;
  // the caller must find the injected value.
  errno = tabulor::fault::FailureErrno(kind);
  return result;
}

// The mode argument of open, which is there only when the file may be created.
mode_t ModeArgument(int flags, va_list arguments) {
  // O_TMPFILE includes the O_DIRECTORY bit, so all its bits are compared: a plain O_DIRECTORY open
  // would pass a "!= 0" test, and va_arg would then read an argument that was never passed.
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    // Read as int, the type that a constant such as 0644 has when it goes through the ellipsis.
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

}  // namespace

extern "C" {

// The optional mode is taken out before the call is counted, so that va_end is reached on both
// paths. A failed call never gets to the C library, so no file is created or truncated.
int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  if (tabulor::fault::CountCall(Kind::kOpen)) return Fail(Kind::kOpen, "open", -1, path, -1);
  // Looked up on the first call that is passed on, then kept for the later ones.
  static const auto real = tabulor::fault::NextSymbol<OpenFn>("open");
  // The mode is passed on even when the caller gave none; it is 0 then, and the flags tell the C
  // library to ignore it.
  return real(path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  // The record holds the path as the caller gave it, without the directory it is relative to.
  if (tabulor::fault::CountCall(Kind::kOpen)) return Fail(Kind::kOpen, "openat", -1, path, -1);
  static const auto real = tabulor::fault::NextSymbol<OpenAtFn>("openat");
  return real(directory, path, flags, mode);
}

// Shares its count with open and openat: after one open and one openat, an fopen is the third call
// of kOpen.
FILE* fopen(const char* path, const char* mode) {
  if (tabulor::fault::CountCall(Kind::kOpen)) {
    return Fail<FILE*>(Kind::kOpen, "fopen", -1, path, nullptr);
  }
  static const auto real = tabulor::fault::NextSymbol<FopenFn>("fopen");
  return real(path, mode);
}

// An injected failure leaves the buffer and the file offset as they were, since nothing is read.
ssize_t read(int fd, void* buffer, size_t size) {
  if (tabulor::fault::CountCall(Kind::kRead)) {
    return Fail<ssize_t>(Kind::kRead, "read", fd, nullptr, -1);
  }
  static const auto real = tabulor::fault::NextSymbol<ReadFn>("read");
  return real(fd, buffer, size);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
  if (tabulor::fault::CountCall(Kind::kRead)) {
    return Fail<ssize_t>(Kind::kRead, "pread", fd, nullptr, -1);
  }
  static const auto real = tabulor::fault::NextSymbol<PreadFn>("pread");
  return real(fd, buffer, size, offset);
}

// Counts as one call, however many buffers the vector has.
ssize_t readv(int fd, const struct iovec* vector, int count) {
  if (tabulor::fault::CountCall(Kind::kRead)) {
    return Fail<ssize_t>(Kind::kRead, "readv", fd, nullptr, -1);
  }
  static const auto real = tabulor::fault::NextSymbol<VectorFn>("readv");
  return real(fd, vector, count);
}

// An injected failure writes no byte at all; it does not imitate a short write.
ssize_t write(int fd, const void* buffer, size_t size) {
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
  // Looked up before counting, unlike in the wrappers above, because the failing path needs the
  // real call too.
  static const auto real = tabulor::fault::NextSymbol<CloseFn>("close");
  if (tabulor::fault::CountCall(Kind::kClose)) {
    // The result is dropped: Fail sets errno afterwards, and the caller sees -1 either way. From
    // here on fd is just a number for the record.
    real(fd);
    return Fail(Kind::kClose, "close", fd, nullptr, -1);
  }
  return real(fd);
}

// A failed fclose still frees the stream, as the C standard says.
int fclose(FILE* stream) {
  static const auto real = tabulor::fault::NextSymbol<FcloseFn>("fclose");
  if (tabulor::fault::CountCall(Kind::kClose)) {
    // The real fclose also flushes the stream, so buffered data can still reach the file although
    // the caller is told of a failure.
    real(stream);
    // The stream is gone by now and cannot be asked for its descriptor, so the record has neither
    // descriptor nor path.
    return Fail(Kind::kClose, "fclose", -1, nullptr, EOF);
  }
  return real(stream);
}

// A failed rename leaves both names untouched, and the record names the target, not the source.
// The noexcept agrees with the C library's own declaration.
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

// The flags go through unchanged and play no part in the counting.
int renameat2(int from_directory, const char* from, int to_directory, const char* to,
              unsigned int flags) noexcept {
  if (tabulor::fault::CountCall(Kind::kRename)) return Fail(Kind::kRename, "renameat2", -1, to, -1);
  static const auto real = tabulor::fault::NextSymbol<RenameAt2Fn>("renameat2");
  return real(from_directory, from, to_directory, to, flags);
}

// With a 64-bit off_t the "64" calls are the same calls under a second name.
static_assert(sizeof(off_t) == 8);
// An alias needs its target defined in this same file, under the plain name that extern "C" gives
// it. A call by either name runs the same body and so is counted once, in the same count.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int directory, const char* path, int flags, ...) __attribute__((alias("openat")));
FILE* fopen64(const char* path, const char* mode) __attribute__((alias("fopen")));
ssize_t pread64(int fd, void* buffer, size_t size, off_t offset) __attribute__((alias("pread")));
ssize_t pwrite64(int fd, const void* buffer, size_t size, off_t offset)
    __attribute__((alias("pwrite")));

}  // extern "C"
