#pragma once
// The C library's numeric locale set to one whose decimal separator is a comma, as Qt sets it at
// start for a user of such a locale; the previous one comes back at destruction.
//
//   quillet::fixture::CommaNumericLocale comma;
//   if (!comma.active()) GTEST_SKIP() << comma.why();
#include <string>

namespace quillet::fixture {

class CommaNumericLocale {
 public:
  // Tries the installed comma locales first; where there is none, builds ru_RU.UTF-8 with
  // localedef (once per process) into a temporary folder and loads it from there.
  CommaNumericLocale();
  ~CommaNumericLocale();
  CommaNumericLocale(const CommaNumericLocale&) = delete;
  CommaNumericLocale& operator=(const CommaNumericLocale&) = delete;

  bool active() const { return active_; }
  // Why no comma locale could be had.
  const std::string& why() const { return why_; }

 private:
  std::string previous_;
  bool active_ = false;
  std::string why_;
};

}  // namespace quillet::fixture
