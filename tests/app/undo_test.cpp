// File > Undo last import or clear: enabled with a previous copy, asks naming the copy's
// time and size, and refreshes the window as an import does.
#include <gtest/gtest.h>

#include <QAction>
#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <sys/stat.h>

#include "app/dbcontrols.h"
#include "app/grid.h"
#include "app/mainform.h"
#include "app_fixture.h"
#include "store/previous.h"

namespace quillet::app::testing {
namespace {

const std::string kRows =
    "INSERT INTO Currency VALUES (1, 'USD', 1.0), (2, 'EUR', 2.0);"
    "INSERT INTO Account VALUES (10, 0, 1, 1, 1, 'Wallet', NULL);"
    "INSERT INTO CustomNames VALUES ('Purpose'), ('Who'), ('Where'), ('How');"
    "INSERT INTO [Transaction] (ID, ACC_TO_ID, AMOUNT, CURRENCY_ID, FOWNCURRENCY) VALUES"
    " (1, 10, 100, 1, 0), (2, 10, 50, 2, 0);"
    "INSERT INTO _AllFilters (BALANCE_CURRENCY, ACC_TO_ID) VALUES (1, 10);";

class UndoTest : public AppTest {
 protected:
  QAction* Undo() { return Form().Controls().Undolastimportorclear1; }
  bool UndoEnabledInMenu() {
    emit Form().Controls().File1->aboutToShow();
    return Undo()->isEnabled();
  }
  int Transactions() { return Dm().Transaction->RecordCount(); }
};

TEST_F(UndoTest, TheCommandSitsInTheFileMenuWithItsRussianTextAndNeedsACopy) {
  MakeStore(kRows);
  Start();
  TMainForm& f = Form();
  const MainFormControls& c = f.Controls();
  ASSERT_NE(Undo(), nullptr);
  const QList<QAction*> items = c.File1->actions();
  const qsizetype at = items.indexOf(Undo());
  ASSERT_GE(at, 0);
  EXPECT_GT(items.indexOf(c.Language1), -1);
  EXPECT_LT(at, items.indexOf(c.Exit1));  // with the commands, before Exit
  EXPECT_TRUE(items.value(at + 1)->isSeparator());
  EXPECT_FALSE(UndoEnabledInMenu());
  // The text of the set in force, taken when the menu opens.
  EXPECT_EQ(Undo()->text(), QString::fromUtf8("О&тменить последний импорт или очистку"));
  // Disabled, it does nothing; its handler run all the same asks nothing and changes nothing.
  dialogs_.calls.clear();
  Undo()->trigger();
  EXPECT_THROW(f.Undolastimportorclear1Click(), NoPreviousCopy);
  EXPECT_TRUE(dialogs_.calls.empty());
  EXPECT_EQ(Transactions(), 2);
}

TEST_F(UndoTest, UndoAfterAClearAsksThenBringsEverythingBackAndASecondUndoReturns) {
  MakeStore(kRows);
  Start();
  TMainForm& f = Form();
  const MainFormControls& c = f.Controls();
  EXPECT_EQ(c.TransactionsTotalEdit->text(), "200.00");
  dialogs_.answers = {true};
  c.ClearAllTables->click();
  EXPECT_EQ(Transactions(), 0);
  EXPECT_EQ(c.TransactionsTotalEdit->text(), "0.00");
  EXPECT_TRUE(Undo()->isEnabled());  // at once, without opening the menu
  EXPECT_TRUE(UndoEnabledInMenu());

  struct stat st {};
  ASSERT_EQ(::stat(PreviousCopyPath(StorePath()).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const QString made = QLocale().toString(QDateTime::fromSecsSinceEpoch(st.st_mtime), QLocale::ShortFormat);

  // Declined: nothing changes.
  dialogs_.calls.clear();
  dialogs_.answers = {false};
  Undo()->trigger();
  ASSERT_EQ(dialogs_.calls.size(), 1u);
  const DialogCall question = dialogs_.calls[0];
  EXPECT_EQ(question.kind, DialogCall::Confirm);
  EXPECT_EQ(question.caption, text::message(text::MsgConfirmationCaption));
  EXPECT_EQ(question.text.rfind("Отменить последний импорт или очистку?", 0), 0u) << question.text;
  EXPECT_NE(question.text.find("сделанной " + made.toStdString() + "; транзакций в ней: 2"), std::string::npos)
      << question.text;
  EXPECT_EQ(Transactions(), 0);

  // Confirmed: the rows, the total, the custom names and the lookup boxes come back.
  dialogs_.calls.clear();
  dialogs_.answers = {true};
  Undo()->trigger();
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Transactions(), 2);
  EXPECT_EQ(c.TransactionsKADaoDBGrid->model()->rowCount(), 2);
  EXPECT_EQ(c.TransactionsTotalEdit->text(), "200.00");
  EXPECT_TRUE(c.Category1DBCheckBox->text().startsWith("Purpose")) << c.Category1DBCheckBox->text().toStdString();
  EXPECT_EQ(c.AccToDBLookupComboBox->currentText(), "Wallet");
  EXPECT_TRUE(f.StatusText().startsWith(QString::fromUtf8("Данные возвращены к состоянию на ") + made))
      << f.StatusText().toStdString();
  EXPECT_NE(f.StatusText().indexOf(QString::fromUtf8("(транзакций: 2)")), -1);

  // The cleared store became the copy: a second undo returns to it.
  dialogs_.calls.clear();
  dialogs_.answers = {true};
  Undo()->trigger();
  ASSERT_EQ(dialogs_.calls.size(), 1u);
  EXPECT_NE(dialogs_.calls[0].text.find("транзакций в ней: 0"), std::string::npos) << dialogs_.calls[0].text;
  EXPECT_EQ(Transactions(), 0);
  EXPECT_EQ(c.TransactionsTotalEdit->text(), "0.00");
  Stop();
  EXPECT_EQ(QueryStore("SELECT count(*) FROM [Transaction]"), 0);
}

// Reopening the store for the undo opens every view and then filters the transactions: the
// grid reads its rows once, after the filter, not at every view.
TEST_F(UndoTest, TheTransactionGridFollowsTheReopenedStoreOnce) {
  MakeStore(kRows);
  Start();
  const MainFormControls& c = Form().Controls();
  dialogs_.answers = {true};
  c.ClearAllTables->click();
  QSignalSpy resets(c.TransactionsKADaoDBGrid->model(), &QAbstractItemModel::modelReset);
  dialogs_.answers = {true};
  Undo()->trigger();
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(c.TransactionsKADaoDBGrid->model()->rowCount(), 2);
  EXPECT_EQ(resets.count(), 1);
}

}  // namespace
}  // namespace quillet::app::testing
