// Colour over normalised time: up to eight colour keys and eight alpha keys on
// a 16-bit time axis, blended linearly or held stepwise.
#pragma once

#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <cstdint>

template<class T>
struct SerializeTraits;

// Input records of the key setters.
struct GradientColorKey
{
    ColorRGBAf color;
    float time;
};

struct GradientAlphaKey
{
    float alpha;
    float time;
};

// Four colours as four r, four g, four b and four a values.
struct GradientColors4
{
    float r[4];
    float g[4];
    float b[4];
    float a[4];
};

// A plain value, copied with its owner. Colour keys and alpha keys are two
// independent lists sharing the slots of m_Keys: colour keys own r, g, b,
// alpha keys own a. Both counts stay within 2..8 once validated. Not
// synchronised: one writer at a time; evaluation only reads.
class Gradient
{
public:
    enum
    {
        kMaxKeys = 8
    };
    enum GradientMode
    {
        kGradientModeBlend = 0,
        kGradientModeFixed = 1
    };

    // Two colour and two alpha keys, opaque white, at times 0 and 65535;
    // the other slots zero; blend mode.
    Gradient();

    // Takes the first min(count, 8) keys, quantises each time to 16 bits
    // (clamped to [0, 1]; NaN becomes 0) and sorts them by time, equal times
    // keeping their order. Fewer than two keys are completed by
    // ValidateColorKeys. keys may be null only with count 0.
    void SetColorKeys(const GradientColorKey* keys, unsigned count);

    // As SetColorKeys, on the alpha times and the a channel. Alpha values are
    // stored unclamped.
    void SetAlphaKeys(const GradientAlphaKey* keys, unsigned count);

    // Exchange r, g, b and the colour time (or a and the alpha time) of slots
    // i and j, both below 8.
    void SwapColorKeys(int i, int j);
    void SwapAlphaKeys(int i, int j);

    // Completes a list of fewer than two keys: slot 1 copies slot 0 and the
    // times become 0 and 65535. A count above 8 (only corrupt serialized data
    // carries one) is logged as an error and cut to 8.
    void ValidateColorKeys();
    void ValidateAlphaKeys();

    // The colours at four normalised times, by the mode, each channel clamped
    // to [0, 1] (NaN gives 0) and stored as truncate(x · 255 + 0.5).
    void EvaluateColor32x4(const float times[4], ColorRGBA32 out[4]) const;

    // The colour at one normalised time by the gradient's mode, as bytes the
    // same way.
    static ColorRGBA32 EvaluateColor32(const Gradient& g, float time);

    // Linear blend between the neighbouring keys of each list at four
    // normalised times (scaled by 65535 and clamped into the key range); a
    // list with fewer than two keys leaves its channels at 1, so a gradient
    // of one colour key is white with its evaluated alpha.
    static GradientColors4 Evaluate4(const Gradient& g, const float t[4]);

    // The first key at or after each time (key 0 before the first), without
    // interpolation; a list with fewer than two keys leaves its channels at 1.
    static GradientColors4 EvaluateFixed4(const Gradient& g, const float t[4]);

    const ColorRGBAf& GetKey(int i) const { return m_Keys[i]; }
    uint16_t GetColorTime(int i) const { return m_ColorTimes[i]; }
    uint16_t GetAlphaTime(int i) const { return m_AlphaTimes[i]; }
    int GetNumColorKeys() const { return m_NumColorKeys; }
    int GetNumAlphaKeys() const { return m_NumAlphaKeys; }
    int GetMode() const { return m_Mode; }
    void SetMode(int mode) { m_Mode = mode; }

private:
    // The transfers read and write the slots and counts as they are stored.
    friend struct SerializeTraits<Gradient>;

    ColorRGBAf m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
    int32_t m_Mode;
};
