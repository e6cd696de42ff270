// DorodEngine.Display: the sizes of a native display (its handle as IntPtr).
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct Display_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

void Display_GetSystemExtImpl(intptr_t nativeDisplay, int32_t* w, int32_t* h);
void Display_GetRenderingExtImpl(intptr_t nativeDisplay, int32_t* w, int32_t* h);
// 0, 0 and 0: there is no pointer.
int32_t Display_RelativeMouseAtImpl(int32_t x, int32_t y, int32_t* rx, int32_t* ry);
} // namespace DorodEngine
