// CoreMedia's rational time: a 64-bit value over a 32-bit time scale, with
// flags (bit 0 valid) and an epoch, and the operations the media code uses.
#pragma once

#include <cstdint>

struct CMTime
{
    int64_t value;
    int32_t timescale;
    uint32_t flags;
    int64_t epoch;
};

enum : uint32_t
{
    kCMTimeFlags_Valid = 1u,
};

extern const CMTime kCMTimeZero;
extern const CMTime kCMTimeInvalid;

// Valid for a positive time scale; invalid otherwise.
CMTime CMTimeMake(int64_t value, int32_t timescale);
// The seconds rounded to the nearest tick of the time scale; invalid for a
// time scale of 0 or less or a time that does not fit (NaN, infinities).
CMTime CMTimeMakeWithSeconds(double seconds, int32_t preferredTimescale);
// 0 for an invalid time.
double CMTimeGetSeconds(CMTime time);
// value x multiplier, same time scale; invalid on overflow or an invalid time.
CMTime CMTimeMultiply(CMTime time, int32_t multiplier);
// -1, 0 or 1 by value (exact, across time scales); invalid times sort first.
int32_t CMTimeCompare(CMTime a, CMTime b);
// Sum in the larger time scale (invalid when either is).
CMTime CMTimeAdd(CMTime a, CMTime b);

inline bool CMTIME_IS_VALID(CMTime time)
{
    return (time.flags & kCMTimeFlags_Valid) != 0;
}
