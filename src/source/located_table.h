// A source table with the line of each value and entry.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "freq/frequency_list.h"
#include "source/description.h"
#include "source/entry.h"
#include "source/entry_lines.h"
#include "source/source_reader.h"

namespace tabulor::source {

/// One line of a SCIM text table's header as header.txt holds it, with its line in the table.
struct TScimHeaderLine {
  std::uint64_t line = 0;
  std::u16string text;
};

/// A source table as the exporters need it: the description values and the entries with their
/// frequencies, each with the source line it came from, so that a message can name it.
struct TLocatedTable {
  TMBInfo info;
  TMBRule rule;
  TEntryList entries;
  /// The line of each entry, in order of addition, from 1.
  TEntryLines entry_lines;
  /// The line of the value kept for each of kDescriptionKeys, in their order; 0 where the key
  /// was not given.
  std::array<std::uint64_t, kDescriptionKeys.size()> key_lines{};
  /// True where the table's format carries no frequencies, and those of the entries only keep
  /// the file order among the candidates of each code.
  bool frequencies_keep_order_only = false;
  /// The header of a SCIM text table as header.txt gives it back to tabulor: its lines up to
  /// the key prompts, the definition lines after them, and BEGIN_CHAR_PROMPTS_DEFINITION; empty
  /// for the other formats.
  std::vector<TScimHeaderLine> scim_header;
  /// Its key prompt lines ("key word") as given, which tabulor makes anew from the entries.
  std::vector<TScimHeaderLine> scim_prompts;

  /// The line of the entry added `number`-th.
  std::size_t LineOf(std::size_t number) const { return entry_lines.LineOf(number); }
  /// The line that gave the value of `key`, one of kDescriptionKeys; 0 where none did.
  std::uint64_t LineOfKey(std::string_view key) const;
  /// Notes that `line` gave the value kept for `key`, one of kDescriptionKeys.
  void KeepKeyLine(std::string_view key, std::uint64_t line);
};

/// Reads the whole table through `reader` into `table`. A file without the byte-order mark is
/// refused with the input/output failure, since it would give an empty table.
void ReadLocatedTable(TSourceReader& reader, const freq::TFrequencyList& frequencies,
                      TLocatedTable& table);

}  // namespace tabulor::source
