// The View menu's Charts command: opens the chart window beside the main window and keeps
// it following the filter refresh.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "app/chartwindow.h"
#include "app/dbcontrols.h"
#include "app/mainform.h"

namespace quillet::app {

// Alt+D: free among the menu items' keys and the menu bar's access keys.
inline constexpr const char* kChartsKeys = "Alt+D";

void TMainForm::wireCharts() {
  Charts1 = new QAction(this);
  Charts1->setObjectName(QStringLiteral("Charts1"));
  Charts1->setShortcut(QKeySequence(QLatin1String(kChartsKeys)));
  Charts1->setText(ChartsMenuText());
  View1->addSeparator()->setObjectName(QStringLiteral("ViewMenuSeparator3"));
  View1->addAction(Charts1);
  // The language may change while the program runs: the text is taken when the menu opens.
  connect(View1, &QMenu::aboutToShow, this, [this] { Charts1->setText(ChartsMenuText()); });
  connect(Charts1, &QAction::triggered, this, [this] { guarded([this] { Charts1Click(); }); });
}

namespace {

// The filter in force as the panel shows it: "caption value" for every condition that is on.
QString filterInForce(const MainFormControls& f) {
  const std::pair<const QAbstractButton*, const QWidget*> conditions[] = {
      {f.AccToDBCheckBox, f.AccToDBLookupComboBox},         {f.AccFromDBCheckBox, f.AccFromDBLookupComboBox},
      {f.FromDateDBCheckBox, f.FromDateDBEdit},             {f.ToDateDBCheckBox, f.ToDateDBEdit},
      {f.Category1DBCheckBox, f.Category1DBLookupComboBox}, {f.Category2DBCheckBox, f.Category2DBLookupComboBox},
      {f.Category3DBCheckBox, f.Category3DBLookupComboBox}, {f.Category4DBCheckBox, f.Category4DBLookupComboBox},
      {f.CurrencyDBCheckBox, f.CurrencyDBLookupComboBox},
  };
  auto shown = [](const QWidget* w) {
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (const auto* b = qobject_cast<const QComboBox*>(w)) return b->currentText();
    return QString();
  };
  auto caption = [](QString text) {
    text.remove(QLatin1Char('&'));
    return text.trimmed();
  };
  QStringList parts;
  for (const auto& [box, value] : conditions)
    if (box && box->isChecked()) parts.append(caption(box->text()) + QLatin1Char(' ') + shown(value));
  // The yes/no filters: their first entry lets every transaction through.
  const std::pair<const QLabel*, const QComboBox*> yesNo[] = {
      {f.ReceiptLabel, f.ReceiptComboBox},
      {f.BillableLabel, f.BillableComboBox},
      {f.ClearedLabel, f.ClearedComboBox},
  };
  for (const auto& [label, box] : yesNo)
    if (box && box->currentIndex() > 0)
      parts.append((label ? caption(label->text()) + QLatin1Char(' ') : QString()) + box->currentText());
  return parts.join(QStringLiteral(", "));
}

}  // namespace

void TMainForm::Charts1Click() {
  if (!ChartWindow1) {
    // The filter refresh feeds a shown window (one reading for the total and the groups);
    // with it closed a refresh costs what it did.
    ChartWindow1 = new ChartWindow([this] { return dm_; }, dialogs(), this);
    ChartWindow1->filterInForce = [this] { return filterInForce(Controls()); };
    ChartWindow1->totalBoxCaption = [this] { return TransactionsTotalLabel->text(); };
    ChartWindow1->filterPanelArea = [this]() -> QRect {
      const QDockWidget* panel = TransactionsFilterPanel;
      // Where it lies in its page even while another page is in front; none when hidden.
      if (!panel || panel->isHidden()) return {};
      return panel->isFloating() ? panel->frameGeometry()
                                 : QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size());
    };
  }
  ChartWindow1->show();
  ChartWindow1->raise();
  ChartWindow1->activateWindow();
}

}  // namespace quillet::app
