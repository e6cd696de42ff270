// A particle colour setting: a colour, a gradient, a random choice between two
// colours or two gradients, or a random colour of a gradient, evaluated four
// particles at a time. Gradients are allocated on first need and owned by the
// value; evaluation never allocates or locks.
#pragma once

#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Gradient.h"

#include <cstdint>

struct OptimizedGradient;

enum MinMaxGradientState : uint16_t
{
    kMMGColor = 0,
    kMMGGradient = 1,
    kMMGTwoColors = 2,
    kMMGTwoGradients = 3,
    kMMGRandomColor = 4,
};

// Each channel clamped to [0, 1] (NaN gives 0), × 255 + 0.5, truncated.
ColorRGBA32 ParticleColorToRGBA32(const ColorRGBAf& c);

// lo + floor((w·(hi − lo) + 128) / 256) per channel, w = truncate(random × 255),
// in exact integer arithmetic: the result lies between lo and hi.
ColorRGBA32 LerpParticleColor(ColorRGBA32 lo, ColorRGBA32 hi, uint32_t weight);

class MinMaxGradient
{
public:
    MinMaxGradient();
    ~MinMaxGradient();
    MinMaxGradient(const MinMaxGradient& other);
    MinMaxGradient& operator=(const MinMaxGradient& other);

    // Both colours white, existing gradients reset, then SetMinMaxState.
    void Reset(MinMaxGradientState state);
    // Stores the state and allocates the gradients it needs.
    void SetMinMaxState(uint16_t state);
    Gradient& GetMaxGradient();
    Gradient& GetMinGradient();
    const Gradient* maxGradientPtr() const { return m_MaxGradient; }
    const Gradient* minGradientPtr() const { return m_MinGradient; }

    // The optimized forms of the gradients the state uses.
    void BuildOptimized(OptimizedGradient& first, OptimizedGradient& second) const;

    // The variant flags: the min gradient (TwoGradients) or the max gradient
    // (states 1, 3, 4) in fixed mode.
    bool MinIsFixed() const;
    bool MaxIsFixed() const;

    // Four lanes, by the variant that the two flags choose.
    template <bool kMinFixed, bool kMaxFixed>
    void Evaluate4(const float times[4], const float randoms[4], ColorRGBA32 out[4]) const;
    // Picks the variant by the flags.
    void Evaluate4(const float times[4], const float randoms[4], ColorRGBA32 out[4]) const;

    ColorRGBAf minColor;
    ColorRGBAf maxColor;
    uint16_t minMaxState;

private:
    void Destroy();
    Gradient* m_MinGradient;
    Gradient* m_MaxGradient;
};
