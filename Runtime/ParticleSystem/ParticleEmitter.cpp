/*
 * Runs the legacy emitter's frame, from deciding how many particles are due to handing them to a
 * subclass for placement. UpdateEmitterFrame fills the info record, emits, and then lets the
 * animator and the renderer follow. EmitForFrame turns rates into a count, SpawnParticles extends
 * the array, and ComputeSpawnFrame supplies the start velocity and rotation for SetupParticles.
 * The two emitter positions carry movement from one frame to the next, so they are re-based
 * whenever emission starts afresh. List membership follows the game object's activity, and script
 * calls at the end write the settings.
 */
#include "Runtime/ParticleSystem/ParticleEmitter.h"

#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/ParticleSystem/ParticleRenderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Mono/BindingReceivers.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <algorithm>
#include <cmath>

DOROD_IMPLEMENT_ABSTRACT_OBJECT(ParticleEmitter)

namespace
{
// Bounds the energy to 0..1e20 for the info record; the stored setting keeps its own value.
float ClampEnergy(float value)
{
    return std::min(std::max(value, 0.0f), 1e20f);
}
} // namespace

ParticleEmitter::ParticleEmitter(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

ParticleEmitter::~ParticleEmitter()
{
    // The list links emitters through their own pointers, so a destroyed one must not stay in it.
    if (m_ListOwner != nullptr)
        m_ListOwner->Remove(*this);
}

void ParticleEmitter::InitializeClass()
{
    InitializeLegacyParticles();
}

void ParticleEmitter::CleanupClass()
{
    CleanupLegacyParticles();
}

template<class TransferFunction>
void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    // The JSON kinds read no owner link.
    if constexpr (!kIsJSONTransfer<TransferFunction>)
        Super::Transfer(transfer);
    transfer.SetVersion(2);
    // The reference remapper visits the owner link only.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        // The order of these calls is the stored layout, and the strings are the keys in JSON, so
        // neither can be changed without breaking existing data. Align follows each run of bools
        // to pad the stream before what comes next.
        transfer.Transfer(m_Enabled, "m_Enabled", kHideInEditorMask);
        transfer.Transfer(m_Emit, "m_Emit");
        transfer.Align();
        transfer.Transfer(m_MinSize, "minSize");
        transfer.Transfer(m_MaxSize, "maxSize");
        transfer.Transfer(m_MinEnergy, "minEnergy");
        transfer.Transfer(m_MaxEnergy, "maxEnergy");
        transfer.Transfer(m_MinEmission, "minEmission");
        transfer.Transfer(m_MaxEmission, "maxEmission");
        transfer.Transfer(m_WorldVelocity, "worldVelocity");
        transfer.Transfer(m_LocalVelocity, "localVelocity");
        transfer.Transfer(m_RndVelocity, "rndVelocity");
        transfer.Transfer(m_EmitterVelocityScale, "emitterVelocityScale");
        transfer.Transfer(m_TangentVelocity, "tangentVelocity");
        transfer.Transfer(m_AngularVelocity, "angularVelocity");
        transfer.Transfer(m_RndAngularVelocity, "rndAngularVelocity");
        transfer.Transfer(m_RndRotation, "rndRotation");
        transfer.Transfer(m_UseWorldSpace, "Simulate in Worldspace?");
        transfer.Transfer(m_OneShot, "m_OneShot");
        transfer.Align();
    }
}
DOROD_IMPLEMENT_SERIALIZE(ParticleEmitter)
// The concrete emitters' JSON reading goes through this part.
template void ParticleEmitter::Transfer(JSONObjectReader& transfer);

void ParticleEmitter::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    const bool active = IsActive();
    if (active)
        ResetEmitterPositions();
    // An emptied array also lets the burst fire again, as EmitForFrame starts one only when no
    // particle is left.
    if (m_OneShot)
        ClearParticles();
    UpdateListMembership(active);
}

void ParticleEmitter::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    m_Info.emitWasEverOn = false;
    // Passes false outright instead of asking IsActive(), so the emitter leaves the list whatever
    // that would answer at this point.
    UpdateListMembership(false);
}

void ParticleEmitter::SetEmit(bool emit)
{
    if (emit == m_Emit)
        return;
    m_Emit = emit;
    UpdateListMembership(IsActive());
    // Positions are not tracked while emission is off. Without this, the distance covered in the
    // meantime would count as one frame's movement and throw the first particles.
    if (emit)
        ResetEmitterPositions();
}

void ParticleEmitter::ClearParticles()
{
    m_Particles.clear();
    UpdateListMembership(IsActive());
}

void ParticleEmitter::ResetEmitterPositions()
{
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    if (m_UseWorldSpace && transform != nullptr)
        m_EmitterPosition = transform->GetPosition();
    else
        m_EmitterPosition = Vector3f(0, 0, 0);
    // Equal positions mean no emitter movement, so the next spawn inherits no velocity from it.
    m_PreviousEmitterPosition = m_EmitterPosition;
}

// m_ListOwner tells whether the emitter is listed, so repeated calls with the same answer do
// nothing. Removal goes through the owner, the list the emitter is really in.
void ParticleEmitter::UpdateListMembership(bool active)
{
    LegacyEmitterList& list = GetLegacyEmitterList();
    if (active && m_ListOwner == nullptr)
        list.Append(*this);
    else if (!active && m_ListOwner != nullptr)
        m_ListOwner->Remove(*this);
}

void ParticleEmitter::UpdateEmitterFrame(float dt)
{
    // A disabled emitter stays in the list but skips the whole frame: its particles are neither
    // animated nor added to, and resume where they stopped.
    if (!IsActive() || !m_Enabled)
        return;
    // The record is filled before the animator is used, since both IsAutodestructDue and
    // UpdateAnimator receive it.
    m_Info.maxParticleSize = m_MaxSize;
    m_Info.maxEmitterParticleSize = m_MaxSize;
    m_Info.maxEnergy = ClampEnergy(m_MaxEnergy);
    m_Info.useWorldSpace = m_UseWorldSpace;
    if (m_Emit)
        m_Info.emitWasEverOn = true;
    m_Info.emitOn = m_Emit;
    ParticleAnimator* animator = GetGameObject().QueryComponent<ParticleAnimator>();
    // A spent one-shot whose animator is about to destroy the object emits
    // no new burst.
    if (m_Emit && !(animator != nullptr && m_OneShot && m_Particles.empty() && animator->IsAutodestructDue(m_Info)))
        EmitForFrame(dt);
    // Runs even with emission off, so living particles go on being animated. Coming after
    // emission, it also hands this frame's new particles to the animator with the full dt.
    if (animator != nullptr)
        animator->UpdateAnimator(m_Particles, m_Info, dt);
    // The renderer's bounds follow the particles.
    if (ParticleRenderer* renderer = GetGameObject().QueryComponent<ParticleRenderer>())
        renderer->BoundsChanged();
}

void ParticleEmitter::EmitForFrame(float dt)
{
    // The capacity this frame may need. The stored fields are not clamped:
    // a negative or not-a-number product reserves nothing.
    float wanted = m_OneShot ? m_MaxEmission : m_MaxEmission * m_MaxEnergy;
    if (!(wanted > 0.0f))
        wanted = 0.0f;
    wanted = std::min(wanted, static_cast<float>(kMaxLegacyParticles));
    // Rounded up (a stream) or to the nearest (a burst). In double: in
    // float, 16250 + 0.99999994 is already 16251.
    const size_t capacity =
        static_cast<size_t>(static_cast<double>(wanted) + (m_OneShot ? 0.5 : static_cast<double>(0.99999994f)));
    if (m_Particles.capacity() < capacity)
        m_Particles.reserve(capacity);

    // A draw of 0 gives the maximum and a draw near 1 the minimum: with 10 to 30 and r = 0.25 the
    // rate is 2.5 + 22.5 = 25. The generator is shared and advances here even if nothing is
    // spawned.
    const float r = LegacyRandom01(GetLegacyParticleGenerators().emission);
    float rate = m_MinEmission * r + m_MaxEmission * (1.0f - r);
    rate = std::min(rate, static_cast<float>(capacity));
    // A negative rate would drive the remainder ever lower.
    if (!(rate > 0.0f))
        rate = 0.0f;

    size_t count = 0;
    if (m_OneShot)
        count = m_Particles.empty() ? static_cast<size_t>(rate + 0.5f) : 0;
    else
    {
        // The fraction is carried over so that slow rates and short frames still emit. At 50 a
        // second and dt = 0.25, x is 12.5: 12 particles now and 0.5 kept, then 13 in the next
        // frame.
        const float x = rate * dt + m_EmissionRemainder;
        count = static_cast<size_t>(x);
        m_EmissionRemainder = x - static_cast<float>(count);
    }
    // The array may already hold more capacity than this frame asks for, hence the larger of the
    // two. Stream particles cut off here are dropped, not carried over, because the remainder is
    // already settled.
    const size_t room = std::max(m_Particles.capacity(), capacity) - m_Particles.size();
    count = std::min(count, room);

    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    if (m_UseWorldSpace && transform != nullptr)
    {
        // The old position must be saved before the new one is read; their difference is the
        // movement that ComputeSpawnFrame turns into velocity.
        m_PreviousEmitterPosition = m_EmitterPosition;
        m_EmitterPosition = transform->GetPosition();
    }
    else
    {
        m_PreviousEmitterPosition = Vector3f(0, 0, 0);
        m_EmitterPosition = Vector3f(0, 0, 0);
    }
    // With dt near 0 a burst can still spawn, so the inverse falls back to 1 instead of dividing
    // by zero.
    if (count >= 1)
        SpawnParticles(count, dt > 0.00001f ? 1.0f / dt : 1.0f);
}

void ParticleEmitter::SpawnParticles(size_t count, float invDt)
{
    // The stored position may still be its initial origin, which would look like a jump to the
    // emitter's place; re-basing removes that movement from the very first spawn.
    if (m_FirstEmission)
    {
        ResetEmitterPositions();
        m_FirstEmission = false;
    }
    const size_t first = m_Particles.size();
    // Holds the total at the limit: 16200 living plus 100 wanted gives 16250, so 50 are made.
    const size_t size = std::min(first + count, kMaxLegacyParticles);
    if (size == first)
        return;
    // New elements start zeroed at the end, and SetupParticles fills only those from first
    // onwards, leaving older particles alone.
    m_Particles.resize(size, LegacyParticle{});
    Vector3f velocity;
    Matrix3x3f rotation;
    ComputeSpawnFrame(invDt, velocity, rotation);
    SetupParticles(m_Particles, velocity, rotation, first);
}

void ParticleEmitter::ComputeSpawnFrame(float invDt, Vector3f& velocity, Matrix3x3f& rotation)
{
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    if (m_UseWorldSpace && transform != nullptr)
    {
        m_EmitterPosition = transform->GetPosition();
        QuaternionToMatrix(transform->GetRotation(), rotation);
        // The movement part is distance over time, scaled: 0.5 units in 0.1 s is 5 units a second,
        // and at the default scale of 0.05 adds 0.25.
        velocity = rotation.MultiplyVector3(m_LocalVelocity) + m_WorldVelocity +
                   (m_EmitterPosition - m_PreviousEmitterPosition) * invDt * m_EmitterVelocityScale;
    }
    else
    {
        // Particles live in the emitter's own space here, so the rotation is identity and the
        // world velocity is brought into that space. Without a transform there is nothing to
        // convert by, and it is added as it is.
        rotation.SetIdentity();
        velocity = m_LocalVelocity +
                   (transform != nullptr ? transform->InverseTransformDirection(m_WorldVelocity) : m_WorldVelocity);
    }
}

// ---- Internal calls ---------------------------------------------------------------------

namespace
{
void ParticleEmitter_CUSTOM_set_emit(ScriptingObjectPtr self, ScriptingBool value)
{
    if (ParticleEmitter* emitter = ScriptingReceiverOrThrow<ParticleEmitter>(self))
        emitter->SetEmit(value != 0);
}
void ParticleEmitter_CUSTOM_set_minSize(ScriptingObjectPtr self, float value)
{
    // The setter stores a negative size as 0, so -2 from a script becomes 0.
    if (ParticleEmitter* emitter = ScriptingReceiverOrThrow<ParticleEmitter>(self))
        emitter->SetMinSize(value);
}
void ParticleEmitter_CUSTOM_set_maxSize(ScriptingObjectPtr self, float value)
{
    if (ParticleEmitter* emitter = ScriptingReceiverOrThrow<ParticleEmitter>(self))
        emitter->SetMaxSize(value);
}
void ParticleEmitter_CUSTOM_set_minEmission(ScriptingObjectPtr self, float value)
{
    if (ParticleEmitter* emitter = ScriptingReceiverOrThrow<ParticleEmitter>(self))
        emitter->SetMinEmission(value);
}
void ParticleEmitter_CUSTOM_set_maxEmission(ScriptingObjectPtr self, float value)
{
    if (ParticleEmitter* emitter = ScriptingReceiverOrThrow<ParticleEmitter>(self))
        emitter->SetMaxEmission(value);
}
void ParticleEmitter_CUSTOM_INTERNAL_set_worldVelocity(ScriptingObjectPtr self, const Vector3f* value)
{
    if (ParticleEmitter* emitter = ScriptingReceiverOrThrow<ParticleEmitter>(self))
        if (value != nullptr)
            emitter->SetWorldVelocity(*value);
}
void ParticleAnimator_CUSTOM_INTERNAL_set_worldRotationAxis(ScriptingObjectPtr self, const Vector3f* value)
{
    if (ParticleAnimator* animator = ScriptingReceiverOrThrow<ParticleAnimator>(self))
        if (value != nullptr)
            animator->m_WorldRotationAxis = *value;
}
void ParticleAnimator_CUSTOM_INTERNAL_set_force(ScriptingObjectPtr self, const Vector3f* value)
{
    if (ParticleAnimator* animator = ScriptingReceiverOrThrow<ParticleAnimator>(self))
        if (value != nullptr)
            animator->m_Force = *value;
}
void ParticleRenderer_CUSTOM_set_lengthScale(ScriptingObjectPtr self, float value)
{
    if (ParticleRenderer* renderer = ScriptingReceiverOrThrow<ParticleRenderer>(self))
        renderer->m_LengthScale = value;
}

#define DOROD_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
// Each entry pairs a managed method name with a function address whose type is erased by the cast.
// Nothing here checks the signature, so the parameters of each function must be kept in step with
// the managed declaration by hand.
const ScriptingInternalCallEntry s_LegacyEmitterEntries[] = {
    DOROD_ENTRY("DorodEngine.ParticleEmitter::set_emit", ParticleEmitter_CUSTOM_set_emit),
    DOROD_ENTRY("DorodEngine.ParticleEmitter::set_minSize", ParticleEmitter_CUSTOM_set_minSize),
    DOROD_ENTRY("DorodEngine.ParticleEmitter::set_maxSize", ParticleEmitter_CUSTOM_set_maxSize),
    DOROD_ENTRY("DorodEngine.ParticleEmitter::set_minEmission", ParticleEmitter_CUSTOM_set_minEmission),
    DOROD_ENTRY("DorodEngine.ParticleEmitter::set_maxEmission", ParticleEmitter_CUSTOM_set_maxEmission),
    DOROD_ENTRY("DorodEngine.ParticleEmitter::INTERNAL_set_worldVelocity",
                ParticleEmitter_CUSTOM_INTERNAL_set_worldVelocity),
    DOROD_ENTRY("DorodEngine.ParticleAnimator::INTERNAL_set_worldRotationAxis",
                ParticleAnimator_CUSTOM_INTERNAL_set_worldRotationAxis),
    DOROD_ENTRY("DorodEngine.ParticleAnimator::INTERNAL_set_force", ParticleAnimator_CUSTOM_INTERNAL_set_force),
    DOROD_ENTRY("DorodEngine.ParticleRenderer::set_lengthScale", ParticleRenderer_CUSTOM_set_lengthScale),
};
#undef DOROD_ENTRY
} // namespace

void RegisterInternalCalls_LegacyParticles()
{
    ScriptingAddInternalCalls(s_LegacyEmitterEntries, sizeof(s_LegacyEmitterEntries) / sizeof(s_LegacyEmitterEntries[0]));
}

void RegisterClass_ParticleEmitter()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<ParticleEmitter>(88, "ParticleEmitter", "", true);
    // The callbacks are set before the descriptor is passed on, so that registration sees them.
    desc.initializeClass = &ParticleEmitter::InitializeClass;
    desc.cleanupClass = &ParticleEmitter::CleanupClass;
    RegisterEngineClass(desc);
}
