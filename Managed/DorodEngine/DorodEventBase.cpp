#include "Managed/DorodEngine/DorodEventBase.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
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

vo::Vo2ZozReflectionMethod* DorodEventBase_FindMethod_Impl(DorodEventBase_o*, vo::Vo2ZozString*, vo::Vo2ZozObject*)
{
    vo::Raise(vo::CreateException(vo::corlib::NotSupportedException(), "abstract member"));
}

BaseInvokableCall_o* DorodEventBase_GetDelegate(DorodEventBase_o*, vo::Vo2ZozObject*, vo::Vo2ZozReflectionMethod*)
{
    vo::Raise(vo::CreateException(vo::corlib::NotSupportedException(), "abstract member"));
}

void DorodEventBase_Hook(vo::ClassInfo* klass)
{
    static vo::ClassInfo* s_Serialized[1];
    s_Serialized[0] = SerializeField_o::vo_Class();
    vo::SetFieldAttributes(klass, "m_PersistentCalls", s_Serialized, 1);
    vo::SetFieldAttributes(klass, "m_TypeName", s_Serialized, 1);
    static vo::ClassInfo* s_Interfaces[1];
    s_Interfaces[0] = ISerializationCallbackReceiver_o::vo_Class();
    vo::SetClassInterfaces(klass, s_Interfaces, 1);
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
    Debug_LogWarning(vo::StringNewLength(message.data(), message.size()));
}
} // namespace

void DorodEventBase__ctor(DorodEventBase_o* self)
{
    self->m_CallsDirty = true;
    self->m_Calls = InvokableCallList_New();
    self->m_PersistentCalls = PersistentCallGroup_New();
    self->m_TypeName = AssemblyQualifiedNameOf(self);
}

void DorodEventBase_OnBeforeSerialize(DorodEventBase_o*)
{
}

void DorodEventBase_OnAfterDeserialize(DorodEventBase_o* self)
{
    DorodEventBase_DirtyPersistentCalls(self);
    self->m_TypeName = AssemblyQualifiedNameOf(self);
}

void DorodEventBase_DirtyPersistentCalls(DorodEventBase_o* self)
{
    InvokableCallList_ClearPersistent(vo::NullCheck(self)->m_Calls);
    self->m_CallsDirty = true;
}

void DorodEventBase_RebuildPersistentCallsIfNeeded(DorodEventBase_o* self)
{
    if (!vo::NullCheck(self)->m_CallsDirty)
        return;
    // An event read without its stored group has no stored listeners.
    if (self->m_PersistentCalls != nullptr)
        PersistentCallGroup_Initialize(self->m_PersistentCalls, self->m_Calls, self);
    self->m_CallsDirty = false;
}

vo::List<BaseInvokableCall_o*>* DorodEventBase_PrepareInvoke(DorodEventBase_o* self)
{
    DorodEventBase_RebuildPersistentCallsIfNeeded(self);
    return InvokableCallList_PrepareInvoke(self->m_Calls);
}

void DorodEventBase_AddCall(DorodEventBase_o* self, BaseInvokableCall_o* call)
{
    InvokableCallList_AddListener(vo::NullCheck(self)->m_Calls, call);
}

void DorodEventBase_RemoveListener(DorodEventBase_o* self, vo::Vo2ZozObject* targetObj,
                                   vo::Vo2ZozReflectionMethod* method)
{
    InvokableCallList_RemoveListener(vo::NullCheck(self)->m_Calls, targetObj, method);
}

vo::Vo2ZozReflectionMethod* DorodEventBase_FindMethodForCall(DorodEventBase_o* self, PersistentCall_o* call)
{
    vo::ClassInfo* argumentType = Object_o::vo_Class();
    ArgumentCache_o* arguments = vo::NullCheck(call)->m_Arguments;
    if (arguments != nullptr && !support::IsNullOrEmpty(arguments->m_ObjectArgumentAssemblyTypeName))
        argumentType = ResolveArgumentType(arguments->m_ObjectArgumentAssemblyTypeName);
    vo::Vo2ZozReflectionMethod* method =
        DorodEventBase_FindMethod(self, call->m_MethodName, call->m_Target, call->m_Mode.value__, argumentType);
    int32_t mode = call->m_Mode.value__;
    if (method == nullptr && call->m_Target != nullptr && mode >= kListenerEventDefined && mode <= kListenerBool)
        ReportMissingMethodOnce(call->m_Target, call->m_MethodName, call->m_Mode.value__);
    return method;
}

vo::Vo2ZozReflectionMethod* DorodEventBase_FindMethod(DorodEventBase_o* self, vo::Vo2ZozString* name,
                                                      vo::Vo2ZozObject* listener, int32_t mode,
                                                      vo::ClassInfo* argumentType)
{
    if (mode == kListenerEventDefined)
        return DorodEventBase_FindMethod_ImplVirtual(self, name, listener);
    vo::ClassInfo* type = nullptr;
    switch (mode)
    {
    case kListenerVoid:
        break;
    case kListenerObject:
        type = argumentType != nullptr ? argumentType : Object_o::vo_Class();
        break;
    case kListenerInt:
        type = vo::corlib::Int32();
        break;
    case kListenerFloat:
        type = vo::corlib::Single();
        break;
    case kListenerString:
        type = vo::corlib::String();
        break;
    case kListenerBool:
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

vo::Vo2ZozReflectionMethod* DorodEventBase_GetValidMethodInfo(vo::Vo2ZozObject* obj, vo::Vo2ZozString* functionName,
                                                              vo::Array<vo::Vo2ZozReflectionType*>* argumentTypes)
{
    int count = static_cast<int>(vo::NullCheck(argumentTypes)->maxLength);
    std::vector<vo::ClassInfo*> types(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        types[static_cast<size_t>(i)] = vo::NullCheck(argumentTypes->Data()[i])->type->klass;
    std::string name = support::Utf8(vo::NullCheck(functionName));
    return vo::MethodGetObject(DorodEventBase_GetValidMethod(obj, name.c_str(), types.data(), count));
}

namespace
{
// FindMethod(string, object, PersistentListenerMode, System.Type) as compiled
// code calls it.
vo::Vo2ZozReflectionMethod* DorodEventBase_FindMethodByMode(DorodEventBase_o* self, vo::Vo2ZozString* name,
                                                            vo::Vo2ZozObject* listener, PersistentListenerMode_v mode,
                                                            vo::Vo2ZozReflectionType* argumentType)
{
    return DorodEventBase_FindMethod(self, name, listener, mode.value__,
                                     argumentType != nullptr ? argumentType->type->klass : nullptr);
}
} // namespace

vo::Vo2ZozString* DorodEventBase_ToString(DorodEventBase_o* self)
{
    std::string text = std::string(vo::ClassGetFullName(vo::NullCheck(self)->klass)) + " " +
                       vo::ClassGetFullName(self->klass);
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

constexpr uint16_t kAbstractFamily = vo::kMethodFamily | vo::kMethodVirtual | vo::kMethodAbstract | vo::kMethodNewSlot;
constexpr uint16_t kInterfaceMember = vo::kMethodPublic | vo::kMethodVirtual | vo::kMethodNewSlot | vo::kMethodFinal;

#define DORODEVENTBASE_METHODS(METHOD)                                                                          \
    METHOD(.ctor, DorodEventBase__ctor, vo::kMethodFamily | vo::kMethodSpecialName)                            \
    METHOD(ToString, DorodEventBase_ToString, vo::kMethodPublic | vo::kMethodVirtual)                          \
    METHOD(FindMethod_Impl, DorodEventBase_FindMethod_Impl, kAbstractFamily)                                   \
    METHOD(GetDelegate, DorodEventBase_GetDelegate, kAbstractFamily)                                           \
    METHOD(OnBeforeSerialize, DorodEventBase_OnBeforeSerialize, kInterfaceMember)                              \
    METHOD(OnAfterDeserialize, DorodEventBase_OnAfterDeserialize, kInterfaceMember)                            \
    METHOD(DirtyPersistentCalls, DorodEventBase_DirtyPersistentCalls, vo::kMethodFamily)                       \
    METHOD(RebuildPersistentCallsIfNeeded, DorodEventBase_RebuildPersistentCallsIfNeeded, vo::kMethodPrivate)  \
    METHOD(PrepareInvoke, DorodEventBase_PrepareInvoke, vo::kMethodFamily)                                     \
    METHOD(AddCall, DorodEventBase_AddCall, vo::kMethodFamily)                                                 \
    METHOD(RemoveListener, DorodEventBase_RemoveListener, vo::kMethodFamily)                                   \
    METHOD(FindMethod, DorodEventBase_FindMethodForCall, vo::kMethodFamily)                                    \
    METHOD(FindMethod, DorodEventBase_FindMethodByMode, vo::kMethodFamily)                                     \
    METHOD(GetValidMethodInfo, DorodEventBase_GetValidMethodInfo, vo::kMethodPublic | vo::kMethodStatic)
VO_DEFINE_CLASS(DorodEventBase_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events", "DorodEventBase",
                vo::ObjectParent, vo::kClassPublic | vo::kClassAbstract | vo::kClassSerializable,
                DORODENGINE_DORODEVENTBASE_FIELDS, DORODEVENTBASE_METHODS, &DorodEventBase_Hook)
} // namespace DorodEngine
