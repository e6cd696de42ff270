// The low-level audio layer the engine's audio system runs on: a system with
// its output device, channel groups, DSP units and their connections, sounds
// and the channels that play them, mixed in software into 32-bit float
// blocks. Calls return a Result; its codes are the ones the engine's audio
// code checks (see ErrorString).
//
// Threads: a system and everything it made are used from one thread (the
// engine's main thread), except that createSound and createStream may also
// be called from one other thread (the engine's loading thread) at any time:
// a sound so made is the caller's to hand over. Each initialised system has a mix thread of its own:
// update and mixBlocks hand it the due blocks and wait until it has mixed
// them, so the caller's code that runs inside a mix (DSP read callbacks, the
// rolloff callback, the output device's sink) runs on the mix thread while
// the caller's thread waits, and sees everything that thread did before.
// Channel end callbacks and the system callback run on the caller's thread.
#pragma once

#include <cstddef>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace audiolowlevel
{
enum Result : int
{
    kOk = 0,
    kErrChannelAlloc = 10,
    kErrFileBad = 19,
    kErrFileCouldNotSeek = 20,
    kErrFileEof = 22,
    kErrFileNotFound = 23,
    kErrFormat = 25,
    kErrInitialized = 32,
    kErrInternal = 33,
    kErrInvalidHandle = 36,
    kErrInvalidParam = 37,
    kErrMemory = 43,
    kErrNotReady = 54,
    kErrOutputInit = 60,
    kErrUninitialized = 79,
    kErrUnsupported = 80,
};

// The text of a result code: 0 to 95 each have one, anything above
// "Unknown error.".
const char* ErrorString(int result);

struct Guid
{
    uint32_t data[4] = {0, 0, 0, 0};
    bool IsZero() const { return (data[0] | data[1] | data[2] | data[3]) == 0; }
    bool operator==(const Guid& other) const
    {
        return data[0] == other.data[0] && data[1] == other.data[1] && data[2] == other.data[2] && data[3] == other.data[3];
    }
};

// Speaker modes 1 (mono) to 7 (stereo-encoded surround); the number of
// output channels each mixes to.
enum SpeakerMode : int
{
    kSpeakerModeRaw = 0,
    kSpeakerModeMono = 1,
    kSpeakerModeStereo = 2,
    kSpeakerModeQuad = 3,
    kSpeakerModeSurround = 4,
    kSpeakerMode5Point1 = 5,
    kSpeakerMode7Point1 = 6,
    kSpeakerModeSrs51Matrix = 7,
};
int SpeakerModeChannels(int mode);

enum OutputType : int
{
    kOutputAutoDetect = 0,
    kOutputNoSound = 2,
};

const uint32_t kVersion = 0x00044400;
const uint32_t kDefaultBufferLength = 1024;
const int kDefaultBufferCount = 4;
const int kDefaultSampleRate = 48000;
const int kMaxInputChannels = 8;

// One output driver the headless device offers.
struct DriverInfo
{
    std::string name;
    Guid guid;
    int speakerMode = kSpeakerModeStereo;
    uint32_t caps = 0;
};

class System;

// The one headless output device every system plays into. Tests replace
// its driver list, make the next inits fail, refuse rates and announce a
// changed device list (delivered to each system's callback in its update).
//
// Each initialised system that sounds (any output but the no-sound one)
// plays into the device from its first block on; the device sums the
// systems' blocks frame by frame and hands the sink the frames every one
// of them has reached. One system alone passes its blocks straight
// through. A system that falls behind the others by more than
// kMaxLagFrames is late: the frames it missed are silent for it. Blocks
// come in on the systems' mix threads (under the device's lock).
class OutputDevice
{
public:
    static OutputDevice& Get();

    std::vector<DriverInfo> drivers;
    // Inits left to fail with kErrOutputInit (counted down by each, the
    // no-sound output's too).
    int failingInits = 0;
    // Selecting a driver through setDriver fails with kErrOutputInit while set.
    bool failDriverSelection = false;
    // Rates setSoftwareFormat refuses with kErrInvalidParam (besides the
    // ones outside 8,000 to 192,000 Hz).
    std::vector<int> refusedRates;
    // Channel positions left to refuse with kErrNotReady (a stream that is
    // not ready to seek), counted down by each.
    int notReadyPositions = 0;
    // Non-blocking opens stay loading for ever while set.
    bool stallNonBlockingOpens = false;
    // Setting a debug level answers kErrUnsupported while set.
    bool debugOutputUnsupported = false;
    // Set by the tests: each system's next update delivers the device-list
    // callback once.
    void AnnounceDeviceListChange() { ++m_ListChanges; }
    uint64_t ListChangeCount() const { return m_ListChanges; }

    // Where the summed output goes: interleaved float frames of the given
    // channel count at the given rate (null drops the output). The format
    // is the one of the first system that plays into a device with nothing
    // waiting; another system's blocks are mapped to its channels, and
    // those of a system at another rate are not heard beside it.
    std::function<void(const float* frames, uint32_t frameCount, int channels, int rate)> sink;

    // Frames handed to the sink so far.
    uint64_t FramesOut() const;
    // Has the systems that play into the device mix blocks, the one that
    // lags most first, until the sink has had `frames` frames in all
    // (nothing when no system plays). The systems' own thread only.
    void MixUntil(uint64_t frames);
    // How far one system may run ahead of another.
    static constexpr uint64_t kMaxLagFrames = 16384;

    // Back to one driver ("Headless output", its fixed GUID), no failures.
    void ResetToDefaults();

private:
    friend class System;
    OutputDevice();
    void Join(System* system);
    void Leave(System* system);
    void Submit(System* system, const float* frames, uint32_t count, int channels, int rate);
    void EmitLocked();

    struct Lane
    {
        System* system;
        uint64_t written; // the device frame after its last one
    };
    uint64_t m_ListChanges = 0;
    mutable std::mutex m_Mutex;
    std::vector<Lane> m_Lanes;
    // The frames from m_Emitted on that some system has reached, summed.
    std::vector<float> m_Pending;
    uint64_t m_Emitted = 0;
    int m_Channels = 2;
    int m_Rate = kDefaultSampleRate;
};

// Memory. Once installed, the layer's objects, sample data and mix buffers
// are allocated through the caller's callbacks, each block with its type
// (one of MemoryType); anything else of the layer uses the process's
// allocator. The callbacks are called from any thread of the layer (the mix
// thread included). Installing answers kErrInitialized while blocks from the
// callbacks in place are still allocated (the same callbacks again are kOk);
// blocks of the process's allocator may stay out (each block goes back to
// the allocator it came from).
enum MemoryType : uint32_t
{
    kMemoryTypeNormal = 1,       // systems, groups, channels, units, sounds
    kMemoryTypeStreamFile = 2,   // a stream's file buffer
    kMemoryTypeStreamDecode = 3, // a stream's decode buffer
    kMemoryTypeSampleData = 4,   // decoded samples
    kMemoryTypeDSPBuffer = 5,    // a unit's mix buffer
    kMemoryTypePlugin = 6,       // plug-in units' own data
    kMemoryTypePersistent = 7,   // blocks that live as long as the system
    kMemoryTypeSecondary = 8,    // scratch blocks
};
using MemoryAllocCallback = void* (*)(unsigned int size, uint32_t type, const char* source);
using MemoryReallocCallback = void* (*)(void* block, unsigned int size, uint32_t type, const char* source);
using MemoryFreeCallback = void (*)(void* block, uint32_t type, const char* source);
// All three, or all null for the process's allocator.
Result Memory_Initialize(MemoryAllocCallback alloc, MemoryReallocCallback realloc, MemoryFreeCallback free);
// Blocks and bytes allocated through the layer now (either allocator).
void Memory_GetStats(uint64_t* blocks, uint64_t* bytes);

namespace memoryinternal
{
void* Allocate(size_t size, uint32_t type);
void Free(void* block, uint32_t type);
} // namespace memoryinternal

// A standard allocator over the layer's memory, for one memory type.
template <class T, uint32_t Type>
struct LayerAllocator
{
    using value_type = T;
    template <class U>
    struct rebind
    {
        using other = LayerAllocator<U, Type>;
    };
    LayerAllocator() = default;
    template <class U>
    LayerAllocator(const LayerAllocator<U, Type>&) {}
    T* allocate(size_t count)
    {
        if (count > static_cast<size_t>(0xffffffffu) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(memoryinternal::Allocate(count * sizeof(T), Type));
    }
    void deallocate(T* block, size_t) { memoryinternal::Free(block, Type); }
    template <class U>
    bool operator==(const LayerAllocator<U, Type>&) const { return true; }
    template <class U>
    bool operator!=(const LayerAllocator<U, Type>&) const { return false; }
};
using SampleVector = std::vector<float, LayerAllocator<float, kMemoryTypeSampleData>>;

// The layer's objects allocate their storage through the layer's memory.
#define DOROD_LOWLEVEL_OBJECT_MEMORY() \
public: \
    static void* operator new(size_t size) { return memoryinternal::Allocate(size, kMemoryTypeNormal); } \
    static void operator delete(void* block) { memoryinternal::Free(block, kMemoryTypeNormal); } \
private:

// Debug output: the layer keeps the level it is given (it writes no debug
// output of its own). A layer built without debug output answers
// kErrUnsupported to setting one (OutputDevice::debugOutputUnsupported).
Result Debug_SetLevel(uint32_t level);
Result Debug_GetLevel(uint32_t* level);

class System;
class ChannelGroup;
class Channel;
class Sound;
class DSP;

// Callbacks.
enum SystemCallbackType : int
{
    kSystemCallbackDeviceListChanged = 0,
};
using SystemCallback = Result (*)(System* system, int type, void* commandData1, void* commandData2);
// Attenuation of a 3D channel at distance (the layer itself applies none).
using RolloffCallback = float (*)(Channel* channel, float distance);
using ChannelCallback = Result (*)(Channel* channel, int type, void* commandData1, void* commandData2);
enum ChannelCallbackType : int
{
    kChannelCallbackEnd = 0,
};

// File access for sounds opened by name.
using FileOpenCallback = Result (*)(const char* name, int unicode, unsigned int* fileSize, void** handle, void** userData);
using FileCloseCallback = Result (*)(void* handle, void* userData);
using FileReadCallback = Result (*)(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead, void* userData);
using FileSeekCallback = Result (*)(void* handle, unsigned int pos, void* userData);

// The state handed to a DSP's read callback.
struct DSPState
{
    DSP* instance = nullptr;
    void* pluginData = nullptr;
};
using DSPReadCallback = Result (*)(DSPState* state, float* inBuffer, float* outBuffer, unsigned int length, int inChannels, int outChannels);
using DSPCreateCallback = Result (*)(DSPState* state);
using DSPReleaseCallback = Result (*)(DSPState* state);
using DSPResetCallback = Result (*)(DSPState* state);
using DSPSetPositionCallback = Result (*)(DSPState* state, unsigned int position);
using DSPSetParamCallback = Result (*)(DSPState* state, int index, float value);
using DSPGetParamCallback = Result (*)(DSPState* state, int index, float* value, char* valueText);

struct DSPParameterDesc
{
    float min = 0.0f;
    float max = 0.0f;
    float defaultValue = 0.0f;
    char name[16] = {};
    char label[16] = {};
    const char* description = nullptr;
};

// A custom unit. userData becomes the unit's user data (getUserData) and
// the state's plug-in data.
struct DSPDescription
{
    char name[32] = {};
    uint32_t version = 0;
    int channels = 0;
    DSPCreateCallback create = nullptr;
    DSPReleaseCallback release = nullptr;
    DSPResetCallback reset = nullptr;
    DSPReadCallback read = nullptr;
    DSPSetPositionCallback setPosition = nullptr;
    int numParameters = 0;
    const DSPParameterDesc* paramDesc = nullptr;
    DSPSetParamCallback setParameter = nullptr;
    DSPGetParamCallback getParameter = nullptr;
    void* userData = nullptr;
};

enum DSPType : int
{
    kDSPTypeUnknown = 0,
    kDSPTypeMixer = 1,
};

// Sound modes (combinable bits).
enum Mode : uint32_t
{
    kModeDefault = 0x00000000,
    kModeLoopOff = 0x00000001,
    kModeLoopNormal = 0x00000002,
    kModeLoopBidi = 0x00000004,
    kMode2D = 0x00000008,
    kMode3D = 0x00000010,
    kModeCreateStream = 0x00000080,
    kModeCreateSample = 0x00000100,
    kModeCreateCompressedSample = 0x00000200,
    kModeOpenUser = 0x00000400,
    kModeOpenMemory = 0x00000800,
    kModeOpenRaw = 0x00001000,
    kModeOpenOnly = 0x00002000,
    kModeHardware = 0x00000020,
    kModeSoftware = 0x00000040,
    kModeAccurateTime = 0x00004000,
    kModeMpegSearch = 0x00008000,
    kModeNonBlocking = 0x00010000,
    kModeIgnoreTags = 0x02000000,
};

enum SoundType : int
{
    kSoundTypeUnknown = 0,
    kSoundTypeIt = 10,
    kSoundTypeMod = 12,
    kSoundTypeMpeg = 13,
    kSoundTypeS3m = 17,
    kSoundTypeXm = 21,
    kSoundTypeOggVorbis = 14,
    kSoundTypeRaw = 16,
    kSoundTypeWav = 20,
    kSoundTypeContainer = 8,
};

enum OpenState : int
{
    kOpenStateReady = 0,
    kOpenStateLoading = 1,
    kOpenStateError = 2,
};

enum TimeUnit : uint32_t
{
    kTimeUnitMs = 1,
    kTimeUnitPcm = 2,
    kTimeUnitPcmBytes = 4,
    kTimeUnitRawBytes = 8,
};

enum DelayType : int
{
    kDelayEndMs = 0,
    kDelayDSPClockStart = 1,
    kDelayDSPClockEnd = 2,
    kDelayDSPClockPause = 3,
};

// Extra facts for createSound (only the fields the engine sets).
struct CreateSoundExInfo
{
    int cbsize = 216;
    unsigned int length = 0;       // bytes of memory, or of the file slice
    unsigned int fileOffset = 0;   // where the slice starts in the file
    int numChannels = 0;           // raw PCM
    int defaultFrequency = 0;      // raw PCM
    int format = 0;                // raw PCM: 2 = 16-bit
    int suggestedSoundType = kSoundTypeUnknown;
    unsigned int decodeBufferSize = 0; // a stream's decode buffer (bytes; kept)
    int subsound = -1;             // which sub-sound of a container to open
    FileOpenCallback userOpen = nullptr;
    FileCloseCallback userClose = nullptr;
    FileReadCallback userRead = nullptr;
    FileSeekCallback userSeek = nullptr;
    void* fileUserData = nullptr;
};

struct Vector
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

class DSP
{
    DOROD_LOWLEVEL_OBJECT_MEMORY()
public:
    Result getNumInputs(int* count) const;
    Result getNumOutputs(int* count) const;
    Result getInput(int index, DSP** input) const;
    Result getOutput(int index, DSP** output) const;
    // Connects input into this unit with the given mix level.
    Result addInput(DSP* input, float mix = 1.0f);
    // The mix level of the connection from input into this unit
    // (kErrInvalidParam when input is not one of its inputs).
    Result setInputMix(DSP* input, float mix);
    Result getInputMix(DSP* input, float* mix) const;
    Result disconnectFrom(DSP* other);
    Result disconnectAll(bool inputs, bool outputs);
    Result getInfo(char* name, int nameSize) const;
    Result setBypass(bool bypass);
    Result getBypass(bool* bypass) const;
    Result setActive(bool active);
    Result getActive(bool* active) const;
    Result setUserData(void* data);
    Result getUserData(void** data) const;
    Result setParameter(int index, float value);
    Result getParameter(int index, float* value, char* valueText, int valueTextSize);
    Result getNumParameters(int* count) const;
    Result reset();
    Result remove();
    Result release();

private:
    friend class System;
    friend class ChannelGroup;
    friend class Channel;
    friend struct MixerAccess;
    DSP() = default;
    ~DSP() = default;
    struct Connection
    {
        DSP* unit;
        float mix;
    };
    System* m_System = nullptr;
    std::string m_Name;
    DSPDescription m_Description;
    DSPState m_State;
    int m_Kind = 0; // 0 custom, 1 mixer, 2 group fader, 3 channel, 4 output
    ChannelGroup* m_Group = nullptr;
    Channel* m_Channel = nullptr;
    std::vector<Connection> m_Inputs;
    std::vector<DSP*> m_Outputs;
    std::vector<float, LayerAllocator<float, kMemoryTypeDSPBuffer>> m_Buffer;
    uint64_t m_MixedBlock = ~0ull;
    bool m_TookInput = false; // this block is its one input's, taken over
    bool m_Bypass = false;
    bool m_Active = true;
    void* m_UserData = nullptr;
};

class ChannelGroup
{
    DOROD_LOWLEVEL_OBJECT_MEMORY()
public:
    // Makes group a child of this one (leaving its old parent).
    Result addGroup(ChannelGroup* group);
    // Inserts dsp above the group's head: it becomes the head.
    Result addDSP(DSP* dsp);
    Result getDSPHead(DSP** dsp) const;
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    Result setPitch(float pitch);
    Result getPitch(float* pitch) const;
    Result setMute(bool mute);
    Result getMute(bool* mute) const;
    Result setPaused(bool paused);
    Result getPaused(bool* paused) const;
    // The product of the volumes (and mutes) of this group and its parents,
    // each times its own audibility factor (1 unless set): what the voice
    // count weighs channels by, the mix itself does not use it.
    Result getAudibilityFactor(float* factor) const;
    Result setAudibilityFactor(float factor);
    Result getName(char* name, int size) const;
    Result getNumGroups(int* count) const;
    Result getGroup(int index, ChannelGroup** group) const;
    // The channels playing straight into this group (not its subgroups).
    Result getNumChannels(int* count) const;
    Result getChannel(int index, Channel** channel) const;
    Result getParentGroup(ChannelGroup** parent) const;
    Result release();

private:
    friend class System;
    friend class Channel;
    friend class DSP;
    friend struct MixerAccess;
    ChannelGroup() = default;
    ~ChannelGroup() = default;
    System* m_System = nullptr;
    std::string m_Name;
    DSP* m_Fader = nullptr; // the group's own unit: sums its inputs
    DSP* m_Head = nullptr;  // top of its chain
    ChannelGroup* m_Parent = nullptr;
    std::vector<ChannelGroup*> m_Children;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    float m_AudibilityFactor = 1.0f;
    bool m_Mute = false;
    bool m_Paused = false;
    bool m_IsMaster = false;
};

class Sound
{
    DOROD_LOWLEVEL_OBJECT_MEMORY()
public:
    Result getLength(unsigned int* length, uint32_t unit) const;
    Result getFormat(int* type, int* channels) const;
    Result getDefaults(float* frequency, int* priority) const;
    Result getMode(uint32_t* mode) const;
    Result setMode(uint32_t mode);
    Result setLoopPoints(unsigned int start, uint32_t startUnit, unsigned int end, uint32_t endUnit);
    Result getLoopPoints(unsigned int* start, uint32_t startUnit, unsigned int* end, uint32_t endUnit) const;
    Result getNumSubSounds(int* count) const;
    Result getSubSound(int index, Sound** sub);
    Result getOpenState(int* state) const;
    Result setUserData(void* data);
    Result getUserData(void** data) const;
    Result release();

    // Samples of the sound: interleaved float frames.
    const SampleVector& frames() const { return m_Frames; }
    int channelCount() const { return m_Channels; }

private:
    friend class System;
    friend class Channel;
    friend struct MixerAccess;
    Sound() = default;
    ~Sound() = default;
    System* m_System = nullptr;
    SampleVector m_Frames;
    int m_Channels = 1;
    int m_Rate = kDefaultSampleRate;
    int m_Type = kSoundTypeUnknown;
    uint32_t m_Mode = 0;
    unsigned int m_LoopStart = 0;
    unsigned int m_LoopEnd = 0;
    void* m_UserData = nullptr;
    std::vector<Sound*> m_SubSounds;
    Sound* m_Parent = nullptr;
    int m_PlayingChannels = 0;
};

class Channel
{
    DOROD_LOWLEVEL_OBJECT_MEMORY()
public:
    Result stop();
    Result setPaused(bool paused);
    Result getPaused(bool* paused) const;
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    Result setFrequency(float frequency);
    Result getFrequency(float* frequency) const;
    // -1 left to 1 right, constant power.
    Result setPan(float pan);
    Result getPan(float* pan) const;
    Result setMute(bool mute);
    Result setPriority(int priority);
    Result setPosition(unsigned int position, uint32_t unit);
    Result getPosition(unsigned int* position, uint32_t unit) const;
    Result setMode(uint32_t mode);
    Result setLoopCount(int count);
    Result setLoopPoints(unsigned int start, uint32_t startUnit, unsigned int end, uint32_t endUnit);
    Result setDelay(int type, unsigned int hi, unsigned int lo);
    Result getDelay(int type, unsigned int* hi, unsigned int* lo) const;
    Result set3DAttributes(const Vector* position, const Vector* velocity);
    Result set3DMinMaxDistance(float minDistance, float maxDistance);
    Result set3DPanLevel(float level);
    Result set3DSpread(float angle);
    Result setChannelGroup(ChannelGroup* group);
    Result getChannelGroup(ChannelGroup** group) const;
    Result setCallback(ChannelCallback callback);
    Result setUserData(void* data);
    Result getUserData(void** data) const;
    Result isPlaying(bool* playing) const;
    Result isVirtual(bool* isVirtual) const;
    Result getCurrentSound(Sound** sound) const;
    // The top of the channel's chain: its own unit, or the last unit added.
    Result getDSPHead(DSP** dsp) const;
    // Inserts dsp above the channel's head: the channel's sound passes
    // through it into the group. It leaves the chain when removed or
    // released, or when the channel ends.
    Result addDSP(DSP* dsp);

private:
    friend class System;
    friend class ChannelGroup;
    friend class Sound;
    friend class DSP;
    friend struct MixerAccess;
    Channel() = default;
    ~Channel() = default;
    System* m_System = nullptr;
    Sound* m_Sound = nullptr;
    DSP* m_SourceDSP = nullptr; // the unit it plays (playDSP), instead of a sound
    std::vector<float> m_SourceFrames; // the unit's frames read ahead of the mix
    ChannelGroup* m_Group = nullptr;
    DSP* m_Unit = nullptr;
    DSP* m_Head = nullptr; // a unit added above m_Unit, or null
    double m_Position = 0.0; // frames into the sound (into the frames read ahead)
    float m_Volume = 1.0f;
    float m_Frequency = 48000.0f;
    float m_Pan = 0.0f;
    float m_PanLevel3D = 1.0f;
    float m_Spread = 0.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 10000.0f;
    Vector m_Position3D;
    Vector m_Velocity3D;
    int m_Priority = 128;
    int m_LoopCount = -1;
    uint32_t m_Mode = 0;
    unsigned int m_LoopStart = 0;
    unsigned int m_LoopEnd = 0;
    uint64_t m_StartClock = 0;
    uint64_t m_EndClock = 0;
    bool m_Paused = false;
    bool m_Mute = false;
    bool m_Playing = true;
    bool m_Ended = false;
    bool m_Virtual = false; // beyond the real voices in the last block
    ChannelCallback m_Callback = nullptr;
    void* m_UserData = nullptr;
};

class System
{
    DOROD_LOWLEVEL_OBJECT_MEMORY()
public:
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    Result setOutput(int type);
    Result getOutput(int* type) const;
    Result getNumDrivers(int* count) const;
    Result getDriver(int* driver) const;
    Result setDriver(int driver);
    Result getDriverInfo(int driver, char* name, int nameSize, Guid* guid) const;
    Result getDriverCaps(int driver, uint32_t* caps, int* minFrequency, int* maxFrequency, int* speakerMode) const;
    Result setSpeakerMode(int mode);
    Result getSpeakerMode(int* mode) const;
    Result setDSPBufferSize(unsigned int length, int count);
    Result getDSPBufferSize(unsigned int* length, int* count) const;
    Result setSoftwareFormat(int rate, int format, int outputChannels, int maxInputChannels, int resampler);
    Result getSoftwareFormat(int* rate, int* format, int* outputChannels, int* maxInputChannels, int* resampler, int* bits) const;
    Result setSoftwareChannels(int count);
    Result getSoftwareChannels(int* count) const;
    Result setStreamBufferSize(unsigned int size, uint32_t unit);
    Result setFileSystem(FileOpenCallback open, FileCloseCallback close, FileReadCallback read, FileSeekCallback seek, int blockAlign);
    Result setCallback(SystemCallback callback);
    Result set3DRolloffCallback(RolloffCallback callback);
    Result set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale) const;
    Result set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity, const Vector* forward, const Vector* up);
    Result get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward, Vector* up) const;
    Result getVersion(uint32_t* version) const;
    // flags: kInitMixOnCallingThread keeps every block's mix on the thread
    // that calls update (no mix thread).
    static constexpr uint32_t kInitMixOnCallingThread = 0x80000000u;
    Result init(int maxChannels, uint32_t flags, void* extraDriverData);
    Result close();
    Result release();
    // Mixes the blocks that the time advanced since the last update makes
    // due (see advanceTime), delivers the pending callbacks and frees
    // finished channels.
    Result update();
    // Makes seconds of output due, carried in whole blocks (the fraction
    // waits for the next call).
    void advanceTime(double seconds);
    // Mixes count blocks at once (whatever time says).
    Result mixBlocks(int count);
    // True on this system's mix thread (inside a DSP read callback).
    bool isMixThread() const;
    Result getDSPClock(unsigned int* hi, unsigned int* lo) const;
    Result getMasterChannelGroup(ChannelGroup** group);
    Result createChannelGroup(const char* name, ChannelGroup** group);
    Result createDSP(const DSPDescription* description, DSP** dsp);
    Result createDSPByType(int type, DSP** dsp);
    // name is a path, or the bytes in memory with kModeOpenMemory (length
    // in info).
    Result createSound(const char* nameOrData, uint32_t mode, CreateSoundExInfo* info, Sound** sound);
    Result createStream(const char* nameOrData, uint32_t mode, CreateSoundExInfo* info, Sound** sound);
    Result playSound(int channelId, Sound* sound, bool paused, Channel** channel);
    // Plays a custom unit as a channel's source (taken out of any chain
    // first): the unit's read callback gives the channel's frames, at the
    // channel's frequency (the system's rate at first), until the channel
    // is stopped or the unit removed or released.
    Result playDSP(int channelId, DSP* dsp, bool paused, Channel** channel);
    Result getChannelsPlaying(int* count) const;
    Result setUserData(void* data);
    Result getUserData(void** data) const;

    bool IsInitialized() const { return m_Initialized; }

private:
    friend Result System_Create(System** system);
    friend class DSP;
    friend class ChannelGroup;
    friend class Channel;
    friend class Sound;
    friend struct MixerAccess;
    System();
    void MixOneBlock();
    // Has the mix thread mix count blocks and waits for them (inline while
    // no mix thread runs).
    void MixOnMixThread(uint64_t count);
    void StartMixThread();
    void StopMixThread();
    void MixThreadLoop();
    void FreeObjects();
    Result ReadFileBytes(const char* name, const CreateSoundExInfo* info, std::vector<uint8_t>& bytes);
    Result DecodeInto(const uint8_t* bytes, size_t size, uint32_t mode, const CreateSoundExInfo* info, Sound& sound);

    int m_Output = kOutputAutoDetect;
    int m_Driver = 0;
    int m_SpeakerMode = kSpeakerModeStereo;
    unsigned int m_BufferLength = kDefaultBufferLength;
    int m_BufferCount = kDefaultBufferCount;
    int m_Rate = kDefaultSampleRate;
    int m_MaxInputChannels = 6;
    int m_SoftwareChannels = 64;
    int m_MaxChannels = 0;
    unsigned int m_StreamBufferSize = 16384;
    bool m_Initialized = false;
    bool m_PlaysIntoDevice = false;
    SystemCallback m_Callback = nullptr;
    RolloffCallback m_Rolloff = nullptr;
    FileOpenCallback m_FileOpen = nullptr;
    FileCloseCallback m_FileClose = nullptr;
    FileReadCallback m_FileRead = nullptr;
    FileSeekCallback m_FileSeek = nullptr;
    float m_DopplerScale = 1.0f;
    float m_DistanceFactor = 1.0f;
    float m_RolloffScale = 1.0f;
    Vector m_ListenerPosition, m_ListenerVelocity, m_ListenerForward{0, 0, 1}, m_ListenerUp{0, 1, 0};
    uint64_t m_Clock = 0;
    uint64_t m_BlocksMixed = 0;
    double m_DueSeconds = 0.0;
    uint64_t m_SeenListChanges = 0;
    void* m_UserData = nullptr;
    ChannelGroup* m_Master = nullptr;
    DSP* m_OutputUnit = nullptr;
    std::vector<ChannelGroup*> m_Groups;
    std::vector<DSP*> m_DSPs;
    std::vector<Sound*> m_Sounds;
    std::mutex m_SoundsMutex; // m_Sounds, which a second thread's opens join
    std::vector<Channel*> m_Channels;
    std::vector<Channel*> m_EndedChannels;
    std::vector<float> m_VirtualScratch;
    std::vector<float> m_ReadScratch; // a custom unit's input while its read runs

    // The mix thread and its hand-over: the caller sets the blocks asked
    // for and waits until the thread has set them back to 0. Each side
    // spins a little before it sleeps on the condition (the flags say who
    // sleeps, under the mutex, so a wake-up is never lost).
    std::thread m_MixThread;
    std::thread::id m_MixThreadId;
    std::mutex m_MixMutex;
    std::condition_variable m_MixCondition;
    std::atomic<uint64_t> m_MixRequested{0};
    std::atomic<bool> m_MixStop{false};
    bool m_MixThreadSleeping = false;
    bool m_CallerSleeping = false;
};

// The setters called for every channel every frame, inline.
inline Result Channel::setVolume(float volume)
{
    if (!m_Unit)
        return kErrInvalidHandle;
    m_Volume = volume >= 0.0f ? volume : 0.0f;
    return kOk;
}

inline Result Channel::setFrequency(float frequency)
{
    if (!m_Unit)
        return kErrInvalidHandle;
    if (!(frequency >= 0.0f) || frequency > 1.0e6f)
        return kErrInvalidParam;
    m_Frequency = frequency;
    return kOk;
}

inline Result Channel::set3DAttributes(const Vector* position, const Vector* velocity)
{
    if (!m_Unit)
        return kErrInvalidHandle;
    if (position)
        m_Position3D = *position;
    if (velocity)
        m_Velocity3D = *velocity;
    return kOk;
}

inline Result Channel::setPan(float pan)
{
    if (!m_Unit)
        return kErrInvalidHandle;
    m_Pan = pan == pan ? (pan < -1.0f ? -1.0f : pan > 1.0f ? 1.0f : pan) : 0.0f;
    return kOk;
}

inline Result Channel::setMute(bool mute)
{
    if (!m_Unit)
        return kErrInvalidHandle;
    m_Mute = mute;
    return kOk;
}

inline Result Channel::setPriority(int priority)
{
    if (!m_Unit)
        return kErrInvalidHandle;
    if (priority < 0 || priority > 256)
        return kErrInvalidParam;
    m_Priority = priority;
    return kOk;
}

inline Result Channel::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    if (!m_Unit)
        return kErrInvalidHandle;
    if (!(minDistance >= 0.0f) || !(maxDistance >= minDistance))
        return kErrInvalidParam;
    m_MinDistance = minDistance;
    m_MaxDistance = maxDistance;
    return kOk;
}

inline Result Channel::set3DPanLevel(float level)
{
    if (!m_Unit)
        return kErrInvalidHandle;
    m_PanLevel3D = level == level ? (level < 0.0f ? 0.0f : level > 1.0f ? 1.0f : level) : 1.0f;
    return kOk;
}

inline Result Channel::set3DSpread(float angle)
{
    if (!m_Unit)
        return kErrInvalidHandle;
    m_Spread = angle;
    return kOk;
}

inline Result Channel::isVirtual(bool* isVirtual) const
{
    if (!m_Unit)
        return kErrInvalidHandle;
    if (!isVirtual)
        return kErrInvalidParam;
    *isVirtual = m_Virtual;
    return kOk;
}

// The group tree's queries, walked by the mixers every update, inline.
inline Result ChannelGroup::getNumGroups(int* count) const
{
    if (!count)
        return kErrInvalidParam;
    *count = static_cast<int>(m_Children.size());
    return kOk;
}

inline Result ChannelGroup::getGroup(int index, ChannelGroup** group) const
{
    if (!group || index < 0 || static_cast<size_t>(index) >= m_Children.size())
        return kErrInvalidParam;
    *group = m_Children[static_cast<size_t>(index)];
    return kOk;
}

inline Result ChannelGroup::getNumChannels(int* count) const
{
    if (!count)
        return kErrInvalidParam;
    int found = 0;
    for (const DSP::Connection& connection : m_Fader->m_Inputs)
        found += connection.unit->m_Kind == 3 ? 1 : 0;
    *count = found;
    return kOk;
}

inline Result ChannelGroup::getChannel(int index, Channel** channel) const
{
    if (!channel)
        return kErrInvalidParam;
    for (const DSP::Connection& connection : m_Fader->m_Inputs)
        if (connection.unit->m_Kind == 3 && index-- == 0)
        {
            *channel = connection.unit->m_Channel;
            return kOk;
        }
    return kErrInvalidParam;
}

// Makes a system (not yet initialised; its output is the headless device).
Result System_Create(System** system);

// The sample-bank container a clip's resource holds: "DSBK", version 1, a
// count of 1 to 256 sub-sounds, then per sub-sound its codec (20 WAV,
// 14 Ogg Vorbis, 16 raw 16-bit PCM), channels (1 to 8), rate (1 to
// 384,000 Hz), offset and size of its bytes from the container's start,
// every field a little-endian u32 and every range after the table and inside
// the container. Opened under the container suggestion (kSoundTypeContainer).
struct SampleBankEntry
{
    uint32_t codec = kSoundTypeWav;
    uint32_t channels = 1;
    uint32_t rate = 48000;
    uint32_t offset = 0;
    uint32_t size = 0;
};
const uint32_t kSampleBankVersion = 1;
const uint32_t kSampleBankMaxEntries = 256;
// The table; false with the reason for anything not a sound container.
bool ReadSampleBankContainer(const uint8_t* bytes, size_t size, std::vector<SampleBankEntry>& entries, std::string& error);
// A container of the given sub-sounds' bytes (codec, channels and rate as
// given; offsets and sizes filled in).
std::vector<uint8_t> WriteSampleBankContainer(const std::vector<SampleBankEntry>& entries, const std::vector<std::vector<uint8_t>>& payloads);
} // namespace audiolowlevel

#undef DOROD_LOWLEVEL_OBJECT_MEMORY
