#include "Runtime/GfxDevice/threaded/GfxDeviceCommand.h"

namespace
{
const uint32_t P = kGfxCommandPublish;
const uint32_t W = kGfxCommandWait;

struct CommandInfo
{
    uint32_t marks;
    const char* name;
};

struct CommandTable
{
    CommandInfo entries[kGfxCommandLast - kGfxCommandFirst + 1] = {};
    CommandTable()
    {
#define GFX_COMMAND(id, name, marks) entries[id - kGfxCommandFirst] = {(marks) | kGfxCommandWritten, #name};
#define GFX_COMMAND_UNUSED(id)
#include "Runtime/GfxDevice/threaded/Commands.def"
#undef GFX_COMMAND
#undef GFX_COMMAND_UNUSED
    }
};

const CommandTable& Table()
{
    static const CommandTable table;
    return table;
}
} // namespace

uint32_t GetGfxCommandMarks(uint32_t id)
{
    if (id < kGfxCommandFirst || id > kGfxCommandLast)
        return 0;
    return Table().entries[id - kGfxCommandFirst].marks;
}

const char* GetGfxCommandName(uint32_t id)
{
    if (id < kGfxCommandFirst || id > kGfxCommandLast)
        return nullptr;
    return Table().entries[id - kGfxCommandFirst].name;
}
