#include "analysis/reportfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/filelock.h"
#include "text/reasons.h"

namespace quillet::analysis {

ReportFile::~ReportFile() {
  if (stream_) std::fclose(stream_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool ReportFile::open(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      reason_ = text::pick(text::kReasonIsFolder);
      return false;
    }
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
      reason_ = text::pick(text::kReasonNotRegular);
      return false;
    }
  }
  // A file that is replaced keeps its mode; a new one (or one replacing a link) gets the
  // mode a plain create would give it.
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    mode_ = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_ = 0666 & ~mask;
  }
  const auto slash = path.rfind('/');
  folder_ = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
  const std::string prefix = "." + (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
  (void)removeDeadFiles(folder_, prefix, "");  // left by a run killed while writing
  const int fd = createLockedPrivateFile(folder_, prefix, "", temp_);
  if (fd < 0) {
    const int e = errno;
    reason_ = text::pick(text::kReasonCannotCreate) + std::string(": ") + text::systemReason(e);
    temp_.clear();
    return false;
  }
  stream_ = ::fdopen(fd, "wb");
  if (!stream_) {
    const int e = errno;
    ::close(fd);
    reason_ = text::systemReason(e);
    return false;
  }
  path_ = path;
  return true;
}

bool ReportFile::commit() {
  if (!stream_) return false;
  auto fail = [this](int e) {
    reason_ = text::systemReason(e);
    return false;
  };
  errno = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) return fail(errno ? errno : EIO);
  const int fd = ::fileno(stream_);
  // On disk before it takes the old file's place, so a power cut leaves one or the other.
  if (::fsync(fd) != 0) return fail(errno);
  (void)::fchmod(fd, mode_);
  std::FILE* stream = stream_;
  stream_ = nullptr;
  if (std::fclose(stream) != 0) return fail(errno);
  if (::rename(temp_.c_str(), path_.c_str()) != 0) return fail(errno);
  committed_ = true;
  syncFolder(folder_);
  return true;
}

}  // namespace quillet::analysis
