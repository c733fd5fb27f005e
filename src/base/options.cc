/*
 * Turns off each run option whose estimates dependency fails, checking every option row.
 */
#include "base/options.h"

namespace tarnix {

void ApplyOptionDependencies(RunOptions* o) {
  for (size_t i = 0; i < kOptionCount; ++i) {
    if (!NeedMet(kOptionRows[i].needs, o->add_estimates)) o->*kOptionFields[i] = false;
  }
}

}  // namespace tarnix
