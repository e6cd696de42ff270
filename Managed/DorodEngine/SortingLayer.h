// DorodEngine.SortingLayer: sorting-layer values by ID, from the project's
// tag manager. Scripts use only its static query.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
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
