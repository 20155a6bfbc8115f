// The grid's Ctrl commands: save and mail the rows, choose and size the columns, the index,
// fast lookup, and the clipboard (copy, cut, paste). What they compute is in analysis/
// (rows out and in); here are the keys, the dialogs and the messages.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <stdexcept>

#include "fsutil/atomicfile.h"
#include "analysis/rowsin.h"
#include "app/dialogs.h"
#include "app/grid.h"
#include "app/griddialogs.h"
#include "text/bilingual.h"

namespace quillet::app {
namespace {

using text::Bilingual;

constexpr Bilingual kSaveTitle{"Save as - export", "Сохранить как - экспорт"};
constexpr Bilingual kCsvFilter{"Comma-separated values (*.csv)", "Значения через запятую (*.csv)"};
constexpr Bilingual kTsvFilter{"Tab-separated text (*.txt *.tsv)", "Текст с табуляциями (*.txt *.tsv)"};
constexpr Bilingual kHtmlFilter{"HTML table (*.html *.htm)", "Таблица HTML (*.html *.htm)"};
constexpr Bilingual kSaved{"%1 rows saved to \"%2\"", "Строк сохранено: %1, файл \"%2\""};
constexpr Bilingual kNotSaved{"The rows could not be saved: %1", "Не удалось сохранить строки: %1"};
constexpr Bilingual kNoMail{"No mail program was found to send the rows. The table is in \"%1\".",
                            "Не найдена почтовая программа для отправки строк. Таблица сохранена в \"%1\"."};
constexpr Bilingual kMailed{"%1 rows handed to the mail program", "Строк передано почтовой программе: %1"};
constexpr Bilingual kCutCaption{"Warning", "Внимание"};
// %1 is the number of selected rows that will be cut.
constexpr Bilingual kCutQuestion{"You are about to cut %1 records!\nThere will be no undo for this operation!\nAre You sure?",
                                 "Вы собираетесь вырезать записей: %1!\nЭту операцию нельзя будет отменить!\nВы уверены?"};
constexpr Bilingual kCut{"%1 rows cut", "Строк вырезано: %1"};
constexpr Bilingual kPasted{"%1 rows pasted", "Строк вставлено: %1"};
constexpr Bilingual kNothingPasted{"Nothing was pasted. Line %1: %2", "Ничего не вставлено. Строка %1: %2"};
constexpr Bilingual kCellCount{"the row has %1 cells, the table %2 columns", "в строке ячеек: %1, столбцов в таблице: %2"};
constexpr Bilingual kBadValue{"\"%1\" does not fit the column %2", "\"%1\" не подходит для столбца %2"};
constexpr Bilingual kExistingId{"a row with ID %1 exists already", "строка с ID %1 уже есть"};
constexpr Bilingual kNoFreeId{"no free ID is left", "свободных ID не осталось"};
constexpr Bilingual kLookupOn{"Fast lookup: type the start of a value", "Быстрый поиск: наберите начало значения"};
constexpr Bilingual kLookupOff{"Fast lookup off", "Быстрый поиск выключен"};
constexpr Bilingual kLookupTyped{"Fast lookup: %1", "Быстрый поиск: %1"};
constexpr Bilingual kNoGuids{"Show GUID's: no GUID columns", "Показ GUID: столбцов GUID нет"};
constexpr Bilingual kPrimaryKey{"ID (primary key)", "ID (первичный ключ)"};
constexpr Bilingual kInsertionOrder{"(order of entry)", "(порядок ввода)"};

// The language is picked on each call, so texts follow a language change made while the program
// runs.
QString t(const Bilingual& b) { return QString::fromUtf8(text::pick(b)); }

// Fast lookup starts anew after this pause between two keys.
constexpr qint64 kLookupPauseMs = 1000;

// The fields a user orders a view by: names, dates, amounts, accounts, categories, currencies.
bool indexable(const std::string& field) {
  // Only these fields are offered in the index dialog, besides ID and the order of entry.
  static const char* const kFields[] = {"NAME", "DATE", "AMOUNT", "RATE", "AccountToName", "AccountFromName",
                                        "Category1Name", "Category2Name", "Category3Name", "Category4Name",
                                        "CurrencyName"};
  for (const char* f : kFields)
    if (field == f) return true;
  return false;
}

QString pasteReason(const analysis::PasteError& e) {
  const QString column = QString::fromStdString(e.column());
  const QString value = QString::fromStdString(e.value());
  switch (e.reason()) {
    // For a cell-count error, the error's value gives the row's cell count and its column gives
    // the table's column count.
    case analysis::PasteError::Reason::CellCount: return t(kCellCount).arg(value, column);
    case analysis::PasteError::Reason::BadValue: return t(kBadValue).arg(value, column);
    case analysis::PasteError::Reason::ExistingId: return t(kExistingId).arg(value);
    case analysis::PasteError::Reason::NoFreeId: return t(kNoFreeId);
  }
  // Fallback for a reason the switch does not name.
  return QString::fromUtf8(e.what());
}

}  // namespace

// Returns true for every command key, even when the view is not browsing, so the key is consumed
// and not passed to QTableView. An exception from a command goes to the error handler.
bool TKADaoDBGrid::runCommand(int key) {
  std::function<void()> command;
  switch (key) {
    case Qt::Key_Delete: command = [this] { DeleteCurrentRecord(); }; break;
    case Qt::Key_C: command = [this] { CopySelectedRows(); }; break;
    case Qt::Key_A: command = [this] { SelectAllRows(); }; break;
    case Qt::Key_N: command = [this] { DeselectAllRows(); }; break;
    case Qt::Key_M: command = [this] { SetShowMemos(!ShowMemos()); }; break;
    case Qt::Key_S: command = [this] { SaveRows(); }; break;
    case Qt::Key_T: command = [this] { MailRows(); }; break;
    case Qt::Key_O: command = [this] { ChooseVisibleColumns(); }; break;
    case Qt::Key_Z: command = [this] { SetAutoSizeColumns(!autoSize_); }; break;
    case Qt::Key_L: command = [this] { SetFastLookup(!fastLookup_); }; break;
    case Qt::Key_G: command = [this] { SetShowGuids(!showGuids_); }; break;
    case Qt::Key_R: command = [this] { SetFrameIndexFields(!frameIndex_); }; break;
    case Qt::Key_I: command = [this] { SelectIndex(); }; break;
    case Qt::Key_X: command = [this] { CutSelectedRows(); }; break;
    case Qt::Key_V: command = [this] { PasteRows(); }; break;
    default: return false;
  }
  if (browsing()) guarded(command);
  return true;
}

// ---------------------------------------------------------------- rows and columns

std::vector<int> TKADaoDBGrid::SelectedRows() const {
  std::vector<int> rows;
  for (const QItemSelectionRange& range : selectionModel()->selection())
    for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(r);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // With nothing highlighted, the current row stands in, if it is a real row.
  if (rows.empty() && model_->currentRow() >= 0 && model_->currentRow() < model_->rowCount())
    rows.push_back(model_->currentRow());
  return rows;
}

std::vector<analysis::RowsColumn> TKADaoDBGrid::VisibleRowsColumns() const {
  std::vector<analysis::RowsColumn> out;
  for (int v = 0; v < ColumnCount(); ++v)
    if (ColumnVisible(v)) out.push_back({ColumnFieldName(v), ColumnTitle(v).toStdString()});
  return out;
}

// One line per row, with cells in display order and hidden columns skipped. Every line, the last
// included, ends in a newline. The result is empty when there are no rows.
QString TKADaoDBGrid::SelectedRowsText() const {
  QString out;
  for (int row : SelectedRows()) {
    bool first = true;
    for (int v = 0; v < ColumnCount(); ++v) {
      if (!ColumnVisible(v)) continue;
      if (!first) out += u'\t';
      first = false;
      // cellText wants a model column, so the display position goes through logical().
      out += model_->cellText(row, logical(v));
    }
    out += u'\n';
  }
  return out;
}

void TKADaoDBGrid::CopySelectedRows() {
  const QString text = SelectedRowsText();
  if (text.isEmpty()) return;
  // The text for other programs, and the exact rows for a paste into a table of the same kind.
  auto* mime = new QMimeData;
  mime->setText(text);
  if (const TKADaoTable* v = model_->view())
    mime->setData(QLatin1String(analysis::kRowsMimeType), QByteArray::fromStdString(analysis::ExactRowsText(*v, SelectedRows())));
  // QClipboard takes ownership of the mime data.
  QGuiApplication::clipboard()->setMimeData(mime);
}

void TKADaoDBGrid::SelectAllRows() { selectAll(); }

void TKADaoDBGrid::DeselectAllRows() { clearSelection(); }

// Acts on the view's current record, not on the highlighted rows.
void TKADaoDBGrid::DeleteCurrentRecord() {
  TKADaoTable* v = model_->view();
  if (!v || !v->Active() || v->IsEmpty() || !dialogs_) return;
  if (!dialogs_->confirm(kConfirmCaption, kDeleteRecordQuestion, Dialogs::Buttons::OkCancel)) return;
  v->Delete();
}

// ---------------------------------------------------------------- save and mail

void TKADaoDBGrid::SaveRows() {
  if (!dialogs_ || !model_->view()) return;
  QFileDialog dialog(window(), t(kSaveTitle));
  dialog.setObjectName(QStringLiteral("RowsSaveDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = {t(kCsvFilter), t(kTsvFilter), t(kHtmlFilter)};
  // Indexed in step with filters; kLayouts below follows the same order.
  static const char* const kSuffixes[] = {"csv", "txt", "html"};
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(QLatin1String(kSuffixes[0]));
  // The lambda captures the stack dialog by reference. Using the dialog as the context object ends
  // the connection when the dialog is destroyed.
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
    const auto i = filters.indexOf(filter);
    if (i >= 0) dialog.setDefaultSuffix(QLatin1String(kSuffixes[i]));
  });
  GridFiles& files = GridFiles::of(window());
  dialog.setDirectory(files.saveFolder());
  dialog.selectFile(QString::fromStdString(model_->view()->TableName()) + QStringLiteral(".csv"));
  if (!dialogs_->runFileDialog(dialog) || dialog.selectedFiles().isEmpty()) return;
  // A filter not in the list falls back to the first, CSV.
  const auto chosen = std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter()));
  static const analysis::RowsLayout kLayouts[] = {analysis::RowsLayout::CommaSeparated,
                                                  analysis::RowsLayout::TabSeparated, analysis::RowsLayout::Html};
  const QString file = dialog.selectedFiles().front();
  // The folder is remembered only after a successful write.
  if (WriteRowsFile(file, kLayouts[chosen])) files.savedIn(file);
}

// RowsText writes every row of the view, not just the selection. The count in the status text is
// therefore RecordCount.
bool TKADaoDBGrid::WriteRowsFile(const QString& path, analysis::RowsLayout layout) {
  const TKADaoTable* v = model_->view();
  if (!v) return false;
  try {
    WriteFileAtomically(QFile::encodeName(path).toStdString(),
                                 analysis::RowsText(*v, VisibleRowsColumns(), formats(), layout));
  } catch (const std::exception& e) {
    // The failure is wrapped in the not-saved message and reported through the error handler, not
    // thrown, so SaveRows can simply see false.
    if (onError_) onError_(std::runtime_error(t(kNotSaved).arg(QString::fromUtf8(e.what())).toStdString()));
    return false;
  }
  status(t(kSaved).arg(v->RecordCount()).arg(QDir::toNativeSeparators(path)));
  return true;
}

void TKADaoDBGrid::MailRows() {
  const TKADaoTable* v = model_->view();
  if (!dialogs_ || !v) return;
  // A private file in a private folder of its own, kept while the window lives: the mail
  // program reads the file after this returns.
  QString why;
  GridFiles& files = GridFiles::of(window());
  const QString folder = files.newMailFolder(why);
  // This throws rather than reports: the caller's guarded passes the exception to the error
  // handler.
  if (folder.isEmpty()) throw std::runtime_error(t(kNotSaved).arg(why).toStdString());
  const std::string path = QFile::encodeName(folder).toStdString() + "/" + v->TableName() + ".html";
  try {
    // Mode 0600 keeps the file readable by its owner only.
    WriteFileAtomically(path, analysis::RowsText(*v, VisibleRowsColumns(), formats(), analysis::RowsLayout::Html),
                        static_cast<mode_t>(0600));
  } catch (...) {
    // A failed write removes the folder just made for it, then lets the error continue to the
    // caller.
    files.dropLastMailFolder();
    throw;
  }
  if (!dialogs_->mailDocument(path)) {
    // The file is kept and its path given, so the user can send it by hand.
    if (onError_) onError_(std::runtime_error(t(kNoMail).arg(QString::fromStdString(path)).toStdString()));
    return;
  }
  status(t(kMailed).arg(v->RecordCount()));
}

// ---------------------------------------------------------------- columns

void TKADaoDBGrid::ChooseVisibleColumns() {
  if (!dialogs_) return;
  std::vector<ColumnChoice> columns;
  // Each entry carries the model column, so the dialog's order can be applied regardless of the
  // current display order.
  for (int v = 0; v < ColumnCount(); ++v) columns.push_back({logical(v), ColumnTitle(v), ColumnVisible(v)});
  ChooseColumnsDialog dialog(columns, window());
  if (!dialogs_->runDialog(dialog)) return;
  QHeaderView* h = horizontalHeader();
  int to = 0;
  for (const ColumnChoice& c : dialog.choice()) {
    // The dialog's list is the new display order. Each chosen column is moved into the next
    // position, `to`. For example, choosing model columns 2, 0, 1 moves 2 to position 0, then 0 to
    // position 1, and 1 is already at position 2.
    const int from = h->visualIndex(c.column);
    if (from < 0) continue;
    if (from != to) h->moveSection(from, to);
    h->setSectionHidden(c.column, !c.visible);
    ++to;
  }
}

void TKADaoDBGrid::SetAutoSizeColumns(bool on) {
  if (on == autoSize_) return;
  QHeaderView* h = horizontalHeader();
  if (!on) {
    autoSize_ = false;
    // Turning it off restores the widths taken when it was turned on. Columns added since then
    // keep their current width.
    for (std::size_t l = 0; l < widthsBeforeAutoSize_.size() && l < widths_.size(); ++l)
      h->resizeSection(static_cast<int>(l), widthsBeforeAutoSize_[l]);
    return;
  }
  // The snapshot is taken first, because each resizeSection below fires sectionResized, which
  // overwrites widths_.
  widthsBeforeAutoSize_ = widths_;
  autoSize_ = true;
  // The rows on screen only: a fit that reads every row would cost a scan of the table.
  const int top = std::max(0, rowAt(0));
  int bottom = rowAt(viewport()->height() - 1);
  // rowAt gives -1 when the rows end above the viewport's bottom, so the last row is used. An
  // empty table gives -1 and no rows are read.
  if (bottom < 0) bottom = model_->rowCount() - 1;
  const int check = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
  const int margin = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
  // l is a model column, as the header's section and hidden tests expect.
  for (int l = 0; l < ColumnCount(); ++l) {
    if (h->isSectionHidden(l)) continue;
    int width = h->fontMetrics().horizontalAdvance(model_->headerData(l, Qt::Horizontal, Qt::DisplayRole).toString()) + margin + 8;
    const TField* f = model_->field(l);
    for (int r = top; r <= bottom; ++r) {
      // A Boolean cell shows a check box, so its width is the style's indicator width rather than
      // text.
      const int cell = f && f->DataType() == FieldType::Boolean
                           ? check
                           : fontMetrics().horizontalAdvance(model_->data(model_->index(r, l), Qt::DisplayRole).toString());
      width = std::max(width, cell + margin);
    }
    h->resizeSection(l, width);
  }
}

void TKADaoDBGrid::SetFrameIndexFields(bool on) {
  frameIndex_ = on;
  // Only a repaint is needed; paintEvent reads the flag.
  viewport()->update();
}

void TKADaoDBGrid::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  if (!frameIndex_) return;
  // The frame goes on the column bound to the ordering field. If no column shows that field,
  // logical(-1) gives -1 and nothing is drawn.
  const int column = ColumnIndex(IndexFieldName());
  const int l = logical(column);
  if (l < 0 || horizontalHeader()->isSectionHidden(l) || model_->rowCount() == 0) return;
  QPainter painter(viewport());
  painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
  const int x = columnViewportPosition(l);
  // The top is clamped to the viewport when the first row has scrolled above it. The bottom stops
  // at the viewport or at the last row, whichever comes first.
  const int top = std::max(0, rowViewportPosition(0));
  const int last = model_->rowCount() - 1;
  const int bottom = std::min(viewport()->height(), rowViewportPosition(last) + rowHeight(last));
  painter.drawRect(QRect(x + 1, top + 1, columnWidth(l) - 2, bottom - top - 2));
}

// ---------------------------------------------------------------- index

std::string TKADaoDBGrid::IndexFieldName() const {
  const TKADaoTable* v = model_->view();
  if (!v) return {};
  if (!v->OrderField().empty()) return v->OrderField();
  // A view without an order field and without an ID field yields an empty name, and no column is
  // framed.
  return v->FindField("ID") ? "ID" : std::string();
}

void TKADaoDBGrid::SetIndex(const std::string& fieldName, bool descending) {
  TKADaoTable* v = model_->view();
  if (!v) return;
  v->SetOrder(fieldName, descending);
  const int column = ColumnIndex(fieldName);
  QHeaderView* h = horizontalHeader();
  // The sort indicator is shown only when a column displays the ordering field. An empty field
  // name clears it.
  h->setSortIndicatorShown(column >= 0);
  if (column >= 0) h->setSortIndicator(logical(column), descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TKADaoDBGrid::SelectIndex() {
  const TKADaoTable* v = model_->view();
  if (!dialogs_ || !v) return;
  std::vector<IndexChoice> indexes;
  // The first entry, with an empty field name, stands for the view's order of entry.
  indexes.push_back({std::string(), t(kInsertionOrder)});
  if (v->FindField("ID")) indexes.push_back({"ID", t(kPrimaryKey)});
  for (int c = 0; c < ColumnCount(); ++c)
    if (indexable(ColumnFieldName(c)) && v->FindField(ColumnFieldName(c)))
      indexes.push_back({ColumnFieldName(c), ColumnTitle(c)});
  int current = 0;
  for (std::size_t i = 0; i < indexes.size(); ++i)
    if (indexes[i].fieldName == v->OrderField()) current = static_cast<int>(i);
  SelectIndexDialog dialog(indexes, current, v->OrderDescending(), window());
  if (!dialogs_->runDialog(dialog) || dialog.chosen() < 0) return;
  SetIndex(indexes[static_cast<std::size_t>(dialog.chosen())].fieldName, dialog.descending());
}

// ---------------------------------------------------------------- fast lookup, GUIDs

void TKADaoDBGrid::SetFastLookup(bool on) {
  fastLookup_ = on;
  // Clearing the typed text makes each switch start with a fresh search.
  lookupText_.clear();
  status(t(on ? kLookupOn : kLookupOff));
}

bool TKADaoDBGrid::fastLookupKey(QKeyEvent* event) {
  // Keys with a modifier are left to Qt. A false return also lets non-printing keys such as arrows
  // go on to QTableView.
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  if (event->key() == Qt::Key_Escape) {
    lookupText_.clear();
    status(t(kLookupOn));
    return true;
  }
  if (event->key() == Qt::Key_Backspace) {
    lookupText_.chop(1);
  } else {
    const QString typed = event->text();
    if (typed.isEmpty() || !typed.at(0).isPrint()) return false;
    // A pause longer than kLookupPauseMs starts a new search. For example, "b" then "a" typed
    // quickly searches for "ba"; a further "c" after 1.5 seconds searches for "c".
    if (lookupTyped_.isValid() && lookupTyped_.elapsed() > kLookupPauseMs) lookupText_.clear();
    lookupText_ += typed;
  }
  // Backspace also restarts the pause timer.
  lookupTyped_.start();
  status(t(kLookupTyped).arg(lookupText_));
  // Even with nothing to search, or with the view not browsing, the key is consumed so it does not
  // reach QTableView.
  if (lookupText_.isEmpty() || !browsing()) return true;
  const QModelIndex current = currentIndex();
  const int column = current.isValid() ? current.column() : logical(0);
  // This is a linear scan from the first row in the current column, case-insensitive. The first
  // match becomes current, and that move travels to the view through moveView.
  for (int r = 0; r < model_->rowCount(); ++r) {
    if (model_->cellText(r, column).startsWith(lookupText_, Qt::CaseInsensitive)) {
      setCurrentIndex(model_->index(r, column));
      break;
    }
  }
  return true;
}

void TKADaoDBGrid::SetShowGuids(bool on) {
  // Only the flag changes; the status line says there are no GUID columns to show.
  showGuids_ = on;
  status(t(kNoGuids));
}

// ---------------------------------------------------------------- cut and paste

void TKADaoDBGrid::CutSelectedRows() {
  TKADaoTable* v = model_->view();
  if (!dialogs_ || !v || !v->Active() || v->IsEmpty()) return;
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  const QString question = t(kCutQuestion).arg(rows.size());
  // Only an explicit Yes goes ahead; No and Cancel both stop.
  if (dialogs_->warnYesNoCancel(text::pick(kCutCaption), question.toStdString()) != Dialogs::Answer::Yes) return;
  // The rows go to the clipboard before they are deleted, so a cut can be pasted back.
  CopySelectedRows();
  analysis::DeleteRows(*v, rows);
  status(t(kCut).arg(rows.size()));
  // Lets the window refresh its lookup boxes and filter after rows change.
  if (onRowsChanged_) onRowsChanged_();
}

void TKADaoDBGrid::PasteRows() {
  TKADaoTable* v = model_->view();
  if (!v || !v->Active()) return;
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime) return;
  std::string text;
  bool exact = false;
  if (mime->hasFormat(QLatin1String(analysis::kRowsMimeType))) {
    const QByteArray rows = mime->data(QLatin1String(analysis::kRowsMimeType));
    // The exact form is used only when it names this view's table; otherwise the plain text is
    // pasted under the visible columns.
    if (analysis::ExactRowsTable(std::string_view(rows.constData(), static_cast<std::size_t>(rows.size()))) ==
        v->TableName()) {
      text = rows.toStdString();
      exact = true;
    }
  }
  if (!exact) text = mime->text().toStdString();
  if (text.empty()) return;
  int pasted = 0;
  try {
    pasted = analysis::PasteRows(*v, text, exact, VisibleRowsColumns(), formats());
  } catch (const analysis::PasteError& e) {
    // A PasteError means nothing was pasted. It is reported with its line and reason. Other
    // exceptions travel on to guarded.
    if (onError_) onError_(std::runtime_error(t(kNothingPasted).arg(e.line()).arg(pasteReason(e)).toStdString()));
    return;
  }
  status(t(kPasted).arg(pasted));
  if (onRowsChanged_) onRowsChanged_();
}

}  // namespace quillet::app
