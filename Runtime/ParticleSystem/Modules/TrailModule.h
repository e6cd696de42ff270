// Trails left by particles.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class Matrix4x4f;
class ParticleSystemParticles;

// A trail ring holds at most this many points; at the cap the oldest point
// makes room for the newest.
constexpr size_t kMaxTrailPointsPerParticle = 4096;

class TrailModule : public ParticleSystemModule
{
public:
    TrailModule() { Reset(); }
    void Reset()
    {
        enabled = false;
        ratio = 1.0f;
        lifetime.Reset(kMMCScalar, 1.0f);
        minVertexDistance = 0.2f;
        textureMode = 0;
        worldSpace = false;
        dieWithParticles = true;
        sizeAffectsWidth = true;
        sizeAffectsLifetime = false;
        inheritParticleColor = true;
        generateLightingData = false;
        colorOverLifetime.Reset(kMMGColor);
        widthOverTrail.Reset(kMMCScalar, 1.0f);
        colorOverTrail.Reset(kMMGColor);
        trailClock = 0.0f;
    }
    void CheckConsistency()
    {
        ratio = ClampOrDefault(ratio, 0.0f, 1.0f, 1.0f);
        ClampCurveScalar(lifetime, 0.0f, 1.0f, 1.0f);
        minVertexDistance = AtLeastOrDefault(minVertexDistance, 0.0f, 0.2f);
        widthOverTrail.SetScalar(AtLeastOrDefault(widthOverTrail.scalar, 0.0f, 1.0f));
    }

    // Advances the trail clock by dt and, from particle from on, expires old
    // points and appends the particles' positions (carried by localToWorld
    // when toWorld). Reaching the ring cap is logged once per module with
    // instanceID.
    void Update(ParticleSystemParticles& ps, size_t from, float dt, bool toWorld, const Matrix4x4f& localToWorld,
                int32_t instanceID);

    static const char* GetTypeString() { return "TrailModule"; }
    // Reading raises worldSpaceChanged when "worldSpace" changes.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
            transfer.Transfer(ratio, "ratio");
        transfer.Transfer(lifetime, "lifetime");
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        {
            const bool wasWorldSpace = worldSpace;
            transfer.Transfer(minVertexDistance, "minVertexDistance");
            transfer.Transfer(textureMode, "textureMode");
            transfer.Transfer(worldSpace, "worldSpace");
            transfer.Transfer(dieWithParticles, "dieWithParticles");
            transfer.Transfer(sizeAffectsWidth, "sizeAffectsWidth");
            transfer.Transfer(sizeAffectsLifetime, "sizeAffectsLifetime");
            transfer.Transfer(inheritParticleColor, "inheritParticleColor");
            transfer.Transfer(generateLightingData, "generateLightingData");
            transfer.Align();
            if (TransferFunction::IsReading() && worldSpace != wasWorldSpace)
                worldSpaceChanged = true;
        }
        transfer.Transfer(colorOverLifetime, "colorOverLifetime");
        transfer.Transfer(widthOverTrail, "widthOverTrail");
        transfer.Transfer(colorOverTrail, "colorOverTrail");
    }

    float ratio;
    MinMaxCurve lifetime;
    float minVertexDistance;
    int32_t textureMode;
    bool worldSpace;
    bool dieWithParticles;
    bool sizeAffectsWidth;
    bool sizeAffectsLifetime;
    bool inheritParticleColor;
    bool generateLightingData;
    MinMaxGradient colorOverLifetime;
    MinMaxCurve widthOverTrail;
    MinMaxGradient colorOverTrail;
    bool worldSpaceChanged = false;
    float trailClock = 0.0f;
    bool capLogged = false;
};
