// Per-particle lights made from a template light.
#pragma once

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

class ColorBySpeedModule;
class ColorModule;
struct CulledLightList;
class ParticleSystem;
class ParticleSystemParticles;
class SharedLightData;
struct LightCullingInput;

// What one record update reads of its system besides the particles.
struct ParticleLightsFrame
{
    // Simulation space to world (identity for world-space systems).
    Matrix4x4f simulationToWorld = Matrix4x4f::identity;
    // The system's scale as its scaling mode selects it.
    Vector3f scale = Vector3f(1.0f, 1.0f, 1.0f);
    // 3D sizes of a system drawn as meshes: the size is the cube root of the
    // three axes' product (else the square root of x times y).
    bool meshSizes = false;
    // The colour modules when enabled, else null.
    const ColorModule* color = nullptr;
    const ColorBySpeedModule* colorBySpeed = nullptr;
};

class LightsModule : public ParticleSystemModule
{
public:
    // The template reference starts empty and the generator seeded with 0;
    // Reset leaves both.
    LightsModule()
        : light(kInstanceIDNone)
        , random(0)
        , m_Active(kMemParticles)
        , m_Pool(kMemParticles)
    {
        Reset();
    }
    // The records are this module's own.
    LightsModule(const LightsModule&) = delete;
    LightsModule& operator=(const LightsModule&) = delete;
    ~LightsModule() { ReleaseLights(); }

    void Reset()
    {
        ReleaseLights();
        enabled = false;
        ratio = 0.0f;
        randomDistribution = true;
        useParticleColor = true;
        sizeAffectsRange = true;
        alphaAffectsIntensity = true;
        rangeCurve.Reset(kMMCScalar, 1.0f);
        intensityCurve.Reset(kMMCScalar, 1.0f);
        maxLights = 20;
        ratioAccumulator = 0.0f;
    }
    void CheckConsistency()
    {
        ratio = ClampOrDefault(ratio, 0.0f, 1.0f, 0.0f);
        for (MinMaxCurve* curve : {&rangeCurve, &intensityCurve})
            curve->SetScalar(curve->scalar > 0.0f ? curve->scalar : 0.0f);
        maxLights = std::max(maxLights, 0);
    }

    // The generator seeded with the system's seed, the even distribution's
    // carry cleared.
    void ResetSeed(uint32_t seed)
    {
        random.SetSeed(seed);
        ratioAccumulator = 0.0f;
    }
    // Decides which of the count new particles from first on carry a light
    // (their bits set, every other bit from first on cleared): evenly by the
    // carried accumulator, or at random from the generator (no draw at ratio
    // 0).
    void FlagNewParticles(ParticleSystemParticles& ps, size_t first, size_t count);

    // Before each update (main thread): the template's record, refreshed,
    // through the lighting services; a template light of another instance
    // than the records were made from discards every record.
    void RefreshTemplateLight();
    // The template set directly (tests, benchmarks): record with one more
    // reference taken here, or null; id as RefreshTemplateLight compares it.
    void SetTemplate(SharedLightData* record, InstanceID id);
    // At the end of each update step: one record per lit particle, in index
    // order, from the pool or copied from the template.
    void UpdateLights(const ParticleSystem& system, const ParticleSystemParticles& ps);
    void UpdateLights(const ParticleLightsFrame& frame, const ParticleSystemParticles& ps);
    // Active records held by nobody else go back to the pool.
    void RecycleUnusedLights();
    // Drops the template and every record (a record the lighting code still
    // holds lives until it gives it back).
    void ReleaseLights();
    // Per camera and light type, inside light culling: up to maxLights of
    // the active records the camera sees appended to out (each with its
    // reference), lightCount counting them. With maxLights 0 nothing.
    void CollectVisibleLights(CulledLightList& out, const LightCullingInput& input, int32_t lightType,
                              int32_t& lightCount) const;

    const dynamic_array<SharedLightData*>& GetActiveRecords() const { return m_Active; }
    const dynamic_array<SharedLightData*>& GetPooledRecords() const { return m_Pool; }
    const SharedLightData* GetTemplate() const { return m_Template; }

    static const char* GetTypeString() { return "LightsModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
            transfer.Transfer(ratio, "ratio");
        TransferNamedParticleReference<LightReferenceTag>(light, "light", transfer);
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        {
            transfer.Transfer(randomDistribution, "randomDistribution");
            transfer.Transfer(useParticleColor, "color");
            transfer.Transfer(sizeAffectsRange, "range");
            transfer.Transfer(alphaAffectsIntensity, "intensity");
        }
        transfer.Transfer(rangeCurve, "rangeCurve");
        transfer.Transfer(intensityCurve, "intensityCurve");
        if constexpr (!TransferFunction::IsRemapPPtrTransfer())
            transfer.Transfer(maxLights, "maxLights");
    }

    float ratio;
    bool randomDistribution;
    InstanceID light;
    bool useParticleColor;
    bool sizeAffectsRange;
    bool alphaAffectsIntensity;
    MinMaxCurve rangeCurve;
    MinMaxCurve intensityCurve;
    int32_t maxLights;
    Rand random;
    float ratioAccumulator;

private:
    void ReleaseRecords();

    dynamic_array<SharedLightData*> m_Active;
    dynamic_array<SharedLightData*> m_Pool;
    SharedLightData* m_Template = nullptr;
    InstanceID m_TemplateID = kInstanceIDNone;
};
