#include "Managed/DorodEngine/Behaviour.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void Behaviour__ctor(Behaviour_o* self)
{
    Component__ctor(self);
}

bool Behaviour_get_enabled(Behaviour_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Behaviour::get_enabled()")(self));
}

void Behaviour_set_enabled(Behaviour_o* self, bool value)
{
    typedef void (*Native)(vo::Vo2ZozObject*, int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Behaviour::set_enabled(System.Boolean)")(self, ToInternalBool(value));
}

bool Behaviour_get_isActiveAndEnabled(Behaviour_o* self)
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Behaviour::get_isActiveAndEnabled()")(self));
}

#define DORODENGINE_BEHAVIOUR_METHODS(METHOD)                                                              \
    METHOD(.ctor, Behaviour__ctor, vo::kMethodPublic | vo::kMethodSpecialName)                             \
    METHOD(get_enabled, Behaviour_get_enabled, vo::kMethodPublic | vo::kMethodSpecialName)                 \
    METHOD(set_enabled, Behaviour_set_enabled, vo::kMethodPublic | vo::kMethodSpecialName)                 \
    METHOD(get_isActiveAndEnabled, Behaviour_get_isActiveAndEnabled, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Behaviour_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Behaviour", Component_o, vo::kClassPublic,
                VO_NO_FIELDS, DORODENGINE_BEHAVIOUR_METHODS, nullptr)
} // namespace DorodEngine
