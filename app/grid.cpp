/*
 * A read-only table view over ViewTableModel that keeps the grid's current row and the store
 * view's record number in step in both directions. When the view moves, viewMoved and model resets
 * call followView to set the grid's row. When the user moves, currentRowChanged calls moveView,
 * which calls SetRecNo. The following_ flag stops each side from echoing the other, and removing_
 * mutes both while a row is removed. Columns are addressed in display (visual) order and mapped to
 * model (logical) columns through the header. widths_ remembers each logical column's width, even
 * while it is hidden. Ctrl keys go to runCommand, and plain keys go to fast lookup when it is on.
 */
#include "app/grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>


namespace quillet::app {

// The model is a Qt child of the grid, so the grid owns and deletes it.
TKADaoDBGrid::TKADaoDBGrid(QWidget* parent) : QTableView(parent), model_(new ViewTableModel(this)) {
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setWordWrap(false);
  setCornerButtonEnabled(false);

  QHeaderView* titles = horizontalHeader();
  titles->setSectionsMovable(true);
  titles->setSectionResizeMode(QHeaderView::Interactive);
  titles->setStretchLastSection(false);
  titles->setHighlightSections(false);
  // A zero minimum lets SetColumns and SetColumnWidth apply a designed width smaller than the
  // style's default minimum instead of having it raised.
  titles->setMinimumSectionSize(0);
  // A title cut by a narrow column still reads from its start.
  titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  // The row indicator column: fixed rows, so that a large table costs nothing to lay out.
  QHeaderView* rows = verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  // Four pixels above the text height leave room for the cell's frame and focus rectangle.
  rows->setDefaultSectionSize(fontMetrics().height() + 4);
  rows->setFixedWidth(16);
  rows->setSectionsClickable(false);

  // When the store view's record pointer moves, the grid's current row follows it.
  connect(model_, &ViewTableModel::viewMoved, this, &TKADaoDBGrid::followView);
  // A row the user picks becomes the view's current record.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) { moveView(current); });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { keepCurrentHighlighted(); });
  // While a row is removed the selection model picks a new current row of its own (the one
  // above); the view's own choice (the row that moved up into the place) is the one shown.
  connect(model_, &ViewTableModel::removalStarting, this, [this] { removing_ = true; });
  connect(model_, &ViewTableModel::removalDone, this, [this] { removing_ = false; });
  // After a reset the grid's current row is the view's again.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { followView(model_->currentRow()); });
  // Only positive sizes are recorded: hiding a section reports a size of 0, and widths_ must keep
  // the width the column had. The bounds check covers signals that arrive before SetColumns has
  // sized widths_.
  connect(titles, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
    if (size > 0 && column >= 0 && column < static_cast<int>(widths_.size()))
      widths_[static_cast<std::size_t>(column)] = size;
  });
}

TKADaoDBGrid::~TKADaoDBGrid() = default;

void TKADaoDBGrid::SetDataSource(TDataSource* source) { model_->setDataSource(source); }

// Maps a display position to the model column shown there, or -1 when the position is outside
// 0..ColumnCount()-1.
int TKADaoDBGrid::logical(int index) const {
  if (index < 0 || index >= ColumnCount()) return -1;
  return horizontalHeader()->logicalIndex(index);
}

// Reports columns in display order, taking widths from widths_ rather than from the header, so a
// hidden column still reports its last real width.
ColumnLayout TKADaoDBGrid::Columns() const {
  ColumnLayout out;
  const QHeaderView* h = horizontalHeader();
  const auto& defs = model_->columns();
  for (int v = 0; v < ColumnCount(); ++v) {
    const int l = h->logicalIndex(v);
    if (l < 0 || l >= static_cast<int>(defs.size())) continue;
    const auto& d = defs[static_cast<std::size_t>(l)];
    out.push_back({d.fieldName, d.title.toStdString(), widths_[static_cast<std::size_t>(l)], !h->isSectionHidden(l)});
  }
  return out;
}

// setColumns resets the model, after which every width is rebuilt from the layout. widths_ is set
// directly, since sectionResized may not fire for an unchanged size.
void TKADaoDBGrid::SetColumns(const ColumnLayout& columns) {
  std::vector<GridColumnDef> defs;
  defs.reserve(columns.size());
  for (const auto& c : columns) defs.push_back({c.fieldName, QString::fromStdString(c.title)});
  model_->setColumns(std::move(defs));

  QHeaderView* h = horizontalHeader();
  const int n = static_cast<int>(columns.size());
  widths_.assign(columns.size(), 0);
  // The header keeps moved sections across a reset of the same size: put them back in order.
  for (int i = 0; i < n; ++i) {
    const int v = h->visualIndex(i);
    // Positions before i already hold logical columns 0..i-1, so logical i sits at position i or
    // later. After the loop, display order equals model order.
    if (v != i && v >= 0) h->moveSection(v, i);
  }
  for (int i = 0; i < n; ++i) {
    const ColumnDesc& c = columns[static_cast<std::size_t>(i)];
    // The section is shown, sized and then hidden as the layout asks. A hidden column therefore
    // keeps its designed width for when it is shown again.
    h->setSectionHidden(i, false);
    h->resizeSection(i, c.width);
    widths_[static_cast<std::size_t>(i)] = c.width;
    h->setSectionHidden(i, !c.visible);
  }
}

// The result is a display position, not a model column. Callers that touch the header or the model
// pass it through logical() first.
int TKADaoDBGrid::ColumnIndex(const std::string& fieldName) const {
  const auto& defs = model_->columns();
  for (int v = 0; v < ColumnCount(); ++v) {
    const int l = logical(v);
    if (l >= 0 && defs[static_cast<std::size_t>(l)].fieldName == fieldName) return v;
  }
  return -1;
}

std::string TKADaoDBGrid::ColumnFieldName(int index) const {
  const int l = logical(index);
  return l < 0 ? std::string() : model_->columns()[static_cast<std::size_t>(l)].fieldName;
}

QString TKADaoDBGrid::ColumnTitle(int index) const {
  const int l = logical(index);
  return l < 0 ? QString() : model_->columns()[static_cast<std::size_t>(l)].title;
}

// Reads widths_, so a hidden column answers with its remembered width rather than 0.
int TKADaoDBGrid::ColumnWidth(int index) const {
  const int l = logical(index);
  return l < 0 ? 0 : widths_[static_cast<std::size_t>(l)];
}

bool TKADaoDBGrid::ColumnVisible(int index) const {
  const int l = logical(index);
  return l >= 0 && !horizontalHeader()->isSectionHidden(l);
}

void TKADaoDBGrid::SetColumnVisible(int index, bool visible) {
  const int l = logical(index);
  if (l >= 0) horizontalHeader()->setSectionHidden(l, !visible);
}

// Both positions are display positions, as QHeaderView::moveSection expects; out-of-range moves
// are ignored.
void TKADaoDBGrid::MoveColumn(int from, int to) {
  if (from < 0 || from >= ColumnCount() || to < 0 || to >= ColumnCount()) return;
  horizontalHeader()->moveSection(from, to);
}

// widths_ is written first, so the width is kept even when the section is hidden and its
// sectionResized reports nothing useful.
void TKADaoDBGrid::SetColumnWidth(int index, int width) {
  const int l = logical(index);
  if (l < 0 || width < 0) return;
  widths_[static_cast<std::size_t>(l)] = width;
  horizontalHeader()->resizeSection(l, width);
}

void TKADaoDBGrid::SetColumnTitle(const std::string& fieldName, const QString& title) {
  const int index = ColumnIndex(fieldName);
  if (index >= 0) model_->setTitle(logical(index), title);
}

// setSectionHidden takes model columns; every column from 0 to ColumnCount()-1 is covered, so
// order does not matter here.
void TKADaoDBGrid::ShowAllColumns() {
  for (int i = 0; i < ColumnCount(); ++i) horizontalHeader()->setSectionHidden(i, false);
}

// The width is the larger of the cell estimate and the title. For example, a date field with a
// 7-pixel '0' gives 18*7+4 = 130; a title 60 pixels wide gives 72; the result is 130.
int TKADaoDBGrid::DefaultColumnWidth(FieldType type, const QString& title) const {
  int characters = 10;
  switch (type) {
    case FieldType::Boolean:
      characters = 5;
      break;
    case FieldType::DateTime:
      characters = 18;
      break;
    default:
      break;
  }
  const int cells = characters * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 4;
  const int heading = horizontalHeader()->fontMetrics().horizontalAdvance(title) + 12;
  return std::max(cells, heading);
}

double TKADaoDBGrid::AverageLetterWidth() const {
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // This is the mean advance of the 52 ASCII letters.
  return fontMetrics().horizontalAdvance(letters) / static_cast<double>(letters.size());
}

int TKADaoDBGrid::ScaledWidth(int designed) const {
  // With a measured average of 6.6 pixels, a designed width of 100 becomes round(100*6.6/5.5) =
  // 120.
  return static_cast<int>(std::lround(designed * AverageLetterWidth() / kDesignedLetterWidth));
}

bool TKADaoDBGrid::ShowMemos() const {
  const TKADaoTable* v = model_->view();
  return v && v->CacheMemos();
}

void TKADaoDBGrid::SetShowMemos(bool on) {
  TKADaoTable* v = model_->view();
  // Memo caching changes only on an active view, and only when the setting actually differs.
  if (!v || !v->Active() || v->CacheMemos() == on) return;
  v->SetCacheMemos(on);
}

bool TKADaoDBGrid::browsing() const {
  const TKADaoTable* v = model_->view();
  // Ctrl commands and fast lookup act only while the view is browsing, never during an edit or
  // insert.
  return v && v->Active() && v->state() == TKADaoTable::State::Browse;
}

// Exceptions from f go to the window's error handler. Without one they are swallowed, so a grid
// command never lets an exception reach Qt's event loop.
void TKADaoDBGrid::guarded(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    if (onError_) onError_(e);
  }
}

void TKADaoDBGrid::keyPressEvent(QKeyEvent* event) {
  // The keypad flag is masked off, so Ctrl with a keypad key counts as a plain Ctrl command. A
  // known Ctrl key is consumed even when runCommand runs nothing because the view is not browsing.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if ((mods == Qt::ControlModifier && runCommand(event->key())) || (fastLookup_ && fastLookupKey(event))) {
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

QItemSelectionModel::SelectionFlags TKADaoDBGrid::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
  if (event && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->modifiers() & Qt::ControlModifier) {
      switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
          // With Shift added, Qt's own rule applies and the highlight is extended as usual.
          if (!(key->modifiers() & Qt::ShiftModifier))
            return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
          break;
        default:
          break;
      }
    }
  }
  return QTableView::selectionCommand(index, event);
}

void TKADaoDBGrid::keepCurrentHighlighted() {
  // Corrections made by the grid itself, and those during a removal, are left alone so the view's
  // choice of row stands.
  if (following_ || removing_) return;
  QItemSelectionModel* selection = selectionModel();
  const QModelIndex current = currentIndex();
  if (!current.isValid() || !selection->hasSelection() || selection->rowIntersectsSelection(current.row(), {}))
    return;
  int nearest = -1;
  // Only each range's ends are candidates, since they are the highlighted rows closest to anything
  // outside the range. For example, with rows 2–4 and 10 highlighted and the current row at 8, the
  // distances are 6, 4, 2 and 2, so 10 wins. On a tie, the first end found is kept.
  for (const QItemSelectionRange& range : selection->selection())
    for (int r : {range.top(), range.bottom()})
      if (nearest < 0 || std::abs(r - current.row()) < std::abs(nearest - current.row())) nearest = r;
  if (nearest < 0) return;
  // NoUpdate moves the current row without touching the highlight.
  selection->setCurrentIndex(model_->index(nearest, current.column()), QItemSelectionModel::NoUpdate);
}

void TKADaoDBGrid::followView(int row) {
  // The guard stops the currentRowChanged that setCurrentIndex emits from calling moveView and
  // writing the row back to the view.
  if (following_) return;
  following_ = true;
  if (row >= 0 && row < model_->rowCount() && ColumnCount() > 0) {
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    // The column is kept unless it is hidden. In that case the first visible column in display
    // order is used, or model column 0 if every column is hidden.
    if (column < 0 || horizontalHeader()->isSectionHidden(column)) {
      column = 0;
      for (int v = 0; v < ColumnCount(); ++v)
        if (ColumnVisible(v)) {
          column = logical(v);
          break;
        }
    }
    const QModelIndex index = model_->index(row, column);
    // The view's record becomes the only highlighted row.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
  }
  following_ = false;
}

void TKADaoDBGrid::moveView(const QModelIndex& current) {
  if (following_ || removing_ || !current.isValid()) return;
  TKADaoTable* v = model_->view();
  // Nothing is written when the view already sits on this record, which avoids a needless
  // SetRecNo.
  if (!v || !v->Active() || v->RecNo() == current.row()) return;
  // This guard keeps the viewMoved that SetRecNo triggers from calling followView back into the
  // selection. A failing SetRecNo is reported through guarded.
  following_ = true;
  guarded([v, row = current.row()] { v->SetRecNo(row); });
  following_ = false;
}

}  // namespace quillet::app
