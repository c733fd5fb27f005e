/*
 * Checks the parameter and option rows of base/options.h and the RunSettings helpers built on
 * them. It confirms that each default lies in its range and that every console flag and window
 * name is distinct, and that year rows count from the clock year they are given. It also checks
 * that defaults flow into RunSettings, that ApplyOptionDependencies clears options that depend on
 * a switched-off one, and that CheckParameters refuses an out-of-range value but leaves years to
 * the clock.
 */
#include "base/options.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/run_settings.h"

namespace tarnix {
namespace {

TEST(ParameterRows, DefaultsLieInTheirRangesAndNamesAreUnique) {
  // One set holds the console flags and window names of both tables, so a clash between a
  // parameter and an option is caught as well as one within a table.
  std::set<std::string> names;
  for (const ParameterRow& row : kParameterRows) {
    SCOPED_TRACE(row.name);
    EXPECT_LE(row.Low(2000), row.Default(2000));
    EXPECT_LE(row.Default(2000), row.High(2000));
    EXPECT_TRUE(names.insert(row.console_flag).second);
    EXPECT_TRUE(names.insert(row.window_list).second);
  }
  for (const OptionRow& row : kOptionRows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(names.insert(row.console_flag).second);
    EXPECT_TRUE(names.insert(row.window_box).second);
  }
}

TEST(ParameterRows, YearsCountFromTheirBaseYear) {
  // The living year spans 200 years back to 101 years ahead of the given year: 2026 gives 1826 to
  // 2127, with 2026 as default.
  const ParameterRow& living = RowOf(Parameter::kLivingYear);
  EXPECT_EQ(living.Low(2026), 1826);
  EXPECT_EQ(living.High(2026), 2127);
  EXPECT_EQ(living.Default(2026), 2026);
  const ParameterRow& death = RowOf(Parameter::kMaxDieAge);
  EXPECT_EQ(death.Low(2026), 50);
  EXPECT_EQ(death.Default(2026), 100);
}

TEST(RunSettings, DefaultsComeFromTheRows) {
  RunSettings s = DefaultRunSettings(2026, "/w");
  EstimationParameters p = s.Parameters();
  // The last parameter is skipped because it is the current year, which DefaultRunSettings takes
  // from the clock rather than from its row.
  for (size_t i = 0; i + 1 < kEstimationParameterCount; ++i) {
    EXPECT_EQ(p.*kParameterFields[i], static_cast<float>(kParameterRows[i].default_value))
        << kParameterRows[i].name;
  }
  // A default RunOptions is expected to add estimates but neither order births nor replace dates.
  RunOptions o;
  StoreOptions(o, &s);
  EXPECT_TRUE(s.AddEstimates);
  EXPECT_FALSE(s.BirthOrder);
  EXPECT_FALSE(s.ReplaceDates);
}

struct DependencyCase {
  const char* name;
  bool add_estimates;
  bool ticked;  // every other option as given
  bool review_estimates, estimates_file, replace_dates, birth_order, halt_and_warn;
};

class OptionDependencies : public testing::TestWithParam<DependencyCase> {};

void PrintTo(const DependencyCase& c, std::ostream* os) { *os << c.name; }

TEST_P(OptionDependencies, SwitchOffWhatDoesNotApply) {
  const DependencyCase& c = GetParam();
  RunOptions o;
  // Every option is first set to the case's ticked value and then add_estimates alone is
  // overridden, so each case shows exactly what the dependencies clear.
  for (size_t i = 0; i < kOptionCount; ++i) o.*kOptionFields[i] = c.ticked;
  o.add_estimates = c.add_estimates;
  ApplyOptionDependencies(&o);
  EXPECT_EQ(o.review_estimates_requested, c.review_estimates);
  EXPECT_EQ(o.estimates_file, c.estimates_file);
  EXPECT_EQ(o.replace_dates, c.replace_dates);
  EXPECT_EQ(o.birth_order, c.birth_order);
  EXPECT_EQ(o.halt_and_warn, c.halt_and_warn);
  EXPECT_EQ(o.add_estimates, c.add_estimates);
}

// With estimates on, only birth order is cleared; with them off, the estimates review, estimates
// file and date replacement are cleared while birth order and halt-and-warn stay; nothing ticked
// stays all off.
INSTANTIATE_TEST_SUITE_P(
    Rules, OptionDependencies,
    testing::Values(DependencyCase{"EstimatesDropBirthOrder", true, true, true, true, true, false,
                                   true},
                    DependencyCase{"NoEstimatesDropTheirThreeDependants", false, true, false,
                                   false, false, true, true},
                    DependencyCase{"NothingTickedStaysOff", false, false, false, false, false,
                                   false, false}),
    [](const testing::TestParamInfo<DependencyCase>& info) { return std::string(info.param.name); });

TEST(CheckParameters, AValueOutsideItsRangeIsRefused) {
  EstimationParameters p;
  p.after_cushion = 151;
  EXPECT_EQ(CheckParameters(p).value_or(""),
            "Years added to dates with an \"After\" modifier must be from 0 to 150.");
  p.after_cushion = 70;
  p.current_year = 5000;  // years are bounded by the clock, not here
  EXPECT_FALSE(CheckParameters(p).has_value());
}

}  // namespace
}  // namespace tarnix
