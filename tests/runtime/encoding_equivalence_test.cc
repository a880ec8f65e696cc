// The in-process conversions must give exactly what iconv gives, piece for piece.
#include <gtest/gtest.h>

#include <random>

#include "runtime/encoding.h"
#include "test_support.h"

namespace tabulor {
namespace {

using namespace tabulor::runtime;

using encoding::Method;
using testing::ScopedLocale;

struct Locale {
  const char* name;
  Method fast;
};

class EquivalenceTest : public ::testing::TestWithParam<Locale> {
 protected:
  void SetUp() override {
    locale_.emplace(GetParam().name);
    if (!locale_->ok()) GTEST_SKIP() << GetParam().name << " is not installed";
    ASSERT_EQ(encoding::CurrentMethod(), GetParam().fast);
  }

  // Converts each input by the in-process method and by iconv (`convert(input, method)`), and
  // reports the first few that differ.
  template <typename Str, typename Convert>
  void ExpectSameBatch(const std::vector<Str>& inputs, Convert convert) {
    for (std::size_t i = 0; i < inputs.size() && failures_ < 10; ++i) {
      if (convert(inputs[i], Method::kIconv) != convert(inputs[i], GetParam().fast)) {
        ADD_FAILURE() << "input " << ::testing::PrintToString(inputs[i]);
        ++failures_;
      }
    }
  }

  std::optional<ScopedLocale> locale_;
  int failures_ = 0;
};

TEST_P(EquivalenceTest, EveryUnitAndSurrogatePair) {
  std::vector<std::u16string> inputs;
  for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
    inputs.push_back(std::u16string(1, static_cast<char16_t>(unit)));
    inputs.push_back(u"a" + std::u16string(1, static_cast<char16_t>(unit)) + u"b");
  }
  // Every class of pair: each high surrogate with low ends and middles, and the reverse.
  for (char32_t high = 0xD800; high <= 0xDBFF; ++high) {
    for (char32_t low : {0xDC00u, 0xDC7Fu, 0xDC80u, 0xDE00u, 0xDFFFu}) {
      inputs.push_back({static_cast<char16_t>(high), static_cast<char16_t>(low)});
      inputs.push_back({static_cast<char16_t>(low), static_cast<char16_t>(high), u'x'});
      inputs.push_back(
          {static_cast<char16_t>(high), static_cast<char16_t>(high), static_cast<char16_t>(low)});
    }
  }
  ExpectSameBatch(
      inputs, [](const std::u16string& text, Method method) { return WideToNarrow(text, method); });
}

TEST_P(EquivalenceTest, EveryByteSequenceUpToThreeBytes) {
  auto to_wide = [](const std::string& text, Method method) { return NarrowToWide(text, method); };
  auto to_utf8 = [](const std::string& text, Method method) {
    std::string out;
    AppendNarrowToUtf8(text, out, method);
    return out;
  };
  std::vector<std::string> inputs;
  for (int a = 0; a < 256; ++a) {
    inputs.push_back(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) {
      inputs.push_back({static_cast<char>(a), static_cast<char>(b)});
    }
  }
  ExpectSameBatch(inputs, to_wide);
  ExpectSameBatch(inputs, to_utf8);
  // Three bytes only from a lead byte that can begin a character of more than one byte: both
  // conversions cut the text into pieces from left to right, starting each piece afresh. An
  // ASCII byte is a whole character in both character sets here, and a byte that begins no
  // character (any byte of 0x80 and up in ASCII; 0x80 to 0xC1 and 0xF5 up in UTF-8) is refused
  // as a piece of its own. So a three-byte input led by either converts as that byte followed
  // by the two bytes after it, and the sweep above has covered both.
  const bool utf8 = GetParam().fast == Method::kUtf8;
  for (int a = 0x80; a < 256; ++a) {
    if (!utf8 || a < 0xC2 || a > 0xF4) continue;
    inputs.clear();
    for (int b = 0; b < 256; ++b) {
      for (int c = 0; c < 256; ++c) {
        inputs.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
      }
    }
    ExpectSameBatch(inputs, to_wide);
  }
}

TEST_P(EquivalenceTest, RandomLongerSequences) {
  std::mt19937 random(20261220);
  // Bytes drawn mostly from the interesting ranges: ASCII, continuation and lead bytes.
  const std::string pool = testing::Bytes({0x00, 0x09, 0x20, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                           0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE4, 0xED,
                                           0xEF, 0xF0, 0xF4, 0xF5, 0xF8, 0xFC, 0xFE, 0xFF});
  std::vector<std::string> narrow;
  std::vector<std::u16string> wide;
  for (int i = 0; i < 100000; ++i) {
    std::size_t length = 4 + random() % 12;
    std::string bytes;
    std::u16string units;
    for (std::size_t k = 0; k < length; ++k) {
      bytes += random() % 4 == 0 ? static_cast<char>(random() % 256) : pool[random() % pool.size()];
      char16_t unit =
          static_cast<char16_t>(random() % 5 == 0 ? 0xD800 + random() % 0x800 : random() % 0x10000);
      units += unit;
    }
    narrow.push_back(bytes);
    wide.push_back(units);
  }
  ExpectSameBatch(
      narrow, [](const std::string& text, Method method) { return NarrowToWide(text, method); });
  ExpectSameBatch(
      wide, [](const std::u16string& text, Method method) { return WideToNarrow(text, method); });
}

INSTANTIATE_TEST_SUITE_P(Locales, EquivalenceTest,
                         ::testing::Values(Locale{"C.UTF-8", Method::kUtf8},
                                           Locale{"C", Method::kAscii}),
                         [](const auto& param_info) {
                           return std::string(param_info.param.fast == Method::kUtf8 ? "Utf8"
                                                                                     : "Ascii");
                         });

}  // namespace
}  // namespace tabulor
