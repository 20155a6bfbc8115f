// The chart window's four kinds against values worked by hand, their tooltips, the sum line,
// the empty states, the placement rule, and an offscreen render whose texts are neither cut
// nor overlapping.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHelpEvent>
#include <QToolTip>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "chart_fixture.h"

namespace quillet::app::testing {
namespace {

// 1 January 2024 is day 45292, 10 March 2024 day 45361.
// 1: income 1000 USD into the bank (Salary), 15 Jan                        income 1000
// 2: 30 EUR (rate 2) from the wallet (Food), 15 Jan                         expense 60
// 3: 200 USD bank -> wallet, 10 Mar                                         transfer
// 4: 10 EUR at own rate 1.5 from the wallet to a payee (99), Food, 10 Mar   expense 15
// 5: 50 USD wallet -> bank marked income: two own accounts                  transfer
// 6: 8 EUR at own rate 2.5 marked income, no account, Salary, 10 Mar        income 20
// February has none. The panel's total adds every amount: 1345.
constexpr const char* kRows =
    "INSERT INTO Currency VALUES (1, 'USD', 1.0), (2, 'EUR', 2.0);"
    "INSERT INTO Category1 VALUES (5, 'Food'), (6, 'Salary');"
    "INSERT INTO Account VALUES (10, 0, 1, 1, 1, 'Wallet', NULL), (11, 0, 1, 1, 1, 'Bank', NULL);"
    "INSERT INTO [Transaction] (ID, ACC_TO_ID, ACC_FROM_ID, AMOUNT, CURRENCY_ID, CURRENCY_RATE, FOWNCURRENCY, FADD,"
    " CATEGORY1_ID, DATE) VALUES"
    " (1, 11, 0, 1000, 1, 0, 0, 1, 6, 45306), (2, 0, 10, 30, 2, 0, 0, 0, 5, 45306.5),"
    " (3, 10, 11, 200, 1, 0, 0, 0, NULL, 45361), (4, 99, 10, 10, 2, 1.5, 1, 0, 5, 45361.2),"
    " (5, 11, 10, 50, 1, 0, 0, 1, NULL, 45361.3), (6, NULL, NULL, 8, 2, 2.5, 1, 1, 6, 45361.4);";

class ChartKindsTest : public ChartWindowTest {
 protected:
  ChartWindow& OpenIn(const QLocale& locale) {
    text::applyEnglishMessages();
    ChartWindow& w = Open();
    w.setLocale(locale);
    w.refresh();
    return w;
  }
  // The store made of sql, started, the window open on spending by Category 1.
  ChartWindow& OpenSpendingByCategory(const std::string& sql) {
    MakeStore(sql);
    Start();
    ChartWindow& w = OpenIn(English());
    w.setKind(ChartKind::Spending);
    w.setGrouping(analysis::Grouping::Category1);
    return w;
  }
  static std::vector<ChartWindow::DrawnText> Texts(const ChartWindow& w) { return w.drawnTexts(); }
  static const QLocale& English() {
    static const QLocale l(QLocale::English, QLocale::UnitedStates);
    return l;
  }
};

TEST_F(ChartKindsTest, EachKindShowsItsHandWorkedValues) {
  MakeStore(std::string(kRows) + "INSERT INTO _AllFilters (BALANCE_CURRENCY) VALUES (1);");
  Start();
  ChartWindow& w = OpenIn(English());
  const QStringList months = {"2024-01", "2024-02", "2024-03"};
  const struct {
    ChartKind kind;
    ChartStyle style;
    analysis::Grouping grouping;
    QStringList labels;
    std::vector<double> values;
    std::size_t tip;
    QStringList tipHas;
  } cases[] = {
      {ChartKind::Spending, ChartStyle::Bars, analysis::Grouping::Category1, {"Food"}, {75}, 0,
       {"Food", "75.00 USD", "2 transactions", "100.0 %"}},
      {ChartKind::Income, ChartStyle::Bars, analysis::Grouping::Category1, {"Salary"}, {1020}, 0,
       {"Salary", "1,020.00 USD", "2 transactions"}},
      // Spending by account: the payments left the wallet; transfers are in no bar.
      {ChartKind::Spending, ChartStyle::Donut, analysis::Grouping::AccountFrom, {"Wallet"}, {75}, 0,
       {"Wallet", "75.00 USD", "100.0 %"}},
      // Months in time order, February as 0.
      {ChartKind::Spending, ChartStyle::Bars, analysis::Grouping::Month, months, {60, 0, 15}, 1,
       {"2024-02", "0.00 USD", "0 transactions"}},
      {ChartKind::IncomeExpense, ChartStyle::Bars, analysis::Grouping::Category1, months, {1000, 0, 20}, 0,
       {"2024-01", "Income: 1,000.00 USD", "Expense: 60.00 USD", "Net: 940.00 USD"}},
      {ChartKind::Balance, ChartStyle::Bars, analysis::Grouping::Currency, months, {940, 940, 945}, 2,
       {"2024-03", "Balance: 945.00 USD", "Net of the month: 5.00 USD"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind) * 10 + static_cast<int>(c.grouping));
    w.setKind(c.kind);
    w.setStyle(c.style);
    w.setGrouping(c.grouping);
    EXPECT_FALSE(w.chartIsEmpty());
    EXPECT_EQ(w.axisLabels(), c.labels);
    EXPECT_EQ(Values(w), c.values);
    const QString tip = w.toolTipFor(c.tip);
    for (const QString& part : c.tipHas) EXPECT_TRUE(tip.contains(part)) << tip.toStdString() << " / " << part.toStdString();
  }
  // The kinds over time read months whatever grouping is chosen, and keep the choice.
  EXPECT_EQ(w.grouping(), analysis::Grouping::Month);
  EXPECT_EQ(w.chosenGrouping(), analysis::Grouping::Currency);
  EXPECT_FALSE(w.GroupingComboBox->isEnabled());
  // Under the chart: the split, and the sum of the groups beside the panel's total.
  const QString sum = w.sumLine();
  for (const char* part : {"Income 1,020.00 USD", "expense 75.00 USD", "net 945.00 USD",
                           "Sum of the groups 1,345.00 USD beside the panel's total 1,345.00 USD", "single precision"})
    EXPECT_TRUE(sum.contains(QLatin1String(part))) << sum.toStdString() << " / " << part;
  EXPECT_EQ(Form().Controls().TransactionsTotalEdit->text(), "1345.00");
  EXPECT_EQ(ErrorCount(), 0u);
}

// A transaction in a currency without a Currency row converts to 0 in the total and in the
// groups; the chart says so under the sum, as the panel does, and the note goes once the
// filter leaves that transaction out.
TEST_F(ChartKindsTest, TransactionsWithoutARateAreNamedUnderTheChart) {
  ChartWindow& w = OpenSpendingByCategory(
      std::string(kRows) +
      "INSERT INTO [Transaction] (ID, ACC_TO_ID, ACC_FROM_ID, AMOUNT, CURRENCY_ID, CURRENCY_RATE,"
      " FOWNCURRENCY, FADD, CATEGORY1_ID, DATE) VALUES (7, 0, 10, 40, 3, 0, 0, 0, 5, 45306.7);"
      "INSERT INTO _AllFilters (BALANCE_CURRENCY, DATE_FROM, DATE_FROM_ENABLED) VALUES (1, 45307, 0);");
  EXPECT_EQ(Values(w), std::vector<double>{75}) << "the unconverted 40 adds nothing";
  EXPECT_TRUE(w.NoteLabel->isVisibleTo(&w));
  EXPECT_EQ(w.NoteLabel->text(), QString("1 transactions could not be converted: no rate for currency 3"));
  // From 16 Jan on, transaction 7 (15 Jan) is no longer shown: the note goes.
  {
    const QSignalBlocker quiet(Form().Controls().FromDateDBCheckBox);
    Form().Controls().FromDateDBCheckBox->setChecked(true);
  }
  Form().AccToDBCheckBoxClick();
  EXPECT_FALSE(w.NoteLabel->isVisibleTo(&w));
  EXPECT_TRUE(w.NoteLabel->text().isEmpty());
}

TEST_F(ChartKindsTest, EmptyStatesSayWhatToDoAndDrawNoAxes) {
  // Right after an import no currency is chosen.
  MakeStore(kRows);
  Start();
  ChartWindow& w = OpenIn(English());
  EXPECT_TRUE(w.chartIsEmpty());
  EXPECT_EQ(w.statusLine(), ChartsNoCurrencyText(Form().Controls().TransactionsTotalLabel->text()));
  QString box = Form().Controls().TransactionsTotalLabel->text();
  box.chop(1);  // the caption's colon
  EXPECT_TRUE(w.statusLine().contains("\"" + box + "\"")) << w.statusLine().toStdString();
  EXPECT_TRUE(Texts(w).empty());
  EXPECT_TRUE(w.sumLine().isEmpty());
  // Picking one draws the chart.
  Pick(Form().Controls().TransactionsTotalCurrencyDBLookupComboBox, "USD");
  Form().AccToDBCheckBoxClick();
  EXPECT_FALSE(w.chartIsEmpty());
  EXPECT_FALSE(Texts(w).empty());
  // A filter that shows nothing clears the axes completely.
  Pick(Form().Controls().AccToDBLookupComboBox, "Wallet");
  Pick(Form().Controls().AccFromDBLookupComboBox, "Wallet");
  Form().Controls().AccToDBCheckBox->setChecked(true);
  Form().Controls().AccFromDBCheckBox->setChecked(true);
  Form().AccToDBCheckBoxClick();
  EXPECT_TRUE(w.chartIsEmpty());
  EXPECT_EQ(w.statusLine(), ChartsEmptyText());
  EXPECT_TRUE(Texts(w).empty());
  EXPECT_TRUE(w.axisLabels().isEmpty());
  // Transactions, but none of the kind: a transfer only.
  Form().Controls().AccToDBCheckBox->setChecked(false);
  Form().Controls().AccFromDBCheckBox->setChecked(false);
  Pick(Form().Controls().AccFromDBLookupComboBox, "Bank");
  Form().Controls().AccFromDBCheckBox->setChecked(true);
  Form().AccToDBCheckBoxClick();
  w.setKind(ChartKind::Income);
  EXPECT_TRUE(w.chartIsEmpty());
  EXPECT_TRUE(w.statusLine().contains("no income")) << w.statusLine().toStdString();
  EXPECT_EQ(ErrorCount(), 0u);
}

// The values the chart draws: the first series' (bars from the top, slices, line points), and
// the top of the amount axis as laid out at the window's size.
struct Drawn {
  std::vector<double> values;
  double axisMax = 0;
};
Drawn DrawnValues(const ChartWindow& w) {
  Drawn out;
  const ChartPicture& picture = w.ChartView->picture();
  if (!picture.bars.empty()) out.values = picture.bars.front().values;
  else if (picture.line) out.values = picture.line->values;
  out.axisMax = w.ChartView->shown().axisMax;
  return out;
}

// Expenses 169 / 70 and incomes 500 / 48 by category; from 19 January on, 69 / 50 and 500 / 8,
// in the same groups and months.
constexpr const char* kShiftingRows =
    "INSERT INTO Currency VALUES (1, 'USD', 1.0);"
    "INSERT INTO Category1 VALUES (5, 'Food'), (6, 'Rent');"
    "INSERT INTO Account VALUES (10, 0, 1, 1, 1, 'Wallet', NULL);"
    "INSERT INTO [Transaction] (ID, ACC_TO_ID, ACC_FROM_ID, AMOUNT, CURRENCY_ID, FOWNCURRENCY, FADD, CATEGORY1_ID,"
    " DATE) VALUES (1, 0, 10, 100, 1, 0, 0, 5, 45306), (2, 0, 10, 60, 1, 0, 0, 5, 45310),"
    " (3, 0, 10, 50, 1, 0, 0, 6, 45337), (4, 0, 10, 20, 1, 0, 0, 6, 45306), (5, 10, 0, 500, 1, 0, 1, 5, 45310),"
    " (6, 10, 0, 40, 1, 0, 1, 6, 45306), (7, 10, 0, 8, 1, 0, 1, 6, 45340), (8, 0, 10, 9, 1, 0, 0, 5, 45340);"
    "INSERT INTO _AllFilters (BALANCE_CURRENCY, DATE_FROM, DATE_FROM_ENABLED) VALUES (1, 45308, 0);";

// A transaction edited in the grid is charted where it now belongs at the next refresh: the
// groups the window keeps between refreshes are read again after the edit.
TEST_F(ChartKindsTest, AnEditInTheGridMovesItsAmountToItsNewGroup) {
  MakeStore(kShiftingRows);
  Start();
  ChartWindow& w = OpenIn(English());
  w.setKind(ChartKind::Spending);
  w.setStyle(ChartStyle::Bars);
  w.setGrouping(analysis::Grouping::Category1);
  Form().AccToDBCheckBoxClick();
  ASSERT_EQ(Values(w), (std::vector<double>{169, 70}));  // Food, Rent
  TKADaoTable& shown = *Dm().Transaction;
  for (int r = 0; r < shown.RecordCount(); ++r) {
    shown.SetRecNo(r);
    if (shown.FieldByName("ID").AsInteger() != 1) continue;
    shown.Edit();
    shown.FieldByName("CATEGORY1_ID").SetAsInteger(6);  // 100 from Food to Rent
    shown.Post();
    break;
  }
  Form().AccToDBCheckBoxClick();
  EXPECT_EQ(Values(w), (std::vector<double>{170, 69}));
  EXPECT_EQ(w.axisLabels(), (QStringList{QStringLiteral("Rent"), QStringLiteral("Food")}));
  EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(ChartKindsTest, ARefreshWithTheSameGroupsDrawsTheNewValues) {
  MakeStore(kShiftingRows);
  Start();
  ChartWindow& w = OpenIn(English());
  const struct {
    ChartKind kind;
    ChartStyle style;
    analysis::Grouping grouping;
    std::vector<double> all, fromThe19th;
  } cases[] = {
      {ChartKind::Spending, ChartStyle::Bars, analysis::Grouping::Category1, {169, 70}, {69, 50}},
      {ChartKind::Income, ChartStyle::Donut, analysis::Grouping::Category1, {500, 48}, {500, 8}},
      {ChartKind::Spending, ChartStyle::Bars, analysis::Grouping::Month, {180, 59}, {60, 59}},
      {ChartKind::IncomeExpense, ChartStyle::Bars, analysis::Grouping::Month, {540, 8}, {500, 8}},
      {ChartKind::Balance, ChartStyle::Bars, analysis::Grouping::Month, {360, 309}, {440, 389}},
  };
  auto* from = Form().Controls().FromDateDBCheckBox;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind) * 10 + static_cast<int>(c.style));
    w.setKind(c.kind);
    w.setStyle(c.style);
    w.setGrouping(c.grouping);
    // Back and forth, so each reading follows the other at least once.
    for (const bool on : {true, false, true, false}) {
      {
        const QSignalBlocker quiet(from);
        from->setChecked(on);
      }
      Form().AccToDBCheckBoxClick();
      const std::vector<double>& expected = on ? c.fromThe19th : c.all;
      EXPECT_EQ(Values(w), expected);
      const Drawn drawn = DrawnValues(w);
      EXPECT_EQ(drawn.values, expected);
      if (c.style == ChartStyle::Bars) {
        EXPECT_GE(drawn.axisMax, *std::max_element(expected.begin(), expected.end()));
      }
    }
  }
  EXPECT_EQ(ErrorCount(), 0u);
}

// Groups that change places between two refreshes: the bars and slices drawn in place carry
// the new names in the new order, as a chart drawn afresh would.
TEST_F(ChartKindsTest, GroupsThatChangePlacesAreDrawnUnderTheirNewNames) {
  // Expenses: Food 110 and Rent 60; from 19 January on, Rent 60 and Food 10.
  ChartWindow& w = OpenSpendingByCategory(
      "INSERT INTO Currency VALUES (1, 'USD', 1.0);"
      "INSERT INTO Category1 VALUES (5, 'Food'), (6, 'Rent');"
      "INSERT INTO Account VALUES (10, 0, 1, 1, 1, 'Wallet', NULL);"
      "INSERT INTO [Transaction] (ID, ACC_TO_ID, ACC_FROM_ID, AMOUNT, CURRENCY_ID, FOWNCURRENCY, FADD, CATEGORY1_ID,"
      " DATE) VALUES (1, 0, 10, 100, 1, 0, 0, 5, 45306), (2, 0, 10, 10, 1, 0, 0, 5, 45311),"
      " (3, 0, 10, 60, 1, 0, 0, 6, 45311);"
      "INSERT INTO _AllFilters (BALANCE_CURRENCY, DATE_FROM, DATE_FROM_ENABLED) VALUES (1, 45308, 0);");
  auto* from = Form().Controls().FromDateDBCheckBox;
  for (const ChartStyle style : {ChartStyle::Bars, ChartStyle::Donut}) {
    SCOPED_TRACE(static_cast<int>(style));
    w.setStyle(style);
    for (const bool on : {false, true, false}) {
      {
        const QSignalBlocker quiet(from);
        from->setChecked(on);
      }
      Form().AccToDBCheckBoxClick();
      const QStringList names = on ? QStringList{"Rent", "Food"} : QStringList{"Food", "Rent"};
      const std::vector<double> values = on ? std::vector<double>{60, 10} : std::vector<double>{110, 60};
      EXPECT_EQ(w.axisLabels(), names);
      EXPECT_EQ(DrawnValues(w).values, values);
      EXPECT_TRUE(w.toolTipFor(0).startsWith(names.front()));
      // The names drawn: beside the bars from the top, or in the donut's legend.
      QStringList drawn;
      for (const auto& t : Texts(w))
        if (t.role == (style == ChartStyle::Bars ? ChartText::Role::Name : ChartText::Role::Legend)) drawn.append(t.text);
      EXPECT_EQ(drawn, names);
    }
  }
  EXPECT_EQ(ErrorCount(), 0u);
}

// The mouse over a bar, a month, a slice or a legend entry gets that one's tooltip; over
// nothing, none.
TEST_F(ChartKindsTest, EveryBarMonthSliceAndLegendEntryAnswersWithItsTooltip) {
  MakeStore(kShiftingRows);
  Start();
  ChartWindow& w = OpenIn(English());
  w.setGrouping(analysis::Grouping::Category1);
  const struct {
    ChartKind kind;
    ChartStyle style;
  } cases[] = {{ChartKind::Spending, ChartStyle::Bars},
               {ChartKind::Income, ChartStyle::Donut},
               {ChartKind::IncomeExpense, ChartStyle::Bars},
               {ChartKind::Balance, ChartStyle::Bars}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind) * 10 + static_cast<int>(c.style));
    w.setKind(c.kind);
    w.setStyle(c.style);
    ASSERT_FALSE(w.chartIsEmpty());
    const ChartCanvas& canvas = *w.ChartView;
    const ChartLayout layout = canvas.shown();
    const int names = static_cast<int>(canvas.picture().names.size());
    ASSERT_GE(names, 2);
    // A point inside each: the middle of a bar, of a month's slot, of a slice's ring.
    std::vector<std::pair<QPointF, int>> points;
    for (const ChartLayout::Box& b : layout.boxes)
      if (b.rect.height() > 2 && b.rect.width() > 2) points.emplace_back(b.rect.center(), b.index);
    if (c.kind == ChartKind::Balance)
      for (int i = 0; i < names; ++i)
        points.emplace_back(QPointF(layout.plot.left() + (i + 0.5) * layout.slot, layout.plot.center().y()), i);
    for (const ChartLayout::Slice& s : layout.slices) {
      const double a = (s.startDegrees + s.spanDegrees / 2) * 3.14159265358979 / 180;
      const double r = layout.pie.width() / 2 * (1 + layout.hole) / 2;
      points.emplace_back(layout.pie.center() + QPointF(std::cos(a) * r, -std::sin(a) * r), s.index);
    }
    int entry = 0;
    for (const ChartText& t : layout.texts)
      if (t.role == ChartText::Role::Legend && c.style == ChartStyle::Donut) points.emplace_back(t.rect.center(), entry++);
    ASSERT_GE(points.size(), 2u);
    for (const auto& [point, index] : points) {
      EXPECT_EQ(canvas.indexAt(point), index) << point.x() << "," << point.y();
      EXPECT_TRUE(w.toolTipFor(static_cast<std::size_t>(index)).startsWith(canvas.picture().names[index]));
    }
    EXPECT_EQ(canvas.indexAt(QPointF(1, 1)), -1);
    // As the mouse asks: the tooltip shown is the one of the point's name.
    const auto& [point, index] = points.front();
    QHelpEvent help(QEvent::ToolTip, point.toPoint(), w.ChartView->mapToGlobal(point.toPoint()));
    QApplication::sendEvent(w.ChartView, &help);
    EXPECT_EQ(QToolTip::text(), w.toolTipFor(static_cast<std::size_t>(index)));
    QToolTip::hideText();
  }
}

// The amount axis: nice steps (1, 2, 2.5 or 5 times a power of ten), from zero or below the
// lowest to the highest, in no more ticks than asked.
TEST(ChartTicks, NiceStepsCoverTheRangeInTheTicksGiven) {
  const struct {
    double low, high;
    int most;
    ChartTicks expected;
  } cases[] = {
      {0, 211.25, 6, {0, 250, 50}},
      {-138, 575, 8, {-200, 600, 200}},
      {0, 15e6, 5, {0, 15e6, 5e6}},
      {5, 7, 3, {0, 10, 5}},  // the axis starts at zero
      {0, 0, 5, {0, 1, 0.25}},
      {std::nan(""), 1, 5, {0, 1, 0.25}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + " .. " + std::to_string(c.high));
    const ChartTicks t = NiceTicks(c.low, c.high, c.most);
    EXPECT_DOUBLE_EQ(t.first, c.expected.first);
    EXPECT_DOUBLE_EQ(t.last, c.expected.last);
    EXPECT_DOUBLE_EQ(t.step, c.expected.step);
    EXPECT_LE(t.count(), c.most);
  }
}

TEST(ChartPlacement, BesideThenBelowThenClearOfTheFilterPanel) {
  const QSize chart(760, 500);
  const struct {
    const char* what;
    QRect screen, main, panel, expected;
  } cases[] = {
      {"wide screen: on the right", {0, 0, 1920, 1080}, {100, 100, 600, 430}, {110, 180, 200, 340},
       {700, 100, 760, 500}},
      // 340 pixels on each side: narrowed beside rather than over the main window.
      {"centred on a wide screen: narrowed on the right", {0, 0, 1280, 1024}, {340, 297, 600, 430},
       {350, 380, 200, 340}, {940, 297, 340, 500}},
      {"tall screen: below", {0, 0, 1280, 1024}, {340, 50, 600, 430}, {350, 130, 200, 340}, {340, 480, 760, 500}},
      // 1024x768, the main window centred: no room around it; the chart goes right of the
      // panel, narrowed to the room there, level with the main window.
      {"small screen: over the grid", {0, 0, 1024, 768}, {212, 169, 600, 430}, {212, 220, 200, 370},
       {412, 169, 612, 500}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect at = ChartPlacement(c.screen, c.main, c.panel, chart, QSize(320, 240));
    EXPECT_EQ(at, c.expected);
    EXPECT_TRUE(c.screen.contains(at));
    EXPECT_FALSE(at.intersects(c.panel));
  }
}

// 50-character names, a large amount, many groups: every kind drawn at the default size
// keeps each text whole, inside the chart, apart from the others.
TEST_F(ChartKindsTest, NoTextIsCutOrOverlapsInAnyKind) {
  std::string sql = "BEGIN; INSERT INTO Currency VALUES (1, 'USD', 1.0);"
                    "INSERT INTO _AllFilters (BALANCE_CURRENCY) VALUES (1);";
  for (int i = 1; i <= 14; ++i) {
    std::string name = "Category number " + std::to_string(i) + " with a long name";
    name += std::string(50 - name.size(), 'x');
    sql += "INSERT INTO Category1 VALUES (" + std::to_string(i) + ", '" + name + "');";
    sql += "INSERT INTO Account VALUES (" + std::to_string(i) + ", 0, 1, 1, 1, '" + name + "', NULL);";
  }
  for (int i = 0; i < 60; ++i) {
    const int c = 1 + i % 14;
    sql += "INSERT INTO [Transaction] (ID, ACC_TO_ID, ACC_FROM_ID, AMOUNT, CURRENCY_ID, FOWNCURRENCY, FADD, CATEGORY1_ID, "
           "DATE) VALUES (" + std::to_string(i) + ", " + (i % 3 == 0 ? std::to_string(c) : "0") + ", " +
           (i % 3 == 0 ? "0" : std::to_string(c)) + ", " + std::to_string(i == 7 ? 15000000 : 100 + 37 * i) +
           ", 1, 0, " + (i % 3 == 0 ? "1" : "0") + ", " + std::to_string(c) + ", " + std::to_string(45292 + 9 * i) + ");";
  }
  MakeStore(sql + "COMMIT;");
  Start();
  ChartWindow& w = OpenIn(QLocale(QLocale::Russian, QLocale::Russia));
  const struct {
    ChartKind kind;
    ChartStyle style;
    analysis::Grouping grouping;
  } cases[] = {
      {ChartKind::Spending, ChartStyle::Bars, analysis::Grouping::Category1},
      {ChartKind::Income, ChartStyle::Bars, analysis::Grouping::AccountTo},
      {ChartKind::Spending, ChartStyle::Donut, analysis::Grouping::Category1},
      // Shares spread over many slices: labels all round, the legend beside.
      {ChartKind::Income, ChartStyle::Donut, analysis::Grouping::Category1},
      {ChartKind::Spending, ChartStyle::Bars, analysis::Grouping::Month},
      {ChartKind::IncomeExpense, ChartStyle::Bars, analysis::Grouping::Month},
      {ChartKind::Balance, ChartStyle::Bars, analysis::Grouping::Month},
  };
  // Thousands apart, as the Russian locale groups them (a no-break space, read as a space).
  const QRegularExpression grouping(QString::fromUtf8("\\d[ \u00A0\u202F]\\d{3}"));
  // As the window opens, and narrowed as beside a main window on a small screen.
  for (const QSize size : {w.size(), QSize(560, 600)}) {
  w.resize(size);
  const QRectF view(QPointF(0, 0), QSizeF(w.ChartView->size()));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(size.width()) + " wide, kind and style " +
                 std::to_string(static_cast<int>(c.kind) * 10 + static_cast<int>(c.style)));
    w.setKind(c.kind);
    w.setStyle(c.style);
    w.setGrouping(c.grouping);
    ASSERT_FALSE(w.chartIsEmpty());
    const auto texts = Texts(w);
    if (qEnvironmentVariableIsSet("CHART_DEBUG"))
      for (const auto& t : texts)
        std::printf("%s @ %g,%g %gx%g\n", t.text.toUtf8().constData(), t.rect.x(), t.rect.y(), t.rect.width(), t.rect.height());
    ASSERT_GE(texts.size(), 3u);
    bool grouped = false;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const auto& t = texts[i];
      EXPECT_TRUE(view.contains(t.rect)) << t.text.toStdString();
      EXPECT_FALSE(t.text.endsWith("...")) << "cut: " << t.text.toStdString();
      EXPECT_FALSE(t.text.contains("15000000")) << "ungrouped: " << t.text.toStdString();
      grouped = grouped || t.text.contains(grouping);
      for (std::size_t j = i + 1; j < texts.size(); ++j)
        EXPECT_FALSE(t.rect.adjusted(1, 1, -1, -1).intersects(texts[j].rect))
            << t.text.toStdString() << " | " << texts[j].text.toStdString();
    }
    if (c.style != ChartStyle::Donut) {  // a donut shows shares
      EXPECT_TRUE(grouped) << "amounts with the locale's grouping";
    }
  }
  }
  // A name too long for its room is elided in the middle; its tooltip has it whole.
  w.setKind(ChartKind::Spending);
  w.setStyle(ChartStyle::Bars);
  w.setGrouping(analysis::Grouping::Category1);
  const QString whole = w.axisLabels().front();
  EXPECT_EQ(whole.size(), 50);
  EXPECT_TRUE(w.toolTipFor(0).startsWith(whole));
}

}  // namespace
}  // namespace quillet::app::testing
