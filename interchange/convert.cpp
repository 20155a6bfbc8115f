#include "interchange/convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fsutil/atomicfile.h"
#include "interchange/book.h"

namespace quillet::interchange {
namespace {

bool writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

[[noreturn]] void fail(const std::string& path, int error) {
  throw OutputError("Cannot write " + path + ": " + std::strerror(error));
}

}  // namespace

void WriteOutput(const std::string& path, std::string_view bytes) {
  if (path == "-") {
    std::fflush(stdout);
    if (!writeAll(STDOUT_FILENO, bytes)) fail("standard output", errno);
    return;
  }
  if (path.empty()) throw OutputError("Cannot write a file without a name");
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
    throw OutputError("Cannot write " + path + ": not a regular file");
  // Mode 0600, also when replacing a file: it holds the user's finances.
  try {
    WriteFileAtomically(path, bytes, 0600);
  } catch (const FileError& e) {
    fail(path, e.errorNumber());
  }
}

Converted ConvertStore(TDM& dm, Format format, const std::string& filterExpression, const std::string& path) {
  Converted result;
  std::string bytes;
  {
    const Book book = LoadBook(dm, filterExpression, EntryColumnsOf(format));
    result.transactions = book.entries.size();
    bytes = Write(book, format);
  }
  result.bytes = bytes.size();
  WriteOutput(path, bytes);
  return result;
}

}  // namespace quillet::interchange
