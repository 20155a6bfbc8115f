// The chart window's drawing: what each kind shows, as a picture for the canvas, from the last
// reading. Names read whole (the canvas elides them in the middle, never slants them), every
// bar and slice has its tooltip, and amounts speak the locale's numbers.
#include <QLabel>
#include <QLocale>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "app/chartcanvas.h"
#include "app/charttexts.h"
#include "app/chartwindow.h"
#include "app/uitext.h"

namespace quillet::app {

using analysis::Group;
using charttext::say;

namespace {

const QString kNoneName = QString::fromUtf8("\xE2\x80\x94");  // "—"

// Named groups go through handheldText, month groups keep their stored name, groups with no value
// get kNoneName, and the folded remainder gets the localized "Other". The last return covers a
// kind outside these four.
QString groupName(const Group& g) {
  switch (g.kind) {
    case Group::Kind::Named: return handheldText(g.name);
    case Group::Kind::Month: return QString::fromStdString(g.name);
    case Group::Kind::None: return kNoneName;
    case Group::Kind::Other: return ChartsOtherText();
  }
  return {};
}

// The only switch between the expense and income sides, so Spending and Income share every path
// below.
double valueOf(const Group& g, bool expense) { return expense ? g.expense : g.income; }
std::size_t countOf(const Group& g, bool expense) { return expense ? g.expenseCount : g.incomeCount; }

// Cents, so the value labels show no binary noise.
double cents(double v) { return std::round(v * 100.0) / 100.0; }

const QColor kIncomeColour(0x3C, 0x8D, 0x4F);
const QColor kExpenseColour(0xC0, 0x4A, 0x3A);
const QColor kLineColour(0x2F, 0x5D, 0xA8);
const QColor kOtherColour(0xA0, 0xA0, 0xA0);
// The slices' colours, told apart also in grey.
const QColor kSliceColours[] = {
    QColor(0x2F, 0x5D, 0xA8), QColor(0xE0, 0x8A, 0x2C), QColor(0x3C, 0x8D, 0x4F), QColor(0xC0, 0x4A, 0x3A),
    QColor(0x7E, 0x57, 0xA6), QColor(0x8C, 0x56, 0x3F), QColor(0xD4, 0x6F, 0xB0), QColor(0x5A, 0xA9, 0xC9),
    QColor(0xB5, 0xB0, 0x2E), QColor(0x1F, 0x3A, 0x68), QColor(0x6D, 0xC0, 0x88), QColor(0xF2, 0xB4, 0x8C),
    QColor(0x60, 0x60, 0x60),
};

// The month of a month group counted from year 0; -1 for none.
long monthIndex(const Group& g) {
  // Only a seven-character month name is read: four year digits, one separator, two month digits.
  // A name reading year 12 and month 03 gives 12 * 12 + 3 - 1 = 146.
  if (g.kind != Group::Kind::Month || g.name.size() != 7) return -1;
  const QString name = QString::fromStdString(g.name);
  return name.left(4).toLong() * 12 + name.mid(5, 2).toLong() - 1;
}

}  // namespace

// The tooltip is hidden first because toolTipFor reads shown_, values_ and names_, which are
// emptied next.
void ChartWindow::clearReading() {
  QToolTip::hideText();
  shown_.clear();
  values_.clear();
  names_.clear();
}

void ChartWindow::clearChart(const QString& why) {
  // Nothing to show: no axes, no ticks, only the reason above.
  clearReading();
  // An empty picture has Form::Empty, so the canvas draws neither axes nor ticks.
  ChartView->setPicture({});
  // empty_ makes updateSumLine hide the sum line.
  empty_ = true;
  // An empty reason falls back to the empty-filter text, which is what the constructor's
  // clearChart(QString()) shows.
  StatusLabel->setText(why.isEmpty() ? ChartsEmptyText() : why);
  StatusLabel->show();
  updateSumLine();
}

// The checks run in order and the first match wins: no reading shows error_, then no transactions,
// then no chosen currency. With no transactions and no currency, the empty text is shown.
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
  // The builders below append to values_ and names_ instead of assigning them, so the last reading
  // must be cleared first.
  clearReading();
  const ChartKind k = kind();
  std::vector<Group> months;
  // grouping() forces Month for Income and expense and for Balance, so those kinds always get the
  // month list here.
  if (grouping() == analysis::Grouping::Month) months = analysis::EveryMonth(totals_->groups);
  ChartPicture picture;
  if (k == ChartKind::IncomeExpense) {
    picture = incomeExpense(months);
  } else if (k == ChartKind::Balance) {
    picture = balance(months);
  } else {
    // A group is kept by its count of transactions on that side, not by amount, so one whose
    // amounts sum to zero still stays.
    const bool expense = k == ChartKind::Spending;
    std::vector<Group> groups;
    for (const Group& g : totals_->groups)
      if (countOf(g, expense) > 0) groups.push_back(g);
    if (groups.empty()) {
      clearChart(say(charttext::kNoneOfKind[expense ? 0 : 1]));
      return;
    }
    // Month columns keep month order. Every other grouping is sorted largest first, and
    // stable_sort keeps the reading's order among equal values before the largest are taken.
    if (grouping() == analysis::Grouping::Month && style() == ChartStyle::Bars) {
      picture = flowBars(months, expense, ChartPicture::Form::Columns);
    } else {
      std::stable_sort(groups.begin(), groups.end(),
                       [expense](const Group& a, const Group& b) { return valueOf(a, expense) > valueOf(b, expense); });
      picture = style() == ChartStyle::Donut ? donut(analysis::LargestGroups(groups, kChartLargestSlices), expense)
                                             : flowBars(analysis::LargestGroups(groups, kChartLargestGroups), expense,
                                                        ChartPicture::Form::Bars);
    }
  }
  // empty_ is cleared before updateSumLine so the sum line is shown for this picture.
  ChartView->setPicture(std::move(picture));
  empty_ = false;
  StatusLabel->hide();
  StatusLabel->clear();
  updateSumLine();
}

// colours is left empty, so every bar of the set takes the series colour.
ChartPicture::Series ChartWindow::flowSeries(bool expense, std::vector<double> values) const {
  return {say(expense ? charttext::kExpense : charttext::kIncome), expense ? kExpenseColour : kIncomeColour,
          std::move(values), {}};
}

// names_ is copied here, so the values must be read before this call. low and high are stretched
// by room: for example, high 200 with room 1.25 becomes 250, and low -40 becomes -50.
ChartPicture ChartWindow::framed(ChartPicture::Form form, double low, double high, double room) const {
  ChartPicture p;
  p.form = form;
  p.names = names_;
  if (form == ChartPicture::Form::Columns || form == ChartPicture::Form::Line)
    for (const Group& g : shown_) p.months.push_back(monthIndex(g));
  if (form != ChartPicture::Form::Donut) p.amountTitle = say(charttext::kAmount).arg(currencyName_);
  p.low = low * room;
  p.high = high * room;
  return p;
}

// low and high start at the caller's 0, so the axis always reaches zero; values 30 and 80 give low
// 0 and high 80. whole sums the rounded values and is the share denominator in tooltips.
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
  tips_ = {Tips::Share, expense, whole};
}

ChartPicture ChartWindow::flowBars(const std::vector<Group>& groups, bool expense, ChartPicture::Form form) {
  double low = 0, high = 0;
  readBars(groups, expense, low, high);
  // Room beyond the largest bar for its value: more across, where the value lies beside it.
  ChartPicture p = framed(form, low, high, form == ChartPicture::Form::Bars ? 1.25 : 1.15);
  p.bars.push_back(flowSeries(expense, values_));
  return p;
}

// whole adds only positive amounts, so shares are shares of the positive total.
ChartPicture ChartWindow::donut(const std::vector<Group>& groups, bool expense) {
  double whole = 0;
  for (const Group& g : groups)
    if (valueOf(g, expense) > 0) whole += valueOf(g, expense);
  tips_ = {Tips::Share, expense, whole};
  std::vector<QColor> colours;
  for (const Group& g : groups) {
    const double v = cents(valueOf(g, expense));
    if (v <= 0) continue;  // a share needs a positive amount
    shown_.push_back(g);
    values_.push_back(v);
    names_.append(groupName(g));
    // The palette is indexed by the count of shown slices, so skipped groups leave no gaps; after
    // the 13th slice it starts over. The "Other" group always takes kOtherColour.
    colours.push_back(g.kind == Group::Kind::Other ? kOtherColour
                                                   : kSliceColours[(shown_.size() - 1) % std::size(kSliceColours)]);
  }
  ChartPicture p = framed(ChartPicture::Form::Donut, 0, 0, 1);
  p.bars.push_back(flowSeries(expense, values_));
  p.bars.front().colours = std::move(colours);
  return p;
}

// values_ holds the income set here. The Flows tooltips read income, expense and net from the
// group itself, and low and high span all three series so a negative net still fits on the axis.
ChartPicture ChartWindow::incomeExpense(const std::vector<Group>& months) {
  shown_ = months;
  std::vector<double> outs, nets;
  double low = 0, high = 0;
  for (const Group& g : months) {
    names_.append(groupName(g));
    const double in = cents(g.income), out = cents(g.expense), n = cents(g.net());
    values_.push_back(in);
    outs.push_back(out);
    nets.push_back(n);
    low = std::min({low, in, out, n});
    high = std::max({high, in, out, n});
  }
  tips_ = {Tips::Flows, false, 0};
  ChartPicture p = framed(ChartPicture::Form::Columns, low, high, 1.15);
  p.bars.push_back(flowSeries(false, values_));
  p.bars.push_back(flowSeries(true, std::move(outs)));
  p.line = ChartPicture::Series{say(charttext::kNet), kLineColour, std::move(nets), {}};
  p.legend = true;
  return p;
}

// The running balance adds unrounded nets and rounds only the stored value, so rounding never
// builds up. Nets 100 and -150 give 100 and -50, and with room 1.1 low becomes -55.
ChartPicture ChartWindow::balance(const std::vector<Group>& months) {
  shown_ = months;
  double running = 0, low = 0, high = 0;
  for (const Group& g : months) {
    names_.append(groupName(g));
    running += g.net();
    values_.push_back(cents(running));
    low = std::min(low, values_.back());
    high = std::max(high, values_.back());
  }
  tips_ = {Tips::Balance, false, 0};
  ChartPicture p = framed(ChartPicture::Form::Line, low, high, 1.1);
  p.line = ChartPicture::Series{say(charttext::kBalance), kLineColour, values_, {}};
  return p;
}

// ---------------------------------------------------------------- what is drawn

QString ChartWindow::axisTitle() const { return ChartView->picture().amountTitle; }

// runLabels comes from a fresh layout at the current size, which is why shown() is called. Bars,
// Donut, and a time axis that names every month all fall back to names_.
QStringList ChartWindow::axisLabels() const {
  const ChartPicture::Form form = ChartView->picture().form;
  if (form == ChartPicture::Form::Columns || form == ChartPicture::Form::Line) {
    const QStringList runs = ChartView->shown().runLabels;
    if (!runs.isEmpty()) return runs;
  }
  return names_;
}

// Made when the mouse asks: a refresh of the filter draws many more bars than anyone points at.
QString ChartWindow::toolTipFor(std::size_t i) const {
  // Both vectors are checked because the canvas may ask with an index from an earlier drawing.
  if (i >= shown_.size() || i >= values_.size()) return {};
  const Group& g = shown_[i];
  const QString& name = names_[static_cast<qsizetype>(i)];
  switch (tips_.form) {
    case Tips::Share: {
      // A zero whole gives a 0.0 share instead of a division by zero.
      const double share = tips_.whole != 0 ? values_[i] / tips_.whole * 100.0 : 0.0;
      return say(charttext::kTip).arg(name, money(values_[i]),
                                      locale().toString(static_cast<qulonglong>(countOf(g, tips_.expense))),
                                      locale().toString(share, 'f', 1) + QStringLiteral(" %"));
    }
    case Tips::Flows:
      return say(charttext::kMonthTip).arg(name, money(cents(g.income)), money(cents(g.expense)), money(cents(g.net())));
    case Tips::Balance: return say(charttext::kBalanceTip).arg(name, money(values_[i]), money(cents(g.net())));
  }
  return {};
}

// isVisibleTo(this) judges the label relative to this window, so the text is still reported while
// the window itself is hidden.
QString ChartWindow::statusLine() const { return StatusLabel->isVisibleTo(this) ? StatusLabel->text() : QString(); }

QString ChartWindow::sumLine() const { return SumLabel->isVisibleTo(this) ? SumLabel->text() : QString(); }

// Texts come from a layout at the current size; empty ones are left out.
std::vector<ChartWindow::DrawnText> ChartWindow::drawnTexts() const {
  std::vector<DrawnText> out;
  for (const ChartText& t : ChartView->shown().texts)
    if (!t.text.isEmpty()) out.push_back({t.text, t.rect, t.role});
  return out;
}

}  // namespace quillet::app
