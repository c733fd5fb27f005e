// The bounds a person's relatives put on the person's birth range: those of
// the families in which the person is a spouse (own death and number of
// children, marriages, spouses, children) and those of the family in which
// the person is a child (parents' marriage, father, mother, siblings).
//
// Two rule sets: with estimates off and birth order on, children are taken to
// be listed in birth order and the places in the lists sharpen the bounds
// (ordered rules); otherwise no place is used (unordered rules). Events that
// cannot be true are reported in the first pass only, and their lower bound
// is skipped in every pass.
#ifndef TARNIX_ESTIMATE_FAMILY_BOUNDS_H_
#define TARNIX_ESTIMATE_FAMILY_BOUNDS_H_

#include "base/status.h"

namespace tarnix {

struct PersonTurn;
struct RunSettings;

// True when the children of a family count as listed in birth order.
bool UsesOrderedRules(const RunSettings& settings);

// REQUIRES: StartTurn(turn); turn->person has its links and FamilyCount > 0.
// Returns a failed read of IndiTable, or UserQuit from a report.
Status ApplyOwnFamilyBounds(PersonTurn* turn);

// REQUIRES: StartTurn(turn); turn->person has its links and a parents' family.
Status ApplyParentFamilyBounds(PersonTurn* turn);

}  // namespace tarnix

#endif  // TARNIX_ESTIMATE_FAMILY_BOUNDS_H_
