// The stretches of a source table line that hold other bytes than UTF-16LE in step.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabulor::check {

/// A line that the source table holds in other bytes than UTF-16LE in step, which the reader,
/// splitting at CR units, joined to what follows it: it ends at a line end that is not a CR LF
/// of UTF-16LE in step.
struct TSwallowedLine {
  enum class Form {
    kNarrow,  ///< bytes of an 8-bit or multibyte encoding (UTF-8, GBK, Big5), ending in CR LF
    kNarrowUtf16End,  ///< such bytes, ending in the CR LF of UTF-16LE (0D 00 0A 00)
    kShifted,         ///< UTF-16LE out of step by one byte: its CR LF reads as U+0Dxx U+0A00
  };
  Form form;
  std::size_t begin;     ///< the first byte, counted from the start of the bytes scanned
  std::size_t text_end;  ///< where its line end begins
  std::size_t end;       ///< past its line end

  /// The bytes that a conversion from the line's encoding to UTF-16LE takes, from `begin`: the
  /// line end too where it is in that encoding; none for UTF-16LE out of step.
  std::size_t ConvertedLength() const {
    switch (form) {
      case Form::kNarrow:
        return end - begin;
      case Form::kNarrowUtf16End:
        return text_end - begin;
      case Form::kShifted:
        break;
    }
    return 0;
  }
};

/// The swallowed lines among the bytes of one line as the reader formed it (its units, low
/// byte first, without the CR and the unit after it), or of the bytes from a line's start on.
/// A line end that is not in step is a CR LF in bytes (0D 0A) or in UTF-16 out of step (0D 00
/// 0A 00 at an odd offset); the first reads as U+0A0D, which is no character, or as a character
/// of the Malayalam or Sinhala block (U+0Dxx) followed by one ending in 0A, which counts only
/// where the bytes before it read as text of an 8-bit or multibyte encoding. The second ends
/// text of such an encoding of an odd length where the bytes before it read as that, and
/// UTF-16LE out of step otherwise. Where the bytes end in step (`ends_in_step`: a line the
/// reader ended at a CR), so does the last line found.
std::vector<TSwallowedLine> FindSwallowedLines(std::string_view bytes, bool ends_in_step);

/// The bytes from `begin` to the end of a line that the reader ended in step, where they are
/// not UTF-16LE but an entry line of an 8-bit or multibyte encoding, saved with the CR LF of
/// UTF-16LE: no zero byte (UTF-16LE gives one to every ASCII character, so to every key), and
/// a reading in which a lower-case letter follows a character beyond ASCII. Its line end is the
/// reader's, past the bytes: `text_end` and `end` are the end of `bytes`.
std::optional<TSwallowedLine> FindNarrowLineInStep(std::string_view bytes, std::size_t begin);

/// What the bytes of a swallowed line most likely say, in UTF-8: "as GB18030 '...'", each
/// reading that fits, or the UTF-16 read in step.
std::string SwallowedText(std::string_view bytes, const TSwallowedLine& line);

/// UTF-16LE units read in pairs from the start of `bytes`, quoted in UTF-8.
std::string Utf16Text(std::string_view bytes);

/// The charset to convert a narrow swallowed line from, as iconv names it; nullptr for none.
const char* SwallowedCharset(std::string_view bytes, const TSwallowedLine& line);

}  // namespace tabulor::check
