/*
 * Keeps the shared state of the legacy particles and drives their frame update. Active emitters
 * sit in one intrusive doubly linked list, each emitter carrying its own links and a pointer to
 * the list that owns it, and the update walks that list with the frame's delta time.
 * Initialization hooks the walk into the player loop and the scene-load callbacks, and cleanup
 * takes those hooks out again. The list and the random generators are function-local statics,
 * built on first use, and cleanup does not empty them.
 */
#include "Runtime/ParticleSystem/Legacy/LegacyParticles.h"

#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/ParticleSystem/ParticleEmitter.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <algorithm>

void LegacyParticleInfo::ResetBounds()
{
    // Inverted infinities let the first GrowBounds set both corners: after a reset, growing by (1,
    // 1, 1) leaves min and max both at (1, 1, 1).
    boundsMin = Vector3f(kInfinity, kInfinity, kInfinity);
    boundsMax = Vector3f(-kInfinity, -kInfinity, -kInfinity);
}

void LegacyParticleInfo::GrowBounds(const Vector3f& p)
{
    boundsMin = Vector3f(std::min(boundsMin.x, p.x), std::min(boundsMin.y, p.y), std::min(boundsMin.z, p.z));
    boundsMax = Vector3f(std::max(boundsMax.x, p.x), std::max(boundsMax.y, p.y), std::max(boundsMax.z, p.z));
}

LegacyParticleGenerators& GetLegacyParticleGenerators()
{
    static LegacyParticleGenerators generators;
    return generators;
}

void ResetLegacyParticleGenerators()
{
    GetLegacyParticleGenerators() = LegacyParticleGenerators{};
}

void LegacyEmitterList::Append(ParticleEmitter& emitter)
{
    // Already in a list, this one or another: the emitter keeps its place, since its single set of
    // links can serve only one list.
    if (emitter.m_ListOwner != nullptr)
        return;
    emitter.m_ListOwner = this;
    emitter.m_ListPrevious = m_Last;
    emitter.m_ListNext = nullptr;
    if (m_Last != nullptr)
        m_Last->m_ListNext = &emitter;
    else
        m_First = &emitter;
    m_Last = &emitter;
    ++m_Size;
}

void LegacyEmitterList::Remove(ParticleEmitter& emitter)
{
    if (emitter.m_ListOwner != this)
        return;
    if (emitter.m_ListPrevious != nullptr)
        emitter.m_ListPrevious->m_ListNext = emitter.m_ListNext;
    else
        m_First = emitter.m_ListNext;
    if (emitter.m_ListNext != nullptr)
        emitter.m_ListNext->m_ListPrevious = emitter.m_ListPrevious;
    else
        m_Last = emitter.m_ListPrevious;
    // Cleared last, once the neighbours no longer point here; the null owner is what lets Append
    // take the emitter again.
    emitter.m_ListOwner = nullptr;
    emitter.m_ListPrevious = nullptr;
    emitter.m_ListNext = nullptr;
    --m_Size;
}

bool LegacyEmitterList::Contains(const ParticleEmitter& emitter) const
{
    return emitter.m_ListOwner == this;
}

LegacyEmitterList& GetLegacyEmitterList()
{
    static LegacyEmitterList list;
    return list;
}

void UpdateLegacyParticleEmitters(float deltaTime)
{
    // Written as a negated >= so that a NaN delta time is turned away too.
    if (!(deltaTime >= 0.0001f))
        return;
    // An emitter's frame may take it out of the list (a one-shot's clear
    // keeps it in; deactivation does not happen here), so the next one is
    // read first.
    ParticleEmitter* emitter = GetLegacyEmitterList().First();
    while (emitter != nullptr)
    {
        ParticleEmitter* next = emitter->GetNextInList();
        emitter->UpdateEmitterFrame(deltaTime);
        emitter = next;
    }
}

namespace
{
void UpdateLegacyParticleEmittersThisFrame()
{
    UpdateLegacyParticleEmitters();
}
} // namespace

void UpdateLegacyParticleEmitters()
{
    const TimeManager* time = GetTimeManager();
    if (time != nullptr)
        UpdateLegacyParticleEmitters(time->GetDeltaTime());
}

void InitializeLegacyParticles()
{
    ResetLegacyParticleGenerators();
    GetPlayerLoopCallbacks().legacyParticlesUpdate = &UpdateLegacyParticleEmittersThisFrame;
    SimpleCallbackArray& loaded = GlobalCallbacks::Get().afterSingleSceneLoaded;
    if (!loaded.IsRegistered(&ResetLegacyParticleGenerators))
        loaded.Register(&ResetLegacyParticleGenerators);
    if (!loaded.IsRegistered(&UpdateLegacyParticleEmittersThisFrame))
        loaded.Register(&UpdateLegacyParticleEmittersThisFrame);
}

void CleanupLegacyParticles()
{
    PlayerLoopCallbacks& slots = GetPlayerLoopCallbacks();
    // Cleared only while the slot still holds the function installed above, so a callback set by
    // someone else stays.
    if (slots.legacyParticlesUpdate == &UpdateLegacyParticleEmittersThisFrame)
        slots.legacyParticlesUpdate = nullptr;
    SimpleCallbackArray& loaded = GlobalCallbacks::Get().afterSingleSceneLoaded;
    loaded.Unregister(&ResetLegacyParticleGenerators);
    loaded.Unregister(&UpdateLegacyParticleEmittersThisFrame);
}
