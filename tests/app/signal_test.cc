// The console program stopped by a signal: it ends at its next safe point,
// removes every file the run made, says "Interrupted." and exits with the
// shell's status for the signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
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

  // Starts tarnix in the test folder with its standard input a pipe that
  // stays open and unwritten; output goes to files.
  pid_t Spawn() {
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
      if (::chdir(dir_.c_str()) != 0) ::_exit(120);
      ::execl(TARNIX_CONSOLE_BIN, "tarnix", "--no-halt", "--no-review-estimates", "in.ged",
              "out/out.ged", static_cast<char*>(nullptr));
      ::_exit(121);
    }
    ::close(fds[0]);
    write_end_ = fds[1];
    return pid;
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
    // No scratch file, no lock, no output.
    EXPECT_EQ(FilesIn(dir_), (std::set<std::string>{"in.ged", "out"}));
    EXPECT_FALSE(fs::exists(dir_ / "out" / "out.ged"));
  }
}

}  // namespace
}  // namespace tarnix
