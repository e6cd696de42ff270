/*
 * Fills, repairs and samples a colour gradient whose colour and alpha lists are searched
 * separately over one 16-bit time axis. The setters quantise and sort the incoming keys, or hand a
 * list shorter than two to the validators. Both evaluators rely on that ascending order without
 * checking it: they scale each requested time to 0..65535 as a float, pick keys per list and
 * return floats. EvaluateColor32x4 chooses the evaluator by mode and turns its result into bytes.
 */
#include "Runtime/Utilities/Math/Gradient.h"

#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Rounds to the nearest of 65536 steps: 0.5 gives 32767.5 + 0.5 = 32768. The largest sum, 65535.5,
// truncates to 65535 and so fits the 16-bit result.
uint16_t QuantizeTime(float time)
{
    // A NaN fails both comparisons and stores 0.
    float clamped = time > 0.0f ? (time < 1.0f ? time : 1.0f) : 0.0f;
    return static_cast<uint16_t>(clamped * 65535.0f + 0.5f);
}

// With t as the first argument of std::max, a NaN fails the comparison and passes through both
// calls, so a NaN time reaches the key search unchanged.
float ClampTime(float t, float lo, float hi)
{
    return std::min(std::max(t, lo), hi);
}

// Index of the first key from 1 on whose time is at or after t; the last key
// when none is (a NaN time, or keys out of order in corrupt data).
int FindKeyAtOrAfter(const uint16_t* times, int count, float t)
{
    // Starting at 1 keeps k - 1 a valid index for callers that blend from the previous key; this
    // needs a count of at least 2.
    for (int k = 1; k < count; ++k)
        if (static_cast<float>(times[k]) >= t)
            return k;
    return count - 1;
}

uint8_t ToByte(float x)
{
    // A NaN fails the first comparison and becomes 0, so the conversion to
    // an integer always sees a value in [0, 1].
    float clamped = x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

void LogTooManyKeys(const char* what, int count)
{
    char message[128];
    snprintf(message, sizeof(message), "Gradient has %d %s keys; only the first 8 are used.", count, what);
    LogString(message, __FILE__, __LINE__, kLogModeError);
}
}

Gradient::Gradient()
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        m_Keys[i] = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_Keys[0] = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Keys[1] = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_ColorTimes[1] = 65535;
    m_AlphaTimes[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
    m_Mode = kGradientModeBlend;
}

void Gradient::SetColorKeys(const GradientColorKey* keys, unsigned count)
{
    // The minimum is taken while both are unsigned, so a count beyond the int range cannot turn
    // negative in the cast.
    int n = static_cast<int>(std::min(count, static_cast<unsigned>(kMaxKeys)));
    for (int i = 0; i < n; ++i)
    {
        // Copied channel by channel because the a of this slot belongs to the alpha list; the
        // alpha of the input colour is ignored.
        m_Keys[i].r = keys[i].color.r;
        m_Keys[i].g = keys[i].color.g;
        m_Keys[i].b = keys[i].color.b;
        m_ColorTimes[i] = QuantizeTime(keys[i].time);
    }
    m_NumColorKeys = static_cast<uint8_t>(n);

    if (n >= 2)
    {
        // Gnome sort: stable, and the lists are at most eight long.
        int j = 0;
        while (j + 1 < n)
        {
            // The strict comparison leaves equal times in place, which makes the sort stable and
            // also lets the loop end.
            if (m_ColorTimes[j + 1] < m_ColorTimes[j])
            {
                SwapColorKeys(j, j + 1);
                // Steps back to compare the moved key with its new left neighbour: times 3, 1, 2
                // become 1, 3, 2, then 1, 2, 3.
                j = std::max(j - 1, 0);
            }
            else
            {
                ++j;
            }
        }
    }
    else
    {
        ValidateColorKeys();
    }
}

void Gradient::SetAlphaKeys(const GradientAlphaKey* keys, unsigned count)
{
    int n = static_cast<int>(std::min(count, static_cast<unsigned>(kMaxKeys)));
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].a = keys[i].alpha;
        m_AlphaTimes[i] = QuantizeTime(keys[i].time);
    }
    m_NumAlphaKeys = static_cast<uint8_t>(n);

    if (n >= 2)
    {
        // Sorted apart from the colours, so afterwards slot i may hold a colour and an alpha that
        // belong to different times.
        int j = 0;
        while (j + 1 < n)
        {
            if (m_AlphaTimes[j + 1] < m_AlphaTimes[j])
            {
                SwapAlphaKeys(j, j + 1);
                j = std::max(j - 1, 0);
            }
            else
            {
                ++j;
            }
        }
    }
    else
    {
        ValidateAlphaKeys();
    }
}

// Swapping whole m_Keys entries would also move a, parting it from its entry in m_AlphaTimes.
void Gradient::SwapColorKeys(int i, int j)
{
    std::swap(m_Keys[i].r, m_Keys[j].r);
    std::swap(m_Keys[i].g, m_Keys[j].g);
    std::swap(m_Keys[i].b, m_Keys[j].b);
    std::swap(m_ColorTimes[i], m_ColorTimes[j]);
}

void Gradient::SwapAlphaKeys(int i, int j)
{
    std::swap(m_Keys[i].a, m_Keys[j].a);
    std::swap(m_AlphaTimes[i], m_AlphaTimes[j]);
}

void Gradient::ValidateColorKeys()
{
    if (m_NumColorKeys > kMaxKeys)
    {
        LogTooManyKeys("colour", m_NumColorKeys);
        m_NumColorKeys = kMaxKeys;
    }
    if (m_NumColorKeys < 2)
    {
        m_NumColorKeys = 2;
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
    }
}

void Gradient::ValidateAlphaKeys()
{
    if (m_NumAlphaKeys > kMaxKeys)
    {
        LogTooManyKeys("alpha", m_NumAlphaKeys);
        m_NumAlphaKeys = kMaxKeys;
    }
    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
    }
}

void Gradient::EvaluateColor32x4(const float times[4], ColorRGBA32 out[4]) const
{
    // A mode other than kGradientModeBlend is evaluated as fixed.
    GradientColors4 c = m_Mode == kGradientModeBlend ? Evaluate4(*this, times) : EvaluateFixed4(*this, times);
    for (int i = 0; i < 4; ++i)
        out[i] = ColorRGBA32(ToByte(c.r[i]), ToByte(c.g[i]), ToByte(c.b[i]), ToByte(c.a[i]));
}

ColorRGBA32 Gradient::EvaluateColor32(const Gradient& g, float time)
{
    const float times[4] = {time, time, time, time};
    ColorRGBA32 out[4];
    g.EvaluateColor32x4(times, out);
    return out[0];
}

GradientColors4 Gradient::Evaluate4(const Gradient& g, const float t[4])
{
    GradientColors4 result;
    // The counts are capped locally too, so a count above 8 that has not been validated cannot
    // index past the arrays.
    const int numColor = std::min<int>(g.m_NumColorKeys, kMaxKeys);
    const int numAlpha = std::min<int>(g.m_NumAlphaKeys, kMaxKeys);
    for (int i = 0; i < 4; ++i)
    {
        float time = t[i] * 65535.0f;
        result.r[i] = result.g[i] = result.b[i] = result.a[i] = 1.0f;

        if (numColor >= 2)
        {
            float ct = ClampTime(time, g.m_ColorTimes[0], g.m_ColorTimes[numColor - 1]);
            int k = FindKeyAtOrAfter(g.m_ColorTimes, numColor, ct);
            // Keys sharing a time would give a zero span; the floor turns 0 / 0 into 0 / 0.000001
            // = 0, which selects the earlier key's colour.
            float span = std::max(static_cast<float>(g.m_ColorTimes[k]) - g.m_ColorTimes[k - 1], 0.000001f);
            // For keys at 0, 32768 and 65535, a time of 0.75 scales to 49151.25, so k = 2 and f =
            // 16383.25 / 32767, about 0.5.
            float f = std::min((ct - g.m_ColorTimes[k - 1]) / span, 1.0f);
            const ColorRGBAf& from = g.m_Keys[k - 1];
            const ColorRGBAf& to = g.m_Keys[k];
            result.r[i] = from.r + f * (to.r - from.r);
            result.g[i] = from.g + f * (to.g - from.g);
            result.b[i] = from.b + f * (to.b - from.b);
        }
        if (numAlpha >= 2)
        {
            float at = ClampTime(time, g.m_AlphaTimes[0], g.m_AlphaTimes[numAlpha - 1]);
            int k = FindKeyAtOrAfter(g.m_AlphaTimes, numAlpha, at);
            float span = std::max(static_cast<float>(g.m_AlphaTimes[k]) - g.m_AlphaTimes[k - 1], 0.000001f);
            float f = std::min((at - g.m_AlphaTimes[k - 1]) / span, 1.0f);
            result.a[i] = g.m_Keys[k - 1].a + f * (g.m_Keys[k].a - g.m_Keys[k - 1].a);
        }
    }
    return result;
}

GradientColors4 Gradient::EvaluateFixed4(const Gradient& g, const float t[4])
{
    GradientColors4 result;
    const int numColor = std::min<int>(g.m_NumColorKeys, kMaxKeys);
    const int numAlpha = std::min<int>(g.m_NumAlphaKeys, kMaxKeys);
    for (int i = 0; i < 4; ++i)
    {
        float time = t[i] * 65535.0f;
        result.r[i] = result.g[i] = result.b[i] = result.a[i] = 1.0f;

        if (numColor >= 2)
        {
            float ct = ClampTime(time, g.m_ColorTimes[0], g.m_ColorTimes[numColor - 1]);
            // The search starts at key 1, so key 0 needs its own test. A NaN fails that test and
            // then takes the last key.
            int k = ct <= g.m_ColorTimes[0] ? 0 : FindKeyAtOrAfter(g.m_ColorTimes, numColor, ct);
            result.r[i] = g.m_Keys[k].r;
            result.g[i] = g.m_Keys[k].g;
            result.b[i] = g.m_Keys[k].b;
        }
        if (numAlpha >= 2)
        {
            float at = ClampTime(time, g.m_AlphaTimes[0], g.m_AlphaTimes[numAlpha - 1]);
            int k = at <= g.m_AlphaTimes[0] ? 0 : FindKeyAtOrAfter(g.m_AlphaTimes, numAlpha, at);
            result.a[i] = g.m_Keys[k].a;
        }
    }
    return result;
}
