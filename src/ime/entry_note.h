// What an input method makes of an entry or a rule: the one vocabulary of every program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "source/located_table.h"

namespace tabulor::ime {

/// What becomes of an entry in an input method.
enum class Outcome : std::uint8_t {
  kKept,        ///< kept as written
  kChanged,     ///< kept, but read otherwise than written
  kLeftOut,     ///< not kept: the exporters leave it out of their files
  kNotTypable,  ///< kept, but no key sequence types it
};

/// An entry that an input method does not keep as written: its number in the entry list, the
/// model's reason, and for a repeat the entry it repeats.
template <typename Reason>
struct TEntryNote {
  std::uint32_t entry = 0;
  Reason reason{};
  std::uint32_t original = 0;
};

/// What a model's keeper of the candidates of each code is asked for: the whole plan, for
/// which it moves the candidates kept to the front, or only the entries it leaves out (the
/// checker's question), for which it moves none.
enum class Want : std::uint8_t { kPlan, kNotes };

/// A phrase rule of the source (ce2, ce3, ca4) that an input method refuses.
struct TRefusedRule {
  std::string name;   ///< "ce2", "ce3" or "ca4"
  std::string value;  ///< as the source gives it, in UTF-8
  std::size_t line = 0;
  std::string reason;
};

/// The source lines of the phrase rules' values; 0 where a rule was not given.
struct TRuleLines {
  std::size_t ce2 = 0;
  std::size_t ce3 = 0;
  std::size_t ca4 = 0;
};

/// The lines of `table`'s phrase rules.
inline TRuleLines RuleLinesOf(const source::TLocatedTable& table) {
  return {table.LineOfKey("ce2"), table.LineOfKey("ce3"), table.LineOfKey("ca4")};
}

}  // namespace tabulor::ime
