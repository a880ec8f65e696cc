// What libime and Rime keep of the table, from their models, once every line is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/reporter.h"
#include "check/summary.h"
#include "order/candidate_order.h"
#include "source/located_table.h"

namespace tabulor::check {

/// A key that Rime's speller cannot type: found while its line is read, where the column of the
/// character it does not take is known, and reported once the repeats are known.
struct TUntypableKey {
  std::uint32_t entry = 0;
  std::uint32_t column = 0;  ///< of the first character the speller does not take, from 1
};

/// Sees the candidates of each code as the models do, for the checks that need them all.
class TCandidateObserver {
 public:
  virtual ~TCandidateObserver() = default;
  /// The candidates of `code`, highest frequency first, ties in table order.
  virtual void Candidates(std::string_view code, const order::TCandidate* begin,
                          const order::TCandidate* end) = 0;
  /// Those of them that Rime's dictionary keeps, in their order.
  virtual void RimeKept(std::string_view code, const order::TCandidate* begin,
                        const order::TCandidate* end) = 0;
};

/// Reports what only the candidates of each code together tell: the entries that libime
/// (tabulor-fcitx5) drops, those that repeat an earlier one in Rime's dictionary, the keys kept
/// there that Rime cannot type (`untypable`, in entry order), and the phrase rules that either
/// refuses; counts them in the summary. The same models decide what tabulor-fcitx5 and
/// tabulor-rime write, so the report and the files agree. `observer`, where given, sees each
/// code's candidates in the same visit.
void CheckModels(TReporter& reporter, const std::string& path, const source::TLocatedTable& table,
                 const std::vector<TUntypableKey>& untypable, TSummary& summary,
                 TCandidateObserver* observer = nullptr);

}  // namespace tabulor::check
