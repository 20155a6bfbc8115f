#pragma once
// The grids' own dialogs: which columns show and in which order (Ctrl+O), and which index
// orders the view (Ctrl+I). The window owns them; they run through the Dialogs seam.
#include <QDialog>
#include <QString>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;
class QRadioButton;

namespace quillet::app {

// One column as the visible-fields dialog lists it.
struct ColumnChoice {
  int column;  // the model's column
  QString title;
  bool visible;
};

class ChooseColumnsDialog : public QDialog {
  Q_OBJECT

 public:
  ChooseColumnsDialog(const std::vector<ColumnChoice>& columns, QWidget* parent);
  // The columns in the chosen order, each with its check.
  std::vector<ColumnChoice> choice() const;

  QListWidget* list() const { return list_; }
  void moveCurrent(int by);  // Up (-1) and Down (+1)

 private:
  void updateButtons();
  QListWidget* list_;
  QPushButton* up_;
  QPushButton* down_;
  QPushButton* ok_;
};

// One index of a view: the field that orders it, and its title.
struct IndexChoice {
  std::string fieldName;
  QString title;
};

class SelectIndexDialog : public QDialog {
  Q_OBJECT

 public:
  // current: the index in force (-1: none, the view's own order).
  SelectIndexDialog(const std::vector<IndexChoice>& indexes, int current, bool descending, QWidget* parent);
  int chosen() const;  // -1: none chosen
  bool descending() const;

  QListWidget* list() const { return list_; }
  QRadioButton* descendingButton() const { return descending_; }

 private:
  QListWidget* list_;
  QRadioButton* ascending_;
  QRadioButton* descending_;
};

}  // namespace quillet::app
