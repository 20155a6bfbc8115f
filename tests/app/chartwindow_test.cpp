// The chart window: opened from the View menu, it follows every filter refresh while shown
// and nothing while closed, survives a filter that shows nothing, exports PNG and SVG, and
// keeps its grouping and geometry after the twelve settings.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <filesystem>

#include "analysis/report.h"
#include "app/chartwindow.h"
#include "app/dbcontrols.h"
#include "chart_fixture.h"
#include "text/messages.h"

namespace quillet::app::testing {
namespace {

const QString kBankText = QString::fromUtf8("\xD0\x91\xD0\xB0\xD0\xBD\xD0\xBA");  // "Банк"
const QString kNone = QString::fromUtf8("\xE2\x80\x94");

// Wallet: 100 USD and 50 EUR (rate 2); Банк: 10 EUR at own rate 0.5, in category 5;
// account 12 is not in its table. 15 August 2002 is day 37483.
constexpr const char* kRows =
    "INSERT INTO Currency VALUES (1, 'USD', 1.0), (2, 'EUR', 2.0);"
    "INSERT INTO Category1 VALUES (5, 'Food');"
    "INSERT INTO Account VALUES (10, 0, 1, 1, 1, 'Wallet', NULL), (11, 0, 1, 1, 1, CAST(X'C1E0EDEA' AS TEXT), NULL);"
    "INSERT INTO [Transaction] (ID, ACC_TO_ID, AMOUNT, CURRENCY_ID, CURRENCY_RATE, FOWNCURRENCY, CATEGORY1_ID, DATE)"
    " VALUES (1, 10, 100, 1, NULL, 0, NULL, 37483), (2, 10, 50, 2, NULL, 0, NULL, 37483.4),"
    " (3, 11, 10, 2, 0.5, 1, 5, 37452), (4, 12, 7, 1, NULL, 0, NULL, 37452);"
    "INSERT INTO _AllFilters (BALANCE_CURRENCY) VALUES (1);";


TEST_F(ChartWindowTest, TheViewMenuOpensANonModalWindowWithAFreeShortcut) {
  MakeStore(kRows);
  Start();
  QAction* charts = Form().Controls().Charts1;
  ASSERT_NE(charts, nullptr);
  EXPECT_TRUE(Form().Controls().View1->actions().contains(charts));
  EXPECT_EQ(charts->text(), ChartsMenuText());
  EXPECT_FALSE(QKeySequence::mnemonic(charts->text()).isEmpty()) << "an access letter";
  ASSERT_FALSE(charts->shortcut().isEmpty());
  // No other command of the window, and no menu title's access key, has its keys.
  for (QAction* a : Form().findChildren<QAction*>()) {
    if (a == charts) continue;
    EXPECT_NE(a->shortcut(), charts->shortcut()) << a->objectName().toStdString();
  }
  for (QAction* m : Form().Controls().MainMenu->actions()) {
    const QKeySequence access = QKeySequence::mnemonic(m->text());
    EXPECT_NE(access, charts->shortcut()) << m->text().toStdString();
  }
  EXPECT_EQ(Form().Controls().ChartWindow1, nullptr) << "made only when first opened";

  ChartWindow& w = Open();
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.isWindow());
  EXPECT_EQ(w.windowModality(), Qt::NonModal);
  EXPECT_EQ(w.windowTitle(), ChartsCommandText());
  // Spending by month first: months ascending (every transaction here is an expense).
  EXPECT_EQ(w.kind(), ChartKind::Spending);
  EXPECT_EQ(w.axisLabels(), (QStringList{"2002-07", "2002-08"}));
  EXPECT_EQ(Values(w), (std::vector<double>{12, 200}));
  EXPECT_TRUE(w.axisTitle().contains("USD"));
  Form().Controls().Charts1->trigger();  // once more: the same window
  EXPECT_EQ(Form().findChildren<ChartWindow*>().size(), 1);
}

TEST_F(ChartWindowTest, FollowsEveryRefreshWhileShownAndNothingWhileClosed) {
  MakeStore(kRows);
  Start();
  TMainForm& f = Form();
  ChartWindow& w = Open();
  w.setGrouping(analysis::Grouping::AccountTo);
  EXPECT_EQ(w.axisLabels(), (QStringList{"Wallet", kNone, kBankText}));
  EXPECT_EQ(Values(w), (std::vector<double>{200, 7, 5}));

  // The panel's refresh: to the bank only.
  Pick(f.Controls().AccToDBLookupComboBox, kBankText);
  f.Controls().AccToDBCheckBox->click();
  EXPECT_EQ(w.axisLabels(), (QStringList{kBankText}));
  EXPECT_EQ(Values(w), (std::vector<double>{5}));

  // The total's currency: EUR, 10 x 0.5 / 2.
  Pick(f.Controls().TransactionsTotalCurrencyDBLookupComboBox, "EUR");
  f.AccToDBCheckBoxClick();
  EXPECT_EQ(Values(w), (std::vector<double>{2.5}));
  EXPECT_TRUE(w.axisTitle().contains("EUR"));

  // Closed, it reads nothing; shown again, it catches up.
  w.close();
  f.Controls().AccToDBCheckBox->click();  // the condition off: everything
  EXPECT_EQ(w.axisLabels(), (QStringList{kBankText}));
  Open();
  EXPECT_EQ(w.axisLabels().size(), 3);
  EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(ChartWindowTest, WhileShownOneReadingGivesTheTotalAsBalanceTotalDoes) {
  MakeStore(kRows);
  Start();
  TMainForm& f = Form();
  ChartWindow& w = Open();
  auto expectTotal = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(f.Controls().TransactionsTotalEdit->text().toStdString(), analysis::TotalText(Dm().BalanceTotal()));
    double sum = 0;
    for (double v : Values(w)) sum += v;
    EXPECT_NEAR(f.Controls().TransactionsTotalEdit->text().toDouble(), sum, 0.01);
  };
  f.AccToDBCheckBoxClick();
  expectTotal("everything");
  Pick(f.Controls().AccToDBLookupComboBox, kBankText);
  f.Controls().AccToDBCheckBox->click();
  expectTotal("to the bank");
  Pick(f.Controls().TransactionsTotalCurrencyDBLookupComboBox, "EUR");
  f.AccToDBCheckBoxClick();
  expectTotal("to the bank, in EUR");
  f.Controls().AccToDBCheckBox->click();
  expectTotal("everything, in EUR");
  EXPECT_NE(f.Controls().TransactionsTotalEdit->text(), "0.00");
  EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(ChartWindowTest, AFilterThatShowsNothingGivesAnEmptyChartWithALine) {
  MakeStore(kRows);
  Start();
  TMainForm& f = Form();
  ChartWindow& w = Open();
  EXPECT_FALSE(w.chartIsEmpty());
  EXPECT_TRUE(w.statusLine().isEmpty());
  for (int g = 0; g < analysis::kGroupingCount; ++g) {
    w.setGrouping(static_cast<analysis::Grouping>(g));
    // Account 11 in category 5 shows one row; category 5 with account 10 shows none.
    Pick(f.Controls().Category1DBLookupComboBox, "Food");
    f.Controls().Category1DBCheckBox->setChecked(true);
    Pick(f.Controls().AccToDBLookupComboBox, "Wallet");
    f.Controls().AccToDBCheckBox->setChecked(true);
    f.AccToDBCheckBoxClick();
    EXPECT_TRUE(Dm().Transaction->IsEmpty());
    EXPECT_TRUE(w.chartIsEmpty()) << g;
    EXPECT_TRUE(w.axisLabels().isEmpty());
    EXPECT_EQ(w.statusLine(), ChartsEmptyText());
    f.Controls().AccToDBCheckBox->setChecked(false);
    f.AccToDBCheckBoxClick();
    EXPECT_FALSE(w.chartIsEmpty()) << g;
    EXPECT_TRUE(w.statusLine().isEmpty());
    f.Controls().Category1DBCheckBox->setChecked(false);
  }
  EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(ChartWindowTest, ManyGroupsShowTheLargestTwentyAndTheRest) {
  std::string sql = "INSERT INTO Currency VALUES (1, 'USD', 1.0);";
  sql += "INSERT INTO _AllFilters (BALANCE_CURRENCY) VALUES (1);";
  for (int i = 1; i <= 30; ++i) {
    sql += "INSERT INTO Category2 VALUES (" + std::to_string(i) + ", 'c" + std::to_string(i) + "');";
    sql += "INSERT INTO [Transaction] (ID, AMOUNT, CURRENCY_ID, FOWNCURRENCY, CATEGORY2_ID, DATE) VALUES (" +
           std::to_string(i) + ", " + std::to_string(i) + ", 1, 0, " + std::to_string(i) + ", " +
           std::to_string(30000 + 31 * i) + ");";
  }
  MakeStore(sql);
  Start();
  ChartWindow& w = Open();
  EXPECT_GE(w.shownGroups().size(), 30u) << "months keep every group";
  w.setGrouping(analysis::Grouping::Category2);
  const QStringList names = w.axisLabels();
  ASSERT_EQ(names.size(), 21);
  EXPECT_EQ(names.front(), "c30");
  EXPECT_EQ(names[19], "c11");
  EXPECT_EQ(names.back(), ChartsOtherText());
  EXPECT_EQ(w.shownGroups().back().amount, 55.0);  // 1 + 2 + ... + 10
}

TEST_F(ChartWindowTest, DecadesOfMonthsAreLabelledByYear) {
  // One transaction in the middle of every month from January 1990 (day 32874) on.
  auto rows = [](int months) {
    std::string sql =
        "BEGIN; INSERT INTO Currency VALUES (1, 'USD', 1.0); INSERT INTO _AllFilters (BALANCE_CURRENCY) VALUES (1);";
    for (int i = 0; i < months; ++i)
      sql += "INSERT INTO [Transaction] (ID, AMOUNT, CURRENCY_ID, FOWNCURRENCY, DATE) VALUES (" + std::to_string(i) +
             ", 1, 1, 0, " + std::to_string(32874 + static_cast<int>(i * 30.436875) + 14) + ");";
    return sql + "COMMIT;";
  };
  const struct {
    int months;
    QStringList labels;
  } cases[] = {
      {12, {}},  // every month named
      // Too many names for the width: quarters, named by their first month.
      {36, {"1990-01", "1990-04", "1990-07", "1990-10", "1991-01", "1991-04", "1991-07", "1991-10", "1992-01",
            "1992-04", "1992-07", "1992-10"}},
      {120, {"1990", "1991", "1992", "1993", "1994", "1995", "1996", "1997", "1998", "1999"}},
      {900, {}},  // 75 years: runs of years, as many labels as fit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.months);
    MakeStore(rows(c.months));
    Start();
    ChartWindow& w = Open();
    // Labels are chosen for the width: a known one.
    w.resize(1100, 600);
    QApplication::processEvents();
    ASSERT_EQ(w.shownGroups().size(), static_cast<std::size_t>(c.months)) << "every month is a bar";
    const QStringList labels = w.axisLabels();
    if (c.months == 12) {
      EXPECT_EQ(labels.size(), 12);
      EXPECT_EQ(labels.front(), "1990-01");
      EXPECT_EQ(labels.back(), "1990-12");
    } else if (c.months != 900) {
      EXPECT_EQ(labels, c.labels);
    } else {
      // Runs of years, as few labels as the width holds, the first run holding 1990.
      ASSERT_GE(labels.size(), 2);
      EXPECT_LE(labels.size(), 20);
      const int run = labels[1].toInt() - labels[0].toInt();
      EXPECT_GE(run, 4);
      EXPECT_LE(labels[0].toInt(), 1990);
      EXPECT_GT(labels[0].toInt() + run, 1990);
      EXPECT_LE(labels.back().toInt(), 2064);
    }
    Stop();
    std::filesystem::remove(StorePath());
  }
}

TEST_F(ChartWindowTest, ExportsPngAndSvgWithTheirTitleLine) {
  MakeStore(kRows);
  Start();
  text::applyEnglishMessages();
  Pick(Form().Controls().AccToDBLookupComboBox, "Wallet");
  Form().Controls().AccToDBCheckBox->click();
  ChartWindow& w = Open();
  // The kind, the grouping, the currency and the filter in force.
  const QString title = w.titleLine();
  EXPECT_TRUE(title.startsWith("Spending by month, USD; filter: ")) << title.toStdString();
  EXPECT_TRUE(title.endsWith("Wallet")) << title.toStdString();
  const QSize shown = w.ChartView->size() * w.devicePixelRatio();
  const struct {
    int type;
    int size;  // index in the size box
    QSize expected;
    const char* name;
  } cases[] = {{0, 0, shown, "chart.png"}, {0, 2, QSize(1280, 800), "large.png"}, {1, 0, QSize(), "chart.svg"}};
  for (const auto& c : cases) {
    const std::string path = home_->file(c.name);
    dialogs_.fileDialog = [this, path, c](QFileDialog& d) {
      EXPECT_EQ(d.parentWidget(), Form().Controls().ChartWindow1) << "owned by the chart window";
      d.selectNameFilter(d.nameFilters().value(c.type));
      auto* size = d.findChild<QComboBox*>("PngSizeComboBox");
      EXPECT_NE(size, nullptr);
      if (size) size->setCurrentIndex(c.size);
      d.selectFile(QString::fromStdString(path));
      return true;
    };
    w.ExportButton->click();
    ASSERT_TRUE(FileExists(path)) << c.name;
    const std::string bytes = ReadFileBytes(path);
    if (c.type == 0) {
      QImage image;
      ASSERT_TRUE(image.loadFromData(QByteArray::fromStdString(bytes), "PNG"));
      EXPECT_EQ(image.size(), c.expected) << c.name;
    } else {
      EXPECT_NE(bytes.find("<svg"), std::string::npos);
      EXPECT_NE(bytes.find("</svg>"), std::string::npos);
      EXPECT_NE(bytes.find("Spending by month, USD"), std::string::npos) << "the title line is drawn";
    }
  }
  // The title line is drawn for the export only.
  for (const ChartWindow::DrawnText& t : w.drawnTexts()) EXPECT_NE(t.text, title);
  // Copy puts the same picture on the clipboard.
  QApplication::clipboard()->clear();
  w.CopyButton->click();
  EXPECT_EQ(QApplication::clipboard()->image().size(), w.ChartView->size() * w.devicePixelRatio());
  // A folder that cannot be written: an error box, nothing else.
  const std::string bad = home_->file("missing/chart.png");
  dialogs_.fileDialog = [bad](QFileDialog& d) {
    d.selectNameFilter(d.nameFilters().value(0));
    d.selectFile(QString::fromStdString(bad));
    return true;
  };
  w.ExportButton->click();
  EXPECT_FALSE(FileExists(bad));
  ASSERT_EQ(ErrorCount(), 1u);
  EXPECT_EQ(dialogs_.calls.back().caption, text::message(text::MsgErrorCaption));
}

TEST_F(ChartWindowTest, KeepsGroupingAndGeometryAfterTheTwelveSettings) {
  MakeStore(kRows);
  Start();
  ChartWindow& w = Open();
  w.setGrouping(analysis::Grouping::Currency);
  w.setKind(ChartKind::Income);
  w.setStyle(ChartStyle::Donut);
  w.setGeometry(40, 50, 540, 420);
  w.close();
  Stop();
  SettingsKey::Values stored = StoredValues();
  EXPECT_EQ(stored[setting::kChartKind].dword, static_cast<std::uint32_t>(ChartKind::Income));
  EXPECT_EQ(stored[setting::kChartStyle].dword, static_cast<std::uint32_t>(ChartStyle::Donut));
  ASSERT_TRUE(stored.count(setting::kChartGrouping));
  EXPECT_EQ(stored[setting::kChartGrouping].kind, ValueKind::Dword);
  EXPECT_EQ(stored[setting::kChartGrouping].dword, static_cast<std::uint32_t>(analysis::Grouping::Currency));
  EXPECT_EQ(stored[setting::kChartGeometry].kind, ValueKind::Binary);
  for (const char* name : {setting::kExchangeType, setting::kActivePage, setting::kTransactionColumns})
    EXPECT_TRUE(stored.count(name)) << name;

  Start();
  ChartWindow& again = Open();
  EXPECT_EQ(again.grouping(), analysis::Grouping::Currency);
  EXPECT_EQ(again.kind(), ChartKind::Income);
  EXPECT_EQ(again.style(), ChartStyle::Donut);
  EXPECT_EQ(again.size(), QSize(540, 420));
  // Shown at exit it is saved with the main window's settings, except with Shift held.
  again.setKind(ChartKind::Balance);
  shiftAtExit_ = true;
  Stop();
  shiftAtExit_ = false;
  EXPECT_EQ(StoredValues()[setting::kChartKind].dword, static_cast<std::uint32_t>(ChartKind::Income));
  Start();
  Open().setKind(ChartKind::Balance);
  Stop();
  EXPECT_EQ(StoredValues()[setting::kChartKind].dword, static_cast<std::uint32_t>(ChartKind::Balance));
  stored = StoredValues();

  // Values out of range or malformed keep the defaults.
  stored[setting::kChartGrouping] = Dword(99);
  stored[setting::kChartGeometry] = Binary(std::vector<std::uint8_t>(64, 0xAB));
  WriteSettings(stored);
  Start();
  EXPECT_EQ(Open().chosenGrouping(), analysis::Grouping::Month);
  stored[setting::kChartGrouping] = Sz("3");
  stored[setting::kChartGeometry] = Binary(std::vector<std::uint8_t>(kChartGeometryMaxSize + 1, 0));
  Stop();
  WriteSettings(stored);
  Start();
  EXPECT_EQ(Open().chosenGrouping(), analysis::Grouping::Month);
}

TEST_F(ChartWindowTest, TextsFollowTheMessageSet) {
  MakeStore(kRows);
  Start();
  text::applyEnglishMessages();
  const QString english = ChartsCommandText();
  ChartWindow& w = Open();
  text::applyRussianMessages();
  const QString russian = ChartsCommandText();
  EXPECT_NE(russian, english);
  Form().AccToDBCheckBoxClick();
  EXPECT_EQ(w.windowTitle(), russian);
  emit Form().Controls().View1->aboutToShow();
  EXPECT_EQ(Form().Controls().Charts1->text(), ChartsMenuText());
  EXPECT_TRUE(Form().Controls().Charts1->text().contains(QString::fromUtf8("\xD0\x94\xD0\xB8\xD0\xB0")));  // "Диа"
  // Each box is as wide as its longest item ("Доходы и расходы по месяцам"), none shown cut.
  QApplication::processEvents();
  for (QComboBox* box : {w.KindComboBox, w.StyleComboBox, w.GroupingComboBox}) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.frame = box->hasFrame();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    for (int i = 0; i < box->count(); ++i)
      EXPECT_GE(field.width(), box->fontMetrics().horizontalAdvance(box->itemText(i))) << box->itemText(i).toStdString();
  }
  text::applyEnglishMessages();
  EXPECT_EQ(ChartsCommandText(), english);
  text::applyRussianMessages();  // the set the window runs with
}

}  // namespace
}  // namespace quillet::app::testing
