/*
 * Evaluates keyframe curves segment by segment as cubics. Evaluate answers from a cache of four
 * coefficients while the time stays in the cached span; otherwise it wraps the time, finds the
 * segment with FindIndex and refills the cache through CalculateCacheData. Modes that are neither
 * repeat nor clamp go to EvaluateWithoutCache, which works out the segment directly. The searches
 * need keys in ascending time order, and a cache filled before an edit is stale, so the editing
 * methods invalidate the curve's own one.
 */
#include "Runtime/Utilities/Math/AnimationCurve.h"

#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Doubles as the tangent value that marks a stepped segment, which holds its left key's value.
const float kInfinity = std::numeric_limits<float>::infinity();

// Exponent bits all ones: infinity or NaN.
bool IsFiniteBits(float value)
{
    // Testing bits does not depend on floating-point compiler settings. 1.0 is 0x3F800000, whose
    // masked exponent differs from 0x7F800000, so it passes.
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7F800000u) != 0x7F800000u;
}

bool IsFiniteBits(const Vector3f& v)
{
    return IsFiniteBits(v.x) && IsFiniteBits(v.y) && IsFiniteBits(v.z);
}
bool IsFiniteBits(const Quaternionf& q)
{
    return IsFiniteBits(q.x) && IsFiniteBits(q.y) && IsFiniteBits(q.z) && IsFiniteBits(q.w);
}

// Floor rounds downwards, so times before begin wrap forwards too: with begin 0 and length 4, -1
// gives 3, 5 gives 1 and 4 gives 0. The length must not be 0.
float Repeat(float t, float begin, float length)
{
    return begin + ((t - begin) - length * std::floor((t - begin) / length));
}

// Folds a period of twice the length: with begin 0 and length 4, 5 gives 3 on the way back and 9
// gives 1 on the way forward again.
float PingPong(float t, float begin, float length)
{
    float doubled = 2.0f * length;
    return begin + (length - std::fabs(((t - begin) - doubled * std::floor((t - begin) / doubled)) - length));
}

// The logged place is this helper's own, so each message has to name the method that failed.
void LogCurveError(const char* message)
{
    LogString(message, __FILE__, __LINE__, kLogModeError);
}
}

template <class T>
int AnimationCurveTpl<T>::WrapModeToManaged(int internalMode)
{
    switch (internalMode)
    {
    case kWrapPingPong: return 4;
    case kWrapRepeat: return 2;
    case kWrapClamp: return 8;
    case kWrapDefault: return 0;
    // An unknown mode is reported with the same number as clamp.
    default: return 8;
    }
}

template <class T>
T AnimationCurveTpl<T>::Evaluate(float t, Cache* cache) const
{
    const int n = GetKeyCount();
    if (n == 1)
        return m_Curve[0].value;

    // Without a cache from the caller, this const method writes to the curve's own m_Cache.
    Cache& c = cache != nullptr ? *cache : m_Cache;
    // The end is exclusive, so a time exactly on a key belongs to the segment that starts there.
    if (c.time <= t && t < c.timeEnd)
        return EvaluatePolynomial(c, t);

    // Tested only after the cache, which is why removing keys has to invalidate it: a live span
    // would still answer for an emptied curve.
    if (n == 0)
        return T();
    const float begin = m_Curve[0].time;
    const float end = m_Curve[n - 1].time;
    if (!IsFiniteBits(begin) || !IsFiniteBits(end))
        return T();

    // Keys that all share one time have no length to repeat or ping-pong
    // over (the wrap would divide by zero): they evaluate as clamp.
    const bool zeroLength = begin == end;
    const int postMode = zeroLength ? kWrapClamp : m_PostInfinity;
    const int preMode = zeroLength ? kWrapClamp : m_PreInfinity;

    int lhs, rhs;
    // The last key's own time counts as past the curve. Under repeat, a curve over 0..4 evaluated
    // at 4 wraps to 0 and starts again.
    if (t >= end)
    {
        if (postMode == kWrapRepeat)
        {
            // Rounding in Repeat can land slightly outside the keys, hence the limits.
            float w = std::min(std::max(Repeat(t, begin, end - begin), begin), end);
            FindIndex(c, w, lhs, rhs);
            // The offset puts the span in unwrapped time. With keys at 0 and 4, time 9 wraps to 1
            // and the offset 8 caches 8..12, so further times in that cycle need no wrap.
            CalculateCacheData(c, lhs, rhs, t - w);
        }
        else if (postMode == kWrapClamp)
        {
            c.time = end;
            c.timeEnd = kInfinity;
            c.coeff[0] = c.coeff[1] = c.coeff[2] = T();
            c.coeff[3] = m_Curve[n - 1].value;
            // Returned directly: at t = +infinity the polynomial would compute
            // 0 × infinity.
            return c.coeff[3];
        }
        else
        {
            // Ping-pong runs every other pass backwards, which a cached span moved by a plain
            // offset cannot express.
            return EvaluateWithoutCache(t);
        }
    }
    else if (t < begin)
    {
        if (preMode == kWrapRepeat)
        {
            float w = Repeat(t, begin, end - begin);
            FindIndex(c, w, lhs, rhs);
            CalculateCacheData(c, lhs, rhs, t - w);
        }
        else if (preMode == kWrapClamp)
        {
            // The cache serves the 1000 time units before t up to the first key.
            c.time = t - 1000.0f;
            c.timeEnd = begin;
            c.coeff[0] = c.coeff[1] = c.coeff[2] = T();
            c.coeff[3] = m_Curve[0].value;
            return c.coeff[3];
        }
        else
        {
            return EvaluateWithoutCache(t);
        }
    }
    else
    {
        FindIndex(c, t, lhs, rhs);
        CalculateCacheData(c, lhs, rhs, 0.0f);
    }
    return EvaluatePolynomial(c, t);
}

// Uses Hermite weights on a 0..1 position within the segment. m_Cache serves only as a search hint
// and is left unchanged.
template <class T>
T AnimationCurveTpl<T>::EvaluateWithoutCache(float t) const
{
    const int n = GetKeyCount();
    if (n == 0)
        return T();
    if (n == 1)
        return m_Curve[0].value;
    // All keys share one time: before it the first key's value applies, from it onwards the last
    // key's.
    if (m_Curve[0].time == m_Curve[n - 1].time)
        return t < m_Curve[0].time ? m_Curve[0].value : m_Curve[n - 1].value;

    float w = WrapTime(t);
    int lhs, rhs;
    FindIndex(m_Cache, w, lhs, rhs);
    const Keyframe& left = m_Curve[lhs];
    const Keyframe& right = m_Curve[rhs];
    // An infinite slope would turn the weighted sum into NaN or infinity.
    if (left.outSlope == kInfinity || right.inSlope == kInfinity)
        return left.value;

    float dx = right.time - left.time;
    float s = 0.0f;
    T m0 = T();
    T m1 = T();
    // At the last key's time FindIndex can name the same key on both sides. The position then
    // stays 0, which yields the left value without a division by zero.
    if (dx != 0.0f)
    {
        s = (w - left.time) / dx;
        m0 = left.outSlope * dx;
        m1 = right.inSlope * dx;
    }
    float s2 = s * s;
    float s3 = s2 * s;
    // h00 and h11 weigh the left and right values, h10 and h01 the left and right slopes. Halfway,
    // at s = 0.5, they are 0.5, 0.5, 0.125 and -0.125.
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = s3 - s2;
    float h11 = 3.0f * s2 - 2.0f * s3;
    return left.value * h00 + m0 * h10 + m1 * h01 + right.value * h11;
}

// Maps a time into the range of the keys. A mode that is neither clamp nor ping-pong repeats, and
// a zero length returns the end key's time because both wraps divide by the length.
template <class T>
float AnimationCurveTpl<T>::WrapTime(float t) const
{
    const int n = GetKeyCount();
    if (n == 0)
        return t;
    const float begin = m_Curve[0].time;
    const float end = m_Curve[n - 1].time;
    const float length = end - begin;
    if (t < begin)
    {
        if (m_PreInfinity == kWrapClamp || length == 0.0f)
            return begin;
        if (m_PreInfinity == kWrapPingPong)
            return PingPong(t, begin, length);
        return Repeat(t, begin, length);
    }
    if (t > end)
    {
        if (m_PostInfinity == kWrapClamp || length == 0.0f)
            return end;
        if (m_PostInfinity == kWrapPingPong)
            return PingPong(t, begin, length);
        return Repeat(t, begin, length);
    }
    return t;
}

// Tries the keys around the last segment before the binary search, since successive times tend to
// lie close together. A hint index outside the present keys is ignored.
template <class T>
void AnimationCurveTpl<T>::FindIndex(const Cache& hint, float t, int& lhs, int& rhs) const
{
    const int n = GetKeyCount();
    const int a = hint.index;
    if (a >= 0 && a < n)
    {
        if (m_Curve[a].time < t)
        {
            // Looks for the first later key beyond t: with keys at 0, 1, 2, 3, hint 0 and t 2.5,
            // the third try finds key 3 and names segment 2..3.
            for (int i = 0; i < 3; ++i)
            {
                if (a + 1 + i < n && m_Curve[a + 1 + i].time > t)
                {
                    lhs = a + i;
                    rhs = std::min(n - 1, lhs + 1);
                    return;
                }
            }
        }
        else
        {
            // Tries the hinted key itself and the two before it, taking the nearest whose time is
            // not after t.
            for (int i = 0; i < 3; ++i)
            {
                if (a - i >= 0 && m_Curve[a - i].time <= t)
                {
                    lhs = a - i;
                    rhs = std::min(n - 1, lhs + 1);
                    return;
                }
            }
        }
    }

    // Upper bound: the first key whose time is greater than t.
    int count = n;
    int first = 0;
    // Times 0, 1, 2 with t = 1 end with first = 2, hence segment 1..2. With t = 2, first is 3 and
    // both sides become key 2.
    while (count > 0)
    {
        int half = count / 2;
        if (m_Curve[first + half].time > t)
        {
            count = half;
        }
        else
        {
            first = first + half + 1;
            count = count - half - 1;
        }
    }
    // A time before the first key (a repeat wrap rounded just below it) still
    // names key 0, never the key before it.
    lhs = std::max(first - 1, 0);
    rhs = std::min(first, n - 1);
    if (rhs < lhs)
        rhs = lhs;
}

template <class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const
{
    const int n = GetKeyCount();
    if (lhs < 0 || rhs < 0 || lhs >= n || rhs >= n)
    {
        char message[160];
        snprintf(message, sizeof(message),
                 "AnimationCurve::CalculateCacheData: segment %d..%d is outside the curve's %d keys", lhs, rhs, n);
        LogCurveError(message);
        // Invalidated so that the previous segment's coefficients do not stay behind as if they
        // belonged to this one.
        cache.Invalidate();
        return;
    }

    const Keyframe& left = m_Curve[lhs];
    const Keyframe& right = m_Curve[rhs];
    cache.time = left.time + timeOffset;
    cache.timeEnd = right.time + timeOffset;
    cache.index = lhs;

    // Infinite slopes would spoil the coefficients. With the first three at zero, the polynomial
    // stays at the left value over the whole span.
    if (left.outSlope == kInfinity || right.inSlope == kInfinity)
    {
        cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = T();
        cache.coeff[3] = left.value;
        return;
    }

    // The lower bound keeps the divisions finite when two keys share a time.
    float dx = std::max(right.time - left.time, 0.0001f);
    T dy = right.value - left.value;
    T m1 = left.outSlope;
    T m2 = right.inSlope;
    float dx2 = dx * dx;
    // The coefficients run from the cubic term down to the constant, in time since the left key.
    // Values 0 and 1, two units apart with flat slopes, give -0.25, 0.75, 0, 0: 0.5 after one unit
    // and 1 after two.
    cache.coeff[0] = (m1 * dx + dx * m2 - dy - dy) / dx2 / dx;
    cache.coeff[1] = (3.0f * dy - 2.0f * m1 * dx - m2 * dx) / dx2;
    cache.coeff[2] = m1;
    cache.coeff[3] = left.value;
}

template <class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    InvalidateCache();
    // The first key not earlier than the new one marks its place: adding 1.5 to keys at 0, 1, 2
    // gives index 2. A key with exactly that time already there makes the call answer -1 and keep
    // the old key.
    const Keyframe* found =
        std::lower_bound(m_Curve.begin(), m_Curve.end(), key,
                         [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    int index = static_cast<int>(found - m_Curve.begin());
    if (found != m_Curve.end() && found->time == key.time)
        return -1;
    size_t before = m_Curve.size();
    m_Curve.insert(m_Curve.begin() + index, key);
    // An insert that did not grow the array is also reported as -1.
    if (m_Curve.size() == before)
        return -1;
    return index;
}

template <class T>
void AnimationCurveTpl<T>::Assign(const Keyframe* begin, const Keyframe* end)
{
    // Copied through a new array, so that keys taken from this curve itself
    // are read before the old storage goes.
    dynamic_array<Keyframe> keys(m_Curve.get_memory_label());
    keys.assign(begin, end);
    m_Curve.swap(keys);
    // Only non-finite keys are dropped. Nothing is sorted here, so the caller must pass the keys
    // in time order.
    StripInvalidKeys();
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::RemoveKeys(int first, int last)
{
    // The range excludes last: 1..3 removes keys 1 and 2, and equal bounds remove nothing.
    if (first < 0 || last < first || last > GetKeyCount())
    {
        char message[160];
        snprintf(message, sizeof(message), "AnimationCurve::RemoveKeys: range %d..%d is outside the curve's %d keys",
                 first, last, GetKeyCount());
        LogCurveError(message);
        return;
    }
    InvalidateCache();
    m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
}

// Compacts in place and keeps the order. Slopes are not tested, because an infinite one is a valid
// stepped tangent. The cache is untouched; Assign invalidates it afterwards.
template <class T>
void AnimationCurveTpl<T>::StripInvalidKeys()
{
    size_t kept = 0;
    for (size_t i = 0; i < m_Curve.size(); ++i)
    {
        const Keyframe& key = m_Curve[i];
        if (IsFiniteBits(key.time) && IsFiniteBits(key.value))
            m_Curve[kept++] = key;
    }
    if (kept != m_Curve.size())
        m_Curve.erase(m_Curve.begin() + kept, m_Curve.end());
}

template <class T>
void AnimationCurveTpl<T>::ScaleTime(float factor)
{
    // Written as a negation so that NaN is refused along with zero and negative factors. A
    // negative factor would also reverse the key order.
    if (!(factor > 0.0f))
    {
        char message[128];
        snprintf(message, sizeof(message), "AnimationCurve::ScaleTime: the factor %g must be greater than 0",
                 static_cast<double>(factor));
        LogCurveError(message);
        return;
    }
    for (Keyframe& key : m_Curve)
    {
        key.time *= factor;
        // Slopes are value per time, so they shrink as time stretches: with factor 2, a key at 3
        // with slope 4 moves to 6 with slope 2, and the shape is kept.
        key.inSlope /= factor;
        key.outSlope /= factor;
    }
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::SetLinearTangents(int i)
{
    const int n = GetKeyCount();
    if (n < 2)
        return;
    // The index names a segment, so the last valid one is n - 2. Fewer than two keys have no
    // segment and return above without an error.
    if (i < 0 || i >= n - 1)
    {
        char message[128];
        snprintf(message, sizeof(message), "AnimationCurve::SetLinearTangents: segment %d is outside the curve's %d keys",
                 i, n);
        LogCurveError(message);
        return;
    }
    Keyframe& left = m_Curve[i];
    Keyframe& right = m_Curve[i + 1];
    // Both differences run left minus right, so the signs cancel: (0 - 6) / (1 - 3) is 3. Only the
    // two tangents facing this segment change.
    T slope = (left.value - right.value) / (left.time - right.time);
    left.outSlope = slope;
    right.inSlope = slope;
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::SetAllLinearTangents()
{
    // Stopping one key early keeps each index valid, and an empty or single-key curve does
    // nothing.
    for (int i = 0; i + 1 < GetKeyCount(); ++i)
        SetLinearTangents(i);
}

// The template bodies are in this source file, so other files can link only to what is
// instantiated here: the whole class for float, but just Assign and StripInvalidKeys for the other
// two types.
template class AnimationCurveTpl<float>;
// Rotation curves are filled whole (compressed rotation curves), and so are
// vector curves (the data builder's clips).
template void AnimationCurveTpl<Quaternionf>::Assign(const Keyframe* begin, const Keyframe* end);
template void AnimationCurveTpl<Quaternionf>::StripInvalidKeys();
template void AnimationCurveTpl<Vector3f>::Assign(const Keyframe* begin, const Keyframe* end);
template void AnimationCurveTpl<Vector3f>::StripInvalidKeys();
