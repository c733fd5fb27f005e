// The console program as a real process, stopped, killed and raced: a signal
// ends a run at its next safe point, removes every file the run made, says
// "Interrupted." and exits with the shell's status for the signal; results
// appear only when a run succeeds; a changed input, a second run on the same
// output folder and a link at the lock file are caught.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace tarnix {
namespace {

namespace fs = std::filesystem;

// A person born in 1990: without --batch the run stops to ask whether to
// leave this living person out, and waits there for an answer.
constexpr const char* kLivingTree =
    "0 HEAD\r\n1 CHAR ASCII\r\n0 @I1@ INDI\r\n1 NAME Ann /Smith/\r\n1 BIRT\r\n2 DATE 1990\r\n"
    "0 TRLR\r\n";

class SignalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tarnix-signal-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
    std::ofstream(dir_ / "in.ged", std::ios::binary) << kLivingTree;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Starts tarnix in `cwd` (default: the test folder) with its standard input
  // a pipe that stays open until written or closed; output goes to files.
  pid_t Spawn(const std::string& output = "out/out.ged", fs::path cwd = {}) {
    if (cwd.empty()) cwd = dir_;
    // The question of an earlier process must not pass for this one's.
    fs::remove(dir_ / ".stdout");
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(fds[0], 0);
      ::close(fds[0]);
      ::close(fds[1]);
      int out = ::open((dir_ / ".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = ::open((dir_ / ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
      ::dup2(err, 2);
      if (::chdir(cwd.c_str()) != 0) ::_exit(120);
      ::execl(TARNIX_CONSOLE_BIN, "tarnix", "--no-halt", "--no-review-estimates",
              (dir_ / "in.ged").c_str(), output.c_str(), static_cast<char*>(nullptr));
      ::_exit(121);
    }
    ::close(fds[0]);
    write_end_ = fds[1];
    return pid;
  }

  int Finish(pid_t pid) {
    int raw = 0;
    EXPECT_EQ(::waitpid(pid, &raw, 0), pid);
    ::close(write_end_);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  void Answer(const std::string& text) {
    EXPECT_EQ(::write(write_end_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // Waits until the program asks its question (at most 20 s).
  bool WaitForQuestion() {
    for (int i = 0; i < 2000; ++i) {
      if (Read(dir_ / ".stdout").find("DELETING LIVING PERSON") != std::string::npos) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
      std::string n = e.path().filename().string();
      if (n[0] != '.') names.insert(n);
    }
    return names;
  }

  fs::path dir_;
  int write_end_ = -1;
};

struct SignalCase {
  int sig;
  int status;
};

TEST_F(SignalTest, SignalWhileAskingStopsCleanlyWithTheShellStatus) {
  for (SignalCase c : {SignalCase{SIGINT, 130}, SignalCase{SIGTERM, 143}, SignalCase{SIGHUP, 129}}) {
    SCOPED_TRACE(c.sig);
    std::ofstream(dir_ / "out" / "out.ged", std::ios::binary) << "earlier result";
    pid_t pid = Spawn();
    ASSERT_TRUE(WaitForQuestion()) << Read(dir_ / ".stderr");
    ASSERT_EQ(::kill(pid, c.sig), 0);
    int raw = 0;
    ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
    ::close(write_end_);
    ASSERT_TRUE(WIFEXITED(raw)) << "killed by the signal instead of stopping";
    EXPECT_EQ(WEXITSTATUS(raw), c.status);
    EXPECT_NE(Read(dir_ / ".stderr").find("Interrupted.\n"), std::string::npos);
    EXPECT_EQ(Read(dir_ / ".stdout").find("Done!"), std::string::npos);
    // No scratch file, no lock, no temporary file, the earlier result as it was.
    EXPECT_EQ(FilesIn(dir_), (std::set<std::string>{"in.ged", "out"}));
    EXPECT_EQ(Read(dir_ / "out" / "out.ged"), "earlier result");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "out"), fs::directory_iterator()), 1);
  }
}

TEST_F(SignalTest, AnsweredRunPutsItsResultsInPlaceWithTheUsualPermissions) {
  std::ofstream(dir_ / "out" / "out.ged", std::ios::binary) << "earlier result";
  pid_t pid = Spawn();
  ASSERT_TRUE(WaitForQuestion());
  // Still asking: the earlier result is what the folder shows.
  EXPECT_EQ(Read(dir_ / "out" / "out.ged"), "earlier result");
  Answer("y\n");
  EXPECT_EQ(Finish(pid), 0) << Read(dir_ / ".stderr");
  EXPECT_EQ(Read(dir_ / "out" / "out.ged").find("Ann"), std::string::npos);
  EXPECT_EQ(FilesIn(dir_ / "out"),
            (std::set<std::string>{"out.ged", "Tnxalive.txt", "Tnxdates.txt", "Tnxerror.log"}));
  mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "out" / "out.ged").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(SignalTest, InputRewrittenWhileTheRunWaitsGivesNoOutput) {
  pid_t pid = Spawn();
  ASSERT_TRUE(WaitForQuestion());
  std::string changed = kLivingTree;
  changed.replace(changed.find("1990"), 4, "1890");  // same length, another person
  {
    std::fstream f(dir_ / "in.ged", std::ios::in | std::ios::out | std::ios::binary);
    f.write(changed.data(), static_cast<std::streamsize>(changed.size()));
  }
  Answer("y\n");
  EXPECT_EQ(Finish(pid), 1);
  EXPECT_NE(Read(dir_ / ".stderr").find("The input GEDCOM changed during the run."),
            std::string::npos);
  EXPECT_TRUE(FilesIn(dir_ / "out").empty());
}

TEST_F(SignalTest, SecondRunIntoTheSameOutputFolderIsRefused) {
  pid_t pid = Spawn();
  ASSERT_TRUE(WaitForQuestion());
  // Another working folder, the same output folder.
  fs::create_directories(dir_ / "elsewhere");
  std::string cmd = "cd '" + (dir_ / "elsewhere").string() + "' && '" + TARNIX_CONSOLE_BIN +
                    "' --batch ../in.ged ../out/other.ged > ../.second 2>&1";
  int raw = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_NE(Read(dir_ / ".second").find("Another TARNIX run is writing into the folder ../out."),
            std::string::npos)
      << Read(dir_ / ".second");
  EXPECT_FALSE(fs::exists(dir_ / "out" / "other.ged"));
  Answer("y\n");
  EXPECT_EQ(Finish(pid), 0);
}

TEST_F(SignalTest, LockLeftByAKilledRunDoesNotBlock) {
  pid_t pid = Spawn();
  ASSERT_TRUE(WaitForQuestion());
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  Finish(pid);
  ASSERT_TRUE(fs::exists(dir_ / "#TARNIX#.LCK"));
  // What a killed run leaves is not a result: the earlier state of the folder.
  EXPECT_FALSE(fs::exists(dir_ / "out" / "out.ged"));
  pid = Spawn();
  ASSERT_TRUE(WaitForQuestion()) << Read(dir_ / ".stdout") << Read(dir_ / ".stderr");
  Answer("y\n");
  EXPECT_EQ(Finish(pid), 0) << Read(dir_ / ".stderr");
  EXPECT_TRUE(fs::exists(dir_ / "out" / "out.ged"));
  EXPECT_FALSE(fs::exists(dir_ / "#TARNIX#.LCK"));
}

TEST_F(SignalTest, LinkAtTheLockFileIsRefused) {
  fs::create_symlink(dir_ / "target", dir_ / "#TARNIX#.LCK");
  std::string cmd = "cd '" + dir_.string() + "' && '" + TARNIX_CONSOLE_BIN +
                    "' --batch in.ged out/out.ged > .second 2>&1";
  int raw = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_NE(Read(dir_ / ".second").find("a link stands at the name of the lock file"),
            std::string::npos)
      << Read(dir_ / ".second");
  EXPECT_FALSE(fs::exists(dir_ / "target"));
  EXPECT_TRUE(FilesIn(dir_ / "out").empty());
}

struct RefusedCase {
  const char* name;
  std::string args;
  std::string message;
};

// Names that are no regular files are refused at once, and nothing the run
// did not make is touched.
TEST_F(SignalTest, SpecialFilesAreRefusedAtOnce) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::create_directories(dir_ / "folder.ged");
  std::ofstream(dir_ / "keep.txt") << "keep";
  const RefusedCase cases[] = {
      {"missing input", "missing.ged keep.txt", "missing.ged: No such file or directory"},
      {"input a folder", "folder.ged keep.txt", "folder.ged: not a regular file"},
      {"input a FIFO without writer", "fifo keep.txt", "fifo: not a regular file"},
      {"input a device", "/dev/zero keep.txt", "/dev/zero: not a regular file"},
      {"output a device", "in.ged /dev/null", "/dev/null is a device or a pipe"},
      {"output a FIFO", "in.ged fifo", "fifo is a device or a pipe"},
      {"output a folder", "in.ged folder.ged", "folder.ged is a folder"},
      {"output folder missing", "in.ged gone/out.ged", "The folder gone does not exist."},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string cmd = "cd '" + dir_.string() + "' && timeout 20 '" + TARNIX_CONSOLE_BIN +
                      "' --batch " + c.args + " > .second 2>&1";
    int raw = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_NE(Read(dir_ / ".second").find(c.message), std::string::npos) << Read(dir_ / ".second");
    EXPECT_EQ(Read(dir_ / "keep.txt"), "keep");
    EXPECT_EQ(FilesIn(dir_),
              (std::set<std::string>{"in.ged", "out", "fifo", "folder.ged", "keep.txt"}));
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
    EXPECT_TRUE(fs::is_empty(dir_ / "folder.ged"));
  }
}

}  // namespace
}  // namespace tarnix
