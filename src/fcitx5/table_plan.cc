#include "fcitx5/table_plan.h"

#include <algorithm>
#include <string>

#include "ime/libime/entry_filter.h"
#include "ime/libime/text_forms.h"
#include "order/candidate_order.h"
#include "runtime/encoding.h"

namespace tabulor::fcitx5 {
namespace {

// Works out KeyCode and Length while the codes are grouped, and which codes libime drops: the
// keys are UsedCodes or the characters the codes use, Length is MaxCodes or the longest code.
class TCodePlan {
 public:
  TCodePlan(const source::TLocatedTable& table, TTablePlan& plan) : plan_(plan) {
    plan_.keys.Add(runtime::NarrowAsUtf8(table.info.UsedCodes, scratch_));
    keys_given_ = !plan_.keys.empty();
    plan_.max_length = table.info.MaxCodes;
    length_given_ = plan_.max_length != 0;
  }

  /// Why all entries of a code (in the locale's character set) are dropped, if they are.
  std::optional<ime::libime::DropReason> Judge(std::string_view narrow_code) {
    if (!narrow_code.empty() && plan_.keys.HoldsAsAscii(narrow_code)) {
      // ASCII, the same in every character set, and of known keys: only its length is news.
      if (!length_given_) plan_.max_length = std::max(plan_.max_length, narrow_code.size());
      if (narrow_code.size() > plan_.max_length) return ime::libime::DropReason::kCodeTooLong;
      return std::nullopt;
    }
    std::string_view code = runtime::NarrowAsUtf8(narrow_code, scratch_);
    if (!keys_given_) plan_.keys.Add(code);
    std::size_t length = ime::libime::Utf8CharacterCount(code);
    if (!length_given_) plan_.max_length = std::max(plan_.max_length, length);
    // A length found from the codes holds every code, so only a given one is checked.
    return ime::libime::CodeDrop(code, length, plan_.keys,
                                 length_given_ ? plan_.max_length : length);
  }

  /// Once every code has been judged.
  void Finish() {
    // The codes came in no useful order: the keys found in them are listed in a fixed one.
    if (!keys_given_) plan_.keys.SortText();
    plan_.max_length = std::max<std::size_t>(plan_.max_length, 1);
  }

 private:
  TTablePlan& plan_;
  bool keys_given_ = false;
  bool length_given_ = false;
  std::string scratch_;
};

void PlanRules(const source::TLocatedTable& table, TTablePlan& plan) {
  struct TSourceRule {
    const char* source_name;
    const char* name;
    std::size_t phrase_length;
    const std::string& value;
    std::size_t line;
  };
  const TSourceRule source_rules[] = {
      {"ce2", "e2", 2, table.rule.ce2, table.LineOfKey("ce2")},
      {"ce3", "e3", 3, table.rule.ce3, table.LineOfKey("ce3")},
      {"ca4", "a4", 4, table.rule.ca4, table.LineOfKey("ca4")},
  };
  std::string scratch;
  for (const TSourceRule& rule : source_rules) {
    std::string items(source::TrimRuleValue(runtime::NarrowAsUtf8(rule.value, scratch)));
    if (items.empty()) continue;  // not given
    std::string reason = ime::libime::RuleRefusal(rule.phrase_length, items, plan.max_length);
    if (reason.empty()) {
      plan.rules.push_back({rule.name, items});
    } else {
      plan.refused_rules.push_back({rule.source_name, rule.value, rule.line, reason});
    }
  }
}

// The first of a few ASCII marks that is no key: libime refuses a prompt mark among the keys.
char PromptMarkFor(const ime::libime::TKeySet& keys) {
  for (char mark : std::string_view("&%#@!~")) {
    if (!keys.Holds(static_cast<char32_t>(mark))) return mark;
  }
  return 0;
}

}  // namespace

TTablePlan PlanTable(const source::TLocatedTable& table) {
  TTablePlan plan;
  const source::TEntryList& list = table.entries;
  plan.word_facts = ime::libime::TWordFacts(list.Words());
  TCodePlan codes(table, plan);
  ime::libime::TCandidateFilter filter(list.Words(), plan.word_facts);
  plan.data = order::ArrangeCandidates(
      list,
      [&](std::string_view code, order::TCandidate* begin, order::TCandidate* end) -> std::size_t {
        if (auto reason = codes.Judge(code)) {
          for (order::TCandidate* member = begin; member != end; ++member) {
            plan.dropped.push_back({member->entry, *reason, 0});
          }
          return 0;
        }
        return filter.Filter(begin, end, plan.dropped);
      });
  codes.Finish();
  std::sort(plan.dropped.begin(), plan.dropped.end(),
            [](const ime::libime::TDroppedEntry& a, const ime::libime::TDroppedEntry& b) {
              return a.entry < b.entry;
            });
  PlanRules(table, plan);
  plan.prompt_mark = PromptMarkFor(plan.keys);
  if (plan.prompt_mark != 0) plan.prompts = CharPrompts(list, plan.keys);
  return plan;
}

}  // namespace tabulor::fcitx5
