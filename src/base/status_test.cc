#include "base/status.h"

#include <gtest/gtest.h>

#include <utility>

namespace tarnix {
namespace {

// A copy carries the failure whole and stands on its own; assigning over a
// failure, or moving it away, leaves no trace of it.
TEST(Status, CopiesAndMovesKeepKindAndMessage) {
  Status full = Status::DiskFull("/w/t: no space");
  Status copy = full;
  EXPECT_TRUE(copy.IsDiskFull());
  EXPECT_EQ(copy.message(), "/w/t: no space");
  copy = Status::InputError("1 DATE");
  EXPECT_TRUE(full.IsDiskFull());
  EXPECT_EQ(full.message(), "/w/t: no space");
  copy = full;
  copy = copy;
  EXPECT_EQ(copy.message(), "/w/t: no space");

  Status moved = std::move(full);
  EXPECT_TRUE(moved.IsDiskFull());
  EXPECT_TRUE(full.ok());  // NOLINT: a Status moved from is Ok
  moved = Status::Ok();
  EXPECT_TRUE(moved.ok());
  EXPECT_EQ(moved.message(), "");
  EXPECT_EQ(moved.kind(), Status::Kind::kOk);
  EXPECT_TRUE(Status::UserQuit().IsUserQuit());
}

}  // namespace
}  // namespace tarnix
