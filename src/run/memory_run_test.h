// A whole run in memory for the run tests: the input at kInPath, the output
// GEDCOM and the side lists in /out, no questions asked.
#ifndef TARNIX_RUN_MEMORY_RUN_TEST_H_
#define TARNIX_RUN_MEMORY_RUN_TEST_H_

#include <gtest/gtest.h>

#include <string>

#include "run/start.h"
#include "support/mem_file_system.h"
#include "support/scripted_ui.h"

namespace tarnix {

class MemoryRunTest : public ::testing::Test {
 protected:
  static constexpr const char* kInPath = "/data/in.ged";

  // The clock year is also the living year; the scratch files go to
  // work_folder.
  MemoryRunTest(int year, const char* work_folder)
      : settings_(DefaultRunSettings(year, work_folder)) {
    settings_.InGEDFile = kInPath;
    settings_.OutGEDFile = "/out/out.ged";
    settings_.SideFileFolder = "/out";
    request_.living_year = static_cast<float>(year);
    request_.options.halt_and_warn = false;
    request_.options.review_living_requested = false;
    request_.options.review_estimates_requested = false;
    fs_.AddFolder("/out");
  }

  // Also (re)makes the output folder, for tests that start over with a new
  // file system.
  void SetInput(const std::string& text) {
    fs_.SetFile(kInPath, text);
    fs_.AddFolder("/out");
  }
  StartResult StartRun() { return Start(&settings_, request_, &ui_, &fs_); }

  MemFileSystem fs_;
  ScriptedUi ui_;
  RunSettings settings_;
  StartRequest request_;
};

}  // namespace tarnix

#endif  // TARNIX_RUN_MEMORY_RUN_TEST_H_
