// Which new particles carry a light, and the pooled light records that follow
// them.
#include "Runtime/ParticleSystem/Modules/LightsModule.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/NodeLightLists.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <array>
#include <bit>
#include <cmath>

namespace
{
// The two salts give range and intensity separate random factors from one particle seed. The seed
// stays with the particle, so its light keeps the same pick between two curves from step to step
// instead of flickering.
constexpr uint32_t kLightRangeSalt = static_cast<uint32_t>(-1432315862);
constexpr uint32_t kLightIntensitySalt = 1532700938U;
// Lower bound of the emitter's scale factor: an axis scaled to 0 would otherwise bring the range
// of every light to exactly 0.
constexpr float kLightMinimumScale = 0.00001f;
constexpr float kLightHandOutThreshold = 0.000001f;

// The template's settings a record takes every step: all but colour,
// intensity, range and the two matrices (the command buffers stay as the
// record was made).
void CopyParticleLightSettings(const SharedLightData& from, SharedLightData& to)
{
    // Copied for reused records too: a pooled record may date from a step when the template had
    // other settings.
    to.m_CullingMask = from.m_CullingMask;
    to.m_Type = from.m_Type;
    to.m_AreaSize = from.m_AreaSize;
    to.m_SpotAngle = from.m_SpotAngle;
    to.spotCotangent = from.spotCotangent;
    to.spotInverseCosine = from.spotInverseCosine;
    to.m_CookieSize = from.m_CookieSize;
    to.m_RenderMode = from.m_RenderMode;
    to.m_BakingOutput = from.m_BakingOutput;
    to.m_Lightmapping = from.m_Lightmapping;
    to.m_DrawHalo = from.m_DrawHalo;
    to.m_Cookie = from.m_Cookie;
    to.hasCookie = from.hasCookie;
    to.cookieInfo = from.cookieInfo;
    to.m_ColorTemperature = from.m_ColorTemperature;
    to.m_UseColorTemperature = from.m_UseColorTemperature;
    to.m_Shadows = from.m_Shadows;
    to.m_BounceIntensity = from.m_BounceIntensity;
}

// Each byte's colour value k / 255.
constexpr std::array<float, 256> kLightByteValues = [] {
    // Filled at compile time so that the per-light loop looks a channel up instead of dividing;
    // byte 51 gives 0.2, byte 255 exactly 1.
    std::array<float, 256> values{};
    for (int k = 0; k < 256; ++k)
        values[size_t(k)] = float(k) / 255.0f;
    return values;
}();

// The fields the single-particle colour updates read.
ParticleSystemParticleRecord ParticleLightColorRecord(const ParticleSystemParticles& ps, size_t i)
{
    ParticleSystemParticleRecord r;
    for (int c = 0; c < 3; ++c)
    {
        r.velocity[c] = ps.velocity[c][i];
        r.animatedVelocity[c] = ps.animatedVelocity[c][i];
    }
    r.color = std::bit_cast<uint32_t>(ps.color[i]);
    r.randomSeed = ps.randomSeed[i];
    const float inv = ps.invStartLifetime[i];
    // Age is stored as a percentage and lifetime as its inverse. At 25 percent with an inverse of
    // 0.5, the remaining time is 0.75 / 0.5 = 1.5 of 2 seconds.
    r.remainingLifetime = (ps.agePercent[i] * -0.01f + 1.0f) / inv;
    r.startLifetime = 1.0f / inv;
    return r;
}

float ParticleLightSize(const ParticleSystemParticles& ps, size_t i, bool meshSizes)
{
    // The current sizes exist only when hasCurrentSize is set; otherwise the start sizes are still
    // the valid ones.
    const ParticleArray<float>* size = ps.hasCurrentSize ? ps.currentSize : ps.startSize;
    if (!ps.has3DSize)
        return size[0][i];
    // Sizes of 2 and 8 give sqrt(16) = 4 for a flat particle; with a z of 4 a mesh gives cbrt(64)
    // = 4.
    const float x = size[0][i], y = size[1][i];
    if (meshSizes)
        return std::cbrt(x * y * size[2][i]);
    return std::sqrt(x * y);
}
} // namespace

void LightsModule::FlagNewParticles(ParticleSystemParticles& ps, size_t first, size_t count)
{
    if (!ps.hasLightBits)
        return;
    // The bit set may be shorter than the particle count, so both bound the loop.
    const size_t end = std::min(ps.count(), ps.lightBits.size());
    if (!randomDistribution)
    {
        for (size_t i = first; i < end; ++i)
        {
            bool lit = false;
            if (count > 0)
            {
                --count;
                // The remainder carries over to later calls, so the share holds even for tiny
                // emissions: at ratio 0.25, every fourth new particle is lit, whether four arrive
                // together or one at a time.
                ratioAccumulator += ratio;
                if (ratioAccumulator >= 1.0f)
                {
                    lit = true;
                    ratioAccumulator -= 1.0f;
                }
            }
            ps.lightBits.set(i, lit);
        }
        return;
    }
    for (size_t i = first; i < end; ++i)
    {
        bool lit = false;
        // The random value below can be exactly 0, and 0 >= 0 would light a particle at ratio 0.
        if (ratio != 0.0f)
        {
            // The low 23 bits are scaled to the range 0 to 1; compared with >=, a ratio of 1
            // lights every particle.
            const float r = static_cast<float>(random.Get() & 0x7FFFFFU) * std::bit_cast<float>(0x34000001U);
            lit = ratio >= r;
        }
        ps.lightBits.set(i, lit);
    }
}

void LightsModule::ReleaseRecords()
{
    for (dynamic_array<SharedLightData*>* list : {&m_Active, &m_Pool})
    {
        // Gives up the module's one reference per record. A record is in either the active or the
        // pooled list, never both, so none is released twice.
        for (SharedLightData* record : *list)
            record->Release();
        list->clear();
    }
}

void LightsModule::ReleaseLights()
{
    if (m_Template != nullptr)
    {
        m_Template->Release();
        m_Template = nullptr;
    }
    ReleaseRecords();
    m_TemplateID = kInstanceIDNone;
}

// Takes the new reference before dropping the old one, so that passing the record already held
// can't destroy it in between.
void LightsModule::SetTemplate(SharedLightData* record, InstanceID id)
{
    if (record != nullptr)
        record->AddRef();
    if (m_Template != nullptr)
        m_Template->Release();
    m_Template = record;
    // A null record keeps the existing records and the stored id, so a template that vanishes for
    // a while and returns under the same id can reuse them.
    if (record != nullptr && id != m_TemplateID)
    {
        ReleaseRecords();
        m_TemplateID = id;
    }
}

void LightsModule::RefreshTemplateLight()
{
    // Dropped first, so that each early return below leaves no template and UpdateLights then
    // makes no lights.
    if (m_Template != nullptr)
    {
        m_Template->Release();
        m_Template = nullptr;
    }
    const LightCullingServices& services = GetLightCullingServices();
    if (services.acquireLightRecord == nullptr || light == kInstanceIDNone)
        return;
    SharedLightData* record = services.acquireLightRecord(light);
    if (record == nullptr)
        return;
    SetTemplate(record, light);
    // SetTemplate took a reference of its own.
    record->Release();
}

// Compacts the active list in place. The write index never passes the read index, so no unread
// pointer is overwritten and the kept records stay in order.
void LightsModule::RecycleUnusedLights()
{
    size_t kept = 0;
    for (SharedLightData* record : m_Active)
    {
        // A record that somebody else still holds stays active, so its values aren't rewritten
        // while in use.
        if (record->IsSoleHolder())
            m_Pool.push_back(record);
        else
            m_Active[kept++] = record;
    }
    m_Active.resize_uninitialized(kept);
}

void LightsModule::UpdateLights(const ParticleSystem& system, const ParticleSystemParticles& ps)
{
    ParticleLightsFrame frame;
    const ParticleSystemRuntimeState& state = system.GetState();
    // A world-space system keeps the frame's identity matrix, as its particle positions are world
    // positions already.
    if (system.GetMainSettings().moveWithTransform != kSimulationSpaceWorld)
        frame.simulationToWorld = state.simulationLocalToWorld;
    frame.scale = state.emitterScale;
    frame.meshSizes = ps.has3DSize && system.UsesMeshRenderMode();
    const ParticleSystemModules& m = system.GetModules();
    frame.color = m.color.enabled ? &m.color : nullptr;
    frame.colorBySpeed = m.colorBySpeed.enabled ? &m.colorBySpeed : nullptr;
    UpdateLights(frame, ps);
}

void LightsModule::UpdateLights(const ParticleLightsFrame& frame, const ParticleSystemParticles& ps)
{
    // Runs before the early return, so the last step's lights go back to the pool even when the
    // template or the light bits are gone.
    RecycleUnusedLights();
    if (m_Template == nullptr || !ps.hasLightBits)
        return;
    const SharedLightData& tpl = *m_Template;
    const Matrix4x4f& M = frame.simulationToWorld;
    // One uniform factor for a scale that may differ per axis: (1, 2, 4) gives cbrt(8) = 2. The
    // absolute value keeps a mirrored scale from making the range negative.
    const float e = std::max(std::cbrt(std::fabs(frame.scale.x * frame.scale.y * frame.scale.z)), kLightMinimumScale);
    const bool usesColor = useParticleColor || alphaAffectsIntensity;
    const float baseRange = tpl.GetEffectiveRange();
    const size_t end = std::min(ps.count(), ps.lightBits.size());
    // Lit particles of one start colour repeat their channels' conversions.
    SharedLightData::GammaMemo gamma;
    // A constant curve's value is read straight from its scalar. Only when one of the two isn't
    // constant does the loop work out the particle's age.
    const bool constantRange = rangeCurve.minMaxState == kMMCScalar;
    const bool constantIntensity = intensityCurve.minMaxState == kMMCScalar;
    const bool needsAge = !constantRange || !constantIntensity;
    for (size_t i = 0; i < end; ++i)
    {
        if (!ps.lightBits.test(i))
            continue;
        SharedLightData* record;
        if (!m_Pool.empty())
        {
            record = m_Pool.back();
            m_Pool.pop_back();
        }
        else
        {
            // If the allocation fails, the update stops here; lights made for earlier particles in
            // this step remain active.
            record = NewSharedObject<SharedLightData>(kMemParticles, tpl);
            if (record == nullptr)
                return;
            // A new record gets an instance id of its own instead of sharing the template's; it
            // keeps that id through its stays in the pool.
            record->lightInstanceID = Object::AllocateNextInstanceID();
        }
        m_Active.push_back(record);

        const Vector3f p = M.MultiplyPoint3(Vector3f(ps.position[0][i], ps.position[1][i], ps.position[2][i]));
        if (tpl.m_Type == kLightPoint)
        {
            // A translation, whose inverse is the opposite one (written here
            // as SetTranslate writes it, the copies inlined).
            record->lightToWorld = Matrix4x4f::identity;
            record->lightToWorld.SetPosition(p);
            record->worldToLight = Matrix4x4f::identity;
            record->worldToLight.SetPosition(-p);
        }
        else
        {
            // Other light types point along the particle's full motion, its own velocity plus the
            // modules' share. A particle at rest points along x, as a zero vector has no
            // direction.
            Vector3f d(ps.velocity[0][i] + ps.animatedVelocity[0][i], ps.velocity[1][i] + ps.animatedVelocity[1][i],
                       ps.velocity[2][i] + ps.animatedVelocity[2][i]);
            const float length = std::sqrt(Dot(d, d));
            d = length > 0.00001f ? d / length : Vector3f(1.0f, 0.0f, 0.0f);
            d = M.MultiplyVector3(d);
            Quaternionf q = Quaternionf::identity;
            // Looking along y leaves no usable rotation with y as the up vector, so a particle
            // flying straight up or down takes x instead.
            if (!LookRotationToQuaternion(d, Vector3f(0.0f, 1.0f, 0.0f), q))
                LookRotationToQuaternion(d, Vector3f(1.0f, 0.0f, 0.0f), q);
            record->lightToWorld.SetTR(p, q);
            InvertMatrix4x4_General3D(record->lightToWorld, record->worldToLight);
        }

        // The particle's age only where a curve that is no constant reads it.
        float t = 0.0f;
        if (needsAge)
        {
            const ParticleSystemParticleRecord single = ParticleLightColorRecord(ps, i);
            // The age from 0 to 1: a start lifetime of 4 with 3 remaining gives 0.25. A zero
            // lifetime counts as age 0 instead of dividing by zero.
            t = single.startLifetime != 0.0f ? (single.startLifetime - single.remainingLifetime) / single.startLifetime
                                             : 0.0f;
        }
        const uint32_t seed = ps.randomSeed[i];
        const float rangeValue = constantRange ? rangeCurve.scalar
                                               : rangeCurve.Evaluate(t, ParticleRandomFactor(seed, kLightRangeSalt));
        const float intensityValue =
            constantIntensity ? intensityCurve.scalar
                              : intensityCurve.Evaluate(t, ParticleRandomFactor(seed, kLightIntensitySalt));

        // Must come before the area test below, which reads the record's own type.
        CopyParticleLightSettings(tpl, *record);
        ColorRGBA32 colorBytes = ps.color[i];
        if (usesColor)
        {
            // The modules change a local copy, so the particle's stored colour stays as it is.
            // Colour by speed works on the result of colour over lifetime.
            ColorRGBA32& c = colorBytes;
            if (frame.color != nullptr || frame.colorBySpeed != nullptr)
            {
                const ParticleSystemParticleRecord single = ParticleLightColorRecord(ps, i);
                if (frame.color != nullptr)
                    frame.color->UpdateSingle(single, c);
                if (frame.colorBySpeed != nullptr)
                    frame.colorBySpeed->UpdateSingle(single, c);
            }
            record->m_Color = useParticleColor ? ColorRGBAf(kLightByteValues[c.r], kLightByteValues[c.g],
                                                            kLightByteValues[c.b], kLightByteValues[c.a])
                                               : tpl.m_Color;
            float intensity = intensityValue * tpl.m_Intensity;
            // The alpha is the one the colour modules left, even when the light keeps the
            // template's colour. A curve value of 0.5, a template intensity of 2 and an alpha of
            // 51 give 0.5 * 2 * 0.2 = 0.2.
            if (alphaAffectsIntensity)
                intensity *= kLightByteValues[c.a];
            record->m_Intensity = intensity;
        }
        else
        {
            record->m_Color = tpl.m_Color;
            record->m_Intensity = intensityValue * tpl.m_Intensity;
        }
        float base = baseRange;
        if (sizeAffectsRange)
            base *= ParticleLightSize(ps, i, frame.meshSizes);
        // With a scale factor of 2, a curve value of 0.5, a template range of 10 and a particle
        // size of 3, the range is 2 * 0.5 * 30 = 30.
        const float range = e * rangeValue * base;
        record->m_Range = range;
        // The derived values from what was just written (the spot terms came
        // with the template's settings); an area record keeps its range as
        // the area range.
        if (record->m_Type == kLightArea)
            record->areaRange = range;
        // The bytes describe the record's colour only if that colour came from the particle; a
        // template colour takes the general conversion.
        if (usesColor && useParticleColor)
            record->PrecalcFinalColorOfBytes(colorBytes.r, colorBytes.g, colorBytes.b, gamma);
        else
            record->PrecalcFinalColor(gamma);
        record->BuildVertexLightParams();
    }
}

void LightsModule::CollectVisibleLights(CulledLightList& out, const LightCullingInput& input, int32_t lightType,
                                        int32_t& lightCount) const
{
    if (m_Template == nullptr || m_Template->m_Type != lightType || maxLights <= 0)
        return;
    // Testing the template once answers for the records as well, since they carry its culling
    // mask.
    if (!LightContributes(*m_Template, input.viewPlane.layerMask))
        return;
    const LightCullingServices& services = GetLightCullingServices();
    if (services.setupSuppliedLight == nullptr)
        return;
    const int group = lightType == kLightSpot ? kCulledLightsSpot : kCulledLightsPoint;
    int32_t appended = 0;
    for (SharedLightData* record : m_Active)
    {
        // Lights too weak or too short to see are dropped before the costlier culling call and
        // don't use up maxLights.
        if (record->GetEffectiveRange() < kLightHandOutThreshold || record->m_Intensity < kLightHandOutThreshold)
            continue;
        CulledLight culled;
        if (!services.setupSuppliedLight(input, *record, culled))
            continue;
        out.Append(group, culled);
        // lightCount may arrive with other lights already counted, so the limit is checked against
        // this call's own counter. With more visible lights than maxLights, the first ones in
        // record order win.
        ++lightCount;
        if (++appended >= maxLights)
            break;
    }
}
