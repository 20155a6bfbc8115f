// The window at its designed size shows what it holds: the filter panel's controls without
// scrolling, the status texts whole or marked as cut.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include "app/dbcontrols.h"
#include "app_fixture.h"

namespace quillet::app::testing {
namespace {

// Fixture for the window-fit tests; it only adds Settle.
class WindowFitTest : public AppTest {
 protected:
  // Five rounds, so layout and resize events that one round posts are handled by the next before
  // anything is measured.
  void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
};

// At 600x430, the scroll area holding the filter panel's controls must show no scroll bar. Every
// visible direct child must lie wholly inside the viewport.
TEST_F(WindowFitTest, TheFilterPanelShowsEveryControlAtTheDesignedSizeWithoutScrolling) {
  Start();
  TMainForm& f = Form();
  f.resize(600, 430);  // offscreen windows have no frame: the outer size
  f.Controls().MainPageControl->setCurrentWidget(f.Controls().TransactionsTabSheet);
  Settle();
  auto* area = f.findChild<QScrollArea*>(QStringLiteral("TransactionsFilterPanelScrollArea"));
  ASSERT_NE(area, nullptr);
  const QWidget* contents = area->widget();
  SCOPED_TRACE("contents need " + std::to_string(contents->minimumSizeHint().width()) + "x" +
               std::to_string(contents->minimumSizeHint().height()) + ", viewport " +
               std::to_string(area->viewport()->width()) + "x" + std::to_string(area->viewport()->height()));
  EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(area->verticalScrollBar()->isVisible());
  const QRect shown = area->viewport()->rect();
  for (QWidget* control : contents->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!control->isVisible()) continue;
    // The control's rectangle in viewport coordinates, so it can be compared with the viewport's
    // own rect.
    const QRect r(control->mapTo(area->viewport(), QPoint()), control->size());
    EXPECT_TRUE(shown.contains(r)) << control->objectName().toStdString() << " at " << r.x() << "," << r.y() << " "
                                   << r.width() << "x" << r.height();
  }
}

// A 40-character name is wider than the box. The whole name must still be in the item's tooltip
// and fit in the open list. A second row, 'Rent', keeps the list from holding only the long name.
TEST_F(WindowFitTest, ALookupListCutInTheBoxShowsTheWholeNameOpenAndInItsTooltip) {
  const std::string longName(40, 'W');
  MakeStore("INSERT INTO Category1 VALUES (5, '" + longName + "'), (6, 'Rent');");
  Start();
  Form().resize(600, 430);
  Form().Controls().MainPageControl->setCurrentWidget(Form().Controls().TransactionsTabSheet);
  Settle();
  QComboBox* box = Form().Controls().Category1DBLookupComboBox;
  const int item = box->findText(QString::fromStdString(longName));
  ASSERT_GE(item, 0);
  EXPECT_EQ(box->itemData(item, Qt::ToolTipRole).toString().toStdString(), longName);
  const int needed = box->fontMetrics().horizontalAdvance(QString::fromStdString(longName));
  // Confirms the name really is cut in the closed box, otherwise the checks on the open list would
  // prove nothing.
  EXPECT_LT(box->width(), needed) << "the box itself may cut the name";
  box->showPopup();
  EXPECT_GE(box->view()->width(), needed) << "the open list shows it whole";
  box->hidePopup();
}

// At the smallest size, 120 characters plus " end" cannot fit the label. It must show an elided
// text that ends in U+2026 and fits its contents rect, keep the full text in its tooltip, and
// clear the tooltip for a text that fits.
TEST_F(WindowFitTest, ALongStatusTextEndsInAnEllipsisAndShowsWholeInItsTooltip) {
  Start();
  TMainForm& f = Form();
  f.resize(370, 230);
  Settle();
  auto* label = f.findChild<QLabel*>(QStringLiteral("StatusBarText"));
  ASSERT_NE(label, nullptr);
  const QString longText = QString(120, u'x') + QStringLiteral(" end");
  f.SetStatusText(longText);
  EXPECT_EQ(f.StatusText(), longText) << "the program's own text stays whole";
  EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
  EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
  EXPECT_EQ(label->toolTip(), longText);
  f.SetStatusText(QStringLiteral("short"));
  EXPECT_EQ(label->text(), QStringLiteral("short"));
  EXPECT_TRUE(label->toolTip().isEmpty());
}

// Floatable is added directly, bypassing the menu, only so the panel can float and its window
// title can be read.
TEST_F(WindowFitTest, TheFloatingFilterPanelIsTitledAsThePanel) {
  Start();
  QDockWidget* panel = Form().Controls().TransactionsFilterPanel;
  panel->setFeatures(panel->features() | QDockWidget::DockWidgetFloatable);
  panel->setFloating(true);
  EXPECT_EQ(panel->windowTitle(), QString::fromUtf16(u"Панель фильтров"));
}

}  // namespace
}  // namespace quillet::app::testing
