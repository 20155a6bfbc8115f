// The text forms of the dump: one escaper in two styles, dates in the store's calendar.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cli/format.h"

namespace quillet::cli {
namespace {

TEST(Format, OneEscaperTwoStyles) {
  const std::string text = std::string("a\"b\\c\n\r\t\b\f", 10) + std::string("\x01\x1f\x7f", 3) + "\xd0\xaf" +
                           std::string(1, '\0');
  EXPECT_EQ(jsonString(text), "\"a\\\"b\\\\c\\n\\r\\t\\b\\f\\u0001\\u001f\x7f\xd0\xaf\\u0000\"");
  EXPECT_EQ(quotedText(text), "\"a\\\"b\\\\c\\n\\r\\t\\x08\\x0c\\x01\\x1f\\x7f\xd0\xaf\\x00\"");
  EXPECT_EQ(jsonString(""), "\"\"");
  EXPECT_EQ(quotedText(""), "\"\"");
}

TEST(Format, PalmTimesInTheStoresCalendar) {
  const struct {
    std::uint32_t seconds;
    const char* text;
  } cases[] = {
      {0, "1904-01-01 00:00:00"},
      {59u * 86400 + 3661, "1904-02-29 01:01:01"},  // 1904 is a leap year
      {60u * 86400, "1904-03-01 00:00:00"},
      {2082844800u, "1970-01-01 00:00:00"},         // the Unix epoch
      {3029529600u, "2000-01-01 00:00:00"},
      {3029529600u - 1, "1999-12-31 23:59:59"},
      {0xFFFFFFFFu, "2040-02-06 06:28:15"},         // the last second a stamp can hold
  };
  for (const auto& c : cases) EXPECT_EQ(palmTimeText(c.seconds), c.text) << c.seconds;
}

TEST(Format, DayCounts) {
  EXPECT_EQ(dayCountText(0), "1899-12-30T00:00:00");
  EXPECT_EQ(dayCountText(37469.5), "2002-08-01T12:00:00");
}

}  // namespace
}  // namespace quillet::cli
