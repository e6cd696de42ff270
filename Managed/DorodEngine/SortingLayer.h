// DorodEngine.SortingLayer: sorting-layer values by ID, from the project's
// tag manager. Scripts use only its static query.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(SortingLayer, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, int32_t, m_Id),
    // The sorting layer's value relative to the default layer; 0 for an
    // unknown ID.
    STATIC_METHOD(Public, int32_t, GetLayerValueFromID, (int32_t id)));
} // namespace DorodEngine
