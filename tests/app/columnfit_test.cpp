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

// Every date and time of a leap year, in the morning and in the evening, in these formats.
QStringList EveryDateTimeOfAYear(const Formats& formats) {
  QStringList texts;
  for (int day = 0; day < 366; ++day)  // 1 January 2000 is day 36526 since 30 December 1899
    for (double time : {(10 * 3600 + 58 * 60 + 58) / 86400.0, (22 * 3600 + 58 * 60 + 58) / 86400.0})
      texts << QString::fromStdString(ValueText(Variant::fromFloat(36526 + day + time), FieldType::DateTime, formats));
  return texts;
}

TEST_F(ColumnFitTest, TheDateColumnShowsAFullDateAndTimeInTheUsersFormats) {
  Start();
  TMainForm& f = Form();
  TKADaoDBGrid* grid = f.Controls().TransactionsKADaoDBGrid;
  const int width = grid->ColumnWidth(grid->ColumnIndex("DATE"));
  for (const QString& text : EveryDateTimeOfAYear(f.formats()))
    ASSERT_TRUE(ValueFits(*grid, width, text)) << text.toStdString() << " in " << width;
  // Wider than the designed 48 points, which held a date only in the designed font.
  EXPECT_GT(width, grid->ScaledWidth(48));
  // The wide designed columns keep their scaled width.
  EXPECT_EQ(grid->ColumnWidth(grid->ColumnIndex("NOTES")), grid->ScaledWidth(100));
}

TEST_F(ColumnFitTest, ADateTimeColumnFitsEveryDateAndTimeOfEachFormat) {
  const Formats cases[] = {
      {",", "dd.MM.yyyy", "H:mm:ss"},
      {".", "M/d/yy", "h:mm:ss AP"},
      {".", "d MMM yyyy", "HH:mm:ss"},
      {".", "dddd, d MMMM yyyy", "h:mm:ss ap"},
  };
  Start();
  const TKADaoDBGrid& grid = *Form().Controls().TransactionsKADaoDBGrid;
  const QString title = QStringLiteral("Date/Time");
  for (const Formats& formats : cases) {
    SCOPED_TRACE(formats.shortDate + " " + formats.longTime);
    // A date-time column fits its values and the title; other kinds only their title.
    const int fit = ColumnFitWidth(grid, {title}, FieldType::DateTime, formats);
    for (const QString& text : EveryDateTimeOfAYear(formats))
      ASSERT_TRUE(ValueFits(grid, fit, text)) << text.toStdString() << " in " << fit;
    EXPECT_TRUE(TitleFits(grid, fit, title));
    const int titleOnly = ColumnFitWidth(grid, {title}, FieldType::Text, formats);
    EXPECT_TRUE(TitleFits(grid, titleOnly, title));
    EXPECT_LT(titleOnly, fit);
  }
}

}  // namespace
}  // namespace quillet::app::testing
