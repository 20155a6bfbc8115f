#pragma once
// The one way a file is replaced: a private temporary file in the target's folder is
// written, synced and renamed over the target, and the folder is synced, so that after a
// crash or power cut the target is either the old file whole or the new one whole.
//
// The target's name is what is replaced: a symbolic link planted there is replaced by the
// new file, never followed. A failure anywhere leaves the old file as it was, removes the
// temporary file and raises FileError with the reason.
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "fsutil/error.h"
#include "fsutil/filelock.h"

namespace quillet {

// How an AtomicFile makes its file.
struct AtomicFileOptions {
  // Mode of the finished file; when not given, that of the regular file it replaces, else
  // 0666 less the umask. The temporary file is 0600 until commit().
  std::optional<mode_t> mode;
  // The temporary file is "<folder>/<prefix>XXXXXX"; by default "." + the target's name
  // + ".".
  std::string prefix;
  // Remove leftovers of that shape that a dead run left (unlocked regular files of this
  // user) before creating the file. Off where the shape could name files of others.
  bool removeLeftovers = true;
};

class AtomicFile {
 public:
  using Options = AtomicFileOptions;

  // Creates the temporary file. Raises FileError when the target names something that is
  // not a regular file or a link, or no file can be made in its folder.
  explicit AtomicFile(std::string target, Options options = {});
  AtomicFile(std::string target, mode_t mode) : AtomicFile(std::move(target), Options{mode, {}, true}) {}
  ~AtomicFile();  // without commit(): removes the temporary file
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void write(const void* data, std::size_t size);  // raises FileError
  void write(std::string_view bytes) { write(bytes.data(), bytes.size()); }

  // For writers that write by name (the engine): the temporary file and its descriptor.
  const std::string& temporaryPath() const { return temp_; }
  int fd() const { return lock_.fd(); }
  const std::string& target() const { return target_; }
  const std::string& folder() const { return folder_; }
  // The temporary name still names the file being written (nobody removed or replaced it).
  bool intact() const { return lock_.names(temp_); }

  // What is written so far, on disk (commit() does it too).
  void sync();
  // Sync, give the file its mode, rename it over the target, sync the folder. The file is
  // locked from creation (so no clean-up takes it for a leftover); the returned lock holds
  // the finished file, for a caller that keeps it, and is let go when dropped.
  FileLock commit();

 private:
  [[noreturn]] void fail(const std::string& what, int err) const;

  std::string target_;
  std::string folder_;
  std::string temp_;
  mode_t mode_ = 0600;
  FileLock lock_;
  bool committed_ = false;
};

// Replaces the file with these bytes through an AtomicFile. Raises FileError.
void WriteFileAtomically(const std::string& target, std::string_view bytes, AtomicFile::Options options = {});
void WriteFileAtomically(const std::string& target, std::string_view bytes, mode_t mode);

}  // namespace quillet
