// The grids and bound controls over a store with rows: what they show, the keyboard
// commands, deletion, and the filter panel's row.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <algorithm>

#include "app/controltexts.h"
#include "app/dbcontrols.h"
#include "app/grid.h"
#include "app/navigator.h"
#include "app_fixture.h"
#include "tests/support/bank_text.h"

namespace quillet::app::testing {
namespace {

const QString kBankText = QString::fromUtf8(fixture::kBankUtf8);

// Two accounts (one named in Cyrillic), two categories and three transactions.
std::string Rows() {
  // Builds the seed SQL. Account 11 takes its name from fixture::kBankSql, spliced in as an SQL
  // expression. The char(13, 10) pairs give both memo columns a second line. Transaction 2 points
  // at category 99, which has no row, and transaction 3 leaves FADD, its category and DATE null,
  // so the empty-value paths of the grids are reached.
  return std::string(
             "INSERT INTO Currency VALUES (1, 'USD', 1.0), (3, 'Roublesxyz', 0.03126);"
             "INSERT INTO Account VALUES (10, 1234.5, 1, 1, 0, 'Wallet', 'first line' || char(13, 10) || 'second'),"
             "  (11, -20.125, 3, 0, 1, ") +
         fixture::kBankSql +
         ", NULL);"
         "INSERT INTO Category1 VALUES (5, 'Food'), (6, 'Rent');"
         "INSERT INTO [Transaction] (ID, ACC_TO_ID, ACC_FROM_ID, AMOUNT, CURRENCY_ID, FADD, NOTES, CATEGORY1_ID, DATE) "
         "VALUES (1, 10, 11, 1.5, 1, 1, 'note one' || char(13, 10) || 'more', 6, 37000.5),"
         "  (2, 11, 10, 2.0004, 3, 0, NULL, 99, 37001),"
         "  (3, 10, 10, 3, 1, NULL, 'three', NULL, NULL);";
}

// ColumnIndex gives the visual position and logicalIndex turns it into the model column, so a
// moved column is still read from the right place. The raw variant is returned so callers can tell
// a role that gives nothing (invalid) from a zero.
QVariant CellValue(TKADaoDBGrid* grid, int row, const std::string& field, int role) {
  const int column = grid->horizontalHeader()->logicalIndex(grid->ColumnIndex(field));
  return grid->Model()->data(grid->Model()->index(row, column), role);
}

// An invalid variant turns into an empty string here, so a check that must tell "no value" from ""
// uses CellValue instead.
QString Cell(TKADaoDBGrid* grid, int row, const std::string& field, int role = Qt::DisplayRole) {
  return CellValue(grid, row, field, role).toString();
}

// Uses the AppTest fixture: the tests seed with MakeStore before Start, and read the store with
// QueryStore only after Stop, once the window has posted its changes.
class GridTest : public AppTest {};

TEST_F(GridTest, CellsShowLookupsChecksAndFormattedValues) {
  MakeStore(Rows());
  Start();
  TKADaoDBGrid* accounts = Form().Controls().AccountsKADaoDBGrid;
  TKADaoDBGrid* transactions = Form().Controls().TransactionsKADaoDBGrid;
  // Row counts are asserted first so the row-indexed reads below stay inside the model.
  ASSERT_EQ(accounts->Model()->rowCount(), 2);
  ASSERT_EQ(transactions->Model()->rowCount(), 3);
  // Each column's texts from the top row down.
  const struct {
    TKADaoDBGrid* grid;
    const char* field;
    std::vector<QString> texts;
    const char* why;
  } columns[] = {
      {accounts, "NAME", {"Wallet", kBankText}, ""},
      {accounts, "AMOUNT", {"1234.5", "-20.125"}, ""},
      {accounts, "CurrencyName", {"USD", "Roublesx"}, "currency names are cut to 8 characters"},
      {transactions, "AccountToName", {"Wallet", kBankText, "Wallet"}, ""},
      {transactions, "AccountFromName", {kBankText, "Wallet", "Wallet"}, ""},
      {transactions, "CurrencyName", {"USD", "Roublesx", "USD"}, ""},
      {transactions, "Category1Name", {"Rent", "", ""}, "no category 99, none"},
      {transactions, "AMOUNT", {"1.5", "2", "3"}, "#########0.###"},
  };
  // The streamed message names grid, field and row, so a failure points at one cell. Worked
  // example for AMOUNT under #########0.###: 2.0004 rounds to 2.000, and the optional # places
  // drop the trailing zeros, leaving "2".
  for (const auto& c : columns)
    for (std::size_t row = 0; row < c.texts.size(); ++row)
      EXPECT_EQ(Cell(c.grid, static_cast<int>(row), c.field), c.texts[row])
          << c.grid->objectName().toStdString() << " " << c.field << "@" << row << " " << c.why;
  // Transaction 3 has a null DATE, so its cell is empty. Row 0's 37000.5 must show some text, and
  // the test leaves its exact format open.
  EXPECT_EQ(Cell(transactions, 2, "DATE"), "");
  EXPECT_FALSE(Cell(transactions, 0, "DATE").isEmpty());
  const struct {
    TKADaoDBGrid* grid;
    int row;
    const char* field;
    int role;
    QVariant value;  // invalid: the role shows nothing
  } roles[] = {
      {accounts, 0, "FTOTAL", Qt::CheckStateRole, int(Qt::Unchecked)},
      {accounts, 1, "FTOTAL", Qt::CheckStateRole, int(Qt::Checked)},
      {accounts, 1, "FTOTAL", Qt::DisplayRole, {}},  // a check box, no text
      {accounts, 1, "NAME", Qt::CheckStateRole, {}},
      {transactions, 2, "FADD", Qt::CheckStateRole, int(Qt::Unchecked)},  // empty reads false
      {transactions, 0, "FADD", Qt::CheckStateRole, int(Qt::Checked)},
  };
  // Validity is compared first. An invalid expected value means the role must give nothing, as for
  // FTOTAL's display text or NAME's check state. Only when a value is expected are the integer
  // check states compared.
  for (const auto& c : roles) {
    const QVariant v = CellValue(c.grid, c.row, c.field, c.role);
    EXPECT_EQ(v.isValid(), c.value.isValid()) << c.field << "@" << c.row << " role " << c.role;
    if (c.value.isValid()) {
      EXPECT_EQ(v.toInt(), c.value.toInt()) << c.field << "@" << c.row << " role " << c.role;
    }
  }

  // Read-only: no cell can be edited or checked by the user.
  for (TKADaoDBGrid* grid : {accounts, transactions}) {
    // Both ways into an editor are checked: the view's edit triggers, and the model flags of each
    // column in row 0.
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < grid->Model()->columnCount(); ++c) {
      const Qt::ItemFlags flags = grid->Model()->flags(grid->Model()->index(0, c));
      EXPECT_FALSE(flags & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) << c;
    }
  }
  // Typing letters and pressing F2 on a cell must leave the NAME text as it was and must open no
  // QLineEdit editor under the grid.
  accounts->setCurrentIndex(accounts->Model()->index(0, 1));
  QTest::keyClicks(accounts, "xyz");
  QTest::keyClick(accounts, Qt::Key_F2);
  EXPECT_EQ(Cell(accounts, 0, "NAME"), "Wallet");
  EXPECT_TRUE(accounts->findChildren<QLineEdit*>().isEmpty()) << "no cell editor opened";
  EXPECT_TRUE(Form().Controls().AccountNotesDBMemo->isReadOnly());
}

TEST_F(GridTest, MemosShowTheirFirstLineOnceShowMemosIsOnAndCtrlMSwitchesIt) {
  MakeStore(Rows());
  Start();
  TKADaoDBGrid* transactions = Form().Controls().TransactionsKADaoDBGrid;
  TKADaoDBGrid* accounts = Form().Controls().AccountsKADaoDBGrid;
  // FormShow switched memo display on for these two grids.
  EXPECT_TRUE(Dm().Transaction->CacheMemos());
  EXPECT_TRUE(Dm().Account->CacheMemos());
  EXPECT_EQ(Cell(transactions, 0, "NOTES"), "note one");
  // Transaction 2 has NULL notes, so its cell is empty rather than showing a placeholder.
  EXPECT_EQ(Cell(transactions, 1, "NOTES"), "");
  EXPECT_EQ(Cell(accounts, 0, "NOTES"), "first line");
  // The memo control shows the whole text, with the CR LF pair read as one line break.
  EXPECT_EQ(Form().Controls().AccountNotesDBMemo->toPlainText(), "first line\nsecond");

  // Ctrl+M toggles memo caching. The first press turns it off, and the cell shows the "(Memo)"
  // placeholder; a second press brings the first line back.
  QTest::keyClick(transactions, Qt::Key_M, Qt::ControlModifier);
  EXPECT_FALSE(Dm().Transaction->CacheMemos());
  EXPECT_EQ(Cell(transactions, 0, "NOTES"), "(Memo)");
  QTest::keyClick(transactions, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(Cell(transactions, 0, "NOTES"), "note one");
}

TEST_F(GridTest, CtrlDeleteAsksAndDeletesTheCurrentRowOnlyOnOk) {
  std::string sql;
  // Each table behind a grid gets three rows labelled first, second and third, so every grid can
  // delete its middle row and the store check can look for 'second'.
  for (const char* table : {"Category1", "Category2", "Category3", "Category4", "BalanceType", "RemindType"})
    sql += std::string("INSERT INTO ") + table + " VALUES (1, 'first'), (2, 'second'), (3, 'third');";
  sql += "INSERT INTO Currency VALUES (1, 'first', 1), (2, 'second', 2), (3, 'third', 3);"
         "INSERT INTO CustomNames VALUES ('first'), ('second'), ('third');"
         "INSERT INTO Account (ID, NAME) VALUES (1, 'first'), (2, 'second'), (3, 'third');"
         "INSERT INTO [Transaction] (ID, NOTES) VALUES (1, 'first'), (2, 'second'), (3, 'third');";
  MakeStore(sql);
  Start();
  // For each grid: make row 1 current, answer the confirmation with Cancel and then OK, and check
  // that only that row went.
  for (TKADaoDBGrid* grid : Form().Grids()) {
    SCOPED_TRACE(grid->objectName().toStdString());
    TKADaoTable& view = grid->DataSource()->DataSet();
    ASSERT_EQ(grid->Model()->rowCount(), 3);
    // logicalIndex(0) picks the model column shown first, so the current cell is on a visible
    // column.
    grid->setCurrentIndex(grid->Model()->index(1, grid->horizontalHeader()->logicalIndex(0)));
    ASSERT_EQ(view.RecNo(), 1) << "the view follows the grid's current row";

    // dialogs_ records each dialog call and answers from dialogs_.answers. Clearing it per grid
    // keeps the call counts per grid.
    dialogs_.calls.clear();
    // A false answer stands for Cancel in the confirmation.
    dialogs_.answers = {false};
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(dialogs_.calls.size(), 1u);
    EXPECT_EQ(dialogs_.calls[0].kind, DialogCall::Confirm);
    EXPECT_EQ(dialogs_.calls[0].text, "Delete record?");
    EXPECT_EQ(dialogs_.calls[0].buttons, Dialogs::Buttons::OkCancel);
    EXPECT_EQ(grid->Model()->rowCount(), 3) << "Cancel keeps the row";

    dialogs_.answers = {true};
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    // Two calls in all: the cancelled one and the accepted one.
    EXPECT_EQ(dialogs_.calls.size(), 2u);
    EXPECT_EQ(grid->Model()->rowCount(), 2);
    EXPECT_EQ(view.RecordCount(), 2);
    // Without its Ctrl, Delete does nothing.
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(dialogs_.calls.size(), 2u);
  }
  EXPECT_TRUE(Errors().empty());
  // Stop closes the window, which writes the deletions to the store before QueryStore reads it.
  Stop();
  for (const char* table : {"Category1", "Category2", "Category3", "Category4", "Currency", "BalanceType",
                            "RemindType", "CustomNames", "Account", "Transaction"}) {
    SCOPED_TRACE(table);
    // Transaction rows were seeded through NOTES, because that table carries its labels there
    // rather than in NAME.
    const std::string column = std::string(table) == "Transaction" ? "NOTES" : "NAME";
    EXPECT_EQ(QueryStore(std::string("SELECT COUNT(*) FROM [") + table + "]"), 2);
    EXPECT_EQ(QueryStore(std::string("SELECT COUNT(*) FROM [") + table + "] WHERE " + column + " = 'second'"), 0)
        << "the current row went";
  }
}

TEST_F(GridTest, CtrlDeleteOnAnEmptyGridAsksNothing) {
  // No MakeStore, so the currencies grid is empty, and Ctrl+Delete must not even ask.
  Start();
  QTest::keyClick(Form().Controls().CurrenciesKADaoDBGrid, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_TRUE(dialogs_.calls.empty());
}

TEST_F(GridTest, CtrlCCopiesTheSelectedRowsCtrlAAndCtrlNSelectAllAndNone) {
  MakeStore(Rows());
  Start();
  TKADaoDBGrid* grid = Form().Controls().CurrenciesKADaoDBGrid;
  // Row 1 is made current and the selection is cleared, so SelectedRowsText falls back to the
  // current row. Under ###0.####, 0.03126 rounds to four places, giving 0.0313.
  grid->setCurrentIndex(grid->Model()->index(1, 0));
  grid->DeselectAllRows();
  EXPECT_EQ(grid->SelectedRowsText(), "Roublesxyz\t0.0313\n") << "no selection: the current row; ###0.####";

  // Ctrl+A selects both rows. Ctrl+C then copies them in row order, tab-separated, each row ending
  // in a newline.
  QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 2);
  QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "USD\t1\nRoublesxyz\t0.0313\n");

  QTest::keyClick(grid, Qt::Key_N, Qt::ControlModifier);
  EXPECT_TRUE(grid->selectionModel()->selectedRows().isEmpty());

  // Hidden columns are left out; check boxes copy as text.
  TKADaoDBGrid* accounts = Form().Controls().AccountsKADaoDBGrid;
  // NOTES is hidden, so its two-line text is not copied. The two flag columns copy as True or
  // False rather than as check states.
  accounts->SetColumnVisible(accounts->ColumnIndex("NOTES"), false);
  accounts->selectAll();
  EXPECT_EQ(accounts->SelectedRowsText(), QString("False\tWallet\t1234.5\tUSD\tTrue\n") + "True\t" + kBankText +
                                              "\t-20.125\tRoublesx\tFalse\n");
}

TEST_F(GridTest, TheGridAndItsNavigatorMoveTheSameCursor) {
  MakeStore(Rows());
  Start();
  TKADaoDBGrid* grid = Form().Controls().TransactionsKADaoDBGrid;
  TDBNavigator* nav = Form().Controls().TransactionsDBNavigator;
  TKADaoTable& view = *Dm().Transaction;
  // The cursor starts on row 0, where Prior is disabled.
  EXPECT_EQ(view.RecNo(), 0);
  EXPECT_FALSE(nav->button(TDBNavigator::Prior)->isEnabled());
  // Last moves the table to RecNo 2, and the grid's current row follows. At the end, Next is
  // disabled.
  nav->button(TDBNavigator::Last)->click();
  EXPECT_EQ(view.RecNo(), 2);
  EXPECT_EQ(grid->currentIndex().row(), 2);
  EXPECT_FALSE(nav->button(TDBNavigator::Next)->isEnabled());
  nav->button(TDBNavigator::Prior)->click();
  EXPECT_EQ(grid->currentIndex().row(), 1);
  // The vertical header marks only the current row with a glyph; other rows stay blank.
  EXPECT_EQ(grid->Model()->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), QString::fromUtf8("\u25B6"));
  EXPECT_EQ(grid->Model()->headerData(2, Qt::Vertical, Qt::DisplayRole).toString(), "");
  // A grid click moves the table's cursor as well, so the cursor is shared both ways.
  grid->setCurrentIndex(grid->Model()->index(0, 3));
  EXPECT_EQ(view.RecNo(), 0);
  nav->button(TDBNavigator::Next)->click();
  EXPECT_EQ(view.RecNo(), 1);
  nav->button(TDBNavigator::First)->click();
  EXPECT_EQ(grid->currentIndex().row(), 0);

  // The notes memo follows the accounts' current row.
  Form().Controls().AccountsDBNavigator->Click(TDBNavigator::Next);
  EXPECT_EQ(Form().Controls().AccountNotesDBMemo->toPlainText(), "");
  // The five shown buttons carry hints 1 to 4 and 10 of the Russian list.
  const QStringList hints = RussianText("AccountsDBNavigator", TextRole::NavigatorHints).split(u'\n');
  ASSERT_EQ(hints.size(), 10);
  const int shown[TDBNavigator::kButtonCount] = {0, 1, 2, 3, 9};
  for (int i = 0; i < TDBNavigator::kButtonCount; ++i)
    EXPECT_EQ(nav->button(static_cast<TDBNavigator::Button>(i))->toolTip(), hints[shown[i]]);
  // Pins the literal text of the first hint, beyond matching the list.
  EXPECT_EQ(nav->button(TDBNavigator::First)->toolTip(), QString::fromUtf8("Первая запись"));
}

TEST_F(GridTest, TheFilterPanelShowsAndWritesTheFilterRow) {
  // The filter row: to-account on with ID 11, category 1 off but holding 6, from-date on at
  // 37000.25, the three flag combos at 2, 1 and 0, and balance currency 3.
  MakeStore(Rows() +
            "INSERT INTO _AllFilters (ACC_TO_ENABLED, ACC_TO_ID, CATEGORY1_ENABLED, CATEGORY1_ID, DATE_FROM, "
            "DATE_FROM_ENABLED, FRECEIPT, FBILLABLE, FCLEARED, BALANCE_CURRENCY) "
            "VALUES (1, 11, 0, 6, 37000.25, 1, 2, 1, 0, 3);");
  Start();
  TMainForm& f = Form();
  EXPECT_TRUE(f.Controls().AccToDBCheckBox->isChecked());
  // ID 11 shows its account name. The box lists both accounts.
  EXPECT_EQ(f.Controls().AccToDBLookupComboBox->currentText(), kBankText);
  EXPECT_EQ(f.Controls().AccToDBLookupComboBox->count(), 2);
  EXPECT_FALSE(f.Controls().AccFromDBCheckBox->isChecked());
  // ACC_FROM_ID is null, so no item is chosen and the index is -1.
  EXPECT_EQ(f.Controls().AccFromDBLookupComboBox->currentIndex(), -1) << "no account chosen";
  EXPECT_FALSE(f.Controls().Category1DBCheckBox->isChecked());
  // Category 6 is shown even though its check box is off: the box shows the stored ID whatever the
  // enabled flag says.
  EXPECT_EQ(f.Controls().Category1DBLookupComboBox->currentText(), "Rent");
  // Lookup boxes show the full currency name, unlike the grid column that cuts it to 8 characters.
  EXPECT_EQ(f.Controls().TransactionsTotalCurrencyDBLookupComboBox->currentText(), "Roublesxyz");
  EXPECT_TRUE(f.Controls().FromDateDBCheckBox->isChecked());
  // 37000.25 is a day count with a quarter-day fraction. The date edit shows only the whole day.
  EXPECT_EQ(f.Controls().FromDateDBEdit->date(), QDate(2001, 4, 19));
  // DATE_TO is null, so the edit holds its empty value.
  EXPECT_TRUE(f.Controls().ToDateDBEdit->isEmptyValue());
  // FRECEIPT, FBILLABLE and FCLEARED map directly to combo indexes.
  EXPECT_EQ(f.Controls().ReceiptComboBox->currentIndex(), 2);
  EXPECT_EQ(f.Controls().BillableComboBox->currentIndex(), 1);
  EXPECT_EQ(f.Controls().ClearedComboBox->currentIndex(), 0);
  EXPECT_EQ(f.Controls().ReceiptComboBox->count(), 3);
  EXPECT_FALSE(f.Controls().ReceiptComboBox->isEditable()) << "pick-only";
  // The lookup boxes do not share a drop-down length: 20 rows here, 7 for currencies.
  EXPECT_EQ(f.Controls().AccToDBLookupComboBox->maxVisibleItems(), 20);
  EXPECT_EQ(f.Controls().CurrencyDBLookupComboBox->maxVisibleItems(), 7);

  // What the user changes goes into the row, which is posted when the store closes.
  f.Controls().AccFromDBCheckBox->click();
  f.Controls().AccToDBCheckBox->click();
  const int food = f.Controls().Category1DBLookupComboBox->findText("Food");
  ASSERT_GE(food, 0);
  f.Controls().Category1DBLookupComboBox->setCurrentIndex(food);
  // The box is set from code, so activated is emitted too, as a pick by the user would raise it.
  emit f.Controls().Category1DBLookupComboBox->activated(food);
  f.Controls().ToDateDBEdit->setDate(QDate(2002, 1, 2));
  // A focus-out is sent so the date edit commits its value, as leaving the control would.
  QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(f.Controls().ToDateDBEdit, &leave);
  f.Controls().ReceiptComboBox->setCurrentIndex(0);
  Stop();
  // "From account" is checked with no account picked: that click and each of the three
  // changes after it run the filter refresh, which cannot convert the empty value.
  ASSERT_EQ(dialogs_.calls.size(), 4u);
  for (const DialogCall& c : dialogs_.calls) {
    EXPECT_EQ(c.kind, DialogCall::Error);
    EXPECT_EQ(c.text, "Invalid variant type conversion");
  }
  // Still one row: the changes updated it rather than adding another.
  EXPECT_EQ(QueryStore("SELECT COUNT(*) FROM _AllFilters"), 1);
  EXPECT_EQ(QueryStore("SELECT ACC_FROM_ENABLED FROM _AllFilters"), 1);
  EXPECT_EQ(QueryStore("SELECT ACC_TO_ENABLED FROM _AllFilters"), 0);
  // ACC_TO_ID keeps 11 even though its check box was turned off.
  EXPECT_EQ(QueryStore("SELECT ACC_TO_ID FROM _AllFilters"), 11);
  EXPECT_EQ(QueryStore("SELECT CATEGORY1_ID FROM _AllFilters"), 5);
  // DATE_TO is stored as a whole day count. The two dates chosen lie 258 days apart, so 37000 +
  // 258 = 37258.
  EXPECT_EQ(QueryStore("SELECT CAST(DATE_TO AS INTEGER) FROM _AllFilters"), 37258);
  // 37000.25 × 4 = 148001. The cast only gives that integer if the quarter day is still there,
  // because the field was never edited.
  EXPECT_EQ(QueryStore("SELECT CAST(DATE_FROM * 4 AS INTEGER) FROM _AllFilters"), 37000 * 4 + 1) << "kept as it was";
  EXPECT_EQ(QueryStore("SELECT FRECEIPT FROM _AllFilters"), 0);
  EXPECT_EQ(QueryStore("SELECT FBILLABLE FROM _AllFilters"), 1);
}

TEST_F(GridTest, AnEmptyFilterTableGetsItsRowFromTheFirstChange) {
  MakeStore(Rows());
  Start();
  // With no filter row, the controls show their defaults.
  EXPECT_FALSE(Form().Controls().CurrencyDBCheckBox->isChecked());
  EXPECT_EQ(Form().Controls().ReceiptComboBox->currentIndex(), 0) << "all";
  // The first change creates the row, which Stop then posts.
  Form().Controls().CurrencyDBCheckBox->click();
  Stop();
  EXPECT_EQ(QueryStore("SELECT COUNT(*) FROM _AllFilters"), 1);
  EXPECT_EQ(QueryStore("SELECT CURRENCY_ENABLED FROM _AllFilters"), 1);
}

TEST_F(GridTest, CustomNamesLabelTheCategoryControlsAndTheirGridShowsItsFields) {
  // Two custom names. The first labels category 1 and the second category 2, and categories 3 and
  // 4 also take the last one. Check box captions add ":", while grid column titles do not.
  MakeStore(std::string("INSERT INTO CustomNames VALUES ('Kind'), (") + fixture::kBankSql + ");");
  Start();
  TMainForm& f = Form();
  EXPECT_EQ(f.Controls().Category1DBCheckBox->text(), "Kind:");
  EXPECT_EQ(f.Controls().Category2DBCheckBox->text(), kBankText + ":");
  EXPECT_EQ(f.Controls().Category4DBCheckBox->text(), kBankText + ":") << "the last name goes on";
  TKADaoDBGrid* transactions = f.Controls().TransactionsKADaoDBGrid;
  EXPECT_EQ(transactions->ColumnTitle(transactions->ColumnIndex("Category1Name")), "Kind");
  EXPECT_EQ(transactions->ColumnTitle(transactions->ColumnIndex("Category3Name")), kBankText);

  TKADaoDBGrid* names = f.Controls().CustomNamesKADaoDBGrid;
  // The CustomNames grid has one column, NAME, titled by its field name.
  ASSERT_EQ(names->ColumnCount(), 1);
  EXPECT_EQ(names->ColumnFieldName(0), "NAME");
  EXPECT_EQ(names->ColumnTitle(0), "NAME");
  EXPECT_EQ(names->Model()->rowCount(), 2);
  EXPECT_EQ(Cell(names, 1, "NAME"), kBankText);
}

// Counts the tool tip requests that reach a control.
class ToolTipCounter : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ToolTip) ++count;
    // Returns false so the event still reaches the control; the filter only counts.
    return false;
  }
};

TEST_F(GridTest, HintsShowOnlyWhileTheHintSwitchIsOn) {
  Start();
  TMainForm& f = Form();
  // Switches the page control to page 2 before asking for hints.
  f.Controls().MainPageControl->setCurrentIndex(2);
  ToolTipCounter counter;
  // A control of the page and one of the filter panel, which may float in a window of its own.
  for (QWidget* w : std::initializer_list<QWidget*>{f.Controls().TransactionsKADaoDBGrid, f.Controls().ReceiptComboBox}) {
    SCOPED_TRACE(w->objectName().toStdString());
    w->installEventFilter(&counter);
    auto ask = [w] {
      // Sends the tool tip request directly, with a point inside the control and its global
      // equivalent, as a hover would.
      QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
      QApplication::sendEvent(w, &help);
    };
    counter.count = 0;
    ask();
    EXPECT_EQ(counter.count, 1);
    // Showhints1Click toggles hints: the first call turns them off, the second back on. While they
    // are off, the request does not reach the control's event filter, so the count stays at 1.
    f.Showhints1Click();
    ask();
    EXPECT_EQ(counter.count, 1) << "held back while hints are off";
    f.Showhints1Click();
    ask();
    EXPECT_EQ(counter.count, 2);
    w->removeEventFilter(&counter);
  }
  // Hides any tool tip shown, so none is left open after the test.
  QToolTip::hideText();
}

// The grids' file commands keep what they need in the window: Ctrl+S opens where the user
// last saved (home at first), Ctrl+T's files are private and go when the program closes.
TEST_F(GridTest, TheSaveDialogOpensAtHomeThenWhereTheLastSaveWent) {
  MakeStore(Rows());
  Start();
  // Compares canonical paths, so symbolic links in the temporary home do not affect the folder
  // checks.
  const auto canonical = [](const std::string& path) { return QFileInfo(QString::fromStdString(path)).canonicalFilePath(); };
  const std::string home = home_->path();
  const std::string exports = home_->makeDir("exports");
  const std::string gone = home_->makeDir("gone");
  std::string answer;  // the file chosen; empty: cancelled
  QString opened;
  // Records the folder the dialog opened in, then either cancels (empty answer) or selects the
  // answer file and accepts.
  dialogs_.fileDialog = [&](QFileDialog& d) {
    opened = d.directory().canonicalPath();
    if (answer.empty()) return false;
    d.selectFile(QString::fromStdString(answer));
    return true;
  };
  TKADaoDBGrid* currencies = Form().Controls().CurrenciesKADaoDBGrid;
  TKADaoDBGrid* accounts = Form().Controls().AccountsKADaoDBGrid;
  const struct {
    TKADaoDBGrid* grid;
    std::string answer;
    std::string opens;
    bool removeGone = false;
  } steps[] = {
      {currencies, home_->file("missing/c.csv"), home},  // a failed save leaves no folder to return to
      {currencies, exports + "/c.csv", home},
      {accounts, "", exports},                             // another grid of the window; cancelled
      {accounts, gone + "/a.txt", exports},
      {currencies, "", gone, true},                        // the folder is removed after this step
      {currencies, "", home},
  };
  // Trace of the steps. The save into a missing folder fails, so the next dialog still opens at
  // home. Saving into exports makes the accounts grid open there too, since the folder is kept per
  // window, and a cancel keeps it. The save into gone makes the next dialog open there. Once gone
  // is removed, the dialog falls back to home.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.answer + " from " + step.opens);
    answer = step.answer;
    QTest::keyClick(step.grid, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(opened, canonical(step.opens));
    if (step.removeGone) QDir(QString::fromStdString(gone)).removeRecursively();
  }
  // The only error comes from the first step.
  EXPECT_EQ(Errors().size(), 1u) << "the save into a missing folder";
  EXPECT_TRUE(FileExists(exports + "/c.csv"));
}

TEST_F(GridTest, MailedFilesArePrivateAndGoWhenTheProgramCloses) {
  MakeStore(Rows());
  Start();
  TKADaoDBGrid* grid = Form().Controls().CurrenciesKADaoDBGrid;
  // Three Ctrl+T presses: two with a mail program, then one without. Each hand-over is recorded as
  // a Mail call whose text is the file path.
  for (bool mailProgram : {true, true, false}) {
    dialogs_.mailResult = mailProgram;
    QTest::keyClick(grid, Qt::Key_T, Qt::ControlModifier);
  }
  // The error comes from the third press.
  EXPECT_EQ(Errors().size(), 1u) << "no mail program";
  std::vector<std::string> files;
  for (const DialogCall& call : dialogs_.calls)
    if (call.kind == DialogCall::Mail) files.push_back(call.text);
  ASSERT_EQ(files.size(), 3u);
  const QString temp = QFileInfo(QDir::tempPath()).canonicalFilePath();
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    // Still there after the hand-over: the mail program reads it later.
    struct stat st {};
    // lstat rather than stat, so a symbolic link would not pass as the regular file.
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // Owner read and write only on the file, and owner-only access on its folder.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const QFileInfo folder(QFileInfo(QString::fromStdString(file)).absolutePath());
    ASSERT_EQ(::lstat(QFile::encodeName(folder.absoluteFilePath()).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    // The folder's parent is the system temporary directory, compared in canonical form.
    EXPECT_EQ(QFileInfo(folder.absolutePath()).canonicalFilePath(), temp);
    EXPECT_EQ(std::count(files.begin(), files.end(), file), 1) << "a folder of its own each time";
  }
  // After Stop, the files and their folders are gone.
  Stop();
  for (const std::string& file : files) {
    EXPECT_FALSE(FileExists(file)) << file;
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(QString::fromStdString(file)).absolutePath())) << file;
  }
}

}  // namespace
}  // namespace quillet::app::testing

namespace quillet::app::testing {
namespace {

class GridRowTest : public AppTest {
 protected:
  // Five currencies: IDs 1 to 5, named "c1" to "c5", in this order.
  TKADaoDBGrid* StartWithFiveRows() {
    // IDs and names match, so a name read back tells which row the cursor is on.
    MakeStore("INSERT INTO Currency VALUES (1, 'c1', 1), (2, 'c2', 2), (3, 'c3', 3), (4, 'c4', 4), (5, 'c5', 5);");
    Start();
    // Shows the currencies page so its grid is on the visible tab.
    Form().Controls().MainPageControl->setCurrentWidget(Form().Controls().CurrenciesTabSheet);
    return Form().Controls().CurrenciesKADaoDBGrid;
  }
  // The rows highlighted, in order.
  static std::vector<int> Highlighted(TKADaoDBGrid* grid) {
    std::vector<int> rows;
    for (int r = 0; r < grid->Model()->rowCount(); ++r)
      if (grid->selectionModel()->rowIntersectsSelection(r, {})) rows.push_back(r);
    return rows;
  }
  // Reads NAME at the table's cursor, independent of what the grid shows.
  std::string NameAtView() { return Dm().Currency->FieldByName("NAME").AsString(); }
};

TEST_F(GridRowTest, CtrlMovesCarryTheHighlightWithTheCurrentRow) {
  TKADaoDBGrid* grid = StartWithFiveRows();
  TKADaoTable& view = *Dm().Currency;
  struct Move {
    Qt::Key key;
    int row;  // the current row after it
  };
  // Each Ctrl move must leave exactly one highlighted row, the new current one. From row 0,
  // Ctrl+PageDown ends on the last of the five rows, row 4.
  for (const Move m : {Move{Qt::Key_Down, 1}, Move{Qt::Key_Down, 2}, Move{Qt::Key_End, 4}, Move{Qt::Key_Up, 3},
                       Move{Qt::Key_Home, 0}, Move{Qt::Key_PageDown, 4}}) {
    SCOPED_TRACE(m.key);
    QTest::keyClick(grid, m.key, Qt::ControlModifier);
    EXPECT_EQ(grid->currentIndex().row(), m.row);
    EXPECT_EQ(view.RecNo(), m.row);
    EXPECT_EQ(Highlighted(grid), std::vector<int>{m.row}) << "the highlight went with the current row";
  }
  // Copy and delete act on the same row.
  QTest::keyClick(grid, Qt::Key_Up, Qt::ControlModifier);
  QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("c4\t"));
  dialogs_.answers = {true};
  QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(view.RecordCount(), 4);
  Stop();
  EXPECT_EQ(QueryStore("SELECT COUNT(*) FROM Currency WHERE NAME = 'c4'"), 0);
  EXPECT_EQ(QueryStore("SELECT COUNT(*) FROM Currency"), 4);
}

TEST_F(GridRowTest, ACtrlClickThatUnhighlightsTheCurrentRowMovesItToAHighlightedOne) {
  TKADaoDBGrid* grid = StartWithFiveRows();
  // Showing the grid lays out the viewport, so row positions are valid for mouse clicks.
  grid->show();
  auto rowPoint = [grid](int row) {
    // A point 5 pixels into the first column and 3 pixels into the row.
    return QPoint(grid->columnViewportPosition(0) + 5, grid->rowViewportPosition(row) + 3);
  };
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(1));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(3));
  ASSERT_EQ(Highlighted(grid), (std::vector<int>{1, 3}));
  ASSERT_EQ(grid->currentIndex().row(), 3);
  // A Ctrl-click on the highlighted current row takes its highlight off. The current row moves to
  // the remaining highlighted row 1, and the table cursor follows to c2.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(3));  // off again
  EXPECT_EQ(Highlighted(grid), std::vector<int>{1});
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_EQ(Dm().Currency->RecNo(), 1);
  EXPECT_EQ(NameAtView(), "c2");
}

TEST_F(GridRowTest, RepeatedDeletesWalkDownAndTheLastRowStepsBack) {
  TKADaoDBGrid* grid = StartWithFiveRows();
  grid->setCurrentIndex(grid->Model()->index(1, 0));
  // Trace: c2 is deleted and c3 moves up into row 1, then c4 does the same. After c4 goes, c5 sits
  // at row 1 as the last row. Deleting it steps back to c1 at row 0.
  const char* expected[] = {"c3", "c4", "c5", "c1"};  // current after each delete
  for (const char* name : expected) {
    SCOPED_TRACE(name);
    dialogs_.answers = {true};
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(NameAtView(), name);
    EXPECT_EQ(grid->currentIndex().row(), Dm().Currency->RecNo());
    EXPECT_EQ(Highlighted(grid), std::vector<int>{Dm().Currency->RecNo()});
  }
  EXPECT_EQ(Dm().Currency->RecordCount(), 1);
}

TEST_F(GridRowTest, TheNavigatorsRefreshKeepsTheCurrentRow) {
  TKADaoDBGrid* grid = StartWithFiveRows();
  TDBNavigator* nav = Form().Controls().CurrenciesDBNavigator;
  nav->Click(TDBNavigator::Next);
  nav->Click(TDBNavigator::Next);
  nav->Click(TDBNavigator::Next);
  ASSERT_EQ(Dm().Currency->RecNo(), 3);
  // Refresh rereads the rows and keeps RecNo 3, still on c4.
  nav->Click(TDBNavigator::Refresh);
  EXPECT_EQ(Dm().Currency->RecNo(), 3);
  EXPECT_EQ(NameAtView(), "c4");
  EXPECT_EQ(grid->currentIndex().row(), 3);
  nav->Click(TDBNavigator::First);
  // A refresh on the first row keeps it there as well.
  nav->Click(TDBNavigator::Refresh);
  EXPECT_EQ(Dm().Currency->RecNo(), 0);
}

TEST_F(GridRowTest, DesignedWidthsScaleWithTheFontAndTitlesReadFromTheirStart) {
  Start();
  TKADaoDBGrid* grid = Form().Controls().TransactionsKADaoDBGrid;
  EXPECT_TRUE(grid->horizontalHeader()->defaultAlignment() & Qt::AlignLeft);
  // Proportions stay; the ratio is that of the average letter widths.
  const double ratio = grid->AverageLetterWidth() / TKADaoDBGrid::kDesignedLetterWidth;
  for (int designed : {48, 50, 100, 150, 300}) {
    SCOPED_TRACE(designed);
    EXPECT_NEAR(grid->ScaledWidth(designed), designed * ratio, 0.5 + 1e-9);
  }
  // 100 against twice 50 can differ only by rounding, at most 1.
  EXPECT_NEAR(grid->ScaledWidth(100), 2 * grid->ScaledWidth(50), 1);
  // A font twice the size gives columns about twice as wide.
  TKADaoDBGrid big;
  QFont font = grid->font();
  font.setPointSizeF(font.pointSizeF() * 2);
  big.setFont(font);
  EXPECT_NEAR(big.ScaledWidth(100) / static_cast<double>(grid->ScaledWidth(100)), 2.0, 0.25);
  // The designed columns carry the scaled widths, widened where a full date and time needs it.
  EXPECT_GE(grid->ColumnWidth(grid->ColumnIndex("DATE")), grid->ScaledWidth(48));
  EXPECT_EQ(grid->ColumnWidth(grid->ColumnIndex("NOTES")), grid->ScaledWidth(100));
  TKADaoDBGrid* accounts = Form().Controls().AccountsKADaoDBGrid;
  EXPECT_EQ(accounts->ColumnWidth(accounts->ColumnIndex("NAME")), accounts->ScaledWidth(204));
}

}  // namespace
}  // namespace quillet::app::testing
