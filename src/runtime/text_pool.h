#pragma once

#include <string_view>

#include "runtime/text_arena.h"

namespace tabulor {

/// The run's store of wide texts (entry words).
TextArena<char16_t>& WideTextArena();
/// The run's store of narrow texts (key sequences, converted words, frequency-list words).
TextArena<char>& NarrowTextArena();

/// A wide string kept in the run's text store, named by a 32-bit handle.
struct WideText {
  TextArena<char16_t>::Handle handle = 0;

  static WideText Store(std::u16string_view text) { return {WideTextArena().Add(text)}; }
  std::u16string_view view() const { return WideTextArena().View(handle); }
  /// Asks the processor to fetch the text ahead of its use.
  void Prefetch() const { __builtin_prefetch(WideTextArena().Address(handle)); }
  bool empty() const { return handle == 0; }
};

/// A narrow string kept in the run's text store, named by a 32-bit handle.
struct NarrowText {
  TextArena<char>::Handle handle = 0;

  static NarrowText Store(std::string_view text) { return {NarrowTextArena().Add(text)}; }
  std::string_view view() const { return NarrowTextArena().View(handle); }
  /// Asks the processor to fetch the text ahead of its use.
  void Prefetch() const { __builtin_prefetch(NarrowTextArena().Address(handle)); }
  bool empty() const { return handle == 0; }
};

/// Frees every stored text.
void ReleaseTexts();

}  // namespace tabulor
