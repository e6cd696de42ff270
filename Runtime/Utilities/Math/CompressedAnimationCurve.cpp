#include "Runtime/Utilities/Math/CompressedAnimationCurve.h"

#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>

namespace
{
const int kRotationSlopeBits = 6;

bool HasNaN(const Quaternionf& q)
{
    return std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w);
}
} // namespace

void CompressedAnimationCurve::CompressRotationCurve(const AnimationCurveQuat& curve, const core::string& path)
{
    const dynamic_array<AnimationCurveQuat::Keyframe>& keys = curve.GetKeys();
    const uint32_t count = uint32_t(keys.size());

    // Hundredths from the earlier of 0 and the first key, truncated in
    // single precision (0.53 s is held a little below and stores 52); the
    // record keeps no origin, so a curve starting below 0 comes back
    // starting at 0.
    const float base = count != 0 && keys[0].time < 0.0f ? keys[0].time : 0.0f;
    dynamic_array<uint32_t> deltas(kMemTempAlloc);
    deltas.resize_uninitialized(count);
    uint32_t previous = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float scaled = (keys[i].time - base) * 100.0f;
        // Out-of-order or non-finite times have no hundredth to store.
        const uint32_t hundredths = scaled > 0.0f && scaled < 4294967040.0f ? uint32_t(scaled) : 0u;
        deltas[i] = hundredths - previous;
        previous = hundredths;
    }
    m_Times.PackInts(deltas.data(), count);

    dynamic_array<Quaternionf> values(kMemTempAlloc);
    values.resize_uninitialized(count);
    bool inSlopeNaN = false;
    for (uint32_t i = 0; i < count; ++i)
    {
        values[i] = keys[i].value;
        inSlopeNaN = inSlopeNaN || HasNaN(keys[i].inSlope);
    }
    m_Values.PackQuats(values.data(), count);

    // In-slopes only, unless an in-slope holds a NaN: then the out-slopes
    // follow them.
    dynamic_array<Quaternionf> slopes(kMemTempAlloc);
    for (uint32_t i = 0; i < count; ++i)
        slopes.push_back(keys[i].inSlope);
    if (inSlopeNaN)
        for (uint32_t i = 0; i < count; ++i)
            slopes.push_back(keys[i].outSlope);
    m_Slopes.PackFloats(reinterpret_cast<const float*>(slopes.data()), 1, sizeof(float), uint32_t(slopes.size()) * 4,
                        kRotationSlopeBits, false);

    m_PreInfinity = curve.GetPreInfinityInternal();
    m_PostInfinity = curve.GetPostInfinityInternal();
    m_Path = path;
}

bool CompressedAnimationCurve::DecompressRotationCurve(AnimationCurveQuat& curve, core::string& path) const
{
    // One packed quaternion (four stored bytes) per key bounds the keys by
    // the record's own size.
    const uint32_t count = m_Times.m_NumItems;
    if (!m_Times.IsValid() || !m_Values.IsValid() || !m_Slopes.IsValid() || m_Values.m_NumItems < count)
    {
        LogString("Corrupt compressed rotation curve", __FILE__, __LINE__, kLogModeError, 0);
        return false;
    }
    dynamic_array<uint32_t> deltas(kMemTempAlloc);
    deltas.resize_uninitialized(count);
    m_Times.UnpackInts(deltas.data());
    dynamic_array<Quaternionf> values(kMemTempAlloc);
    values.resize_uninitialized(m_Values.m_NumItems);
    m_Values.UnpackQuats(values.data());
    // Only the slopes the keys use: zero-bit slopes cost no stored bytes, so
    // their count alone bounds nothing.
    const uint64_t usedSlopes = std::min<uint64_t>(m_Slopes.m_NumItems, uint64_t(count) * 8);
    dynamic_array<float> slopes(kMemTempAlloc);
    slopes.resize_uninitialized(size_t(usedSlopes));
    m_Slopes.UnpackFloats(slopes.data(), 1, sizeof(float), 0, int64_t(usedSlopes));

    // Eight values per key: in-slopes, then out-slopes; otherwise in-slopes
    // only. Keys the stored slopes do not reach get zero slopes.
    const bool split = uint64_t(slopes.size()) >= uint64_t(count) * 8 && count != 0;
    auto slopeAt = [&slopes](uint64_t first) {
        Quaternionf q(0, 0, 0, 0);
        if (first + 4 <= slopes.size())
            q = Quaternionf(slopes[first], slopes[first + 1], slopes[first + 2], slopes[first + 3]);
        return q;
    };
    dynamic_array<AnimationCurveQuat::Keyframe> keys(kMemTempAlloc);
    keys.resize_uninitialized(count);
    uint64_t sum = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        sum += deltas[i];
        AnimationCurveQuat::Keyframe& key = keys[i];
        key.time = float(double(sum) * 0.01);
        key.value = values[i];
        key.inSlope = slopeAt(uint64_t(i) * 4);
        key.outSlope = split ? slopeAt(uint64_t(count + i) * 4) : key.inSlope;
    }
    curve.Assign(keys.data(), keys.data() + keys.size());
    curve.SetPreInfinityInternal(m_PreInfinity);
    curve.SetPostInfinityInternal(m_PostInfinity);
    curve.InvalidateCache();
    path = m_Path;
    return true;
}
