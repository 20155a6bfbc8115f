// quillet-cli convert on a sample store, checked by the finance programs' own readers where
// they are installed (Finance::QIF, libofx's ofxdump, hledger, ledger, Python's csv): the
// same count of transactions and the same sums per account and currency as the store holds.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "interchange/formats.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/temp_store.h"
#include "text/codepage.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using Result = testing::CliResult;

// (account name, currency name) -> cents
using Sums = std::map<std::pair<std::string, std::string>, long long>;

// Runs `command -v` through the shell with all its output discarded, so the result is true only
// when the shell exits with status 0, meaning the program was found on the search path.
bool have(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Standard output of a shell command and its exit status.
std::pair<int, std::string> shell(const std::string& command) {
  // Reads the whole pipe in 4096-byte chunks until fread returns 0. A popen failure gives -1 with
  // empty output, and a child that did not exit normally (for example, one killed by a signal)
  // also reports -1, so callers comparing the status with 0 treat both as failure.
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return {-1, out};
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = ::pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Splits on every line and then on every tab, so consecutive tabs give empty cells: "a\t\tb"
// becomes {"a", "", "b"}, and a line with no tab is one cell. getline drops the '\n' but keeps any
// '\r'.
std::vector<std::vector<std::string>> tabRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::size_t at = 0, tab;
    while ((tab = line.find('\t', at)) != std::string::npos) {
      cells.push_back(line.substr(at, tab - at));
      at = tab + 1;
    }
    cells.push_back(line.substr(at));
    rows.push_back(std::move(cells));
  }
  return rows;
}

// Rounds to the nearest cent instead of truncating, so the binary error in parsing "10.01"
// (1000.999…) still gives 1001, and "-3.5" gives -350. stod throws on text that does not start
// with a number, which fails the calling test.
long long cents(const std::string& number) { return std::llround(std::stod(number) * 100.0); }

// All tests share one store and one set of expected figures, built once by SetUpTestSuite and kept
// in the static members below. Each test only converts and compares against them.
class CliConvertTest : public ::testing::Test {
 protected:
  // The sample must be generated before it is imported, and the saved filter must be written
  // before any test converts. The fixed count and seed make the sample repeat from run to run. A
  // failed ASSERT here leaves setup early.
  static void SetUpTestSuite() {
    home_ = new fixture::TempDir;
    const std::string folder = home_->makeDir("handheld");
    ASSERT_EQ(run({"sample", folder, "--transactions", "400", "--seed", "7"}).exit, 0);
    ASSERT_EQ(run({"import", folder, "--db", store()}).exit, 0);
    // A saved filter that convert must apply when no filter option is given.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store().c_str(), &db), SQLITE_OK);
    // The tests that pass no filter option still expect every transaction in their output, so this
    // saved value must leave all rows in.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE _AllFilters SET BALANCE_CURRENCY = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    readStore();
  }
  static void TearDownTestSuite() {
    delete home_;
    home_ = nullptr;
  }

  static Result run(const std::vector<std::string>& args) {
    return testing::runCli(args, testing::CliRun(home_->path()));
  }
  static std::string store() { return home_->file("Quillet.mdb"); }

  // Converts with the store checked byte for byte; returns the output file.
  static std::string convert(const std::string& format, std::vector<std::string> extra = {}) {
    const std::string out = home_->file("out." + format);
    std::vector<std::string> args = {"convert", "--to", format, out, "--db", store()};
    args.insert(args.end(), extra.begin(), extra.end());
    const fixture::Bytes before = fixture::readFileBytes(store());
    const Result r = run(args);
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(fixture::readFileBytes(store()), before) << "convert changed the store";
    return out;
  }

  // The store's own figures, read with SQL: money flows out of ACC_FROM_ID and into ACC_TO_ID
  // (the sample names both accounts only for transfers).
  static void readStore() {
    // Opened read-only so reading the figures cannot alter the store that convert is checked
    // against.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(store().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // An ASSERT inside this lambda returns only from the lambda, so a query that fails to prepare
    // is skipped while the rest still run.
    auto each = [&](const char* sql, auto&& row) {
      sqlite3_stmt* st = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
      while (sqlite3_step(st) == SQLITE_ROW) row(st);
      sqlite3_finalize(st);
    };
    // Takes the raw bytes, with NULL read as an empty string, and converts them from CP1251 to
    // UTF-8 so the keys match the names the converted files print.
    auto text = [](sqlite3_stmt* st, int col) {
      const auto* p = static_cast<const char*>(sqlite3_column_blob(st, col));
      return text::cp1251ToUtf8(std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, col))));
    };
    // Summing the boolean counts the rows that name both accounts. On an empty table SUM gives
    // NULL, which sqlite3_column_int reads as 0.
    each("SELECT COUNT(*), SUM(ACC_FROM_ID <> 0 AND ACC_TO_ID <> 0) FROM [Transaction]", [&](sqlite3_stmt* st) {
      count_ = sqlite3_column_int(st, 0);
      transfers_ = sqlite3_column_int(st, 1);
    });
    // Each row adds its amount in cents to its to-account and subtracts it from its from-account,
    // rounding per row before summing. For example, 12.34 moved from account 2 to account 1 gives
    // +1234 for 1 and -1234 for 2. Rows with no matching account or currency drop out in the JOIN.
    each("SELECT a.NAME, c.NAME, SUM(v) FROM ("
         " SELECT ACC_TO_ID AS acc, CURRENCY_ID AS cur, CAST(ROUND(AMOUNT * 100) AS INTEGER) AS v FROM [Transaction]"
         "  WHERE ACC_TO_ID <> 0"
         " UNION ALL SELECT ACC_FROM_ID, CURRENCY_ID, -CAST(ROUND(AMOUNT * 100) AS INTEGER) FROM [Transaction]"
         "  WHERE ACC_FROM_ID <> 0) JOIN Account a ON a.ID = acc JOIN Currency c ON c.ID = cur GROUP BY acc, cur",
         [&](sqlite3_stmt* st) { sums_[{text(st, 0), text(st, 1)}] = sqlite3_column_int64(st, 2); });
    // Each account's stored amount in its own currency. These are the expected end balances once
    // the opening entries are counted.
    each("SELECT a.NAME, c.NAME, CAST(ROUND(a.AMOUNT * 100) AS INTEGER) FROM Account a JOIN Currency c ON c.ID = a.CURRENCY_ID",
         [&](sqlite3_stmt* st) { amounts_[{text(st, 0), text(st, 1)}] = sqlite3_column_int64(st, 2); });
    sqlite3_close(db);
  }

  // Per account, summed over currencies.
  static std::map<std::string, long long> byAccount(const Sums& sums) {
    std::map<std::string, long long> out;
    for (const auto& [key, value] : sums) out[key.first] += value;
    return out;
  }

  // Drops pairs that net to zero, so the result can be compared with readers that leave out zero
  // balances.
  static Sums nonZero(const Sums& sums) {
    Sums out;
    for (const auto& [key, value] : sums)
      if (value != 0) out[key] = value;
    return out;
  }

  static inline fixture::TempDir* home_ = nullptr;
  static inline int count_ = 0, transfers_ = 0;
  static inline Sums sums_, amounts_;
};

// Without transfers, the count_ + transfers_ checks would not tell one register entry per transfer
// from two.
TEST_F(CliConvertTest, TheSampleHasWhatTheChecksNeed) {
  EXPECT_EQ(count_, 400);
  EXPECT_GT(transfers_, 0);
  EXPECT_GE(sums_.size(), 6u);  // some accounts move money in more than one currency
}

TEST_F(CliConvertTest, QifReadByFinanceQif) {
  const std::string file = convert("qif");
  // The file is converted before the check for the reader, so the store-unchanged check still runs
  // when the test is skipped.
  if (shell("perl -MFinance::QIF -e 1 2>/dev/null").first != 0)
    GTEST_SKIP() << "Finance::QIF (libfinance-qif-perl) is not installed";
  // One line per register entry: the account it stands under and its amount.
  const auto [status, out] = shell(
      "perl -MFinance::QIF -e '$q = Finance::QIF->new(file => $ARGV[0]); $a = \"\";"
      " while ($r = $q->next) { if ($r->{header} eq \"Account\") { $a = $r->{name} }"
      " elsif ($r->{header} eq \"Type:Bank\") { print \"$a\\t$r->{transaction}\\n\" } }' " + file);
  ASSERT_EQ(status, 0);
  std::map<std::string, long long> read;
  int entries = 0;
  for (const auto& row : tabRows(out)) {
    ASSERT_EQ(row.size(), 2u);
    read[row[0]] += cents(row[1]);
    ++entries;
  }
  // Each Type:Bank record is attributed to the last Account header read before it.
  EXPECT_EQ(entries, count_ + transfers_);  // a transfer stands in both registers
  EXPECT_EQ(read, byAccount(sums_));
}

TEST_F(CliConvertTest, OfxReadByOfxdump) {
  const std::string file = convert("ofx");
  if (!have("ofxdump")) GTEST_SKIP() << "ofxdump (Debian package ofx) is not installed";
  const auto [status, out] = shell("ofxdump " + file + " 2>/dev/null");
  ASSERT_EQ(status, 0);
  // Account IDs are the store's; the sample's accounts are 1..5.
  std::map<std::string, long long> read;
  // Maps the store IDs carried in the OFX file back to account names. names.at throws for any
  // other ID, which fails the test.
  std::map<std::string, std::string> names = {{"1", "Кошелёк"}, {"2", "Card"}, {"3", "USD savings"}, {"4", "Евро счёт"}, {"5", "Old deposit"}};
  std::istringstream in(out);
  std::string line, account;
  int transactions = 0, statements = 0;
  while (std::getline(in, line)) {
    // The fixed prefix is 26 characters long, so the rest of the line is the ID; the amount prefix
    // below is 24.
    if (line.rfind("    Account ID : QUILLET  ", 0) == 0) account = line.substr(26);
    if (line.rfind("    Total money amount: ", 0) == 0) {
      read[names.at(account)] += cents(line.substr(24));
      ++transactions;
    }
    if (line == "ofx_proc_statement():") ++statements;
  }
  // One statement per account, including one with no transactions. emplace leaves an existing key
  // alone, so an "Old deposit" entry is matched whether or not either side produced it.
  EXPECT_EQ(statements, 5);
  EXPECT_EQ(transactions, count_ + transfers_);
  auto expected = byAccount(sums_);
  expected.emplace("Old deposit", 0);
  read.emplace("Old deposit", 0);
  EXPECT_EQ(read, expected);
}

TEST_F(CliConvertTest, JournalCheckedByHledgerAndLedger) {
  const std::string file = convert("journal");
  if (!have("hledger")) GTEST_SKIP() << "hledger is not installed";
  EXPECT_EQ(shell("hledger -f " + file + " check 2>&1").first, 0);
  // The trailing space keeps, for example, 401 from matching the start of 4010.
  const auto [stats, statsOut] = shell("hledger -f " + file + " stats 2>/dev/null");
  // The transactions and the one opening entry.
  EXPECT_NE(statsOut.find("Transactions             : " + std::to_string(count_ + 1) + " "), std::string::npos)
      << statsOut;

  // sed strips the outer quotes and turns each "," into a tab. Rows without three cells and the
  // header are skipped, and substr(7) removes "assets:" from the account name.
  auto hledger = [&](const std::string& query) {
    // CSV lines "account","commodity","balance"; the sample's names hold no quote or comma.
    const auto [status, out] = shell("hledger -f " + file + " bal assets -N --layout bare -O csv " + query +
                                     " | sed -e 's/^\"//' -e 's/\"$//' -e 's/\",\"/\t/g'");
    EXPECT_EQ(status, 0);
    Sums sums;
    for (const auto& row : tabRows(out)) {
      if (row.size() != 3 || row[0] == "account") continue;
      sums[{row[0].substr(7), row[1]}] = cents(row[2]);
    }
    return sums;
  };
  // The transactions alone: the store's sums per account and currency.
  EXPECT_EQ(hledger("not:desc:'Opening balances'"), nonZero(sums_));
  // With the opening balances every account ends at its amount in its own currency.
  const Sums all = hledger("");
  // A missing key counts as 0, so an account whose amount is zero passes without any posting.
  for (const auto& [key, amount] : amounts_) {
    const auto found = all.find(key);
    EXPECT_EQ(found == all.end() ? 0 : found->second, amount) << key.first;
  }

  if (!have("ledger")) GTEST_SKIP() << "ledger is not installed";
  // ledger prints one line per posting; summed per account and currency, these must equal
  // hledger's balances once zeros are dropped on both sides.
  const auto [status, out] =
      shell("ledger -f " + file + " reg assets -F '%(account)\\t%(commodity(amount))\\t%(quantity(amount))\\n'");
  ASSERT_EQ(status, 0);
  Sums read;
  for (const auto& row : tabRows(out)) {
    ASSERT_EQ(row.size(), 3u);
    read[{row[0].substr(7), row[1]}] += cents(row[2]);
  }
  EXPECT_EQ(nonZero(read), nonZero(all));
}

TEST_F(CliConvertTest, CsvReadByPython) {
  const std::string file = convert("csv");
  if (!have("python3")) GTEST_SKIP() << "python3 is not installed";
  // Every row as tab-separated cells with line breaks written as \n.
  const auto [status, out] = shell(
      "python3 -c 'import csv,sys\n"
      "for r in csv.reader(open(sys.argv[1], newline=\"\", encoding=\"utf-8\", errors=\"strict\")):\n"
      "  print(\"\\t\".join(c.replace(\"\\r\", \"\\\\r\").replace(\"\\n\", \"\\\\n\") for c in r))' " + file);
  ASSERT_EQ(status, 0);
  const auto rows = tabRows(out);
  // A header plus one row per transaction: a transfer is a single row naming both accounts, so
  // transfers_ is not added here.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(count_ + 1));
  EXPECT_EQ(rows[0][0], "date");
  EXPECT_EQ(rows[0][7], "Статья");  // the user's name of the first category list
  Sums read;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 17u) << i;
    // The signs mirror readStore: cell 1 is debited and cell 2 credited, both with the amount in
    // cell 3 and the currency in cell 4.
    if (!rows[i][1].empty()) read[{rows[i][1], rows[i][4]}] -= cents(rows[i][3]);
    if (!rows[i][2].empty()) read[{rows[i][2], rows[i][4]}] += cents(rows[i][3]);
  }
  EXPECT_EQ(read, sums_);
}

TEST_F(CliConvertTest, FilterOptionsAndStandardOutput) {
  // The filter options of total: only the cleared transactions, written to standard output.
  const Result r = run({"convert", "--to", "csv", "-", "--db", store(), "--cleared", "yes", "--to", "2030-01-01"});
  ASSERT_EQ(r.exit, 0) << r.err;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(store().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM [Transaction] WHERE FCLEARED", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  const int cleared = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  // The cleared count must lie strictly between zero and all rows, or the filter would have no
  // visible effect on the line count.
  ASSERT_GT(cleared, 0);
  ASSERT_LT(cleared, count_);
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = r.out.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  // One CRLF per record: the header plus one line per cleared transaction.
  EXPECT_EQ(lines, static_cast<std::size_t>(cleared + 1));
}

TEST_F(CliConvertTest, UsageErrors) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"convert", "out.qif"}, "convert needs --to qif, ofx, csv or journal"},
      {{"convert", "--to", "xls", "out"}, "bad value for --to: 'xls' (qif, ofx, csv, journal, or a date"},
      {{"convert", "--to", "2024-02-30", "out"}, "bad value for --to: '2024-02-30' (YYYY-MM-DD"},
      {{"convert", "--to", "2024-02-01", "out"}, "convert needs --to qif, ofx, csv or journal"},
      {{"convert", "--to", "qif"}, "no output file given"},
      {{"convert", "--to", "qif", "--to", "ofx", "out"}, "more than one format given"},
      {{"convert", "--to", "qif", "a", "b"}, "more than one output file given"},
      {{"convert", "--to", "qif", "out", "--csv"}, "unknown option '--csv' for convert"},
      {{"convert", "--to", "qif", "out", "--to", "tomorrow"}, "bad value for --to: 'tomorrow'"},
      {{"convert", "--to=journal", "out", "--db"}, "--db needs a file name"},
  };
  // Each case must exit with status 2 and print its message somewhere on standard error.
  for (const auto& c : cases) {
    const Result r = run(c.args);
    EXPECT_EQ(r.exit, 2) << c.error;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
}

TEST_F(CliConvertTest, AnOutputThatCannotBeWrittenFailsAndLeavesNothing) {
  const std::string folder = home_->makeDir("fifo");
  const std::string fifo = folder + "/out.qif";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Result r = run({"convert", "--to", "qif", fifo, "--db", store()});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
  r = run({"convert", "--to", "qif", folder + "/missing/out.qif", "--db", store()});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("Cannot write"), std::string::npos) << r.err;
  // Neither failure may leave a temporary or partial file beside the FIFO.
  EXPECT_EQ(fixture::filesIn(folder), std::vector<std::string>{"out.qif"});
}

// A book larger than one piece of output reaches the file whole; a write cut short (a full
// disk) keeps the file that was there and leaves no temporary file beside it.
TEST_F(CliConvertTest, ALargeBookIsWrittenWholeOrNotAtAll) {
  const std::string folder = home_->makeDir("large");
  ASSERT_EQ(run({"sample", folder + "/handheld", "--transactions", "3000", "--seed", "3"}).exit, 0);
  const std::string db = folder + "/Large.mdb";
  ASSERT_EQ(run({"import", folder + "/handheld", "--db", db}).exit, 0);
  const std::string out = folder + "/out/book.csv";
  std::filesystem::create_directories(folder + "/out");
  {
    std::ofstream old(out);
    old << "the old file\n";
  }
  testing::CliRun limited(home_->path());
  // 100 KiB cuts the 3000-transaction book short partway through, so the old file must survive
  // unchanged and no temporary file may remain.
  limited.fileLimit = 100 * 1024;
  Result r = testing::runCli({"convert", "--to", "csv", out, "--db", db, "--from", "1900-01-01"}, limited);
  EXPECT_NE(r.exit, 0);
  EXPECT_EQ(testing::readText(out), "the old file\n");
  EXPECT_EQ(fixture::filesIn(folder + "/out"), std::vector<std::string>{"book.csv"});

  r = run({"convert", "--to", "csv", out, "--db", db, "--from", "1900-01-01"});
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::string csv = testing::readText(out);
  // Larger than one piece, so the file is reached through more than one write.
  EXPECT_GT(csv.size(), interchange::TextOut::kPiece);
  // Records end at line breaks outside quotes (notes may hold line breaks of their own).
  int records = 0;
  bool quoted = false;
  for (const char c : csv) {
    // A doubled quote inside a quoted cell toggles the state twice, so escaped quotes leave it
    // right. 3001 is the header plus 3000 transactions, and the state must end unquoted.
    if (c == '"') quoted = !quoted;
    else if (c == '\n' && !quoted) ++records;
  }
  EXPECT_EQ(records, 3001) << "a header and every transaction";
  EXPECT_FALSE(quoted);
  EXPECT_EQ(csv.back(), '\n');
}

}  // namespace
}  // namespace quillet
