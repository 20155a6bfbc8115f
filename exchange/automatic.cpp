#include "exchange/automatic.h"

#include <stdexcept>

#include "pdb/container.h"
#include "text/messages.h"
#include "text/reasons.h"

namespace quillet::exchange {
namespace {

constexpr text::Bilingual kNotTakenText{
    "the sync software's install service did not take the file; it is kept at %s",
    "служба установки программы синхронизации не приняла файл; он сохранён в %s"};
constexpr text::Bilingual kNameCutText{
    "the user's name fills its 1024-byte buffer and may be cut, so nothing was handed over; it is kept "
    "at %s",
    "имя пользователя заполняет свой буфер в 1024 байта и может быть обрезано, поэтому ничего не "
    "передано; файл сохранён в %s"};

// Passes everything on; removes the private folder once the last file is handed over,
// before the final status, as the export's own temporary folder is removed.
class FolderRemovingUi : public ExchangeUi {
 public:
  FolderRemovingUi(ExchangeUi& inner, PrivateTempFolder& folder) : inner_(inner), folder_(folder) {}
  void status(const std::string& text) override { inner_.status(text); }
  void error(const std::string& text) override { inner_.error(text); }
  void warning(const std::string& text) override { inner_.warning(text); }
  void beep() override { inner_.beep(); }
  void afterImport() override { inner_.afterImport(); }
  void afterExport() override {
    // Files that could not be handed over stay there, as their error texts said.
    (void)folder_.removeIfEmpty();
    inner_.afterExport();
  }

 private:
  ExchangeUi& inner_;
  PrivateTempFolder& folder_;
};

// The install hand-off goes to this sync software for the length of one export.
class InstallHandlerScope {
 public:
  explicit InstallHandlerScope(const PalmDesktop& palmDesktop) {
    pdb::setInstallHandler([&palmDesktop](const std::string& user, const std::string& path) {
      // A name that fills its buffer may have been cut: the service would look for
      // another user, or none.
      if (user.size() >= kUserNameBufferSize - 1) throw Error(text::fill(kNameCutText, path));
      if (!palmDesktop.InstallFile(user, path)) throw Error(text::fill(kNotTakenText, path));
    });
  }
  ~InstallHandlerScope() { pdb::setInstallHandler(nullptr); }
  InstallHandlerScope(const InstallHandlerScope&) = delete;
  InstallHandlerScope& operator=(const InstallHandlerScope&) = delete;
};

}  // namespace

int exportToInstallService(TDM& dm, const PalmDesktop& palmDesktop, const std::string& userName,
                           ExchangeUi& ui) {
  PrivateTempFolder folder;
  if (folder.path().empty()) {
    // No folder to write into: each file fails as one that cannot be created.
    constexpr int kTables = 10;
    for (int i = 0; i < kTables; ++i) {
      ui.status(text::message(text::exportStatusEntry(i)));
      ui.error(text::message(text::exportErrorEntry(i)) + "\n" + text::pick(text::kReasonNoPrivateFolder));
    }
    ui.afterExport();
    ui.status(text::message(text::MsgExportFinishedAuto));
    ui.beep();
    return kTables;
  }
  InstallHandlerScope handler(palmDesktop);
  FolderRemovingUi removing(ui, folder);
  try {
    return exportToFolder(dm, folder.path(), userName, removing);
  } catch (...) {
    (void)folder.removeIfEmpty();  // what was not handed over stays, as its error text said
    throw;
  }
}

}  // namespace quillet::exchange
