// The realtime-GI glue's start-up: nothing is made while static objects are
// constructed. The module's initialiser (runtime order 0) installs the kit's
// memory allocator over the engine's GI label, and the holder of the
// GIDebugSystemStepper (GI label, 16-aligned, created by the runtime
// initialisation at order 0 and freed by its clean-up) keeps the record the
// GI debug view cycles systems with. Main thread.
#pragma once

#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/RuntimeLifetimeStatic.h"

#include <cstdint>

struct GIDebugSystemStepper
{
    uint32_t state = 0;
    // The kind of GI texture the view shows.
    uint32_t textureKind = 3;
    Hash128 shownSystem;
    Hash128 reserved;
    void* texture = nullptr;
    uint32_t reserved2 = 0;
    // The cycling runs while the low byte is set and the high byte clear.
    uint16_t enable = 0;
    uint32_t systemIndex = 0;
    float stepSeconds = 2.0f;
    double nextStepTime = 0.0;
};
static_assert(sizeof(GIDebugSystemStepper) == 72, "72 bytes");

RuntimeLifetimeStatic<GIDebugSystemStepper>& GetGIDebugSystemStepperHolder();

// The module's initialiser: installs the kit's allocator (the engine's
// memory under the GI label).
void InitializeGIModule();
