#pragma once
// The previous copy: the store as it was before the last import or clear, kept beside the
// store file as "<store>.previous" (private, 0600), and the swap that puts it back.
//
// The swap never leaves the store file missing or half written. It uses a third name,
// "<store>.restoring", while it runs:
//   1. rename the copy to "<store>.restoring";
//   2. hard-link the store file as "<store>.previous" (both names are the old store);
//   3. rename "<store>.restoring" over the store file: the one commit point.
// Every step is one rename or link, so a kill leaves one of these states. A
// "<store>.restoring" that nobody holds locked is a swap that did not reach its commit:
// the next open renames it back to "<store>.previous", which yields the store and its
// copy as they were before the swap. The swapper holds the locks of both files throughout,
// so a second program is refused at every moment.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "fsutil/filelock.h"
#include "store/variant.h"

namespace quillet {

// There is no previous copy to restore.
class NoPreviousCopy : public StoreError {
 public:
  using StoreError::StoreError;
};

// "<store>.previous" and "<store>.restoring" beside the file a store name stands for (the
// file itself when the name is a symbolic link).
std::string PreviousCopyPath(const std::string& storeFile);
std::string RestoringPath(const std::string& storeFile);

// A regular file of this user under the previous copy's name (no reading).
bool HasPreviousCopy(const std::string& storeFile);

struct PreviousCopyInfo {
  std::string path;
  std::time_t made = 0;           // when it became the previous copy
  std::int64_t transactions = 0;  // rows of its Transaction table
};

// The previous copy's name, time and size. Raises NoPreviousCopy when there is none and
// StoreError when it is not a store that can be read.
PreviousCopyInfo ReadPreviousCopy(const std::string& storeFile);

// A copy of the store made before an import or a clear, held under a private temporary
// name ("mdb…", locked, so a clean-up never takes it) until keep() gives it the previous
// copy's name. Dropped without keep(), it is removed.
class PendingCopy {
 public:
  PendingCopy(FileLock lock, std::string temporary, std::string storeFile, std::int64_t transactions);
  ~PendingCopy();
  PendingCopy(const PendingCopy&) = delete;
  PendingCopy& operator=(const PendingCopy&) = delete;

  // Renames it over the previous copy in one step and syncs the folder. Raises StoreError.
  PreviousCopyInfo keep();

 private:
  FileLock lock_;
  std::string temporary_;
  std::string storeFile_;
  std::int64_t transactions_;
  bool kept_ = false;
};

// Finishes what a killed swap left before the store is opened: a "<store>.restoring"
// that nobody holds goes back to the previous copy's name (not for a read-only open, which
// leaves every file as it is; the store file itself is whole in every state). One that a
// running swap holds raises the store's "database is locked" error.
void RecoverInterruptedRestore(const std::string& storeFile, bool readOnly);

}  // namespace quillet
