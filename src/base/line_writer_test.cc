#include "base/line_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "base/file_system.h"
#include "support/mem_file_system.h"

namespace tarnix {
namespace {

// Lines short and long (one longer than the whole buffer) come out whole and
// in order; after a failed write nothing more is written and the failure
// stays.
TEST(LineWriter, WritesEveryTextInOrderAndKeepsTheFirstFailure) {
  MemFileSystem fs;
  std::unique_ptr<WritableFile> file;
  ASSERT_TRUE(fs.CreateWritable("/w/out", &file).ok());
  LineWriter out(std::move(file));
  std::string want;
  for (int i = 0; i < 20000; ++i) {
    std::string line = "1 NOTE " + std::to_string(i);
    if (i % 5000 == 7) line += std::string(static_cast<size_t>(300000 + i), 'x');
    out.WriteLine(line);
    want += line + "\r\n";
  }
  ASSERT_TRUE(out.Close().ok());
  EXPECT_EQ(fs.GetFile("/w/out"), want);

  ASSERT_TRUE(fs.CreateWritable("/w/full", &file).ok());
  LineWriter full(std::move(file));
  fs.FailWritesFrom(2);
  for (int i = 0; i < 30000; ++i) full.WriteLine("1 NOTE filler line");
  EXPECT_TRUE(full.status().IsDiskFull());
  const std::string written = fs.GetFile("/w/full");
  EXPECT_FALSE(written.empty());
  full.WriteLine("more");
  EXPECT_TRUE(full.Close().IsDiskFull());
  EXPECT_EQ(fs.GetFile("/w/full"), written);
}

}  // namespace
}  // namespace tarnix
