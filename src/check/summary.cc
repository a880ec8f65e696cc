/*
 * Turns the counts of a TSummary into report lines in a fixed order; the counting is done by
 * whoever fills the struct. Whether the format is empty picks the opening line and decides if the
 * prompt, SCIM and IBus counts appear, so a source table gives seven lines and a foreign one five.
 */
#include "check/summary.h"

namespace tabulor::check {

// Only a count of exactly 1 takes the first form, so 0 reads "0 entries". Both forms come from the
// caller, since no plural is derived here.
std::string Counted(std::size_t count, std::string_view one, std::string_view more) {
  return std::to_string(count) + ' ' + std::string(count == 1 ? one : more);
}

namespace {

// "; refuses N rules" where phrase rules are refused too.
std::string RulesLeftOut(std::size_t rules) {
  // The empty string lets callers append the result without a test of their own.
  if (rules == 0) return "";
  return "; refuses " + Counted(rules, "rule", "rules");
}

}  // namespace

std::vector<std::string> SummaryLines(const TSummary& summary) {
  auto number = [](std::size_t n) { return std::to_string(n); };
  std::vector<std::string> lines;
  bool foreign = !summary.format.empty();
  if (foreign) {
    // A foreign table carries its own frequencies, and only the exporters read it.
    lines.push_back("summary: a table of the format " + std::string(summary.format) + ", " +
                    Counted(summary.entries, "entry", "entries") + ", " +
                    Counted(summary.words, "distinct word", "distinct words"));
  } else {
    lines.push_back("summary: " + Counted(summary.lines, "line", "lines") + ", " +
                    Counted(summary.entries, "entry", "entries") + ", " +
                    Counted(summary.lines_without_entries, "entry line", "entry lines") +
                    " without entries, " +
                    Counted(summary.words, "distinct word", "distinct words") + ", " +
                    number(summary.words_found) + " found in pv.txt");
  }
  std::string lengths = "summary: entries per key length:";
  // The index is the key length itself. Lengths without entries are skipped, so counts of {0, 3,
  // 0, 5} add " 1:3 3:5"; with nothing but zeros the line still appears and ends at its colon.
  for (std::size_t length = 0; length < summary.key_lengths.size(); ++length) {
    if (summary.key_lengths[length] == 0) continue;
    lengths += ' ';
    lengths += number(length);
    lengths += ':';
    lengths += number(summary.key_lengths[length]);
  }
  lines.push_back(lengths);
  if (!foreign) {
    lines.push_back("summary: " + Counted(summary.prompt_lines, "prompt line", "prompt lines"));
    // The noun follows the last count, which it belongs to.
    lines.push_back("summary: SCIM drops " + number(summary.scim_dropped) + ", cuts " +
                    number(summary.scim_cut) + " and changes " +
                    Counted(summary.scim_changed, "entry", "entries") + "; IBus drops " +
                    number(summary.ibus_dropped) + " and changes " +
                    Counted(summary.ibus_changed, "entry", "entries"));
  }
  // The noun agrees with the second count alone: 5 and 1 read "leaves out 5 and cannot type 1
  // entry".
  lines.push_back("summary: Rime leaves out " + number(summary.rime_left_out) +
                  " and cannot type " + Counted(summary.rime_not_typable, "entry", "entries") +
                  RulesLeftOut(summary.rime_refused_rules));
  lines.push_back("summary: fcitx5 (libime) leaves out " +
                  Counted(summary.fcitx5_left_out, "entry", "entries") +
                  RulesLeftOut(summary.fcitx5_refused_rules));
  lines.push_back("summary: .cin readers: tabulor-cin leaves out " +
                  Counted(summary.cin_left_out, "entry", "entries"));
  return lines;
}

}  // namespace tabulor::check
