// The grids' Ctrl commands through their keys: save, mail, visible fields, sizing, index,
// fast lookup, GUIDs, frame, cut and paste; browse mode only.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "analysis/rowsin.h"
#include "app/dbcontrols.h"
#include "app/grid.h"
#include "app/griddialogs.h"
#include "app_fixture.h"
#include "text/bilingual.h"

namespace quillet::app::testing {
namespace {

const QString kBankText = QString::fromUtf8("\xD0\x91\xD0\xB0\xD0\xBD\xD0\xBA");  // "Банк"

std::string Rows() {
  // Currency 3's name holds quotes and a comma, for CSV quoting and HTML escaping. Account 11's
  // name is raw bytes cast to text, and account 12 adds a third account.
  return "INSERT INTO Currency VALUES (1, 'USD', 1.0), (3, 'Rub \"x\", y', 0.03126);"
         "INSERT INTO Account VALUES (10, 1234.5, 1, 1, 0, 'Wallet', 'first line' || char(13, 10) || 'second'),"
         "  (11, -20.125, 3, 0, 1, CAST(X'C1E0EDEA' AS TEXT), NULL), (12, 5, 1, 1, 1, 'bank two', NULL);"
         "INSERT INTO [Transaction] (ID, ACC_TO_ID, AMOUNT, CURRENCY_ID, FADD, NOTES, DATE) VALUES"
         "  (1, 10, 1.5, 1, 1, 'note one' || char(13, 10) || 'more', 37000.5),"
         "  (2, 11, 2.0004, 3, 0, NULL, 37001), (3, 10, 30, 1, NULL, 'three', NULL);";
}

class GridCommandsTest : public AppTest {
 protected:
  // Every command under test is a Ctrl+key press on the grid.
  void Key(TKADaoDBGrid* grid, Qt::Key key) { QTest::keyClick(grid, key, Qt::ControlModifier); }
  // Answers the save dialog with a file and a type (0 comma-separated, 1 tab-separated, 2 HTML).
  void AnswerSave(const std::string& path, int type) {
    dialogs_.fileDialog = [path, type](QFileDialog& d) {
      // Picks the save type by the index of its name filter. An index out of range gives an empty
      // filter.
      d.selectNameFilter(d.nameFilters().value(type));
      d.selectFile(QString::fromStdString(path));
      return true;
    };
  }
  std::vector<long long> Ids(TKADaoTable& v) {
    std::vector<long long> ids;
    // Reads IDs by row in the table's current order, so the index tests see the sort order.
    for (int r = 0; r < v.RecordCount(); ++r) ids.push_back(v.FieldByName("ID").ValueAt(r).integer());
    return ids;
  }
  std::string Status() { return Form().StatusText().toStdString(); }
  // Typed text, one key per character (Cyrillic included).
  static void Type(QWidget* w, const QString& text) {
    // Each key press carries only text, with key code 0, so characters outside QTest's key names,
    // such as Cyrillic, arrive as typed text.
    for (const QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(w, &press);
    }
  }
};

TEST_F(GridCommandsTest, SaveWritesTheThreeLayoutsOfTheGridsColumnsAndRows) {
  MakeStore(Rows());
  Start();
  TKADaoDBGrid* grid = Form().Controls().AccountsKADaoDBGrid;
  // The grid's own layout: a column moved, one hidden, as the user left them.
  grid->MoveColumn(grid->ColumnIndex("NOTES"), 0);
  grid->SetColumnVisible(grid->ColumnIndex("FTOTAL"), false);
  grid->SetColumnVisible(grid->ColumnIndex("FACTIVE"), false);
  grid->SetColumnVisible(grid->ColumnIndex("CurrencyName"), false);
  const std::string n = grid->ColumnTitle(0).toStdString(), a = grid->ColumnTitle(grid->ColumnIndex("NAME")).toStdString(),
                    m = grid->ColumnTitle(grid->ColumnIndex("AMOUNT")).toStdString();
  const std::string bank = kBankText.toStdString();
  const struct {
    const char* file;
    std::string expected;
  } cases[] = {
      {"rows.csv", n + "," + a + "," + m + "\r\n\"first line\r\nsecond\",Wallet,1234.5\r\n," + bank +
                       ",-20.125\r\n,bank two,5\r\n"},
      {"rows.txt", n + "\t" + a + "\t" + m + "\nfirst line  second\tWallet\t1234.5\n\t" + bank +
                       "\t-20.125\n\tbank two\t5\n"},
      {"rows.html", "<tr><td>first line<br>second</td><td>Wallet</td><td>1234.5</td></tr>\n"},
  };
  // CSV uses CR LF line ends and quotes the two-line field. Text uses LF and turns the inner CR LF
  // into two spaces. For HTML, only one row's markup is searched. Each time, the status names the
  // path and the 3 rows.
  for (int type = 0; type < 3; ++type) {
    SCOPED_TRACE(type);
    const std::string path = home_->file(cases[type].file);
    AnswerSave(path, type);
    Key(grid, Qt::Key_S);
    ASSERT_TRUE(Errors().empty());
    const std::string bytes = ReadFileBytes(path);
    if (type < 2) EXPECT_EQ(bytes, cases[type].expected);
    else EXPECT_NE(bytes.find(cases[type].expected), std::string::npos) << bytes;
    EXPECT_NE(Status().find(path), std::string::npos) << Status();
    EXPECT_NE(Status().find('3'), std::string::npos) << "the row count: " << Status();
  }

  // A file that cannot be written: an error box, nothing else.
  AnswerSave(home_->file("missing/rows.csv"), 0);
  Form().SetStatusText("unchanged");
  Key(grid, Qt::Key_S);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Status(), "unchanged");
  // Cancelled: nothing written.
  dialogs_.fileDialog = [](QFileDialog&) { return false; };
  Key(grid, Qt::Key_S);
  EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(GridCommandsTest, SaveOfTheTransactionGridWritesTheFilteredRowsInTheIndexOrder) {
  // The filter keeps account 10's transactions, 1 and 3.
  MakeStore(Rows() + "INSERT INTO _AllFilters (ACC_TO_ENABLED, ACC_TO_ID, BALANCE_CURRENCY) VALUES (1, 10, 1);");
  Start();
  TKADaoDBGrid* grid = Form().Controls().TransactionsKADaoDBGrid;
  // Only AMOUNT stays visible, so the file holds one column.
  for (int i = 0; i < grid->ColumnCount(); ++i) grid->SetColumnVisible(i, grid->ColumnFieldName(i) == "AMOUNT");
  const QString total = Form().Controls().TransactionsTotalEdit->text();
  ASSERT_EQ(Ids(*Dm().Transaction), (std::vector<long long>{1, 3}));
  // Ctrl+I: amounts descending.
  const QString amount = grid->ColumnTitle(grid->ColumnIndex("AMOUNT"));
  // Answers the index dialog by choosing the AMOUNT title and descending order.
  dialogs_.ownDialog = [amount](QDialog& d) {
    auto& index = dynamic_cast<SelectIndexDialog&>(d);
    const auto found = index.list()->findItems(amount, Qt::MatchExactly);
    if (found.size() != 1) return false;
    index.list()->setCurrentItem(found.front());
    index.descendingButton()->setChecked(true);
    return true;
  };
  Key(grid, Qt::Key_I);
  // Descending amounts: 30 (ID 3) before 1.5 (ID 1).
  EXPECT_EQ(Ids(*Dm().Transaction), (std::vector<long long>{3, 1}));
  EXPECT_TRUE(grid->horizontalHeader()->isSortIndicatorShown());
  EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), grid->horizontalHeader()->logicalIndex(grid->ColumnIndex("AMOUNT")));
  EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_EQ(grid->IndexFieldName(), "AMOUNT");
  EXPECT_EQ(Form().Controls().TransactionsTotalEdit->text(), total) << "the order leaves the total";

  const std::string path = home_->file("t.csv");
  AnswerSave(path, 0);
  Key(grid, Qt::Key_S);
  EXPECT_EQ(ReadFileBytes(path), grid->ColumnTitle(grid->ColumnIndex("AMOUNT")).toStdString() + "\r\n30\r\n1.5\r\n");
  // A later filter refresh keeps the order.
  Form().Controls().AccToDBCheckBox->click();
  EXPECT_EQ(Ids(*Dm().Transaction), (std::vector<long long>{3, 2, 1}));
}

TEST_F(GridCommandsTest, VisibleFieldsOrderSurvivesARestartAndRestoreDefaultColumnsUndoesThem) {
  MakeStore(Rows());
  Start();
  TKADaoDBGrid* grid = Form().Controls().TransactionsKADaoDBGrid;
  // The designed layout, kept to compare with after the restore.
  const ColumnLayout designed = grid->Columns();
  // Notes hidden; Amount moved to the top with Up.
  const QString notes = grid->ColumnTitle(grid->ColumnIndex("NOTES"));
  const QString amount = grid->ColumnTitle(grid->ColumnIndex("AMOUNT"));
  // Unchecks NOTES, then presses Up until AMOUNT is at the top.
  dialogs_.ownDialog = [notes, amount](QDialog& d) {
    auto& choose = dynamic_cast<ChooseColumnsDialog&>(d);
    QListWidget* list = choose.list();
    for (int i = 0; i < list->count(); ++i) {
      if (list->item(i)->text() == notes) list->item(i)->setCheckState(Qt::Unchecked);
      if (list->item(i)->text() == amount) list->setCurrentRow(i);
    }
    while (list->currentRow() > 0) choose.findChild<QPushButton*>(QStringLiteral("UpButton"))->click();
    return true;
  };
  Key(grid, Qt::Key_O);
  EXPECT_EQ(grid->ColumnFieldName(0), "AMOUNT");
  EXPECT_FALSE(grid->ColumnVisible(grid->ColumnIndex("NOTES")));
  EXPECT_EQ(grid->ColumnCount(), static_cast<int>(designed.size())) << "hidden, not removed";

  // Every column unchecked leaves OK disabled: a grid keeps one column to choose from.
  dialogs_.ownDialog = [](QDialog& d) {
    auto& choose = dynamic_cast<ChooseColumnsDialog&>(d);
    for (int i = 0; i < choose.list()->count(); ++i) choose.list()->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(choose.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
    return false;
  };
  Key(grid, Qt::Key_O);

  // The order comes back at the next start; like every transaction column, the hidden one is
  // stored visible.
  Stop();
  Start();
  grid = Form().Controls().TransactionsKADaoDBGrid;
  EXPECT_EQ(grid->ColumnFieldName(0), "AMOUNT");
  EXPECT_TRUE(grid->ColumnVisible(grid->ColumnIndex("NOTES")));
  grid->SetColumnVisible(grid->ColumnIndex("NOTES"), false);
  // Restore default columns brings back the designed order and shows hidden columns.
  Form().Controls().Restoredefaultcolumns1->trigger();
  EXPECT_EQ(grid->ColumnFieldName(0), designed.front().fieldName);
  EXPECT_TRUE(grid->ColumnVisible(grid->ColumnIndex("NOTES")));
}

TEST_F(GridCommandsTest, FastLookupFindsCyrillicWithoutRegardToCase) {
  MakeStore(Rows());
  Start();
  TKADaoDBGrid* grid = Form().Controls().AccountsKADaoDBGrid;
  // Makes NAME the current column before typing.
  grid->setCurrentIndex(grid->Model()->index(0, grid->horizontalHeader()->logicalIndex(grid->ColumnIndex("NAME"))));
  QTest::keyClicks(grid, QStringLiteral("b"));
  EXPECT_EQ(Dm().Account->RecNo(), 0) << "off: typing moves nothing";
  Key(grid, Qt::Key_L);
  EXPECT_TRUE(grid->FastLookup());
  // Matches row 1 whatever the case of the typed letters. The status shows the text typed so far.
  Type(grid, QString::fromUtf8("\xD0\xB1\xD0\x90"));  // "бА"
  EXPECT_EQ(Dm().Account->RecNo(), 1);
  EXPECT_NE(Form().StatusText().indexOf(QString::fromUtf8("\xD0\xB1\xD0\x90")), -1) << Status();
  QTest::keyClick(grid, Qt::Key_Escape);
  EXPECT_TRUE(grid->LookupText().isEmpty());
  // "BANK" finds row 2, named "bank two", ignoring case.
  QTest::keyClicks(grid, QStringLiteral("BANK"));
  EXPECT_EQ(Dm().Account->RecNo(), 2);
  // The text grows to "BANKzz". Nothing matches, so the row stays.
  QTest::keyClicks(grid, QStringLiteral("zz"));
  EXPECT_EQ(Dm().Account->RecNo(), 2) << "no match: the row stays";
  Key(grid, Qt::Key_L);
  EXPECT_FALSE(grid->FastLookup());
}

TEST_F(GridCommandsTest, CutAsksWithTheCountAndOnlyYesCopiesAndDeletes) {
  const struct {
    Dialogs::Answer answer;
    bool cut;
  } cases[] = {{Dialogs::Answer::Yes, true}, {Dialogs::Answer::No, false}, {Dialogs::Answer::Cancel, false}};
  // Each answer runs on a fresh store. Only Yes cuts.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    MakeStore(Rows());
    Start();
    TKADaoDBGrid* grid = Form().Controls().TransactionsKADaoDBGrid;
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Rows 0 and 2 are selected, so the message carries the count 2.
    grid->selectionModel()->select(grid->Model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->selectionModel()->select(grid->Model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dialogs_.threeWayAnswers = {c.answer};
    Key(grid, Qt::Key_X);
    ASSERT_EQ(dialogs_.calls.size(), 1u);
    EXPECT_EQ(dialogs_.calls[0].kind, DialogCall::WarnYesNoCancel);
    // The window's texts are Russian.
    ASSERT_TRUE(text::russianInForce());
    EXPECT_EQ(dialogs_.calls[0].caption, "Внимание");
    EXPECT_EQ(dialogs_.calls[0].text, "Вы собираетесь вырезать записей: 2!\nЭту операцию нельзя будет отменить!\nВы уверены?");
    // After a cut, only transaction 2 remains.
    EXPECT_EQ(Ids(*Dm().Transaction), (c.cut ? std::vector<long long>{2} : std::vector<long long>{1, 2, 3}));
    EXPECT_EQ(QGuiApplication::clipboard()->text() != QStringLiteral("before"), c.cut);
    Stop();
    dialogs_.calls.clear();
    EXPECT_EQ(QueryStore("SELECT COUNT(*) FROM [Transaction]"), c.cut ? 1 : 3);
    // Empties the seeded tables, so the next pass's MakeStore can insert the same IDs again.
    ExecOnStore("DELETE FROM Currency; DELETE FROM Account; DELETE FROM [Transaction];");
  }
}

TEST_F(GridCommandsTest, CopyAndPasteRoundTripAndAPasteIsAllOrNothing) {
  MakeStore(Rows());
  Start();
  TKADaoDBGrid* grid = Form().Controls().TransactionsKADaoDBGrid;
  auto stored = [this] {
    std::vector<std::string> rows;
    TKADaoTable& v = *Dm().Transaction;
    for (int r = 0; r < v.RecordCount(); ++r) {
      std::string row;
      // A fingerprint of each row: every column's text followed by "|".
      for (std::size_t c = 0; c < v.Columns().size(); ++c) row += v.Value(r, static_cast<int>(c)).toText() + "|";
      rows.push_back(row);
    }
    return rows;
  };
  const std::vector<std::string> before = stored();
  // Cuts all three rows and pastes them back. They must be identical, IDs included.
  Key(grid, Qt::Key_A);
  dialogs_.threeWayAnswers = {Dialogs::Answer::Yes};
  Key(grid, Qt::Key_X);
  EXPECT_EQ(Dm().Transaction->RecordCount(), 0);
  Key(grid, Qt::Key_V);
  EXPECT_EQ(stored(), before);
  EXPECT_NE(Status().find('3'), std::string::npos) << Status();

  // Pasting the same rows again: their IDs exist; the box names the ID and nothing is added.
  Key(grid, Qt::Key_V);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].text.find("ID 1"), std::string::npos) << Errors()[0].text;
  EXPECT_EQ(stored(), before);

  // Text from a spreadsheet into the currencies: a header, then a bad value on line 3.
  TKADaoDBGrid* currencies = Form().Controls().CurrenciesKADaoDBGrid;
  const QString header = currencies->ColumnTitle(0) + u'\t' + currencies->ColumnTitle(1) + u'\n';
  QGuiApplication::clipboard()->setText(header + QStringLiteral("EUR\t2.5\nGBP\tlots\n"));
  Key(currencies, Qt::Key_V);
  ASSERT_EQ(Errors().size(), 2u);
  EXPECT_NE(Errors()[1].text.find("lots"), std::string::npos) << Errors()[1].text;
  EXPECT_NE(Errors()[1].text.find('3'), std::string::npos) << Errors()[1].text;
  EXPECT_EQ(Dm().Currency->RecordCount(), 2);
  QGuiApplication::clipboard()->setText(header + QStringLiteral("EUR\t2.5\n"));
  Key(currencies, Qt::Key_V);
  EXPECT_EQ(Dm().Currency->RecordCount(), 3);
  // IDs 1 and 3 are taken, so EUR gets 4, one past the highest.
  EXPECT_EQ(Dm().Currency->Lookup("NAME", Variant::fromText("EUR"), "ID").integer(), 4) << "the next free ID";
  EXPECT_GE(Form().Controls().TransactionsTotalCurrencyDBLookupComboBox->findText(QStringLiteral("EUR")), 0)
      << "the lookup boxes follow";
  // Exact rows of one table are not pasted into another: the plain text is.
  Key(grid, Qt::Key_C);
  Key(currencies, Qt::Key_V);
  EXPECT_EQ(Errors().size(), 3u);
  EXPECT_EQ(Dm().Currency->RecordCount(), 3);
}

TEST_F(GridCommandsTest, MailHandsAnHtmlFileToTheMailProgramOrSaysThereIsNone) {
  MakeStore(Rows());
  Start();
  TKADaoDBGrid* grid = Form().Controls().CurrenciesKADaoDBGrid;
  // The mailed HTML escapes the quotes and shows the rate with four places.
  Key(grid, Qt::Key_T);
  ASSERT_EQ(dialogs_.calls.size(), 1u);
  EXPECT_EQ(dialogs_.calls[0].kind, DialogCall::Mail);
  EXPECT_NE(dialogs_.mailedBytes.find("<td>Rub &quot;x&quot;, y</td><td>0.0313</td>"), std::string::npos)
      << dialogs_.mailedBytes;
  EXPECT_TRUE(Errors().empty());
  dialogs_.mailResult = false;
  Key(grid, Qt::Key_T);
  ASSERT_EQ(Errors().size(), 1u);
  // The error names the file path that the mail call carried.
  EXPECT_NE(Errors()[0].text.find(dialogs_.calls[1].text), std::string::npos) << "names where the table is";
}

TEST_F(GridCommandsTest, SizingGuidsAndTheIndexFrameSwitch) {
  MakeStore(Rows());
  Start();
  TKADaoDBGrid* grid = Form().Controls().CurrenciesKADaoDBGrid;
  Form().Controls().MainPageControl->setCurrentIndex(3);
  const ColumnLayout before = grid->Columns();
  // Ctrl+Z sizes the name column at least as wide as its longest name. Pressing it again restores
  // the designed widths.
  Key(grid, Qt::Key_Z);
  EXPECT_TRUE(grid->AutoSizeColumns());
  const int nameWidth = grid->horizontalHeader()->sectionSize(grid->horizontalHeader()->logicalIndex(0));
  EXPECT_GE(nameWidth, grid->fontMetrics().horizontalAdvance(QStringLiteral("Rub \"x\", y")));
  Key(grid, Qt::Key_Z);
  EXPECT_FALSE(grid->AutoSizeColumns());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(grid->ColumnWidth(static_cast<int>(i)), before[i].width);

  // Ctrl+G shows GUIDs and says so in the status. Ctrl+R frames the index fields, indexed by ID
  // here.
  Key(grid, Qt::Key_G);
  EXPECT_TRUE(grid->ShowGuids());
  EXPECT_NE(Status().find("GUID"), std::string::npos) << Status();
  Key(grid, Qt::Key_R);
  EXPECT_TRUE(grid->FrameIndexFields());
  EXPECT_EQ(grid->IndexFieldName(), "ID");
  Key(grid, Qt::Key_R);
  EXPECT_FALSE(grid->FrameIndexFields());
}

TEST_F(GridCommandsTest, TheCommandsWaitWhileARowIsBeingEdited) {
  MakeStore(Rows());
  Start();
  TKADaoDBGrid* grid = Form().Controls().CurrenciesKADaoDBGrid;
  // Edit puts the table in edit mode. No command key may then open a dialog, switch a mode or
  // paste.
  Dm().Currency->Edit();
  QGuiApplication::clipboard()->setText(QStringLiteral("EUR\t2\n"));
  for (Qt::Key key : {Qt::Key_S, Qt::Key_T, Qt::Key_O, Qt::Key_I, Qt::Key_X, Qt::Key_V, Qt::Key_Z, Qt::Key_L,
                      Qt::Key_G, Qt::Key_R}) {
    SCOPED_TRACE(key);
    Key(grid, key);
    EXPECT_TRUE(dialogs_.calls.empty());
  }
  EXPECT_FALSE(grid->AutoSizeColumns() || grid->FastLookup() || grid->ShowGuids() || grid->FrameIndexFields());
  Dm().Currency->Cancel();
  // Still two rows after Cancel, so the EUR on the clipboard was never pasted.
  EXPECT_EQ(Dm().Currency->RecordCount(), 2);
}

}  // namespace
}  // namespace quillet::app::testing
