#include "interchange/convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = folder + "/." + base + ".XXXXXX";
  // A new name with mode 0600, which the file keeps: it holds the user's finances.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) fail(path, errno);
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    fail(path, error);
  }
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
}

Converted ConvertStore(TDM& dm, Format format, const std::string& filterExpression, const std::string& path) {
  Converted result;
  std::string bytes;
  {
    const Book book = LoadBook(dm, filterExpression);
    result.transactions = book.entries.size();
    bytes = Write(book, format);
  }
  result.bytes = bytes.size();
  WriteOutput(path, bytes);
  return result;
}

}  // namespace quillet::interchange
