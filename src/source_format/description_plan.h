// The description section of the written source table: the values given, as lines the reader
// keeps alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "source/located_table.h"

namespace tabulor::source_format {

/// A description value that no line can carry.
struct TDescriptionNote {
  std::string_view key;
  std::size_t line = 0;  ///< its source line, 0 where none is known
  std::string reason;
};

/// The lines between "[Description]" and the end of the section.
struct TDescriptionPlan {
  std::vector<std::u16string> lines;  ///< "key=value", in the order of kDescriptionKeys
  /// True where the last line's value is "[Text]": that line ends the section, as a "[Text]"
  /// line would, and takes its place.
  bool ends_section = false;
  std::vector<TDescriptionNote> notes;
};

/// The lines of every value that `table` gives: each key with a source line, and each whose
/// value differs from the reader's start value.
TDescriptionPlan PlanDescription(const source::TLocatedTable& table);

}  // namespace tabulor::source_format
