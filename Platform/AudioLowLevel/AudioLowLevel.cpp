/*
 * A software audio mixer that pulls blocks of float samples through a graph of units and hands
 * them to one shared headless device. A sound is decoded whole into float frames, and playing it
 * makes a channel whose unit feeds a group's fader, which feeds its parent's and in the end the
 * output unit. MixOneBlock reads that output unit, and the read recurses down the graph to the
 * channels. advanceTime only gathers seconds; update turns them into whole blocks, waits while
 * they are mixed, then delivers end callbacks and retires finished channels. Output type, speaker
 * mode, block size, rate and voice limit must be set before init, while sounds are made and played
 * after it. The system owns the graph objects and sounds it makes until they are released or the
 * system closes.
 */
#include "Platform/AudioLowLevel/AudioLowLevel.h"

#include "Platform/AudioStudio/BankFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <pthread.h>

namespace audiolowlevel
{
namespace
{
// Size of the ErrorString table: codes 0 to 95 get a text, named or numbered. A result constant of
// 96 or above would answer "Unknown error." even with a case in the switch below.
const int kLowLevelErrorCount = 96;

// Answers null for a code without a wording of its own, which is how ErrorString knows to build
// the numbered text instead.
const char* LowLevelNamedError(int result)
{
    switch (result)
    {
        case kOk: return "No errors.";
        case kErrChannelAlloc: return "Error trying to allocate a channel. ";
        case kErrFileBad: return "The file could not be read or written.";
        case kErrFileCouldNotSeek: return "The file could not be moved to the position asked for.";
        case kErrFileEof: return "The end of the file was reached before the data asked for.";
        case kErrFileNotFound: return "The file was not found.";
        case kErrFormat: return "The data is not in a format this audio layer can open.";
        case kErrInitialized: return "The call is not allowed once the system is initialised.";
        case kErrInternal: return "The audio layer met an internal fault.";
        case kErrInvalidHandle: return "The object handle is no longer valid.";
        case kErrInvalidParam: return "An invalid parameter was passed to this function. ";
        case kErrMemory: return "Not enough memory for the operation.";
        case kErrNotReady: return "Operation could not be performed because specified sound/DSP connection is not ready. ";
        case kErrOutputInit: return "Error initializing output device. ";
        case kErrUninitialized: return "The system has not been initialised yet.";
        case kErrUnsupported: return "A command issued was not supported by this object.  Possibly a plugin without certain callbacks specified. ";
        default: return nullptr;
    }
}

// A mono source panned at constant power: pan -1 is all left, 1 all right.
void LowLevelConstantPower(float pan, float& left, float& right)
{
    // Pan -1 to 1 becomes an angle of 0 to a quarter turn. Pan 0 gives about 0.785, where cosine
    // and sine are both about 0.707; their squares add up to 1, so the power stays level as a
    // source moves across.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.78539816339744830962f;
    left = std::cos(angle);
    right = std::sin(angle);
}

// Converts a position in the given unit to whole frames, rounding down. 500 ms at 48000 is 24000
// frames, and 8 PCM bytes of a stereo sound are 2 frames. A unit without a case is taken to be
// frames already.
uint64_t LowLevelToFrames(unsigned int value, uint32_t unit, const Sound* sound, int rate)
{
    // Without a sound the data counts as mono; the channel count matters only for byte positions.
    const int channels = sound ? sound->channelCount() : 1;
    switch (unit)
    {
        // Widened before the multiplication: 100000 ms at 48000 makes 4.8 billion on the way, more
        // than 32 bits hold.
        case kTimeUnitMs: return static_cast<uint64_t>(value) * static_cast<uint64_t>(rate) / 1000u;
        // A PCM byte position counts 2 bytes a sample, whatever the frames are stored as in
        // memory, and getLength and getPosition use the same rule.
        case kTimeUnitPcmBytes: return value / (2u * static_cast<unsigned>(channels));
        default: return value;
    }
}
} // namespace

const char* ErrorString(int result)
{
    // Built once, on the first call, and not changed after that, so the returned pointers stay
    // good while the program runs and the caller must not free them.
    static std::array<std::string, kLowLevelErrorCount> texts = [] {
        std::array<std::string, kLowLevelErrorCount> all;
        for (int i = 0; i < kLowLevelErrorCount; ++i)
        {
            const char* named = LowLevelNamedError(i);
            all[static_cast<size_t>(i)] = named ? named : "The audio layer reported error " + std::to_string(i) + ".";
        }
        return all;
    }();
    // Checked before the cast to an unsigned index, where a negative code would turn into a huge
    // one.
    if (result < 0 || result >= kLowLevelErrorCount)
        return "Unknown error.";
    return texts[static_cast<size_t>(result)].c_str();
}

// Gives the width of a mixed block: MixOneBlock sizes every unit's buffer with it, and
// getSoftwareFormat reports it.
int SpeakerModeChannels(int mode)
{
    switch (mode)
    {
        case kSpeakerModeMono: return 1;
        case kSpeakerModeStereo: return 2;
        case kSpeakerModeQuad: return 4;
        case kSpeakerModeSurround: return 5;
        case kSpeakerMode5Point1: return 6;
        case kSpeakerMode7Point1: return 8;
        // A mode with no case of its own is mixed as stereo, so the count is at least 1 and can be
        // used as a frame width.
        default: return 2;
    }
}

// --- Memory and debug output --------------------------------------------------

namespace
{
// Each block carries a 16-byte header with its size and the allocator it
// came from, so that the counts stay right, the payload keeps 16-byte
// alignment and each block goes back where it came from.
const size_t kLowLevelBlockHeader = 16;
// These two values go in the second header word and tell Free which side the block must return to.
const uint64_t kLowLevelFromProcess = 0;
const uint64_t kLowLevelFromCallbacks = 1;
std::atomic<MemoryAllocCallback> s_LowLevelAlloc{nullptr};
std::atomic<MemoryReallocCallback> s_LowLevelRealloc{nullptr};
std::atomic<MemoryFreeCallback> s_LowLevelFree{nullptr};
// Counts blocks from both sources; the next counter covers only those the callbacks supplied, and
// that one decides whether the callbacks may still be replaced.
std::atomic<uint64_t> s_LowLevelBlocks{0};
std::atomic<uint64_t> s_LowLevelCallbackBlocks{0};
// Sum of the sizes asked for, without the 16 header bytes.
std::atomic<uint64_t> s_LowLevelBytes{0};
std::atomic<uint32_t> s_LowLevelDebugLevel{0};
} // namespace

// Installs the allocator callbacks, or goes back to the process heap with three nulls. A different
// set is refused while a block from the callbacks in place is still out.
Result Memory_Initialize(MemoryAllocCallback alloc, MemoryReallocCallback realloc, MemoryFreeCallback free)
{
    // All three or none: a lone alloc would leave its blocks with no matching way back.
    if ((alloc == nullptr) != (free == nullptr) || (alloc == nullptr) != (realloc == nullptr))
        return kErrInvalidParam;
    // Setting the same callbacks again succeeds even with blocks out, as nothing changes for them.
    if (alloc == s_LowLevelAlloc.load() && realloc == s_LowLevelRealloc.load() && free == s_LowLevelFree.load())
        return kOk;
    // Blocks from the callbacks in place must go back to them.
    if (s_LowLevelCallbackBlocks.load() != 0)
        return kErrInitialized;
    s_LowLevelAlloc.store(alloc);
    s_LowLevelRealloc.store(realloc);
    s_LowLevelFree.store(free);
    return kOk;
}

// Either pointer may be null. The two counters are read one after the other, so with other threads
// allocating they need not belong to the same instant.
void Memory_GetStats(uint64_t* blocks, uint64_t* bytes)
{
    if (blocks)
        *blocks = s_LowLevelBlocks.load(std::memory_order_relaxed);
    if (bytes)
        *bytes = s_LowLevelBytes.load(std::memory_order_relaxed);
}

namespace memoryinternal
{
// Returns a pointer 16 bytes into the block it takes. A request for 100 bytes takes 116 and adds
// 100 to the byte count. Failure is thrown as std::bad_alloc; null is not returned.
void* Allocate(size_t size, uint32_t type)
{
    const size_t total = size + kLowLevelBlockHeader;
    // The first test catches a size so large that adding the header wraps round. The second keeps
    // the total within the 32-bit size the callback takes.
    if (total < size || total > 0xffffffffu)
        throw std::bad_alloc();
    // Loaded once, so that the allocator used and the tag written in the header below agree even
    // if the callbacks change in between.
    MemoryAllocCallback alloc = s_LowLevelAlloc.load(std::memory_order_relaxed);
    void* block = alloc ? alloc(static_cast<unsigned int>(total), type, "AudioLowLevel") : std::malloc(total);
    if (block == nullptr)
        throw std::bad_alloc();
    // Two 64-bit words fill the 16-byte header exactly: the payload size, then the source tag.
    uint64_t* header = static_cast<uint64_t*>(block);
    header[0] = size;
    header[1] = alloc ? kLowLevelFromCallbacks : kLowLevelFromProcess;
    s_LowLevelBlocks.fetch_add(1, std::memory_order_relaxed);
    if (alloc)
        s_LowLevelCallbackBlocks.fetch_add(1, std::memory_order_relaxed);
    s_LowLevelBytes.fetch_add(size, std::memory_order_relaxed);
    return static_cast<uint8_t*>(block) + kLowLevelBlockHeader;
}

// Takes back a payload pointer from Allocate, and null does nothing. The header in front of the
// payload gives the size and the way back, so the caller need not remember either.
void Free(void* payload, uint32_t type)
{
    if (payload == nullptr)
        return;
    void* block = static_cast<uint8_t*>(payload) - kLowLevelBlockHeader;
    const uint64_t* header = static_cast<const uint64_t*>(block);
    // The header is part of the block, so it has to be read before the block is given back.
    s_LowLevelBytes.fetch_sub(header[0], std::memory_order_relaxed);
    s_LowLevelBlocks.fetch_sub(1, std::memory_order_relaxed);
    if (header[1] == kLowLevelFromCallbacks)
    {
        // The callbacks cannot change while this block is out.
        s_LowLevelCallbackBlocks.fetch_sub(1, std::memory_order_relaxed);
        s_LowLevelFree.load(std::memory_order_relaxed)(block, type, "AudioLowLevel");
    }
    else
        std::free(block);
}
} // namespace memoryinternal

// Keeps the level for Debug_GetLevel to read back. With debugOutputUnsupported set on the device
// the call is refused and the stored level stays as it was.
Result Debug_SetLevel(uint32_t level)
{
    if (OutputDevice::Get().debugOutputUnsupported)
        return kErrUnsupported;
    s_LowLevelDebugLevel.store(level, std::memory_order_relaxed);
    return kOk;
}

Result Debug_GetLevel(uint32_t* level)
{
    if (level == nullptr)
        return kErrInvalidParam;
    *level = s_LowLevelDebugLevel.load(std::memory_order_relaxed);
    return kOk;
}

// --- The headless device -----------------------------------------------------

OutputDevice::OutputDevice()
{
    // The device starts in the same state a reset gives: one stereo driver and no failure switched
    // on.
    ResetToDefaults();
}

OutputDevice& OutputDevice::Get()
{
    // Never destroyed: systems held by other statics leave it as they go.
    static OutputDevice* device = new OutputDevice();
    return *device;
}

// Counts frames that have left the shared sum, in the output's rate. Frames still waiting for a
// slower system are not in it. The lock is needed because systems submit from their own mix
// threads.
uint64_t OutputDevice::FramesOut() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Emitted;
}

// Adds a lane for the system, starting at the frames already out. A system joining when 48000
// frames are out begins at 48000; a start at 0 would make it look far behind and hold the others
// back.
void OutputDevice::Join(System* system)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Lanes.push_back({system, m_Emitted});
}

// The device keeps a bare pointer to the system, so a system must leave before it is destroyed;
// close and the destructor both see to that. Leaving twice is harmless, since an unknown system
// matches no lane.
void OutputDevice::Leave(System* system)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (auto it = m_Lanes.begin(); it != m_Lanes.end(); ++it)
        if (it->system == system)
        {
            m_Lanes.erase(it);
            break;
        }
    // What it mixed stays in the sum; the others' frames decide from now.
    EmitLocked();
}

// Adds one system's block to the shared sum. A lane's written count is an absolute frame number on
// the output, and the first frame in m_Pending is frame m_Emitted, so their difference is where
// the block lands. EmitLocked then sends on whatever has become complete.
void OutputDevice::Submit(System* system, const float* frames, uint32_t count, int channels, int rate)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Lane* lane = nullptr;
    bool othersWaiting = false;
    // One pass finds this system's lane and notes whether another system is already ahead of what
    // was emitted.
    for (Lane& each : m_Lanes)
    {
        if (each.system == system)
            lane = &each;
        else if (each.written > m_Emitted)
            othersWaiting = true;
    }
    // A system that has not joined, or an empty block, changes nothing.
    if (lane == nullptr || count == 0 || channels < 1)
        return;
    // The output format may change only here. Pending samples are laid out for the current channel
    // count and would be read with the wrong width after a change.
    if (m_Pending.empty() && !othersWaiting)
    {
        // Nothing waits: this system's format is the output's.
        m_Channels = channels;
        m_Rate = rate;
        if (lane->written < m_Emitted)
            lane->written = m_Emitted;
        // A lone system with nothing pending needs no summing: its block goes straight to the sink
        // and both counters move by the same amount, which keeps this path open for its next
        // block.
        if (m_Lanes.size() == 1 && lane->written == m_Emitted)
        {
            lane->written += count;
            m_Emitted += count;
            if (sink)
                sink(frames, count, channels, rate);
            return;
        }
    }
    if (lane->written < m_Emitted)
        lane->written = m_Emitted; // late: the frames it missed were silent
    // Lanes advance in the output's frames, so that systems at different rates can be compared:
    // 1024 frames at 24000 fill 2048 of an output at 48000. A rate of 0 or less is taken as the
    // output's own.
    const uint64_t outFrames = rate == m_Rate ? count : static_cast<uint64_t>(count) * static_cast<uint64_t>(m_Rate) / static_cast<uint64_t>(rate > 0 ? rate : m_Rate);
    const size_t outChannels = static_cast<size_t>(m_Channels);
    // With 1000 frames emitted and 1512 written by this lane, the block starts at pending frame
    // 512. The lane was raised to m_Emitted above if it was behind, so this cannot go negative.
    const size_t start = static_cast<size_t>(lane->written - m_Emitted);
    const size_t needed = (start + static_cast<size_t>(outFrames)) * outChannels;
    // New room is filled with zeros because systems add into it. Room that another system has
    // already filled is left alone.
    if (m_Pending.size() < needed)
        m_Pending.resize(needed, 0.0f);
    if (rate == m_Rate)
    {
        const size_t inChannels = static_cast<size_t>(channels);
        float* to = m_Pending.data() + start * outChannels;
        for (uint32_t i = 0; i < count; ++i)
        {
            const float* frame = frames + static_cast<size_t>(i) * inChannels;
            float* out = to + static_cast<size_t>(i) * outChannels;
            // A wider block is folded into a mono output as the average of its first two channels.
            // The other way, a mono block is copied to each output channel, while any other block
            // fills the channels it has and adds nothing to the rest.
            if (outChannels == 1 && inChannels > 1)
                out[0] += 0.5f * (frame[0] + frame[1]);
            else
                for (size_t c = 0; c < outChannels; ++c)
                    out[c] += c < inChannels ? frame[c] : (inChannels == 1 ? frame[0] : 0.0f);
        }
    }
    lane->written += outFrames;
    EmitLocked();
}

// Sends out the front of the pending sum that no longer has to wait, normally up to the slowest
// lane. The caller must hold m_Mutex. The sink runs under that lock too, so it must not call
// FramesOut, Join, Leave or Submit.
void OutputDevice::EmitLocked()
{
    const size_t channels = static_cast<size_t>(m_Channels);
    const uint64_t pendingFrames = m_Pending.size() / channels;
    // The limit when no lane is left: everything pending.
    uint64_t end = m_Emitted + pendingFrames;
    if (!m_Lanes.empty())
    {
        uint64_t least = UINT64_MAX, most = 0;
        for (const Lane& lane : m_Lanes)
        {
            least = std::min(least, lane.written);
            most = std::max(most, lane.written);
        }
        // One stalled system must not silence the rest. Once the fastest lane is more than
        // kMaxLagFrames ahead of the slowest, output follows the fastest at that distance, and the
        // slow lane's missing frames go out without it. If the fastest leads by the limit plus
        // 500, with the slowest at 0, output runs to frame 500.
        end = most > least + kMaxLagFrames ? most - kMaxLagFrames : least;
        // No more can go out than the sum holds.
        end = std::min(end, m_Emitted + pendingFrames);
    }
    if (end <= m_Emitted)
        return;
    const size_t n = static_cast<size_t>(end - m_Emitted);
    if (sink)
        sink(m_Pending.data(), static_cast<uint32_t>(n), m_Channels, m_Rate);
    // Dropping these frames and moving m_Emitted belong together: the first pending frame must
    // stay frame m_Emitted, or later blocks would land in the wrong place.
    m_Pending.erase(m_Pending.begin(), m_Pending.begin() + static_cast<std::ptrdiff_t>(n * channels));
    m_Emitted = end;
}

// Drives the systems until the given number of frames is out, one block at a time and the furthest
// behind first. That keeps the lanes close together, so that their blocks overlap and get summed.
// It gives up early if there is no lane or the chosen system fails to mix.
void OutputDevice::MixUntil(uint64_t frames)
{
    for (;;)
    {
        System* lagging = nullptr;
        {
            // Held only for the choice: mixBlocks below ends in Submit, which takes this same
            // lock, perhaps on another thread that the call waits for.
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Emitted >= frames)
                return;
            uint64_t least = UINT64_MAX;
            for (const Lane& lane : m_Lanes)
                if (lane.written < least)
                {
                    least = lane.written;
                    lagging = lane.system;
                }
        }
        if (lagging == nullptr || lagging->mixBlocks(1) != kOk)
            return;
    }
}

// Restores the drivers and the switches that simulate failures. Lanes, pending frames, the emitted
// count and the sink are left alone, so it can run while systems are joined.
void OutputDevice::ResetToDefaults()
{
    DriverInfo info;
    info.name = "Headless output";
    info.guid.data[0] = 0x444f524fu;
    info.guid.data[1] = 0x44415544u;
    info.guid.data[2] = 0x494f0001u;
    info.guid.data[3] = 0x00000001u;
    info.speakerMode = kSpeakerModeStereo;
    drivers.assign(1, info);
    failingInits = 0;
    failDriverSelection = false;
    refusedRates.clear();
    notReadyPositions = 0;
    stallNonBlockingOpens = false;
    debugOutputUnsupported = false;
}

// --- DSP units ---------------------------------------------------------------

struct MixerAccess
{
    // An edge is stored at both ends: the output keeps the input with its mix, the input keeps the
    // output. Both must change together, as they do here and in Disconnect. Duplicates are not
    // looked for: the same pair connected twice is summed twice.
    static void Connect(DSP* output, DSP* input, float mix)
    {
        output->m_Inputs.push_back({input, mix});
        input->m_Outputs.push_back(output);
    }
    // Removes one edge from each end, the first that matches, and does nothing if the two are not
    // connected. The unit objects themselves stay alive.
    static void Disconnect(DSP* output, DSP* input)
    {
        auto& in = output->m_Inputs;
        for (auto it = in.begin(); it != in.end(); ++it)
        {
            if (it->unit == input)
            {
                in.erase(it);
                break;
            }
        }
        auto& out = input->m_Outputs;
        auto found = std::find(out.begin(), out.end(), output);
        if (found != out.end())
            out.erase(found);
    }
    // Puts a free unit between head and everything head fed, each output
    // keeping the mix it read head with; head then feeds only the unit.
    static void InsertAbove(DSP* dsp, DSP* head)
    {
        // Takes the unit out of its old place first, so that it has no edges when it goes in here.
        dsp->remove();
        // A copy, because Disconnect and Connect change the outputs while the loop runs.
        const std::vector<DSP*> outputs = head->m_Outputs;
        for (DSP* output : outputs)
        {
            // The mix lives in the edge about to be removed, so it has to be read before
            // Disconnect.
            float mix = 1.0f;
            for (const DSP::Connection& c : output->m_Inputs)
                if (c.unit == head)
                    mix = c.mix;
            Disconnect(output, head);
            Connect(output, dsp, mix);
        }
        Connect(dsp, head, 1.0f);
    }
    // Each pass removes the first edge from both ends, so the lists shrink to empty. Needed before
    // a unit is deleted, or its neighbours would keep pointers to it.
    static void DisconnectEverything(DSP* unit)
    {
        while (!unit->m_Inputs.empty())
            Disconnect(unit, unit->m_Inputs.front().unit);
        while (!unit->m_Outputs.empty())
            Disconnect(unit->m_Outputs.front(), unit);
    }

    // Renders the unit's block once per mixed block (a unit feeding two
    // outputs is read once).
    static float* Read(DSP* unit, uint64_t block, unsigned int length, int channels)
    {
        // Already rendered for this block: a second output gets the same samples, and a channel
        // does not advance twice.
        if (unit->m_MixedBlock == block)
            return unit->m_Buffer.data();
        // Marked before the inputs are read, so that a loop in the graph meets the test above and
        // stops, instead of recursing without end.
        unit->m_MixedBlock = block;
        const size_t count = static_cast<size_t>(length) * static_cast<size_t>(channels);
        float* out = nullptr;
        // Either the block starts as the finished sum of the only input, or as silence for the
        // inputs to add to.
        if (TakeOverSingleInput(*unit, block, length, channels))
            out = unit->m_Buffer.data();
        else
        {
            unit->m_Buffer.assign(count, 0.0f);
            out = unit->m_Buffer.data();
        }

        // A channel's unit has no inputs to sum; the channel's sound is rendered straight into its
        // buffer.
        if (unit->m_Kind == 3)
        {
            RenderOrSkip(*unit->m_Channel, out, length, channels);
            return out;
        }
        // A paused group gives silence without reading its inputs, so the channels and groups it
        // alone reads stand still and go on later from the same position.
        if (unit->m_Kind == 2 && unit->m_Group->m_Paused)
            return out;
        // An inactive unit is silent and stops what it alone reads. A bypassed one is different:
        // its inputs still pass, and only its callback is skipped.
        if (!unit->m_Active)
            return out;

        // A callback further down may change the inputs: index, re-checked.
        // (A taken-over input is summed already.)
        for (size_t n = unit->m_TookInput ? unit->m_Inputs.size() : 0; n < unit->m_Inputs.size(); ++n)
        {
            // Copied, since a callback that edits the graph can move the list's storage while the
            // input is being read.
            const DSP::Connection connection = unit->m_Inputs[n];
            DSP* input = connection.unit;
            // Allowed only at full mix and with one output, because the channel's own buffer stays
            // unfilled: there is no separate block left to scale or to give to someone else.
            if (input->m_Kind == 3 && connection.mix == 1.0f && input->m_Outputs.size() == 1 && input->m_MixedBlock != block)
            {
                // A channel feeding only this unit adds itself in place.
                input->m_MixedBlock = block;
                RenderOrSkip(*input->m_Channel, out, length, channels);
                continue;
            }
            const float* in = Read(input, block, length, channels);
            for (size_t i = 0; i < count; ++i)
                out[i] += in[i] * connection.mix;
        }

        if (unit->m_Kind == 2)
        {
            // Only this group's own volume and mute are applied here. Those of its parents follow
            // as the sum passes through their faders. The audibility factor is not part of the
            // gain; it counts only in the choice of voices.
            const ChannelGroup& group = *unit->m_Group;
            const float gain = group.m_Mute ? 0.0f : group.m_Volume;
            if (gain != 1.0f)
                for (size_t i = 0; i < count; ++i)
                    out[i] *= gain;
        }
        else if (unit->m_Kind == 0 && !unit->m_Bypass && unit->m_Description.read)
        {
            // A read callback reads no other unit: one copy of the input
            // serves every unit of the system.
            std::vector<float>& in = unit->m_System->m_ReadScratch;
            // The callback gets separate input and output. The output still holds the input when
            // it is called, so a callback that writes nothing lets the sound through unchanged.
            in.assign(out, out + count);
            unit->m_State.instance = unit;
            unit->m_State.pluginData = unit->m_Description.userData;
            unit->m_Description.read(&unit->m_State, in.data(), out, length, channels, channels);
        }
        return out;
    }

    // A summing unit (mixer, group fader, output) whose one input is a unit
    // read by it alone at full mix takes that unit's block over instead of
    // adding it to a cleared block of its own.
    static bool TakeOverSingleInput(DSP& unit, uint64_t block, unsigned int length, int channels)
    {
        // Cleared for each block, as the graph may have changed since the last one; Read takes
        // this flag to mean that its inputs are summed already.
        unit.m_TookInput = false;
        // An effect unit (kind 0) is left out because it keeps its own sum, and a channel unit
        // (kind 3) because it has no inputs.
        if (unit.m_Kind == 0 || unit.m_Kind == 3 || !unit.m_Active || unit.m_Inputs.size() != 1)
            return false;
        // A paused group must not read its input, or the channels below would move on.
        if (unit.m_Kind == 2 && unit.m_Group->m_Paused)
            return false;
        const DSP::Connection connection = unit.m_Inputs[0];
        DSP* input = connection.unit;
        // The input's buffer is about to be taken away, so nobody else may need it: one output
        // only, and not yet read in this block.
        if (input->m_Kind == 3 || connection.mix != 1.0f || input->m_Outputs.size() != 1 || input->m_MixedBlock == block)
            return false;
        Read(input, block, length, channels);
        // The swap avoids clearing and adding a whole block. The input is left holding this unit's
        // old buffer, which does no harm because no other unit reads the input in this block.
        unit.m_Buffer.swap(input->m_Buffer);
        unit.m_TookInput = true;
        return true;
    }

    // A virtual channel runs on (position, loops, end) without being heard.
    static void RenderOrSkip(Channel& channel, float* out, unsigned int length, int channels)
    {
        if (!channel.m_Virtual)
        {
            RenderChannel(channel, out, length, channels);
            return;
        }
        // One buffer serves the system's virtual channels in turn; what is rendered into it is
        // thrown away. Rendering as usual keeps positions, loop counts and ends exactly as they
        // would be if the channel were heard.
        std::vector<float>& scratch = channel.m_System->m_VirtualScratch;
        scratch.assign(static_cast<size_t>(length) * static_cast<size_t>(channels), 0.0f);
        RenderChannel(channel, scratch.data(), length, channels);
    }

    // Real voices go to the channels of highest priority (lowest number),
    // then the most audible; the others are virtual for this block.
    static void AssignVoices(System& system)
    {
        std::vector<Channel*> live;
        for (Channel* channel : system.m_Channels)
        {
            // Cleared on every channel before each block, so that a virtual channel becomes real
            // again as soon as there is room.
            channel->m_Virtual = false;
            if (channel->m_Unit && channel->m_Playing && !channel->m_Paused)
                live.push_back(channel);
        }
        // With room for all there is nothing to rank, and the sort is saved.
        if (live.size() <= static_cast<size_t>(system.m_SoftwareChannels))
            return;
        // The channel's volume times that of its whole group chain, 0 if anything on the way is
        // muted. Distance in 3D does not enter into it.
        auto audibility = [](const Channel* channel) {
            float factor = channel->m_Mute ? 0.0f : channel->m_Volume;
            if (channel->m_Group)
            {
                float group = 1.0f;
                channel->m_Group->getAudibilityFactor(&group);
                factor *= group;
            }
            return factor;
        };
        // Stable, so that channels equal in priority and audibility keep the order they were
        // started in. The older one keeps its voice, and equal channels do not swap places from
        // block to block.
        std::stable_sort(live.begin(), live.end(), [&](const Channel* a, const Channel* b) {
            if (a->m_Priority != b->m_Priority)
                return a->m_Priority < b->m_Priority;
            return audibility(a) > audibility(b);
        });
        // With a limit of 32 and 40 live channels, the last 8 of the ranking become virtual. A
        // limit of 0 makes them all virtual.
        for (size_t i = static_cast<size_t>(system.m_SoftwareChannels); i < live.size(); ++i)
            live[i]->m_Virtual = true;
    }

    // The channel's gain and its left and right factors for a source of
    // sourceChannels (3D: rolloff callback and pan from listener 0).
    static void ChannelGainAndPan(Channel& channel, uint32_t soundMode, int sourceChannels, float& gain, float& left, float& right)
    {
        System& system = *channel.m_System;
        // Mute only brings the gain to 0; the channel still plays on in time.
        gain = channel.m_Mute ? 0.0f : channel.m_Volume;
        float pan = channel.m_Pan;
        // The 3D flag counts whether the channel or its sound carries it.
        if ((channel.m_Mode | soundMode) & kMode3D)
        {
            const Vector& l = system.m_ListenerPosition;
            const Vector d{channel.m_Position3D.x - l.x, channel.m_Position3D.y - l.y, channel.m_Position3D.z - l.z};
            const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            // Distance alone does not lower the gain: without a rolloff callback a far source is
            // as loud as a near one.
            if (system.m_Rolloff)
                gain *= system.m_Rolloff(&channel, distance);
            // A source at the listener has no direction. It keeps its plain pan, and the division
            // below cannot meet zero.
            if (distance > 1e-6f)
            {
                const Vector& f = system.m_ListenerForward;
                const Vector& u = system.m_ListenerUp;
                // Cross product of up and forward, the listener's right-hand direction. Up (0, 1,
                // 0) and forward (0, 0, 1) give (1, 0, 0).
                const Vector r{u.y * f.z - u.z * f.y, u.z * f.x - u.x * f.z, u.x * f.y - u.y * f.x};
                // The cosine between the source's direction and the listener's right. With the
                // listener at the origin and that right-hand direction, a source at (3, 0, 4) is
                // at distance 5 and gets 3 / 5 = 0.6. The division gives a plain direction only
                // while forward and up are perpendicular and of length 1.
                const float pan3D = (d.x * r.x + d.y * r.y + d.z * r.z) / distance;
                // m_PanLevel3D blends the two: 0 keeps the pan that was set, 1 takes the pan from
                // the position.
                pan = pan * (1.0f - channel.m_PanLevel3D) + pan3D * channel.m_PanLevel3D;
            }
        }
        left = 1.0f;
        right = 1.0f;
        // A mono source is spread over both sides. A wider one already has its sides, so pan works
        // as a balance that lowers only the far side: pan 0.25 leaves the right at 1 and brings
        // the left to 0.75.
        if (sourceChannels == 1)
            LowLevelConstantPower(pan, left, right);
        else
        {
            left = pan <= 0.0f ? 1.0f : 1.0f - pan;
            right = pan >= 0.0f ? 1.0f : 1.0f + pan;
        }
    }

    // A channel playing a unit (playDSP): the unit is read for the frames
    // the block needs at the channel's frequency, in its own channel count
    // (the system's when it gives none); frames read ahead of the block
    // wait in the channel for the next one. Runs until stopped.
    static void RenderDSPChannel(Channel& channel, float* out, unsigned int length, int channels)
    {
        System& system = *channel.m_System;
        DSP& unit = *channel.m_SourceDSP;
        if (!channel.m_Playing || channel.m_Paused)
            return;
        const uint64_t blockStart = system.m_Clock;
        // First frame of the block to sound. For a block starting at clock 1024, a start clock of
        // 1100 gives 76. A start after this block gives the full length, so nothing plays yet.
        const unsigned int first = channel.m_StartClock > blockStart
                                       ? static_cast<unsigned int>(std::min<uint64_t>(channel.m_StartClock - blockStart, length))
                                       : 0u;
        // One past the last frame to sound; an end clock of 0 means no end. In a block of 1024
        // that starts at clock 1024, an end at 1500 gives 476. An end at or before the first frame
        // leaves nothing to play.
        unsigned int last = length;
        if (channel.m_EndClock != 0 && channel.m_EndClock < blockStart + length)
            last = static_cast<unsigned int>(channel.m_EndClock > blockStart + first ? channel.m_EndClock - blockStart : first);
        const int sourceChannels = unit.m_Description.channels > 0 ? unit.m_Description.channels : channels;
        const size_t width = static_cast<size_t>(sourceChannels);
        std::vector<float>& frames = channel.m_SourceFrames;
        // Source frames used per output frame: a channel at 24000 in a system at 48000 moves half
        // a frame each time.
        const double step = static_cast<double>(channel.m_Frequency) / static_cast<double>(system.m_Rate);
        if (last > first)
        {
            // Frames up to the one after the block's last position.
            const double end = channel.m_Position + static_cast<double>(last - first - 1) * step;
            // Interpolation reads the frame at a position and the one after it, hence 2 more than
            // the whole part. From position 0 at step 1 a block of 1024 ends at 1023 and needs
            // 1025 frames.
            const size_t needed = static_cast<size_t>(end) + 2u;
            const size_t have = frames.size() / width;
            if (needed > have)
            {
                // Only the missing tail is asked for. In that example the first block asks for
                // 1025 frames; one is left over, so the next asks for 1024. A read callback must
                // therefore accept lengths other than the block length.
                const size_t more = needed - have;
                // New frames start as zeros, so a unit that is inactive, bypassed or has no
                // callback plays as silence while the position still moves on.
                frames.resize(needed * width, 0.0f);
                // Taken after the resize, which may have moved the storage.
                float* target = frames.data() + have * width;
                if (unit.m_Active && !unit.m_Bypass && unit.m_Description.read)
                {
                    std::vector<float>& in = system.m_ReadScratch;
                    // A played unit has nothing feeding it, so its input is silence.
                    in.assign(more * width, 0.0f);
                    unit.m_State.instance = &unit;
                    unit.m_State.pluginData = unit.m_Description.userData;
                    unit.m_Description.read(&unit.m_State, in.data(), target, static_cast<unsigned int>(more), sourceChannels, sourceChannels);
                }
            }
            float gain = 0.0f, left = 1.0f, right = 1.0f;
            // There is no sound whose mode could add the 3D flag, so 0 is passed and only the
            // channel's own mode decides.
            ChannelGainAndPan(channel, 0, sourceChannels, gain, left, right);
            double position = channel.m_Position;
            for (unsigned int i = first; i < last; ++i)
            {
                // Straight-line interpolation between two neighbouring frames: position 10.25
                // takes three quarters of frame 10 and one quarter of frame 11.
                const size_t index = static_cast<size_t>(position);
                const float fraction = static_cast<float>(position - static_cast<double>(index));
                const float* a = frames.data() + index * width;
                const float* b = a + width;
                float* frame = out + static_cast<size_t>(i) * static_cast<size_t>(channels);
                // At most the first two source channels are heard. A mono output takes half of
                // each, a mono source is panned over the first two outputs, and a wider source
                // keeps its sides.
                for (int c = 0; c < std::min(sourceChannels, 2); ++c)
                {
                    const float value = (a[c] + (b[c] - a[c]) * fraction) * gain;
                    if (channels == 1)
                        frame[0] += sourceChannels == 1 ? value : value * 0.5f;
                    else if (sourceChannels == 1)
                    {
                        frame[0] += value * left;
                        frame[1] += value * right;
                    }
                    else
                        frame[c] += value * (c == 0 ? left : right);
                }
                position += step;
            }
            // Drop the frames the block has passed.
            const size_t passed = std::min(static_cast<size_t>(position), frames.size() / width);
            frames.erase(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(passed * width));
            // The buffer now starts at the first unused frame, so the position is counted from
            // there. The fraction is kept, so the next block joins on without a jump.
            channel.m_Position = position - static_cast<double>(passed);
        }
        // The block was cut short by the end clock, so the channel ends here.
        if (last < length)
            Finish(channel);
    }

    // Adds the channel's next frames to out, without clearing it. m_Position counts source frames
    // with a fraction and moves by one step per output frame. The channel ends at its end clock,
    // or at the sound's last frame when it does not loop.
    static void RenderChannel(Channel& channel, float* out, unsigned int length, int channels)
    {
        System& system = *channel.m_System;
        Sound* sound = channel.m_Sound;
        if (!sound && channel.m_SourceDSP)
        {
            RenderDSPChannel(channel, out, length, channels);
            return;
        }
        if (!sound || !channel.m_Playing || channel.m_Paused)
            return;
        const uint64_t blockStart = system.m_Clock;
        const SampleVector& frames = sound->m_Frames;
        const int sourceChannels = sound->m_Channels;
        const uint64_t frameCount = frames.size() / static_cast<size_t>(sourceChannels);
        // An empty sound ends at once. This also protects the frameCount - 1 below, which would
        // wrap round at 0.
        if (frameCount == 0)
        {
            Finish(channel);
            return;
        }

        float gain = 0.0f, left = 1.0f, right = 1.0f;
        ChannelGainAndPan(channel, sound->m_Mode, sourceChannels, gain, left, right);

        const double step = static_cast<double>(channel.m_Frequency) / static_cast<double>(system.m_Rate);
        // The channel's loop flag is enough. The sound's flag counts too, unless the channel's
        // mode switches looping off. A loop count of 0 plays through to the end.
        const bool looping = ((channel.m_Mode & kModeLoopNormal) != 0 || ((sound->m_Mode & kModeLoopNormal) != 0 && (channel.m_Mode & kModeLoopOff) == 0)) && channel.m_LoopCount != 0;
        // Loop points are kept inside the sound and in order, so the indices built from them below
        // stay within the frames. The end point is the last frame played, not one past it.
        const uint64_t loopStart = std::min<uint64_t>(channel.m_LoopStart, frameCount - 1);
        const uint64_t loopEnd = std::clamp<uint64_t>(channel.m_LoopEnd, loopStart, frameCount - 1);
        const unsigned int first = channel.m_StartClock > blockStart
                                       ? static_cast<unsigned int>(std::min<uint64_t>(channel.m_StartClock - blockStart, length))
                                       : 0u;
        for (unsigned int i = first; i < length; ++i)
        {
            const uint64_t clock = blockStart + i;
            // The frame at the end clock is no longer heard: the channel ends just before it.
            if (channel.m_EndClock != 0 && clock >= channel.m_EndClock)
            {
                Finish(channel);
                return;
            }
            const uint64_t index = static_cast<uint64_t>(channel.m_Position);
            if (index >= frameCount || (looping && index > loopEnd))
            {
                if (!looping)
                {
                    Finish(channel);
                    return;
                }
                // Carries over how far the step went past the loop's end, to keep the pitch steady
                // across the seam. With a loop from 100 to 199, position 200.5 becomes 100.5.
                channel.m_Position = static_cast<double>(loopStart) + (channel.m_Position - static_cast<double>(loopEnd + 1));
                if (channel.m_Position < static_cast<double>(loopStart))
                    channel.m_Position = static_cast<double>(loopStart);
                // Only a positive count runs down; a negative one stays as it is and loops without
                // end.
                if (channel.m_LoopCount > 0)
                    --channel.m_LoopCount;
                // When i is 0 this wraps round, and the loop's own increment brings it back to 0,
                // which is well defined for an unsigned value.
                --i; // this output frame plays the loop's start
                continue;
            }
            const double fraction = channel.m_Position - static_cast<double>(index);
            // Fast run: a mono sound at the output's own rate on a whole
            // frame plays straight through to the next boundary.
            if (step == 1.0 && fraction == 0.0 && sourceChannels == 1 && channels == 2)
            {
                // The boundary frame is included: from index 10 with 99 as the last frame, 90
                // frames remain. Each limit that follows is at least 1, so run cannot become 0.
                uint64_t run = (looping ? loopEnd : frameCount - 1) - index + 1;
                run = std::min<uint64_t>(run, length - i);
                // The clock is still before the end clock here, as the check at the top of the
                // loop would have ended the channel otherwise.
                if (channel.m_EndClock != 0)
                    run = std::min<uint64_t>(run, channel.m_EndClock - clock);
                const float* in = frames.data() + index;
                float* frame = out + static_cast<size_t>(i) * 2u;
                const float l = gain * left;
                const float r = gain * right;
                for (uint64_t k = 0; k < run; ++k)
                {
                    frame[2 * k] += in[k] * l;
                    frame[2 * k + 1] += in[k] * r;
                }
                channel.m_Position += static_cast<double>(run);
                // One less than the run, because the for loop adds the last one itself.
                i += static_cast<unsigned int>(run) - 1u;
                continue;
            }
            // The neighbour for interpolation. At the loop's end it is the loop's first frame, so
            // the seam is blended; at the end of a sound that does not loop, the last frame is
            // simply held.
            uint64_t next = index + 1;
            if (next > (looping ? loopEnd : frameCount - 1))
                next = looping ? loopStart : index;
            // Same channel mapping as for a played unit: two source channels at most, halved into
            // mono, panned when the source is mono.
            for (int c = 0; c < std::min(sourceChannels, 2); ++c)
            {
                const float a = frames[static_cast<size_t>(index) * static_cast<size_t>(sourceChannels) + static_cast<size_t>(c)];
                const float b = frames[static_cast<size_t>(next) * static_cast<size_t>(sourceChannels) + static_cast<size_t>(c)];
                const float value = static_cast<float>(a + (b - a) * fraction) * gain;
                float* frame = out + static_cast<size_t>(i) * static_cast<size_t>(channels);
                if (channels == 1)
                    frame[0] += sourceChannels == 1 ? value : value * 0.5f;
                else if (sourceChannels == 1)
                {
                    frame[0] += value * left;
                    frame[1] += value * right;
                }
                else
                    frame[c] += value * (c == 0 ? left : right);
            }
            channel.m_Position += step;
        }
    }

    // Marks the channel as ended and queues it for update. It can run on the mix thread in the
    // middle of a block, so it neither calls back nor frees anything. A channel that is no longer
    // playing returns at once, which keeps it from being queued twice.
    static void Finish(Channel& channel)
    {
        if (!channel.m_Playing)
            return;
        channel.m_Playing = false;
        channel.m_Ended = true;
        channel.m_System->m_EndedChannels.push_back(&channel);
    }

    // Takes the channel out of the mix for good: the handle stays valid
    // for the caller but answers kErrInvalidHandle from then on.
    static void Retire(Channel& channel)
    {
        // Units added above the channel leave the graph with it (their
        // owners release them).
        while (channel.m_Head && channel.m_Head != channel.m_Unit)
        {
            DSP* added = channel.m_Head;
            // The next unit down has to be found before DisconnectEverything empties the input
            // list. Reaching the channel's own unit gives null, which ends the loop.
            channel.m_Head = added->m_Inputs.empty() || added->m_Inputs.front().unit == channel.m_Unit ? nullptr
                                                                                                 : added->m_Inputs.front().unit;
            DisconnectEverything(added);
        }
        channel.m_Head = nullptr;
        if (channel.m_Unit)
        {
            DisconnectEverything(channel.m_Unit);
            System& system = *channel.m_System;
            // Off the system's list before it is deleted, since FreeObjects walks that list. The
            // Channel object itself stays in m_Channels, and the null m_Unit marks it as retired.
            auto it = std::find(system.m_DSPs.begin(), system.m_DSPs.end(), channel.m_Unit);
            if (it != system.m_DSPs.end())
                system.m_DSPs.erase(it);
            delete channel.m_Unit;
            channel.m_Unit = nullptr;
        }
        // m_Sound is already null if the sound was released first, so a deleted sound's count is
        // not touched.
        if (channel.m_Sound)
            --channel.m_Sound->m_PlayingChannels;
        channel.m_Sound = nullptr;
        channel.m_SourceDSP = nullptr;
        channel.m_SourceFrames = {};
        channel.m_Group = nullptr;
        channel.m_Playing = false;
    }

    // A unit taken out of the graph or released ends the channels that
    // play it.
    static void EndChannelsPlaying(System& system, const DSP* unit)
    {
        // The pointer is cleared along with the end, as the unit may be deleted right afterwards;
        // the channel waits for update without it.
        for (Channel* channel : system.m_Channels)
        {
            if (channel->m_SourceDSP != unit)
                continue;
            Finish(*channel);
            channel->m_SourceDSP = nullptr;
        }
    }
};

Result DSP::getNumInputs(int* count) const
{
    if (!count)
        return kErrInvalidParam;
    *count = static_cast<int>(m_Inputs.size());
    return kOk;
}

Result DSP::getNumOutputs(int* count) const
{
    if (!count)
        return kErrInvalidParam;
    *count = static_cast<int>(m_Outputs.size());
    return kOk;
}

Result DSP::getInput(int index, DSP** input) const
{
    if (!input || index < 0 || index >= static_cast<int>(m_Inputs.size()))
        return kErrInvalidParam;
    *input = m_Inputs[static_cast<size_t>(index)].unit;
    return kOk;
}

Result DSP::getOutput(int index, DSP** output) const
{
    if (!output || index < 0 || index >= static_cast<int>(m_Outputs.size()))
        return kErrInvalidParam;
    *output = m_Outputs[static_cast<size_t>(index)];
    return kOk;
}

// Adds one edge and leaves the others of both units in place. A unit cannot feed itself directly.
// The caller picks the mix, which scales this input only in this unit's sum.
Result DSP::addInput(DSP* input, float mix)
{
    if (!input || input == this)
        return kErrInvalidParam;
    MixerAccess::Connect(this, input, mix);
    return kOk;
}

// Changes the first edge that matches. An input that is not connected is reported as an invalid
// parameter, not added.
Result DSP::setInputMix(DSP* input, float mix)
{
    for (Connection& connection : m_Inputs)
        if (connection.unit == input)
        {
            connection.mix = mix;
            return kOk;
        }
    return kErrInvalidParam;
}

Result DSP::getInputMix(DSP* input, float* mix) const
{
    if (!mix)
        return kErrInvalidParam;
    for (const Connection& connection : m_Inputs)
        if (connection.unit == input)
        {
            *mix = connection.mix;
            return kOk;
        }
    return kErrInvalidParam;
}

// Works whichever of the two feeds the other, and succeeds even when they are not connected.
// Nothing is spliced together in their place, unlike in remove.
Result DSP::disconnectFrom(DSP* other)
{
    if (!other)
        return kErrInvalidParam;
    MixerAccess::Disconnect(this, other);
    MixerAccess::Disconnect(other, this);
    return kOk;
}

// Either side can be cleared on its own. The two flags do not change during the loops, so a false
// one skips its loop entirely.
Result DSP::disconnectAll(bool inputs, bool outputs)
{
    while (inputs && !m_Inputs.empty())
        MixerAccess::Disconnect(this, m_Inputs.front().unit);
    while (outputs && !m_Outputs.empty())
        MixerAccess::Disconnect(m_Outputs.front(), this);
    return kOk;
}

// Copies as much of the name as fits and always ends it: a buffer of 8 takes 7 characters and the
// terminator. A null buffer is accepted and gets nothing.
Result DSP::getInfo(char* name, int nameSize) const
{
    if (name && nameSize > 0)
    {
        const size_t n = std::min(m_Name.size(), static_cast<size_t>(nameSize - 1));
        std::memcpy(name, m_Name.data(), n);
        name[n] = '\0';
    }
    return kOk;
}

// Skips only the unit's callback while its inputs still pass through. setActive(false) silences
// the unit and stops reading its inputs.
Result DSP::setBypass(bool bypass)
{
    m_Bypass = bypass;
    return kOk;
}

Result DSP::getBypass(bool* bypass) const
{
    if (!bypass)
        return kErrInvalidParam;
    *bypass = m_Bypass;
    return kOk;
}

Result DSP::setActive(bool active)
{
    m_Active = active;
    return kOk;
}

Result DSP::getActive(bool* active) const
{
    if (!active)
        return kErrInvalidParam;
    *active = m_Active;
    return kOk;
}

Result DSP::setUserData(void* data)
{
    m_UserData = data;
    return kOk;
}

Result DSP::getUserData(void** data) const
{
    if (!data)
        return kErrInvalidParam;
    *data = m_UserData;
    return kOk;
}

// The range comes from the description; createDSP brings the count to 0 when the parameter table
// is missing, and then every index is refused. The state's instance is set first, since the
// callback gets only the state and finds its unit through it.
Result DSP::setParameter(int index, float value)
{
    if (index < 0 || index >= m_Description.numParameters)
        return kErrInvalidParam;
    if (!m_Description.setParameter)
        return kErrUnsupported;
    m_State.instance = this;
    return m_Description.setParameter(&m_State, index, value);
}

Result DSP::getParameter(int index, float* value, char* valueText, int valueTextSize)
{
    if (index < 0 || index >= m_Description.numParameters)
        return kErrInvalidParam;
    if (!m_Description.getParameter)
        return kErrUnsupported;
    // The callback writes to a local buffer of fixed size, so it works the same whether the caller
    // wants the text or not and however small the caller's buffer is.
    char text[32] = {};
    m_State.instance = this;
    const Result result = m_Description.getParameter(&m_State, index, value, text);
    // Ends the text even if the callback filled all 32 bytes, before it is copied as a string.
    text[sizeof(text) - 1] = '\0';
    if (valueText && valueTextSize > 0)
    {
        std::strncpy(valueText, text, static_cast<size_t>(valueTextSize - 1));
        valueText[valueTextSize - 1] = '\0';
    }
    return result;
}

Result DSP::getNumParameters(int* count) const
{
    if (!count)
        return kErrInvalidParam;
    *count = m_Description.numParameters;
    return kOk;
}

// A unit without a reset callback has nothing to reset, and that counts as success.
Result DSP::reset()
{
    if (!m_Description.reset)
        return kOk;
    m_State.instance = this;
    return m_Description.reset(&m_State);
}

// Takes the unit out of its chain without breaking the chain, and ends any channel that plays it.
// The unit stays alive and can be put in elsewhere. Faders, channel units and the output unit
// (kinds 2, 3 and 4) are refused, as the group, channel or system that made them still needs them
// in place.
Result DSP::remove()
{
    if (m_Kind == 2 || m_Kind == 3 || m_Kind == 4)
        return kErrInvalidParam;
    MixerAccess::EndChannelsPlaying(*m_System, this);
    // Splices the unit out: its inputs feed its outputs directly.
    std::vector<Connection> inputs = m_Inputs;
    // Both lists are copied because DisconnectEverything empties them, and the new edges are built
    // from the copies.
    std::vector<DSP*> outputs = m_Outputs;
    // A group or channel whose chain began with this unit must point to the unit below it, or its
    // head would lie outside the graph. A group falls back to its fader. A channel uses null when
    // only its own unit is left.
    for (ChannelGroup* group : m_System->m_Groups)
        if (group->m_Head == this)
            group->m_Head = inputs.empty() ? group->m_Fader : inputs.front().unit;
    for (Channel* channel : m_System->m_Channels)
        if (channel->m_Head == this)
            channel->m_Head = inputs.empty() || inputs.front().unit == channel->m_Unit ? nullptr : inputs.front().unit;
    MixerAccess::DisconnectEverything(this);
    // Each output gets each input: two inputs and one output make two edges, each with the mix the
    // input had here.
    for (DSP* output : outputs)
        for (const Connection& input : inputs)
            MixerAccess::Connect(output, input.unit, input.mix);
    return kOk;
}

// Ends the unit for good, and the caller's pointer with it. The order matters: first out of the
// graph, then the release callback while the object still exists, then off the system's list, and
// only then deleted.
Result DSP::release()
{
    if (m_Kind == 2 || m_Kind == 3 || m_Kind == 4)
        return kErrInvalidParam;
    remove();
    if (m_Description.release)
    {
        m_State.instance = this;
        m_Description.release(&m_State);
    }
    auto& list = m_System->m_DSPs;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end())
        list.erase(it);
    delete this;
    return kOk;
}

// --- Channel groups ----------------------------------------------------------

Result ChannelGroup::addGroup(ChannelGroup* group)
{
    if (!group || group == this || group->m_IsMaster)
        return kErrInvalidParam;
    // Walks up from this group to refuse one of its own ancestors as a child, which would close a
    // loop in the tree.
    for (const ChannelGroup* up = this; up; up = up->m_Parent)
        if (up == group)
            return kErrInvalidParam;
    // A group has one parent at a time, so the old one lets go first, both in the graph and in its
    // list of children.
    if (group->m_Parent)
    {
        MixerAccess::Disconnect(group->m_Parent->m_Fader, group->m_Head);
        auto& siblings = group->m_Parent->m_Children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), group));
    }
    group->m_Parent = this;
    m_Children.push_back(group);
    // The head is connected, not the fader, so that effects added to the child are heard. Whatever
    // disconnects the group later must use the head as well.
    MixerAccess::Connect(m_Fader, group->m_Head, 1.0f);
    return kOk;
}

// Puts the unit on top of the group's chain, so the unit added last is the last to process the
// group's sum. The fader stays at the bottom, which means the effects hear the signal after the
// group's volume.
Result ChannelGroup::addDSP(DSP* dsp)
{
    // Only effect and mixer units can go in a chain; the other kinds belong to a group, a channel
    // or the system.
    if (!dsp || (dsp->m_Kind != 0 && dsp->m_Kind != 1))
        return kErrInvalidParam;
    MixerAccess::InsertAbove(dsp, m_Head);
    m_Head = dsp;
    return kOk;
}

Result ChannelGroup::getDSPHead(DSP** dsp) const
{
    if (!dsp)
        return kErrInvalidParam;
    *dsp = m_Head;
    return kOk;
}

Result ChannelGroup::setVolume(float volume)
{
    // Written as a negated test so that NaN, which fails every comparison, becomes 0 as negative
    // values do.
    if (!(volume >= 0.0f))
        volume = 0.0f;
    m_Volume = volume;
    return kOk;
}

Result ChannelGroup::getVolume(float* volume) const
{
    if (!volume)
        return kErrInvalidParam;
    *volume = m_Volume;
    return kOk;
}

Result ChannelGroup::setPitch(float pitch)
{
    m_Pitch = pitch;
    return kOk;
}

Result ChannelGroup::getPitch(float* pitch) const
{
    if (!pitch)
        return kErrInvalidParam;
    *pitch = m_Pitch;
    return kOk;
}

Result ChannelGroup::setMute(bool mute)
{
    m_Mute = mute;
    return kOk;
}

Result ChannelGroup::getMute(bool* mute) const
{
    if (!mute)
        return kErrInvalidParam;
    *mute = m_Mute;
    return kOk;
}

// Takes effect with the next block: Read then returns silence for the fader and does not read what
// feeds it.
Result ChannelGroup::setPaused(bool paused)
{
    m_Paused = paused;
    return kOk;
}

Result ChannelGroup::getPaused(bool* paused) const
{
    if (!paused)
        return kErrInvalidParam;
    *paused = m_Paused;
    return kOk;
}

// Multiplies volume and audibility factor from this group up to the top. Volumes 0.5 and 0.8 with
// factors of 1 give 0.4, and one muted group on the way gives 0. AssignVoices ranks channels with
// the result.
Result ChannelGroup::getAudibilityFactor(float* factor) const
{
    if (!factor)
        return kErrInvalidParam;
    float value = 1.0f;
    for (const ChannelGroup* group = this; group; group = group->m_Parent)
        value *= group->m_Mute ? 0.0f : group->m_Volume * group->m_AudibilityFactor;
    *factor = value;
    return kOk;
}

// Weighs the group in the choice of voices without changing how loud it is. Negative values and
// NaN become 0.
Result ChannelGroup::setAudibilityFactor(float factor)
{
    if (!(factor >= 0.0f))
        factor = 0.0f;
    m_AudibilityFactor = factor;
    return kOk;
}

Result ChannelGroup::getName(char* name, int size) const
{
    if (name && size > 0)
    {
        const size_t n = std::min(m_Name.size(), static_cast<size_t>(size - 1));
        std::memcpy(name, m_Name.data(), n);
        name[n] = '\0';
    }
    return kOk;
}

Result ChannelGroup::getParentGroup(ChannelGroup** parent) const
{
    if (!parent)
        return kErrInvalidParam;
    *parent = m_Parent;
    return kOk;
}

// Removes the group while keeping what plays in it: children and channels go to the master group
// first, then the effects, the parent's link and the fader are taken away. The master itself
// cannot be released, as everything falls back to it.
Result ChannelGroup::release()
{
    if (m_IsMaster)
        return kErrInvalidParam;
    System& system = *m_System;
    ChannelGroup* master = system.m_Master;
    // Its children and channels move to the master group.
    const std::vector<ChannelGroup*> children = m_Children;
    // Runs over a copy because addGroup takes each child out of m_Children.
    for (ChannelGroup* child : children)
        master->addGroup(child);
    // Retired channels have no group any more, so they are passed over.
    for (Channel* channel : system.m_Channels)
        if (channel->m_Group == this)
            channel->setChannelGroup(master);
    // Its effects are left unconnected; the caller releases them.
    while (m_Head != m_Fader)
        m_Head->remove();
    if (m_Parent)
    {
        auto& siblings = m_Parent->m_Children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    // The fader may still feed the parent's fader, and that edge has to go before the fader is
    // deleted.
    MixerAccess::DisconnectEverything(m_Fader);
    auto& dsps = system.m_DSPs;
    dsps.erase(std::find(dsps.begin(), dsps.end(), m_Fader));
    delete m_Fader;
    auto& groups = system.m_Groups;
    groups.erase(std::find(groups.begin(), groups.end(), this));
    delete this;
    return kOk;
}

// --- Sounds ------------------------------------------------------------------

Result Sound::getLength(unsigned int* length, uint32_t unit) const
{
    if (!length)
        return kErrInvalidParam;
    // m_Frames holds single samples, interleaved, so they are divided by the channel count to get
    // frames: 96000 stereo samples are 48000 frames.
    const uint64_t frames = m_Frames.size() / static_cast<size_t>(m_Channels);
    switch (unit)
    {
        case kTimeUnitMs: *length = static_cast<unsigned int>(frames * 1000u / static_cast<uint64_t>(m_Rate)); break;
        case kTimeUnitPcm: *length = static_cast<unsigned int>(frames); break;
        // Reports the size as 16-bit PCM, the same 2 bytes a sample that byte positions are read
        // with.
        case kTimeUnitPcmBytes: *length = static_cast<unsigned int>(frames * 2u * static_cast<unsigned>(m_Channels)); break;
        default: return kErrInvalidParam;
    }
    return kOk;
}

Result Sound::getFormat(int* type, int* channels) const
{
    if (type)
        *type = m_Type;
    if (channels)
        *channels = m_Channels;
    return kOk;
}

// The frequency is the sound's own rate, and playSound starts a channel at it.
Result Sound::getDefaults(float* frequency, int* priority) const
{
    if (frequency)
        *frequency = static_cast<float>(m_Rate);
    if (priority)
        *priority = 128;
    return kOk;
}

Result Sound::getMode(uint32_t* mode) const
{
    if (!mode)
        return kErrInvalidParam;
    *mode = m_Mode;
    return kOk;
}

Result Sound::setMode(uint32_t mode)
{
    m_Mode = mode;
    return kOk;
}

// Both points are turned into frames before they are checked. The end is the last frame played and
// must exist, so a sound of 100 frames takes 99 at most. The start must lie before the end. On
// failure the old points stay.
Result Sound::setLoopPoints(unsigned int start, uint32_t startUnit, unsigned int end, uint32_t endUnit)
{
    const uint64_t s = LowLevelToFrames(start, startUnit, this, m_Rate);
    const uint64_t e = LowLevelToFrames(end, endUnit, this, m_Rate);
    const uint64_t frames = m_Frames.size() / static_cast<size_t>(m_Channels);
    if (s >= e || e >= frames)
        return kErrInvalidParam;
    m_LoopStart = static_cast<unsigned int>(s);
    m_LoopEnd = static_cast<unsigned int>(e);
    return kOk;
}

Result Sound::getLoopPoints(unsigned int* start, uint32_t startUnit, unsigned int* end, uint32_t endUnit) const
{
    (void)startUnit;
    (void)endUnit;
    if (start)
        *start = m_LoopStart;
    if (end)
        *end = m_LoopEnd;
    return kOk;
}

Result Sound::getNumSubSounds(int* count) const
{
    if (!count)
        return kErrInvalidParam;
    *count = static_cast<int>(m_SubSounds.size());
    return kOk;
}

Result Sound::getSubSound(int index, Sound** sub)
{
    if (!sub || index < 0 || index >= static_cast<int>(m_SubSounds.size()))
        return kErrInvalidParam;
    *sub = m_SubSounds[static_cast<size_t>(index)];
    return kOk;
}

Result Sound::getOpenState(int* state) const
{
    if (!state)
        return kErrInvalidParam;
    // Every open completes at once, unless a test stalls the non-blocking ones.
    *state = (m_Mode & kModeNonBlocking) && OutputDevice::Get().stallNonBlockingOpens ? kOpenStateLoading : kOpenStateReady;
    return kOk;
}

Result Sound::setUserData(void* data)
{
    m_UserData = data;
    return kOk;
}

Result Sound::getUserData(void** data) const
{
    if (!data)
        return kErrInvalidParam;
    *data = m_UserData;
    return kOk;
}

// Frees the sound together with its sub-sounds. Channels still playing it are ended but not
// removed, so their owners hear of it through the usual end callback.
Result Sound::release()
{
    System& system = *m_System;
    for (Sound* sub : m_SubSounds)
    {
        // The parent link is cut first, as the parent is about to go. Each sub-sound then ends its
        // own channels and takes itself off the system's list.
        sub->m_Parent = nullptr;
        sub->release();
    }
    m_SubSounds.clear();
    // Its channels end: their end callbacks come with the next update.
    for (Channel* channel : system.m_Channels)
    {
        if (channel->m_Sound != this)
            continue;
        MixerAccess::Finish(*channel);
        // The sound is deleted below while the channel lives on until update, so the channel must
        // not keep the pointer.
        channel->m_Sound = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(system.m_SoundsMutex);
        auto& sounds = system.m_Sounds;
        auto it = std::find(sounds.begin(), sounds.end(), this);
        if (it != sounds.end())
            sounds.erase(it);
    }
    delete this;
    return kOk;
}

// --- Channels ----------------------------------------------------------------

#define DOROD_LOWLEVEL_LIVE_CHANNEL() \
    do { if (!m_Unit) return kErrInvalidHandle; } while (0)
// For calls that read the sound's data: they fail once the sound was released, and on a channel
// that plays a unit instead of a sound.
#define DOROD_LOWLEVEL_CHANNEL_SOUND() \
    do { if (!m_Unit || !m_Sound) return kErrInvalidHandle; } while (0)

// Silences the channel from the next block on. The handle stays valid until the next update, which
// delivers the end callback as for a sound that ran out.
Result Channel::stop()
{
    DOROD_LOWLEVEL_LIVE_CHANNEL();
    MixerAccess::Finish(*this);
    return kOk;
}

// A paused channel keeps its position and takes no part in the ranking for voices.
Result Channel::setPaused(bool paused)
{
    DOROD_LOWLEVEL_LIVE_CHANNEL();
    m_Paused = paused;
    return kOk;
}

Result Channel::getPaused(bool* paused) const
{
    DOROD_LOWLEVEL_LIVE_CHANNEL();
    if (!paused)
        return kErrInvalidParam;
    *paused = m_Paused;
    return kOk;
}

Result Channel::getVolume(float* volume) const
{
    DOROD_LOWLEVEL_LIVE_CHANNEL();
    if (!volume)
        return kErrInvalidParam;
    *volume = m_Volume;
    return kOk;
}

Result Channel::getFrequency(float* frequency) const
{
    DOROD_LOWLEVEL_LIVE_CHANNEL();
    if (!frequency)
        return kErrInvalidParam;
    *frequency = m_Frequency;
    return kOk;
}

Result Channel::getPan(float* pan) const
{
    DOROD_LOWLEVEL_LIVE_CHANNEL();
    if (!pan)
        return kErrInvalidParam;
    *pan = m_Pan;
    return kOk;
}

// Moves the channel to a position, and has two paths. A channel playing a unit drops its
// read-ahead and restarts the unit. A channel playing a sound jumps to the frame asked for.
Result Channel::setPosition(unsigned int position, uint32_t unit)
{
    if (m_Unit && !m_Sound && m_SourceDSP)
    {
        // A played unit starts over: what was read ahead is dropped and the
        // unit told, when it listens.
        m_SourceFrames.clear();
        m_Position = 0.0;
        DSP& source = *m_SourceDSP;
        if (!source.m_Description.setPosition)
            return kOk;
        source.m_State.instance = &source;
        // Only a position in PCM frames is handed to the unit; with any other time unit it is told
        // 0.
        return source.m_Description.setPosition(&source.m_State, unit == kTimeUnitPcm ? position : 0u);
    }
    DOROD_LOWLEVEL_CHANNEL_SOUND();
    OutputDevice& device = OutputDevice::Get();
    // Lets the device make the next few calls fail with the not-ready error. The position does not
    // change, so the caller can simply try again.
    if (device.notReadyPositions > 0)
    {
        --device.notReadyPositions;
        return kErrNotReady;
    }
    const uint64_t frame = LowLevelToFrames(position, unit, m_Sound, m_Sound->m_Rate);
    // The frame has to exist: one past the end is refused, and the position stays where it was.
    if (frame >= m_Sound->m_Frames.size() / static_cast<size_t>(m_Sound->m_Channels))
        return kErrInvalidParam;
    m_Position = static_cast<double>(frame);
    return kOk;
}

// Gives the whole frame reached so far and drops the fraction between two frames. Mixing goes a
// block at a time, so the value moves in steps of a block.
Result Channel::getPosition(unsigned int* position, uint32_t unit) const
{
    DOROD_LOWLEVEL_CHANNEL_SOUND();
    if (!position)
        return kErrInvalidParam;
    const uint64_t frame = static_cast<uint64_t>(m_Position);
    switch (unit)
    {
        case kTimeUnitMs: *position = static_cast<unsigned int>(frame * 1000u / static_cast<uint64_t>(m_Sound->m_Rate)); break;
        case kTimeUnitPcmBytes: *position = static_cast<unsigned int>(frame * 2u * static_cast<unsigned>(m_Sound->m_Channels)); break;
        default: *position = static_cast<unsigned int>(frame); break;
    }
    return kOk;
}

// Rendering looks at this together with the sound's own mode, so a loop or 3D flag set on either
// one counts.
Result Channel::setMode(uint32_t mode)
{
    DOROD_LOWLEVEL_LIVE_CHANNEL();
    m_Mode = mode;
    return kOk;
}

// 0 means no repeat, a positive count is used up by one at each jump back, and a negative count
// repeats without end. It matters only where the channel's or the sound's mode asks for a loop.
Result Channel::setLoopCount(int count)
{
    DOROD_LOWLEVEL_LIVE_CHANNEL();
    m_LoopCount = count;
    return kOk;
}

// Same rules as for a sound, but it changes only this channel's copy of the points, which
// playSound took from the sound.
Result Channel::setLoopPoints(unsigned int start, uint32_t startUnit, unsigned int end, uint32_t endUnit)
{
    DOROD_LOWLEVEL_CHANNEL_SOUND();
    const uint64_t s = LowLevelToFrames(start, startUnit, m_Sound, m_Sound->m_Rate);
    const uint64_t e = LowLevelToFrames(end, endUnit, m_Sound, m_Sound->m_Rate);
    if (s >= e || e >= m_Sound->m_Frames.size() / static_cast<size_t>(m_Sound->m_Channels))
        return kErrInvalidParam;
    m_LoopStart = static_cast<unsigned int>(s);
    m_LoopEnd = static_cast<unsigned int>(e);
    return kOk;
}

Result Channel::setDelay(int type, unsigned int hi, unsigned int lo)
{
    DOROD_LOWLEVEL_LIVE_CHANNEL();
    // The two halves make one 64-bit frame count on the system's clock: high 1 and low 5 give
    // 4294967301.
    const uint64_t clock = (static_cast<uint64_t>(hi) << 32) | lo;
    switch (type)
    {
        // Both clocks are compared with m_Clock during rendering, so a start or end can fall on an
        // exact frame inside a block.
        case kDelayDSPClockStart: m_StartClock = clock; return kOk;
        case kDelayDSPClockEnd: m_EndClock = clock; return kOk;
        case kDelayEndMs:
        case kDelayDSPClockPause: return kOk;
        default: return kErrInvalidParam;
    }
}

Result Channel::getDelay(int type, unsigned int* hi, unsigned int* lo) const
{
    DOROD_LOWLEVEL_LIVE_CHANNEL();
    uint64_t clock = 0;
    if (type == kDelayDSPClockStart)
        clock = m_StartClock;
    else if (type == kDelayDSPClockEnd)
        clock = m_EndClock;
    if (hi)
        *hi = static_cast<unsigned int>(clock >> 32);
    if (lo)
        *lo = static_cast<unsigned int>(clock & 0xffffffffu);
    return kOk;
}

// Moves the channel's whole chain from its old group's fader to the new one. A new channel has no
// group yet, so playSound uses this for its first connection too.
Result Channel::setChannelGroup(ChannelGroup* group)
{
    DOROD_LOWLEVEL_LIVE_CHANNEL();
    if (!group)
        return kErrInvalidParam;
    // The top of the chain is what feeds the group: the last effect added, or the channel's own
    // unit when there is none.
    DSP* head = m_Head ? m_Head : m_Unit;
    if (m_Group)
        MixerAccess::Disconnect(m_Group->m_Fader, head);
    m_Group = group;
    MixerAccess::Connect(group->m_Fader, head, 1.0f);
    return kOk;
}

Result Channel::getChannelGroup(ChannelGroup** group) const
{
    DOROD_LOWLEVEL_LIVE_CHANNEL();
    if (!group)
        return kErrInvalidParam;
    *group = m_Group;
    return kOk;
}

Result Channel::setCallback(ChannelCallback callback)
{
    DOROD_LOWLEVEL_LIVE_CHANNEL();
    m_Callback = callback;
    return kOk;
}

Result Channel::setUserData(void* data)
{
    DOROD_LOWLEVEL_LIVE_CHANNEL();
    m_UserData = data;
    return kOk;
}

Result Channel::getUserData(void** data) const
{
    DOROD_LOWLEVEL_LIVE_CHANNEL();
    if (!data)
        return kErrInvalidParam;
    *data = m_UserData;
    return kOk;
}

// Turns false as soon as the channel ends. After the next update the handle itself is refused, so
// callers must treat kErrInvalidHandle as ended as well.
Result Channel::isPlaying(bool* playing) const
{
    DOROD_LOWLEVEL_LIVE_CHANNEL();
    if (!playing)
        return kErrInvalidParam;
    *playing = m_Playing;
    return kOk;
}

Result Channel::getCurrentSound(Sound** sound) const
{
    DOROD_LOWLEVEL_LIVE_CHANNEL();
    if (!sound)
        return kErrInvalidParam;
    *sound = m_Sound;
    return kOk;
}

Result Channel::getDSPHead(DSP** dsp) const
{
    DOROD_LOWLEVEL_LIVE_CHANNEL();
    if (!dsp)
        return kErrInvalidParam;
    *dsp = m_Head ? m_Head : m_Unit;
    return kOk;
}

Result Channel::addDSP(DSP* dsp)
{
    DOROD_LOWLEVEL_LIVE_CHANNEL();
    // The unit being played is refused too: putting it in the chain would first take it out of use
    // as a source and so end this very channel.
    if (!dsp || (dsp->m_Kind != 0 && dsp->m_Kind != 1) || dsp == m_SourceDSP)
        return kErrInvalidParam;
    MixerAccess::InsertAbove(dsp, m_Head ? m_Head : m_Unit);
    m_Head = dsp;
    return kOk;
}

#undef DOROD_LOWLEVEL_LIVE_CHANNEL
#undef DOROD_LOWLEVEL_CHANNEL_SOUND

// --- The system --------------------------------------------------------------

Result System_Create(System** system)
{
    if (!system)
        return kErrInvalidParam;
    *system = new System();
    return kOk;
}

System::System() = default;

// The order is fixed: the mix thread stops first, then the device forgets this system, and only
// then are the objects freed that both of them reach.
System::~System()
{
    StopMixThread();
    if (m_PlaysIntoDevice)
        OutputDevice::Get().Leave(this);
    FreeObjects();
}

// Guards settings that buffers, clocks and the voice count are built on; after init they would
// change under a running mix.
#define DOROD_LOWLEVEL_BEFORE_INIT() \
    do { if (m_Initialized) return kErrInitialized; } while (0)
#define DOROD_LOWLEVEL_AFTER_INIT() \
    do { if (!m_Initialized) return kErrUninitialized; } while (0)

Result System::setOutput(int type)
{
    DOROD_LOWLEVEL_BEFORE_INIT();
    if (type != kOutputAutoDetect && type != kOutputNoSound)
        return kErrUnsupported;
    m_Output = type;
    return kOk;
}

Result System::getOutput(int* type) const
{
    if (!type)
        return kErrInvalidParam;
    *type = m_Output;
    return kOk;
}

// Silent output has no drivers, whatever the device lists.
Result System::getNumDrivers(int* count) const
{
    if (!count)
        return kErrInvalidParam;
    *count = m_Output == kOutputNoSound ? 0 : static_cast<int>(OutputDevice::Get().drivers.size());
    return kOk;
}

Result System::getDriver(int* driver) const
{
    if (!driver)
        return kErrInvalidParam;
    *driver = m_Driver;
    return kOk;
}

// Allowed before and after init. The index is checked against the device's list as it is now.
Result System::setDriver(int driver)
{
    const OutputDevice& device = OutputDevice::Get();
    if (driver < 0 || driver >= static_cast<int>(device.drivers.size()))
        return kErrInvalidParam;
    if (device.failDriverSelection)
        return kErrOutputInit;
    m_Driver = driver;
    return kOk;
}

Result System::getDriverInfo(int driver, char* name, int nameSize, Guid* guid) const
{
    const OutputDevice& device = OutputDevice::Get();
    if (driver < 0 || driver >= static_cast<int>(device.drivers.size()))
        return kErrInvalidParam;
    const DriverInfo& info = device.drivers[static_cast<size_t>(driver)];
    if (name && nameSize > 0)
    {
        const size_t n = std::min(info.name.size(), static_cast<size_t>(nameSize - 1));
        std::memcpy(name, info.name.data(), n);
        name[n] = '\0';
    }
    if (guid)
        *guid = info.guid;
    return kOk;
}

// With silent output there is no driver to look up, so the index is ignored and the answer comes
// from a default DriverInfo. Each output pointer may be null.
Result System::getDriverCaps(int driver, uint32_t* caps, int* minFrequency, int* maxFrequency, int* speakerMode) const
{
    const OutputDevice& device = OutputDevice::Get();
    DriverInfo info;
    if (m_Output != kOutputNoSound)
    {
        if (driver < 0 || driver >= static_cast<int>(device.drivers.size()))
            return kErrInvalidParam;
        info = device.drivers[static_cast<size_t>(driver)];
    }
    if (caps)
        *caps = info.caps;
    if (minFrequency)
        *minFrequency = 8000;
    if (maxFrequency)
        *maxFrequency = 192000;
    if (speakerMode)
        *speakerMode = info.speakerMode;
    return kOk;
}

Result System::setSpeakerMode(int mode)
{
    DOROD_LOWLEVEL_BEFORE_INIT();
    if (mode < kSpeakerModeMono || mode > kSpeakerModeSrs51Matrix)
        return kErrInvalidParam;
    m_SpeakerMode = mode;
    return kOk;
}

Result System::getSpeakerMode(int* mode) const
{
    if (!mode)
        return kErrInvalidParam;
    *mode = m_SpeakerMode;
    return kOk;
}

// The length is the number of frames mixed at a time: 1024 at a rate of 48000 is about 21.3 ms. It
// sets how finely update can follow time.
Result System::setDSPBufferSize(unsigned int length, int count)
{
    DOROD_LOWLEVEL_BEFORE_INIT();
    if (length < 64 || length > 8192 || count < 2 || count > 16)
        return kErrInvalidParam;
    m_BufferLength = length;
    m_BufferCount = count;
    return kOk;
}

Result System::getDSPBufferSize(unsigned int* length, int* count) const
{
    if (length)
        *length = m_BufferLength;
    if (count)
        *count = m_BufferCount;
    return kOk;
}

Result System::setSoftwareFormat(int rate, int format, int outputChannels, int maxInputChannels, int resampler)
{
    (void)format;
    (void)outputChannels;
    (void)resampler;
    DOROD_LOWLEVEL_BEFORE_INIT();
    // The device can name rates it refuses, which are turned down even when they lie inside the
    // range.
    const std::vector<int>& refused = OutputDevice::Get().refusedRates;
    if (rate < 8000 || rate > 192000 || std::find(refused.begin(), refused.end(), rate) != refused.end())
        return kErrInvalidParam;
    if (maxInputChannels < 0 || maxInputChannels > kMaxInputChannels)
        return kErrInvalidParam;
    m_Rate = rate;
    // An input channel limit of 0 asks for the default of 6.
    m_MaxInputChannels = maxInputChannels == 0 ? 6 : maxInputChannels;
    return kOk;
}

Result System::getSoftwareFormat(int* rate, int* format, int* outputChannels, int* maxInputChannels, int* resampler, int* bits) const
{
    if (rate)
        *rate = m_Rate;
    if (format)
        *format = 5; // 32-bit float
    if (outputChannels)
        *outputChannels = SpeakerModeChannels(m_SpeakerMode);
    if (maxInputChannels)
        *maxInputChannels = m_MaxInputChannels;
    if (resampler)
        *resampler = 1; // linear
    if (bits)
        *bits = 32;
    return kOk;
}

// Sets how many channels are heard at once, which is separate from how many may exist, the number
// given to init. Channels above this limit still run, as virtual ones.
Result System::setSoftwareChannels(int count)
{
    DOROD_LOWLEVEL_BEFORE_INIT();
    if (count < 0 || count > 4095)
        return kErrInvalidParam;
    m_SoftwareChannels = count;
    return kOk;
}

Result System::getSoftwareChannels(int* count) const
{
    if (!count)
        return kErrInvalidParam;
    *count = m_SoftwareChannels;
    return kOk;
}

Result System::setStreamBufferSize(unsigned int size, uint32_t unit)
{
    if (size == 0 || (unit != kTimeUnitRawBytes && unit != kTimeUnitMs && unit != kTimeUnitPcm && unit != kTimeUnitPcmBytes))
        return kErrInvalidParam;
    m_StreamBufferSize = size;
    return kOk;
}

// These callbacks replace standard file access in ReadFileBytes, which uses them only if both open
// and read are set. A sound's own info can put its callbacks before them.
Result System::setFileSystem(FileOpenCallback open, FileCloseCallback close, FileReadCallback read, FileSeekCallback seek, int blockAlign)
{
    (void)blockAlign;
    m_FileOpen = open;
    m_FileClose = close;
    m_FileRead = read;
    m_FileSeek = seek;
    return kOk;
}

Result System::setCallback(SystemCallback callback)
{
    m_Callback = callback;
    return kOk;
}

Result System::set3DRolloffCallback(RolloffCallback callback)
{
    m_Rolloff = callback;
    return kOk;
}

Result System::set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    // Negated tests, so that NaN is refused along with values out of range. Nothing is stored
    // unless all three pass.
    if (!(distanceFactor > 0.0f) || !(dopplerScale >= 0.0f) || !(rolloffScale >= 0.0f))
        return kErrInvalidParam;
    m_DopplerScale = dopplerScale;
    m_DistanceFactor = distanceFactor;
    m_RolloffScale = rolloffScale;
    return kOk;
}

Result System::get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale) const
{
    if (dopplerScale)
        *dopplerScale = m_DopplerScale;
    if (distanceFactor)
        *distanceFactor = m_DistanceFactor;
    if (rolloffScale)
        *rolloffScale = m_RolloffScale;
    return kOk;
}

// There is one listener, index 0. A null pointer leaves that attribute as it was, so the caller
// can update the position alone.
Result System::set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity, const Vector* forward, const Vector* up)
{
    if (listener != 0)
        return kErrInvalidParam;
    if (position)
        m_ListenerPosition = *position;
    if (velocity)
        m_ListenerVelocity = *velocity;
    if (forward)
        m_ListenerForward = *forward;
    if (up)
        m_ListenerUp = *up;
    return kOk;
}

Result System::get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward, Vector* up) const
{
    if (listener != 0)
        return kErrInvalidParam;
    if (position)
        *position = m_ListenerPosition;
    if (velocity)
        *velocity = m_ListenerVelocity;
    if (forward)
        *forward = m_ListenerForward;
    if (up)
        *up = m_ListenerUp;
    return kOk;
}

Result System::getVersion(uint32_t* version) const
{
    if (!version)
        return kErrInvalidParam;
    *version = kVersion;
    return kOk;
}

// Builds the smallest graph that can be mixed, a master group feeding the output unit, then starts
// the mix thread and joins the device. All checks come before anything is made, so a failed init
// leaves nothing behind and can be tried again.
Result System::init(int maxChannels, uint32_t flags, void* extraDriverData)
{
    (void)extraDriverData;
    DOROD_LOWLEVEL_BEFORE_INIT();
    if (maxChannels < 0 || maxChannels > 4095)
        return kErrInvalidParam;
    OutputDevice& device = OutputDevice::Get();
    // Lets the device make a set number of inits fail before one works.
    if (device.failingInits > 0)
    {
        --device.failingInits;
        return kErrOutputInit;
    }
    if (m_Output != kOutputNoSound && device.drivers.empty())
        return kErrOutputInit;
    m_MaxChannels = maxChannels;
    // Changes to the driver list from before this point are old news; update reports only later
    // ones.
    m_SeenListChanges = device.ListChangeCount();

    m_OutputUnit = new DSP();
    m_OutputUnit->m_System = this;
    m_OutputUnit->m_Kind = 4;
    m_OutputUnit->m_Name = "Output";
    m_DSPs.push_back(m_OutputUnit);
    ChannelGroup* master = nullptr;
    // m_Master is still null here, so this group gets no parent. Groups made after it go under it.
    createChannelGroup("Master", &master);
    master->m_IsMaster = true;
    m_Master = master;
    MixerAccess::Connect(m_OutputUnit, master->m_Head, 1.0f);
    m_Initialized = true;
    // With the flag set there is no mix thread, and MixOnMixThread mixes on the calling thread
    // instead.
    if ((flags & kInitMixOnCallingThread) == 0)
        StartMixThread();
    if (m_Output != kOutputNoSound)
    {
        // Joined last: from here on MixUntil may pick this system and ask for a block, so the
        // graph must be complete and m_Initialized set.
        device.Join(this);
        m_PlaysIntoDevice = true;
    }
    return kOk;
}

namespace
{
// How long each side of the hand-over spins before it sleeps. The caller
// waits for blocks that mix in well under its spin. The mix thread looks for
// the next request that long only while the caller keeps coming back within
// that time (block after block); a caller that mixes once a frame comes
// milliseconds later, and for it the mix thread looks briefly and sleeps
// rather than burn its core for the whole spin every frame.
const std::chrono::microseconds kLowLevelCallerSpin(200);
const std::chrono::microseconds kLowLevelMixThreadShortSpin(20);

// Polls the condition until it holds or the time runs out, and returns whether it held. A false
// answer only means it is time to sleep on the condition variable.
template <class Ready>
bool LowLevelSpinUntil(Ready ready, std::chrono::microseconds spin)
{
#if defined(DOROD_TSAN)
    // ThreadSanitizer holds a signal back until its thread next enters the
    // library, so a spinning thread cannot be stopped by the collector's
    // signal: under it both sides go straight to the condition.
    return ready();
#endif
    const auto until = std::chrono::steady_clock::now() + spin;
    for (unsigned int i = 0;; ++i)
    {
        if (ready())
            return true;
        // Reading the clock costs more than the test, so it is done on every 64th pass, together
        // with a yield to other threads. The spin can therefore run slightly over its time.
        if ((i & 63u) == 63u)
        {
            if (std::chrono::steady_clock::now() >= until)
                return false;
            std::this_thread::yield();
        }
    }
}
} // namespace

// Does nothing if the thread already runs. The shared flags are reset before the thread is
// created, because it reads them straight away.
void System::StartMixThread()
{
    if (m_MixThread.joinable())
        return;
    m_MixStop.store(false);
    m_MixRequested.store(0);
    m_MixThreadSleeping = false;
    m_CallerSleeping = false;
    m_MixThread = std::thread([this] { MixThreadLoop(); });
    m_MixThreadId = m_MixThread.get_id();
}

// Wakes the thread and waits for it to end; after that the graph belongs to the caller alone. It
// must not be called on the mix thread, which cannot join itself.
void System::StopMixThread()
{
    if (!m_MixThread.joinable())
        return;
    {
        // The flag is set under the lock so that it cannot fall between the thread's test and its
        // sleep, where the wake-up below would be missed.
        std::lock_guard<std::mutex> lock(m_MixMutex);
        m_MixStop.store(true);
    }
    m_MixCondition.notify_all();
    m_MixThread.join();
    m_MixThreadId = std::thread::id();
}

// Waits for a number of blocks, mixes them, and sets the number back to 0 to say they are done.
// m_MixRequested is the whole hand-over: above 0 it is the thread's turn, at 0 the caller's.
void System::MixThreadLoop()
{
    pthread_setname_np(pthread_self(), "AudioMixer");
    std::chrono::microseconds spin = kLowLevelMixThreadShortSpin;
    for (;;)
    {
        auto asked = [this] { return m_MixStop.load(std::memory_order_acquire) || m_MixRequested.load(std::memory_order_acquire) > 0; };
        const auto idleSince = std::chrono::steady_clock::now();
        if (!LowLevelSpinUntil(asked, spin))
        {
            std::unique_lock<std::mutex> lock(m_MixMutex);
            // Set and read under m_MixMutex, so the caller notifies only when someone sleeps. A
            // request stored just before the lock was taken is seen by the wait's own test.
            m_MixThreadSleeping = true;
            m_MixCondition.wait(lock, asked);
            m_MixThreadSleeping = false;
        }
        // The length of this wait decides the next spin: under 200 microseconds means blocks come
        // back to back and a long spin pays off; otherwise the short one is used.
        spin = std::chrono::steady_clock::now() - idleSince < kLowLevelCallerSpin ? kLowLevelCallerSpin
                                                                                   : kLowLevelMixThreadShortSpin;
        if (m_MixStop.load(std::memory_order_acquire))
            return;
        const uint64_t count = m_MixRequested.load(std::memory_order_acquire);
        for (uint64_t i = 0; i < count; ++i)
            MixOneBlock();
        // Stored with release order after the last block, so a caller that reads 0 also sees
        // everything the mixing wrote.
        m_MixRequested.store(0, std::memory_order_release);
        // Taken after the store: a caller about to sleep either sees the 0 in its own test or has
        // already marked itself and is woken here.
        std::lock_guard<std::mutex> lock(m_MixMutex);
        if (m_CallerSleeping)
            m_MixCondition.notify_all();
    }
}

// Has count blocks mixed and returns when they are done, so the caller may touch the graph again
// afterwards. The request holds a single number that is stored, not added, so one thread at a time
// may ask.
void System::MixOnMixThread(uint64_t count)
{
    if (count == 0)
        return;
    // Without a thread the blocks are mixed right here. The same goes for a call made on the mix
    // thread, from a callback for example, which would otherwise wait for itself for ever.
    if (!m_MixThread.joinable() || std::this_thread::get_id() == m_MixThreadId)
    {
        for (uint64_t i = 0; i < count; ++i)
            MixOneBlock();
        return;
    }
    m_MixRequested.store(count, std::memory_order_release);
    {
        // The request is stored before this lock, so a thread on its way to sleep either sees it
        // or has set the sleeping flag that is read here.
        std::lock_guard<std::mutex> lock(m_MixMutex);
        if (m_MixThreadSleeping)
            m_MixCondition.notify_all();
    }
    auto mixed = [this] { return m_MixRequested.load(std::memory_order_acquire) == 0; };
    if (LowLevelSpinUntil(mixed, kLowLevelCallerSpin))
        return;
    std::unique_lock<std::mutex> lock(m_MixMutex);
    m_CallerSleeping = true;
    m_MixCondition.wait(lock, mixed);
    m_CallerSleeping = false;
}

bool System::isMixThread() const
{
    return m_MixThread.joinable() && std::this_thread::get_id() == m_MixThreadId;
}

// Deletes everything the system owns. The mix thread must be stopped and the device left
// beforehand, as both reach these objects.
void System::FreeObjects()
{
    // The units first: a channel's own unit (kind 3) is in the unit list
    // too, and goes with its channel below, so no unit is read after the
    // channel loop has freed it.
    for (DSP* dsp : m_DSPs)
    {
        if (dsp->m_Kind == 3)
            continue;
        // An effect gets its release callback here just as in DSP::release, so its own data is
        // freed even if nobody released the unit.
        if (dsp->m_Kind == 0 && dsp->m_Description.release)
        {
            dsp->m_State.instance = dsp;
            dsp->m_Description.release(&dsp->m_State);
        }
        delete dsp;
    }
    m_DSPs.clear();
    // Channels retired long ago are in this list too, with a null unit; this is where their
    // objects are freed at last.
    for (Channel* channel : m_Channels)
    {
        if (channel->m_Unit)
            delete channel->m_Unit;
        delete channel;
    }
    m_Channels.clear();
    m_EndedChannels.clear();
    {
        std::lock_guard<std::mutex> lock(m_SoundsMutex);
        for (Sound* sound : m_Sounds)
            delete sound;
        m_Sounds.clear();
    }
    for (ChannelGroup* group : m_Groups)
        delete group;
    m_Groups.clear();
    // Has to be null for the next init, where the new master group must not be put under an old
    // one.
    m_Master = nullptr;
    m_OutputUnit = nullptr;
}

// Stops and empties the system but keeps its settings, so that it can be changed and initialised
// again. Pointers to its channels, groups, units and sounds are dead afterwards.
Result System::close()
{
    StopMixThread();
    if (m_PlaysIntoDevice)
    {
        OutputDevice::Get().Leave(this);
        m_PlaysIntoDevice = false;
    }
    FreeObjects();
    m_Initialized = false;
    // Clock, block number and unused time start again at 0, so a new init does not first catch up
    // on old time.
    m_Clock = 0;
    m_BlocksMixed = 0;
    m_DueSeconds = 0.0;
    return kOk;
}

Result System::release()
{
    close();
    delete this;
    return kOk;
}

// Only adds to the time due; the mixing happens in update. Zero, negative, NaN and infinite values
// are ignored: an infinite amount would keep update's loop from ever ending.
void System::advanceTime(double seconds)
{
    if (seconds > 0.0 && std::isfinite(seconds))
        m_DueSeconds += seconds;
}

// Mixes and delivers one block. The voices are chosen first, because rendering reads each
// channel's virtual flag. Then one read of the output unit pulls the whole graph.
void System::MixOneBlock()
{
    MixerAccess::AssignVoices(*this);
    const int channels = SpeakerModeChannels(m_SpeakerMode);
    const float* out = MixerAccess::Read(m_OutputUnit, m_BlocksMixed, m_BufferLength, channels);
    if (m_PlaysIntoDevice)
        OutputDevice::Get().Submit(this, out, m_BufferLength, channels, m_Rate);
    // The number tells units which block they last rendered, so it has to change for each block or
    // Read would hand out the old samples.
    ++m_BlocksMixed;
    // Moved only after the block, so during rendering m_Clock is the block's first frame, which
    // start and end clocks are measured from. Three blocks of 1024 bring it to 3072.
    m_Clock += m_BufferLength;
}

// Mixes at once, whatever time is due, and does not deliver end callbacks: those wait for update.
// A count of 0 or less does nothing and succeeds.
Result System::mixBlocks(int count)
{
    DOROD_LOWLEVEL_AFTER_INIT();
    if (count > 0)
        MixOnMixThread(static_cast<uint64_t>(count));
    return kOk;
}

// The regular call that keeps the system going. It reports driver changes, mixes the blocks that
// time has made due, then ends the finished channels. Channel end callbacks run here, on the
// calling thread.
Result System::update()
{
    DOROD_LOWLEVEL_AFTER_INIT();
    OutputDevice& device = OutputDevice::Get();
    if (m_SeenListChanges != device.ListChangeCount())
    {
        // Noted before the callback, so that an update made from inside it does not report the
        // same change again.
        m_SeenListChanges = device.ListChangeCount();
        if (m_Callback)
            m_Callback(this, kSystemCallbackDeviceListChanged, nullptr, nullptr);
        // The callback may have closed the system, and then there is nothing left to mix.
        if (!m_Initialized)
            return kOk;
    }
    const double blockSeconds = static_cast<double>(m_BufferLength) / static_cast<double>(m_Rate);
    uint64_t due = 0;
    // Takes out whole blocks and keeps the rest for later. With blocks of 1024 at 48000, 50 ms
    // hold two blocks of about 21.3 ms, and some 7.3 ms stay due.
    while (m_DueSeconds >= blockSeconds)
    {
        m_DueSeconds -= blockSeconds;
        ++due;
    }
    MixOnMixThread(due);
    // End callbacks, then the finished channels leave the mix. A callback
    // may end further channels (or play new ones).
    while (!m_EndedChannels.empty())
    {
        Channel* channel = m_EndedChannels.front();
        // Taken off the queue before the callback runs, because the callback may add channels to
        // the same list.
        m_EndedChannels.erase(m_EndedChannels.begin());
        if (channel->m_Callback && channel->m_Unit)
            channel->m_Callback(channel, kChannelCallbackEnd, nullptr, nullptr);
        // Retired only after the callback, so the handle still works inside it.
        MixerAccess::Retire(*channel);
    }
    return kOk;
}

// The clock counts frames mixed so far, split in two halves. It is the scale setDelay uses: a
// start at this clock plus 4800 lies 4800 frames after the blocks mixed until now.
Result System::getDSPClock(unsigned int* hi, unsigned int* lo) const
{
    if (hi)
        *hi = static_cast<unsigned int>(m_Clock >> 32);
    if (lo)
        *lo = static_cast<unsigned int>(m_Clock & 0xffffffffu);
    return kOk;
}

Result System::getMasterChannelGroup(ChannelGroup** group)
{
    DOROD_LOWLEVEL_AFTER_INIT();
    if (!group)
        return kErrInvalidParam;
    *group = m_Master;
    return kOk;
}

// Makes a group with its fader, the unit that sums its inputs and applies its volume. The group is
// audible at once, since it is connected to the master when there is one. A null name becomes an
// empty one.
Result System::createChannelGroup(const char* name, ChannelGroup** group)
{
    if (!group)
        return kErrInvalidParam;
    ChannelGroup* made = new ChannelGroup();
    made->m_System = this;
    made->m_Name = name ? name : "";
    made->m_Fader = new DSP();
    made->m_Fader->m_System = this;
    made->m_Fader->m_Kind = 2;
    made->m_Fader->m_Group = made;
    made->m_Fader->m_Name = "ChannelGroup";
    // The chain starts as the fader alone; addDSP puts units on top and moves the head.
    made->m_Head = made->m_Fader;
    m_DSPs.push_back(made->m_Fader);
    m_Groups.push_back(made);
    // A new group plays into the master group until it is given a parent.
    if (m_Master)
        m_Master->addGroup(made);
    *group = made;
    return kOk;
}

// Makes an effect unit from a description, which is copied so the caller need not keep it. The
// unit is connected to nothing yet: it has to be added to a chain, connected as an input, or
// played.
Result System::createDSP(const DSPDescription* description, DSP** dsp)
{
    if (!description || !dsp)
        return kErrInvalidParam;
    DSP* made = new DSP();
    made->m_System = this;
    made->m_Description = *description;
    // The name array may arrive full and without a terminator, and the next line reads it as a
    // string.
    made->m_Description.name[sizeof(made->m_Description.name) - 1] = '\0';
    made->m_Name = made->m_Description.name;
    made->m_Kind = 0;
    made->m_State.instance = made;
    made->m_State.pluginData = description->userData;
    made->m_UserData = description->userData;
    // A parameter count that is negative, or has no table behind it, becomes 0, so that the range
    // checks refuse every index.
    if (made->m_Description.numParameters < 0 || (made->m_Description.numParameters > 0 && !made->m_Description.paramDesc))
        made->m_Description.numParameters = 0;
    m_DSPs.push_back(made);
    if (made->m_Description.create)
    {
        // The callback can fail. The unit is then taken back off the list and deleted, and the
        // caller's pointer is not written.
        const Result result = made->m_Description.create(&made->m_State);
        if (result != kOk)
        {
            m_DSPs.pop_back();
            delete made;
            return result;
        }
    }
    *dsp = made;
    return kOk;
}

// Only the mixer type can be made. It is a kind 1 unit with no callback, so it passes on the sum
// of its inputs.
Result System::createDSPByType(int type, DSP** dsp)
{
    if (!dsp)
        return kErrInvalidParam;
    if (type != kDSPTypeMixer)
        return kErrUnsupported;
    DSP* made = new DSP();
    made->m_System = this;
    made->m_Kind = 1;
    made->m_Name = "Mixer";
    m_DSPs.push_back(made);
    *dsp = made;
    return kOk;
}

// Reads the wanted part of a file into bytes, through callbacks or, without them, through standard
// file access. Offset and length come from info; a length of 0 means up to the end of the file.
Result System::ReadFileBytes(const char* name, const CreateSoundExInfo* info, std::vector<uint8_t>& bytes)
{
    // The four callbacks are chosen as a set: if info brings its own open, all come from info,
    // otherwise all from the system. Mixing them would pass one side's handle to the other's
    // functions.
    FileOpenCallback open = info && info->userOpen ? info->userOpen : m_FileOpen;
    FileCloseCallback closeFile = info && info->userOpen ? info->userClose : m_FileClose;
    FileReadCallback read = info && info->userOpen ? info->userRead : m_FileRead;
    FileSeekCallback seek = info && info->userOpen ? info->userSeek : m_FileSeek;
    void* userData = info ? info->fileUserData : nullptr;
    const unsigned int offset = info ? info->fileOffset : 0;
    if (open && read)
    {
        unsigned int size = 0;
        void* handle = nullptr;
        // Open gets the address of userData and may replace it; the later calls pass on whatever
        // it left there.
        Result result = open(name, 0, &size, &handle, &userData);
        if (result != kOk)
            return result;
        // A file of 1000 bytes with an offset of 200 and no length gives 800.
        unsigned int length = info && info->length ? info->length : (size > offset ? size - offset : 0);
        // The offset is tested first, so the subtraction cannot wrap; adding offset and length
        // instead could overflow.
        if (offset > size || length > size - offset)
            result = kErrFileBad;
        // An offset cannot be reached without a seek callback, so that case is an error; reading
        // from the start would give the wrong data.
        if (result == kOk && offset != 0)
            result = seek ? seek(handle, offset, userData) : kErrFileBad;
        if (result == kOk)
        {
            bytes.resize(length);
            unsigned int got = 0;
            result = length ? read(handle, bytes.data(), length, &got, userData) : kOk;
            // A read that reports success but delivers less counts as the end of the file, so half
            // a sound is never decoded.
            if (result == kOk && got != length)
                result = kErrFileEof;
        }
        // Reached by every path after a successful open, failed ones too, so the handle is not
        // left open.
        if (closeFile)
            closeFile(handle, userData);
        return result;
    }
    std::FILE* file = std::fopen(name, "rb");
    if (!file)
        return kErrFileNotFound;
    std::fseek(file, 0, SEEK_END);
    const long end = std::ftell(file);
    // A failed ftell gives -1, which becomes size 0 here instead of a huge unsigned number.
    const unsigned long size = end > 0 ? static_cast<unsigned long>(end) : 0u;
    const unsigned long length = info && info->length ? info->length : (size > offset ? size - offset : 0u);
    if (offset > size || length > size - offset)
    {
        std::fclose(file);
        return kErrFileBad;
    }
    std::fseek(file, static_cast<long>(offset), SEEK_SET);
    bytes.resize(length);
    const size_t got = length ? std::fread(bytes.data(), 1, length, file) : 0;
    std::fclose(file);
    return got == length ? kOk : kErrFileEof;
}

// Turns encoded bytes into the sound's interleaved float frames and sets its channels, rate and
// type. Raw data is tried first, as only the mode can identify it, then a sample-bank container,
// then WAV or Ogg by their first four bytes. A container calls this method again for each of its
// sub-sounds.
Result System::DecodeInto(const uint8_t* bytes, size_t size, uint32_t mode, const CreateSoundExInfo* info, Sound& sound)
{
    audiostudio::DecodedSample decoded;
    std::string error;
    if (mode & kModeOpenRaw)
    {
        // Interleaved 16-bit PCM at the rate and channel count given.
        if (!info || info->numChannels < 1 || info->numChannels > kMaxInputChannels || info->defaultFrequency < 1)
            return kErrInvalidParam;
        const size_t channels = static_cast<size_t>(info->numChannels);
        // A cut-off frame at the end is dropped: 10 bytes of stereo hold 2 frames of 4 bytes, and
        // 2 bytes are left over.
        const size_t frames = size / (2u * channels);
        sound.m_Frames.resize(frames * channels);
        for (size_t i = 0; i < frames * channels; ++i)
        {
            // Low byte first, whatever the machine's own order. Bytes 00 80 give -32768, which
            // becomes exactly -1.0, while the largest value, 32767, stays just below 1.
            const int16_t value = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
            sound.m_Frames[i] = static_cast<float>(value) / 32768.0f;
        }
        sound.m_Channels = info->numChannels;
        sound.m_Rate = info->defaultFrequency;
        sound.m_Type = kSoundTypeRaw;
        return kOk;
    }
    const bool containerMagic = size >= 4 && std::memcmp(bytes, "DSBK", 4) == 0;
    if ((info && info->suggestedSoundType == kSoundTypeContainer) || containerMagic)
    {
        // Anything but a container answers the format error, so that the
        // caller can retry without the suggestion.
        std::vector<SampleBankEntry> entries;
        if (!ReadSampleBankContainer(bytes, size, entries, error))
            return kErrFormat;
        sound.m_Type = kSoundTypeContainer;
        // The container has no frames of its own, but lengths are divided by the channel count,
        // which must therefore not be 0.
        sound.m_Channels = 1;
        for (const SampleBankEntry& entry : entries)
        {
            Sound* sub = new Sound();
            sub->m_System = this;
            sub->m_Mode = mode;
            sub->m_Parent = &sound;
            CreateSoundExInfo raw;
            raw.numChannels = static_cast<int>(entry.channels);
            raw.defaultFrequency = static_cast<int>(entry.rate);
            // The raw flag has to follow each entry's codec, because it is tested before anything
            // else in the recursive call. Left on, it would make a WAV entry be read as bare
            // samples.
            const uint32_t subMode = entry.codec == kSoundTypeRaw ? (mode | kModeOpenRaw) : (mode & ~kModeOpenRaw);
            Result result = kErrFormat;
            if (entry.codec == kSoundTypeWav || entry.codec == kSoundTypeOggVorbis || entry.codec == kSoundTypeRaw)
                result = DecodeInto(bytes + entry.offset, entry.size, subMode, &raw, *sub);
            if (result == kOk && (sub->m_Type != static_cast<int>(entry.codec) ||
                                  (entry.codec != kSoundTypeRaw && (sub->m_Channels != static_cast<int>(entry.channels) ||
                                                                     sub->m_Rate != static_cast<int>(entry.rate)))))
                result = kErrFormat; // the table and the data disagree
            if (result != kOk)
            {
                // One bad entry fails the whole container. The sub-sounds made so far are not on
                // the system's list yet, so they are deleted directly.
                delete sub;
                for (Sound* made : sound.m_SubSounds)
                    delete made;
                sound.m_SubSounds.clear();
                return result;
            }
            const size_t frames = sub->m_Frames.size() / static_cast<size_t>(sub->m_Channels);
            // A new sub-sound loops over its full length: the end point is its last frame, or 0
            // when it is empty.
            sub->m_LoopEnd = frames ? static_cast<unsigned int>(frames - 1) : 0u;
            sound.m_SubSounds.push_back(sub);
        }
        // The sub-sounds join the system's list only once all of them have decoded.
        std::lock_guard<std::mutex> lock(m_SoundsMutex);
        for (Sound* sub : sound.m_SubSounds)
            m_Sounds.push_back(sub);
        return kOk;
    }
    if (size >= 4 && std::memcmp(bytes, "RIFF", 4) == 0)
    {
        if (!audiostudio::DecodeWav(bytes, size, decoded, error))
            return kErrFormat;
        sound.m_Type = kSoundTypeWav;
    }
    else if (size >= 4 && std::memcmp(bytes, "OggS", 4) == 0)
    {
        // Decoded straight into the sound's own storage.
        struct FramesSink final : audiostudio::SampleSink
        {
            SampleVector& frames;
            explicit FramesSink(SampleVector& into) : frames(into) {}
            void Reserve(size_t count) override { frames.reserve(count); }
            // Makes room for count more samples and returns where they go. The pointer holds only
            // until the next call, which may move the storage.
            float* Grow(size_t count) override
            {
                const size_t at = frames.size();
                frames.resize(at + count);
                return frames.data() + at;
            }
            size_t Size() const override { return frames.size(); }
        } sink(sound.m_Frames);
        sound.m_Frames.clear();
        uint32_t channels = 1, rate = 48000;
        if (!audiostudio::DecodeOgg(bytes, size, channels, rate, sink, error))
        {
            // Frames decoded before the fault are dropped, so a failed sound holds none.
            sound.m_Frames = SampleVector();
            return kErrFormat;
        }
        sound.m_Type = kSoundTypeOggVorbis;
        sound.m_Channels = static_cast<int>(channels);
        sound.m_Rate = static_cast<int>(rate);
        return kOk;
    }
    else
        return kErrFormat;
    sound.m_Frames.assign(decoded.frames.begin(), decoded.frames.end());
    sound.m_Channels = static_cast<int>(decoded.channels);
    sound.m_Rate = static_cast<int>(decoded.rate);
    return kOk;
}

// Loads and decodes a whole sound before returning, from a file or from memory. The sound goes on
// the system's list only when it is complete; on an error the caller's pointer is not written.
Result System::createSound(const char* nameOrData, uint32_t mode, CreateSoundExInfo* info, Sound** sound)
{
    DOROD_LOWLEVEL_AFTER_INIT();
    if (!nameOrData || !sound)
        return kErrInvalidParam;
    std::vector<uint8_t> fileBytes;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    if (mode & kModeOpenMemory)
    {
        // Memory has no end that could be looked up, so the caller must give the length.
        if (!info || info->length == 0)
            return kErrInvalidParam;
        // Read in place, without a copy. The length counts from the offset, not from the start of
        // the memory.
        bytes = reinterpret_cast<const uint8_t*>(nameOrData) + info->fileOffset;
        size = info->length;
    }
    else
    {
        const Result read = ReadFileBytes(nameOrData, info, fileBytes);
        if (read != kOk)
            return read;
        bytes = fileBytes.data();
        size = fileBytes.size();
    }
    Sound* made = new Sound();
    made->m_System = this;
    made->m_Mode = mode;
    const Result decoded = DecodeInto(bytes, size, mode, info, *made);
    if (decoded != kOk)
    {
        delete made;
        return decoded;
    }
    const size_t frames = made->m_Frames.size() / static_cast<size_t>(made->m_Channels);
    // The default loop is the whole sound, with the last frame as its end: 48000 frames loop from
    // 0 to 47999.
    made->m_LoopEnd = frames ? static_cast<unsigned int>(frames - 1) : 0u;
    {
        std::lock_guard<std::mutex> lock(m_SoundsMutex);
        m_Sounds.push_back(made);
    }
    *sound = made;
    return kOk;
}

// Decodes everything up front just as createSound does; the difference is the stream flag kept in
// the sound's mode.
Result System::createStream(const char* nameOrData, uint32_t mode, CreateSoundExInfo* info, Sound** sound)
{
    return createSound(nameOrData, mode | kModeCreateStream, info, sound);
}

// Makes a new channel for the sound and connects it to the master group. The same sound can play
// on several channels, each with its own position. A channel started paused can be set up before
// its first block.
Result System::playSound(int channelId, Sound* sound, bool paused, Channel** channel)
{
    (void)channelId;
    DOROD_LOWLEVEL_AFTER_INIT();
    if (!sound || !channel)
        return kErrInvalidParam;
    // Retired channels stay in the list without a unit and must not count. One that has ended
    // still counts until update retires it.
    int live = 0;
    for (const Channel* c : m_Channels)
        live += c->m_Unit ? 1 : 0;
    if (live >= m_MaxChannels)
        return kErrChannelAlloc;
    Channel* made = new Channel();
    made->m_System = this;
    made->m_Sound = sound;
    made->m_Frequency = static_cast<float>(sound->m_Rate);
    made->m_Paused = paused;
    // The loop points are copied, so changing the sound's points later does not affect a channel
    // that already plays.
    made->m_LoopStart = sound->m_LoopStart;
    made->m_LoopEnd = sound->m_LoopEnd;
    made->m_Unit = new DSP();
    made->m_Unit->m_System = this;
    made->m_Unit->m_Kind = 3;
    made->m_Unit->m_Channel = made;
    made->m_Unit->m_Name = "Channel";
    m_DSPs.push_back(made->m_Unit);
    // Balanced by Retire, which takes the channel off this count again.
    ++sound->m_PlayingChannels;
    m_Channels.push_back(made);
    made->setChannelGroup(m_Master);
    *channel = made;
    return kOk;
}

// Plays a unit as if it were a sound: the channel reads it for frames instead of having it in the
// graph. Only an effect unit of this same system is accepted.
Result System::playDSP(int channelId, DSP* dsp, bool paused, Channel** channel)
{
    (void)channelId;
    DOROD_LOWLEVEL_AFTER_INIT();
    if (!dsp || !channel || dsp->m_System != this || dsp->m_Kind != 0)
        return kErrInvalidParam;
    int live = 0;
    for (const Channel* c : m_Channels)
        live += c->m_Unit ? 1 : 0;
    if (live >= m_MaxChannels)
        return kErrChannelAlloc;
    // A unit plays on one channel at a time, out of any chain.
    dsp->remove();
    Channel* made = new Channel();
    made->m_System = this;
    made->m_SourceDSP = dsp;
    // At the system's own rate the step is 1, so one frame of the unit is used per output frame
    // until the frequency is changed.
    made->m_Frequency = static_cast<float>(m_Rate);
    made->m_Paused = paused;
    const int width = dsp->m_Description.channels > 0 ? dsp->m_Description.channels : SpeakerModeChannels(m_SpeakerMode);
    // Room for a block and the frames read ahead. At step 1 a block needs one frame more than its
    // length, so the mixing does not have to allocate here.
    made->m_SourceFrames.reserve(static_cast<size_t>(m_BufferLength + 2u) * static_cast<size_t>(width > 0 ? width : 2));
    made->m_Unit = new DSP();
    made->m_Unit->m_System = this;
    made->m_Unit->m_Kind = 3;
    made->m_Unit->m_Channel = made;
    made->m_Unit->m_Name = "Channel";
    m_DSPs.push_back(made->m_Unit);
    m_Channels.push_back(made);
    made->setChannelGroup(m_Master);
    *channel = made;
    return kOk;
}

Result System::getChannelsPlaying(int* count) const
{
    if (!count)
        return kErrInvalidParam;
    // Counts channels still playing, paused and virtual ones included. One that has ended but
    // waits for update is left out, although it still takes up a place in playSound's limit.
    int live = 0;
    for (const Channel* c : m_Channels)
        live += (c->m_Unit && c->m_Playing) ? 1 : 0;
    *count = live;
    return kOk;
}

Result System::setUserData(void* data)
{
    m_UserData = data;
    return kOk;
}

Result System::getUserData(void** data) const
{
    if (!data)
        return kErrInvalidParam;
    *data = m_UserData;
    return kOk;
}

namespace
{
// Puts the number together byte by byte, lowest first, so it works at any alignment and on any
// byte order.
uint32_t LowLevelReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The counterpart of the reader above: 0x01020304 is written as 04 03 02 01.
void LowLevelPutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Four bytes of mark, then the version and the entry count, 4 bytes each.
const size_t kSampleBankHeaderSize = 12;
// Five 32-bit fields: codec, channels, rate, offset and size.
const size_t kSampleBankEntrySize = 20;
} // namespace

// Checks a container's header and table and lists its entries without decoding them. On failure it
// returns false with a text in error, and entries may then hold those that passed before the bad
// one.
bool ReadSampleBankContainer(const uint8_t* bytes, size_t size, std::vector<SampleBankEntry>& entries, std::string& error)
{
    entries.clear();
    if (bytes == nullptr || size < kSampleBankHeaderSize || std::memcmp(bytes, "DSBK", 4) != 0)
    {
        error = "not a sample-bank container";
        return false;
    }
    const uint32_t version = LowLevelReadU32(bytes + 4);
    if (version != kSampleBankVersion)
    {
        error = "unsupported sample-bank version " + std::to_string(version);
        return false;
    }
    const uint32_t count = LowLevelReadU32(bytes + 8);
    // Also keeps the table size worked out below small, whatever number the data claims.
    if (count == 0 || count > kSampleBankMaxEntries)
    {
        error = "sample-bank sub-sound count " + std::to_string(count) + " outside 1 to 256";
        return false;
    }
    // First byte after the table: 12 + 2 * 20 = 52 for two entries.
    const size_t tableEnd = kSampleBankHeaderSize + static_cast<size_t>(count) * kSampleBankEntrySize;
    if (tableEnd > size)
    {
        error = "sample-bank table runs past the end of the data";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* p = bytes + kSampleBankHeaderSize + static_cast<size_t>(i) * kSampleBankEntrySize;
        SampleBankEntry entry;
        entry.codec = LowLevelReadU32(p);
        entry.channels = LowLevelReadU32(p + 4);
        entry.rate = LowLevelReadU32(p + 8);
        entry.offset = LowLevelReadU32(p + 12);
        entry.size = LowLevelReadU32(p + 16);
        const std::string which = "sample-bank sub-sound " + std::to_string(i) + ": ";
        if (entry.codec != kSoundTypeWav && entry.codec != kSoundTypeOggVorbis && entry.codec != kSoundTypeRaw)
        {
            error = which + "unknown codec " + std::to_string(entry.codec);
            return false;
        }
        if (entry.channels < 1 || entry.channels > static_cast<uint32_t>(kMaxInputChannels) || entry.rate < 1 || entry.rate > 384000)
        {
            error = which + "channels or rate out of range";
            return false;
        }
        // Offsets count from the start of the container, and data may not begin inside the header
        // or table. The offset is checked against the size before the subtraction, so that cannot
        // wrap round.
        if (entry.offset < tableEnd || entry.offset > size || entry.size == 0 || entry.size > size - entry.offset)
        {
            error = which + "data outside the container";
            return false;
        }
        entries.push_back(entry);
    }
    return true;
}

// Writes the layout that ReadSampleBankContainer reads. Codec, channels and rate are taken from
// the entries, while offset and size are worked out here from the payloads, so the values in the
// entries do not matter.
std::vector<uint8_t> WriteSampleBankContainer(const std::vector<SampleBankEntry>& entries, const std::vector<std::vector<uint8_t>>& payloads)
{
    // Sized once up front: the header, the table and every payload.
    size_t total = kSampleBankHeaderSize + entries.size() * kSampleBankEntrySize;
    for (size_t i = 0; i < entries.size() && i < payloads.size(); ++i)
        total += payloads[i].size();
    std::vector<uint8_t> out;
    out.reserve(total);
    for (const char c : {'D', 'S', 'B', 'K'})
        out.push_back(static_cast<uint8_t>(c));
    LowLevelPutU32(out, kSampleBankVersion);
    LowLevelPutU32(out, static_cast<uint32_t>(entries.size()));
    // The first payload follows the table directly. With two payloads of 100 and 50 bytes the
    // offsets are 52 and 152.
    size_t offset = kSampleBankHeaderSize + entries.size() * kSampleBankEntrySize;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // An entry without a payload is written with size 0, which the reader refuses, so each
        // entry needs its data.
        const size_t length = i < payloads.size() ? payloads[i].size() : 0;
        LowLevelPutU32(out, entries[i].codec);
        LowLevelPutU32(out, entries[i].channels);
        LowLevelPutU32(out, entries[i].rate);
        LowLevelPutU32(out, static_cast<uint32_t>(offset));
        LowLevelPutU32(out, static_cast<uint32_t>(length));
        offset += length;
    }
    // Written in the same order and without gaps, as the offsets in the table assume. Payloads
    // beyond the number of entries are left out.
    for (size_t i = 0; i < entries.size() && i < payloads.size(); ++i)
        out.insert(out.end(), payloads[i].begin(), payloads[i].end());
    return out;
}

#undef DOROD_LOWLEVEL_BEFORE_INIT
#undef DOROD_LOWLEVEL_AFTER_INIT
} // namespace audiolowlevel
