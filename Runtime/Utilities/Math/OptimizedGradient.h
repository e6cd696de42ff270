// A gradient prepared for per-particle sampling: one merged, sorted list of
// at most sixteen key times with the colour at each time as 8-bit RGBA and
// the reciprocal of every time step.
#pragma once

#include "Runtime/Utilities/Math/ColorRGBA32.h"

#include <cstdint>

class Gradient;

// A plain value that keeps no reference to its source gradient. Read-only
// once built: any number of threads may sample it.
struct OptimizedGradient
{
    enum
    {
        kMaxKeys = 16
    };

    ColorRGBA32 colors[kMaxKeys];
    float times[kMaxKeys];
    // rcpDeltas[i] = 1 / (times[i] - times[i-1]) for i >= 1; +infinity where
    // two times are equal (the appended 1.0 after a key at 1.0).
    float rcpDeltas[kMaxKeys];
    int32_t keyCount;

    OptimizedGradient();

    // Builds the merged form of g: colour and alpha times merged without
    // duplicates, shifted down by 1/65535 in fixed mode, sorted, closed by a
    // time of 1.0 (appended, or written over the sixteenth), the colour at each
    // time evaluated by g's mode. Slots past keyCount up to the next multiple
    // of four hold the time 1.0 and its colour.
    void InitFromGradient(const Gradient& g);

    // The colour at normalised time t, interpolated between the two merged
    // times around it; times at or before the first give the first colour,
    // after the last the last colour, NaN the first. Never multiplies a zero
    // time step's infinite reciprocal.
    ColorRGBA32 Evaluate(float t) const;
};
