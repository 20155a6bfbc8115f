#pragma once
// The rows a view holds: their rowids in the view's order, and their values, read from the
// table in blocks of consecutive rows when first asked for.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"
#include "store/variant.h"

namespace quillet::detail {

// One stored value as a view holds it.
struct ViewCell {
  Variant::Kind kind = Variant::Kind::Empty;
  union {
    std::int64_t i = 0;
    double f;
    std::uint32_t text;  // index into its block's texts
  };
};

// A run of consecutive rows of a view, row-major.
struct ViewBlock {
  std::vector<ViewCell> cells;
  std::vector<std::string> texts;
};

Variant cellValue(const ViewCell& cell, const ViewBlock& block);

// One value of a statement's current row as the engine hands it out; its text is valid
// until the statement moves on.
struct StoredValue {
  Variant::Kind kind = Variant::Kind::Empty;
  std::int64_t i = 0;
  double f = 0.0;
  std::string_view text;
};
StoredValue columnValue(sqlite3_stmt* statement, int column);

class RowCache {
 public:
  // Rows are read in blocks of this many: a grid's first paint reads few rows it does not show.
  static constexpr std::size_t kBlockRows = 128;

  // columnList: the view's columns as a SELECT names them ("[A], [B]"); columnCount of them.
  RowCache(TKADaoDatabase& database, std::string tableName, std::string columnList, std::size_t columnCount);

  // A new selection: rowids selects the rows' rowids in the view's order, which is not the
  // rowid order when ordered. Nothing is read yet. What was held is let go only once the
  // statements are known to be good (a missing column raises here, when the view opens).
  void select(Statement rowids, bool ordered);
  // Reads which rows are held, when not known yet; true when it read them now.
  bool ensure();
  bool known() const { return known_; }
  // Reads the rows and every value at once from all (rowid, then the columns, in the view's order).
  void readAll(Statement& all);

  std::size_t size() const { return rowids_.size(); }
  std::int64_t rowid(std::size_t row) const { return rowids_[row]; }
  const ViewCell* cell(std::size_t row, std::size_t column, const ViewBlock** owner);

  // A row posted through the view joins the end. With keep its values (taken from values)
  // stay in the last block when that block is held or starts with it; without, the block
  // they fall in is let go and read again when asked for.
  void append(std::int64_t rowid, std::vector<Variant>& values, bool keep);
  void changed(std::size_t row);  // its values are read again when next asked for
  void erase(std::size_t row);    // the rows after it move up
  void clear();                   // lets go of the rows, their memory and the statements

 private:
  const ViewBlock& block(std::size_t index);
  void readCells(sqlite3_stmt* st, ViewCell* cells, ViewBlock& block) const;
  void readRangeBlock(ViewBlock& block, std::size_t first, std::size_t end);
  void readOrderedBlock(ViewBlock& block, std::size_t first, std::size_t end);
  void dropBlocksFrom(std::size_t index);

  TKADaoDatabase* db_;
  std::string tableName_;
  std::string columnList_;
  std::size_t columns_;

  bool known_ = false;
  bool ordered_ = false;
  std::vector<std::int64_t> rowids_;
  std::vector<std::unique_ptr<ViewBlock>> blocks_;
  Statement rowidStmt_;
  Statement blockStmt_;  // a range of rowids, in rowid order
  Statement rowStmt_;    // one row by its rowid, for blocks of an ordered view
};

}  // namespace quillet::detail
