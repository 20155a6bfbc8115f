#include "app/chartwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>

#include "analysis/unconverted.h"
#include "app/charttexts.h"
#include "app/dialogs.h"
#include "app/settings.h"
#include "app/uitext.h"
#include "store/balancetotal.h"
#include "store/datamodule.h"

namespace quillet::app {

using charttext::say;

QString ChartsCommandText() { return say(charttext::kTitle); }
QString ChartsMenuText() { return say(charttext::kMenu); }
QString ChartsEmptyText() { return say(charttext::kEmpty); }
QString ChartsOtherText() { return say(charttext::kOther); }
QString ChartsNoCurrencyText(const QString& totalBoxCaption) {
  QString caption = totalBoxCaption;
  caption.remove(QLatin1Char('&'));
  if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
  return say(charttext::kNoCurrency).arg(caption);
}

// ---------------------------------------------------------------- placement

QRect ChartPlacement(const QRect& screen, const QRect& mainFrame, const QRect& filterPanel, const QSize& size,
                     const QSize& smallest) {
  const int w = std::min(size.width(), screen.width());
  const int h = std::min(size.height(), screen.height());
  auto clampY = [&](int y) { return std::clamp(y, screen.top(), screen.bottom() + 1 - h); };
  auto clampX = [&](int x) { return std::clamp(x, screen.left(), screen.right() + 1 - w); };
  // Beside: right, then left, level with the main window's top; then below, then above, level
  // with its left edge. First a side with room for the whole size; then one with room for at
  // least the smallest size, the window narrowed (or lowered) to it.
  const int rightRoom = screen.right() - mainFrame.right(), leftRoom = mainFrame.left() - screen.left();
  const int belowRoom = screen.bottom() - mainFrame.bottom(), aboveRoom = mainFrame.top() - screen.top();
  for (const QSize least : {QSize(w, h), smallest.boundedTo(QSize(w, h))}) {
    if (rightRoom >= least.width()) return {mainFrame.right() + 1, clampY(mainFrame.top()), std::min(w, rightRoom), h};
    if (leftRoom >= least.width()) {
      const int fw = std::min(w, leftRoom);
      return {mainFrame.left() - fw, clampY(mainFrame.top()), fw, h};
    }
    if (belowRoom >= least.height()) return {clampX(mainFrame.left()), mainFrame.bottom() + 1, w, std::min(h, belowRoom)};
    if (aboveRoom >= least.height()) {
      const int fh = std::min(h, aboveRoom);
      return {clampX(mainFrame.left()), mainFrame.top() - fh, w, fh};
    }
  }
  // Over the main window, but clear of the filter panel: the side of the screen beside the
  // panel with the most room, the window shrunk to that side when it is larger.
  const QRect panel = filterPanel.intersected(screen);
  if (panel.isEmpty()) return {clampX(mainFrame.right() + 1 - w), clampY(mainFrame.top()), w, h};
  const QRect sides[] = {
      QRect(QPoint(panel.right() + 1, screen.top()), screen.bottomRight()),  // right of the panel
      QRect(screen.topLeft(), QPoint(panel.left() - 1, screen.bottom())),    // left
      QRect(QPoint(screen.left(), panel.bottom() + 1), screen.bottomRight()),  // below
      QRect(screen.topLeft(), QPoint(screen.right(), panel.top() - 1)),      // above
  };
  const QRect* best = nullptr;
  for (const QRect& side : sides) {
    if (side.isEmpty()) continue;
    auto fit = [&](const QRect& r) {
      return static_cast<long long>(std::min(w, r.width())) * std::min(h, r.height());
    };
    if (!best || fit(side) > fit(*best)) best = &side;
  }
  if (!best) return {screen.topLeft(), QSize(w, h)};
  const int fw = std::min(w, best->width()), fh = std::min(h, best->height());
  // Level with the main window where that side allows.
  const int y = std::clamp(mainFrame.top(), best->top(), best->bottom() + 1 - fh);
  const int x = best->left() >= panel.right() ? best->left() : std::max(best->left(), best->right() + 1 - fw);
  return {x, y, fw, fh};
}

// ---------------------------------------------------------------- the window

namespace {

// Holds the word-wrapped sum line outside the window's layout. Its text changes with every
// refresh; in the layout, each new text would have the layout measure every box of the
// window again. Here a new text lays out the line alone, and the layout is asked only when
// the line's height changes.
class SumLineHolder : public QWidget {
 public:
  SumLineHolder(QLabel* label, QWidget* parent) : QWidget(parent), label_(label) {
    label_->setParent(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(0);
  }
  // After the label's text or visibility changed.
  void follow() {
    setVisible(!label_->isHidden());
    fit();
  }
  QSize sizeHint() const override { return label_->sizeHint(); }
  QSize minimumSizeHint() const override { return label_->minimumSizeHint(); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    label_->setGeometry(rect());
    fit();
  }

 private:
  void fit() {
    if (isHidden()) return;
    const int h = label_->heightForWidth(width());
    if (h >= 0 && h != height()) setFixedHeight(h);
  }
  QLabel* label_;
};

}  // namespace

ChartWindow::ChartWindow(std::function<TDM*()> store, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), store_(std::move(store)), dialogs_(&dialogs) {
  setObjectName(QStringLiteral("ChartWindow"));
  auto* layout = new QVBoxLayout(this);
  // Two rows, so the window can be narrow: what is shown, then how it is grouped and the
  // commands.
  auto* top = new QHBoxLayout;
  auto* second = new QHBoxLayout;
  auto addBox = [&](QHBoxLayout* row, const char* labelName, const char* boxName, int items) {
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(labelName));
    auto* box = new QComboBox(this);
    box->setObjectName(QLatin1String(boxName));
    // As wide as its longest item in the set in force ("Income and expense by month").
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (int i = 0; i < items; ++i) box->addItem(QString());
    label->setBuddy(box);
    row->addWidget(label);
    row->addWidget(box);
    return box;
  };
  KindComboBox = addBox(top, "KindLabel", "KindComboBox", kChartKindCount);
  StyleComboBox = addBox(top, "StyleLabel", "StyleComboBox", 2);
  top->addStretch(1);
  GroupingComboBox = addBox(second, "GroupingLabel", "GroupingComboBox", analysis::kGroupingCount);
  second->addStretch(1);
  CopyButton = new QPushButton(this);
  CopyButton->setObjectName(QStringLiteral("CopyButton"));
  ExportButton = new QPushButton(this);
  ExportButton->setObjectName(QStringLiteral("ExportButton"));
  second->addWidget(CopyButton);
  second->addWidget(ExportButton);
  layout->addLayout(top);
  layout->addLayout(second);

  StatusLabel = new QLabel(this);
  StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
  StatusLabel->setAlignment(Qt::AlignCenter);
  StatusLabel->setWordWrap(true);
  layout->addWidget(StatusLabel);

  ChartView = new ChartCanvas(this);
  ChartView->setObjectName(QStringLiteral("ChartView"));
  ChartView->tipFor = [this](int i) { return toolTipFor(static_cast<std::size_t>(i)); };
  // Below this the names and amounts no longer fit: the placement keeps the window above it.
  ChartView->setMinimumSize(360, 260);
  layout->addWidget(ChartView, 1);

  SumLabel = new QLabel(this);
  SumLabel->setObjectName(QStringLiteral("SumLabel"));
  SumLabel->setWordWrap(true);
  SumLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(new SumLineHolder(SumLabel, this));
  NoteLabel = new QLabel(this);
  NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
  NoteLabel->setWordWrap(true);
  NoteLabel->hide();
  layout->addWidget(NoteLabel);

  resize(860, 560);
  readSettings();
  retranslate();
  clearChart(QString());

  for (QComboBox* box : {KindComboBox, StyleComboBox})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { controlsChanged(); });
  // A new grouping needs a new reading; a new kind or style only a new drawing, unless it
  // moves to or from the kinds over time.
  connect(GroupingComboBox, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
  connect(ExportButton, &QPushButton::clicked, this, [this] { exportChart(); });
  connect(CopyButton, &QPushButton::clicked, this, [this] { copyChart(); });
}

// The main window saves a shown chart window's settings at exit, with its own.
ChartWindow::~ChartWindow() = default;

void ChartWindow::retranslate() {
  setWindowTitle(ChartsCommandText());
  findChild<QLabel*>(QStringLiteral("KindLabel"))->setText(say(charttext::kShow));
  findChild<QLabel*>(QStringLiteral("StyleLabel"))->setText(say(charttext::kDrawAs));
  findChild<QLabel*>(QStringLiteral("GroupingLabel"))->setText(say(charttext::kGrouping));
  for (int i = 0; i < kChartKindCount; ++i) KindComboBox->setItemText(i, say(charttext::kKinds[i]));
  for (int i = 0; i < 2; ++i) StyleComboBox->setItemText(i, say(charttext::kStyles[i]));
  for (int i = 0; i < analysis::kGroupingCount; ++i) GroupingComboBox->setItemText(i, say(charttext::kGroupings[i]));
  ExportButton->setText(say(charttext::kExport));
  CopyButton->setText(say(charttext::kCopy));
}

ChartKind ChartWindow::kind() const {
  return static_cast<ChartKind>(std::clamp(KindComboBox->currentIndex(), 0, kChartKindCount - 1));
}
void ChartWindow::setKind(ChartKind kind) { KindComboBox->setCurrentIndex(static_cast<int>(kind)); }
ChartStyle ChartWindow::style() const {
  return StyleComboBox->currentIndex() == 1 ? ChartStyle::Donut : ChartStyle::Bars;
}
void ChartWindow::setStyle(ChartStyle style) { StyleComboBox->setCurrentIndex(static_cast<int>(style)); }

analysis::Grouping ChartWindow::chosenGrouping() const {
  return static_cast<analysis::Grouping>(std::clamp(GroupingComboBox->currentIndex(), 0, analysis::kGroupingCount - 1));
}
analysis::Grouping ChartWindow::grouping() const {
  const ChartKind k = kind();
  return k == ChartKind::IncomeExpense || k == ChartKind::Balance ? analysis::Grouping::Month : chosenGrouping();
}
void ChartWindow::setGrouping(analysis::Grouping grouping) {
  GroupingComboBox->setCurrentIndex(static_cast<int>(grouping));
}

void ChartWindow::controlsChanged() {
  const bool byGroup = kind() == ChartKind::Spending || kind() == ChartKind::Income;
  StyleComboBox->setEnabled(byGroup);
  GroupingComboBox->setEnabled(byGroup);
  if (!isVisible()) return;
  if (totals_ && totalsGrouping_ == grouping()) {
    redraw();
  } else {
    refresh();
  }
}

void ChartWindow::refresh() {
  if (!isVisible()) return;
  retranslate();
  TDM* dm = store_ ? store_() : nullptr;
  error_.clear();
  if (!dm || dm->StoreBusy || !dm->Database->Active()) {
    totals_.reset();
    error_ = say(charttext::kNoStore);
    clearChart(error_);
    return;
  }
  try {
    const std::int32_t currency = dm->AllFiltersBALANCE_CURRENCY->AsInteger();
    showTotals(analysis::TotalsByGroup(*dm, currency, grouping(), &facts_));
  } catch (const std::exception& e) {
    // The main window reports the store's errors; the chart only says why it is empty.
    totals_.reset();
    error_ = QString::fromUtf8(e.what());
    clearChart(error_);
  }
}

void ChartWindow::showTotals(const analysis::GroupTotals& totals) {
  retranslate();
  error_.clear();
  TDM* dm = store_ ? store_() : nullptr;
  currencyName_.clear();
  currencyMissing_ = true;
  if (dm) {
    const Variant id = Variant::fromInteger(dm->AllFiltersBALANCE_CURRENCY->AsInteger());
    currencyName_ = handheldText(dm->Currency->Lookup("ID", id, "NAME").toText());
    currencyMissing_ = !TotalRate(dm->Currency->Lookup("ID", id, "RATE"));
  }
  totals_ = totals;
  totalsGrouping_ = grouping();
  redraw();
}

QString ChartWindow::money(double value) const {
  QString s = locale().toString(value, 'f', 2);
  if (!currencyName_.isEmpty()) s += QLatin1Char(' ') + currencyName_;
  return s;
}

void ChartWindow::updateSumLine() {
  // Transactions the total had to count as 0 for want of a rate are said here as under the
  // panel's total, so a chart is never silently short.
  TDM* dm = store_ ? store_() : nullptr;
  const std::string unconverted =
      totals_ && dm && analysis::TotalCurrencyChosen(*dm) ? analysis::UnconvertedText(*dm, totals_->unconverted)
                                                          : std::string();
  NoteLabel->setText(QString::fromStdString(unconverted));
  NoteLabel->setVisible(!unconverted.empty());
  if (!totals_ || empty_) {
    SumLabel->clear();
    SumLabel->hide();
    static_cast<SumLineHolder*>(SumLabel->parentWidget())->follow();
    return;
  }
  double income = 0, expense = 0, sum = 0;
  for (const analysis::Group& g : totals_->groups) {
    income += g.income;
    expense += g.expense;
    sum += g.amount;
  }
  SumLabel->setText(say(charttext::kSum)
                        .arg(money(income), money(expense), money(income - expense), money(sum),
                             money(static_cast<double>(totals_->total))));
  SumLabel->show();
  static_cast<SumLineHolder*>(SumLabel->parentWidget())->follow();
}

QString ChartWindow::titleLine() const {
  const int k = static_cast<int>(kind());
  QString title = say(charttext::kKindTitles[k]);
  if (title.contains(QLatin1String("%1")))
    title = title.arg(say(charttext::kGroupings[static_cast<int>(grouping())]).toLower());
  if (!currencyName_.isEmpty()) title += QStringLiteral(", ") + currencyName_;
  const QString filter = filterInForce ? filterInForce() : QString();
  title += QStringLiteral("; ") + (filter.isEmpty() ? say(charttext::kFilterNone) : say(charttext::kFilter).arg(filter));
  return title;
}

// ---------------------------------------------------------------- export

QImage ChartWindow::image(const QSize& wanted) const {
  // Laid out afresh at the wanted size, with the title line on top.
  const QSize size = wanted.isValid() && !wanted.isEmpty() ? wanted : ChartView->size();
  QImage out(size * devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
  out.setDevicePixelRatio(devicePixelRatio());
  QPainter painter(&out);
  ChartView->paint(painter, ChartView->layout(QSizeF(size), titleLine(), &out));
  return out;
}

bool ChartWindow::exportPng(const QString& fileName, const QSize& size) {
  const QImage picture = image(size);
  return !picture.isNull() && picture.save(fileName, "PNG");
}

bool ChartWindow::exportSvg(const QString& fileName) {
  // The drawing's resolution is the screen's, so its text has the size it has on screen.
  const QSize size = ChartView->size();
  QSvgGenerator svg;
  svg.setFileName(fileName);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setResolution(logicalDpiY());
  svg.setTitle(titleLine());
  QPainter painter;
  if (!painter.begin(&svg)) return false;
  ChartView->paint(painter, ChartView->layout(QSizeF(size), titleLine(), &svg));
  return painter.end();
}

namespace {

const QSize kPngSizes[] = {QSize(), QSize(800, 600), QSize(1280, 800), QSize(1920, 1080)};

}  // namespace

void ChartWindow::exportChart() {
  // Owned by the chart window: it opens over it and goes with it.
  QFileDialog dialog(this, say(charttext::kExportTitle));
  dialog.setObjectName(QStringLiteral("ChartExportDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);  // it carries the image size
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({say(charttext::kPngFilter), say(charttext::kSvgFilter)});
  dialog.setDefaultSuffix(QStringLiteral("png"));
  auto* sizeLabel = new QLabel(say(charttext::kPngSize), &dialog);
  auto* sizeBox = new QComboBox(&dialog);
  sizeBox->setObjectName(QStringLiteral("PngSizeComboBox"));
  for (const QSize& s : kPngSizes)
    sizeBox->addItem(s.isValid() ? QStringLiteral("%1 \u00D7 %2").arg(s.width()).arg(s.height()) : say(charttext::kAsShown));
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    const int row = grid->rowCount();
    grid->addWidget(sizeLabel, row, 0);
    grid->addWidget(sizeBox, row, 1);
  }
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, sizeBox](const QString& filter) {
    const bool svg = dialog.nameFilters().indexOf(filter) == 1;
    dialog.setDefaultSuffix(svg ? QStringLiteral("svg") : QStringLiteral("png"));
    sizeBox->setEnabled(!svg);
  });
  if (!dialogs_->runFileDialog(dialog)) return;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return;
  // The chosen type, not the name's extension, picks the format.
  const bool svg = dialog.nameFilters().indexOf(dialog.selectedNameFilter()) == 1;
  const int sizeIndex = std::clamp(sizeBox->currentIndex(), 0, static_cast<int>(std::size(kPngSizes)) - 1);
  const bool written = svg ? exportSvg(files.first()) : exportPng(files.first(), kPngSizes[sizeIndex]);
  if (!written) {
    dialogs_->error(text::message(text::MsgErrorCaption), say(charttext::kExportError).toStdString());
    return;
  }
  StatusLabel->setText(say(charttext::kExported).arg(files.first()));
  StatusLabel->show();
}

void ChartWindow::copyChart() {
  QApplication::clipboard()->setImage(image());
  StatusLabel->setText(say(charttext::kCopied));
  StatusLabel->show();
}

// ---------------------------------------------------------------- settings

void ChartWindow::readSettings() {
  // Silent, as the main window's settings are: what is missing or malformed keeps its default.
  try {
    const SettingsKey key(kProgramSettingsKey, false);
    auto index = [&](const char* name, QComboBox* box) {
      if (!key.ValueExists(name)) return;
      const std::uint32_t i = key.ReadInteger(name);
      if (i < static_cast<std::uint32_t>(box->count())) box->setCurrentIndex(static_cast<int>(i));
    };
    for (const auto& [name, box] : {std::pair{setting::kChartGrouping, GroupingComboBox},
                                    std::pair{setting::kChartKind, KindComboBox},
                                    std::pair{setting::kChartStyle, StyleComboBox}}) {
      try {
        index(name, box);
      } catch (const std::exception&) {
      }
    }
    const std::size_t size = key.GetDataSize(setting::kChartGeometry);
    if (size > 0 && size <= kChartGeometryMaxSize) {
      QByteArray bytes(static_cast<qsizetype>(size), '\0');
      key.ReadBinaryData(setting::kChartGeometry, bytes.data(), size);
      placed_ = restoreGeometry(bytes);
    }
  } catch (const std::exception&) {
  }
  controlsChanged();
}

void ChartWindow::saveSettings() const {
  try {
    SettingsKey key(kProgramSettingsKey);
    key.WriteInteger(setting::kChartGrouping, static_cast<std::uint32_t>(chosenGrouping()));
    key.WriteInteger(setting::kChartKind, static_cast<std::uint32_t>(kind()));
    key.WriteInteger(setting::kChartStyle, static_cast<std::uint32_t>(style()));
    const QByteArray geometry = saveGeometry();
    key.WriteBinaryData(setting::kChartGeometry, geometry.constData(), static_cast<std::size_t>(geometry.size()));
    key.Commit();
  } catch (const std::exception&) {
  }
}

void ChartWindow::showEvent(QShowEvent* event) {
  if (!placed_) {
    placed_ = true;
    if (QWidget* main = parentWidget()) {
      if (const QScreen* screen = main->screen()) {
        const QRect frame = frameGeometry();
        const QSize extra(frame.width() - width(), frame.height() - height());  // the frame's share
        const QRect at = ChartPlacement(screen->availableGeometry(), main->frameGeometry(),
                                        filterPanelArea ? filterPanelArea() : QRect(), frame.size(),
                                        minimumSizeHint().expandedTo(kChartMinimumSize) + extra);
        resize(at.size() - extra);
        move(at.topLeft());
      }
    }
  }
  QWidget::showEvent(event);
  refresh();
}

void ChartWindow::closeEvent(QCloseEvent* event) {
  saveSettings();
  QWidget::closeEvent(event);
}

}  // namespace quillet::app
