#include "analysis/reportfile.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "text/reasons.h"

namespace quillet::analysis {

ReportFile::~ReportFile() {
  if (stream_) std::fclose(stream_);
}

bool ReportFile::open(const std::string& path) {
  try {
    file_.emplace(path);
  } catch (const FileError& e) {
    reason_ = text::createReason(e.errorNumber());
    return false;
  }
  // The stream writes through a descriptor of its own on the same open file, so closing it
  // leaves the temporary file to the atomic write.
  const int fd = ::dup(file_->fd());
  stream_ = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!stream_) {
    const int e = errno;
    if (fd >= 0) ::close(fd);
    file_.reset();
    reason_ = text::systemReason(e);
    return false;
  }
  return true;
}

bool ReportFile::commit() {
  if (!stream_) return false;
  errno = 0;
  bool written = std::fflush(stream_) == 0 && !std::ferror(stream_);
  int e = errno ? errno : EIO;
  std::FILE* stream = std::exchange(stream_, nullptr);
  if (std::fclose(stream) != 0 && written) {
    written = false;
    e = errno;
  }
  if (!written) {
    reason_ = text::systemReason(e);
    return false;
  }
  try {
    file_->commit();
  } catch (const FileError& error) {
    reason_ = text::systemReason(error.errorNumber());
    return false;
  }
  return true;
}

}  // namespace quillet::analysis
