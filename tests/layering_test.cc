// The folders under src/ form layers: a file includes only its own folder and
// folders of lower layers, so no two folders include each other. Folders of
// one layer stand side by side and do not include each other either.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

namespace fs = std::filesystem;

// Lowest first. Keep in step with the README's layer table.
const std::map<std::string, int>& LayerOfFolder() {
  // Lower numbers are lower layers; folders with the same number, such as extract and output at 5,
  // stand beside each other, and CheckInclude refuses includes between them in either direction.
  static const std::map<std::string, int> layers = {
      {"base", 0},     {"dates", 1},  {"gedcom", 2}, {"tables", 3},  {"estimate", 4},
      {"extract", 5},  {"output", 5}, {"run", 6},    {"app", 7},     {"app/gui", 8},
  };
  return layers;
}

// The folder of a path relative to src/: the longest folder of the table that
// starts it ("app/gui/x.h" is in "app/gui", not "app"); "" when none does.
std::string FolderOf(const std::string& path) {
  std::string best;
  // Every folder is tried and the longest match wins: for "app/gui/w.cc" both "app/" and
  // "app/gui/" match, so the result is "app/gui". Comparing against the folder plus "/" keeps
  // "apple/x.h" from matching "app".
  for (const auto& [folder, layer] : LayerOfFolder()) {
    if (path.compare(0, folder.size() + 1, folder + "/") == 0 && folder.size() > best.size()) {
      best = folder;
    }
  }
  return best;
}

bool IsTestFile(const std::string& path) {
  // Matches anywhere in the path, so "run/r_test.cc" and any name holding "test_" both count as
  // test files.
  return path.find("_test") != std::string::npos || path.find("test_") != std::string::npos ||
         path.find("gui_tests_main") != std::string::npos;
}

// What is wrong with one include of a file, or "" when it is allowed.
std::string CheckInclude(const std::string& file, const std::string& included, bool system) {
  const std::string from = FolderOf(file);
  // A file outside the table gets this fault for each of its includes, system ones too, so a file
  // with no includes yields no fault here.
  if (from.empty()) return file + ": folder not in the layer table";
  if (system) {
    // Qt headers are recognised by a leading "Q" or "qt"; these and CLI/ headers are kept to app
    // and app/gui, and every other system header passes.
    bool qt = included.rfind("Q", 0) == 0 || included.rfind("qt", 0) == 0;
    bool cli = included.rfind("CLI/", 0) == 0;
    if ((qt || cli) && from != "app" && from != "app/gui") {
      return file + ": only app/ may include <" + included + ">";
    }
    return "";
  }
  // A quoted name without a folder, such as "t.h", passes from any layer.
  if (included.find('/') == std::string::npos) return "";  // generated or local header
  if (included.rfind("gtest/", 0) == 0 || included.rfind("gmock/", 0) == 0 ||
      included.rfind("support/", 0) == 0) {
    // gtest, gmock and support/ headers are allowed only in files whose path marks them as tests
    // or test support.
    return IsTestFile(file) || file.find("test_support") != std::string::npos ||
                   file.find("test_scene") != std::string::npos
               ? ""
               : file + ": test support in program code: " + included;
  }
  const std::string to = FolderOf(included);
  if (to.empty()) return file + ": includes a folder not in the layer table: " + included;
  // The same folder always passes; otherwise the lower layer must be the included one, and an
  // equal layer is reported as "beside it", a higher one as "above it".
  if (to == from) return "";
  const int from_layer = LayerOfFolder().at(from);
  const int to_layer = LayerOfFolder().at(to);
  if (to_layer < from_layer) return "";
  return file + " (" + from + ") includes " + included + " (" + to + "), which is " +
         (to_layer == from_layer ? "beside it" : "above it");
}

std::vector<std::string> CheckText(const std::string& file, const std::string& text) {
  // Allows spaces before and after "#", so "  # include" is caught; group 1 is the opening
  // bracket, group 2 the included name.
  static const std::regex include_line(R"re(^\s*#\s*include\s*([<"])([^>"]+)[>"])re");
  std::vector<std::string> faults;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, include_line)) continue;
    // An angle bracket marks a system include.
    std::string fault = CheckInclude(file, m[2].str(), m[1].str() == "<");
    if (!fault.empty()) faults.push_back(fault);
  }
  return faults;
}

TEST(LayeringTest, CheckerCatchesUpwardSidewaysAndUnknownIncludes) {
  EXPECT_EQ(CheckText("tables/t.cc", "#include \"base/status.h\"\n#include \"tables/t.h\"\n"),
            std::vector<std::string>{});
  EXPECT_EQ(CheckText("app/gui/w.cc", "#include \"app/x.h\"\n#include <QWidget>\n"),
            std::vector<std::string>{});
  EXPECT_EQ(CheckText("tables/t.cc", "#include \"estimate/e.h\"\n").size(), 1u);
  EXPECT_EQ(CheckText("output/o.cc", "#include \"extract/first_pass.h\"\n").size(), 1u);
  EXPECT_EQ(CheckText("base/b.cc", "  # include \"run/start.h\"\n").size(), 1u);
  EXPECT_EQ(CheckText("app/a.cc", "#include \"app/gui/main_window.h\"\n").size(), 1u);
  EXPECT_EQ(CheckText("newroom/n.cc", "").size(), 0u);
  EXPECT_EQ(CheckText("newroom/n.cc", "#include <string>\n").size(), 1u);
  EXPECT_EQ(CheckText("run/r.cc", "#include <QString>\n").size(), 1u);
  EXPECT_EQ(CheckText("run/r.cc", "#include \"support/mem_file_system.h\"\n").size(), 1u);
  EXPECT_EQ(CheckText("run/r_test.cc", "#include \"support/mem_file_system.h\"\n").size(), 0u);
}

TEST(LayeringTest, SourcesIncludeOnlyTheirOwnAndLowerLayers) {
  const fs::path src = fs::path(TARNIX_SOURCE_DIR) / "src";
  std::vector<std::string> faults;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cc")) continue;
    // generic_string gives "/" separators, matching the table keys on every platform.
    const std::string rel = entry.path().lexically_relative(src).generic_string();
    // Such a file is reported once and not read, rather than once per include as CheckText would.
    if (FolderOf(rel).empty()) {
      faults.push_back(rel + ": folder not in the layer table");
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    for (auto& f : CheckText(rel, text.str())) faults.push_back(f);
    ++files;
  }
  // Fails if the source path finds almost nothing, so a wrong TARNIX_SOURCE_DIR cannot pass
  // silently.
  EXPECT_GT(files, 50);
  for (const auto& f : faults) ADD_FAILURE() << f;
}

TEST(LayeringTest, TestSupportUsesOnlyTheBase) {
  const fs::path support = fs::path(TARNIX_SOURCE_DIR) / "tests" / "support";
  // Captures the first folder of a quoted include; quoted names without a "/" and angle-bracket
  // includes are not checked.
  static const std::regex project_include(R"re(^\s*#\s*include\s*"([a-z_]+)/)re");
  for (const auto& entry : fs::directory_iterator(support)) {
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (!std::regex_search(line, m, project_include)) continue;
      EXPECT_TRUE(m[1] == "base" || m[1] == "support")
          << entry.path().filename().string() << ": " << line;
    }
  }
}

}  // namespace
