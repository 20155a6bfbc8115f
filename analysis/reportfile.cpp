#include "analysis/reportfile.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "text/reasons.h"

namespace quillet::analysis {

ReportFile::~ReportFile() {
  if (stream_) std::fclose(stream_);
}

void ReportFile::open(const std::string& path) {
  try {
    file_.emplace(path);
  } catch (const FileError& e) {
    throw FileError(text::createReason(e.errorNumber()), e.errorNumber());
  }
  // The stream writes through a descriptor of its own on the same open file, so closing it
  // leaves the temporary file to the atomic write.
  const int fd = ::dup(file_->fd());
  stream_ = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!stream_) {
    const int e = errno;
    if (fd >= 0) ::close(fd);
    file_.reset();
    throw FileError(text::systemReason(e), e);
  }
}

void ReportFile::commit() {
  if (!stream_) throw FileError(text::systemReason(EBADF), EBADF);
  errno = 0;
  bool written = std::fflush(stream_) == 0 && !std::ferror(stream_);
  int e = errno ? errno : EIO;
  std::FILE* stream = std::exchange(stream_, nullptr);
  if (std::fclose(stream) != 0 && written) {
    written = false;
    e = errno;
  }
  if (!written) throw FileError(text::systemReason(e), e);
  try {
    file_->commit();
  } catch (const FileError& error) {
    throw FileError(text::systemReason(error.errorNumber()), error.errorNumber());
  }
}

}  // namespace quillet::analysis
