/*
 * Builds and runs the main form and its data module. Start creates the form, then the data module
 * bound to it, connects the two and opens the store. Run enters the event loop. Shutdown closes
 * and disconnects the data module and destroys it before the form it was given. Errors go to the
 * form when one exists, else to the environment's dialogs.
 */
#include "app/program.h"

#include <QApplication>

#include "store/paths.h"

namespace quillet::app {

QuilletProgram::QuilletProgram(Environment environment) : env_(std::move(environment)) {
  // showError falls back on these dialogs whenever no form exists, so they are required from the
  // start.
  if (!env_.dialogs) throw std::invalid_argument("QuilletProgram needs its dialogs");
}

QuilletProgram::~QuilletProgram() {
  try {
    Shutdown();
  } catch (...) {
  }
}

const QString& QuilletProgram::ApplicationTitle() const {
  return mainForm_ ? mainForm_->State().ApplicationTitle : emptyTitle_;
}

void QuilletProgram::showError(const std::exception& error) {
  if (mainForm_)
    mainForm_->ShowException(error);
  else
    env_.dialogs->error(ApplicationTitle().toStdString(), error.what());
}

void QuilletProgram::Start() {
  mainForm_ = std::make_unique<TMainForm>(env_);
  dm_ = std::make_unique<TDM>(*mainForm_, DefaultStorePath(), mainForm_->State().ProgramFolder.toStdString());
  // The grids and filter controls follow the data module's views from their opening on.
  mainForm_->ConnectDataModule(*dm_);
  try {
    dm_->DataModuleCreate();
  } catch (const std::exception& e) {
    showError(e);  // the program goes on with what opened
  }
  mainForm_->show();
}

void QuilletProgram::Shutdown() {
  if (dm_) {
    try {
      dm_->DataModuleDestroy();
    } catch (const std::exception& e) {
      showError(e);
    }
    if (mainForm_) mainForm_->DisconnectDataModule();
    dm_.reset();
  }
  mainForm_.reset();
}

int QuilletProgram::Run(QApplication& application) {
  try {
    Start();
    application.exec();
  } catch (const std::exception& e) {
    showError(e);
  }
  try {
    Shutdown();
  } catch (const std::exception& e) {
    showError(e);
  }
  // Always 0: errors are shown to the user rather than turned into an exit status.
  return 0;
}

}  // namespace quillet::app
