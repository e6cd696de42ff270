// Colour over lifetime and colour by speed.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/Vector2f.h"

#include <cstddef>

class ParticleSystemParticles;
struct ParticleSystemParticleRecord;
struct OptimizedGradient;

// The draw path's colour kernels over prepared key tables, four lanes of
// packed colours at a time (exposed for the tests).
namespace ParticleColorKernels
{
// Blend (lerp between keys) and fixed (hold key colours) evaluation of one
// table at four times, each time held to [0, 1].
void EvaluateBlend4(const OptimizedGradient& g, const float t[4], ColorRGBA32 out[4]);
void EvaluateFixed4(const OptimizedGradient& g, const float t[4], ColorRGBA32 out[4]);
// lo + (((hi − lo) × w + 128) >> 8) per channel.
void Mix4(const ColorRGBA32 lo[4], const ColorRGBA32 hi[4], const int32_t weights[4], ColorRGBA32 out[4]);
// Each colour × factor / 255 to the nearest integer, per channel.
void Multiply4(ColorRGBA32 colors[4], const ColorRGBA32 factors[4]);
// The single-particle product: (a × (b + 1)) >> 8 per channel.
ColorRGBA32 MultiplySingle(ColorRGBA32 a, ColorRGBA32 b);
} // namespace ParticleColorKernels

class ColorModule : public ParticleSystemModule
{
public:
    ColorModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        gradient.Reset(kMMGGradient);
    }

    static const char* GetTypeString() { return "ColorModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
    }

    // Multiplies the draw colours of all particles (the buffer has room for
    // a whole number of groups of four) by the gradient at each one's age.
    void Update(const ParticleSystemParticles& ps, ColorRGBA32* colors) const;
    // One particle's colour, from its record.
    void UpdateSingle(const ParticleSystemParticleRecord& p, ColorRGBA32& color) const;

    MinMaxGradient gradient;
};

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ColorBySpeedModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        gradient.Reset(kMMGGradient);
        range = Vector2f(0.0f, 1.0f);
    }
    void CheckConsistency()
    {
        if (!std::isfinite(range.x) || !std::isfinite(range.y))
            range = Vector2f(0.0f, 1.0f);
        if (range.y - 0.001f < range.x)
            range.x = range.y - 0.001f;
    }

    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
            transfer.Transfer(range, "range", kTransformQuaternionOrVectorMask);
    }

    // As ColorModule's, at each particle's speed mapped through range.
    void Update(const ParticleSystemParticles& ps, ColorRGBA32* colors) const;
    void UpdateSingle(const ParticleSystemParticleRecord& p, ColorRGBA32& color) const;

    MinMaxGradient gradient;
    Vector2f range;
};
