// quillet-cli total --by: one "name<TAB>amount" line per group in the grouping's order,
// then the total line, from a store filled from a handheld folder and left byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/cli_fixture.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/temp_store.h"
#include "tests/support/bank_text.h"

namespace quillet {
namespace {

using Result = testing::CliResult;

const std::string kBank = fixture::kBankCp1251;
const std::string kBankUtf8 = fixture::kBankUtf8;
const std::string kNone = "\xE2\x80\x94";                   // "—"

class CliGroupsTest : public testing::CliHomeTest {
 protected:
  std::string store = home.file("Quillet.mdb");

  static fixture::TransactionRow tx(std::int32_t id, std::int32_t accTo, float amount, std::int32_t currency,
                                    fixture::DateWords date) {
    fixture::TransactionRow t;
    t.id = id;
    t.accToId = accTo;
    t.amount = amount;
    t.currencyId = currency;
    t.date = date;
    return t;
  }

  void SetUp() override { importInto(store, data()); }

  // 1: Wallet, 100 USD, 15 Aug 00:00      2: Wallet, 50 EUR (rate 2), 15 Aug 10:00
  // 3: Bank, 10 EUR at own rate 0.5, Food, 14 Aug    4: account 12 (none), from Wallet, 7 USD,
  // 31 Jul 23:59:59.
  virtual fixture::HandheldData data() const {
    fixture::HandheldData d;
    d.currencies = {{1, 1.0f, "USD"}, {2, 2.0f, "EUR"}};
    d.accounts = {{.id = 10, .currencyId = 1, .name = "Wallet", .notes = ""},
                  {.id = 11, .currencyId = 1, .name = kBank, .notes = ""}};
    d.category1 = {{5, "Food"}};
    d.transactions = {tx(1, 10, 100.0f, 1, {0, 0, 0, 15, 8, 2002, 0}), tx(2, 10, 50.0f, 2, {0, 0, 10, 15, 8, 2002, 0}),
                      tx(3, 11, 10.0f, 2, {0, 0, 0, 14, 8, 2002, 0}), tx(4, 12, 7.0f, 1, {59, 59, 23, 31, 7, 2002, 0})};
    d.transactions[2].ownRate = 0.5f;
    d.transactions[2].ownCurrency = 1;
    d.transactions[2].category1Id = 5;
    d.transactions[3].accFromId = 10;
    return d;
  }

  // total with these arguments, which leaves the store byte for byte.
  Result totalBy(std::vector<std::string> args) {
    args.insert(args.begin(), "total");
    return runReadOnly(std::move(args), store);
  }

  struct Printed {
    std::vector<std::string> args;
    std::string out;
  };
  // Each total prints its lines and nothing on the error output.
  void expectTotals(const std::vector<Printed>& cases) {
    for (const Printed& c : cases) {
      SCOPED_TRACE(c.args[1] + " " + c.args.back());
      const Result r = totalBy(c.args);
      EXPECT_EQ(r.exit, 0) << r.err;
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.err, "");
    }
  }

  struct Refused {
    std::vector<std::string> args;
    const char* why;
  };
  // Each command, the store given first (a trailing option has no value), is a usage error.
  void expectRefusals(const std::vector<Refused>& cases) {
    for (const Refused& c : cases) {
      SCOPED_TRACE(c.why);
      std::vector<std::string> args = {c.args[0], "--db", store};
      args.insert(args.end(), c.args.begin() + 1, c.args.end());
      EXPECT_TRUE(testing::IsUsageError(run(args), c.why));
    }
  }
};

TEST_F(CliGroupsTest, EveryGroupingPrintsItsGroupsThenTheTotal) {
  expectTotals({
      // 23:59:59 on 31 July stays in July; months ascending whatever their amounts.
      {{"--by", "month", "--total-currency", "1"}, "2002-07\t7.00\n2002-08\t205.00\n212.00 USD\n"},
      {{"--by", "category1", "--total-currency", "1"}, kNone + "\t207.00\nFood\t5.00\n212.00 USD\n"},
      {{"--by", "category4", "--total-currency", "1"}, kNone + "\t212.00\n212.00 USD\n"},
      // Descending amounts; an account its table lacks is "—"; names decoded to UTF-8.
      {{"--by", "account-to", "--total-currency", "1"},
       "Wallet\t200.00\n" + kNone + "\t7.00\n" + kBankUtf8 + "\t5.00\n212.00 USD\n"},
      {{"--by", "account-from", "--total-currency", "1"}, kNone + "\t205.00\nWallet\t7.00\n212.00 USD\n"},
      {{"--by", "currency", "--total-currency", "1"}, "USD\t107.00\nEUR\t105.00\n212.00 USD\n"},
      // In EUR: 100 x 0.5, 50, 10 x 0.5 / 2, 7 x 0.5.
      {{"--by", "currency", "--total-currency", "2"}, "USD\t53.50\nEUR\t52.50\n106.00 EUR\n"},
      // The filter options narrow the groups as they narrow the total.
      {{"--account-to", "10", "--by", "month", "--total-currency", "1"}, "2002-08\t200.00\n200.00 USD\n"},
      {{"--by", "month", "--total-currency", "1", "--account-to", "99"}, "0.00 USD\n"},
  });
}

TEST_F(CliGroupsTest, BadGroupingsAreUsageErrors) {
  expectRefusals({
      {{"total", "--by"}, "--by needs a grouping"},
      {{"total", "--by", "week"}, "bad value for --by: 'week'"},
      {{"total", "--by", "Month"}, "bad value for --by: 'Month'"},
      {{"report", "r.txt", "--by", "month"}, "unknown option '--by' for report"},
  });
}

// Income, expense and transfers (analysis::FlowOf), worked by hand:
// 1: 1000 USD into Bank marked income, Salary, 15 Jan 2024            income 1000
// 2: 30 EUR (rate 2) from Wallet, Food, 15 Jan                         expense 60
// 3: 200 USD Bank -> Wallet, 10 Mar                                    transfer
// 4: 10 EUR at own rate 1.5 from Wallet to account 99 (a payee), Food  expense 15
// 5: 50 USD Wallet -> Bank marked income: two own accounts             transfer
// The panel's total adds every amount: 1000 + 60 + 200 + 15 + 50 = 1325.
class CliSplitTest : public CliGroupsTest {
 protected:
  fixture::HandheldData data() const override {
    fixture::HandheldData d;
    d.currencies = {{1, 1.0f, "USD"}, {2, 2.0f, "EUR"}};
    d.accounts = {{.id = 10, .currencyId = 1, .name = "Wallet", .notes = ""},
                  {.id = 11, .currencyId = 1, .name = kBank, .notes = ""}};
    d.category1 = {{5, "Food"}, {6, "Salary"}};
    const fixture::DateWords jan{0, 0, 12, 15, 1, 2024, 0}, mar{0, 0, 9, 10, 3, 2024, 0};
    auto row = [](std::int32_t id, std::int32_t to, std::int32_t from, float amount, std::int32_t currency,
                  std::uint8_t income, std::int32_t category, fixture::DateWords date) {
      fixture::TransactionRow t = tx(id, to, amount, currency, date);
      t.accFromId = from;
      t.add = income;
      t.category1Id = category;
      return t;
    };
    d.transactions = {row(1, 11, 0, 1000, 1, 1, 6, jan), row(2, 0, 10, 30, 2, 0, 5, jan),
                      row(3, 10, 11, 200, 1, 0, 0, mar), row(4, 99, 10, 10, 2, 0, 5, mar),
                      row(5, 11, 10, 50, 1, 1, 0, mar)};
    d.transactions[3].ownRate = 1.5f;
    d.transactions[3].ownCurrency = 1;
    return d;
  }
};

TEST_F(CliSplitTest, IncomeExpenseNetPerGroupThenTheirTotalsThenThePanelTotal) {
  expectTotals({
      // February has no transaction and still has its line.
      {{"--by", "month", "--split", "--total-currency", "1"},
       "2024-01\t1000.00\t60.00\t940.00\n2024-02\t0.00\t0.00\t0.00\n2024-03\t0.00\t15.00\t-15.00\n"
       "total\t1000.00\t75.00\t925.00\n1325.00 USD\n"},
      // In EUR: 1000 / 2, 30, 10 x 1.5 / 2; the transfers 200 / 2 and 50 / 2 only in the panel's total.
      {{"--split", "--by", "month", "--total-currency", "2"},
       "2024-01\t500.00\t30.00\t470.00\n2024-02\t0.00\t0.00\t0.00\n2024-03\t0.00\t7.50\t-7.50\n"
       "total\t500.00\t37.50\t462.50\n662.50 EUR\n"},
      // Groups in the order of --by: Salary 1000, the transfers (no category) 250, Food 75.
      {{"--by", "category1", "--split", "--total-currency", "1"},
       "Salary\t1000.00\t0.00\t1000.00\n" + kNone + "\t0.00\t0.00\t0.00\nFood\t0.00\t75.00\t-75.00\n"
       "total\t1000.00\t75.00\t925.00\n1325.00 USD\n"},
      {{"--by", "account-from", "--split", "--total-currency", "1", "--account-from", "10"},
       "Wallet\t0.00\t75.00\t-75.00\ntotal\t0.00\t75.00\t-75.00\n125.00 USD\n"},
      {{"--by", "month", "--split", "--total-currency", "1", "--account-to", "12"}, "total\t0.00\t0.00\t0.00\n0.00 USD\n"},
  });
  // Without --split the lines stay as scripts read them.
  EXPECT_EQ(totalBy({"--by", "month", "--total-currency", "1"}).out, "2024-01\t1060.00\n2024-03\t265.00\n1325.00 USD\n");
}

TEST_F(CliSplitTest, SplitNeedsAGroupingAndBelongsToTotal) {
  expectRefusals({
      {{"total", "--split"}, "--split needs --by GROUPING"},
      {{"report", "r.txt", "--split"}, "unknown option '--split' for report"},
  });
}

}  // namespace
}  // namespace quillet
