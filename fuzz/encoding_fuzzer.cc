// The character conversions on arbitrary bytes and units, in the C.UTF-8 locale or the C
// locale (the first input byte chooses; the rest is the text). The in-process methods must give
// exactly what iconv gives; WideToUtf8 must always give well-formed UTF-8, the UTF-8 that a
// plain encoder writes; converting back and forth must settle after one round.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "runtime/encoding.h"
#include "runtime/failure.h"

namespace tabulor::fuzz {

using namespace tabulor::runtime;
using namespace tabulor::freq;
using namespace tabulor::source;
namespace {

using encoding::Method;

struct Converted {
  std::u16string wide;        // NarrowToWide(bytes)
  std::string narrow;         // WideToNarrow(units)
  std::string back;           // WideToNarrow(NarrowToWide(bytes))
  std::string utf8_of_bytes;  // AppendNarrowToUtf8(bytes)
};

Converted ConvertAll(std::string_view bytes, std::u16string_view units, Method method) {
  Converted c;
  c.wide = NarrowToWide(bytes, method);
  c.narrow = WideToNarrow(units, method);
  c.back = WideToNarrow(c.wide, method);
  AppendNarrowToUtf8(bytes, c.utf8_of_bytes, method);
  return c;
}

void CheckLocale(const char* locale, std::string_view bytes) {
  UseLocale(locale);
  std::u16string units = UnitsOf(bytes);
  auto where = [&] { return std::string(" in ") + locale + " for " + Show(bytes); };

  Method chosen = encoding::CurrentMethod();
  Converted fast = ConvertAll(bytes, units, chosen);
  Converted iconv = ConvertAll(bytes, units, Method::kIconv);

  if (chosen != Method::kIconv) {
    Check(fast.wide == iconv.wide, [&] {
      return "NarrowToWide differs from iconv" + where() + ": " + Show(fast.wide) + " against " +
             Show(iconv.wide);
    });
    Check(fast.narrow == iconv.narrow, [&] {
      return "WideToNarrow differs from iconv" + where() + ": " + Show(fast.narrow) + " against " +
             Show(iconv.narrow);
    });
    Check(fast.back == iconv.back, [&] { return "round trip differs from iconv" + where(); });
    Check(fast.utf8_of_bytes == iconv.utf8_of_bytes,
          [&] { return "AppendNarrowToUtf8 differs from iconv" + where(); });
  }

  // The shortcut from narrow text to UTF-8 is the detour through wide text.
  std::string detour = WideToUtf8(fast.wide);
  Check(fast.utf8_of_bytes == detour, [&] {
    return "AppendNarrowToUtf8 is not WideToUtf8(NarrowToWide)" + where() + ": " +
           Show(fast.utf8_of_bytes) + " against " + Show(detour);
  });

  // Once through the locale's character set, text goes back and forth unchanged.
  Check(NarrowToWide(fast.back) == fast.wide,
        [&] { return "NarrowToWide(WideToNarrow(w)) != w" + where(); });
  Check(WideToNarrow(NarrowToWide(fast.narrow)) == fast.narrow,
        [&] { return "WideToNarrow(NarrowToWide(n)) != n" + where(); });

  // Each input piece gives at most one unit.
  Check(fast.wide.size() <= bytes.size(), [&] { return "NarrowToWide grew" + where(); });

  std::string utf8 = WideToUtf8(units);
  Check(IsValidUtf8(utf8),
        [&] { return "WideToUtf8 gave malformed UTF-8" + where() + ": " + Show(utf8); });
  std::string appended = "x";
  AppendWideToUtf8(units, appended);
  Check(appended == "x" + utf8, [&] { return "AppendWideToUtf8 is not WideToUtf8" + where(); });
  if (chosen == Method::kUtf8) {
    // iconv's UTF-8 is the reference for WideToUtf8 too.
    Check(iconv.narrow == utf8, [&] { return "WideToUtf8 differs from iconv's UTF-8" + where(); });
  }
}

}  // namespace
}  // namespace tabulor::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tabulor::fuzz::SilenceStandardOutput();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const char* locale = (data[0] & 1) != 0 ? "C" : "C.UTF-8";
  try {
    tabulor::fuzz::CheckLocale(locale, bytes);
  } catch (const tabulor::runtime::Failure& failure) {
    // Both locales' character sets convert; a codeset failure here is a finding.
    tabulor::fuzz::Fail(std::string("conversion failed: ") + failure.what());
  }
  return 0;
}
