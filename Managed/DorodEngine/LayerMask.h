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
