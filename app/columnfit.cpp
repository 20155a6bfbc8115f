#include "app/columnfit.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace quillet::app {

int HeaderFitWidth(const QHeaderView& header, const QString& title) {
  QStyleOptionHeader option;
  option.initFrom(&header);
  option.orientation = Qt::Horizontal;
  option.section = 0;
  option.text = title;
  QFont bold = header.font();
  bold.setBold(true);
  option.fontMetrics = QFontMetrics(bold);
  const QSize size = header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header);
  // Never less than the text and the style's margins, whatever the style reports.
  const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, &option, &header);
  const int text = static_cast<int>(std::ceil(QFontMetricsF(bold).horizontalAdvance(title))) + 1;
  return std::max(size.width(), text + 2 * margin);
}

int CellFitWidth(const QTableView& view, const QString& value) {
  // An item view leaves the focus frame's margin and a pixel on each side of the text; the
  // grid line takes one more.
  // The text is laid out in fractions of a pixel and cut with an ellipsis past the last one.
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  const int text = static_cast<int>(std::ceil(QFontMetricsF(view.font()).horizontalAdvance(value))) + 1;
  return text + 2 * margin + 1;
}

QStringList DateTimeSamples(const Formats& formats) {
  QStringList samples;
  // 22 to 28 of each month of 2000 (days since 30 December 1899), in the morning and evening.
  constexpr double kFirstOfMonth[12] = {36526, 36557, 36586, 36617, 36647, 36678,
                                        36708, 36739, 36770, 36800, 36831, 36861};
  for (double first : kFirstOfMonth)
    for (int day = 21; day < 28; ++day)
      for (int hour : {10, 22}) {
        const double value = first + day + (hour * 3600 + 58 * 60 + 58) / 86400.0;
        samples << QString::fromStdString(ValueText(Variant::fromFloat(value), FieldType::DateTime, formats));
      }
  return samples;
}

int ColumnFitWidth(const QTableView& view, const QStringList& titles, FieldType type, const Formats& formats) {
  int width = 0;
  for (const QString& title : titles) width = std::max(width, HeaderFitWidth(*view.horizontalHeader(), title));
  if (type == FieldType::DateTime)
    for (const QString& sample : DateTimeSamples(formats)) width = std::max(width, CellFitWidth(view, sample));
  return width;
}

}  // namespace quillet::app
