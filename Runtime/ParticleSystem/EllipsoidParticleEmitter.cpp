/*
 * Gives newly added legacy particles their starting state: lifetime, position in an ellipsoid,
 * velocity, rotation, colour and size. SetupParticles walks the array from the first new index,
 * passes the frame's delta time to SetupParticle and then grows the bounds by the position just
 * written. SetupParticle takes its random numbers from one shared spawn generator, so the order of
 * the draws is part of the result: adding, dropping or moving one changes the values that follow.
 */
#include "Runtime/ParticleSystem/EllipsoidParticleEmitter.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>

DOROD_IMPLEMENT_OBJECT(EllipsoidParticleEmitter)

namespace
{
constexpr float kTwoPi = 6.28318530718f;
// Terms of the tangent velocity whose direction is shorter than this are
// skipped.
constexpr float kTangentEpsilon = 0.00001f;
} // namespace

EllipsoidParticleEmitter::EllipsoidParticleEmitter(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

void EllipsoidParticleEmitter::InitializeClass()
{
}

void EllipsoidParticleEmitter::CleanupClass()
{
}

template<class TransferFunction>
void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // The remapping pass deals with object references; these two fields are plain numbers and hold
    // none.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Ellipsoid, "m_Ellipsoid");
        transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
    }
}
DOROD_IMPLEMENT_SERIALIZE(EllipsoidParticleEmitter)
// Data builders give an emitter's fields in JSON.
template void EllipsoidParticleEmitter::Transfer(JSONObjectReader& transfer);

void EllipsoidParticleEmitter::SetupParticles(LegacyParticleArray& particles, const Vector3f& velocity,
                                              const Matrix3x3f& rotation, size_t first)
{
    const TimeManager* time = GetTimeManager();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    for (size_t i = first; i < particles.size(); ++i)
    {
        SetupParticle(particles[i], velocity, rotation, dt);
        m_Info.GrowBounds(particles[i].position);
    }
}

void EllipsoidParticleEmitter::SetupParticle(LegacyParticle& p, const Vector3f& u, const Matrix3x3f& m, float dt)
{
    Rand& rand = GetLegacyParticleGenerators().spawn;
    float r = LegacyRandom01(rand);
    // A draw of 0 gives the maximum lifetime and 1 the minimum; the clamp keeps negative settings
    // from producing a negative lifetime.
    p.startEnergy = std::min(std::max(m_MinEnergy * r + m_MaxEnergy * (1.0f - r), 0.0f), 1e20f);
    p.energy = p.startEnergy + dt + 0.001f;

    // Births are spread over the frame: a random point between the previous and the current
    // emitter position, plus a random part of the way u covers in dt. Without this a fast emitter
    // would leave clumps.
    p.position = m_PreviousEmitterPosition;
    r = LegacyRandom01(rand);
    p.position += u * (1.0f - r) * dt;
    r = LegacyRandom01(rand);
    p.position += (m_EmitterPosition - m_PreviousEmitterPosition) * r;

    const float r1 = LegacyRandom01(rand);
    const float r2 = LegacyRandom01(rand);
    const float r3 = LegacyRandom01(rand);
    const float z = 1.0f - 2.0f * r1;
    const float phi = kTwoPi * (1.0f - r2);
    // The cube root fills the volume evenly, so m_MinEmitterRange is a share of the cubed radius:
    // at 0.5 the argument lies between 0.5 and 1, and k between about 0.79 and 1.
    const float k = std::pow(m_MinEmitterRange * r3 + (1.0f - r3), 0.33333334f);
    const float ring = std::sqrt(std::max(1.0f - z * z, 0.0f));
    const Vector3f o(ring * std::cos(phi) * m_Ellipsoid.x * k, ring * std::sin(phi) * m_Ellipsoid.y * k,
                     z * m_Ellipsoid.z * k);
    p.position += m.MultiplyVector3(o);

    p.velocity = u;
    const float r4 = LegacyRandom01(rand);
    const float r5 = LegacyRandom01(rand);
    const float r6 = LegacyRandom01(rand);
    const float z2 = 1.0f - 2.0f * r4;
    const float phi2 = kTwoPi * (1.0f - r5);
    const float k2 = std::pow(r6, 0.33333334f);
    const float ring2 = std::sqrt(std::max(1.0f - z2 * z2, 0.0f));
    p.velocity += m.MultiplyVector3(Vector3f(ring2 * std::cos(phi2) * k2 * m_RndVelocity.x,
                                             ring2 * std::sin(phi2) * k2 * m_RndVelocity.y, z2 * k2 * m_RndVelocity.z));

    if (m_RndRotation)
    {
        r = LegacyRandom01(rand);
        p.rotation = kTwoPi * (1.0f - r);
    }
    else
        p.rotation = 0.0f;
    r = LegacyRandom01(rand);
    // The random part spans plus or minus m_RndAngularVelocity; degrees become radians, so 90
    // gives about 1.571.
    p.angularVelocity = (m_AngularVelocity + m_RndAngularVelocity * (1.0f - 2.0f * r)) / 360.0f * kTwoPi;

    // Around the emitter's Y axis, in the offset's xy direction, and away
    // from the centre.
    const float a = std::sqrt(o.x * o.x + o.z * o.z);
    // The length is a divisor here, so an offset on the Y axis gets no such term.
    if (a > kTangentEpsilon)
        p.velocity += m.MultiplyVector3(Vector3f(o.z, 0.0f, -o.x) / a * m_TangentVelocity.x);
    const float b = std::sqrt(o.x * o.x + o.y * o.y);
    if (b > kTangentEpsilon)
        p.velocity += m.MultiplyVector3(Vector3f(o.x, 0.0f, -o.y) / b * m_TangentVelocity.y);
    const float c = std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z);
    if (c > kTangentEpsilon)
        p.velocity += m.MultiplyVector3(o / c * m_TangentVelocity.z);

    p.color = ColorRGBA32(255, 255, 255, 255);
    r = LegacyRandom01(rand);
    p.size = m_MinSize * r + m_MaxSize * (1.0f - r);
}

void RegisterClass_EllipsoidParticleEmitter()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<EllipsoidParticleEmitter>(15, "EllipsoidParticleEmitter", "");
    desc.initializeClass = &EllipsoidParticleEmitter::InitializeClass;
    desc.cleanupClass = &EllipsoidParticleEmitter::CleanupClass;
    RegisterEngineClass(desc);
}
