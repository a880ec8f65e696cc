/*
 * Defines one global arena per character width, and clears the wide and narrow arenas together.
 */
#include "runtime/text_pool.h"

namespace tabulor {

namespace text_pool_detail {
TextArena<char16_t> wide_texts;
TextArena<char> narrow_texts;
}  // namespace text_pool_detail

void ReleaseTexts() {
  WideTextArena().Clear();
  NarrowTextArena().Clear();
}

}  // namespace tabulor
