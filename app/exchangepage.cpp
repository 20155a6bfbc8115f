// The Import/Export page: the sync software, its users, and the exchange commands.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <string>
#include <vector>

#include "app/dbcontrols.h"
#include "app/mainform.h"
#include "app/radiogroup.h"
#include "app/resethold.h"
#include "app/uitext.h"
#include "exchange/automatic.h"
#include "exchange/transfer.h"
#include "text/bilingual.h"

namespace quillet::app {
namespace {

// What the exchange sequences tell the user, shown by the window. The status text is painted
// at once: the window does not handle events while a command runs.
class WindowExchangeUi : public exchange::ExchangeUi {
 public:
  // The afterImport callback may be empty; afterImport() then does nothing.
  WindowExchangeUi(TMainForm& form, std::function<void()> afterImport)
      : form_(form), afterImport_(std::move(afterImport)) {}

  void status(const std::string& text) override {
    form_.SetStatusText(QString::fromStdString(text));
    form_.Controls().StatusBar->repaint();
  }
  void error(const std::string& text) override {
    form_.dialogs().error(text::message(text::MsgErrorCaption), text);
  }
  // Kept for one box after the command: an export may shorten the notes of many rows.
  void warning(const std::string& text) override { warnings_.push_back(text); }
  // Joins the collected warnings one per line into a single box, at most 20 of them, with "…" on a
  // last line when more were kept: 25 warnings show the first 20 and the ellipsis. The list is
  // cleared first, so a second call shows nothing.
  void showWarnings() {
    if (warnings_.empty()) return;
    constexpr std::size_t kShown = 20;
    std::string text;
    for (std::size_t i = 0; i < warnings_.size() && i < kShown; ++i) text += (i ? "\n" : "") + warnings_[i];
    if (warnings_.size() > kShown) text += "\n…";
    warnings_.clear();
    form_.dialogs().warn(text::message(text::MsgWarningCaption), text);
  }
  void beep() override { QApplication::beep(); }
  void afterImport() override {
    if (afterImport_) afterImport_();
  }

 private:
  TMainForm& form_;
  std::function<void()> afterImport_;
  std::vector<std::string> warnings_;
};

// Item 0 is the exchange through the sync software, and every other item is manual exchange with
// typed folders.
bool isManual(const TRadioGroup& group) { return group.ItemIndex() != 0; }

// An empty field would name the working folder; the texts name the field by its label.
constexpr text::Bilingual kImportPathEmpty{
    "The field \"Import path (only for manual exchange)\" is empty: choose the folder that holds the "
    "handheld files. Nothing was imported.",
    "Поле «Путь для импортирования данных (только в ручном режиме)» не заполнено: выберите папку с "
    "файлами карманного компьютера. Ничего не импортировано."};
constexpr text::Bilingual kExportPathEmpty{
    "The field \"Export path (only for manual exchange)\" is empty: choose the folder for the handheld "
    "files. Nothing was exported.",
    "Поле «Путь для экспортирования данных (только в ручном режиме)» не заполнено: выберите папку для "
    "файлов карманного компьютера. Ничего не экспортировано."};

}  // namespace

void TMainForm::ProbePalmDesktop() { PalmDesktopLibraries.Probe(); }

// Rebuilds PalmUsers in step with the list's rows, so row i of SelectUserListBox is PalmUsers[i],
// which SelectedUserRow relies on.
void TMainForm::FillUserList() {
  PalmUsers.clear();
  const QSignalBlocker block(SelectUserListBox);  // selecting the saved user is no click
  SelectUserListBox->clear();
  if (!PalmDesktopLibraries.HasUserData()) return;
  for (exchange::PalmUser& user : PalmDesktopLibraries.Users()) {
    // Names come from the sync software's own files, written in UTF-8 on this platform.
    SelectUserListBox->addItem(QString::fromUtf8(user.Name.data(), static_cast<qsizetype>(user.Name.size())));
    // The name and the ID are read before they are moved into PalmUsers on the next line; the
    // blocker keeps this selection from reaching SelectUserListBoxClick.
    if (user.ID == CurrentUserID) SelectUserListBox->setCurrentRow(SelectUserListBox->count() - 1);
    PalmUsers.push_back({user.ID, std::move(user.Name), std::move(user.Directory)});
  }
}

void TMainForm::ReleasePalmDesktop() { PalmDesktopLibraries.Release(); }

// Gives -1 when there is no current row, when the current item is not selected, or when the row
// lies beyond PalmUsers, so callers may index PalmUsers with any result that is not negative.
int TMainForm::SelectedUserRow() const {
  const int row = SelectUserListBox->currentRow();
  if (row < 0 || !SelectUserListBox->item(row)->isSelected()) return -1;
  return static_cast<std::size_t>(row) < PalmUsers.size() ? row : -1;
}

// When the sync software is missing and the automatic type is chosen, the handler marks it missing
// and switches to manual. Switching runs the handler again with the manual type, which sets the
// controls, and the error box follows.
void TMainForm::ExchangeTypeRadioGroupClick() {
  const bool manual = isManual(*ExchangeTypeRadioGroup);
  if (manual || PalmDesktopLibraries.Found()) {
    SelectUserListBox->setEnabled(!manual);
    for (QWidget* w : std::initializer_list<QWidget*>{ImportPathEdit, ImportPathBrowseButton, ExportPathEdit,
                                                      ExportPathBrowseButton})
      w->setEnabled(manual);
    return;
  }
  PalmDesktopMissing = true;
  ExchangeTypeRadioGroup->SetItemIndex(1);  // runs this handler again, for the manual type
  dialogs_->error(text::message(text::MsgErrorCaption), text::message(text::MsgPalmDesktopNotFound));
}

// Shows the chosen user's ID and the user's backup folder, built from the sync software's root
// folder, in the status bar.
void TMainForm::SelectUserListBoxClick() {
  const int row = SelectedUserRow();
  if (row < 0) return;
  const PalmUser& user = PalmUsers[static_cast<std::size_t>(row)];
  const std::string text =
      exchange::UserIdText(user.ID) + ", " + PalmDesktopLibraries.RootDirectory() + user.Directory + "/Backup";
  SetStatusText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

namespace {

// The dialog starts at the folder the edit holds. A cancelled or empty choice leaves the edit as
// it was.
void browseInto(Dialogs& dialogs, int titleEntry, QLineEdit& edit) {
  const std::optional<std::string> folder = dialogs.chooseFolder(text::message(titleEntry), edit.text().toStdString());
  if (folder && !folder->empty()) edit.setText(QString::fromStdString(*folder));
}

}  // namespace

void TMainForm::ImportPathBrowseButtonClick() { browseInto(*dialogs_, text::MsgBrowseImportTitle, *ImportPathEdit); }

void TMainForm::ExportPathBrowseButtonClick() { browseInto(*dialogs_, text::MsgBrowseExportTitle, *ExportPathEdit); }

// For each lookup box whose view has a row to show, the bound value is written again: first -1,
// then the old value or null. The second write then differs from what the field holds, and the box
// shows its value against the new list rows. For example, 7 becomes -1, then 7 again.
void TMainForm::RefreshLookupBoxes() {
  for (TDBLookupComboBox* box : findChildren<TDBLookupComboBox*>()) {
    TField* field = box->binding().field();
    if (!field) continue;
    TKADaoTable& view = field->DataSet();
    const bool wasBrowsing = view.state() == TKADaoTable::State::Browse;
    const bool wasNull = field->IsNull();
    const std::int32_t value = field->AsInteger();
    TField* edit = box->binding().editField();
    // No editable field means the box is skipped, with the value untouched.
    if (!edit) continue;
    edit->SetAsInteger(-1);
    // A null value is restored as null, not as the 0 that AsInteger read.
    if (wasNull) edit->Clear();
    else edit->SetAsInteger(value);
    // The value ends as it began: nothing is left pending.
    if (wasBrowsing) view.Post();
  }
}

// Each early return leaves every table untouched: no data module, a declined confirmation (asked
// only when the confirmations option is on), an empty manual path, no selected user, or no backup
// folder.
void TMainForm::ImportButtonClick() {
  if (!dm_) return;
  if (ImportExportconfirmations1->isChecked() &&
      !dialogs_->confirm(text::message(text::MsgConfirmationCaption), text::message(text::MsgPerformImport),
                         Dialogs::Buttons::YesNo))
    return;
  std::string folder;
  if (isManual(*ExchangeTypeRadioGroup)) {
    folder = ImportPathEdit->text().toStdString();
    if (folder.empty()) {
      dialogs_->warn(text::message(text::MsgWarningCaption), text::pick(kImportPathEmpty));
      return;
    }
  } else {
    const int row = SelectedUserRow();
    if (row < 0) {
      dialogs_->warn(text::message(text::MsgWarningCaption), text::message(text::MsgSelectUser));
      return;
    }
    const std::optional<std::string> backup =
        PalmDesktopLibraries.BackupFolder(PalmUsers[static_cast<std::size_t>(row)].Directory);
    if (!backup) {
      // The sync software gave no usable root folder: nothing to read from, nothing emptied.
      dialogs_->error(text::message(text::MsgErrorCaption),
                      exchange::RootFolderUnusableText(PalmDesktopLibraries.RootDirectory()));
      return;
    }
    folder = *backup;
  }
  // After the import, the lookup boxes are refreshed so that they show their values among the
  // imported list rows.
  WindowExchangeUi ui(*this, [this] { RefreshLookupBoxes(); });
  {
    // The import empties, fills and reopens every view before its filter refresh: the
    // grids read the new rows once, there, instead of at each of those steps.
    ResetHold hold;
    (void)exchange::importFromFolder(*dm_, folder, ui);
    // The import's result is not used, because its errors and warnings reach the user through ui.
    // The hold ends before the warning box, so the grids have caught up when it opens.
    hold.release();
  }
  // The warnings are collected during the import and shown here in one box.
  ui.showWarnings();
  UpdateUndoCommand();
}

// Unlike import and export, clearing always asks, whatever the confirmations option says.
void TMainForm::ClearAllTablesClick() {
  if (!dm_) return;
  if (!dialogs_->confirm(text::message(text::MsgConfirmationCaption), text::message(text::MsgClearConfirm),
                         Dialogs::Buttons::YesNo))
    return;
  // Clearing needs no refresh afterwards, so it has no afterImport callback.
  WindowExchangeUi ui(*this, {});
  exchange::clearAllTables(*dm_, ui);
  ui.showWarnings();
  UpdateUndoCommand();
}

// Goes by the same early checks as import. The automatic export is sent to the install service by
// the selected user's name, not by the user's folder.
void TMainForm::ExportButtonClick() {
  if (!dm_) return;
  if (ImportExportconfirmations1->isChecked() &&
      !dialogs_->confirm(text::message(text::MsgConfirmationCaption), text::message(text::MsgPerformExport),
                         Dialogs::Buttons::YesNo))
    return;
  // The ui is built before the path check. An early return has collected no warnings, so nothing
  // is shown.
  WindowExchangeUi ui(*this, {});
  if (isManual(*ExchangeTypeRadioGroup)) {
    const std::string folder = ExportPathEdit->text().toStdString();
    if (folder.empty()) {
      dialogs_->warn(text::message(text::MsgWarningCaption), text::pick(kExportPathEmpty));
      return;
    }
    (void)exchange::exportToFolder(*dm_, folder, std::nullopt, ui);
  } else {
    const int row = SelectedUserRow();
    if (row < 0) {
      dialogs_->warn(text::message(text::MsgWarningCaption), text::message(text::MsgSelectUser));
      return;
    }
    (void)exchange::exportToInstallService(*dm_, PalmDesktopLibraries,
                                           PalmUsers[static_cast<std::size_t>(row)].Name, ui);
  }
  // Runs after either kind of export. Unlike import and clearing, export does not update the undo
  // command.
  ui.showWarnings();
}

// Every handler runs inside guarded, for the radio group, the user list and each button alike.
void TMainForm::wireExchangePage() {
  connect(ExchangeTypeRadioGroup, &TRadioGroup::Click, this,
          [this] { guarded([this] { ExchangeTypeRadioGroupClick(); }); });
  // A click, or a move of the selection by the keyboard.
  connect(SelectUserListBox, &QListWidget::itemClicked, this,
          [this] { guarded([this] { SelectUserListBoxClick(); }); });
  // A click that also moves the current row runs the handler twice. It only sets the status text,
  // so the second run repeats the first.
  connect(SelectUserListBox, &QListWidget::currentRowChanged, this,
          [this] { guarded([this] { SelectUserListBoxClick(); }); });
  // Connects a button's click to a member handler, run through guarded.
  auto button = [this](QAbstractButton* b, void (TMainForm::*handler)()) {
    connect(b, &QAbstractButton::clicked, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
  };
  button(ImportPathBrowseButton, &TMainForm::ImportPathBrowseButtonClick);
  button(ExportPathBrowseButton, &TMainForm::ExportPathBrowseButtonClick);
  button(ImportButton, &TMainForm::ImportButtonClick);
  button(ClearAllTables, &TMainForm::ClearAllTablesClick);
  button(ExportButton, &TMainForm::ExportButtonClick);
}

}  // namespace quillet::app
