/*
 * Decides which entries the dictionary holds and in what order, and gathers the stems, keys and
 * limits in the same pass. ArrangeCandidates hands over the candidates of a code,
 * TDictionaryEntries keeps some of them, and the kept single characters are offered to TStems. The
 * totals are read from `entries` only after Finish. The finished plan then supplies the schema's
 * settings.
 */
#include "rime/dict_plan.h"

#include <algorithm>
#include <string>

#include "ime/rime/config_text.h"
#include "order/candidate_order.h"
#include "runtime/encoding.h"

namespace tabulor::rime {
namespace {

// A word's stem is its longest code, the first in the table among the longest.
class TStems {
 public:
  // `stems` must already have its full size, one kNoStem per word, since `lengths_` copies that
  // size here.
  explicit TStems(std::vector<std::uint32_t>& stems) : stems_(stems), lengths_(stems.size(), 0) {}

  void Offer(const order::TCandidate& candidate, std::size_t code_length) {
    std::uint32_t& stem = stems_[candidate.word];
    std::uint8_t& length = lengths_[candidate.word];
    auto offered = static_cast<std::uint8_t>(std::min<std::size_t>(code_length, 0xFF));
    // The result does not depend on the order of the offers: lengths 2, 4 and 4 from entries 9, 7
    // and 3 leave entry 3. Lengths above 255 count as 255 and so tie.
    if (stem == kNoStem || offered > length || (offered == length && candidate.entry < stem)) {
      stem = candidate.entry;
      length = offered;
    }
  }

 private:
  std::vector<std::uint32_t>& stems_;
  std::vector<std::uint8_t> lengths_;  // by word, the length of its stem's code
};

}  // namespace

TDictPlan PlanDictionary(const source::TLocatedTable& table) {
  TDictPlan plan;
  const source::TEntryList& list = table.entries;
  plan.stems.assign(list.Words().size(), kNoStem);
  ime::rime::TDictionaryEntries entries(table.info, list.Words());
  TStems stems(plan.stems);
  const ime::rime::TWordForms& forms = entries.WordForms();
  plan.lines = order::ArrangeCandidates(
      list, [&](std::string_view code, order::TCandidate* begin, order::TCandidate* end) {
        std::size_t kept = entries.Keep(code, begin, end);
        // Keep leaves the kept candidates at the front, so only the first `kept` are looked at.
        for (const order::TCandidate* candidate = begin; candidate != begin + kept; ++candidate) {
          if (forms.IsCharacter(candidate->word))
            stems.Offer(*candidate, entries.LastCode().size());
        }
        return kept;
      });
  entries.Finish();
  plan.keys = entries.Keys();
  plan.max_code_length = entries.MaxCodeLength();
  plan.notes = entries.Notes();
  plan.left_out = entries.LeftOut();
  plan.size = entries.Size();
  plan.word_forms = entries.WordForms();
  plan.rules = ime::rime::EncoderRulesOf(table, plan.refused_rules);
  return plan;
}

TSchemaSettings SchemaSettings(std::string_view id, const source::TMBInfo& info,
                               const TDictPlan& plan) {
  TSchemaSettings settings;
  settings.id = id;
  runtime::AppendNarrowToUtf8(info.Name, settings.name);
  // Rime reads a noncharacter as U+FFFD however it is written.
  if (ime::rime::HoldsNoncharacter(settings.name))
    settings.name = ime::rime::NamedNoncharacters(settings.name);
  if (settings.name.empty()) settings.name = settings.id;
  settings.alphabet = plan.keys.Alphabet();
  settings.delimiter = plan.keys.Delimiter();
  settings.punctuation = plan.keys.Punctuation();
  settings.max_code_length = plan.max_code_length;
  // Refused rules do not count: a table with no other rules gets no encoder.
  settings.encoder = !plan.rules.empty();
  return settings;
}

}  // namespace tabulor::rime
