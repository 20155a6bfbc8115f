#pragma once
// Grids over the store's table views: navigation, column collection and the Ctrl commands.
#include <QTableView>
#include <functional>
#include <string>
#include <vector>

#include <QElapsedTimer>

#include "analysis/rowsout.h"
#include "app/columnlayout.h"
#include "app/gridmodel.h"
#include "store/table.h"

namespace quillet::app {

class Dialogs;

// The grid: navigates and shows rows, never edits. Its column collection (order, titles,
// widths, visibility) is what the settings store and the designed layout restore.
class TKADaoDBGrid : public QTableView {
  Q_OBJECT

 public:
  explicit TKADaoDBGrid(QWidget* parent = nullptr);
  ~TKADaoDBGrid() override;

  // What the grid needs of the window: the deletion question and the error display.
  void setDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }
  void setErrorHandler(std::function<void(const std::exception&)> handler) { onError_ = std::move(handler); }
  // The status bar's text, and what runs after Ctrl+X or Ctrl+V changed rows (the window's
  // lookup boxes and filter refresh).
  void setStatusHandler(std::function<void(const QString&)> handler) { onStatus_ = std::move(handler); }
  void setRowsChangedHandler(std::function<void()> handler) { onRowsChanged_ = std::move(handler); }

  void SetDataSource(TDataSource* source);
  TDataSource* DataSource() const { return model_->dataSource(); }
  ViewTableModel* Model() const { return model_; }
  void SetFormats(const Formats& formats) { model_->setFormats(formats); }

  // Column collection in display order.
  int ColumnCount() const { return model_->columnCount(); }
  ColumnLayout Columns() const;
  void SetColumns(const ColumnLayout& columns);
  // Index of the first column bound to the field, or -1.
  int ColumnIndex(const std::string& fieldName) const;
  std::string ColumnFieldName(int index) const;
  QString ColumnTitle(int index) const;
  int ColumnWidth(int index) const;
  bool ColumnVisible(int index) const;
  void SetColumnVisible(int index, bool visible);
  void MoveColumn(int from, int to);
  void SetColumnWidth(int index, int width);
  // Sets the title of the first column bound to the field.
  void SetColumnTitle(const std::string& fieldName, const QString& title);
  void ShowAllColumns();
  // Width the grid gives a column of this kind of field when the design leaves it open.
  int DefaultColumnWidth(FieldType type, const QString& title) const;
  // A designed width, in pixels of the designed 8-point font, in pixels of the grid's font:
  // scaled by the ratio of the average letter widths, so order and proportions stay.
  int ScaledWidth(int designed) const;
  // Average width of a letter (A-Z, a-z) in the grid's font, and in the designed font.
  double AverageLetterWidth() const;
  static constexpr double kDesignedLetterWidth = 5.5;

  // Memo display of the view (Ctrl+M).
  bool ShowMemos() const;
  void SetShowMemos(bool on);

  // Grid commands of the keyboard.
  void DeleteCurrentRecord();        // Ctrl+Delete, after "Delete record?"
  QString SelectedRowsText() const;  // Ctrl+C: selected rows (else the current row), tab-separated
  void CopySelectedRows();
  void SelectAllRows();              // Ctrl+A
  void DeselectAllRows();            // Ctrl+N
  // The rows the commands act on, as view rows in view order: the highlighted rows, else
  // the current row.
  std::vector<int> SelectedRows() const;
  // The visible columns in display order, with their titles, as Ctrl+S writes them.
  std::vector<analysis::RowsColumn> VisibleRowsColumns() const;

  // Ctrl+S: the save dialog, then WriteRowsFile. Ctrl+T: the rows as an HTML file handed to
  // the mail program.
  void SaveRows();
  // Writes every row of the view in the grid's order under the visible columns; tells the
  // status bar the file and the row count; an error box on failure. True when written.
  bool WriteRowsFile(const QString& path, analysis::RowsLayout layout);
  void MailRows();
  // Ctrl+O: the visible-fields dialog; its choice is the column layout.
  void ChooseVisibleColumns();
  // Ctrl+Z: columns fitted to their titles and the values on screen, or back to the widths before.
  bool AutoSizeColumns() const { return autoSize_; }
  void SetAutoSizeColumns(bool on);
  // Ctrl+L: typing moves to the first row whose current column starts with the typed text.
  bool FastLookup() const { return fastLookup_; }
  void SetFastLookup(bool on);
  const QString& LookupText() const { return lookupText_; }
  // Ctrl+G: the store has no GUID columns; the switch only says so.
  bool ShowGuids() const { return showGuids_; }
  void SetShowGuids(bool on);
  // Ctrl+R: a frame around the cells of the current index's column.
  bool FrameIndexFields() const { return frameIndex_; }
  void SetFrameIndexFields(bool on);
  // Ctrl+I: the index dialog; the index in force orders the view.
  void SelectIndex();
  // The field of the index in force: the chosen one, else the primary key ID (empty when
  // the view has none).
  std::string IndexFieldName() const;
  // Orders the view by a field (empty: the view's own order); shown as the sort indicator.
  void SetIndex(const std::string& fieldName, bool descending);
  // Ctrl+X: asks, copies and deletes the rows. Ctrl+V: inserts the clipboard's rows.
  void CutSelectedRows();
  void PasteRows();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // Qt's own type-to-find is replaced by fast lookup (Ctrl+L): off, typing moves nothing.
  void keyboardSearch(const QString&) override {}
  // Keyboard moves with Ctrl move the highlight with the current row: the row you see is the
  // row the commands act on.
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override;

 private:
  int logical(int index) const;
  bool browsing() const;
  void followView(int row);
  void moveView(const QModelIndex& current);
  // A current row outside a non-empty highlight moves to the nearest highlighted row.
  void keepCurrentHighlighted();
  void guarded(const std::function<void()>& f);
  // A Ctrl command of the grid; false when the key is none.
  bool runCommand(int key);
  bool fastLookupKey(QKeyEvent* event);
  void status(const QString& text) const {
    if (onStatus_) onStatus_(text);
  }
  const Formats& formats() const { return model_->formats(); }

  ViewTableModel* model_;
  std::vector<int> widths_;  // per model column; kept while a column is hidden
  Dialogs* dialogs_ = nullptr;
  std::function<void(const std::exception&)> onError_;
  std::function<void(const QString&)> onStatus_;
  std::function<void()> onRowsChanged_;
  bool autoSize_ = false;
  std::vector<int> widthsBeforeAutoSize_;
  bool fastLookup_ = false;
  QString lookupText_;
  QElapsedTimer lookupTyped_;
  bool showGuids_ = false;
  bool frameIndex_ = false;
  bool following_ = false;
  bool removing_ = false;
};

}  // namespace quillet::app
