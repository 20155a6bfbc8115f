#include "interchange/convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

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

// The output being written: standard output, or a new file that replaces the target
// when committed (and is removed when not).
class Output {
 public:
  explicit Output(const std::string& path) : path_(path) {
    if (path == "-") {
      std::fflush(stdout);
      return;
    }
    if (path.empty()) throw OutputError("Cannot write a file without a name");
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
      throw OutputError("Cannot write " + path + ": not a regular file");
    // Mode 0600, also when replacing a file: it holds the user's finances.
    guarded([&] { file_.emplace(path, static_cast<mode_t>(0600)); });
  }

  void write(std::string_view bytes) {
    if (!file_) {
      if (!writeAll(STDOUT_FILENO, bytes)) fail("standard output", errno);
      return;
    }
    guarded([&] { file_->write(bytes); });
  }

  void commit() {
    if (file_) guarded([&] { file_->commit(); });
  }

 private:
  template <typename Work>
  void guarded(Work work) {
    try {
      work();
    } catch (const FileError& e) {
      fail(path_, e.errorNumber());
    }
  }

  std::string path_;
  std::optional<AtomicFile> file_;
};

}  // namespace

void WriteOutput(const std::string& path, std::string_view bytes) {
  Output output(path);
  output.write(bytes);
  output.commit();
}

Converted ConvertStore(TDM& dm, Format format, const std::string& filterExpression, const std::string& path) {
  const Book book = LoadBook(dm, filterExpression, EntryColumnsOf(format));
  // Written to the file in pieces as the text is made: a large book's text is never held whole.
  Output output(path);
  TextOut text([&](std::string_view piece) { output.write(piece); });
  Write(book, format, text);
  text.finish();
  output.commit();
  return {book.entries.size(), text.size()};
}

}  // namespace quillet::interchange
