#include "fsutil/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace quillet {

namespace {

mode_t defaultMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

AtomicFile::AtomicFile(std::string target, Options options) : target_(std::move(target)) {
  const std::string::size_type slash = target_.rfind('/');
  folder_ = slash == std::string::npos ? std::string(".") : target_.substr(0, slash == 0 ? 1 : slash);
  const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  if (base.empty()) fail("writing", EISDIR);

  // lstat: a link at the target is what gets replaced, so its target's mode means nothing.
  struct stat st {};
  const bool exists = ::lstat(target_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) fail("writing", S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  mode_ = options.mode ? *options.mode : (exists && S_ISREG(st.st_mode) ? st.st_mode & 07777 : defaultMode());

  const std::string prefix = options.prefix.empty() ? "." + base + "." : options.prefix;
  if (options.removeLeftovers) removeDeadFiles(folder_, prefix, "");
  const int fd = createLockedPrivateFile(folder_, prefix, "", temp_);
  if (fd < 0) fail("creating a temporary file for", errno);
  lock_.adopt(fd);
}

AtomicFile::~AtomicFile() {
  if (!committed_ && intact()) ::unlink(temp_.c_str());
}

void AtomicFile::fail(const std::string& what, int err) const {
  throw FileError(what + " " + target_ + " failed: " + std::strerror(err), err);
}

void AtomicFile::write(const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(lock_.fd(), p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("writing", errno);
    }
    if (n == 0) fail("writing", EIO);
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

void AtomicFile::sync() {
  if (::fsync(lock_.fd()) != 0) fail("writing", errno);
}

FileLock AtomicFile::commit() {
  // On disk before it takes the old file's place, so a power cut leaves one or the other.
  sync();
  if (::fchmod(lock_.fd(), mode_) != 0) fail("writing", errno);  // private while written
  // The temporary name must still be ours: a clean-up that took it, or a file put in its
  // place, would otherwise be renamed over the target.
  if (!intact()) fail("writing", ENOENT);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) fail("renaming the finished file to", errno);
  committed_ = true;
  syncFolder(folder_);
  return std::move(lock_);
}

void WriteFileAtomically(const std::string& target, std::string_view bytes, AtomicFile::Options options) {
  AtomicFile file(target, std::move(options));
  file.write(bytes);
  file.commit();
}

void WriteFileAtomically(const std::string& target, std::string_view bytes, mode_t mode) {
  WriteFileAtomically(target, bytes, AtomicFileOptions{mode, {}, true});
}

}  // namespace quillet
