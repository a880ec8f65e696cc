// The rows of pv.txt for the entries written: one value per word, in byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "source/located_table.h"

namespace tabulor::source_format {

/// One row: a word as the look-up sees it (in the locale's character set) and its value.
struct TFrequencyRow {
  std::string_view word;  ///< kept by the entry list's word table
  std::int32_t value = 0;
};

/// A word whose entries have more than one frequency; its row keeps the highest.
struct TFrequencyClash {
  std::string_view word;
  /// The frequencies met, in the order of the entries, each with the line of its first entry.
  std::vector<std::pair<std::int32_t, std::size_t>> values;
  std::int32_t kept = 0;
};

/// A word that no row can carry, with a frequency that is then lost.
struct TUncarriedWord {
  std::string_view word;
  std::int32_t value = 0;
  std::size_t line = 0;  ///< the line of its first entry
};

/// An entry that the value of its word's row lists before an entry that came before it among
/// the candidates of their code, where the table's frequencies only kept that order.
struct TOrderChange {
  std::uint32_t entry = 0;  ///< in order of addition
  std::uint32_t overtaken = 0;
  std::int32_t value = 0;  ///< its word's row's
};

/// pv.txt for a table.
struct TFrequencyRows {
  std::vector<TFrequencyRow> rows;  ///< in ascending byte order, each word once
  /// Where the table's frequencies are its own: the words whose entries have several, and
  /// those no row can carry.
  std::vector<TFrequencyClash> clashes;
  std::vector<TUncarriedWord> uncarried;
  /// Where they only keep the file order (TLocatedTable::frequencies_keep_order_only), the
  /// values are lost by design, and only the order can be: the entries whose place among their
  /// code's candidates changes, in order of addition.
  std::vector<TOrderChange> order_changes;
};

/// Whether a row can hold `word`: the reader cuts a row's word at its first space, and a line
/// at its LF, and drops a CR from it.
bool RowHoldsWord(std::string_view word);

/// The rows for the entries of `table` numbered in `entries` (in order of addition): each word
/// as it is looked up, with the highest frequency of its entries, so that no entry of it is
/// listed lower among the candidates of its code than it was. Where the table's frequencies
/// only keep the file order, what is lost is the order changes, not the clashes.
TFrequencyRows PlanFrequencyRows(const source::TLocatedTable& table,
                                 const std::vector<std::uint32_t>& entries);

}  // namespace tabulor::source_format
