// A seeded generator of synthetic, lineage-linked GEDCOM trees for tests and
// benchmarks: founder couples born between 1530 and 1950 and their
// descendants down to the present, with in-laws, second marriages, missing
// dates, GEDCOM date keywords, free-text date phrases and living persons.
// The same options give the same text, byte for byte, on every platform.
#ifndef TARNIX_TESTS_SUPPORT_TREE_GENERATOR_H_
#define TARNIX_TESTS_SUPPORT_TREE_GENERATOR_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnix {

struct TreeOptions {
  uint64_t seed = 1;
  int64_t persons = 1000;  // individuals written (at least 2)
  int current_year = 2005;  // nobody is born later; younger deaths are in the future
  double missing_birth = 0.25;  // share of persons without any birth date
  double missing_death = 0.3;   // share of the dead without any death date
  double free_text = 0.1;       // share of dates written as English phrases
  bool shuffled = false;        // records in random order (the tables must be sorted)
};

struct TreeStats {
  int64_t persons = 0;
  int64_t families = 0;
  int64_t living = 0;  // persons whose generated death lies after current_year
  uint64_t bytes = 0;
};

// Writes the tree as GEDCOM (CR LF lines, header to trailer) in pieces to
// `sink`. Memory grows with the number of persons (about 40 bytes each), not
// with the text. With `death_years`, (*death_years)[k] is the year in which
// person I(k+1) dies in the generated history (after current_year for the
// living), whether or not the text tells it.
//
// The dates keep to the assumptions of the default estimation parameters:
// nobody lives beyond 100, husbands marry at 17 or later and wives at 15 or
// later, a wife's children come before she is 47, a couple's children are 2
// years apart or more, and every date phrase holds the true year.
TreeStats GenerateTree(const TreeOptions& options,
                       const std::function<void(std::string_view)>& sink,
                       std::vector<int32_t>* death_years = nullptr);

// The whole tree as one text.
std::string GenerateTreeText(const TreeOptions& options, TreeStats* stats = nullptr,
                             std::vector<int32_t>* death_years = nullptr);

}  // namespace tarnix

#endif  // TARNIX_TESTS_SUPPORT_TREE_GENERATOR_H_
