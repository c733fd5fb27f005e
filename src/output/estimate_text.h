// Year texts shared by the reviews, the side lists and the output writer, so
// that the date written to the output is the one the user confirmed.
#ifndef TARNIX_OUTPUT_ESTIMATE_TEXT_H_
#define TARNIX_OUTPUT_ESTIMATE_TEXT_H_

#include <string>

namespace tarnix {

// The greatest integer not above x + 0.5, as plain decimal text.
std::string NearestText(double x);
// The greatest integer not above x, as plain decimal text.
std::string FloorText(double x);

// True when the estimate is a single middle year ("About"), false for a
// span ("Between").
inline bool IsAboutEstimate(float birth_high, float birth_low) {
  return birth_high - birth_low <= 2;
}

// "About 1825" or "Between 1820 and 1830".
std::string EstimateText(float birth_high, float birth_low);
// "2 DATE ABT 1825" or "2 DATE BET 1820 AND 1830".
std::string EstimateDateLine(float birth_high, float birth_low);

}  // namespace tarnix

#endif  // TARNIX_OUTPUT_ESTIMATE_TEXT_H_
