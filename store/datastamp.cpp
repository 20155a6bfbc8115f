// The stamps that tell a cache of stored rows whether they may have changed: the engine
// reports every row it writes, and its count of written rows and the file's data version
// catch what it reports for no table.
#include <sqlite3.h>
#include <strings.h>

#include <atomic>
#include <cstring>

#include "store/database.h"

namespace quillet {

namespace {
// Across every database object of the process, so that no two openings share a stamp.
std::atomic<std::uint64_t> openings{0};
}  // namespace

void TKADaoDatabase::startStamps() {
  opening_ = ++openings;
  writesNoted_ = 0;
  tableWrites_.clear();
  lastWritten_ = 0;
  writesUnnoted_ = sqlite3_total_changes64(db_);
  dataVersion_ = -1;
  sqlite3_update_hook(
      db_,
      [](void* self, int op, const char* database, const char* table, sqlite3_int64 rowid) {
        noteWrite(self, op, database, table, rowid);
      },
      this);
}

void TKADaoDatabase::noteWrite(void* self, int, const char*, const char* table, std::int64_t) {
  auto* db = static_cast<TKADaoDatabase*>(self);
  ++db->writesNoted_;
  // Rows come in runs of one table (a paste, an import): the table of the row before first,
  // by its name exactly as the engine gives it.
  auto& writes = db->tableWrites_;
  if (db->lastWritten_ < writes.size() && std::strcmp(writes[db->lastWritten_].first.c_str(), table) == 0) {
    ++writes[db->lastWritten_].second;
    return;
  }
  for (std::size_t i = 0; i < writes.size(); ++i) {
    if (strcasecmp(writes[i].first.c_str(), table) == 0) {
      ++writes[i].second;
      db->lastWritten_ = i;
      return;
    }
  }
  writes.emplace_back(table, 1);
  db->lastWritten_ = writes.size() - 1;
}

TKADaoDatabase::DataStamp TKADaoDatabase::Stamp(const std::string& tableName) const {
  DataStamp stamp;
  stamp.opening = opening_;
  if (!db_) return stamp;
  // Rows the engine wrote without reporting them (a table emptied in one step): its total
  // has run ahead of the reported ones.
  const std::int64_t unnoted = sqlite3_total_changes64(db_) - static_cast<std::int64_t>(writesNoted_);
  if (unnoted != writesUnnoted_) {
    writesUnnoted_ = unnoted;
    ++anyTable_;
  }
  // A commit by another connection (the store is shared when not opened exclusively).
  sqlite3_stmt* st = nullptr;
  std::int64_t version = -2;  // unreadable: always a change
  if (sqlite3_prepare_v2(db_, "PRAGMA data_version;", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    version = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  if (version != dataVersion_ || version == -2) {
    if (dataVersion_ != -1 || version == -2) ++anyTable_;
    dataVersion_ = version;
  }
  stamp.anyTable = anyTable_;
  for (const auto& [name, writes] : tableWrites_)
    if (strcasecmp(name.c_str(), tableName.c_str()) == 0) stamp.table = writes;
  return stamp;
}

}  // namespace quillet
