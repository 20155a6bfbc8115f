// The income/expense/transfer rule, and the totals split by it, against values worked by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/filter.h"
#include "analysis/flow.h"
#include "analysis/groups.h"
#include "store/datamodule.h"
#include "tests/support/temp_store.h"

namespace quillet::analysis {
namespace {

TEST(FlowOf, TwoOwnAccountsMakeATransferElseTheIncomeMarkDecides) {
  const struct {
    bool mark, toOwn, fromOwn;
    Flow flow;
  } cases[] = {
      {true, true, false, Flow::Income},    // salary into the bank
      {true, false, false, Flow::Income},   // marked income, no account of the user named
      {false, false, true, Flow::Expense},  // paid from the wallet
      {false, true, false, Flow::Expense},  // unmarked, into an account: still not income
      {false, false, false, Flow::Expense},
      {false, true, true, Flow::Transfer},  // wallet to bank
      {true, true, true, Flow::Transfer},   // the mark does not make a transfer income
      {true, false, true, Flow::Income},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FlowOf(c.mark, c.toOwn, c.fromOwn), c.flow) << c.mark << c.toOwn << c.fromOwn;
}

// 1 January 2024 is day 45292, 10 March 2024 day 45361.
// 1: income 1000 USD into the bank (Salary), 15 Jan                       income 1000
// 2: expense 30 EUR (rate 2) from the wallet (Food), 15 Jan                 expense 60
// 3: transfer 200 USD bank -> wallet, 10 Mar                                neither
// 4: expense 10 EUR at own rate 1.5 from the wallet to a payee (account 99
//    is not the user's), Food, 10 Mar                                       expense 15
// 5: 50 USD wallet -> bank marked income: two own accounts, a transfer      neither
// 6: income 8 EUR at own rate 2.5 with no account at all, 10 Mar             income 20
constexpr const char* kRows =
    "INSERT INTO Currency VALUES (1, 'USD', 1.0), (2, 'EUR', 2.0);"
    "INSERT INTO Category1 VALUES (5, 'Food'), (6, 'Salary');"
    "INSERT INTO Account (ID, AMOUNT, CURRENCY_ID, FACTIVE, FTOTAL, NAME) VALUES"
    " (10, 0, 1, 1, 1, 'Wallet'), (11, 0, 1, 1, 1, 'Bank');"
    "INSERT INTO [Transaction] (ID, ACC_TO_ID, ACC_FROM_ID, AMOUNT, CURRENCY_ID, CURRENCY_RATE, FOWNCURRENCY, FADD,"
    " CATEGORY1_ID, DATE) VALUES"
    " (1, 11, 0, 1000, 1, 0, 0, 1, 6, 45306),"
    " (2, 0, 10, 30, 2, 0, 0, 0, 5, 45306.5),"
    " (3, 10, 11, 200, 1, 0, 0, 0, NULL, 45361),"
    " (4, 99, 10, 10, 2, 1.5, 1, 0, 5, 45361.2),"
    " (5, 11, 10, 50, 1, 0, 0, 1, NULL, 45361.3),"
    " (6, NULL, NULL, 8, 2, 2.5, 1, 1, 6, 45361.4);";

struct Split {
  std::string name;
  double income, expense;
  std::size_t incomeCount, expenseCount, count;
};

class FlowTotalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.fill(kRows);
    ApplyFilter(*dm().Transaction, "");
  }
  TDM& dm() { return store.dm(); }
  static void expectSplit(const std::vector<Group>& actual, const std::vector<Split>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(expected[i].name);
      EXPECT_EQ(actual[i].name, expected[i].name);
      EXPECT_DOUBLE_EQ(actual[i].income, expected[i].income);
      EXPECT_DOUBLE_EQ(actual[i].expense, expected[i].expense);
      EXPECT_EQ(actual[i].incomeCount, expected[i].incomeCount);
      EXPECT_EQ(actual[i].expenseCount, expected[i].expenseCount);
      EXPECT_EQ(actual[i].count, expected[i].count);
    }
  }
  fixture::TempStore store;
};

TEST_F(FlowTotalsTest, ByMonthEveryMonthFromTheFirstToTheLast) {
  const GroupTotals t = TotalsByGroup(dm(), 1, Grouping::Month);
  expectSplit(t.groups, {{"2024-01", 1000, 60, 1, 1, 2}, {"2024-03", 20, 15, 1, 1, 4}});
  expectSplit(EveryMonth(t.groups),
              {{"2024-01", 1000, 60, 1, 1, 2}, {"2024-02", 0, 0, 0, 0, 0}, {"2024-03", 20, 15, 1, 1, 4}});
  EXPECT_DOUBLE_EQ(EveryMonth(t.groups)[2].net(), 5.0);
}

TEST_F(FlowTotalsTest, ByCategoryTransfersCountInNeither) {
  const GroupTotals t = TotalsByGroup(dm(), 1, Grouping::Category1);
  // By the unsigned amounts: Salary 1020, the transfers 250, Food 75.
  expectSplit(t.groups, {{"Salary", 1020, 0, 2, 0, 2}, {"", 0, 0, 0, 0, 2}, {"Food", 0, 75, 0, 2, 2}});
}

TEST_F(FlowTotalsTest, ReadingOnlyWhatTheRuleNeedsGivesFlowOf) {
  // Account 10 is the user's, 99 is not; each value read counts.
  OwnAccounts own(*dm().Account);
  for (const bool mark : {false, true})
    for (const int to : {10, 99})
      for (const int from : {10, 99}) {
        int reads[3] = {0, 0, 0};
        const Flow flow = TransactionFlowReading([&] { return ++reads[0], Variant::fromInteger(to); },
                                                 [&] { return ++reads[1], Variant::fromInteger(from); },
                                                 [&] { return ++reads[2], mark; }, own);
        SCOPED_TRACE(std::to_string(mark) + " " + std::to_string(to) + " " + std::to_string(from));
        EXPECT_EQ(flow, FlowOf(mark, to == 10, from == 10));
        EXPECT_EQ(reads[0], 1);
        EXPECT_EQ(reads[1], to == 10 ? 1 : 0);                   // the from-account only beside an own to-account
        EXPECT_EQ(reads[2], to == 10 && from == 10 ? 0 : 1);     // no mark read for a transfer
      }
}

TEST_F(FlowTotalsTest, InAnotherCurrencyEveryPartConverts) {
  // In EUR (rate 2): 1000 USD = 500, 30 EUR = 30, 10 EUR x 1.5 / 2 = 7.5, 8 EUR x 2.5 / 2 = 10.
  const GroupTotals t = TotalsByGroup(dm(), 2, Grouping::Month);
  expectSplit(t.groups, {{"2024-01", 500, 30, 1, 1, 2}, {"2024-03", 10, 7.5, 1, 1, 4}});
}

TEST(EveryMonth, FillsGapsAcrossYearsAndKeepsNoneLast) {
  auto month = [](const char* name, double amount) {
    Group g;
    g.kind = Group::Kind::Month;
    g.name = name;
    g.amount = amount;
    return g;
  };
  Group none;
  none.kind = Group::Kind::None;
  none.amount = 4;
  const std::vector<Group> out = EveryMonth({month("2023-11", 1), month("2024-02", 2), none});
  std::vector<std::string> names;
  std::vector<double> amounts;
  for (const Group& g : out) names.push_back(g.name), amounts.push_back(g.amount);
  EXPECT_EQ(names, (std::vector<std::string>{"2023-11", "2023-12", "2024-01", "2024-02", ""}));
  EXPECT_EQ(amounts, (std::vector<double>{1, 0, 0, 2, 4}));
  EXPECT_EQ(out.back().kind, Group::Kind::None);
  EXPECT_TRUE(EveryMonth({}).empty());
}

}  // namespace
}  // namespace quillet::analysis
