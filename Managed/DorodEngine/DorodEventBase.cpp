#include "Managed/DorodEngine/DorodEventBase.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

#include <mutex>
#include <set>
#include <string>
#include <tuple>

namespace DorodEngine
{
namespace
{
vo::Vo2ZozString* AssemblyQualifiedNameOf(vo::Vo2ZozObject* o)
{
    std::string name = vo::ClassGetAssemblyQualifiedName(o->klass);
    return vo::StringNewLength(name.data(), name.size());
}

const char* ModeName(int32_t mode)
{
    static const char* const kNames[] = {"EventDefined", "Void", "Object", "Int", "Float", "String", "Bool"};
    return mode >= 0 && mode < 7 ? kNames[mode] : "unknown";
}

// Reports a stored listener whose method is not there, once per listener
// class, method name and mode for the whole run (events are rebuilt after
// every load, and the same missing method would repeat on each).
void ReportMissingMethodOnce(vo::Vo2ZozObject* listener, vo::Vo2ZozString* name, int32_t mode)
{
    static std::mutex s_Mutex;
    static std::set<std::tuple<vo::ClassInfo*, std::string, int32_t>> s_Reported;
    std::string method = support::Utf8(name);
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        if (!s_Reported.emplace(listener->klass, method, mode).second)
            return;
    }
    std::string message = "Persistent listener method '" + method + "' (mode " + ModeName(mode) +
                          ") was not found on '" + vo::ClassGetFullName(listener->klass) +
                          "': the listener is left out.";
    Debug_o::LogWarning(vo::StringNewLength(message.data(), message.size()));
}
} // namespace

void DorodEventBase_Hook(vo::ClassInfo* klass)
{
    static vo::ClassInfo* s_Serialized[1];
    s_Serialized[0] = SerializeField_o::vo_Class();
    vo::SetFieldAttributes(klass, "m_PersistentCalls", s_Serialized, 1);
    vo::SetFieldAttributes(klass, "m_TypeName", s_Serialized, 1);
}

void DorodEventBase_o::Constructor()
{
    m_CallsDirty = true;
    m_Calls = InvokableCallList_New();
    m_PersistentCalls = PersistentCallGroup_New();
    m_TypeName = AssemblyQualifiedNameOf(this);
}

vo::Vo2ZozReflectionMethod* DorodEventBase_o::FindMethod_Impl(vo::Vo2ZozString*, vo::Vo2ZozObject*)
{
    vo::Raise(vo::CreateException(vo::corlib::NotSupportedException(), "abstract member"));
}

BaseInvokableCall_o* DorodEventBase_o::GetDelegate(vo::Vo2ZozObject*, vo::Vo2ZozReflectionMethod*)
{
    vo::Raise(vo::CreateException(vo::corlib::NotSupportedException(), "abstract member"));
}

void DorodEventBase_o::OnBeforeSerialize()
{
}

void DorodEventBase_o::OnAfterDeserialize()
{
    DirtyPersistentCalls();
    m_TypeName = AssemblyQualifiedNameOf(this);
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
    m_CallsDirty = false;
}

InvokableCalls* DorodEventBase_o::PrepareInvoke()
{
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
    vo::ClassInfo* argumentType = DorodEngine::Object_o::vo_Class();
    ArgumentCache_o* arguments = vo::NullCheck(call)->m_Arguments;
    if (arguments != nullptr && !support::IsNullOrEmpty(arguments->m_ObjectArgumentAssemblyTypeName))
        argumentType = ResolveArgumentType(arguments->m_ObjectArgumentAssemblyTypeName);
    vo::Vo2ZozReflectionMethod* method =
        DorodEventBase_FindMethod(this, call->m_MethodName, call->m_Target, call->m_Mode, argumentType);
    int32_t mode = static_cast<int32_t>(call->m_Mode);
    if (method == nullptr && call->m_Target != nullptr &&
        mode >= static_cast<int32_t>(PersistentListenerMode::EventDefined) &&
        mode <= static_cast<int32_t>(PersistentListenerMode::Bool))
        ReportMissingMethodOnce(call->m_Target, call->m_MethodName, mode);
    return method;
}

vo::Vo2ZozReflectionMethod* DorodEventBase_FindMethod(DorodEventBase_o* self, vo::Vo2ZozString* name,
                                                      vo::Vo2ZozObject* listener, PersistentListenerMode mode,
                                                      vo::ClassInfo* argumentType)
{
    if (mode == PersistentListenerMode::EventDefined)
        return DorodEventBase_FindMethod_ImplVirtual(self, name, listener);
    vo::ClassInfo* type = nullptr;
    switch (mode)
    {
    case PersistentListenerMode::Void:
        break;
    case PersistentListenerMode::Object:
        type = argumentType != nullptr ? argumentType : DorodEngine::Object_o::vo_Class();
        break;
    case PersistentListenerMode::Int:
        type = vo::corlib::Int32();
        break;
    case PersistentListenerMode::Float:
        type = vo::corlib::Single();
        break;
    case PersistentListenerMode::String:
        type = vo::corlib::String();
        break;
    case PersistentListenerMode::Bool:
        type = vo::corlib::Boolean();
        break;
    default:
        return nullptr;
    }
    std::string functionName = support::Utf8(name);
    const vo::MethodInfo* method =
        DorodEventBase_GetValidMethod(listener, functionName.c_str(), &type, type != nullptr ? 1 : 0);
    return vo::MethodGetObject(method);
}

const vo::MethodInfo* DorodEventBase_GetValidMethod(vo::Vo2ZozObject* obj, const char* functionName,
                                                    vo::ClassInfo* const* argumentTypes, int count)
{
    for (vo::ClassInfo* type = vo::NullCheck(obj)->klass; type != nullptr && type != vo::corlib::Object();
         type = type->parent)
    {
        const vo::MethodInfo* method = vo::ClassGetDeclaredInstanceMethod(type, functionName, argumentTypes, count);
        if (method == nullptr)
            continue;
        bool agree = true;
        for (int i = 0; i < count && agree; ++i)
            agree = vo::ClassIsPrimitive(argumentTypes[i]) == vo::ClassIsPrimitive(method->parameters[i]->klass);
        if (agree)
            return method;
    }
    return nullptr;
}

vo::Vo2ZozReflectionMethod* DorodEventBase_o::GetValidMethodInfo(vo::Vo2ZozObject* obj, vo::Vo2ZozString* functionName,
                                                                 ReflectionTypes* argumentTypes)
{
    int count = static_cast<int>(vo::NullCheck(argumentTypes)->maxLength);
    std::vector<vo::ClassInfo*> types(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        types[static_cast<size_t>(i)] = vo::NullCheck(argumentTypes->Data()[i])->type->klass;
    std::string name = support::Utf8(vo::NullCheck(functionName));
    return vo::MethodGetObject(DorodEventBase_GetValidMethod(obj, name.c_str(), types.data(), count));
}

vo::Vo2ZozReflectionMethod* DorodEventBase_o::FindMethod(vo::Vo2ZozString* name, vo::Vo2ZozObject* listener,
                                                         PersistentListenerMode mode,
                                                         vo::Vo2ZozReflectionType* argumentType)
{
    return DorodEventBase_FindMethod(this, name, listener, mode,
                                     argumentType != nullptr ? argumentType->type->klass : nullptr);
}

vo::Vo2ZozString* DorodEventBase_o::ToString()
{
    std::string text = std::string(vo::ClassGetFullName(klass)) + " " + vo::ClassGetFullName(klass);
    return vo::StringNewLength(text.data(), text.size());
}

vo::Vo2ZozReflectionMethod* DorodEventBase_FindMethod_ImplVirtual(DorodEventBase_o* self, vo::Vo2ZozString* name,
                                                                 vo::Vo2ZozObject* targetObj)
{
    static const vo::MethodInfo* s_Method = vo::ClassGetMethod(DorodEventBase_o::vo_Class(), "FindMethod_Impl", 2);
    return vo::CallVirtual<vo::Vo2ZozReflectionMethod*(vo::Vo2ZozString*, vo::Vo2ZozObject*)>(self, s_Method, name,
                                                                                            targetObj);
}

BaseInvokableCall_o* DorodEventBase_GetDelegateVirtual(DorodEventBase_o* self, vo::Vo2ZozObject* target,
                                                       vo::Vo2ZozReflectionMethod* theFunction)
{
    static const vo::MethodInfo* s_Method = vo::ClassGetMethod(DorodEventBase_o::vo_Class(), "GetDelegate", 2);
    return vo::CallVirtual<BaseInvokableCall_o*(vo::Vo2ZozObject*, vo::Vo2ZozReflectionMethod*)>(self, s_Method, target,
                                                                                               theFunction);
}
} // namespace DorodEngine
