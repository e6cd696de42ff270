#include "Runtime/ParticleSystem/Modules/UVModule.h"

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
