#include "Platform/ScriptingRuntime/VoReflectionIdentity.h"

namespace vo
{
namespace
{
// A closed generic class's method names its definition's method (the same
// code over other types).
const MethodInfo* NamedMethod(const MethodInfo* m)
{
    return m != nullptr && m->definitionMethod != nullptr ? m->definitionMethod : m;
}
} // namespace

bool MethodEquals(const Vo2ZozReflectionMethod* a, const Vo2ZozReflectionMethod* b)
{
    return NamedMethod(MethodFromObject(a)) == NamedMethod(MethodFromObject(b));
}

Vo2ZozReflectionMethod* DelegateGetMethod(const Vo2ZozDelegate* d)
{
    return d != nullptr ? MethodGetObject(d->method) : nullptr;
}

Vo2ZozObject* DelegateGetTarget(const Vo2ZozDelegate* d)
{
    return d != nullptr ? d->target : nullptr;
}
} // namespace vo
