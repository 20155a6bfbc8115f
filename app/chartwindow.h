#pragma once
// The chart window: what the filtered transactions did to the user's money, in the total's
// currency. Four kinds: spending by group and income by group (horizontal bars, or a donut of
// shares), income against expense per month with the net, and the balance over time. Income,
// expense and transfer are analysis::FlowOf's. It has no refresh of its own: the main window's
// filter refresh redraws it while it is shown. It keeps its kind, grouping, style and geometry
// in the program's settings key.
#include <QSize>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/groups.h"
#include "app/chartcanvas.h"

class QComboBox;
class QImage;
class QLabel;
class QPushButton;

namespace quillet {
class TDM;
}

namespace quillet::app {

class Dialogs;

// Settings values of the chart window, after the main window's twelve.
namespace setting {
inline constexpr const char* kChartGrouping = "ChartWindow->Grouping";
inline constexpr const char* kChartGeometry = "ChartWindow->Geometry";
inline constexpr const char* kChartKind = "ChartWindow->Kind";
inline constexpr const char* kChartStyle = "ChartWindow->Style";
}  // namespace setting

enum class ChartKind : int {
  Spending,       // expense by group
  Income,         // income by group
  IncomeExpense,  // two bars a month and the net
  Balance,        // the running sum of income less expense, month by month
};
inline constexpr int kChartKindCount = 4;

// How spending and income by group are drawn.
enum class ChartStyle : int { Bars, Donut };

// Bars show this many groups, then one for the rest; the donut shows fewer.
inline constexpr std::size_t kChartLargestGroups = 20;
inline constexpr std::size_t kChartLargestSlices = 12;
// Beside the main window, the window is narrowed (or lowered) to its smallest layout, at least this.
inline constexpr QSize kChartMinimumSize(320, 240);
// A stored geometry larger than this is not read.
inline constexpr std::size_t kChartGeometryMaxSize = 1024;

// Where the chart window goes: beside the main window (right, then left) where the screen has
// room (for its size, else for the smallest size it can take), else below or above it, else over the main window but never over the filter panel
// (the side of the screen beside the panel with the most room, the size shrunk to fit).
// All rectangles in screen coordinates, frames included; filterPanel may be empty.
QRect ChartPlacement(const QRect& screen, const QRect& mainFrame, const QRect& filterPanel, const QSize& size,
                     const QSize& smallest);

class ChartWindow : public QWidget {
  Q_OBJECT

 public:
  // store: the data module while the store is open, else nullptr.
  ChartWindow(std::function<TDM*()> store, Dialogs& dialogs, QWidget* parent = nullptr);
  ~ChartWindow() override;

  // Set by the main window: the filter in force as one line, the panel's total box caption,
  // and where the filter panel lies on the screen.
  std::function<QString()> filterInForce;
  std::function<QString()> totalBoxCaption;
  std::function<QRect()> filterPanelArea;

  // Reads the groups again and redraws; does nothing while hidden.
  void refresh();
  // Whether a filter refresh should read the groups for this window (it is shown).
  bool following() const { return isVisible(); }
  // What the window's readings keep between refreshes (analysis::GroupFacts).
  analysis::GroupFacts& facts() { return facts_; }
  // Draws groups that the filter refresh has read already, in grouping().
  void showTotals(const analysis::GroupTotals& totals);
  // Texts in the message set in force.
  void retranslate();

  ChartKind kind() const;
  void setKind(ChartKind kind);
  ChartStyle style() const;
  void setStyle(ChartStyle style);
  // The grouping the groups are read in: the chosen one, or months for the kinds over time.
  analysis::Grouping grouping() const;
  analysis::Grouping chosenGrouping() const;
  void setGrouping(analysis::Grouping grouping);

  // The chart with its title line, as an image of the given size (empty: as shown) or drawing.
  QImage image(const QSize& size = {}) const;
  bool exportPng(const QString& fileName, const QSize& size = {});
  bool exportSvg(const QString& fileName);
  // Asks for a file, a type and (for PNG) a size, then writes it.
  void exportChart();
  // The chart as an image on the clipboard.
  void copyChart();
  // "Spending by Category 1, USD; filter: ..." in the set in force.
  QString titleLine() const;

  // On closing it, and from the main window at exit unless Shift is held.
  void saveSettings() const;

  // What the chart shows, in reading order (largest first; months in time order).
  const std::vector<analysis::Group>& shownGroups() const { return shown_; }
  // The first series' values in that order (the net and balance lines have their own).
  const std::vector<double>& shownValues() const { return values_; }
  QString axisTitle() const;
  // The whole names of the groups, one per bar or slice; for many months one per year or run.
  QStringList axisLabels() const;
  // The tooltip of the i-th group (bar or slice), as the mouse gets it.
  QString toolTipFor(std::size_t i) const;
  QString statusLine() const;
  // Under the chart: income, expense, net, and the sum of the groups beside the panel's total.
  QString sumLine() const;
  bool chartIsEmpty() const { return empty_; }
  // Texts drawn in the chart (axis labels, value labels, legend) with their rectangles.
  struct DrawnText {
    QString text;
    QRectF rect;
    ChartText::Role role;
  };
  std::vector<DrawnText> drawnTexts() const;

  QComboBox* KindComboBox = nullptr;
  QComboBox* StyleComboBox = nullptr;
  QComboBox* GroupingComboBox = nullptr;
  QPushButton* ExportButton = nullptr;
  QPushButton* CopyButton = nullptr;
  QLabel* StatusLabel = nullptr;  // above the chart: why it is empty, what was exported
  ChartCanvas* ChartView = nullptr;
  QLabel* SumLabel = nullptr;
  // Under the sum line: the transactions the total could not convert; hidden while none.
  QLabel* NoteLabel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void readSettings();
  void controlsChanged();
  void redraw();
  void clearChart(const QString& why);
  void clearReading();
  // What each kind draws, from the groups; each also fills the reading (shown_, values_,
  // names_) and says what its tooltips tell.
  // One flow's bars: across by group, or upright by month.
  ChartPicture flowBars(const std::vector<analysis::Group>& groups, bool expense, ChartPicture::Form form);
  ChartPicture donut(const std::vector<analysis::Group>& groups, bool expense);
  ChartPicture incomeExpense(const std::vector<analysis::Group>& months);
  ChartPicture balance(const std::vector<analysis::Group>& months);
  // The groups' values, names and tooltips for one bar each; low and high take their extremes.
  void readBars(const std::vector<analysis::Group>& groups, bool expense, double& low, double& high);
  // The income's or the expense's bars, in their colour.
  ChartPicture::Series flowSeries(bool expense, std::vector<double> values) const;
  // A picture of the reading made: its names, its months along a time axis, the amount
  // axis' title, and low..high widened by room for the value labels.
  ChartPicture framed(ChartPicture::Form form, double low, double high, double room) const;
  QString money(double value) const;
  void updateSumLine();

  std::function<TDM*()> store_;
  Dialogs* dialogs_;
  analysis::GroupFacts facts_;
  std::optional<analysis::GroupTotals> totals_;  // the last reading, redrawn on a change of kind
  analysis::Grouping totalsGrouping_ = analysis::Grouping::Month;
  std::vector<analysis::Group> shown_;
  std::vector<double> values_;
  QStringList names_;  // whole names, in shown order
  // What the tooltips say: a group's share of the whole, a month's flows, or the balance.
  struct Tips {
    enum Form { Share, Flows, Balance } form = Share;
    bool expense = false;
    double whole = 0;
  } tips_;
  QString currencyName_;
  bool currencyMissing_ = false;
  bool empty_ = true;
  QString error_;         // why the last refresh showed nothing
  bool placed_ = false;   // geometry restored or placed beside the main window
};

// "Charts" (the window's title), the View menu's "&Charts", the line of a filter that shows
// nothing, and the gathered groups' name, in the message set in force.
QString ChartsCommandText();
QString ChartsMenuText();
QString ChartsEmptyText();
QString ChartsOtherText();
QString ChartsNoCurrencyText(const QString& totalBoxCaption);

}  // namespace quillet::app
