// The summary lines that end the checker's report.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tabulor::check {

/// What the table holds and what each consumer will make of it.
struct TSummary {
  /// The --from name of a foreign table's format; empty for a source table.
  std::string_view format;
  std::size_t lines = 0;                  ///< lines of the source table, the description's included
  std::size_t entries = 0;                ///< entries the converter writes
  std::size_t lines_without_entries = 0;  ///< entry lines that give no entry
  std::size_t words = 0;                  ///< distinct words
  std::size_t words_found = 0;            ///< distinct words the look-up finds in pv.txt
  std::vector<std::size_t> key_lengths;   ///< entries per key length in characters
  std::size_t prompt_lines = 0;
  std::size_t scim_dropped = 0;
  std::size_t scim_cut = 0;      ///< key or word cut short
  std::size_t scim_changed = 0;  ///< key, word or frequency read otherwise
  std::size_t ibus_dropped = 0;
  std::size_t ibus_changed = 0;      ///< imported otherwise than written (split at an LF)
  std::size_t rime_left_out = 0;     ///< not in a dictionary written for Rime
  std::size_t rime_not_typable = 0;  ///< in it, but the speller cannot type the code
  std::size_t rime_refused_rules = 0;
  std::size_t fcitx5_left_out = 0;  ///< not in a text table written for libime
  std::size_t fcitx5_refused_rules = 0;
  std::size_t cin_left_out = 0;  ///< not in a .cin file written for every reader
};

/// "1 entry", "2 entries": the count and the noun that agrees with it.
std::string Counted(std::size_t count, std::string_view one, std::string_view more);

/// The summary's lines, "summary: ..." each.
std::vector<std::string> SummaryLines(const TSummary& summary);

}  // namespace tabulor::check
