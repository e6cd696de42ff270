#include "Managed/DorodEngine/SortingLayer.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
int32_t SortingLayer_GetLayerValueFromID(int32_t id)
{
    typedef int32_t (*Native)(int32_t);
    return VO_INTERNAL_CALL(Native, "DorodEngine.SortingLayer::GetLayerValueFromID(System.Int32)")(id);
}

#define DORODENGINE_SORTINGLAYER_METHODS(METHOD) \
    METHOD(GetLayerValueFromID, SortingLayer_GetLayerValueFromID, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(SortingLayer_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "SortingLayer",
                vo::ValueTypeParent, vo::kClassPublic | vo::kClassSealed, DORODENGINE_SORTINGLAYER_FIELDS,
                DORODENGINE_SORTINGLAYER_METHODS, nullptr)
} // namespace DorodEngine
