/*
 * Orders entries by code first, and by word only when the codes are identical bytes. Both entry
 * comparisons share CompareCodes, whose flag tells them whether to go on to CompareNoCase for the
 * words. They differ only in where the narrow words come from: converted on each call, or taken
 * from the list.
 */
#include "order/compare.h"

#include <algorithm>
#include <string>

#include "runtime/byte_fold.h"
#include "runtime/encoding.h"

namespace tabulor::order {
namespace {

std::int32_t LengthDifference(std::size_t first, std::size_t second) {
  // Compared rather than subtracted, since a difference of unsigned sizes would wrap instead of
  // going negative.
  if (first == second) return 0;
  return first < second ? -1 : 1;
}

// The comparison of key sequences; `same` is set when they are identical byte for byte.
std::int32_t CompareCodes(std::string_view first, std::string_view second, bool& same) {
  same = false;
  if (first.size() != second.size()) return LengthDifference(first.size(), second.size());
  if (first == second) {
    same = true;
    return 0;
  }
  // Codes that differ only in case, such as "ab" and "AB", give 0 here with `same` still false, so
  // the callers return 0 without looking at the words.
  return CompareNoCase(first, second);
}

}  // namespace

std::int32_t CompareNoCase(std::string_view first, std::string_view second) {
  std::size_t common = std::min(first.size(), second.size());
  for (std::size_t i = 0; i < common; ++i) {
    int a = runtime::FoldByte(static_cast<unsigned char>(first[i]));
    int b = runtime::FoldByte(static_cast<unsigned char>(second[i]));
    if (a != b) return a - b;
  }
  return LengthDifference(first.size(), second.size());
}

std::int32_t CompareEntries(const source::TEntryList& list, const source::TCChar* first,
                            const source::TCChar* second) {
  bool same;
  std::int32_t order = CompareCodes(list.Code(*first), list.Code(*second), same);
  if (!same) return order;
  std::string second_word = runtime::WideToNarrow(list.Word(*second));
  std::string first_word = runtime::WideToNarrow(list.Word(*first));
  return CompareNoCase(first_word, second_word);
}

std::int32_t CompareEntriesConverted(const source::TEntryList& list, const source::TCChar* first,
                                     const source::TCChar* second) {
  bool same;
  std::int32_t order = CompareCodes(list.Code(*first), list.Code(*second), same);
  if (!same) return order;
  return CompareNoCase(list.NarrowWord(*first), list.NarrowWord(*second));
}

}  // namespace tabulor::order
