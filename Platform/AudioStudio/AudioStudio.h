// The audio middleware's studio interface, the least of its object model
// the game calls until the game's sound makes it sound: banks by name, each
// with its buses; a bus's channel group and its named effects; an effect's
// validity and its data parameters set from bytes (kept, and reported to
// the installed observer at each change); listener 0's 3D attributes.
//
// Handles are the objects' addresses; a handle is valid while its object
// belongs to the system (IsValid). Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

class Bus
{
public:
    explicit Bus(std::string path) : m_Path(std::move(path)) {}
    const std::string& Path() const { return m_Path; }
    // Null until a group is made for it (a bus with no mixer group yet).
    ChannelGroup* GetChannelGroup() const { return m_Group.get(); }
    ChannelGroup* MakeChannelGroup();

private:
    std::string m_Path;
    std::unique_ptr<ChannelGroup> m_Group;
};

class Bank
{
public:
    explicit Bank(std::string name) : m_Name(std::move(name)) {}
    const std::string& Name() const { return m_Name; }
    Bus* AddBus(const std::string& path);
    int32_t BusCount() const { return static_cast<int32_t>(m_Buses.size()); }
    Bus* GetBus(int32_t index) const;

private:
    std::string m_Name;
    std::vector<std::unique_ptr<Bus>> m_Buses;
};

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
    int32_t BankCount() const { return static_cast<int32_t>(m_Banks.size()); }
    Bank* GetBank(int32_t index) const;
    // Every bank, bus and effect gone; the listeners back at rest; no
    // observer.
    void Reset();

    // Listener 0 only: false for any other index.
    bool GetListenerAttributes(int32_t listener, Attributes3D* out) const;
    bool SetListenerAttributes(int32_t listener, const Attributes3D& value);

    // Whether the handle is an effect of a loaded bank.
    bool IsValid(const Effect* effect) const;

    void SetDataObserver(DataObserver observer) { m_Observer = observer; }
    DataObserver Observer() const { return m_Observer; }

private:
    std::vector<std::unique_ptr<Bank>> m_Banks;
    Attributes3D m_Listener;
    DataObserver m_Observer = nullptr;
};
} // namespace audiostudio
