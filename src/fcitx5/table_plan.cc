/*
 * Works out all that the text table will hold before any of it is written. PlanTable runs the
 * entries through one TTableEntries while the candidates are being arranged, then takes the
 * results out of it, and derives the rules and prompts from those.
 */
#include "fcitx5/table_plan.h"

#include <algorithm>
#include <string>

#include "ime/libime/table_entries.h"
#include "ime/libime/text_forms.h"
#include "order/candidate_order.h"
#include "runtime/encoding.h"

namespace tabulor::fcitx5 {
namespace {

// The first of a few ASCII marks that is no key: libime refuses a prompt mark among the keys.
char PromptMarkFor(const ime::libime::TKeySet& keys) {
  for (char mark : std::string_view("&%#@!~")) {
    if (!keys.Holds(static_cast<char32_t>(mark))) return mark;
  }
  // Zero means that all six marks are keys; PlanTable then makes no prompts.
  return 0;
}

}  // namespace

TTablePlan PlanTable(const source::TLocatedTable& table) {
  TTablePlan plan;
  const source::TEntryList& list = table.entries;
  ime::libime::TTableEntries entries(table.info, list.Words());
  plan.data = order::ArrangeCandidates(
      list, [&entries](std::string_view code, order::TCandidate* begin, order::TCandidate* end) {
        return entries.Keep(code, begin, end);
      });
  // Keep has seen the codes by now, so the results can be taken. Their order matters below: the
  // rules are checked against max_length, and the prompt mark is chosen against the keys.
  entries.Finish();
  plan.max_length = entries.MaxLength();
  plan.keys = entries.TakeKeys();
  plan.word_facts = entries.TakeWordFacts();
  plan.dropped = entries.TakeDropped();
  plan.rules = ime::libime::PhraseRules(table.rule, ime::RuleLinesOf(table), plan.max_length,
                                        plan.refused_rules);
  plan.prompt_mark = PromptMarkFor(plan.keys);
  if (plan.prompt_mark != 0) plan.prompts = CharPrompts(list, plan.data, plan.keys);
  return plan;
}

}  // namespace tabulor::fcitx5
