#pragma once
// Table views over the store: a cursor over one table's rows in insertion order, with a
// current row, one field object per column, lookup fields and an optional filter.
// A view holds the rows it has read; writing goes through to the table at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/database.h"
#include "store/fieldtext.h"
#include "store/rowcache.h"
#include "store/variant.h"

namespace quillet {

class TKADaoTable;
class TField;


struct ColumnDef {
  std::string name;
  FieldType type;
  int size = 0;  // text width in bytes (Text columns); 0 otherwise
};

// What a bound control learns of its view. Calls stop while the view is in batch mode;
// leaving batch mode sends one dataReset().
class DataSourceListener {
 public:
  virtual ~DataSourceListener() = default;
  virtual void dataReset() = 0;           // opened, closed, re-read, or batch mode ended
  virtual void rowInserted(int row) = 0;  // a posted new row now sits at this index
  virtual void rowRemoved(int row) = 0;
  virtual void rowChanged(int row) = 0;   // values of a row changed (posted edit)
  virtual void currentChanged(int row) = 0;
};

// The data source through which controls bind to a view ("S" + the view's name).
class TDataSource {
 public:
  TDataSource(std::string name, TKADaoTable& dataSet);
  ~TDataSource();
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;

  const std::string& Name() const { return name_; }
  TKADaoTable& DataSet() const { return *dataSet_; }

  void addListener(DataSourceListener* listener);
  void removeListener(DataSourceListener* listener);

 private:
  friend class TKADaoTable;
  template <typename F>
  void notify(F&& f) {
    auto copy = listeners_;  // a listener may detach itself while being told
    for (auto* l : copy) f(*l);
  }
  std::string name_;
  TKADaoTable* dataSet_;
  std::vector<DataSourceListener*> listeners_;
};

// One column of a view, or a lookup field worked out from another view.
class TField {
 public:
  const std::string& Name() const { return name_; }            // component name, "TransactionAMOUNT"
  const std::string& FieldName() const { return fieldName_; }  // "AMOUNT", "CurrencyName"
  FieldType DataType() const { return type_; }
  int Size() const { return size_; }  // text width; lookup width; 0 when unlimited
  bool IsLookup() const { return lookupView_ != nullptr; }
  TKADaoTable& DataSet() const { return *view_; }

  std::string DisplayFormat;  // float display pattern, e.g. "#########0.###"

  // Current row (the pending values while the view edits or inserts).
  bool IsNull() const;
  std::int32_t AsInteger() const;  // empty reads 0
  double AsFloat() const;          // empty reads 0.0
  bool AsBoolean() const;          // empty reads false; any non-zero number is true
  std::string AsString() const;    // stored bytes; numbers in plain text form; empty reads ""
  double AsDateTime() const;       // day count; empty reads 0.0
  Variant AsVariant() const;       // empty reads the empty variant

  // Writing needs the view in edit or insert mode. Text is cut to the field's width.
  void SetAsInteger(std::int32_t value);
  void SetAsFloat(double value);
  void SetAsBoolean(bool value);
  void SetAsString(std::string_view value);
  void SetAsString(std::string&& value);  // takes the text's storage
  void SetAsString(const char* value) { SetAsString(std::string_view(value)); }
  void SetAsString(const std::string& value) { SetAsString(std::string_view(value)); }
  void SetAsDateTime(double dayCount);
  void SetAsVariant(const Variant& value);
  void Clear();

  // Value in any row of the view, without moving its current row (grids).
  Variant ValueAt(int row) const;
  // Display text of a row: floats through DisplayFormat, booleans "True"/"False",
  // date-times as FieldText shows them, texts as stored bytes, lookups cut to their width.
  std::string DisplayTextAt(int row, const Formats& formats) const;

 private:
  friend class TKADaoTable;
  friend class ViewRow;
  TField(TKADaoTable& view, std::string name, std::string fieldName, FieldType type, int size, int column);
  void setInteger(std::int64_t value);  // SetAsInteger, also for wider integers
  // Whether a setter given the value would store it unchanged (a value of the column's stored
  // kind, a text within the width).
  bool keeps(const Variant& value) const;
  Variant lookupFor(const Variant& key) const;
  void resolveLookup() const;
  // The looked-up value's cell without building a variant; answered is false when only
  // the general path can tell.
  const detail::ViewCell* lookedUpCell(const detail::ViewBlock** block, bool* answered) const;
  const detail::ViewCell* storedCell(const detail::ViewBlock** block) const;

  TKADaoTable* view_;
  std::string name_;
  std::string fieldName_;
  FieldType type_;
  int size_;
  int column_;  // index among the view's columns; -1 for lookups
  // lookup fields
  TField* keyField_ = nullptr;
  TKADaoTable* lookupView_ = nullptr;
  std::string resultColumn_;
  mutable int lookupKeyColumn_ = -1;  // resolved in the looked-up view on first use
  mutable int lookupResultColumn_ = -1;
};

// Text form of the current row's value of a field, for reports.
std::string FieldText(const TField& field, const Formats& formats);

// One row of a walk over a view (TKADaoTable::WalkRows, WalkHeldRows): the chosen fields'
// values, read by the fields' own rules. Lookup fields are looked up only when asked for.
// Valid only inside the call that received it.
class ViewRow {
 public:
  std::size_t size() const { return plan_->size(); }
  Variant value(std::size_t i) const;    // as TField::AsVariant
  double asFloat(std::size_t i) const;   // as TField::AsFloat: empty reads 0.0
  std::int32_t asInteger(std::size_t i) const;  // as TField::AsInteger: empty reads 0
  bool asBoolean(std::size_t i) const;   // as TField::AsBoolean: empty reads false
  // Text that is not a number raises ConvertError in the numeric reads, as the fields do.
  // The value of a data field when it is stored as an integer; nothing when it is stored in
  // another form or empty, or for a lookup field.
  std::optional<std::int64_t> storedInteger(std::size_t i) const;
  // The engine's identifier of the row, in a walk that asked for it (WalkOptions::rowIds).
  std::int64_t rowId() const;

 private:
  friend class TKADaoTable;
  struct Slot {
    const TField* field;
    int column;  // view column of the stored value, or of a lookup's key
    int select;  // its column in the walk's own statement
    bool lookup;
  };
  using Raw = detail::StoredValue;
  const Raw& raw(std::size_t i) const;  // valid until the next call
  const Raw& fetch(std::size_t select) const;
  const Raw& held(const Slot& slot) const;
  static Variant variantOf(const Raw& r);
  double generalFloat(std::size_t i) const;
  std::int32_t generalInteger(std::size_t i) const;
  bool generalBoolean(std::size_t i) const;

  const std::vector<Slot>* plan_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;  // a fresh walk's current row
  // A fresh walk takes each column of its statement's row out of the engine once, when first
  // asked for: read_[select] holds it when readAt_[select] is the row's number step_.
  mutable std::vector<Raw> read_;
  mutable std::vector<std::uint64_t> readAt_;
  std::uint64_t step_ = 0;
  int rowIdColumn_ = -1;
  const TKADaoTable* view_ = nullptr;  // a held walk's view and row
  int row_ = -1;
};

// The typed reads of stored numbers are inline: a sum over every row calls them per value.
inline const ViewRow::Raw& ViewRow::raw(std::size_t i) const {
  const Slot& slot = (*plan_)[i];
  if (!statement_) return held(slot);
  const auto s = static_cast<std::size_t>(slot.select);
  return readAt_[s] == step_ ? read_[s] : fetch(s);
}

inline double ViewRow::asFloat(std::size_t i) const {
  if (!(*plan_)[i].lookup) {
    const Raw& r = raw(i);
    if (r.kind == Variant::Kind::Float) return r.f;
    if (r.kind == Variant::Kind::Integer) return static_cast<double>(r.i);
    if (r.kind == Variant::Kind::Empty) return 0.0;
  }
  return generalFloat(i);
}

inline std::int32_t ViewRow::asInteger(std::size_t i) const {
  if (!(*plan_)[i].lookup) {
    const Raw& r = raw(i);
    if (r.kind == Variant::Kind::Integer) return static_cast<std::int32_t>(static_cast<std::uint32_t>(r.i));
    if (r.kind == Variant::Kind::Empty) return 0;
  }
  return generalInteger(i);
}

inline bool ViewRow::asBoolean(std::size_t i) const {
  if (!(*plan_)[i].lookup) {
    const Raw& r = raw(i);
    if (r.kind == Variant::Kind::Integer) return r.i != 0;
    if (r.kind == Variant::Kind::Empty) return false;
  }
  return generalBoolean(i);
}

inline std::optional<std::int64_t> ViewRow::storedInteger(std::size_t i) const {
  if ((*plan_)[i].lookup) return std::nullopt;
  const Raw& r = raw(i);
  if (r.kind != Variant::Kind::Integer) return std::nullopt;
  return r.i;
}

// A fresh walk (TKADaoTable::WalkRows) can also give each row's engine identifier
// (ViewRow::rowId), and walk every stored row whatever the view's filter.
struct WalkOptions {
  bool rowIds = false;
  bool wholeTable = false;
};

class TKADaoTable {
 public:
  enum class State { Inactive, Browse, Edit, Insert };

  // name: the view's component name; tableName: the stored table; columns: those the view
  // reads, each with a field object named name + column name.
  TKADaoTable(TKADaoDatabase& database, std::string name, std::string tableName, std::vector<ColumnDef> columns);
  ~TKADaoTable();
  TKADaoTable(const TKADaoTable&) = delete;
  TKADaoTable& operator=(const TKADaoTable&) = delete;

  const std::string& Name() const { return name_; }
  const std::string& TableName() const { return tableName_; }
  TKADaoDatabase& Database() const { return *db_; }
  TDataSource* DataSource() const { return source_; }

  // Field objects: data columns in column order, then lookup fields.
  const std::vector<std::unique_ptr<TField>>& Fields() const { return fields_; }
  TField* FindField(std::string_view fieldName) const;
  TField& FieldByName(std::string_view fieldName) const;  // raises StoreError when missing
  TField& AddLookupField(std::string name, std::string fieldName, FieldType type, int width,
                         const std::string& keyField, TKADaoTable& lookupView, std::string resultColumn);

  void Open();   // reads the rows (filtered when Filtered), first row current
  void Close();
  bool Active() const { return state_ != State::Inactive; }
  State state() const { return state_; }

  void First();
  void Next();   // at the last row stays there and raises Eof
  void Prior();
  void Last();
  void SetRecNo(int row);  // 0-based
  int RecNo() const {  // 0-based; -1 when the view has no row
    ensureRows();
    return current_;
  }
  bool Eof() const {
    ensureRows();
    return eof_;
  }
  bool IsEmpty() const { return rowCount() == 0; }
  int RecordCount() const { return rowCount(); }

  void Insert();  // starts a new row
  void Edit();    // edits the current row; on an empty view starts a new row
  void Post();    // writes the new or changed row; nothing to do in browse mode
  void Cancel();
  void Delete();  // deletes the current row from the table
  // Writes `rows` new rows as Insert, each column's field setter (SetAsString for a text, else
  // SetAsVariant; an empty value sets nothing) and Post would, with one statement that names
  // only the given columns (and any the table gives a default), and adds them to the end of
  // the view. columns: distinct data column indexes; values: row after row, one per column, texts
  // moved out. On a refusal or an engine error the rows written before it stay in the table
  // and the view: the caller's transaction is to be rolled back and the view re-read.
  void AppendRows(const std::vector<int>& columns, std::vector<Variant>& values, std::size_t rows);
  bool Modified() const { return modified_; }

  // Setting the filter text re-reads an open filtered view and moves to its first row,
  // also when the text is unchanged; a pending edit is posted first when changed,
  // cancelled otherwise.
  void SetFilter(const std::string& expression);
  const std::string& Filter() const { return filter_; }
  void SetFiltered(bool on);
  bool Filtered() const { return filtered_; }

  // Re-read the rows with the current filter, first row current.
  void Refresh();

  // The view's order: by a field's values (a data column, or a lookup field's looked-up
  // value), ties in insertion order; texts without regard to the case of Latin letters.
  // An empty name restores insertion order. An open view is re-read, first row current.
  // Rows posted later join the end until the next re-read. Raises StoreError for a field
  // the view lacks.
  void SetOrder(const std::string& fieldName, bool descending);
  const std::string& OrderField() const { return orderField_; }
  bool OrderDescending() const { return orderDescending_; }

  // Result column of the first row whose key column equals the key; empty when no row
  // matches, the view has no row, the key is empty, or the view is in batch mode.
  Variant Lookup(const std::string& keyColumns, const Variant& keyValue, const std::string& resultColumns) const;

  // Nesting: each switch-on needs its switch-off before bound controls follow again.
  void F_SetBatchMode(bool on);
  bool BatchMode() const { return batchDepth_ > 0; }

  // Memo display for grids: switching closes, reopens and moves to the first row.
  bool CacheMemos() const { return cacheMemos_; }
  void SetCacheMemos(bool on);

  // Stored value of a row and column (column index as in the view's columns).
  Variant Value(int row, int column) const;

  // Walks with chosen fields of this view (data or lookup fields), without moving its
  // current row or changing the rows it holds:
  // WalkRows: the rows of the table its filter (when on) selects now, in entry order (so
  //   that sums do not depend on SetOrder), read with a statement of its own; the database
  //   must be open, the view need not be.
  // WalkHeldRows: the rows the open view holds, in its order, as a grid shows them (stored
  //   values, not a pending edit).
  // Raise StoreError for a field the view lacks, a filter the engine cannot read, or the
  // engine's failure while reading.
  using RowVisitor = std::function<void(const ViewRow&)>;
  void WalkRows(const std::vector<const TField*>& fields, const RowVisitor& visit, WalkOptions options = {}) const;
  void WalkRows(const std::vector<std::string>& fieldNames, const RowVisitor& visit, WalkOptions options = {}) const;
  void WalkHeldRows(const std::vector<const TField*>& fields, const RowVisitor& visit) const;
  const std::vector<ColumnDef>& Columns() const { return columns_; }

 private:
  friend class TField;
  friend class ViewRow;
  friend class TDataSource;
  friend class TKADaoDatabase;

  using Cell = detail::ViewCell;
  using Block = detail::ViewBlock;

  int rowCount() const {
    ensureRows();
    return static_cast<int>(rows_.size());
  }
  void requireActive(const char* operation) const;
  void requireEditing() const;
  // "SELECT <what> FROM [table] [WHERE (filter)] ORDER BY ..." with the filter when on, in the
  // view's order (SetOrder) or in entry order (rowid).
  std::string selectSql(const std::string& what, bool viewOrder, bool wholeTable = false) const;
  // Prepares selectSql(what) as one statement; a filter that smuggles in a second raises.
  Statement prepareSelect(const std::string& what, bool persistent, bool viewOrder, bool wholeTable = false) const;
  std::vector<ViewRow::Slot> walkPlan(const std::vector<const TField*>& fields) const;
  void readRows();          // prepares the view's row selection; rows are read on demand
  void readAllRows();       // reads every row and value at once
  void ensureRows() const;  // reads which rows the view holds
  std::string orderClause() const { return " ORDER BY " + (orderBy_.empty() ? std::string("rowid") : orderBy_); }
  const Cell* cellAt(int row, int column, const Block** owner) const {
    return rows_.cell(static_cast<std::size_t>(row), static_cast<std::size_t>(column), owner);
  }
  void closeDataset(bool notify);
  void browseMode();
  void moveTo(int row);
  Variant currentValue(int column) const;
  void setPending(int column, Variant value);
  Variant& pendingRef(int column);  // the pending value about to be written
  Variant lookupAt(int keyColumn, const Variant& keyValue, int resultColumn) const;
  const Cell* lookupCell(int keyColumn, std::int64_t key, int resultColumn, const Block** owner) const;
  void buildKeyIndex(int keyColumn) const;
  void invalidateIndex() { keyIndex_.clear(); keyIndexColumn_ = -1; }
  void bindRow(sqlite3_stmt* stmt) const;
  std::vector<int> defaultedColumns() const;  // the view's columns the table declares a default for

  // Notifications, held back in batch mode.
  template <typename F>
  void tell(F&& f) {
    if (source_ && batchDepth_ == 0) source_->notify(std::forward<F>(f));
  }

  TKADaoDatabase* db_;
  std::string name_;
  std::string tableName_;
  std::vector<ColumnDef> columns_;
  std::vector<std::unique_ptr<TField>> fields_;
  TDataSource* source_ = nullptr;

  State state_ = State::Inactive;
  std::string filter_;
  bool filtered_ = false;
  bool cacheMemos_ = false;
  int batchDepth_ = 0;
  std::string orderField_;
  bool orderDescending_ = false;
  std::string orderBy_;  // the ORDER BY terms; empty: insertion order

  // Which rows the view holds and their values, read when first needed, so opening a view
  // reads nothing yet.
  mutable detail::RowCache rows_;
  mutable bool firstPending_ = false;  // move to the first row once the rows are known
  mutable int current_ = -1;
  mutable bool eof_ = true;

  // Pending row of Edit/Insert.
  std::vector<Variant> pending_;
  bool modified_ = false;

  Statement insertStmt_;
  Statement updateStmt_;
  Statement deleteStmt_;

  // Index of a key column's values to their first row, built on first lookup.
  mutable std::unordered_map<std::int64_t, int> keyIndex_;
  mutable int keyIndexColumn_ = -1;
  mutable bool keyIndexMixed_ = false;  // some keys stored as floats or texts
};

}  // namespace quillet
