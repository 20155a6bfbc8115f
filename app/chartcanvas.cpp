/*
 * Lays out and paints the chart widget. Builder turns a ChartPicture, for one size, into a
 * ChartLayout of placed texts, boxes, grid and axis lines, legend markers, a line and donut
 * slices, choosing the drawing by the picture's form; each text is checked against those already
 * placed, so texts added earlier win and later ones give way. ChartCanvas::layout runs Builder
 * with cached text measures for the screen, or with none for another paint device. paint draws any
 * layout in fixed layers, and indexAt maps a point back to a bar, month or slice for the tooltip.
 * NiceTicks picks the round axis steps that both bar and column charts use.
 */
#include "app/chartcanvas.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSet>
#include <QStaticText>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillet::app {

namespace {

constexpr double kMargin = 8;
const QColor kTextColour(0x20, 0x20, 0x20);
const QColor kGridColour(0xE6, 0xE6, 0xE6);
const QColor kAxisColour(0x80, 0x80, 0x80);
const QColor kOnBarColour(Qt::white);

using Role = ChartText::Role;

// Whole amounts where they are whole, else cents, with the locale's grouping.
QString amountText(const QLocale& locale, double v) {
  // For example, 12.004 is within 0.005 of 12 and shows as "12", while 12.5 shows as "12.50".
  return locale.toString(v, 'f', std::fabs(v - std::round(v)) < 0.005 ? 0 : 2);
}

// Builds one layout. build moves its result out, so each Builder yields one layout.
class Builder {
 public:
  // kept is null when no cache should be used, and then every text is measured afresh.
  Builder(const ChartPicture& picture, const QFontMetricsF& metrics, const QLocale& numbers, const QSizeF& size,
          ChartCanvas::Measures* kept)
      : p(picture), fm(metrics), locale(numbers), W(size.width()), H(size.height()), lineH(metrics.height()),
        measures(kept) {}

  // top follows the first free y below the title; each form's drawing starts from it.
  ChartLayout build(const QString& title) {
    out.size = QSizeF(W, H);
    top = kMargin;
    if (!title.isEmpty()) {
      // The title wraps within the width between the margins, and the plot begins 6 px below its
      // last line.
      const QRectF r = fm.boundingRect(QRectF(kMargin, kMargin, W - 2 * kMargin, H), Qt::AlignHCenter | Qt::TextWordWrap,
                                       title);
      text(Role::Title, title, r, Qt::AlignHCenter | Qt::TextWordWrap);
      top = r.bottom() + 6;
    }
    switch (p.form) {
      case ChartPicture::Form::Empty: break;
      case ChartPicture::Form::Bars: bars(); break;
      case ChartPicture::Form::Columns:
      case ChartPicture::Form::Line: overTime(); break;
      case ChartPicture::Form::Donut: donut(); break;
    }
    return std::move(out);
  }

 private:
  // Measuring shapes the text, which costs more than the rest of a layout: on the screen each
  // text is measured once and remembered.
  double advance(const QString& s) const {
    if (!measures) return fm.horizontalAdvance(s);
    const auto known = measures->widths.constFind(s);
    if (known != measures->widths.cend()) return *known;
    return *measures->widths.insert(s, fm.horizontalAdvance(s));
  }
  QString elided(const QString& s, Qt::TextElideMode mode, double room) const {
    if (!measures) return fm.elidedText(s, mode, room);
    // The key joins the text, the elide mode and the room rounded to whole pixels, so rooms of
    // 119.6 and 120.4 share one entry.
    const QString key = s + QChar(0x1F) + QString::number(static_cast<int>(mode)) + QChar(0x1F) + QString::number(std::lround(room));
    const auto known = measures->elided.constFind(key);
    if (known != measures->elided.cend()) return *known;
    return *measures->elided.insert(key, fm.elidedText(s, mode, room));
  }
  // at is the anchor the flags refer to. With AlignRight|AlignVCenter at (100, 50), a width of 40
  // and lineH 16, the rect is (60, 42, 40, 16).
  QRectF placed(const QString& s, QPointF at, int align) const {
    const double w = advance(s);
    double x = at.x(), y = at.y();
    if (align & Qt::AlignRight) x -= w;
    else if (align & Qt::AlignHCenter) x -= w / 2;
    if (align & Qt::AlignBottom) y -= lineH;
    else if (align & Qt::AlignVCenter) y -= lineH / 2;
    return {x, y, w, lineH};
  }
  void text(Role role, const QString& s, const QRectF& r, int flags = Qt::AlignLeft | Qt::AlignVCenter,
            const QColor& colour = kTextColour) {
    out.texts.push_back({role, s, r, colour, flags});
  }
  // Fails when the rect leaves the canvas or overlaps a text already placed. Earlier texts are
  // shrunk by 1 px on each side, so texts that only touch still pass.
  bool clear(const QRectF& r) const {
    if (!QRectF(0, 0, W, H).contains(r)) return false;
    for (const ChartText& t : out.texts)
      if (t.rect.adjusted(1, 1, -1, -1).intersects(r)) return false;
    return true;
  }
  // A tick span of 10 or more shows whole numbers; a narrower one such as 0 to 2.5 shows "0.50".
  int decimals(const ChartTicks& t) const { return t.last - t.first >= 10 ? 0 : 2; }

  // Horizontal bars: names on the left, amounts along the bottom.
  void bars() {
    const qsizetype n = p.names.size();
    if (n == 0 || p.bars.empty()) return;
    const std::vector<double>& values = p.bars.front().values;
    // Elided in the middle, else at the end, else numbered: every bar keeps a name of its own.
    const double room = std::max(90.0, W / 3);
    QStringList labels;
    QSet<QString> seen;
    double nameW = 0;
    for (qsizetype i = 0; i < n; ++i) {
      QString label = elided(p.names[i], Qt::ElideMiddle, room);
      // If two names elide to the same middle-elided label, the end-elided form is tried, and if
      // that clashes too, a narrower label gets the 1-based bar number.
      if (seen.contains(label)) label = elided(p.names[i], Qt::ElideRight, room);
      if (seen.contains(label))
        label = elided(p.names[i], Qt::ElideMiddle, room - 30) + QStringLiteral(" (%1)").arg(i + 1);
      seen.insert(label);
      labels.append(label);
      nameW = std::max(nameW, advance(label));
    }
    // The widest tick is guessed from the larger of -low and high, with 16 px between ticks; the
    // number of ticks then follows from the plot width.
    const double tickW = advance(locale.toString(std::max(-p.low, p.high), 'f', 0)) + 16;
    // Names take the left side with 8 px before the plot, and the bottom leaves two lines for the
    // tick numbers and the axis title.
    out.plot = QRectF(QPointF(kMargin + nameW + 8, top + 4),
                      QPointF(W - kMargin - tickW / 2, H - kMargin - 2 * lineH - 6));
    const QRectF& plot = out.plot;
    if (plot.width() < 10 || plot.height() < 10) return;
    const ChartTicks ticks = NiceTicks(p.low, p.high, static_cast<int>(plot.width() / tickW) + 1);
    out.axisMax = ticks.last;
    // Maps a value linearly between the outer ticks. With ticks from -50 to 200, a plot left of
    // 100 and a width of 500, x(0) is 100 + 50/250·500 = 200.
    auto x = [&](double v) { return plot.left() + (v - ticks.first) / (ticks.last - ticks.first) * plot.width(); };
    for (int k = 0; k < ticks.count(); ++k) {
      const double v = ticks.first + k * ticks.step;
      out.gridLines.emplace_back(x(v), plot.top(), x(v), plot.bottom());
      const QString s = locale.toString(v, 'f', decimals(ticks));
      text(Role::Tick, s, placed(s, {x(v), plot.bottom() + 3}, Qt::AlignHCenter | Qt::AlignTop), Qt::AlignCenter);
    }
    text(Role::AxisTitle, p.amountTitle,
         placed(p.amountTitle, {plot.center().x(), plot.bottom() + 5 + lineH}, Qt::AlignHCenter | Qt::AlignTop),
         Qt::AlignCenter);
    // The axis is drawn at zero, which NiceTicks always keeps inside the tick range.
    out.axisLines.emplace_back(x(0), plot.top(), x(0), plot.bottom());
    const double rowH = plot.height() / static_cast<double>(n);
    // Names close together: every k-th is written, the others are in the tooltips.
    const qsizetype every = rowH >= lineH * 0.9 ? 1 : static_cast<qsizetype>(std::ceil(lineH / rowH));
    const QColor& colour = p.bars.front().colour;
    for (qsizetype i = 0; i < n; ++i) {
      const double v = i < static_cast<qsizetype>(values.size()) ? values[static_cast<std::size_t>(i)] : 0.0;
      const double mid = plot.top() + (static_cast<double>(i) + 0.5) * rowH;
      const double half = std::min(rowH * 0.35, lineH * 1.2);  // few bars in a tall window stay bars
      // normalized turns a negative value's bar, which runs left from zero, into a rect of
      // positive width.
      const QRectF bar = QRectF(QPointF(x(0), mid - half), QPointF(x(v), mid + half)).normalized();
      out.boxes.push_back({bar, colour, static_cast<int>(i)});
      if (i % every == 0) text(Role::Name, labels[i], placed(labels[i], {plot.left() - 8, mid}, Qt::AlignRight | Qt::AlignVCenter), Qt::AlignRight | Qt::AlignVCenter);
      // Rows shorter than a line of text get no value text; their names may still show.
      if (rowH < lineH) continue;
      const QString s = amountText(locale, v);
      QRectF r = placed(s, {v >= 0 ? bar.right() + 4 : bar.left() - 4, mid}, (v >= 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
      QColor on = kTextColour;
      // The amount is tried past the bar's end first; if that crosses the right margin or the
      // plot's left edge, it goes inside the bar in white, or is dropped when the bar is too
      // short.
      if (r.right() > W - kMargin || r.left() < plot.left()) {
        // No room beyond the bar's end: inside it, where it is long enough.
        if (r.width() + 8 > bar.width()) continue;
        r = placed(s, {v >= 0 ? bar.right() - 4 : bar.left() + 4, mid}, (v >= 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        on = kOnBarColour;
      }
      if (clear(r)) text(Role::Value, s, r, Qt::AlignCenter, on);
    }
  }

  // Months along the bottom, amounts up the left: columns, a line, or both.
  void overTime() {
    const qsizetype n = p.names.size();
    if (n == 0) return;
    const QString& title = p.amountTitle;
    text(Role::AxisTitle, title, placed(title, {kMargin, top}, Qt::AlignLeft | Qt::AlignTop));
    // Leaves one line for the axis title, 4 px, and half a line more so the top tick's text,
    // centred on its grid line, stays below the title.
    const double plotTop = top + lineH + 4 + lineH / 2;
    // Keeps a line for the month labels, plus another line and 8 px when a legend is shown.
    const double bottomRoom = kMargin + lineH + 4 + (p.legend ? lineH + 8 : 0);
    const double plotH = H - bottomRoom - plotTop;
    if (plotH < 10) return;
    // About one tick per 1.8 lines of height, held between 2 and 11 ticks.
    const ChartTicks ticks = NiceTicks(p.low, p.high, std::clamp(static_cast<int>(plotH / (lineH * 1.8)) + 1, 2, 11));
    out.axisMax = ticks.last;
    QStringList tickTexts;
    double tickW = 0;
    for (int k = 0; k < ticks.count(); ++k) {
      tickTexts.append(locale.toString(ticks.first + k * ticks.step, 'f', decimals(ticks)));
      tickW = std::max(tickW, advance(tickTexts.back()));
    }
    // The plot starts after the widest tick text and a 6 px gap.
    out.plot = QRectF(QPointF(kMargin + tickW + 6, plotTop), QPointF(W - kMargin - 4, plotTop + plotH));
    const QRectF& plot = out.plot;
    if (plot.width() < 10) return;
    // Screen y grows downward, so larger values map nearer the plot's top.
    auto y = [&](double v) { return plot.bottom() - (v - ticks.first) / (ticks.last - ticks.first) * plot.height(); };
    for (int k = 0; k < ticks.count(); ++k) {
      const double yy = y(ticks.first + k * ticks.step);
      out.gridLines.emplace_back(plot.left(), yy, plot.right(), yy);
      text(Role::Tick, tickTexts[k], placed(tickTexts[k], {plot.left() - 6, yy}, Qt::AlignRight | Qt::AlignVCenter),
           Qt::AlignRight | Qt::AlignVCenter);
    }
    out.axisLines.emplace_back(plot.left(), y(0), plot.right(), y(0));
    // Each name gets an equal slot of width; indexAt later uses out.slot to find the month under
    // the mouse.
    const double slot = plot.width() / static_cast<double>(n);
    out.slot = slot;
    timeLabels(slot);

    // The columns, their values above them where every one fits.
    const std::size_t sets = p.bars.size();
    if (sets > 0) {
      double widest = 0;
      for (const auto& s : p.bars)
        for (double v : s.values) widest = std::max(widest, advance(amountText(locale, v)));
      // Value texts are written only when every bar could have its widest amount: 12 months of 2
      // series with a widest text of 40 px need 12·2·46 = 1104 px.
      const bool labelsFit = static_cast<double>(n * static_cast<qsizetype>(sets)) * (widest + 6) <= plot.width();
      // Bars fill 80 % of the slot, at least 1 px. A 50 px slot with 2 series gives a 40 px group
      // of two 20 px bars, starting 5 px into the slot.
      const double group = std::max(1.0, slot * 0.8), barW = group / static_cast<double>(sets);
      for (qsizetype i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < sets; ++j) {
          const auto& s = p.bars[j];
          const double v = i < static_cast<qsizetype>(s.values.size()) ? s.values[static_cast<std::size_t>(i)] : 0.0;
          const double left = plot.left() + static_cast<double>(i) * slot + (slot - group) / 2 + static_cast<double>(j) * barW;
          const QRectF bar = QRectF(QPointF(left, y(0)), QPointF(left + barW, y(v))).normalized();
          out.boxes.push_back({bar, s.colour, static_cast<int>(i)});
          if (!labelsFit) continue;
          const QString t = amountText(locale, v);
          const QRectF r = placed(t, {bar.center().x(), v >= 0 ? bar.top() - 2 : bar.bottom() + 2},
                                  Qt::AlignHCenter | (v >= 0 ? Qt::AlignBottom : Qt::AlignTop));
          // A value text may rise at most half a line above the plot and is dropped if it would
          // fall below the plot or overlap an earlier text.
          if (r.top() >= plot.top() - lineH / 2 && r.bottom() <= plot.bottom() && clear(r)) text(Role::Value, t, r, Qt::AlignCenter);
        }
      }
    }
    if (p.line) {
      // Smoothed segments cost the raster engine tens of microseconds each: a line of many
      // months, a few pixels apart, is drawn as it is.
      out.smooth = static_cast<double>(n) <= plot.width() / 4;
      out.lineColour = p.line->colour;
      // Dots mark the points only for 60 months or fewer.
      out.linePoints = n <= 60;
      // The line stops at whichever is shorter, the names or the line's values.
      for (qsizetype i = 0; i < n && i < static_cast<qsizetype>(p.line->values.size()); ++i)
        out.line << QPointF(plot.left() + (static_cast<double>(i) + 0.5) * slot, y(p.line->values[static_cast<std::size_t>(i)]));
    }
    if (p.legend) legendBelow();
  }

  // Each month named under its slot where all fit; else runs of 2, 3 or 6 months (named by
  // their first) or of years, centred under their slots, as few runs as the width needs.
  void timeLabels(double slot) {
    const QRectF& plot = out.plot;
    const qsizetype n = p.names.size();
    const double at = plot.bottom() + 4;
    // Month labels are sized by a sample text of the widest digits plus 24 px of gap; yearW does
    // the same for a year.
    const double monthW = advance(QStringLiteral("8888-88")) + 24;
    struct Run {
      QString label;
      qsizetype from, to;  // names from..to-1
    };
    std::vector<Run> runs;
    if (static_cast<double>(n) * monthW <= plot.width()) {
      for (qsizetype i = 0; i < n; ++i) runs.push_back({p.names[i], i, i + 1});
    } else {
      const double yearW = advance(QStringLiteral("8888")) + 24;
      // Run lengths are tried from shortest to longest, and the first whose labels fit is kept; if
      // none fits, the runs of the last length remain.
      for (const long runMonths : {2L, 3L, 6L, 12L, 24L, 36L, 48L, 60L, 120L, 240L, 600L, 1200L, 6000L, 120000L}) {
        // Skips a sub-year length when even evenly filled runs, n / runMonths of them, could not
        // fit; for example, 30 months at 70 px on 600 px skip 2 and 3 and try 6.
        if (runMonths < 12 && static_cast<double>(n / runMonths) * monthW > plot.width()) continue;
        runs.clear();
        long run = -1;
        for (qsizetype i = 0; i < n; ++i) {
          const long month = i < static_cast<qsizetype>(p.months.size()) ? p.months[static_cast<std::size_t>(i)] : -1;
          // Months with the same quotient share a run. Months of -1 all get run -1, so a stretch
          // of them joins one run labelled by its first name.
          const long thisRun = month < 0 ? -1 : month / runMonths;
          if (i > 0 && thisRun == run) {
            runs.back().to = i + 1;
            continue;
          }
          run = thisRun;
          const QString label = month < 0        ? p.names[i]
                                : runMonths < 12 ? p.names[i]
                                                 : QString::number(thisRun * runMonths / 12);
          runs.push_back({label, i, i + 1});
        }
        // Runs rarely line up with the start of the data, so the count actually made is checked
        // against the width.
        if (static_cast<double>(runs.size()) * (runMonths < 12 ? monthW : yearW) <= plot.width()) break;
      }
      // Only grouped labels are recorded in runLabels; single-month labels are not.
      for (const Run& r : runs) out.runLabels.append(r.label);
    }
    for (const Run& r : runs) {
      // A run is centred over its slots. A run from 6 to 12 with 10 px slots is centred 90 px from
      // the plot's left.
      const double centre = plot.left() + static_cast<double>(r.from + r.to) / 2 * slot;
      const QRectF rect = placed(r.label, {centre, at}, Qt::AlignHCenter | Qt::AlignTop);
      if (clear(rect)) text(Role::Name, r.label, rect, Qt::AlignCenter);
    }
  }

  void legendBelow() {
    struct Entry {
      QString name;
      QColor colour;
      bool line;
    };
    std::vector<Entry> entries;
    for (const auto& s : p.bars) entries.push_back({s.name, s.colour, false});
    if (p.line) entries.push_back({p.line->name, p.line->colour, true});
    double total = 0;
    // Each entry takes a 14 px mark, a 4 px gap, its name and 16 px before the next entry.
    for (const Entry& e : entries) total += 14 + 4 + advance(e.name) + 16;
    // The row of entries is centred but never starts left of the margin.
    double x = std::max(kMargin, (W - total) / 2);
    const double mid = H - kMargin - lineH / 2;
    for (const Entry& e : entries) {
      const QRectF mark(x, mid - 5, 14, 10);
      const QRectF r = placed(e.name, {x + 18, mid}, Qt::AlignLeft | Qt::AlignVCenter);
      // Stops at the first entry that would overlap or leave the canvas; the entries after it are
      // not shown.
      if (!clear(r)) break;
      out.markers.push_back({mark, e.colour, e.line});
      text(Role::Legend, e.name, r);
      x = r.right() + 16;
    }
  }

  // A donut of shares with the share beside each slice wide enough, names in a legend.
  void donut() {
    if (p.bars.empty()) return;
    const ChartPicture::Series& s = p.bars.front();
    const qsizetype n = std::min<qsizetype>(p.names.size(), static_cast<qsizetype>(s.values.size()));
    double whole = 0;
    // Negative values count as zero, both in the whole and in their slices.
    for (qsizetype i = 0; i < n; ++i) whole += std::max(0.0, s.values[static_cast<std::size_t>(i)]);
    if (n == 0 || whole <= 0) return;
    out.smooth = true;
    // The legend on the right, names elided to a third of the width.
    const double room = std::max(120.0, W / 3);
    const double rowH = lineH + 4;
    QStringList names;
    double legendW = 0;
    for (qsizetype i = 0; i < n; ++i) {
      names.append(elided(p.names[i], Qt::ElideMiddle, room));
      legendW = std::max(legendW, 18 + advance(names.back()));
    }
    const double legendX = W - kMargin - legendW;
    // As many legend rows as fit in the height; names beyond that are not listed.
    const qsizetype rows = std::min<qsizetype>(n, static_cast<qsizetype>((H - top - kMargin) / rowH));
    // The listed rows are centred vertically in the space under the title.
    double y = top + std::max(0.0, (H - top - kMargin - static_cast<double>(rows) * rowH) / 2);
    for (qsizetype i = 0; i < rows; ++i, y += rowH) {
      out.markers.push_back({QRectF(legendX, y + (rowH - 10) / 2, 10, 10), colourOf(i), false});
      text(Role::Legend, names[i], placed(names[i], {legendX + 18, y + rowH / 2}, Qt::AlignLeft | Qt::AlignVCenter));
    }
    // The donut in the rest, with room around it for the shares.
    const QRectF area(QPointF(kMargin, top), QPointF(legendX - 12, H - kMargin));
    // Room for the widest share text, "100.0 %" in the locale's form, on each side of the donut.
    const double shareW = advance(locale.toString(100.0, 'f', 1) + QStringLiteral(" %")) + 12;
    // The radius is limited by the width left after the share texts and by the height left after a
    // line of text and 10 px above and below.
    const double radius = std::min((area.width() - 2 * shareW) / 2, (area.height() - 2 * (lineH + 10)) / 2);
    if (radius < 12) return;
    const QPointF centre = area.center();
    out.pie = QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    out.plot = out.pie;
    // Angles follow Qt's convention, in degrees counterclockwise from three o'clock: 90 is the
    // top, and negative spans run clockwise. A 25 % share spans -90, so the next slice starts at
    // 0.
    double start = 90;
    for (qsizetype i = 0; i < n; ++i) {
      const double v = std::max(0.0, s.values[static_cast<std::size_t>(i)]);
      const double share = v / whole * 100.0;
      const double span = -share * 3.6;
      out.slices.push_back({static_cast<int>(i), start, span, colourOf(i)});
      // Slices under 4 % get no share text.
      if (share >= 4.0) {
        const double mid = (start + span / 2) * std::numbers::pi / 180;
        const double c = std::cos(mid), sn = std::sin(mid);
        // The text sits 8 px beyond the rim along the slice's middle. The extra sn·lineH/2 pushes
        // it further up near the top and down near the bottom, so it clears the rim.
        const QPointF at(centre.x() + c * (radius + 8), centre.y() - sn * (radius + 8) - sn * lineH / 2);
        // Texts on the right start at their anchor and texts on the left end there; near the
        // vertical axis (|cos| ≤ 0.2) they are centred.
        const int align = (c > 0.2 ? Qt::AlignLeft : c < -0.2 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter;
        const QString t = locale.toString(share, 'f', 1) + QStringLiteral(" %");
        const QRectF r = placed(t, at, align);
        if (clear(r)) text(Role::Share, t, r, Qt::AlignCenter);
      }
      start += span;
    }
  }

  // A slice without a colour of its own takes the series colour.
  QColor colourOf(qsizetype i) const {
    const ChartPicture::Series& s = p.bars.front();
    return i < static_cast<qsizetype>(s.colours.size()) ? s.colours[static_cast<std::size_t>(i)] : s.colour;
  }

  const ChartPicture& p;
  const QFontMetricsF& fm;
  const QLocale locale;
  const double W, H, lineH;
  double top = kMargin;
  ChartCanvas::Measures* measures;
  ChartLayout out;
};

}  // namespace

// lround absorbs floating error in the division; ticks from -50 to 200 by 50 count 6.
int ChartTicks::count() const { return static_cast<int>(std::lround((last - first) / step)) + 1; }

// For example, -30 and 170 with at most 6 ticks: rough is 40 and magnitude 10; steps 10, 20 and 25
// give 21, 12 and 10 ticks; step 50 gives -50 to 200 in 6 ticks and is taken.
ChartTicks NiceTicks(double low, double high, int most) {
  // Non-finite bounds fall back to 0 to 1. Stretching the range to include zero keeps zero on a
  // multiple of the step, so zero is always a tick.
  if (!std::isfinite(low) || !std::isfinite(high)) low = 0, high = 1;
  low = std::min(low, 0.0);
  high = std::max(high, 0.0);
  if (high == low) high = low + 1;
  most = std::max(2, most);
  const double rough = (high - low) / (most - 1);
  const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
  ChartTicks t;
  // If no multiplier brings the count within most, the ticks of the last one, 20, are kept.
  for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0, 20.0}) {
    t.step = m * magnitude;
    t.first = std::floor(low / t.step) * t.step;
    t.last = std::ceil(high / t.step) * t.step;
    if (t.count() <= most) break;
  }
  return t;
}

ChartCanvas::ChartCanvas(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // the paint covers every pixel
}

// Only schedules a repaint; the layout is built when the widget paints.
void ChartCanvas::setPicture(ChartPicture picture) {
  picture_ = std::move(picture);
  update();
}

ChartLayout ChartCanvas::layout(const QSizeF& size, const QString& title, const QPaintDevice* device) const {
  const QFontMetricsF metrics = device ? QFontMetricsF(font(), device) : QFontMetricsF(font(), this);
  // What was measured for the screen holds for the screen's font and locale only.
  if (measures_.font != font() || measures_.locale != locale() || measures_.widths.size() > 4000 ||
      measures_.glyphs.size() > 4000) {
    measures_ = {};
    measures_.font = font();
    measures_.locale = locale();
  }
  // A device other than the widget gets no cache, since screen measures need not hold for that
  // device's metrics.
  return Builder(picture_, metrics, locale(), size, device ? nullptr : &measures_).build(title);
}

// Draws in layers: white background, grid lines, boxes, axes, slices, line, legend markers, then
// texts on top.
void ChartCanvas::paint(QPainter& painter, const ChartLayout& l) const {
  painter.save();
  painter.fillRect(QRectF(QPointF(0, 0), l.size), Qt::white);
  // Grid lines, boxes and axes are drawn unsmoothed.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(kGridColour, 1));
  painter.drawLines(l.gridLines.data(), static_cast<int>(l.gridLines.size()));
  painter.setPen(Qt::NoPen);
  for (const ChartLayout::Box& b : l.boxes) painter.fillRect(b.rect, b.colour);
  painter.setPen(QPen(kAxisColour, 1));
  painter.drawLines(l.axisLines.data(), static_cast<int>(l.axisLines.size()));
  painter.setRenderHint(QPainter::Antialiasing, l.smooth);
  if (!l.slices.empty()) {
    // The slices are filled unsmoothed, then every edge is drawn over smoothed in white: the
    // spokes between them, the rim and the hole's edge. The picture is as smooth, and the
    // raster engine smooths a few thin lines for a fraction of what whole slices cost.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    for (const ChartLayout::Slice& s : l.slices) {
      painter.setBrush(s.colour);
      // drawPie takes its angles in sixteenths of a degree.
      painter.drawPie(l.pie, static_cast<int>(std::lround(s.startDegrees * 16)), static_cast<int>(std::lround(s.spanDegrees * 16)));
    }
    const QPointF c = l.pie.center();
    const double r = l.pie.width() / 2, hole = r * l.hole;
    painter.setBrush(Qt::white);
    // A white disc over the slices' centre turns the pie into a ring.
    painter.drawEllipse(c, hole, hole);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::white, 1.5));
    // A single slice fills the whole circle, so it gets no spoke.
    if (l.slices.size() > 1)
      for (const ChartLayout::Slice& s : l.slices) {
        const double a = s.startDegrees * std::numbers::pi / 180;
        // The sine is negated because screen y grows downward while Qt's angles run
        // counterclockwise.
        painter.drawLine(c + QPointF(std::cos(a) * hole, -std::sin(a) * hole), c + QPointF(std::cos(a) * r, -std::sin(a) * r));
      }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(c, r, r);
    painter.drawEllipse(c, hole, hole);
  }
  if (!l.line.isEmpty()) {
    // Segment by segment: the raster engine strokes a whole smoothed polyline as one outline
    // across the plot, twenty times slower.
    painter.setPen(QPen(l.lineColour, 2));
    for (qsizetype i = 1; i < l.line.size(); ++i) painter.drawLine(l.line[i - 1], l.line[i]);
    if (l.linePoints) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(l.lineColour);
      for (const QPointF& pt : l.line) painter.drawEllipse(pt, 3, 3);
    }
  }
  for (const ChartLayout::Marker& m : l.markers) {
    if (m.line) {
      painter.setPen(QPen(m.colour, 2));
      painter.drawLine(QPointF(m.rect.left(), m.rect.center().y()), QPointF(m.rect.right(), m.rect.center().y()));
    } else {
      painter.fillRect(m.rect, m.colour);
    }
  }
  painter.setFont(font());
  // On the screen a text keeps its laid-out glyphs from one drawing to the next.
  const bool screen = painter.device() == this;
  for (const ChartText& t : l.texts) {
    painter.setPen(t.colour);
    // Wrapped texts such as the title are drawn with drawText, since the cached glyphs carry no
    // wrapping width.
    if (screen && !(t.flags & Qt::TextWordWrap)) {
      auto known = measures_.glyphs.find(t.text);
      // Glyphs are cached by the text alone. layout clears the cache when the font changes, so a
      // stale entry is not reused.
      if (known == measures_.glyphs.end()) {
        QStaticText glyphs(t.text);
        glyphs.setTextFormat(Qt::PlainText);
        glyphs.prepare(QTransform(), font());
        known = measures_.glyphs.insert(t.text, glyphs);
      }
      painter.drawStaticText(t.rect.topLeft(), *known);
    } else {
      // TextDontClip keeps a text that is wider than its measured rect from being cut off.
      painter.drawText(t.rect, t.flags | Qt::TextDontClip, t.text);
    }
  }
  painter.restore();
}

void ChartCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint(painter, shown());
}

int ChartCanvas::indexAt(const QPointF& point) const {
  const ChartLayout l = shown();
  switch (picture_.form) {
    case ChartPicture::Form::Bars: {
      const qsizetype n = picture_.names.size();
      if (n == 0 || !l.plot.contains(point)) return -1;
      // With a plot top of 10, a height of 100 and 4 bars, y = 60 gives (50/100)·4 = 2, the third
      // bar.
      return std::clamp(static_cast<int>((point.y() - l.plot.top()) / l.plot.height() * static_cast<double>(n)), 0,
                        static_cast<int>(n) - 1);
    }
    case ChartPicture::Form::Columns:
    case ChartPicture::Form::Line:
      if (l.slot <= 0 || !l.plot.contains(point)) return -1;
      // The slot under x is the month, clamped so the plot's right edge maps to the last one.
      return std::clamp(static_cast<int>((point.x() - l.plot.left()) / l.slot), 0,
                        static_cast<int>(picture_.names.size()) - 1);
    case ChartPicture::Form::Donut: {
      // A legend entry tells its slice's whole name as the slice does.
      int entry = 0;
      for (const ChartText& t : l.texts) {
        if (t.role != ChartText::Role::Legend) continue;
        if (t.rect.contains(point)) return entry;
        ++entry;
      }
      const QPointF d = point - l.pie.center();
      const double r = std::hypot(d.x(), d.y()), outer = l.pie.width() / 2;
      // Points outside the rim or inside the hole hit no slice.
      if (r > outer || r < outer * l.hole) return -1;
      // Degrees clockwise from the top, as the slices run.
      double angle = std::atan2(d.x(), -d.y()) * 180 / std::numbers::pi;
      if (angle < 0) angle += 360;
      for (const ChartLayout::Slice& s : l.slices) {
        // Turns Qt's angles into clockwise-from-top: the first slice, starting at 90 with a span
        // of -90, covers 0 to 90.
        const double from = 90 - s.startDegrees, to = from - s.spanDegrees;
        if (angle >= from && angle < to) return s.index;
      }
      return -1;
    }
    case ChartPicture::Form::Empty: return -1;
  }
  return -1;
}

bool ChartCanvas::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int index = indexAt(help->pos());
    // No hit, no tipFor callback, or an empty tip hides any tooltip that is showing.
    const QString tip = index >= 0 && tipFor ? tipFor(index) : QString();
    if (tip.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), tip, this);
    }
    // The tooltip event is handled here either way and never reaches QWidget::event.
    return true;
  }
  return QWidget::event(event);
}

}  // namespace quillet::app
