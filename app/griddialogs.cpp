/*
 * Builds the grids' two dialogs and the state a window's grid file commands keep.
 * ChooseColumnsDialog lists each column as a checkable item that carries its model column under a
 * user role, lets Up and Down move the current item, and choice() reads the list back in its new
 * order. Ok stays disabled while no item is checked. SelectIndexDialog lists index titles beside
 * an ascending/descending pair, and chosen() and descending() read its current row and radio
 * state. GridFiles is found, or made, as a direct child of a window; it remembers the folder last
 * saved in and holds mail folders as QTemporaryDir objects.
 */
#include "app/griddialogs.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "text/bilingual.h"

namespace quillet::app {
namespace {

constexpr text::Bilingual kChooseTitle{"Choose Visible Fields", "Выбор видимых полей"};
constexpr text::Bilingual kUp{"&Up", "В&верх"};
constexpr text::Bilingual kDown{"&Down", "В&низ"};
constexpr text::Bilingual kIndexTitle{"Select Index", "Выбор индекса"};
constexpr text::Bilingual kAscending{"&Ascending", "По &возрастанию"};
constexpr text::Bilingual kDescending{"&Descending", "По &убыванию"};

// Converts the text that text::pick returns for a pair from UTF-8; the dialogs call it while being
// built, so their texts are fixed at construction.
QString t(const text::Bilingual& b) { return QString::fromUtf8(text::pick(b)); }

// The role under which each column item keeps its model column, so the number travels with the
// item when it is moved and choice() can read it back.
constexpr int kColumnRole = Qt::UserRole;

}  // namespace

ChooseColumnsDialog::ChooseColumnsDialog(const std::vector<ColumnChoice>& columns, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)) {
  setObjectName(QStringLiteral("ChooseColumnsDialog"));
  setWindowTitle(t(kChooseTitle));
  list_->setObjectName(QStringLiteral("ColumnList"));
  // Items are added in the order given, and that order, not the column numbers, is the list's
  // starting order.
  for (const ColumnChoice& c : columns) {
    auto* item = new QListWidgetItem(c.title, list_);
    // There is no ItemIsEditable flag: an item can be checked and moved but its title cannot be
    // renamed.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
    item->setData(kColumnRole, c.column);
  }
  up_ = new QPushButton(t(kUp), this);
  up_->setObjectName(QStringLiteral("UpButton"));
  down_ = new QPushButton(t(kDown), this);
  down_->setObjectName(QStringLiteral("DownButton"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Kept so that updateButtons can disable Ok while nothing is checked.
  ok_ = buttons->button(QDialogButtonBox::Ok);

  auto* side = new QVBoxLayout;
  side->addWidget(up_);
  side->addWidget(down_);
  side->addStretch(1);
  auto* body = new QHBoxLayout;
  body->addWidget(list_, 1);
  body->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addWidget(buttons);

  connect(up_, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
  connect(down_, &QPushButton::clicked, this, [this] { moveCurrent(1); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
  // itemChanged covers check toggles, which decide whether Ok may be pressed.
  connect(list_, &QListWidget::itemChanged, this, [this] { updateButtons(); });
  // Makes the first item current so Up and Down have a row to act on; with an empty list the row
  // stays -1 and Up, Down and Ok all stay disabled.
  if (list_->count() > 0) list_->setCurrentRow(0);
  updateButtons();
}

// Moves the current item one place: takeItem removes it and insertItem puts it back at row+by, so
// row 2 with by -1 ends at row 1. With no current row, Up on the first row or Down on the last,
// nothing happens. setCurrentRow keeps the moved item current, so repeated presses keep moving it,
// and its signal refreshes the buttons.
void ChooseColumnsDialog::moveCurrent(int by) {
  const int row = list_->currentRow();
  const int to = row + by;
  if (row < 0 || to < 0 || to >= list_->count()) return;
  QListWidgetItem* item = list_->takeItem(row);
  list_->insertItem(to, item);
  list_->setCurrentRow(to);
}

void ChooseColumnsDialog::updateButtons() {
  const int row = list_->currentRow();
  up_->setEnabled(row > 0);
  // Down needs a row below: with three items it is enabled on row 1 and disabled on row 2.
  down_->setEnabled(row >= 0 && row + 1 < list_->count());
  // A grid without a single column could not be chosen from again.
  bool any = false;
  for (int i = 0; i < list_->count(); ++i) any = any || list_->item(i)->checkState() == Qt::Checked;
  ok_->setEnabled(any);
}

std::vector<ColumnChoice> ChooseColumnsDialog::choice() const {
  std::vector<ColumnChoice> out;
  for (int i = 0; i < list_->count(); ++i) {
    const QListWidgetItem* item = list_->item(i);
    // The column comes from the stored role rather than the row, so a moved item keeps its model
    // column.
    out.push_back({item->data(kColumnRole).toInt(), item->text(), item->checkState() == Qt::Checked});
  }
  return out;
}

SelectIndexDialog::SelectIndexDialog(const std::vector<IndexChoice>& indexes, int current, bool descending,
                                     QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)) {
  setObjectName(QStringLiteral("SelectIndexDialog"));
  setWindowTitle(t(kIndexTitle));
  list_->setObjectName(QStringLiteral("IndexList"));
  // Rows follow the positions in indexes, so chosen() is a position in the caller's vector.
  for (const IndexChoice& i : indexes) new QListWidgetItem(i.title, list_);
  // A current outside the list, -1 included, falls back to row 0; with an empty list no row
  // becomes current and chosen() gives -1.
  list_->setCurrentRow(current >= 0 && current < list_->count() ? current : 0);
  ascending_ = new QRadioButton(t(kAscending), this);
  ascending_->setObjectName(QStringLiteral("AscendingButton"));
  descending_ = new QRadioButton(t(kDescending), this);
  descending_->setObjectName(QStringLiteral("DescendingButton"));
  (descending ? descending_ : ascending_)->setChecked(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* direction = new QHBoxLayout;
  direction->addWidget(ascending_);
  direction->addWidget(descending_);
  direction->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(direction);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A double-click accepts with the clicked item, already made current by the click, as the
  // choice.
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

int SelectIndexDialog::chosen() const { return list_->currentRow(); }

bool SelectIndexDialog::descending() const { return descending_->isChecked(); }

GridFiles::GridFiles(QObject* window) : QObject(window) { setObjectName(QStringLiteral("GridFiles")); }

GridFiles::~GridFiles() = default;  // the mail folders go with their files

GridFiles& GridFiles::of(QWidget* window) {
  // Only direct children are searched, so a GridFiles under a nested widget is not taken for the
  // window's; the first call makes one parented to the window, which deletes it with itself.
  if (auto* files = window->findChild<GridFiles*>(QString(), Qt::FindDirectChildrenOnly)) return *files;
  return *new GridFiles(window);
}

QString GridFiles::saveFolder() const {
  // A remembered folder that no longer exists or is no longer a directory falls back to the home
  // folder.
  if (!saveFolder_.isEmpty() && QFileInfo(saveFolder_).isDir()) return saveFolder_;
  return QDir::homePath();
}

// Keeps the absolute folder of the saved file: /home/u/out.csv gives /home/u.
void GridFiles::savedIn(const QString& file) { saveFolder_ = QFileInfo(file).absolutePath(); }

QString GridFiles::newMailFolder(QString& why) {
  // QTemporaryDir replaces the XXXXXX tail with a unique one; the object owns the folder and
  // removes it with its contents when destroyed.
  auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quillet-mail-XXXXXX"));
  if (!folder->isValid()) {
    why = folder->errorString();
    return {};
  }
  // Held in the vector so the folder stays while the GridFiles lives; the path is then read from
  // the vector's last element, since folder is empty after the move.
  mailFolders_.push_back(std::move(folder));
  return mailFolders_.back()->path();
}

void GridFiles::dropLastMailFolder() {
  // Does nothing when no folder is held.
  if (!mailFolders_.empty()) mailFolders_.pop_back();  // QTemporaryDir removes it
}

}  // namespace quillet::app
