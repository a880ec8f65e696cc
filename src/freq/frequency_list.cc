#include "freq/frequency_list.h"

#include "runtime/encoding.h"
#include "runtime/text_file.h"
#include "source/whole_number.h"

namespace tabulor {

TFrequencyList FrequencyList;

namespace {

// The first eight bytes, big-endian, zero-padded. When two prefixes differ they order the
// words as a byte comparison does; when they are equal only the whole words can tell.
std::uint64_t Prefix(std::string_view word) {
  std::uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    prefix = (prefix << 8) | (i < word.size() ? static_cast<unsigned char>(word[i]) : 0u);
  }
  return prefix;
}

}  // namespace

void TFrequencyList::Add(std::string_view word, std::int32_t value) {
  rows_.push_back(TWordPV{words_.Add(word), value});
  prefixes_.push_back(Prefix(word));
}

std::int32_t TFrequencyList::Lookup(std::string_view word) const {
  std::uint64_t prefix = Prefix(word);
  std::ptrdiff_t low = 0;
  std::ptrdiff_t high = static_cast<std::ptrdiff_t>(rows_.size()) - 1;
  while (low <= high) {
    std::ptrdiff_t middle = (low + high) / 2;
    auto row = static_cast<std::size_t>(middle);
    int order;  // the row's word against `word`: unsigned bytes, a shorter prefix first
    if (prefixes_[row] != prefix) {
      order = prefixes_[row] < prefix ? -1 : 1;
    } else {
      order = Word(row).compare(word);
    }
    if (order == 0) return rows_[row].PV;
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return 0;
}

void TFrequencyList::ShrinkToFit() {
  rows_.shrink_to_fit();
  prefixes_.shrink_to_fit();
}

void TFrequencyList::clear() {
  rows_ = std::vector<TWordPV>();
  prefixes_ = std::vector<std::uint64_t>();
  words_.Clear();
}

void LoadFrequencyList(TFrequencyList& list) {
  TextFile file;
  TextOpenRead(file, "pv.txt");
  for (;;) {
    std::string line = TextReadLine(file);
    TextSkipLine(file);
    if (line == "END") break;
    auto space = line.find(' ');
    std::string_view text = line;
    std::string_view word;
    if (space != std::string::npos) {
      word = text.substr(0, space);
      text = text.substr(space + 1);
    }
    std::int32_t value = ParseWholeNumber(text);  // an invalid text ends the run before the row
    list.Add(word, value);
  }
  TextClose(file);
  list.ShrinkToFit();
}

std::int32_t LookupFrequencyOf(std::string_view narrow_word) {
  return FrequencyList.Lookup(narrow_word);
}

std::int32_t LookupFrequency(std::u16string_view word) {
  return LookupFrequencyOf(WideToNarrow(word));
}

}  // namespace tabulor
