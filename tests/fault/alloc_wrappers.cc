// The allocation calls that the shim counts and can fail: malloc and its kin as "malloc", the
// replaceable global operator new as "new".
//
// Looking up the C library's malloc with dlsym can itself allocate, so while the look-up runs
// every allocation comes from a small static arena; free and realloc know its blocks. The
// dynamic loader calls these wrappers too, before any constructor has run, so they keep no
// state that needs one.

#include <errno.h>
#include <malloc.h>
#include <stdlib.h>
#include <string.h>

#include <cstddef>
#include <new>

#include "fault_state.h"
#include "next_symbol.h"

using tabulor::fault::Kind;

namespace {

using MallocFn = void* (*)(size_t);
using CallocFn = void* (*)(size_t, size_t);
using ReallocFn = void* (*)(void*, size_t);
using FreeFn = void (*)(void*);
using MemalignFn = void* (*)(size_t, size_t);
using PosixMemalignFn = int (*)(void**, size_t, size_t);

// The next definitions of the wrapped calls, behind this shim. While they are null, requests are
// served from the arena.
struct Allocator {
  MallocFn malloc = nullptr;
  CallocFn calloc = nullptr;
  ReallocFn realloc = nullptr;
  FreeFn free = nullptr;
  MemalignFn memalign = nullptr;
  MemalignFn aligned_alloc = nullptr;
  PosixMemalignFn posix_memalign = nullptr;
};
// Filled by one assignment from a finished copy, so a non-null free stands for the whole table.
Allocator real;
// True during the look-up, so that an allocation made by the look-up itself doesn't start another
// one.
bool resolving = false;

// Blocks handed out during the look-up, each after a header that holds its size.
constexpr size_t kArenaAlign = 16;
// Aligned as a whole; headers and rounded sizes are multiples of 16 too, so every block handed out
// stays aligned.
alignas(kArenaAlign) unsigned char arena[64 * 1024];
size_t arena_used = 0;

// Takes a header and the size rounded up to 16. A request for 20 bytes rounds to 32 and uses 48:
// the size 20 goes into the header, and the caller gets the address 16 bytes after it. Blocks are
// never reused; arena_used only grows.
void* ArenaAllocate(size_t size) {
  size_t rounded = (size + kArenaAlign - 1) / kArenaAlign * kArenaAlign;
  if (rounded < size || sizeof arena - arena_used < rounded + kArenaAlign) return nullptr;
  unsigned char* header = arena + arena_used;
  arena_used += rounded + kArenaAlign;
  memcpy(header, &size, sizeof size);
  return header + kArenaAlign;
}

// Tells free and realloc which blocks the C library has never seen and must not be given.
bool InArena(const void* pointer) {
  auto* byte = static_cast<const unsigned char*>(pointer);
  return byte >= arena && byte < arena + sizeof arena;
}

// Reads back the requested size, not the rounded one. Valid only for a pointer that ArenaAllocate
// returned.
size_t ArenaSize(const void* pointer) {
  size_t size;
  memcpy(&size, static_cast<const unsigned char*>(pointer) - kArenaAlign, sizeof size);
  return size;
}

// True once the C library's functions are known; false while they are being looked up.
bool Resolved() {
  if (real.free != nullptr) return true;
  if (resolving) return false;
  resolving = true;
  // Collected in a local first: a nested call must keep seeing a null real.free and go to the
  // arena, not find a half-filled table.
  Allocator found;
  found.malloc = tabulor::fault::NextSymbol<MallocFn>("malloc");
  found.calloc = tabulor::fault::NextSymbol<CallocFn>("calloc");
  found.realloc = tabulor::fault::NextSymbol<ReallocFn>("realloc");
  found.memalign = tabulor::fault::NextSymbol<MemalignFn>("memalign");
  found.aligned_alloc = tabulor::fault::NextSymbol<MemalignFn>("aligned_alloc");
  found.posix_memalign = tabulor::fault::NextSymbol<PosixMemalignFn>("posix_memalign");
  found.free = tabulor::fault::NextSymbol<FreeFn>("free");
  real = found;
  resolving = false;
  return true;
}

// Counts the call and, if it is the chosen one, logs it and sets errno. The log comes first
// because its system calls can change errno. The caller then only has to return its own form of
// failure.
bool FailAllocation(Kind kind, const char* call) {
  if (!tabulor::fault::CountCall(kind)) return false;
  tabulor::fault::NoteInjected(call, -1, nullptr);
  errno = tabulor::fault::FailureErrno(kind);
  return true;
}

// Used by the wrappers after they have counted, and by operator new, so that one request is never
// counted twice or under both kinds.
void* UncountedMalloc(size_t size) { return Resolved() ? real.malloc(size) : ArenaAllocate(size); }

// An arena block is simply left where it is, even long after the look-up has ended.
void UncountedFree(void* pointer) {
  if (pointer == nullptr || InArena(pointer)) return;
  if (Resolved()) real.free(pointer);
}

// The arena can promise no more than 16-byte alignment, so a stricter request during the look-up
// gets null.
void* UncountedAligned(size_t alignment, size_t size) {
  if (!Resolved()) return alignment <= kArenaAlign ? ArenaAllocate(size) : nullptr;
  return real.memalign(alignment, size);
}

// operator new as the standard describes it: ask the new-handler for room until it gives up.
void* NewBlock(size_t size, size_t alignment, const char* call) {
  // A zero-size new must still return a distinct non-null pointer, whereas malloc(0) may return
  // null, which the loop below would take for lack of memory.
  if (size == 0) size = 1;
  // Stands outside the loop: a retry after the new-handler is not counted again, and an injected
  // failure throws without asking the handler.
  if (FailAllocation(Kind::kNew, call)) throw std::bad_alloc();
  for (;;) {
    // An alignment of 0 marks the forms of new without an alignment argument.
    void* block = alignment == 0 ? UncountedMalloc(size) : UncountedAligned(alignment, size);
    if (block != nullptr) return block;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

// Turns the bad_alloc of an injected failure, of exhausted memory or of the handler into null, as
// the nothrow forms need. Any other exception from a handler ends the program, since this is
// noexcept.
void* NewBlockOrNull(size_t size, size_t alignment, const char* call) noexcept {
  try {
    return NewBlock(size, alignment, call);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

extern "C" {

void* malloc(size_t size) noexcept {
  if (FailAllocation(Kind::kMalloc, "malloc")) return nullptr;
  return UncountedMalloc(size);
}

void* calloc(size_t count, size_t size) noexcept {
  if (FailAllocation(Kind::kMalloc, "calloc")) return nullptr;
  if (Resolved()) return real.calloc(count, size);
  // The arena path multiplies by itself, so a product that would wrap has to be refused first; a
  // size of 0 is left out to avoid dividing by it.
  if (size != 0 && count > static_cast<size_t>(-1) / size) return nullptr;
  void* block = ArenaAllocate(count * size);  // the arena's bytes start out zero
  return block;
}

// An arena block can't go to the C library's realloc, so it is moved by hand: a new block, then a
// copy. The old block stays in the arena, and when no new one is found it is still intact.
void* realloc(void* pointer, size_t size) noexcept {
  if (FailAllocation(Kind::kMalloc, "realloc")) return nullptr;
  if (pointer == nullptr || !InArena(pointer)) {
    return Resolved() ? real.realloc(pointer, size) : ArenaAllocate(size);
  }
  void* moved = UncountedMalloc(size);
  if (moved != nullptr) {
    size_t old_size = ArenaSize(pointer);
    // Copies the smaller of both sizes: growing from 40 to 100 bytes copies 40, shrinking from 40
    // to 10 copies 10.
    memcpy(moved, pointer, old_size < size ? old_size : size);
  }
  return moved;
}

// Releases are neither counted nor made to fail.
void free(void* pointer) noexcept { UncountedFree(pointer); }

void* memalign(size_t alignment, size_t size) noexcept {
  if (FailAllocation(Kind::kMalloc, "memalign")) return nullptr;
  return UncountedAligned(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
  if (FailAllocation(Kind::kMalloc, "aligned_alloc")) return nullptr;
  if (!Resolved()) return UncountedAligned(alignment, size);
  return real.aligned_alloc(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) noexcept {
  // This call reports failure by its return value, so the error is returned and *result stays
  // untouched.
  if (FailAllocation(Kind::kMalloc, "posix_memalign")) return ENOMEM;
  if (!Resolved()) {
    *result = UncountedAligned(alignment, size);
    return *result != nullptr ? 0 : ENOMEM;
  }
  return real.posix_memalign(result, alignment, size);
}

}  // extern "C"

void* operator new(size_t size) { return NewBlock(size, 0, "operator new"); }
void* operator new[](size_t size) { return NewBlock(size, 0, "operator new[]"); }
void* operator new(size_t size, std::align_val_t alignment) {
  return NewBlock(size, static_cast<size_t>(alignment), "operator new");
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return NewBlock(size, static_cast<size_t>(alignment), "operator new[]");
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return NewBlockOrNull(size, 0, "operator new");
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return NewBlockOrNull(size, 0, "operator new[]");
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return NewBlockOrNull(size, static_cast<size_t>(alignment), "operator new");
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return NewBlockOrNull(size, static_cast<size_t>(alignment), "operator new[]");
}

// All forms of delete end in the same free: blocks from malloc and from memalign are both released
// that way, so size and alignment are not needed.
void operator delete(void* block) noexcept { UncountedFree(block); }
void operator delete[](void* block) noexcept { UncountedFree(block); }
void operator delete(void* block, size_t) noexcept { UncountedFree(block); }
void operator delete[](void* block, size_t) noexcept { UncountedFree(block); }
void operator delete(void* block, std::align_val_t) noexcept { UncountedFree(block); }
void operator delete[](void* block, std::align_val_t) noexcept { UncountedFree(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { UncountedFree(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { UncountedFree(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { UncountedFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { UncountedFree(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  UncountedFree(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  UncountedFree(block);
}
