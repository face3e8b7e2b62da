// The game's own sine, cosine and arc sine. A replay agrees only if every
// machine computes the same last bit, and the C library's functions differ
// by processor, version and platform; these are built from +, -, *, / and
// sqrt alone (each exactly rounded by IEEE 754) in a fixed order, so they
// give the same bits everywhere. Each is within one unit in the last place.
#pragma once

#include "Planix.h"

namespace planix {

PLANIX_API double Sin(double x);
PLANIX_API double Cos(double x);
// [-pi/2, pi/2]; NaN outside [-1, 1].
PLANIX_API double Asin(double x);
// Exactly rounded: the processor's own square root, never a library call.
PLANIX_API double Sqrt(double x);

}  // namespace planix
