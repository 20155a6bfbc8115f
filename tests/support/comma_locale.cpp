#include "tests/support/comma_locale.h"

#include <stdlib.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "tests/support/temp_store.h"

namespace quillet::fixture {
namespace {

bool setCommaLocale(const char* name) {
  if (!std::setlocale(LC_NUMERIC, name)) return false;
  const std::lconv* conv = std::localeconv();
  if (conv && conv->decimal_point && std::string(conv->decimal_point) == ",") return true;
  return false;
}

// ru_RU.UTF-8 compiled once per process into a temporary folder, removed at exit; empty
// when localedef could not build it.
const std::string& builtLocaleFolder() {
  static TempDir folder;
  static const std::string built = [] {
    const std::string command = "localedef -i ru_RU -f UTF-8 '" + folder.file("ru_RU.UTF-8") + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // localedef reports warnings with status 1 while it still writes the locale.
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? folder.path() : std::string();
  }();
  return built;
}

}  // namespace

CommaNumericLocale::CommaNumericLocale() {
  if (const char* current = std::setlocale(LC_NUMERIC, nullptr)) previous_ = current;
  for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8", "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    if (setCommaLocale(name)) {
      active_ = true;
      return;
    }
  }
  // None installed: compile one where only this process looks (LOCPATH), from the locale
  // sources of the system's locales package.
  if (const std::string& folder = builtLocaleFolder(); !folder.empty()) {
    const char* oldPath = std::getenv("LOCPATH");
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("LOCPATH", folder.c_str(), 1);
    active_ = setCommaLocale("ru_RU.UTF-8");
    if (oldPath)
      ::setenv("LOCPATH", saved.c_str(), 1);
    else
      ::unsetenv("LOCPATH");
  }
  if (!active_) {
    std::setlocale(LC_NUMERIC, previous_.empty() ? "C" : previous_.c_str());
    why_ = "no comma-decimal locale is installed and localedef could not build ru_RU.UTF-8 "
           "(install the locales package)";
  }
}

CommaNumericLocale::~CommaNumericLocale() {
  if (active_) std::setlocale(LC_NUMERIC, previous_.empty() ? "C" : previous_.c_str());
}

}  // namespace quillet::fixture
