#include "output/estimate_text.h"

#include <charconv>
#include <cmath>

namespace tarnix {
namespace {

// Any finite double, however large, as its integer digits; adding 0.0 turns
// a negative zero into "0".
std::string IntegerText(double whole) {
  char buf[400];
  // Every year is well inside the range where a 64-bit integer holds the
  // same whole number, and prints much faster than the double does.
  if (std::fabs(whole) < 1e18) {
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(whole));
    return std::string(buf, r.ptr);
  }
  auto r = std::to_chars(buf, buf + sizeof buf, whole + 0.0, std::chars_format::fixed, 0);
  return std::string(buf, r.ptr);
}

// The year an "About" estimate names.
double MiddleYear(float birth_high, float birth_low) {
  return (static_cast<double>(birth_high) + static_cast<double>(birth_low)) / 2;
}

}  // namespace

std::string NearestText(double x) { return IntegerText(std::floor(x + 0.5)); }

std::string FloorText(double x) { return IntegerText(std::floor(x)); }

std::string EstimateText(float birth_high, float birth_low) {
  if (IsAboutEstimate(birth_high, birth_low)) {
    return "About " + NearestText(MiddleYear(birth_high, birth_low));
  }
  return "Between " + FloorText(birth_low) + " and " + NearestText(birth_high);
}

std::string EstimateDateLine(float birth_high, float birth_low) {
  if (IsAboutEstimate(birth_high, birth_low)) {
    return "2 DATE ABT " + NearestText(MiddleYear(birth_high, birth_low));
  }
  return "2 DATE BET " + FloorText(birth_low) + " AND " + NearestText(birth_high);
}

}  // namespace tarnix
