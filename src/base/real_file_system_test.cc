/*
 * Exercises the POSIX FileSystem from DefaultFileSystem on real files in a temporary folder that
 * each test empties first and removes afterwards. It covers the shared mapping Resize returns as a
 * file grows, shrinks and empties, and a growth refused for lack of room. It also covers files
 * that replace a symbolic link instead of writing through it, owner-only permissions until
 * SetUserPermissions, the run lock and SameFile.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/file_system.h"

namespace tarnix {
namespace {

namespace fs = std::filesystem;

class RealFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named by process id so that parallel test processes keep apart; anything left
    // by an earlier process of that id is removed first.
    dir_ = fs::temp_directory_path() / ("tarnix-fs-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  FileSystem* fs_ = DefaultFileSystem();
  fs::path dir_;
};

TEST_F(RealFileSystemTest, ResizedFileIsMappedAndKeepsItsBytes) {
  std::unique_ptr<RandomAccessFile> table;
  ASSERT_TRUE(fs_->OpenRandomAccess(Path("#INDI#.R&D"), true, &table).ok());
  char* bytes = nullptr;
  ASSERT_TRUE(table->Resize(1 << 20, &bytes).ok());
  ASSERT_NE(bytes, nullptr);
  std::memcpy(bytes + 100, "mapped", 6);
  ASSERT_TRUE(table->Resize(200, &bytes).ok());
  // Each Resize may move the mapping, so the bytes are read only through the pointer it has just
  // returned.
  EXPECT_EQ(std::string(bytes + 100, 6), "mapped");
  ASSERT_TRUE(table->Resize(3 << 20, &bytes).ok());
  EXPECT_EQ(std::string(bytes + 100, 6), "mapped");
  EXPECT_EQ(bytes[200], '\0');
  ASSERT_TRUE(table->Resize(106, &bytes).ok());
  EXPECT_EQ(std::string(bytes + 100, 6), "mapped");
  ASSERT_TRUE(table->Close().ok());
  // The file ends where the last Resize left it: 100 zero bytes and the six written ones, 106 in
  // all.
  EXPECT_EQ(Read(Path("#INDI#.R&D")), std::string(100, '\0') + "mapped");

  // Emptied while mapped, a file grows again from nothing.
  ASSERT_TRUE(fs_->OpenRandomAccess(Path("#FAM#.R&D"), true, &table).ok());
  ASSERT_TRUE(table->Resize(4096, &bytes).ok());
  bytes[7] = 'x';
  // Emptying drops the mapping and returns null; the 'x' goes with the truncated page, so the
  // regrown 4096 bytes are all zero.
  ASSERT_TRUE(table->Resize(0, &bytes).ok());
  EXPECT_EQ(bytes, nullptr);
  ASSERT_TRUE(table->Resize(4096, &bytes).ok());
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(bytes, 4096), std::string(4096, '\0'));
  ASSERT_TRUE(table->Close().ok());
}

TEST_F(RealFileSystemTest, NoRoomToGrowIsDiskFullBeforeAnythingIsMapped) {
  // A file-size limit stands in for a full disk: the space is taken before
  // the file grows, so the refusal comes back as a status, not as a fault on
  // touching a mapped page.
  std::unique_ptr<RandomAccessFile> table;
  ASSERT_TRUE(fs_->OpenRandomAccess(Path("#FAM#.R&D"), true, &table).ok());
  char* bytes = nullptr;
  ASSERT_TRUE(table->Resize(4096, &bytes).ok());
  bytes[0] = 'k';
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  struct rlimit limit = old_limit;
  // A 1 MiB limit with SIGXFSZ ignored makes the 8 MiB allocation fail with EFBIG, which
  // ErrnoStatus reports as disk full, instead of the signal ending the test.
  limit.rlim_cur = 1 << 20;
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  Status s = table->Resize(8 << 20, &bytes);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_TRUE(s.IsDiskFull()) << s.message();
  // The failed Resize drops the mapping but keeps the recorded size, and the 'k' written through
  // the old shared mapping is already in the file.
  EXPECT_EQ(bytes, nullptr);
  EXPECT_EQ(table->Size(), 4096u);
  ASSERT_TRUE(table->Close().ok());
  EXPECT_EQ(Read(Path("#FAM#.R&D")), "k" + std::string(4095, '\0'));
}

TEST_F(RealFileSystemTest, ScratchFileReplacesALinkInsteadOfFollowingIt) {
  std::ofstream(Path("precious.ged")) << "keep me";
  // CreateFresh removes the link at the scratch name and creates a new file there, so the target
  // keeps its text and the name is no longer a link.
  fs::create_symlink(Path("precious.ged"), Path("#INDI#.R&D"));
  std::unique_ptr<RandomAccessFile> table;
  ASSERT_TRUE(fs_->OpenRandomAccess(Path("#INDI#.R&D"), true, &table).ok());
  ASSERT_TRUE(table->WriteAt(0, "scratch").ok());
  ASSERT_TRUE(table->Close().ok());
  EXPECT_EQ(Read(Path("precious.ged")), "keep me");
  EXPECT_FALSE(fs::is_symlink(Path("#INDI#.R&D")));

  fs::create_symlink(Path("precious.ged"), Path("#ALIVE1#.$EQ"));
  std::unique_ptr<WritableFile> work;
  ASSERT_TRUE(fs_->CreateWritable(Path("#ALIVE1#.$EQ"), &work).ok());
  ASSERT_TRUE(work->Append("x").ok());
  ASSERT_TRUE(work->Close().ok());
  EXPECT_EQ(Read(Path("precious.ged")), "keep me");
}

// Scratch files and side lists name living persons: every file is created
// for its owner alone, and only the delivered output gets the user's usual
// permissions.
TEST_F(RealFileSystemTest, FilesAreCreatedForTheOwnerAlone) {
  // With umask 022 the created files are still 0600, and SetUserPermissions then gives 0666 less
  // the mask, 0644.
  mode_t old_mask = ::umask(022);
  std::unique_ptr<WritableFile> output, list;
  std::unique_ptr<RandomAccessFile> table;
  ASSERT_TRUE(fs_->CreateWritable(Path("out.ged"), &output).ok());
  ASSERT_TRUE(fs_->CreateWritable(Path("Tnxalive.txt"), &list).ok());
  ASSERT_TRUE(fs_->OpenRandomAccess(Path("#INDI#.R&D"), true, &table).ok());
  auto mode = [&](const char* name) {
    struct stat st {};
    EXPECT_EQ(::stat(Path(name).c_str(), &st), 0);
    return st.st_mode & 0777;
  };
  EXPECT_EQ(mode("out.ged"), 0600u);
  EXPECT_EQ(mode("Tnxalive.txt"), 0600u);
  EXPECT_EQ(mode("#INDI#.R&D"), 0600u);
  EXPECT_TRUE(fs_->SetUserPermissions(Path("out.ged")).ok());
  ::umask(old_mask);
  EXPECT_EQ(mode("out.ged"), 0644u);
}

TEST_F(RealFileSystemTest, SecondLockOnAFolderIsBusyUntilTheFirstIsReleased) {
  std::unique_ptr<FileLock> first, second;
  ASSERT_TRUE(fs_->Lock(Path("#TARNIX#.LCK"), &first).ok());
  // flock conflicts between two opens even within one process, so the second Lock is Busy;
  // releasing the first unlinks the lock file and the next Lock creates it anew.
  EXPECT_TRUE(fs_->Lock(Path("#TARNIX#.LCK"), &second).IsBusy());
  first.reset();
  EXPECT_TRUE(fs_->Lock(Path("#TARNIX#.LCK"), &second).ok());
}

TEST_F(RealFileSystemTest, SameFileSeesThroughOtherSpellings) {
  std::ofstream(Path("a.ged")) << "x";
  // SameFile compares device and inode, so a path through "." matches; a missing file fails stat
  // and matches nothing.
  EXPECT_TRUE(fs_->SameFile(Path("a.ged"), (dir_ / "." / "a.ged").string()));
  EXPECT_FALSE(fs_->SameFile(Path("a.ged"), Path("b.ged")));
}

}  // namespace
}  // namespace tarnix
