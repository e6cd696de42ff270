/*
 * Runs a behaviour's OnAudioFilterRead as a DSP inside the mix. Constructing a filter lists it in
 * s_AudioCustomFilters and tries to make its DSP; where that isn't possible yet, GetOrCreateDSP
 * tries again on a later call. The DSP carries the filter as its user data, which is how
 * ReadCallback gets from a block of samples back to the behaviour. ReleaseAllDSPs and
 * RestoreAllDSPs walk the list to carry the filters over a restart of the audio system, with the
 * bypass state kept in between.
 */
#include "Modules/Audio/Public/AudioCustomFilter.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/ScriptSampleBuffers.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Threads/Thread.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

using namespace audiolowlevel;

namespace
{
const char* const kAudioCustomFilterFile = "Modules/Audio/Public/AudioCustomFilter";
// Holds each filter from constructor to destructor, once, since filters can't be copied; the
// destructor's erase relies on finding its entry.
std::vector<AudioCustomFilter*> s_AudioCustomFilters;
} // namespace

AudioCustomFilter::AudioCustomFilter(MonoBehaviour* behaviour)
    : m_Behaviour(behaviour)
{
    s_AudioCustomFilters.push_back(this);
    CreateDSP();
}

AudioCustomFilter::~AudioCustomFilter()
{
    Cleanup();
    s_AudioCustomFilters.erase(std::find(s_AudioCustomFilters.begin(), s_AudioCustomFilters.end(), this));
}

void AudioCustomFilter::ReleaseAllDSPs()
{
    for (AudioCustomFilter* filter : s_AudioCustomFilters)
    {
        // A filter without a DSP is saved as bypassed, so one made for it by RestoreAllDSPs stays
        // silent to the script.
        bool bypass = true;
        if (filter->m_DSP)
            filter->m_DSP->getBypass(&bypass);
        // Saved before Cleanup, which clears m_DSP and with it the state to read.
        filter->m_SavedBypassState = bypass;
        filter->Cleanup();
    }
}

void AudioCustomFilter::RestoreAllDSPs()
{
    // CreateDSP leaves a new DSP bypassed, so the saved state has to be set after it; filters that
    // still get no DSP are skipped.
    for (AudioCustomFilter* filter : s_AudioCustomFilters)
        if (DSP* dsp = filter->GetOrCreateDSP())
            DOROD_AUDIO_CHECK(kAudioCustomFilterFile, dsp->setBypass(filter->m_SavedBypassState));
}

void AudioCustomFilter::CreateDSP()
{
    System* system = GetFMODSystem();
    const AudioManager* manager = GetAudioManager();
    // An existing DSP is kept, which makes repeated calls harmless.
    if (system == nullptr || manager == nullptr || manager->IsAudioDisabled() || m_DSP != nullptr)
        return;
    DSPDescription description;
    description.read = &AudioCustomFilter::ReadCallback;
    description.userData = this;
    if (!DOROD_AUDIO_CHECK(kAudioCustomFilterFile, system->createDSP(&description, &m_DSP)))
    {
        m_DSP = nullptr;
        return;
    }
    // Bypassed until the behaviour is enabled.
    DOROD_AUDIO_CHECK(kAudioCustomFilterFile, m_DSP->setBypass(true));
}

DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        CreateDSP();
    return m_DSP;
}

void AudioCustomFilter::Cleanup()
{
    if (m_DSP == nullptr)
        return;
    // The source stops first, while the DSP it plays still exists.
    if (m_PlayingSource != nullptr)
        m_PlayingSource->Stop();
    DOROD_AUDIO_CHECK(kAudioCustomFilterFile, m_DSP->release());
    m_DSP = nullptr;
}

Result AudioCustomFilter::ReadCallback(DSPState* state, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    void* data = nullptr;
    if (state == nullptr || state->instance == nullptr || state->instance->getUserData(&data) != kOk || data == nullptr)
        return kOk;
    AudioCustomFilter& filter = *static_cast<AudioCustomFilter*>(data);
    MonoBehaviour* behaviour = filter.m_Behaviour;
    const int channels = inChannels < outChannels ? inChannels : outChannels;
    // Counts samples, not frames: 512 frames of 2 channels give 1024.
    const size_t count = static_cast<size_t>(length) * static_cast<size_t>(channels > 0 ? channels : 0);
    // The block passes unchanged unless the script gives one back.
    std::memcpy(out, in, sizeof(float) * static_cast<size_t>(length) * static_cast<size_t>(outChannels < inChannels ? outChannels : inChannels));
    if (behaviour == nullptr || !behaviour->GetEnabled() || count == 0)
        return kOk;
    ScriptingObjectPtr instance = behaviour->GetInstance();
    ScriptingMethodPtr method = behaviour->GetMethod(kScriptSlotOnAudioFilterRead);
    ScriptingClassPtr single = GetCorlibScriptingClasses().single;
    if (instance == nullptr || method == nullptr || single == nullptr)
        return kOk;

    filter.m_InCallback = true;
    // Managed code needs a thread attached to the runtime. The main thread is left out so that the
    // detach below never applies to it.
    const bool attach = !Thread::CurrentThreadIsMainThread();
    if (attach)
        AttachScriptingThread(ScriptingDomainGet());
    AudioManager* manager = GetAudioManager();
    if (manager != nullptr)
    {
        ScriptSampleBuffers& buffers = manager->GetScriptSampleBuffers();
        // Held through the call and the copy back, because the array may be the shared cached one.
        std::lock_guard<std::mutex> guard(buffers.GetLock());
        ScriptingArrayPtr array = buffers.GetArray(count);
        if (array != nullptr)
        {
            std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(float)), in, count * sizeof(float));
            ScriptingMethodCall call = ScriptingMethodCall::ScriptingMethodCallOnObject(instance, method);
            call.Arguments().AddArray(array);
            call.Arguments().AddInt(channels);
            call.SetLogContext(behaviour->GetInstanceID());
            call.SetLogExceptions(true);
            ScriptingExceptionPtr exception = nullptr;
            call.Invoke(&exception);
            // After an exception the script's partial edits stay in the array, and out keeps the
            // input copied above.
            if (exception == nullptr)
                std::memcpy(out, ScriptingArrayElementAddress(array, 0, sizeof(float)), count * sizeof(float));
        }
    }
    if (attach)
        DetachScriptingThread();
    filter.m_InCallback = false;
    return kOk;
}
