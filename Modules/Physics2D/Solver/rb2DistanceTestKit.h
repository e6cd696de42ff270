// The brute-force distance that the distance and impact tests measure the
// solver's against. It has a source of its own so that the sanitizer
// configurations, which leave the tests' sources unoptimised, can compile it
// at the libraries' level: the dense-sampling test calls it some two hundred
// thousand times.
#pragma once

#include "Modules/Physics2D/Solver/rb2Distance.h"

namespace rb2TestKit
{
// The distance of two convex cores over every vertex-edge pair, in doubles;
// 0 when they overlap.
double BruteForceDistance(const rb2DistanceProxy& pa, const rb2Transform& xa, const rb2DistanceProxy& pb, const rb2Transform& xb);
}
