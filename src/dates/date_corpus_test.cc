// Runs every date of the real GEDCOM files through the interpreter: no crash,
// and every valid result keeps the promises of YearRange.
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "dates/date_interpreter.h"
#include "support/corpus.h"

namespace tarnix {
namespace {

constexpr float kLatest = 2105;

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Field 2 of a GEDCOM line is DATE, whatever the level and the letter case.
bool IsDateLine(std::string_view line) {
  size_t at = line.find_first_not_of(' ');
  if (at == std::string_view::npos) return false;
  at = line.find(' ', at);
  if (at == std::string_view::npos) return false;
  at = line.find_first_not_of(' ', at);
  if (at == std::string_view::npos) return false;
  const std::string_view tag = line.substr(at, line.find(' ', at) - at);
  if (tag.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    if ((tag[i] & ~0x20) != "DATE"[i]) return false;
  }
  return true;
}

// "" if the range keeps its promises, else what is wrong.
std::string BrokenPromise(const YearRange& r) {
  if (r.Invalid) return r == YearRange{} ? "" : "invalid range with years or flags";
  if (r.LowYear > r.HighYear) return "LowYear above HighYear";
  if (r.After && r.Before) return "both After and Before";
  if (r.HighYear < -1200 || r.HighYear > kLatest) return "HighYear outside the window";
  return "";
}

TEST(DateCorpus, EveryDateLineGivesASoundRange) {
  TARNIX_SKIP_WITHOUT_CORPUS();
  const std::filesystem::path dir = TARNIX_CORPUS_DIR;
  DateTokens tokens;
  long date_lines = 0;
  long valid = 0;
  std::ostringstream faults;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".ged") continue;
    std::string bytes = ReadBytes(entry.path());
    // UTF-16 text reads as ASCII once its zero bytes are gone.
    std::erase(bytes, '\0');
    std::string_view rest = bytes;
    while (!rest.empty()) {
      const size_t end = std::min(rest.find_first_of("\r\n"), rest.size());
      const std::string_view line = rest.substr(0, end);
      rest.remove_prefix(std::min(end + 1, rest.size()));
      // Every line, date or not, must pass without harm.
      const YearRange r = InterpretDateLine(line, kLatest, &tokens);
      if (!IsDateLine(line)) continue;
      ++date_lines;
      if (!r.Invalid) ++valid;
      const std::string broken = BrokenPromise(r);
      if (!broken.empty()) faults << entry.path().filename() << ": " << line << ": " << broken << "\n";
    }
  }
  EXPECT_EQ(faults.str(), "");
  // The corpus holds thousands of dates, most of them plain years.
  EXPECT_GT(date_lines, 1000);
  EXPECT_GT(valid, date_lines / 2);
  std::cout << "[ dates    ] " << date_lines << " DATE lines, " << valid << " valid\n";
}

}  // namespace
}  // namespace tarnix
