// DorodEngine.LayerMask and DorodEngine.SortingLayer: layer numbers and
// sorting-layer values by name and ID, from the project's tag manager.
#pragma once

#include "Managed/DorodEngine/Object.h"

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

#define DORODENGINE_SORTINGLAYER_FIELDS(FIELD, STATIC) FIELD(int32_t, m_Id, vo::kFieldPrivate)
struct SortingLayer_o
{
    VO_FIELDS(DORODENGINE_SORTINGLAYER_FIELDS)
    VO_CLASS();
};
// The sorting layer's value relative to the default layer; 0 for an unknown
// ID.
int32_t SortingLayer_GetLayerValueFromID(int32_t id);
} // namespace DorodEngine
