// The hold that lets the grids catch up once after the store's opening or an import.
#include <gtest/gtest.h>

#include <string>

#include "app/resethold.h"

namespace quillet::app {
namespace {

// A listener as the grids are: told of changes, it either works at once or leaves a
// catch-up with the hold. Each piece of work writes its letter into `done`.
struct Listener {
  std::string& done;
  char letter;
  void told() {
    if (!ResetHold::keep(this, [this] { done += letter; })) done += letter;
  }
};

TEST(ResetHold, ListenersCatchUpOnceEachInTheOrderTheyWereFirstTold) {
  std::string done;
  Listener a{done, 'a'}, b{done, 'b'};
  a.told();
  EXPECT_EQ(done, "a") << "without a hold the work is done at once";
  done.clear();
  {
    ResetHold outer;
    {
      ResetHold inner;
      b.told();
      a.told();
      b.told();
    }
    EXPECT_EQ(done, "") << "an inner hold's end is not the last";
    outer.release();
    EXPECT_EQ(done, "ba");
  }
  EXPECT_EQ(done, "ba") << "released once, the destructor runs nothing again";
}

TEST(ResetHold, CatchUpRunsNowAndTheHoldGoesOnAndADroppedListenerIsForgotten) {
  std::string done;
  Listener a{done, 'a'}, b{done, 'b'};
  ResetHold hold;
  a.told();
  ResetHold::catchUp();
  EXPECT_EQ(done, "a");
  b.told();
  a.told();
  ResetHold::drop(&a);  // a goes away: its catch-up must not run
  hold.release();
  EXPECT_EQ(done, "ab");
}

TEST(ResetHold, ACatchUpThatIsToldAgainWorksAtOnceInsteadOfBeingKeptForEver) {
  std::string done;
  struct Echo {
    std::string& done;
    int told = 0;
    void tell() {
      ++told;
      if (!ResetHold::keep(this, [this] { tell(); done += 'e'; })) done += 'n';
    }
  } echo{done};
  ResetHold hold;
  echo.tell();
  ResetHold::catchUp();  // the catch-up tells the listener again while still held
  EXPECT_EQ(done, "ne");
  EXPECT_EQ(echo.told, 2);
}

}  // namespace
}  // namespace quillet::app
