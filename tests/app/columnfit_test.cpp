// The designed columns of every grid show their titles, in both text sets, and the date
// column a full date and time, whole in the system font.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>

#include "app/columnfit.h"
#include "app/controltexts.h"
#include "app/grid.h"
#include "app/mainform.h"
#include "app_fixture.h"

namespace quillet::app::testing {
namespace {

// Room the header needs for a title: the text, bold as in a selected row, and the margins.
int TitleRoom(const TKADaoDBGrid& grid, const QString& title) {
  QFont bold = grid.horizontalHeader()->font();
  bold.setBold(true);
  const int margin = grid.horizontalHeader()->style()->pixelMetric(QStyle::PM_HeaderMargin);
  return QFontMetrics(bold).horizontalAdvance(title) + 2 * margin;
}

// Room a cell needs for a text: the text and at least the focus frame's margins.
int CellRoom(const TKADaoDBGrid& grid, const QString& text) {
  const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid);
  return grid.fontMetrics().horizontalAdvance(text) + 2 * margin;
}

using ColumnFitTest = AppTest;

TEST_F(ColumnFitTest, EveryDesignedTitleFitsItsColumnInBothTextSets) {
  Start();
  TMainForm& f = Form();
  int checked = 0;
  for (TKADaoDBGrid* grid : f.Grids()) {
    if (grid == f.Controls().CustomNamesKADaoDBGrid) continue;  // its columns are the table's fields
    const QByteArray name = grid->objectName().toLatin1();
    SCOPED_TRACE(name.constData());
    ASSERT_GT(grid->ColumnCount(), 0);
    for (int i = 0; i < grid->ColumnCount(); ++i) {
      const std::string field = grid->ColumnFieldName(i);
      SCOPED_TRACE(field);
      const int width = grid->ColumnWidth(i);
      for (const QString& title : {DesignedText(name.constData(), TextRole::ColumnTitle, field.c_str()),
                                   RussianText(name.constData(), TextRole::ColumnTitle, field.c_str()),
                                   grid->ColumnTitle(i)}) {
        if (title.isEmpty()) continue;
        EXPECT_GE(width, TitleRoom(*grid, title)) << title.toStdString();
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 40);
}

TEST_F(ColumnFitTest, TheDateColumnShowsAFullDateAndTimeInTheUsersFormats) {
  Start();
  TMainForm& f = Form();
  TKADaoDBGrid* grid = f.Controls().TransactionsKADaoDBGrid;
  const int width = grid->ColumnWidth(grid->ColumnIndex("DATE"));
  EXPECT_GE(width, CellRoom(*grid, FullDateTimeText(f.formats())));
  // Wider than the designed 48 points, which held a date only in the designed font.
  EXPECT_GT(width, grid->ScaledWidth(48));
  // The wide designed columns keep their scaled width.
  EXPECT_EQ(grid->ColumnWidth(grid->ColumnIndex("NOTES")), grid->ScaledWidth(100));
}

TEST_F(ColumnFitTest, TheFullDateAndTimeTakesTheWidestFieldsOfEachFormat) {
  struct Case {
    Formats formats;
    const char* text;
  };
  const Case cases[] = {
      {{",", "dd.MM.yyyy", "H:mm:ss"}, "28.12.2000 22:58:58"},
      {{".", "M/d/yy", "h:mm:ss AP"}, "12/28/00 10:58:58 PM"},
      {{".", "yyyy-MM-dd", "HH:mm:ss"}, "2000-12-28 22:58:58"},
  };
  Start();
  const TKADaoDBGrid& grid = *Form().Controls().TransactionsKADaoDBGrid;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FullDateTimeText(c.formats), QString::fromUtf8(c.text));
    // A date-time column fits the text and the title; other kinds only their title.
    const int fit = ColumnFitWidth(grid, {QStringLiteral("Date/Time")}, FieldType::DateTime, c.formats);
    EXPECT_GE(fit, CellRoom(grid, QString::fromUtf8(c.text)));
    EXPECT_GE(fit, TitleRoom(grid, QStringLiteral("Date/Time")));
    const int title = ColumnFitWidth(grid, {QStringLiteral("Date/Time")}, FieldType::Text, c.formats);
    EXPECT_GE(title, TitleRoom(grid, QStringLiteral("Date/Time")));
    EXPECT_LT(title, fit);
  }
}

}  // namespace
}  // namespace quillet::app::testing
