/*
 * Owns the low-level FMOD system for the engine and drives it every frame. Loaded settings are
 * clamped and turned into an opened output, a master DSP and four channel groups, and a change in
 * the output settings closes all of that and builds it again. Sources, listeners and mixers are
 * held as plain pointers in lists, which are walked through copies because the called objects may
 * change them. Update runs mixers, scheduled starts, listeners and sources before it advances the
 * mix, and only then handles pending resets and tells scripts about changes. The low-level layer
 * calls back into the free functions near the top for memory and file access.
 */
#include "Modules/Audio/Public/AudioManager.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioMixerGroup.h"
#include "Modules/Audio/Public/AudioPluginEffects.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/IWWWStream.h"
#include "Modules/Audio/Public/ScriptSampleBuffers.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

DOROD_IMPLEMENT_OBJECT(AudioManager)

using namespace audiolowlevel;

namespace
{
// Stands in for the source file name in log and check messages.
const char* const kAudioManagerFile = "Modules/Audio/Public/AudioManager";
// Logged by ProcessConfigurationChange when a third nested notification is refused.
const char* const kAudioConfigurationRecursionError =
    "It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been aborted "
    "after two recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration in response "
    "to device changes.";

// The driver data the output start is handed (the iOS audio session's
// category and options, from the player settings).
struct AudioManagerDriverData
{
    // These defaults hold when there are no player settings; otherwise InitOutput overwrites all
    // three. The struct lives on InitOutput's stack and goes to init by address, so it is valid
    // only while that function runs.
    int category = 1;
    bool forceSpeakerOutput = false;
    bool mixWithOthers = true;
};

int AudioManagerClampInt(int value, int lo, int hi)
{
    // The lower bound is applied first: 5000 in the range 1 to 4095 gives 4095, and 0 gives 1.
    return std::min(std::max(value, lo), hi);
}

float AudioManagerClampFloat(float value, float lo, float hi)
{
    // NaN is the one value not equal to itself, and it would pass straight through std::max and
    // std::min. The comparison catches it and returns the lower bound, so a NaN volume becomes 0.
    return value == value ? std::min(std::max(value, lo), hi) : lo;
}

// The master DSP copies its block and counts the samples mixed.
int AudioManagerMasterProcess(AudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    // The smaller channel count bounds the copy, so neither buffer is overrun: 1024 frames of 2
    // channels copy 2048 floats.
    const int channels = std::min(inChannels, outChannels);
    std::memcpy(out, in, sizeof(float) * static_cast<size_t>(length) * static_cast<size_t>(channels));
    // The tick counts sample frames, not single samples, so the length is not multiplied by the
    // channels. The counter carries no other data with it, which is why relaxed ordering is
    // enough. InitFMOD seeds it from the DSP clock.
    if (auto* shared = static_cast<AudioSharedState*>(state->hostState))
        shared->currentDSPTick.fetch_add(length, std::memory_order_relaxed);
    return 0;
}

// The layer's memory goes through the memory manager, 16-byte aligned,
// under the audio label of its memory type.
MemLabel AudioManagerMemoryLabel(uint32_t type)
{
    static const MemLabel kLabels[8] = {
        kMemAudio,           // 1 objects
        kMemAudioData,       // 2 stream file buffers
        kMemAudioData,       // 3 stream decode buffers
        kMemAudioData,       // 4 sample data
        kMemAudioProcessing, // 5 DSP buffers
        kMemAudioProcessing, // 6 plug-in data
        kMemAudio,           // 7 persistent blocks
        kMemAudioTemp,       // 8 scratch blocks
    };
    // Types count from one, so type 4 reads entry 3. Type 0 and anything above 8 fall back to the
    // general audio label instead of indexing outside the table.
    return type >= 1 && type <= 8 ? kLabels[type - 1] : kMemAudio;
}

void* AudioManagerMemoryAlloc(unsigned int size, uint32_t type, const char* source)
{
    return MemoryAllocateAligned(size, AudioManagerMemoryLabel(type), 16, source, __LINE__);
}

void* AudioManagerMemoryRealloc(void* block, unsigned int size, uint32_t type, const char* source)
{
    return MemoryReallocate(block, size, 16, AudioManagerMemoryLabel(type), 0, source, __LINE__);
}

void AudioManagerMemoryFree(void* block, uint32_t type, const char*)
{
    // The label is worked out again from the type, so a block must be freed with the type it was
    // allocated under for the two labels to agree.
    MemoryFree(block, AudioManagerMemoryLabel(type));
}

// The low-level layer reads files through the engine's file system.
Result AudioManagerFileOpen(const char* name, int, unsigned int* fileSize, void** handle, void**)
{
    // Allocation does not throw here, since the layer expects a result code and not an exception
    // to pass through it.
    FileAccessor* accessor = new (std::nothrow) FileAccessor();
    if (!accessor)
        return kErrMemory;
    // Resource paths are the Data folder's: made absolute by the file
    // system, which keeps an absolute one as it is.
    FileSystem* fileSystem = GetFileSystem();
    // Without a file system the name is used just as it was given.
    const core::string path = fileSystem != nullptr ? fileSystem->ToAbsolutePath(core::string(name)) : core::string(name);
    FileEntryData entry(path.c_str());
    if (!accessor->Open(entry, kFilePermissionRead) || !accessor->IsOpen())
    {
        // On failure the accessor is deleted and the handle is left unset, so there is nothing for
        // the caller to close.
        delete accessor;
        return kErrFileNotFound;
    }
    // The layer takes a 32-bit size, so larger files are reported as the maximum: 5 GB becomes
    // 4294967295 instead of wrapping to about 0.7 GB.
    const uint64_t size = accessor->Size();
    *fileSize = size > 0xffffffffu ? 0xffffffffu : static_cast<unsigned int>(size);
    *handle = accessor;
    return kOk;
}

Result AudioManagerFileClose(void* handle, void*)
{
    if (!handle)
        return kErrFileBad;
    FileAccessor* accessor = static_cast<FileAccessor*>(handle);
    // The accessor is deleted even when closing fails, so the handle is dead after this call
    // whatever result comes back.
    const bool closed = accessor->Close();
    delete accessor;
    return closed ? kOk : kErrFileBad;
}

Result AudioManagerFileRead(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead, void*)
{
    if (!handle)
        return kErrInternal;
    uint64_t read = 0;
    if (!static_cast<FileAccessor*>(handle)->Read(sizeBytes, buffer, read))
        return kErrFileBad;
    *bytesRead = static_cast<unsigned int>(read);
    // A short read is reported as end of file, yet its bytes count: with 1000 bytes left and 4096
    // asked for, bytesRead is 1000 and the result is kErrFileEof. When the read itself fails,
    // bytesRead is not written.
    return read < sizeBytes ? kErrFileEof : kOk;
}

Result AudioManagerFileSeek(void* handle, unsigned int pos, void*)
{
    if (!handle)
        return kErrInternal;
    // The position is counted from the start of the file, not from the current one.
    return static_cast<FileAccessor*>(handle)->Seek(pos, kFileOriginBegin) ? kOk : kErrFileBad;
}

// A download stream read as a file: the bytes received so far, looked at
// under the stream's lock.
struct AudioStreamFile
{
    // Borrowed, not owned: closing the file leaves the stream alone, so the stream must outlive
    // each sound that reads from it.
    IWWWStream* stream;
    // Offset of the next byte to read. It moves forward by the bytes really copied, not by the
    // number asked for.
    size_t position;
    // The stream's full size as it stood at open, used afterwards to bound seeks.
    size_t size;
};

// Begins a read of a download. The stream arrives through the user data that
// CreateFMODSoundFromStream fills in, and the name is ignored. A stream that has not received a
// byte yet gives kErrNotReady, and no handle is made.
Result AudioStreamFileOpen(const char*, int, unsigned int* fileSize, void** handle, void** userData)
{
    IWWWStream* stream = userData ? static_cast<IWWWStream*>(*userData) : nullptr;
    if (stream == nullptr || fileSize == nullptr || handle == nullptr)
        return kErrInvalidParam;
    // Both sizes are read under one lock so that they describe the same moment of the download.
    stream->LockHook();
    const size_t received = stream->GetDataSize();
    const size_t size = stream->GetSize();
    stream->UnlockHook();
    if (received == 0)
        return kErrNotReady;
    AudioStreamFile* file = new (std::nothrow) AudioStreamFile{stream, 0, size};
    if (file == nullptr)
        return kErrMemory;
    *fileSize = size > 0xffffffffu ? 0xffffffffu : static_cast<unsigned int>(size);
    *handle = file;
    return kOk;
}

Result AudioStreamFileClose(void* handle, void*)
{
    if (handle == nullptr)
        return kErrInvalidParam;
    // Only the small reading record goes; the stream belongs to someone else.
    delete static_cast<AudioStreamFile*>(handle);
    return kOk;
}

Result AudioStreamFileRead(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead, void*)
{
    if (handle == nullptr || bytesRead == nullptr)
        return kErrInvalidParam;
    AudioStreamFile& file = *static_cast<AudioStreamFile*>(handle);
    file.stream->LockHook();
    const size_t received = file.stream->GetDataSize();
    // Seeking checks the position against the bytes received, so this can be true only if that
    // number has dropped since. Without the test the unsigned subtraction below would wrap to a
    // huge count.
    if (file.position > received)
    {
        file.stream->UnlockHook();
        *bytesRead = 0;
        return kErrNotReady;
    }
    // With 10000 bytes received, the position at 9000 and 4096 wanted, 1000 are copied and the
    // result is kErrFileEof. The same result comes back whether the download has finished or has
    // just not got further yet.
    const size_t count = std::min<size_t>(received - file.position, sizeBytes);
    // The copy happens before the lock is released, because the data pointer and the received size
    // are valid together only while the stream is held.
    if (count > 0)
        std::memcpy(buffer, file.stream->GetData() + file.position, count);
    file.position += count;
    file.stream->UnlockHook();
    *bytesRead = static_cast<unsigned int>(count);
    return count < sizeBytes ? kErrFileEof : kOk;
}

Result AudioStreamFileSeek(void* handle, unsigned int position, void*)
{
    if (handle == nullptr)
        return kErrInvalidParam;
    AudioStreamFile& file = *static_cast<AudioStreamFile*>(handle);
    file.stream->LockHook();
    const size_t received = file.stream->GetDataSize();
    file.stream->UnlockHook();
    // Seeking exactly to the end of the received bytes is allowed, and the next read then copies
    // nothing until more arrive. A refused seek leaves the position where it was.
    if (position > received || position > file.size)
        return kErrFileCouldNotSeek;
    file.position = position;
    return kOk;
}

// A static method of the managed AudioSettings, when the loaded audio
// assembly has it (a missing one is no error: scripts need not hook audio).
// The method comes from the engine's table of audio classes, built with the
// assemblies; by name only when the table has none.
void AudioManagerInvokeSettings(ScriptingMethodPtr known, const char* method, const bool* argument)
{
    ScriptingMethodPtr found = known != nullptr ? known : ScriptingFindMethod("DorodEngine.AudioModule.dll", "DorodEngine", "AudioSettings", method);
    if (found == nullptr)
        return;
    ScriptingMethodCall call(found);
    // A null argument means the method takes no parameters, as for InvokeOnAudioManagerUpdate.
    if (argument)
        call.Arguments().AddBoolean(*argument ? 1 : 0);
    // Logging is the only report of a script exception. The exception caught below is dropped, and
    // the caller carries on with its frame.
    call.SetLogExceptions(true);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}
} // namespace

// Registered by the constructor to run when script assemblies have loaded. The manager is looked
// up at the time of the call, so the callback holds no pointer to it and does nothing when there
// is none.
void AudioManagerResetSampleBuffers()
{
    if (AudioManager* manager = GetAudioManager())
        manager->ResetScriptSampleBuffers();
}

// Logs a failed low-level call. The constant false lets a caller report a failure and use it as a
// condition in one expression.
bool ReportFMODFailure(int result, const char* file, int line, const char* call)
{
    const core::string message = Format("%s(%d) : Error executing %s (%s)", file, line, call, ErrorString(result));
    LogStringToConsole(message.c_str(), 0, file, line, kLogModeError, 0, 0, nullptr);
    return false;
}

AudioManager* GetAudioManager()
{
    return static_cast<AudioManager*>(GetGameManager(kAudioManager));
}

audiolowlevel::System* GetFMODSystem()
{
    AudioManager* manager = GetAudioManager();
    return manager ? manager->GetFMODSystem() : nullptr;
}

AudioManager::AudioManager(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
{
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = kSpeakerModeStereo;
    // Zero for the sample rate or the DSP buffer size asks for the system's own value, which
    // InitOutput fills in. These defaults are repeated in Reset, and the two have to be kept in
    // step.
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_DisableAudio = false;
    m_VirtualizeEffects = true;
    SimpleCallbackArray& list = GlobalCallbacks::Get().scriptAssembliesLoaded;
    // The callback list outlives a single manager, so the check keeps a second one from
    // registering the same function twice.
    if (!list.IsRegistered(&AudioManagerResetSampleBuffers))
        list.Register(&AudioManagerResetSampleBuffers);
}

// The buffers are made on first use and deleted in CleanupBeforeDestroy, so the returned reference
// must not be kept past that point.
ScriptSampleBuffers& AudioManager::GetScriptSampleBuffers()
{
    if (m_ScriptSampleBuffers == nullptr)
        m_ScriptSampleBuffers = new ScriptSampleBuffers();
    return *m_ScriptSampleBuffers;
}

// Resizes the script buffers to hold one full DSP block at the larger of the two channel counts:
// 1024 frames with 2 output and 8 input channels need 8192 samples. The work is skipped while no
// system exists, as there is no format to size them by.
void AudioManager::ResetScriptSampleBuffers()
{
    if (m_DisableAudio || m_FMODSystem == nullptr)
        return;
    int outputChannels = 0, inputChannels = 0;
    m_FMODSystem->getSoftwareFormat(nullptr, nullptr, &outputChannels, &inputChannels, nullptr, nullptr);
    ScriptSampleBuffers& buffers = GetScriptSampleBuffers();
    // Script filters use these buffers during the mix, which may run on another thread, so the
    // resize waits for the lock.
    std::lock_guard<std::mutex> guard(buffers.GetLock());
    buffers.Reset(static_cast<size_t>(GetDSPBufferLength()) * static_cast<size_t>(std::max(outputChannels, inputChannels)));
}

// Returns the settings to their defaults and forgets the plug-in names and chosen devices. The
// running system is not touched; the next AwakeAfterLoad compares the settings and rebuilds it if
// needed.
void AudioManager::Reset()
{
    Super::Reset();
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = kSpeakerModeStereo;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_AmbisonicDecoderPlugin.clear();
    m_DisableAudio = false;
    m_VirtualizeEffects = true;
    m_PreferredOutputDeviceGuid = Guid();
    m_OutputDeviceGuid = Guid();
}

// Brings loaded values into the ranges the set-up can work with. InitOutput runs it again before
// using them, so values changed since loading are clamped too.
void AudioManager::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = AudioManagerClampFloat(m_Volume, 0.0f, 1.0f);
    m_RolloffScale = AudioManagerClampFloat(m_RolloffScale, 0.0f, 10.0f);
    m_DopplerFactor = AudioManagerClampFloat(m_DopplerFactor, 0.0f, 10.0f);
    m_DefaultSpeakerMode = AudioManagerClampInt(m_DefaultSpeakerMode, 1, 7);
    // The lower bound of 0 here and for the buffer size is a real setting meaning the system's own
    // value, so it must survive the clamp. The voice counts have no such meaning and start at 1.
    m_SampleRate = AudioManagerClampInt(m_SampleRate, 0, 96000);
    m_DSPBufferSize = AudioManagerClampInt(m_DSPBufferSize, 0, 8192);
    m_VirtualVoiceCount = AudioManagerClampInt(m_VirtualVoiceCount, 1, 4095);
    m_RealVoiceCount = AudioManagerClampInt(m_RealVoiceCount, 1, 255);
}

// The names and the order of these calls are the stored format, so changing either breaks data
// already written. The remap pass is skipped because none of the fields refers to another object.
// The device ids are not stored, so they last only for the run.
template<class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Volume, "m_Volume");
        transfer.Transfer(m_RolloffScale, "Rolloff Scale");
        transfer.Transfer(m_DopplerFactor, "Doppler Factor");
        transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
        transfer.Transfer(m_SampleRate, "m_SampleRate");
        transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
        transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
        transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
        transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin");
        // Strings and single-byte flags can end off a boundary; aligning after them puts the next
        // field where the reader expects it.
        transfer.Align();
        transfer.Transfer(m_AmbisonicDecoderPlugin, "m_AmbisonicDecoderPlugin");
        transfer.Align();
        transfer.Transfer(m_DisableAudio, "m_DisableAudio");
        transfer.Transfer(m_VirtualizeEffects, "m_VirtualizeEffects");
        transfer.Align();
    }
}
// The JSON reader's instantiation is asked for explicitly after this macro, since the template's
// body is in this source file and cannot be instantiated from elsewhere.
DOROD_IMPLEMENT_SERIALIZE(AudioManager)
template void AudioManager::Transfer(JSONObjectReader& transfer);

// Turns the result of a set-up call into a condition. A failure is stored as the last error and
// logged with the message as its prefix, which is why the messages end in an open phrase. Success
// leaves an earlier stored error in place.
bool AudioManager::CheckFMODInitStep(int result, const char* message)
{
    if (result == kOk)
        return true;
    m_LastErrorString = ErrorString(result);
    m_LastFMODErrorResult = result;
    const core::string text = core::string(message) + ErrorString(result);
    LogString(text.c_str(), kAudioManagerFile, __LINE__, kLogModeError);
    return false;
}

// Chooses an output and opens it. FMOD accepts the output type, speaker mode, buffer size and
// software format only before init, so all of them are set first and init comes last. When this
// returns false, InitFMOD gives up the system and turns audio off.
bool AudioManager::InitOutput(bool allowDevice)
{
    CheckConsistency();

    int numDrivers = 0;
    const Result driverCount = m_FMODSystem->getNumDrivers(&numDrivers);
    if (driverCount != kOk)
        CheckFMODResult(driverCount, kAudioManagerFile, __LINE__, "FMOD failed to get number of drivers ... ");
    // A failed driver query, a caller that forbids devices, no drivers at all or disabled audio
    // each lead to the silent output. The rest of the set-up then runs the same way as for a real
    // device.
    if (driverCount != kOk || !allowDevice || numDrivers == 0 || m_DisableAudio)
    {
        if (!CheckFMODInitStep(m_FMODSystem->setOutput(kOutputNoSound), "FMOD failed to initialize nosound device ... "))
            return false;
    }

    int driver = 0;
    m_FMODSystem->getDriver(&driver);
    if (!CheckFMODInitStep(m_FMODSystem->getDriverCaps(driver, &m_DriverCaps, nullptr, nullptr, &m_DriverSpeakerMode),
                           "FMOD failed to get driver capabilities ... "))
        return false;

    // The requested settings are recorded, not the ones obtained. If a surround mode falls back to
    // stereo, the recorded mode is still surround, so AwakeAfterLoad finds no difference and does
    // not rebuild the system on each load.
    m_ConfigState.speakerMode = m_DefaultSpeakerMode;
    m_ConfigState.sampleRate = m_SampleRate;
    m_ConfigState.dspBufferSize = m_DSPBufferSize;
    m_ConfigState.virtualVoiceCount = m_VirtualVoiceCount;
    m_ConfigState.realVoiceCount = m_RealVoiceCount;
    int speakerMode = m_DefaultSpeakerMode;
    // Modes are compared by number, and the lower one wins: a request for 5 on a driver that
    // reports 2 becomes 2. The matrix mode is exempt and is passed on unchanged.
    if (m_DriverSpeakerMode < speakerMode && speakerMode != kSpeakerModeSrs51Matrix)
        speakerMode = m_DriverSpeakerMode;

    AudioManagerDriverData driverData;
    if (const PlayerSettings* settings = GetPlayerSettingsPtr())
    {
        // Recording takes precedence: with both settings on the category is 4, while mixWithOthers
        // still follows the mute setting alone.
        driverData.category = settings->prepareIOSForRecording ? 4 : settings->muteOtherAudioSources ? 2 : 1;
        driverData.forceSpeakerOutput = settings->forceIOSSpeakersWhenRecording;
        driverData.mixWithOthers = !settings->muteOtherAudioSources;
    }

    if (m_FMODSystem->setSpeakerMode(speakerMode) != kOk)
    {
        LogString("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.",
                  kAudioManagerFile, __LINE__, kLogModeWarning);
        if (!CheckFMODInitStep(m_FMODSystem->setSpeakerMode(kSpeakerModeStereo), "FMOD failed to set speaker mode ... "))
            return false;
    }

    unsigned int bufferLength = 0;
    int bufferCount = 0;
    // The system's own buffer length is captured once, before the first setDSPBufferSize, and kept
    // across reloads. Later the system would report whatever was set last: after a change from 0
    // to 256 and back to 0, the length must return to, say, 1024 and not stay at 256.
    if (m_DefaultDSPBufferSize == 0)
    {
        m_FMODSystem->getDSPBufferSize(&bufferLength, nullptr);
        m_DefaultDSPBufferSize = bufferLength;
    }
    if (!CheckFMODInitStep(m_FMODSystem->getDSPBufferSize(&bufferLength, &bufferCount), "FMOD failed to get number of DSP buffers"))
        return false;
    const unsigned int wantedLength = m_DSPBufferSize != 0 ? static_cast<unsigned int>(m_DSPBufferSize) : m_DefaultDSPBufferSize;
    if (!CheckFMODInitStep(m_FMODSystem->setDSPBufferSize(wantedLength, bufferCount), "FMOD failed to set DSP Buffer size ... "))
        return false;

    int rate = 0, format = 0, resampler = 0;
    if (!CheckFMODInitStep(m_FMODSystem->getSoftwareFormat(&rate, &format, nullptr, nullptr, &resampler, nullptr),
                           "FMOD failed to get driver capabilities ... "))
        return false;
    // A sample rate of 0 keeps the rate the system reports. A wanted rate refused as an invalid
    // parameter is tried once more with that reported rate; other errors go straight to the check
    // below.
    Result formatResult = m_FMODSystem->setSoftwareFormat(m_SampleRate != 0 ? m_SampleRate : rate, format, 0, kMaxInputChannels, resampler);
    if (formatResult == kErrInvalidParam)
        formatResult = m_FMODSystem->setSoftwareFormat(rate, format, 0, kMaxInputChannels, resampler);
    if (!CheckFMODInitStep(formatResult, "FMOD failed to get driver capabilities ... "))
        return false;

    if (!CheckFMODInitStep(m_FMODSystem->setSoftwareChannels(m_RealVoiceCount), "FMOD failed to set software channel count ... "))
        return false;

    // Script filters run managed code inside the mix. Under ThreadSanitizer
    // the collector cannot stop a thread that waits in a lock (the sanitizer
    // holds its stop signal back until the lock is taken), so a collection
    // begun by a filter on the mix thread, or by the main thread while the
    // mix thread waits for the sample buffers, can stall; there the engine
    // mixes on the calling thread. Other builds mix on the layer's thread.
#if defined(DOROD_TSAN)
    const uint32_t initFlags = audiolowlevel::System::kInitMixOnCallingThread;
#else
    const uint32_t initFlags = 0;
#endif
    Result init = m_FMODSystem->init(m_VirtualVoiceCount, initFlags, &driverData);
    if (init != kOk)
    {
        LogString("FMOD failed to initialize the output device, attempting to initialize the null output.", kAudioManagerFile,
                  __LINE__, kLogModeError);
        // A device that will not open is replaced by the silent output and init is tried a second
        // time, so a broken device costs the sound and not the whole audio system.
        m_FMODSystem->setOutput(kOutputNoSound);
        init = m_FMODSystem->init(m_VirtualVoiceCount, initFlags, &driverData);
    }
    return CheckFMODInitStep(init, "FMOD failed to initialize ... ");
}

// Builds everything on top of the output: the system object, callbacks, master DSP, channel groups
// and sound manager. It runs at first load and again from ReloadFMODSounds after ShutdownFMOD. If
// a step after the output fails, it returns false with the system still in place and some groups
// possibly null, so users of the groups test them first.
bool AudioManager::InitFMOD(bool allowDevice)
{
    if (m_DisableAudio)
        return false;

    const uint32_t kAudioDebugLevel = 0x9000000u;
    uint32_t debugLevel = 0;
    // The level is set only when it differs from the current one, and the message appears only
    // when the library reports debug output as unsupported.
    if (Debug_GetLevel(&debugLevel) == kOk && debugLevel != kAudioDebugLevel && Debug_SetLevel(kAudioDebugLevel) == kErrUnsupported)
        LogString("This version of FMOD does not support debug output. Please rebuild Dorod with the Debug (-D postfixed) version of "
                  "the FMOD libraries, or turn off the FMOD logging switches.",
                  kAudioManagerFile, __LINE__, kLogModeError);

    // ShutdownFMOD closes the system but keeps the object, so a reload skips this block and reuses
    // it.
    if (m_FMODSystem == nullptr)
    {
        // The layer's memory comes from the memory manager, its files
        // through the engine's file system.
        DOROD_AUDIO_CHECK(kAudioManagerFile, Memory_Initialize(AudioManagerMemoryAlloc, AudioManagerMemoryRealloc, AudioManagerMemoryFree));
        // The memory callbacks must be installed before this point, because FMOD accepts them only
        // while no system has been created.
        System* system = nullptr;
        if (!CheckFMODInitStep(System_Create(&system), "FMOD failed to initialize ... "))
            return false;
        m_FMODSystem = system;
        DOROD_AUDIO_CHECK(kAudioManagerFile, m_FMODSystem->setFileSystem(AudioManagerFileOpen, AudioManagerFileClose, AudioManagerFileRead, AudioManagerFileSeek, -1));
    }

    uint32_t version = 0;
    DOROD_AUDIO_CHECK(kAudioManagerFile, m_FMODSystem->getVersion(&version));
    if (!CheckFMODInitStep(m_FMODSystem->setStreamBufferSize(64000, kTimeUnitRawBytes), "FMOD failed to initialize ... "))
        return false;
    if (!CheckFMODInitStep(m_FMODSystem->setCallback(&AudioManager::DeviceCallback), "FMOD failed to setup system callbacks ... "))
        return false;
    if (!CheckFMODInitStep(m_FMODSystem->set3DRolloffCallback(FMODRolloffCallback), "FMOD failed to setup channel callbacks ... "))
        return false;

    if (!InitOutput(allowDevice))
    {
        // The shutdown still needs the system, so it comes before the release. Marking audio as
        // disabled makes later calls return early instead of trying the same failing output again.
        ShutdownFMOD();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
        m_DisableAudio = true;
        return false;
    }

    const char* const groupStep = "FMOD failed to setup channel groups ... ";
    // The master group belongs to the system, so it is only borrowed: ShutdownFMOD clears the
    // pointer without releasing the group.
    if (!CheckFMODInitStep(m_FMODSystem->getMasterChannelGroup(&m_ChannelGroup_FMODMaster), groupStep))
        return false;

    int rate = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    unsigned int bufferLength = 0;
    m_FMODSystem->getDSPBufferSize(&bufferLength, nullptr);
    m_SharedState.sampleRate = static_cast<uint32_t>(rate);
    m_SharedState.dspBufferSize = bufferLength;
    // Starting from the DSP clock lets the master DSP's block counts continue the clock after a
    // rebuild.
    m_SharedState.currentDSPTick.store(GetDSPClock(), std::memory_order_relaxed);

    AudioEffectDefinition master;
    // Zeroing leaves the callbacks that are not set below null. It also ends the name, since
    // strncpy is given one byte less than the field holds.
    std::memset(&master, 0, sizeof(master));
    master.structSize = sizeof(AudioEffectDefinition);
    master.paramStructSize = sizeof(AudioEffectParameterDefinition);
    std::strncpy(master.name, "MasterDSP", sizeof(master.name) - 1);
    master.process = AudioManagerMasterProcess;
    AudioEffectDefinitionHolder holder;
    holder.definition = AudioPluginEffects::ConvertDefinition(master);
    m_MasterDSP = AudioPluginEffects::CreateDSP(holder, m_FMODSystem, nullptr, nullptr, 0, nullptr, nullptr);
    // The converted definition is needed only while the DSP is being created, so it is released
    // right after.
    AudioPluginEffects::ReleaseDefinition(holder.definition);
    if (m_MasterDSP)
        DOROD_AUDIO_CHECK(kAudioManagerFile, m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP));

    // Two branches hang below the master group, and in each the volume-following group sits inside
    // the volume-ignoring one. SetVolume touches only the inner groups, so sounds in the outer
    // ones keep their level. The chain stops at the first failing step; ReleaseGroups copes with
    // the groups that were not made.
    if (!CheckFMODInitStep(m_FMODSystem->createChannelGroup("FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVolume), groupStep) ||
        !CheckFMODInitStep(m_FMODSystem->createChannelGroup("FX_UseVol", &m_ChannelGroup_FX_UseVolume), groupStep) ||
        !CheckFMODInitStep(m_FMODSystem->createChannelGroup("NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVolume), groupStep) ||
        !CheckFMODInitStep(m_FMODSystem->createChannelGroup("NoFX_UseVol", &m_ChannelGroup_NoFX_UseVolume), groupStep) ||
        !CheckFMODInitStep(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_FX_IgnoreVolume), groupStep) ||
        !CheckFMODInitStep(m_ChannelGroup_FX_IgnoreVolume->addGroup(m_ChannelGroup_FX_UseVolume), groupStep) ||
        !CheckFMODInitStep(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVolume), groupStep) ||
        !CheckFMODInitStep(m_ChannelGroup_NoFX_IgnoreVolume->addGroup(m_ChannelGroup_NoFX_UseVolume), groupStep))
        return false;

    RerouteReverb();

    m_ConfigState.speakerMode = m_DefaultSpeakerMode;
    m_ConfigState.sampleRate = m_SampleRate;
    m_ConfigState.dspBufferSize = m_DSPBufferSize;
    m_ConfigState.virtualVoiceCount = m_VirtualVoiceCount;
    m_ConfigState.realVoiceCount = m_RealVoiceCount;

    // Made last, and deleted by ShutdownFMOD before the system is closed.
    m_SoundManager = new SoundManager(m_FMODSystem);
    return true;
}

// Moves the reverb units so that they feed the master group instead of running beside it. The
// group's head leads to the parent it outputs to and to its own first input; each unit named "SFX
// Reverb" among the parent's inputs is cut loose and attached to that first input. If a link on
// the way is missing, the graph stays as it is.
void AudioManager::RerouteReverb()
{
    DSP* head = nullptr;
    if (!DOROD_AUDIO_CHECK(kAudioManagerFile, m_ChannelGroup_FMODMaster->getDSPHead(&head)))
        return;
    DSP* parent = nullptr;
    DSP* target = nullptr;
    int count = 0;
    head->getNumOutputs(&count);
    if (count == 0 || !DOROD_AUDIO_CHECK(kAudioManagerFile, head->getOutput(0, &parent)))
        return;
    head->getNumInputs(&count);
    if (count == 0 || !DOROD_AUDIO_CHECK(kAudioManagerFile, head->getInput(0, &target)))
        return;
    DSP* targetInput = nullptr;
    target->getNumInputs(&count);
    if (count == 0 || !DOROD_AUDIO_CHECK(kAudioManagerFile, target->getInput(0, &targetInput)))
        return;
    int inputs = 0;
    if (!DOROD_AUDIO_CHECK(kAudioManagerFile, parent->getNumInputs(&inputs)))
        return;
    for (int i = 0; i < inputs; ++i)
    {
        DSP* input = nullptr;
        if (!DOROD_AUDIO_CHECK(kAudioManagerFile, parent->getInput(i, &input)))
            return;
        char name[32] = {};
        DOROD_AUDIO_CHECK(kAudioManagerFile, input->getInfo(name, sizeof(name)));
        if (std::strcmp(name, "SFX Reverb") != 0)
            continue;
        DOROD_AUDIO_CHECK(kAudioManagerFile, input->disconnectAll(true, true));
        DOROD_AUDIO_CHECK(kAudioManagerFile, target->addInput(input));
        // Disconnecting shortens the parent's input list and moves the next unit into slot i. With
        // inputs A, reverb, B the reverb goes at index 1 and B takes its place, so both counters
        // step back or B would be skipped.
        --i;
        --inputs;
    }
}

void AudioManager::ReleaseGroups()
{
    // The addresses of the members are listed so that each pointer can be cleared after its
    // release. Null entries are skipped, which makes a second call or a half-finished set-up
    // harmless.
    audiolowlevel::ChannelGroup** groups[] = {&m_ChannelGroup_FX_IgnoreVolume, &m_ChannelGroup_NoFX_IgnoreVolume,
                                              &m_ChannelGroup_FX_UseVolume, &m_ChannelGroup_NoFX_UseVolume};
    for (audiolowlevel::ChannelGroup** group : groups)
    {
        if (*group)
            DOROD_AUDIO_CHECK(kAudioManagerFile, (*group)->release());
        *group = nullptr;
    }
}

namespace
{
// Every audio clip in the object registry.
std::vector<AudioClip*> AudioManagerAllClips()
{
    // The ids are gathered first and looked up afterwards; an id that no longer resolves to a clip
    // is left out. Callers get a snapshot, so releasing or reloading sounds does not disturb their
    // loop.
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    FindInstanceIDsOfTypeInRegistry(TypeOf<AudioClip>(), ids, false);
    std::vector<AudioClip*> clips;
    for (size_t i = 0; i < ids.size(); ++i)
        if (AudioClip* clip = ObjectCast<AudioClip>(FindObjectInRegistry(ids[i])))
            clips.push_back(clip);
    return clips;
}
} // namespace

// Takes down everything that uses the system, then closes it. Users go first: filters, mixers,
// clips and sources let go of their DSPs, sounds and channels before the groups, the master DSP
// and the sound manager disappear. The system object itself remains for InitFMOD to reopen, and
// callers that are done with it release it themselves.
void AudioManager::ShutdownFMOD()
{
    if (m_FMODSystem == nullptr)
        return;
    // The script filters let go of their DSPs (keeping their bypass), the
    // clips of their sounds.
    AudioCustomFilter::ReleaseAllDSPs();
    for (AudioMixer* mixer : std::vector<AudioMixer*>(m_Mixers))
        ReleaseMixerRuntime(*mixer);
    for (AudioClip* clip : AudioManagerAllClips())
        clip->ReleaseSound();
    // The sources let go of their channel groups and spatializers.
    dynamic_array<InstanceID> sources(kMemTempAlloc);
    // The registry is searched instead of the active list, because a source that is not playing
    // can still hold a channel group.
    FindInstanceIDsOfTypeInRegistry(TypeOf<AudioSource>(), sources, false);
    for (size_t i = 0; i < sources.size(); ++i)
        if (AudioSource* source = ObjectCast<AudioSource>(FindObjectInRegistry(sources[i])))
        {
            source->Stop();
            source->ReleaseAudioResources();
        }
    ReleaseGroups();
    if (m_MasterDSP)
        DOROD_AUDIO_CHECK(kAudioManagerFile, m_MasterDSP->release());
    m_MasterDSP = nullptr;
    m_ChannelGroup_FMODMaster = nullptr;
    delete m_SoundManager;
    m_SoundManager = nullptr;
    DOROD_AUDIO_CHECK(kAudioManagerFile, m_FMODSystem->close());
}

// Rebuilds the output with the current settings and restores what the shutdown released. InitFMOD
// may drop the system when no output opens; the restoring is then skipped, but the change is still
// announced.
void AudioManager::ReloadFMODSounds(bool allowDevice)
{
    if (m_FMODSystem == nullptr)
        return;
    ShutdownFMOD();
    InitFMOD(allowDevice);
    if (m_FMODSystem != nullptr)
    {
        // The clips from files get their sounds again, and so do the clips
        // made from downloads, which have nothing else to read them from.
        for (AudioClip* clip : AudioManagerAllClips())
            if (clip->IsPersistent() || (clip->GetLegacyData() && clip->GetLegacyData()->stream))
                clip->ReloadSound();
        AudioCustomFilter::RestoreAllDSPs();
        for (AudioListener* listener : std::vector<AudioListener*>(m_Listeners))
            listener->ApplyFilters();
    }
    MarkConfigurationChanged(false);
    ProcessConfigurationChange();
}

// Records a change for the next ProcessConfigurationChange. The device flag is only ever added
// here, so a device change followed by a plain one is still reported as a device change.
void AudioManager::MarkConfigurationChanged(bool deviceWasChanged)
{
    m_ConfigurationChanged = true;
    m_DeviceWasChanged = m_DeviceWasChanged || deviceWasChanged;
}

// Announces a pending change to engine callbacks and then to scripts. A handler may change the
// configuration again and re-enter through ReloadFMODSounds, which is allowed for one nested
// level; at depth three the announcement is replaced by an error.
void AudioManager::ProcessConfigurationChange()
{
    if (!m_ConfigurationChanged)
        return;
    const bool deviceWasChanged = m_DeviceWasChanged;
    // Both flags are cleared before the handlers run, so a change made by a handler counts as a
    // new one and is not lost.
    m_ConfigurationChanged = false;
    m_DeviceWasChanged = false;
    ++m_ConfigurationChangeDepth;
    if (m_ConfigurationChangeDepth <= 2)
    {
        // The outer value is put back afterwards, so a nested notification does not alter what the
        // outer one reports to its remaining handlers.
        const bool outer = m_NotifyingDeviceChange;
        m_NotifyingDeviceChange = deviceWasChanged;
        GlobalCallbacks::Get().audioConfigurationChanged.Invoke();
        AudioManagerInvokeSettings(GetAudioScriptingClasses().audioSettingsInvokeOnAudioConfigurationChanged, "InvokeOnAudioConfigurationChanged", &deviceWasChanged);
        m_NotifyingDeviceChange = outer;
    }
    else
        LogString(kAudioConfigurationRecursionError, kAudioManagerFile, __LINE__, kLogModeError);
    --m_ConfigurationChangeDepth;
}

// Brings the running system in line with freshly loaded settings. The first load creates it. Later
// loads rebuild it only when one of the five recorded output settings differs; volume and rolloff
// are applied to the live system without a rebuild.
void AudioManager::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (m_DisableAudio)
        return;
    if (m_FMODSystem == nullptr)
    {
        InitFMOD(true);
        m_ListenerPause = false;
        if (m_FMODSystem == nullptr)
            return;
    }
    if (m_ConfigState.speakerMode != m_DefaultSpeakerMode || m_ConfigState.sampleRate != m_SampleRate ||
        m_ConfigState.dspBufferSize != m_DSPBufferSize || m_ConfigState.virtualVoiceCount != m_VirtualVoiceCount ||
        m_ConfigState.realVoiceCount != m_RealVoiceCount)
    {
        ReloadFMODSounds(true);
        // A rebuild can fail or stop before the groups exist, and then there is nothing to apply
        // the settings to.
        if (m_FMODSystem == nullptr || m_ChannelGroup_FX_UseVolume == nullptr)
            return;
    }
    if (m_ChannelGroup_FX_UseVolume)
        DOROD_AUDIO_CHECK(kAudioManagerFile, m_ChannelGroup_FX_UseVolume->setVolume(m_Volume));
    if (m_ChannelGroup_NoFX_UseVolume)
        DOROD_AUDIO_CHECK(kAudioManagerFile, m_ChannelGroup_NoFX_UseVolume->setVolume(m_Volume));
    // The layer's own doppler stays off: the sources compute doppler pitch.
    DOROD_AUDIO_CHECK(kAudioManagerFile, m_FMODSystem->set3DSettings(0.0f, 1.0f, m_RolloffScale));
}

// Makes a sound whose bytes come from a download, by handing the layer the stream functions above
// as its file callbacks. Returns null without a system, sound manager or stream, and also when
// creation fails; that last case is recorded as the last error but not logged.
SoundHandle::Instance* AudioManager::CreateFMODSoundFromStream(IWWWStream* stream, int type, int format, int frequency, int channels,
                                                              bool realtime, bool compressed, SampleClip* clip)
{
    SoundManager* sounds = GetSoundManager();
    if (m_FMODSystem == nullptr || sounds == nullptr || stream == nullptr)
        return nullptr;
    CreateSoundExInfo info;
    info.numChannels = channels;
    info.defaultFrequency = frequency;
    info.format = format;
    info.decodeBufferSize = 16384;
    info.suggestedSoundType = type;
    info.fileUserData = stream;
    info.userOpen = AudioStreamFileOpen;
    info.userClose = AudioStreamFileClose;
    info.userRead = AudioStreamFileRead;
    info.userSeek = AudioStreamFileSeek;
    // MPEG data is searched for its frames, while the other types have their tags ignored. Of the
    // loading styles, realtime streaming wins over compressed, and a fully decoded sample is the
    // fallback.
    uint32_t mode = (type == kSoundTypeMpeg ? kModeMpegSearch : kModeIgnoreTags) | kModeSoftware | kMode3D | kModeLoopOff;
    if (realtime)
        mode |= kModeCreateStream;
    else if (compressed)
        mode |= kModeCreateCompressedSample;
    else
        mode |= kModeCreateSample;
    // Raw data has no header, so the channels, frequency and format given in info are the only
    // description of it.
    if (type == kSoundTypeRaw)
        mode |= kModeOpenRaw;
    // The stream travels as the files' user data; the name is only text
    // for the messages.
    SoundHandle::Instance* instance = nullptr;
    const Result result = sounds->CreateFMODSound(&instance, "(download stream)", mode, clip, 0, 0, &info);
    if (result != kOk)
    {
        m_LastErrorString = ErrorString(result);
        m_LastFMODErrorResult = result;
        return nullptr;
    }
    return instance;
}

// The clamped value is kept even when the groups do not exist yet, and AwakeAfterLoad applies it
// once they do.
void AudioManager::SetVolume(float volume)
{
    m_Volume = AudioManagerClampFloat(volume, 0.0f, 1.0f);
    if (m_ChannelGroup_FX_UseVolume)
        DOROD_AUDIO_CHECK(kAudioManagerFile, m_ChannelGroup_FX_UseVolume->setVolume(m_Volume));
    if (m_ChannelGroup_NoFX_UseVolume)
        DOROD_AUDIO_CHECK(kAudioManagerFile, m_ChannelGroup_NoFX_UseVolume->setVolume(m_Volume));
}

// Tears down in dependency order. The lists are emptied first, the mixers release their runtime
// while the system still exists, and the plug-in definitions and script buffers go only after the
// system that could use them.
void AudioManager::CleanupBeforeDestroy()
{
    m_ActiveSources.clear();
    m_ScheduledSources.clear();
    m_Listeners.clear();
    for (AudioMixer* mixer : std::vector<AudioMixer*>(m_Mixers))
        ReleaseMixerRuntime(*mixer);
    m_Mixers.clear();
    if (m_FMODSystem)
    {
        ShutdownFMOD();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
    }
    AudioPluginEffects::ClearDefinitions();
    delete m_ScriptSampleBuffers;
    m_ScriptSampleBuffers = nullptr;
    Super::CleanupBeforeDestroy();
}

// Removing first keeps a mixer from being listed twice. New mixers go to the front, so the latest
// one added is updated first.
void AudioManager::AddAudioMixer(AudioMixer* mixer)
{
    RemoveAudioMixer(mixer);
    m_Mixers.insert(m_Mixers.begin(), mixer);
}

void AudioManager::RemoveAudioMixer(AudioMixer* mixer)
{
    m_Mixers.erase(std::remove(m_Mixers.begin(), m_Mixers.end(), mixer), m_Mixers.end());
}

namespace
{
// Whether mixer plays into one of owner's groups.
bool AudioManagerPlaysInto(const AudioMixer& mixer, const AudioMixer& owner)
{
    const AudioMixerGroup* group = mixer.m_OutputGroup.Get();
    return group != nullptr && group->m_AudioMixer.GetInstanceID() == owner.GetInstanceID();
}
} // namespace

void AudioManager::RouteMixer(AudioMixer& mixer)
{
    if (m_DisableAudio || m_FMODSystem == nullptr)
        return;
    mixer.ConnectOutput();
}

// Reconnects whatever plays directly into the given mixer: active sources whose group belongs to
// it, and other mixers whose output group does. A null mixer means every active source and every
// listed mixer.
void AudioManager::RerouteMixerTargets(AudioMixer* mixer)
{
    if (m_DisableAudio || m_FMODSystem == nullptr)
        return;
    for (AudioSource* source : std::vector<AudioSource*>(m_ActiveSources))
    {
        const AudioMixerGroup* group = source->OutputAudioMixerGroup.Get();
        if (mixer == nullptr || (group != nullptr && group->m_AudioMixer.GetInstanceID() == mixer->GetInstanceID()))
            source->ApplyOutputRouting();
    }
    for (AudioMixer* other : std::vector<AudioMixer*>(m_Mixers))
        if (mixer == nullptr || AudioManagerPlaysInto(*other, *mixer))
            RouteMixer(*other);
}

// Releases a mixer and, through recursion, the mixers that feed it. If C plays into B and B into
// A, releasing A also releases B and then C.
void AudioManager::ReleaseMixerRuntime(AudioMixer& mixer)
{
    if (!mixer.IsRuntimeInitialized())
        return;
    // Released first, so a cycle of mixers ends here.
    mixer.ResetRuntime();
    for (AudioMixer* other : std::vector<AudioMixer*>(m_Mixers))
        if (other != &mixer && AudioManagerPlaysInto(*other, mixer))
            ReleaseMixerRuntime(*other);
}

void AudioManager::UpdateMixers()
{
    if (m_DisableAudio || m_FMODSystem == nullptr)
        return;
    const TimeManager* time = GetTimeManager();
    // A non-zero update mode follows unscaled time, so such a mixer keeps moving when the game's
    // time scale is 0. Without a time manager the step is 0.
    for (AudioMixer* mixer : std::vector<AudioMixer*>(m_Mixers))
        mixer->Update(time == nullptr ? 0.0f : (mixer->m_UpdateMode != 0 ? time->GetUnscaledDeltaTime() : time->GetDeltaTime()));
}

void AudioManager::Update()
{
    if (m_FMODSystem == nullptr)
        return;
    UpdateMixers();
    StartScheduledSources();
    for (AudioListener* listener : std::vector<AudioListener*>(m_Listeners))
        listener->Update();
    // An earlier source's update may have removed a later one, which the copy would still name.
    // The check compares pointers without following them, so a removed source is skipped before it
    // is used.
    for (AudioSource* source : std::vector<AudioSource*>(m_ActiveSources))
        if (IsSourceActive(source))
            source->Update();
    m_SharedState.sampleRate = static_cast<uint32_t>(GetOutputSampleRate());
    // Bit 1 is set in every frame and bit 2 is added while paused, so the value is 1 when playing
    // and 3 when paused.
    m_SharedState.flags = 1u | (IsPaused(false) ? 2u : 0u);
    // The mix follows the frame's unscaled time, so fixed-step runs mix
    // the same samples.
    if (const TimeManager* time = GetTimeManager())
    {
        // The unscaled time since start-up in double precision: a float
        // delta would drift from the frames' clock within minutes.
        const double now = time->GetTimeSinceStartup();
        // A negative mark means nothing has been mixed yet. In that case, or when the clock has
        // gone back, the mark restarts at now and the mix advances by 0. Otherwise a mark of 10.00
        // and a time of 10.02 advance it by 0.02 seconds.
        if (m_MixedUpTo < 0.0 || now < m_MixedUpTo)
            m_MixedUpTo = now;
        m_FMODSystem->advanceTime(now - m_MixedUpTo);
        m_MixedUpTo = now;
    }
    DOROD_AUDIO_CHECK(kAudioManagerFile, m_FMODSystem->update());
    // DeviceCallback only sets this flag, so the system is not closed from inside its own
    // callback. The flag is cleared before the reload so that a new request made during it is
    // kept.
    if (m_ResetPending)
    {
        m_ResetPending = false;
        ReloadFMODSounds(true);
    }
    ProcessConfigurationChange();
    AudioManagerInvokeSettings(GetAudioScriptingClasses().audioSettingsInvokeOnAudioManagerUpdate, "InvokeOnAudioManagerUpdate", nullptr);
}

void AudioManager::FixedUpdate()
{
    if (m_FMODSystem == nullptr)
        return;
    for (AudioListener* listener : std::vector<AudioListener*>(m_Listeners))
        listener->FixedUpdate();
    // The same copy and membership check as in Update, since a source may be removed while the
    // loop runs.
    for (AudioSource* source : std::vector<AudioSource*>(m_ActiveSources))
        if (IsSourceActive(source))
            source->FixedUpdate();
}

// Converts a scheduled time into a DSP clock value. A positive time is an absolute position in
// seconds; zero or a negative one is a delay from now. At 48000 Hz, 2.0 with 24000 paused ticks
// gives 96000 + 24000 = 120000, while -0.5 gives the current clock plus 24000. Paused ticks are
// added because the clock keeps running during a pause and the absolute time does not include
// them.
uint64_t AudioManager::ScheduledStartClock(double time) const
{
    const double rate = static_cast<double>(GetOutputSampleRate());
    if (time > 0.0)
        return static_cast<uint64_t>(time * rate) + m_PausedDSPTime;
    return GetDSPClock() + static_cast<uint64_t>(std::fabs(time) * rate);
}

void AudioManager::StartScheduledSources()
{
    // Each channel gets its start clock and is let go; the list empties
    // every frame.
    const std::vector<ScheduledSource> scheduled = std::move(m_ScheduledSources);
    // A moved-from vector has no promised content, so it is cleared explicitly. Sources scheduled
    // during the loop land in this fresh list and start in the next frame.
    m_ScheduledSources.clear();
    for (const ScheduledSource& entry : scheduled)
    {
        const uint64_t clock = ScheduledStartClock(entry.time);
        entry.source->StartScheduled(clock);
        AddActiveSource(entry.source);
        entry.source->UpdatePauseState();
    }
}

// A source is in at most one of the two lists, so it is taken out of both before it is queued. The
// sign of the time decides its meaning, as in ScheduledStartClock.
void AudioManager::ScheduleSource(AudioSource* source, double time)
{
    RemoveSource(source);
    m_ScheduledSources.push_back({source, time});
}

// Also ends a pending scheduled start, since the removal covers both lists.
void AudioManager::AddActiveSource(AudioSource* source)
{
    RemoveSource(source);
    m_ActiveSources.push_back(source);
}

// Removing a source that is in neither list does nothing, so callers need not check first.
void AudioManager::RemoveSource(AudioSource* source)
{
    m_ScheduledSources.erase(std::remove_if(m_ScheduledSources.begin(), m_ScheduledSources.end(),
                                            [source](const ScheduledSource& s) { return s.source == source; }),
                             m_ScheduledSources.end());
    m_ActiveSources.erase(std::remove(m_ActiveSources.begin(), m_ActiveSources.end(), source), m_ActiveSources.end());
}

bool AudioManager::IsSourceScheduled(const AudioSource* source) const
{
    return std::any_of(m_ScheduledSources.begin(), m_ScheduledSources.end(),
                       [source](const ScheduledSource& s) { return s.source == source; });
}

bool AudioManager::IsSourceActive(const AudioSource* source) const
{
    return std::find(m_ActiveSources.begin(), m_ActiveSources.end(), source) != m_ActiveSources.end();
}

// A listener added again moves to the end and is still listed once.
void AudioManager::AddAudioListener(AudioListener* listener)
{
    RemoveAudioListener(listener);
    m_Listeners.push_back(listener);
}

void AudioManager::RemoveAudioListener(AudioListener* listener)
{
    m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), listener), m_Listeners.end());
}

void AudioManager::SetPause(bool paused)
{
    if (m_ApplicationPause == paused)
        return;
    m_ApplicationPause = paused;
    UpdatePauseState();
}

void AudioManager::SetListenerPause(bool paused)
{
    if (m_ListenerPause == paused)
        return;
    m_ListenerPause = paused;
    UpdatePauseState();
}

// The application's pause cannot be ignored; the flag leaves out only the listener's pause.
bool AudioManager::IsPaused(bool ignoreListenerPause) const
{
    return m_ApplicationPause || (m_ListenerPause && !ignoreListenerPause);
}

// Adds up the ticks spent paused, for ScheduledStartClock. A start tick of 0 means no pause is
// being timed. Overlapping pauses count once: an application pause at 1000, a listener pause at
// 2000 and the last of them ending at 5000 add 4000.
void AudioManager::UpdatePauseState()
{
    if (m_FMODSystem == nullptr)
        return;
    const uint64_t clock = GetDSPClock();
    const bool paused = m_ApplicationPause || m_ListenerPause;
    if (paused && m_PauseStartTicks == 0)
        m_PauseStartTicks = clock;
    else if (!paused && m_PauseStartTicks != 0)
    {
        m_PausedDSPTime += clock - m_PauseStartTicks;
        m_PauseStartTicks = 0;
    }
}

uint64_t AudioManager::GetDSPClock() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    unsigned int hi = 0, lo = 0;
    DOROD_AUDIO_CHECK(kAudioManagerFile, m_FMODSystem->getDSPClock(&hi, &lo));
    // The clock arrives as two 32-bit halves: hi 1 and lo 5 make 4294967301. The cast must come
    // before the shift, since shifting a 32-bit value by 32 is undefined.
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

int AudioManager::GetOutputSampleRate() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    int rate = 0;
    DOROD_AUDIO_CHECK(kAudioManagerFile, m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr));
    return rate;
}

uint32_t AudioManager::GetDSPBufferLength() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    unsigned int length = 0;
    int count = 0;
    DOROD_AUDIO_CHECK(kAudioManagerFile, m_FMODSystem->getDSPBufferSize(&length, &count));
    return length;
}

int AudioManager::GetNumOutputDrivers() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    int count = 0;
    DOROD_AUDIO_CHECK(kAudioManagerFile, m_FMODSystem->getNumDrivers(&count));
    return count;
}

int AudioManager::GetOutputChannelCount() const
{
    // Without a system the answer is stereo, so callers get a usable channel count.
    if (m_FMODSystem == nullptr)
        return 2;
    int mode = 0;
    m_FMODSystem->getSpeakerMode(&mode);
    return SpeakerModeChannels(mode);
}

// Switches to the driver with the given id. A null or zero id selects driver 0, and a driver
// already in use succeeds at once without marking a change. Returns false when no listed driver
// has the id or the switch fails.
bool AudioManager::SetOutputDevice(const Guid* guid)
{
    if (m_FMODSystem == nullptr)
        return false;
    if (guid == nullptr || guid->IsZero())
    {
        m_OutputDeviceGuid = Guid();
        return DOROD_AUDIO_CHECK(kAudioManagerFile, m_FMODSystem->setDriver(0));
    }
    int numDrivers = 0;
    int current = 0;
    DOROD_AUDIO_CHECK(kAudioManagerFile, m_FMODSystem->getNumDrivers(&numDrivers));
    DOROD_AUDIO_CHECK(kAudioManagerFile, m_FMODSystem->getDriver(&current));
    char name[64];
    Guid currentGuid;
    if (m_FMODSystem->getDriverInfo(current, name, sizeof(name), &currentGuid) == kOk && currentGuid == *guid)
        return true;
    for (int i = 0; i < numDrivers; ++i)
    {
        Guid driverGuid;
        if (m_FMODSystem->getDriverInfo(i, name, sizeof(name), &driverGuid) != kOk || !(driverGuid == *guid))
            continue;
        const Result result = m_FMODSystem->setDriver(i);
        if (result == kOk)
        {
            MarkConfigurationChanged(true);
            m_OutputDeviceGuid = *guid;
            return true;
        }
        // If the new device cannot open its output, the previous driver is selected again. Other
        // errors let the search go on.
        if (result == kErrOutputInit)
        {
            m_FMODSystem->setDriver(current);
            return false;
        }
    }
    return false;
}

// Only stores the id; the output in use does not change here.
void AudioManager::SetPreferredOutputDevice(const Guid* guid)
{
    m_PreferredOutputDeviceGuid = guid ? *guid : Guid();
}

Result AudioManager::DeviceCallback(System* system, int type, void* commandData1, void* commandData2)
{
    (void)commandData1;
    if (type == 7)
        return commandData2 != nullptr ? kErrInvalidParam : kOk;
    if (type != kSystemCallbackDeviceListChanged)
        return kOk;
    int numDrivers = 0;
    const Result count = system->getNumDrivers(&numDrivers);
    // With no driver left there is nothing to switch to, so the current output stays as it is.
    if (count != kOk || numDrivers == 0)
        return count;
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr)
        return kOk;
    // A copy is passed because SetOutputDevice writes m_OutputDeviceGuid and should not do so
    // while reading through a pointer to it.
    const Guid guid = manager->m_OutputDeviceGuid;
    // The change is marked here as well, because SetOutputDevice does not mark one when it selects
    // driver 0 or finds the driver already in use.
    if (manager->SetOutputDevice(&guid))
        manager->MarkConfigurationChanged(true);
    else
    {
        const core::string message = Format(
            "Default audio device was changed, but the audio system failed to initialize it (%s). Attempting to reset sound system.",
            ErrorString(kOk));
        LogString(message.c_str(), kAudioManagerFile, __LINE__, kLogModeWarning);
        manager->m_ResetPending = true;
    }
    return kOk;
}

void AudioManager::InitializeClass()
{
}

void AudioManager::CleanupClass()
{
}

void RegisterClass_AudioManager()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AudioManager>(11, "AudioManager", "");
    desc.initializeClass = &AudioManager::InitializeClass;
    desc.cleanupClass = &AudioManager::CleanupClass;
    RegisterEngineClass(desc);
}

namespace
{
// Returns the configured name only if a registered effect with the given flag carries it, and an
// empty string otherwise, so a setting that names an absent plug-in counts as none.
core::string RegisteredPluginName(const core::string& configured, uint64_t flag)
{
    if (!configured.empty())
    {
        for (AudioEffectDefinitionHolder* holder : AudioPluginEffects::GetDefinitionsWithFlags(flag))
        {
            const char* name = holder->definition->definition.name;
            // The comparison stops at the field's size, since a name that fills the field may have
            // no terminator. That alone would accept a longer configured name with the same
            // beginning, so the length is checked too.
            if (std::strncmp(name, configured.c_str(), sizeof(holder->definition->definition.name)) == 0 &&
                configured.size() <= sizeof(holder->definition->definition.name))
                return configured;
        }
    }
    return core::string(kMemAudio);
}
} // namespace

core::string AudioManager::GetSpatializerPluginName() const
{
    return RegisteredPluginName(m_SpatializerPlugin, kAudioEffectIsSpatializer);
}

core::string AudioManager::GetAmbisonicDecoderPluginName() const
{
    return RegisteredPluginName(m_AmbisonicDecoderPlugin, kAudioEffectIsAmbisonicDecoder);
}
