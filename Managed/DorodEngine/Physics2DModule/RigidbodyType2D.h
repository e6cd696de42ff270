// DorodEngine.RigidbodyType2D: the body type as the engine numbers it.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
enum RigidbodyType2DValue : int32_t
{
    kRigidbodyType2DDynamic = 0,
    kRigidbodyType2DKinematic = 1,
    kRigidbodyType2DStatic = 2,
};
#define DORODENGINE_RIGIDBODYTYPE2D_FIELDS(FIELD, STATIC) FIELD(int32_t, value__, vo::kFieldPublic)
struct RigidbodyType2D_v
{
    VO_FIELDS(DORODENGINE_RIGIDBODYTYPE2D_FIELDS)
    VO_CLASS();
};
} // namespace DorodEngine
