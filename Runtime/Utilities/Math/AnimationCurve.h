// Keyframed functions of time: sorted keys joined by cubic Hermite segments,
// with a wrap rule before the first and after the last key, evaluated through
// a small per-segment cache.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstdint>
#include <limits>
#include <utility>

template<class T>
struct SerializeTraits;

// Wrap modes by their stored (internal) numbers.
enum AnimationCurveWrapMode
{
    kWrapPingPong = 0,
    kWrapRepeat = 1,
    kWrapClamp = 2,
    kWrapDefault = 3
};

// One key: time, value and the derivatives arriving at and leaving it. A slope
// of exactly +infinity makes its segment a step that holds the left value.
template <class T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    KeyframeTpl() = default;
    // Both slopes zero.
    KeyframeTpl(float inTime, const T& inValue) : time(inTime), value(inValue), inSlope(), outSlope() {}
};

typedef KeyframeTpl<float> Keyframe;

// The curve template over float (AnimationCurve), Vector3f and Quaternionf.
// Key layout, caches, GetRange and InvalidateCache exist for all three; the
// evaluation and the key operations are those of the float curve (the other
// two are evaluated by the animation clips that hold them).
//
// Not synchronised: one writer at a time. Evaluate with a null cache writes the
// curve's own cache and so is for one thread at a time; concurrent evaluators
// pass a Cache record each. The keys live in a dynamic_array under the label
// given at construction.
template <class T>
class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> Keyframe;

    // One segment as a polynomial: within [time, timeEnd) the value at t is
    // ((coeff[0]·d + coeff[1])·d + coeff[2])·d + coeff[3] with d = t - time.
    // The invalid cache (index 0, time +infinity) holds no time.
    struct Cache
    {
        int32_t index;
        float time;
        float timeEnd;
        T coeff[4];

        Cache() { Invalidate(); }
        void Invalidate()
        {
            index = 0;
            time = std::numeric_limits<float>::infinity();
            timeEnd = -std::numeric_limits<float>::infinity();
            for (T& c : coeff)
                c = T();
        }
    };

    explicit AnimationCurveTpl(MemLabel label = kMemAnimation)
        : m_Curve(label), m_PreInfinity(kWrapClamp), m_PostInfinity(kWrapClamp), m_RotationOrder(4)
    {
    }

    // Resets m_Cache and m_AuxCache.
    void InvalidateCache()
    {
        m_Cache.Invalidate();
        m_AuxCache.Invalidate();
    }

    // (first key time, last key time); (+infinity, -infinity) without keys.
    std::pair<float, float> GetRange() const
    {
        if (m_Curve.empty())
            return std::make_pair(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
        return std::make_pair(m_Curve[0].time, m_Curve[m_Curve.size() - 1].time);
    }

    // The value at t. cache null uses and updates the curve's own cache; a
    // caller's cache must start invalid and serve this curve only. No keys
    // evaluate to 0, one key to its value; a non-finite first or last key
    // time gives 0 on every cache miss. Repeat and clamp are served from the
    // cache; ping-pong and other modes take EvaluateWithoutCache.
    T Evaluate(float t, Cache* cache = nullptr) const;

    // The value at t without touching any cache. Writes nothing.
    T EvaluateWithoutCache(float t) const;

    // t mapped into [first key time, last key time] by the wrap modes; a NaN t
    // is returned unchanged. Needs at least one key.
    float WrapTime(float t) const;

    // The keys around t: lhs is the last key at or before t (0 before the
    // first), rhs = min(lhs + 1, last). hint.index is probed first, up to three
    // keys forwards or backwards; an index outside the keys (a stale cache of
    // a curve that shrank) counts as no hint. Needs at least one key.
    void FindIndex(const Cache& hint, float t, int& lhs, int& rhs) const;

    // Fills cache with the segment lhs..rhs as a polynomial, shifted by
    // timeOffset. Indices outside the keys are logged as an error and leave
    // the cache invalid.
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;

    // The cubic of segment index (keys index and index + 1) as coefficients
    // of c0·x³ + c1·x² + c2·x + c3, x measured from key index's time; false
    // and zeros for an index without a following key.
    bool GetSegment(int index, T coeff[4]) const
    {
        if (index < 0 || index + 1 >= GetKeyCount())
        {
            coeff[0] = coeff[1] = coeff[2] = coeff[3] = T();
            return false;
        }
        Cache cache;
        CalculateCacheData(cache, index, index + 1, 0.0f);
        for (int i = 0; i < 4; ++i)
            coeff[i] = cache.coeff[i];
        return true;
    }

    // Inserts key in time order and returns its index; -1 and no change when a
    // key with that time exists (or the keys cannot grow).
    int AddKey(const Keyframe& key);

    // Replaces the keys by [begin, end) in the given order (no sorting), then
    // drops keys whose time or value is not finite. The range may be this
    // curve's own keys.
    void Assign(const Keyframe* begin, const Keyframe* end);

    // Erases keys [first, last). A range outside the keys is logged as an
    // error and nothing changes.
    void RemoveKeys(int first, int last);

    // Erases, keeping order, every key whose time or value is not finite.
    void StripInvalidKeys();

    // Multiplies every key time by factor and divides both slopes by it. A
    // factor that is not above 0 would reverse or collapse the key order: it is
    // logged as an error and nothing changes.
    void ScaleTime(float factor);

    // Makes segment i (keys i and i + 1) a straight line; i must be below
    // GetKeyCount() - 1, otherwise the call is logged as an error.
    void SetLinearTangents(int i);
    void SetAllLinearTangents();

    // The wrap modes as managed code numbers them: 0 → 4, 1 → 2, 2 → 8,
    // 3 → 0, anything else → 8.
    int GetPreInfinity() const { return WrapModeToManaged(m_PreInfinity); }
    int GetPostInfinity() const { return WrapModeToManaged(m_PostInfinity); }
    static int WrapModeToManaged(int internalMode);

    // The stored wrap numbers, as serialized data carries them (unknown numbers
    // behave like repeat through the uncached path).
    int GetPreInfinityInternal() const { return m_PreInfinity; }
    int GetPostInfinityInternal() const { return m_PostInfinity; }
    void SetPreInfinityInternal(int mode) { m_PreInfinity = mode; }
    void SetPostInfinityInternal(int mode) { m_PostInfinity = mode; }

    int GetRotationOrder() const { return m_RotationOrder; }
    void SetRotationOrder(int order) { m_RotationOrder = order; }

    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    // index must be below GetKeyCount().
    const Keyframe& GetKey(int index) const { return m_Curve[index]; }
    const dynamic_array<Keyframe>& GetKeys() const { return m_Curve; }
    const Cache& GetCache() const { return m_Cache; }

private:
    // The transfers read and write the keys and wrap modes as they are stored.
    friend struct SerializeTraits<AnimationCurveTpl<T>>;

    T EvaluatePolynomial(const Cache& cache, float t) const
    {
        float d = t - cache.time;
        return ((cache.coeff[0] * d + cache.coeff[1]) * d + cache.coeff[2]) * d + cache.coeff[3];
    }

    mutable Cache m_Cache;
    mutable Cache m_AuxCache;
    dynamic_array<Keyframe> m_Curve;
    int32_t m_PreInfinity;
    int32_t m_PostInfinity;
    int32_t m_RotationOrder;
};

typedef AnimationCurveTpl<float> AnimationCurve;
typedef AnimationCurveTpl<Vector3f> AnimationCurveVec3;
typedef AnimationCurveTpl<Quaternionf> AnimationCurveQuat;

extern template class AnimationCurveTpl<float>;
