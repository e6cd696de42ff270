/*
 * Holds the state and the method lookup that the event classes share. Stored listeners are kept by
 * name and become runnable calls only when an event is fired while m_CallsDirty is set;
 * PrepareInvoke does this before it asks m_Calls for the list to run. Loading sets the flag again,
 * so the next firing resolves the stored listeners anew. FindMethod turns a listener's mode into a
 * parameter type, and EventBaseValidMethod searches the listener's class and its bases for a
 * method that fits.
 */
#include "Managed/DorodEngine/DorodEventBase.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/ManagedSupport.h"

#include <mutex>
#include <set>
#include <string>
#include <tuple>

namespace DorodEngine
{
namespace
{
// Reports a stored listener whose method is not there, once per listener
// class, method name and mode for the whole run (events are rebuilt after
// every load, and the same missing method would repeat on each).
void ReportMissingMethodOnce(vo::Vo2ZozObject* listener, vo::Vo2ZozString* name, PersistentListenerMode mode)
{
    static std::mutex s_Mutex;
    static std::set<std::tuple<vo::ClassInfo*, std::string, PersistentListenerMode>> s_Reported;
    std::string method = support::Utf8(name);
    {
        // The lock covers only the set; the message is built and logged after it is released. When
        // the key is already there, emplace reports false and the function ends without a warning.
        std::lock_guard<std::mutex> lock(s_Mutex);
        if (!s_Reported.emplace(listener->klass, method, mode).second)
            return;
    }
    std::string message = "Persistent listener method '" + method + "' (mode " +
                          support::Utf8(vo::EnumValueToString(mode)) + ") was not found on '" +
                          vo::ClassGetFullName(listener->klass) + "': the listener is left out.";
    Debug_o::LogWarning(vo::StringNewLength(message.data(), message.size()));
}

// The instance method of obj's class or its bases (System.Object excluded)
// named name with these parameter types, whose parameters agree with
// them in being primitive or not; null when none.
vo::Vo2ZozReflectionMethod* EventBaseValidMethod(vo::Vo2ZozObject* obj, const std::string& name,
                                                 vo::ClassInfo* const* argumentTypes, int count)
{
    // The walk starts at the object's own class, so a method declared there is found before one of
    // the same name in a base.
    for (vo::ClassInfo* type = vo::NullCheck(obj)->klass; type != nullptr && type != vo::corlib::Object();
         type = type->parent)
    {
        const vo::MethodInfo* method = vo::ClassGetDeclaredInstanceMethod(type, name.c_str(), argumentTypes, count);
        if (method == nullptr)
            continue;
        // Only the one method found in this class is tested, and on a mismatch the search goes on
        // with the parent. An int argument against an object parameter compares true with false,
        // so that method is passed over.
        bool agree = true;
        for (int i = 0; i < count && agree; ++i)
            agree = vo::ClassIsPrimitive(argumentTypes[i]) == vo::ClassIsPrimitive(method->parameters[i]->klass);
        if (agree)
            return vo::MethodGetObject(method);
    }
    return nullptr;
}
} // namespace

// The calls are not built here: m_CallsDirty starts as true, so the first firing does it, after
// the stored listeners have been filled in.
void DorodEventBase_o::Constructor()
{
    m_Calls = InvokableCallList_New();
    m_PersistentCalls = PersistentCallGroup_New();
    m_TypeName = vo::StringNew(vo::ClassGetAssemblyQualifiedName(klass).c_str());
}

vo::Vo2ZozString* DorodEventBase_o::ToString()
{
    // The full name appears twice with a space between, so a class A.B gives "A.B A.B".
    return vo::StringNew((std::string(vo::ClassGetFullName(klass)) + " " + vo::ClassGetFullName(klass)).c_str());
}

void DorodEventBase_o::OnBeforeSerialize()
{
}

// The name read from the data is replaced by that of the object's actual class, so a stale stored
// name does not last past loading.
void DorodEventBase_o::OnAfterDeserialize()
{
    DirtyPersistentCalls();
    m_TypeName = vo::StringNew(vo::ClassGetAssemblyQualifiedName(klass).c_str());
}

void DorodEventBase_o::DirtyPersistentCalls()
{
    vo::NullCheck(m_Calls)->ClearPersistent();
    m_CallsDirty = true;
}

void DorodEventBase_o::RebuildPersistentCallsIfNeeded()
{
    if (!m_CallsDirty)
        return;
    // An event read without its stored group has no stored listeners.
    if (m_PersistentCalls != nullptr)
        m_PersistentCalls->Initialize(m_Calls, this);
    // Cleared only after Initialize has returned. If it raises, the flag stays set and the next
    // firing tries again.
    m_CallsDirty = false;
}

InvokableCalls* DorodEventBase_o::PrepareInvoke()
{
    // Has to come first, or the list would lack stored listeners that are not resolved yet.
    RebuildPersistentCallsIfNeeded();
    return vo::NullCheck(m_Calls)->PrepareInvoke();
}

void DorodEventBase_o::AddCall(BaseInvokableCall_o* call)
{
    vo::NullCheck(m_Calls)->AddListener(call);
}

void DorodEventBase_o::RemoveListener(vo::Vo2ZozObject* targetObj, vo::Vo2ZozReflectionMethod* method)
{
    vo::NullCheck(m_Calls)->RemoveListener(targetObj, method);
}

vo::Vo2ZozReflectionMethod* DorodEventBase_o::FindMethod(PersistentCall_o* call)
{
    // Stays null when the call names no argument type; the Object mode then falls back to
    // DorodEngine.Object.
    vo::Vo2ZozReflectionType* argumentType = nullptr;
    ArgumentCache_o* arguments = vo::NullCheck(call)->m_Arguments;
    if (arguments != nullptr && !support::IsNullOrEmpty(arguments->m_ObjectArgumentAssemblyTypeName))
        argumentType = vo::ClassGetSystemType(ResolveArgumentType(arguments->m_ObjectArgumentAssemblyTypeName));
    vo::Vo2ZozReflectionMethod* method = FindMethod(call->m_MethodName, call->m_Target, call->m_Mode, argumentType);
    // A mode outside this range is turned away before any search, so it gives no warning about a
    // missing method.
    if (method == nullptr && call->m_Target != nullptr && call->m_Mode >= PersistentListenerMode::EventDefined &&
        call->m_Mode <= PersistentListenerMode::Bool)
        ReportMissingMethodOnce(call->m_Target, call->m_MethodName, call->m_Mode);
    return method;
}

vo::Vo2ZozReflectionMethod* DorodEventBase_o::FindMethod(vo::Vo2ZozString* name, vo::Vo2ZozObject* listener,
                                                         PersistentListenerMode mode,
                                                         vo::Vo2ZozReflectionType* argumentType)
{
    // Here the event class decides on the parameters: DorodEvent looks for none, DorodEvent1 for
    // one of its own argument type.
    if (mode == PersistentListenerMode::EventDefined)
        return FindMethod_Impl(name, listener);
    // Keeps the table index below within bounds.
    if (mode < PersistentListenerMode::Void || mode > PersistentListenerMode::Bool)
        return nullptr;
    // The argument type of each mode from Void on (Void has none; Object's
    // is DorodEngine.Object unless the call names one).
    static vo::ClassInfo* (*const kModeTypes[])() = {nullptr, &DorodEngine::Object_o::vo_Class, &vo::corlib::Int32,
                                                     &vo::corlib::Single, &vo::corlib::String, &vo::corlib::Boolean};
    // The index is the distance from Void, so the table must keep the order of the enumeration.
    // Void itself gives 0, the null entry, which leaves type null and the parameter count at 0.
    auto typeOf = kModeTypes[static_cast<int32_t>(mode) - static_cast<int32_t>(PersistentListenerMode::Void)];
    vo::ClassInfo* type = typeOf != nullptr ? typeOf() : nullptr;
    if (mode == PersistentListenerMode::Object && argumentType != nullptr)
        type = argumentType->type->klass;
    return EventBaseValidMethod(listener, support::Utf8(name), &type, type != nullptr ? 1 : 0);
}

vo::Vo2ZozReflectionMethod* DorodEventBase_o::GetValidMethodInfo(vo::Vo2ZozObject* obj, vo::Vo2ZozString* functionName,
                                                                 ReflectionTypes* argumentTypes)
{
    // A null array, a null entry or a null name raises an exception here, whereas a method that is
    // not found gives null.
    int count = static_cast<int>(vo::NullCheck(argumentTypes)->maxLength);
    std::vector<vo::ClassInfo*> types(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        types[static_cast<size_t>(i)] = vo::NullCheck(argumentTypes->Data()[i])->type->klass;
    return EventBaseValidMethod(obj, support::Utf8(vo::NullCheck(functionName)), types.data(), count);
}
} // namespace DorodEngine
