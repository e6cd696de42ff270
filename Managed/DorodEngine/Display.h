// DorodEngine.Display: the connected displays (each a native display handle
// as IntPtr), their sizes, and the mapping of a screen position to a
// display. The engine replaces the list once its shell hands over its
// displays (RecreateDisplayList) and tells subscribers (FireDisplaysUpdated).
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace DorodEngine
{
struct Display_o;
namespace DisplayNested
{
// Display/DisplaysUpdatedDelegate: void (); its declaring type is Display.
void DisplaysUpdatedDelegate_Hook(vo::ClassInfo* klass);
VO_MANAGED_DELEGATE(DisplaysUpdatedDelegate, kCoreModuleAssembly, "", vo::kClassNestedPublic, void(),
                    DisplaysUpdatedDelegate_Hook);
} // namespace DisplayNested
using Display_DisplaysUpdatedDelegate_o = DisplayNested::DisplaysUpdatedDelegate_o;

// The class constructor makes one display of handle 0, the main one.
void Display_ClassHook(vo::ClassInfo* klass);

// The native display handle (0 for the main display until the engine hands
// over handles); statically the displays, the main display and the
// displays-updated slot (null until something subscribes).
// displays: an array of Display. The sizes: as the engine renders to the
// display and as the system reports it. RelativeMouseAtImpl answers 0, 0
// and 0: there is no pointer. RelativeMouseAt: (relative x, relative y,
// display index) of a screen position, each coordinate truncated toward zero
// before the query. RecreateDisplayList, called by the engine: a new display
// list of one display per handle, the first the main one (an empty list
// raises IndexOutOfRangeException after the list was replaced, the main
// display kept); FireDisplaysUpdated: the slot invoked.
VO_MANAGED_CLASS(Display, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, intptr_t, nativeDisplay),
    STATIC_FIELD(Public, vo::Vo2ZozArray*, displays),
    STATIC_FIELD(Private, Display_o*, _mainDisplay),
    STATIC_FIELD(Private, Display_DisplaysUpdatedDelegate_o*, onDisplaysUpdated),
    HOOK(Display_ClassHook),
    CTOR(Public, ()),
    CTOR(Public, (intptr_t nativeDisplay)),
    METHOD(Public | SpecialName, int32_t, get_renderingWidth, ()),
    METHOD(Public | SpecialName, int32_t, get_renderingHeight, ()),
    METHOD(Public | SpecialName, int32_t, get_systemWidth, ()),
    METHOD(Public | SpecialName, int32_t, get_systemHeight, ()),
    STATIC_METHOD(Public, Vector3_v, RelativeMouseAt, (Vector3_v inputMouseCoordinates)),
    STATIC_METHOD(Public | SpecialName, vo::Array<Display_o*>*, get_displays, ()),
    STATIC_METHOD(Public | SpecialName, Display_o*, get_main, ()),
    STATIC_METHOD(Private, void, RecreateDisplayList, (vo::Array<intptr_t> * nativeDisplay)),
    STATIC_METHOD(Private, void, FireDisplaysUpdated, ()),
    STATIC_METHOD(Public | SpecialName, void, add_onDisplaysUpdated, (Display_DisplaysUpdatedDelegate_o * value)),
    STATIC_METHOD(Public | SpecialName, void, remove_onDisplaysUpdated, (Display_DisplaysUpdatedDelegate_o * value)),
    STATIC_METHOD(Private, void, GetSystemExtImpl, (intptr_t nativeDisplay, int32_t* w, int32_t* h)),
    STATIC_METHOD(Private, void, GetRenderingExtImpl, (intptr_t nativeDisplay, int32_t* w, int32_t* h)),
    STATIC_METHOD(Private, int32_t, RelativeMouseAtImpl, (int32_t x, int32_t y, int32_t* rx, int32_t* ry)));

// The mouse dispatch asks for the relative position once per camera a frame:
// both are inline.
inline int32_t Display_o::RelativeMouseAtImpl(int32_t x, int32_t y, int32_t* rx, int32_t* ry)
{
    typedef int32_t (*Native)(int32_t, int32_t, int32_t*, int32_t*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Display::RelativeMouseAtImpl(System.Int32,System.Int32,System.Int32&,System.Int32&)")(x, y, rx, ry);
}

inline Vector3_v Display_o::RelativeMouseAt(Vector3_v inputMouseCoordinates)
{
    int32_t rx = 0;
    int32_t ry = 0;
    const int32_t display = RelativeMouseAtImpl(vo::ConvertToInt32(inputMouseCoordinates.x),
                                                vo::ConvertToInt32(inputMouseCoordinates.y), &rx, &ry);
    Vector3_v result;
    result.x = float(rx);
    result.y = float(ry);
    result.z = float(display);
    return result;
}
} // namespace DorodEngine
