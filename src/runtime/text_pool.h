#pragma once

#include <string_view>

#include "runtime/prefetch.h"
#include "runtime/text_arena.h"

namespace tabulor::runtime {

/// A string kept in a TextArena, named by its 32-bit handle. It holds no pointer: every use
/// names the arena that keeps the text.
template <typename CharT>
struct StoredText {
  using Arena = TextArena<CharT>;
  typename Arena::Handle handle = 0;

  static StoredText Store(std::basic_string_view<CharT> text, Arena& arena) {
    return {arena.Add(text)};
  }
  std::basic_string_view<CharT> view(const Arena& arena) const { return arena.View(handle); }
  /// Asks the processor to fetch the text ahead of its use.
  void Prefetch(const Arena& arena) const { PrefetchMemory(arena.Address(handle)); }
  bool empty() const { return handle == 0; }
};

using WideText = StoredText<char16_t>;
using NarrowText = StoredText<char>;

}  // namespace tabulor::runtime
