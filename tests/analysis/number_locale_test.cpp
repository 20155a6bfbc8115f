// Numbers keep their forms whatever the C library's numeric locale: Qt sets it from the
// user's locale at start, and the program's own users decimal with a comma.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/filter.h"
#include "analysis/report.h"
#include "store/datamodule.h"
#include "store/fieldtext.h"
#include "tests/support/comma_locale.h"
#include "tests/support/temp_store.h"

using namespace quillet;
using namespace quillet::analysis;

namespace {

// Each test runs with comma_ holding a numeric locale that writes decimals with a comma. If that
// locale cannot be made active here, SetUp skips the test with why() as the reason instead of
// letting it pass without the locale.
class CommaLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!comma_.active()) GTEST_SKIP() << comma_.why();
  }
  fixture::CommaNumericLocale comma_;
};

// The separator argument alone picks the decimal mark. A '#' digit may be dropped and a '0' is
// always written. So 3 with "0.00" gives "3,00", 1 with "###0.####" gives "1", and 1.23456 with
// three places rounds to "1.235".
TEST_F(CommaLocaleTest, DisplayFormatsUseTheGivenSeparatorOnly) {
  const struct {
    double value;
    const char* pattern;
    const char* separator;
    const char* expected;
  } cases[] = {
      {0.92, "###0.####", ",", "0,92"},          {1, "###0.####", ",", "1"},
      {4504.36, "#########0.###", ",", "4504,36"}, {4504.36, "#########0.###", ".", "4504.36"},
      {-0.5, "###0.###", ",", "-0,5"},           {3, "0.00", ",", "3,00"},
      {1.23456, "#########0.###", ".", "1.235"}, {12345678901.0, "#########0.###", ",", "12345678901"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(c.value, c.pattern, c.separator), c.expected) << c.value << " " << c.pattern;
}

// The general form writes the exponent as a bare E with its sign only when negative: 1.5e-7 gives
// "1.5E-7" and 1e20 gives "1E20".
TEST_F(CommaLocaleTest, GeneralFormsKeepTheirDigits) {
  const struct {
    double value;
    const char* separator;
    const char* expected;
  } cases[] = {
      {37469.5, ".", "37469.5"}, {0.1, ",", "0,1"}, {1.5e-7, ".", "1.5E-7"},
      {1e20, ",", "1E20"},       {-2.25, ",", "-2,25"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatText(c.value, c.separator), c.expected) << c.value;
  // The first member of Formats is the decimal separator ValueText uses, which is why 0.92 comes
  // out as "0,92".
  const Formats commaFormats{",", "dd.MM.yyyy", "HH:mm:ss"};
  EXPECT_EQ(ValueText(Variant::fromFloat(0.92), FieldType::Float, commaFormats), "0,92");
}

// Totals and filter terms are always written with a point, whatever the locale. A filter term
// written as "37469,25" would not read back as one number.
TEST_F(CommaLocaleTest, TotalsAndFilterTermsUseAPoint) {
  EXPECT_EQ(TotalText(13905249.0f), "13905249.00");
  EXPECT_EQ(TotalText(-0.5f), "-0.50");
  EXPECT_EQ(DayCountTerm(37469.5), "37469.5");
  FilterState s;
  s.on[kDateFrom] = true;
  s.value[kDateFrom] = Variant::fromFloat(37469.25);
  EXPECT_EQ(FilterExpression(s), "DATE >= 37469.25");
}

// The rows fall at day 37469 plus 0.25, 0.5 and 0.75. The filter keeps days of 37469.5 and later,
// so only IDs 2 and 3 are left, and only if the fractional term is read exactly.
TEST_F(CommaLocaleTest, AFilterWithAFractionalDaySelectsTheSameRows) {
  fixture::TempStore store;
  TKADaoTable& v = *store.dm().Transaction;
  for (int id = 1; id <= 3; ++id) {
    v.Insert();
    v.FieldByName("ID").SetAsInteger(id);
    v.FieldByName("DATE").SetAsDateTime(37469.0 + 0.25 * id);  // 06:00, 12:00, 18:00
    v.Post();
  }
  FilterState s;
  s.on[kDateFrom] = true;
  s.value[kDateFrom] = Variant::fromFloat(37469.5);
  ApplyFilter(v, FilterExpression(s));
  std::vector<std::int32_t> ids;
  for (v.First(); !v.Eof(); v.Next()) ids.push_back(v.FieldByName("ID").AsInteger());
  EXPECT_EQ(ids, (std::vector<std::int32_t>{2, 3}));
}

}  // namespace
