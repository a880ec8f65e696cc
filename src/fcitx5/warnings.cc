#include "fcitx5/warnings.h"

#include "runtime/finding.h"

namespace tabulor::fcitx5 {

std::vector<std::string> PlanWarnings(const std::string& file, const TSourceTable& table,
                                      const TTablePlan& plan, std::size_t max_per_kind) {
  TFindingReport report(max_per_kind);
  std::vector<std::string> lines;
  auto add = [&](std::size_t line, std::string message, std::string kind) {
    std::string text = report.Add({file, line, 1, Severity::kWarning, std::move(message), kind});
    if (!text.empty()) lines.push_back(std::move(text));
  };
  for (const TRefusedRule& rule : plan.refused_rules) {
    add(rule.line,
        "rule " + rule.name + "=" + rule.value + " left out: libime refuses it: " + rule.reason,
        "refused-rule");
  }
  const TEntryList& list = table.entries;
  for (const TDroppedEntry& dropped : plan.dropped) {
    const TCChar& entry = *list.Record(dropped.entry);
    std::string shown = std::string(list.Code(entry)) + " " + std::string(list.NarrowWord(entry));
    add(table.entry_lines[dropped.entry],
        "entry '" + shown + "' left out: " +
            DropMessage(dropped.reason, plan.max_length, table.entry_lines[dropped.original]),
        std::string(DropKind(dropped.reason)));
  }
  for (std::string& more : report.Overflow()) lines.push_back(std::move(more));
  return lines;
}

}  // namespace tabulor::fcitx5
