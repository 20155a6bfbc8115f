#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "store/database.h"
#include "tests/support/temp_store.h"

// The one temporary folder of the tests.
using quillet::fixture::TempDir;

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Opens the store; the reason it would not open, or "" when it did.
inline std::string openError(quillet::TKADaoDatabase& db) {
  try {
    db.SetActive(true);
  } catch (const quillet::StoreError& e) {
    return e.what();
  }
  return "";
}
