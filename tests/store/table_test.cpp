/*
 * Tests for the table views over a store file: each test's fixture opens the store in a temporary
 * folder and opens two views, Currency and Account, with a data source on Currency whose Recorder
 * counts the notices a bound control would get. Tests change rows through Insert, the setters and
 * Post, or write behind a view's back with db.exec and then Refresh or reset the filter to
 * re-read. Reads go through the cursor (First, Next, RecNo, FieldByName), through Value and
 * ValueAt by row, and through Lookup, which leaves the cursor where it was. The AppendRows tests
 * compare the view with storedRows, which reads the engine's own stored types and literals.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "store/database.h"
#include "store/schema.h"
#include "store/table.h"
#include "temp_dir.h"

using namespace quillet;

namespace {

// Counts what a bound control would be told.
struct Recorder : DataSourceListener {
  // One counter per kind of notice; total sums all five, so a zero total means no notice of any
  // kind was sent.
  int resets = 0, inserted = 0, removed = 0, changed = 0, moves = 0;
  void dataReset() override { ++resets; }
  void rowInserted(int) override { ++inserted; }
  void rowRemoved(int) override { ++removed; }
  void rowChanged(int) override { ++changed; }
  void currentChanged(int) override { ++moves; }
  int total() const { return resets + inserted + removed + changed + moves; }
};

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Database = dir / "Quillet.mdb";
    db.SetActive(true);
    currency = std::make_unique<TKADaoTable>(db, "Currency", "Currency", TableSchema("Currency").columns);
    account = std::make_unique<TKADaoTable>(db, "Account", "Account", TableSchema("Account").columns);
    // The source is bound before Currency opens, so the recorder also counts the notices from the
    // open.
    source = std::make_unique<TDataSource>("SCurrency", *currency);
    source->addListener(&recorder);
    currency->Open();
    account->Open();
  }
  void addCurrency(int id, const std::string& name, double rate) {
    currency->Insert();
    currency->FieldByName("ID").SetAsInteger(id);
    currency->FieldByName("NAME").SetAsString(name);
    currency->FieldByName("RATE").SetAsFloat(rate);
    currency->Post();
  }
  // Leaves the view at Eof, with the cursor still on the last row, so a test that reads RecNo
  // afterwards sees the last index.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (currency->First(); !currency->Eof(); currency->Next()) out.push_back(currency->FieldByName("NAME").AsString());
    return out;
  }

  TempDir dir;
  TKADaoDatabase db;
  std::unique_ptr<TKADaoTable> currency, account;
  std::unique_ptr<TDataSource> source;
  Recorder recorder;
};

}  // namespace

TEST_F(TableTest, RowsComeBackInInsertionOrderAndDuplicatesAreKept) {
  addCurrency(5, "USD", 1);
  addCurrency(2, "EUR", 1.1);
  addCurrency(5, "UAH", 0.03);
  // Rows are read back in entry order, not by ID, so both rows with ID 5 stay and USD is the first
  // match for ID 5.
  currency->Refresh();
  EXPECT_EQ(names(), (std::vector<std::string>{"USD", "EUR", "UAH"}));
  currency->First();
  EXPECT_EQ(currency->Lookup("ID", Variant::fromInteger(5), "NAME").text(), "USD");
  // The float key 2.0 finds the row whose integer ID is 2.
  EXPECT_EQ(currency->Lookup("ID", Variant::fromFloat(2.0), "RATE").floating(), 1.1);
  EXPECT_TRUE(currency->Lookup("ID", Variant::fromInteger(9), "NAME").isEmpty());
  // An empty key matches no row, not even one with an empty ID.
  EXPECT_TRUE(currency->Lookup("ID", Variant(), "NAME").isEmpty());
  currency->F_SetBatchMode(true);
  // While batch mode is on, Lookup answers empty even for a key that is present.
  EXPECT_TRUE(currency->Lookup("ID", Variant::fromInteger(5), "NAME").isEmpty());
  currency->F_SetBatchMode(false);
  EXPECT_EQ(currency->RecNo(), 0);  // the lookups never moved the cursor
}

TEST_F(TableTest, LookupOnAnEmptyViewAnswersEmpty) {
  EXPECT_TRUE(currency->IsEmpty());
  EXPECT_TRUE(currency->Lookup("ID", Variant::fromInteger(1), "NAME").isEmpty());
}

TEST_F(TableTest, NavigationStopsAtTheEnds) {
  currency->First();
  EXPECT_TRUE(currency->Eof());
  // On an empty view First sets Eof and RecNo is -1.
  EXPECT_EQ(currency->RecNo(), -1);
  addCurrency(1, "A", 1);
  addCurrency(2, "B", 1);
  currency->First();
  EXPECT_FALSE(currency->Eof());
  currency->Next();
  EXPECT_EQ(currency->RecNo(), 1);
  EXPECT_FALSE(currency->Eof());
  currency->Next();
  EXPECT_TRUE(currency->Eof());
  // Next past the last row sets Eof but keeps the cursor on that row, so RecNo stays 1 and fields
  // read "B".
  EXPECT_EQ(currency->RecNo(), 1);
  EXPECT_EQ(currency->FieldByName("NAME").AsString(), "B");
}

TEST_F(TableTest, EmptyValuesReadAsZeroFalseAndEmptyText) {
  account->Insert();
  // A row posted with no value set, so every column is stored empty.
  account->Post();
  account->Refresh();
  EXPECT_EQ(account->FieldByName("ID").AsInteger(), 0);
  EXPECT_EQ(account->FieldByName("AMOUNT").AsFloat(), 0.0);
  EXPECT_FALSE(account->FieldByName("FACTIVE").AsBoolean());
  EXPECT_EQ(account->FieldByName("NOTES").AsString(), "");
  EXPECT_TRUE(account->FieldByName("NAME").IsNull());
  try {
    (void)account->FieldByName("AMOUNT").AsVariant().toFloat();
    ADD_FAILURE();
  } catch (const ConvertError& e) {
    EXPECT_STREQ(e.what(), "Invalid variant type conversion");
  }
}

TEST_F(TableTest, TextIsCutToItsWidthButMemosAreNot) {
  const std::string sixty(60, 'n');
  const std::string longNotes(10000, 'm');
  account->Insert();
  account->FieldByName("NAME").SetAsString(sixty);
  account->FieldByName("NOTES").SetAsString(longNotes);
  account->FieldByName("FTOTAL").SetAsBoolean(true);
  account->Post();
  account->Refresh();
  // NAME is Text(50), so 60 characters come back as the first 50; the Memo NOTES keeps all 10000.
  EXPECT_EQ(account->FieldByName("NAME").AsString(), sixty.substr(0, 50));
  EXPECT_EQ(account->FieldByName("NOTES").AsString(), longNotes);
  EXPECT_TRUE(account->FieldByName("FTOTAL").AsBoolean());
}

TEST_F(TableTest, HandheldBytesAreStoredUnchanged) {
  const std::string bytes = "\xC5\xE4\xE0 \x01\xFF\x80\r\n";
  account->Insert();
  account->FieldByName("NOTES").SetAsString(bytes);
  account->Post();
  // Closing and reopening reads the row back from the store, so the check covers what was stored,
  // not the view's copy.
  account->Close();
  account->Open();
  EXPECT_EQ(account->FieldByName("NOTES").AsString(), bytes);
}

TEST_F(TableTest, EditOnAnEmptyViewStartsANewRow) {
  currency->Edit();
  // Edit on an empty view starts an insert; the later Edit at the next Refresh changes the one
  // row, so the count stays 1.
  EXPECT_EQ(currency->state(), TKADaoTable::State::Insert);
  currency->FieldByName("NAME").SetAsString("EUR");
  currency->Post();
  currency->Refresh();
  EXPECT_EQ(currency->RecordCount(), 1);
  currency->Edit();
  currency->FieldByName("RATE").SetAsFloat(2.5);
  currency->Post();
  currency->Refresh();
  EXPECT_EQ(currency->RecordCount(), 1);
  EXPECT_EQ(currency->FieldByName("RATE").AsFloat(), 2.5);
}

TEST_F(TableTest, WritingNeedsEditOrInsertMode) {
  addCurrency(1, "A", 1);
  // After Post the view is browsing, so a setter throws; once it is closed, even a read throws.
  EXPECT_THROW(currency->FieldByName("NAME").SetAsString("B"), StoreError);
  currency->Close();
  EXPECT_THROW((void)currency->FieldByName("NAME").AsString(), StoreError);
}

TEST_F(TableTest, SettingTheFilterReReadsAndMovesToTheFirstRowEvenWhenUnchanged) {
  addCurrency(1, "A", 1);
  addCurrency(2, "B", 2);
  addCurrency(3, "C", 3);
  currency->SetFilter("RATE >= 2");
  // SetFilter alone does not filter while Filtered is off.
  EXPECT_EQ(currency->RecordCount(), 3);  // not filtered yet
  currency->SetFiltered(true);
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "C"}));
  currency->Last();
  // A row added behind the view's back shows after the same filter is set again.
  db.exec("INSERT INTO [Currency] VALUES (4, 'D', 4);");
  currency->SetFilter("RATE >= 2");
  EXPECT_EQ(currency->RecNo(), 0);
  EXPECT_EQ(currency->RecordCount(), 3);
  currency->SetFilter("");
  // An empty filter with Filtered still on shows every row.
  EXPECT_EQ(currency->RecordCount(), 4);
  currency->SetFiltered(false);
  EXPECT_EQ(currency->Filter(), "");
}

TEST_F(TableTest, APendingChangeIsPostedBeforeTheReRead) {
  addCurrency(1, "A", 1);
  currency->SetFiltered(true);
  currency->Edit();
  currency->FieldByName("RATE").SetAsFloat(9);
  // The pending RATE of 9 is posted before the re-read, so the one row matches and the view is
  // back in Browse.
  currency->SetFilter("RATE = 9");
  EXPECT_EQ(currency->RecordCount(), 1);
  EXPECT_EQ(currency->state(), TKADaoTable::State::Browse);
}

TEST_F(TableTest, AnInvalidFilterRaisesAndKeepsTheRows) {
  addCurrency(1, "A", 1);
  addCurrency(2, "B", 2);
  currency->SetFiltered(true);
  EXPECT_THROW(currency->SetFilter("RATE >="), StoreError);
  EXPECT_THROW(currency->SetFilter("1; DROP TABLE [Currency]"), StoreError);
  // Both bad filters throw and the view keeps its two rows; the later empty filter still finding
  // two rows shows the table was not dropped.
  EXPECT_EQ(currency->RecordCount(), 2);
  currency->SetFilter("");
  EXPECT_EQ(currency->RecordCount(), 2);
}

TEST_F(TableTest, NullMatchesNeitherABareBooleanNorItsNot) {
  auto tx = std::make_unique<TKADaoTable>(db, "Transaction", "Transaction", TableSchema("Transaction").columns);
  tx->Open();
  // Three rows: ID 1 with FRECEIPT true, ID 0 with it false, ID -1 with it never set, so it stays
  // NULL.
  for (int v : {1, 0, -1}) {
    tx->Insert();
    tx->FieldByName("ID").SetAsInteger(v);
    if (v >= 0) tx->FieldByName("FRECEIPT").SetAsBoolean(v == 1);
    tx->Post();
  }
  tx->SetFiltered(true);
  tx->SetFilter("FRECEIPT");
  // Only ID 1 matches the bare flag and only ID 0 its NOT, since the NULL row matches neither.
  EXPECT_EQ(tx->RecordCount(), 1);
  tx->SetFilter("NOT FRECEIPT");
  EXPECT_EQ(tx->RecordCount(), 1);
  EXPECT_EQ(tx->FieldByName("ID").AsInteger(), 0);
  // DATE is never set on any row, so nothing matches.
  tx->SetFilter("DATE >= 37469");
  EXPECT_EQ(tx->RecordCount(), 0);
}

TEST_F(TableTest, DeleteRemovesTheCurrentRowFromTheTable) {
  addCurrency(1, "A", 1);
  addCurrency(2, "B", 2);
  addCurrency(3, "C", 3);
  currency->First();
  currency->Next();
  currency->Delete();
  // Deleting B (row 1) makes the next row, C, current.
  EXPECT_EQ(currency->FieldByName("NAME").AsString(), "C");
  currency->Refresh();
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "C"}));
  currency->Last();
  currency->Delete();
  currency->Delete();
  EXPECT_TRUE(currency->IsEmpty());
  // Deleting on an empty view throws.
  EXPECT_THROW(currency->Delete(), StoreError);
}

TEST_F(TableTest, BatchModeNestsAndSilencesTheControls) {
  recorder = Recorder{};
  currency->F_SetBatchMode(true);
  // Batch mode nests: two turns on need two turns off before it ends.
  currency->F_SetBatchMode(true);
  addCurrency(1, "A", 1);
  currency->First();
  currency->F_SetBatchMode(false);
  EXPECT_EQ(recorder.total(), 0);
  // After one turn off it is still on and the recorder has seen nothing, though a row was added
  // and the cursor moved.
  EXPECT_TRUE(currency->BatchMode());
  currency->F_SetBatchMode(false);
  EXPECT_FALSE(currency->BatchMode());
  // Ending the outermost batch sends a single reset in place of the silenced notices.
  EXPECT_EQ(recorder.resets, 1);
  EXPECT_EQ(currency->Lookup("ID", Variant::fromInteger(1), "NAME").text(), "A");
  addCurrency(2, "B", 2);
  // Out of batch mode each insert is reported again as it happens.
  EXPECT_EQ(recorder.inserted, 1);
}

TEST_F(TableTest, LookupFieldsFollowTheirKeyAndWidth) {
  // Width 8 keeps the first 8 characters of the looked-up name, so "Hryvnia of Ukraine" reads
  // "Hryvnia ".
  TField& name = account->AddLookupField("AccountCurrencyName", "CurrencyName", FieldType::Text, 8, "CURRENCY_ID",
                                         *currency, "NAME");
  addCurrency(3, "Hryvnia of Ukraine", 0.03);
  account->Insert();
  account->FieldByName("CURRENCY_ID").SetAsInteger(3);
  account->Post();
  account->Insert();
  account->FieldByName("CURRENCY_ID").SetAsInteger(99);
  account->Post();
  account->Insert();
  account->Post();
  EXPECT_EQ(name.ValueAt(0).text(), "Hryvnia ");
  // Row 1's key 99 has no currency and row 2 has no key, so both read empty.
  EXPECT_TRUE(name.ValueAt(1).isEmpty());
  EXPECT_TRUE(name.ValueAt(2).isEmpty());
  account->First();
  EXPECT_EQ(name.AsString(), "Hryvnia ");
  EXPECT_EQ(FieldText(name, Formats{}), "Hryvnia ");
  currency->F_SetBatchMode(true);
  // While the looked-up view is in batch mode the lookup field reads null.
  EXPECT_TRUE(name.IsNull());
  currency->F_SetBatchMode(false);
  EXPECT_THROW(name.SetAsString("x"), StoreError);
}

TEST_F(TableTest, DisplayTextUsesTheFieldsFormat) {
  addCurrency(1, "A", 1.23456);
  TField& rate = currency->FieldByName("RATE");
  rate.DisplayFormat = "###0.####";
  Formats f;
  f.decimalSeparator = ",";
  // DisplayTextAt applies DisplayFormat with the given separator: 1.23456 with four decimals shows
  // "1,2346".
  EXPECT_EQ(rate.DisplayTextAt(0, f), "1,2346");
  // FieldText does not apply DisplayFormat here, only the separator, so all five decimals remain.
  EXPECT_EQ(FieldText(rate, f), "1,23456");
}

// Views larger than one block of rows: reading, changing and deleting across blocks.
TEST_F(TableTest, ManyRowsKeepTheirValuesAcrossBlocks) {
  constexpr int kRows = 1300;
  // The inserts are written behind the view's back in one transaction, so the view sees them only
  // after Refresh.
  db.exec("BEGIN;");
  for (int i = 0; i < kRows; ++i)
    db.exec("INSERT INTO [Currency] VALUES (" + std::to_string(i) + ", 'C" + std::to_string(i) + "', " +
            std::to_string(i) + ".5);");
  db.exec("COMMIT;");
  currency->Refresh();
  ASSERT_EQ(currency->RecordCount(), kRows);
  TField& id = currency->FieldByName("ID");
  TField& name = currency->FieldByName("NAME");
  currency->SetRecNo(1100);
  EXPECT_EQ(id.AsInteger(), 1100);
  EXPECT_EQ(name.AsString(), "C1100");

  // An edit in a late block, a delete in an early one: every later row moves up by one.
  currency->Edit();
  name.SetAsString("edited");
  currency->Post();
  currency->SetRecNo(10);
  currency->Delete();
  EXPECT_EQ(currency->RecordCount(), kRows - 1);
  for (int row : {9, 10, 511, 512, 1023, 1098, 1099, kRows - 2}) {
    // After view row 10 (ID 10) is deleted, row r from 10 on holds ID r+1: row 1099 holds ID 1100,
    // the edited row.
    const int expectedId = row < 10 ? row : row + 1;
    EXPECT_EQ(currency->Value(row, 0).integer(), expectedId) << row;
    EXPECT_EQ(name.ValueAt(row).text(), expectedId == 1100 ? "edited" : "C" + std::to_string(expectedId)) << row;
  }
  EXPECT_EQ(currency->Lookup("ID", Variant::fromInteger(1299), "NAME").text(), "C1299");
  // ID 10 was deleted, so its lookup is empty.
  EXPECT_TRUE(currency->Lookup("ID", Variant::fromInteger(10), "NAME").isEmpty());

  // Rows appended after the blocks were read join the end.
  addCurrency(5000, "appended", 1);
  // 1299 rows plus the appended one make 1300 again, the new row last.
  EXPECT_EQ(currency->RecordCount(), kRows);
  EXPECT_EQ(name.ValueAt(kRows - 1).text(), "appended");
  EXPECT_EQ(currency->Lookup("ID", Variant::fromInteger(5000), "NAME").text(), "appended");

  // The same store read afresh agrees with what the view showed.
  auto fresh = std::make_unique<TKADaoTable>(db, "Currency2", "Currency", TableSchema("Currency").columns);
  fresh->Open();
  ASSERT_EQ(fresh->RecordCount(), kRows);
  for (int row = 0; row < kRows; row += 97)
    EXPECT_EQ(fresh->Value(row, 1).text(), currency->Value(row, 1).text()) << row;

  // A filtered view read block by block skips the table's rows between its own.
  auto thirds = std::make_unique<TKADaoTable>(db, "Currency3", "Currency", TableSchema("Currency").columns);
  // The filter is set before Open, so the first read is already filtered.
  thirds->SetFilter("ID % 3 = 0");
  thirds->SetFiltered(true);
  thirds->Open();
  std::vector<int> ids, expected;
  for (thirds->First(); !thirds->Eof(); thirds->Next()) ids.push_back(thirds->FieldByName("ID").AsInteger());
  // IDs 0, 3, ..., 1299; 1299 is 3 times 433, so it is the last.
  for (int i = 0; i < kRows; i += 3) expected.push_back(i);  // neither the deleted 10 nor 5000 is a third
  EXPECT_EQ(ids, expected);
  // The loop ends at Eof with the cursor on the last row, ID 1299.
  EXPECT_EQ(thirds->FieldByName("NAME").AsString(), "C1299");
}

TEST_F(TableTest, AnOpenedViewReadsTheRowsWhenFirstAsked) {
  addCurrency(1, "A", 1);
  auto second = std::make_unique<TKADaoTable>(db, "Currency2", "Currency", TableSchema("Currency").columns);
  second->Open();
  db.exec("INSERT INTO [Currency] VALUES (2, 'B', 2);");
  // Nothing was read at open, so the row written since is there; the first row is current.
  EXPECT_EQ(second->RecordCount(), 2);
  EXPECT_EQ(second->RecNo(), 0);
  EXPECT_EQ(second->FieldByName("NAME").AsString(), "A");
  // A missing column is still reported when the view opens.
  std::vector<ColumnDef> columns = TableSchema("Currency").columns;
  columns.push_back({"NO_SUCH_COLUMN", FieldType::Integer, 0});
  TKADaoTable broken(db, "Broken", "Currency", columns);
  // A column missing from the stored table makes Open throw, and the view is left inactive.
  EXPECT_THROW(broken.Open(), StoreError);
  EXPECT_FALSE(broken.Active());
}

// A lookup field is worked out from another view: every way of writing it is refused, and
// the row being edited keeps its values.
TEST_F(TableTest, LookupFieldsRefuseEveryWrite) {
  addCurrency(1, "USD", 1.5);
  TField& name = account->AddLookupField("AccountCurrencyName", "CurrencyName", FieldType::Text, 8, "CURRENCY_ID",
                                         *currency, "NAME");
  TField& rate = account->AddLookupField("AccountRate", "Rate", FieldType::Float, 0, "CURRENCY_ID", *currency, "RATE");
  // The row is in Insert with key 1, so the lookups read USD and 1.5 while every write below is
  // tried.
  account->Insert();
  account->FieldByName("CURRENCY_ID").SetAsInteger(1);
  const std::vector<Variant> values = {Variant::fromInteger(7), Variant::fromFloat(2.5), Variant::fromText("EUR"),
                                       Variant()};
  for (TField* f : {&name, &rate}) {
    SCOPED_TRACE(f->FieldName());
    // Each kind of Variant is refused, the empty one included.
    for (const Variant& v : values) EXPECT_THROW(f->SetAsVariant(v), StoreError) << static_cast<int>(v.kind());
    EXPECT_THROW(f->SetAsInteger(7), StoreError);
    EXPECT_THROW(f->SetAsFloat(2.5), StoreError);
    EXPECT_THROW(f->SetAsString("EUR"), StoreError);
    EXPECT_THROW(f->Clear(), StoreError);
  }
  // The refused writes left the key and both looked-up values as they were.
  EXPECT_EQ(account->FieldByName("CURRENCY_ID").AsInteger(), 1);
  EXPECT_EQ(name.AsString(), "USD");
  EXPECT_EQ(rate.AsFloat(), 1.5);
}

namespace {

// Every stored value of the table in entry order as the engine has it: its type and its
// literal, a row per line.
std::vector<std::string> storedRows(const TKADaoDatabase& db, const std::string& table) {
  sqlite3_stmt* st = nullptr;
  // Ordering by rowid gives the rows in entry order, matching the view's order.
  EXPECT_EQ(sqlite3_prepare_v2(db.handle(), ("SELECT * FROM [" + table + "] ORDER BY rowid").c_str(), -1, &st, nullptr),
            SQLITE_OK);
  std::vector<std::string> rows;
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string row;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      // Names indexed by the engine's column type codes, integer 1 to null 5; index 0 is never
      // used.
      static const char* const kTypes[] = {"?", "integer", "real", "text", "blob", "null"};
      row += std::string(kTypes[sqlite3_column_type(st, c)]) + ":";
      // Floats are written with six decimals, so 2.5 reads "2.500000"; a NULL has no text and
      // leaves only "null:".
      if (sqlite3_column_type(st, c) == SQLITE_FLOAT) row += std::to_string(sqlite3_column_double(st, c));
      else if (const unsigned char* t = sqlite3_column_text(st, c)) row += reinterpret_cast<const char*>(t);
      row += "|";
    }
    rows.push_back(row);
  }
  sqlite3_finalize(st);
  return rows;
}

// Short builders for the case tables below.
Variant I(std::int64_t v) { return Variant::fromInteger(v); }
Variant F(double v) { return Variant::fromFloat(v); }
Variant T(std::string v) { return Variant::fromText(std::move(v)); }

}  // namespace

// Rows appended in bulk are stored as Insert, the setters and Post store them: values of the
// column's kind and values the setters convert (texts to numbers, numbers across kinds and to
// text, texts cut to the width), in handheld bytes, with the columns not given stored NULL.
TEST_F(TableTest, AppendedRowsAreStoredAsTheSettersStoreThem) {
  // Account: ID Integer, AMOUNT Float, CURRENCY_ID Integer, FACTIVE Boolean, FTOTAL Boolean,
  // NAME Text(50), NOTES Memo.
  struct Case {
    std::vector<int> columns;
    std::vector<Variant> values;
  };
  // Each case lists column indices into Fields and a value for each; a column not listed is left
  // NULL.
  const std::vector<Case> cases = {
      {{0, 1, 2, 3, 4, 5, 6}, {I(1), F(2.5), I(3), I(1), I(0), T("Bank"), T("\xC1\xE0\xED\xEA")}},
      {{0, 1, 2, 3, 4, 5, 6}, {T("2"), I(7), F(3.6), T("True"), T("0"), I(42), T(std::string(60, 'x'))}},
      {{6, 5, 1}, {F(0.125), T(std::string(50, 'y')), T("1.75")}},
      {{0, 3, 5}, {I(4), F(2.0), Variant()}},
  };
  for (const Case& c : cases) {
    account->Insert();
    for (std::size_t k = 0; k < c.columns.size(); ++k) {
      TField& field = *account->Fields()[static_cast<std::size_t>(c.columns[k])];
      // Text goes through SetAsString, an empty Variant is skipped so its column stays NULL,
      // anything else goes through SetAsVariant.
      if (c.values[k].kind() == Variant::Kind::Text) field.SetAsString(c.values[k].text());
      else if (!c.values[k].isEmpty()) field.SetAsVariant(c.values[k]);
    }
    account->Post();
    std::vector<Variant> values = c.values;
    // The same values go in by AppendRows right after, so the store holds pairs: setter rows even,
    // appended rows odd.
    account->AppendRows(c.columns, values, 1);
  }
  const std::vector<std::string> stored = storedRows(db, "Account");
  ASSERT_EQ(stored.size(), 2 * cases.size());
  EXPECT_EQ(stored[0], "integer:1|real:2.500000|integer:3|integer:1|integer:0|text:Bank|text:\xC1\xE0\xED\xEA|");
  for (std::size_t r = 0; r < cases.size(); ++r) {
    SCOPED_TRACE(r);
    // Each appended row must store the same types and literals as the row the setters stored
    // before it.
    EXPECT_EQ(stored[2 * r + 1], stored[2 * r]);
    for (int c = 0; c < static_cast<int>(account->Columns().size()); ++c)
      EXPECT_EQ(account->Value(static_cast<int>(2 * r + 1), c), account->Value(static_cast<int>(2 * r), c)) << c;
  }
  // After the last append the cursor is on the last row.
  EXPECT_EQ(account->RecNo(), account->RecordCount() - 1);
}

// Several rows at once; a column the table gives a default is stored NULL when not given, as
// Post stores it; a value no setter takes refuses with the setter's error.
TEST_F(TableTest, AppendedRowsKeepNullsOverDefaultsAndRefuseAsTheSetters) {
  db.exec("CREATE TABLE Extra (ID INTEGER, NAME TEXT DEFAULT 'none', RATE FLOAT DEFAULT 1.5);");
  TKADaoTable extra(db, "Extra", "Extra",
                    {{"ID", FieldType::Integer, 0}, {"NAME", FieldType::Text, 0}, {"RATE", FieldType::Float, 0}});
  extra.Open();
  std::vector<Variant> values = {I(1), I(2), I(3)};
  // Three values for three rows of one column: IDs 1 to 3 with NAME and RATE not given, stored
  // NULL despite their defaults.
  extra.AppendRows({0}, values, 3);
  values = {I(4), T("four")};
  extra.AppendRows({0, 1}, values, 1);
  EXPECT_EQ(storedRows(db, "Extra"), (std::vector<std::string>{"integer:1|null:|null:|", "integer:2|null:|null:|",
                                                               "integer:3|null:|null:|", "integer:4|text:four|null:|"}));
  EXPECT_EQ(extra.RecordCount(), 4);
  values = {T("five")};
  // "five" cannot go into the Integer column, so AppendRows throws the setters' ConvertError.
  EXPECT_THROW(extra.AppendRows({0}, values, 1), ConvertError);
  values = {I(1), I(2)};
  // Two values cannot fill three rows of one column, so it throws invalid_argument.
  EXPECT_THROW(extra.AppendRows({0}, values, 3), std::invalid_argument);
  // Neither failed call leaves the view in Insert.
  EXPECT_EQ(extra.state(), TKADaoTable::State::Browse);
}

// Many rows go in by statements of many rows each; the view must still know each new row's
// place in the store, also when the table's largest row identifier leaves no room above it
// and the engine picks free ones anywhere. In batch mode the view reads the new rows back
// from the store by their places, so a wrong one shows as another row's values.
TEST_F(TableTest, AppendedRowsAreFoundWhereTheStoreKeptThem) {
  struct Case {
    std::size_t rows;
    std::int64_t largestBefore;  // 0: the table starts empty
    bool batch;
  };
  // 150 rows batched and not, a single row, and six rows above a row at rowid INT64_MAX - 2, which
  // leaves only two identifiers above it.
  const Case cases[] = {{150, 0, true}, {150, 0, false}, {1, 0, true}, {6, INT64_MAX - 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, largest " << c.largestBefore << ", batch " << c.batch);
    db.exec("DROP TABLE IF EXISTS Extra; CREATE TABLE Extra (ID INTEGER, NAME TEXT);");
    // The old row takes the given rowid, so that case starts with one row and before is 1.
    if (c.largestBefore) db.exec("INSERT INTO Extra (rowid, ID, NAME) VALUES (" + std::to_string(c.largestBefore) + ", 0, 'old');");
    TKADaoTable extra(db, "Extra", "Extra", {{"ID", FieldType::Integer, 0}, {"NAME", FieldType::Text, 0}});
    extra.Open();
    const int before = extra.RecordCount();
    std::vector<Variant> values;
    for (std::size_t r = 0; r < c.rows; ++r) {
      values.push_back(I(static_cast<std::int64_t>(r) + 1));
      values.push_back(T("row " + std::to_string(r + 1)));
    }
    extra.F_SetBatchMode(c.batch);
    extra.AppendRows({0, 1}, values, c.rows);
    extra.F_SetBatchMode(false);
    ASSERT_EQ(extra.RecordCount(), before + static_cast<int>(c.rows));
    for (std::size_t r = 0; r < c.rows; ++r) {
      const int row = before + static_cast<int>(r);
      // View row before + r must hold the r-th appended values; a wrong place in the store would
      // show another row's values.
      ASSERT_EQ(extra.Value(row, 0), I(static_cast<std::int64_t>(r) + 1)) << r;
      ASSERT_EQ(extra.Value(row, 1), T("row " + std::to_string(r + 1))) << r;
    }
    EXPECT_EQ(storedRows(db, "Extra").size(), static_cast<std::size_t>(before) + c.rows);
  }
}
