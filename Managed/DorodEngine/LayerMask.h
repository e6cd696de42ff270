// DorodEngine.LayerMask: layer numbers by name, from the project's tag
// manager. Its companion SortingLayer comes with it.
#pragma once

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/SortingLayer.h"

#include <cstdint>

namespace DorodEngine
{
#define DORODENGINE_LAYERMASK_FIELDS(FIELD, STATIC) FIELD(int32_t, m_Mask, vo::kFieldPrivate)
struct LayerMask_o
{
    VO_FIELDS(DORODENGINE_LAYERMASK_FIELDS)
    VO_CLASS();
};
// value: the mask bits; the conversions to and from int32 keep them
// unchanged.
int32_t LayerMask_get_value(LayerMask_o* self);
void LayerMask_set_value(LayerMask_o* self, int32_t value);
int32_t LayerMask_op_ImplicitToInt(LayerMask_o mask);
LayerMask_o LayerMask_op_ImplicitFromInt(int32_t intVal);
// The layer of that name; -1 when no layer has it.
int32_t LayerMask_NameToLayer(vo::Vo2ZozString* layerName);
} // namespace DorodEngine
