/*
 * Turns a listener saved with an event into a call that can be invoked. The event finds the
 * method, and the saved mode then decides whether the call takes the event's own arguments, none,
 * or one fixed value from the argument cache. For an object argument the saved type name is
 * resolved first, since it selects the class of the call.
 */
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
void PersistentCall_Hook(vo::ClassInfo* klass)
{
    // One static entry serves all five fields and outlives the hook.
    static vo::ClassInfo* s_Serialized[1];
    s_Serialized[0] = SerializeField_o::vo_Class();
    for (const char* name : {"m_Target", "m_MethodName", "m_Mode", "m_Arguments", "m_CallState"})
        vo::SetFieldAttributes(klass, name, s_Serialized, 1);
}

void PersistentCall_o::Constructor()
{
}

DorodEngine::Object_o* PersistentCall_o::get_target() { return m_Target; }
vo::Vo2ZozString* PersistentCall_o::get_methodName() { return m_MethodName; }
PersistentListenerMode PersistentCall_o::get_mode() { return m_Mode; }
ArgumentCache_o* PersistentCall_o::get_arguments() { return m_Arguments; }

namespace
{
vo::Vo2ZozObject* BoxInt(int32_t value)
{
    return vo::Box(vo::corlib::Int32(), &value);
}
} // namespace

vo::ClassInfo* ResolveArgumentType(vo::Vo2ZozString* assemblyTypeName)
{
    // The fallback for an empty name and for one that no lookup finds, so the function itself has
    // no null result.
    vo::ClassInfo* type = DorodEngine::Object_o::vo_Class();
    if (support::IsNullOrEmpty(assemblyTypeName))
        return type;
    std::string name = support::Utf8(assemblyTypeName);
    vo::ClassInfo* found = nullptr;
    // A name without a comma has no assembly part and is tried in the core module first: "A.B"
    // becomes "A.B, DorodEngine.CoreModule, ...".
    if (name.find(',') == std::string::npos)
    {
        std::string qualified = name + ", DorodEngine.CoreModule, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
        found = vo::ClassFromTypeName(qualified.c_str());
    }
    // Reached by names that carry their assembly, and by bare names the core module does not have.
    if (found == nullptr)
        found = vo::ClassFromTypeName(name.c_str());
    return found != nullptr ? found : type;
}

PersistentCall_o* PersistentCall_New()
{
    auto* call = static_cast<PersistentCall_o*>(vo::ObjectNewChecked(PersistentCall_o::vo_Class()));
    vo::ConstructorThunk<&PersistentCall_o::Constructor>::Call(call);
    return call;
}

bool PersistentCall_o::IsValid()
{
    // The engine's own comparison counts a destroyed target as null, so the call turns invalid
    // even while the reference is still set.
    return DorodEngine::Object_o::op_Inequality(m_Target, nullptr) && !support::IsNullOrEmpty(m_MethodName);
}

// A null result means there is nothing to invoke: the call is off, the event or method is absent,
// the mode is unknown, or the object argument's type has no call class.
BaseInvokableCall_o* PersistentCall_o::GetRuntimeCall(DorodEventBase_o* theEvent)
{
    if (m_CallState == DorodEventCallState::Off || theEvent == nullptr)
        return nullptr;
    vo::Vo2ZozReflectionMethod* method = theEvent->FindMethod(this);
    if (method == nullptr)
        return nullptr;
    // A call read without its argument cache passes the defaults.
    ArgumentCache_o* arguments = m_Arguments != nullptr ? m_Arguments : ArgumentCache_New();
    switch (m_Mode)
    {
    case PersistentListenerMode::EventDefined:
        // The saved arguments play no part here; the values come from whoever raises the event.
        return theEvent->GetDelegate(m_Target, method);
    case PersistentListenerMode::Void:
        return InvokableCall_New(m_Target, method);
    case PersistentListenerMode::Object:
        return GetObjectCall(m_Target, method, arguments);
    case PersistentListenerMode::Int:
        // The fixed value is held as an object, so numbers and booleans are boxed, while a string
        // already is one and goes in as it stands.
        return CachedInvokableCall_New(vo::corlib::Int32(), m_Target, method, BoxInt(arguments->m_IntArgument));
    case PersistentListenerMode::Float:
    {
        float value = arguments->m_FloatArgument;
        return CachedInvokableCall_New(vo::corlib::Single(), m_Target, method,
                                       vo::Box(vo::corlib::Single(), &value));
    }
    case PersistentListenerMode::String:
        return CachedInvokableCall_New(vo::corlib::String(), m_Target, method, arguments->m_StringArgument);
    case PersistentListenerMode::Bool:
    {
        // Boxed from a single byte that holds exactly 0 or 1.
        uint8_t value = arguments->get_boolArgument() ? 1 : 0;
        return CachedInvokableCall_New(vo::corlib::Boolean(), m_Target, method,
                                       vo::Box(vo::corlib::Boolean(), &value));
    }
    default:
        return nullptr;
    }
}

BaseInvokableCall_o* PersistentCall_o::GetObjectCall(DorodEngine::Object_o* target, vo::Vo2ZozReflectionMethod* method,
                                                    ArgumentCache_o* arguments)
{
    vo::ClassInfo* argumentType = ResolveArgumentType(vo::NullCheck(arguments)->m_ObjectArgumentAssemblyTypeName);
    // Without a call class for this argument type no call can be built, so the listener is dropped
    // before its argument is looked at.
    if (CachedInvokableCall_ClassOf(argumentType) == nullptr)
        return nullptr;
    DorodEngine::Object_o* argument = arguments->m_ObjectArgument;
    // A live argument of another type is not passed; a destroyed one is.
    if (DorodEngine::Object_o::op_Inequality(argument, nullptr) &&
        !vo::ClassIsAssignableFrom(argumentType, argument->klass))
        argument = nullptr;
    // The call is typed by the declared argument type, not by the argument's own class. After a
    // mismatch it is still made, with null as its argument.
    return CachedInvokableCall_New(argumentType, target, method, argument);
}
} // namespace DorodEngine
