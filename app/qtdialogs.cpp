/*
 * Implements the program's dialog interface with Qt: message boxes, a folder chooser, running file
 * dialogs, and handing documents to the desktop to open or to mail. Each box is modal and parented
 * to owner_, which may be null. Most boxes go through runBox, so they share the owned-dialog
 * window flags and an explicit default button.
 */
#include "app/qtdialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace quillet::app {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// A dialog of its owner: a title and a close button, nothing to minimise or maximise it by.
void asOwnedDialog(QDialog& dialog) {
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

int runBox(QWidget* owner, QMessageBox::Icon icon, const std::string& caption, const std::string& text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, q(caption), q(text), buttons, owner);
  asOwnedDialog(box);
  box.setDefaultButton(defaultButton);
  return box.exec();
}

}  // namespace

bool QtDialogs::confirm(const std::string& caption, const std::string& text, Buttons buttons) {
  // With YesNo the pair is Yes/No, otherwise Ok/Cancel. The affirmative button is also the
  // default, and only it answers true; any other result answers false.
  const auto yes = buttons == Buttons::YesNo ? QMessageBox::Yes : QMessageBox::Ok;
  const auto no = buttons == Buttons::YesNo ? QMessageBox::No : QMessageBox::Cancel;
  return runBox(owner_, QMessageBox::Question, caption, text, yes | no, yes) == yes;
}

void QtDialogs::warn(const std::string& caption, const std::string& text) {
  runBox(owner_, QMessageBox::Warning, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtDialogs::error(const std::string& caption, const std::string& text) {
  runBox(owner_, QMessageBox::Critical, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtDialogs::inform(const std::string& caption, const std::string& text) {
  runBox(owner_, QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

std::optional<std::string> QtDialogs::chooseFolder(const std::string& title, const std::string& start) {
  QFileDialog dialog(owner_, q(title), q(start));
  asOwnedDialog(dialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  // A rejected dialog and an empty selection both give nullopt, as does an empty first path below.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString folder = dialog.selectedFiles().constFirst();
  if (folder.isEmpty()) return std::nullopt;
  return folder.toStdString();
}

bool QtDialogs::runFileDialog(QFileDialog& dialog) {
  asOwnedDialog(dialog);
  return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::openDocument(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(q(path)));
}

Dialogs::Answer QtDialogs::warnYesNoCancel(const std::string& caption, const std::string& text) {
  QMessageBox box(QMessageBox::Warning, q(caption), q(text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                  owner_);
  // No is the default, so pressing Enter does not take the Yes branch. Any result other than Yes
  // or No counts as Cancel. This box skips asOwnedDialog and keeps the usual window flags.
  box.setDefaultButton(QMessageBox::No);
  switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
  }
}

// Unlike runFileDialog, this leaves the dialog's window flags as the caller set them.
bool QtDialogs::runDialog(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

bool QtDialogs::mailDocument(const std::string& path) {
  // The desktop's mail hand-over; it picks the user's mail program or fails when there is none.
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
  // Without xdg-email on the search path nothing is started, and false tells the caller the
  // document could not be handed over.
  if (program.isEmpty()) return false;
  // startDetached answers whether the process started, not whether a mail was sent.
  return QProcess::startDetached(program, {QStringLiteral("--attach"), q(path)});
}

}  // namespace quillet::app
