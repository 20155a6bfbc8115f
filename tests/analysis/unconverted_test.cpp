// What the total says of the transactions it could not convert, in both text sets, and the
// same count from the groups' reading as from the total's.
#include <gtest/gtest.h>

#include <string>

#include "analysis/filter.h"
#include "analysis/groups.h"
#include "analysis/unconverted.h"
#include "store/balancetotal.h"
#include "store/datamodule.h"
#include "tests/support/temp_store.h"
#include "text/messages.h"

namespace quillet::analysis {
namespace {

// "Евро" in the handheld's code page names currency 2, whose rate is 0; currency 4 has no
// row; currency 1 is the chosen one.
constexpr const char* kRows =
    "INSERT INTO Currency VALUES (1, 'USD', 1.0), (2, CAST(X'C5E2F0EE' AS TEXT), 0), (3, 'GBP', 2.0);"
    "INSERT INTO [Transaction] (ID, AMOUNT, CURRENCY_ID, CURRENCY_RATE, FOWNCURRENCY) VALUES"
    " (1, 100, 1, NULL, 0), (2, 5, 2, NULL, 0), (3, 6, 4, NULL, 0), (4, 7, 2, NULL, 0), (5, 8, 3, NULL, 0);";

class UnconvertedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.fill(kRows);
    ApplyFilter(*dm().Transaction, "");
  }
  void TearDown() override { text::applyEnglishMessages(); }
  TDM& dm() { return store.dm(); }
  fixture::TempStore store;
};

TEST_F(UnconvertedTest, TheCountNamesEachCurrencyOnceInBothTextSets) {
  Unconverted unconverted;
  EXPECT_EQ(BalanceTotalIn(dm(), 1, &unconverted), 116.0f);  // 100 + 8 x 2
  EXPECT_EQ(unconverted.count, 3u);
  EXPECT_EQ(UnconvertedText(dm(), unconverted), "3 transactions could not be converted: no rate for Евро, currency 4");
  text::applyRussianMessages();
  EXPECT_EQ(UnconvertedText(dm(), unconverted), "Не удалось пересчитать транзакций: 3; нет курса для Евро, валюты 4");
  EXPECT_EQ(UnconvertedText(dm(), Unconverted{}), "");
}

TEST_F(UnconvertedTest, ALongListEndsInAnEllipsis) {
  Unconverted many;
  for (std::int32_t id = 10; id < 17; ++id) many.note(id);
  many.note(10);
  EXPECT_EQ(many.count, 8u);
  EXPECT_EQ(UnconvertedText(dm(), many),
            "8 transactions could not be converted: no rate for currency 10, currency 11, currency 12, currency 13, "
            "currency 14, …");
}

TEST_F(UnconvertedTest, TheGroupsReadingCountsWhatTheTotalsReadingCounts) {
  for (std::int32_t chosen : {1, 3, 2, 4}) {  // usable rates, then a rate of 0 and no row
    SCOPED_TRACE(chosen);
    Unconverted byTotal;
    const float total = BalanceTotalIn(dm(), chosen, &byTotal);
    for (Grouping g : {Grouping::Month, Grouping::Currency}) {
      const GroupTotals totals = TotalsByGroup(dm(), chosen, g);
      EXPECT_EQ(totals.total, total);
      EXPECT_EQ(totals.unconverted.count, byTotal.count);
      EXPECT_EQ(totals.unconverted.currencies, byTotal.currencies);
    }
    EXPECT_EQ(byTotal.count, chosen <= 3 && chosen != 2 ? 3u : 5u);
  }
}

}  // namespace
}  // namespace quillet::analysis
