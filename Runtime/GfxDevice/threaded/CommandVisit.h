// Calls visitor(payload) with a default payload of the command id's type;
// false for ids outside the protocol or unused.
#pragma once

#include "Runtime/GfxDevice/threaded/CommandPayloads.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceCommand.h"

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
