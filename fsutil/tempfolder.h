#pragma once
// Private temporary folders.
#include <string>

namespace quillet {

// $TMPDIR when it is an absolute path, else "/tmp".
std::string SystemTempFolder();

// A fresh private folder (mode 0700) below the system's temporary folder; removed with
// whatever it still holds when the object goes.
class PrivateTempFolder {
 public:
  // The folder's name begins with the prefix.
  explicit PrivateTempFolder(const std::string& prefix = "quillet-export-");
  ~PrivateTempFolder();
  PrivateTempFolder(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

  // Empty when no folder could be made.
  const std::string& path() const { return path_; }
  // Removes the folder now; false when something of it is left.
  bool remove();
  // Removes the folder when it holds nothing; otherwise lets it go with what it holds (the
  // files the user was told are kept there). False when it was kept.
  bool removeIfEmpty();

 private:
  std::string path_;
};

}  // namespace quillet
