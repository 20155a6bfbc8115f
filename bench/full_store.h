#pragma once
// A full store for the benchmarks, in a temporary folder of its own, open through the data
// module; the folder goes with it.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "store/datamodule.h"
#include "store_fill.h"

namespace quillet::bench {

class FullStore {
 public:
  // The reference rows and `rows` transactions, then `sql` (rates, the chosen currency), and
  // the data module opened again, so that it reads them as a start-up does.
  FullStore(int rows, const std::string& sql) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillet-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    dir = pattern;
    dm = std::make_unique<TDM>(ui, (dir / "Quillet.mdb").string(), dir.string());
    dm->DataModuleCreate();
    fillReferenceRows(dm->Database->handle());
    fillTransactionsBare(dm->Database->handle(), rows);
    dm->Database->exec(sql);
    dm->DataModuleDestroy();
    dm->DataModuleCreate();
  }
  ~FullStore() {
    dm.reset();
    std::filesystem::remove_all(dir);
  }
  FullStore(const FullStore&) = delete;
  FullStore& operator=(const FullStore&) = delete;

  std::filesystem::path dir;
  HeadlessStoreUi ui;
  std::unique_ptr<TDM> dm;
};

}  // namespace quillet::bench
