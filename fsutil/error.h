#pragma once
// The root of every failure the program raises: what() is the whole reason, ready to be
// shown, so no caller needs a second channel (a global "last reason", a flag to query)
// to learn why something failed. Each layer derives its own kinds from it.
#include <stdexcept>
#include <string>

namespace quillet {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file could not be written, read or made; what() says which and why.
class FileError : public Error {
 public:
  FileError(const std::string& message, int errorNumber) : Error(message), errorNumber_(errorNumber) {}
  int errorNumber() const { return errorNumber_; }  // errno of the failed call; 0 when none

 private:
  int errorNumber_;
};

}  // namespace quillet
