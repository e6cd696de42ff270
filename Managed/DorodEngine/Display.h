// DorodEngine.Display: the sizes of a native display (its handle as IntPtr).
#pragma once

#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
// The native display handle (0 for the main display), and the static list
// of displays, which the class constructor fills with the main display.
#define DORODENGINE_DISPLAY_FIELDS(FIELD, STATIC)        \
    FIELD(intptr_t, nativeDisplay, vo::kFieldPrivate) \
    STATIC(vo::Vo2ZozArray*, displays, vo::kFieldPublic)
struct Display_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_DISPLAY_FIELDS)
    VO_CLASS();
};
struct Display_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_DISPLAY_FIELDS)
};

// Display.displays, an array of Display.
vo::Array<Display_o*>* Display_get_displays();
// The display's size as the system reports it.
int32_t Display_get_systemWidth(Display_o* self);
int32_t Display_get_systemHeight(Display_o* self);

void Display_GetSystemExtImpl(intptr_t nativeDisplay, int32_t* w, int32_t* h);
void Display_GetRenderingExtImpl(intptr_t nativeDisplay, int32_t* w, int32_t* h);
// 0, 0 and 0: there is no pointer.
int32_t Display_RelativeMouseAtImpl(int32_t x, int32_t y, int32_t* rx, int32_t* ry);
// (relative x, relative y, display index) of a screen position, each
// coordinate truncated to an integer before the query.
Vector3_v Display_RelativeMouseAt(Vector3_v inputMouseCoordinates);
} // namespace DorodEngine
