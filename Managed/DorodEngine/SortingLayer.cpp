/*
 * Passes the layer ID straight to the engine's internal call and returns its answer unchanged.
 */
#include "Managed/DorodEngine/SortingLayer.h"

#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
int32_t SortingLayer_v::GetLayerValueFromID(int32_t id)
{
    typedef int32_t (*Native)(int32_t);
    return VO_INTERNAL_CALL(Native, "DorodEngine.SortingLayer::GetLayerValueFromID(System.Int32)")(id);
}
} // namespace DorodEngine
