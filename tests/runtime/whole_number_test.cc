/*
 * Checks how text becomes a signed 32-bit number, through one function that returns no value on
 * refusal and one that throws a conversion failure quoting the text. Each row goes through both,
 * so the two must accept and refuse alike.
 */
#include "runtime/whole_number.h"

#include <gtest/gtest.h>

#include <optional>

#include "runtime/failure.h"

namespace tabulor {
namespace {

using namespace tabulor::runtime;

TEST(WholeNumber, ValuesAndRefusals) {
  // Decimal values are range-checked together with their sign, but hexadecimal ones may fill all
  // 32 bits and wrap: $FFFFFFFF is -1, and with a minus sign it is 1. Leading spaces are skipped,
  // while a tab or a trailing space is refused.
  struct Case {
    std::string text;
    std::optional<std::int32_t> value;  // none: the number-conversion failure
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"  7", 7},
      {"-5", -5},
      {"+5", 5},
      {"$1F", 31},
      {"0x1f", 31},
      {"0X1F", 31},
      {"x10", 16},
      {"X10", 16},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"000000000002147483647", 2147483647},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", -2147483647 - 1},
      {"$FFFFFFFF", -1},
      {"-$FFFFFFFF", 1},
      {"$000000001", 1},  // leading zeros are not significant
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"1 ", std::nullopt},
      {"\t1", std::nullopt},
      {"1\t", std::nullopt},
      {"+-1", std::nullopt},
      {"- 1", std::nullopt},
      {"1.0", std::nullopt},
      {"$G", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    EXPECT_EQ(ReadWholeNumber(c.text), c.value);  // the reading that does not throw
    if (c.value) {
      EXPECT_EQ(ParseWholeNumber(c.text), *c.value);
      continue;
    }
    try {
      ParseWholeNumber(c.text);
      // Unlike FAIL, this does not return, so the remaining rows still run.
      ADD_FAILURE() << "accepted";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), FailureKind::kConvert);
      EXPECT_EQ(failure.what(), "'" + c.text + "' is not a valid integer value");
    }
  }
}

}  // namespace
}  // namespace tabulor
