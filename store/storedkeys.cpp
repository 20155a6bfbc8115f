/*
 * Asks the engine for integer keys of one column without touching any view. Each query is prepared
 * fresh through prepared(), which refuses a closed database, and the result of each step goes
 * through the database's check, which raises the engine's message.
 */
#include "store/storedkeys.h"

#include <sqlite3.h>

#include <algorithm>

#include "store/database.h"

namespace quillet {
namespace {

std::string quoted(const std::string& name) { return "[" + name + "]"; }

Statement prepared(const TKADaoDatabase& db, const std::string& sql) {
  if (!db.Active()) throw StoreError("Database is not open");
  return Statement(db.handle(), sql);
}

}  // namespace

std::vector<std::int64_t> StoredKeysBetween(const TKADaoDatabase& db, const std::string& table,
                                            const std::string& column, std::int64_t low, std::int64_t high) {
  // One pass of the engine over the column; only the keys in range come back.
  const Statement st = prepared(db, "SELECT " + quoted(column) + " FROM " + quoted(table) + " WHERE " +
                                        quoted(column) + " BETWEEN ?1 AND ?2");
  sqlite3_bind_int64(st.get(), 1, low);
  sqlite3_bind_int64(st.get(), 2, high);
  std::vector<std::int64_t> keys;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
    if (sqlite3_column_type(st.get(), 0) == SQLITE_INTEGER) keys.push_back(sqlite3_column_int64(st.get(), 0));
  db.check(rc);
  // The query has no ORDER BY, so the keys are sorted here.
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::int64_t LargestStoredKey(const TKADaoDatabase& db, const std::string& table, const std::string& column) {
  const Statement st = prepared(db, "SELECT MAX(" + quoted(column) + ") FROM " + quoted(table) + " WHERE typeof(" +
                                        quoted(column) + ") = 'integer'");
  const int rc = sqlite3_step(st.get());
  db.check(rc);
  // An empty table yields one row whose MAX is NULL, giving 0; a largest key below zero is clamped
  // to 0.
  if (rc != SQLITE_ROW || sqlite3_column_type(st.get(), 0) != SQLITE_INTEGER) return 0;
  return std::max<std::int64_t>(0, sqlite3_column_int64(st.get(), 0));
}

}  // namespace quillet
