#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/text_pool.h"

namespace tabulor {

/// One distinct word of the source table and what all its entries share: the word converted to
/// the locale's character set once, and its frequency, looked up once.
struct TWord {
  WideText Chars;
  NarrowText NarrowChars;
  std::int32_t Freq = 0;
};

/// The distinct words of the source table, each stored once.
class TWordTable {
 public:
  /// The index of `word`; a new word is stored, converted and looked up first.
  std::uint32_t Intern(std::u16string_view word);
  const TWord& operator[](std::uint32_t index) const { return words_[index]; }
  std::size_t size() const { return words_.size(); }
  /// Frees the index used to find words again; Intern must not be called afterwards.
  void ReleaseIndex();
  void Clear();

 private:
  void Grow();

  std::vector<TWord> words_;
  // Open addressing: each slot holds the upper half of a word's hash and its index + 1.
  std::vector<std::uint64_t> slots_;
};

extern TWordTable WordTable;

}  // namespace tabulor
