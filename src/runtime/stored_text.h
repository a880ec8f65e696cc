// A string kept in a text arena, named by its handle.
#pragma once

#include <string_view>

#include "runtime/prefetch.h"
#include "runtime/text_arena.h"

namespace tabulor::runtime {

/// A string kept in a TTextArena, named by its 32-bit handle. It holds no pointer: every use
/// names the arena that keeps the text.
template <typename CharT>
struct TStoredText {
  using Arena = TTextArena<CharT>;
  typename Arena::Handle handle = 0;

  static TStoredText Store(std::basic_string_view<CharT> text, Arena& arena) {
    return {arena.Add(text)};
  }
  std::basic_string_view<CharT> view(const Arena& arena) const { return arena.View(handle); }
  /// Asks the processor to fetch the text ahead of its use.
  void Prefetch(const Arena& arena) const { PrefetchMemory(arena.Address(handle)); }
  bool empty() const { return handle == 0; }
};

using WideText = TStoredText<char16_t>;
using NarrowText = TStoredText<char>;

}  // namespace tabulor::runtime
