// DorodEngine.Display: the connected displays (each a native display handle
// as IntPtr), their sizes, and the mapping of a screen position to a
// display. The engine replaces the list once its shell hands over its
// displays (RecreateDisplayList) and tells subscribers (FireDisplaysUpdated).
#pragma once

#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoAsyncResult.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
struct Display_o;
// Display/DisplaysUpdatedDelegate: void ().
struct Display_DisplaysUpdatedDelegate_o : vo::Vo2ZozMulticastDelegate
{
    VO_CLASS();
};
void Display_DisplaysUpdatedDelegate_Invoke(Display_DisplaysUpdatedDelegate_o* self);
vo::Vo2ZozObject* Display_DisplaysUpdatedDelegate_BeginInvoke(Display_DisplaysUpdatedDelegate_o* self,
                                                              vo::AsyncCallback_o* callback, vo::Vo2ZozObject* object);
void Display_DisplaysUpdatedDelegate_EndInvoke(Display_DisplaysUpdatedDelegate_o* self, vo::Vo2ZozObject* result);

// The native display handle (0 for the main display until the engine hands
// over handles); statically the displays, the main display and the
// displays-updated slot (null until something subscribes). The class
// constructor makes one display of handle 0, the main one.
#define DORODENGINE_DISPLAY_FIELDS(FIELD, STATIC)                                         \
    FIELD(intptr_t, nativeDisplay, vo::kFieldPrivate)                                   \
    STATIC(vo::Vo2ZozArray*, displays, vo::kFieldPublic)                                \
    STATIC(Display_o*, _mainDisplay, vo::kFieldPrivate)                                 \
    STATIC(Display_DisplaysUpdatedDelegate_o*, onDisplaysUpdated, vo::kFieldPrivate)
struct Display_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_DISPLAY_FIELDS)
    VO_CLASS();
};
struct Display_Statics
{
    VO_STATIC_FIELDS(DORODENGINE_DISPLAY_FIELDS)
};

void Display__ctor(Display_o* self);
void Display__ctorIntPtr(Display_o* self, intptr_t nativeDisplay);
// Display.displays, an array of Display, and the main display.
vo::Array<Display_o*>* Display_get_displays();
Display_o* Display_get_main();
// The display's size as the engine renders to it and as the system reports it.
int32_t Display_get_renderingWidth(Display_o* self);
int32_t Display_get_renderingHeight(Display_o* self);
int32_t Display_get_systemWidth(Display_o* self);
int32_t Display_get_systemHeight(Display_o* self);

void Display_GetSystemExtImpl(intptr_t nativeDisplay, int32_t* w, int32_t* h);
void Display_GetRenderingExtImpl(intptr_t nativeDisplay, int32_t* w, int32_t* h);
// 0, 0 and 0: there is no pointer.
int32_t Display_RelativeMouseAtImpl(int32_t x, int32_t y, int32_t* rx, int32_t* ry);
// (relative x, relative y, display index) of a screen position, each
// coordinate truncated toward zero before the query.
Vector3_v Display_RelativeMouseAt(Vector3_v inputMouseCoordinates);

void Display_add_onDisplaysUpdated(Display_DisplaysUpdatedDelegate_o* value);
void Display_remove_onDisplaysUpdated(Display_DisplaysUpdatedDelegate_o* value);
// Called by the engine: a new display list of one display per handle, the
// first the main one (an empty list raises IndexOutOfRangeException after
// the list was replaced, the main display kept); and the slot invoked.
void Display_RecreateDisplayList(vo::Array<intptr_t>* nativeDisplay);
void Display_FireDisplaysUpdated();
} // namespace DorodEngine
