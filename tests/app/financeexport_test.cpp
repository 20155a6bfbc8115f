// File > Export for finance programs: the dialog's choices, the file the core writes (the
// same bytes as quillet-cli convert), the filtered or the whole list, and the status text.
#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>

#include "app/mainform.h"
#include "app_fixture.h"
#include "interchange/convert.h"
#include "text/messages.h"

namespace quillet::app::testing {
namespace {

// Three transactions; the saved filter keeps those into the wallet (1 and 2).
constexpr const char* kRows =
    "INSERT INTO Currency VALUES (1, 'USD', 1.0);"
    "INSERT INTO Account VALUES (10, 150, 1, 1, 1, 'Wallet', NULL), (11, 0, 1, 1, 1, CAST(X'C1E0EDEA' AS TEXT), NULL);"
    "INSERT INTO [Transaction] (ID, ACC_TO_ID, ACC_FROM_ID, FADD, AMOUNT, CURRENCY_ID, DATE, NOTES) VALUES"
    " (1, 10, 0, 1, 100, 1, 37483, 'plain'),"
    " (2, 10, 0, 1, 50, 1, 37484, NULL),"
    " (3, 0, 11, 0, 10, 1, 37482, NULL);"
    "INSERT INTO _AllFilters (BALANCE_CURRENCY, ACC_TO_ENABLED, ACC_TO_ID) VALUES (1, 1, 10);";

class FinanceExportTest : public AppTest {
 protected:
  // Answers the dialog with a file, a type (0 QIF, 1 OFX, 2 CSV, 3 journal) and the choice
  // of transactions; keeps what the dialog offered.
  void Answer(const std::string& path, int type, bool onlyFiltered) {
    dialogs_.fileDialog = [this, path, type, onlyFiltered](QFileDialog& d) {
      offered = d.nameFilters();
      title = d.windowTitle();
      auto* box = d.findChild<QCheckBox*>(QStringLiteral("FinanceExportOnlyFilteredCheckBox"));
      EXPECT_NE(box, nullptr);
      if (box) {
        boxText = box->text();
        box->setChecked(onlyFiltered);
      }
      d.selectNameFilter(d.nameFilters().value(type));
      d.selectFile(QString::fromStdString(path));
      return true;
    };
  }
  std::vector<DialogCall> ErrorsShown() {
    std::vector<DialogCall> out;
    for (const DialogCall& c : dialogs_.calls)
      if (c.kind == DialogCall::Error) out.push_back(c);
    return out;
  }
  QStringList offered;
  QString title, boxText;
};

TEST_F(FinanceExportTest, TheFileMenuOffersItInTheLanguageInForce) {
  MakeStore(kRows);
  Start();
  const TMainForm& form = Form();
  const MainFormControls& f = form.Controls();
  ASSERT_NE(f.Financeexport1, nullptr);
  const QList<QAction*> items = f.File1->actions();
  const int at = static_cast<int>(items.indexOf(f.Financeexport1));
  ASSERT_GE(at, 1);
  EXPECT_EQ(items[at - 1], f.Exportreport1);  // beside the report
  EXPECT_EQ(items[at + 1], f.Language1);
  emit f.File1->aboutToShow();  // the text is taken when the menu opens
  EXPECT_EQ(f.Financeexport1->text(), QString::fromUtf8("Выгрузить для финансовых программ…"));  // the window runs Russian
  EXPECT_EQ(f.Financeexport1->parent(), &form);
}

TEST_F(FinanceExportTest, WritesTheFilteredOrAllTransactionsAsTheCliDoes) {
  MakeStore(kRows);
  Start();
  const TMainForm& form = Form();
  const MainFormControls& f = form.Controls();
  const struct {
    int type;
    bool onlyFiltered;
    const char* format;
    std::string filter;  // the expression the CLI is given for the same rows
    int count;
  } cases[] = {
      {0, true, "qif", "ACC_TO_ID = 10", 2},
      {1, false, "ofx", "", 3},
      {2, true, "csv", "ACC_TO_ID = 10", 2},
      {3, false, "journal", "", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const std::string path = home_->file(std::string("out.") + c.format);
    Answer(path, c.type, c.onlyFiltered);
    f.Financeexport1->trigger();
    EXPECT_TRUE(ErrorsShown().empty());
    EXPECT_EQ(form.StatusText(), QString::fromUtf8("Записано операций: %1, файл \"%2\"")
                                  .arg(c.count)
                                  .arg(QString::fromStdString(path)));
    // The same bytes as the converter writes for the same rows.
    const std::string expected = home_->file("expected");
    interchange::ConvertStore(Dm(), *interchange::FormatFromName(c.format), c.filter, expected);
    EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(expected));
  }
  EXPECT_EQ(offered.size(), 4);
  EXPECT_TRUE(offered[0].endsWith("(*.qif)"));
  EXPECT_TRUE(offered[3].endsWith("(*.journal)"));
  EXPECT_EQ(title, QString::fromUtf8("Выгрузка для финансовых программ"));
  EXPECT_EQ(boxText, QString::fromUtf8("Только отфильтрованные операции"));
  EXPECT_NE(f.FinanceExportDialog->findChild<QLabel*>("FinanceExportDateLabel")->text().indexOf("ДД/ММ/ГГГГ"), -1);
  EXPECT_EQ(f.FinanceExportDialog->parent(), &form);
}

TEST_F(FinanceExportTest, CancelWritesNothingAndAFailureIsShown) {
  MakeStore(kRows);
  Start();
  const TMainForm& form = Form();
  const MainFormControls& f = form.Controls();
  const QString before = form.StatusText();
  dialogs_.fileDialog = [](QFileDialog&) { return false; };
  f.Financeexport1->trigger();
  EXPECT_EQ(form.StatusText(), before);
  EXPECT_TRUE(ErrorsShown().empty());

  const std::string path = home_->file("no/such/folder/out.qif");
  Answer(path, 0, true);
  f.Financeexport1->trigger();
  const auto errors = ErrorsShown();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].caption, text::message(text::MsgErrorCaption));
  EXPECT_NE(errors[0].text.find("Cannot write " + path), std::string::npos) << errors[0].text;
  EXPECT_EQ(form.StatusText().toStdString(), errors[0].text);
  EXPECT_FALSE(FileExists(path));
}

}  // namespace
}  // namespace quillet::app::testing
