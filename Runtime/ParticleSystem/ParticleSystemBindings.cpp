// The natives of the managed ParticleSystem. Each waits for the system's
// pending jobs first (the ForScripts operations do), so a script reads and
// writes settings the simulation is not using at the time.
#include "Runtime/ParticleSystem/ParticleSystemBindings.h"

#include "Runtime/Mono/BindingReceivers.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/ParticleSystem/ParticleEmitter.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include <cstdint>

namespace
{
// The getters and setters for the scalar settings share one shape: resolve the managed self to a
// native pointer, then leave waiting for the jobs and the access itself to the system's ForScripts
// operation. A new native that read GetMainSettings() directly would skip that wait.
float ParticleSystem_CUSTOM_get_startSize(ScriptingObjectPtr self)
{
    // A self that yields no native system leaves a null pointer here; the getter then answers 0
    // without touching a system.
    ParticleSystem* system = ScriptingReceiverOrThrow<ParticleSystem>(self);
    return system != nullptr ? system->GetStartSizeForScripts() : 0.0f;
}

void ParticleSystem_CUSTOM_set_startSize(ScriptingObjectPtr self, float value)
{
    // With no system behind self the value is dropped.
    if (ParticleSystem* system = ScriptingReceiverOrThrow<ParticleSystem>(self))
        system->SetStartSizeForScripts(value);
}

float ParticleSystem_CUSTOM_get_startSpeed(ScriptingObjectPtr self)
{
    ParticleSystem* system = ScriptingReceiverOrThrow<ParticleSystem>(self);
    return system != nullptr ? system->GetStartSpeedForScripts() : 0.0f;
}

void ParticleSystem_CUSTOM_set_startSpeed(ScriptingObjectPtr self, float value)
{
    if (ParticleSystem* system = ScriptingReceiverOrThrow<ParticleSystem>(self))
        system->SetStartSpeedForScripts(value);
}

ScriptingBool ParticleSystem_CUSTOM_IsAlive(ScriptingObjectPtr self, ScriptingBool withChildren)
{
    ParticleSystem* system = ScriptingReceiverOrThrow<ParticleSystem>(self);
    // The null test short-circuits, so a missing system counts as not alive. withChildren != 0
    // turns a non-zero managed bool into true before it reaches the C++ side.
    return BoolToScriptingBool(system != nullptr && system->IsAliveForScripts(withChildren != 0));
}

int32_t ParticleSystem_CUSTOM_get_maxParticles(ScriptingObjectPtr self)
{
    ParticleSystem* system = ScriptingReceiverOrThrow<ParticleSystem>(self);
    return system != nullptr ? system->GetMaxParticlesForScripts() : 0;
}

// The array's elements are the engine's particle records. A null array
// counts as empty (nothing read; every particle removed); an array of
// another element size raises ArgumentException.
int32_t ParticleSystem_CUSTOM_GetParticles(ScriptingObjectPtr self, ScriptingArrayPtr particles)
{
    ParticleSystem* system = ScriptingReceiverOrThrow<ParticleSystem>(self);
    if (system == nullptr)
        return 0;
    // The null array still goes through the system's operation, with room for no records, so its
    // wait for the jobs runs here as well.
    if (particles == nullptr)
        return system->GetParticlesForScripts(nullptr, 0);
    size_t length = 0;
    ParticleSystemParticleRecord* records = ScriptingArrayDataOrThrow<ParticleSystemParticleRecord>(particles, &length);
    // Null records mean there is nowhere to copy to, whether the array was refused or has no data,
    // so both end with 0 copied.
    if (records == nullptr)
        return 0;
    // The system takes a 32-bit length. A plain cast of 3,000,000,000 would turn negative; the cap
    // passes 2,147,483,647 instead.
    const int32_t capped = length > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(length);
    return system->GetParticlesForScripts(records, capped);
}

void ParticleSystem_CUSTOM_SetParticles(ScriptingObjectPtr self, ScriptingArrayPtr particles, int32_t size)
{
    ParticleSystem* system = ScriptingReceiverOrThrow<ParticleSystem>(self);
    if (system == nullptr)
        return;
    if (particles == nullptr)
    {
        system->SetParticlesForScripts(nullptr, 0, size);
        return;
    }
    // Starts at 0 because the test below reads it together with the pointer: null records with
    // length 0 go on to the system, null records with another length stop.
    size_t length = 0;
    ParticleSystemParticleRecord* records = ScriptingArrayDataOrThrow<ParticleSystemParticleRecord>(particles, &length);
    // A refused array has raised; an empty one clears the particles.
    if (records == nullptr && length != 0)
        return;
    const int32_t capped = length > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(length);
    // The array's length and the caller's size travel separately and are not compared here: capped
    // bounds what may be read, size is what the script asked for.
    system->SetParticlesForScripts(records, capped, size);
}

void ParticleSystemRenderer_CUSTOM_set_lengthScale(ScriptingObjectPtr self, float value)
{
    if (ParticleSystemRenderer* renderer = ScriptingReceiverOrThrow<ParticleSystemRenderer>(self))
        renderer->GetWritableSettings().lengthScale = value;
}

// The cast to const void* erases the signature, so the compiler can't check a native against its
// managed declaration. Parameter types and their order have to be kept equal by hand.
#define DOROD_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
// Each entry pairs the managed name, as class::method, with the address of its native. The
// registration takes the length from the array itself, so a new native needs only its line here.
const ScriptingInternalCallEntry s_ParticleSystemEntries[] = {
    DOROD_ENTRY("DorodEngine.ParticleSystem::get_startSize", ParticleSystem_CUSTOM_get_startSize),
    DOROD_ENTRY("DorodEngine.ParticleSystem::set_startSize", ParticleSystem_CUSTOM_set_startSize),
    DOROD_ENTRY("DorodEngine.ParticleSystem::get_startSpeed", ParticleSystem_CUSTOM_get_startSpeed),
    DOROD_ENTRY("DorodEngine.ParticleSystem::set_startSpeed", ParticleSystem_CUSTOM_set_startSpeed),
    DOROD_ENTRY("DorodEngine.ParticleSystem::IsAlive", ParticleSystem_CUSTOM_IsAlive),
    DOROD_ENTRY("DorodEngine.ParticleSystem::get_maxParticles", ParticleSystem_CUSTOM_get_maxParticles),
    DOROD_ENTRY("DorodEngine.ParticleSystem::GetParticles", ParticleSystem_CUSTOM_GetParticles),
    DOROD_ENTRY("DorodEngine.ParticleSystem::SetParticles", ParticleSystem_CUSTOM_SetParticles),
    DOROD_ENTRY("DorodEngine.ParticleSystemRenderer::set_lengthScale", ParticleSystemRenderer_CUSTOM_set_lengthScale),
};
#undef DOROD_ENTRY
} // namespace

void RegisterInternalCalls_ParticleSystem()
{
    RegisterInternalCalls_LegacyParticles();
    // The count is the array's bytes over one entry's bytes, 9 at present.
    ScriptingAddInternalCalls(s_ParticleSystemEntries, sizeof(s_ParticleSystemEntries) / sizeof(s_ParticleSystemEntries[0]));
}
