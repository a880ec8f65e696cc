#include "runtime/text_pool.h"

namespace tabulor {

TextArena<char16_t>& WideTextArena() {
  static TextArena<char16_t> arena;
  return arena;
}

TextArena<char>& NarrowTextArena() {
  static TextArena<char> arena;
  return arena;
}

void ReleaseTexts() {
  WideTextArena().Clear();
  NarrowTextArena().Clear();
}

}  // namespace tabulor
