// DorodEngine.RectOffset: a managed handle of four native integers (left,
// right, top, bottom), released from the finaliser.
#pragma once

#include "Managed/DorodEngine/Rect.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_RECTOFFSET_FIELDS(FIELD, STATIC) FIELD(intptr_t, m_Ptr, vo::kFieldPrivate)
struct RectOffset_o : vo::Vo2ZozObject
{
    VO_FIELDS(DORODENGINE_RECTOFFSET_FIELDS)
    VO_CLASS();
};

// All four 0.
void RectOffset__ctor(RectOffset_o* self);
void RectOffset_Cleanup(RectOffset_o* self);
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
