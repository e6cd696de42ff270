// From a command id to its payload, both made from Commands.def:
// GfxCmdPayloadOf<id>::Type at compile time, VisitGfxCommandPayload at run
// time.
#pragma once

#include "Runtime/GfxDevice/threaded/CommandPayloads.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceCommand.h"

// The payload record of the command id (GfxCmd<name>).
template <uint32_t id>
struct GfxCmdPayloadOf;
#define GFX_COMMAND(id, name, marks) \
    template <> \
    struct GfxCmdPayloadOf<id> \
    { \
        typedef GfxCmd##name Type; \
    };
#define GFX_COMMAND_UNUSED(id)
#include "Runtime/GfxDevice/threaded/Commands.def"
#undef GFX_COMMAND
#undef GFX_COMMAND_UNUSED

// Calls visitor(payload) with a default payload of the command id's type;
// false for ids outside the protocol or unused.

template <class Visitor>
bool VisitGfxCommandPayload(uint32_t id, Visitor&& visitor)
{
    switch (id)
    {
#define GFX_COMMAND(id, name, marks) \
    case id: \
    { \
        GfxCmd##name payload; \
        visitor(payload); \
        return true; \
    }
#define GFX_COMMAND_UNUSED(id)
#include "Runtime/GfxDevice/threaded/Commands.def"
#undef GFX_COMMAND
#undef GFX_COMMAND_UNUSED
    default:
        return false;
    }
}
