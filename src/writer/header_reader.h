// The one reader of header.txt, for the converter and for the programs that look at its lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/text_file.h"
#include "writer/header_observer.h"

namespace tabulor::writer {

/// Reads header.txt line by line, as the SCIM table's header takes it: a CR before an LF ends
/// the line with it, and a last line without an LF counts as a line.
class THeaderReader {
 public:
  /// Opens the named file; one that cannot be opened is the input/output failure.
  explicit THeaderReader(std::string_view path);
  THeaderReader(const THeaderReader&) = delete;
  THeaderReader& operator=(const THeaderReader&) = delete;

  /// The lines as the converter copies them: each converted to wide text, ending in one LF.
  std::u16string ReadText();
  /// Shows every line, as it is, to `observer`, until the end of the file or until it stops.
  void Read(THeaderObserver& observer);
  /// Closes the file; a failure of the close is the input/output failure.
  void Close();

 private:
  /// Calls `handle` with each line, in order, until it returns false.
  template <typename Handle>
  void ForEachLine(Handle handle);

  runtime::TextFile file_;
};

}  // namespace tabulor::writer
