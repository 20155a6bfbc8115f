// The transaction filter panel's refresh and the report.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <cstdio>
#include <memory>

#include "analysis/filter.h"
#include "analysis/groups.h"
#include "analysis/report.h"
#include "analysis/reportfile.h"
#include "analysis/unconverted.h"
#include "app/chartwindow.h"
#include "app/controltexts.h"
#include "app/dbcontrols.h"
#include "app/grid.h"
#include "app/mainform.h"
#include "app/resethold.h"
#include "app/uitext.h"

namespace quillet::app {

namespace {

// The panel's check boxes of the conditions that take a value, in condition order.
std::array<TDBCheckBox*, analysis::kValueConditions> conditionBoxes(const MainFormControls& f) {
  return {f.AccToDBCheckBox,     f.AccFromDBCheckBox,   f.FromDateDBCheckBox,
          f.ToDateDBCheckBox,    f.Category1DBCheckBox, f.Category2DBCheckBox,
          f.Category3DBCheckBox, f.Category4DBCheckBox, f.CurrencyDBCheckBox};
}

}  // namespace

void TMainForm::AccToDBCheckBoxClick() {
  filterText_.clear();
  if (!dm_ || dm_->StoreBusy) return;
  guarded([this] {
    // Values from the filter row; whether a condition is on, from its check box.
    analysis::FilterState state = analysis::StoredFilterState(*dm_);
    const auto boxes = conditionBoxes(Controls());
    for (std::size_t i = 0; i < boxes.size(); ++i) state.on[i] = boxes[i]->isChecked();
    filterText_ = analysis::FilterExpression(state);
    analysis::ApplyFilter(*dm_->Transaction, filterText_);
    // While the store opens, this is where the grids first read their views' rows: after
    // the filter, so the transaction grid reads only the rows it shows.
    ResetHold::catchUp();
    for (const auto& c : analysis::FilteredColumnVisibility(state, Showfilteredcolumns1->isChecked())) {
      const int index = TransactionsKADaoDBGrid->ColumnIndex(c.fieldName);
      if (index >= 0) TransactionsKADaoDBGrid->SetColumnVisible(index, c.visible);
    }
    Unconverted unconverted;
    if (ChartWindow1 && ChartWindow1->following()) {
      // One reading of the shown rows serves the total and the chart: the groups' pass adds
      // every converted amount in single precision exactly as BalanceTotal does.
      const analysis::GroupTotals totals = analysis::TotalsByGroup(
          *dm_, dm_->AllFiltersBALANCE_CURRENCY->AsInteger(), ChartWindow1->grouping(), &ChartWindow1->facts());
      TransactionsTotalEdit->setText(QString::fromStdString(analysis::TotalText(totals.total)));
      unconverted = totals.unconverted;
      ChartWindow1->showTotals(totals);
    } else {
      TransactionsTotalEdit->setText(QString::fromStdString(analysis::TotalText(dm_->BalanceTotal(&unconverted))));
    }
    // With no total currency chosen (none yet, as after an import, or one the Currency table
    // no longer holds) the total is 0 by choice, not for want of rates: nothing to say.
    if (!analysis::TotalCurrencyChosen(*dm_)) unconverted = {};
    ShowUnconverted(QString::fromStdString(analysis::UnconvertedText(*dm_, unconverted)));
    emit FilterRefreshed();
  });
}

void TMainForm::openingBegins() { openingHold_.emplace(); }

// The filter refresh has caught the grids up already; what a failed opening left behind
// catches up here.
void TMainForm::openingEnded() noexcept { openingHold_.reset(); }

void TMainForm::ShowUnconverted(const QString& said) {
  // The edit's own hint stays first; the saying follows it on a line of its own.
  const QString tip = TransactionsTotalEdit->toolTip();
  const qsizetype cut = tip.indexOf(u'\n');
  const QString hint = cut < 0 ? tip : tip.left(cut);
  const QString before = cut < 0 ? QString() : tip.mid(cut + 1);
  TransactionsTotalEdit->setToolTip(said.isEmpty() ? hint : hint + u'\n' + said);
  if (!said.isEmpty()) SetStatusText(said);
  else if (!before.isEmpty() && StatusText() == before) SetStatusText(QString());  // no longer true
}

QString TMainForm::UnconvertedShown() const {
  const QString tip = TransactionsTotalEdit->toolTip();
  const qsizetype cut = tip.indexOf(u'\n');
  return cut < 0 ? QString() : tip.mid(cut + 1);
}

void TMainForm::createReportSaveDialog() {
  ReportSaveDialog = new QFileDialog(this);
  ReportSaveDialog->setObjectName(QStringLiteral("ReportSaveDialog"));
  ReportSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  ReportSaveDialog->setFileMode(QFileDialog::AnyFile);
  ReportSaveDialog->setDefaultSuffix(QStringLiteral("txt"));
  ReportSaveDialog->setOption(QFileDialog::DontConfirmOverwrite, false);  // asks before overwriting
  ReportSaveDialog->setSizeGripEnabled(true);
  ApplyControlTexts(ReportSaveDialog, DesignedControlTexts());
  // The title of the text set in force (the Russian set replaces it).
  if (!ReportSaveDialogTitle.isEmpty()) ReportSaveDialog->setWindowTitle(ReportSaveDialogTitle);
  if (!ReportSaveDialog->nameFilters().isEmpty()) ReportSaveDialog->selectNameFilter(ReportSaveDialog->nameFilters()[0]);
}

void TMainForm::Exportreport1Click() {
  // A date still being typed is part of the filter state the report stores; text that is no
  // date stops the report before anything is asked or written.
  if (dm_ && !dm_->StoreBusy) {
    FromDateDBEdit->commitText();
    ToDateDBEdit->commitText();
  }
  if (!ReportSaveDialog) createReportSaveDialog();
  if (!dialogs().runFileDialog(*ReportSaveDialog)) return;
  const QStringList files = ReportSaveDialog->selectedFiles();
  if (files.isEmpty() || !dm_) return;
  const QString fileName = files.first();
  ReportSaveDialog->selectFile(fileName);  // offered again next time
  // The chosen type, not the name's extension, picks the layout.
  const bool textLayout = ReportSaveDialog->nameFilters().indexOf(ReportSaveDialog->selectedNameFilter()) == 0;

  analysis::ReportFile file;
  const auto refuse = [this](const FileError& e) {
    SetStatusText(msg(text::MsgReportError));
    dialogs().error(text::message(text::MsgErrorCaption), StatusText().toStdString() + "\n" + e.what());
  };
  try {
    file.open(QFile::encodeName(fileName).toStdString());
  } catch (const FileError& e) {
    refuse(e);
    return;
  }
  SetStatusText(msg(text::MsgReportExporting));

  TKADaoDBGrid* grid = TransactionsKADaoDBGrid;
  analysis::ReportSource source;
  for (int i = 0; i < grid->ColumnCount(); ++i)
    if (grid->ColumnVisible(i))
      source.columns.push_back({grid->ColumnTitle(i).toStdString(), dm_->Transaction->FindField(grid->ColumnFieldName(i))});
  source.conditions = [this] {
    dm_->SaveFilterState();
    return analysis::StoredFilterState(*dm_);
  };
  source.label = [this, grid](int c) -> std::string {
    if (c == analysis::kDateFrom) return FromDateDBCheckBox->text().toStdString();
    if (c == analysis::kDateTo) return ToDateDBCheckBox->text().toStdString();
    const int index = grid->ColumnIndex(analysis::Conditions()[static_cast<std::size_t>(c)].gridColumn);
    return index >= 0 ? grid->ColumnTitle(index).toStdString() : std::string();
  };
  source.value = [this](int c) -> std::string {
    const QWidget* shown[analysis::kConditionCount] = {
        AccToDBLookupComboBox,     AccFromDBLookupComboBox,   FromDateDBEdit,           ToDateDBEdit,
        Category1DBLookupComboBox, Category2DBLookupComboBox, Category3DBLookupComboBox, Category4DBLookupComboBox,
        CurrencyDBLookupComboBox,  ReceiptComboBox,           BillableComboBox,          ClearedComboBox};
    const QWidget* w = shown[c];
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->text().toStdString();
    if (const auto* b = qobject_cast<const QComboBox*>(w)) return b->currentText().toStdString();
    return {};
  };
  source.footer = [this]() -> std::array<std::string, 3> {
    return {TransactionsTotalLabel->text().toStdString(), TransactionsTotalEdit->text().toStdString(),
            TransactionsTotalCurrencyDBLookupComboBox->currentText().toStdString()};
  };
  analysis::ReportWriter writer(file.stream(),
                                textLayout ? analysis::ReportLayout::Text : analysis::ReportLayout::CommaSeparated);
  analysis::WriteReport(writer, *dm_->Transaction, source, formats_);
  // A report cut short (a full disk) is no report: the old file stays and no success is told.
  try {
    file.commit();
  } catch (const FileError& e) {
    refuse(e);
    return;
  }
  // The total the report copied, and what it could not convert.
  const QString unconvertedSaid = UnconvertedShown();
  SetStatusText(msg(text::MsgReportExported) + fileName + u'"' +
                (unconvertedSaid.isEmpty() ? QString() : QStringLiteral(". ") + unconvertedSaid));
}

// Every filter control is connected to the refresh where the panel is built.
void TMainForm::wireFilterPanel() {}

}  // namespace quillet::app
