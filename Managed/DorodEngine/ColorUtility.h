// DorodEngine.ColorUtility: colours as text.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(ColorUtility, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    // "RRGGBBAA" in upper-case hexadecimal, each channel the nearest integer
    // to the component times 255, clamped to 0..255.
    STATIC_METHOD(Public, vo::Vo2ZozString*, ToRGBAText, (Color_v color)));
} // namespace DorodEngine
