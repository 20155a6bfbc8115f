// The filter panel's refresh in the window: every control narrows the transactions, hides
// the columns of the conditions in force and updates the total; and the report it writes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "analysis/filter.h"
#include "analysis/report.h"
#include "app/controltexts.h"
#include "app/dbcontrols.h"
#include "app/grid.h"
#include "app_fixture.h"
#include "store/fieldtext.h"
#include "text/messages.h"

namespace quillet::app::testing {
namespace {

// "Банк" in the handheld's code page.
constexpr const char* kBank = "CAST(X'C1E0EDEA' AS TEXT)";
// UTF-8 text of the same account name as kBank, used to pick that account in the combo box by its
// shown text and to match it in the written report.
const QString kBankText = QString::fromUtf8("\xD0\x91\xD0\xB0\xD0\xBD\xD0\xBA");

// 15 August 2002 is day 37483.
std::string Rows() {
  // Builds the store: three currencies (USD rate 1, EUR rate 2, Tiny rate 0.0001), two accounts
  // (10 Wallet, 11 the kBank name), and three transactions. Transaction 2 falls at 10:00 on day
  // 37483 (37483 + 10/24 ≈ 37483.417) and has a CR LF in its notes. Transaction 3 uses its own
  // rate 0.5 (FOWNCURRENCY 1), has a NULL billable mark and notes with quotes and a bare LF. One
  // _AllFilters row sets USD as the total currency with no condition enabled.
  return std::string(
             "INSERT INTO Currency VALUES (1, 'USD', 1.0), (2, 'EUR', 2.0), (3, 'Tiny', 0.0001);"
             "INSERT INTO Account VALUES (10, 0, 1, 1, 1, 'Wallet', NULL), (11, 0, 1, 1, 1, ") +
         kBank +
         ", NULL);"
         "INSERT INTO [Transaction] (ID, ACC_TO_ID, AMOUNT, CURRENCY_ID, CURRENCY_RATE, FOWNCURRENCY, FBILLABLE, "
         "DATE, NOTES) VALUES"
         " (1, 10, 100, 1, NULL, 0, 1, 37483, 'plain'),"
         " (2, 10, 50, 2, NULL, 0, 0, 37483 + 10.0 / 24, 'two' || char(13, 10) || 'lines'),"
         " (3, 11, 10, 2, 0.5, 1, NULL, 37482, 'say \"hi\"' || char(10) || 'bye');"
         "INSERT INTO _AllFilters (BALANCE_CURRENCY) VALUES (1);";
}

// The ten columns that a condition in force hides; the tests check each of them is visible when
// nothing filters.
constexpr const char* kFiltered[10] = {"AccountToName", "AccountFromName", "Category1Name", "Category2Name",
                                       "Category3Name", "Category4Name",   "CurrencyName",  "FRECEIPT",
                                       "FBILLABLE",     "FCLEARED"};

class FilterPanelTest : public AppTest {
 protected:
  // Creates the store from the SQL before starting the window, so the window reads these rows and
  // the stored filter state as it opens.
  TMainForm& StartWith(const std::string& sql) {
    MakeStore(sql);
    Start();
    return Form();
  }
  // Collects the ID of each record the filtered Transaction table still holds, in record order, so
  // a test can compare the whole visible set at once.
  std::vector<int> ShownIds() {
    std::vector<int> ids;
    TKADaoTable& v = *Dm().Transaction;
    for (int r = 0; r < v.RecordCount(); ++r) ids.push_back(static_cast<int>(v.FieldByName("ID").ValueAt(r).integer()));
    return ids;
  }
  // Looks the column up by field name, so the check holds even after columns have been moved.
  bool Visible(const char* field) {
    TKADaoDBGrid* g = Form().Controls().TransactionsKADaoDBGrid;
    return g->ColumnVisible(g->ColumnIndex(field));
  }
  // Setting the index alone does not emit activated in Qt, so the signal is emitted by hand to run
  // the window's handler. ASSERT returns from Pick only, so the calling test carries on after
  // recording the failure.
  static void Pick(TDBLookupComboBox* box, const QString& text) {
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
  }
  static void Choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  // Sends a focus-out event straight to the widget, so the edit's leaving logic runs without the
  // window needing real focus.
  static void Leave(QWidget* w) {
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &leave);
  }
  QString Total() { return Form().Controls().TransactionsTotalEdit->text(); }
  // Keeps only the error boxes from the recorded dialog calls; other dialogs, such as the save
  // dialog, are left out.
  std::vector<DialogCall> ErrorsShown() {
    std::vector<DialogCall> out;
    for (const DialogCall& c : dialogs_.calls)
      if (c.kind == DialogCall::Error) out.push_back(c);
    return out;
  }
};

using Ids = std::vector<int>;

TEST_F(FilterPanelTest, StartUpShowsEverythingAndTheTotal) {
  TMainForm& f = StartWith(Rows());
  EXPECT_EQ(ShownIds(), (Ids{1, 2, 3}));
  // Each transaction is converted to the stored total currency USD.
  EXPECT_EQ(Total(), "205.00");  // 100 + 50 x 2 + 10 x 0.5
  for (const char* c : kFiltered) EXPECT_TRUE(Visible(c)) << c;
  // The table counts as filtered even with no condition enabled.
  EXPECT_TRUE(Dm().Transaction->Filtered());
  EXPECT_TRUE(f.Controls().TransactionsTotalEdit->isReadOnly());
  EXPECT_TRUE(ErrorsShown().empty());
}

TEST_F(FilterPanelTest, StoredConditionsApplyAtStartUp) {
  // The currency value is stored but CURRENCY_ENABLED is not set, so only the account and billable
  // conditions apply. Billable 1 is the "no" choice (index 1 of the combo), so transaction 1
  // (billable) and transaction 3 (to the other account) drop out.
  StartWith(Rows() +
            "UPDATE _AllFilters SET ACC_TO_ENABLED = 1, ACC_TO_ID = 10, FBILLABLE = 1, CURRENCY_ID = 2, "
            "BALANCE_CURRENCY = 2;");
  EXPECT_EQ(ShownIds(), (Ids{2}));  // to Wallet, not billable
  EXPECT_EQ(Total(), "50.00");      // in EUR
  EXPECT_FALSE(Visible("AccountToName"));
  EXPECT_FALSE(Visible("FBILLABLE"));
  EXPECT_TRUE(Visible("CurrencyName")) << "its condition is off";
  EXPECT_TRUE(Visible("DATE"));
}

TEST_F(FilterPanelTest, EveryControlRefreshes) {
  TMainForm& f = StartWith(Rows());
  // Only transaction 3 goes to account 11. The total is then 10 x 0.5 = 5.00 USD.
  Pick(f.Controls().AccToDBLookupComboBox, kBankText);  // value alone: no condition yet
  EXPECT_EQ(ShownIds(), (Ids{1, 2, 3}));
  f.Controls().AccToDBCheckBox->click();
  EXPECT_EQ(ShownIds(), (Ids{3}));
  EXPECT_EQ(Total(), "5.00");
  EXPECT_FALSE(Visible("AccountToName"));
  Pick(f.Controls().AccToDBLookupComboBox, "Wallet");
  EXPECT_EQ(ShownIds(), (Ids{1, 2}));
  // Clicking again turns the condition off, so all three rows return and the column shows again,
  // whatever account is still chosen.
  f.Controls().AccToDBCheckBox->click();
  EXPECT_EQ(ShownIds(), (Ids{1, 2, 3}));
  EXPECT_TRUE(Visible("AccountToName"));

  // Billable "no": empty marks match neither.
  Choose(f.Controls().BillableComboBox, 1);
  // Transaction 3's NULL mark is neither 0 nor 1, so it is dropped both for "no" here and for
  // "yes" at index 2; index 0 removes the condition.
  EXPECT_EQ(ShownIds(), (Ids{2}));
  EXPECT_FALSE(Visible("FBILLABLE"));
  Choose(f.Controls().BillableComboBox, 2);
  EXPECT_EQ(ShownIds(), (Ids{1}));
  Choose(f.Controls().BillableComboBox, 0);
  EXPECT_EQ(ShownIds(), (Ids{1, 2, 3}));
  EXPECT_TRUE(Visible("FBILLABLE"));

  // The currency.
  Pick(f.Controls().CurrencyDBLookupComboBox, "EUR");
  // Transactions 2 and 3 are in EUR, whatever rate they use.
  f.Controls().CurrencyDBCheckBox->click();
  EXPECT_EQ(ShownIds(), (Ids{2, 3}));
  EXPECT_FALSE(Visible("CurrencyName"));
  EXPECT_TRUE(ErrorsShown().empty());
}

TEST_F(FilterPanelTest, ShowFilteredColumnsKeepsThemVisible) {
  // FCLEARED 2 asks for cleared transactions, and no row sets that mark, so the view is empty and
  // the total is 0.00.
  TMainForm& f = StartWith(Rows() + "UPDATE _AllFilters SET ACC_TO_ENABLED = 1, ACC_TO_ID = 10, FCLEARED = 2;");
  EXPECT_FALSE(Visible("AccountToName"));
  EXPECT_FALSE(Visible("FCLEARED"));
  f.Controls().Showfilteredcolumns1->setChecked(true);
  // Calls the refresh directly after changing the menu option. The stored account condition stays
  // on, as the hidden column later shows.
  f.AccToDBCheckBoxClick();
  for (const char* c : kFiltered) EXPECT_TRUE(Visible(c)) << c;
  EXPECT_EQ(ShownIds(), Ids{}) << "no transaction is cleared";
  EXPECT_EQ(Total(), "0.00");
  f.Controls().Showfilteredcolumns1->setChecked(false);
  f.AccToDBCheckBoxClick();
  EXPECT_FALSE(Visible("AccountToName"));
  EXPECT_FALSE(Visible("FCLEARED"));
  EXPECT_TRUE(Visible("FRECEIPT"));
}

// Billable 2 is the "yes" choice, which keeps transaction 1. The filter string is just the field
// name.
TEST_F(FilterPanelTest, ConditionWithoutValueIsAnErrorAndChangesNothing) {
  TMainForm& f = StartWith(Rows() + "UPDATE _AllFilters SET FBILLABLE = 2;");
  EXPECT_EQ(ShownIds(), (Ids{1}));
  const QString total = Total();
  // Enabling the account condition with no account stored raises the conversion error. The
  // previous filter, total and columns stay in place.
  f.Controls().AccToDBCheckBox->click();
  const auto errors = ErrorsShown();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, "Invalid variant type conversion");
  EXPECT_EQ(ShownIds(), (Ids{1}));
  EXPECT_EQ(Dm().Transaction->Filter(), "FBILLABLE");
  EXPECT_EQ(Total(), total);
  EXPECT_TRUE(Visible("AccountToName")) << "columns as they were";
  // Picking an account then filters.
  Pick(f.Controls().AccToDBLookupComboBox, kBankText);
  EXPECT_EQ(ShownIds(), Ids{});
  // Conditions are joined with AND, the account first. Transaction 1, the only billable one, goes
  // to Wallet, so nothing is left.
  EXPECT_EQ(Dm().Transaction->Filter(), "ACC_TO_ID = 11 AND FBILLABLE");
  EXPECT_FALSE(Visible("AccountToName"));
  EXPECT_EQ(ErrorsShown().size(), 1u);
}

TEST_F(FilterPanelTest, AnotherTotalCurrencyKeepsTheRows) {
  TMainForm& f = StartWith(Rows());
  // Moves to the last row so the check below can show that changing the total currency re-reads
  // the table and lands on the first row.
  Dm().Transaction->Last();
  Pick(f.Controls().TransactionsTotalCurrencyDBLookupComboBox, "EUR");
  // In EUR (rate 2): 100 USD / 2 = 50, plus 50 EUR, plus 10 x 0.5 / 2 = 2.5, giving 102.50.
  EXPECT_EQ(Total(), "102.50");
  EXPECT_EQ(ShownIds(), (Ids{1, 2, 3}));
  EXPECT_EQ(Dm().Transaction->RecNo(), 0) << "re-read, on the first row";
  Pick(f.Controls().TransactionsTotalCurrencyDBLookupComboBox, "Tiny");
  EXPECT_EQ(Total(), "0.00");
}

TEST_F(FilterPanelTest, TheDateEditsTakeTypedDates) {
  TMainForm& f = StartWith(Rows());
  // Enabling the date condition with no stored date gives the same conversion error as the account
  // case.
  f.Controls().ToDateDBCheckBox->click();  // no date yet
  ASSERT_EQ(ErrorsShown().size(), 1u);
  EXPECT_EQ(ErrorsShown()[0].text, "Invalid variant type conversion");
  EXPECT_EQ(f.Controls().ToDateDBEdit->text(), "") << "an empty value shows empty";
  QTest::keyClick(f.Controls().ToDateDBEdit, Qt::Key_Up);
  EXPECT_EQ(f.Controls().ToDateDBEdit->text(), "") << "no stepping to some earliest date";
  QTest::keyClicks(f.Controls().ToDateDBEdit, "1 Aug 2002");
  EXPECT_EQ(f.Controls().ToDateDBEdit->text(), "1 Aug 2002") << "typed as it stands, blanks included";
  f.Controls().ToDateDBEdit->clear();

  // 15 August 2002 as the user's short date: 10:00 that day is past it, midnight is not.
  f.Controls().ToDateDBEdit->setText(QDate(2002, 8, 15).toString(f.Controls().ToDateDBEdit->displayFormat()));
  Leave(f.Controls().ToDateDBEdit);
  EXPECT_EQ(ShownIds(), (Ids{1, 3}));
  EXPECT_EQ(Dm().Transaction->Filter(), "DATE <= 37483");

  // YYYY-MM-DD, and the field shows it in the short format once left.
  f.Controls().ToDateDBEdit->setText("2002-08-14");
  Leave(f.Controls().ToDateDBEdit);
  EXPECT_EQ(ShownIds(), (Ids{3}));
  EXPECT_EQ(f.Controls().ToDateDBEdit->date(), QDate(2002, 8, 14));
  EXPECT_EQ(f.Controls().ToDateDBEdit->text(), QDate(2002, 8, 14).toString(f.Controls().ToDateDBEdit->displayFormat()));

  // Text that is no date is refused, with its error; nothing is stored or filtered.
  const std::size_t before = ErrorsShown().size();
  // The refused text stays in the edit, while the stored DATE_TO keeps the last good value, 37482.
  f.Controls().ToDateDBEdit->setText("1 Aug x");
  Leave(f.Controls().ToDateDBEdit);
  ASSERT_EQ(ErrorsShown().size(), before + 1);
  EXPECT_EQ(ErrorsShown().back().text, "'1 Aug x' is not a valid date");
  EXPECT_EQ(f.Controls().ToDateDBEdit->text(), "1 Aug x") << "kept for mending";
  EXPECT_EQ(Dm().AllFiltersDATE_TO->AsDateTime(), 37482.0);
  EXPECT_EQ(ShownIds(), (Ids{3}));

  // Emptied: the stored value is empty, and the condition cannot be converted.
  f.Controls().ToDateDBEdit->setText("");
  Leave(f.Controls().ToDateDBEdit);
  EXPECT_TRUE(Dm().AllFiltersDATE_TO->IsNull());
  EXPECT_EQ(ErrorsShown().back().text, "Invalid variant type conversion");
}

TEST_F(FilterPanelTest, ANonDateKeepsTheFocus) {
  TMainForm& f = StartWith(Rows());
  f.Controls().MainPageControl->setCurrentWidget(f.Controls().TransactionsTabSheet);
  f.activateWindow();
  QApplication::setActiveWindow(&f);
  f.Controls().FromDateDBEdit->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  // Focus needs an active window; where the platform grants none, the focus checks below could not
  // hold, so the test is skipped.
  if (!f.Controls().FromDateDBEdit->hasFocus()) GTEST_SKIP() << "the platform gives no focus";
  // Month 13 and day 32 make the text no date, so moving the focus away must fail and leave
  // DATE_FROM NULL.
  f.Controls().FromDateDBEdit->setText("32.13.2002");
  f.Controls().AccToDBLookupComboBox->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  ASSERT_EQ(ErrorsShown().size(), 1u);
  EXPECT_EQ(ErrorsShown()[0].text, "'32.13.2002' is not a valid date");
  EXPECT_TRUE(f.Controls().FromDateDBEdit->hasFocus()) << "refused to be left";
  EXPECT_TRUE(Dm().AllFiltersDATE_FROM->IsNull());
  // Mended, it can be left.
  f.Controls().FromDateDBEdit->setText("2002-08-01");
  f.Controls().AccToDBLookupComboBox->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_FALSE(f.Controls().FromDateDBEdit->hasFocus());
  // 1 August 2002 is 14 days before day 37483, so it is 37469.
  EXPECT_EQ(Dm().AllFiltersDATE_FROM->AsDateTime(), 37469.0);
  EXPECT_EQ(ErrorsShown().size(), 1u);
}

// Two-digit years land in 2002 for 02 and 1997 for 97. ISO dates with blanks around them parse
// whatever the format. An impossible day, a word or an empty text give an invalid QDate.
TEST_F(FilterPanelTest, DateParsingForms) {
  const struct {
    const char* text;
    const char* format;
    QDate date;
  } cases[] = {
      {"01.08.2002", "dd.MM.yyyy", QDate(2002, 8, 1)}, {"1.8.2002", "dd.MM.yyyy", QDate(2002, 8, 1)},
      {"1.8.02", "dd.MM.yyyy", QDate(2002, 8, 1)},     {"1.8.97", "dd.MM.yyyy", QDate(1997, 8, 1)},
      {"8/1/2002", "M/d/yyyy", QDate(2002, 8, 1)},     {"2002-08-01", "dd.MM.yyyy", QDate(2002, 8, 1)},
      {" 2002-08-01 ", "M/d/yyyy", QDate(2002, 8, 1)}, {"31.02.2002", "dd.MM.yyyy", QDate()},
      {"tomorrow", "dd.MM.yyyy", QDate()},             {"", "dd.MM.yyyy", QDate()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TDBDateEdit::parseDate(QString::fromUtf8(c.text), QString::fromUtf8(c.format)), c.date);
  }
}

// ---------------------------------------------------------------- the report

class ReportTest : public FilterPanelTest {
 protected:
  // Answers the save dialog with a file and a type (0 text, 1 comma-separated).
  void Answer(const std::string& path, int type) {
    // Returning true makes the dialog count as accepted with the chosen file and type; the index
    // picks from the dialog's own name filters.
    dialogs_.fileDialog = [path, type](QFileDialog& d) {
      d.selectNameFilter(d.nameFilters().value(type));
      d.selectFile(QString::fromStdString(path));
      return true;
    };
  }
  // Only these columns visible, in this order.
  void ShowColumns(std::initializer_list<const char*> fields) {
    TKADaoDBGrid* g = Form().Controls().TransactionsKADaoDBGrid;
    for (int i = 0; i < g->ColumnCount(); ++i) g->SetColumnVisible(i, false);
    int to = 0;
    for (const char* field : fields) {
      g->MoveColumn(g->ColumnIndex(field), to++);
      g->SetColumnVisible(g->ColumnIndex(field), true);
    }
  }
  std::string Title(const char* field) {
    TKADaoDBGrid* g = Form().Controls().TransactionsKADaoDBGrid;
    return g->ColumnTitle(g->ColumnIndex(field)).toStdString();
  }
  // The report's last lines: after a blank line, the total label, value and currency. Text joins
  // them with spaces; comma-separated quotes each and puts no comma after the last.
  std::string Footer(bool text) {
    const TMainForm& f = Form();
    const std::string a = f.Controls().TransactionsTotalLabel->text().toStdString(), b = Total().toStdString(),
                      c = f.Controls().TransactionsTotalCurrencyDBLookupComboBox->currentText().toStdString();
    return text ? "\r\n\r\n" + a + " " + b + " " + c + "\r\n" : "\r\n\r\n\"" + a + "\",\"" + b + "\",\"" + c + "\"\r\n";
  }
};

TEST_F(ReportTest, TextLayoutWithFilterLinesAndFooter) {
  // Wallet, from 1 August and not billable leave only transaction 2; the stored date 37469 shows
  // as that day in the edit.
  TMainForm& f = StartWith(Rows() + "UPDATE _AllFilters SET ACC_TO_ENABLED = 1, ACC_TO_ID = 10, DATE_FROM = 37469, "
                                    "DATE_FROM_ENABLED = 1, FBILLABLE = 1;");
  ASSERT_EQ(ShownIds(), (Ids{2}));
  // The columns of the conditions in force are hidden, and stay out of the report.
  EXPECT_FALSE(Visible("AccountToName"));
  EXPECT_FALSE(Visible("FBILLABLE"));
  ShowColumns({"NOTES", "AMOUNT"});
  const std::string path = home_->file("report.txt");
  Answer(path, 0);
  f.Controls().Exportreport1->trigger();
  ASSERT_TRUE(ErrorsShown().empty());
  const std::string from = f.Controls().FromDateDBEdit->text().toStdString();
  EXPECT_EQ(from, QDate(2002, 8, 1).toString(f.Controls().FromDateDBEdit->displayFormat()).toStdString());
  // In text layout each cell is a tab, the value and a semicolon, with notes written as stored, CR
  // LF included. A blank line follows the header, then come two blank lines, the filter lines as
  // caption, colon and value in the order date, account, billable, and the footer.
  const std::string expected = "\t" + Title("NOTES") + ";\t" + Title("AMOUNT") + ";\r\n\r\n" +  //
                               "\ttwo\r\nlines;\t50;\r\n" +                                      //
                               "\r\n\r\n" +                                                       //
                               f.Controls().FromDateDBCheckBox->text().toStdString() + ": " + from + "\r\n" +
                               Title("AccountToName") + ": Wallet\r\n" +  //
                               Title("FBILLABLE") + ": " + f.Controls().BillableComboBox->currentText().toStdString() + "\r\n" +
                               Footer(true);
  EXPECT_EQ(ReadFileBytes(path), expected);
  EXPECT_EQ(f.StatusText().toStdString(), text::message(text::MsgReportExported) + path + "\"");
  // Writing walks the rows and leaves the cursor on the last one.
  EXPECT_EQ(Dm().Transaction->RecNo(), Dm().Transaction->RecordCount() - 1) << "left on the last row";
  EXPECT_FALSE(Dm().Transaction->BatchMode());
  // The filter state was stored.
  EXPECT_EQ(Dm().AllFilters->state(), TKADaoTable::State::Browse);

  // The dialog, made on first use, with its designed settings.
  const QFileDialog* d = f.Controls().ReportSaveDialog;
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->isVisible());
  EXPECT_FALSE(d->windowTitle().isEmpty());
  EXPECT_EQ(d->nameFilters().size(), 2);
  EXPECT_EQ(d->defaultSuffix(), "txt");
  EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_FALSE(d->testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_TRUE(d->isSizeGripEnabled());
}

// The comma-separated type is chosen although the file name ends in .txt, and the type decides the
// layout.
TEST_F(ReportTest, CommaSeparatedTypeWinsOverATxtName) {
  TMainForm& f = StartWith(Rows());
  ShowColumns({"AccountToName", "NOTES"});
  const std::string path = home_->file("named.txt");
  Answer(path, 1);
  f.Controls().Exportreport1->trigger();
  ASSERT_TRUE(ErrorsShown().empty());
  // Values between quotes unchanged, line breaks inside them as CR LF, a comma after each cell.
  const std::string expected = "\"" + Title("AccountToName") + "\",\"" + Title("NOTES") + "\",\r\n\r\n" +
                               "\"Wallet\",\"plain\",\r\n" +                                           //
                               "\"Wallet\",\"two\r\nlines\",\r\n" +                                    //
                               "\"" + kBankText.toStdString() + "\",\"say \"hi\"\r\nbye\",\r\n" +  //
                               "\r\n\r\n" + Footer(false);
  EXPECT_EQ(ReadFileBytes(path), expected);
  // The dialog keeps the chosen type for the next export.
  EXPECT_EQ(f.Controls().ReportSaveDialog->nameFilters().indexOf(f.Controls().ReportSaveDialog->selectedNameFilter()), 1);
}

TEST_F(ReportTest, NoRowsShownGivesHeaderFilterLinesAndFooter) {
  // No row is cleared, so the body is empty: after the header's blank line come only the two
  // separating line ends. The comma-separated filter lines put the colon inside the first quoted
  // cell, currency before cleared.
  TMainForm& f = StartWith(Rows() + "UPDATE _AllFilters SET FCLEARED = 2, CURRENCY_ENABLED = 1, CURRENCY_ID = 2;");
  ASSERT_EQ(ShownIds(), Ids{});
  ShowColumns({"AMOUNT"});
  const std::string path = home_->file("empty.csv");
  Answer(path, 1);
  f.Controls().Exportreport1->trigger();
  const std::string expected = "\"" + Title("AMOUNT") + "\",\r\n\r\n\r\n\r\n" +  //
                               "\"" + Title("CurrencyName") + ":\",\"EUR\"\r\n" +  //
                               "\"" + Title("FCLEARED") + ":\",\"" + f.Controls().ClearedComboBox->currentText().toStdString() +
                               "\"\r\n" + Footer(false);
  EXPECT_EQ(ReadFileBytes(path), expected);
  // With no rows, the footer shows 0.00 in the stored total currency, USD.
  EXPECT_EQ(Footer(false), "\r\n\r\n\"" + f.Controls().TransactionsTotalLabel->text().toStdString() + "\",\"0.00\",\"USD\"\r\n");
}

TEST_F(ReportTest, CancelledOrUnwritableWritesNothing) {
  TMainForm& f = StartWith(Rows());
  const QString status = f.StatusText();
  // A dialog answer of false is a cancel: no status change and no error.
  dialogs_.fileDialog = [](QFileDialog&) { return false; };
  f.Controls().Exportreport1->trigger();
  EXPECT_EQ(f.StatusText(), status);
  EXPECT_TRUE(ErrorsShown().empty());

  // Last() puts the cursor on row index 2 of 3. The failed export must leave it there, since
  // nothing is written.
  Dm().Transaction->Last();
  const std::string path = home_->file("no/such/folder/report.txt");
  Answer(path, 0);
  f.Controls().Exportreport1->trigger();
  const auto errors = ErrorsShown();
  ASSERT_EQ(errors.size(), 1u);
  // The box says why under the message; the status keeps the message alone.
  EXPECT_EQ(errors[0].text.substr(0, errors[0].text.find('\n')), text::message(text::MsgReportError));
  EXPECT_NE(errors[0].text.find('\n'), std::string::npos) << errors[0].text;
  EXPECT_EQ(errors[0].caption, text::message(text::MsgErrorCaption));
  EXPECT_EQ(f.StatusText().toStdString(), text::message(text::MsgReportError));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(Dm().Transaction->RecNo(), 2) << "the view is not touched";
}

TEST_F(ReportTest, ADateBeingTypedIsStoredOrStopsTheReport) {
  TMainForm& f = StartWith(Rows() + "UPDATE _AllFilters SET DATE_FROM_ENABLED = 1, DATE_FROM = 37000;");
  const std::string path = home_->file("typed.txt");
  Answer(path, 0);
  // The typed text is checked before the save dialog opens. The only recorded dialog call is then
  // the error, and no file is made.
  f.Controls().FromDateDBEdit->setText("no date");
  f.Controls().Exportreport1->trigger();
  ASSERT_EQ(ErrorsShown().size(), 1u);
  EXPECT_EQ(ErrorsShown()[0].text, "'no date' is not a valid date");
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(dialogs_.calls.size(), 1u) << "no dialog asked";

  // A good typed date is stored (2002-08-01 as 37469) and posted before the report, so the
  // report's date line shows it.
  f.Controls().FromDateDBEdit->setText("2002-08-01");
  f.Controls().Exportreport1->trigger();
  EXPECT_EQ(ErrorsShown().size(), 1u);
  EXPECT_EQ(Dm().AllFiltersDATE_FROM->AsDateTime(), 37469.0);
  EXPECT_EQ(Dm().AllFilters->state(), TKADaoTable::State::Browse) << "posted";
  const std::string report = ReadFileBytes(path);
  EXPECT_NE(report.find(f.Controls().FromDateDBCheckBox->text().toStdString() + ": " + f.Controls().FromDateDBEdit->text().toStdString() +
                        "\r\n"),
            std::string::npos);
  // The next export offers the last file and type.
  EXPECT_EQ(f.Controls().ReportSaveDialog->selectedFiles().value(0).toStdString(), path);
}

// The report without the window (quillet-cli's) gives the window's rows and total for the
// same stored state and the designed columns.
TEST_F(ReportTest, StandaloneReportHasTheWindowsBodyAndTotal) {
  // Wallet up to day 37483.5 keeps transactions 1 (37483) and 2 (37483.417). The total is in EUR:
  // 100 / 2 + 50 = 100.00.
  TMainForm& f = StartWith(Rows() + "UPDATE _AllFilters SET ACC_TO_ENABLED = 1, ACC_TO_ID = 10, DATE_TO = 37483.5, "
                                    "DATE_TO_ENABLED = 1, BALANCE_CURRENCY = 2;");
  ASSERT_EQ(ShownIds(), (Ids{1, 2}));
  const std::string window = home_->file("window.txt");
  Answer(window, 0);
  f.Controls().Exportreport1->trigger();
  ASSERT_TRUE(ErrorsShown().empty());

  const std::string standalone = home_->file("standalone.txt");
  {
    std::FILE* out = std::fopen(standalone.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    analysis::ReportWriter writer(out, analysis::ReportLayout::Text);
    // The stored filter is applied to the Transaction table first, so the writer reads the same
    // rows the window shows.
    analysis::ApplyFilter(*Dm().Transaction, analysis::FilterExpression(analysis::StoredFilterState(Dm())));
    analysis::WriteStandaloneReport(writer, Dm(), analysis::StoredFilterState(Dm()), 2, f.formats());
    std::fclose(out);
  }
  // The rows: from the end of the header line to the filter lines (titles may be translated).
  auto body = [](const std::string& report) {
    const std::size_t from = report.find("\r\n\r\n");
    const std::size_t to = report.find("\r\n\r\n\r\n", from + 4);
    return report.substr(from, to == std::string::npos ? to : to - from);
  };
  const std::string w = ReadFileBytes(window), s = ReadFileBytes(standalone);
  EXPECT_EQ(body(w), body(s));
  // The currency column is among the designed columns written, so USD appears as a cell.
  EXPECT_NE(body(w).find("\tUSD;"), std::string::npos) << w;
  EXPECT_EQ(std::count(w.begin(), w.end(), '\n'), std::count(s.begin(), s.end(), '\n'));
  EXPECT_EQ(Total(), "100.00");  // 100 x 1 / 2 + 50
  EXPECT_NE(s.find(" 100.00 EUR\r\n"), std::string::npos) << s;
}

// The window's designed transaction grid is what a report without the window writes.
TEST_F(ReportTest, DesignedColumnsMatchTheStandaloneTable) {
  // Starts without a custom store, since only the designed grid and texts are compared.
  Start();
  TKADaoDBGrid* g = Form().Controls().TransactionsKADaoDBGrid;
  const auto& table = analysis::DesignedTransactionColumns();
  ASSERT_EQ(static_cast<std::size_t>(g->ColumnCount()), table.size());
  // The default column layout lists the designed columns in order, and each must match the table
  // entry at the same position by field name and title.
  const ColumnLayout designed = *DecodeColumnLayout(Form().State().DefaultColumnLayout);
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(designed[i].fieldName, table[i].fieldName);
    EXPECT_EQ(DesignedText("TransactionsKADaoDBGrid", TextRole::ColumnTitle, table[i].fieldName).toStdString(),
              table[i].title);
  }
  EXPECT_EQ(DesignedText("FromDateDBCheckBox", TextRole::Caption).toStdString(), analysis::kFromCaption);
  EXPECT_EQ(DesignedText("ToDateDBCheckBox", TextRole::Caption).toStdString(), analysis::kToCaption);
  EXPECT_EQ(DesignedText("TransactionsTotalLabel", TextRole::Caption).toStdString(), analysis::kTotalCaption);
  // The yes/no combo's designed items are three lines, each equal to the shared text at the same
  // index.
  const QStringList yesNo = DesignedText("ReceiptComboBox", TextRole::Items).split(u'\n');
  ASSERT_EQ(yesNo.size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(yesNo[i].toStdString(), analysis::kYesNoTexts[static_cast<std::size_t>(i)]);
}


// A transaction whose currency has no rate adds 0 to the total: the total's hint and the
// status bar say how many and which currency, the saying leaves when it is no longer true,
// and the report's status after writing names it.
TEST_F(ReportTest, TheTotalSaysWhatItCouldNotConvert) {
  // EUR now has rate 0, so transaction 2 adds nothing: 100 + 50 x 0 + 10 x 0.5 = 105.00.
  // Transaction 3 still converts through its own rate.
  TMainForm& f = StartWith(Rows() + "UPDATE Currency SET RATE = 0 WHERE ID = 2;");
  const QString said = QString::fromUtf8("Не удалось пересчитать транзакций: 1; нет курса для EUR");
  // The first line of the tooltip is the fixed hint; the message about the unconverted transaction
  // is added after a line break while it is true.
  const QString hint = f.Controls().TransactionsTotalEdit->toolTip().section(u'\n', 0, 0);
  EXPECT_FALSE(hint.isEmpty());
  EXPECT_EQ(Total(), "105.00");  // 100 + 50 x 0 + 10 x 0.5
  EXPECT_EQ(f.StatusText(), said);
  EXPECT_EQ(f.Controls().TransactionsTotalEdit->toolTip(), hint + u'\n' + said);

  Pick(f.Controls().AccToDBLookupComboBox, kBankText);
  // Only transaction 3 remains, and it has its own rate, so the message leaves both the tooltip
  // and the status bar. Turning the condition off brings it back.
  f.Controls().AccToDBCheckBox->click();  // only the own-rate transaction
  EXPECT_EQ(Total(), "5.00");
  EXPECT_EQ(f.Controls().TransactionsTotalEdit->toolTip(), hint);
  EXPECT_EQ(f.StatusText(), "");
  f.Controls().AccToDBCheckBox->click();
  EXPECT_EQ(f.StatusText(), said);

  const std::string path = home_->file("report.txt");
  Answer(path, 0);
  f.Controls().Exportreport1->trigger();
  ASSERT_TRUE(ErrorsShown().empty());
  // After writing, the status starts with the exported message, the path and a closing quote, and
  // ends with ". " and the rate message.
  EXPECT_TRUE(f.StatusText().startsWith(Msg(text::MsgReportExported) + QString::fromStdString(path) + u'"'));
  EXPECT_TRUE(f.StatusText().endsWith(u'"' + QStringLiteral(". ") + said)) << f.StatusText().toStdString();
}

// With no total currency chosen, as right after an import, the total is 0 by choice: the
// window keeps its welcome and says nothing of rates; naming one brings the total.
TEST_F(ReportTest, NoTotalCurrencyChosenIsNotAMissingRate) {
  // Total currency 0 gives a 0.00 total with no rate message. The status keeps the welcome and
  // title.
  TMainForm& f = StartWith(Rows() + "UPDATE _AllFilters SET BALANCE_CURRENCY = 0;");
  const QString hint = f.Controls().TransactionsTotalEdit->toolTip();
  EXPECT_EQ(Total(), "0.00");
  EXPECT_FALSE(hint.contains(u'\n')) << hint.toStdString();
  EXPECT_EQ(f.StatusText(), Msg(text::MsgWelcome) + Msg(text::MsgTitle));
}

}  // namespace
}  // namespace quillet::app::testing
