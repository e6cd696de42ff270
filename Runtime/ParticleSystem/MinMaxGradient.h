// A particle colour setting: a colour, a gradient, a random choice between two
// colours or two gradients, or a random colour of a gradient, evaluated four
// particles at a time. Gradients are allocated on first need and owned by the
// value; evaluation never allocates or locks.
#pragma once

#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Gradient.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/SerializeTraits.h"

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

    static const char* GetTypeString() { return "MinMaxGradient"; }
    // Version 2: "minMaxState" (aligned to 4), "minColor", "maxColor" (float
    // colours), "maxGradient", "minGradient", both always present. Version 1
    // stored the colours as packed bytes.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    ColorRGBAf minColor;
    ColorRGBAf maxColor;
    uint16_t minMaxState;

private:
    void Destroy();
    Gradient* m_MinGradient;
    Gradient* m_MaxGradient;
};

template <class TransferFunction>
void MinMaxGradient::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    const bool usesMax = minMaxState == kMMGGradient || minMaxState == kMMGTwoGradients || minMaxState == kMMGRandomColor;
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        SetMinMaxState(minMaxState);
        return;
    }
    else if constexpr (TransferFunction::IsReading())
    {
        const int version = kIsJSONTransfer<TransferFunction> ? 2 : GetTransferredVersion(transfer, 2);
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        if (version <= 1)
        {
            // Packed bytes; a missing colour reads as white.
            ColorRGBA32 lo{255, 255, 255, 255}, hi{255, 255, 255, 255};
            transfer.Transfer(lo, "minColor");
            transfer.Transfer(hi, "maxColor");
            minColor = ColorRGBAf(lo.r / 255.0f, lo.g / 255.0f, lo.b / 255.0f, lo.a / 255.0f);
            maxColor = ColorRGBAf(hi.r / 255.0f, hi.g / 255.0f, hi.b / 255.0f, hi.a / 255.0f);
        }
        else
        {
            transfer.Transfer(minColor, "minColor");
            transfer.Transfer(maxColor, "maxColor");
        }
        const bool readsMax = minMaxState == kMMGGradient || minMaxState == kMMGTwoGradients || minMaxState == kMMGRandomColor;
        Gradient discardedMax, discardedMin;
        transfer.Transfer(readsMax ? GetMaxGradient() : discardedMax, "maxGradient");
        transfer.Transfer(minMaxState == kMMGTwoGradients ? GetMinGradient() : discardedMin, "minGradient");
    }
    else
    {
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
        Gradient defaultMax, defaultMin;
        transfer.Transfer(usesMax ? GetMaxGradient() : defaultMax, "maxGradient");
        transfer.Transfer(minMaxState == kMMGTwoGradients ? GetMinGradient() : defaultMin, "minGradient");
    }
}
