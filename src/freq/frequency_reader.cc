#include "freq/frequency_reader.h"

#include <string>

#include "runtime/text_file.h"
#include "runtime/whole_number.h"

namespace tabulor::freq {
namespace {

// The rows up to END. Without an observer this is the converter's loop alone: a number that
// cannot be read throws, and a file without END reads an empty line past its end, which does.
// With one, every line is shown to it, and it may go on where the converter stops.
template <bool kObserved>
void ReadRowsOf(runtime::TextFile& file, TFrequencyList& list, TFrequencyObserver* observer) {
  std::string storage;  // a line that cannot be seen in place in the file's buffer
  for (;;) {
    if constexpr (kObserved) {
      if (runtime::TextAtEnd(file)) {
        if (observer->GoesOnPastEnd(file.lines)) return;
        // The line read past the end is empty, and the converter cannot read its number.
        runtime::TextNextLine(file, storage);
        runtime::ParseWholeNumber({});
        return;
      }
    }
    std::string_view line = runtime::TextNextLine(file, storage);
    if constexpr (kObserved) {
      TFrequencyRead read{file.lines, line, SplitFrequencyLine(line), std::nullopt};
      read.value = runtime::ReadWholeNumber(read.split.number);
      if (!observer->Line(read)) return;
      if (line == kFrequencyListEnd) {
        observer->EndLine(read);
        return;
      }
      if (!read.value) {
        if (observer->GoesOnAfterInvalidNumber(read)) continue;
        runtime::ParseWholeNumber(read.split.number);  // the failure the converter meets
      }
      list.Add(read.split.word, *read.value);
      observer->Row(read, list.size() - 1);
    } else {
      if (line == kFrequencyListEnd) return;
      TFrequencyLine row = SplitFrequencyLine(line);
      // An invalid number ends the run before the row is kept.
      list.Add(row.word, runtime::ParseWholeNumber(row.number));
    }
  }
}

}  // namespace

TFrequencyReader::TFrequencyReader(std::string_view path) { runtime::TextOpenRead(file_, path); }

void TFrequencyReader::Read(TFrequencyList& list, TFrequencyObserver* observer) {
  ReadFrequencyRows(file_, list, observer);
}

void TFrequencyReader::Close() { runtime::TextClose(file_); }

void ReadFrequencyRows(runtime::TextFile& file, TFrequencyList& list,
                       TFrequencyObserver* observer) {
  // The rows are counted first and made at their number at once: growing them on the way
  // would take memory in steps that the allocator keeps, and the file's size says nothing,
  // since what follows "END" is never read and may be of any size. A pipe cannot be read
  // twice; its rows grow as they are read.
  if (runtime::TextFileSize(file) > 0) {
    list.Reserve(runtime::TextCountLinesUntil(file, kFrequencyListEnd));
    runtime::TextRewind(file);
  }
  if (observer == nullptr) {
    ReadRowsOf<false>(file, list, nullptr);
  } else {
    ReadRowsOf<true>(file, list, observer);
  }
}

}  // namespace tabulor::freq
