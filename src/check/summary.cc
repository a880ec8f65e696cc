#include "check/summary.h"

namespace tabulor::check {

std::vector<std::string> SummaryLines(const TSummary& summary) {
  auto number = [](std::size_t n) { return std::to_string(n); };
  std::vector<std::string> lines;
  lines.push_back(std::string("summary: ") + number(summary.lines) + " lines, " +
                  number(summary.entries) + " entries, " + number(summary.lines_without_entries) +
                  " entry lines without entries, " + number(summary.words) + " distinct words, " +
                  number(summary.words_found) + " found in pv.txt");
  std::string lengths = "summary: entries per key length:";
  for (std::size_t length = 0; length < summary.key_lengths.size(); ++length) {
    if (summary.key_lengths[length] == 0) continue;
    lengths += ' ';
    lengths += number(length);
    lengths += ':';
    lengths += number(summary.key_lengths[length]);
  }
  lines.push_back(lengths);
  lines.push_back(std::string("summary: ") + number(summary.prompt_lines) + " prompt lines");
  lines.push_back(std::string("summary: SCIM drops ") + number(summary.scim_dropped) + ", cuts " +
                  number(summary.scim_cut) + " and changes " + number(summary.scim_changed) +
                  " entries; IBus drops " + number(summary.ibus_dropped) + " entries");
  return lines;
}

}  // namespace tabulor::check
