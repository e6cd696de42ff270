/*
 * Builds one-argument listeners that carry their own argument. CachedInvokableCall_New closes the
 * generic class over the argument's class, allocates an instance and runs the constructor, which
 * stores the argument for each later Invoke.
 */
#include "Managed/DorodEngine/CachedInvokableCall.h"

#include "Managed/DorodEngine/ManagedSupport.h"

namespace DorodEngine
{
void CachedInvokableCall_Hook(vo::ClassInfo* klass)
{
    support::MakeGenericDefinition(klass, "CachedInvokableCall`1");
}

void CachedInvokableCall_o::Invoke(vo::Array<vo::Vo2ZozObject*>*)
{
    // The caller's argument array is ignored, so it may be null or of any length.
    InvokableCall1_InvokeWith(this, m_CachedArgument);
}

vo::ClassInfo* CachedInvokableCall_ClassOf(vo::ClassInfo* argumentClass)
{
    return vo::GenericClassGet(CachedInvokableCall_o::vo_Class(), argumentClass);
}

void CachedInvokableCall_o::Constructor(DorodEngine::Object_o*, vo::Vo2ZozReflectionMethod*, vo::Vo2ZozObject* argument)
{
    // A value argument given as null is the value's default, as a reflective
    // constructor call makes it.
    vo::ClassInfo* argumentClass = InvokableCall1_ArgumentClass(this);
    // For an Int32 argument class, null becomes a boxed 0; for a reference class it stays null.
    if (argument == nullptr && argumentClass != nullptr && argumentClass->valueType)
        argument = vo::ObjectNewChecked(argumentClass);
    m_CachedArgument = argument;
}

CachedInvokableCall_o* CachedInvokableCall_New(vo::ClassInfo* argumentClass, DorodEngine::Object_o* target,
                                               vo::Vo2ZozReflectionMethod* theFunction, vo::Vo2ZozObject* argument)
{
    vo::ClassInfo* klass = CachedInvokableCall_ClassOf(argumentClass);
    // The object must be of the closed class, since the constructor reads the argument class from
    // the instance.
    auto* call = static_cast<CachedInvokableCall_o*>(vo::ObjectNewChecked(vo::NullCheck(klass)));
    vo::ConstructorThunk<&CachedInvokableCall_o::Constructor>::Call(call, target, theFunction, argument);
    return call;
}
} // namespace DorodEngine
