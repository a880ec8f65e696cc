/*
 * Checks the conversions between UTF-16 and narrow text by running the same tables through
 * in-process and iconv methods, which must agree. The test parameter picks the method and the
 * fixture holds the locale for the length of a test, so a method joins a suite only where it suits
 * that locale. Text that cannot be converted raises no failure here but becomes '?', and the
 * tables fix how many are written.
 */
#include "runtime/encoding.h"

#include <gtest/gtest.h>

#include "runtime/failure.h"
#include "runtime/iconv_converter.h"
#include "test_support.h"

namespace tabulor {
namespace {

using namespace tabulor::runtime;

using encoding::Method;
using testing::Bytes;
using testing::ScopedLocale;

// Runs a check under each way of converting that fits the fixture's locale.
class MethodTest : public ::testing::TestWithParam<Method> {
 protected:
  std::string WideToNarrow(std::u16string_view text) {
    return tabulor::WideToNarrow(text, GetParam());
  }
  std::u16string NarrowToWide(std::string_view text) {
    return tabulor::NarrowToWide(text, GetParam());
  }
};

class Utf8LocaleTest : public MethodTest {
  ScopedLocale locale_{"C.UTF-8"};
};

class CLocaleTest : public MethodTest {
  ScopedLocale locale_{"C"};
};

TEST_P(Utf8LocaleTest, ConvertsEachPiece) {
  struct Wide {
    std::u16string wide;
    std::string narrow;
  } to_narrow[] = {
      {u"", ""},
      {u"\u4E2DA", Bytes({0xE4, 0xB8, 0xAD, 0x41})},
      {u"\xD800", "?"},
      {u"\xDC00z", "?z"},
      {u"\xD83D\xDE00", Bytes({0xF0, 0x9F, 0x98, 0x80})},  // a pair is one character
      {u"\xD83D\xD83D\xDE00", Bytes({'?', 0xF0, 0x9F, 0x98, 0x80})},
      {std::u16string(1, u'\0') + u"\uFFFF", Bytes({0x00, 0xEF, 0xBF, 0xBF})},
  };
  for (const Wide& c : to_narrow) EXPECT_EQ(WideToNarrow(c.wide), c.narrow);

  // A refused sequence may give one '?' per byte, as the cut-off E4 B8 gives two, or one for the
  // whole, as F4 90 80 80 does. The literal with \xDE00 is closed before the A, which would
  // otherwise be read as another hex digit.
  struct Narrow {
    std::string narrow;
    std::u16string wide;
  } to_wide[] = {
      {"", u""},
      {Bytes({0xFF, 0x41}), u"?A"},
      {Bytes({0xF0, 0x9F, 0x98, 0x80, 0x41}),
       u"\xD83D\xDE00"
       u"A"},
      {Bytes({0x41, 0xE4, 0xB8}), u"A??"},
      {Bytes({0xED, 0xA0, 0x80}), u"???"},             // an encoded surrogate is refused
      {Bytes({0xF4, 0x90, 0x80, 0x80, 0x41}), u"?A"},  // beyond U+10FFFF: one piece
      {Bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), u"?"},   // five-byte form: one piece
      {Bytes({0xC0, 0x80}), u"??"},
      {std::string(1, '\0'), std::u16string(1, u'\0')},
  };
  for (const Narrow& c : to_wide) {
    SCOPED_TRACE(::testing::PrintToString(c.narrow));
    EXPECT_EQ(NarrowToWide(c.narrow), c.wide);
  }
}

// A surrogate pair counts as one refused character and gives one '?', but narrow input is refused
// byte by byte, so the three bytes of U+4E2D give three.
TEST_P(CLocaleTest, RefusesAllButAscii) {
  EXPECT_EQ(WideToNarrow(u"\u4E2DA"), "?A");
  EXPECT_EQ(WideToNarrow(u"\xD83D\xDE00!"), "?!");
  EXPECT_EQ(WideToNarrow(u"\xD83D!"), "?!");
  EXPECT_EQ(WideToNarrow(u"a\xDB40\xDC41z"), "az");  // tag characters vanish, as in iconv
  EXPECT_EQ(NarrowToWide(Bytes({0xE4, 0xB8, 0xAD, 0x41})), u"???A");
  EXPECT_EQ(NarrowToWide("plain"), u"plain");
}

std::string MethodName(const ::testing::TestParamInfo<Method>& method) {
  switch (method.param) {
    case Method::kUtf8:
      return "InProcessUtf8";
    case Method::kAscii:
      return "InProcessAscii";
    case Method::kIconv:
      return "Iconv";
    case Method::kIconvPerString:
      return "IconvPerString";
  }
  return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Methods, Utf8LocaleTest,
                         ::testing::Values(Method::kUtf8, Method::kIconv, Method::kIconvPerString),
                         MethodName);
INSTANTIATE_TEST_SUITE_P(Methods, CLocaleTest,
                         ::testing::Values(Method::kAscii, Method::kIconv, Method::kIconvPerString),
                         MethodName);

TEST(WideToUtf8, EncodesEachCharacter) {
  struct Case {
    std::u16string wide;
    std::string utf8;
  } cases[] = {
      {u"", ""},
      {u"A", "A"},
      {u"\u00E9", Bytes({0xC3, 0xA9})},
      {u"\u07FF", Bytes({0xDF, 0xBF})},
      {u"\u0800", Bytes({0xE0, 0xA0, 0x80})},
      {u"\u4E2D", Bytes({0xE4, 0xB8, 0xAD})},
      {u"\uFFFF", Bytes({0xEF, 0xBF, 0xBF})},
      {std::u16string(1, u'\0'), std::string(1, '\0')},
      {u"\xD83D\xDE00", Bytes({0xF0, 0x9F, 0x98, 0x80})},
      {u"\xDE00\xD83D", "??"},
  };
  ScopedLocale c_locale("C");  // the output is UTF-8 whatever the locale
  for (const Case& c : cases) EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
}

TEST(LocaleConversion, RefusedCharacterSetIsACodesetFailure) {
  TIconvConverter converter;
  try {
    // FAIL returns from the test, so the check after the catch runs only once Open has thrown.
    converter.Open("NO-SUCH-CHARACTER-SET", "UTF-16LE");
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::kCodesetConversion);
    EXPECT_STREQ(failure.what(), "Codeset conversion failure");
  }
  EXPECT_FALSE(converter.is_open());
}

}  // namespace
}  // namespace tabulor
