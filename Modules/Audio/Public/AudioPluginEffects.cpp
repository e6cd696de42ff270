/*
 * Runs the audio effects of native plug-ins as DSPs of the low-level audio system.
 * ConvertDefinition turns a plug-in's record into a DSP description whose callbacks are the
 * functions at the top; the registry keeps the conversions, and CreateDSP makes a DSP from one,
 * with a new AudioEffectState as its user data. Each callback gets that state back, calls the
 * plug-in's function if there is one and maps its answer to a Result. Definitions are reference
 * counted, so one dropped from the registry lives until the last DSP using it is released.
 */
#include "Modules/Audio/Public/AudioPluginEffects.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/Misc/PluginRegistry.h"

#include <algorithm>
#include <cstring>

using namespace audiolowlevel;

namespace
{
std::vector<AudioEffectDefinitionHolder>* s_PluginEffectRegistry = nullptr;

// The state of the DSP a callback runs for, through its user data.
Result PluginEffectStateOf(DSPState* dspState, AudioEffectState** state)
{
    void* data = nullptr;
    const Result result = dspState && dspState->instance ? dspState->instance->getUserData(&data) : kErrInvalidHandle;
    if (result != kOk)
        return result;
    // Release clears the user data, so a callback arriving after it ends here and not in a freed
    // state.
    if (data == nullptr)
        return kErrInvalidHandle;
    *state = static_cast<AudioEffectState*>(data);
    return kOk;
}

Result PluginEffectAnswer(int answer)
{
    // Plug-ins answer 0 for success; any other number becomes the same error, so its value is lost
    // to the caller.
    return answer == 0 ? kOk : kErrUnsupported;
}

// Copies the host's current values into the plug-in's view. Without a host state, as when no
// manager existed at creation, the state keeps what it has.
void PluginEffectRefresh(AudioEffectState& state)
{
    const AudioSharedState* host = static_cast<const AudioSharedState*>(state.hostState);
    if (host == nullptr)
        return;
    // Only the two lowest bits come from the host; the rest belong to the effect. With state flags
    // 8 and host flags 1 the result is 9, so the side-chain mark set by CreateDSP survives.
    state.flags = (state.flags & ~3u) | (host->flags & 3u);
    // The relaxed read gives a whole tick value but no ordering with the plain fields read next to
    // it.
    state.currentDSPTick = host->currentDSPTick.load(std::memory_order_relaxed);
    state.sampleRate = host->sampleRate;
    state.dspBufferSize = host->dspBufferSize;
}

void PluginEffectIdentity(float* matrix)
{
    for (int i = 0; i < 16; ++i)
        matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

Result PluginEffectCreate(DSPState* dspState)
{
    AudioEffectState* state = nullptr;
    const Result found = PluginEffectStateOf(dspState, &state);
    if (found != kOk)
        return found;
    // Refreshed before the plug-in's create runs, so that it can already size its data by sample
    // rate and buffer length.
    PluginEffectRefresh(*state);
    const AudioEffectDefinition& def = state->definition->definition;
    if (def.flags & kAudioEffectIsSpatializer)
    {
        // Made before the plug-in's create, which may store its distance attenuation callback in
        // it. The state owns it until release.
        state->spatializerData = new AudioEffectSpatializerData();
        PluginEffectIdentity(state->spatializerData->listenerMatrix);
        PluginEffectIdentity(state->spatializerData->sourceMatrix);
    }
    return def.create ? PluginEffectAnswer(def.create(state)) : kOk;
}

Result PluginEffectRelease(DSPState* dspState)
{
    AudioEffectState* state = nullptr;
    const Result found = PluginEffectStateOf(dspState, &state);
    if (found != kOk)
        return found;
    // Detached first, because the state is freed below.
    dspState->instance->setUserData(nullptr);
    const AudioEffectDefinition& def = state->definition->definition;
    // The plug-in's release still needs the state and its spatializer data, and def lies inside
    // the counted definition. So the call comes first, and its answer is kept while the rest is
    // freed.
    const Result result = def.release ? PluginEffectAnswer(def.release(state)) : kOk;
    delete state->spatializerData;
    AudioPluginEffects::ReleaseDefinition(state->definition);
    delete state;
    return result;
}

Result PluginEffectReset(DSPState* dspState)
{
    AudioEffectState* state = nullptr;
    const Result found = PluginEffectStateOf(dspState, &state);
    if (found != kOk)
        return found;
    const AudioEffectDefinition& def = state->definition->definition;
    return def.reset ? PluginEffectAnswer(def.reset(state)) : kOk;
}

Result PluginEffectSetPosition(DSPState* dspState, unsigned int position)
{
    AudioEffectState* state = nullptr;
    const Result found = PluginEffectStateOf(dspState, &state);
    if (found != kOk)
        return found;
    const AudioEffectDefinition& def = state->definition->definition;
    return def.setPosition ? PluginEffectAnswer(def.setPosition(state, position)) : kOk;
}

Result PluginEffectSetParameter(DSPState* dspState, int index, float value)
{
    AudioEffectState* state = nullptr;
    const Result found = PluginEffectStateOf(dspState, &state);
    if (found != kOk)
        return found;
    const AudioEffectDefinition& def = state->definition->definition;
    // A plug-in without this function counts as having accepted the value, as with the other
    // optional callbacks.
    return def.setFloatParameter ? PluginEffectAnswer(def.setFloatParameter(state, index, value)) : kOk;
}

Result PluginEffectGetParameter(DSPState* dspState, int index, float* value, char* valueText)
{
    AudioEffectState* state = nullptr;
    const Result found = PluginEffectStateOf(dspState, &state);
    if (found != kOk)
        return found;
    const AudioEffectDefinition& def = state->definition->definition;
    return def.getFloatParameter ? PluginEffectAnswer(def.getFloatParameter(state, index, value, valueText)) : kOk;
}

Result PluginEffectProcess(DSPState* dspState, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    AudioEffectState* state = nullptr;
    const Result found = PluginEffectStateOf(dspState, &state);
    if (found != kOk)
        return found;
    PluginEffectRefresh(*state);
    const AudioEffectDefinition& def = state->definition->definition;
    // The side-chain buffer holds one block when the tick moved by exactly
    // this block since the last call; a stale one is cleared first. Either
    // clear stays inside the buffer the owner gave, whatever the block's
    // channel count.
    const bool sideChain = (def.flags & kAudioEffectIsSideChainTarget) != 0 && state->sideChainBuffer != nullptr;
    const size_t clearCount = std::min(static_cast<size_t>(length) * static_cast<size_t>(std::max(inChannels, 0)), state->sideChainCapacity);
    // With a previous tick of 1024, a current one of 2048 and a length of 1024 the buffer is
    // current. After a skipped block the difference is 2048, and the content is stale.
    const bool valid = state->currentDSPTick - state->previousDSPTick == length;
    if (sideChain && !valid)
        std::memset(state->sideChainBuffer, 0, clearCount * sizeof(float));
    Result result = kOk;
    if (def.process)
        result = PluginEffectAnswer(def.process(state, in, out, length, inChannels, outChannels));
    else
        std::memcpy(out, in, sizeof(float) * static_cast<size_t>(length) * static_cast<size_t>(std::min(inChannels, outChannels)));
    // Remembered even when the plug-in reported an error, so the next block is still judged
    // against this one.
    state->previousDSPTick = state->currentDSPTick;
    // The content has been used now; clearing it lets the next block start from silence. A stale
    // buffer was already cleared before processing.
    if (sideChain && valid)
        std::memset(state->sideChainBuffer, 0, clearCount * sizeof(float));
    return result;
}

bool PluginEffectNameEquals(const AudioEffectConvertedDefinition* converted, const AudioEffectDefinition& def)
{
    // Compares at most one character less than the field holds, the same part ConvertDefinition
    // keeps, so a name that fills all 32 bytes still matches its shortened copy.
    return std::strncmp(converted->description.name, def.name, sizeof(converted->description.name) - 1) == 0;
}
} // namespace

namespace AudioPluginEffects
{
// Builds a record that owns its parameter tables. The descriptions point into the record's own
// vectors, so it must stay on the heap and not be copied, nor its vectors resized, once this
// returns.
AudioEffectConvertedDefinition* ConvertDefinition(const AudioEffectDefinition& def)
{
    AudioEffectConvertedDefinition* converted = new AudioEffectConvertedDefinition();
    converted->definition = def;
    // A plug-in's name may fill all 32 bytes without a terminating zero.
    std::memcpy(converted->description.name, def.name, sizeof(converted->description.name) - 1);
    converted->description.name[sizeof(converted->description.name) - 1] = '\0';
    // A null table counts as no parameters, whatever number the plug-in states.
    const uint32_t count = def.parameterDefinitions ? def.numParameters : 0;
    converted->parameters.assign(def.parameterDefinitions, def.parameterDefinitions + count);
    converted->lowLevelParameters.resize(count);
    converted->descriptions.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const AudioEffectParameterDefinition& p = converted->parameters[i];
        DSPParameterDesc& d = converted->lowLevelParameters[i];
        d.min = p.min;
        d.max = p.max;
        d.defaultValue = p.defaultValue;
        std::memcpy(d.name, p.name, sizeof(d.name) - 1);
        std::memcpy(d.label, p.unit, sizeof(d.label) - 1);
        if (p.description)
        {
            const size_t length = std::strlen(p.description);
            // One more than the length, to take the terminating zero along.
            converted->descriptions[i].assign(p.description, p.description + length + 1);
            d.description = converted->descriptions[i].data();
        }
    }
    // Redirects the copied definition from the plug-in's table to the record's own copy.
    converted->definition.parameterDefinitions = converted->parameters.empty() ? nullptr : converted->parameters.data();
    converted->description.numParameters = static_cast<int>(count);
    converted->description.paramDesc = converted->lowLevelParameters.empty() ? nullptr : converted->lowLevelParameters.data();
    converted->description.create = PluginEffectCreate;
    converted->description.release = PluginEffectRelease;
    converted->description.reset = PluginEffectReset;
    converted->description.read = PluginEffectProcess;
    converted->description.setPosition = PluginEffectSetPosition;
    converted->description.setParameter = PluginEffectSetParameter;
    converted->description.getParameter = PluginEffectGetParameter;
    return converted;
}

void AddReference(AudioEffectConvertedDefinition* definition)
{
    if (definition)
        ++definition->references;
}

void ReleaseDefinition(AudioEffectConvertedDefinition* definition)
{
    // The count starts at 1 for whoever converted the definition. It is a plain integer, so
    // changes to it from several threads need outside ordering.
    if (definition && --definition->references == 0)
        delete definition;
}

std::vector<AudioEffectDefinitionHolder>& GetDefinitions()
{
    if (s_PluginEffectRegistry == nullptr)
    {
        s_PluginEffectRegistry = new std::vector<AudioEffectDefinitionHolder>();
        // Up to 1024 entries can be added without moving the storage, which keeps pointers to
        // entries, such as GetDefinitionsWithFlags returns, from dangling when the list grows.
        s_PluginEffectRegistry->reserve(1024);
    }
    std::vector<AudioEffectDefinitionHolder>& registry = *s_PluginEffectRegistry;
    const AudioManager* manager = GetAudioManager();
    // Without an enabled manager the plug-ins are not consulted, and the registry is returned as
    // it stands.
    if (manager == nullptr || manager->IsAudioDisabled())
        return registry;

    // Marks every plug-in entry as gone until a plug-in names it again; built-in entries count as
    // seen, so the sweep below never removes them.
    for (AudioEffectDefinitionHolder& holder : registry)
        holder.seen = holder.builtInType != 0;
    const size_t plugins = GetPluginCount();
    for (size_t p = 0; p < plugins; ++p)
    {
        void** definitions = nullptr;
        const int32_t count = GetPluginAudioEffectDefinitions(p, &definitions);
        for (int32_t d = 0; d < count && definitions; ++d)
        {
            const AudioEffectDefinition* def = static_cast<const AudioEffectDefinition*>(definitions[d]);
            if (def == nullptr)
                continue;
            // The test for a built-in type comes first, so a built-in entry's definition is never
            // read. New entries are added at once, so if two plug-ins use one name the first keeps
            // it.
            auto known = std::find_if(registry.begin(), registry.end(), [def](const AudioEffectDefinitionHolder& h) {
                return h.builtInType == 0 && PluginEffectNameEquals(h.definition, *def);
            });
            if (known != registry.end())
            {
                known->seen = true;
                continue;
            }
            AudioEffectDefinitionHolder holder;
            holder.definition = ConvertDefinition(*def);
            holder.seen = true;
            registry.push_back(holder);
        }
    }
    for (size_t i = 0; i < registry.size();)
    {
        if (registry[i].seen)
        {
            ++i;
            continue;
        }
        ReleaseDefinition(registry[i].definition);
        // The last entry fills the gap and the index stays, so that entry is checked too. With A,
        // B, C and A unseen, the list becomes C, B and C is looked at next. Order is therefore not
        // kept across refreshes.
        registry[i] = registry.back();
        registry.pop_back();
    }
    return registry;
}

std::vector<AudioEffectDefinitionHolder*> GetDefinitionsWithFlags(uint64_t flags)
{
    std::vector<AudioEffectDefinitionHolder*> matching;
    // One common bit is enough: flags of 3 selects side-chain targets as well as spatializers. The
    // pointers lead into the registry, so a later refresh may put another effect behind them.
    for (AudioEffectDefinitionHolder& holder : GetDefinitions())
        if (holder.definition && (holder.definition->definition.flags & flags) != 0)
            matching.push_back(&holder);
    return matching;
}

void ClearDefinitions()
{
    if (s_PluginEffectRegistry == nullptr)
        return;
    // Gives up only the registry's references; definitions still used by DSPs stay. The next
    // GetDefinitions starts a new registry.
    for (AudioEffectDefinitionHolder& holder : *s_PluginEffectRegistry)
        ReleaseDefinition(holder.definition);
    delete s_PluginEffectRegistry;
    s_PluginEffectRegistry = nullptr;
}

DSP* CreateDSP(const AudioEffectDefinitionHolder& holder, System* system, void* effectData, float* sideChainBuffer,
               size_t sideChainCapacity, void* ownerData, AudioEffectSpatializerData** spatializerData)
{
    if (system == nullptr)
        return nullptr;
    DSP* dsp = nullptr;
    // A built-in unit needs no effect state, so the remaining arguments are not used and
    // spatializerData is not written.
    if (holder.builtInType != 0)
        return system->createDSPByType(holder.builtInType, &dsp) == kOk ? dsp : nullptr;
    if (holder.definition == nullptr)
        return nullptr;

    AudioEffectState* state = new AudioEffectState();
    std::memset(state, 0, sizeof(*state));
    // The size of the plug-in's part, not of the whole 128-byte record; the engine's fields begin
    // right after it.
    state->structSize = 80;
    state->effectData = effectData;
    state->sideChainBuffer = sideChainBuffer;
    state->sideChainCapacity = sideChainBuffer ? sideChainCapacity : 0;
    state->ownerData = ownerData;
    AudioManager* manager = GetAudioManager();
    state->hostState = manager ? &manager->GetSharedState() : nullptr;
    state->hostApiVersion = kAudioEffectHostApiVersion;
    if (holder.definition->definition.flags & kAudioEffectIsSideChainTarget)
        state->flags |= 8u;
    // The DSP's own reference, given back by its release callback or by the failure path below.
    AddReference(holder.definition);
    state->definition = holder.definition;

    // A copy, because the user data differs for each DSP while the definition's description is
    // shared by all of them.
    DSPDescription description = holder.definition->description;
    description.userData = state;
    const Result result = system->createDSP(&description, &dsp);
    if (result != kOk)
    {
        delete state->spatializerData;
        ReleaseDefinition(state->definition);
        delete state;
        return nullptr;
    }
    // Known only once createDSP has returned, so a plug-in's create running inside that call still
    // finds null here.
    state->dsp = dsp;
    // Null unless the create callback made the data, which it does only for spatializers. It stays
    // owned by the state, so the caller must drop the pointer when the DSP is released.
    if (spatializerData)
        *spatializerData = state->spatializerData;
    return dsp;
}
} // namespace AudioPluginEffects
