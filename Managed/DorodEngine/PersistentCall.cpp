#include "Managed/DorodEngine/PersistentCall.h"

#include "Managed/DorodEngine/CachedInvokableCall.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/DorodEventBase.h"
#include "Managed/DorodEngine/InvokableCall.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

#include <string>

namespace DorodEngine
{
namespace
{
Object_o* PersistentCall_get_target(PersistentCall_o* self) { return vo::NullCheck(self)->m_Target; }
vo::Vo2ZozString* PersistentCall_get_methodName(PersistentCall_o* self) { return vo::NullCheck(self)->m_MethodName; }
PersistentListenerMode_v PersistentCall_get_mode(PersistentCall_o* self) { return vo::NullCheck(self)->m_Mode; }
ArgumentCache_o* PersistentCall_get_arguments(PersistentCall_o* self) { return vo::NullCheck(self)->m_Arguments; }

void PersistentCall__ctor(PersistentCall_o* self)
{
    self->m_Mode.value__ = kListenerEventDefined;
    self->m_Arguments = ArgumentCache_New();
    self->m_CallState.value__ = 2;
}

void PersistentCall_Hook(vo::ClassInfo* klass)
{
    static vo::ClassInfo* s_Serialized[1];
    s_Serialized[0] = SerializeField_o::vo_Class();
    for (const char* name : {"m_Target", "m_MethodName", "m_Mode", "m_Arguments", "m_CallState"})
        vo::SetFieldAttributes(klass, name, s_Serialized, 1);
}

vo::Vo2ZozObject* BoxInt(int32_t value)
{
    return vo::Box(vo::corlib::Int32(), &value);
}
} // namespace

vo::ClassInfo* ResolveArgumentType(vo::Vo2ZozString* assemblyTypeName)
{
    vo::ClassInfo* type = Object_o::vo_Class();
    if (support::IsNullOrEmpty(assemblyTypeName))
        return type;
    std::string name = support::Utf8(assemblyTypeName);
    vo::ClassInfo* found = nullptr;
    if (name.find(',') == std::string::npos)
    {
        std::string qualified = name + ", DorodEngine.CoreModule, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
        found = vo::ClassFromTypeName(qualified.c_str());
    }
    if (found == nullptr)
        found = vo::ClassFromTypeName(name.c_str());
    return found != nullptr ? found : type;
}

PersistentCall_o* PersistentCall_New()
{
    auto* call = static_cast<PersistentCall_o*>(vo::ObjectNewChecked(PersistentCall_o::vo_Class()));
    PersistentCall__ctor(call);
    return call;
}

bool PersistentCall_IsValid(PersistentCall_o* self)
{
    return DorodEngine::Object_o::op_Inequality(vo::NullCheck(self)->m_Target, nullptr) &&
           !support::IsNullOrEmpty(self->m_MethodName);
}

BaseInvokableCall_o* PersistentCall_GetRuntimeCall(PersistentCall_o* self, DorodEventBase_o* theEvent)
{
    if (vo::NullCheck(self)->m_CallState.value__ == 0 || theEvent == nullptr)
        return nullptr;
    vo::Vo2ZozReflectionMethod* method = DorodEventBase_FindMethodForCall(theEvent, self);
    if (method == nullptr)
        return nullptr;
    // A call read without its argument cache passes the defaults.
    ArgumentCache_o* arguments = self->m_Arguments != nullptr ? self->m_Arguments : ArgumentCache_New();
    switch (self->m_Mode.value__)
    {
    case kListenerEventDefined:
        return DorodEventBase_GetDelegateVirtual(theEvent, self->m_Target, method);
    case kListenerVoid:
        return InvokableCall_New(self->m_Target, method);
    case kListenerObject:
        return PersistentCall_GetObjectCall(self->m_Target, method, arguments);
    case kListenerInt:
        return CachedInvokableCall_New(vo::corlib::Int32(), self->m_Target, method, BoxInt(arguments->m_IntArgument));
    case kListenerFloat:
    {
        float value = arguments->m_FloatArgument;
        return CachedInvokableCall_New(vo::corlib::Single(), self->m_Target, method,
                                       vo::Box(vo::corlib::Single(), &value));
    }
    case kListenerString:
        return CachedInvokableCall_New(vo::corlib::String(), self->m_Target, method, arguments->m_StringArgument);
    case kListenerBool:
    {
        uint8_t value = ArgumentCache_get_boolArgument(arguments) ? 1 : 0;
        return CachedInvokableCall_New(vo::corlib::Boolean(), self->m_Target, method,
                                       vo::Box(vo::corlib::Boolean(), &value));
    }
    default:
        return nullptr;
    }
}

BaseInvokableCall_o* PersistentCall_GetObjectCall(Object_o* target, vo::Vo2ZozReflectionMethod* method,
                                                  ArgumentCache_o* arguments)
{
    vo::ClassInfo* argumentType = ResolveArgumentType(vo::NullCheck(arguments)->m_ObjectArgumentAssemblyTypeName);
    vo::ClassInfo* callClass = CachedInvokableCall_ClassOf(argumentType);
    const vo::MethodInfo* ctor = nullptr;
    for (uint16_t i = 0; callClass != nullptr && i < callClass->methodCount; ++i)
        if (std::strcmp(callClass->methods[i].name, ".ctor") == 0 && callClass->methods[i].parameterCount == 3)
            ctor = &callClass->methods[i];
    if (ctor == nullptr)
        return nullptr;
    Object_o* argument = arguments->m_ObjectArgument;
    // A live argument of another type is not passed; a destroyed one is.
    if (DorodEngine::Object_o::op_Inequality(argument, nullptr) &&
        !vo::ClassIsAssignableFrom(argumentType, argument->klass))
        argument = nullptr;
    vo::Vo2ZozObject* call = vo::ObjectNewChecked(callClass);
    void* args[3] = {target, method, argument};
    vo::RuntimeInvoke(ctor, call, args, nullptr);
    return static_cast<BaseInvokableCall_o*>(vo::IsInst(call, BaseInvokableCall_o::vo_Class()));
}

#define PERSISTENTCALL_METHODS(METHOD)                                                                  \
    METHOD(get_target, PersistentCall_get_target, vo::kMethodPublic | vo::kMethodSpecialName)          \
    METHOD(get_methodName, PersistentCall_get_methodName, vo::kMethodPublic | vo::kMethodSpecialName)  \
    METHOD(get_mode, PersistentCall_get_mode, vo::kMethodPublic | vo::kMethodSpecialName)              \
    METHOD(get_arguments, PersistentCall_get_arguments, vo::kMethodPublic | vo::kMethodSpecialName)    \
    METHOD(IsValid, PersistentCall_IsValid, vo::kMethodPublic)                                         \
    METHOD(GetRuntimeCall, PersistentCall_GetRuntimeCall, vo::kMethodPublic)                           \
    METHOD(GetObjectCall, PersistentCall_GetObjectCall, vo::kMethodPrivate | vo::kMethodStatic)        \
    METHOD(.ctor, PersistentCall__ctor, vo::kMethodPublic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(PersistentCall_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine.Events", "PersistentCall",
                vo::ObjectParent, vo::kClassSerializable, DORODENGINE_PERSISTENTCALL_FIELDS, PERSISTENTCALL_METHODS,
                &PersistentCall_Hook)

} // namespace DorodEngine
