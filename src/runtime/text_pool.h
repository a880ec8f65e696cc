#pragma once

#include <string_view>

#include "runtime/prefetch.h"
#include "runtime/text_arena.h"

namespace tabulor {

namespace text_pool_detail {
extern TextArena<char16_t> wide_texts;
extern TextArena<char> narrow_texts;
}  // namespace text_pool_detail

/// The run's store of wide texts (entry words).
inline TextArena<char16_t>& WideTextArena() { return text_pool_detail::wide_texts; }
/// The run's store of narrow texts (long key sequences, converted words).
inline TextArena<char>& NarrowTextArena() { return text_pool_detail::narrow_texts; }

/// A wide string kept in the run's text store, named by a 32-bit handle.
struct WideText {
  TextArena<char16_t>::Handle handle = 0;

  static WideText Store(std::u16string_view text) { return {WideTextArena().Add(text)}; }
  std::u16string_view view() const { return WideTextArena().View(handle); }
  /// Asks the processor to fetch the text ahead of its use.
  void Prefetch() const { PrefetchMemory(WideTextArena().Address(handle)); }
  bool empty() const { return handle == 0; }
};

/// A narrow string kept in the run's text store, named by a 32-bit handle.
struct NarrowText {
  TextArena<char>::Handle handle = 0;

  static NarrowText Store(std::string_view text) { return {NarrowTextArena().Add(text)}; }
  std::string_view view() const { return NarrowTextArena().View(handle); }
  /// Asks the processor to fetch the text ahead of its use.
  void Prefetch() const { PrefetchMemory(NarrowTextArena().Address(handle)); }
  bool empty() const { return handle == 0; }
};

/// Frees every stored text.
void ReleaseTexts();

}  // namespace tabulor
