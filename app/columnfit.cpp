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

QString FullDateTimeText(const Formats& formats) {
  // 28 December 2000, 22:58:58, in days since 30 December 1899.
  const double day = 36888.0 + (22 * 3600 + 58 * 60 + 58) / 86400.0;
  return QString::fromStdString(ValueText(Variant::fromFloat(day), FieldType::DateTime, formats));
}

int ColumnFitWidth(const QTableView& view, const QStringList& titles, FieldType type, const Formats& formats) {
  int width = 0;
  for (const QString& title : titles) width = std::max(width, HeaderFitWidth(*view.horizontalHeader(), title));
  if (type == FieldType::DateTime) width = std::max(width, CellFitWidth(view, FullDateTimeText(formats)));
  return width;
}

}  // namespace quillet::app
