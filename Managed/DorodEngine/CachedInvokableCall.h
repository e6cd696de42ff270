// DorodEngine.Events.CachedInvokableCall`1: a one-argument listener that
// always runs with the argument stored when it was made (the persistent
// calls' fixed int, float, string, bool or object argument).
#pragma once

#include "Managed/DorodEngine/InvokableCall1.h"
#include "Managed/DorodEngine/Object.h"

namespace DorodEngine
{
#define DORODENGINE_CACHEDINVOKABLECALL_FIELDS(FIELD, STATIC) FIELD(vo::Vo2ZozObject*, m_CachedArgument, vo::kFieldPrivate)
struct CachedInvokableCall_o : InvokableCall1_o
{
    VO_FIELDS(DORODENGINE_CACHEDINVOKABLECALL_FIELDS)
    VO_CLASS();
};

// The closed class over argumentClass.
vo::ClassInfo* CachedInvokableCall_ClassOf(vo::ClassInfo* argumentClass);
// The constructor (target, method, argument): argument is a reference or a
// boxed value of the closed class's argument type.
void CachedInvokableCall__ctor(CachedInvokableCall_o* self, Object_o* target, vo::Vo2ZozReflectionMethod* theFunction,
                               vo::Vo2ZozObject* argument);
CachedInvokableCall_o* CachedInvokableCall_New(vo::ClassInfo* argumentClass, Object_o* target,
                                               vo::Vo2ZozReflectionMethod* theFunction, vo::Vo2ZozObject* argument);
} // namespace DorodEngine
