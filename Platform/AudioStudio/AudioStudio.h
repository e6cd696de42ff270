// The audio middleware's studio interface as a client of the low-level
// layer (Platform/AudioLowLevel): banks loaded from bank files (BankFile.h)
// or named empty, each with its buses; a bus's volume and mute, its channel
// group and named effects; an effect's validity and its data parameters set
// from bytes (kept, and reported to the installed observer at each change);
// events by path or ID, their instances (start, stop with fade-out or at
// once, pause, 3D attributes, parameters with linear automation of gain or
// pitch); listener 0's 3D attributes; the update that mixes a frame's time.
//
// The studio's core is a low-level system of its own, made at the first
// instance or update: each bus is a channel group of it (the master bus its
// master group) fed by a unit of its graph that mixes the bus's instances,
// so the events are heard on the layer's output device beside every other
// system's sound.
//
// Handles are the objects' addresses; a handle is valid while its object
// belongs to the system (IsValid): a released instance is freed by the
// update once it has stopped, an unloaded bank's events and instances at
// once. Everything runs on the main thread, but for the instances' mix,
// which runs on the core's mix thread while the update waits for it.
#pragma once

#include "Platform/AudioStudio/BankFile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace audiolowlevel
{
class ChannelGroup;
class DSP;
class System;
} // namespace audiolowlevel

namespace audiostudio
{
struct Vector3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// A listener's position, velocity and orientation.
struct Attributes3D
{
    Vector3 position, velocity;
    Vector3 forward{0.0f, 0.0f, 1.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
};

class Effect
{
public:
    explicit Effect(std::string name) : m_Name(std::move(name)) {}
    // The name cut to fit size - 1 characters and terminated (as the
    // middleware's fixed buffer of 32); nothing for a null or empty buffer.
    void GetName(char* buffer, size_t size) const;
    const std::string& Name() const { return m_Name; }
    // Parameter index's data, replaced by a copy of the bytes; false for a
    // negative index or null bytes with a length above 0.
    bool SetParameterData(int32_t index, const uint8_t* bytes, size_t length);
    // The data last set at index (empty when none), and how many sets it had.
    const std::vector<uint8_t>& ParameterData(int32_t index) const;
    int32_t SetCount(int32_t index) const;

private:
    std::string m_Name;
    std::map<int32_t, std::vector<uint8_t>> m_Data;
    std::map<int32_t, int32_t> m_Sets;
};

class ChannelGroup
{
public:
    Effect* AddEffect(const std::string& name);
    int32_t EffectCount() const { return static_cast<int32_t>(m_Effects.size()); }
    // Null outside 0 .. EffectCount() - 1.
    Effect* GetEffect(int32_t index) const;

private:
    std::vector<std::unique_ptr<Effect>> m_Effects;
};

enum Result : int32_t
{
    kResultOk = 0,
    kResultErrFileNotFound,
    kResultErrFileBad,
    kResultErrInvalidParam,
    kResultErrInvalidHandle,
    kResultErrEventNotFound,
    kResultErrNotFound
};

// In the middleware's order.
enum PlaybackState : int32_t
{
    kPlaybackPlaying = 0,
    kPlaybackSustaining,
    kPlaybackStopped,
    kPlaybackStarting,
    kPlaybackStopping
};

enum StopMode : int32_t
{
    kStopAllowFadeOut = 0,
    kStopImmediate
};

const uint32_t kMixRate = 48000;

class Bus
{
public:
    explicit Bus(std::string path, float volume = 1.0f) : m_Path(std::move(path)), m_Volume(volume) {}
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;
    const std::string& Path() const { return m_Path; }
    // Volume 0 or more (invalid otherwise); a muted bus passes nothing.
    // Both hold for the bus's group of the core.
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    Result setMute(bool muted);
    Result getMute(bool* muted) const;
    // The bus's group of the core and the unit feeding it with the bus's
    // instances (null while the core is not running; the unit also until
    // the bus has an instance).
    audiolowlevel::ChannelGroup* CoreGroup() const { return m_Core; }
    audiolowlevel::DSP* CoreUnit() const { return m_Unit; }
    // The core's group and unit for the bus, the group given its volume and
    // mute (null: the core has gone).
    void AttachCore(audiolowlevel::ChannelGroup* group, audiolowlevel::DSP* unit);
    // Null until a group is made for it (a bus with no mixer group yet).
    ChannelGroup* GetChannelGroup() const { return m_Group.get(); }
    ChannelGroup* MakeChannelGroup();

private:
    std::string m_Path;
    float m_Volume;
    bool m_Muted = false;
    std::unique_ptr<ChannelGroup> m_Group;
    audiolowlevel::ChannelGroup* m_Core = nullptr;
    audiolowlevel::DSP* m_Unit = nullptr;
};

class Bank;
class EventInstance;
class System;

// An event's sample as its bank holds it: the source bytes, decoded by
// loadSampleData (or by the first instance made).
struct BankSample
{
    SampleSource source;
    DecodedSample decoded;
    bool loaded = false;
    bool failed = false;
};

class EventDescription
{
public:
    EventDescription(Bank* bank, EventData data, Bus* bus) : m_Bank(bank), m_Data(std::move(data)), m_Bus(bus) {}
    const EventData& Data() const { return m_Data; }
    const std::string& Path() const { return m_Data.path; }
    Bank* GetBank() const { return m_Bank; }
    Bus* GetBus() const { return m_Bus; }
    bool Is3D() const { return m_Data.maxDistance > 0.0f; }
    Result createInstance(EventInstance** instance);

private:
    Bank* m_Bank;
    EventData m_Data;
    Bus* m_Bus;
};

class ParameterInstance
{
public:
    ParameterInstance(const ParameterData* data) : m_Data(data), m_Value(data->defaultValue) {}
    const ParameterData& Data() const { return *m_Data; }
    // Clamped to the parameter's range; a value that is not a number is
    // invalid.
    Result setValue(float value);
    Result getValue(float* value) const;
    // The parameter's factor on its target at its value.
    float Factor() const;

private:
    const ParameterData* m_Data;
    float m_Value;
};

class EventInstance
{
public:
    explicit EventInstance(const EventDescription* description);
    EventInstance(const EventInstance&) = delete;
    EventInstance& operator=(const EventInstance&) = delete;
    const EventDescription* Description() const { return m_Description; }
    // Starting until the next update, then playing from the event's start;
    // a started instance starts again.
    Result start();
    // With fade-out the instance is stopping over the event's fade-out time
    // (a starting one, or one without a fade-out time, stops at once).
    Result stop(StopMode mode);
    Result getPlaybackState(PlaybackState* state) const;
    Result setPaused(bool paused);
    Result getPaused(bool* paused) const;
    Result set3DAttributes(const Attributes3D& attributes);
    Result get3DAttributes(Attributes3D* attributes) const;
    Result getParameter(const std::string& name, ParameterInstance** parameter);
    // Freed by the update once stopped.
    Result release();
    bool Released() const { return m_Released; }

    // The mixer's side (System::update): starting becomes playing, and a
    // block of frames is added into stereo output (the bus's and the master
    // bus's gains are their groups'; its bus's unit calls it on the core's
    // mix thread).
    void BeginUpdate();
    void MixInto(float* stereo, uint32_t frames, const Attributes3D& listener);

private:
    enum class Stage
    {
        Idle,
        Starting,
        Playing,
        Stopping,
        Stopped
    };
    const EventDescription* m_Description;
    Stage m_Stage = Stage::Idle;
    bool m_Paused = false;
    bool m_Released = false;
    Attributes3D m_Attributes;
    std::vector<std::unique_ptr<ParameterInstance>> m_Parameters;
    // The event's timeline in output frames (advancing by the pitch).
    double m_Time = 0.0;
    // Output frames left of the fade-out, and its whole length.
    double m_FadeLeft = 0.0, m_FadeLength = 0.0;
};

class Bank
{
public:
    explicit Bank(std::string name) : m_Name(std::move(name)) {}
    // Its buses' groups and units leave the core.
    ~Bank();
    Bank(const Bank&) = delete;
    Bank& operator=(const Bank&) = delete;
    const std::string& Name() const { return m_Name; }
    Bus* AddBus(const std::string& path, float volume = 1.0f);
    int32_t BusCount() const { return static_cast<int32_t>(m_Buses.size()); }
    Bus* GetBus(int32_t index) const;
    // Takes a bank file's contents: its buses, samples and events.
    void Fill(BankData data);
    int32_t EventCount() const { return static_cast<int32_t>(m_Events.size()); }
    EventDescription* GetEvent(int32_t index) const;
    // Decodes every sample not yet decoded; a sample that does not decode is
    // logged, stays silent, and makes the result an error.
    Result loadSampleData();
    // The sample at index, decoded first when needed; null when it cannot be.
    const DecodedSample* Sample(uint32_t index);
    // Gone from the system with its events and their instances.
    Result unload();

private:
    std::string m_Name;
    std::vector<std::unique_ptr<Bus>> m_Buses;
    std::vector<std::unique_ptr<EventDescription>> m_Events;
    std::vector<BankSample> m_Samples;
};

// Hears each error the studio reports (a bank file or sample it refuses):
// the player puts them in its log; without one they go to standard error.
using ErrorReporter = void (*)(const std::string& message);

// Observes each data parameter set: the effect's name, the index and the
// bytes.
using DataObserver = void (*)(const std::string& effect, int32_t index, const std::vector<uint8_t>& bytes);

class System
{
public:
    // The process's studio system.
    static System& Get();

    // The loaded bank of that name, loaded (empty) when new.
    Bank* LoadBank(const std::string& name);
    // A bank file by its path (a bank loaded from the same path is given
    // again). A missing file or one that is not a whole bank is an error,
    // logged with the file and the reason.
    Result loadBankFile(const std::string& path, Bank** bank);
    // Sample data is decoded as it is asked for: nothing is left waiting.
    Result flushSampleLoading() { return kResultOk; }
    // "event:/..." paths to IDs; events by ID or path; buses by path ("bus:/"
    // is the master bus).
    Result lookupID(const std::string& path, Guid* id) const;
    Result getEventByID(const Guid& id, EventDescription** event) const;
    Result getEvent(const std::string& path, EventDescription** event) const;
    Result getBus(const std::string& path, Bus** bus);
    Bus& MasterBus() { return *m_Master; }

    // The time that passed (the frame's unscaled time) made due in the
    // core, which mixes the blocks it completes (the fraction carried; at
    // most a minute an update) into the output device. Starting instances
    // play from this update's blocks on; released ones that have stopped
    // are freed after it.
    Result update(double seconds);
    // The core: a stereo low-level system at 48,000 Hz (its default blocks
    // of 1,024 frames), made at the first call, null when it cannot start
    // (logged once) or after CloseCore. Tests mix its blocks directly.
    audiolowlevel::System* Core();
    // The core released, with every bus's group and unit, until Reset: the
    // player closes it before the engine shuts down.
    void CloseCore();
    // A block of the bus's instances added into stereo (its unit's read, on
    // the core's mix thread).
    void MixBus(const Bus* bus, float* stereo, uint32_t frames);

    // Instances are owned by the system from createInstance on.
    EventInstance* AddInstance(std::unique_ptr<EventInstance> instance);
    int32_t InstanceCount() const { return static_cast<int32_t>(m_Instances.size()); }
    bool IsValid(const EventInstance* instance) const;
    // Frees the instances of one bank's events (it is being unloaded).
    void DropInstancesOf(const Bank* bank);
    void RemoveBank(const Bank* bank);
    int32_t BankCount() const { return static_cast<int32_t>(m_Banks.size()); }
    Bank* GetBank(int32_t index) const;
    // Every bank, bus, effect and instance gone, the core closed (made
    // again when next needed); the master bus and the listeners back at
    // rest; no observer.
    void Reset();
    ~System();

    // Listener 0 only: false for any other index.
    bool GetListenerAttributes(int32_t listener, Attributes3D* out) const;
    bool SetListenerAttributes(int32_t listener, const Attributes3D& value);

    const Attributes3D& Listener() const { return m_Listener; }

    // The bus's group in the core, when it runs (new buses and the core's
    // start call it), and the unit mixing its instances into the group
    // (made with the bus's first instance).
    void AttachBus(Bus& bus);
    void AttachBusUnit(Bus& bus);
    // Whether the handle is an effect of a loaded bank.
    bool IsValid(const Effect* effect) const;

    void SetDataObserver(DataObserver observer) { m_Observer = observer; }
    // Kept by Reset.
    void SetErrorReporter(ErrorReporter reporter) { m_Reporter = reporter; }
    void ReportError(const std::string& message) const;
    DataObserver Observer() const { return m_Observer; }

private:
    std::vector<std::unique_ptr<Bank>> m_Banks;
    std::vector<std::unique_ptr<EventInstance>> m_Instances;
    std::unique_ptr<Bus> m_Master = std::make_unique<Bus>("bus:/");
    Attributes3D m_Listener;
    DataObserver m_Observer = nullptr;
    ErrorReporter m_Reporter = nullptr;
    audiolowlevel::System* m_Core = nullptr;
    bool m_CoreClosed = false;
};
} // namespace audiostudio
