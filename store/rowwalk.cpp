// Walks over a view's rows with chosen fields, for whoever needs every row at once (sums,
// exports) without moving the view that a grid shows.
#include <sqlite3.h>

#include "store/table.h"

namespace quillet {

// ---------------------------------------------------------------- ViewRow

const ViewRow::Raw& ViewRow::fetch(std::size_t select) const {
  // readAt_ records the step at which this slot was read, tying the stored value to the current
  // row.
  read_[select] = detail::columnValue(statement_, static_cast<int>(select));
  readAt_[select] = step_;
  return read_[select];
}

const ViewRow::Raw& ViewRow::held(const Slot& slot) const {
  // Held walks reuse the single first slot, so the returned reference is overwritten by the next
  // read.
  Raw& r = read_.front();
  const detail::ViewBlock* block = nullptr;
  const detail::ViewCell& cell = *view_->cellAt(row_, slot.column, &block);
  r.kind = cell.kind;
  switch (cell.kind) {
    case Variant::Kind::Integer: r.i = cell.i; break;
    case Variant::Kind::Float: r.f = cell.f; break;
    case Variant::Kind::Text: r.text = block->texts[cell.text]; break;
    case Variant::Kind::Empty: break;
  }
  return r;
}

Variant ViewRow::variantOf(const Raw& r) {
  switch (r.kind) {
    case Variant::Kind::Integer: return Variant::fromInteger(r.i);
    case Variant::Kind::Float: return Variant::fromFloat(r.f);
    // The text is copied into a new string owned by the Variant.
    case Variant::Kind::Text: return Variant::fromText(std::string(r.text));
    case Variant::Kind::Empty: break;
  }
  return {};
}

Variant ViewRow::value(std::size_t i) const {
  const TField* field = (*plan_)[i].field;
  Variant stored = variantOf(raw(i));
  // A lookup field's stored value is its key, which lookupFor turns into the value shown.
  return field->IsLookup() ? field->lookupFor(stored) : stored;
}

// The general paths of the typed reads: lookups, and values stored in another form.
double ViewRow::generalFloat(std::size_t i) const {
  const Variant v = value(i);
  return v.isEmpty() ? 0.0 : v.toFloat();
}

std::int32_t ViewRow::generalInteger(std::size_t i) const {
  const Variant v = value(i);
  // Only the low 32 bits are kept, through the unsigned cast: 4294967301 (2^32 + 5) gives 5.
  return v.isEmpty() ? 0 : static_cast<std::int32_t>(static_cast<std::uint32_t>(v.toInteger()));
}

bool ViewRow::generalBoolean(std::size_t i) const {
  const Variant v = value(i);
  // Any non-zero number is true; an empty value is false.
  return !v.isEmpty() && v.toFloat() != 0;
}

// ---------------------------------------------------------------- walks

std::vector<ViewRow::Slot> TKADaoTable::walkPlan(const std::vector<const TField*>& fields) const {
  std::vector<ViewRow::Slot> plan;
  std::vector<int> selected;  // view columns the statement reads, in its order
  for (const TField* f : fields) {
    // Each field must belong to this table; a null field raises with an empty name.
    if (!f || &f->DataSet() != this) throw StoreError(name_ + ": Field '" + (f ? f->Name() : "") + "' not found");
    // A lookup field reads its key field's column, not a column of its own.
    const int column = f->IsLookup() ? f->keyField_->column_ : f->column_;
    int select = 0;
    while (select < static_cast<int>(selected.size()) && selected[static_cast<std::size_t>(select)] != column) ++select;
    if (select == static_cast<int>(selected.size())) selected.push_back(column);
    plan.push_back({f, column, select, f->IsLookup()});
  }
  return plan;
}

std::int64_t ViewRow::rowId() const {
  if (!statement_ || rowIdColumn_ < 0) throw StoreError("the walk reads no row identifiers");
  return sqlite3_column_int64(statement_, rowIdColumn_);
}

void TKADaoTable::WalkRows(const std::vector<const TField*>& fields, const RowVisitor& visit,
                           WalkOptions options) const {
  const std::vector<ViewRow::Slot> plan = walkPlan(fields);
  std::string what;
  int selected = 0;
  for (const ViewRow::Slot& slot : plan) {
    // Select indices appear in first-seen order, so an index below the count already named repeats
    // an earlier column.
    if (slot.select < selected) continue;  // a column read once for several fields
    what += (what.empty() ? "[" : ", [") + columns_[static_cast<std::size_t>(slot.column)].name + "]";
    ++selected;
  }
  ViewRow row;
  if (options.rowIds) {
    what += what.empty() ? "rowid" : ", rowid";
    // The rowid is read from the column after all field columns.
    row.rowIdColumn_ = selected;
  }
  if (what.empty()) what = "NULL";  // no field: the rows still count
  Statement statement = prepareSelect(what, false, false, options.wholeTable);
  row.plan_ = &plan;
  row.statement_ = statement.get();
  row.read_.resize(static_cast<std::size_t>(selected));
  row.readAt_.assign(static_cast<std::size_t>(selected), 0);
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    // step_ moves before each visit, so values read for the previous row no longer match the
    // current step.
    ++row.step_;
    visit(row);
  }
  // An error stops the walk only after every row before it was visited.
  if (rc != SQLITE_DONE) db_->RaiseEngineError();
}

void TKADaoTable::WalkRows(const std::vector<std::string>& fieldNames, const RowVisitor& visit,
                           WalkOptions options) const {
  std::vector<const TField*> fields;
  fields.reserve(fieldNames.size());
  // FieldByName raises for an unknown name before any row is read.
  for (const std::string& name : fieldNames) fields.push_back(&FieldByName(name));
  WalkRows(fields, visit, options);
}

void TKADaoTable::WalkHeldRows(const std::vector<const TField*>& fields, const RowVisitor& visit) const {
  requireActive(name_.c_str());
  const std::vector<ViewRow::Slot> plan = walkPlan(fields);
  ViewRow row;
  row.plan_ = &plan;
  row.view_ = this;
  // Held walks read from the view's cached rows, not through a statement, so rowId() raises there.
  row.read_.resize(1);  // the value last asked for
  for (int r = 0; r < rowCount(); ++r) {
    row.row_ = r;
    visit(row);
  }
}

}  // namespace quillet
