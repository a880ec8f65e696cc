// What libime and Rime keep of the table, from their models, once every line is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/reporter.h"
#include "check/summary.h"
#include "source/located_table.h"

namespace tabulor::check {

/// A key that Rime's speller cannot type: found while its line is read, where the column of the
/// character it does not take is known, and reported once the repeats are known.
struct TUntypableKey {
  std::uint32_t entry = 0;
  std::uint32_t column = 0;  ///< of the first character the speller does not take, from 1
};

/// Reports what only the candidates of each code together tell: the entries that libime
/// (tabulor-fcitx5) drops, those that repeat an earlier one in Rime's dictionary, the keys kept
/// there that Rime cannot type (`untypable`, in entry order), and the phrase rules that either
/// refuses; counts them in the summary. The same models decide what tabulor-fcitx5 and
/// tabulor-rime write, so the report and the files agree.
void CheckModels(TReporter& reporter, const std::string& path, const source::TLocatedTable& table,
                 const std::vector<TUntypableKey>& untypable, TSummary& summary);

}  // namespace tabulor::check
