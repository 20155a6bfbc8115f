#pragma once
// The room a designed grid column needs so that its title and a full value show whole in the
// grid's own font: the designed widths were chosen for a narrower font and shorter titles.
#include <QString>
#include <QStringList>

#include "store/fieldtext.h"

class QHeaderView;
class QTableView;

namespace quillet::app {

// Width of a header section that shows title whole, drawn bold as the header draws the
// sections of a selected row.
int HeaderFitWidth(const QHeaderView& header, const QString& title);

// Width of a cell that shows text whole in the view's font.
int CellFitWidth(const QTableView& view, const QString& text);

// Dates and times in the user's formats that between them take the widest form of every
// field: each month and day of the week by name, two-digit day, month and hours, both halves
// of the day.
QStringList DateTimeSamples(const Formats& formats);

// The least width that shows each of the titles (one per text set) and, for a date-time
// column, a full date and time.
int ColumnFitWidth(const QTableView& view, const QStringList& titles, FieldType type, const Formats& formats);

}  // namespace quillet::app
