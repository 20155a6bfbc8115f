/*
 * Adapts the view behind a data source to Qt's table model. The model registers as the data
 * source's listener and turns its notices of reset, insertion, removal, change and current row
 * into Qt's model signals, keeping only a row count and a current row of its own. While ResetHold
 * holds the model, each notice is dropped and one reset comes later. Cell values are read from the
 * view's fields only when data or cellText asks for them, with each column's field looked up by
 * name at every reset or change of columns.
 */
#include "app/uitext.h"
#include "app/gridmodel.h"

#include "app/resethold.h"
#include "text/codepage.h"

namespace quillet::app {
namespace {

// Handheld texts are stored as the handheld's bytes; the grid shows them decoded.

bool isTrue(const Variant& v) {
  // Empty is false and numbers are true when non-zero; text counts as true when it converts to a
  // non-zero number, and text that toFloat rejects with an exception counts as false.
  switch (v.kind()) {
    case Variant::Kind::Empty:
      return false;
    case Variant::Kind::Integer:
      return v.integer() != 0;
    case Variant::Kind::Float:
      return v.floating() != 0.0;
    case Variant::Kind::Text:
      try {
        return v.toFloat() != 0.0;
      } catch (const std::exception&) {
        return false;
      }
  }
  // Reached only if kind() gives a value outside the four kinds handled.
  return false;
}

std::string firstLine(const std::string& s) {
  // Cuts at the first CR or LF, so a memo holding "a\r\nb" shows as "a"; text without a line break
  // comes back whole.
  const std::size_t end = s.find_first_of("\r\n");
  return end == std::string::npos ? s : s.substr(0, end);
}

constexpr const char* kMemoPlaceholder = "(Memo)";
// The vertical header shows this character on the current row only.
constexpr const char* kRowIndicator = "\u25B6";

}  // namespace

ViewTableModel::ViewTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// Both registrations this model made go: its pending reset with ResetHold and its place among the
// data source's listeners.
ViewTableModel::~ViewTableModel() {
  ResetHold::drop(this);
  if (source_) source_->removeListener(this);
}

bool ViewTableModel::held() {
  return ResetHold::keep(this, [this] { dataReset(); });
}

void ViewTableModel::setDataSource(TDataSource* source) {
  // Rebinding the same source does nothing, so no reset; otherwise the listener moves to the new
  // source and the model resets to its rows.
  if (source == source_) return;
  if (source_) source_->removeListener(this);
  source_ = source;
  if (source_) source_->addListener(this);
  dataReset();
}

void ViewTableModel::setFormats(const Formats& formats) {
  // Formats change the text of every cell, so the whole model resets.
  beginResetModel();
  formats_ = formats;
  endResetModel();
}

void ViewTableModel::setColumns(std::vector<GridColumnDef> columns) {
  beginResetModel();
  columns_ = std::move(columns);
  // Fields are looked up again inside the reset, so attached views never see new columns paired
  // with old fields.
  resolveFields();
  endResetModel();
}

void ViewTableModel::setTitle(int column, const QString& title) {
  if (column < 0 || column >= static_cast<int>(columns_.size())) return;
  columns_[static_cast<std::size_t>(column)].title = title;
  // Only the header of that column changes, so no reset is needed; a column out of range is
  // ignored.
  emit headerDataChanged(Qt::Horizontal, column, column);
}

TField* ViewTableModel::field(int column) const {
  if (column < 0 || column >= static_cast<int>(fields_.size())) return nullptr;
  return fields_[static_cast<std::size_t>(column)];
}

void ViewTableModel::resolveFields() {
  // Every column gets a slot, nullptr when no view is bound or the view lacks the field; field()
  // then returns nullptr and that column's cells stay empty.
  fields_.assign(columns_.size(), nullptr);
  TKADaoTable* v = view();
  if (!v) return;
  for (std::size_t i = 0; i < columns_.size(); ++i) fields_[i] = v->FindField(columns_[i].fieldName);
}

int ViewTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int ViewTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

bool ViewTableModel::rowReadable(int row) const {
  const TKADaoTable* v = view();
  // The row must be inside both the model's count and the view's record count, which can differ
  // until the view's notice arrives.
  return v && v->Active() && row >= 0 && row < rows_ && row < v->RecordCount();
}

QString ViewTableModel::displayText(int row, int column) const {
  const TField* f = field(column);
  if (!f) return {};
  switch (f->DataType()) {
    case FieldType::Memo:
      // When the view does not cache memos, a fixed placeholder shows instead of the memo.
      if (!view()->CacheMemos()) return QString::fromLatin1(kMemoPlaceholder);
      // Only the memo's first line shows, decoded from the handheld's bytes.
      return handheldText(firstLine(f->ValueAt(row).toText()));
    case FieldType::Text:
      return handheldText(f->DisplayTextAt(row, formats_));
    default:
      // Other types show the field's display text under the model's formats, converted without
      // handheld decoding.
      return QString::fromStdString(f->DisplayTextAt(row, formats_));
  }
}

QVariant ViewTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !rowReadable(index.row())) return {};
  const TField* f = field(index.column());
  if (!f) return {};
  try {
    const bool boolean = f->DataType() == FieldType::Boolean;
    switch (role) {
      case Qt::DisplayRole:
        // Boolean cells show only their check box, no text.
        if (boolean) return {};
        return displayText(index.row(), index.column());
      case Qt::CheckStateRole:
        if (!boolean) return {};
        return isTrue(f->ValueAt(index.row())) ? Qt::Checked : Qt::Unchecked;
      case Qt::TextAlignmentRole:
        // Integer and Float cells are right-aligned; all others keep the view's default.
        if (f->DataType() == FieldType::Integer || f->DataType() == FieldType::Float)
          return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
      default:
        return {};
    }
  } catch (const std::exception&) {
    return {};  // a value that cannot be shown leaves its cell empty
  }
}

QString ViewTableModel::cellText(int row, int column) const {
  const TField* f = field(column);
  if (!f || !rowReadable(row)) return {};
  QString s;
  try {
    // Booleans, shown by data() only as check boxes, are copied as their display text.
    s = f->DataType() == FieldType::Boolean ? QString::fromStdString(f->DisplayTextAt(row, formats_))
                                            : displayText(row, column);
  } catch (const std::exception&) {
    return {};
  }
  // Tabs and line breaks become spaces, so each copied cell stays one field on one line.
  for (QChar& c : s)
    if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
  return s;
}

QVariant ViewTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Roles other than display are left to the base class.
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= static_cast<int>(columns_.size())) return {};
    return columns_[static_cast<std::size_t>(section)].title;
  }
  // Vertical sections show the row indicator on the current row and nothing elsewhere.
  return section == current_ ? QString::fromUtf8(kRowIndicator) : QString();
}

Qt::ItemFlags ViewTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // No ItemIsEditable: the model is read-only.
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void ViewTableModel::dataReset() {
  if (held()) return;
  beginResetModel();
  const TKADaoTable* v = view();
  // A missing or inactive view gives 0 rows and no current row (-1).
  rows_ = v && v->Active() ? v->RecordCount() : 0;
  current_ = v && v->Active() ? v->RecNo() : -1;
  resolveFields();
  endResetModel();
}

void ViewTableModel::rowInserted(int row) {
  if (held()) return;
  // Insertion at rows_ (appending) is allowed; any row outside 0..rows_ falls back to a full
  // reset.
  if (row < 0 || row > rows_) {
    dataReset();
    return;
  }
  beginInsertRows({}, row, row);
  ++rows_;
  endInsertRows();
}

void ViewTableModel::rowRemoved(int row) {
  if (held()) return;
  if (row < 0 || row >= rows_) {
    dataReset();
    return;
  }
  // These signals bracket Qt's own removal signals, so their listeners act before and after any
  // view of the model hears of it.
  emit removalStarting();
  beginRemoveRows({}, row, row);
  --rows_;
  // Keeps current_ inside the new count: removing a row of five while current is 4 leaves current
  // 3, and removing the only row gives -1.
  if (current_ >= rows_) current_ = rows_ - 1;
  endRemoveRows();
  emit removalDone();
}

void ViewTableModel::rowChanged(int row) {
  if (held()) return;
  // Rows out of range are ignored, as are rows when there are no columns, since index(row, -1)
  // would be invalid.
  if (row < 0 || row >= rows_ || columns_.empty()) return;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ViewTableModel::currentChanged(int row) {
  if (held()) return;
  const int old = current_;
  current_ = row;
  // Both the old and the new row's headers repaint so the indicator moves; viewMoved is emitted
  // even for a row out of range.
  if (old >= 0 && old < rows_) emit headerDataChanged(Qt::Vertical, old, old);
  if (row >= 0 && row < rows_) emit headerDataChanged(Qt::Vertical, row, row);
  emit viewMoved(row);
}

}  // namespace quillet::app
