/*
 * Makes a uniquely named 0700 folder under TMPDIR or /tmp and later removes it whole or only when
 * empty; a cleared path_ means the folder is no longer owned, so the destructor's remove() does
 * nothing.
 */
#include "fsutil/tempfolder.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quillet {

std::string SystemTempFolder() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp && tmp[0] == '/') return tmp;
  return "/tmp";
}

PrivateTempFolder::PrivateTempFolder(const std::string& prefix) {
  std::string folder = SystemTempFolder();
  if (folder.back() != '/') folder += '/';
  std::string pattern = folder + prefix + "XXXXXX";
  if (::mkdtemp(pattern.data())) path_ = pattern;  // mkdtemp makes it with mode 0700
}

PrivateTempFolder::~PrivateTempFolder() { (void)remove(); }

bool PrivateTempFolder::removeIfEmpty() {
  if (path_.empty()) return true;
  if (::rmdir(path_.c_str()) == 0) {
    path_.clear();
    return true;
  }
  // Clearing the path keeps the destructor from deleting the files left inside.
  path_.clear();  // kept with what it holds
  return false;
}

bool PrivateTempFolder::remove() {
  if (path_.empty()) return true;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);  // does not follow links inside
  // Success is judged by whether the name still exists, not by remove_all's error code.
  const bool gone = !std::filesystem::exists(std::filesystem::symlink_status(path_, ec));
  if (gone) path_.clear();
  return gone;
}

}  // namespace quillet
