/*
 * Holds banks, buses, effects and event instances, and plays the instances through the low-level
 * audio system. System owns the banks, the master bus and the instances, while a Bank owns its
 * buses, samples and event descriptions and calls back into System to attach buses and report
 * errors. Buses work without a core: they store volume and mute, and pass them on once AttachCore
 * gives them a group. When sound runs, the core calls StudioBusRead for a bus, which goes through
 * MixBus to the instances on that bus. After CloseCore, the core stays off until Reset.
 */
#include "Platform/AudioStudio/AudioStudio.h"

#include "Platform/AudioLowLevel/AudioLowLevel.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace audiostudio
{
void Effect::GetName(char* buffer, size_t size) const
{
    // A size of 0 must leave here, because size - 1 below would wrap around to a huge count.
    if (buffer == nullptr || size == 0)
        return;
    // One byte is kept for the terminator, so a long name is cut: "Reverb" into a buffer of 4
    // gives "Rev".
    const size_t n = m_Name.size() < size - 1 ? m_Name.size() : size - 1;
    std::memcpy(buffer, m_Name.data(), n);
    buffer[n] = '\0';
}

// Stores a copy of the bytes under the index, replacing what an earlier call left there. A null
// pointer is accepted with length 0 and stores an empty block, which still counts as a set.
bool Effect::SetParameterData(int32_t index, const uint8_t* bytes, size_t length)
{
    if (index < 0 || (bytes == nullptr && length > 0))
        return false;
    std::vector<uint8_t>& data = m_Data[index];
    data.assign(bytes, bytes + length);
    // Counts calls, not changes: sending the same bytes twice to index 3 makes SetCount(3) return
    // 2. A refused call is not counted.
    ++m_Sets[index];
    // The observer runs after the store, so it sees the new bytes.
    if (DataObserver observer = System::Get().Observer())
        observer(m_Name, index, data);
    return true;
}

const std::vector<uint8_t>& Effect::ParameterData(int32_t index) const
{
    // An index that was never set yields this shared empty vector, which outlives the call, so the
    // returned reference is valid and the lookup adds no entry.
    static const std::vector<uint8_t> kNone;
    auto it = m_Data.find(index);
    return it == m_Data.end() ? kNone : it->second;
}

int32_t Effect::SetCount(int32_t index) const
{
    auto it = m_Sets.find(index);
    return it == m_Sets.end() ? 0 : it->second;
}

Effect* ChannelGroup::AddEffect(const std::string& name)
{
    // Effects are held by pointer, so the address returned here stays the same when later
    // additions make the vector grow.
    m_Effects.push_back(std::make_unique<Effect>(name));
    return m_Effects.back().get();
}

Effect* ChannelGroup::GetEffect(int32_t index) const
{
    if (index < 0 || index >= EffectCount())
        return nullptr;
    return m_Effects[static_cast<size_t>(index)].get();
}

ChannelGroup* Bus::MakeChannelGroup()
{
    if (!m_Group)
        m_Group = std::make_unique<ChannelGroup>();
    return m_Group.get();
}

Result Bus::setVolume(float volume)
{
    // NaN, infinities and negative values are refused before anything changes. Zero is allowed and
    // there is no upper limit.
    if (!std::isfinite(volume) || volume < 0.0f)
        return kResultErrInvalidParam;
    m_Volume = volume;
    if (m_Core)
        m_Core->setVolume(volume);
    return kResultOk;
}

// Takes either pointer as null; two nulls detach the bus from the core. It releases nothing, so
// whoever detaches must first deal with the old group and unit.
void Bus::AttachCore(audiolowlevel::ChannelGroup* group, audiolowlevel::DSP* unit)
{
    m_Core = group;
    m_Unit = unit;
    if (m_Core)
    {
        // Settings made while there was no core are handed over now: a bus set to 0.5 beforehand
        // starts its group at 0.5.
        m_Core->setVolume(m_Volume);
        m_Core->setMute(m_Muted);
    }
}

Result Bus::getVolume(float* volume) const
{
    if (volume == nullptr)
        return kResultErrInvalidParam;
    *volume = m_Volume;
    return kResultOk;
}

Result Bus::setMute(bool muted)
{
    m_Muted = muted;
    if (m_Core)
        m_Core->setMute(muted);
    return kResultOk;
}

Result Bus::getMute(bool* muted) const
{
    if (muted == nullptr)
        return kResultErrInvalidParam;
    *muted = m_Muted;
    return kResultOk;
}

Bus* Bank::AddBus(const std::string& path, float volume)
{
    m_Buses.push_back(std::make_unique<Bus>(path, volume));
    // Does nothing while no core runs; Core() attaches such a bus when it starts. With a running
    // core the bus gets its group at once.
    System::Get().AttachBus(*m_Buses.back());
    return m_Buses.back().get();
}

Bank::~Bank()
{
    // The unit and group are released here if the bus still has them. When CloseCore has run
    // first, both pointers are already null and nothing is released a second time.
    for (const auto& bus : m_Buses)
    {
        if (audiolowlevel::DSP* unit = bus->CoreUnit())
            unit->release();
        if (audiolowlevel::ChannelGroup* group = bus->CoreGroup())
            group->release();
        bus->AttachCore(nullptr, nullptr);
    }
}

void Bank::Fill(BankData data)
{
    // Bus indexes in the data count from the data's own first bus. If the bank already holds 2
    // buses, event.bus 1 means m_Buses[3]. The buses must therefore be added before the events are
    // resolved.
    const size_t firstBus = m_Buses.size();
    for (const BusData& bus : data.buses)
        AddBus(bus.path, bus.volume);
    for (SampleSource& source : data.samples)
    {
        BankSample sample;
        sample.source = std::move(source);
        m_Samples.push_back(std::move(sample));
    }
    for (EventData& event : data.events)
    {
        // The bus is looked up before the event is moved from on the next line. An index other
        // than kMasterBus has to be below the number of buses in the data.
        Bus* bus = event.bus == kMasterBus ? &System::Get().MasterBus() : m_Buses[firstBus + event.bus].get();
        m_Events.push_back(std::make_unique<EventDescription>(this, std::move(event), bus));
    }
}

EventDescription* Bank::GetEvent(int32_t index) const
{
    if (index < 0 || index >= EventCount())
        return nullptr;
    return m_Events[static_cast<size_t>(index)].get();
}

// Decodes a sample on its first request and keeps the result. The pointer leads into m_Samples, so
// it holds until that vector grows or the bank is destroyed. An index out of range or a sample
// that failed to decode gives null.
const DecodedSample* Bank::Sample(uint32_t index)
{
    if (index >= m_Samples.size())
        return nullptr;
    BankSample& sample = m_Samples[index];
    if (!sample.loaded && !sample.failed)
    {
        std::string error;
        bool ok = false;
        if (sample.source.format == kSampleFormatWav)
            ok = DecodeWav(sample.source.bytes.data(), sample.source.bytes.size(), sample.decoded, error);
        else
            ok = DecodeOgg(sample.source.bytes.data(), sample.source.bytes.size(), sample.decoded, error);
        if (ok)
            sample.loaded = true;
        else
        {
            // Remembering the failure means later requests return null without decoding again or
            // repeating the report.
            sample.failed = true;
            const std::string message =
                "AudioStudio: " + m_Name + ": sample " + std::to_string(index) + " stays silent: " + error;
            System::Get().ReportError(message);
        }
    }
    return sample.loaded ? &sample.decoded : nullptr;
}

Result Bank::loadSampleData()
{
    Result result = kResultOk;
    // Carries on after a failure so the remaining samples still get decoded. With three samples
    // and a bad second one, the first and third are loaded and the result is kResultErrFileBad. A
    // bank without samples gives kResultOk.
    for (uint32_t i = 0; i < m_Samples.size(); ++i)
        if (Sample(i) == nullptr)
            result = kResultErrFileBad;
    return result;
}

Result Bank::unload()
{
    System& system = System::Get();
    // Instances go first, since they refer to event descriptions that this bank owns.
    system.DropInstancesOf(this);
    // This call destroys the bank it is running in, so nothing after it may touch a member, and
    // callers must drop their pointers to the bank, its buses and its events.
    system.RemoveBank(this);
    return kResultOk;
}

Bus* Bank::GetBus(int32_t index) const
{
    if (index < 0 || index >= BusCount())
        return nullptr;
    return m_Buses[static_cast<size_t>(index)].get();
}

System& System::Get()
{
    static System s_System;
    return s_System;
}

// Returns the bank of that name, or adds an empty one if there is none.
Bank* System::LoadBank(const std::string& name)
{
    for (const auto& bank : m_Banks)
        if (bank->Name() == name)
            return bank.get();
    m_Banks.push_back(std::make_unique<Bank>(name));
    return m_Banks.back().get();
}

Bank* System::GetBank(int32_t index) const
{
    if (index < 0 || index >= BankCount())
        return nullptr;
    return m_Banks[static_cast<size_t>(index)].get();
}

// Reads and parses the file fully before a Bank is created, so a failure leaves m_Banks unchanged
// and *bank null. The path becomes the bank's name.
Result System::loadBankFile(const std::string& path, Bank** bank)
{
    if (bank != nullptr)
        *bank = nullptr;
    // A bank already held under this name is returned as it is, without opening the file, and that
    // includes one made by LoadBank.
    for (const auto& loaded : m_Banks)
        if (loaded->Name() == path)
        {
            if (bank != nullptr)
                *bank = loaded.get();
            return kResultOk;
        }
    auto fail = [&](Result result, const std::string& reason) {
        const std::string message = "AudioStudio: bank file " + path + ": " + reason;
        ReportError(message);
        return result;
    };
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return fail(kResultErrFileNotFound, std::strerror(errno));
    // A bank is read whole; none is larger than this.
    const long kMaxBankFileSize = 512L * 1024 * 1024;
    // Stays at -1 if the seek fails, which the next check then treats as unreadable.
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    if (size < 0 || size > kMaxBankFileSize || std::fseek(file, 0, SEEK_SET) != 0)
    {
        std::fclose(file);
        return fail(kResultErrFileBad, size > kMaxBankFileSize ? "larger than a bank file can be" : "cannot be read");
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // An empty file skips the read, as data() of an empty vector may be null; ReadBankData then
    // decides about the zero bytes.
    const size_t read = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (read != bytes.size())
        return fail(kResultErrFileBad, "cannot be read whole");
    BankData data;
    std::string error;
    if (!ReadBankData(bytes.data(), bytes.size(), data, error))
        return fail(kResultErrFileBad, error);
    m_Banks.push_back(std::make_unique<Bank>(path));
    m_Banks.back()->Fill(std::move(data));
    if (bank != nullptr)
        *bank = m_Banks.back().get();
    return kResultOk;
}

Result System::lookupID(const std::string& path, Guid* id) const
{
    EventDescription* event = nullptr;
    // The path is resolved before id is checked, so an unknown path reports
    // kResultErrEventNotFound even when id is null.
    const Result result = getEvent(path, &event);
    if (result != kResultOk)
        return result;
    if (id == nullptr)
        return kResultErrInvalidParam;
    *id = event->Data().id;
    return kResultOk;
}

Result System::getEventByID(const Guid& id, EventDescription** event) const
{
    if (event == nullptr)
        return kResultErrInvalidParam;
    *event = nullptr;
    // Banks are searched in the order they were added, and the first match wins if two events
    // share an id.
    for (const auto& bank : m_Banks)
        for (int32_t i = 0; i < bank->EventCount(); ++i)
            if (bank->GetEvent(i)->Data().id == id)
            {
                *event = bank->GetEvent(i);
                return kResultOk;
            }
    return kResultErrEventNotFound;
}

Result System::getEvent(const std::string& path, EventDescription** event) const
{
    if (event == nullptr)
        return kResultErrInvalidParam;
    *event = nullptr;
    for (const auto& bank : m_Banks)
        for (int32_t i = 0; i < bank->EventCount(); ++i)
            if (bank->GetEvent(i)->Path() == path)
            {
                *event = bank->GetEvent(i);
                return kResultOk;
            }
    return kResultErrEventNotFound;
}

Result System::getBus(const std::string& path, Bus** bus)
{
    if (bus == nullptr)
        return kResultErrInvalidParam;
    *bus = nullptr;
    // The master bus is tested first, so a bank's bus with the same path would not be reached.
    if (path == m_Master->Path())
    {
        *bus = m_Master.get();
        return kResultOk;
    }
    for (const auto& bank : m_Banks)
        for (int32_t i = 0; i < bank->BusCount(); ++i)
            if (bank->GetBus(i)->Path() == path)
            {
                *bus = bank->GetBus(i);
                return kResultOk;
            }
    return kResultErrEventNotFound;
}

EventInstance* System::AddInstance(std::unique_ptr<EventInstance> instance)
{
    m_Instances.push_back(std::move(instance));
    // The core starts with the first instance; its bus's unit mixes it.
    if (Core() != nullptr)
        AttachBusUnit(*m_Instances.back()->Description()->GetBus());
    return m_Instances.back().get();
}

// Compares addresses without dereferencing the argument, so it can be asked about an instance that
// has already been dropped.
bool System::IsValid(const EventInstance* instance) const
{
    for (const auto& owned : m_Instances)
        if (owned.get() == instance)
            return instance != nullptr;
    return false;
}

void System::DropInstancesOf(const Bank* bank)
{
    std::vector<std::unique_ptr<EventInstance>> kept;
    for (auto& instance : m_Instances)
        if (instance->Description()->GetBank() != bank)
            kept.push_back(std::move(instance));
    // Kept instances were moved out above, so this assignment destroys the ones that belong to the
    // bank.
    m_Instances = std::move(kept);
}

void System::RemoveBank(const Bank* bank)
{
    for (size_t i = 0; i < m_Banks.size(); ++i)
        if (m_Banks[i].get() == bank)
        {
            m_Banks.erase(m_Banks.begin() + static_cast<std::ptrdiff_t>(i));
            // Leaves at once, because the erase has shifted the positions the loop relies on.
            return;
        }
}

void System::ReportError(const std::string& message) const
{
    if (m_Reporter != nullptr)
        m_Reporter(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}

void System::Reset()
{
    // Closing comes first so that the core stops using buses and instances before they are
    // destroyed. Instances are then cleared before the banks whose descriptions they refer to.
    CloseCore();
    m_Instances.clear();
    m_Banks.clear();
    m_Master = std::make_unique<Bus>("bus:/");
    m_Listener = Attributes3D{};
    m_Observer = nullptr;
    // Undoes the mark set by CloseCore, so the next call to Core() may start a fresh core.
    m_CoreClosed = false;
}

System::~System()
{
    CloseCore();
}

namespace
{
// A bus's unit: the block of its instances added to what its inputs gave
// (none).
audiolowlevel::Result StudioBusRead(audiolowlevel::DSPState* state, float* in, float* out, unsigned int length,
                                    int inChannels, int outChannels)
{
    std::memcpy(out, in, sizeof(float) * length * static_cast<size_t>(inChannels));
    // Instances are mixed for stereo blocks; with other channel counts the input passes through
    // alone.
    if (outChannels == 2 && inChannels == 2)
        System::Get().MixBus(static_cast<const Bus*>(state->pluginData), out, length);
    return audiolowlevel::kOk;
}
} // namespace

void System::AttachBus(Bus& bus)
{
    // An existing group is kept, so repeated calls are harmless and do not create a second one.
    if (m_Core == nullptr || bus.CoreGroup() != nullptr)
        return;
    audiolowlevel::ChannelGroup* group = nullptr;
    if (&bus == m_Master.get())
        m_Core->getMasterChannelGroup(&group);
    else
        m_Core->createChannelGroup(bus.Path().c_str(), &group);
    bus.AttachCore(group, nullptr);
}

// Gives the bus a unit that feeds its instances into the group, creating the group first if
// needed. It returns early once a unit exists, so AddInstance can call it for each new instance.
// If creating the unit fails, the bus keeps its group and the next instance on it tries again.
void System::AttachBusUnit(Bus& bus)
{
    AttachBus(bus);
    audiolowlevel::ChannelGroup* group = bus.CoreGroup();
    if (group == nullptr || bus.CoreUnit() != nullptr)
        return;
    audiolowlevel::DSP* head = nullptr;
    audiolowlevel::DSP* unit = nullptr;
    audiolowlevel::DSPDescription description;
    std::snprintf(description.name, sizeof(description.name), "%s", "Studio bus");
    description.channels = 2;
    description.read = &StudioBusRead;
    // The core holds this address for the callback, so the bus must outlive its unit.
    description.userData = &bus;
    if (group->getDSPHead(&head) != audiolowlevel::kOk || m_Core->createDSP(&description, &unit) != audiolowlevel::kOk)
        return;
    head->addInput(unit);
    bus.AttachCore(group, unit);
}

void System::MixBus(const Bus* bus, float* stereo, uint32_t frames)
{
    // Each matching instance adds to the same buffer, so two instances on one bus are heard
    // together.
    for (const auto& instance : m_Instances)
        if (instance->Description()->GetBus() == bus)
            instance->MixInto(stereo, frames, m_Listener);
}

// Starts the core on first use and returns the same one afterwards. It gives null once the core is
// closed or has failed to start.
audiolowlevel::System* System::Core()
{
    if (m_Core != nullptr || m_CoreClosed)
        return m_Core;
    audiolowlevel::System* core = nullptr;
    audiolowlevel::System_Create(&core);
    // Under ThreadSanitizer the core mixes on the calling thread, as the
    // engine's system does there: the collector cannot stop a thread the
    // sanitizer holds in a wait.
#if defined(DOROD_TSAN)
    const uint32_t flags = audiolowlevel::System::kInitMixOnCallingThread;
#else
    const uint32_t flags = 0;
#endif
    const audiolowlevel::Result result = core->init(256, flags, nullptr);
    if (result != audiolowlevel::kOk)
    {
        core->release();
        // Stops later calls from trying again and reporting the same error; Reset clears it.
        m_CoreClosed = true;
        ReportError(std::string("AudioStudio: the studio's sound cannot start: ") + audiolowlevel::ErrorString(result));
        return nullptr;
    }
    // Must be set before the loops below, because AttachBus does nothing while m_Core is null.
    m_Core = core;
    AttachBus(*m_Master);
    for (const auto& bank : m_Banks)
        for (int32_t i = 0; i < bank->BusCount(); ++i)
            AttachBus(*bank->GetBus(i));
    // Units go to buses that have instances; other buses have just a group until AddInstance needs
    // more.
    for (const auto& instance : m_Instances)
        AttachBusUnit(*instance->Description()->GetBus());
    return m_Core;
}

void System::CloseCore()
{
    // Set even when no core was running, so that a later Core() call cannot start one.
    m_CoreClosed = true;
    if (m_Core == nullptr)
        return;
    // The groups and units go with the core.
    m_Master->AttachCore(nullptr, nullptr);
    for (const auto& bank : m_Banks)
        for (int32_t i = 0; i < bank->BusCount(); ++i)
            bank->GetBus(i)->AttachCore(nullptr, nullptr);
    // Buses are detached and m_Core is cleared before the release, so no bus is left pointing at a
    // group or unit that is gone.
    audiolowlevel::System* core = m_Core;
    m_Core = nullptr;
    core->release();
}

bool System::GetListenerAttributes(int32_t listener, Attributes3D* out) const
{
    // There is a single listener, number 0; other numbers are refused and leave the output
    // untouched.
    if (listener != 0 || out == nullptr)
        return false;
    *out = m_Listener;
    return true;
}

bool System::SetListenerAttributes(int32_t listener, const Attributes3D& value)
{
    if (listener != 0)
        return false;
    m_Listener = value;
    return true;
}

// Searches by address through the buses of the loaded banks and never dereferences the argument,
// so a pointer to an effect that went with its bank can be passed.
bool System::IsValid(const Effect* effect) const
{
    if (effect == nullptr)
        return false;
    for (const auto& bank : m_Banks)
        for (int32_t b = 0; b < bank->BusCount(); ++b)
            if (ChannelGroup* group = bank->GetBus(b)->GetChannelGroup())
                for (int32_t e = 0; e < group->EffectCount(); ++e)
                    if (group->GetEffect(e) == effect)
                        return true;
    return false;
}
} // namespace audiostudio
