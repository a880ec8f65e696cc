// Entries and description values of a foreign table, put into the one model of a table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "source/located_table.h"

namespace tabulor::import {

/// Puts what a foreign table's reader finds into a located table: entries in the order they
/// are given (file order), their words interned and their codes in the locale's character set,
/// and the description values that stand for the table's own.
class TTableBuilder {
 public:
  explicit TTableBuilder(source::TLocatedTable& table) : table_(table) {}

  /// Adds the entry of `word` typed with `code` (both UTF-8, already known to be well-formed)
  /// with frequency `freq`, read at `line`.
  void Add(std::string_view word, std::string_view code, std::int32_t freq, std::uint64_t line);
  /// Keeps `value` (UTF-8) as the description value `key` (one of source::kDescriptionKeys),
  /// given at `line`. A number that cannot be read is the number-conversion failure.
  void SetValue(std::string_view key, std::string_view value, std::uint64_t line);
  /// The same for a number.
  void SetValue(std::string_view key, std::size_t value, std::uint64_t line);

  /// The longest code among the entries added so far, in bytes.
  std::size_t LongestCode() const { return longest_code_; }

  source::TLocatedTable& Table() { return table_; }

 private:
  source::TLocatedTable& table_;
  std::u16string word_;
  std::u16string code_;
  std::size_t longest_code_ = 0;
};

/// Gives every entry a frequency that keeps the file order among the candidates of each code
/// when they are sorted highest first: the entry added first gets the number of entries, each
/// next one one less, the last 1. For a table whose format carries no frequencies, which the
/// table then says (frequencies_keep_order_only).
void NumberInFileOrder(source::TLocatedTable& table);

}  // namespace tabulor::import
