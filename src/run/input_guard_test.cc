#include "run/input_guard.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnix {
namespace {

uint64_t SumInPieces(const std::string& bytes, size_t piece) {
  StreamChecksum sum;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    sum.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
  }
  return sum.Value();
}

TEST(StreamChecksum, DependsOnTheBytesNotOnThePieces) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>((i * 37 + i / 7) & 0xFF);
  const uint64_t whole = SumInPieces(bytes, bytes.size());
  for (size_t piece : {1, 7, 31, 32, 33, 100}) EXPECT_EQ(SumInPieces(bytes, piece), whole) << piece;

  // One byte changed anywhere (in a whole block or in the tail), or a zero
  // byte more, gives another sum.
  for (size_t at : {0, 8, 31, 500, 990, 999}) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 1);
    EXPECT_NE(SumInPieces(changed, 13), whole) << at;
  }
  EXPECT_NE(SumInPieces(bytes + std::string(1, '\0'), 13), whole);
  EXPECT_NE(SumInPieces("", 1), SumInPieces(std::string(32, '\0'), 32));
}

}  // namespace
}  // namespace tarnix
