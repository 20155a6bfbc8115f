#pragma once
// A store file made outside any data module, as an earlier run would have left it.
#include <string>

#include "store/database.h"

namespace quillet::fixture {

// Creates the store at path with every table and runs sql (any number of statements) in
// it; the file is closed, and compacted, when this returns.
inline void makeStoreFile(const std::string& path, const std::string& sql = "") {
  TKADaoDatabase db;
  db.Database = path;
  db.SetActive(true);
  if (!sql.empty()) db.exec(sql);
}

}  // namespace quillet::fixture
