/*
 * Checks that calendar dates and clock times convert to day-count numbers and back, and checks the
 * display text of numbers, dates and variants. Day 0 is 1899-12-30 and the time is the fraction of
 * a day, so EncodeDateTime values feed DecodeDateTime, ValueText and FormatDateTime directly.
 * Invalid input must throw ConvertError with a fixed message.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "store/datetime.h"
#include "store/fieldtext.h"

using namespace quillet;

// 1900-03-01 is 61 because 1899-12-31 is 1 and 1900-01-01 is 2, followed by January's 31 days and
// a non-leap February's 28. Dates before day 0 count negative, down to year 1.
TEST(DateTime, EncodesDayCounts) {
  struct Case {
    int y, m, d;
    double expected;
  } cases[] = {
      {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1899, 12, 29, -1}, {1900, 3, 1, 61},
      {2002, 8, 15, 37483}, {2002, 8, 1, 37469}, {2000, 2, 29, 36585}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.expected) << c.y << "-" << c.m << "-" << c.d;
}

// The ADD_FAILURE runs only if the encode returned. 1900 is no leap year, so 1900-02-29 is refused
// while 2000-02-29 is accepted.
TEST(DateTime, RejectsInvalidDatesAndTimes) {
  struct Case {
    int y, m, d;
  } badDates[] = {{2001, 2, 29}, {1900, 2, 29}, {2002, 0, 1}, {2002, 13, 1}, {0, 1, 1}, {10000, 1, 1}, {2002, 4, 31}, {2002, 1, 0}};
  for (const auto& c : badDates) {
    try {
      EncodeDate(c.y, c.m, c.d);
      ADD_FAILURE() << "accepted " << c.y << "-" << c.m << "-" << c.d;
    } catch (const ConvertError& e) {
      EXPECT_STREQ(e.what(), "Invalid argument to date encode");
    }
  }
  struct TimeCase {
    int h, m, s;
  } badTimes[] = {{24, 0, 0}, {0, 60, 0}, {0, 0, 60}, {-1, 0, 0}};
  for (const auto& c : badTimes) {
    try {
      EncodeTime(c.h, c.m, c.s);
      ADD_FAILURE() << "accepted " << c.h << ":" << c.m << ":" << c.s;
    } catch (const ConvertError& e) {
      EXPECT_STREQ(e.what(), "Invalid argument to time encode");
    }
  }
  // Noon is half a day.
  EXPECT_EQ(EncodeTime(12, 0, 0), 0.5);
}

TEST(DateTime, DecodeRoundTripsEveryFieldIncludingBeforeDayZero) {
  struct Case {
    int y, mo, d, h, mi, s;
  } cases[] = {{2002, 8, 9, 14, 15, 30}, {1899, 12, 30, 0, 0, 0}, {1899, 12, 29, 6, 0, 0}, {1850, 1, 1, 23, 59, 59},
               {2000, 2, 29, 12, 0, 1},  {9999, 12, 31, 23, 59, 59}, {1, 1, 1, 0, 0, 1},   {2100, 3, 1, 0, 0, 0}};
  for (const auto& c : cases) {
    const double v = EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s);
    const DateTimeParts p = DecodeDateTime(v);
    EXPECT_EQ(p.year, c.y);
    EXPECT_EQ(p.month, c.mo);
    EXPECT_EQ(p.day, c.d);
    EXPECT_EQ(p.hour, c.h);
    EXPECT_EQ(p.minute, c.mi);
    EXPECT_EQ(p.second, c.s) << c.y << "-" << c.mo << "-" << c.d;
  }
  // A value just short of the next second (binary fractions) still reads as that second.
  const DateTimeParts p = DecodeDateTime(37477.0 + (14 * 3600 + 15 * 60 + 30) / 86400.0 - 1e-10);
  // 37477 is 2002-08-09 (August 1 is 37469, plus 8). 14:15:30 is 51330 of 86400 seconds. A value
  // 1e-10 of a day short must round to second 30, not cut to 29.
  EXPECT_EQ(p.second, 30);
  // Garbage from a file never produces an out-of-range date.
  for (double v : {1e300, -1e300, std::nan("")}) {
    const DateTimeParts q = DecodeDateTime(v);
    EXPECT_GE(q.year, 1);
    EXPECT_LE(q.year, 9999);
  }
}

TEST(FieldTextForms, FloatsInTheShortestGeneralForm) {
  struct Case {
    double v;
    const char* sep;
    const char* expected;
  } cases[] = {
      {100, ".", "100"},          {0.1, ".", "0.1"},     {0.1, ",", "0,1"},          {-2.5, ".", "-2.5"},
      {1e20, ".", "1E20"},        {1.5e-7, ".", "1.5E-7"}, {0.00001, ".", "0.00001"}, {0.000001, ".", "1E-6"},
      {123456789012345.0, ".", "123456789012345"},       {1e15, ".", "1E15"},        {0, ".", "0"},
      {static_cast<double>(0.1f), ".", "0.100000001490116"}, {37469.5, ".", "37469.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatText(c.v, c.sep), c.expected) << c.v;
}

// A 0 digit is always shown and a # digit only when not a trailing zero, so 3 with 0.00 is 3.00.
// Rounding goes to the pattern's decimals (1.23456 to 1.235). A value that rounds to zero loses
// its minus sign.
TEST(FieldTextForms, DisplayPatterns) {
  struct Case {
    double v;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {1234.5, "#########0.###", "1234.5"}, {0.1, "#########0.###", "0.1"},  {2, "#########0.###", "2"},
      {1.23456, "#########0.###", "1.235"}, {0.0004, "#########0.###", "0"}, {-0.0004, "#########0.###", "0"},
      {-12.5, "#########0.###", "-12.5"},   {0.5, "###0.####", "0.5"},       {1.00005, "###0.####", "1.0001"},
      {12345678901.0, "#########0.###", "12345678901"}, {3, "0.00", "3.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.v, c.pattern), c.expected) << c.v << " " << c.pattern;
  EXPECT_EQ(FormatFloat(1.5, "#########0.###", ","), "1,5");
}

// A DateTime without a time part prints only the short date. An empty Variant gives empty text,
// and the trailing 3 cuts a Text to three characters.
TEST(FieldTextForms, ValueTextPerType) {
  Formats f;
  f.decimalSeparator = ",";
  f.shortDate = "dd.MM.yyyy";
  f.longTime = "H:mm:ss";
  EXPECT_EQ(ValueText(Variant::fromInteger(-42), FieldType::Integer, f), "-42");
  EXPECT_EQ(ValueText(Variant::fromFloat(0.1), FieldType::Float, f), "0,1");
  EXPECT_EQ(ValueText(Variant::fromInteger(1), FieldType::Boolean, f), "True");
  EXPECT_EQ(ValueText(Variant::fromInteger(0), FieldType::Boolean, f), "False");
  EXPECT_EQ(ValueText(Variant(), FieldType::DateTime, f), "");
  EXPECT_EQ(ValueText(Variant(), FieldType::Integer, f), "");
  EXPECT_EQ(ValueText(Variant::fromFloat(37483), FieldType::DateTime, f), "15.08.2002");
  EXPECT_EQ(ValueText(Variant::fromFloat(EncodeDateTime(2002, 8, 9, 14, 15, 30)), FieldType::DateTime, f),
            "09.08.2002 14:15:30");
  EXPECT_EQ(ValueText(Variant::fromText("line1\r\nline2"), FieldType::Memo, f), "line1\r\nline2");
  EXPECT_EQ(ValueText(Variant::fromText("Hryvnias"), FieldType::Text, f, 3), "Hry");
  // AP selects the twelve-hour clock, so 14:05 prints as 2:05 PM.
  EXPECT_EQ(FormatDateTime(EncodeDateTime(2002, 8, 9, 14, 5, 3), "M/d/yy h:mm AP"), "8/9/02 2:05 PM");
  EXPECT_EQ(FormatDateTime(37483, "d MMM yyyy 'at' dddd"), "15 Aug 2002 at Thursday");
}

TEST(FieldTextForms, OnlyAnUnquotedMarkerTurnsOnTheTwelveHourClock) {
  const double afternoon = EncodeDateTime(2002, 8, 9, 14, 5, 3);
  const struct {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"h:mm 'at a time'", "14:05 at a time"},   // quoted a: a letter, not a marker
      {"'day' h:mm", "day 14:05"},
      {"h:mm 'o''clock'", "14:05 o'clock"},      // a quote inside quotes stays quoted text
      {"h:mm '' a", "2:05 ' pm"},                // '' is a literal quote: the a is outside
      {"h:mm 'x' AP", "2:05 x PM"},
      {"hh:mm:ss", "14:05:03"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(afternoon, c.pattern), c.expected) << c.pattern;
}

// Text converts only when it reads as a number, and a float rounds to an integer, so 2.6 gives 3.
TEST(VariantConversion, EmptyConvertsToNoNumber) {
  try {
    (void)Variant().toFloat();
    ADD_FAILURE();
  } catch (const ConvertError& e) {
    EXPECT_STREQ(e.what(), "Invalid variant type conversion");
  }
  EXPECT_THROW((void)Variant().toInteger(), ConvertError);
  EXPECT_THROW((void)Variant::fromText("abc").toInteger(), ConvertError);
  EXPECT_EQ(Variant::fromText("12").toInteger(), 12);
  EXPECT_EQ(Variant::fromFloat(2.6).toInteger(), 3);
}
