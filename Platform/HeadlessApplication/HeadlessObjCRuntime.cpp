/*
 * Looks up, adds and replaces methods in per-class selector tables; lookup climbs the superclass
 * chain, while both writers change only the class given.
 */
#include "Platform/HeadlessApplication/HeadlessObjCRuntime.h"

const HeadlessObjCMethod* HeadlessObjCClass::ownMethod(const char* selector) const
{
    if (selector == nullptr)
        return nullptr;
    const auto found = m_Methods.find(selector);
    // Points into a map node, so later additions leave it valid and a replaced implementation
    // shows through it.
    return found != m_Methods.end() ? &found->second : nullptr;
}

const HeadlessObjCMethod* HeadlessClassGetInstanceMethod(const HeadlessObjCClass* cls, const char* selector)
{
    for (; cls != nullptr; cls = cls->superclass())
    {
        if (const HeadlessObjCMethod* method = cls->ownMethod(selector))
            return method;
    }
    return nullptr;
}

bool HeadlessClassAddMethod(HeadlessObjCClass* cls, const char* selector, HeadlessIMP imp, const char* types)
{
    // An inherited method does not block the add: the new one shadows it, since lookup starts at
    // the class itself.
    if (cls == nullptr || selector == nullptr || cls->ownMethod(selector) != nullptr)
        return false;
    cls->m_Methods.emplace(selector, HeadlessObjCMethod{imp, types != nullptr ? types : ""});
    return true;
}

HeadlessIMP HeadlessClassReplaceMethod(HeadlessObjCClass* cls, const char* selector, HeadlessIMP imp, const char* types)
{
    if (cls == nullptr || selector == nullptr)
        return nullptr;
    const auto found = cls->m_Methods.find(selector);
    if (found == cls->m_Methods.end())
    {
        cls->m_Methods.emplace(selector, HeadlessObjCMethod{imp, types != nullptr ? types : ""});
        return nullptr;
    }
    const HeadlessIMP old = found->second.imp;
    // Only the implementation changes; the type encoding already stored stays and the types
    // argument is ignored.
    found->second.imp = imp;
    return old;
}
