// Reading the book from a store (names decoded, the filter applied, the views left as they
// were) and writing the result whole.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "interchange/book.h"
#include "interchange/convert.h"
#include "interchange/formats.h"
#include "store/datamodule.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/temp_store.h"
#include "tests/support/bank_text.h"

namespace quillet::interchange {
namespace {

using fixture::kBankCp1251;
using fixture::kBankUtf8;

// Each test starts from a TempStore filled in SetUp: one currency, one category, four custom list
// names, account 10 and three transactions covering an expense, an income and money sent to an
// unknown account.
class BookTest : public ::testing::Test {
 protected:
  fixture::TempStore store;
  TDM& dm() { return store.dm(); }

  void SetUp() override {
    // The account name goes in as the fixture's cp1251 bytes and must come back as its UTF-8 text.
    // Row 1 is an expense at 37469.5, half a day past day 37469; row 2 is an income (FADD 1) with
    // NULL notes; row 3 sends money to account 77, which no Account row holds, and has a NULL
    // date.
    store.fill(std::string("INSERT INTO Currency VALUES (1, 'RUB', 1.0);"
                                    "INSERT INTO Category1 VALUES (5, 'Food');"
                                    "INSERT INTO CustomNames VALUES ('Kind'), ('Who'), ('What'), ('Where');"
                                    "INSERT INTO Account (ID, AMOUNT, CURRENCY_ID, FACTIVE, FTOTAL, NAME, NOTES) VALUES"
                                    " (10, 12.5, 1, 1, 1, '") +
                        kBankCp1251 +
                        "', 'main');"
                        "INSERT INTO [Transaction] (ID, ACC_FROM_ID, ACC_TO_ID, AMOUNT, CURRENCY_ID, FADD, CATEGORY1_ID,"
                        " DATE, FCLEARED, NOTES) VALUES"
                        " (1, 10, 0, 3.5, 1, 0, 5, 37469.5, 1, 'a'),"
                        " (2, 0, 10, 7, 1, 1, NULL, 37470, 0, NULL),"
                        " (3, 10, 77, 1, 1, 0, 5, NULL, NULL, 'x');");
  }
};

TEST_F(BookTest, ReadsEveryTransactionWithNamesDecoded) {
  // The view's cursor is moved off its first row, so the check at the end shows that LoadBook
  // leaves it where it was.
  dm().Transaction->SetRecNo(1);
  const Book book = LoadBook(dm(), "");
  ASSERT_EQ(book.entries.size(), 3u);
  EXPECT_EQ(book.account(10).name, kBankUtf8);
  // listNames keeps the CustomNames rows in insertion order, so index 1 is the second, "Who".
  EXPECT_EQ(book.listNames[1], "Who");
  // List 0 is Category1, where id 5 is Food.
  EXPECT_EQ(book.categoryName(0, 5), "Food");
  EXPECT_EQ(book.entries[0].sides.flow, Flow::Expense);
  EXPECT_DOUBLE_EQ(book.entries[0].date, 37469.5);
  EXPECT_TRUE(book.entries[0].cleared);
  EXPECT_EQ(book.entries[1].sides.flow, Flow::Income);
  EXPECT_EQ(book.entries[1].notes, "");
  // Money sent to an account the table lacks is an expense of the bank.
  EXPECT_EQ(book.entries[2].sides.flow, Flow::Expense);
  EXPECT_EQ(book.entries[2].sides.account, 10);
  EXPECT_EQ(book.findAccount(77), nullptr);
  // A NULL date reads as 0.0.
  EXPECT_DOUBLE_EQ(book.entries[2].date, 0.0);
  // The window's view keeps its row.
  EXPECT_EQ(dm().Transaction->RecNo(), 1);
}

TEST_F(BookTest, ReadsOnlyTheRowsTheFilterSelects) {
  // Row 1 is the only row from account 10 with FCLEARED set; row 3 is also from account 10, but
  // its FCLEARED is NULL.
  const Book book = LoadBook(dm(), "ACC_FROM_ID = 10 AND FCLEARED");
  ASSERT_EQ(book.entries.size(), 1u);
  EXPECT_EQ(book.entries[0].id, 1);
  // A filter naming an unknown column is refused with StoreError, not read as matching nothing.
  EXPECT_THROW(LoadBook(dm(), "NO_SUCH_COLUMN = 1"), StoreError);
}

TEST_F(BookTest, EachFormatReadsOnlyWhatItWritesAndWritesTheSame) {
  // Every column set, in rows of each flow, one to and one from an account the table lacks.
  store.fill(
      "INSERT INTO Currency VALUES (2, 'US dollar', 90.0);"
      "INSERT INTO Category2 VALUES (6, 'Family');"
      "INSERT INTO Category3 VALUES (7, 'Trip');"
      "INSERT INTO Category4 VALUES (8, 'Anna');"
      "INSERT INTO RemindType VALUES (3, 'Monthly');"
      "INSERT INTO BalanceType VALUES (4, 'Cash');"
      "INSERT INTO Account (ID, AMOUNT, CURRENCY_ID, FACTIVE, FTOTAL, NAME, NOTES) VALUES (11, 3, 2, 1, 1, 'Dollars', '');"
      "INSERT INTO [Transaction] (ID, ACC_FROM_ID, ACC_TO_ID, AMOUNT, CURRENCY_ID, CURRENCY_RATE, FOWNCURRENCY, FADD,"
      " DATE, REMINDTYPE_ID, BALANCETYPE_ID, NOTES, FRECEIPT, FBILLABLE, FCLEARED, CATEGORY1_ID, CATEGORY2_ID,"
      " CATEGORY3_ID, CATEGORY4_ID) VALUES"
      " (20, 11, 0, 2.5, 2, 95.5, 1, 0, 37500.75, 3, 4, 'own rate', 1, 1, 1, 5, 6, 7, 8),"
      " (21, 0, 11, 9, 2, 0, 0, 1, 37501.25, 3, 4, 'pay', 0, 1, 0, 5, 6, 7, 8),"
      " (22, 10, 11, 4, 1, 0, 0, 1, 37502, 3, 4, 'move', 1, 0, 1, 5, 6, 7, 8),"
      " (23, 11, 88, 1.25, 2, 80, 1, 0, 37503, 3, 4, 'lost', 1, 1, 1, 5, 6, 7, 8),"
      " (24, 99, 0, 3, 2, 80, 1, 0, 37504, 3, 4, 'elsewhere', 1, 1, 1, 5, 6, 7, 8);"
      "DELETE FROM _AllFilters; INSERT INTO _AllFilters (BALANCE_CURRENCY) VALUES (1);");
  // The filter table is refreshed so the BALANCE_CURRENCY row just inserted is seen by the loads
  // below.
  dm().AllFilters->Refresh();
  const Book whole = LoadBook(dm(), "");
  // Three rows from SetUp plus the five inserted here.
  ASSERT_EQ(whole.entries.size(), 8u);
  for (const Format f : {Format::Qif, Format::Ofx, Format::Csv, Format::Journal}) {
    // Each load reads only the columns its format uses, and the text it writes must equal the text
    // written from a load of every column.
    const Book read = LoadBook(dm(), "", EntryColumnsOf(f));
    EXPECT_EQ(Write(read, f), Write(whole, f)) << FormatName(f);
  }
  // What a format leaves unread stays 0.
  EXPECT_EQ(LoadBook(dm(), "", EntryColumnsOf(Format::Qif)).entries[3].id, 0);
  EXPECT_EQ(whole.entries[3].id, 20);
}

TEST_F(BookTest, ConvertWritesTheWholeFileAndCounts) {
  const std::string path = store.dir.makeDir("out") + "/out.csv";
  // The filter FADD selects incomes only, so of the three SetUp rows only row 2 is converted.
  const Converted done = ConvertStore(dm(), Format::Csv, "FADD", path);
  EXPECT_EQ(done.transactions, 1u);
  const fixture::Bytes bytes = fixture::readFileBytes(path);
  // done.bytes counts what was written and must match the file's size on disk.
  EXPECT_EQ(bytes.size(), done.bytes);
  EXPECT_EQ(fixture::filesIn(store.dir.file("out")), std::vector<std::string>{"out.csv"});  // no temporary left
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The output is readable and writable by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(WriteOutput, ReplacesALinkInsteadOfFollowingIt) {
  fixture::TempDir dir;
  const std::string victim = dir.file("victim");
  fixture::writeFileBytes(victim, {'k', 'e', 'e', 'p'});
  const std::string link = dir.file("out.qif");
  ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
  // After the write, the link's own name is a regular file (lstat below), and the file it pointed
  // to keeps its bytes.
  WriteOutput(link, "new");
  EXPECT_EQ(fixture::readFileBytes(victim), (fixture::Bytes{'k', 'e', 'e', 'p'}));
  EXPECT_EQ(fixture::readFileBytes(link), (fixture::Bytes{'n', 'e', 'w'}));
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST(WriteOutput, RefusesWhatItCannotWriteWholeAndLeavesTheOldFile) {
  fixture::TempDir dir;
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_THROW(WriteOutput(fifo, "x"), OutputError);  // and does not hang on it
  // A directory, a path under a missing folder and an empty path are each refused with OutputError
  // as well.
  EXPECT_THROW(WriteOutput(dir.path(), "x"), OutputError);
  EXPECT_THROW(WriteOutput(dir.file("no/such/folder"), "x"), OutputError);
  EXPECT_THROW(WriteOutput("", "x"), OutputError);
  // Only the FIFO remains, so no failed call left a temporary file behind.
  EXPECT_EQ(fixture::filesIn(dir.path()), std::vector<std::string>{"pipe"});
}

}  // namespace
}  // namespace quillet::interchange
