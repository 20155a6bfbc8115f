// Walks over a view's rows: chosen fields, the view's filter and order, typed reads by the
// fields' rules, and the view's own rows and current row untouched.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/database.h"
#include "store/schema.h"
#include "store/table.h"
#include "temp_dir.h"

using namespace quillet;

namespace {

class RowWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Database = dir / "Quillet.mdb";
    db.SetActive(true);
    // Stored forms the fields read by their own rules: an integer amount, a text rate,
    // an empty flag, a float key.
    db.exec(
        "INSERT INTO Currency VALUES (1, 'USD', 1.0), (2, 'EUR', 2.5);"
        "INSERT INTO Account (ID, NAME, AMOUNT, CURRENCY_ID, FACTIVE) VALUES"
        " (10, 'Wallet', 12.5, 1, 1),"
        " (11, 'Bank', 7, 2.0, NULL),"
        " (12, 'Safe', NULL, 9, 3),"
        " (13, 'Jar', '4.25', NULL, 0);");
    currency = std::make_unique<TKADaoTable>(db, "Currency", "Currency", TableSchema("Currency").columns);
    account = std::make_unique<TKADaoTable>(db, "Account", "Account", TableSchema("Account").columns);
    rate = &account->AddLookupField("AccountRate", "Rate", FieldType::Float, 0, "CURRENCY_ID", *currency, "RATE");
    currency->Open();
    account->Open();
  }

  struct Seen {
    std::string name;
    double amount;
    std::int32_t currency;
    bool active;
    double rate;
  };
  std::vector<Seen> walk(bool held) {
    std::vector<Seen> out;
    const std::vector<const TField*> fields = {&account->FieldByName("NAME"), &account->FieldByName("AMOUNT"),
                                               &account->FieldByName("CURRENCY_ID"),
                                               &account->FieldByName("FACTIVE"), rate};
    auto visit = [&](const ViewRow& row) {
      EXPECT_EQ(row.size(), 5u);
      out.push_back({row.value(0).toText(), row.asFloat(1), row.asInteger(2), row.asBoolean(3), row.asFloat(4)});
    };
    if (held)
      account->WalkHeldRows(fields, visit);
    else
      account->WalkRows(fields, visit);
    return out;
  }

  TempDir dir;
  TKADaoDatabase db;
  std::unique_ptr<TKADaoTable> currency, account;
  TField* rate = nullptr;
};

TEST_F(RowWalkTest, BothWalksReadEveryRowByTheFieldsRules) {
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "fresh");
    const std::vector<Seen> rows = walk(held);
    ASSERT_EQ(rows.size(), 4u);
    // name, amount, currency, active, looked-up rate
    EXPECT_EQ(rows[0].name, "Wallet");
    EXPECT_EQ(rows[0].amount, 12.5);
    EXPECT_EQ(rows[0].currency, 1);
    EXPECT_TRUE(rows[0].active);
    EXPECT_EQ(rows[0].rate, 1.0);
    EXPECT_EQ(rows[1].amount, 7.0);     // stored as an integer
    EXPECT_EQ(rows[1].currency, 2);     // stored as a float
    EXPECT_FALSE(rows[1].active);       // empty reads false
    EXPECT_EQ(rows[1].rate, 2.5);       // a float key finds its currency
    EXPECT_EQ(rows[2].amount, 0.0);     // empty reads 0
    EXPECT_TRUE(rows[2].active);        // any non-zero number is true
    EXPECT_EQ(rows[2].rate, 0.0);       // no currency 9
    EXPECT_EQ(rows[3].amount, 4.25);    // a number stored as text
    EXPECT_EQ(rows[3].currency, 0);
    EXPECT_FALSE(rows[3].active);
  }
}

// The stored integer only where an integer is stored; each column read as often as asked.
TEST_F(RowWalkTest, StoredIntegerOnlyForIntegersStoredAsSuch) {
  db.exec("UPDATE Account SET CURRENCY_ID = 2.5 WHERE ID = 11;");
  account->Refresh();
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "fresh");
    std::vector<std::optional<std::int64_t>> keys, looked;
    auto visit = [&](const ViewRow& row) {
      keys.push_back(row.storedInteger(0));
      looked.push_back(row.storedInteger(1));
      EXPECT_EQ(row.storedInteger(0), keys.back());  // asked again in the same row
    };
    const std::vector<const TField*> fields = {&account->FieldByName("CURRENCY_ID"), rate};
    if (held)
      account->WalkHeldRows(fields, visit);
    else
      account->WalkRows(fields, visit);
    // 1, 2.5 (a float), 9, empty
    EXPECT_EQ(keys, (std::vector<std::optional<std::int64_t>>{1, std::nullopt, 9, std::nullopt}));
    EXPECT_EQ(looked, (std::vector<std::optional<std::int64_t>>(4, std::nullopt)));  // a lookup field
  }
}

TEST_F(RowWalkTest, CurrentRowAndHeldRowsStayWhereTheyWere) {
  account->SetRecNo(2);
  db.exec("INSERT INTO Account (ID, NAME) VALUES (14, 'New');");
  EXPECT_EQ(walk(false).size(), 5u);  // read afresh: the row added behind the view's back
  EXPECT_EQ(walk(true).size(), 4u);   // the rows the view holds
  EXPECT_EQ(account->RecNo(), 2);
  EXPECT_EQ(account->RecordCount(), 4);
  EXPECT_EQ(account->FieldByName("NAME").AsString(), "Safe");
}

TEST_F(RowWalkTest, FollowsTheFilterOnlyWhenItIsOn) {
  account->SetFilter("ID >= 12");
  EXPECT_EQ(walk(false).size(), 4u);
  account->SetFiltered(true);
  const std::vector<Seen> rows = walk(false);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "Safe");
  EXPECT_EQ(rows[1].name, "Jar");
}

TEST_F(RowWalkTest, RowIdentifiersAndTheWholeTableOnRequest) {
  account->SetFilter("ID >= 12");
  account->SetFiltered(true);
  db.exec("DELETE FROM Account WHERE ID = 11;");  // a gap in the row identifiers
  auto walk = [&](WalkOptions options) {
    std::vector<std::pair<std::int64_t, std::string>> seen;
    account->WalkRows(
        std::vector<std::string>{"NAME"}, [&](const ViewRow& row) { seen.emplace_back(row.rowId(), row.value(0).text()); },
        options);
    return seen;
  };
  using Seen = std::vector<std::pair<std::int64_t, std::string>>;
  EXPECT_EQ(walk({.rowIds = true}), (Seen{{3, "Safe"}, {4, "Jar"}}));
  EXPECT_EQ(walk({.rowIds = true, .wholeTable = true}), (Seen{{1, "Wallet"}, {3, "Safe"}, {4, "Jar"}}));
  // Asked of a walk that did not read them, they are refused.
  EXPECT_THROW(walk({}), StoreError);
}

TEST_F(RowWalkTest, FreshWalkNeedsNoOpenView) {
  account->Close();
  std::vector<std::string> names;
  account->WalkRows(std::vector<std::string>{"NAME"}, [&](const ViewRow& row) { names.push_back(row.value(0).text()); });
  EXPECT_EQ(names, (std::vector<std::string>{"Wallet", "Bank", "Safe", "Jar"}));
  EXPECT_THROW(account->WalkHeldRows({rate}, [](const ViewRow&) {}), StoreError);
}

TEST_F(RowWalkTest, NoFieldsStillVisitsEveryRow) {
  int n = 0;
  account->WalkRows(std::vector<const TField*>{}, [&](const ViewRow& row) {
    EXPECT_EQ(row.size(), 0u);
    ++n;
  });
  EXPECT_EQ(n, 4);
}

TEST_F(RowWalkTest, RefusesWhatItCannotRead) {
  auto nothing = [](const ViewRow&) {};
  // A field of another view, a missing field.
  EXPECT_THROW(account->WalkRows({&currency->FieldByName("NAME")}, nothing), StoreError);
  EXPECT_THROW(account->WalkRows(std::vector<std::string>{"NOPE"}, nothing), StoreError);
  // A filter the engine cannot read, and one that smuggles in a second statement; the
  // table is untouched.
  account->Close();  // a closed view takes a filter without reading
  account->SetFiltered(true);
  account->SetFilter("ID = = 3");
  EXPECT_THROW(account->WalkRows(std::vector<std::string>{"NAME"}, nothing), StoreError);
  account->SetFilter("1); DELETE FROM Account; SELECT (1");
  try {
    account->WalkRows(std::vector<std::string>{"NAME"}, nothing);
    ADD_FAILURE() << "a second statement was accepted";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("Invalid filter expression"), std::string::npos) << e.what();
  }
  account->SetFiltered(false);
  EXPECT_EQ(walk(false).size(), 4u);
  // A text that is not a number fails the numeric read as the field does.
  db.exec("UPDATE Account SET AMOUNT = 'abc' WHERE ID = 10;");
  EXPECT_THROW(walk(false), ConvertError);
}

}  // namespace
