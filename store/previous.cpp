// The previous copy of the store: made before an import or a clear, swapped back by an undo.
#include "store/previous.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "store/database.h"
#include "store/table.h"

namespace quillet {

void (*TKADaoDatabase::OnSwapStep)(int step) = nullptr;

namespace {

std::string folderOf(const std::string& file) {
  const std::string parent = std::filesystem::path(file).parent_path().string();
  return parent.empty() ? std::string(".") : parent;
}

std::string errnoText(int e) { return std::strerror(e); }

// A regular file of this user under the name itself (a link is not followed).
bool isOwnRegularFile(const std::string& path, struct stat* st = nullptr) {
  struct stat s {};
  if (::lstat(path.c_str(), &s) != 0) return false;
  if (st) *st = s;
  return S_ISREG(s.st_mode) && s.st_uid == ::geteuid();
}

bool sameFile(int fd, const std::string& path) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// Opens and locks a file of ours without following a link; -1 with errno (EWOULDBLOCK when
// another program holds it).
int lockOwnFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    errno = EPERM;
    return -1;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  if (!sameFile(fd, path)) {  // renamed meanwhile by whoever held it
    ::close(fd);
    errno = ENOENT;
    return -1;
  }
  return fd;
}

std::int64_t countTransactions(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM [Transaction];", -1, &raw, nullptr) != SQLITE_OK)
    throw StoreError(sqlite3_errmsg(db));
  Statement count;
  count.adopt(raw);
  if (sqlite3_step(count.get()) != SQLITE_ROW) throw StoreError(sqlite3_errmsg(db));
  return sqlite3_column_int64(count.get(), 0);
}

// Reads the copy through a connection of its own that writes nothing; with a full check
// first when it is about to become the store.
std::int64_t readCopy(const std::string& path, bool fullCheck) {
  sqlite3* db = nullptr;
  struct Closer {
    sqlite3*& db;
    ~Closer() { sqlite3_close_v2(db); }
  } closer{db};
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
    throw StoreError(db ? sqlite3_errmsg(db) : "out of memory");
  if (fullCheck) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &raw, nullptr) != SQLITE_OK)
      throw StoreError(sqlite3_errmsg(db));
    Statement check;
    check.adopt(raw);
    if (sqlite3_step(check.get()) != SQLITE_ROW) throw StoreError(sqlite3_errmsg(db));
    const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (!answer || std::strcmp(answer, "ok") != 0) throw StoreError(answer ? answer : "damaged");
  }
  return countTransactions(db);
}

[[noreturn]] void notReadable(const std::string& path, const std::string& why) {
  throw StoreError("the previous copy " + path + " cannot be used: " + why);
}

}  // namespace

std::string PreviousCopyPath(const std::string& storeFile) { return fileBehind(storeFile) + ".previous"; }
std::string RestoringPath(const std::string& storeFile) { return fileBehind(storeFile) + ".restoring"; }

bool HasPreviousCopy(const std::string& storeFile) { return isOwnRegularFile(PreviousCopyPath(storeFile)); }

PreviousCopyInfo ReadPreviousCopy(const std::string& storeFile) {
  PreviousCopyInfo info;
  info.path = PreviousCopyPath(storeFile);
  struct stat st {};
  if (::lstat(info.path.c_str(), &st) != 0 && errno == ENOENT)
    throw NoPreviousCopy("no previous copy of the store " + fileBehind(storeFile));
  if (!isOwnRegularFile(info.path, &st)) notReadable(info.path, "it is not a regular file of this user");
  info.made = st.st_mtime;
  try {
    info.transactions = readCopy(info.path, false);
  } catch (const StoreError& e) {
    notReadable(info.path, e.what());
  }
  return info;
}

// ---------------------------------------------------------------- making the copy

PendingCopy::PendingCopy(FileLock lock, std::string temporary, std::string storeFile, std::int64_t transactions)
    : lock_(std::move(lock)),
      temporary_(std::move(temporary)),
      storeFile_(std::move(storeFile)),
      transactions_(transactions) {}

PendingCopy::~PendingCopy() {
  if (!kept_ && lock_.names(temporary_)) ::unlink(temporary_.c_str());
}

PreviousCopyInfo PendingCopy::keep() {
  const std::string target = PreviousCopyPath(storeFile_);
  if (!lock_.names(temporary_)) throw StoreError("the copy " + temporary_ + " of the store was removed");
  // A rename replaces whatever has the name (a planted link included) and never follows it.
  if (::rename(temporary_.c_str(), target.c_str()) != 0)
    throw StoreError("cannot keep the previous copy " + target + ": " + errnoText(errno));
  kept_ = true;
  syncFolder(folderOf(target));
  struct stat st {};
  PreviousCopyInfo info{target, ::fstat(lock_.fd(), &st) == 0 ? st.st_mtime : std::time(nullptr), transactions_};
  lock_.release();
  return info;
}

std::unique_ptr<PendingCopy> TKADaoDatabase::CopyForPrevious() {
  if (!db_) throw StoreError("Database is not open");
  if (!sqlite3_get_autocommit(db_)) throw StoreError("the previous copy cannot be made while a transaction is open");
  const std::string target = fileBehind(Database);
  const std::string folder = folderOf(target);
  const std::int64_t transactions = countTransactions(db_);

  std::string temporary;
  const int fd = createLockedPrivateFile(folder, "mdb", "", temporary);  // 0600
  if (fd < 0)
    throw StoreError("cannot create the previous copy in " + folder + ": " + errnoText(errno));
  FileLock lock;
  lock.adopt(fd);
  auto fail = [&](const std::string& why) {
    if (lock.names(temporary)) ::unlink(temporary.c_str());
    throw StoreError("cannot make the previous copy of the store: " + why);
  };
  {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, "VACUUM INTO ?1;", -1, &raw, nullptr) != SQLITE_OK) fail(sqlite3_errmsg(db_));
    Statement vacuum;
    vacuum.adopt(raw);
    sqlite3_bind_text(vacuum.get(), 1, temporary.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(vacuum.get()) != SQLITE_DONE) fail(sqlite3_errmsg(db_));
  }
  // Whole on disk before it can take the previous copy's name.
  if (::fsync(fd) != 0) fail(errnoText(errno));
  return std::make_unique<PendingCopy>(std::move(lock), temporary, target, transactions);
}

// ---------------------------------------------------------------- the swap

void TKADaoDatabase::SwapWithPrevious() {
  if (!db_ || !lock_.held()) throw StoreError("Database is not open");
  if (IsReadOnly()) throw StoreError("the store " + Database + " is read-only; it is left as it was");
  const std::string store = fileBehind(Database);
  const std::string previous = PreviousCopyPath(store);
  const std::string restoring = RestoringPath(store);
  const std::string folder = folderOf(store);

  struct stat st {};
  if (::lstat(previous.c_str(), &st) != 0 && errno == ENOENT)
    throw NoPreviousCopy("no previous copy of the store " + store);
  if (!isOwnRegularFile(previous)) notReadable(previous, "it is not a regular file of this user");
  const int copyFd = lockOwnFile(previous);
  if (copyFd < 0) {
    if (errno == EWOULDBLOCK) throw StoreError(LockedStoreMessage(previous));
    notReadable(previous, errnoText(errno));
  }
  FileLock copyLock;
  copyLock.adopt(copyFd);
  try {
    (void)readCopy(previous, true);
  } catch (const StoreError& e) {
    notReadable(previous, e.what());
  }
  if (!sqlite3_get_autocommit(db_)) throw StoreError("the store cannot be swapped while a transaction is open");

  // From here on the store is closed; its lock stays until the copy's lock replaces it.
  closeConnection();
  struct stat storeStat {};
  if (::fstat(lock_.fd(), &storeStat) != 0 || !lock_.names(store))
    throw StoreError("the store " + store + " was replaced while it was open");
  // The store that becomes the copy is private and dated now; the copy takes the store's mode.
  ::fchmod(copyLock.fd(), storeStat.st_mode & 07777);
  ::fchmod(lock_.fd(), 0600);
  ::futimens(lock_.fd(), nullptr);
  // The closed store's journal is stale (no transaction was open) and must not meet the
  // file that takes its name.
  ::unlink((store + "-journal").c_str());

  auto step = [&](int n) {
    syncFolder(folder);
    if (OnSwapStep) OnSwapStep(n);
  };
  if (::rename(previous.c_str(), restoring.c_str()) != 0)
    throw StoreError("cannot restore the previous copy: " + errnoText(errno));
  step(1);
  if (::link(store.c_str(), previous.c_str()) != 0) {
    const int e = errno;
    ::rename(restoring.c_str(), previous.c_str());
    syncFolder(folder);
    throw StoreError("cannot restore the previous copy: the folder " + folder + " takes no second name for " +
                     store + ": " + errnoText(e));
  }
  step(2);
  if (::rename(restoring.c_str(), store.c_str()) != 0) {
    const int e = errno;
    ::rename(restoring.c_str(), previous.c_str());
    syncFolder(folder);
    throw StoreError("cannot restore the previous copy: " + errnoText(e));
  }
  step(3);
  // The copy is the store now, and it is locked already.
  lock_ = std::move(copyLock);
}

// ---------------------------------------------------------------- recovery

void RecoverInterruptedRestore(const std::string& storeFile, bool readOnly) {
  const std::string store = fileBehind(storeFile);
  const std::string restoring = RestoringPath(store);
  if (!isOwnRegularFile(restoring)) return;  // none, or not ours to touch
  const int fd = lockOwnFile(restoring);
  if (fd < 0) {
    if (errno == EWOULDBLOCK) throw StoreError(LockedStoreMessage(storeFile));
    return;  // gone meanwhile: another program finished it
  }
  FileLock lock;
  lock.adopt(fd);
  if (readOnly) return;
  // Before the commit the previous copy's name is free or a second name of the store;
  // anything else under it is not this swap's, and nothing is taken from it.
  const std::string previous = PreviousCopyPath(store);
  struct stat p {}, s {};
  if (::lstat(previous.c_str(), &p) == 0 &&
      !(::stat(store.c_str(), &s) == 0 && p.st_dev == s.st_dev && p.st_ino == s.st_ino))
    return;
  if (::rename(restoring.c_str(), previous.c_str()) == 0) syncFolder(folderOf(store));
}

}  // namespace quillet
