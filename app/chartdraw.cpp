// The chart window's drawing: one chart per kind, built anew from the last reading. Names read
// whole (elided in the middle, never slanted), every bar and slice has its tooltip, value
// labels show where they fit, and the amount axis speaks the locale's numbers.
#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QSet>
#include <QTextDocument>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "app/charttexts.h"
#include "app/chartwindow.h"
#include "app/uitext.h"

namespace quillet::app {

using analysis::Group;
using charttext::say;

namespace {

const QString kNoneName = QString::fromUtf8("\xE2\x80\x94");  // "—"

QString groupName(const Group& g) {
  switch (g.kind) {
    case Group::Kind::Named: return handheldText(g.name);
    case Group::Kind::Month: return QString::fromStdString(g.name);
    case Group::Kind::None: return kNoneName;
    case Group::Kind::Other: return ChartsOtherText();
  }
  return {};
}

double valueOf(const Group& g, bool expense) { return expense ? g.expense : g.income; }
std::size_t countOf(const Group& g, bool expense) { return expense ? g.expenseCount : g.incomeCount; }

// Cents, so the value labels show no binary noise.
double cents(double v) { return std::round(v * 100.0) / 100.0; }

const QColor kIncomeColour(0x3C, 0x8D, 0x4F);
const QColor kExpenseColour(0xC0, 0x4A, 0x3A);
const QColor kLineColour(0x2F, 0x5D, 0xA8);
const QColor kLabelColour(0x20, 0x20, 0x20);  // value labels lie outside the bars, on white

}  // namespace

void ChartWindow::clearReading() {
  QToolTip::hideText();
  shown_.clear();
  values_.clear();
  names_.clear();
  tips_.clear();
}

void ChartWindow::resetChart() {
  clearReading();
  chart_->removeAllSeries();
  for (QAbstractAxis* axis : chart_->axes()) {
    chart_->removeAxis(axis);
    delete axis;
  }
  chart_->setLocale(locale());
  chart_->legend()->hide();
  yearNames_.clear();
  shape_.clear();
  bars_ = nullptr;
  line_ = nullptr;
  pie_ = nullptr;
  amounts_ = nullptr;
  nameAxis_ = nullptr;
}

bool ChartWindow::keepShape(const QStringList& categories, int variant) {
  QString shape = QStringLiteral("%1 %2 %3 %4x%5 ")
                      .arg(static_cast<int>(kind()))
                      .arg(static_cast<int>(style()))
                      .arg(variant)
                      .arg(ChartView->width())
                      .arg(ChartView->height());
  shape += locale().name() + QChar(0x1F) + currencyName_ + QChar(0x1F) + say(charttext::kIncome) + QChar(0x1F) +
           categories.join(QChar(0x1F));
  if (!shape_.isEmpty() && shape == shape_) return true;
  // A new shape: the old series and axes go; the reading made for the new one stays.
  std::vector<Group> shown = std::move(shown_);
  std::vector<double> values = std::move(values_);
  QStringList names = std::move(names_);
  std::vector<QString> tips = std::move(tips_);
  resetChart();
  shown_ = std::move(shown);
  values_ = std::move(values);
  names_ = std::move(names);
  tips_ = std::move(tips);
  shape_ = shape;
  return false;
}

void ChartWindow::clearChart(const QString& why) {
  // Nothing to show: no axes, no ticks, only the reason above.
  resetChart();
  empty_ = true;
  StatusLabel->setText(why.isEmpty() ? ChartsEmptyText() : why);
  StatusLabel->show();
  updateSumLine();
}

void ChartWindow::redraw() {
  if (!totals_) {
    clearChart(error_);
    return;
  }
  if (totals_->transactions == 0) {
    clearChart(ChartsEmptyText());
    return;
  }
  if (currencyMissing_) {
    // Right after an import no currency is chosen: say where to choose it.
    clearChart(ChartsNoCurrencyText(totalBoxCaption ? totalBoxCaption() : QStringLiteral("Total balance:")));
    return;
  }
  clearReading();
  const ChartKind k = kind();
  // Bars are upright rectangles: drawn without smoothing they look the same, and the
  // screen's repaint takes half the time. Slices and lines need it; exports always have it.
  const bool smooth = k == ChartKind::IncomeExpense || k == ChartKind::Balance || style() == ChartStyle::Donut;
  if (ChartView->renderHints().testFlag(QPainter::Antialiasing) != smooth)
    ChartView->setRenderHint(QPainter::Antialiasing, smooth);
  std::vector<Group> months;
  if (grouping() == analysis::Grouping::Month) months = analysis::EveryMonth(totals_->groups);
  if (k == ChartKind::IncomeExpense) {
    drawIncomeExpense(months);
  } else if (k == ChartKind::Balance) {
    drawBalance(months);
  } else {
    const bool expense = k == ChartKind::Spending;
    std::vector<Group> groups;
    for (const Group& g : totals_->groups)
      if (countOf(g, expense) > 0) groups.push_back(g);
    if (groups.empty()) {
      clearChart(say(charttext::kNoneOfKind[expense ? 0 : 1]));
      return;
    }
    if (grouping() == analysis::Grouping::Month && style() == ChartStyle::Bars) {
      drawMonths(months, expense);
    } else {
      drawGroups(groups, expense);
    }
  }
  empty_ = false;
  StatusLabel->hide();
  StatusLabel->clear();
  updateSumLine();
}

void ChartWindow::drawGroups(const std::vector<Group>& groups, bool expense) {
  std::vector<Group> sorted = groups;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [expense](const Group& a, const Group& b) { return valueOf(a, expense) > valueOf(b, expense); });
  if (style() == ChartStyle::Donut) {
    drawDonut(analysis::LargestGroups(sorted, kChartLargestSlices), expense);
  } else {
    drawHorizontalBars(analysis::LargestGroups(sorted, kChartLargestGroups), expense);
  }
}

QAbstractAxis* ChartWindow::amountAxis(double low, double high, Qt::Alignment side) {
  amounts_ = new QValueAxis;
  amountsAlongside_ = side == Qt::AlignBottom;
  setAmountRange(low, high);
  amounts_->setTitleText(say(charttext::kAmount).arg(currencyName_));
  chart_->addAxis(amounts_, side);
  return amounts_;
}

void ChartWindow::setAmountRange(double low, double high) {
  low = std::min(low, 0.0);
  high = std::max(high, 0.0);
  if (high == low) high = low + 1;
  // The nice range is worked out on an axis of no chart, so the shown axis changes (and lays
  // its labels out again) only when the range does.
  QValueAxis nice;
  nice.setRange(low, high);
  // Along the bars the labels stand side by side: no more of them than the plot's width
  // (two thirds of the view, the names take the rest) holds.
  int most = 0;
  if (amountsAlongside_) {
    const QFontMetrics metrics(chart_->font());
    const int label = metrics.horizontalAdvance(locale().toString(std::max(-low, high), 'f', 0)) + 16;
    most = std::max(2, (ChartView->width() * 2 / 3 - 40) / std::max(1, label) + 1);
    nice.setTickCount(std::min(nice.tickCount(), most));
  }
  nice.applyNiceNumbers();
  for (int ticks = nice.tickCount() - 1; most > 0 && nice.tickCount() > most && ticks >= 2; --ticks) {
    nice.setRange(low, high);
    nice.setTickCount(ticks);
    nice.applyNiceNumbers();
  }
  if (amounts_->tickCount() != nice.tickCount()) amounts_->setTickCount(nice.tickCount());
  if (amounts_->min() != nice.min() || amounts_->max() != nice.max()) amounts_->setRange(nice.min(), nice.max());
  // Whole amounts with the locale's grouping ("15 000 000"); cents only on a small scale.
  const QString format = nice.max() - nice.min() >= 10 ? QStringLiteral("%.0f") : QStringLiteral("%.2f");
  if (amounts_->labelFormat() != format) amounts_->setLabelFormat(format);
}

namespace {

// New values into a bar set of the same length, each one only when it changed.
void replaceValues(QBarSet* set, const std::vector<double>& values) {
  for (std::size_t i = 0; i < values.size(); ++i)
    if (set->at(static_cast<int>(i)) != values[i]) set->replace(static_cast<int>(i), values[i]);
}

}  // namespace

QBarSet* ChartWindow::flowSet(bool expense, const std::vector<double>& values) const {
  auto* set = new QBarSet(say(expense ? charttext::kExpense : charttext::kIncome));
  set->setColor(expense ? kExpenseColour : kIncomeColour);
  set->setPen(Qt::NoPen);
  set->setLabelColor(kLabelColour);
  for (double v : values) set->append(v);
  return set;
}

void ChartWindow::hoverText(const QString& text) {
  if (text.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(QCursor::pos(), text, ChartView);
  }
}

void ChartWindow::readBars(const std::vector<Group>& groups, bool expense, double& low, double& high) {
  shown_ = groups;
  double whole = 0;
  for (const Group& g : shown_) {
    const double v = cents(valueOf(g, expense));
    values_.push_back(v);
    names_.append(groupName(g));
    whole += v;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    const double share = whole != 0 ? values_[i] / whole * 100.0 : 0.0;
    tips_.push_back(say(charttext::kTip).arg(names_[static_cast<qsizetype>(i)], money(values_[i]),
                                              locale().toString(static_cast<qulonglong>(countOf(shown_[i], expense))),
                                              locale().toString(share, 'f', 1) + QStringLiteral(" %")));
  }
}

void ChartWindow::drawHorizontalBars(const std::vector<Group>& groups, bool expense) {
  double low = 0, high = 0;
  readBars(groups, expense, low, high);
  // Names elided in the middle to a third of the width; each stays a category of its own.
  const QFontMetrics metrics(chart_->font());
  const int room = std::max(90, ChartView->width() / 3);
  // Elided in the middle, else at the end, else numbered: every bar keeps a name of its own.
  QStringList labels;
  QSet<QString> seen;
  for (qsizetype i = 0; i < names_.size(); ++i) {
    QString label = metrics.elidedText(names_[i], Qt::ElideMiddle, room);
    if (seen.contains(label)) label = metrics.elidedText(names_[i], Qt::ElideRight, room);
    if (seen.contains(label)) label = metrics.elidedText(names_[i], Qt::ElideMiddle, room - 30) + QStringLiteral(" (%1)").arg(i + 1);
    seen.insert(label);
    labels.append(label);
  }
  // The largest on top: the series draws its first category at the bottom.
  QStringList categories;
  std::vector<double> bottomUp;
  for (qsizetype i = labels.size() - 1; i >= 0; --i) {
    bottomUp.push_back(values_[static_cast<std::size_t>(i)]);
    categories.append(labels[i]);
  }
  // Groups that change places (a refresh moves amounts between them) keep the series and
  // axes: only the names along the axis and the values change.
  if (keepShape({QString::number(categories.size())}, expense ? 1 : 0)) {
    if (nameAxis_->categories() != categories) nameAxis_->setCategories(categories);
    replaceValues(bars_->barSets().front(), bottomUp);
    setAmountRange(low < 0 ? low * 1.25 : 0, high * 1.25);
    return;
  }
  QBarSet* set = flowSet(expense, bottomUp);
  auto* series = new QHorizontalBarSeries;
  bars_ = series;
  series->append(set);
  series->setBarWidth(0.7);
  chart_->addSeries(series);
  auto* names = new QBarCategoryAxis;
  nameAxis_ = names;
  names->append(categories);
  names->setTruncateLabels(false);
  chart_->addAxis(names, Qt::AlignLeft);
  series->attachAxis(names);
  // Room at the end of the largest bar for its value.
  series->attachAxis(amountAxis(low < 0 ? low * 1.25 : 0, high * 1.25, Qt::AlignBottom));
  const int rowHeight = ChartView->height() * 2 / 3 / std::max<int>(1, static_cast<int>(labels.size()));
  series->setLabelsVisible(rowHeight >= metrics.height());
  series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
  series->setLabelsPrecision(15);
  const std::size_t n = shown_.size();
  connect(series, &QHorizontalBarSeries::hovered, this, [this, n](bool on, int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < n) hoverText(on ? tips_[n - 1 - static_cast<std::size_t>(index)] : QString());
  });
}

void ChartWindow::drawDonut(const std::vector<Group>& groups, bool expense) {
  double whole = 0;
  for (const Group& g : groups)
    if (valueOf(g, expense) > 0) whole += valueOf(g, expense);
  QStringList percents;
  std::vector<double> shares;
  for (const Group& g : groups) {
    const double v = cents(valueOf(g, expense));
    if (v <= 0) continue;  // a share needs a positive amount
    shown_.push_back(g);
    values_.push_back(v);
    names_.append(groupName(g));
    shares.push_back(whole > 0 ? v / whole * 100.0 : 0.0);
    percents.append(locale().toString(shares.back(), 'f', 1) + QStringLiteral(" %"));
    tips_.push_back(say(charttext::kTip).arg(names_.back(), money(v),
                                              locale().toString(static_cast<qulonglong>(countOf(g, expense))), percents.back()));
  }
  // The share on the slice where it is wide enough to read; the name in the legend.
  auto label = [&](QPieSlice* slice, std::size_t i) {
    if (slice->label() != percents[static_cast<qsizetype>(i)]) slice->setLabel(percents[static_cast<qsizetype>(i)]);
    slice->setLabelVisible(shares[i] >= 4.0);
  };
  const QFontMetrics metrics(chart_->font());
  // The legend names the slices; its markers take the names, not the percentages, and its
  // size is worked out again for them.
  auto nameMarkers = [&] {
    bool renamed = false;
    const auto markers = chart_->legend()->markers(pie_);
    for (qsizetype m = 0; m < markers.size() && m < names_.size(); ++m) {
      const QString name = metrics.elidedText(names_[m], Qt::ElideMiddle, std::max(120, ChartView->width() / 4));
      if (markers[m]->label() == name) continue;
      markers[m]->setLabel(name);
      renamed = true;
    }
    if (!renamed) return;
    chart_->legend()->hide();  // shown again, it measures the new labels
    chart_->legend()->show();
  };
  // Slices that change places keep the series: their values, shares and names change.
  if (keepShape({QString::number(names_.size())}, expense ? 3 : 2)) {
    const QList<QPieSlice*> slices = pie_->slices();
    for (std::size_t i = 0; i < values_.size(); ++i) {
      QPieSlice* slice = slices[static_cast<qsizetype>(i)];
      if (slice->value() != values_[i]) slice->setValue(values_[i]);
      label(slice, i);
    }
    nameMarkers();
    return;
  }
  auto* series = new QPieSeries;
  pie_ = series;
  series->setHoleSize(0.45);
  series->setPieSize(0.6);  // room beside it for the shares outside
  for (std::size_t i = 0; i < values_.size(); ++i) {
    auto* slice = series->append(metrics.elidedText(names_[static_cast<qsizetype>(i)], Qt::ElideMiddle, 160), values_[i]);
    label(slice, i);
    slice->setLabelPosition(QPieSlice::LabelOutside);
    connect(slice, &QPieSlice::hovered, this, [this, i](bool on) { hoverText(on ? tips_[i] : QString()); });
  }
  chart_->addSeries(series);
  chart_->legend()->setAlignment(Qt::AlignRight);
  chart_->legend()->show();
  nameMarkers();
}

QAbstractAxis* ChartWindow::timeAxis(const std::vector<Group>& months) {
  const QFontMetrics metrics(chart_->font());
  // The plot's width as last laid out, else the view's less the amount axis' room.
  int plotWidth = std::max(200, ChartView->width() - 200);
  if (chart_->plotArea().width() > 100) plotWidth = std::min(plotWidth, static_cast<int>(chart_->plotArea().width()));
  const qsizetype n = names_.size();
  const int monthWidth = metrics.horizontalAdvance(QStringLiteral("8888-88")) + 6;
  if (n * monthWidth <= plotWidth) {
    auto* axis = new QBarCategoryAxis;
    axis->append(names_);
    axis->setTruncateLabels(false);
    chart_->addAxis(axis, Qt::AlignBottom);
    return axis;
  }
  // Too many months to name each: one label per run of 2, 3 or 6 months (named by its first)
  // or of years, centred under its bars, as few runs as the width needs.
  const int yearWidth = metrics.horizontalAdvance(QStringLiteral("8888")) + 12;
  auto* axis = new QCategoryAxis;
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
  axis->setTruncateLabels(false);
  for (const int runMonths : {2, 3, 6, 12, 24, 36, 48, 60, 120, 240, 600, 1200, 6000, 120000}) {
    if (runMonths < 12 && n / runMonths * monthWidth > plotWidth) continue;
    for (const QString& label : axis->categoriesLabels()) axis->remove(label);
    long run = -1;
    QString label;
    for (qsizetype i = 0; i < n; ++i) {
      const QString& name = names_[i];
      const bool month = months[static_cast<std::size_t>(i)].kind == Group::Kind::Month;
      const long index = month ? name.left(4).toLong() * 12 + name.mid(5, 2).toLong() - 1 : -1;
      const long thisRun = index < 0 ? -1 : index / runMonths;
      if (i > 0 && thisRun != run) axis->append(label, static_cast<qreal>(i) - 0.5);
      if (i == 0 || thisRun != run) {
        run = thisRun;
        label = index < 0            ? kNoneName
                : runMonths < 12     ? name
                                     : QString::number(thisRun * runMonths / 12);
      }
    }
    axis->append(label, static_cast<qreal>(n) - 0.5);
    if (axis->count() * (runMonths < 12 ? monthWidth : yearWidth) <= plotWidth) break;
  }
  axis->setStartValue(-0.5);
  axis->setRange(-0.5, static_cast<qreal>(n) - 0.5);
  chart_->addAxis(axis, Qt::AlignBottom);
  yearNames_ = axis->categoriesLabels();
  return axis;
}

void ChartWindow::drawMonths(const std::vector<Group>& months, bool expense) {
  double low = 0, high = 0;
  readBars(months, expense, low, high);
  const QFontMetrics metrics(chart_->font());
  const int labelWidth = metrics.horizontalAdvance(locale().toString(high, 'f', 2)) + 8;
  const bool labelsFit = static_cast<int>(months.size()) * labelWidth <= std::max(200, ChartView->width() - 140);
  if (keepShape(names_, expense ? 5 : 4)) {
    replaceValues(bars_->barSets().front(), values_);
    setAmountRange(low * 1.15, high * 1.15);
    if (bars_->isLabelsVisible() != labelsFit) bars_->setLabelsVisible(labelsFit);
    return;
  }
  QAbstractAxis* time = timeAxis(months);
  QBarSet* set = flowSet(expense, values_);
  auto* series = new QBarSeries;
  bars_ = series;
  series->append(set);
  chart_->addSeries(series);
  series->attachAxis(time);
  series->attachAxis(amountAxis(low * 1.15, high * 1.15, Qt::AlignLeft));
  series->setLabelsVisible(labelsFit);
  series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
  series->setLabelsPrecision(15);
  connect(series, &QBarSeries::hovered, this, [this](bool on, int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < tips_.size()) hoverText(on ? tips_[static_cast<std::size_t>(index)] : QString());
  });
}

void ChartWindow::drawIncomeExpense(const std::vector<Group>& months) {
  shown_ = months;
  std::vector<double> outs;
  QList<QPointF> nets;
  double low = 0, high = 0;
  for (const Group& g : months) names_.append(groupName(g));
  for (std::size_t i = 0; i < months.size(); ++i) {
    const Group& g = months[i];
    const double in = cents(g.income), out = cents(g.expense), n = cents(g.net());
    values_.push_back(in);
    outs.push_back(out);
    nets.append(QPointF(static_cast<qreal>(i), n));
    low = std::min({low, in, out, n});
    high = std::max({high, in, out, n});
    tips_.push_back(say(charttext::kMonthTip).arg(names_[static_cast<qsizetype>(i)], money(in), money(out), money(n)));
  }
  const QFontMetrics metrics(chart_->font());
  const int labelWidth = metrics.horizontalAdvance(locale().toString(high, 'f', 2)) + 6;
  const bool labelsFit = static_cast<int>(months.size()) * 2 * labelWidth <= std::max(200, ChartView->width() - 140);
  if (keepShape(names_, 6)) {
    replaceValues(bars_->barSets().at(0), values_);
    replaceValues(bars_->barSets().at(1), outs);
    if (line_->points() != nets) line_->replace(nets);
    setAmountRange(low * 1.15, high * 1.15);
    if (bars_->isLabelsVisible() != labelsFit) bars_->setLabelsVisible(labelsFit);
    return;
  }
  QBarSet* income = flowSet(false, values_);
  QBarSet* expense = flowSet(true, outs);
  auto* net = new QLineSeries;
  net->setName(say(charttext::kNet));
  net->setColor(kLineColour);
  QAbstractAxis* time = timeAxis(months);
  net->append(nets);
  auto* bars = new QBarSeries;
  bars_ = bars;
  line_ = net;
  bars->append(income);
  bars->append(expense);
  chart_->addSeries(bars);
  chart_->addSeries(net);
  QAbstractAxis* amounts = amountAxis(low * 1.15, high * 1.15, Qt::AlignLeft);
  for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(bars), static_cast<QAbstractSeries*>(net)}) {
    s->attachAxis(time);
    s->attachAxis(amounts);
  }
  bars->setLabelsVisible(labelsFit);
  bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
  bars->setLabelsPrecision(15);
  connect(bars, &QBarSeries::hovered, this, [this](bool on, int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < tips_.size()) hoverText(on ? tips_[static_cast<std::size_t>(index)] : QString());
  });
  connect(net, &QLineSeries::hovered, this, [this](const QPointF& point, bool on) {
    const auto index = static_cast<std::size_t>(std::max(0.0, std::round(point.x())));
    if (index < tips_.size()) hoverText(on ? tips_[index] : QString());
  });
  net->setPointsVisible(months.size() <= 60);
  chart_->legend()->setAlignment(Qt::AlignBottom);
  chart_->legend()->show();
}

void ChartWindow::drawBalance(const std::vector<Group>& months) {
  shown_ = months;
  for (const Group& g : months) names_.append(groupName(g));
  QList<QPointF> points;
  double balance = 0, low = 0, high = 0;
  for (std::size_t i = 0; i < months.size(); ++i) {
    balance += months[i].net();
    values_.push_back(cents(balance));
    points.append(QPointF(static_cast<qreal>(i), values_.back()));
    low = std::min(low, values_.back());
    high = std::max(high, values_.back());
    tips_.push_back(say(charttext::kBalanceTip).arg(names_[static_cast<qsizetype>(i)], money(values_.back()),
                                                   money(cents(months[i].net()))));
  }
  if (keepShape(names_, 7)) {
    if (line_->points() != points) line_->replace(points);
    setAmountRange(low * 1.1, high * 1.1);
    return;
  }
  QAbstractAxis* time = timeAxis(months);
  auto* line = new QLineSeries;
  line_ = line;
  line->setName(say(charttext::kBalance));
  line->setColor(kLineColour);
  line->append(points);
  chart_->addSeries(line);
  line->attachAxis(time);
  line->attachAxis(amountAxis(low * 1.1, high * 1.1, Qt::AlignLeft));
  line->setPointsVisible(months.size() <= 60);
  connect(line, &QLineSeries::hovered, this, [this](const QPointF& point, bool on) {
    const auto index = static_cast<std::size_t>(std::max(0.0, std::round(point.x())));
    if (index < tips_.size()) hoverText(on ? tips_[index] : QString());
  });
}

// ---------------------------------------------------------------- what is drawn

QString ChartWindow::axisTitle() const {
  for (QAbstractAxis* axis : chart_->axes(Qt::Vertical | Qt::Horizontal))
    if (qobject_cast<QValueAxis*>(axis) && !qobject_cast<QCategoryAxis*>(axis)) return axis->titleText();
  return {};
}

QStringList ChartWindow::axisLabels() const { return yearNames_.isEmpty() ? names_ : yearNames_; }

QString ChartWindow::toolTipFor(std::size_t i) const { return i < tips_.size() ? tips_[i] : QString(); }

QString ChartWindow::statusLine() const { return StatusLabel->isVisibleTo(this) ? StatusLabel->text() : QString(); }

QString ChartWindow::sumLine() const { return SumLabel->isVisibleTo(this) ? SumLabel->text() : QString(); }

std::vector<ChartWindow::DrawnText> ChartWindow::drawnTexts() const {
  std::vector<DrawnText> out;
  if (!chart_->scene()) return out;
  for (QGraphicsItem* item : chart_->scene()->items()) {
    auto* textItem = dynamic_cast<QGraphicsTextItem*>(item);
    if (!textItem || !textItem->isVisible() || textItem->toPlainText().isEmpty()) continue;
    // The text's own box, without the document's margin around it.
    const qreal margin = textItem->document()->documentMargin();
    const QRectF box = textItem->boundingRect().adjusted(margin, margin, -margin, -margin);
    out.push_back({textItem->toPlainText(), textItem->mapRectToScene(box)});
  }
  return out;
}

}  // namespace quillet::app
