// DorodEngine.RectOffset: a managed handle of four native integers (left,
// right, top, bottom). A wrapper made by its own constructors owns the
// native value and releases it from its finaliser (which the runtime runs on
// the main thread); one made for a style borrows the style's value and
// never releases it.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Rect.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_CLASS(RectOffset, vo::Object_o, kCoreModuleAssembly, "DorodEngine",
                 vo::kClassPublic | vo::kClassSerializable,
    FIELD(Private, intptr_t, nativeRectOffset),
    FIELD(Private, vo::Vo2ZozObject*, ownerStyle),
    // All four 0.
    CTOR(Public, ()),
    // A new native value set to the four sides, in the order left, right,
    // top, bottom.
    CTOR(Public, (int32_t left, int32_t right, int32_t top, int32_t bottom)),
    // Borrows the native value of ownerStyle at source; creates nothing.
    CTOR(Private, (vo::Vo2ZozObject * ownerStyle, intptr_t source)),
    METHOD(Private, void, Cleanup, ()),
    // Releases the native value unless a style owns it.
    METHOD(Protected | Virtual, void, Finalize, ()),
    METHOD(Public | SpecialName, int32_t, get_left, ()),
    METHOD(Public | SpecialName, void, set_left, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_right, ()),
    METHOD(Public | SpecialName, void, set_right, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_top, ()),
    METHOD(Public | SpecialName, void, set_top, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_bottom, ()),
    METHOD(Public | SpecialName, void, set_bottom, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_horizontal, ()),
    METHOD(Public | SpecialName, int32_t, get_vertical, ()),
    // rect shrunk by the offsets.
    METHOD(Public, Rect_v, Remove, (Rect_v rect)),
    // "RectOffset (l:L r:R t:T b:B)".
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
} // namespace DorodEngine
