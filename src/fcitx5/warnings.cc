#include "fcitx5/warnings.h"

#include <algorithm>

#include "fcitx5/entry_lines.h"
#include "runtime/finding.h"

namespace tabulor::fcitx5 {

std::vector<std::string> PlanWarnings(const std::string& file, const TSourceTable& table,
                                      const TTablePlan& plan, std::size_t max_per_kind) {
  runtime::TFindingReport report(max_per_kind);
  std::vector<std::string> lines;
  auto add = [&](std::size_t line, std::string message, std::string kind) {
    std::string text =
        report.Add({file, line, 1, runtime::Severity::kWarning, std::move(message), kind});
    if (!text.empty()) lines.push_back(std::move(text));
  };
  for (const TRefusedRule& rule : plan.refused_rules) {
    add(rule.line,
        "rule " + rule.name + "=" + rule.value + " left out: libime refuses it: " + rule.reason,
        "refused-rule");
  }
  const source::TEntryList& list = table.entries;
  // The lines of the entries left out, and of those that they repeat.
  std::vector<std::uint32_t> named;
  for (const TDroppedEntry& dropped : plan.dropped) {
    named.push_back(dropped.entry);
    if (dropped.reason == DropReason::kDuplicate) named.push_back(dropped.original);
  }
  std::sort(named.begin(), named.end());
  named.erase(std::unique(named.begin(), named.end()), named.end());
  std::vector<std::uint32_t> named_lines = EntryLines(file, table.text_line, named);
  auto line_of = [&](std::uint32_t entry) -> std::size_t {
    return named_lines[static_cast<std::size_t>(
        std::lower_bound(named.begin(), named.end(), entry) - named.begin())];
  };
  for (const TDroppedEntry& dropped : plan.dropped) {
    const source::TCChar& entry = *list.Record(dropped.entry);
    std::string shown = std::string(list.Code(entry)) + " " + std::string(list.NarrowWord(entry));
    std::size_t original_line =
        dropped.reason == DropReason::kDuplicate ? line_of(dropped.original) : 0;
    add(line_of(dropped.entry),
        "entry '" + shown +
            "' left out: " + DropMessage(dropped.reason, plan.max_length, original_line),
        std::string(DropKind(dropped.reason)));
  }
  for (std::string& more : report.Overflow()) lines.push_back(std::move(more));
  return lines;
}

}  // namespace tabulor::fcitx5
