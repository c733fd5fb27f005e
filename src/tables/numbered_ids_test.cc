/*
 * Tests TrailingNumber on fixed cases and on padded numbers of each length. Tests NumberOf after
 * learning one key's form, against a table of ids with their expected number or -1.
 */
#include "tables/numbered_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tarnix {
namespace {

TEST(TrailingNumberTest, CountsAndReadsTheDigitsAtTheEnd) {
  struct Case {
    const char* id;
    int digits;
    uint32_t value;
  };
  const Case cases[] = {
      {"I1", 1, 1},          {"I0", 1, 0},
      {"I007", 3, 7},        {"I 5", 1, 5},
      {"I:9", 1, 9},         {"I/9", 1, 9},  // the bytes next to the digits
      {"I9:", 0, 0},         {"I5A", 0, 0},
      {"ABC", 0, 0},         {"@", 0, 0},
      {"I1234567", 7, 1234567},
      {"I12345678", 8, 12345678},
      {"99999999", 8, 99999999},
      {"I123456789", 9, 123456789},
      {"999999999", 9, 999999999},
      {"I1234567890", 0, 0},  // more than 9 digits
      {"12345678901234567890", 0, 0},
  };
  for (const Case& c : cases) {
    const XrefKey key = MakeXrefKey(c.id);
    // The value is preset so that a case with no digits checks only the count.
    uint32_t value = 12345;
    EXPECT_EQ(TrailingNumber(key.data(), &value), c.digits) << c.id;
    if (c.digits > 0) {
      EXPECT_EQ(value, c.value) << c.id;
    }
  }
  // Every count of digits, padded with zeros or not.
  for (uint32_t n : {0u, 1u, 9u, 10u, 99u, 305u, 4096u, 70001u, 999999u, 1234567u, 87654321u}) {
    for (int pad = 0; pad <= 3; ++pad) {
      std::string digits = std::string(static_cast<size_t>(pad), '0') + std::to_string(n);
      // Padded numbers over kMaxNumberDigits digits are skipped, such as 87654321 with two zeros.
      if (digits.size() > kMaxNumberDigits) continue;
      const XrefKey key = MakeXrefKey("P" + digits);
      uint32_t value = 0;
      ASSERT_EQ(TrailingNumber(key.data(), &value), static_cast<int>(digits.size())) << digits;
      EXPECT_EQ(value, n) << digits;
    }
  }
}

// What NumberOf answers for each id, after learning the form of `learnt`.
struct FormCase {
  const char* learnt;
  std::vector<std::pair<const char*, int64_t>> ids;  // the number, or -1: not of the form
};

TEST(NumberedIdsTest, TellsTheIdsOfTheLearntForm) {
  // For "I17" the width is 1, so "I01" fails on its leading zero and "I 1" on the blank where the
  // pattern wants the prefix. For "I0512" the width is 4, so "I012" has too few digits, "I00012"
  // has a needless zero, and "I12345" is accepted. "12" learns an empty prefix. A 19-byte prefix
  // leaves no room for two digits.
  const FormCase cases[] = {
      {"I17", {{"I1", 1}, {"I0", 0}, {"I10", 10}, {"I01", -1}, {"J1", -1}, {"XI1", -1},
               {"I 1", -1}, {"i1", -1}, {"1", -1}, {"I123456789", 123456789}}},
      {"I0512", {{"I0001", 1}, {"I0000", 0}, {"I9999", 9999}, {"I12345", 12345}, {"I012", -1},
                 {"I00012", -1}, {"I12", -1}, {"J0001", -1}}},
      {"12", {{"5", 5}, {"0", 0}, {"05", -1}, {"I5", -1}, {"@5", -1}}},
      {"ABCDEFGHIJKLMNOPQRS1", {{"ABCDEFGHIJKLMNOPQRS2", 2}, {"ABCDEFGHIJKLMNOPQR12", -1},
                                {"BCDEFGHIJKLMNOPQRS12", -1}, {"S3", -1}}},
  };
  for (const FormCase& c : cases) {
    NumberedIds form;
    ASSERT_TRUE(form.Learn(MakeXrefKey(c.learnt).data())) << c.learnt;
    for (const auto& [id, expected] : c.ids) {
      uint32_t number = 0;
      const bool of_form = form.NumberOf(MakeXrefKey(id).data(), &number);
      EXPECT_EQ(of_form, expected >= 0) << c.learnt << ": " << id;
      if (of_form && expected >= 0) {
        EXPECT_EQ(number, static_cast<uint32_t>(expected)) << id;
      }
    }
  }
  // A key without trailing digits teaches no form.
  NumberedIds none;
  EXPECT_FALSE(none.Learn(MakeXrefKey("ABC").data()));
}

}  // namespace
}  // namespace tarnix
