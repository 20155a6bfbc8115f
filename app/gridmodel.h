#pragma once
// The grids' table model over a view. It reads a row only when the grid asks for one of its
// cells, so lookups and display texts are worked out for the rows being painted.
#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "store/table.h"

namespace quillet::app {

// One designed column of a grid: the field it shows and its title.
struct GridColumnDef {
  std::string fieldName;
  QString title;
};

// A read-only table model over one data source. Columns are set by the grid; rows follow
// the view through its data source.
class ViewTableModel : public QAbstractTableModel, public DataSourceListener {
  Q_OBJECT

 public:
  explicit ViewTableModel(QObject* parent = nullptr);
  ~ViewTableModel() override;

  // Binds to the data source (nullptr unbinds). Unbind before the data source goes away.
  void setDataSource(TDataSource* source);
  TDataSource* dataSource() const { return source_; }
  TKADaoTable* view() const { return source_ ? &source_->DataSet() : nullptr; }

  void setFormats(const Formats& formats);
  const Formats& formats() const { return formats_; }
  void setColumns(std::vector<GridColumnDef> columns);
  const std::vector<GridColumnDef>& columns() const { return columns_; }
  void setTitle(int column, const QString& title);
  // The field shown in a column, when the view has it.
  TField* field(int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // What a cell shows, as text (check boxes as "True"/"False"); for copying.
  QString cellText(int row, int column) const;
  int currentRow() const { return current_; }

  void dataReset() override;
  void rowInserted(int row) override;
  void rowRemoved(int row) override;
  void rowChanged(int row) override;
  void currentChanged(int row) override;

 signals:
  void viewMoved(int row);
  // Around the removal of a row by the view, before any listener of the model hears of it.
  void removalStarting();
  void removalDone();

 private:
  // True while the grids are held (ResetHold): the model catches up with one reset later.
  bool held();
  void resolveFields();
  bool rowReadable(int row) const;
  QString displayText(int row, int column) const;

  TDataSource* source_ = nullptr;
  std::vector<GridColumnDef> columns_;
  std::vector<TField*> fields_;
  Formats formats_;
  int rows_ = 0;
  int current_ = -1;
};

}  // namespace quillet::app
