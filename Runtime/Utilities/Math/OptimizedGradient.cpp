#include "Runtime/Utilities/Math/OptimizedGradient.h"

#include "Runtime/Utilities/Math/Gradient.h"

#include <algorithm>
#include <utility>

OptimizedGradient::OptimizedGradient()
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        colors[i] = ColorRGBA32(0, 0, 0, 0);
        times[i] = 0.0f;
        rcpDeltas[i] = 0.0f;
    }
    keyCount = 0;
}

void OptimizedGradient::InitFromGradient(const Gradient& g)
{
    *this = OptimizedGradient();

    // Colour times are scaled by the float 1/65535 while alpha times are
    // divided by 65535: the two give different floats for some times, so a
    // colour key and an alpha key at the same 16-bit time may stay two
    // merged times an ulp apart. Sampled colours are the same either way.
    const int numColor = std::min(g.GetNumColorKeys(), static_cast<int>(Gradient::kMaxKeys));
    const int numAlpha = std::min(g.GetNumAlphaKeys(), static_cast<int>(Gradient::kMaxKeys));
    const float kColorTimeScale = 1.0f / 65535.0f;
    int n = 0;
    for (int i = 0; i < numColor; ++i)
        times[n++] = static_cast<float>(g.GetColorTime(i)) * kColorTimeScale;
    for (int i = 0; i < numAlpha; ++i)
        times[n++] = static_cast<float>(g.GetAlphaTime(i)) / 65535.0f;

    // Remove duplicates: the last time takes the place of a duplicate, which is
    // then compared again.
    for (int i = 0; i < n - 1; ++i)
    {
        for (int k = i + 1; k < n;)
        {
            if (times[k] == times[i])
            {
                --n;
                std::swap(times[k], times[n]);
            }
            else
            {
                ++k;
            }
        }
    }

    if (g.GetMode() == Gradient::kGradientModeFixed && n >= 1)
    {
        for (int i = 0; i < n; ++i)
            times[i] -= 1.0f / 65535.0f;
    }

    if (n >= 2)
    {
        int j = 0;
        while (j + 1 < n)
        {
            if (times[j + 1] < times[j])
            {
                std::swap(times[j], times[j + 1]);
                j = std::max(j - 1, 0);
            }
            else
            {
                ++j;
            }
        }
    }

    if (n < kMaxKeys)
        ++n;
    times[n - 1] = 1.0f;
    const int padded = (n + 3) & ~3;
    for (int i = n; i < padded; ++i)
        times[i] = 1.0f;

    for (int group = 0; group < padded; group += 4)
        g.EvaluateColor32x4(times + group, colors + group);

    keyCount = n;
    for (int i = 1; i < padded; ++i)
        rcpDeltas[i] = 1.0f / (times[i] - times[i - 1]);
}

ColorRGBA32 OptimizedGradient::Evaluate(float t) const
{
    if (keyCount <= 0)
        return ColorRGBA32(0, 0, 0, 0);
    // Also catches NaN.
    if (!(t > times[0]) || keyCount == 1)
        return colors[0];

    // The first time at or after t. Because t lies strictly after the time
    // before it, the chosen step is never zero long, so its reciprocal is
    // finite and 0 × infinity cannot arise.
    int i = 1;
    while (i < keyCount && times[i] < t)
        ++i;
    if (i == keyCount)
        return colors[keyCount - 1];

    float f = std::min((t - times[i - 1]) * rcpDeltas[i], 1.0f);
    const ColorRGBA32& from = colors[i - 1];
    const ColorRGBA32& to = colors[i];
    auto lerp = [f](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(a + (static_cast<float>(b) - a) * f + 0.5f);
    };
    return ColorRGBA32(lerp(from.r, to.r), lerp(from.g, to.g), lerp(from.b, to.b), lerp(from.a, to.a));
}
