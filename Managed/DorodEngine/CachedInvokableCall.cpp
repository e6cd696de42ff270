#include "Managed/DorodEngine/CachedInvokableCall.h"

#include "Managed/DorodEngine/CoreModule.h"

namespace DorodEngine
{
namespace
{
void CachedInvokableCall_Hook(vo::ClassInfo* klass)
{
    klass->isGenericDefinition = true;
}

void CachedInvokableCall_Invoke(CachedInvokableCall_o* self, vo::Array<vo::Vo2ZozObject*>*)
{
    InvokableCall1_InvokeWith(self, vo::NullCheck(self)->m_CachedArgument);
}
} // namespace

vo::ClassInfo* CachedInvokableCall_ClassOf(vo::ClassInfo* argumentClass)
{
    return vo::GenericClassGet(CachedInvokableCall_o::vo_Class(), argumentClass);
}

void CachedInvokableCall__ctor(CachedInvokableCall_o* self, Object_o* target, vo::Vo2ZozReflectionMethod* theFunction,
                               vo::Vo2ZozObject* argument)
{
    InvokableCall1__ctor(self, target, theFunction);
    // A value argument given as null is the value's default, as a reflective
    // constructor call makes it.
    vo::ClassInfo* argumentClass = InvokableCall1_ArgumentClass(self);
    if (argument == nullptr && argumentClass != nullptr && argumentClass->valueType)
        argument = vo::ObjectNewChecked(argumentClass);
    self->m_CachedArgument = argument;
}

CachedInvokableCall_o* CachedInvokableCall_New(vo::ClassInfo* argumentClass, Object_o* target,
                                               vo::Vo2ZozReflectionMethod* theFunction, vo::Vo2ZozObject* argument)
{
    vo::ClassInfo* klass = CachedInvokableCall_ClassOf(argumentClass);
    auto* call = static_cast<CachedInvokableCall_o*>(vo::ObjectNewChecked(vo::NullCheck(klass)));
    CachedInvokableCall__ctor(call, target, theFunction, argument);
    return call;
}

#define CACHEDINVOKABLECALL_METHODS(METHOD)                                                   \
    METHOD(.ctor, CachedInvokableCall__ctor, vo::kMethodPublic | vo::kMethodSpecialName)     \
    METHOD(Invoke, CachedInvokableCall_Invoke, vo::kMethodPublic | vo::kMethodVirtual)
VO_DEFINE_CLASS(CachedInvokableCall_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events",
                "CachedInvokableCall`1", InvokableCall1_o, 0, DORODENGINE_CACHEDINVOKABLECALL_FIELDS,
                CACHEDINVOKABLECALL_METHODS, &CachedInvokableCall_Hook)
} // namespace DorodEngine
