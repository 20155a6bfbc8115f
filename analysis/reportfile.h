#pragma once
// The report's file, written through the one atomic write: into a private temporary file
// beside the name, synced and renamed into place once complete. A symbolic
// link under the name is replaced, never followed; a write that fails leaves the old file
// whole; a name that is neither a file nor a link (a folder, a FIFO) is refused at once.
#include <cstdio>
#include <optional>
#include <string>

#include "fsutil/atomicfile.h"

namespace quillet::analysis {

class ReportFile {
 public:
  ReportFile() = default;
  // Removes the temporary file unless it was committed.
  ~ReportFile();
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Raises FileError, its text the reason in the set in force, when no file can be
  // written under the path.
  void open(const std::string& path);
  // The stream to write the report into; valid after open().
  std::FILE* stream() const { return stream_; }
  // Flushes, syncs and renames the file into place. Raises FileError with the reason when
  // any of it failed (a full disk, an I/O error): the old file under the name is then as it
  // was.
  void commit();

 private:
  std::optional<AtomicFile> file_;
  std::FILE* stream_ = nullptr;
};

}  // namespace quillet::analysis
