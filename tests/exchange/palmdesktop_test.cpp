// The sync software's libraries, loaded from folders, and the stand-in pair built from our
// sources: users, root folder, install hand-off, and the automatic export's private folder.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <optional>

#include "exchange/automatic.h"
#include "exchange/palmdesktop.h"
#include "exchange/registry.h"
#include "exchange/standin/users.h"
#include "tests/exchange/recording_ui.h"
#include "tests/support/handheld_fixture.h"
#include "tests/support/temp_store.h"

namespace quillet::exchange {
namespace {

namespace fs = std::filesystem;
using testing::kExportError;
using testing::Kind;
using testing::RecordingUi;

void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the chosen stand-in libraries into the folder with the users file.
void installStandIn(const std::string& folder, const std::string& users, bool userData = true,
                    bool installAide = true) {
  fs::create_directories(folder);
  if (userData) fs::copy_file(fs::path(QUILLET_STANDIN_DIR) / kUserDataLibrary, fs::path(folder) / kUserDataLibrary);
  if (installAide)
    fs::copy_file(fs::path(QUILLET_STANDIN_DIR) / kInstallAideLibrary, fs::path(folder) / kInstallAideLibrary);
  writeText(folder + "/users.tsv", users);
}

// An environment variable set for one test and put back after it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserIdTest, IdsAreEightUpperCaseHexDigitsAndReadBack) {
  const struct {
    std::uint32_t id;
    const char* text;
  } cases[] = {{0, "00000000"}, {0xFF, "000000FF"}, {0x1A2B3C4D, "1A2B3C4D"}, {0xFFFFFFFF, "FFFFFFFF"}};
  for (const auto& c : cases) {
    EXPECT_EQ(UserIdText(c.id), c.text);
    EXPECT_EQ(ParseUserId(c.text), c.id);
  }
  EXPECT_EQ(ParseUserId("ff"), 0xFFu);
  EXPECT_EQ(ParseUserId("1a2b3c4d"), 0x1A2B3C4Du);
  for (const char* bad : {"", "123456789", "0x12", "12 ", "-1", "g"}) EXPECT_EQ(ParseUserId(bad), std::nullopt) << bad;
}

class PalmDesktopTest : public ::testing::Test {
 protected:
  fixture::TempDir dir;
  std::string root() const { return dir.file("palm"); }
  // Whether the install service in use is the one in `folder`: the stand-in copies what it is
  // handed below its own folder.
  bool installsInto(const PalmDesktop& palm, const std::string& folder) {
    const std::string file = dir.file("QL_Probe.pdb");
    writeText(file, "probe");
    return palm.InstallFile("Ann", file) && fs::exists(folder + "/ann/Install/QL_Probe.pdb");
  }
};

TEST_F(PalmDesktopTest, TheStandInListsItsUsersAndItsOwnFolderAsRoot) {
  installStandIn(root(),
                 "000000FF\tAnn\tann\r\n"
                 "not a user line\n"
                 "zz\tBad id\tx\n"
                 "00000001\t\tno name\n"
                 "1a2b3c4d\tБорис\tboris folder\n"
                 "00000002\tNo folder\n"
                 "00000003\tEmpty folder\t\n");
  PalmDesktop palm;
  palm.Load(root(), "");
  ASSERT_TRUE(palm.Found());
  EXPECT_EQ(palm.UserDataPath(), root() + "/UserData.dll");
  EXPECT_TRUE(installsInto(palm, root()));
  EXPECT_EQ(palm.RootDirectory(), root() + "/");
  const std::vector<PalmUser> users = palm.Users();
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users[0].ID, 0xFFu);
  EXPECT_EQ(users[0].Name, "Ann");
  EXPECT_EQ(users[0].Directory, "ann");
  EXPECT_EQ(users[1].ID, 0x1A2B3C4Du);
  EXPECT_EQ(users[1].Name, "Борис");
  EXPECT_EQ(users[1].Directory, "boris folder");
  EXPECT_EQ(users[2].Directory, "");
  EXPECT_EQ(palm.BackupFolder("ann"), root() + "/ann/Backup/");
  EXPECT_EQ(palm.BackupFolder("ann/"), root() + "/ann/Backup/");
}

TEST_F(PalmDesktopTest, AMissingUsersFileListsNoOne) {
  installStandIn(root(), "");
  fs::remove(root() + "/users.tsv");
  PalmDesktop palm;
  palm.Load(root(), root());
  EXPECT_TRUE(palm.Found());
  EXPECT_TRUE(palm.Users().empty());
}

TEST_F(PalmDesktopTest, ALibraryLackingAnEntryPointCountsAsNotFound) {
  const std::string incomplete = QUILLET_INCOMPLETE_DIR;
  installStandIn(root(), "00000009\tReal\treal\n", true, false);
  const struct {
    const char* name;
    std::string first, second;
    std::string loaded;
  } cases[] = {{"incomplete only", incomplete, "", ""},
               {"incomplete first, complete second", incomplete, root(), root() + "/UserData.dll"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PalmDesktop palm;
    palm.Load(c.first, c.second);
    EXPECT_EQ(palm.UserDataPath(), c.loaded);
    EXPECT_EQ(palm.HasUserData(), !c.loaded.empty());
    EXPECT_FALSE(palm.HasInstallAide());
    // Without the user manager nothing is called: no users, no root, no backup folder.
    if (c.loaded.empty()) {
      EXPECT_TRUE(palm.Users().empty());
      EXPECT_EQ(palm.RootDirectory(), "");
      EXPECT_EQ(palm.BackupFolder("x"), std::nullopt);
    } else {
      ASSERT_EQ(palm.Users().size(), 1u);
      EXPECT_EQ(palm.Users()[0].Name, "Real");
    }
    EXPECT_FALSE(palm.InstallFile("Real", "/nonexistent"));
  }
}

TEST_F(PalmDesktopTest, TheProbeReadsTheSyncSoftwaresKey) {
  ScopedEnv config("XDG_CONFIG_HOME", dir.makeDir("config"));
  installStandIn(root(), "00000001\tA\ta\n");
  {
    PalmDesktop palm;
    palm.Probe();  // no key at all
    EXPECT_FALSE(palm.HasUserData());
  }
  const struct {
    const char* name;
    std::function<void(SettingsKey&)> write;
    bool found;
  } cases[] = {
      {"DesktopPath", [&](SettingsKey& k) { k.WriteString(kDesktopPathValue, root()); }, true},
      {"Path only", [&](SettingsKey& k) { k.WriteString(kPathValue, root() + "/"); }, true},
      {"DesktopPath of the wrong kind, Path good",
       [&](SettingsKey& k) {
         k.WriteInteger(kDesktopPathValue, 1);
         k.WriteString(kPathValue, root());
       },
       true},
      {"both of the wrong kind",
       [&](SettingsKey& k) {
         k.WriteInteger(kDesktopPathValue, 1);
         k.WriteBinaryData(kPathValue, "ab", 2);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(SettingsKey::FileOf(kPalmDesktopKey));
    SettingsKey key(kPalmDesktopKey);
    c.write(key);
    key.Commit();
    PalmDesktop palm;
    palm.Probe();
    EXPECT_EQ(palm.Found(), c.found);
  }
}

TEST_F(PalmDesktopTest, InstallCopiesTheFileIntoTheUsersInstallFolder) {
  installStandIn(root(), "00000001\tAnn\tann\n00000002\tBob\tbob\n");
  const std::string file = dir.file("QL_Account.pdb");
  writeText(file, std::string("\0\1\2payload", 10));
  PalmDesktop palm;
  palm.Load(root(), "");
  ASSERT_TRUE(palm.InstallFile("Bob", file));
  EXPECT_EQ(readText(root() + "/bob/Install/QL_Account.pdb"), std::string("\0\1\2payload", 10));
  EXPECT_FALSE(fs::exists(root() + "/ann"));
  EXPECT_EQ(readText(root() + "/install.log"), "Bob\t" + file + "\n");
  // An unknown user or a missing file installs nothing, and the call says so.
  EXPECT_FALSE(palm.InstallFile("Nobody", file));
  EXPECT_FALSE(palm.InstallFile("Ann", dir.file("missing.pdb")));
  EXPECT_FALSE(fs::exists(root() + "/ann/Install/missing.pdb"));
  EXPECT_EQ(readText(root() + "/install.log"), "Bob\t" + file + "\n");
}

TEST_F(PalmDesktopTest, ThePrivateFolderIsFreshOnlyOursAndRemovedWithItsFiles) {
  ScopedEnv tmp("TMPDIR", dir.makeDir("tmp"));
  std::string first;
  {
    PrivateTempFolder a;
    PrivateTempFolder b;
    ASSERT_FALSE(a.path().empty());
    EXPECT_NE(a.path(), b.path());
    EXPECT_EQ(fs::path(a.path()).parent_path(), fs::path(dir.file("tmp")));
    struct stat st {};
    ASSERT_EQ(::stat(a.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    writeText(a.path() + "/left.pdb", "x");
    first = a.path();
  }
  EXPECT_FALSE(fs::exists(first));
  EXPECT_TRUE(fs::is_empty(dir.file("tmp")));

  // A relative TMPDIR is not used: the folder goes below /tmp instead.
  ScopedEnv relative("TMPDIR", "relative/tmp");
  PrivateTempFolder c;
  EXPECT_EQ(c.path().rfind("/tmp/", 0), 0u) << c.path();
}

// Fault: a FIFO where the program reads held it for ever: the settings file of either key,
// a library of the sync software, the stand-in's users file.
TEST_F(PalmDesktopTest, AFifoWhereAFileIsReadIsRefusedAtOnce) {
  ScopedEnv config("XDG_CONFIG_HOME", dir.makeDir("config"));
  for (const char* key : {kPalmDesktopKey, kProgramSettingsKey}) {
    SCOPED_TRACE(key);
    const std::string file = SettingsKey::FileOf(key);
    fs::create_directories(fs::path(file).parent_path());
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    const SettingsKey opened(key, false);
    EXPECT_FALSE(opened.ValueExists(kDesktopPathValue));
  }

  installStandIn(root(), "00000001\tAnn\tann\n");
  const std::string other = dir.makeDir("other");
  ASSERT_EQ(::mkfifo((other + "/" + kUserDataLibrary).c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((other + "/" + kInstallAideLibrary).c_str(), 0600), 0);
  PalmDesktop palm;
  palm.Load(other, root());  // the FIFOs come first: passed over, the second folder serves
  EXPECT_EQ(palm.UserDataPath(), root() + "/UserData.dll");
  EXPECT_TRUE(installsInto(palm, root()));

  fs::remove(root() + "/users.tsv");
  ASSERT_EQ(::mkfifo((root() + "/users.tsv").c_str(), 0600), 0);
  EXPECT_TRUE(palm.Users().empty());
}

// Fault: a users file of 40,000 lines was parsed whole for every call; the user table
// holds 128, so no more are read.
TEST_F(PalmDesktopTest, TheStandInReadsNoMoreUsersThanTheTableHolds) {
  std::string users;
  for (int i = 0; i < 300; ++i) users += UserIdText(static_cast<std::uint32_t>(i + 1)) + "\tU" + std::to_string(i) + "\tu\n";
  installStandIn(root(), users);
  const std::vector<standin::User> read = standin::readUsers(root());
  ASSERT_EQ(read.size(), standin::kMaxUsers);
  EXPECT_EQ(read.back().name, "U127");
}

// Fault: the stand-in wrote outside its root for a folder "../escaped", and its copies
// were always 0644.
TEST_F(PalmDesktopTest, TheStandInStaysInsideItsRootAndKeepsTheFilesMode) {
  installStandIn(root(), "00000001\tEsc\t../escaped\n00000002\tSub\ta/b\n00000003\tAnn\tann\n");
  PalmDesktop palm;
  palm.Load(root(), "");
  ASSERT_EQ(palm.Users().size(), 1u);
  EXPECT_EQ(palm.Users()[0].Name, "Ann");
  const std::string file = dir.file("QL_Account.pdb");
  writeText(file, "payload");
  EXPECT_FALSE(palm.InstallFile("Esc", file));
  EXPECT_FALSE(palm.InstallFile("Sub", file));
  EXPECT_FALSE(fs::exists(dir.file("escaped")));
  EXPECT_FALSE(fs::exists(root() + "/a"));
  for (mode_t mode : {0600u, 0640u}) {
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    ASSERT_TRUE(palm.InstallFile("Ann", file));
    struct stat st {};
    ASSERT_EQ(::stat((root() + "/ann/Install/QL_Account.pdb").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode);
  }
}

// Fault: the settings store made its folders 0777 under umask 000.
TEST_F(PalmDesktopTest, TheSettingsFoldersArePrivateWhateverTheUmask) {
  ScopedEnv config("XDG_CONFIG_HOME", dir.file("config"));
  const mode_t old = ::umask(0);
  const SettingsKey key(kProgramSettingsKey);
  ::umask(old);
  for (fs::path p = fs::path(SettingsKey::FileOf(kProgramSettingsKey)).parent_path(); p != fs::path(dir.path()); p = p.parent_path()) {
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
  }
}

class AutomaticExportTest : public ::testing::Test {
 protected:
  fixture::TempStore store;
  std::string root() const { return store.dir.file("palm"); }

  // The export to Ann, the one user of the stand-in, with TMPDIR at tmp; the failed tables.
  int exportToAnn(const std::string& tmp, RecordingUi& ui) {
    ScopedEnv env("TMPDIR", tmp);
    installStandIn(root(), "00000001\tAnn\tann\n");
    PalmDesktop palm;
    palm.Load(root(), "");
    return exportToInstallService(store.dm(), palm, "Ann", ui);
  }
  // The export ends as every export does: its last status and one beep.
  static void expectTheEnd(const RecordingUi& ui) {
    EXPECT_EQ(ui.texts(Kind::Status).back(), "Data exporting is finished, syncronize now to update handhelds data");
    EXPECT_EQ(ui.count(Kind::Beep), 1);
  }
};

TEST_F(AutomaticExportTest, TenFilesAreHandedOverInTableOrderAndNothingIsLeft) {
  RecordingUi ui;
  EXPECT_EQ(exportToAnn(store.dir.makeDir("tmp"), ui), 0);
  EXPECT_TRUE(ui.texts(Kind::Error).empty());
  expectTheEnd(ui);
  std::istringstream log(readText(root() + "/install.log"));
  int i = 0;
  for (std::string line; std::getline(log, line); ++i) {
    ASSERT_LT(i, 10);
    EXPECT_EQ(fs::path(line.substr(line.find('\t') + 1)).filename().string(), HandheldFileName(i));
  }
  EXPECT_EQ(i, 10);
  EXPECT_TRUE(fs::is_empty(store.dir.file("tmp")));
  for (int t = 0; t < 10; ++t)
    EXPECT_EQ(fixture::parsePdbFile(root() + "/ann/Install/" + HandheldFileName(t)).records.size(), 0u);
}

TEST_F(AutomaticExportTest, WithoutAPrivateFolderEveryTableReportsItsErrorAndNothingIsWritten) {
  RecordingUi ui;
  EXPECT_EQ(exportToAnn(store.dir.file("no such folder"), ui), 10);
  std::vector<std::string> withReason;
  for (const std::string& e : kExportError)
    withReason.push_back(e + "\nno private temporary folder can be made for the files");
  EXPECT_EQ(ui.texts(Kind::Error), withReason);
  expectTheEnd(ui);
  EXPECT_FALSE(fs::exists(root() + "/install.log"));
  EXPECT_FALSE(fs::exists(store.dir.file("no such folder")));
}

// Fault: a user the install service does not know (an empty name, a name cut by its
// buffer, or one the service refuses) got nothing, and the export reported success with the
// files removed. Each table now reports the failure and its file stays in a folder it names.
TEST_F(AutomaticExportTest, FilesNotHandedOverAreReportedAndKeptWhereTheTextSays) {
  struct Case {
    const char* what;
    std::string name;
  };
  const Case cases[] = {{"empty name", ""},
                        {"unknown to the service", "Nobody"},
                        {"cut by the buffer", std::string(kUserNameBufferSize - 1, 'A')}};
  installStandIn(root(), std::string("00000001\tAnn\tann\n00000002\t") + std::string(kUserNameBufferSize, 'A') +
                             "\tlong\n");
  PalmDesktop palm;
  palm.Load(root(), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string tmpRoot = store.dir.makeDir(std::string("tmp-") + c.what);
    ScopedEnv tmp("TMPDIR", tmpRoot);
    RecordingUi ui;
    EXPECT_EQ(exportToInstallService(store.dm(), palm, c.name, ui), 10);
    const std::vector<std::string> errors = ui.texts(Kind::Error);
    ASSERT_EQ(errors.size(), 10u);
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(tmpRoot)) folders.push_back(entry.path());
    ASSERT_EQ(folders.size(), 1u) << "the private folder is kept";
    for (int t = 0; t < 10; ++t) {
      const std::string kept = (folders[0] / HandheldFileName(t)).string();
      EXPECT_EQ(errors[t], kExportError[t] + "\n" + errors[t].substr(errors[t].find('\n') + 1));
      EXPECT_NE(errors[t].find("it is kept at " + kept), std::string::npos) << errors[t];
      EXPECT_EQ(fixture::parsePdbFile(kept).records.size(), 0u);
    }
    EXPECT_FALSE(fs::exists(root() + "/install.log"));
    EXPECT_FALSE(fs::exists(root() + "/long"));
    fs::remove_all(folders[0]);
  }
}

}  // namespace
}  // namespace quillet::exchange
