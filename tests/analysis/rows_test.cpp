// Rows out (the grids' Save as layouts, the atomic file write) and in (the clipboard's
// exact and plain forms, all-or-nothing pastes, cut), and a view's order.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fsutil/atomicfile.h"
#include "analysis/filter.h"
#include "analysis/rowsin.h"
#include "analysis/rowsout.h"
#include "store/datamodule.h"
#include "store/datetime.h"
#include "tests/support/bank_text.h"
#include "tests/support/temp_store.h"

namespace quillet::analysis {
namespace {

// The same text in two encodings: the store holds kBank, and the text layouts give kBankUtf8.
const std::string kBank = fixture::kBankCp1251;
const std::string kBankUtf8 = fixture::kBankUtf8;

// The file is read in binary so that "\r\n" line ends come back unchanged for comparison.
std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class RowsTest : public ::testing::Test {
 protected:
  // The SQL goes straight to the database, so each of the ten data views is refreshed afterwards
  // to pick up the new rows.
  void fill(const std::string& sql) {
    dm().Database->exec(sql);
    for (int i = 0; i < 10; ++i) dm().DataView(i).Refresh();
  }
  TDM& dm() { return store.dm(); }
  // This turns the view's filter off before refreshing, so the count covers the whole table. It
  // also leaves the view unfiltered for whatever follows.
  long long count(const std::string& table) {
    TKADaoTable& v = view(table);
    v.SetFiltered(false);
    v.Refresh();
    return v.RecordCount();
  }
  // Looks through the ten data views by table name and throws if none has it, so a misspelt table
  // fails loudly.
  TKADaoTable& view(const std::string& table) {
    for (int i = 0; i < 10; ++i)
      if (dm().DataView(i).TableName() == table) return dm().DataView(i);
    throw std::runtime_error("no view " + table);
  }
  // Every stored value of every row, as text, for comparing tables.
  std::vector<std::string> values(const std::string& table) {
    TKADaoTable& v = view(table);
    std::vector<std::string> out;
    for (int r = 0; r < v.RecordCount(); ++r) {
      std::string row;
      for (std::size_t c = 0; c < v.Columns().size(); ++c) {
        const Variant x = v.Value(r, static_cast<int>(c));
        // The kind number comes before the text, so an integer 1 and a text "1" compare as
        // different values.
        row += std::to_string(static_cast<int>(x.kind())) + ":" + x.toText() + "|";
      }
      out.push_back(row);
    }
    return out;
  }

  // The first column (the ID) of the rows the view holds, in its order.
  static std::string ids(const TKADaoTable& v) {
    std::string out;
    for (int r = 0; r < v.RecordCount(); ++r) out += v.Value(r, 0).toText() + " ";
    return out;
  }

  fixture::TempStore store;
};

// These rows cover every quoting case. There is a comma and quotes in a name, CR LF in the notes,
// a tab and markup characters, a NULL note, a name stored as raw bytes that the layouts must
// decode to kBankUtf8, and currency 9, which has no Currency row.
constexpr const char* kAccounts =
    "INSERT INTO Currency VALUES (1, 'USD', 1.0), (2, 'EUR', 2.0);"
    "INSERT INTO Account (ID, AMOUNT, CURRENCY_ID, FACTIVE, FTOTAL, NAME, NOTES) VALUES"
    " (10, 1234.5, 1, 1, 0, 'Say \"hi\", Bob', 'line one' || char(13, 10) || 'line two'),"
    " (11, -20.125, 2, 0, 1, CAST(X'C1E0EDEA' AS TEXT), NULL),"
    " (12, 3, 9, 1, 1, 'a<b>&c' || char(9) || 'tab', 'x');";

// Comma-separated quotes any cell holding a comma, quote or line break, doubles its quotes and
// ends rows with CR LF. Tab-separated never quotes, writes CR and LF and tabs inside a cell as
// spaces, and ends rows with LF. HTML escapes quotes and markup characters and turns the line
// break into <br>. In all three, NOPE and the missing currency give empty cells.
TEST_F(RowsTest, TheThreeLayoutsQuoteBreakAndDecodeAsTheirReadersExpect) {
  fill(kAccounts);
  // Columns in a chosen order with their titles; one the view lacks stays empty.
  const std::vector<RowsColumn> columns = {
      {"NAME", "Name"}, {"CurrencyName", "Currency"}, {"FACTIVE", "Active"}, {"NOTES", "Notes"},
      {"AMOUNT", "Amount, \"sum\""}, {"NOPE", "None"}};
  const struct {
    RowsLayout layout;
    std::string expected;
  } cases[] = {
      {RowsLayout::CommaSeparated,
       "Name,Currency,Active,Notes,\"Amount, \"\"sum\"\"\",None\r\n"
       "\"Say \"\"hi\"\", Bob\",USD,True,\"line one\r\nline two\",1234.5,\r\n" +
           kBankUtf8 + ",EUR,False,,-20.125,\r\n"
           "a<b>&c\ttab,,True,x,3,\r\n"},
      {RowsLayout::TabSeparated,
       "Name\tCurrency\tActive\tNotes\tAmount, \"sum\"\tNone\n"
       "Say \"hi\", Bob\tUSD\tTrue\tline one  line two\t1234.5\t\n" +
           kBankUtf8 + "\tEUR\tFalse\t\t-20.125\t\n"
           "a<b>&c tab\t\tTrue\tx\t3\t\n"},
      {RowsLayout::Html,
       "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"><title>Account</title></head>\n<body>\n"
       "<table border=\"1\">\n"
       "<tr><th>Name</th><th>Currency</th><th>Active</th><th>Notes</th><th>Amount, &quot;sum&quot;</th>"
       "<th>None</th></tr>\n"
       "<tr><td>Say &quot;hi&quot;, Bob</td><td>USD</td><td>True</td><td>line one<br>line two</td>"
       "<td>1234.5</td><td></td></tr>\n"
       "<tr><td>" + kBankUtf8 + "</td><td>EUR</td><td>False</td><td></td><td>-20.125</td><td></td></tr>\n"
       "<tr><td>a&lt;b&gt;&amp;c\ttab</td><td></td><td>True</td><td>x</td><td>3</td><td></td></tr>\n"
       "</table>\n</body>\n</html>\n"},
  };
  // The record is moved away from 0 first, so the check below can show that RowsText leaves the
  // current record where it was.
  dm().Account->SetRecNo(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    EXPECT_EQ(RowsText(*dm().Account, columns, Formats{}, c.layout), c.expected);
  }
  EXPECT_EQ(dm().Account->RecNo(), 2) << "writing rows does not move the view";
}

// The filter drops row 2. Day 37469.5 is written with its time, "01.08.2002 12:00:00"; the whole
// day 37471 as the date alone; a NULL date as an empty cell.
TEST_F(RowsTest, TheTransactionRowsAreTheFilteredOnesInTheViewsOrder) {
  fill(std::string(kAccounts) +
       "INSERT INTO [Transaction] (ID, ACC_TO_ID, AMOUNT, CURRENCY_ID, DATE) VALUES"
       " (1, 10, 5, 1, 37469.5), (2, 11, 7.25, 2, 37470), (3, 10, 6, 1, NULL), (4, 12, 1, 1, 37471);");
  ApplyFilter(*dm().Transaction, "ACC_TO_ID = 10 OR ACC_TO_ID = 12");
  const std::vector<RowsColumn> columns = {{"ID", "ID"}, {"AccountToName", "To"}, {"DATE", "Date"}, {"AMOUNT", "Sum"}};
  EXPECT_EQ(RowsText(*dm().Transaction, columns, Formats{}, RowsLayout::CommaSeparated),
            "ID,To,Date,Sum\r\n"
            "1,\"Say \"\"hi\"\", Bob\",01.08.2002 12:00:00,5\r\n"
            "3,\"Say \"\"hi\"\", Bob\",,6\r\n"
            "4,a<b>&c\ttab,03.08.2002,1\r\n");
  // Descending by AMOUNT: 6, 5, 1 give IDs 3, 1, 4.
  dm().Transaction->SetOrder("AMOUNT", true);
  EXPECT_EQ(RowsText(*dm().Transaction, {{"ID", "ID"}}, Formats{}, RowsLayout::TabSeparated), "ID\n3\n1\n4\n");
}

// Both cases of "alpha" come before "bravo". IDs 2 and 5 tie on the name and keep their entry
// order; the NULL name of ID 4 sorts first.
TEST_F(RowsTest, AViewOrdersByDataAndLookupFieldsWithTiesInEntryOrder) {
  fill("INSERT INTO Account (ID, NAME, AMOUNT) VALUES (1, 'bravo', 2), (2, 'Alpha', 1), (3, 'charlie', 2),"
       " (4, NULL, 3), (5, 'alpha', 0);"
       "INSERT INTO [Transaction] (ID, ACC_TO_ID, AMOUNT) VALUES (1, 3, 1), (2, 1, 2), (3, 9, 3), (4, 2, 4);");
  TKADaoTable& a = *dm().Account;
  const struct {
    const char* field;
    bool descending;
    const char* ids;
  } cases[] = {
      {"NAME", false, "4 2 5 1 3 "},   // empty first; Latin letters without regard to case; ties in entry order
      {"NAME", true, "3 1 2 5 4 "},
      {"AMOUNT", true, "4 1 3 2 5 "},  // 1 and 3 tie: entry order
      {"", false, "1 2 3 4 5 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + (c.descending ? " desc" : ""));
    a.SetOrder(c.field, c.descending);
    EXPECT_EQ(ids(a), c.ids);
    // Every SetOrder call puts the view back on its first record.
    EXPECT_EQ(a.RecNo(), 0);
  }
  // A lookup field orders by the looked-up name; a missing account reads empty, first.
  dm().Transaction->SetOrder("AccountToName", false);
  // Transaction 3 points at account 9, which does not exist, so its empty name comes first. Then
  // come Alpha (tx 4), bravo (tx 2) and charlie (tx 1).
  EXPECT_EQ(ids(*dm().Transaction), "3 4 2 1 ");
  // Blocks read again after a delete come back in order too.
  dm().Transaction->SetRecNo(0);
  // Removes the first row in the current order, transaction 3.
  dm().Transaction->Delete();
  EXPECT_EQ(ids(*dm().Transaction), "4 2 1 ");
  // An unknown field throws StoreError rather than leaving the order unchanged without a word.
  EXPECT_THROW(a.SetOrder("NOPE", false), StoreError);
}

// These values are hard to carry as text: 1e-300, a day with nine decimals, a backslash, tab and
// CR LF, a NULL beside an empty string, and undecoded bytes. Comparing kind and text shows that
// each one comes back with its type.
TEST_F(RowsTest, ExactRowsRoundTripIntoTheEmptiedTable) {
  fill(std::string(kAccounts) +
       "INSERT INTO [Transaction] (ID, MIRROR_ID, ACC_TO_ID, AMOUNT, CURRENCY_ID, CURRENCY_RATE, FADD, DATE, NOTES)"
       " VALUES (1, 0, 10, 0.1, 1, 1e-300, 1, 37469.123456789, 'a\\b' || char(9, 13, 10) || 'c'),"
       " (2, NULL, 11, -7.25, 2, NULL, 0, NULL, CAST(X'C1E0EDEA' AS TEXT)), (3, 5, 10, 3.5, 1, 2, NULL, 1, '');");
  for (const char* table : {"Account", "Transaction"}) {
    SCOPED_TRACE(table);
    TKADaoTable& v = view(table);
    const std::vector<std::string> before = values(table);
    std::vector<int> all;
    for (int r = 0; r < v.RecordCount(); ++r) all.push_back(r);
    const std::string exact = ExactRowsText(v, all);
    // ExactRowsTable reads the table name from the exact form's header. Plain text without that
    // header gives "", as the last check of this test shows.
    EXPECT_EQ(ExactRowsTable(exact), table);
    DeleteRows(v, all);
    EXPECT_EQ(count(table), 0);
    // With the exact flag, no grid columns or formats are needed: the text names its own columns
    // and types. The result is the number of rows pasted.
    EXPECT_EQ(PasteRows(v, exact, true, {}, Formats{}), static_cast<int>(before.size()));
    EXPECT_EQ(values(table), before);
  }
  EXPECT_EQ(ExactRowsTable("Name\tRate\n"), "");
}

TEST_F(RowsTest, PlainRowsConvertByTypeWithOrWithoutAHeader) {
  fill("INSERT INTO Currency VALUES (7, 'USD', 1.0);");
  const std::vector<RowsColumn> grid = {{"NAME", "Currency name"}, {"RATE", "Exchange rate"}};
  // No header: the grid's columns in order; the ID is the next free one.
  EXPECT_EQ(PasteRows(*dm().Currency, "EUR\t2,5\r\n\"Rub\tle\"\t0.0125\n\n", false, grid, Formats{","}), 2);
  // A header of titles and names in any order and case.
  EXPECT_EQ(PasteRows(*dm().Currency, "exchange RATE\tid\tName\n3\t20\t" + kBankUtf8 + "\n", false, grid, Formats{}), 1);
  // A Cyrillic letter past the first eight bytes of a cell is converted too.
  EXPECT_EQ(PasteRows(*dm().Currency, "Megabank\xD0\x91\t1\n", false, grid, Formats{}), 1);
  // IDs 8 and 9 follow the stored 7, and 21 follows the pasted 20. With a comma separator, "2,5"
  // reads as 2.5 and "0.0125" is still read. The quoted cell keeps its tab, and the blank line
  // adds no row. The kind prefixes show that name and rate were converted to their types.
  EXPECT_EQ(values("Currency"),
            (std::vector<std::string>{"1:7|3:USD|2:1|", "1:8|3:EUR|2:2.5|", "1:9|3:Rub\tle|2:0.0125|",
                                      "1:20|3:" + kBank + "|2:3|", "1:21|3:Megabank\xC1|2:1|"}));

  // Transactions: booleans and dates in their shown forms; the lookup column is left out.
  const std::vector<RowsColumn> tx = {{"ID", "ID"}, {"FADD", "Income"}, {"DATE", "Date/Time"},
                                      {"CurrencyName", "Currency"}, {"NOTES", "Notes"}};
  // The first row's notes hold "" outside any quotes, so they stay as written. The second row's
  // notes are quoted and span CR LF. The third row gives FADD as 1 and leaves the date empty.
  const std::string text =
      "1\tTrue\t01.08.2002 12:00:00\tUSD\tmulti \"\"line\n"
      "2\t\xD0\xBD\xD0\xB5\xD1\x82\t2002-08-03\t\t\"two\r\nlines\"\n"
      "3\t1\t\t\t\n";
  EXPECT_EQ(PasteRows(*dm().Transaction, text, false, tx, Formats{}), 3);
  const std::vector<std::string> got = values("Transaction");
  ASSERT_EQ(got.size(), 3u);
  TKADaoTable& t = *dm().Transaction;
  // The second row's boolean word reads as false, stored as 0.
  EXPECT_EQ(t.FieldByName("FADD").ValueAt(1).integer(), 0) << "нет";
  EXPECT_EQ(t.FieldByName("DATE").ValueAt(0).floating(), EncodeDateTime(2002, 8, 1, 12, 0, 0));
  EXPECT_EQ(t.FieldByName("DATE").ValueAt(1).floating(), EncodeDateTime(2002, 8, 3, 0, 0, 0));
  EXPECT_TRUE(t.FieldByName("DATE").ValueAt(2).isEmpty());
  EXPECT_EQ(t.FieldByName("NOTES").ValueAt(0).toText(), "multi \"\"line") << "quotes inside a cell stay";
  EXPECT_EQ(t.FieldByName("NOTES").ValueAt(1).toText(), "two\r\nlines");
  EXPECT_TRUE(t.FieldByName("CURRENCY_ID").ValueAt(0).isEmpty());
}

TEST_F(RowsTest, ARefusedPasteNamesItsLineAndKeepsNothing) {
  fill("INSERT INTO Currency VALUES (7, 'USD', 1.0);");
  const std::vector<RowsColumn> grid = {{"ID", "ID"}, {"NAME", "Currency name"}, {"RATE", "Exchange rate"}};
  const struct {
    std::string text;
    int line;
    PasteError::Reason reason;
    std::string column, value;
  } cases[] = {
      {"1\tA\t1\n2\tB\tmuch\n", 2, PasteError::Reason::BadValue, "RATE", "much"},
      {"ID\tNAME\n1\tA\n2\t\"B\nmore\"\n3\tC\tx\n", 5, PasteError::Reason::CellCount, "2", "3"},
      {"8\tA\t1\n7\tB\t1\n", 2, PasteError::Reason::ExistingId, "ID", "7"},
      {"8\tA\t1\n8\tB\t1\n", 2, PasteError::Reason::ExistingId, "ID", "8"},
      {"2147483647\tA\t1\n\tB\t1\n", 2, PasteError::Reason::NoFreeId, "ID", ""},
      {"1.5\tA\t1\n", 1, PasteError::Reason::BadValue, "ID", "1.5"},
      {"99999999999\tA\t1\n", 1, PasteError::Reason::BadValue, "ID", "99999999999"},
      // Of the rows that convert, the first refused in paste order, whatever a later one lacks.
      {"7\tA\t1\n2147483647\tB\t1\n\tC\t1\n", 1, PasteError::Reason::ExistingId, "ID", "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      PasteRows(*dm().Currency, c.text, false, grid, Formats{});
      ADD_FAILURE() << "pasted";
    } catch (const PasteError& e) {
      EXPECT_EQ(e.line(), c.line);
      EXPECT_EQ(e.reason(), c.reason);
      EXPECT_EQ(e.column(), c.column);
      EXPECT_EQ(e.value(), c.value);
    }
    // After every refused paste, the table still holds only the one stored currency.
    EXPECT_EQ(count("Currency"), 1);
  }
  // An exact form that was tampered with is refused the same way.
  EXPECT_THROW(PasteRows(*dm().Currency, "quillet-rows\tCurrency\tID\tNAME\tRATE\ni8\tq\\x\tf1\n", true, {}, Formats{}),
               PasteError);
  // Each exact cell carries a type prefix; a cell that fails its prefix is refused like a bad
  // plain value.
  EXPECT_EQ(count("Currency"), 1);
  // The exact form says its cells' types, so an ID with a fraction converts and is refused
  // among the IDs: after the stored ID on the line before it.
  try {
    PasteRows(*dm().Currency, "quillet-rows\tCurrency\tID\tNAME\tRATE\ni7\ttA\tf1\nf1.5\ttB\tf1\n", true, {},
              Formats{});
    ADD_FAILURE() << "pasted";
  } catch (const PasteError& e) {
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.reason(), PasteError::Reason::ExistingId);
  }
  EXPECT_EQ(count("Currency"), 1);
  // A row the store refuses while the rows are written (a text rate): none of them stays,
  // in the table or in the view.
  EXPECT_THROW(
      PasteRows(*dm().Currency, "quillet-rows\tCurrency\tID\tNAME\tRATE\ni8\ttA\tf1\ni9\ttB\ttx\n", true, {}, Formats{}),
      Error);
  // The store's own refusal comes after the first row was written. Both counts staying at 1 shows
  // that row was taken back from the table and from the view.
  EXPECT_EQ(count("Currency"), 1);
  EXPECT_EQ(dm().Currency->RecordCount(), 1);
}

// The stored IDs include 'x' and 12.5, which are not integers, and 9, which the filter hides.
TEST_F(RowsTest, IdsAreCheckedAgainstTheWholeTableWhateverTheViewShows) {
  // The filter hides ID 9; a text and a fraction stored in the ID column are no IDs.
  fill("INSERT INTO [Transaction] (ID, ACC_TO_ID) VALUES (5, 1), (9, 2), (3, 1), ('x', 1), (12.5, 1);");
  const std::vector<RowsColumn> tx = {{"ID", "ID"}, {"ACC_TO_ID", "To"}};
  ApplyFilter(*dm().Transaction, "ACC_TO_ID = 1");
  ASSERT_EQ(dm().Transaction->RecordCount(), 4);
  try {
    PasteRows(*dm().Transaction, "4\t1\n9\t1\n", false, tx, Formats{});
    ADD_FAILURE() << "pasted";
  } catch (const PasteError& e) {
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.reason(), PasteError::Reason::ExistingId);
    EXPECT_EQ(e.value(), "9");
  }
  // After the failed paste, the filtered view is read again and still shows its four rows.
  EXPECT_EQ(dm().Transaction->RecordCount(), 4) << "the filtered view is read again";

  // New IDs follow the largest stored one, hidden or not; a negative ID is free.
  EXPECT_EQ(PasteRows(*dm().Transaction, "\t1\n-4\t1\n\t2\n", false, tx, Formats{}), 3);
  // The largest integer ID is 9, so the empty IDs become 10 and 11; 'x' and 12.5 do not count. The
  // filter hides 11 because its ACC_TO_ID is 2.
  EXPECT_EQ(ids(*dm().Transaction), "5 3 x 12.5 10 -4 ");
  // count drops the filter, so the next line sees all eight rows in entry order.
  EXPECT_EQ(count("Transaction"), 8);
  EXPECT_EQ(ids(*dm().Transaction), "5 9 3 x 12.5 10 -4 11 ");
}

// The filtered view shows IDs 1, 3 and 4. Rows {2, 0, 2} name 4 and 1, with the duplicate deleted
// once, so only 3 is left in the view.
TEST_F(RowsTest, CutDeletesTheChosenRowsOfAFilteredView) {
  fill("INSERT INTO [Transaction] (ID, ACC_TO_ID) VALUES (1, 1), (2, 2), (3, 1), (4, 1), (5, 2);");
  ApplyFilter(*dm().Transaction, "ACC_TO_ID = 1");
  DeleteRows(*dm().Transaction, {2, 0, 2});
  EXPECT_EQ(dm().Transaction->RecordCount(), 1);
  EXPECT_EQ(dm().Transaction->Value(0, 0).integer(), 3);
  EXPECT_EQ(count("Transaction"), 3);
  // An index past the view's end throws before any row is deleted; the count below still finds 3.
  EXPECT_THROW(DeleteRows(*dm().Transaction, {0, 5}), std::out_of_range);
  EXPECT_EQ(count("Transaction"), 3);
}

// Each record carries the line it starts on. A quoted field may hold tabs and line breaks, and ""
// inside it becomes one quote. A final line break adds no record. An unclosed quote runs to the
// end of the text, and a quote inside an unquoted cell is kept as it is.
TEST(RowsText, TabSeparatedRecordsKeepQuotedTabsAndLineBreaks) {
  const struct {
    std::string text;
    std::vector<TextRecord> records;
  } cases[] = {
      {"", {}},
      {"a\tb\r\nc", {{1, {"a", "b"}}, {2, {"c"}}}},
      {"\"x\ty\"\t\"q\"\"uote\"\n\"two\nlines\"\tz\n", {{1, {"x\ty", "q\"uote"}}, {2, {"two\nlines", "z"}}}},
      {"\t\n\n", {{1, {"", ""}}, {2, {""}}}},
      {"\"open", {{1, {"open"}}}},
      {"a\"b\tc", {{1, {"a\"b", "c"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<TextRecord> got = SplitTabSeparated(c.text);
    ASSERT_EQ(got.size(), c.records.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].line, c.records[i].line);
      EXPECT_EQ(got[i].fields, c.records[i].fields);
    }
  }
}

// Dates are read in the order of the short date format given, and a two-digit year 02 reads as
// 2002. "12:00:00 am" is midnight. ISO text is read whatever the formats say. An impossible day or
// hour, a time before the date, a missing year or an oversized year is refused.
TEST(RowsText, DatesReadInTheShortDateOrderOrIso) {
  const Formats german{",", "dd.MM.yyyy", "HH:mm:ss"};
  const Formats american{".", "M/d/yyyy", "h:mm:ss AP"};
  const Formats iso{".", "yyyy-MM-dd", "HH:mm"};
  const struct {
    const char* text;
    Formats formats;
    bool ok;
    double day;
  } cases[] = {
      {"01.08.2002", german, true, EncodeDateTime(2002, 8, 1, 0, 0, 0)},
      {"1.8.02 13:05", german, true, EncodeDateTime(2002, 8, 1, 13, 5, 0)},
      {"8/1/2002 1:05:09 PM", american, true, EncodeDateTime(2002, 8, 1, 13, 5, 9)},
      {"8/1/2002 12:00:00 am", american, true, EncodeDateTime(2002, 8, 1, 0, 0, 0)},
      {"2002-08-01T23:59:59", german, true, EncodeDateTime(2002, 8, 1, 23, 59, 59)},
      {"2002-08-01", iso, true, EncodeDateTime(2002, 8, 1, 0, 0, 0)},
      {"31.02.2002", german, false, 0},
      {"01.08.2002 25:00", german, false, 0},
      {"13:00 PM 1/1/2002", american, false, 0},
      {"yesterday", german, false, 0},
      {"01.08", german, false, 0},
      {"1234567890123.1.1", german, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // day starts at -1 and is checked only for accepted text, since a refusal may leave it as it
    // is.
    double day = -1;
    EXPECT_EQ(ParseDateTimeText(c.text, c.formats, day), c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(day, c.day);
    }
  }
}

// A second write replaces the first file's content whole. A missing directory and a path ending in
// a slash throw. The final listing shows that no temporary file is left beside the real ones.
TEST(RowsFile, AWriteReplacesTheFileOrAPlantedLinkWholeAndLeavesNoTemporary) {
  fixture::TempDir dir;
  const std::string path = dir.file("rows.csv");
  WriteFileAtomically(path, "old");
  WriteFileAtomically(path, "new,rows\r\n");
  EXPECT_EQ(read(path), "new,rows\r\n");

  // A link planted at the name is replaced, its target left alone.
  const std::string target = dir.file("target");
  WriteFileAtomically(target, "keep");
  const std::string link = dir.file("link.csv");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  WriteFileAtomically(link, "rows");
  EXPECT_EQ(read(target), "keep");
  // lstat looks at the link itself, not its target, so S_ISREG shows the link was replaced by a
  // regular file.
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(read(link), "rows");

  EXPECT_THROW(WriteFileAtomically(dir.file("missing/rows.csv"), "x"), std::runtime_error);
  EXPECT_THROW(WriteFileAtomically(dir.path() + "/", "x"), std::runtime_error);
  EXPECT_EQ(fixture::filesIn(dir.path()), (std::vector<std::string>{"link.csv", "rows.csv", "target"}));
}

}  // namespace
}  // namespace quillet::analysis
