#include "Platform/ScriptingRuntime/VoReflectionIdentity.h"

namespace vo
{
bool MethodEquals(const Vo2ZozReflectionMethod* a, const Vo2ZozReflectionMethod* b)
{
    return MethodFromObject(a) == MethodFromObject(b);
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
