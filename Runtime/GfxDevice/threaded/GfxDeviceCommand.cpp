/*
 * Builds a table of command names from Commands.def on the first lookup, indexed by id minus
 * kGfxCommandFirst. GetGfxCommandName checks the range first, and ids without a GFX_COMMAND entry
 * keep the null name of the zeroed array.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceCommand.h"

namespace
{
struct CommandInfo
{
    const char* name;
};

struct CommandTable
{
    CommandInfo entries[kGfxCommandLast - kGfxCommandFirst + 1] = {};
    CommandTable()
    {
#define GFX_COMMAND(id, name, marks) entries[id - kGfxCommandFirst] = {#name};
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

const char* GetGfxCommandName(uint32_t id)
{
    if (id < kGfxCommandFirst || id > kGfxCommandLast)
        return nullptr;
    return Table().entries[id - kGfxCommandFirst].name;
}
