#include "check/reorder_notes.h"

#include "ime/scim/table_reading.h"
#include "runtime/encoding.h"
#include "runtime/quoted_text.h"

namespace tabulor::check {
namespace {

// A unit's place in code-point order: the surrogates, which stand for the characters beyond
// U+FFFF, go after every other unit.
constexpr char32_t CodePointRank(char16_t unit) {
  if (unit >= 0xD800 && unit < 0xE000) return char32_t{unit} + 0x2000;
  if (unit >= 0xE000) return char32_t{unit} - 0x800;
  return unit;
}

// Whether `first` comes before `second` in the code-point order of their characters.
bool CodePointLess(std::u16string_view first, std::u16string_view second) {
  for (std::size_t i = 0; i < first.size() && i < second.size(); ++i) {
    if (first[i] != second[i]) return CodePointRank(first[i]) < CodePointRank(second[i]);
  }
  return first.size() < second.size();
}

// Whether the words of each run of equal frequencies come in code-point order already. Then
// IBus keeps their order whichever of them it takes, and no entry need be looked at closer.
bool TiesInCodePointOrder(const source::TWordTable& words, const order::TCandidate* begin,
                          const order::TCandidate* end) {
  for (const order::TCandidate* at = begin + 1; at < end; ++at) {
    if (at->freq == at[-1].freq && CodePointLess(words.Wide(at->word), words.Wide(at[-1].word)))
      return false;
  }
  return true;
}

}  // namespace

bool TReorderNotes::IbusTakes(std::string_view code, const order::TCandidate& candidate) {
  code_utf8_.clear();
  runtime::AppendNarrowToUtf8(code, code_utf8_);
  word_utf8_ = runtime::WideToUtf8(table_.entries.Words().Wide(candidate.word));
  return ime::scim::IbusReads(code_utf8_, word_utf8_, candidate.freq) !=
         ime::scim::IbusReading::kDropped;
}

void TReorderNotes::Candidates(std::string_view code, const order::TCandidate* begin,
                               const order::TCandidate* end) {
  if (!ibus_ || end - begin < 2) return;
  const source::TWordTable& words = table_.entries.Words();
  if (TiesInCodePointOrder(words, begin, end)) return;
  // Within each run of equal frequencies, in table order: the first word that IBus lists
  // before one the table puts ahead of it.
  const order::TCandidate* last = nullptr;  // the greatest word of the run so far
  for (const order::TCandidate* at = begin; at != end; ++at) {
    if (last != nullptr && last->freq != at->freq) last = nullptr;
    bool tied = last != nullptr || (at + 1 != end && at[1].freq == at->freq);
    if (!tied || !IbusTakes(code, *at)) continue;
    if (last == nullptr || !CodePointLess(words.Wide(at->word), words.Wide(last->word))) {
      last = at;
      continue;
    }
    // Entries are numbered in table order: the first place is that of the least entry.
    if (ibus_first_.codes++ == 0 || at->entry < ibus_first_.moved) {
      ibus_first_.code = code_utf8_;
      ibus_first_.moved = at->entry;
      ibus_first_.passed = last->entry;
    }
    return;  // a code counts once
  }
}

void TReorderNotes::RimeKept(std::string_view code, const order::TCandidate* begin,
                             const order::TCandidate* end) {
  if (end - begin < 2) return;
  if (rime_first_.codes++ == 0 || begin->entry < rime_first_.entry) {
    rime_first_.entry = begin->entry;
    rime_first_.code.clear();
    runtime::AppendNarrowToUtf8(code, rime_first_.code);
    rime_first_.candidates = static_cast<std::size_t>(end - begin);
  }
}

void TReorderNotes::Report(TReporter& reporter, const std::string& path) const {
  const source::TEntryList& list = table_.entries;
  if (ibus_first_.codes > 0) {
    reporter.Add(
        runtime::Severity::kNote, "ibus-reorders", path, table_.LineOf(ibus_first_.moved), 1, [&] {
          std::string message =
              "IBus (ibus-table) lists the candidates of a code by frequency, highest first, and "
              "those of equal frequency in the code-point order of their words, whatever the "
              "table's order: the code " +
              runtime::Quoted(ibus_first_.code) + " lists " +
              runtime::Quoted(list.Word(*list.Added(ibus_first_.moved))) + " (line " +
              std::to_string(table_.LineOf(ibus_first_.moved)) + ") before " +
              runtime::Quoted(list.Word(*list.Added(ibus_first_.passed))) + " (line " +
              std::to_string(table_.LineOf(ibus_first_.passed)) + ")";
          if (ibus_first_.codes > 1) {
            message += ", and " + std::to_string(ibus_first_.codes - 1) +
                       (ibus_first_.codes == 2 ? " other code" : " other codes") + " alike";
          }
          return message + "; give them different frequencies to order them";
        });
  }
  if (rime_first_.codes > 0) {
    reporter.Add(
        runtime::Severity::kNote, "rime-reorders", path, table_.LineOf(rime_first_.entry), 1, [&] {
          return "Rime learns from use: a word chosen for a code moves up for it (in the user "
                 "dictionary, NAME.userdb), and after the words of the code typed it lists the "
                 "completions, the words of longer codes that begin with it, by weight; so the "
                 "order typed may change from the table's, as for the code " +
                 runtime::Quoted(rime_first_.code) + " and its " +
                 std::to_string(rime_first_.candidates) +
                 " candidates; translator/enable_user_dict: false and "
                 "translator/enable_completion: false in NAME.custom.yaml keep it";
        });
  }
}

}  // namespace tabulor::check
