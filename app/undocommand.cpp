// The File menu's undo of the last import or clear: the store's previous copy takes the
// store's place after a question that says when the copy was made and what it holds.
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QMenu>
#include <QStatusBar>

#include "app/mainform.h"
#include "app/uitext.h"
#include "store/previous.h"
#include "text/bilingual.h"

namespace quillet::app {
namespace {

// The access keys are free among the File menu's in both sets.
constexpr text::Bilingual kUndoCommand{"&Undo last import or clear", "О&тменить последний импорт или очистку"};
constexpr text::Bilingual kUndoQuestion{
    "Undo the last import or clear?\n\n"
    "The data goes back to the copy made on %1, which holds %2 transactions. The data shown now is kept "
    "as the copy in its place, so undoing again returns to it.",
    "Отменить последний импорт или очистку?\n\n"
    "Данные вернутся к копии, сделанной %1; транзакций в ней: %2. Данные, показанные сейчас, сохранятся "
    "как копия вместо неё, так что повторная отмена вернёт их."};
constexpr text::Bilingual kUndoing{"Undoing the last import or clear...", "Отмена последнего импорта или очистки..."};
constexpr text::Bilingual kUndone{
    "The data is back as it was on %1 (%2 transactions); the replaced data is kept as the copy.",
    "Данные возвращены к состоянию на %1 (транзакций: %2); заменённые данные сохранены как копия."};

QString shown(const text::Bilingual& t) { return QString::fromUtf8(text::pick(t)); }

QString shownTime(std::time_t t) {
  return QLocale().toString(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(t)), QLocale::ShortFormat);
}

QString UndoCommandText() { return shown(kUndoCommand); }

}  // namespace

void TMainForm::wireUndo() {
  Undolastimportorclear1 = new QAction(this);
  Undolastimportorclear1->setObjectName(QStringLiteral("Undolastimportorclear1"));
  Undolastimportorclear1->setText(UndoCommandText());
  File1->insertAction(FileMenuSeparator1, Undolastimportorclear1);
  UpdateUndoCommand();
  // The language may change and the copy come or go while the program runs: both are
  // looked at when the menu opens.
  connect(File1, &QMenu::aboutToShow, this, [this] {
    Undolastimportorclear1->setText(UndoCommandText());
    UpdateUndoCommand();
  });
  connect(Undolastimportorclear1, &QAction::triggered, this, [this] { guarded([this] { Undolastimportorclear1Click(); }); });
}

void TMainForm::UpdateUndoCommand() {
  if (!Undolastimportorclear1) return;
  const bool usable = dm_ && dm_->Opened() && !dm_->StoreBusy && !dm_->Database->IsReadOnly() &&
                      HasPreviousCopy(dm_->Database->Database);
  Undolastimportorclear1->setEnabled(usable);
}

void TMainForm::Undolastimportorclear1Click() {
  if (!dm_ || dm_->StoreBusy) return;
  const PreviousCopyInfo copy = ReadPreviousCopy(dm_->Database->Database);
  const QString question = shown(kUndoQuestion).arg(shownTime(copy.made)).arg(copy.transactions);
  if (!dialogs_->confirm(text::message(text::MsgConfirmationCaption), question.toStdString(), Dialogs::Buttons::YesNo))
    return;
  SetStatusText(shown(kUndoing));
  StatusBar->repaint();
  try {
    // Opens the store again: custom names, yes/no lists and the filter refresh with the total.
    const PreviousCopyInfo restored = dm_->RestorePrevious();
    RefreshLookupBoxes();
    UpdateUndoCommand();
    SetStatusText(shown(kUndone).arg(shownTime(restored.made)).arg(restored.transactions));
  } catch (...) {
    UpdateUndoCommand();
    SetStatusText(QString());
    throw;
  }
  QApplication::beep();
}

}  // namespace quillet::app
