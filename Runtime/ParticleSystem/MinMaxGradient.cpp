/*
 * Evaluates a particle colour setting for four particles at a time: one colour, a gradient over
 * time, a random mix of two colours or two gradients, or a gradient read at the random factor. The
 * setting owns up to two heap gradients, created by the getters on first need and freed by
 * Destroy. The plain Evaluate4 reads the gradient modes and hands over to one of four template
 * instances. Colours become bytes before two of them are mixed, so the mixing is integer
 * arithmetic.
 */
#include "Runtime/ParticleSystem/MinMaxGradient.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Math/OptimizedGradient.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
// Built at start-up, so that evaluation takes no initialisation guard.
const Gradient kParticleDefaultGradient;

// Memory comes from the particle allocator and the object is constructed in place, so it must be
// released through DeleteParticleGradient and not with a plain delete.
Gradient* NewParticleGradient()
{
    void* block = MemoryAllocateAligned(sizeof(Gradient), kMemParticles, 16, __FILE__, __LINE__);
    return new (block) Gradient();
}

// Takes the pointer by reference to null it, which makes a second call harmless and lets the
// getters allocate again.
void DeleteParticleGradient(Gradient*& g)
{
    if (g == nullptr)
        return;
    g->~Gradient();
    MemoryFree(g, kMemParticles);
    g = nullptr;
}

uint8_t ParticleChannelToByte(float v)
{
    // Clamping comes first because converting an out-of-range float to a byte is undefined. Adding
    // 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.
    const float c = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; // NaN gives 0
    return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

// kFixed must match the gradient's mode; it is chosen at compile time so the four lanes need no
// test.
template <bool kFixed>
void EvaluateGradient4(const Gradient& g, const float t[4], ColorRGBA32 out[4])
{
    const GradientColors4 c = kFixed ? Gradient::EvaluateFixed4(g, t) : Gradient::Evaluate4(g, t);
    for (int i = 0; i < 4; ++i)
        out[i] = ParticleColorToRGBA32(ColorRGBAf(c.r[i], c.g[i], c.b[i], c.a[i]));
}

// Truncates to a weight from 0 to 255: 0.5 gives 127. Values below 0 and NaN give 0, and values
// above 1 give 255.
uint32_t ParticleRandomWeight(float random)
{
    const float w = random * 255.0f;
    return w > 0.0f ? (w < 255.0f ? static_cast<uint32_t>(w) : 255U) : 0U;
}
} // namespace

ColorRGBA32 ParticleColorToRGBA32(const ColorRGBAf& c)
{
    return ColorRGBA32{ParticleChannelToByte(c.r), ParticleChannelToByte(c.g), ParticleChannelToByte(c.b),
                       ParticleChannelToByte(c.a)};
}

// The weight must lie in 0 to 255; the result then stays between the two inputs and the cast to a
// byte cannot wrap. Weight 0 returns lo exactly.
ColorRGBA32 LerpParticleColor(ColorRGBA32 lo, ColorRGBA32 hi, uint32_t weight)
{
    auto lerp = [weight](uint8_t a, uint8_t b) {
        // (w·(b − a) + 128) may be negative: an arithmetic floor division by
        // 256 keeps it exact.
        const int32_t d = static_cast<int32_t>(weight) * (int32_t(b) - int32_t(a)) + 128;
        // Integer division rounds towards zero, so the negative branch adds 255 first to round
        // down. From 255 to 0 at weight 127, d is −32385 + 128 = −32257, q is −(32512 / 256) =
        // −127 and the result is 128.
        const int32_t q = d >= 0 ? d / 256 : -((-d + 255) / 256);
        return static_cast<uint8_t>(int32_t(a) + q);
    };
    return ColorRGBA32{lerp(lo.r, hi.r), lerp(lo.g, hi.g), lerp(lo.b, hi.b), lerp(lo.a, hi.a)};
}

MinMaxGradient::MinMaxGradient()
    : minColor(1, 1, 1, 1), maxColor(1, 1, 1, 1), minMaxState(kMMGColor), m_MinGradient(nullptr), m_MaxGradient(nullptr)
{
}

MinMaxGradient::~MinMaxGradient() { Destroy(); }

// The pointers must be null before the assignment runs, because the getters it calls test them to
// decide whether to allocate.
MinMaxGradient::MinMaxGradient(const MinMaxGradient& other)
    : minColor(1, 1, 1, 1), maxColor(1, 1, 1, 1), minMaxState(kMMGColor), m_MinGradient(nullptr), m_MaxGradient(nullptr)
{
    *this = other;
}

MinMaxGradient& MinMaxGradient::operator=(const MinMaxGradient& other)
{
    if (this == &other)
        return *this;
    minColor = other.minColor;
    maxColor = other.maxColor;
    minMaxState = other.minMaxState;
    // Assigns through the getter, so each setting keeps a gradient object of its own and the
    // pointer is never shared; two owners would free it twice.
    if (other.m_MinGradient != nullptr)
        GetMinGradient() = *other.m_MinGradient;
    if (other.m_MaxGradient != nullptr)
        GetMaxGradient() = *other.m_MaxGradient;
    return *this;
}

void MinMaxGradient::Destroy()
{
    DeleteParticleGradient(m_MinGradient);
    DeleteParticleGradient(m_MaxGradient);
}

void MinMaxGradient::Reset(MinMaxGradientState state)
{
    minColor = maxColor = ColorRGBAf(1, 1, 1, 1);
    // Existing gradients are overwritten in place, so references handed out by the getters stay
    // valid. SetMinMaxState then allocates what the new state needs.
    if (m_MinGradient != nullptr)
        *m_MinGradient = Gradient();
    if (m_MaxGradient != nullptr)
        *m_MaxGradient = Gradient();
    SetMinMaxState(state);
}

// Allocates here because evaluation is const and cannot. Gradients that the new state does not use
// are kept. The random colour state needs only the max gradient.
void MinMaxGradient::SetMinMaxState(uint16_t state)
{
    minMaxState = state;
    if (state == kMMGGradient || state == kMMGTwoGradients || state == kMMGRandomColor)
        GetMaxGradient();
    if (state == kMMGTwoGradients)
        GetMinGradient();
}

Gradient& MinMaxGradient::GetMaxGradient()
{
    if (m_MaxGradient == nullptr)
        m_MaxGradient = NewParticleGradient();
    return *m_MaxGradient;
}

Gradient& MinMaxGradient::GetMinGradient()
{
    if (m_MinGradient == nullptr)
        m_MinGradient = NewParticleGradient();
    return *m_MinGradient;
}

// The max gradient goes to first and the min gradient to second. In the colour states, or when a
// needed gradient is absent, neither argument is written; second is written only for two
// gradients.
void MinMaxGradient::BuildOptimized(OptimizedGradient& first, OptimizedGradient& second) const
{
    if ((minMaxState == kMMGGradient || minMaxState == kMMGRandomColor) && m_MaxGradient != nullptr)
        first.InitFromGradient(*m_MaxGradient);
    else if (minMaxState == kMMGTwoGradients && m_MaxGradient != nullptr && m_MinGradient != nullptr)
    {
        first.InitFromGradient(*m_MaxGradient);
        second.InitFromGradient(*m_MinGradient);
    }
}

// Looks at the mode only in the state that uses the min gradient. A missing gradient reports
// false, so its default is evaluated by the blending path.
bool MinMaxGradient::MinIsFixed() const
{
    return minMaxState == kMMGTwoGradients && m_MinGradient != nullptr &&
           m_MinGradient->GetMode() == Gradient::kGradientModeFixed;
}

bool MinMaxGradient::MaxIsFixed() const
{
    return (minMaxState == kMMGGradient || minMaxState == kMMGTwoGradients || minMaxState == kMMGRandomColor) &&
           m_MaxGradient != nullptr && m_MaxGradient->GetMode() == Gradient::kGradientModeFixed;
}

// The template arguments must agree with MinIsFixed and MaxIsFixed; the body does not check the
// modes again.
template <bool kMinFixed, bool kMaxFixed>
void MinMaxGradient::Evaluate4(const float times[4], const float randoms[4], ColorRGBA32 out[4]) const
{
    // A state that needs a gradient it lacks evaluates the default (white).
    const Gradient& hi = m_MaxGradient != nullptr ? *m_MaxGradient : kParticleDefaultGradient;
    const Gradient& lo = m_MinGradient != nullptr ? *m_MinGradient : kParticleDefaultGradient;
    switch (minMaxState)
    {
    case kMMGColor:
    {
        const ColorRGBA32 c = ParticleColorToRGBA32(maxColor);
        for (int i = 0; i < 4; ++i)
            out[i] = c;
        return;
    }
    case kMMGGradient:
        EvaluateGradient4<kMaxFixed>(hi, times, out);
        return;
    case kMMGTwoColors:
    {
        const ColorRGBA32 a = ParticleColorToRGBA32(minColor), b = ParticleColorToRGBA32(maxColor);
        for (int i = 0; i < 4; ++i)
            out[i] = LerpParticleColor(a, b, ParticleRandomWeight(randoms[i]));
        return;
    }
    case kMMGTwoGradients:
    {
        // Both gradients are read at the same times, and each lane then mixes its own pair by its
        // own random factor.
        ColorRGBA32 a[4], b[4];
        EvaluateGradient4<kMinFixed>(lo, times, a);
        EvaluateGradient4<kMaxFixed>(hi, times, b);
        for (int i = 0; i < 4; ++i)
            out[i] = LerpParticleColor(a[i], b[i], ParticleRandomWeight(randoms[i]));
        return;
    }
    // Takes the random colour state and any value without a case above. The max gradient is read
    // at the random factor, so a particle's time has no effect on its colour.
    default:
        EvaluateGradient4<kMaxFixed>(hi, randoms, out);
        return;
    }
}

// The template body is visible only in this source file, so callers elsewhere link against these
// four instances.
template void MinMaxGradient::Evaluate4<false, false>(const float*, const float*, ColorRGBA32*) const;
template void MinMaxGradient::Evaluate4<false, true>(const float*, const float*, ColorRGBA32*) const;
template void MinMaxGradient::Evaluate4<true, false>(const float*, const float*, ColorRGBA32*) const;
template void MinMaxGradient::Evaluate4<true, true>(const float*, const float*, ColorRGBA32*) const;

void MinMaxGradient::Evaluate4(const float times[4], const float randoms[4], ColorRGBA32 out[4]) const
{
    // The modes are looked up once per call, not per lane, and are read anew each time, so a
    // changed mode takes effect at the next call.
    const bool minFixed = MinIsFixed(), maxFixed = MaxIsFixed();
    if (minFixed)
        maxFixed ? Evaluate4<true, true>(times, randoms, out) : Evaluate4<true, false>(times, randoms, out);
    else
        maxFixed ? Evaluate4<false, true>(times, randoms, out) : Evaluate4<false, false>(times, randoms, out);
}
