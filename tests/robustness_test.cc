// Whole runs over damaged and hostile GEDCOM text: seeded mutations of small
// generated trees (lost, doubled and swapped lines, cut files, odd levels and
// xrefs, loops in the lineage, a child listed many times, too many spouse
// families, mixed line ends, stray NUL and 0xFF bytes, very long lines and date
// phrases, huge numbers). Whatever the text, a run must end, leave the input as
// it was and no scratch file behind, and either finish a well-formed output or
// fail with a message box and no output. Most useful in a sanitizer build.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "gedcom/gedcom_line.h"
#include "base/run_settings.h"
#include "run/start.h"
#include "support/mem_file_system.h"
#include "support/scripted_ui.h"
#include "support/tree_generator.h"

namespace tarnix {
namespace {

constexpr const char* kIn = "/data/in.ged";
constexpr const char* kOut = "/data/out.ged";

class Mutator {
 public:
  explicit Mutator(uint64_t seed) : rng_(seed) {}

  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng_() % n); }

  std::string Mutate(const std::string& text) {
    if (Below(8) == 0) return text.substr(0, Below(text.size()));  // cut anywhere
    std::vector<std::string> lines = SplitLines(text);
    for (size_t n = 1 + Below(3); n > 0 && !lines.empty(); --n) MutateLines(&lines);
    return JoinLines(lines);
  }

 private:
  static std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
      size_t end = text.find("\r\n", from);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(from, end - from));
      from = end + 2;
    }
    return lines;
  }

  // CR LF, LF, CR, LF CR, or a mix line by line.
  std::string JoinLines(const std::vector<std::string>& lines) {
    static const char* const kEnds[] = {"\r\n", "\n", "\r", "\n\r"};
    size_t style = Below(6);
    std::string text;
    for (const std::string& line : lines) text += line + kEnds[style < 4 ? style : Below(4)];
    return text;
  }

  std::string OddXref() {
    static const char* const kXrefs[] = {"@@", "@ @", "@", "@I 1@", "@I1", "@F1@", "@I2@",
                                         "@ABCDEFGHIJKLMNOPQRSTUVWXYZ0123@"};
    return kXrefs[Below(std::size(kXrefs))];
  }

  std::string HugeNumber() {
    std::string digits;
    for (int k = 0; k < 40; ++k) digits += static_cast<char>('0' + Below(10));
    return digits;
  }

  std::string LongPhrase() {
    static const char* const kWords[] = {"ABT", "BEF", "AFT", "BET", "AND", "FROM", "TO", "1850",
                                         "JAN", "-",   "/",   "(",   "B.C.", "century", "12"};
    std::string phrase;
    for (int k = 0; k < 1000; ++k) phrase += std::string(kWords[Below(std::size(kWords))]) + " ";
    return phrase;
  }

  // The first line at or after `from` that starts with `prefix`, or lines.size().
  static size_t Find(const std::vector<std::string>& lines, size_t from, const char* prefix) {
    for (size_t k = from; k < lines.size(); ++k) {
      if (lines[k].rfind(prefix, 0) == 0) return k;
    }
    return lines.size();
  }

  void MutateLines(std::vector<std::string>* lines) {
    std::vector<std::string>& l = *lines;
    size_t i = Below(l.size());
    auto at = [&](const char* prefix) { return Find(l, i, prefix); };
    switch (Below(15)) {
      case 0: l.erase(l.begin() + static_cast<long>(i)); break;
      case 1: l.insert(l.begin() + static_cast<long>(i), l[i]); break;
      case 2: std::swap(l[i], l[Below(l.size())]); break;
      case 3:
        if (!l[i].empty()) l[i] = std::to_string(static_cast<int>(Below(6)) - 1) + l[i].substr(1);
        break;
      case 4: l.insert(l.begin() + static_cast<long>(i), "1 FAMS " + OddXref()); break;
      case 5: l.insert(l.begin() + static_cast<long>(i), "0 " + OddXref() + " INDI"); break;
      case 6: {  // a spouse who is also a child of the family: a loop in the lineage
        size_t k = at("1 HUSB ");
        if (k < l.size()) l.insert(l.begin() + static_cast<long>(k), "1 CHIL " + l[k].substr(7));
        break;
      }
      case 7: {  // one child listed 25 times
        size_t k = at("1 CHIL ");
        if (k < l.size()) l.insert(l.begin() + static_cast<long>(k), 25, std::string(l[k]));
        break;
      }
      case 8: {  // more spouse families than a person can hold
        size_t k = at("1 FAMS ");
        if (k < l.size()) l.insert(l.begin() + static_cast<long>(k), 18, std::string(l[k]));
        break;
      }
      case 9: l[i].insert(Below(l[i].size() + 1), 1, Below(2) ? '\0' : '\xff'); break;
      case 10: l.insert(l.begin() + static_cast<long>(i), "1 NOTE " + std::string(100000, 'n')); break;
      case 11: {
        size_t k = at("2 DATE ");
        if (k < l.size()) l[k] = "2 DATE " + LongPhrase();
        break;
      }
      case 12: {
        size_t k = at("2 DATE ");
        if (k < l.size()) l[k] = "2 DATE ABT " + HugeNumber();
        break;
      }
      case 13: l[i] = ""; break;
      default: l.resize(i); break;  // the trailer is lost
    }
  }

  std::mt19937_64 rng_;
};

// Every line ends in CR LF and the last one is a level-0 trailer.
void ExpectWellFormedOutput(const std::string& out) {
  ASSERT_GE(out.size(), 2u);
  for (size_t k = 0; k < out.size(); ++k) {
    if (out[k] == '\r') {
      ASSERT_TRUE(k + 1 < out.size() && out[k + 1] == '\n') << "lone CR at " << k;
    } else if (out[k] == '\n') {
      ASSERT_TRUE(k > 0 && out[k - 1] == '\r') << "lone LF at " << k;
    }
  }
  ASSERT_EQ(out.compare(out.size() - 2, 2, "\r\n"), 0);
  size_t last = out.rfind("\r\n", out.size() - 3);
  last = last == std::string::npos ? 0 : last + 2;
  const std::string trailer = out.substr(last, out.size() - 2 - last);
  GedcomLineTokens t = SplitGedcomLine(trailer);
  EXPECT_TRUE(t.Count == 2 && t.Field(1) == "0" && EqualsUpper(t.Field(2), "TRLR")) << trailer;
}

TEST(RobustnessTest, DamagedInputEndsCleanly) {
  const std::set<std::string> kept = {kIn, kOut, "/data/Tnxalive.txt", "/data/Tnxdates.txt",
                                      "/data/Tnxerror.log"};
  int done = 0;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Mutator mutator(seed);
    TreeOptions options;
    options.seed = seed;
    options.persons = 2 + static_cast<int64_t>(mutator.Below(30));
    options.shuffled = mutator.Below(2) == 1;
    const std::string input = mutator.Mutate(GenerateTreeText(options));

    MemFileSystem fs;
    fs.SetFile(kIn, input);
    RunSettings settings = DefaultRunSettings(2005, fs.CurrentFolder());
    settings.InGEDFile = kIn;
    settings.OutGEDFile = kOut;
    settings.SideFileFolder = "/data";
    StartRequest request;
    request.living_year = 2005;
    request.options.halt_and_warn = request.options.review_living_requested =
        request.options.review_estimates_requested = false;
    request.options.replace_dates = mutator.Below(2) == 1;
    ScriptedUi ui;
    StartResult result = Start(&settings, request, &ui, &fs);

    EXPECT_EQ(fs.GetFile(kIn), input);
    for (const std::string& path : fs.Paths()) EXPECT_TRUE(kept.count(path)) << path;
    ASSERT_FALSE(ui.messages.empty());
    if (result.end == RunEnd::kDone) {
      ++done;
      EXPECT_EQ(ui.messages.back().text, "Done!");
      ExpectWellFormedOutput(fs.GetFile(kOut));
    } else {
      ASSERT_EQ(result.end, RunEnd::kFailed);
      EXPECT_EQ(ui.messages.back().kind, MessageKind::kCritical);
      EXPECT_EQ(ui.messages.back().title, "TARNIX");
      EXPECT_FALSE(fs.HasFile(kOut));
    }
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(done, 50);  // the mutations leave many inputs usable
}

}  // namespace
}  // namespace tarnix
