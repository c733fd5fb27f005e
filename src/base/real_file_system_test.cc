#include <gtest/gtest.h>
#include <unistd.h>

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

TEST_F(RealFileSystemTest, ScratchFileReplacesALinkInsteadOfFollowingIt) {
  std::ofstream(Path("precious.ged")) << "keep me";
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

TEST_F(RealFileSystemTest, SecondLockOnAFolderIsBusyUntilTheFirstIsReleased) {
  std::unique_ptr<FileLock> first, second;
  ASSERT_TRUE(fs_->Lock(Path("#TARNIX#.LCK"), &first).ok());
  EXPECT_TRUE(fs_->Lock(Path("#TARNIX#.LCK"), &second).IsBusy());
  first.reset();
  EXPECT_TRUE(fs_->Lock(Path("#TARNIX#.LCK"), &second).ok());
}

TEST_F(RealFileSystemTest, SameFileSeesThroughOtherSpellings) {
  std::ofstream(Path("a.ged")) << "x";
  EXPECT_TRUE(fs_->SameFile(Path("a.ged"), (dir_ / "." / "a.ged").string()));
  EXPECT_FALSE(fs_->SameFile(Path("a.ged"), Path("b.ged")));
}

}  // namespace
}  // namespace tarnix
