// Whether Rime's dictionary compiler may outgrow the table file it sizes before it builds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tabulor::ime::rime {

/// Rime's dictionary compiler makes its table file (the .table.bin) 4096 bytes, and 32 for each
/// code and 64 for each entry, before it builds; a table that needs more makes the file grow
/// under the pointers the compiler holds into it, and the dictionary fails to compile ("invalid
/// metadata"), or the compiler crashes. A small table of long words or codes needs more: the
/// string trie of every word and code takes some 3,500 bytes and more than a byte for each byte.
///
/// The test is a bound, never an exact reckoning, measured with rime_deployer (librime 1.8.5)
/// over some 1,600 random and worst-case tables of one code a line: up to six entries, a table
/// warns where its words and codes take more than 6 + 64 x (entries - 1) bytes (one entry fails
/// from 8 bytes on); a larger one where 100 + bytes > 48 x entries, which counts the compiler's
/// own records as it lays them out (76 bytes, 16 for each code, 8 for each entry) and the trie
/// by the envelope of the tables measured, at most 4,120 bytes, 8 for each word and code and 1
/// for each of their bytes, with 16 bytes of margin. No failing table measured passes; the codes'
/// 32 bytes each are left out of both sides, and each entry's bytes are counted where the trie
/// holds a repeated word or code once, both on the side of a warning. A table of many entries
/// warns only where they average 48 bytes or more of word and code.
class TTableSize {
 public:
  /// One entry of the dictionary: its word and its code in UTF-8, and where it is (a source line
  /// or an entry number).
  void Add(std::size_t word_bytes, std::size_t code_bytes, std::size_t place) {
    ++entries_;
    bytes_ += word_bytes + code_bytes;
    if (word_bytes + code_bytes > longest_ ||
        (word_bytes + code_bytes == longest_ && place < longest_place_)) {
      longest_ = word_bytes + code_bytes;
      longest_place_ = place;
    }
  }
  /// Takes back an entry added before, which the compiler drops; a later one, never the first
  /// of the longest.
  void Remove(std::size_t word_bytes, std::size_t code_bytes) {
    --entries_;
    bytes_ -= word_bytes + code_bytes;
  }

  std::uint64_t Entries() const { return entries_; }
  std::uint64_t Bytes() const { return bytes_; }
  /// The bytes of word and code of the longest entry, and its place (the first of them).
  std::uint64_t Longest() const { return longest_; }
  std::size_t LongestPlace() const { return longest_place_; }
  /// Whether the table may need more than the file Rime makes for it.
  bool MayOutgrow() const {
    if (entries_ == 0) return false;
    if (entries_ <= kFewEntries) return bytes_ > 6 + 64 * (entries_ - 1);
    return 100 + bytes_ > 48 * entries_;
  }

 private:
  static constexpr std::uint64_t kFewEntries = 6;
  std::uint64_t entries_ = 0;
  std::uint64_t bytes_ = 0;
  std::uint64_t longest_ = 0;
  std::size_t longest_place_ = 0;
};

/// What a warning about a table that may outgrow Rime's table file says, after its place.
std::string TableSizeMessage(const TTableSize& size);

}  // namespace tabulor::ime::rime
