/*
 * Swaps the translator that serves Qt's own texts, keeping at most one installed through a static
 * guarded pointer.
 */
#include "app/platformtexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace quillet::app {

bool UsePlatformTexts(const QString& language) {
  static QPointer<QTranslator> installed;  // owned by the application object
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return false;
  // The old translator is removed before the new one is loaded, so a failed load leaves Qt's
  // built-in English rather than the previous language.
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
  }
  if (language.isEmpty()) return true;
  auto* translator = new QTranslator(application);
  if (!translator->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  return true;
}

}  // namespace quillet::app
