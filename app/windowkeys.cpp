// The window's own keys: page switching from anywhere in it (Ctrl+PgDn and Ctrl+PgUp outside
// the grids, which move to their last and first rows by them), and Tab out of a grid, where the
// grid's own Tab would only walk its cells.
#include <QKeyEvent>
#include <QTabWidget>

#include "app/grid.h"
#include "app/mainform.h"

namespace quillet::app {
namespace {

// The grid a key goes to: the grid itself or its viewport; not a cell editor, whose Tab
// finishes the edit and moves to the next cell.
const TKADaoDBGrid* gridReceiving(const QObject* target) {
  if (const auto* grid = qobject_cast<const TKADaoDBGrid*>(target)) return grid;
  if (target) {
    const auto* grid = qobject_cast<const TKADaoDBGrid*>(target->parent());
    if (grid && grid->viewport() == target) return grid;
  }
  return nullptr;
}

}  // namespace

bool TMainForm::navigationKey(QObject* target, const QKeyEvent& key) {
  const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
  const int k = key.key();
  if (mods & Qt::AltModifier || mods & Qt::MetaModifier) return false;
  if (mods & Qt::ControlModifier) {
    const bool shift = mods & Qt::ShiftModifier;
    int step = 0;
    if (k == Qt::Key_Tab) step = shift ? -1 : 1;
    else if (k == Qt::Key_Backtab) step = -1;
    // In a grid Ctrl+PgDn and Ctrl+PgUp are the grid's own (last and first row).
    else if (!shift && k == Qt::Key_PageDown && !gridReceiving(target)) step = 1;
    else if (!shift && k == Qt::Key_PageUp && !gridReceiving(target)) step = -1;
    if (step == 0) return false;
    StepPage(step);
    return true;
  }
  if ((k == Qt::Key_Tab || k == Qt::Key_Backtab) && gridReceiving(target))
    return focusNextPrevChild(k == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
  return false;
}

void TMainForm::StepPage(int step) {
  const int count = MainPageControl->count();
  int index = MainPageControl->currentIndex();
  for (int tried = 0; tried < count; ++tried) {
    index = ((index + step) % count + count) % count;
    if (MainPageControl->isTabVisible(index) && MainPageControl->isTabEnabled(index)) break;
  }
  if (index == MainPageControl->currentIndex()) return;
  MainPageControl->setCurrentIndex(index);
  // The keyboard goes along: to the page's first control that takes Tab focus.
  QWidget* page = MainPageControl->currentWidget();
  for (QWidget* w = page->nextInFocusChain(); w && w != page && page->isAncestorOf(w); w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
  page->setFocus(Qt::TabFocusReason);
}

}  // namespace quillet::app
