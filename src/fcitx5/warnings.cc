/*
 * Turns what a finished plan leaves out into warning lines, each placed at its source line. Rules
 * and entries go through the same lambda into one finding report, which limits the lines of each
 * kind and at the end tells what it held back.
 */
#include "fcitx5/warnings.h"

#include <algorithm>

#include "runtime/finding.h"

namespace tabulor::fcitx5 {

std::vector<std::string> PlanWarnings(const std::string& file, const source::TLocatedTable& table,
                                      const TTablePlan& plan, std::size_t max_per_kind) {
  runtime::TFindingReport report(max_per_kind);
  std::vector<std::string> lines;
  auto add = [&](std::size_t line, std::string message, std::string kind) {
    std::string text =
        report.Add({file, line, 1, runtime::Severity::kWarning, std::move(message), kind});
    // The report answers with an empty text for a finding that is not to be shown, and no line is
    // added for it.
    if (!text.empty()) lines.push_back(std::move(text));
  };
  for (const TRefusedRule& rule : plan.refused_rules) {
    add(rule.line,
        "rule " + rule.name + "=" + rule.value + " left out: libime refuses it: " + rule.reason,
        "refused-rule");
  }
  const source::TEntryList& list = table.entries;
  auto line_of = [&](std::uint32_t entry) { return table.LineOf(entry); };
  for (const ime::libime::TDroppedEntry& dropped : plan.dropped) {
    const source::TCChar& entry = *list.Added(dropped.entry);
    std::string shown = std::string(list.Code(entry)) + " " + std::string(list.NarrowWord(entry));
    // Only a duplicate has an original to point to; any other reason passes 0 as its line.
    std::size_t original_line =
        dropped.reason == ime::libime::DropReason::kDuplicate ? line_of(dropped.original) : 0;
    add(line_of(dropped.entry),
        "entry '" + shown + "' left out: " +
            ime::libime::DropMessage(dropped.reason, plan.max_length, original_line),
        std::string(ime::libime::DropKind(dropped.reason)));
  }
  // Asked for last, since the number of findings held back is known only once every rule and entry
  // has been added.
  for (std::string& more : report.Overflow()) lines.push_back(std::move(more));
  return lines;
}

}  // namespace tabulor::fcitx5
