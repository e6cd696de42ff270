// IsNull: whether an engine object is null or destroyed (engine-object
// equality with null), the test the UI's classes make before using a
// referenced object.
#pragma once

#include "Managed/DorodEngine/Object.h"

namespace DorodEngine::UI
{
inline bool IsNull(DorodEngine::Object_o* o)
{
    return DorodEngine::Object_o::op_Equality(o, nullptr);
}
} // namespace DorodEngine::UI
