// quillet-cli total and report against a store filled from a handheld folder: the same
// total and report as the window, the filter options, and the store left byte for byte.
#include <sqlite3.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/cli/cli_fixture.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/temp_store.h"
#include "tests/support/bank_text.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

using Result = testing::CliResult;
using testing::readText;

const std::string kBank = fixture::kBankCp1251;
const std::string kBankUtf8 = fixture::kBankUtf8;
// "Рубль".
const std::string kRouble = "\xD0\xF3\xE1\xEB\xFC";
const std::string kRoubleUtf8 = "\xD0\xA0\xD1\x83\xD0\xB1\xD0\xBB\xD1\x8C";

fixture::TransactionRow tx(std::int32_t id, std::int32_t accTo, float amount, std::int32_t currency,
                           std::uint16_t day, std::uint16_t hour, std::uint8_t billable, std::string notes) {
  fixture::TransactionRow t;
  t.id = id;
  t.accToId = accTo;
  t.amount = amount;
  t.currencyId = currency;
  t.date = {0, 0, hour, day, 8, 2002, 0};
  t.billable = billable;
  t.notes = std::move(notes);
  return t;
}

class CliAnalysisTest : public testing::CliHomeTest {
 protected:
  std::string store = home.file("Quillet.mdb");

  void SetUp() override {
    fixture::HandheldData d;
    d.currencies = {{1, 1.0f, "USD"}, {2, 2.0f, "EUR"}, {4, 4.0f, kRouble}};
    d.accounts = {{.id = 10, .currencyId = 1, .name = "Wallet", .notes = ""},
                  {.id = 11, .currencyId = 1, .name = kBank, .notes = ""}};
    d.category1 = {{5, "Food"}};
    d.customNames = {"Projects", "Kind", "Place", "Who"};
    d.transactions = {tx(1, 10, 100.0f, 1, 15, 0, 1, "plain"), tx(2, 10, 50.0f, 2, 15, 10, 0, "two\nlines"),
                      tx(3, 11, 10.0f, 2, 14, 0, 0, "say \"hi\"\nbye")};
    d.transactions[2].ownRate = 0.5f;
    d.transactions[2].ownCurrency = 1;
    d.transactions[2].category1Id = 5;
    importInto(store, d);
  }

  void sql(const std::string& statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  // Runs a read-only command and checks that the store kept every byte.
  Result runReadOnly(std::vector<std::string> args) { return CliHomeTest::runReadOnly(std::move(args), store); }
};

TEST_F(CliAnalysisTest, TotalWithFilterOptions) {
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--total-currency", "1"}, "205.00 USD\n"},  // 100 + 50 x 2 + 10 x 0.5
      {{"--total-currency", "4"}, "51.25 " + kRoubleUtf8 + "\n"},  // 100 / 4 + 50 x 2 / 4 + 10 x 0.5 / 4
      {{"--total-currency", "2"}, "102.50 EUR\n"},
      {{"--total-currency", "1", "--account-to", "10"}, "200.00 USD\n"},
      {{"--total-currency", "1", "--billable", "no"}, "105.00 USD\n"},
      {{"--total-currency", "1", "--billable", "yes"}, "100.00 USD\n"},
      {{"--total-currency", "1", "--to", "2002-08-15"}, "105.00 USD\n"},  // 10:00 is past the day's start
      {{"--total-currency", "1", "--to", "2002-08-15T10:00"}, "205.00 USD\n"},
      {{"--total-currency", "1", "--from", "2002-08-15T09:59:59"}, "100.00 USD\n"},
      {{"--total-currency", "1", "--category1", "5", "--currency", "2"}, "5.00 USD\n"},
      {{"--total-currency", "1", "--account-from", "10"}, "0.00 USD\n"},
      {{"--total-currency", "9"}, "0.00 \n"},  // no such currency
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"total"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(args.back());
    const Result r = runReadOnly(args);
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    // A currency without a rate converts nothing, and says so.
    EXPECT_EQ(r.err, c.args[1] == "9" ? "3 transactions could not be converted: no rate for currency 9\n" : "");
  }
}

TEST_F(CliAnalysisTest, TheSavedFilterStateAppliesWithoutOptions) {
  sql("UPDATE _AllFilters SET ACC_TO_ENABLED = 1, ACC_TO_ID = 11, BALANCE_CURRENCY = 2, FCLEARED = 7, "
      "CATEGORY2_ID = 3;");
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{}, "2.50 EUR\n"},  // to the bank; a cleared value outside the list reads as "all"
      {{"--all"}, "102.50 EUR\n"},
      {{"--account-to", "10"}, "100.00 EUR\n"},
      {{"--total-currency", "1"}, "5.00 USD\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"total"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = runReadOnly(args);
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  // A saved condition without its value cannot be converted.
  sql("UPDATE _AllFilters SET CATEGORY3_ENABLED = 1;");
  const Result r = runReadOnly({"total"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err, "Invalid variant type conversion\n");
}

TEST_F(CliAnalysisTest, ReportInBothLayouts) {
  const std::string csv = home.file("report.txt");
  Result r = runReadOnly({"report", csv, "--csv", "--total-currency", "1", "--account-to", "11"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "Exporting report...\nReport is succesfully exported to \"" + csv + "\"\n");
  // The designed columns without the filtered "To account", custom category names as titles.
  const std::string header =
      "\"Income\",\"Date/Time\",\"From account\",\"Amount\",\"Currency\",\"Notes\",\"Projects\",\"Kind\","
      "\"Place\",\"Who\",\"Is receipt\",\"Is billable\",\"Is cleared\",\"Mirror\",\"Balance\",\"Remind\","
      "\"Remind by\",\"Has own rate\",\"Own rate\",\r\n\r\n";
  const std::string row =
      "\"False\",\"14.08.2002\",\"\",\"10\",\"EUR\",\"say \"hi\"\r\nbye\",\"Food\",\"\",\"\",\"\",\"False\","
      "\"False\",\"False\",\"False\",\"\",\"False\",\"\",\"True\",\"0.5\",\r\n";
  EXPECT_EQ(readText(csv), header + row + "\r\n\r\n\"To account:\",\"" + kBankUtf8 +
                               "\"\r\n\r\n\r\n\"Total balance:\",\"5.00\",\"USD\"\r\n");

  const std::string text = home.file("report.csv");
  r = runReadOnly({"report", text, "--from", "2002-08-15", "--billable", "no", "--total-currency", "2"});
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::string expected =
      "\tIncome;\tDate/Time;\tTo account;\tFrom account;\tAmount;\tCurrency;\tNotes;\tProjects;\tKind;\tPlace;"
      "\tWho;\tIs receipt;\tIs cleared;\tMirror;\tBalance;\tRemind;\tRemind by;\tHas own rate;\tOwn rate;\r\n\r\n"
      "\tFalse;\t15.08.2002 10:00:00;\tWallet;\t;\t50;\tEUR;\ttwo\r\nlines;\t;\t;\t;\t;\tFalse;\tFalse;\tFalse;\t;"
      "\tFalse;\t;\tFalse;\t0;\r\n"
      "\r\n\r\n"
      "From: 15.08.2002\r\nIs billable: no\r\n"
      "\r\n\r\nTotal balance: 50.00 EUR\r\n";
  EXPECT_EQ(readText(text), expected);
}

// Fault: with fewer than four custom names the report titled the other category columns
// "Category 3", "Category 4" where the grid repeats the last name; and the From/To lines
// dropped the time of day, so two different filters printed the same line.
TEST_F(CliAnalysisTest, TheReportTitlesCategoriesAsTheGridAndKeepsTheFiltersTime) {
  sql("DELETE FROM CustomNames WHERE rowid NOT IN (SELECT rowid FROM CustomNames ORDER BY rowid LIMIT 2)");
  const std::string path = home.file("r.txt");
  const struct {
    const char* to;
    const char* line;
  } cases[] = {{"2002-08-15T10:00", "To: 15.08.2002 10:00:00\r\n"}, {"2002-08-15", "To: 15.08.2002\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    const Result r = runReadOnly({"report", path, "--to", c.to});
    ASSERT_EQ(r.exit, 0) << r.err;
    const std::string text = readText(path);
    EXPECT_NE(text.find("\tProjects;\tKind;\tKind;\tKind;\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n" + std::string(c.line)), std::string::npos) << text;
  }
}

TEST_F(CliAnalysisTest, NoRowsAndAReportThatCannotBeWritten) {
  const std::string path = home.file("none.txt");
  Result r = runReadOnly({"report", path, "--cleared", "yes", "--total-currency", "1"});
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::string text = readText(path);
  EXPECT_EQ(text.substr(text.find(";\tOwn rate;")), ";\tOwn rate;\r\n\r\n\r\n\r\nIs cleared: yes\r\n\r\n\r\nTotal balance: 0.00 USD\r\n");

  r = runReadOnly({"report", home.file("no/such/folder/r.txt")});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err, "Error! Can't export report.\nthe file cannot be created in this folder: no such file\n");
}

// Fault: a report written onto a symbolic link overwrote the file it points to, and one cut
// short by a full disk was reported as written. It is now written the way the export writes
// its files: a link is replaced, a failed write leaves the old file whole and says so, and a
// FIFO under the name is refused at once instead of holding the command for ever.
TEST_F(CliAnalysisTest, TheReportReplacesALinkKeepsTheOldFileOnAFailedWriteAndRefusesAFifo) {
  const std::string target = home.file("precious.txt");
  const std::string link = home.file("link.txt");
  fixture::writeFileBytes(target, {'k', 'e', 'e', 'p'});
  fs::create_symlink(target, link);
  Result r = runReadOnly({"report", link});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_NE(readText(link).find("Total balance"), std::string::npos);
  EXPECT_EQ(readText(target), "keep");

  // A full disk: the files of the command may not grow past 64 bytes.
  r = run({"report", target, "--db", store}, 64);
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err.rfind("Error! Can't export report.\n", 0), 0u) << r.err;
  EXPECT_EQ(r.out.find("succesfully exported"), std::string::npos) << r.out;
  EXPECT_EQ(readText(target), "keep");
  for (const auto& e : fs::directory_iterator(home.path()))
    EXPECT_NE(e.path().filename().string().rfind(".precious.txt.", 0), 0u) << e.path();

  const std::string fifo = home.file("fifo.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  r = runReadOnly({"report", fifo});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err, "Error! Can't export report.\nnot a regular file\n");
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(CliAnalysisTest, BadValuesExitTwoNamingTheOption) {
  const struct {
    std::vector<std::string> args;
    const char* named;
  } cases[] = {
      {{"total", "--account-to", "x"}, "--account-to"},
      {{"total", "--category3", "99999999999"}, "--category3"},
      {{"total", "--from", "2002-13-01"}, "--from"},
      {{"total", "--to", "2002-8-1"}, "--to"},
      {{"total", "--to", "2002-08-01T25:00"}, "--to"},
      {{"total", "--receipt", "maybe"}, "--receipt"},
      {{"total", "--total-currency", ""}, "--total-currency"},
      {{"total", "--cleared"}, "--cleared"},
      {{"total", "--csv"}, "--csv"},
      {{"report"}, "no report file"},
      {{"report", "a.txt", "b.txt"}, "more than one"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    const Result r = runReadOnly(c.args);
    EXPECT_TRUE(testing::IsUsageError(r, c.named));
    const std::string first = r.err.substr(0, r.err.find('\n'));
    EXPECT_NE(first.find(c.named), std::string::npos) << first;
  }
}

TEST_F(CliAnalysisTest, RowsWritesATablesRowsAsTheGridSavesThem) {
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"rows", "Currency"}, "Currency name,Exchange rate\r\nUSD,1\r\nEUR,2\r\n" + kRoubleUtf8 + ",4\r\n"},
      {{"rows", "Currency", "--order", "NAME:desc", "--tsv"},
       "Currency name\tExchange rate\n" + kRoubleUtf8 + "\t4\nUSD\t1\nEUR\t2\n"},
      {{"rows", "Account", "--tsv", "--order", "ID:desc"},
       "Add to total\tName\tAmount\tCurrency\tActive\tNotes\nTrue\t" + kBankUtf8 + "\t0\tUSD\tTrue\t\n"
       "True\tWallet\t0\tUSD\tTrue\t\n"},
      {{"rows", "Category1", "--html"},
       "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"><title>Category1</title></head>\n<body>\n"
       "<table border=\"1\">\n<tr><th>Category name</th></tr>\n<tr><td>Food</td></tr>\n</table>\n</body>\n</html>\n"},
      // The filtered transactions, the filter's column left out, categories titled by the custom names.
      {{"rows", "Transaction", "--tsv", "--account-to", "10", "--order", "AMOUNT:desc"},
       "Income\tDate/Time\tFrom account\tAmount\tCurrency\tNotes\tProjects\tKind\tPlace\tWho\tIs receipt\t"
       "Is billable\tIs cleared\tMirror\tBalance\tRemind\tRemind by\tHas own rate\tOwn rate\n"
       "False\t15.08.2002\t\t100\tUSD\tplain\t\t\t\t\tFalse\tTrue\tFalse\tFalse\t\tFalse\t\tFalse\t0\n"
       "False\t15.08.2002 10:00:00\t\t50\tEUR\ttwo lines\t\t\t\t\tFalse\tFalse\tFalse\tFalse\t\tFalse\t\tFalse\t0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + (c.args.size() > 2 ? c.args[2] : ""));
    const Result r = runReadOnly(c.args);
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
  // Usage errors.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"rows"},
           {"rows", "Nope"},
           {"rows", "_AllFilters"},
           {"rows", "Currency", "--csv", "--tsv"},
           {"rows", "Currency", "--currency", "1"},
           {"rows", "Currency", "--order", "RATE:up"},
           {"rows", "Currency", "--order", "NOPE"},
           {"rows", "Currency", "Account"}}) {
    SCOPED_TRACE(args.back());
    const Result r = runReadOnly(args);
    EXPECT_EQ(r.exit, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
  }
}

TEST_F(CliAnalysisTest, AMissingStoreIsNotCreated) {
  const std::string missing = home.file("nothing/here.mdb");
  const Result r = run({"total", "--db", missing});
  EXPECT_EQ(r.exit, 2);
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_FALSE(fs::exists(home.file("data/KorvellInc/QuilletDesktop/Quillet.mdb")));
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// A transaction whose currency has no rate: total and report say so on standard error, and
// their exit status and output stay as they were.
TEST_F(CliAnalysisTest, TransactionsWithoutARateAreToldOnStandardError) {
  const Result before = runReadOnly({"total", "--all", "--total-currency", "1"});
  EXPECT_EQ(before.err, "");
  sql("UPDATE Currency SET RATE = 0 WHERE ID = 2;");
  // 100 USD, 50 EUR at rate 0 (0), 10 EUR with its own rate 0.5 (5).
  const Result total = runReadOnly({"total", "--all", "--total-currency", "1"});
  EXPECT_EQ(total.exit, 0);
  EXPECT_EQ(total.out, "105.00 USD\n");
  EXPECT_EQ(total.err, "1 transactions could not be converted: no rate for EUR\n");

  const std::string file = home.file("report.txt");
  const Result report = runReadOnly({"report", file, "--all", "--total-currency", "1"});
  EXPECT_EQ(report.exit, 0);
  EXPECT_EQ(report.err, "1 transactions could not be converted: no rate for EUR\n");
  EXPECT_NE(readText(file).find("Total balance: 105.00 USD"), std::string::npos);

  // A total currency without a row: every shown transaction.
  const Result none = runReadOnly({"total", "--all", "--total-currency", "9"});
  EXPECT_EQ(none.exit, 0);
  EXPECT_EQ(none.err, "3 transactions could not be converted: no rate for currency 9\n");
}

}  // namespace
}  // namespace quillet
