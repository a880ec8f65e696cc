// operator new and delete for the whole-program targets, which keep large blocks for reuse.
//
// Every run of a companion makes fresh entry lists, word tables, text stores and buffers, and
// each of them allocates its first blocks whole (a quarter of a megabyte to two megabytes),
// whatever the size of the table. AddressSanitizer maps each such block anew and writes its
// shadow page by page, on allocation and again on release, which took three quarters of the
// targets' time. Here a block of 64 KiB or more that is freed is kept, its first 64 KiB
// poisoned as AddressSanitizer poisons freed memory (a use of it is reported), and handed out
// again for the next allocation of the same size.
//
// Each block comes from malloc with a poisoned header before it that records its size and
// whether new or new[] made it, so that what AddressSanitizer finds with its own operators is
// still found: a block freed with the other form of delete, or freed twice, stops the run
// here; an access before the block touches the poisoned header, one after it malloc's redzone.
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

enum class Form : std::uint32_t { kScalar = 0x5ca1a700, kArray = 0xa1111700, kFreed = 0xf1eed700 };

struct alignas(16) THeader {
  std::size_t size;
  Form form;
};
static_assert(sizeof(THeader) == 16, "the header keeps the block 16-byte aligned");

constexpr std::size_t kLargeBlock = 64 * 1024;
// The part of a kept block that is poisoned: where the texts and records of a table of the
// size of a fuzzed input lie. Poisoning all of it, a megabyte's shadow each time, cost as much
// as the mapping did.
constexpr std::size_t kPoisonedPart = kLargeBlock;
constexpr std::size_t kKeptBlocks = 64;

[[noreturn]] void Stop(const char* what) {
  std::fprintf(stderr, "*** large_block_cache: %s\n", what);
  std::abort();
}

// Freed large blocks, header first; zero-initialised, so that allocations before the
// program's own start find it ready.
THeader* kept[kKeptBlocks];
std::mutex kept_mutex;

THeader* TakeKept(std::size_t size) {
  std::lock_guard<std::mutex> lock(kept_mutex);
  for (THeader*& slot : kept) {
    if (slot == nullptr) continue;
    ASAN_UNPOISON_MEMORY_REGION(slot, sizeof(THeader));
    bool fits = slot->size == size;
    ASAN_POISON_MEMORY_REGION(slot, sizeof(THeader));
    if (!fits) continue;
    THeader* header = slot;
    slot = nullptr;
    return header;
  }
  return nullptr;
}

// Keeps a freed block where there is room; false where it is to be freed.
bool Keep(THeader* header) {
  std::lock_guard<std::mutex> lock(kept_mutex);
  for (THeader*& slot : kept) {
    if (slot != nullptr) continue;
    slot = header;
    return true;
  }
  return false;
}

void* Allocate(std::size_t size, Form form) noexcept {
  THeader* header = size >= kLargeBlock ? TakeKept(size) : nullptr;
  if (header == nullptr) {
    header = static_cast<THeader*>(std::malloc(sizeof(THeader) + size));
    if (header == nullptr) return nullptr;
  }
  ASAN_UNPOISON_MEMORY_REGION(header, sizeof(THeader) + std::min(size, kPoisonedPart));
  *header = {size, form};
  ASAN_POISON_MEMORY_REGION(header, sizeof(THeader));
  return header + 1;
}

void Release(void* block, Form form) noexcept {
  if (block == nullptr) return;
  THeader* header = static_cast<THeader*>(block) - 1;
  ASAN_UNPOISON_MEMORY_REGION(header, sizeof(THeader));
  if (header->form == Form::kFreed) Stop("a block freed twice");
  if (header->form != form) Stop("a block freed with the other form of delete, or not made by new");
  header->form = Form::kFreed;
  std::size_t size = header->size;
  if (size >= kLargeBlock && Keep(header)) {
    ASAN_POISON_MEMORY_REGION(header, sizeof(THeader) + kPoisonedPart);
    return;
  }
  std::free(header);
}

void* AllocateOrThrow(std::size_t size, Form form) {
  void* block = Allocate(size, form);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size, Form::kScalar); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, Form::kArray); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, Form::kScalar);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, Form::kArray);
}

void operator delete(void* block) noexcept { Release(block, Form::kScalar); }
void operator delete[](void* block) noexcept { Release(block, Form::kArray); }
void operator delete(void* block, std::size_t) noexcept { Release(block, Form::kScalar); }
void operator delete[](void* block, std::size_t) noexcept { Release(block, Form::kArray); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block, Form::kScalar); }
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  Release(block, Form::kArray);
}
