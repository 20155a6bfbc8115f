// import and export: the handheld exchange against a store file, from and to a folder or,
// with --user, the sync software's user as the window's automatic exchange has it.
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/common.h"
#include "exchange/automatic.h"
#include "exchange/palmdesktop.h"
#include "exchange/registry.h"
#include "exchange/transfer.h"

namespace quillet::cli {
namespace {

// The sync software's user of the ID, found as the window finds it (both libraries, as the
// window asks for its automatic type); prints why not, naming what is missing.
std::optional<exchange::PalmUser> findUser(const exchange::PalmDesktop& palm, std::uint32_t id, int& exitStatus) {
  exitStatus = kExitUsage;
  if (!palm.Found()) {
    std::string missing;
    if (!palm.HasUserData()) missing = exchange::kUserDataLibrary;
    if (!palm.HasInstallAide())
      missing += (missing.empty() ? std::string() : std::string(" and ")) + exchange::kInstallAideLibrary;
    line(stderr, std::string("quillet-cli: no sync software: the \"DesktopPath\" and \"Path\" values of the key ") +
                     exchange::kPalmDesktopKey + " name no folder holding " + missing);
    return std::nullopt;
  }
  std::optional<exchange::PalmUser> found;
  for (exchange::PalmUser& u : palm.Users())
    if (u.ID == id) found = std::move(u);  // the last of equal IDs, as the window selects it
  if (!found) {
    line(stderr, "quillet-cli: no such user: " + exchange::UserIdText(id));
    return std::nullopt;
  }
  exitStatus = kExitOk;
  return found;
}

int runExchange(bool isImport, const Parsed& args) {
  std::optional<std::string> folder = args.operand;
  const std::optional<std::string> db = args.value(kDb);
  std::optional<std::uint32_t> user;
  if (const auto id = args.value(kUser)) user = exchange::ParseUserId(*id);
  if (user && folder) return usageError("give a FOLDER or --user, not both");
  if (!user && (!folder || folder->empty())) return usageError("no folder given");

  // The sync software is looked at before the store is opened: a refusal changes nothing.
  exchange::PalmDesktop palm;
  std::optional<exchange::PalmUser> palmUser;
  if (user) {
    palm.Probe();
    int status = kExitOk;
    palmUser = findUser(palm, *user, status);
    if (!palmUser) return status;
    if (isImport) {
      folder = palm.BackupFolder(palmUser->Directory);
      if (!folder) {
        line(stderr, "quillet-cli: " + exchange::RootFolderUnusableText(palm.RootDirectory()));
        return kExitUsage;
      }
    }
  }

  std::unique_ptr<OpenStore> store = openStore(db, isImport ? StoreMode::Create : StoreMode::ReadWrite);
  if (!store) return kExitUsage;

  ConsoleUi ui;
  int status = kExitOk;
  try {
    int failed = 0;
    if (isImport) failed = exchange::importFromFolder(*store->dm, *folder, ui);
    else if (palmUser) failed = exchange::exportToInstallService(*store->dm, palm, palmUser->Name, ui);
    else failed = exchange::exportToFolder(*store->dm, *folder, std::nullopt, ui);
    if (failed > 0) status = kExitFailed;
    if (isImport) TellKeptCopy(*store->dm);
  } catch (const std::exception& e) {
    line(stderr, e.what());
    status = kExitUsage;
  }
  // Saves the filter state, closes and compacts, as the window does at exit.
  return closeStore(*store, status);
}

}  // namespace

std::optional<int> checkUserId(std::string_view option, const std::string& value) {
  if (exchange::ParseUserId(value)) return std::nullopt;
  return usageError(std::string(option) + " needs an ID of one to eight hexadecimal digits, not '" + value + "'");
}

int runImport(const Parsed& args) { return runExchange(true, args); }
int runExport(const Parsed& args) { return runExchange(false, args); }

}  // namespace quillet::cli
