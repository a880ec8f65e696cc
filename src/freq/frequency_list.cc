#include "freq/frequency_list.h"

#include "freq/frequency_reader.h"
#include "runtime/byte_fold.h"
#include "runtime/companion_files.h"
#include "runtime/encoding.h"
#include "runtime/text_file.h"

namespace tabulor::freq {

TFrequencyList FrequencyList;

void TFrequencyList::Add(std::string_view word, std::int32_t value) {
  std::uint64_t prefix = runtime::BigEndianPrefix(word, false);
  if (!rows_.empty() && in_order_) in_order_ = CompareRow(rows_.size() - 1, prefix, word) <= 0;
  rows_.push_back(TWordPV{words_.Add(word), value});
  prefixes_.push_back(prefix);
}

void TFrequencyList::Reserve(std::size_t rows) {
  rows_.reserve(rows);
  prefixes_.reserve(rows);
}

// Unsigned bytes, a shorter prefix first; string_view's comparison of char is unsigned.
int TFrequencyList::CompareRow(std::size_t row, std::uint64_t prefix, std::string_view word) const {
  if (prefixes_[row] != prefix) return prefixes_[row] < prefix ? -1 : 1;
  std::string_view row_word = Word(row);
  // With equal prefixes, a word of up to eight bytes is the other's beginning or its equal.
  if (row_word.size() <= 8 || word.size() <= 8) {
    return row_word.size() == word.size() ? 0 : (row_word.size() < word.size() ? -1 : 1);
  }
  return row_word.compare(word);
}

std::int32_t TFrequencyList::Lookup(std::string_view word) const {
  std::size_t row = LookupRow(word);
  return row == kNoRow ? 0 : rows_[row].PV;
}

std::size_t TFrequencyList::LookupRow(std::string_view word) const {
  std::uint64_t prefix = runtime::BigEndianPrefix(word, false);
  std::ptrdiff_t low = 0;
  std::ptrdiff_t high = static_cast<std::ptrdiff_t>(rows_.size()) - 1;
  while (low <= high) {
    std::ptrdiff_t middle = (low + high) / 2;
    int order = CompareRow(static_cast<std::size_t>(middle), prefix, word);
    if (order == 0) return static_cast<std::size_t>(middle);
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return kNoRow;
}

TFrequencyList::TBound TFrequencyList::LowerBoundNear(std::uint64_t prefix, std::string_view word,
                                                      std::size_t hint) const {
  // Gallop from the hint to a range that holds the bound, then halve that range. The order of
  // the row at `high` is kept as it is found, so that no row is compared twice.
  std::size_t count = rows_.size();
  std::size_t low;     // every row before it comes before `word`
  std::size_t high;    // no row from it on does
  int high_order = 1;  // the row at `high` against `word`; 1 for the end of the list
  int hint_order = hint < count ? CompareRow(hint, prefix, word) : 1;
  if (hint_order < 0) {
    low = hint + 1;
    std::size_t step = 1;
    high = low;
    while (high < count && (high_order = CompareRow(high, prefix, word)) < 0) {
      low = high + 1;
      high = count - high > step ? high + step : count;
      high_order = 1;
      step *= 2;
    }
  } else {
    high = hint < count ? hint : count;
    high_order = hint_order;
    std::size_t step = 1;
    low = high;
    int order;
    while (low > 0 && (order = CompareRow(low - 1, prefix, word)) >= 0) {
      high = low - 1;
      high_order = order;
      low = high > step ? high - step : 0;
      step *= 2;
    }
  }
  while (low < high) {
    std::size_t middle = low + (high - low) / 2;
    int order = CompareRow(middle, prefix, word);
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
      high_order = order;
    }
  }
  return {low, high_order};
}

// While the rows are in order, the halving meets a word that only one row holds wherever that
// row is, and meets no row for a word that none holds. Only a word held by several rows depends
// on the halving's path, and only rows out of order can hide a word from it.
std::int32_t TFrequencyList::LookupNear(std::string_view word, std::size_t& hint) const {
  if (!in_order_) return Lookup(word);
  std::uint64_t prefix = runtime::BigEndianPrefix(word, false);
  auto [row, order] = LowerBoundNear(prefix, word, hint);
  hint = row;
  if (order != 0) return 0;
  if (row + 1 < rows_.size() && CompareRow(row + 1, prefix, word) == 0) return Lookup(word);
  return rows_[row].PV;
}

void TFrequencyList::clear() {
  rows_ = std::vector<TWordPV>();
  prefixes_ = std::vector<std::uint64_t>();
  words_.Clear();
  in_order_ = true;
}

TFrequencyLine SplitFrequencyLine(std::string_view line) {
  auto space = line.find(' ');
  if (space == std::string_view::npos) return {{}, line};
  return {line.substr(0, space), line.substr(space + 1)};
}

void LoadFrequencyList(TFrequencyList& list) {
  TFrequencyReader reader(runtime::kFrequencyFileName);
  reader.Read(list);
  reader.Close();
}

void LoadFrequencyList(TFrequencyList& list, runtime::TextFile& file) {
  ReadFrequencyRows(file, list);
}

std::int32_t LookupFrequency(const TFrequencyList& list, std::u16string_view word) {
  return list.Lookup(runtime::WideToNarrow(word));
}

}  // namespace tabulor::freq
