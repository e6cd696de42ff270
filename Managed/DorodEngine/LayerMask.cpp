#include "Managed/DorodEngine/LayerMask.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
int32_t LayerMask_get_value(LayerMask_o* self)
{
    return self->m_Mask;
}

void LayerMask_set_value(LayerMask_o* self, int32_t value)
{
    self->m_Mask = value;
}

int32_t LayerMask_op_ImplicitToInt(LayerMask_o mask)
{
    return mask.m_Mask;
}

LayerMask_o LayerMask_op_ImplicitFromInt(int32_t intVal)
{
    LayerMask_o mask;
    mask.m_Mask = intVal;
    return mask;
}

int32_t LayerMask_NameToLayer(vo::Vo2ZozString* layerName)
{
    typedef int32_t (*Native)(vo::Vo2ZozString*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.LayerMask::NameToLayer(System.String)")(layerName);
}

#define DORODENGINE_LAYERMASK_METHODS(METHOD)                                                               \
    METHOD(get_value, LayerMask_get_value, vo::kMethodPublic | vo::kMethodSpecialName)                      \
    METHOD(set_value, LayerMask_set_value, vo::kMethodPublic | vo::kMethodSpecialName)                      \
    METHOD(op_Implicit, LayerMask_op_ImplicitToInt, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(op_Implicit, LayerMask_op_ImplicitFromInt, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(NameToLayer, LayerMask_NameToLayer, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(LayerMask_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "LayerMask", vo::ValueTypeParent,
                vo::kClassPublic | vo::kClassSealed, DORODENGINE_LAYERMASK_FIELDS, DORODENGINE_LAYERMASK_METHODS,
                nullptr)
} // namespace DorodEngine
