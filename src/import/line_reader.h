// A foreign table read line by line as UTF-8 text, its lines counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "import/byte_search.h"
#include "import/read_context.h"
#include "runtime/text_file.h"
#include "runtime/trim.h"

namespace tabulor::import {

struct TLineFaults;

/// The longest line a foreign table may have: a longer one is no table line, and the file is
/// refused rather than kept in memory as a word.
inline constexpr std::size_t kLongestLine = 1 << 20;

/// Reads a UTF-8 text file line by line (LF or CR LF; a UTF-8 byte-order mark at its start is
/// passed over), keeping the place's line up to date. A line that is not UTF-8, holds a zero byte
/// (UTF-16 or binary data), or is longer than kLongestLine, is the input/output failure, named at
/// that line; a character written as its two surrogates (CESU-8, as some tools write those beyond
/// U+FFFF) is read as that character, with a warning.
class TLineReader {
 public:
  /// Reads `path`: the context's opened table where it has one, else the file opened anew.
  TLineReader(const std::string& path, TReadContext& context);
  ~TLineReader();
  TLineReader(const TLineReader&) = delete;
  TLineReader& operator=(const TLineReader&) = delete;

  /// The next line into `line`, without its line end; false at the end of the file. The view
  /// is valid until the next call.
  bool Next(std::string_view& line);
  /// The lines read so far.
  std::uint64_t Lines() const { return file_.lines; }
  /// Once the lines are read, warns at the last one where the file does not end in LF: in a
  /// format whose lines run to the end of the file, that is where a file cut short ends. A
  /// pipe, whose bytes are gone, is not looked at.
  void WarnOfCutLastLine();
  const std::string& Path() const { return path_; }
  /// The size in bytes of the file, where it is a regular one; 0 for anything else.
  std::size_t Size() const { return runtime::TextFileSize(file_); }
  /// Closes the file; a failure of the close is the input/output failure.
  void Close();

  /// Ends the reading with the input/output failure: the file cannot be read as its format,
  /// for the reason given (the place names the line).
  [[noreturn]] void Refuse(const std::string& reason) const;

 private:
  // The next line seen in place in the buffer, where it lies there whole and holds no CR but one
  // before its LF, with its faults; false, reading nothing, otherwise.
  bool ViewLine(std::string_view& line, TLineFaults& faults);
  // Rewrites the surrogate pairs of the line into `storage_`; false where an ill-formed piece
  // is something else.
  bool MendSurrogates(std::string_view& line);

  std::string path_;
  TReadContext& context_;
  bool warned_of_surrogates_ = false;
  runtime::TextFile file_;
  std::string storage_;
  std::string mended_;
};

/// The UTF-8 text as UTF-16, appended to `out`; false where it is not well-formed UTF-8, with
/// `bad` set to the byte offset of the first ill-formed piece.
bool AppendUtf8AsUtf16(std::string_view text, std::u16string& out, std::size_t& bad);

/// The text split at the first of `separators`: the part before it, and `text` moved past it
/// (a view without data where none is in it). One byte, or the blanks, are looked for without
/// a call for each byte.
inline std::string_view SplitAt(std::string_view& text, std::string_view separators) {
  std::size_t end = separators.size() == 1                       ? FindByte(text, separators[0])
                    : separators == " \t" || separators == "\t " ? FindBlank(text)
                                                                 : text.find_first_of(separators);
  std::string_view part = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  return part;
}

/// The text without the spaces and tabs around it.
inline std::string_view TrimBlanks(std::string_view text) {
  auto blank = [](char c) { return runtime::IsBlank(static_cast<unsigned char>(c)); };
  std::size_t start = 0;
  while (start < text.size() && blank(text[start])) ++start;
  if (start == text.size()) return {};
  std::size_t end = text.size();
  while (blank(text[end - 1])) --end;
  return text.substr(start, end - start);
}

}  // namespace tabulor::import
