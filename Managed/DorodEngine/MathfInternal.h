// DorodEngine.MathfInternal: the engine's internal float constants, set by
// its class constructor: the smallest normal float, the smallest denormal
// float, and whether denormals flush to zero (always, in this system).
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <bit>
#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(MathfInternal, kCoreModuleAssembly, "DorodEngine", vo::kClassSealed,
    STATIC_FIELD(Public | InitOnly, float, FloatMinNormal, std::bit_cast<float>(uint32_t{0x00800000u})),
    STATIC_FIELD(Public | InitOnly, float, FloatMinDenormal, std::bit_cast<float>(uint32_t{0x00000001u})),
    STATIC_FIELD(Public | InitOnly, bool, IsFlushToZeroEnabled, true));
} // namespace DorodEngine
