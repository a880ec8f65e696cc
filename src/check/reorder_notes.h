// The notes on the input methods that reorder a code's candidates whatever the table's order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check/check_models.h"
#include "check/reporter.h"
#include "source/located_table.h"

namespace tabulor::check {

/// Watches the candidates of each code, as the models see them, for the orders that an input
/// method makes of its own: IBus (ibus-table) lists the candidates of equal frequency in the
/// code-point order of their words, and Rime learns from use and lists the completions of a
/// code by weight. Each becomes one note for the whole table, at its first line.
class TReorderNotes : public TCandidateObserver {
 public:
  /// `ibus`: the table reaches IBus (tabulor's SCIM table, or a SCIM text table itself).
  TReorderNotes(const source::TLocatedTable& table, bool ibus) : table_(table), ibus_(ibus) {}

  void Candidates(std::string_view code, const order::TCandidate* begin,
                  const order::TCandidate* end) override;
  void RimeKept(std::string_view code, const order::TCandidate* begin,
                const order::TCandidate* end) override;

  /// Writes the notes, once every code has been seen.
  void Report(TReporter& reporter, const std::string& path) const;

 private:
  /// Whether IBus takes the entry of the candidate, as it reads tabulor's SCIM table.
  bool IbusTakes(std::string_view code, const order::TCandidate& candidate);

  /// The first place of a reordering, and how many codes have one.
  struct TFirst {
    std::size_t codes = 0;
    std::string code;            ///< UTF-8
    std::uint32_t moved = 0;     ///< the entry that IBus moves ahead
    std::uint32_t passed = 0;    ///< the entry it moves ahead of
    std::uint32_t entry = 0;     ///< the first candidate Rime keeps of the code
    std::size_t candidates = 0;  ///< the candidates Rime keeps of the code
  };

  const source::TLocatedTable& table_;
  bool ibus_;
  TFirst ibus_first_;
  TFirst rime_first_;
  std::string code_utf8_;
  std::string word_utf8_;
};

}  // namespace tabulor::check
