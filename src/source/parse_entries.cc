#include "source/parse_entries.h"

#include <string>
#include <string_view>

#include "runtime/console.h"
#include "runtime/encoding.h"
#include "runtime/progress.h"
#include "runtime/shortcuts.h"
#include "source/entry_line.h"
#include "source/line_entries.h"
#include "source/source_file.h"

namespace tabulor::source {
namespace {

// The progress marks of the entry section, where the console gets them.
class TProgress {
 public:
  explicit TProgress(bool shown) : shown_(shown) {}
  void Update(std::uint64_t position) {
    if (shown_) marks_.Update(position, SourceFile.Size());
  }

 private:
  bool shown_;
  runtime::TProgressMarks marks_;
};

// Entry lines read ahead of their handling, so that the slots of their words in the word table
// can be fetched meanwhile. Lines are seen in place in the source file's buffer where they can
// be; a batch ends before a line that would fill the buffer again, which would move them.
class TLineBatch {
 public:
  static constexpr std::size_t kLines = 16;

  /// Reads up to kLines lines; a read that fails ends the run from here.
  void Read(const TWordTable& words) {
    count_ = 0;
    while (count_ < kLines && !SourceFile.AtEnd()) {
      // A line that does not lie whole in the buffer is read only at the start of a batch:
      // reading it fills the buffer again, which would move the lines seen before it.
      TLine& line = lines_[count_];
      if (!SourceFile.TryViewLine(line.text)) {
        if (count_ > 0) break;
        if (!ReadSourceLine(line.text, line.storage)) {
          unit_without_line_ = true;
          break;
        }
      }
      line.position = SourceFile.Position();
      line.number = SourceFile.Lines();
      line.line_end = SourceFile.LastLineEnd();
      line.word_end = EntryWordEnd(line.text);
      if (line.word_end != std::u16string::npos) {
        line.word_hash = TWordTable::HashOf(line.text.substr(0, line.word_end));
        words.PrefetchSlot(line.word_hash);
      }
      ++count_;
    }
  }

  /// Handles the lines read, each with its progress mark first, and shows each to `observer`
  /// where there is one.
  void Handle(std::uint8_t max_element, TProgress& progress, TEntryList& list,
              TSourceObserver* observer) {
    bool ascii_in_process = runtime::encoding::AsciiConvertsInProcess();
    for (std::size_t i = 0; i < count_; ++i) {
      const TLine& line = lines_[i];
      progress.Update(line.position);
      std::size_t first = list.Count();
      if (line.word_end != std::u16string::npos) {
        AddLineEntries(line.text, line.word_end, line.word_hash, ascii_in_process, max_element,
                       list);
      }
      if (observer != nullptr) {
        observer->EntryLine({line.number, line.text, line.line_end}, list, first,
                            list.Count() - first);
      }
    }
    count_ = 0;
  }

  std::size_t size() const { return count_; }
  /// The last read found a single unit that forms no line.
  bool UnitWithoutLine() const { return unit_without_line_; }

 private:
  struct TLine {
    std::u16string_view text;
    std::u16string storage;      ///< the line, where it could not be seen in place
    std::uint64_t position = 0;  ///< where the source file stood after the line
    std::uint64_t number = 0;
    char16_t line_end = 0;
    std::size_t word_end = 0;
    std::uint32_t word_hash = 0;
  };
  TLine lines_[kLines];
  std::size_t count_ = 0;
  bool unit_without_line_ = false;
};

// Lines in batches, words interned; the frequencies follow for all words at once. A read that
// can fail comes only at the start of a batch, so every line before a failure has been handled,
// its mark included, when the failure ends the run.
void ParseEntriesInBatches(std::uint8_t max_element, const freq::TFrequencyList& frequencies,
                           TEntryList& list, TProgress& progress, TSourceObserver* observer) {
  // A table holds, as a rule, no more distinct words than a 32nd of its entry lines' units:
  // the word table is made that large at once rather than grown on the way. Only the units
  // after "[Text]" count, so that a long description reserves nothing.
  std::uint64_t entry_units =
      SourceFile.Size() > SourceFile.Position() ? SourceFile.Size() - SourceFile.Position() : 0;
  list.Words().Reserve(entry_units / 32);
  TLineBatch batch;
  for (;;) {
    batch.Read(list.Words());
    if (batch.size() == 0) break;
    batch.Handle(max_element, progress, list, observer);
  }
  if (batch.UnitWithoutLine() && observer != nullptr) observer->UnitWithoutLine();
  // Each distinct word's frequency is looked up once, all together: the same value for every
  // entry as looking it up entry by entry, in a fraction of the time. The index of words is
  // not needed any more and gives its memory back first.
  list.Words().ReleaseIndex();
  AssignFrequencies(frequencies, list);
}

// One line at a time, each entry with its word looked up by itself.
void ParseEntriesLineByLine(std::uint8_t max_element, const freq::TFrequencyList& frequencies,
                            TEntryList& list, TProgress& progress, TSourceObserver* observer) {
  std::u16string_view line;
  std::u16string storage;
  while (!SourceFile.AtEnd()) {
    if (!ReadSourceLine(line, storage)) {
      if (observer != nullptr) observer->UnitWithoutLine();
      break;
    }
    progress.Update(SourceFile.Position());
    std::size_t first = list.Count();
    AddLineEntriesPlain(line, max_element, frequencies, list);
    if (observer != nullptr) {
      observer->EntryLine({SourceFile.Lines(), line, SourceFile.LastLineEnd()}, list, first,
                          list.Count() - first);
    }
  }
}

}  // namespace

void ParseEntries(const TMBInfo& info, const freq::TFrequencyList& frequencies, TEntryList& list,
                  TSourceObserver* observer) {
  bool shown = observer == nullptr || observer->ShowsProgress();
  if (shown) runtime::ConsoleWrite("Reading...  ");
  TProgress progress(shown);
  if (runtime::kShortcutsOn) {
    ParseEntriesInBatches(info.MaxElement, frequencies, list, progress, observer);
  } else {
    ParseEntriesLineByLine(info.MaxElement, frequencies, list, progress, observer);
  }
  if (shown) runtime::ConsoleWriteLine("");
}

}  // namespace tabulor::source
