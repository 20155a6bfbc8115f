#pragma once
// Converting the store's transactions to a finance format and writing the file.
#include <cstddef>
#include <string>
#include <string_view>

#include "fsutil/error.h"
#include "interchange/formats.h"

namespace quillet {
class TDM;
}

namespace quillet::interchange {

// The output could not be written; what() says why, naming the file.
class OutputError : public Error {
 public:
  using Error::Error;
};

// Writes the bytes whole: to standard output for "-", otherwise to a new private (0600)
// temporary file beside the target that is synced and renamed over it, so the target is either the
// old file or the whole new one (a symbolic link at the target is replaced, not followed).
// A target that exists and is not a regular file is refused. Raises OutputError.
void WriteOutput(const std::string& path, std::string_view bytes);

struct Converted {
  std::size_t transactions = 0;
  std::size_t bytes = 0;
};

// Reads the transactions that match the filter expression (all when empty), writes them in
// the format to path, and says how many were written. The store is only read. Raises the
// store's errors and OutputError.
Converted ConvertStore(TDM& dm, Format format, const std::string& filterExpression, const std::string& path);

}  // namespace quillet::interchange
