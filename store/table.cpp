#include "store/table.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <strings.h>

#include "store/fieldtext.h"

namespace quillet {

namespace {

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string quoted(const std::string& name) { return "[" + name + "]"; }

void bindValue(sqlite3_stmt* stmt, int i, const Variant& v) {
  switch (v.kind()) {
    case Variant::Kind::Empty:
      sqlite3_bind_null(stmt, i);
      break;
    case Variant::Kind::Integer:
      sqlite3_bind_int64(stmt, i, v.integer());
      break;
    case Variant::Kind::Float:
      sqlite3_bind_double(stmt, i, v.floating());
      break;
    case Variant::Kind::Text:
      sqlite3_bind_text(stmt, i, v.text().data(), static_cast<int>(v.text().size()), SQLITE_STATIC);
      break;
  }
}

// The largest row identifier the table holds; 0 when it holds no row. Raises the engine's
// error when it cannot tell.
std::int64_t largestRowId(const TKADaoDatabase& db, const std::string& table) {
  const Statement st(db.handle(), "SELECT max(rowid) FROM " + quoted(table));
  const int rc = sqlite3_step(st.get());
  db.check(rc);
  return rc == SQLITE_ROW ? sqlite3_column_int64(st.get(), 0) : 0;
}

std::string columnList(const std::vector<ColumnDef>& columns) {
  std::string list;
  for (const auto& c : columns) list += (list.empty() ? "" : ", ") + quoted(c.name);
  return list;
}

bool integralKey(const Variant& v, std::int64_t& out) {
  switch (v.kind()) {
    case Variant::Kind::Integer:
      out = v.integer();
      return true;
    case Variant::Kind::Float:
      if (std::isfinite(v.floating()) && std::trunc(v.floating()) == v.floating() && std::fabs(v.floating()) < 9e18) {
        out = static_cast<std::int64_t>(v.floating());
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool sameValue(const Variant& a, const Variant& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  if (a.kind() == Variant::Kind::Text || b.kind() == Variant::Kind::Text) {
    return a.kind() == b.kind() && a.text() == b.text();
  }
  return a.toFloat() == b.toFloat();
}

}  // namespace

// ---------------------------------------------------------------- TKADaoTable

TKADaoTable::TKADaoTable(TKADaoDatabase& database, std::string name, std::string tableName,
                         std::vector<ColumnDef> columns)
    : db_(&database),
      name_(std::move(name)),
      tableName_(std::move(tableName)),
      columns_(std::move(columns)),
      rows_(database, tableName_, columnList(columns_), columns_.size()) {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const auto& c = columns_[i];
    fields_.emplace_back(new TField(*this, name_ + c.name, c.name, c.type, c.size, static_cast<int>(i)));
  }
  db_->registerView(this);
}

TKADaoTable::~TKADaoTable() {
  closeDataset(false);
  db_->unregisterView(this);
}

TField* TKADaoTable::FindField(std::string_view fieldName) const {
  for (const auto& f : fields_)
    if (sameName(f->FieldName(), fieldName)) return f.get();
  return nullptr;
}

TField& TKADaoTable::FieldByName(std::string_view fieldName) const {
  if (TField* f = FindField(fieldName)) return *f;
  throw StoreError(name_ + ": Field '" + std::string(fieldName) + "' not found");
}

TField& TKADaoTable::AddLookupField(std::string name, std::string fieldName, FieldType type, int width,
                                    const std::string& keyField, TKADaoTable& lookupView, std::string resultColumn) {
  TField& key = FieldByName(keyField);
  auto* field = new TField(*this, std::move(name), std::move(fieldName), type, width, -1);
  field->keyField_ = &key;
  field->lookupView_ = &lookupView;
  field->resultColumn_ = std::move(resultColumn);
  fields_.emplace_back(field);
  return *field;
}

void TKADaoTable::requireActive(const char* what) const {
  if (state_ == State::Inactive) throw StoreError(std::string(what) + ": Cannot perform this operation on a closed dataset");
}

void TKADaoTable::requireEditing() const {
  if (state_ != State::Edit && state_ != State::Insert) throw StoreError(name_ + ": Dataset not in edit or insert mode");
}

// ---- rows, read when first needed

void TKADaoTable::ensureRows() const {
  if (state_ == State::Inactive || !rows_.ensure()) return;
  if (firstPending_) {
    firstPending_ = false;
    current_ = rows_.size() == 0 ? -1 : 0;
    eof_ = rows_.size() == 0;
  }
}

void TKADaoTable::readAllRows() {
  // A re-read view is about to be shown, so its rows and values are read in one pass.
  Statement all = prepareSelect("rowid, " + columnList(columns_), false, true);
  rows_.readAll(all);
  invalidateIndex();
}

void TKADaoTable::SetOrder(const std::string& fieldName, bool descending) {
  std::string orderBy;
  if (!fieldName.empty()) {
    const TField& f = FieldByName(fieldName);
    std::string term;
    if (f.IsLookup()) {
      const TField* result = f.lookupView_->FindField(f.resultColumn_);
      if (!result || result->IsLookup()) throw StoreError(f.lookupView_->Name() + ": Field '" + f.resultColumn_ + "' not found");
      term = "(SELECT " + quoted(f.resultColumn_) + " FROM " + quoted(f.lookupView_->TableName()) +
             " AS l WHERE l.[ID] = " + quoted(tableName_) + "." + quoted(f.keyField_->FieldName()) + " LIMIT 1)";
    } else {
      term = quoted(tableName_) + "." + quoted(f.FieldName());
    }
    const FieldType type = f.IsLookup() ? f.lookupView_->FindField(f.resultColumn_)->DataType() : f.DataType();
    if (type == FieldType::Text || type == FieldType::Memo) term += " COLLATE NOCASE";
    orderBy = term + (descending ? " DESC" : "") + ", rowid";
  }
  orderField_ = fieldName;
  orderDescending_ = descending && !fieldName.empty();
  orderBy_ = std::move(orderBy);
  if (Active()) Refresh();
}

Variant TKADaoTable::Value(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= static_cast<int>(columns_.size())) return {};
  const Block* b = nullptr;
  const Cell* cell = cellAt(row, column, &b);
  return detail::cellValue(*cell, *b);
}

Variant TKADaoTable::currentValue(int column) const {
  if (state_ == State::Edit || state_ == State::Insert) return pending_[static_cast<std::size_t>(column)];
  ensureRows();
  return Value(current_, column);
}

void TKADaoTable::setPending(int column, Variant value) { pendingRef(column) = std::move(value); }

Variant& TKADaoTable::pendingRef(int column) {
  requireEditing();
  modified_ = true;
  return pending_[static_cast<std::size_t>(column)];
}

std::string TKADaoTable::selectSql(const std::string& what, bool viewOrder, bool wholeTable) const {
  std::string sql = "SELECT " + what + " FROM " + quoted(tableName_);
  if (filtered_ && !filter_.empty() && !wholeTable) sql += " WHERE (" + filter_ + ")";
  sql += viewOrder ? orderClause() : std::string(" ORDER BY rowid");
  return sql;
}

Statement TKADaoTable::prepareSelect(const std::string& what, bool persistent, bool viewOrder,
                                     bool wholeTable) const {
  sqlite3* db = db_->handle();
  if (!db) throw StoreError(name_ + ": Database is not open");
  return Statement::single(db, selectSql(what, viewOrder, wholeTable), name_ + ": Invalid filter expression: " + filter_,
                           persistent);
}

void TKADaoTable::readRows() {
  // Nothing held so far is dropped before the new statements are known to be good.
  rows_.select(prepareSelect("rowid", true, true), !orderBy_.empty());
  invalidateIndex();
}

void TKADaoTable::moveTo(int row) {
  current_ = row;
  tell([row](DataSourceListener& l) { l.currentChanged(row); });
}

void TKADaoTable::Open() {
  if (Active()) return;
  readRows();
  state_ = State::Browse;
  current_ = -1;
  firstPending_ = true;
  tell([](DataSourceListener& l) { l.dataReset(); });
}

void TKADaoTable::closeDataset(bool notify) {
  if (state_ == State::Inactive) return;
  state_ = State::Inactive;
  pending_.clear();
  modified_ = false;
  rows_.clear();
  firstPending_ = false;
  current_ = -1;
  eof_ = true;
  insertStmt_ = Statement();
  updateStmt_ = Statement();
  deleteStmt_ = Statement();
  invalidateIndex();
  if (notify) tell([](DataSourceListener& l) { l.dataReset(); });
}

void TKADaoTable::Close() { closeDataset(true); }

// Moving away from a row being edited keeps its changes, as a dynaset does.
void TKADaoTable::browseMode() {
  if (state_ == State::Edit || state_ == State::Insert) {
    if (modified_)
      Post();
    else
      Cancel();
  }
}

void TKADaoTable::First() {
  requireActive(name_.c_str());
  browseMode();
  if (!rows_.known()) {
    firstPending_ = true;  // settled when the rows are read
    return;
  }
  eof_ = IsEmpty();
  moveTo(IsEmpty() ? -1 : 0);
}

void TKADaoTable::Next() {
  requireActive(name_.c_str());
  browseMode();
  ensureRows();
  if (current_ + 1 < rowCount()) {
    eof_ = false;
    moveTo(current_ + 1);
  } else {
    eof_ = true;
  }
}

void TKADaoTable::Prior() {
  requireActive(name_.c_str());
  browseMode();
  ensureRows();
  if (current_ > 0) {
    eof_ = false;
    moveTo(current_ - 1);
  }
}

void TKADaoTable::Last() {
  requireActive(name_.c_str());
  browseMode();
  ensureRows();
  eof_ = true;
  moveTo(rowCount() - 1);
}

void TKADaoTable::SetRecNo(int row) {
  requireActive(name_.c_str());
  browseMode();
  ensureRows();
  if (IsEmpty()) return;
  row = std::clamp(row, 0, rowCount() - 1);
  eof_ = false;
  if (row != current_) moveTo(row);
}

void TKADaoTable::Insert() {
  requireActive(name_.c_str());
  browseMode();
  ensureRows();
  pending_.resize(columns_.size());
  for (auto& v : pending_) v.clear();
  modified_ = false;
  state_ = State::Insert;
}

void TKADaoTable::Edit() {
  requireActive(name_.c_str());
  if (state_ == State::Edit || state_ == State::Insert) return;
  if (IsEmpty()) {
    Insert();
    return;
  }
  pending_.resize(columns_.size());
  for (std::size_t c = 0; c < columns_.size(); ++c) pending_[c] = Value(current_, static_cast<int>(c));
  modified_ = false;
  state_ = State::Edit;
}

void TKADaoTable::bindRow(sqlite3_stmt* stmt) const {
  for (std::size_t c = 0; c < pending_.size(); ++c) bindValue(stmt, static_cast<int>(c) + 1, pending_[c]);
}

void TKADaoTable::Post() {
  requireActive(name_.c_str());
  if (state_ != State::Edit && state_ != State::Insert) return;
  // After the engine rolled a batch back by itself, a row written now would be saved on
  // its own, outside the work it belongs to.
  db_->RequireTransactionKept(name_);
  sqlite3* db = db_->handle();
  const std::size_t ncols = columns_.size();
  if (state_ == State::Insert) {
    if (!insertStmt_) {
      std::string sql = "INSERT INTO " + quoted(tableName_) + " (" + columnList(columns_) + ") VALUES (";
      for (std::size_t c = 0; c < ncols; ++c) sql += c ? ", ?" : "?";
      sql += ")";
      insertStmt_ = Statement(db, sql);
    }
    sqlite3_stmt* st = insertStmt_.get();
    bindRow(st);  // binds every column, so no earlier row's value stays bound
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) db_->RaiseEngineError();
    // The new row joins the end of the view. Outside batch mode its values stay in the last
    // block when that block is held (or starts with it), so that a walk after the append
    // reads no file. In batch mode rows come in bulk and are read back later, if at all
    // (the import reopens the store after its fill): keeping them would cost every row a
    // copy, so the block they fall in is let go and read again when asked for.
    rows_.append(sqlite3_last_insert_rowid(db), pending_, batchDepth_ == 0);
    const int row = rowCount() - 1;
    state_ = State::Browse;
    modified_ = false;
    invalidateIndex();
    current_ = row;
    eof_ = false;
    tell([row](DataSourceListener& l) { l.rowInserted(row); });
    moveTo(row);
    return;
  }

  // A row whose values are all as stored is not written again.
  bool changed = false;
  for (std::size_t c = 0; c < ncols && !changed; ++c) changed = !(pending_[c] == Value(current_, static_cast<int>(c)));
  if (!changed) {
    Cancel();
    return;
  }
  if (!updateStmt_) {
    std::string sql = "UPDATE " + quoted(tableName_) + " SET ";
    for (std::size_t c = 0; c < ncols; ++c) sql += (c ? ", " : "") + quoted(columns_[c].name) + " = ?";
    sql += " WHERE rowid = ?";
    updateStmt_ = Statement(db, sql);
  }
  sqlite3_stmt* st = updateStmt_.get();
  bindRow(st);
  sqlite3_bind_int64(st, static_cast<int>(ncols) + 1, rows_.rowid(static_cast<std::size_t>(current_)));
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) db_->RaiseEngineError();
  rows_.changed(static_cast<std::size_t>(current_));
  state_ = State::Browse;
  modified_ = false;
  invalidateIndex();
  const int row = current_;
  tell([row](DataSourceListener& l) { l.rowChanged(row); });
}

bool TField::keeps(const Variant& value) const {
  if (IsLookup()) return false;
  switch (type_) {
    case FieldType::Integer:
    case FieldType::Boolean:
      return value.kind() == Variant::Kind::Integer;
    case FieldType::Float:
    case FieldType::DateTime:
      return value.kind() == Variant::Kind::Float;
    case FieldType::Text:
    case FieldType::Memo:
      return value.kind() == Variant::Kind::Text && (size_ <= 0 || value.text().size() <= static_cast<std::size_t>(size_));
  }
  return false;
}

std::vector<int> TKADaoTable::defaultedColumns() const {
  const Statement info(db_->handle(), "PRAGMA table_info(" + quoted(tableName_) + ")");
  std::vector<int> out;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
    if (sqlite3_column_type(info.get(), 4) == SQLITE_NULL) continue;
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1));
    for (std::size_t c = 0; name && c < columns_.size(); ++c)
      if (sameName(columns_[c].name, name)) out.push_back(static_cast<int>(c));
  }
  if (rc != SQLITE_DONE) db_->RaiseEngineError();
  return out;
}

void TKADaoTable::AppendRows(const std::vector<int>& columns, std::vector<Variant>& values, std::size_t rows) {
  requireActive(name_.c_str());
  browseMode();
  ensureRows();
  if (rows == 0) return;
  if (values.size() != rows * columns.size())
    throw std::invalid_argument(name_ + ": " + std::to_string(values.size()) + " values for " + std::to_string(rows) +
                                " rows of " + std::to_string(columns.size()) + " columns");
  // The columns the statement names. One left out is stored as NULL, as Post would bind it,
  // unless the table gives it a default: those are named too (and bound NULL when not given).
  std::vector<int> named = columns;
  for (int c : defaultedColumns())
    if (std::find(named.begin(), named.end(), c) == named.end()) named.push_back(c);
  if (named.empty()) named.push_back(0);
  sqlite3* db = db_->handle();
  // Many rows to a statement: a statement's start and end cost the engine more than a row's
  // values do. Each row then takes the identifier one above the largest the table holds, as
  // a single insert would, unless the largest possible is near: the engine picks any free
  // one then, and only a statement per row tells which.
  const std::int64_t before = largestRowId(*db_, tableName_);
  const std::size_t byLimit =
      static_cast<std::size_t>(std::max(1, sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, -1))) / named.size();
  const std::size_t perStatement =
      before > INT64_MAX - static_cast<std::int64_t>(rows) ? 1 : std::clamp<std::size_t>(byLimit, 1, 64);
  // Parameters past the given columns are never bound, so they stay NULL.
  auto statementFor = [&](std::size_t many) {
    std::string sql = "INSERT INTO " + quoted(tableName_) + " (";
    for (std::size_t k = 0; k < named.size(); ++k)
      sql += (k ? ", " : "") + quoted(columns_.at(static_cast<std::size_t>(named[k])).name);
    sql += ") VALUES ";
    for (std::size_t r = 0; r < many; ++r) {
      sql += r ? ", (" : "(";
      for (std::size_t k = 0; k < named.size(); ++k) sql += k ? ", ?" : "?";
      sql += ")";
    }
    return Statement(db, sql);
  };
  const std::size_t fullSize = std::min(perStatement, rows);
  const Statement full = statementFor(fullSize);
  Statement rest;  // the last, shorter statement

  std::vector<TField*> fields;
  for (int c : columns) fields.push_back(fields_.at(static_cast<std::size_t>(c)).get());
  const int first = rowCount();
  // Every failing step below raises, so a transaction kept now is kept for all the rows.
  db_->RequireTransactionKept(name_);
  Insert();
  try {
    for (std::size_t done = 0; done < rows;) {
      const std::size_t many = std::min(fullSize, rows - done);
      if (many < fullSize) rest = statementFor(many);
      sqlite3_stmt* st = many == fullSize ? full.get() : rest.get();
      for (std::size_t r = 0; r < many; ++r) {
        Variant* row = &values[(done + r) * columns.size()];
        // A value the setter would keep as it is is bound as it is; any other goes through
        // the setter and is bound as the setter leaves it.
        for (std::size_t k = 0; k < fields.size(); ++k) {
          Variant& v = row[k];
          if (v.isEmpty() || fields[k]->keeps(v)) continue;
          Variant& pending = pending_[static_cast<std::size_t>(columns[k])];
          if (v.kind() == Variant::Kind::Text) fields[k]->SetAsString(std::move(v).takeText());
          else fields[k]->SetAsVariant(v);
          v = std::move(pending);
          pending.clear();
        }
        for (std::size_t k = 0; k < columns.size(); ++k)
          bindValue(st, static_cast<int>(r * named.size() + k) + 1, row[k]);
      }
      const int rc = sqlite3_step(st);
      sqlite3_reset(st);
      if (rc != SQLITE_DONE) db_->RaiseEngineError();
      const std::int64_t last = sqlite3_last_insert_rowid(db);
      if (many > 1 && last != before + static_cast<std::int64_t>(done + many))
        throw StoreError(name_ + ": the engine gave the new rows identifiers out of turn");
      for (std::size_t r = 0; r < many; ++r) {
        Variant* row = &values[(done + r) * columns.size()];
        // As Post keeps a new row's values: only outside batch mode.
        const bool keep = batchDepth_ == 0;
        if (keep)
          for (std::size_t k = 0; k < columns.size(); ++k)
            pending_[static_cast<std::size_t>(columns[k])] = std::move(row[k]);
        rows_.append(last - static_cast<std::int64_t>(many - 1 - r), pending_, keep);
        if (keep)
          for (Variant& v : pending_) v.clear();
      }
      done += many;
    }
  } catch (...) {
    Cancel();
    invalidateIndex();
    throw;
  }
  state_ = State::Browse;
  pending_.clear();
  modified_ = false;
  invalidateIndex();
  const int last = rowCount() - 1;
  eof_ = false;
  for (int row = first; row <= last; ++row) tell([row](DataSourceListener& l) { l.rowInserted(row); });
  moveTo(last);
}

void TKADaoTable::Cancel() {
  if (state_ != State::Edit && state_ != State::Insert) return;
  state_ = State::Browse;
  pending_.clear();
  modified_ = false;
}

void TKADaoTable::Delete() {
  requireActive(name_.c_str());
  if (state_ == State::Insert) {
    Cancel();
    return;
  }
  Cancel();
  ensureRows();
  if (IsEmpty() || current_ < 0) throw StoreError(name_ + ": Cannot perform this operation on an empty dataset");
  sqlite3* db = db_->handle();
  if (!deleteStmt_) deleteStmt_ = Statement(db, "DELETE FROM " + quoted(tableName_) + " WHERE rowid = ?");
  sqlite3_stmt* st = deleteStmt_.get();
  sqlite3_bind_int64(st, 1, rows_.rowid(static_cast<std::size_t>(current_)));
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) db_->RaiseEngineError();
  const int row = current_;
  rows_.erase(static_cast<std::size_t>(row));
  invalidateIndex();
  current_ = std::min(row, rowCount() - 1);
  eof_ = IsEmpty();
  tell([row](DataSourceListener& l) { l.rowRemoved(row); });
  moveTo(current_);
}

void TKADaoTable::Refresh() {
  requireActive(name_.c_str());
  browseMode();
  readRows();
  // Shown views are read whole at once; a view in batch mode shows nothing, so its rows wait
  // until something asks for them, if anything does.
  if (batchDepth_ == 0) readAllRows();
  current_ = -1;
  tell([](DataSourceListener& l) { l.dataReset(); });
  First();
}

void TKADaoTable::SetFilter(const std::string& expression) {
  filter_ = expression;
  if (Active() && filtered_) Refresh();
}

void TKADaoTable::SetFiltered(bool on) {
  if (on == filtered_) return;
  filtered_ = on;
  if (!Active()) return;
  if (filter_.empty()) {
    // An empty expression filters nothing: the rows held are already the right ones.
    First();
    tell([](DataSourceListener& l) { l.dataReset(); });
    return;
  }
  Refresh();
}

Variant TKADaoTable::Lookup(const std::string& keyColumns, const Variant& keyValue,
                            const std::string& resultColumns) const {
  if (!Active() || batchDepth_ > 0 || IsEmpty() || keyValue.isEmpty()) return {};
  const TField* key = FindField(keyColumns);
  const TField* result = FindField(resultColumns);
  if (!key || !result || key->IsLookup() || result->IsLookup())
    throw StoreError(name_ + ": Field '" + (key && !key->IsLookup() ? resultColumns : keyColumns) + "' not found");
  return lookupAt(key->column_, keyValue, result->column_);
}

const TKADaoTable::Cell* TKADaoTable::lookupCell(int keyCol, std::int64_t key, int resultCol, const Block** owner) const {
  if (!Active() || batchDepth_ > 0 || IsEmpty()) return nullptr;
  const FieldType keyType = columns_[static_cast<std::size_t>(keyCol)].type;
  if (keyType != FieldType::Integer && keyType != FieldType::Boolean) return nullptr;
  buildKeyIndex(keyCol);
  if (keyIndexMixed_) return nullptr;  // the general path looks at the odd rows too
  const auto it = keyIndex_.find(key);
  if (it == keyIndex_.end()) return nullptr;
  return cellAt(it->second, resultCol, owner);
}

void TKADaoTable::buildKeyIndex(int keyCol) const {
  if (keyIndexColumn_ == keyCol) return;
  const Block* b = nullptr;
  keyIndex_.clear();
  keyIndex_.reserve(rows_.size());
  keyIndexMixed_ = false;
  for (int r = 0; r < rowCount(); ++r) {
    const Cell& c = *cellAt(r, keyCol, &b);
    if (c.kind == Variant::Kind::Integer)
      keyIndex_.emplace(c.i, r);  // the first row wins
    else if (c.kind != Variant::Kind::Empty)
      keyIndexMixed_ = true;
  }
  keyIndexColumn_ = keyCol;
}

Variant TKADaoTable::lookupAt(int keyCol, const Variant& keyValue, int resultCol) const {
  if (!Active() || batchDepth_ > 0 || IsEmpty() || keyValue.isEmpty()) return {};
  const FieldType keyType = columns_[static_cast<std::size_t>(keyCol)].type;
  const Block* b = nullptr;

  std::int64_t wanted = 0;
  if ((keyType == FieldType::Integer || keyType == FieldType::Boolean) && integralKey(keyValue, wanted)) {
    buildKeyIndex(keyCol);
    const auto it = keyIndex_.find(wanted);
    // Rows whose key was stored in another form are not indexed; look at them the slow way.
    int found = it == keyIndex_.end() ? rowCount() : it->second;
    for (int r = 0; keyIndexMixed_ && r < found; ++r) {
      const Cell& c = *cellAt(r, keyCol, &b);
      if (c.kind != Variant::Kind::Integer && c.kind != Variant::Kind::Empty && sameValue(detail::cellValue(c, *b), keyValue)) {
        found = r;
        break;
      }
    }
    return found < rowCount() ? Value(found, resultCol) : Variant();
  }
  for (int r = 0; r < rowCount(); ++r)
    if (sameValue(Value(r, keyCol), keyValue)) return Value(r, resultCol);
  return {};
}

void TKADaoTable::F_SetBatchMode(bool on) {
  if (on) {
    ++batchDepth_;
    return;
  }
  if (batchDepth_ == 0) return;
  if (--batchDepth_ == 0) tell([](DataSourceListener& l) { l.dataReset(); });
}

void TKADaoTable::SetCacheMemos(bool on) {
  requireActive(name_.c_str());
  // The view reads its memo texts with the other values; switching only changes how grids show them.
  cacheMemos_ = on;
  current_ = -1;
  tell([](DataSourceListener& l) { l.dataReset(); });
  if (rows_.known()) {
    First();
  } else {
    firstPending_ = true;
  }
}

}  // namespace quillet
