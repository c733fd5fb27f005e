// Years as the whole program holds them: floats, with two sentinels for an
// end of a range that is not known. Both are exact in a float and are written
// to the work files and the side lists as they are, so they are frozen.
#ifndef TARNIX_BASE_YEARS_H_
#define TARNIX_BASE_YEARS_H_

namespace tarnix {

// "No lowest year": below every year a date can name.
inline constexpr float kNoYearLow = -1000000000.0f;
// "No highest year": above every year a date can name.
inline constexpr float kNoYearHigh = 1000000000.0f;

}  // namespace tarnix

#endif  // TARNIX_BASE_YEARS_H_
