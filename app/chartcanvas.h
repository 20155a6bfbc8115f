#pragma once
// The chart window's drawing surface. The window describes what to draw (ChartPicture); the
// canvas lays it out for the size it is drawn at and paints it with QPainter, on the screen,
// into an image or into an SVG drawing alike. A new picture costs one layout and one paint:
// no scene of items is kept and laid out again.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QLineF>
#include <QLocale>
#include <QPolygonF>
#include <QRectF>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QPaintDevice;
class QPainter;

namespace quillet::app {

struct ChartPicture {
  enum class Form {
    Empty,
    Bars,     // horizontal bars, one per name, the first on top
    Columns,  // upright bars per month (one or two sets), with an optional line over them
    Donut,    // one slice per name, clockwise from the top
    Line,     // one point per month
  };
  struct Series {
    QString name;
    QColor colour;
    std::vector<double> values;  // one per name
    std::vector<QColor> colours;  // one per value where they differ (slices)
  };
  Form form = Form::Empty;
  QStringList names;  // whole, one per bar, month or slice, in reading order
  // Columns and Line: each name's month counted from year 0 (year * 12 + month - 1); -1 for
  // a name that is no month. The time axis names runs of months by them when names do not fit.
  std::vector<long> months;
  std::vector<Series> bars;     // Bars, Columns: the bar sets; Donut: the slices' values
  std::optional<Series> line;   // Columns: the net; Line: the balance
  QString amountTitle;          // "Amount, USD"; none for a donut
  double low = 0, high = 0;     // what the amount axis must reach, room for labels included
  bool legend = false;          // Columns with a line: the sets and the line named under the plot
};

// A text the layout placed, in the coordinates of the drawing.
struct ChartText {
  enum class Role { Title, Name, Tick, AxisTitle, Value, Share, Legend };
  Role role;
  QString text;
  QRectF rect;
  QColor colour;
  int flags = 0;  // Qt::AlignmentFlag
};

// Everything a drawing of a picture at one size consists of.
struct ChartLayout {
  struct Box {
    QRectF rect;
    QColor colour;
    int index;  // the name it belongs to
  };
  struct Slice {
    int index;
    double startDegrees, spanDegrees;  // Qt's: counter-clockwise from three o'clock
    QColor colour;
  };
  struct Marker {
    QRectF rect;
    QColor colour;
    bool line;
  };
  std::vector<ChartText> texts;
  std::vector<Box> boxes;
  std::vector<Slice> slices;
  QRectF pie;          // the donut's outer square
  double hole = 0.45;  // the hole's share of the diameter
  QPolygonF line;
  QColor lineColour;
  bool linePoints = false;
  std::vector<QLineF> gridLines, axisLines;
  std::vector<Marker> markers;
  QStringList runLabels;  // the time axis' labels when it names runs of months, not each
  QSizeF size;
  QRectF plot;
  double slot = 0;  // Columns and Line: the width of one month
  double axisMax = 0;  // the amount axis' last tick
  bool smooth = false;  // slices and lines are drawn antialiased, upright bars are not
};

class ChartCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit ChartCanvas(QWidget* parent = nullptr);

  void setPicture(ChartPicture picture);
  const ChartPicture& picture() const { return picture_; }
  // The tooltip of the name at an index (a bar, a month, a slice).
  std::function<QString(int)> tipFor;

  // The layout at the given size for a device (the screen's when none), with a title line on
  // top when one is given.
  ChartLayout layout(const QSizeF& size, const QString& title = {}, const QPaintDevice* device = nullptr) const;
  // The layout as shown now.
  ChartLayout shown() const { return layout(QSizeF(size())); }
  // Paints a layout; the caller's painter has its device's size.
  void paint(QPainter& painter, const ChartLayout& layout) const;
  // The index of the name under a point of the shown drawing; -1 for none.
  int indexAt(const QPointF& point) const;

  // Texts measured and shaped for the screen, kept between drawings.
  struct Measures {
    QFont font;
    QLocale locale;
    QHash<QString, qreal> widths;
    QHash<QString, QString> elided;
    QHash<QString, QStaticText> glyphs;
  };

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  ChartPicture picture_;
  mutable Measures measures_;
};

// The nice amount axis over low..high with at most `most` ticks: first, last, step.
struct ChartTicks {
  double first = 0, last = 1, step = 1;
  int count() const;
};
ChartTicks NiceTicks(double low, double high, int most);

}  // namespace quillet::app
