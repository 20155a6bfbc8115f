#pragma once
// The stand-in sync software's user list: "users.tsv" in the folder its library lies in,
// one user a line: ID as hexadecimal digits, a tab, the name, a tab, the user's folder name.
// Lines that do not have this form, or whose folder is not one plain name inside the root,
// are skipped; a missing or unreadable file, or one that is not a regular file, lists no one.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace quillet::standin {

struct User {
  std::uint32_t id = 0;
  std::string name;
  std::string folder;
};

// A users file larger than this is not read.
inline constexpr long kMaxUsersFileSize = 1 << 20;

// The folder of the library holding `address`, without trailing separator.
inline std::string libraryFolder(const void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || !info.dli_fname) return {};
  std::string path = info.dli_fname;
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

inline bool parseId(const std::string& text, std::uint32_t& id) {
  if (text.empty() || text.size() > 8) return false;
  id = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    id = id * 16 + static_cast<std::uint32_t>(d);
  }
  return true;
}

// The user table of the program holds this many users; the lines past them are not read.
inline constexpr std::size_t kMaxUsers = 128;

// A user's folder names a place inside the root: no separator and not "..".
inline bool isPlainFolderName(const std::string& name) {
  return name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// One line "ID<TAB>name<TAB>folder"; false for a line of another form or an unsafe folder.
inline bool parseUserLine(std::string line, User& u) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const auto tab1 = line.find('\t');
  if (tab1 == std::string::npos) return false;
  const auto tab2 = line.find('\t', tab1 + 1);
  if (tab2 == std::string::npos) return false;
  if (!parseId(line.substr(0, tab1), u.id)) return false;
  u.name = line.substr(tab1 + 1, tab2 - tab1 - 1);
  u.folder = line.substr(tab2 + 1);
  return !u.name.empty() && u.name.find('\0') == std::string::npos && isPlainFolderName(u.folder);
}

inline std::vector<User> readUsers(const std::string& root) {
  std::vector<User> users;
  // Never blocking (a FIFO under the name is refused at once), and only a regular file.
  const int fd = ::open((root + "/users.tsv").c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return users;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxUsersFileSize) {
    ::close(fd);
    return users;
  }
  std::string pending;
  std::size_t total = 0;
  char chunk[4096];
  bool atEnd = false;
  while (users.size() < kMaxUsers && !atEnd) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      atEnd = true;
    } else {
      pending.append(chunk, static_cast<std::size_t>(n));
      total += static_cast<std::size_t>(n);
      if (total > static_cast<std::size_t>(kMaxUsersFileSize)) break;  // grew while being read
    }
    std::size_t pos = 0;
    for (std::size_t end; users.size() < kMaxUsers && (end = pending.find('\n', pos)) != std::string::npos;
         pos = end + 1) {
      User u;
      if (parseUserLine(pending.substr(pos, end - pos), u)) users.push_back(std::move(u));
    }
    pending.erase(0, pos);
    if (atEnd && !pending.empty() && users.size() < kMaxUsers) {
      User u;
      if (parseUserLine(pending, u)) users.push_back(std::move(u));
    }
  }
  ::close(fd);
  if (total > static_cast<std::size_t>(kMaxUsersFileSize)) users.clear();
  return users;
}

// Copies the text into a caller's buffer of *size bytes: cut to fit, always terminated.
// *size becomes the bytes written, the NUL included.
inline std::int32_t copyOut(const std::string& text, char* buffer, std::uint16_t* size) {
  if (!buffer || !size || *size == 0) return -1;
  const std::size_t n = text.size() < *size ? text.size() : static_cast<std::size_t>(*size) - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  *size = static_cast<std::uint16_t>(n + 1);
  return 0;
}

}  // namespace quillet::standin
