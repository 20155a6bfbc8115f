#pragma once
// The grids' own dialogs: which columns show and in which order (Ctrl+O), and which index
// orders the view (Ctrl+I). The window owns them; they run through the Dialogs seam.
// Beside them, what the grids' file commands (Ctrl+S, Ctrl+T) keep while the window lives.
#include <QDialog>
#include <QString>
#include <memory>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;
class QRadioButton;
class QTemporaryDir;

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

// What the grids of a window keep for their file commands while the window lives: the folder
// the save dialog last saved in, and the private folders of the files handed to the mail
// program. The mail program reads its file after the hand-over returns, so those folders go
// with the window (when the program closes), not before.
class GridFiles : public QObject {
  Q_OBJECT

 public:
  // The window's own, made on first use.
  static GridFiles& of(QWidget* window);
  ~GridFiles() override;

  // Where the save dialog opens: the folder last saved in while it still is one, else the
  // user's home folder.
  QString saveFolder() const;
  void savedIn(const QString& file);

  // A new folder only the user may enter (0700) in the temporary folder, for a file to
  // mail; empty when none could be made, with the reason in why.
  QString newMailFolder(QString& why);
  // The folder newMailFolder gave last goes, with what is in it (its file was not written).
  void dropLastMailFolder();

 private:
  explicit GridFiles(QObject* window);
  QString saveFolder_;
  std::vector<std::unique_ptr<QTemporaryDir>> mailFolders_;
};

}  // namespace quillet::app
