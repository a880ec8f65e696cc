// The converter's run on the files of an input, made in process with the converter's own
// stages, for the whole-program targets to hold the companions against: whether the conversion
// stops, and what the reader made of the source table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "freq/frequency_list.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/program_input.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"
#include "source/description.h"
#include "source/entry.h"
#include "source/source_observer.h"
#include "source/source_reader.h"
#include "writer/header.h"

namespace tabulor::fuzz {

/// What the conversion made of an input. The entries, the description values and the rows of
/// pv.txt stay in EntryList, MBInfo, MBRule and FrequencyList until ResetGlobals.
struct TConversion {
  bool stops = false;    ///< the run ends without its table, as the converter's would
  std::string stop;      ///< why, for the messages of failed checks
  bool pv_read = false;  ///< pv.txt loaded up to its END
  std::optional<runtime::FailureKind> pv_failure;     ///< what stopped the loading of pv.txt
  std::optional<runtime::FailureKind> table_failure;  ///< what stopped the reading of the table
  /// The source table read to its end, or found without its mark (and then read no further).
  bool table_read = false;
  bool has_mark = false;
  std::uint64_t lines = 0;  ///< the lines the reader formed
  std::size_t lines_without_entries = 0;
  std::size_t words_found = 0;  ///< distinct words that the look-up finds a row for
};

/// Counts the entry lines that give no entry, and shows no progress.
class TEntryLineCounter : public source::TSourceObserver {
 public:
  void EntryLine(const source::TSourceLine&, const source::TEntryList&, std::size_t,
                 std::size_t entry_count) override {
    if (entry_count == 0) ++without_entries;
  }
  bool ShowsProgress() const override { return false; }

  std::size_t without_entries = 0;
};

namespace reference_detail {

inline void Stop(TConversion& conversion, std::string why) {
  if (!conversion.stops) conversion.stop = std::move(why);
  conversion.stops = true;
}

// As ReadSource reads it, with the lines counted.
inline void ReadTable(TConversion& conversion) {
  TEntryLineCounter counter;
  try {
    source::TSourceReader reader(kTableName);
    conversion.has_mark = source::ReadSourceTable(reader, freq::FrequencyList, source::MBInfo,
                                                  source::MBRule, source::EntryList, &counter);
    conversion.lines = reader.Lines();
    reader.Close();
    conversion.table_read = true;
    conversion.lines_without_entries = counter.without_entries;
  } catch (const runtime::Failure& failure) {
    conversion.table_failure = failure.kind();
    Stop(conversion, std::string("source table: ") + failure.what());
  }
}

inline void CountWordsFound(TConversion& conversion) {
  const source::TWordTable& words = source::EntryList.Words();
  for (std::uint32_t index = 0; index < words.size(); ++index) {
    std::string narrow = runtime::WideToNarrow(words.Wide(index));
    if (freq::FrequencyList.LookupRow(narrow) != freq::TFrequencyList::kNoRow) {
      ++conversion.words_found;
    }
  }
}

}  // namespace reference_detail

/// The converter's stages on the files `input` made: the start-up's test that the files are
/// there, pv.txt, the source table, and with `build_header` the table's header, which reads
/// header.txt and where an empty list stops the run. What comes after it (the sort, the writing
/// of the entry lines) has no way to stop a run on these files, and is left out for speed. The
/// source table is read even where pv.txt stops the conversion, so that its counts can be
/// compared.
inline TConversion RunConversion(const TProgramInput& input, bool build_header) {
  using reference_detail::Stop;
  TConversion conversion;
  if (!input.pv_present || !input.header_present) Stop(conversion, "FILE NOT FIND! (companion)");
  if (!input.table_present) Stop(conversion, "FILE NOT FIND! (source table)");
  if (input.pv_present) {
    try {
      freq::LoadFrequencyList(freq::FrequencyList);
      conversion.pv_read = true;
    } catch (const runtime::Failure& failure) {
      conversion.pv_failure = failure.kind();
      Stop(conversion, std::string("pv.txt: ") + failure.what());
    }
  }
  if (!input.table_present) return conversion;
  reference_detail::ReadTable(conversion);
  if (conversion.table_read) reference_detail::CountWordsFound(conversion);
  if (!build_header || conversion.stops) return conversion;
  try {
    writer::BuildHeader(source::EntryList);
  } catch (const runtime::Failure& failure) {
    Stop(conversion, std::string("writing: ") + failure.what());
  }
  return conversion;
}

}  // namespace tabulor::fuzz
