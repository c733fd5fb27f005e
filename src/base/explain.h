// Tracing one person through a run (the console's --explain): the phases
// add lines to RunState::Explanation only for the traced person, so a run
// over a large file costs one key comparison per record more.
#ifndef TARNIX_BASE_EXPLAIN_H_
#define TARNIX_BASE_EXPLAIN_H_

#include <charconv>
#include <string>

#include "base/run_settings.h"
#include "base/run_state.h"
#include "base/xref_key.h"
#include "base/years.h"

namespace tarnix {

inline bool IsTraced(const RunSettings& settings, const XrefKey& key) {
  return settings.Explaining && key == settings.ExplainId;
}

// A year as plain decimals ("1850", "1850.5", "-499"); an end no date or
// relative has set (a sentinel, perhaps shifted a little) as "(no limit)".
inline std::string ExplainYear(float year) {
  if (year <= kNoYearLow / 2 || year >= kNoYearHigh / 2) return "(no limit)";
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, year + 0.0f,
                              std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

inline void Explain(RunState* state, std::string line) {
  state->Explanation.push_back(std::move(line));
}

}  // namespace tarnix

#endif  // TARNIX_BASE_EXPLAIN_H_
