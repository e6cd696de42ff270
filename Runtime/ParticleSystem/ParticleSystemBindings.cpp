// The natives of the managed ParticleSystem. Each waits for the system's
// pending jobs first (the ForScripts operations do), so a script reads and
// writes settings the simulation is not using at the time.
#include "Runtime/ParticleSystem/ParticleSystemBindings.h"

#include "Runtime/Mono/BindingReceivers.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
float ParticleSystem_CUSTOM_get_startSize(ScriptingObjectPtr self)
{
    ParticleSystem* system = ScriptingReceiverOrThrow<ParticleSystem>(self);
    return system != nullptr ? system->GetStartSizeForScripts() : 0.0f;
}

void ParticleSystem_CUSTOM_set_startSize(ScriptingObjectPtr self, float value)
{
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

ScriptingBool ParticleSystem_CUSTOM_Internal_IsAlive(ScriptingObjectPtr self, ScriptingBool withChildren)
{
    ParticleSystem* system = ScriptingReceiverOrThrow<ParticleSystem>(self);
    return BoolToScriptingBool(system != nullptr && system->IsAliveForScripts(withChildren != 0));
}

#define DOROD_ENTRY(NAME, FUNCTION) {NAME, reinterpret_cast<const void*>(&FUNCTION)}
const ScriptingInternalCallEntry s_ParticleSystemEntries[] = {
    DOROD_ENTRY("DorodEngine.ParticleSystem::get_startSize", ParticleSystem_CUSTOM_get_startSize),
    DOROD_ENTRY("DorodEngine.ParticleSystem::set_startSize", ParticleSystem_CUSTOM_set_startSize),
    DOROD_ENTRY("DorodEngine.ParticleSystem::get_startSpeed", ParticleSystem_CUSTOM_get_startSpeed),
    DOROD_ENTRY("DorodEngine.ParticleSystem::set_startSpeed", ParticleSystem_CUSTOM_set_startSpeed),
    DOROD_ENTRY("DorodEngine.ParticleSystem::Internal_IsAlive", ParticleSystem_CUSTOM_Internal_IsAlive),
};
#undef DOROD_ENTRY
} // namespace

void RegisterInternalCalls_ParticleSystem()
{
    ScriptingAddInternalCalls(s_ParticleSystemEntries, sizeof(s_ParticleSystemEntries) / sizeof(s_ParticleSystemEntries[0]));
}
