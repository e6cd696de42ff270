/*
 * Loads the sound behind a clip, keeps it in m_Sound and creates channels that play it. A clip
 * gets its data either from its serialized resource through the sound manager, or from a download
 * stream kept in m_LegacyData. For a resource, the loading thread may open the sound early as a
 * pending instance, which AwakeAfterLoad then files or drops; otherwise it is loaded on awake, on
 * request or when a channel is first created. For a stream, InitStream stores the source and
 * ReadyToPlay retries until the download is done.
 */
#include "Modules/Audio/Public/AudioClip.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/IWWWStream.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cctype>
#include <cstring>
#include <string>

DOROD_IMPLEMENT_OBJECT(AudioClip)

using namespace audiolowlevel;

namespace
{
const char* const kAudioClipFile = "Modules/Audio/Public/AudioClip";

// Once this returns true, both managers and the FMOD system exist, so the code behind it uses them
// without further null tests. Methods that skip this gate test the sound manager themselves.
bool AudioClipAudioEnabled()
{
    const AudioManager* manager = GetAudioManager();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetFMODSystem() != nullptr && GetSoundManager() != nullptr;
}
} // namespace

// Expects the extension without its dot and ignores case, so "OGG" gives the Ogg Vorbis type. Null
// and unlisted extensions give the unknown type.
int AudioTypeFromExtension(const char* extension)
{
    if (extension == nullptr)
        return kSoundTypeUnknown;
    std::string lower(extension);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which plain char can hold for non-ASCII bytes.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "ogg")
        return kSoundTypeOggVorbis;
    if (lower == "mp2" || lower == "mp3")
        return kSoundTypeMpeg;
    if (lower == "s3m")
        return kSoundTypeS3m;
    if (lower == "wav")
        return kSoundTypeWav;
    if (lower == "it")
        return kSoundTypeIt;
    if (lower == "xm")
        return kSoundTypeXm;
    if (lower == "mod")
        return kSoundTypeMod;
    return kSoundTypeUnknown;
}

int AudioTypeFromURL(const char* url)
{
    if (url == nullptr)
        return kSoundTypeUnknown;
    std::string path(url);
    // The query and fragment are cut off before the search for the dot. In "music/Song.OGG?v=1.5"
    // the last dot would otherwise be the one in 1.5; after the cut the extension is "OGG".
    const size_t end = path.find_first_of("?#");
    if (end != std::string::npos)
        path.resize(end);
    const size_t dot = path.rfind('.');
    // A slash after the last dot means that the dot belongs to a folder or host name, as in
    // "v1.2/song", so there is no extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return kSoundTypeUnknown;
    return AudioTypeFromExtension(path.c_str() + dot + 1);
}

bool IsTrackerAudioType(int type)
{
    return type == kSoundTypeIt || type == kSoundTypeMod || type == kSoundTypeS3m || type == kSoundTypeXm;
}

AudioClip::AudioClip(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
}

template<class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A pass that only remaps object references needs nothing but m_Resource from this class, so
    // the plain values are skipped.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        transfer.Transfer(m_Resource, "m_Resource");
    else
    {
        // The order of these calls and the Align steps define the serialized layout. Moving,
        // adding or dropping one changes how existing data is read.
        transfer.Transfer(m_LoadType, "m_LoadType");
        transfer.Transfer(m_Channels, "m_Channels");
        transfer.Transfer(m_Frequency, "m_Frequency");
        transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
        transfer.Transfer(m_Length, "m_Length");
        transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
        transfer.Transfer(m_Ambisonic, "m_Ambisonic");
        transfer.Align();
        transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
        transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
        transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
        transfer.Transfer(m_Legacy3D, "m_Legacy3D");
        transfer.Align();
        transfer.Transfer(m_Resource, "m_Resource");
        transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
        transfer.Align();
    }
}
DOROD_IMPLEMENT_SERIALIZE(AudioClip)

uint32_t AudioClip::CalculateFMODMode() const
{
    uint32_t mode = kMode3D | kModeLoopNormal;
    mode |= (m_CompressionFormat == 4 || m_CompressionFormat == 5 || m_CompressionFormat == 8) ? kModeHardware : kModeSoftware;
    // Tracker clips never get the non-blocking bit. Asking for background loading on one only logs
    // an error, and the load blocks.
    if (m_IsTrackerFormat)
    {
        mode |= kModeAccurateTime;
        if (m_LoadInBackground)
            LogString("At present background loading of tracked music files is not supported and will therefore block the system. "
                      "Consider changing the load type of the AudioClip such that it is loaded when the scene is initialized.",
                      kAudioClipFile, __LINE__, kLogModeError, GetInstanceID());
    }
    else if (m_LoadInBackground)
        mode |= kModeNonBlocking;

    // Works on a copy, so the adjustments below change the mode for FMOD but not the clip's own
    // setting.
    int loadType = m_LoadType;
    // A mono or stereo clip shorter than half a second is not worth a stream: at 0.3 seconds it
    // becomes a compressed sample, while at exactly 0.5 it still streams. In the other direction,
    // a compressed in-memory clip with three or more channels is streamed if its compression
    // format is not 0.
    if (m_Channels <= 2 && loadType == kStreaming && m_Length < 0.5f)
        loadType = kCompressedInMemory;
    else if (m_Channels >= 3 && loadType == kCompressedInMemory && m_CompressionFormat != 0)
        loadType = kStreaming;
    if (loadType == kStreaming)
        mode |= kModeCreateStream;
    else if (loadType == kCompressedInMemory)
        mode |= kModeCreateCompressedSample;
    else
        mode |= kModeCreateSample;
    return mode;
}

uint32_t AudioClip::GetUniqueFlags() const
{
    // Asks the computed mode and not m_LoadType, because CalculateFMODMode can turn streaming on
    // or off against the setting.
    const bool stream = (CalculateFMODMode() & kModeCreateStream) != 0;
    return (stream || (m_IsTrackerFormat && m_LoadType == kCompressedInMemory)) ? kSoundUniquePerPlay : 0u;
}

void AudioClip::LoadSound()
{
    // On this early return m_Sound keeps whatever it held before.
    if (!AudioClipAudioEnabled() || m_Resource.m_Source.empty())
        return;
    m_Sound = GetSoundManager()->GetHandle(m_Resource, m_SubsoundIndex, CalculateFMODMode(), GetUniqueFlags(), this, false);
}

// The result is true whether or not a sound was loaded, so callers have to ask GetLoadState for
// the outcome. A clip that is not set to preload now differs from its stored setting, and is
// registered as modified for that reason.
bool AudioClip::LoadAudioData()
{
    LoadSound();
    if (!m_PreloadAudioData)
        if (SoundManager* sounds = GetSoundManager())
            sounds->RegisterModifiedClip(this);
    return true;
}

bool AudioClip::UnloadAudioData()
{
    // The state is read before the release below, since the warning is about the sound as it was
    // when the unload was asked for.
    const int state = m_Sound.GetLoadState();
    if (state != SoundHandle::kLoadLoaded && state != SoundHandle::kLoadFailed && m_Sound.IsValid())
        LogString("Dynamically unloading a sound that hasn't finished loading yet. If you see this message a lot, some scripts may "
                  "be doing too many dynamic load/unload operations which will negatively affect performance.",
                  kAudioClipFile, __LINE__, kLogModeWarning, GetInstanceID());
    m_Sound.Release();
    if (SoundManager* sounds = GetSoundManager())
    {
        sounds->UnloadClip(this);
        // Mirrors LoadAudioData: here it is the preloading clip that departs from its setting by
        // being unloaded.
        if (m_PreloadAudioData)
            sounds->RegisterModifiedClip(this);
    }
    return true;
}

bool AudioClip::ReloadFromDisk()
{
    // The clip leaves the modified list first, even if the reload below turns out to be impossible
    // because the clip is not persistent.
    if (SoundManager* sounds = GetSoundManager())
        sounds->ForgetModifiedClip(this);
    PathNamePersistentManager* persistent = GetPersistentManager();
    if (!IsPersistent() || persistent == nullptr)
        return false;
    return persistent->ReloadFromDisk(this);
}

SoundChannel AudioClip::CreateChannel(bool paused, uint64_t startDSPTime)
{
    if (!AudioClipAudioEnabled())
        return SoundChannel();
    // Loads on first use, which is how a clip without preloading gets its sound when it is played.
    if (!m_Sound.IsValid())
        LoadSound();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    // The 64-bit DSP time is passed as a high and a low half: 0x100000005 becomes 1 and 5. A start
    // time of 0 means that no delay is set.
    if (channel.IsValid() && startDSPTime != 0)
        DOROD_AUDIO_CHECK(kAudioClipFile, channel->setDelay(kDelayDSPClockStart, static_cast<unsigned int>(startDSPTime >> 32),
                                                            static_cast<unsigned int>(startDSPTime & 0xffffffffu)));
    return channel;
}

int AudioClip::GetLoadState() const
{
    if (!AudioClipAudioEnabled())
        return SoundHandle::kLoadNothing;
    return m_Sound.GetLoadState();
}

void AudioClip::ReleaseSound()
{
    // The clip's own handle goes first, then the sound manager is told to unload what it keeps for
    // the clip. Clips without a resource skip the second step.
    m_Sound.Release();
    if (!m_Resource.m_Source.empty())
        if (SoundManager* sounds = GetSoundManager())
            sounds->UnloadClip(this);
}

SoundHandle AudioClip::CreateFMODSound()
{
    if (!AudioClipAudioEnabled())
        return SoundHandle();
    // Without a download stream this is an ordinary load from the resource.
    if (m_LegacyData == nullptr || m_LegacyData->stream == nullptr)
    {
        LoadSound();
        return m_Sound;
    }
    // The layer decodes a stream whole, so even a realtime download's sound
    // waits until the download is done.
    IWWWStream& stream = *m_LegacyData->stream;
    // The stream's lock is held only while its state is read, and is released before any sound is
    // created.
    stream.LockHook();
    const bool done = stream.IsDone();
    stream.UnlockHook();
    // An empty handle here can simply mean "not yet", and ReadyToPlay tries again on a later call.
    if (!done)
        return SoundHandle();
    SoundHandle::Instance* instance =
        GetAudioManager()->CreateFMODSoundFromStream(&stream, m_LegacyData->audioType, m_LegacyData->soundFormat, m_Frequency, m_Channels,
                                                     m_LegacyData->streamInRealtime, m_LegacyData->compressed, this);
    if (instance == nullptr)
        return SoundHandle();
    // A sound made for realtime streaming is marked as unique for each play, while a fully
    // downloaded one is filed without that flag.
    return GetSoundManager()->GetHandleFromFMODSound(instance, m_LegacyData->streamInRealtime ? kSoundUniquePerPlay : 0u, this);
}

bool AudioClip::ReloadSound()
{
    if (!AudioClipAudioEnabled())
        return false;
    // The old sound is released before the new one is made, so after a failure the clip has no
    // sound at all.
    ReleaseSound();
    m_Sound = CreateFMODSound();
    if (!m_Sound.IsValid())
        return false;
    // A readiness of 0 records that the sound has been built, and stops ReadyToPlay from building
    // it again.
    if (m_LegacyData)
        m_LegacyData->readiness = 0;
    return true;
}

bool AudioClip::ReadyToPlay()
{
    if (!AudioClipAudioEnabled())
        return false;
    if (m_LegacyData)
    {
        if (m_LegacyData->stream == nullptr || m_LegacyData->readiness == 0)
            return true;
        // While readiness is not 0, each call tries a full rebuild. Failure stores 3, so the next
        // poll tries again, and success stores 0.
        const bool ready = ReloadSound();
        m_LegacyData->readiness = ready ? 0 : 3;
        return ready;
    }
    return m_Sound.GetLoadState() == SoundHandle::kLoadLoaded;
}

bool AudioClip::InitStream(IWWWStream* stream, const char* url, bool streamInRealtime, bool compressed, int audioType)
{
    if (m_LegacyData == nullptr)
        m_LegacyData = std::make_unique<AudioClipLegacyData>();
    // A type given by the caller wins, and the URL is examined only when the type is 0.
    const int type = audioType != 0 ? audioType : AudioTypeFromURL(url);
    if (type == kSoundTypeUnknown)
    {
        const core::string message = Format("Unable to determine the audio type from the URL (%s) . Please specify the type.", url ? url : "");
        LogString(message.c_str(), kAudioClipFile, __LINE__, kLogModeError, GetInstanceID());
        return false;
    }
    if (IsTrackerAudioType(type) && streamInRealtime)
    {
        LogString("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play.",
                  kAudioClipFile, __LINE__, kLogModeError, GetInstanceID());
        return false;
    }
    // The checks above come before anything is stored, so a refused call leaves the previous
    // stream and type in place.
    m_LegacyData->audioType = type;
    // The new stream is retained before the old one is released. If both are the same object, the
    // opposite order could drop its last reference and destroy it.
    if (stream != nullptr)
        stream->Retain();
    if (m_LegacyData->stream != nullptr)
        m_LegacyData->stream->Release();
    m_LegacyData->stream = stream;
    m_LegacyData->external = true;
    m_LegacyData->streamInRealtime = streamInRealtime;
    m_LegacyData->compressed = compressed;
    // The result is ignored because the download may still be running. The true returned below
    // means that the stream was accepted, not that it can be played.
    ReloadSound();
    return true;
}

void AudioClip::AwakeOnLoadingThread()
{
    Super::AwakeOnLoadingThread();
    // An instance left from an earlier load is dropped first, since only one can be pending.
    DropPendingInstance();
    // Streams and clips without preloading are not opened ahead of time.
    if (!AudioClipAudioEnabled() || !m_PreloadAudioData || m_LoadType == kStreaming || m_Resource.m_Source.empty())
        return;
    SoundManager* sounds = GetSoundManager();
    SoundHandle::Instance* instance = nullptr;
    if (sounds->CreateFMODSound(&instance, m_Resource.m_Source.c_str(), CalculateFMODMode(), this, m_Resource.m_Size, m_Resource.m_Offset,
                                nullptr) == kOk)
    {
        m_PendingInstance = instance;
        // The system is remembered so that later steps can tell whether the instance still belongs
        // to the current one. If creation fails, nothing is pending and AwakeAfterLoad loads the
        // sound the ordinary way.
        m_PendingSystem = sounds->GetSystem();
    }
}

void AudioClip::DropPendingInstance()
{
    if (m_PendingInstance == nullptr)
        return;
    SoundManager* sounds = GetSoundManager();
    if (sounds != nullptr && sounds->GetSystem() == m_PendingSystem)
    {
        // Filed and let go, so that its sound is released with it.
        SoundHandle dropped = sounds->IntegrateFMODSound(m_PendingInstance, m_Resource, GetUniqueFlags(), m_SubsoundIndex,
                                                         SoundHandle::kLoadOpeningContainer);
        dropped.Release();
    }
    else
        delete m_PendingInstance; // its sound went with the system it was made in
    // Clearing both fields makes a second call harmless, and this method is called from several
    // places.
    m_PendingInstance = nullptr;
    m_PendingSystem = nullptr;
}

void AudioClip::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (!AudioClipAudioEnabled())
    {
        DropPendingInstance();
        return;
    }
    SoundManager* sounds = GetSoundManager();
    // The pending instance is used only if this awake mode asks for it and the FMOD system is
    // still the one it was opened in.
    if ((awakeMode & 2) != 0 && m_PendingInstance != nullptr && sounds->GetSystem() == m_PendingSystem)
    {
        // The pointer is moved out and the fields are cleared before the instance is filed, so
        // DropPendingInstance can no longer release it a second time.
        SoundHandle::Instance* instance = m_PendingInstance;
        m_PendingInstance = nullptr;
        m_PendingSystem = nullptr;
        ReleaseSound();
        m_Sound = sounds->IntegrateFMODSound(instance, m_Resource, GetUniqueFlags(), m_SubsoundIndex, SoundHandle::kLoadOpeningContainer);
        return;
    }
    // Reached when there is no pending instance or it cannot be used. It is dropped before the
    // sound is loaded afresh.
    DropPendingInstance();
    if (m_PreloadAudioData && m_LoadType != kStreaming)
        ReloadSound();
}

void AudioClip::CleanupBeforeDestroy()
{
    // The pending instance and the sound go before the stream, because a sound made from a
    // download was created on top of that stream. The base class cleans up last.
    DropPendingInstance();
    ReleaseSound();
    if (m_LegacyData && m_LegacyData->stream)
    {
        m_LegacyData->stream->Release();
        m_LegacyData->stream = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

void AudioClip::InitializeClass()
{
}

void AudioClip::CleanupClass()
{
}

void RegisterClass_AudioClip()
{
    // Registers the class under ID 83. The two hooks set below have empty bodies, so they add no
    // work of their own.
    TypeRegistrationDesc desc = MakeTypeRegistration<AudioClip>(83, "AudioClip", "");
    desc.initializeClass = &AudioClip::InitializeClass;
    desc.cleanupClass = &AudioClip::CleanupClass;
    RegisterEngineClass(desc);
}
