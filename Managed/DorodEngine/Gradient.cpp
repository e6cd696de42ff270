#include "Managed/DorodEngine/Gradient.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
void Gradient__ctor(Gradient_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Gradient::Init()")(self);
}

void Gradient_Cleanup(Gradient_o* self)
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Gradient::Cleanup()")(self);
}

void Gradient_Finalize(Gradient_o* self)
{
    FinalizeWithNativeRelease(self, &Gradient_Cleanup, [](Gradient_o*) {});
}

#define GRADIENT_METHODS(METHOD)                                                \
    METHOD(.ctor, Gradient__ctor, vo::kMethodPublic | vo::kMethodSpecialName)   \
    METHOD(Cleanup, Gradient_Cleanup, vo::kMethodPrivate)                       \
    METHOD(Finalize, Gradient_Finalize, vo::kMethodFamily | vo::kMethodVirtual)
VO_DEFINE_CLASS(Gradient_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Gradient", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable, DORODENGINE_GRADIENT_FIELDS,
                GRADIENT_METHODS, nullptr)
} // namespace DorodEngine
