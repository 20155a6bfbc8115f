/*
 * Creates scratch folders and fresh stores for tests. TempDir makes a uniquely named folder with
 * mkdtemp and deletes it recursively on destruction. TempStore makes store and program sub-folders
 * inside its own TempDir and opens a TDM over them, so dir and ui must be built before dm_, as
 * their declaration order makes them.
 */
#include "tests/support/temp_store.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace quillet::fixture {

TempDir::TempDir() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  // If the system temporary folder cannot be determined, /tmp is used instead.
  if (ec) base = "/tmp";
  std::string pattern = (base / "quillet-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so it needs a writable NUL-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) throw std::runtime_error("cannot create a temporary folder below " + base.string());
  path_ = name.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps removal failures from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const { return path_ + "/" + name; }

std::string TempDir::makeDir(const std::string& name) const {
  std::string p = file(name);
  std::filesystem::create_directories(p);
  return p;
}

TempStore::TempStore() {
  const std::string storeFolder = dir.makeDir("store");
  const std::string programFolder = dir.makeDir("program");
  storePath_ = storeFolder + "/Quillet.mdb";
  dm_ = std::make_unique<TDM>(ui, storePath_, programFolder);
  dm_->DataModuleCreate();
}

// Closes the store before dir's destructor deletes the folder that holds the store file.
TempStore::~TempStore() { dm_.reset(); }

void TempStore::fill(const std::string& sql) const {
  dm_->Database->exec(sql);
  for (int i = 0; i < 10; ++i) dm_->DataView(i).Refresh();
}

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // A missing or unreadable folder sets ec and yields an empty range, so the result is empty.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace quillet::fixture
