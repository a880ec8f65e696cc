#include "freq/frequency_list.h"

#include "runtime/encoding.h"
#include "runtime/text_file.h"
#include "source/whole_number.h"

namespace tabulor {

TFrequencyList FrequencyList;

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
    list.push_back(TWordPV{NarrowText::Store(word), value});
  }
  TextClose(file);
}

std::int32_t LookupFrequencyOf(std::string_view narrow_word) {
  std::ptrdiff_t low = 0;
  std::ptrdiff_t high = static_cast<std::ptrdiff_t>(FrequencyList.size()) - 1;
  while (low <= high) {
    std::ptrdiff_t middle = (low + high) / 2;
    const TWordPV& row = FrequencyList[static_cast<std::size_t>(middle)];
    int order = row.Word.view().compare(narrow_word);  // unsigned bytes, shorter prefix first
    if (order == 0) return row.PV;
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return 0;
}

std::int32_t LookupFrequency(std::u16string_view word) {
  return LookupFrequencyOf(WideToNarrow(word));
}

}  // namespace tabulor
