// DorodEngine.Events.CachedInvokableCall`1: a one-argument listener that
// always runs with the argument stored when it was made (the persistent
// calls' fixed int, float, string, bool or object argument).
#pragma once

#include "Managed/DorodEngine/InvokableCall1.h"
#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
void CachedInvokableCall_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(CachedInvokableCall, InvokableCall1_o, kCoreModuleAssembly, "DorodEngine.Events", 0,
    FIELD(Private, vo::Vo2ZozObject*, m_CachedArgument),
    // argument: a reference or a boxed value of the closed class's argument type.
    CTOR(Public, (DorodEngine::Object_o* target, vo::Vo2ZozReflectionMethod* theFunction, vo::Vo2ZozObject* argument),
         (target, theFunction)),
    METHOD(Public | Virtual, void, Invoke, (vo::Array<vo::Vo2ZozObject*>* args)),
    HOOK(CachedInvokableCall_Hook));

// The closed class over argumentClass.
vo::ClassInfo* CachedInvokableCall_ClassOf(vo::ClassInfo* argumentClass);
CachedInvokableCall_o* CachedInvokableCall_New(vo::ClassInfo* argumentClass, DorodEngine::Object_o* target,
                                               vo::Vo2ZozReflectionMethod* theFunction, vo::Vo2ZozObject* argument);
} // namespace DorodEngine
