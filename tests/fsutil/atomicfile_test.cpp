// The one atomic write: the target is the old file whole or the new one whole, a planted
// link is replaced and never followed, and a failure says why and leaves nothing behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fsutil/atomicfile.h"
#include "fsutil/tempfolder.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh PrivateTempFolder in the member below, so names() lists only what the
// test and the code under test left there, and the folder goes when the test ends.
class AtomicFileTest : public ::testing::Test {
 protected:
  std::string at(const std::string& name) const { return folder.path() + "/" + name; }
  // Reads in binary mode, so checks compare exact bytes with no newline translation.
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // code under test runs.
  static void put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  // lstat reports a link itself, not its target; the 07777 mask drops the file-type bits and keeps
  // the permission, setuid, setgid and sticky bits.
  static mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  }
  // The file holds these bytes and has this mode.
  void expectFile(const std::string& name, const std::string& bytes, mode_t mode) const {
    EXPECT_EQ(read(at(name)), bytes) << name;
    EXPECT_EQ(modeOf(at(name)), mode) << name;
  }
  // Names in the folder, so that a temporary file left behind shows.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder.path())) out.push_back(e.path().filename().string());
    // Sorted so the result can be compared with a vector literal whatever order the directory
    // yields.
    std::sort(out.begin(), out.end());
    return out;
  }

  PrivateTempFolder folder{"quillet-fsutil-"};
};

TEST_F(AtomicFileTest, NewFileGetsTheUmaskModeAndNoTemporaryStays) {
  // With umask 027 the expected 0640 is 0666 with group write and all bits for others cleared; the
  // old umask is put back right after the write so later tests see the process's own umask.
  const mode_t old = ::umask(027);
  WriteFileAtomically(at("a.pdb"), "new bytes");
  ::umask(old);
  expectFile("a.pdb", "new bytes", 0640u);
  EXPECT_EQ(names(), std::vector<std::string>{"a.pdb"});
}

TEST_F(AtomicFileTest, ReplacingKeepsTheOldModeUnlessOneIsGiven) {
  // 0604 is a mode no usual umask yields, so finding it after the first write shows the old mode
  // was carried over.
  put(at("keep"), "old");
  ::chmod(at("keep").c_str(), 0604);
  WriteFileAtomically(at("keep"), "newer and longer");
  expectFile("keep", "newer and longer", 0604u);
  // An explicit mode wins over the old one, and empty contents give an empty file.
  WriteFileAtomically(at("keep"), "", 0600);
  expectFile("keep", "", 0600u);
  EXPECT_EQ(names(), std::vector<std::string>{"keep"});
}

TEST_F(AtomicFileTest, APlantedLinkIsReplacedNotFollowed) {
  put(at("victim"), "precious");
  ::chmod(at("victim").c_str(), 0644);
  ASSERT_EQ(::symlink(at("victim").c_str(), at("settings").c_str()), 0);
  WriteFileAtomically(at("settings"), "written");
  // symlink_status does not follow links, so this checks that settings itself is now a regular
  // file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at("settings"))));
  EXPECT_EQ(read(at("settings")), "written");
  EXPECT_EQ(read(at("victim")), "precious");
  // A dangling link is replaced too, and nothing is made where it pointed.
  ASSERT_EQ(::symlink(at("nowhere").c_str(), at("dangling").c_str()), 0);
  WriteFileAtomically(at("dangling"), "x");
  EXPECT_FALSE(fs::exists(fs::symlink_status(at("nowhere"))));
  EXPECT_EQ(read(at("dangling")), "x");
}

TEST_F(AtomicFileTest, WithoutCommitTheOldFileStaysWhole) {
  put(at("f"), "old contents");
  {
    AtomicFile file(at("f"));
    file.write("half of the new");
    // Before commit the new bytes live in a temporary file in the same folder; leaving the scope
    // without commit removes it.
    EXPECT_EQ(names().size(), 2u);  // the temporary file beside it
  }
  EXPECT_EQ(read(at("f")), "old contents");
  EXPECT_EQ(names(), std::vector<std::string>{"f"});
}

TEST_F(AtomicFileTest, FailuresSayWhyAndLeaveNothing) {
  // The folder "no" does not exist, so the first case gives ENOENT; the second names the temporary
  // folder itself, a directory, so it gives EISDIR.
  const struct {
    const char* name;
    std::string target;
    int error;
  } cases[] = {
      {"missing folder", at("no/such/file"), ENOENT},
      {"a folder at the target", folder.path(), EISDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      WriteFileAtomically(c.target, "x");
      // ADD_FAILURE rather than FAIL, so the loop still tries the next case.
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.errorNumber(), c.error);
      EXPECT_NE(std::string(e.what()).find(c.target), std::string::npos) << e.what();
    }
  }
  // Neither case may leave a temporary file inside the test's folder.
  EXPECT_TRUE(names().empty());
}

TEST_F(AtomicFileTest, AWriteThatFailsLeavesTheOldFile) {
  put(at("big"), "old");
  // A file size limit makes the write fail with EFBIG (the signal it would send is ignored).
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // With SIGXFSZ ignored, a write past the size limit returns EFBIG instead of ending the process.
  auto* previous = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, to 4096 bytes, so 8192 bytes pass it; the error may come from
  // write or from commit, and error stays 0 if neither throws.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  int error = 0;
  try {
    AtomicFile file(at("big"));
    file.write(std::string(8192, 'n'));
    file.commit();
  } catch (const FileError& e) {
    error = e.errorNumber();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(read(at("big")), "old");
  EXPECT_EQ(names(), std::vector<std::string>{"big"});
}

TEST_F(AtomicFileTest, ARemovedTemporaryFileIsNotCommitted) {
  put(at("t"), "old");
  AtomicFile file(at("t"));
  file.write("new");
  // Removing the temporary behind the object's back must make intact() false and commit throw, and
  // the old contents stay.
  ASSERT_EQ(::unlink(file.temporaryPath().c_str()), 0);
  EXPECT_FALSE(file.intact());
  EXPECT_THROW(file.commit(), FileError);
  EXPECT_EQ(read(at("t")), "old");
}

TEST_F(AtomicFileTest, CommitHandsOverTheLockOnTheFinishedFile) {
  // removeLeftovers false keeps the constructor from clearing other temporaries; the prefix shows
  // in the temporary's file name.
  AtomicFile file(at("store"), {.mode = 0600, .prefix = "mdb", .removeLeftovers = false});
  // rfind from position 0 matches only at the start, so this checks that the file name begins with
  // "mdb".
  EXPECT_EQ(fs::path(file.temporaryPath()).filename().string().rfind("mdb", 0), 0u);
  file.write("data");
  FileLock lock = file.commit();
  EXPECT_TRUE(lock.held());
  EXPECT_TRUE(lock.names(at("store")));
  FileLock other;
  // A second lock on the same path is refused while the lock handed over by commit is held.
  EXPECT_EQ(other.acquire(at("store")), FileLock::Result::Busy);
}

TEST_F(AtomicFileTest, LeftoversOfADeadRunGoButAWriterInProgressStays) {
  put(at(".report.txt.abc123"), "dead run");
  // A name made of a dot, the target's name and a suffix is taken as a dead run's leftover and
  // removed, while the first writer's own temporary survives the second constructor.
  AtomicFile first(at("report.txt"));  // removes the dead leftover, holds its own
  EXPECT_FALSE(fs::exists(at(".report.txt.abc123")));
  AtomicFile second(at("report.txt"));  // must not take the first one's file
  EXPECT_TRUE(first.intact());
  second.write("2");
  // Both writers commit; the later commit replaces the earlier one whole, so the file ends as "1".
  second.commit();
  first.write("1");
  first.commit();
  EXPECT_EQ(read(at("report.txt")), "1");
}

TEST(PrivateTempFolder, IsPrivateAndGoesWithWhatItHolds) {
  std::string path;
  {
    PrivateTempFolder folder("quillet-fsutil-");
    path = folder.path();
    ASSERT_FALSE(path.empty());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Only the owner may read, write or enter the folder.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    std::ofstream(path + "/inside") << "x";
  }
  // The folder goes at scope end even though it still holds a file.
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
