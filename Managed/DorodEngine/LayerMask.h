// DorodEngine.LayerMask: layer numbers by name, from the project's tag
// manager. Its companion SortingLayer comes with it.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/SortingLayer.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(LayerMask, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, int32_t, m_Mask),
    // value: the mask bits; the conversions to and from int32 keep them
    // unchanged.
    METHOD(Public | SpecialName, int32_t, get_value, ()),
    METHOD(Public | SpecialName, void, set_value, (int32_t value)),
    STATIC_METHOD(Public | SpecialName, int32_t, op_Implicit, (LayerMask_v mask)),
    STATIC_METHOD(Public | SpecialName, LayerMask_v, op_Implicit, (int32_t intVal)),
    // The layer of that name; -1 when no layer has it.
    STATIC_METHOD(Public, int32_t, NameToLayer, (vo::Vo2ZozString* layerName)));
} // namespace DorodEngine
