// The Russian text set: applied during construction, again by the Language command, and
// shown correctly whatever the system locale.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <clocale>

#include "app/controltexts.h"
#include "app/dbcontrols.h"
#include "app/grid.h"
#include "app/navigator.h"
#include "app/radiogroup.h"
#include "app_fixture.h"
#include "stored_settings.h"

namespace quillet::app::testing {
namespace {

// Adds nothing to AppTest; the separate name only groups these tests.
class RussianTest : public AppTest {};

// Every text the Russian table sets, as the window shows it now.
QStringList ShownTexts(const TMainForm& f) {
  // One entry per table row, in the table's order, so the result can be compared element by
  // element with RussianTable(); a control that cannot be found gives a placeholder that no table
  // text can equal.
  QStringList shown;
  for (const ControlText& t : RussianControlTexts()) {
    QObject* o = f.findChild<QObject*>(QLatin1String(t.control));
    if (!o) {
      shown << QStringLiteral("<missing %1>").arg(QLatin1String(t.control));
      continue;
    }
    switch (t.role) {
      // A caption is read from the first matching type in turn: action, menu, button, label, group
      // box; any other control is taken to be a page and its tab text is read from
      // MainPageControl.
      case TextRole::Caption:
        if (auto* a = qobject_cast<QAction*>(o)) shown << a->text();
        else if (auto* m = qobject_cast<QMenu*>(o)) shown << m->title();
        else if (auto* b = qobject_cast<QAbstractButton*>(o)) shown << b->text();
        else if (auto* l = qobject_cast<QLabel*>(o)) shown << l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(o)) shown << g->title();
        else shown << f.Controls().MainPageControl->tabText(f.Controls().MainPageControl->indexOf(qobject_cast<QWidget*>(o)));
        break;
      case TextRole::Hint:
        shown << qobject_cast<QWidget*>(o)->toolTip();
        break;
      case TextRole::Items:
        // Items are joined with newlines, so both the texts and their order have to match the
        // table row.
        if (auto* r = qobject_cast<TRadioGroup*>(o)) {
          shown << r->Items().join(u'\n');
        } else {
          auto* c = qobject_cast<QComboBox*>(o);
          QStringList items;
          for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
          shown << items.join(u'\n');
        }
        break;
      case TextRole::NavigatorHints:
        shown << qobject_cast<TDBNavigator*>(o)->Hints().join(u'\n');
        break;
      // The row's key names the grid column by field, which ColumnIndex turns into a position.
      case TextRole::ColumnTitle: {
        auto* g = qobject_cast<TKADaoDBGrid*>(o);
        shown << g->ColumnTitle(g->ColumnIndex(t.key));
        break;
      }
      case TextRole::DialogTitle:
        shown << qobject_cast<QWidget*>(o)->windowTitle();
        break;
      // An unexpected role gives a placeholder that no table text equals, so the comparison fails
      // for it.
      default:
        shown << QStringLiteral("<role>");
    }
  }
  return shown;
}

// The expected side of the comparison: each row's `english` text decoded from UTF-8, in table
// order.
QStringList RussianTable() {
  QStringList texts;
  for (const ControlText& t : RussianControlTexts()) texts << QString::fromUtf8(t.english);
  return texts;
}

TEST_F(RussianTest, TheTableCoversTheDesignedTextsWithAFewExceptions) {
  // Every Russian row replaces a designed text of the same control and role.
  int rows = 0;
  // Each row must name a control, role and key that have a non-empty designed text, and must
  // differ from it, so no row is dead or a no-op.
  for (const ControlText& t : RussianControlTexts()) {
    SCOPED_TRACE(std::string(t.control) + (t.key ? std::string(".") + t.key : std::string()));
    EXPECT_FALSE(DesignedText(t.control, t.role, t.key).isEmpty());
    EXPECT_NE(QString::fromUtf8(t.english), DesignedText(t.control, t.role, t.key));
    ++rows;
  }
  // 16 menu captions, 11 pages, 8 labels, 3 of the exchange type, 4 + 6 + 9 of the exchange
  // page, 3 navigators, 5 check boxes, 22 filter hints, 3 lists, the dialog, 24 column titles.
  EXPECT_EQ(rows, 16 + 11 + 8 + 3 + 4 + 12 + 3 + 5 + 22 + 3 + 1 + 24);
  // These have no Russian form.
  for (const char* control : {"Category1DBCheckBox", "Category4DBCheckBox"})
    EXPECT_TRUE(RussianText(control, TextRole::Caption).isEmpty());
  // These three rows are expected to be absent from the table, so the designed English stays in
  // place.
  EXPECT_TRUE(RussianText("TransactionsKADaoDBGrid", TextRole::ColumnTitle, "Category1Name").isEmpty());
  EXPECT_TRUE(RussianText("Category1KADaoDBGrid", TextRole::ColumnTitle, "NAME").isEmpty());
  EXPECT_TRUE(RussianText("ReportSaveDialog", TextRole::FileTypes).isEmpty());
}

TEST_F(RussianTest, AfterConstructionTheWindowSpeaksRussian) {
  Start();
  TMainForm& f = Form();
  // The report's save dialog is made when first shown (here cancelled).
  dialogs_.fileDialog = [](QFileDialog&) { return false; };
  f.Controls().Exportreport1->trigger();
  ASSERT_NE(f.Controls().ReportSaveDialog, nullptr);
  // Checks every row of the table at once against what the window shows.
  EXPECT_EQ(ShownTexts(f), RussianTable());
  // A sample, written out, against a table that could be wrong in the same way as the code.
  EXPECT_EQ(f.Controls().Exit1->text(), QString::fromUtf8("&Выход"));
  EXPECT_EQ(f.Controls().Restoredefaultcolumns1->text(), QString::fromUtf8("Восстановить &начальный вид колонок"));
  EXPECT_EQ(f.Controls().MainPageControl->tabText(2), QString::fromUtf8("Транзакции"));
  EXPECT_EQ(f.Controls().MainPageControl->tabText(10), QString::fromUtf8("Названия категорий"));
  EXPECT_EQ(f.Controls().ClearedLabel->text(), QString::fromUtf8("Подтвержд:"));
  EXPECT_EQ(f.Controls().ToDateDBCheckBox->text(), QString::fromUtf8("До:"));
  EXPECT_EQ(f.Controls().ClearAllTables->toolTip(), QString::fromUtf8("Очистить все данные в этой программе (но не в Palm'е)"));
  // Column 1 of the currencies grid is read by position rather than by field name.
  EXPECT_EQ(f.Controls().CurrenciesKADaoDBGrid->ColumnTitle(1), QString::fromUtf8("курс"));
  EXPECT_EQ(f.Controls().TransactionsKADaoDBGrid->ColumnTitle(f.Controls().TransactionsKADaoDBGrid->ColumnIndex("FOWNCURRENCY")),
            QString::fromUtf8("фикс курс"));
  // All the navigators share the same set of hints.
  EXPECT_EQ(f.Controls().CurrenciesDBNavigator->Hints(), f.Controls().AccountsDBNavigator->Hints());
  EXPECT_EQ(f.Controls().ReceiptComboBox->itemText(2), QString::fromUtf8("есть"));
  // Messages.
  EXPECT_EQ(Msg(text::MsgHintsDisabled), QString::fromUtf8("Подсказки выключены"));
  EXPECT_EQ(Msg(text::MsgHelpFile), QStringLiteral("/RusQuilletDesktop.doc"));
  // importErrorEntry(5) maps that import step to its message id, which is then looked up in the
  // current language.
  EXPECT_EQ(Msg(text::importErrorEntry(5)), QString::fromUtf8("Не могу импортировать типы баланса"));
  // The texts without a Russian form.
  EXPECT_EQ(f.Controls().Category1DBCheckBox->text(), "Category 1:");
  EXPECT_EQ(f.Controls().Category4DBCheckBox->text(), "Category 4:");
  EXPECT_EQ(f.Controls().TransactionsKADaoDBGrid->ColumnTitle(f.Controls().TransactionsKADaoDBGrid->ColumnIndex("Category2Name")),
            "Category 2");
  EXPECT_EQ(f.Controls().Category1KADaoDBGrid->ColumnTitle(0), "Category name");
  // The file dialog's filters keep their designed form because the table has no FileTypes row.
  EXPECT_EQ(f.Controls().ReportSaveDialog->nameFilters().size(), 2);
  EXPECT_TRUE(f.Controls().ReportSaveDialog->nameFilters()[0].startsWith("Text (.txt) files"));
}

TEST_F(RussianTest, LanguageAgainChangesNothingAndKeepsTheListsChoices) {
  // Four CustomNames rows give the four category names, in order, that the store sets on the check
  // boxes and column titles.
  MakeStore("INSERT INTO CustomNames VALUES ('Projects'), ('People'), ('Places'), ('Tags');");
  Start();
  TMainForm& f = Form();
  // Non-default selections, so a Language command that rebuilt the lists and lost their choices
  // would show here.
  f.Controls().ReceiptComboBox->setCurrentIndex(2);
  f.Controls().ClearedComboBox->setCurrentIndex(1);
  f.Controls().ExchangeTypeRadioGroup->SetItemIndex(0);
  // A status text the Language command must leave alone rather than replace with its greeting.
  f.SetStatusText(QStringLiteral("unchanged"));
  const QStringList before = ShownTexts(f);
  const QString caption = f.windowTitle();
  std::vector<std::string> messages;
  // Snapshot of every message id from 1 to kMessageCount; id e lands at index e - 1.
  for (int e = 1; e <= text::kMessageCount; ++e) messages.push_back(text::message(e));

  const int exchangeType = f.Controls().ExchangeTypeRadioGroup->ItemIndex();
  // Applies the Russian set a second time over the window as the store left it.
  f.Controls().Language1->trigger();
  EXPECT_EQ(ShownTexts(f), before);
  EXPECT_EQ(f.windowTitle(), caption);
  EXPECT_EQ(f.StatusText(), "unchanged");
  for (int e = 1; e <= text::kMessageCount; ++e) EXPECT_EQ(text::message(e), messages[static_cast<std::size_t>(e - 1)]) << e;
  EXPECT_EQ(f.Controls().ReceiptComboBox->currentIndex(), 2);
  EXPECT_EQ(f.Controls().ReceiptComboBox->currentText(), QString::fromUtf8("есть"));
  EXPECT_EQ(f.Controls().ClearedComboBox->currentIndex(), 1);
  // Never changed, so it must still be at its first item.
  EXPECT_EQ(f.Controls().BillableComboBox->currentIndex(), 0);
  EXPECT_EQ(f.Controls().ExchangeTypeRadioGroup->ItemIndex(), exchangeType);
  // The user's category names that the store set stay.
  const char* names[] = {"Projects", "People", "Places", "Tags"};
  // The three arrays run in parallel: index i is category i + 1.
  TDBCheckBox* boxes[] = {f.Controls().Category1DBCheckBox, f.Controls().Category2DBCheckBox, f.Controls().Category3DBCheckBox, f.Controls().Category4DBCheckBox};
  const char* fields[] = {"Category1Name", "Category2Name", "Category3Name", "Category4Name"};
  for (int i = 0; i < 4; ++i) {
    // The check box shows the store's name followed by a colon, while the column title shows the
    // name alone.
    EXPECT_EQ(boxes[i]->text(), QString::fromLatin1(names[i]) + ':');
    TKADaoDBGrid* g = f.Controls().TransactionsKADaoDBGrid;
    EXPECT_EQ(g->ColumnTitle(g->ColumnIndex(fields[i])), QString::fromLatin1(names[i]));
  }
}

TEST_F(RussianTest, TheTextsAreCyrillicUnderTheCLocale) {
  // Copied into a std::string at once, since the pointer setlocale returns can be overwritten by
  // the next setlocale call.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  // Qt's default locale is set to C as well, so neither the C library nor Qt decodes through a
  // UTF-8 locale.
  QLocale::setDefault(QLocale::c());
  Start();
  TMainForm& f = Form();
  // UTF-16 literals: independent of how the sources or the locale decode bytes.
  EXPECT_EQ(f.windowTitle(), QString::fromUtf16(u"Quillet Десктоп v1.0"));
  EXPECT_EQ(f.StatusText(), QString::fromUtf16(u"Вас приветствует Quillet Десктоп v1.0"));
  EXPECT_EQ(f.Controls().View1->title(), QString::fromUtf16(u"&Вид"));
  EXPECT_EQ(f.Controls().ImportGroupBox->title(), QString::fromUtf16(u"Импортирование данных из Palm"));
  EXPECT_EQ(f.Controls().TransactionsTotalLabel->text(), QString::fromUtf16(u"Итого:"));
  // The form is stopped before both locales are restored, so everything checked above ran under C.
  Stop();
  QLocale::setDefault(QLocale::system());
  std::setlocale(LC_ALL, previous.c_str());
}

TEST_F(RussianTest, AStoredLayoutShowsItsStoredTitlesAndTheDefaultTheRussianOnes) {
  ColumnLayout stored;
  // Three stored columns, each titled "Stored " plus its field name, so the titles shown can only
  // come from the stored layout.
  for (const char* field : {"DATE", "AMOUNT", "NOTES"}) stored.push_back({field, std::string("Stored ") + field, 70, true});
  // Written before Start() so the form reads this page and layout while it is being built.
  WriteSettings(StoredSettings{.activePage = 2, .transactionColumns = stored}.values());
  Start();
  TMainForm& f = Form();
  // The stored layout is used as it was saved, without Russian titles replacing the stored ones.
  EXPECT_EQ(f.Controls().TransactionsKADaoDBGrid->Columns(), stored);
  // Restoring the default layout gives back all 20 columns, titled from the Russian table where it
  // has a row and in English where it has none, as for Category3Name.
  f.Restoredefaultcolumns1Click();
  TKADaoDBGrid* g = f.Controls().TransactionsKADaoDBGrid;
  EXPECT_EQ(g->ColumnCount(), 20);
  EXPECT_EQ(g->ColumnTitle(g->ColumnIndex("DATE")), QString::fromUtf8("дата/время"));
  EXPECT_EQ(g->ColumnTitle(g->ColumnIndex("Category3Name")), "Category 3");
}

}  // namespace
}  // namespace quillet::app::testing
