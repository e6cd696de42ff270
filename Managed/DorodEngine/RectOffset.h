// DorodEngine.RectOffset: a managed handle of four native integers (left,
// right, top, bottom). A wrapper made by its own constructors owns the
// native value and releases it from its finaliser (which the runtime runs on
// the main thread); one made for a style borrows the style's value and
// never releases it.
#pragma once

#include "Managed/DorodEngine/Rect.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_RECTOFFSET_FIELDS(FIELD, STATIC)    \
    FIELD(intptr_t, nativeRectOffset, vo::kFieldPrivate) \
    FIELD(vo::Vo2ZozObject*, ownerStyle, vo::kFieldPrivate)
struct RectOffset_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_RECTOFFSET_FIELDS)
    VO_CLASS();
};

// All four 0.
void RectOffset__ctor(RectOffset_o* self);
// A new native value set to the four sides, in the order left, right, top,
// bottom.
void RectOffset__ctorSides(RectOffset_o* self, int32_t left, int32_t right, int32_t top, int32_t bottom);
// Borrows the native value of ownerStyle at source; creates nothing.
void RectOffset__ctorOwned(RectOffset_o* self, vo::Vo2ZozObject* ownerStyle, intptr_t source);
// "RectOffset (l:L r:R t:T b:B)".
vo::Vo2ZozString* RectOffset_ToString(RectOffset_o* self);
void RectOffset_Cleanup(RectOffset_o* self);
// Releases the native value unless a style owns it.
void RectOffset_Finalize(RectOffset_o* self);
int32_t RectOffset_get_left(RectOffset_o* self);
void RectOffset_set_left(RectOffset_o* self, int32_t value);
int32_t RectOffset_get_right(RectOffset_o* self);
void RectOffset_set_right(RectOffset_o* self, int32_t value);
int32_t RectOffset_get_top(RectOffset_o* self);
void RectOffset_set_top(RectOffset_o* self, int32_t value);
int32_t RectOffset_get_bottom(RectOffset_o* self);
void RectOffset_set_bottom(RectOffset_o* self, int32_t value);
int32_t RectOffset_get_horizontal(RectOffset_o* self);
int32_t RectOffset_get_vertical(RectOffset_o* self);
// rect shrunk by the offsets.
Rect_v RectOffset_Remove(RectOffset_o* self, Rect_v rect);
} // namespace DorodEngine
