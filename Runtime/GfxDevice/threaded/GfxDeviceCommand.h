// The ids of the device commands (Commands.def) and what is known of each id.
#pragma once

#include <cstdint>

enum GfxDeviceCommand : uint32_t
{
#define GFX_COMMAND(id, name, marks) kGfxCmd_##name = id,
#define GFX_COMMAND_UNUSED(id)
#include "Runtime/GfxDevice/threaded/Commands.def"
#undef GFX_COMMAND
#undef GFX_COMMAND_UNUSED
};

enum : uint32_t
{
    kGfxCommandFirst = 10001,
    kGfxCommandLast = 10193
};

// Marks of a command.
enum GfxCommandMarks : uint32_t
{
    kGfxCommandPublish = 1, // the writer publishes right after it
    kGfxCommandWait = 2,    // and waits for the worker's completion signal
    kGfxCommandWritten = 4  // the id belongs to a command (not one of the unused ids)
};

namespace GfxCommandTable
{
// The marks of every id, built at compile time: every command write asks
// for its marks, so the lookup is one load from a constant table.
struct Marks
{
    uint8_t entries[kGfxCommandLast - kGfxCommandFirst + 1];
};
constexpr Marks MakeMarks()
{
    Marks table = {};
    constexpr uint32_t P = kGfxCommandPublish;
    constexpr uint32_t W = kGfxCommandWait;
    (void)P;
    (void)W;
#define GFX_COMMAND(id, name, marks) table.entries[id - kGfxCommandFirst] = static_cast<uint8_t>((marks) | kGfxCommandWritten);
#define GFX_COMMAND_UNUSED(id)
#include "Runtime/GfxDevice/threaded/Commands.def"
#undef GFX_COMMAND
#undef GFX_COMMAND_UNUSED
    return table;
}
inline constexpr Marks kMarks = MakeMarks();
} // namespace GfxCommandTable

// The marks of id (0 for ids outside the protocol or unused).
constexpr uint32_t GetGfxCommandMarks(uint32_t id)
{
    return id >= kGfxCommandFirst && id <= kGfxCommandLast ? GfxCommandTable::kMarks.entries[id - kGfxCommandFirst] : 0u;
}
// The command's name ("SetViewport"), or null for ids outside the protocol or unused.
const char* GetGfxCommandName(uint32_t id);
