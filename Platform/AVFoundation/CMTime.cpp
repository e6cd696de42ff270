/*
 * Builds, compares and combines rational times, each a value over a timescale. Failures come back
 * as kCMTimeInvalid, and multiplying or adding passes an invalid operand on as an invalid result.
 * Check validity before converting to seconds, where an invalid time looks the same as zero.
 */
#include "Platform/AVFoundation/CMTime.h"

#include <cmath>
#include <limits>

const CMTime kCMTimeZero = {0, 1, kCMTimeFlags_Valid, 0};
const CMTime kCMTimeInvalid = {0, 0, 0, 0};

CMTime CMTimeMake(int64_t value, int32_t timescale)
{
    if (timescale <= 0)
        return kCMTimeInvalid;
    return CMTime{value, timescale, kCMTimeFlags_Valid, 0};
}

CMTime CMTimeMakeWithSeconds(double seconds, int32_t preferredTimescale)
{
    if (preferredTimescale <= 0 || !std::isfinite(seconds))
        return kCMTimeInvalid;
    const double ticks = std::round(seconds * static_cast<double>(preferredTimescale));
    // The bounds lie just inside the 64-bit range, because casting a double outside it is
    // undefined.
    if (!(ticks > -9.2e18 && ticks < 9.2e18))
        return kCMTimeInvalid;
    return CMTimeMake(static_cast<int64_t>(ticks), preferredTimescale);
}

double CMTimeGetSeconds(CMTime time)
{
    if (!CMTIME_IS_VALID(time) || time.timescale <= 0)
        return 0.0;
    return static_cast<double>(time.value) / static_cast<double>(time.timescale);
}

CMTime CMTimeMultiply(CMTime time, int32_t multiplier)
{
    if (!CMTIME_IS_VALID(time))
        return kCMTimeInvalid;
    int64_t product = 0;
    if (__builtin_mul_overflow(time.value, static_cast<int64_t>(multiplier), &product))
        return kCMTimeInvalid;
    CMTime result = time;
    result.value = product;
    return result;
}

int32_t CMTimeCompare(CMTime a, CMTime b)
{
    const bool va = CMTIME_IS_VALID(a), vb = CMTIME_IS_VALID(b);
    if (!va || !vb)
        return va == vb ? 0 : (va ? 1 : -1);
    // a.value / a.scale against b.value / b.scale without overflow.
    const __int128 lhs = static_cast<__int128>(a.value) * b.timescale;
    // Cross-multiplying avoids division: 1/2 against 3/4 compares 1 x 4 with 3 x 2, so the result
    // is -1.
    const __int128 rhs = static_cast<__int128>(b.value) * a.timescale;
    return lhs < rhs ? -1 : (lhs > rhs ? 1 : 0);
}

CMTime CMTimeAdd(CMTime a, CMTime b)
{
    if (!CMTIME_IS_VALID(a) || !CMTIME_IS_VALID(b))
        return kCMTimeInvalid;
    const int32_t scale = a.timescale > b.timescale ? a.timescale : b.timescale;
    // Each term is rescaled by itself and truncated towards zero: 1/3 plus 1/2 in scale 3 is 1 +
    // 1, giving 2/3.
    const __int128 sum = static_cast<__int128>(a.value) * scale / a.timescale + static_cast<__int128>(b.value) * scale / b.timescale;
    if (sum > std::numeric_limits<int64_t>::max() || sum < std::numeric_limits<int64_t>::min())
        return kCMTimeInvalid;
    return CMTimeMake(static_cast<int64_t>(sum), scale);
}
