#pragma once
// The window's settings file written value by value: each test names the values it needs and
// the rest keep the window's defaults.
#include <cstdint>
#include <optional>
#include <string>

#include "app/columnlayout.h"
#include "app/mainform.h"
#include "app_fixture.h"

namespace quillet::app::testing {

struct StoredSettings {
  std::uint32_t exchangeType = 1;  // manual
  std::uint32_t currentUserId = 0;
  std::string importPath{}, exportPath{};
  bool showAllTables = false, showHints = true, showFilteredColumns = false, allowFloating = false;
  bool confirmations = true, importAtStartup = false;
  std::optional<std::uint32_t> activePage{};           // absent from the file when empty
  std::optional<ColumnLayout> transactionColumns{};    // likewise

  SettingsKey::Values values() const {
    SettingsKey::Values v;
    v[setting::kExchangeType] = Dword(exchangeType);
    v[setting::kCurrentUserID] = Dword(currentUserId);
    v[setting::kImportPath] = Sz(importPath);
    v[setting::kExportPath] = Sz(exportPath);
    v[setting::kShowAllTables] = Dword(showAllTables);
    v[setting::kShowHints] = Dword(showHints);
    v[setting::kShowFilteredColumns] = Dword(showFilteredColumns);
    v[setting::kAllowFloating] = Dword(allowFloating);
    v[setting::kConfirmations] = Dword(confirmations);
    v[setting::kImportAtStartup] = Dword(importAtStartup);
    if (activePage) v[setting::kActivePage] = Dword(*activePage);
    if (transactionColumns) v[setting::kTransactionColumns] = Binary(EncodeColumnLayout(*transactionColumns));
    return v;
  }
};

}  // namespace quillet::app::testing
