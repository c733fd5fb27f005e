// Whole runs through Start over an in-memory file system, looking at the
// estimation passes from outside: how many run, and that they come to rest.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "base/run_settings.h"
#include "run/start.h"
#include "support/mem_file_system.h"
#include "support/scripted_ui.h"
#include "support/tree_generator.h"

namespace tarnix {
namespace {

constexpr const char* kIn = "/data/in.ged";
constexpr const char* kHead = "0 HEAD\r\n1 CHAR ASCII\r\n";

class EstimationRunTest : public ::testing::Test {
 protected:
  StartResult Run(const std::string& gedcom, bool add_estimates = true,
                  float living_year = 2005) {
    fs_.SetFile(kIn, gedcom);
    settings_ = DefaultRunSettings(2005, fs_.CurrentFolder());
    settings_.InGEDFile = kIn;
    settings_.OutGEDFile = "/data/out.ged";
    settings_.SideFileFolder = "/data";
    StartRequest request;
    request.living_year = living_year;
    request.options.halt_and_warn = false;
    request.options.review_living_requested = false;
    request.options.review_estimates_requested = false;
    request.options.add_estimates = add_estimates;
    return Start(&settings_, request, &ui_, &fs_);
  }

  std::vector<std::string> PassCaptions() const {
    std::vector<std::string> out;
    for (const std::string& c : ui_.captions) {
      if (c.rfind("Analyzing and calculating dates", 0) == 0) out.push_back(c);
    }
    return out;
  }

  MemFileSystem fs_;
  ScriptedUi ui_;
  RunSettings settings_;
};

TEST_F(EstimationRunTest, NoPersonOfInterestRunsOnePassOverAnEmptyWorkFile) {
  StartResult r = Run(std::string(kHead) +
                      "0 @I1@ INDI\r\n1 BIRT\r\n2 DATE 12 JAN 1850\r\n1 DEAT\r\n2 DATE 1920\r\n"
                      "0 TRLR\r\n");
  EXPECT_EQ(r.end, RunEnd::kDone);
  EXPECT_EQ(PassCaptions(), (std::vector<std::string>{
                                "Analyzing and calculating dates (pass #1).",
                                "Analyzing and calculating dates (final pass #2)."}));
  EXPECT_EQ(r.state.EstimationPasses, 1);
}

// A line of 250 fathers and sons of whom only the last is dated: what the son
// tells of his father reaches one more generation up in each pass, since every
// father is read before his son.
std::string FatherLine(int persons) {
  std::string g = kHead;
  for (int k = 1; k <= persons; ++k) {
    g += "0 @I" + std::to_string(k) + "@ INDI\r\n1 SEX M\r\n";
    if (k == persons) g += "1 BIRT\r\n2 DATE 1990\r\n";
    if (k > 1) g += "1 FAMC @F" + std::to_string(k - 1) + "@\r\n";
    if (k < persons) g += "1 FAMS @F" + std::to_string(k) + "@\r\n";
  }
  for (int k = 1; k < persons; ++k) {
    g += "0 @F" + std::to_string(k) + "@ FAM\r\n1 HUSB @I" + std::to_string(k) + "@\r\n1 CHIL @I" +
         std::to_string(k + 1) + "@\r\n";
  }
  return g + "0 TRLR\r\n";
}

TEST_F(EstimationRunTest, ChangesInEveryPassStopAfterPassTwoHundred) {
  StartResult r = Run(FatherLine(250));
  EXPECT_EQ(r.end, RunEnd::kDone);
  std::vector<std::string> captions = PassCaptions();
  ASSERT_EQ(captions.size(), 201u);
  EXPECT_EQ(captions[199], "Analyzing and calculating dates (pass #200).");
  EXPECT_EQ(captions[200], "Analyzing and calculating dates (final pass #201).");
  EXPECT_EQ(r.state.EstimationPasses, 200);
}

TEST_F(EstimationRunTest, ShortLineComesToRest) {
  StartResult r = Run(FatherLine(20));
  EXPECT_EQ(r.end, RunEnd::kDone);
  // 19 steps up the line, and one pass that changes nothing.
  EXPECT_EQ(r.state.EstimationPasses, 20);
}

TEST_F(EstimationRunTest, GeneratedTreesComeToRest) {
  for (bool add_estimates : {true, false}) {
    SCOPED_TRACE(add_estimates);
    TreeOptions options;
    options.seed = 7;
    options.persons = 3000;
    options.shuffled = true;
    StartResult r = Run(GenerateTreeText(options), add_estimates);
    EXPECT_EQ(r.end, RunEnd::kDone);
    EXPECT_GE(r.state.EstimationPasses, 2);
    EXPECT_LT(r.state.EstimationPasses, 200);
    EXPECT_EQ(r.state.PersonsRead, 3000);
    ui_ = ScriptedUi();
  }
}

// The generated dates keep to the estimation's assumptions, so every bound is
// true of the generated years: nobody who lives in or after the living year
// may be published, whatever the record order, rule set and living year.
TEST_F(EstimationRunTest, NoLivingPersonOfAGeneratedTreeIsPublished) {
  struct Case {
    uint64_t seed;
    bool shuffled;
    bool add_estimates;
    int living_year;
  };
  const Case cases[] = {
      {11, true, true, 2005}, {12, false, true, 1950}, {13, true, false, 1950}, {14, true, true, 1900}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    TreeOptions options;
    options.seed = c.seed;
    options.persons = 8000;
    options.shuffled = c.shuffled;
    std::vector<int32_t> deaths;
    std::string tree = GenerateTreeText(options, nullptr, &deaths);
    ASSERT_EQ(Run(tree, c.add_estimates, static_cast<float>(c.living_year)).end, RunEnd::kDone);
    std::string out = fs_.GetFile("/data/out.ged");
    int64_t living = 0;
    int64_t published = 0;
    for (size_t k = 0; k < deaths.size(); ++k) {
      if (deaths[k] < c.living_year) continue;
      ++living;
      if (out.find("0 @I" + std::to_string(k + 1) + "@ INDI\r\n") == std::string::npos) continue;
      if (++published <= 5) ADD_FAILURE() << "published: I" << k + 1;
    }
    EXPECT_GT(living, 100);
    EXPECT_EQ(published, 0);
    ui_ = ScriptedUi();
  }
}

TEST(TreeGeneratorTest, SameSeedSameTreeOtherSeedOtherTree) {
  TreeOptions a;
  a.persons = 500;
  TreeStats stats;
  std::string text = GenerateTreeText(a, &stats);
  EXPECT_EQ(GenerateTreeText(a), text);
  EXPECT_EQ(stats.persons, 500);
  EXPECT_GT(stats.families, 100);
  EXPECT_GT(stats.living, 0);
  EXPECT_EQ(stats.bytes, text.size());
  EXPECT_EQ(text.rfind("0 HEAD\r\n", 0), 0u);
  EXPECT_EQ(text.substr(text.size() - 8), "0 TRLR\r\n");
  a.seed = 2;
  EXPECT_NE(GenerateTreeText(a), text);
}

}  // namespace
}  // namespace tarnix
