/*
 * Plays a clip, a script filter or video sound for a game object and keeps its place, level, pitch
 * and effects up to date. Sound runs from a channel into a dry group, normally through a wet group
 * that holds the filters, and on to a mixer group or one of the manager's groups. UpdateCache
 * computes the values from transform, listener and curves into m_Cache; ApplyToChannel then writes
 * them to a channel and to the plug-in data, so it needs a fresh cache. Groups and DSPs are made
 * on demand and released when the source leaves the manager.
 */
#include "Modules/Audio/Public/AudioSource.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioMixerGroup.h"
#include "Modules/Audio/Public/AudioPluginEffects.h"
#include "Modules/Audio/Public/VideoAudioPlayback.h"
#include "Modules/Physics/IPhysics.h"
#include "Runtime/BaseClasses/BaseClassesMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferPPtr.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <cmath>
#include <cstring>
#include <vector>

using namespace audiolowlevel;

DOROD_IMPLEMENT_OBJECT(AudioSource)

namespace
{
const char* const kAudioSourceFile = "Modules/Audio/Public/AudioSource.cpp";

void SetSingleKey(AnimationCurve& curve, float time, float value)
{
    const Keyframe key(time, value);
    curve.Assign(&key, &key + 1);
}

// A one-key curve keeps its value within [low, high].
void ClampSingleKey(AnimationCurve& curve, float low, float high)
{
    if (curve.GetKeyCount() != 1)
        return;
    Keyframe key = curve.GetKey(0);
    key.value = std::clamp(key.value, low, high);
    curve.Assign(&key, &key + 1);
}

// Key times over absolute distance to times over distance / maxDistance.
void RescaleToNormalizedDistance(AnimationCurve& curve, float maxDistance)
{
    // Slopes are value per unit of time, so dividing the times by maxDistance multiplies the
    // slopes by it. With maxDistance 500, a key at 250 with slope -0.002 becomes a key at 0.5 with
    // slope -1. The caller must rule out a maxDistance of 0.
    std::vector<Keyframe> keys(curve.GetKeys().begin(), curve.GetKeys().end());
    for (Keyframe& key : keys)
    {
        key.time /= maxDistance;
        key.inSlope *= maxDistance;
        key.outSlope *= maxDistance;
    }
    curve.Assign(keys.data(), keys.data() + keys.size());
}

// A component added to the source's game object may be a script filter.
void AudioSourceComponentAdded(Object* receiver, int, MessageData*)
{
    static_cast<AudioSource*>(receiver)->AttachFilters();
}

// Tells scripts that a source was played. Does nothing when the method is found neither in the
// table nor by name. A script's exception is logged and ends in the local variable, so the caller
// carries on.
void InvokeOnAudioSourcePlay(AudioSource& source)
{
    // From the engine's table of audio classes; by name only when it has none.
    ScriptingMethodPtr found = GetAudioScriptingClasses().audioSettingsInvokeOnAudioSourcePlay;
    if (found == nullptr)
        found = ScriptingFindMethod("DorodEngine.AudioModule.dll", "DorodEngine", "AudioSettings", "InvokeOnAudioSourcePlay");
    if (found == nullptr)
        return;
    ScriptingMethodCall call(found);
    call.Arguments().AddObject(ScriptingWrapperForInstanceID(source.GetInstanceID()));
    call.SetLogExceptions(true);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}
} // namespace

AudioSource::AudioSource(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , panLevelCustomCurve(label)
    , reverbZoneMixCustomCurve(label)
    , spreadCustomCurve(label)
    , rolloffCustomCurve(label)
{
    std::memset(&m_Cache, 0, sizeof(m_Cache));
    // The blend starts at 1, fully 3D, for a constructed source, while Reset empties this curve
    // and CheckConsistency then fills in 0, which is 2D.
    SetSingleKey(panLevelCustomCurve, 0.0f, 1.0f);
    SetSingleKey(reverbZoneMixCustomCurve, 0.0f, 1.0f);
    SetSingleKey(spreadCustomCurve, 0.0f, 0.0f);
}

// Objects may be freed on the batch-delete thread: the manager's lists are
// left in CleanupBeforeDestroy, on the main thread.
AudioSource::~AudioSource()
{
    DetachVideoAudioData();
    FreeAmbisonicData();
}

void AudioSource::FreeAmbisonicData()
{
    delete m_AmbisonicData;
    m_AmbisonicData = nullptr;
}

void AudioSource::DetachVideoAudioData()
{
    // The media side keeps the data: its channel and unit go, and it stops
    // writing.
    for (VideoAudioData* data : m_VideoAudio)
    {
        data->StopPlayback();
        if (VideoAudioPlayback* playback = GetVideoAudioPlayback(*data))
            playback->source = nullptr;
        // Set last: whoever sees stopped as true finds the playback already stopped and its link
        // to this source already cleared.
        data->stopped.store(true);
    }
    m_VideoAudio.clear();
}

void AudioSource::CleanupBeforeDestroy()
{
    // DetachVideoAudioData empties the list, so whether there was video has to be noted first.
    // ReleaseIfIdle then takes the filters out of the mix, unless m_Channel is still valid.
    const bool hadVideo = !m_VideoAudio.empty();
    DetachVideoAudioData();
    if (hadVideo)
        ReleaseIfIdle();
    if (AudioManager* manager = GetAudioManager())
        manager->RemoveSource(this);
    Super::CleanupBeforeDestroy();
}

// Returns null when audio is off or the data cannot start; the unique_ptr frees the data on those
// paths. On success the caller owns it and m_VideoAudio keeps just a plain pointer, so
// ForgetVideoAudioData has to be called before the data is deleted while the source lives.
VideoAudioData* AudioSource::CreateVideoAudioData(uint16_t channels, uint32_t sampleRate)
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr)
        return nullptr;
    CreateChannelGroups();
    auto data = std::make_unique<VideoAudioData>();
    if (!data->Init(channels, sampleRate) || !data->StartPlayback())
        return nullptr;
    VideoAudioPlayback& playback = *GetVideoAudioPlayback(*data);
    playback.source = this;
    m_VideoAudio.push_back(data.get());
    if (m_DryGroup != nullptr)
        DOROD_AUDIO_CHECK(kAudioSourceFile, playback.channel->setChannelGroup(m_DryGroup));
    AttachFilters();
    // Ends with UpdateCache, whose results ApplyToChannel and CopyMatricesToPluginData read. Moved
    // below them, it would leave the new channel with old values.
    ApplyAndClampParameters();
    ApplyToChannel(playback.channel);
    CopyMatricesToPluginData();
    manager->AddActiveSource(this);
    return data.release();
}

void AudioSource::ForgetVideoAudioData(VideoAudioData& data)
{
    auto it = std::find(m_VideoAudio.begin(), m_VideoAudio.end(), &data);
    if (it != m_VideoAudio.end())
        m_VideoAudio.erase(it);
}

// Undoes for video sound what RemoveFromManager did: makes the groups again, moves the channels
// into the dry group and replaces the forced mute with the source's own Mute.
void AudioSource::RerouteVideoChannels()
{
    if (m_VideoAudio.empty())
        return;
    CreateChannelGroups();
    for (VideoAudioData* data : m_VideoAudio)
    {
        VideoAudioPlayback* playback = GetVideoAudioPlayback(*data);
        if (playback == nullptr || !playback->channel.IsValid())
            continue;
        if (m_DryGroup != nullptr)
            DOROD_AUDIO_CHECK(kAudioSourceFile, playback->channel->setChannelGroup(m_DryGroup));
        ApplyToChannel(playback->channel);
        DOROD_AUDIO_CHECK(kAudioSourceFile, playback->channel->setMute(Mute));
    }
    AttachFilters();
    ApplyAndClampParameters();
    CopyMatricesToPluginData();
}

void AudioSource::InitializeClass()
{
    GetMessageHandler().SetMessageCallback(TypeOf<AudioSource>(), kOnDidAddComponent, &AudioSourceComponentAdded, TypeOf<Dorod::Component>());
}

void AudioSource::CleanupClass()
{
}

template<class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    // Version 4 is the current layout, and the field order and Align calls belong to it. Only a
    // safe binary read learns the stored version here; the other kinds take the data as version 4.
    // A new, moved or retyped field therefore needs a new version and a branch for the older data.
    transfer.SetVersion(4);
    // The JSON kinds see the enabled flag but no owner link.
    if constexpr (kIsJSONTransfer<TransferFunction>)
        transfer.Transfer(m_Enabled, "m_Enabled");
    else
        Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(OutputAudioMixerGroup, "OutputAudioMixerGroup");
        transfer.Transfer(m_audioClip, "m_audioClip");
        return;
    }
    else
    {
        int stored = 4;
        if constexpr (TransferFunction::IsSafeBinaryRead())
            stored = transfer.GetSerializedVersion();
        if (stored != 4)
            m_Upgraded = true;
        if (stored == 1)
        {
            // The oldest layout: a clip, its volumes and a rolloff factor.
            float minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 0.1f;
            transfer.Transfer(m_audioClip, "m_audioClip");
            transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
            transfer.Transfer(m_Volume, "m_Volume");
            transfer.Transfer(m_Pitch, "m_Pitch");
            transfer.Transfer(minVolume, "m_MinVolume");
            transfer.Transfer(maxVolume, "m_MaxVolume");
            transfer.Transfer(rolloffFactor, "m_RolloffFactor");
            transfer.Transfer(Loop, "Loop");
            // MaxDistance is not read in this layout, so the curve spans the value the object
            // already holds. The mixer group, the priority and other fields that came later
            // likewise keep what they had. m_Volume must be read before this call, because the
            // conversion uses it.
            ConvertLegacyRolloff(rolloffFactor, minVolume, maxVolume);
            // Like the next layout's curves, over distance / MaxDistance.
            if (MaxDistance > 0.0f)
                RescaleToNormalizedDistance(rolloffCustomCurve, MaxDistance);
            rolloffMode = kRolloffCustom;
            return;
        }
        transfer.Transfer(OutputAudioMixerGroup, "OutputAudioMixerGroup");
        transfer.Transfer(m_audioClip, "m_audioClip");
        transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
        transfer.Align();
        transfer.Transfer(m_Volume, "m_Volume");
        transfer.Transfer(m_Pitch, "m_Pitch");
        transfer.Transfer(Loop, "Loop");
        transfer.Transfer(Mute, "Mute");
        transfer.Transfer(Spatialize, "Spatialize");
        transfer.Transfer(SpatializePostEffects, "SpatializePostEffects");
        transfer.Align();
        transfer.Transfer(Priority, "Priority");
        transfer.Transfer(DopplerLevel, "DopplerLevel");
        transfer.Transfer(MinDistance, "MinDistance");
        transfer.Transfer(MaxDistance, "MaxDistance");
        transfer.Transfer(Pan2D, "Pan2D");
        transfer.Transfer(rolloffMode, "rolloffMode");
        transfer.Transfer(BypassEffects, "BypassEffects");
        transfer.Transfer(BypassListenerEffects, "BypassListenerEffects");
        transfer.Transfer(BypassReverbZones, "BypassReverbZones");
        transfer.Align();
        transfer.Transfer(rolloffCustomCurve, "rolloffCustomCurve");
        transfer.Transfer(panLevelCustomCurve, "panLevelCustomCurve");
        transfer.Transfer(spreadCustomCurve, "spreadCustomCurve");
        transfer.Transfer(reverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
        if (stored == 2 && MaxDistance > 0.0f)
        {
            // The distance curves were stored over absolute distance.
            RescaleToNormalizedDistance(rolloffCustomCurve, MaxDistance);
            RescaleToNormalizedDistance(panLevelCustomCurve, MaxDistance);
            RescaleToNormalizedDistance(spreadCustomCurve, MaxDistance);
        }
    }
}
DOROD_IMPLEMENT_SERIALIZE(AudioSource)
// The data builder reads a described source through its JSON reading.
template void AudioSource::Transfer(JSONObjectReader& transfer);

// Samples the old volume formula, m_Volume / ((d - 1) * k + 1), into keys over absolute distance,
// held between lo and hi. With volume 1 and k 0.1 the divisor is 1 at distance 1 and 2 at distance
// 11, so the volumes there are 1 and 0.5. Close to the source a k of 1 or more can bring the
// divisor to 0 or below; m_Volume is then used undivided.
void AudioSource::ConvertLegacyRolloff(float k, float lo, float hi)
{
    auto volumeAt = [&](float d) {
        const float divisor = (d - 1.0f) * k + 1.0f;
        const float v = divisor > 0.0f ? std::min(hi, m_Volume / divisor) : m_Volume;
        return std::max(v, lo);
    };
    std::vector<Keyframe> keys;
    const float first = std::max(std::min(hi, m_Volume * (1.0f - k > 0.0f ? 1.0f / (1.0f - k) : 1.0f)), lo);
    keys.emplace_back(0.0f, first);
    // Distances double from 0.1, so the keys lie closest together near the source, where the curve
    // bends most. With MaxDistance 500 this makes 13 keys, the last at about 409.6, between the
    // two end keys. The slopes are differences over a tenth of d on either side.
    for (float d = 0.1f; d < MaxDistance; d *= 2.0f)
    {
        Keyframe key(d, volumeAt(d));
        key.inSlope = (volumeAt(d) - volumeAt(0.9f * d)) / (0.1f * d);
        key.outSlope = (volumeAt(1.1f * d) - volumeAt(d)) / (0.1f * d);
        keys.push_back(key);
    }
    keys.emplace_back(MaxDistance, volumeAt(MaxDistance));
    rolloffCustomCurve.Assign(keys.data(), keys.data() + keys.size());
}

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    // A stored value that is not a number passes every clamp: it takes the
    // field's default first.
    const auto finiteOr = [](float value, float fallback) { return std::isfinite(value) ? value : fallback; };
    m_Volume = std::clamp(finiteOr(m_Volume, 1.0f), 0.0f, 1.0f);
    Priority = std::clamp(Priority, 0, 256);
    m_Pitch = std::clamp(finiteOr(m_Pitch, 1.0f), -3.0f, 3.0f);
    DopplerLevel = std::clamp(finiteOr(DopplerLevel, 1.0f), 0.0f, 5.0f);
    MinDistance = std::max(finiteOr(MinDistance, 1.0f), 0.0f);
    // finiteOr catches infinity too, so a stored infinite MaxDistance becomes 500; max alone would
    // keep it.
    MaxDistance = std::max(finiteOr(MaxDistance, 500.0f), MinDistance + 1e-6f);
    // Empty curves get a default before the clamps below: a fall from 1 at the source to 0 at
    // MaxDistance for the rolloff, then blend 0, spread 0 and reverb mix 1. Reset relies on this,
    // as it empties the four curves and then calls here.
    if (rolloffCustomCurve.GetKeyCount() == 0)
    {
        const Keyframe keys[] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)};
        rolloffCustomCurve.Assign(keys, keys + 2);
    }
    if (panLevelCustomCurve.GetKeyCount() == 0)
        SetSingleKey(panLevelCustomCurve, 0.0f, 0.0f);
    if (spreadCustomCurve.GetKeyCount() == 0)
        SetSingleKey(spreadCustomCurve, 0.0f, 0.0f);
    if (reverbZoneMixCustomCurve.GetKeyCount() == 0)
        SetSingleKey(reverbZoneMixCustomCurve, 0.0f, 1.0f);
    ClampSingleKey(rolloffCustomCurve, 0.0f, 1.0f);
    ClampSingleKey(panLevelCustomCurve, 0.0f, 1.0f);
    ClampSingleKey(spreadCustomCurve, 0.0f, 1.0f);
    ClampSingleKey(reverbZoneMixCustomCurve, 0.0f, 1.1f);
    // Old 2D clips become 2D sources.
    const AudioClip* clip = m_audioClip.Get();
    // Both the blend and the first reverb key drop to 0. A blend curve with several keys is kept
    // as stored, and so is a source whose clip does not resolve.
    if (m_Upgraded && clip != nullptr && panLevelCustomCurve.GetKeyCount() == 1 && !clip->m_Legacy3D)
    {
        SetSingleKey(panLevelCustomCurve, panLevelCustomCurve.GetKey(0).time, 0.0f);
        if (reverbZoneMixCustomCurve.GetKeyCount() > 0)
        {
            std::vector<Keyframe> keys(reverbZoneMixCustomCurve.GetKeys().begin(), reverbZoneMixCustomCurve.GetKeys().end());
            keys[0].value = 0.0f;
            reverbZoneMixCustomCurve.Assign(keys.data(), keys.data() + keys.size());
        }
    }
}

void AudioSource::Reset()
{
    Super::Reset();
    Priority = 128;
    DopplerLevel = 1.0f;
    MinDistance = 1.0f;
    MaxDistance = 500.0f;
    Pan2D = 0.0f;
    m_Pitch = 1.0f;
    m_Volume = 1.0f;
    rolloffMode = kRolloffLogarithmic;
    Loop = Mute = Spatialize = SpatializePostEffects = BypassEffects = BypassListenerEffects = BypassReverbZones = false;
    m_IgnoreListenerPause = false;
    m_PlayOnAwake = true;
    rolloffCustomCurve.Assign(nullptr, nullptr);
    panLevelCustomCurve.Assign(nullptr, nullptr);
    spreadCustomCurve.Assign(nullptr, nullptr);
    reverbZoneMixCustomCurve.Assign(nullptr, nullptr);
    std::memset(&m_Cache, 0, sizeof(m_Cache));
    m_ExtensionProperties.ClearAll();
    CheckConsistency();
}

// For an active source the position can be cached before ApplyAndClampParameters computes a
// velocity from it; from a zeroed cache the whole way from the origin would count as one frame's
// motion. An inactive source just refreshes its cache, and needs a transform and an active
// listener for that.
void AudioSource::AwakeAfterLoad(int awakeMode)
{
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr;
    if (IsActive() && GetEnabled())
    {
        // A new source starts where it is, so its first velocity is 0.
        if ((awakeMode & (1 | 4 | 8)) != 0 && transform != nullptr)
            m_Cache.position = transform->GetPosition();
        ApplyAndClampParameters();
    }
    else if (transform != nullptr && GetAudioManager() != nullptr && GetAudioManager()->GetActiveListener() != nullptr)
        UpdateCache();
    Super::AwakeAfterLoad(awakeMode);
}

// Refuses infinity, NaN, and a negative pitch on a clip where both the compression format and the
// load type are nonzero; the old pitch then stays. The range of -3 to 3 is not enforced here but
// in CheckConsistency. An accepted pitch reaches a live channel at once.
void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        LogString("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", kAudioSourceFile, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        LogString("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", kAudioSourceFile, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    const AudioClip* clip = m_audioClip.Get();
    if (pitch < 0.0f && clip != nullptr && clip->m_CompressionFormat != 0 && clip->m_LoadType != 0)
    {
        LogString("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only supported for AudioClips which are "
                  "stored in an uncompressed format or will be decompressed at load time.",
                  kAudioSourceFile, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    if (m_Channel.IsValid())
    {
        m_Channel->SetPitch(pitch);
        m_Channel->UpdatePitch();
    }
}

void AudioSource::SetLoop(bool loop)
{
    Loop = loop;
    if (m_Channel.IsValid())
        DOROD_AUDIO_CHECK(kAudioSourceFile, m_Channel->SetLoop(loop));
}

// The flag is stored first because CreateChannelGroups reads it to make or release the spatializer
// DSP. The test compares with the DSP, not with the old flag, so a spatializer that could not be
// made is tried again on the next call. The counter moves just on a real change and reaches the
// channel through SetConeStamp.
void AudioSource::SetSpatialize(bool spatialize)
{
    const bool changed = Spatialize != spatialize;
    Spatialize = spatialize;
    if (spatialize != (m_SpatializerDSP != nullptr))
        CreateChannelGroups();
    if (changed)
        ++m_Cache.spatializeChangeCount;
}

// Clamps the fields, passes them through the setters and ends with UpdateCache, so that the cache
// holds the clamped values. Of these, pitch and loop go straight to m_Channel; Play and
// CreateVideoAudioData call ApplyToChannel afterwards for the rest.
void AudioSource::ApplyAndClampParameters()
{
    ApplyOutputRouting();
    DopplerLevel = std::clamp(DopplerLevel, 0.0f, 5.0f);
    SetPitch(m_Pitch);
    Priority = std::clamp(Priority, 0, 256);
    MinDistance = std::max(MinDistance, 0.0f);
    MaxDistance = std::max(MaxDistance, MinDistance);
    Pan2D = std::clamp(Pan2D, -1.0f, 1.0f);
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    SetLoop(Loop);
    SetSpatialize(Spatialize);
    UpdateCache();
}

// Can be called repeatedly: existing groups and an existing spatializer are kept and missing ones
// are made. It follows the Spatialize flag both ways, so it also releases a spatializer that is no
// longer wanted. Without a manager or sound system it does nothing and the groups stay as they
// are, so callers test them for null.
void AudioSource::CreateChannelGroups()
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr || manager->GetFMODSystem() == nullptr)
        return;
    System* system = manager->GetFMODSystem();
    if (m_DryGroup == nullptr)
        DOROD_AUDIO_CHECK(kAudioSourceFile, system->createChannelGroup("ASrcDryGroup", &m_DryGroup));
    if (m_WetGroup == nullptr)
        DOROD_AUDIO_CHECK(kAudioSourceFile, system->createChannelGroup("ASrcWetGroup", &m_WetGroup));
    if (!Spatialize)
    {
        m_SpatializerData = nullptr;
        if (m_SpatializerDSP != nullptr)
        {
            DOROD_AUDIO_CHECK(kAudioSourceFile, m_SpatializerDSP->release());
            m_SpatializerDSP = nullptr;
        }
    }
    else if (m_SpatializerDSP == nullptr && manager->HasSpatializerPlugin())
    {
        const AudioEffectDefinitionHolder* found = nullptr;
        // strncmp stops at the array's size, because a name may fill its array without a
        // terminator. The loop has no break, so of two definitions with the same name the last one
        // wins.
        for (AudioEffectDefinitionHolder* holder : AudioPluginEffects::GetDefinitionsWithFlags(kAudioEffectIsSpatializer))
            if (std::strncmp(holder->definition->definition.name, manager->GetSpatializerPlugin().c_str(), sizeof(holder->definition->definition.name)) == 0)
                found = holder;
        if (found == nullptr)
            LogString("Audio source failed to initialize audio spatializer. An audio spatializer is specified in the audio project settings, but the "
                      "associated plugin was not found or initialized properly. Please make sure that the selected spatializer is compatible with the "
                      "target.",
                      kAudioSourceFile, __LINE__, kLogModeWarning, GetInstanceID());
        else
        {
            m_SpatializerDSP = AudioPluginEffects::CreateDSP(*found, system, nullptr, nullptr, 0, this, &m_SpatializerData);
            if (m_SpatializerDSP == nullptr)
                LogString("Audio source failed to initialize audio spatializer. Please check that the project audio settings and make sure that the "
                          "selected spatializer is compatible with the target.",
                          kAudioSourceFile, __LINE__, kLogModeWarning, GetInstanceID());
            else
                AttachFilters();
        }
    }
    ApplyOutputRouting();
    if (const AudioMixerGroup* group = OutputAudioMixerGroup.Get())
        if (AudioMixer* mixer = group->m_AudioMixer.Get())
            mixer->WakeOutputChain();
}

// Links dry group, wet group and output. The filters sit in the wet group, so with BypassEffects
// the dry group goes straight to the output and the sound misses them. A mixer group has first
// claim as output; without one, BypassListenerEffects and m_IgnoreListenerVolume pick one of four
// manager groups. A group already under the right parent is not moved.
void AudioSource::ApplyOutputRouting()
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr || m_DryGroup == nullptr || m_WetGroup == nullptr)
        return;
    ChannelGroup* output = nullptr;
    if (const AudioMixerGroup* group = OutputAudioMixerGroup.Get())
        if (AudioMixer* mixer = group->m_AudioMixer.Get())
            output = mixer->GetGroupChannelGroup(group->m_GroupID);
    if (output == nullptr)
    {
        if (BypassListenerEffects)
            output = m_IgnoreListenerVolume ? manager->GetChannelGroup_NoFX_IgnoreVolume() : manager->GetChannelGroup_NoFX_UseVolume();
        else
            output = m_IgnoreListenerVolume ? manager->GetChannelGroup_FX_IgnoreVolume() : manager->GetChannelGroup_FX_UseVolume();
    }
    if (output == nullptr)
        return;
    ChannelGroup* parent = nullptr;
    ChannelGroup* dryTarget = BypassEffects ? output : m_WetGroup;
    DOROD_AUDIO_CHECK(kAudioSourceFile, m_DryGroup->getParentGroup(&parent));
    if (parent != dryTarget)
        DOROD_AUDIO_CHECK(kAudioSourceFile, dryTarget->addGroup(m_DryGroup));
    DOROD_AUDIO_CHECK(kAudioSourceFile, m_WetGroup->getParentGroup(&parent));
    if (parent != output)
        DOROD_AUDIO_CHECK(kAudioSourceFile, output->addGroup(m_WetGroup));
    AttachFilters();
}

// The order of the components decides the order of the DSPs. With create set, filters that have no
// DSP yet get one; SetFiltersActive and ReleaseIfIdle pass false, since they just switch or remove
// what exists.
void AudioSource::CollectFilterDSPs(std::vector<DSP*>& dsps, bool create) const
{
    if (GetGameObjectPtr() == nullptr)
        return;
    GameObject& object = GetGameObject();
    for (int i = 0; i < object.GetComponentCount(); ++i)
    {
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(object.GetComponentAtIndex(i));
        if (behaviour == nullptr)
            continue;
        DSP* dsp = create ? behaviour->GetOrCreateAudioCustomFilterDSP() : behaviour->GetAudioCustomFilterDSP();
        if (dsp != nullptr)
            dsps.push_back(dsp);
    }
}

// Rebuilds the chain by removing and adding the DSPs again, so that their order follows the
// components. It does nothing before the wet group exists, as when a component is added to a
// source that has not played yet.
void AudioSource::AttachFilters()
{
    if (m_WetGroup == nullptr)
        return;
    std::vector<DSP*> dsps;
    CollectFilterDSPs(dsps, true);
    for (DSP* dsp : dsps)
    {
        // The DSP that is being played as the sound itself must stay out of the chain, or it would
        // also become an effect on its own output.
        if (dsp == m_PlayingDSP)
            continue;
        DOROD_AUDIO_CHECK(kAudioSourceFile, dsp->remove());
        DOROD_AUDIO_CHECK(kAudioSourceFile, m_WetGroup->addDSP(dsp));
    }
    if (m_SpatializerDSP != nullptr)
    {
        DOROD_AUDIO_CHECK(kAudioSourceFile, m_SpatializerDSP->remove());
        // After the effects means in the wet group. With BypassEffects the sound does not pass
        // through that group, so the spatializer has to sit in the dry group to be heard at all.
        if (SpatializePostEffects && !BypassEffects)
            DOROD_AUDIO_CHECK(kAudioSourceFile, m_WetGroup->addDSP(m_SpatializerDSP));
        else if (m_DryGroup != nullptr)
            DOROD_AUDIO_CHECK(kAudioSourceFile, m_DryGroup->addDSP(m_SpatializerDSP));
    }
    // Puts back the on or off state that UpdateChannels last decided, so a rebuild does not wake
    // the effects of a virtual source.
    SetFiltersActive(!m_SpatializerInactive);
}

void AudioSource::SetFiltersActive(bool active)
{
    if (m_SpatializerDSP != nullptr)
        DOROD_AUDIO_CHECK(kAudioSourceFile, m_SpatializerDSP->setActive(active));
    std::vector<DSP*> dsps;
    CollectFilterDSPs(dsps, false);
    for (DSP* dsp : dsps)
        DOROD_AUDIO_CHECK(kAudioSourceFile, dsp->setActive(active && !BypassEffects));
}

// Starts the clip or, without one, a script filter as the sound. A paused channel is resumed where
// it is, without the script event; a running one is stopped and begun again from sample 0. The
// event is also raised when the clip gave no channel, but not when PlayFilterChain returns false.
void AudioSource::Play(double time)
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr)
        return;
    if (!IsActive() || !GetEnabled())
    {
        LogString("Can not play a disabled audio source", kAudioSourceFile, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    AudioClip* clip = m_audioClip.Get();
    if (clip != nullptr && clip->m_Ambisonic && Spatialize)
        LogString("Playing an ambisonic audio clip on a spatialized audio source is not expected. Spatialization, distance attenuation, and "
                  "SetSpatializerFloat script calls may not work as expected.",
                  kAudioSourceFile, __LINE__, kLogModeWarning, GetInstanceID());
    CreateChannelGroups();
    if (clip != nullptr && clip->GetLoadState() == 0)
        clip->LoadAudioData();
    if (m_Channel.IsValid())
    {
        DOROD_AUDIO_CHECK(kAudioSourceFile, m_Channel->setChannelGroup(m_DryGroup));
        if (m_Channel->GetPaused())
        {
            // A paused source resumes its channel.
            ApplyAndClampParameters();
            ApplyToChannel(m_Channel);
            CopyMatricesToPluginData();
            m_Paused = false;
            UpdatePauseState();
            return;
        }
        // Without video, Stop also takes the filters out of the mix through ReleaseIfIdle, which
        // is one reason AttachFilters has to run again below.
        Stop();
    }
    if (clip != nullptr)
    {
        m_Channel = clip->CreateChannel(true);
        if (!m_Channel.IsValid())
        {
            InvokeOnAudioSourcePlay(*this);
            return;
        }
    }
    else if (!PlayFilterChain())
        return;
    // PlayFilterChain also returns true when the object has no filter that can be played. There is
    // no channel then and nothing to schedule, but the event below is still raised.
    if (m_Channel.IsValid())
    {
        DOROD_AUDIO_CHECK(kAudioSourceFile, m_Channel->setChannelGroup(m_DryGroup));
        if (clip != nullptr && clip->m_Ambisonic)
            SetupAmbisonicDecoder(m_Channel);
        AttachFilters();
        ApplyAndClampParameters();
        ApplyToChannel(m_Channel);
        CopyMatricesToPluginData();
        m_Paused = false;
        DOROD_AUDIO_CHECK(kAudioSourceFile, m_Channel->SetPositionPCM(0));
        // The channel stays paused until the manager's next update gives
        // it its start clock.
        manager->ScheduleSource(this, time);
    }
    InvokeOnAudioSourcePlay(*this);
}

// Plays the DSP of the first script filter as a sound of its own. Returns true without a channel
// when there is nothing playable, and false when a listener already holds the filter or the
// channel cannot be made. Play has checked the manager and its sound system, so they are used here
// without a test.
bool AudioSource::PlayFilterChain()
{
    std::vector<DSP*> dsps;
    CollectFilterDSPs(dsps, true);
    if (dsps.empty())
        return true;
    DSP* dsp = dsps.front();
    void* data = nullptr;
    DOROD_AUDIO_CHECK(kAudioSourceFile, dsp->getUserData(&data));
    AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(data);
    if (filter == nullptr)
    {
        LogString(Format("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (%s).", GetName()).c_str(),
                  kAudioSourceFile, __LINE__, kLogModeWarning);
        return true;
    }
    if (filter->GetListener() != nullptr)
    {
        LogString("GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are instantiated separately, "
                  "the custom script DSP filter components may only be used by either the AudioSource or AudioListener at a time. In this case it was "
                  "attached to the AudioListener first, so it remains connected to this.",
                  kAudioSourceFile, __LINE__, kLogModeWarning, GetInstanceID());
        return false;
    }
    System* system = GetAudioManager()->GetFMODSystem();
    filter->SetPlayingSource(this);
    m_PlayingDSP = dsp;
    // The DSP may still sit in the wet group as an effect and has to leave that chain before a
    // channel plays it.
    DOROD_AUDIO_CHECK(kAudioSourceFile, m_PlayingDSP->remove());
    Channel* fmodChannel = nullptr;
    const Result result = system->playDSP(-1, m_PlayingDSP, true, &fmodChannel);
    if (result != kOk)
    {
        if (result == kErrChannelAlloc)
            LogString("Ran out of virtual channels. Sound will not be played.", kAudioSourceFile, __LINE__, kLogModeWarning, GetInstanceID());
        else
            LogString(Format("Sound could not be played. FMOD Error: %s", ErrorString(result)).c_str(), kAudioSourceFile, __LINE__, kLogModeError,
                      GetInstanceID());
        // The filter goes back into the chain as the source's effect.
        filter->SetPlayingSource(nullptr);
        // Cleared before AttachFilters, which skips m_PlayingDSP and would otherwise leave this
        // filter out of the chain.
        m_PlayingDSP = nullptr;
        AttachFilters();
        return false;
    }
    const uint32_t mode = kModeSoftware | kMode3D | kModeLoopNormal;
    DOROD_AUDIO_CHECK(kAudioSourceFile, fmodChannel->setMode(mode));
    // The channel runs at the mixer's own sample rate, so at pitch 1 the filter makes samples as
    // fast as the mixer uses them.
    int samplerate = 0;
    DOROD_AUDIO_CHECK(kAudioSourceFile, system->getSoftwareFormat(&samplerate, nullptr, nullptr, nullptr, nullptr, nullptr));
    DOROD_AUDIO_CHECK(kAudioSourceFile, fmodChannel->setFrequency(static_cast<float>(samplerate)));
    m_Channel = SoundChannel::Create(SoundHandle(), true);
    m_Channel->SetFMODChannel(fmodChannel);
    return true;
}

// m_Channel has to be emptied before ReleaseIfIdle, which returns at once while it is valid. A
// filter that was the sound is taken off and told that it has no playing source, so the next
// AttachFilters can use it as an effect again. Pending and scheduled starts are dropped as well.
void AudioSource::Stop()
{
    m_PlayPending = false;
    m_HasScheduledStart = false;
    m_HasScheduledEnd = false;
    if (m_Channel.IsValid())
        m_Channel->Stop();
    m_Channel = SoundChannel();
    if (m_PlayingDSP != nullptr)
    {
        DOROD_AUDIO_CHECK(kAudioSourceFile, m_PlayingDSP->remove());
        AudioCustomFilter* filter = nullptr;
        DOROD_AUDIO_CHECK(kAudioSourceFile, m_PlayingDSP->getUserData((void**)&filter));
        if (filter != nullptr)
            filter->SetPlayingSource(nullptr);
        m_PlayingDSP = nullptr;
    }
    ReleaseIfIdle();
}

// Takes the filters out of the mix and the source off the manager's lists once it has no channel
// and no video data. The groups and the DSPs themselves stay for the next Play. RemoveFromManager
// passes true, because its video data stays attached.
void AudioSource::ReleaseIfIdle(bool ignoreVideoAudio)
{
    if (m_Channel.IsValid() || (!ignoreVideoAudio && !m_VideoAudio.empty()))
        return;
    std::vector<DSP*> dsps;
    CollectFilterDSPs(dsps, false);
    for (DSP* dsp : dsps)
        DOROD_AUDIO_CHECK(kAudioSourceFile, dsp->remove());
    if (AudioManager* manager = GetAudioManager())
        manager->RemoveSource(this);
}

// A scheduled source counts as playing although its channel is still paused, so a caller asking
// right after Play gets true. Once it is no longer scheduled, a paused channel means false, and
// one still waiting for its start means true.
bool AudioSource::IsPlaying() const
{
    const AudioManager* manager = GetAudioManager();
    if (manager != nullptr && manager->IsSourceScheduled(this) && !m_Paused)
        return true;
    if (!m_Channel.IsValid() || m_Channel->GetPaused())
        return false;
    bool playing = false;
    if (m_Channel->isPlaying(&playing) == kOk && playing)
        return true;
    return m_Channel->IsWaitingToStart();
}

void AudioSource::StartScheduled(uint64_t clock)
{
    if (!m_Channel.IsValid())
        return;
    // The 64-bit clock travels as two 32-bit halves: 4294967301, which is 2^32 + 5, goes out as
    // high 1 and low 5.
    DOROD_AUDIO_CHECK(kAudioSourceFile, m_Channel->setDelay(kDelayDSPClockStart, static_cast<unsigned int>(clock >> 32), static_cast<unsigned int>(clock)));
    m_HasScheduledStart = true;
}

// m_PauseClock holds the clock at which the manager's pause was noticed, with 0 for none. On
// resume the scheduled start and end move by the time lost: paused at 48000 and resumed at 96000,
// an end at 60000 becomes 108000. Without the shift a sound would start or end too early. Delays
// with both halves 0 are unset and stay so.
void AudioSource::UpdatePauseState()
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr)
        return;
    const bool managerPaused = manager->IsPaused(m_IgnoreListenerPause);
    if (managerPaused && m_PauseClock == 0)
        m_PauseClock = manager->GetDSPClock();
    else if (!managerPaused && m_PauseClock != 0)
    {
        const uint64_t shift = manager->GetDSPClock() - m_PauseClock;
        if (m_Channel.IsValid())
            for (int kind : {kDelayDSPClockStart, kDelayDSPClockEnd})
            {
                unsigned int high = 0, low = 0;
                if (m_Channel->getDelay(kind, &high, &low) != kOk || (high == 0 && low == 0))
                    continue;
                const uint64_t clock = ((static_cast<uint64_t>(high) << 32) | low) + shift;
                DOROD_AUDIO_CHECK(kAudioSourceFile, m_Channel->setDelay(kind, static_cast<unsigned int>(clock >> 32), static_cast<unsigned int>(clock)));
            }
        m_PauseClock = 0;
    }
    if (m_Channel.IsValid())
    {
        // Either reason is enough to pause, so a source paused on its own stays silent when the
        // manager resumes.
        m_Channel->SetPaused(managerPaused || m_Paused);
        m_Channel->UpdatePauseState();
    }
}

// Without an active listener the start is put off: m_PlayPending is set, the clip begins to load
// and the source joins the active list, so that Update can play it later.
void AudioSource::AddToManager()
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr || !m_PlayOnAwake)
        return;
    if (manager->GetActiveListener() != nullptr)
    {
        m_PlayPending = false;
        Play(0.0);
    }
    else
    {
        m_PlayPending = true;
        if (AudioClip* clip = m_audioClip.Get())
            clip->LoadAudioData();
        manager->AddActiveSource(this);
    }
    RerouteVideoChannels();
}

// Stop comes first, so that m_Channel no longer plays through the groups that
// ReleaseAudioResources releases. Video channels are muted rather than stopped, since their data
// belongs to the media side; RerouteVideoChannels lifts the mute later.
void AudioSource::RemoveFromManager()
{
    Stop();
    ReleaseAudioResources();
    for (VideoAudioData* data : m_VideoAudio)
        if (VideoAudioPlayback* playback = GetVideoAudioPlayback(*data); playback != nullptr && playback->channel.IsValid())
            DOROD_AUDIO_CHECK(kAudioSourceFile, playback->channel->setMute(true));
    ReleaseIfIdle(true);
}

// Gives up script filters, spatializer and decoder data before the groups. The pointers are set to
// null as their objects go, which is how CreateChannelGroups knows what to make again.
void AudioSource::ReleaseAudioResources()
{
    if (GetGameObjectPtr() != nullptr)
    {
        GameObject& object = GetGameObject();
        for (int i = 0; i < object.GetComponentCount(); ++i)
            if (MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(object.GetComponentAtIndex(i)))
                if (AudioCustomFilter* filter = behaviour->GetAudioCustomFilter())
                    filter->Cleanup();
    }
    m_SpatializerData = nullptr;
    if (m_SpatializerDSP != nullptr)
    {
        DOROD_AUDIO_CHECK(kAudioSourceFile, m_SpatializerDSP->release());
        m_SpatializerDSP = nullptr;
    }
    FreeAmbisonicData();
    if (m_DryGroup != nullptr)
        DOROD_AUDIO_CHECK(kAudioSourceFile, m_DryGroup->release());
    if (m_WetGroup != nullptr)
        DOROD_AUDIO_CHECK(kAudioSourceFile, m_WetGroup->release());
    m_DryGroup = m_WetGroup = nullptr;
}

// m_UpdateMode is 0 until decided, then 1 for updates in FixedUpdate or 2 for updates in Update.
// It becomes 1 when the object or one of its parents has a Rigidbody. While the value is not 0 the
// choice stands, even if a body is added or removed.
void AudioSource::DetermineUpdateMode()
{
    if (m_UpdateMode != 0)
        return;
    m_UpdateMode = 2;
    const TypeRecord* body = FindTypeByName("Rigidbody");
    if (body == nullptr || GetGameObjectPtr() == nullptr)
        return;
    for (Transform* transform = GetGameObject().QueryTransform(); transform; transform = transform->GetParent())
        if (transform->GetGameObject().QueryComponentByType(body) != nullptr)
        {
            m_UpdateMode = 1;
            return;
        }
}

void AudioSource::Update()
{
    if (m_PlayPending)
    {
        m_PlayPending = false;
        // Brings the cached position up to date, so that the UpdateCache inside Play does not take
        // the way covered while waiting for one frame's motion.
        UpdateCache();
        Play(0.0);
        if (!IsPlaying())
        {
            if (AudioManager* manager = GetAudioManager())
                manager->RemoveSource(this);
            return;
        }
    }
    DetermineUpdateMode();
    if (m_UpdateMode == 2)
        UpdateChannels();
}

void AudioSource::FixedUpdate()
{
    DetermineUpdateMode();
    if (m_UpdateMode == 1)
        UpdateChannels();
}

namespace
{
// A curve at t, or its one key's value when it has exactly one key or the
// source has no range.
float EvaluateDistanceCurve(const AnimationCurve& curve, float distance, float maxDistance)
{
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    if (maxDistance > 0.0f && curve.GetKeyCount() != 1)
        return curve.Evaluate(distance / maxDistance);
    return curve.GetKey(0).value;
}

void CopyMatrix(float* out, const Matrix4x4f& matrix)
{
    std::memcpy(out, matrix.GetPtr(), 16 * sizeof(float));
}
} // namespace

// Gives a factor from 0 to 1. Logarithmic is MinDistance / d: with MinDistance 1 and a rolloff
// scale of 2, distance 3 counts as 1 + 2 * 2 = 5 and gives 0.2; a MinDistance of 0 gives 0. Linear
// between 1 and 501 gives 0.5 at 251, and 1 when the two distances are equal, which avoids a
// division by 0. The clamp cuts ratios above 1 near the source and negative ones past MaxDistance.
float AudioSource::GetRolloffAttenuation(float d) const
{
    float result = 1.0f;
    switch (rolloffMode)
    {
        case kRolloffLogarithmic:
        {
            const AudioManager* manager = GetAudioManager();
            const float scale = manager != nullptr ? manager->GetRolloffScale() : 1.0f;
            if (scale != 1.0f && d > MinDistance)
                d = MinDistance + scale * (d - MinDistance);
            result = MinDistance / std::max(d, 1e-6f);
            break;
        }
        case kRolloffLinear:
            result = MaxDistance - MinDistance > 0.0f ? (MaxDistance - d) / (MaxDistance - MinDistance) : 1.0f;
            break;
        case kRolloffCustom:
            result = MaxDistance > 0.0f ? rolloffCustomCurve.Evaluate(d / MaxDistance) : 1.0f;
            break;
        default:
            break;
    }
    return std::clamp(result, 0.0f, 1.0f);
}

// The order of steps matters: the old position and Doppler level are read before they are
// overwritten, and the curves, the Doppler pitch and the attenuation need the new distance.
// Besides the cache, this sets the spatializer's input mix and the dry group's audibility, so
// calling it changes the mix as well.
void AudioSource::UpdateCache()
{
    AudioManager* manager = GetAudioManager();
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr;
    AudioSourceCache& cache = m_Cache;
    // 1. Where the source is and how it moves against the listener.
    const Vector3f position = transform != nullptr ? transform->GetPosition() : cache.position;
    // A rigid body's own velocity; otherwise the motion since the last update.
    Vector3f velocity;
    const Object* body = nullptr;
    IPhysics* physics = GetPhysicsModule();
    if (physics != nullptr && GetGameObjectPtr() != nullptr)
    {
        // Looked up once: the classes are registered before any source updates.
        static const TypeRecord* const s_BodyType = FindTypeByName("Rigidbody");
        if (s_BodyType != nullptr)
            body = GetGameObject().QueryComponentByType(s_BodyType);
    }
    if (body != nullptr)
        velocity = physics->GetRigidbodyVelocity(*reinterpret_cast<const Rigidbody*>(body));
    else
    {
        const TimeManager* time = GetTimeManager();
        // Motion since the last update times the inverse frame time: 0.1 units in 0.02 seconds is
        // a velocity of 5. Without a transform, position is the cached one and the result is 0.
        velocity = (position - cache.position) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    }
    const AudioListener* listener = manager != nullptr ? manager->GetActiveListener() : nullptr;
    if (listener != nullptr)
    {
        cache.relativeVelocity = velocity - listener->GetVelocity();
        cache.direction = position - listener->GetPosition();
        cache.distance = Magnitude(cache.direction);
    }
    else
    {
        // Without a listener the source counts as being at distance 0 and not moving against it,
        // so the distance curves are read at their start.
        cache.relativeVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        cache.direction = Vector3f(0.0f, 0.0f, 1.0f);
        cache.distance = 0.0f;
    }
    cache.position = position;
    cache.velocity = velocity;
    // 2, 3. Blend, spread, pan and the distances.
    cache.spatialBlendLevel = std::clamp(EvaluateDistanceCurve(panLevelCustomCurve, cache.distance, MaxDistance), 0.0f, 1.0f);
    cache.spread = std::clamp(EvaluateDistanceCurve(spreadCustomCurve, cache.distance, MaxDistance), 0.0f, 1.0f) * 360.0f;
    cache.stereoPan = std::clamp(Pan2D, -1.0f, 1.0f);
    cache.minDistance = MinDistance;
    cache.maxDistance = MaxDistance;
    // 4. Reverb.
    cache.reverbZoneMix = BypassReverbZones ? 0.0f : std::clamp(EvaluateDistanceCurve(reverbZoneMixCustomCurve, cache.distance, MaxDistance), 0.0f, 1.1f);
    // The room level is in hundredths of a decibel: a mix of 1 gives 0, 0.5 gives -602 and 0 gives
    // -10000, which also keeps 0 away from log10. Above 1 the level rises in a straight line, up
    // to 1000 at 1.1.
    const float mix = cache.reverbZoneMix;
    cache.reverbRoomLevel = static_cast<int>(mix > 1.0f ? (mix - 1.0f) * 10000.0f : mix > 0.0f ? 2000.0f * std::log10(mix) : -10000.0f);
    // 5, 6. Doppler, with the level of the previous update.
    if (DopplerLevel <= 0.0f || cache.spatialBlendLevel <= 0.0f)
        cache.dopplerPitch = 1.0f;
    else
    {
        const float factor = manager != nullptr ? manager->GetDopplerFactor() : 1.0f;
        const float length = Magnitude(cache.direction);
        // direction points from the listener to the source, so r is positive when they move apart.
        // With factor and level 1, r = 34 gives v = 0.9, a lower pitch, and a blend of 0.5 halves
        // the effect to 0.95. The floor keeps v above 0 however fast the source moves away.
        const float r = length > 0.0f ? Dot(cache.direction, cache.relativeVelocity) / length : 0.0f;
        const float v = std::max((340.0f - factor * cache.dopplerLevel * r) / 340.0f, 1e-6f);
        cache.dopplerPitch = 1.0f - cache.spatialBlendLevel + cache.spatialBlendLevel * v;
    }
    // Stored after its use above. The first update on a zeroed cache therefore reads level 0,
    // which makes v 1 and leaves the pitch alone.
    cache.dopplerLevel = DopplerLevel;
    // 7, 8. Matrices and the output's channels.
    if (transform != nullptr)
        CopyMatrix(cache.sourceMatrix, transform->GetLocalToWorldMatrix());
    if (listener != nullptr)
        CopyMatrix(cache.listenerMatrix, listener->GetWorldToLocalMatrix());
    else
        std::memcpy(cache.listenerMatrix, cache.sourceMatrix, sizeof(cache.listenerMatrix));
    cache.outputChannelCount = manager != nullptr && manager->GetFMODSystem() != nullptr ? manager->GetOutputChannelCount() : 2;
    // 9, 10. Attenuation, which a spatializer may give itself, and the
    // spatializer's share of it.
    cache.attenuation = GetRolloffAttenuation(cache.distance);
    AudioEffectState* spatializer = nullptr;
    if (m_SpatializerDSP != nullptr && m_SpatializerData != nullptr)
    {
        void* userData = nullptr;
        DOROD_AUDIO_CHECK(kAudioSourceFile, m_SpatializerDSP->getUserData(&userData));
        spatializer = static_cast<AudioEffectState*>(userData);
    }
    if (spatializer != nullptr && m_SpatializerData->distanceAttenuationCallback != nullptr)
    {
        float attenuation = cache.attenuation;
        if (m_SpatializerData->distanceAttenuationCallback(spatializer, cache.distance, cache.attenuation, &attenuation) == 0)
            cache.attenuation = attenuation;
    }
    cache.volume = m_Volume;
    if (spatializer != nullptr)
    {
        // Mixes the attenuation in by the blend: attenuation 0.2 at blend 0.5 gives a share of
        // 0.6. The blend is read from the plug-in data, where ApplyToChannel stores it, not from
        // the cache.
        const float share = 1.0f + (cache.attenuation - 1.0f) * m_SpatializerData->spatialBlend;
        const bool attenuatesItself =
            spatializer->definition != nullptr && (spatializer->definition->definition.flags & kAudioEffectAppliesDistanceAttenuation) != 0;
        float inputMix = 1.0f;
        float audibility = 1.0f;
        // The share must lower the sound in one place at most. A plug-in that attenuates by itself
        // gets the full signal and just the audibility is adjusted. A spatializer in the dry group
        // has the share taken off the channel's volume. One after the effects has it taken off its
        // input, so that the filters still work on the full level.
        if (attenuatesItself)
            audibility = share;
        else if (!SpatializePostEffects || BypassEffects)
            cache.volume = m_Volume * share;
        else
            inputMix = audibility = share;
        DSP* input = nullptr;
        if (DOROD_AUDIO_CHECK(kAudioSourceFile, m_SpatializerDSP->getInput(0, &input)) && input != nullptr)
            DOROD_AUDIO_CHECK(kAudioSourceFile, m_SpatializerDSP->setInputMix(input, inputMix));
        if (m_DryGroup != nullptr)
            DOROD_AUDIO_CHECK(kAudioSourceFile, m_DryGroup->setAudibilityFactor(audibility));
    }
    else if (m_DryGroup != nullptr)
        DOROD_AUDIO_CHECK(kAudioSourceFile, m_DryGroup->setAudibilityFactor(1.0f));
    // 11.
    cache.mute = Mute;
    cache.priority = Priority;
}

// Writes m_Cache to one channel and to the plug-in data. Returns true when the channel is virtual,
// invalid or cannot say, so a source without an audible channel lets UpdateChannels switch its
// effects off. The clip's channel and the video channels are filled from the same cache.
bool AudioSource::ApplyToChannel(const SoundChannel& handle)
{
    if (!handle.IsValid())
        return true;
    SoundChannelInstance& channel = *handle.Get();
    const AudioSourceCache& cache = m_Cache;
    const bool spatialized = m_SpatializerDSP != nullptr && m_SpatializerData != nullptr;
    DSP* decoder = channel.GetPluginDSP();
    const bool decoded = decoder != nullptr && m_AmbisonicData != nullptr;
    // With a spatializer or decoder the distance is dealt with by the share in UpdateCache or by
    // the ambisonic gain below; the channel must not attenuate a second time.
    channel.SetRolloffAttenuation(spatialized || decoded ? 1.0f : cache.attenuation);
    if (decoded)
    {
        // The decoder attenuates: its own callback may say by how much.
        float attenuation = cache.attenuation;
        void* state = nullptr;
        if (m_AmbisonicData->distanceAttenuationCallback != nullptr &&
            DOROD_AUDIO_CHECK(kAudioSourceFile, decoder->getUserData(&state)) && state != nullptr)
        {
            float answered = attenuation;
            if (m_AmbisonicData->distanceAttenuationCallback(static_cast<AudioEffectState*>(state), cache.distance, attenuation, &answered) == 0)
                attenuation = answered;
        }
        channel.SetAmbisonicGain(1.0f + (attenuation - 1.0f) * m_AmbisonicData->spatialBlend);
    }
    const audiolowlevel::Vector position{cache.position.x, cache.position.y, cache.position.z};
    const audiolowlevel::Vector velocity{cache.velocity.x, cache.velocity.y, cache.velocity.z};
    DOROD_AUDIO_CHECK(kAudioSourceFile, channel.set3DAttributes(&position, &velocity));
    if (m_SpatializerDSP != nullptr || decoder != nullptr)
    {
        // The plug-in does the placing, so the channel's own 3D level and pan are set to neutral;
        // otherwise the sound would be placed twice.
        DOROD_AUDIO_CHECK(kAudioSourceFile, channel.set3DPanLevel(0.0f));
        DOROD_AUDIO_CHECK(kAudioSourceFile, channel.setPan(0.0f));
    }
    else
    {
        DOROD_AUDIO_CHECK(kAudioSourceFile, channel.set3DPanLevel(cache.spatialBlendLevel));
        DOROD_AUDIO_CHECK(kAudioSourceFile, channel.set3DSpread(cache.spread));
        DOROD_AUDIO_CHECK(kAudioSourceFile, channel.setPan(cache.stereoPan));
    }
    if (m_SpatializerData != nullptr)
    {
        m_SpatializerData->spatialBlend = cache.spatialBlendLevel;
        m_SpatializerData->spread = cache.spread;
        m_SpatializerData->stereoPan = cache.stereoPan;
    }
    if (m_AmbisonicData != nullptr)
    {
        m_AmbisonicData->spatialBlend = cache.spatialBlendLevel;
        m_AmbisonicData->spread = cache.spread;
        m_AmbisonicData->stereoPan = cache.stereoPan;
    }
    DOROD_AUDIO_CHECK(kAudioSourceFile, channel.set3DMinMaxDistance(cache.minDistance, cache.maxDistance));
    SoundReverbChannelProperties properties;
    // Read first, so that just room changes below and the other reverb fields keep their values.
    DOROD_AUDIO_CHECK(kAudioSourceFile, channel.getReverbProperties(properties));
    if (m_SpatializerData != nullptr)
        m_SpatializerData->reverbZoneMix = cache.reverbZoneMix;
    if (m_AmbisonicData != nullptr)
        m_AmbisonicData->reverbZoneMix = cache.reverbZoneMix;
    // -10000 is what UpdateCache uses for a mix of 0, so the channel itself adds no reverb here.
    // The plug-in data carries reverbZoneMix instead.
    properties.room = m_SpatializerData != nullptr || m_AmbisonicData != nullptr ? -10000 : cache.reverbRoomLevel;
    DOROD_AUDIO_CHECK(kAudioSourceFile, channel.setReverbProperties(properties));
    channel.SetDopplerPitch(cache.dopplerPitch);
    channel.UpdatePitch();
    channel.SetConeStamp(cache.spatializeChangeCount);
    channel.SetVolume(decoded ? cache.volume * channel.GetAmbisonicGain() : cache.volume);
    channel.UpdateVolume();
    DOROD_AUDIO_CHECK(kAudioSourceFile, channel.setMute(cache.mute));
    DOROD_AUDIO_CHECK(kAudioSourceFile, channel.setPriority(cache.priority));
    channel.SetHasSpatializer(m_SpatializerDSP != nullptr);
    bool isVirtual = true;
    if (channel.isVirtual(&isVirtual) != kOk)
        return true;
    return isVirtual;
}

void AudioSource::UpdateChannels()
{
    if (!IsActive() || !GetEnabled())
        return;
    UpdateCache();
    bool allVirtual = true;
    if (m_Channel.IsValid())
        allVirtual = ApplyToChannel(m_Channel);
    else
    {
        m_HasScheduledStart = false;
        m_HasScheduledEnd = false;
        if (AudioManager* manager = GetAudioManager(); manager != nullptr && manager->IsSourceScheduled(this))
            manager->AddActiveSource(this);
    }
    // ApplyToChannel has to stand left of &&: the right side is skipped once the left is false,
    // and a later video channel would then miss its update after an audible one.
    for (VideoAudioData* data : m_VideoAudio)
        if (VideoAudioPlayback* playback = GetVideoAudioPlayback(*data); playback != nullptr && playback->channel.IsValid())
            allVirtual = ApplyToChannel(playback->channel) && allVirtual;
    const AudioManager* manager = GetAudioManager();
    allVirtual = allVirtual && manager != nullptr && manager->GetVirtualizeEffects();
    // Effects are switched just on a change. If the manager allows it, they sleep once no channel
    // of the source is audible; a single audible one keeps them running. The state is remembered
    // so that AttachFilters can put it back after a rebuild.
    if (allVirtual != m_SpatializerInactive)
    {
        SetFiltersActive(!allVirtual);
        m_SpatializerInactive = allVirtual;
    }
    CopyMatricesToPluginData();
}

// Copies from m_Cache, so callers run UpdateCache first, directly or through
// ApplyAndClampParameters. The output channel count goes to the decoder's data alone.
void AudioSource::CopyMatricesToPluginData()
{
    if (m_SpatializerData != nullptr)
    {
        std::memcpy(m_SpatializerData->listenerMatrix, m_Cache.listenerMatrix, sizeof(m_Cache.listenerMatrix));
        std::memcpy(m_SpatializerData->sourceMatrix, m_Cache.sourceMatrix, sizeof(m_Cache.sourceMatrix));
    }
    if (m_AmbisonicData != nullptr)
    {
        std::memcpy(m_AmbisonicData->listenerMatrix, m_Cache.listenerMatrix, sizeof(m_Cache.listenerMatrix));
        std::memcpy(m_AmbisonicData->sourceMatrix, m_Cache.sourceMatrix, sizeof(m_Cache.sourceMatrix));
        m_AmbisonicData->outputChannelCount = m_Cache.outputChannelCount;
    }
}

// Gives the channel a decoder and keeps m_AmbisonicData from one play to the next, so parameter
// values outlive a single channel. The matrices start as identity until CopyMatricesToPluginData
// fills them. Infinity marks a parameter without a value; the list is refilled with it when its
// length differs from the plug-in's parameter count.
void AudioSource::SetupAmbisonicDecoder(const SoundChannel& channel)
{
    if (m_AmbisonicData == nullptr)
    {
        m_AmbisonicData = new AudioEffectAmbisonicData();
        for (int i = 0; i < 16; ++i)
            m_AmbisonicData->listenerMatrix[i] = m_AmbisonicData->sourceMatrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        m_AmbisonicData->spatialBlend = m_AmbisonicData->reverbZoneMix = m_AmbisonicData->spread = m_AmbisonicData->stereoPan = 0.0f;
        m_AmbisonicData->distanceAttenuationCallback = nullptr;
        m_AmbisonicData->outputChannelCount = 0;
    }
    const AudioManager* manager = GetAudioManager();
    const core::string plugin = manager != nullptr ? manager->GetAmbisonicDecoderPluginName() : core::string();
    if (!plugin.empty())
        for (AudioEffectDefinitionHolder* holder : AudioPluginEffects::GetDefinitionsWithFlags(kAudioEffectIsAmbisonicDecoder))
            if (std::strncmp(holder->definition->definition.name, plugin.c_str(), sizeof(holder->definition->definition.name)) == 0 &&
                m_AmbisonicData->parameters.size() != holder->definition->definition.numParameters)
                m_AmbisonicData->parameters.assign(holder->definition->definition.numParameters, std::numeric_limits<float>::infinity());
    if (!channel.IsValid() || channel->GetPluginDSP() != nullptr)
        return;
    DSP* decoder = channel->AttachAmbisonicDecoder(kAudioEffectIsAmbisonicDecoder, m_AmbisonicData);
    if (decoder == nullptr)
    {
        LogString("Audio source is playing an ambisonic audio clip, but an ambisonic decoder could not be created successfully. Make sure "
                  "an ambisonic decoder is selected in the audio settings.",
                  kAudioSourceFile, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    // Known values go into the new decoder and unknown ones are read from it. After one play the
    // list thus holds real numbers, with infinity left where the read failed, and the next decoder
    // gets the same settings.
    std::vector<float>& values = m_AmbisonicData->parameters;
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (values[i] != std::numeric_limits<float>::infinity())
            DOROD_AUDIO_CHECK(kAudioSourceFile, decoder->setParameter(static_cast<int>(i), values[i]));
        else
        {
            float value = 0.0f;
            if (decoder->getParameter(static_cast<int>(i), &value, nullptr, 0) == kOk)
                values[i] = value;
        }
    }
}

void RegisterClass_AudioSource()
{
    // Hooking InitializeClass in here is what registers the component-added callback. Without it a
    // script filter added to a playing source would not be heard until something else called
    // AttachFilters.
    TypeRegistrationDesc desc = MakeTypeRegistration<AudioSource>(82, "AudioSource", "");
    desc.initializeClass = &AudioSource::InitializeClass;
    desc.cleanupClass = &AudioSource::CleanupClass;
    RegisterEngineClass(desc);
}
