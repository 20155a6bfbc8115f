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

}  // namespace

bool QtDialogs::confirm(const std::string& caption, const std::string& text, Buttons buttons) {
  const auto yes = buttons == Buttons::YesNo ? QMessageBox::Yes : QMessageBox::Ok;
  const auto no = buttons == Buttons::YesNo ? QMessageBox::No : QMessageBox::Cancel;
  QMessageBox box(QMessageBox::Question, q(caption), q(text), yes | no, owner_);
  box.setDefaultButton(yes);
  return box.exec() == yes;
}

void QtDialogs::warn(const std::string& caption, const std::string& text) {
  QMessageBox::warning(owner_, q(caption), q(text));
}

void QtDialogs::error(const std::string& caption, const std::string& text) {
  QMessageBox::critical(owner_, q(caption), q(text));
}

void QtDialogs::inform(const std::string& caption, const std::string& text) {
  QMessageBox::information(owner_, q(caption), q(text));
}

std::optional<std::string> QtDialogs::chooseFolder(const std::string& title, const std::string& start) {
  const QString folder = QFileDialog::getExistingDirectory(owner_, q(title), q(start));
  if (folder.isEmpty()) return std::nullopt;
  return folder.toStdString();
}

bool QtDialogs::runFileDialog(QFileDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

bool QtDialogs::openDocument(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(q(path)));
}

Dialogs::Answer QtDialogs::warnYesNoCancel(const std::string& caption, const std::string& text) {
  QMessageBox box(QMessageBox::Warning, q(caption), q(text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                  owner_);
  box.setDefaultButton(QMessageBox::No);
  switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
  }
}

bool QtDialogs::runDialog(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

bool QtDialogs::mailDocument(const std::string& path) {
  // The desktop's mail hand-over; it picks the user's mail program or fails when there is none.
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
  if (program.isEmpty()) return false;
  return QProcess::startDetached(program, {QStringLiteral("--attach"), q(path)});
}

}  // namespace quillet::app
