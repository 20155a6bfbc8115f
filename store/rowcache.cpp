/*
 * Holds a view's rows as a vector of rowids in view order plus a table of blocks, each covering
 * kBlockRows consecutive rows and filled only when first asked for. select() installs the
 * statement that lists the rowids, ensure() runs it once and sizes the block table, and cell()
 * goes through block(), which reads a missing block either as one rowid range or row by row.
 * readAll() instead fills the rowids and every block in one pass. append, changed and erase keep
 * the rowids in step with edits and drop blocks whose rows no longer match, so those blocks are
 * read again on the next request.
 */
#include "store/rowcache.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace quillet::detail {

// A text cell stores only an index into its block's texts, so it must be passed together with the
// block it came from.
Variant cellValue(const ViewCell& cell, const ViewBlock& block) {
  switch (cell.kind) {
    case Variant::Kind::Integer:
      return Variant::fromInteger(cell.i);
    case Variant::Kind::Float:
      return Variant::fromFloat(cell.f);
    case Variant::Kind::Text:
      return Variant::fromText(block.texts[cell.text]);
    case Variant::Kind::Empty:
      break;
  }
  return {};
}

StoredValue columnValue(sqlite3_stmt* statement, int column) {
  // One call into the statement per value: the value object is read at once, while its row
  // is current, on the one thread that uses the connection.
  sqlite3_value* value = sqlite3_column_value(statement, column);
  StoredValue r;
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
      r.kind = Variant::Kind::Integer;
      r.i = sqlite3_value_int64(value);
      break;
    case SQLITE_FLOAT:
      r.kind = Variant::Kind::Float;
      r.f = sqlite3_value_double(value);
      break;
    case SQLITE_TEXT:
    // Blobs become Text values of their stated byte length; a null pointer, as a zero-length value
    // can give, is replaced by an empty literal so the view never points at null.
    case SQLITE_BLOB: {
      const auto* p = static_cast<const char*>(sqlite3_value_blob(value));
      r.kind = Variant::Kind::Text;
      r.text = std::string_view(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
      break;
    }
    // SQLITE_NULL lands here and leaves the value Empty.
    default:
      break;
  }
  return r;
}

RowCache::RowCache(TKADaoDatabase& database, std::string tableName, std::string columnList, std::size_t columnCount)
    : db_(&database), tableName_(std::move(tableName)), columnList_(std::move(columnList)), columns_(columnCount) {}

void RowCache::select(Statement rowids, bool ordered) {
  // The range statement depends only on the table and its columns, so it is prepared once and kept
  // across selections.
  if (!blockStmt_)
    blockStmt_ = Statement(db_->handle(), "SELECT rowid, " + columnList_ + " FROM [" + tableName_ +
                                              "] WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid");
  rowidStmt_ = std::move(rowids);
  ordered_ = ordered;
  // Clearing known_ makes the next ensure() run the new rowid statement; the old blocks were laid
  // out for the old rowids, so they go too.
  known_ = false;
  rowids_.clear();
  blocks_.clear();
}

bool RowCache::ensure() {
  // Returns false without stepping when the rows are already known or nothing was selected.
  if (known_ || !rowidStmt_) return false;
  sqlite3_stmt* st = rowidStmt_.get();
  std::vector<std::int64_t> rowids;
  rowids.reserve(rowids_.capacity());  // a re-read view holds about as many rows as before
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) rowids.push_back(sqlite3_column_int64(st, 0));
  // Reset before the error check, so the statement is left ready to run again even after a
  // failure.
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) db_->RaiseEngineError();
  // rowids_ is replaced only after the whole read succeeded; a raise leaves the previous rows in
  // place.
  rowids_ = std::move(rowids);
  blocks_.clear();
  // One empty slot per block, rounding up: 300 rows give (300 + 127) / 128 = 3 slots.
  blocks_.resize((rowids_.size() + kBlockRows - 1) / kBlockRows);
  known_ = true;
  return true;
}

void RowCache::readCells(sqlite3_stmt* st, ViewCell* cells, ViewBlock& block) const {
  // Statement column 0 is the rowid, so view column c is read from statement column c + 1. A text
  // value goes into the block's texts, and the cell keeps its index there.
  for (std::size_t c = 0; c < columns_; ++c) {
    ViewCell& cell = cells[c];
    const StoredValue r = columnValue(st, static_cast<int>(c) + 1);
    cell.kind = r.kind;
    switch (r.kind) {
      case Variant::Kind::Integer: cell.i = r.i; break;
      case Variant::Kind::Float: cell.f = r.f; break;
      case Variant::Kind::Text:
        cell.text = static_cast<std::uint32_t>(block.texts.size());
        block.texts.emplace_back(r.text);
        break;
      // An Empty value resets the whole cell, union included.
      case Variant::Kind::Empty: cell = ViewCell{}; break;
    }
  }
}

void RowCache::readAll(Statement& all) {
  sqlite3_stmt* st = all.get();
  std::vector<std::int64_t> rowids;
  std::vector<std::unique_ptr<ViewBlock>> blocks;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    // A new block starts every kBlockRows rows: when 128 rowids are held, row 128 opens the second
    // block, with room reserved for all its cells.
    if (rowids.size() % kBlockRows == 0) {
      blocks.push_back(std::make_unique<ViewBlock>());
      blocks.back()->cells.reserve(kBlockRows * columns_);
    }
    rowids.push_back(sqlite3_column_int64(st, 0));
    ViewBlock& b = *blocks.back();
    b.cells.resize(b.cells.size() + columns_);
    // The row's cells are the columns_ slots just added at the end of the block.
    readCells(st, &b.cells[b.cells.size() - columns_], b);
  }
  // On failure nothing held is replaced; rowids_ and blocks_ change only after a complete pass.
  if (rc != SQLITE_DONE) db_->RaiseEngineError();
  rowids_ = std::move(rowids);
  blocks_ = std::move(blocks);
  known_ = true;
}

const ViewCell* RowCache::cell(std::size_t row, std::size_t column, const ViewBlock** owner) {
  // For row 300 with 128-row blocks: block 2, cell (300 % 128 = 44) * columns_ + column. owner
  // receives the block so that text cells can be resolved.
  const ViewBlock& b = block(row / kBlockRows);
  *owner = &b;
  return &b.cells[(row % kBlockRows) * columns_ + column];
}

const ViewBlock& RowCache::block(std::size_t index) {
  // The table grows when an index lies past its end, as it can after appends.
  if (blocks_.size() <= index) blocks_.resize(index + 1);
  if (blocks_[index]) return *blocks_[index];
  const std::size_t first = index * kBlockRows;
  // The last block may be short, so end is clipped to the number of rowids.
  const std::size_t end = std::min(first + kBlockRows, rowids_.size());
  auto b = std::make_unique<ViewBlock>();
  b->cells.resize((end - first) * columns_);
  // A row posted where the engine found room below the largest rowid (it does so once the
  // largest possible is taken) leaves its block out of rowid order.
  const auto ids = rowids_.begin();
  // A range read relies on ascending rowids within the block; an ordered view, or an unsorted
  // block, is read row by row instead. An empty range reads nothing and yields a block without
  // cells.
  if (ordered_ || !std::is_sorted(ids + static_cast<std::ptrdiff_t>(first), ids + static_cast<std::ptrdiff_t>(end)))
    readOrderedBlock(*b, first, end);
  else if (end > first)
    readRangeBlock(*b, first, end);
  blocks_[index] = std::move(b);
  return *blocks_[index];
}

// One range of rowids at a time; rows of the table that the view does not hold (posted
// elsewhere, or outside its filter) are skipped, rows it holds but the table lost read empty.
void RowCache::readRangeBlock(ViewBlock& block, std::size_t first, std::size_t end) {
  sqlite3_stmt* st = blockStmt_.get();
  // The block is sorted here, so its first and last rowids bound the range.
  sqlite3_bind_int64(st, 1, rowids_[first]);
  sqlite3_bind_int64(st, 2, rowids_[end - 1]);
  std::size_t k = first;
  int rc = SQLITE_DONE;
  // A merge of two ascending sequences: k skips block rowids smaller than the table's, table rows
  // absent from the block are skipped, and block rows never met keep empty cells. Stepping stops
  // once every block row is placed.
  while (k < end && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    const std::int64_t rowid = sqlite3_column_int64(st, 0);
    while (k < end && rowids_[k] < rowid) ++k;
    if (k == end || rowids_[k] != rowid) continue;
    readCells(st, &block.cells[(k - first) * columns_], block);
    ++k;
  }
  // A failed step leaves k short of end, so only a code other than DONE or ROW with rows still
  // unplaced counts as an error.
  const bool failed = k < end && rc != SQLITE_DONE && rc != SQLITE_ROW;
  sqlite3_reset(st);
  if (failed) db_->RaiseEngineError();
}

// The rowids of an ordered view's block are in no order of their own: each row is read by its rowid.
void RowCache::readOrderedBlock(ViewBlock& block, std::size_t first, std::size_t end) {
  sqlite3* db = db_->handle();
  if (!rowStmt_)
    rowStmt_ = Statement(db, "SELECT rowid, " + columnList_ + " FROM [" + tableName_ + "] WHERE rowid = ?1");
  sqlite3_stmt* st = rowStmt_.get();
  for (std::size_t k = first; k < end; ++k) {
    sqlite3_bind_int64(st, 1, rowids_[k]);
    const int rc = sqlite3_step(st);
    // A rowid the table no longer holds steps to DONE and leaves that row's cells empty.
    if (rc == SQLITE_ROW) readCells(st, &block.cells[(k - first) * columns_], block);
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) db_->RaiseEngineError();
  }
}

void RowCache::append(std::int64_t rowid, std::vector<Variant>& values, bool keep) {
  rowids_.push_back(rowid);
  const std::size_t row = rowids_.size() - 1;
  const std::size_t b = row / kBlockRows;
  // The row may open a block past the current end of the table.
  if (blocks_.size() <= b) blocks_.resize(b + 1);
  // Without keep the block is dropped and read again later. With keep a block is created only when
  // this row is its first; a block that is not held stays absent and is later read from the table.
  if (!keep) {
    blocks_[b].reset();
  } else if (!blocks_[b] && row % kBlockRows == 0) {
    blocks_[b] = std::make_unique<ViewBlock>();
  }
  ViewBlock* last = blocks_[b].get();
  if (!last) return;
  // A held block ends with the row before this one, so the new row's cells go right after.
  last->cells.resize(last->cells.size() + columns_);
  ViewCell* cells = &last->cells[last->cells.size() - columns_];
  for (std::size_t c = 0; c < columns_; ++c) {
    Variant& v = values[c];
    ViewCell& cell = cells[c];
    cell.kind = v.kind();
    switch (v.kind()) {
      case Variant::Kind::Integer:
        cell.i = v.integer();
        break;
      case Variant::Kind::Float:
        cell.f = v.floating();
        break;
      case Variant::Kind::Text:
        cell.text = static_cast<std::uint32_t>(last->texts.size());
        // values is taken from: each text is moved into the block.
        last->texts.push_back(std::move(v).takeText());
        break;
      case Variant::Kind::Empty:
        break;
    }
  }
}

void RowCache::changed(std::size_t row) {
  const std::size_t b = row / kBlockRows;
  // Only the row's own block is dropped, and nothing happens when that block lies past the table.
  if (b < blocks_.size()) blocks_[b].reset();
}

void RowCache::erase(std::size_t row) {
  rowids_.erase(rowids_.begin() + static_cast<std::ptrdiff_t>(row));
  // Every later row moves back by one, so the row's block and all blocks after it no longer match
  // and are dropped.
  dropBlocksFrom(row / kBlockRows);
}

void RowCache::dropBlocksFrom(std::size_t index) {
  for (std::size_t b = index; b < blocks_.size(); ++b) blocks_[b].reset();
  // The table is resized to the new row count, e.g. 129 rows erased down to 128 leave one slot.
  blocks_.resize((rowids_.size() + kBlockRows - 1) / kBlockRows);
}

void RowCache::clear() {
  rowids_.clear();
  // shrink_to_fit gives the memory back; dropping the statements means the next select() prepares
  // them anew.
  rowids_.shrink_to_fit();
  blocks_.clear();
  blocks_.shrink_to_fit();
  known_ = false;
  rowidStmt_ = Statement();
  blockStmt_ = Statement();
  rowStmt_ = Statement();
}

}  // namespace quillet::detail
