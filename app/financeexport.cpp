// File > Export for finance programs: the transactions (all, or those the filter panel
// shows) as QIF, OFX, CSV or an hledger/ledger journal, written by the core's converter.
#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>

#include "app/dbcontrols.h"
#include "app/mainform.h"
#include "interchange/convert.h"
#include "text/bilingual.h"
#include "text/messages.h"

namespace quillet::app {
namespace {

constexpr text::Bilingual kCommandText{"Export for finance programs…", "Выгрузить для финансовых программ…"};
constexpr text::Bilingual kTitle{"Export for finance programs", "Выгрузка для финансовых программ"};
constexpr text::Bilingual kOnlyFiltered{"Only the filtered transactions", "Только отфильтрованные операции"};
constexpr text::Bilingual kDateNote{"QIF dates are written day/month/year (DD/MM/YYYY).",
                                    "Даты в QIF записываются как день/месяц/год (ДД/ММ/ГГГГ)."};
// Status text: the count, then the file.
constexpr text::Bilingual kWritten{"%1 transactions written to \"%2\"", "Записано операций: %1, файл \"%2\""};

struct FormatChoice {
  interchange::Format format;
  text::Bilingual filter;  // the file type as the dialog lists it
  const char* suffix;
};
// In the order the dialog lists them.
constexpr FormatChoice kChoices[] = {
    {interchange::Format::Qif,
     {"QIF for GnuCash, KMyMoney, HomeBank (*.qif)", "QIF для GnuCash, KMyMoney, HomeBank (*.qif)"},
     "qif"},
    {interchange::Format::Ofx, {"OFX 2 bank statements (*.ofx)", "Банковские выписки OFX 2 (*.ofx)"}, "ofx"},
    {interchange::Format::Csv, {"CSV table, UTF-8 (*.csv)", "Таблица CSV, UTF-8 (*.csv)"}, "csv"},
    {interchange::Format::Journal,
     {"hledger/ledger journal (*.journal)", "Журнал hledger/ledger (*.journal)"},
     "journal"},
};

QString shown(const text::Bilingual& t) { return QString::fromUtf8(text::pick(t)); }

}  // namespace

void TMainForm::wireFinanceExport() {
  Financeexport1 = new QAction(this);
  Financeexport1->setObjectName(QStringLiteral("Financeexport1"));
  Financeexport1->setText(shown(kCommandText));
  File1->insertAction(Language1, Financeexport1);
  // The language may change while the program runs: the text is taken when the menu opens.
  connect(File1, &QMenu::aboutToShow, this, [this] { Financeexport1->setText(shown(kCommandText)); });
  connect(Financeexport1, &QAction::triggered, this, [this] { guarded([this] { Financeexport1Click(); }); });
}

void TMainForm::createFinanceExportDialog() {
  FinanceExportDialog = new QFileDialog(this);
  FinanceExportDialog->setObjectName(QStringLiteral("FinanceExportDialog"));
  // Qt's own dialog, so that the choice of transactions and the date note can join it.
  FinanceExportDialog->setOption(QFileDialog::DontUseNativeDialog, true);
  FinanceExportDialog->setAcceptMode(QFileDialog::AcceptSave);
  FinanceExportDialog->setFileMode(QFileDialog::AnyFile);
  FinanceExportDialog->setSizeGripEnabled(true);
  FinanceExportOnlyFiltered = new QCheckBox(FinanceExportDialog);
  FinanceExportOnlyFiltered->setObjectName(QStringLiteral("FinanceExportOnlyFilteredCheckBox"));
  FinanceExportOnlyFiltered->setChecked(true);
  auto* note = new QLabel(FinanceExportDialog);
  note->setObjectName(QStringLiteral("FinanceExportDateLabel"));
  if (auto* grid = qobject_cast<QGridLayout*>(FinanceExportDialog->layout())) {
    const int row = grid->rowCount();
    grid->addWidget(FinanceExportOnlyFiltered, row, 0, 1, -1);
    grid->addWidget(note, row + 1, 0, 1, -1);
  }
  connect(FinanceExportDialog, &QFileDialog::filterSelected, this, [this](const QString& filter) {
    const int index = static_cast<int>(FinanceExportDialog->nameFilters().indexOf(filter));
    if (index >= 0) FinanceExportDialog->setDefaultSuffix(QLatin1String(kChoices[index].suffix));
  });
}

void TMainForm::Financeexport1Click() {
  // A date still being typed is part of the filter in force.
  if (dm_ && !dm_->StoreBusy) {
    FromDateDBEdit->commitText();
    ToDateDBEdit->commitText();
  }
  if (!FinanceExportDialog) createFinanceExportDialog();
  // Texts of the set in force, taken each time (the language may have changed).
  const int chosen = std::max(
      0, static_cast<int>(FinanceExportDialog->nameFilters().indexOf(FinanceExportDialog->selectedNameFilter())));
  QStringList filters;
  for (const FormatChoice& c : kChoices) filters << shown(c.filter);
  FinanceExportDialog->setNameFilters(filters);
  FinanceExportDialog->selectNameFilter(filters.value(chosen));
  FinanceExportDialog->setDefaultSuffix(QLatin1String(kChoices[chosen].suffix));
  FinanceExportDialog->setWindowTitle(shown(kTitle));
  FinanceExportOnlyFiltered->setText(shown(kOnlyFiltered));
  FinanceExportDialog->findChild<QLabel*>(QStringLiteral("FinanceExportDateLabel"))->setText(shown(kDateNote));

  if (!dialogs().runFileDialog(*FinanceExportDialog)) return;
  const QStringList files = FinanceExportDialog->selectedFiles();
  if (files.isEmpty() || !dm_) return;
  const QString fileName = files.first();
  FinanceExportDialog->selectFile(fileName);  // offered again next time
  // The chosen type, not the name's extension, picks the format.
  const int index = static_cast<int>(FinanceExportDialog->nameFilters().indexOf(FinanceExportDialog->selectedNameFilter()));
  const interchange::Format format = kChoices[std::max(0, index)].format;
  const bool filtered = FinanceExportOnlyFiltered->isChecked() && dm_->Transaction->Filtered();
  const std::string expression = filtered ? dm_->Transaction->Filter() : std::string();
  try {
    const interchange::Converted done =
        interchange::ConvertStore(*dm_, format, expression, QFile::encodeName(fileName).toStdString());
    SetStatusText(shown(kWritten).arg(done.transactions).arg(fileName));
  } catch (const std::exception& e) {
    SetStatusText(QString::fromStdString(e.what()));
    dialogs().error(text::message(text::MsgErrorCaption), e.what());
  }
}

}  // namespace quillet::app
