// The keyboard alone reaches every page and leaves every grid: Tab and Shift+Tab step out of
// a grid, Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp switch pages from anywhere.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include "app/grid.h"
#include "app_fixture.h"

namespace quillet::app::testing {
namespace {

class KeyboardTest : public AppTest {
 protected:
  TMainForm& StartWithRows() {
    MakeStore(
        "INSERT INTO Currency VALUES (1, 'USD', 1.0), (2, 'EUR', 0.9);"
        "INSERT INTO Account VALUES (10, 1.5, 1, 1, 0, 'Wallet', NULL), (11, 2, 2, 0, 1, 'Bank', NULL);");
    Start();
    TMainForm& f = Form();
    QApplication::setActiveWindow(&f);
    return f;
  }
  // The page index of the focused widget, -1 when the focus is outside the pages.
  int FocusedPage() const {
    QWidget* focus = QApplication::focusWidget();
    const QTabWidget* pages = Form().Controls().MainPageControl;
    for (int i = 0; i < pages->count(); ++i)
      if (focus && pages->widget(i)->isAncestorOf(focus)) return i;
    return -1;
  }
};

TEST_F(KeyboardTest, TabAndShiftTabLeaveAGridKeepingItsCell) {
  TMainForm& f = StartWithRows();
  QTabWidget* pages = f.Controls().MainPageControl;
  TKADaoDBGrid* grid = f.Controls().AccountsKADaoDBGrid;
  pages->setCurrentWidget(f.Controls().AccountTabSheet);
  for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
    SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
    grid->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(grid->hasFocus());
    const QModelIndex cell = grid->currentIndex();
    QTest::keyClick(grid, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_NE(focus, grid) << "the focus left the grid";
    EXPECT_FALSE(grid->isAncestorOf(focus));
    EXPECT_EQ(grid->currentIndex(), cell) << "the grid's cell did not move";
  }
}

TEST_F(KeyboardTest, CtrlTabAndCtrlPageKeysSwitchAmongTheShownPages) {
  TMainForm& f = StartWithRows();
  QTabWidget* pages = f.Controls().MainPageControl;
  std::vector<int> shown;
  for (int i = 0; i < pages->count(); ++i)
    if (pages->isTabVisible(i)) shown.push_back(i);
  ASSERT_GE(shown.size(), 3u);
  ASSERT_LT(shown.size(), static_cast<std::size_t>(pages->count())) << "some tables hidden at start";
  // Ctrl+Tab goes from whatever has the focus, grids included; Ctrl+PgDn and Ctrl+PgUp from
  // outside the grids, where they are the grid's own moves to its last and first row.
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int step;
    bool fromFocus;
  } keys[] = {
      {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 1, true},
      {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1, true},
      {"Ctrl+PgDn", Qt::Key_PageDown, Qt::ControlModifier, 1, false},
      {"Ctrl+PgUp", Qt::Key_PageUp, Qt::ControlModifier, -1, false},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.name);
    pages->setCurrentIndex(shown.front());
    // Around all shown pages and back to the first.
    for (std::size_t n = 1; n <= shown.size(); ++n) {
      QWidget* focus = QApplication::focusWidget();
      QWidget* target = k.fromFocus && focus ? focus : static_cast<QWidget*>(f.Controls().StatusBar);
      QTest::keyClick(target, k.key, k.modifiers);
      const std::size_t expected = (k.step > 0 ? n : shown.size() - n) % shown.size();
      EXPECT_EQ(pages->currentIndex(), shown[expected]) << "after " << n;
      EXPECT_EQ(FocusedPage(), pages->currentIndex()) << "the keyboard followed to the page";
    }
  }
}

TEST_F(KeyboardTest, CtrlTabLeavesTheTransactionGridToo) {
  TMainForm& f = StartWithRows();
  QTabWidget* pages = f.Controls().MainPageControl;
  pages->setCurrentWidget(f.Controls().TransactionsTabSheet);
  const int transactions = pages->currentIndex();
  f.Controls().TransactionsKADaoDBGrid->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(f.Controls().TransactionsKADaoDBGrid, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_NE(pages->currentIndex(), transactions);
}

}  // namespace
}  // namespace quillet::app::testing
