// The designed columns of every grid show their titles, in both text sets, and the date
// column a full date and time, whole in the system font.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>

#include "app/columnfit.h"
#include "app/controltexts.h"
#include "app/grid.h"
#include "app/mainform.h"
#include "app_fixture.h"

namespace quillet::app::testing {
namespace {

// Whether a header section of this width shows a title whole: the text, bold as in a selected
// row, laid out in fractions of a pixel, between the style's margins.
bool TitleFits(const TKADaoDBGrid& grid, int width, const QString& title) {
  QFont bold = grid.horizontalHeader()->font();
  bold.setBold(true);
  const int margin = grid.horizontalHeader()->style()->pixelMetric(QStyle::PM_HeaderMargin);
  return width - 2 * margin >= QFontMetricsF(bold).horizontalAdvance(title);
}

// Whether a cell of this width shows a text whole: an item view cuts the text with an ellipsis
// past the focus frame's margin and a pixel on each side; the grid line takes one more.
bool ValueFits(const TKADaoDBGrid& grid, int width, const QString& text) {
  const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
  return width - 2 * margin - 1 >= QFontMetricsF(grid.font()).horizontalAdvance(text);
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
        EXPECT_TRUE(TitleFits(*grid, width, title)) << title.toStdString() << " in " << width;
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
  EXPECT_TRUE(ValueFits(*grid, width, FullDateTimeText(f.formats()))) << width;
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
    EXPECT_TRUE(ValueFits(grid, fit, QString::fromUtf8(c.text)));
    EXPECT_TRUE(TitleFits(grid, fit, QStringLiteral("Date/Time")));
    const int title = ColumnFitWidth(grid, {QStringLiteral("Date/Time")}, FieldType::Text, c.formats);
    EXPECT_TRUE(TitleFits(grid, title, QStringLiteral("Date/Time")));
    EXPECT_LT(title, fit);
  }
}

}  // namespace
}  // namespace quillet::app::testing
