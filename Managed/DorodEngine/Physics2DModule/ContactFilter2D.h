// DorodEngine.ContactFilter2D: what a filtered 2D query keeps, passed to the
// engine by reference as it stands. Depths are the z of a collider's
// Transform; normal angles are in degrees. A zero-filled filter is where
// every filter built here starts.
#pragma once

#include "Managed/DorodEngine/LayerMask.h"
#include "Managed/DorodEngine/Physics2DModule/Physics2DModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(ContactFilter2D, kPhysics2DModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, bool, useTriggers),
    FIELD(Public, bool, useLayerMask),
    FIELD(Public, bool, useDepth),
    FIELD(Public, bool, useOutsideDepth),
    FIELD(Public, bool, useNormalAngle),
    FIELD(Public, bool, useOutsideNormalAngle),
    FIELD(Public, LayerMask_v, layerMask),
    FIELD(Public, float, minDepth),
    FIELD(Public, float, maxDepth),
    FIELD(Public, float, minNormalAngle),
    FIELD(Public, float, maxNormalAngle),
    // Infinite or NaN depths to the float extremes, the angles into
    // 0 ... 359.9999 (NaN: the range's own end), each range ordered. The
    // flags and the mask stay.
    METHOD(Public, void, CheckConsistency, ()),
    METHOD(Public, void, SetLayerMask, (LayerMask_v layerMask)),
    // Stores the range, switches it on and checks the filter.
    METHOD(Public, void, SetDepth, (float minDepth, float maxDepth)),
    // The filter of the queries that take a mask and depths: triggers as
    // Physics2D.queriesHitTriggers says now, the mask and the depth range
    // on, checked.
    STATIC_METHOD(Public, ContactFilter2D_v, CreateLegacyFilter, (int32_t layerMask, float minDepth, float maxDepth)));
static_assert(sizeof(ContactFilter2D_v) == 28, "the engine's query filter");
} // namespace DorodEngine
