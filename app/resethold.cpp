#include "app/resethold.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quillet::app {

namespace {

int g_holds = 0;
bool g_catchingUp = false;  // a catch-up does its work at once, held or not
std::vector<std::pair<const void*, std::function<void()>>> g_kept;

// Runs and removes the kept catch-ups one by one, so that an error leaves the rest kept.
void runKept() {
  g_catchingUp = true;
  try {
    while (!g_kept.empty()) {
      std::function<void()> catchUp = std::move(g_kept.front().second);
      g_kept.erase(g_kept.begin());
      catchUp();
    }
  } catch (...) {
    g_catchingUp = false;
    throw;
  }
  g_catchingUp = false;
}

}  // namespace

ResetHold::ResetHold() { ++g_holds; }

ResetHold::~ResetHold() {
  try {
    release();
  } catch (...) {
  }
  if (g_holds == 0) {
    while (!g_kept.empty()) {
      try {
        runKept();
      } catch (...) {
      }
    }
  }
}

void ResetHold::release() {
  if (!held_) return;
  held_ = false;
  if (--g_holds == 0) runKept();
}

bool ResetHold::keep(const void* key, std::function<void()> catchUp) {
  if (g_holds == 0 || g_catchingUp) return false;
  const auto known = std::find_if(g_kept.begin(), g_kept.end(), [key](const auto& k) { return k.first == key; });
  if (known == g_kept.end()) g_kept.emplace_back(key, std::move(catchUp));
  return true;
}

void ResetHold::catchUp() { runKept(); }

void ResetHold::drop(const void* key) {
  g_kept.erase(std::remove_if(g_kept.begin(), g_kept.end(), [key](const auto& k) { return k.first == key; }),
               g_kept.end());
}

}  // namespace quillet::app
