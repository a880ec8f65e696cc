#include "fcitx5/table_plan.h"

#include <algorithm>
#include <string>

#include "fcitx5/code_groups.h"
#include "fcitx5/entry_filter.h"
#include "fcitx5/text_forms.h"

namespace tabulor::fcitx5 {
namespace {

// The key characters: UsedCodes where it names any, else those of the codes.
TKeySet KeysOf(const TSourceTable& table, const TCodeGroups& groups) {
  TKeySet keys;
  std::string scratch;
  keys.Add(NarrowAsUtf8(table.info.UsedCodes, scratch));
  if (!keys.empty()) return keys;
  for (std::size_t group = 0; group < groups.size(); ++group) {
    keys.Add(NarrowAsUtf8(table.entries.Code(*table.entries.Record(groups.First(group))), scratch));
  }
  return keys;
}

// MaxCodes where it is given, else the longest code, at least 1.
std::size_t MaxLengthOf(const TSourceTable& table, const TCodeGroups& groups) {
  if (table.info.MaxCodes != 0) return table.info.MaxCodes;
  std::size_t longest = 1;
  std::string scratch;
  for (std::size_t group = 0; group < groups.size(); ++group) {
    std::string_view code =
        NarrowAsUtf8(table.entries.Code(*table.entries.Record(groups.First(group))), scratch);
    longest = std::max(longest, CharacterCount(code));
  }
  return longest;
}

void PlanRules(const TSourceTable& table, TTablePlan& plan) {
  struct TSourceRule {
    const char* source_name;
    const char* name;
    std::size_t phrase_length;
    const std::string& value;
    std::size_t line;
  };
  const TSourceRule source_rules[] = {
      {"ce2", "e2", 2, table.rule.ce2, table.rule_lines.ce2},
      {"ce3", "e3", 3, table.rule.ce3, table.rule_lines.ce3},
      {"ca4", "a4", 4, table.rule.ca4, table.rule_lines.ca4},
  };
  std::string scratch;
  for (const TSourceRule& rule : source_rules) {
    std::string items(TrimRuleValue(NarrowAsUtf8(rule.value, scratch)));
    if (items.empty()) continue;  // not given
    std::string reason = RuleRefusal(rule.phrase_length, items, plan.max_length);
    if (reason.empty()) {
      plan.rules.push_back({rule.name, items});
    } else {
      plan.refused_rules.push_back({rule.source_name, rule.value, rule.line, reason});
    }
  }
}

// The first of a few ASCII marks that is no key: libime refuses a prompt mark among the keys.
char PromptMarkFor(const TKeySet& keys) {
  for (char mark : std::string_view("&%#@!~")) {
    if (!keys.Holds(static_cast<char32_t>(mark))) return mark;
  }
  return 0;
}

}  // namespace

TTablePlan PlanTable(const TSourceTable& table) {
  TTablePlan plan;
  const TEntryList& list = table.entries;
  TCodeGroups groups = GroupByCode(list);
  plan.keys = KeysOf(table, groups);
  plan.max_length = MaxLengthOf(table, groups);
  PlanRules(table, plan);
  plan.prompt_mark = PromptMarkFor(plan.keys);
  if (plan.prompt_mark != 0) plan.prompts = CharPrompts(list, plan.keys);
  OrderByFrequency(list, groups);
  FilterEntries(list, plan.keys, plan.max_length, groups, plan.dropped);
  std::sort(plan.dropped.begin(), plan.dropped.end(),
            [](const TDroppedEntry& a, const TDroppedEntry& b) { return a.entry < b.entry; });
  plan.data = CandidateOrder(groups);
  return plan;
}

}  // namespace tabulor::fcitx5
