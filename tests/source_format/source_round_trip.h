// The entries a source table and its pv.txt give, read in-process by the shared readers.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "freq/frequency_reader.h"
#include "source/located_table.h"

namespace tabulor::testing {

/// One entry as the reader gives it: word, code, frequency.
using ReadEntry = std::tuple<std::u16string, std::string, std::int32_t>;

/// Reads the source table at `table_path` with the pv.txt at `pv_path` into `table`.
inline void ReadTableWith(const std::string& table_path, const std::string& pv_path,
                          source::TLocatedTable& table) {
  freq::TFrequencyList frequencies;
  freq::TFrequencyReader pv(pv_path);
  pv.Read(frequencies);
  pv.Close();
  source::TSourceReader reader(table_path);
  source::ReadLocatedTable(reader, frequencies, table);
  reader.Close();
}

/// The entries of `table` in their order.
inline std::vector<ReadEntry> EntriesOf(const source::TLocatedTable& table) {
  std::vector<ReadEntry> entries;
  const source::TEntryList& list = table.entries;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const source::TCChar& entry = *list.Added(i);
    entries.emplace_back(std::u16string(list.Word(entry)), std::string(list.Code(entry)),
                         entry.Freq);
  }
  return entries;
}

/// The entries of the source table at `table_path` with the pv.txt at `pv_path`.
inline std::vector<ReadEntry> ReadEntries(const std::string& table_path,
                                          const std::string& pv_path) {
  source::TLocatedTable table;
  ReadTableWith(table_path, pv_path, table);
  return EntriesOf(table);
}

}  // namespace tabulor::testing
