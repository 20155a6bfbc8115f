// restore: puts the store's previous copy (kept by the last import or clear) back in its
// place; the data it replaces becomes the previous copy, so a second restore returns.
#include <ctime>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/common.h"
#include "store/previous.h"

namespace quillet::cli {

std::string LocalTimeText(std::time_t t) {
  std::tm local {};
  char buffer[32] = "";
  if (::localtime_r(&t, &local)) std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return buffer;
}

void TellKeptCopy(const TDM& dm) {
  if (!dm.KeptCopy) return;
  line(stdout, "The store as it was before (" + std::to_string(dm.KeptCopy->transactions) +
                   " transactions) is kept in " + dm.KeptCopy->path + "; quillet-cli restore puts it back.");
}

int runRestore(const Parsed& args) {
  const std::optional<std::string> db = args.value(kDb);
  std::unique_ptr<OpenStore> store = openStore(db);
  if (!store) return kExitUsage;
  int status = kExitOk;
  try {
    const PreviousCopyInfo restored = store->dm->RestorePrevious();
    line(stdout, "The store is back as it was on " + LocalTimeText(restored.made) + " (" +
                     std::to_string(restored.transactions) + " transactions); the data it replaced is kept in " +
                     restored.path + ": quillet-cli restore again returns to it.");
  } catch (const NoPreviousCopy& e) {
    line(stderr, std::string("quillet-cli: ") + e.what() + " (an import or a clear keeps one)");
    status = kExitUsage;
  } catch (const std::exception& e) {
    line(stderr, e.what());
    status = kExitUsage;
  }
  return closeStore(*store, status);
}

}  // namespace quillet::cli
