// The C library's character-set converter, owned.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace tabulor::runtime {

/// The length of a narrow piece that the character set refuses, to be skipped as iconv's callers
/// do: the length mblen gives, or one byte.
std::size_t RefusedNarrowPieceSize(std::string_view rest);

/// Owns one iconv converter; closes it on destruction.
class TIconvConverter {
 public:
  TIconvConverter() = default;
  TIconvConverter(const TIconvConverter&) = delete;
  TIconvConverter& operator=(const TIconvConverter&) = delete;
  ~TIconvConverter() { Close(); }

  /// Opens a converter from `from` to `to`; a refused pair is the codeset conversion failure.
  void Open(const char* to, const char* from);
  bool is_open() const { return handle_ != kClosed; }
  void Close();
  /// Returns the converter to its initial shift state.
  void Reset();

  /// Converts UTF-16 text: each illegal or incomplete piece becomes one "?" (a surrogate pair
  /// the target cannot hold counts as one piece). Both conversions end with what a stateful
  /// character set holds back written out, and the converter in its initial state.
  std::string FromUtf16(std::u16string_view text);
  /// Converts to UTF-16: each illegal or incomplete piece becomes one "?", its length taken
  /// from mblen in the current locale.
  std::u16string ToUtf16(std::string_view text);

 private:
  static inline const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);
  iconv_t handle_ = kClosed;
};

}  // namespace tabulor::runtime
