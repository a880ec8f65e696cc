// Entries and description values of a foreign table, put into the one model of a table.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "runtime/short_text.h"
#include "source/located_table.h"

namespace tabulor::import {

/// Puts what a foreign table's reader finds into a located table: entries in the order they
/// are given (file order), their words interned and their codes in the locale's character set,
/// and the description values that stand for the table's own.
///
/// Entries are added a few at a time: each one's word is hashed as it comes and the place where
/// the word table will look for it fetched meanwhile, as the source table's reader does. Flush
/// adds those still waiting; a reader calls it once its entries are read, before the table is
/// used. A failure on the way leaves the waiting ones out of a table that is then not used.
class TTableBuilder {
 public:
  explicit TTableBuilder(source::TLocatedTable& table);
  TTableBuilder(const TTableBuilder&) = delete;
  TTableBuilder& operator=(const TTableBuilder&) = delete;
  /// An entry still waiting here would be lost: every reader flushes before it is done, unless
  /// a failure ends the reading.
  ~TTableBuilder() { assert(waiting_count_ == 0 || std::uncaught_exceptions() > 0); }

  /// Makes room at once for the words of a table file of `bytes` bytes, rather than growing on
  /// the way; a few bytes per entry as a rule, and 0 (a pipe) reserves nothing.
  void ReserveFor(std::size_t bytes);

  /// Adds the entry of `word` typed with `code` (both UTF-8, already known to be well-formed)
  /// with frequency `freq`, read at `line`.
  void Add(std::string_view word, std::string_view code, std::int32_t freq, std::uint64_t line);
  /// Adds the entries still waiting to the table.
  void Flush();
  /// Keeps `value` (UTF-8) as the description value `key` (one of source::kDescriptionKeys),
  /// given at `line`. A number that cannot be read is the number-conversion failure.
  void SetValue(std::string_view key, std::string_view value, std::uint64_t line);
  /// The same for a number.
  void SetValue(std::string_view key, std::size_t value, std::uint64_t line);

  /// The longest code among the entries added so far, in bytes.
  std::size_t LongestCode() const { return longest_code_; }

  source::TLocatedTable& Table() {
    Flush();
    return table_;
  }

 private:
  // An entry whose word is hashed, waiting to be added.
  struct TWaiting {
    std::u16string word;
    std::uint32_t hash = 0;
    runtime::ShortNarrowText code;
    std::int32_t freq = 0;
    std::uint64_t line = 0;
  };
  static constexpr std::size_t kBatch = 16;

  // Keeps `code` in the locale's character set in `kept`, written in place there.
  void KeepCode(std::string_view code, runtime::ShortNarrowText& kept);

  source::TLocatedTable& table_;
  std::array<TWaiting, kBatch> waiting_;
  std::size_t waiting_count_ = 0;
  std::u16string code_;
  std::size_t longest_code_ = 0;
  // Whether a code is kept in its UTF-8 bytes as they are: in a UTF-8 locale always, else where
  // it is ASCII and ASCII converts in the process.
  bool narrow_is_utf8_;
  bool ascii_in_process_;
};

/// Gives every entry a frequency that keeps the file order among the candidates of each code
/// when they are sorted highest first: the entry added first gets the number of entries, each
/// next one one less, the last 1. For a table whose format carries no frequencies, which the
/// table then says (frequencies_keep_order_only).
void NumberInFileOrder(source::TLocatedTable& table);

}  // namespace tabulor::import
