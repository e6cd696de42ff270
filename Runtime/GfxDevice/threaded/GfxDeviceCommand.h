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

// The marks of id (0 for ids outside the protocol or unused).
uint32_t GetGfxCommandMarks(uint32_t id);
// The command's name ("SetViewport"), or null for ids outside the protocol or unused.
const char* GetGfxCommandName(uint32_t id);
