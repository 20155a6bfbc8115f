#pragma once
// Qt's own texts (message box buttons, the file and folder dialogs) in the interface's
// language, from the translations Qt ships (qtbase_<language>.qm). The program's own texts
// do not come from there.
#include <QString>

namespace quillet::app {

// Installs Qt's translations for the language ("ru") on the running application, replacing
// those installed before; an empty language goes back to Qt's built-in English. False when
// Qt's translations for the language are not installed: Qt's texts then stay English.
bool UsePlatformTexts(const QString& language);

}  // namespace quillet::app
