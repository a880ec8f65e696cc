/*
 * Ties the global SourceFile to an object's lifetime and runs the stages of a table in order. The
 * stages share the file position, so each begins where the one before stopped.
 */
#include "source/source_reader.h"

#include <cassert>

#include "runtime/byte_order_marks.h"
#include "runtime/failure.h"
#include "source/parse_entries.h"

namespace tabulor::source {

TSourceReader::TSourceReader(const std::string& path) {
  assert(!SourceFile.IsOpen());
  SourceFile.Open(path);
}

TSourceReader::TSourceReader(runtime::Fd fd) {
  assert(!SourceFile.IsOpen());
  SourceFile.Open(std::move(fd));
}

TSourceReader::~TSourceReader() {
  // A Failure leaving the destructor would end the program. After an explicit Close, this one
  // finds no valid descriptor and does nothing.
  try {
    SourceFile.Close();
  } catch (const runtime::Failure&) {
  }
}

bool TSourceReader::ReadMark() { return SourceFile.ReadUnit() == runtime::kUtf16ByteOrderMark; }

void TSourceReader::ReadDescription(TMBInfo& info, TMBRule& rule, TSourceObserver* observer) {
  ParseDescription(info, rule, observer);
}

void TSourceReader::ReadEntries(const TMBInfo& info, const freq::TFrequencyList& frequencies,
                                TEntryList& list, TSourceObserver* observer) {
  // Set before parsing, so that a failure inside ParseEntries already counts as one of the entry
  // section.
  in_entries_ = true;
  ParseEntries(info, frequencies, list, observer);
}

std::uint64_t TSourceReader::LineOfFailure(const runtime::Failure& failure) const {
  if (failure.kind() == runtime::FailureKind::kInOut) return Lines() + 1;
  return in_entries_ ? 0 : Lines();
}

void TSourceReader::Close() { SourceFile.Close(); }

bool ReadSourceTable(TSourceReader& reader, const freq::TFrequencyList& frequencies, TMBInfo& info,
                     TMBRule& rule, TEntryList& list, TSourceObserver* observer) {
  if (!reader.ReadMark()) return false;
  reader.ReadDescription(info, rule, observer);
  reader.ReadEntries(info, frequencies, list, observer);
  return true;
}

}  // namespace tabulor::source
