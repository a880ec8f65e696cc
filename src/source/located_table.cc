/*
 * Reads a source table in one pass, recording which line gave each value and entry. The reader
 * parses into the table's members while an observer, bound to the same table, files the line
 * numbers. Key lines lie parallel to kDescriptionKeys, so storing and lookup both find a slot by
 * the key's place there.
 */
#include "source/located_table.h"

#include <algorithm>

#include "runtime/failure.h"

namespace tabulor::source {
namespace {

// Keeps where each value and each entry came from.
class TLineKeeper final : public TSourceObserver {
 public:
  explicit TLineKeeper(TLocatedTable& table) : table_(table) {}

  void DescriptionLine(const TSourceLine& line, std::string_view kept_key) override {
    if (!kept_key.empty()) table_.KeepKeyLine(kept_key, line.number);
  }

  void EntryLine(const TSourceLine& line, const TEntryList&, std::size_t,
                 std::size_t entry_count) override {
    table_.entry_lines.Add(line.number, entry_count);
  }

 private:
  TLocatedTable& table_;
};

}  // namespace

std::uint64_t TLocatedTable::LineOfKey(std::string_view key) const {
  auto known = std::find(kDescriptionKeys.begin(), kDescriptionKeys.end(), key);
  return known == kDescriptionKeys.end()
             ? 0
             : key_lines[static_cast<std::size_t>(known - kDescriptionKeys.begin())];
}

void TLocatedTable::KeepKeyLine(std::string_view key, std::uint64_t line) {
  auto known = std::find(kDescriptionKeys.begin(), kDescriptionKeys.end(), key);
  // A key outside the list is ignored; one given twice keeps the later call's line.
  if (known != kDescriptionKeys.end())
    key_lines[static_cast<std::size_t>(known - kDescriptionKeys.begin())] = line;
}

void ReadLocatedTable(TSourceReader& reader, const freq::TFrequencyList& frequencies,
                      TLocatedTable& table) {
  TLineKeeper keeper(table);
  // False means only a missing mark; read failures arrive as exceptions.
  if (!ReadSourceTable(reader, frequencies, table.info, table.rule, table.entries, &keeper)) {
    throw runtime::Failure(runtime::FailureKind::kInOut,
                           "File format error! (no UTF-16 byte-order mark)");
  }
}

}  // namespace tabulor::source
