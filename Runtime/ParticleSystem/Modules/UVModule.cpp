#include "Runtime/ParticleSystem/Modules/UVModule.h"

#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"

#include <cmath>

UVModule::UVModule()
    : sprites(kMemParticles)
{
    Reset();
}

void UVModule::Reset()
{
    enabled = false;
    mode = 0;
    frameOverTime.Reset(kMMCCurve, 0.9999f);
    startFrame.Reset(kMMCScalar, 0.0f);
    tilesX = 1;
    tilesY = 1;
    animationType = 0;
    rowIndex = 0;
    cycles = 1.0f;
    uvChannelMask = -1;
    flipU = 0.0f;
    flipV = 0.0f;
    randomRow = true;
    // The first sprite is kept; a module without one gets an empty entry.
    if (sprites.empty())
        sprites.push_back(SpriteData());
    else
        sprites.resize_initialized(1);
}

void UVModule::CheckConsistency()
{
    animationType = std::clamp(animationType, 0, 1);
    tilesX = std::max(tilesX, 1);
    tilesY = std::max(tilesY, 1);
    // A whole number of cycles, at least one.
    cycles = std::isfinite(cycles) ? std::max(1.0f, std::trunc(cycles)) : 1.0f;
    rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
    ClampCurveScalar(frameOverTime, 0.0f, 0.9999f, 0.9999f);
    ClampCurveScalar(startFrame, 0.0f, 0.9999f, 0.0f);
    flipU = ClampOrDefault(flipU, 0.0f, 1.0f, 0.0f);
    flipV = ClampOrDefault(flipV, 0.0f, 1.0f, 0.0f);
}

void UVModule::Update(const ParticleSystemParticles& ps, float* positions, size_t padded) const
{
    const size_t count = ps.count();
    const float c = cycles;
    const bool singleRow = mode == 0 && animationType == 1;
    const float rowSize = float(tilesX) / float(tilesX * tilesY);
    auto frac = [](float x) { return x - std::floor(x); };
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t seed = ps.randomSeed[i];
        const float age = ps.agePercent[i] * 0.01f;
        const float s = startFrame.Evaluate(0.0f, ParticleRandomFactor(seed, 1454627760u)) +
                        c * frameOverTime.Evaluate(age, ParticleRandomFactor(seed, 326370691u));
        float position = frac(s);
        if (singleRow)
        {
            const float row = randomRow ? std::floor(float(tilesY) * ParticleRandomFactor(seed, 2941263940u))
                                        : std::floor(float(tilesY) * float(rowIndex) * rowSize);
            position = row * rowSize + rowSize * position;
        }
        // A value that is not finite (a hostile curve) shows the first frame.
        positions[i] = std::isfinite(position) ? position : 0.0f;
    }
    for (size_t i = count; i < padded; ++i)
        positions[i] = count > 0 ? positions[count - 1] : 0.0f;
}
