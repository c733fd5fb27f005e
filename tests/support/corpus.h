// The shared GEDCOM corpus sits beside the project in a full checkout; a bare
// clone has none, and the tests that read it skip with a message.
#ifndef TARNIX_TESTS_SUPPORT_CORPUS_H_
#define TARNIX_TESTS_SUPPORT_CORPUS_H_

#include <gtest/gtest.h>

#include <filesystem>

#define TARNIX_SKIP_WITHOUT_CORPUS()                                                        \
  do {                                                                                      \
    if (!std::filesystem::is_directory(TARNIX_CORPUS_DIR)) {                                \
      GTEST_SKIP() << "no GEDCOM corpus at " << TARNIX_CORPUS_DIR                           \
                   << " (it sits beside the project in a full checkout)";                   \
    }                                                                                       \
  } while (0)

#endif  // TARNIX_TESTS_SUPPORT_CORPUS_H_
