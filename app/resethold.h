#pragma once
// While a ResetHold lives, the grids and their navigators take no notice of their views one
// change at a time: each that was told of a change catches up once, at catchUp() or when the
// last hold ends. Opening the store opens every view and then filters the transactions; without the
// hold the transaction grid would read the row ids of the whole table, only to read the
// filtered ones a moment later.
#include <functional>

namespace quillet::app {

class ResetHold {
 public:
  ResetHold();
  // Runs what is still kept when this is the last hold; a catch-up's error is dropped here
  // (call release() where it must be seen).
  ~ResetHold();
  ResetHold(const ResetHold&) = delete;
  ResetHold& operator=(const ResetHold&) = delete;

  // Ends this hold at once; when it was the last, runs the catch-ups in the order they were
  // first kept. A catch-up's error passes through, and the ones after it still run later
  // (at the destructor).
  void release();

  // While any hold lives: keeps catchUp for the end, once per key, and answers true. The
  // listener then skips its own work. Otherwise false.
  static bool keep(const void* key, std::function<void()> catchUp);
  // The key's object goes away: its catch-up is dropped.
  static void drop(const void* key);
  // Runs what is kept now, the holds staying: for work that needs the controls current
  // (the filter refresh shows and hides the grid's columns).
  static void catchUp();

 private:
  bool held_ = true;
};

}  // namespace quillet::app
