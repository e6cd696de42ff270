// DorodEngine.ColorUtility: colours as text.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
struct ColorUtility_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

// "RRGGBBAA" in upper-case hexadecimal, each channel the nearest integer to
// the component times 255, clamped to 0..255.
vo::Vo2ZozString* ColorUtility_ToRGBAText(Color_v color);
} // namespace DorodEngine
