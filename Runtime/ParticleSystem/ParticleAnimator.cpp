/*
 * Advances legacy particles in place by one frame and serializes the settings that steer them.
 * UpdateAnimator drives the frame: it settles the autodestruct state, resets the bounds, lets
 * SimulateParticles age, move and compact the caller's array, then derives the size limit.
 * m_Autodestruct carries over from frame to frame, while Transfer stores it merely as on or off.
 */
#include "Runtime/ParticleSystem/ParticleAnimator.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

DOROD_IMPLEMENT_OBJECT(ParticleAnimator)

ParticleAnimator::ParticleAnimator(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

// Does nothing, but RegisterClass_ParticleAnimator takes its address, so the definition has to
// stay; the same goes for CleanupClass.
void ParticleAnimator::InitializeClass()
{
}

void ParticleAnimator::CleanupClass()
{
}

namespace
{
float ClampDamping(float value)
{
    // Not a number counts as no damping.
    return value >= 0.0f ? std::min(value, 1.0f) : (value < 0.0f ? 0.0f : 1.0f);
}

// Copies the bytes in memory order, so LerpPacked can blend them and SimulateParticles can copy
// the result straight back into a colour, whatever the byte order of the machine.
uint32_t Packed(const ColorRGBA32& c)
{
    uint32_t word;
    std::memcpy(&word, &c, sizeof(word));
    return word;
}
} // namespace

template<class TransferFunction>
void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    // The JSON kinds read no owner link.
    if constexpr (!kIsJSONTransfer<TransferFunction>)
        Super::Transfer(transfer);
    transfer.SetVersion(1);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_DoesAnimateColor, "Does Animate Color?");
        transfer.Align();
        // These strings are the stored field names; changing one cuts the link to data saved by
        // name.
        static const char* const kKeys[5] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]",
                                             "colorAnimation[3]", "colorAnimation[4]"};
        for (int i = 0; i < 5; ++i)
            transfer.Transfer(m_ColorAnimation[i], kKeys[i]);
        transfer.Transfer(m_WorldRotationAxis, "worldRotationAxis");
        transfer.Transfer(m_LocalRotationAxis, "localRotationAxis");
        transfer.Transfer(m_SizeGrow, "sizeGrow");
        transfer.Transfer(m_RndForce, "rndForce");
        transfer.Transfer(m_Force, "force");
        transfer.Transfer(m_Damping, "damping");
    }
    // Runs after the field is read, so a loaded 1.5 becomes 1 and -0.2 becomes 0 before
    // SimulateParticles raises it to a power.
    m_Damping = ClampDamping(m_Damping);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_StopSimulation, "stopSimulation", kHideInEditorMask);
        // The three states travel as one bool. Reading true keeps a state of 2 and lifts 0 to 1,
        // so reloading settings doesn't forget that particles have existed; reading false disarms.
        bool autodestruct = m_Autodestruct != 0;
        transfer.Transfer(autodestruct, "autodestruct");
        if constexpr (TransferFunction::IsReading())
        {
            if (!autodestruct)
                m_Autodestruct = 0;
            else if (m_Autodestruct == 0)
                m_Autodestruct = 1;
        }
    }
}
DOROD_IMPLEMENT_SERIALIZE(ParticleAnimator)
// Data builders give an animator's fields in JSON.
template void ParticleAnimator::Transfer(JSONObjectReader& transfer);

bool ParticleAnimator::IsAutodestructDue(const LegacyParticleInfo& info) const
{
    return m_Autodestruct != 0 && (m_Autodestruct == 2 || (info.emitWasEverOn && !info.emitOn));
}

void ParticleAnimator::UpdateAnimator(LegacyParticleArray& particles, LegacyParticleInfo& info, float dt)
{
    // The array is tested before simulating, so when the last particle dies in this frame,
    // destruction waits for the next call that finds the array empty.
    if (particles.empty())
    {
        if (IsAutodestructDue(info) && GetGameObjectPtr() != nullptr)
            DestroyObjectDelayed(GetGameObjectPtr(), -100.0f);
        return;
    }
    // Comes before the stop check, so a stopped animator still records that particles have
    // existed.
    if (m_Autodestruct == 1)
        m_Autodestruct = 2;
    if (m_StopSimulation)
        return;
    // SimulateParticles only widens the bounds it finds in info, so last frame's must be dropped
    // first.
    info.ResetBounds();
    SimulateParticles(particles, info, dt);
    // The largest size a particle can reach over the longest life; kept
    // finite.
    if (m_SizeGrow < 0.0f)
        info.maxEmitterParticleSize = info.maxParticleSize;
    else
    {
        // Growth compounds per second: size 2, growth 0.5 and a longest life of 2 give 2 * 1.5^2 =
        // 4.5. With negative growth particles only shrink, hence the starting maximum above.
        const float largest = info.maxParticleSize * std::pow(m_SizeGrow + 1.0f, info.maxEnergy);
        info.maxEmitterParticleSize =
            std::isfinite(largest) ? largest : std::numeric_limits<float>::max();
    }
}

uint32_t ParticleAnimator::LerpPacked(uint32_t a, uint32_t b, uint32_t w)
{
    // Two channels sit 16 bits apart, leaving room for each product. Differences may wrap below
    // zero; the modular sum and the mask still give the right byte. From 180 to 10 with w 128:
    // -170 * 128 / 256 = -85, giving 95.
    const uint32_t low = ((a & 0x00FF00FFu) + ((w * ((b & 0x00FF00FFu) - (a & 0x00FF00FFu))) >> 8)) & 0x00FF00FFu;
    // Here b and a are shifted down before subtracting, so the product by w lands back in the
    // upper byte positions without a final shift.
    const uint32_t high =
        ((a & 0xFF00FF00u) + w * (((b >> 8) & 0x00FF00FFu) - ((a & 0xFF00FF00u) >> 8))) & 0xFF00FF00u;
    return low | high;
}

void ParticleAnimator::SimulateParticles(LegacyParticleArray& particles, LegacyParticleInfo& info, float dt)
{
    // Without a game object or Transform, both axes are used unrotated.
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    Vector3f axis;
    if (info.useWorldSpace)
        axis = m_WorldRotationAxis + (transform != nullptr ? transform->TransformDirection(m_LocalRotationAxis)
                                                          : m_LocalRotationAxis);
    else
        axis = (transform != nullptr ? transform->InverseTransformDirection(m_WorldRotationAxis) : m_WorldRotationAxis) +
               m_LocalRotationAxis;
    // Raising to dt makes the loss independent of frame rate: damping 0.25 leaves 0.5 after half a
    // second, and 0.25 after two such steps.
    const float d = std::pow(m_Damping, dt);
    // Below -1 the growth base would be negative and its power not a number.
    const float g = std::pow(std::max(m_SizeGrow + 1.0f, 0.0f), dt);
    // Reversed because the index below follows remaining energy: a newborn particle lies near
    // keys[4], which is m_ColorAnimation[0].
    const uint32_t keys[5] = {Packed(m_ColorAnimation[4]), Packed(m_ColorAnimation[3]), Packed(m_ColorAnimation[2]),
                              Packed(m_ColorAnimation[1]), Packed(m_ColorAnimation[0])};
    const Vector3f turn = axis * dt;
    Rand& rand = GetLegacyParticleGenerators().animator;

    // The bounds grow in locals and are stored once.
    Vector3f lo = info.boundsMin, hi = info.boundsMax;
    size_t count = particles.size();
    size_t i = 0;
    while (i < count)
    {
        LegacyParticle& p = particles[i];
        p.energy -= dt;
        // Written as a negation so that an energy that is not a number also removes the particle.
        if (!(p.energy > 0.0f))
        {
            // The last live particle fills the gap and i stays put, because that one has not been
            // aged yet. Array order is therefore not kept.
            p = particles[count - 1];
            --count;
            continue;
        }
        if (m_DoesAnimateColor)
        {
            float t = p.energy * 4.0f / p.startEnergy;
            // Keeps k at 3 or less so keys[k + 1] stays inside the array. With energy 2.5 of 4, t
            // is 2.5, k is 2 and w is 128, halfway between m_ColorAnimation[2] and [1].
            t = std::min(t, 3.99999f);
            // The comparisons with zero here and for w send negative values and not a number to 0,
            // since converting those to unsigned is undefined.
            const uint32_t k = t > 0.0f ? static_cast<uint32_t>(t) : 0u;
            const float fraction = (t - static_cast<float>(k)) * 255.0f + 0.5f;
            const uint32_t w = fraction > 0.0f ? std::min(static_cast<uint32_t>(fraction), 255u) : 0u;
            const uint32_t color = LerpPacked(keys[k], keys[k + 1], w);
            std::memcpy(&p.color, &color, sizeof(color));
        }
        // Separate statements fix the order of the draws, which constructor arguments would not.
        // Three are taken per surviving particle even when m_RndForce is zero.
        const float rx = LegacyRandom01(rand);
        const float ry = LegacyRandom01(rand);
        const float rz = LegacyRandom01(rand);
        Vector3f v(d * p.velocity.x + m_Force.x * dt + m_RndForce.x * dt * (1.0f - 2.0f * rx),
                   d * p.velocity.y + m_Force.y * dt + m_RndForce.y * dt * (1.0f - 2.0f * ry),
                   d * p.velocity.z + m_Force.z * dt + m_RndForce.z * dt * (1.0f - 2.0f * rz));
        // Adds the cross product of turn and v, a first-order rotation: a turn of 0.1 about z
        // takes (10, 0, 0) to (10, 1, 0).
        p.velocity = v + Vector3f(turn.y * v.z - turn.z * v.y, turn.z * v.x - turn.x * v.z, turn.x * v.y - turn.y * v.x);
        p.position += p.velocity * dt;
        p.size *= g;
        // Bounds cover particle centres only; size is not added here.
        lo = Vector3f(std::min(lo.x, p.position.x), std::min(lo.y, p.position.y), std::min(lo.z, p.position.z));
        hi = Vector3f(std::max(hi.x, p.position.x), std::max(hi.y, p.position.y), std::max(hi.z, p.position.z));
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
    // Cuts off the tail left behind by the removals.
    particles.resize(count);
    info.boundsMin = lo;
    info.boundsMax = hi;
}

void RegisterClass_ParticleAnimator()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<ParticleAnimator>(12, "ParticleAnimator", "");
    desc.initializeClass = &ParticleAnimator::InitializeClass;
    desc.cleanupClass = &ParticleAnimator::CleanupClass;
    RegisterEngineClass(desc);
}
