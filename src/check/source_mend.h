// The one command that mends what the source table needs mended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tabulor::check {

/// The mends that the source table needs, gathered while it is read, so that one command makes
/// them all.
struct TSourceMend {
  /// A run of bytes in another encoding, to be converted to UTF-16LE where it stands.
  struct TConversion {
    std::uint64_t offset;  ///< from the start of the file
    std::uint64_t length;
    const char* charset;  ///< as iconv names it
  };
  std::vector<TConversion> conversions;  ///< in the order of their offsets
  bool line_ends = false;                ///< every line to end in CR LF, the last one too

  bool empty() const { return conversions.empty() && !line_ends; }
};

/// The most conversions one command is made of; a file with more is better made again.
inline constexpr std::size_t kMostConversions = 64;

/// The name of the file that the conversion of a whole table from another form writes.
inline constexpr const char* kConvertedTableName = "TABLE-UTF16.txt";

/// The name of the file that a mend of the source table writes.
inline constexpr const char* kMendedTableName = "FIXED.txt";

/// The shell command that writes kMendedTableName: the file's bytes with each conversion made in
/// place (head -c, tail -c and iconv), then, where the line ends need it, every line ended in
/// CR LF (through UTF-8 and awk).
std::string SourceMendCommand(const std::string& path, const TSourceMend& mend);

/// The awk program that ends every line in CR LF, a CR already there kept once.
inline constexpr const char* kCrLfAwk = "awk '{ sub(/\\r$/, \"\"); printf \"%s\\r\\n\", $0 }'";

}  // namespace tabulor::check
