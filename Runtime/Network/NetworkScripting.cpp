/*
 * Carries arriving remote calls and state packing into managed script methods. InvokeNetworkRPC
 * sorts the method's declared parameters into argument kinds, has ReadRPCArguments fill native
 * values from the bit stream, turns those into a managed argument list and invokes the method.
 * Nothing managed runs until the whole stream has been read, so a mismatch leaves the script
 * untouched. SendNetworkInstantiate takes the same path with an empty stream, while
 * SerializeScriptNetworkState hands the script a managed stream that points at the caller's packer
 * for the length of one call.
 */
#include "Runtime/Network/NetworkScripting.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingArgumentList.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Network/RPCBuffer.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Utilities/Log.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// InvokeNetworkRPC passes the address of a message info in the argument arena to AddStruct without
// converting it, so a changed field on either side has to stop the build here.
static_assert(sizeof(RPCMessageInfo) == sizeof(NetworkMessageInfoValue) &&
                  offsetof(RPCMessageInfo, sender) == offsetof(NetworkMessageInfoValue, sender) &&
                  offsetof(RPCMessageInfo, viewID) == offsetof(NetworkMessageInfoValue, viewID),
              "the read message info lies as the managed one");
static_assert(sizeof(NetworkViewID) == 12, "a read view ID lies as the managed one");

// The argument kind of a parameter (or array element) of this type code and
// class.
RPCParameterKind NetRPCKindOf(int typeCode, ScriptingClassPtr klass)
{
    // This test comes before the class comparisons because a class in the core table can itself be
    // null, and a null klass would then match it.
    if (klass == nullptr)
        return RPCParameterKind::kOther;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    switch (typeCode)
    {
        case vo::kTypeBoolean: return RPCParameterKind::kBool;
        case vo::kTypeU1: return RPCParameterKind::kByte;
        case vo::kTypeI4: return RPCParameterKind::kInt;
        case vo::kTypeR4: return RPCParameterKind::kFloat;
        case vo::kTypeString: return RPCParameterKind::kString;
        case vo::kTypeValueType:
            if (klass == core.networkPlayer)
                return RPCParameterKind::kNetworkPlayer;
            if (klass == core.networkViewID)
                return RPCParameterKind::kNetworkViewID;
            if (klass == core.vector3)
                return RPCParameterKind::kVector3;
            if (klass == core.quaternion)
                return RPCParameterKind::kQuaternion;
            if (klass == core.networkMessageInfo)
                return RPCParameterKind::kMessageInfo;
            // Other value types end here and make the call a mismatch, since the reader would not
            // know how many bits they take.
            return RPCParameterKind::kOther;
        default: return RPCParameterKind::kOther;
    }
}

// The parameter as the argument reader takes it; arrays also name their
// element class.
RPCParameter NetRPCParameterOf(ScriptingTypePtr type, ScriptingClassPtr& elementClass)
{
    // A parameter that returns early keeps the kind RPCParameter starts with; only the branches
    // below name another.
    RPCParameter parameter;
    elementClass = nullptr;
    if (type == nullptr)
        return parameter;
    if (ScriptingTypeGetKind(type) == vo::kTypeSZArray)
    {
        elementClass = ScriptingTypeGetClassOrElementClass(type);
        if (elementClass == nullptr)
            return parameter;
        parameter.kind = RPCParameterKind::kArray;
        parameter.element = NetRPCKindOf(ScriptingTypeGetKind(ScriptingClassGetType(elementClass)), elementClass);
        // The managed element must lie as the wire's bytes do.
        const size_t size = RPCArrayElementSize(parameter.element);
        // The elements are later copied as one block, so a managed element of another size would
        // shift what follows it. Marking the element kOther makes the reader refuse the array.
        if (size == 0 || size_t(ScriptingClassArrayElementSize(elementClass)) != size)
            parameter.element = RPCParameterKind::kOther;
        return parameter;
    }
    parameter.kind = NetRPCKindOf(ScriptingTypeGetKind(type), ScriptingClassFromType(type));
    return parameter;
}

void NetRPCViewIDWords(const NetworkViewID& id, int32_t out[3])
{
    // The order prefix, number, kind is that of the managed struct's three 32-bit words.
    out[0] = static_cast<int32_t>(id.levelPrefix);
    out[1] = static_cast<int32_t>(id.id);
    out[2] = static_cast<int32_t>(id.kind);
}

void NetRPCLogMismatch(ScriptingMethodPtr method, Object* context)
{
    const char* className = ScriptingClassGetName(ScriptingMethodGetClass(method));
    std::string text = "Failed to invoke arriving RPC method because the parameters didn't match the function "
                       "declaration. '";
    text += ScriptingMethodGetName(method);
    text += "' of '";
    text += className != nullptr ? className : "";
    text += "'.";
    LogString(text.c_str(), __FILE__, __LINE__, kLogModeError, context != nullptr ? context->GetInstanceID() : 0);
}
} // namespace

NetworkMessageInfoValue MakeNetworkMessageInfo(double timestamp, int32_t sender, const NetworkViewID& viewID)
{
    // The timestamp is stored as given. InvokeNetworkRPC passes seconds in its own info: a remote
    // timestamp of 5000 ms becomes 5.0.
    NetworkMessageInfoValue info;
    info.timestamp = timestamp;
    info.sender = sender;
    NetRPCViewIDWords(viewID, info.viewID);
    return info;
}

// The checks run from cheap to costly: method, live instance, parameter count, then the stream. A
// missing method or instance returns false silently, while a declaration that does not fit the
// data is logged.
bool InvokeNetworkRPC(MonoBehaviour& behaviour, ScriptingMethodPtr method, NetBitStream& arguments,
                      int32_t senderPlayerID, const NetworkViewID& viewID, uint64_t remoteTimestamp,
                      Object* context)
{
    if (method == nullptr)
        return false;
    ScriptingObjectPtr instance = GetLiveScriptInstance(behaviour);
    if (instance == nullptr)
        return false;
    const int count = ScriptingMethodGetParameterCount(method);
    // The argument list holds at most kMaxArguments values: a longer
    // declaration cannot be called and is a mismatch.
    if (count < 0 || count > ScriptingArgumentList::kMaxArguments)
    {
        NetRPCLogMismatch(method, context);
        return false;
    }
    // Both vectors are indexed by parameter position. An element class is set for arrays and stays
    // null for other kinds; the array branch below needs it to create the managed array.
    std::vector<RPCParameter> parameters(static_cast<size_t>(count));
    std::vector<ScriptingClassPtr> elementClasses(static_cast<size_t>(count), nullptr);
    for (int i = 0; i < count; ++i)
        parameters[size_t(i)] = NetRPCParameterOf(ScriptingMethodGetParameterType(method, i), elementClasses[size_t(i)]);
    const RPCMessageInfo info{double(remoteTimestamp) / 1000.0, senderPlayerID, viewID};
    // The arena owns the native values that the entries of values point into, so it has to outlive
    // the invocation: struct arguments are passed by address.
    RPCArgumentArena arena;
    std::vector<RPCArgument> values;
    if (!ReadRPCArguments(arguments, parameters, info, arena, values))
    {
        NetRPCLogMismatch(method, context);
        return false;
    }
    ScriptingArgumentList list;
    for (int i = 0; i < count; ++i)
    {
        void* value = values[size_t(i)].value;
        switch (parameters[size_t(i)].kind)
        {
            case RPCParameterKind::kBool: list.AddBoolean(*static_cast<bool*>(value) ? 1 : 0); break;
            case RPCParameterKind::kInt: list.AddInt(*static_cast<int32_t*>(value)); break;
            case RPCParameterKind::kFloat: list.AddFloat(*static_cast<float*>(value)); break;
            case RPCParameterKind::kString:
            {
                const std::string& text = *static_cast<std::string*>(value);
                // The length is passed along with the bytes, so a zero byte inside the text does
                // not end the string.
                list.AddStringObject(ScriptingStringNewLength(text.data(), text.size()));
                break;
            }
            case RPCParameterKind::kArray:
            {
                int32_t length = 0;
                // The arena block begins with a 4-byte count in native order, followed by the
                // elements. Three ints therefore take 16 bytes, and the copy below starts at
                // offset 4.
                std::memcpy(&length, value, 4);
                const size_t elementSize = RPCArrayElementSize(parameters[size_t(i)].element);
                ScriptingArrayPtr array =
                    ScriptingArrayNewForOverwrite(elementClasses[size_t(i)], elementSize, size_t(length));
                if (array == nullptr)
                {
                    NetRPCLogMismatch(method, context);
                    return false;
                }
                // An empty array has no element 0 whose address could be taken, so the copy is
                // left out.
                if (length > 0)
                    std::memcpy(ScriptingArrayElementAddress(array, 0, elementSize), static_cast<uint8_t*>(value) + 4,
                                size_t(length) * elementSize);
                list.AddArray(array);
                break;
            }
            // NetworkPlayer, NetworkViewID, Vector3, Quaternion and the
            // message info lie in the arena as their managed values do.
            default: list.AddStruct(value); break;
        }
    }
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = ScriptingInvokeRuntimeMethod(method, instance, list, &exception, false);
    if (exception != nullptr)
    {
        LogScriptingException(exception, behaviour.GetInstanceID(), nullptr, true);
        return false;
    }
    ScriptingTypePtr returnType = ScriptingMethodGetReturnType(method);
    ScriptingClassPtr enumerator = GetCorlibScriptingClasses().iEnumerator;
    // The declared return type decides, not the class of the returned object: a method declared to
    // return object starts no coroutine even when it hands back an enumerator.
    if (result != nullptr && enumerator != nullptr && returnType != nullptr &&
        ScriptingClassFromType(returnType) == enumerator)
    {
        bool started = false;
        Coroutine::Create(behaviour, result, method, &started);
    }
    return true;
}

// The same path serves writing and reading, as the packer knows its own direction. The conditions
// are checked before the managed stream is created, so an inactive object costs no allocation.
void SerializeScriptNetworkState(MonoBehaviour& behaviour, StatePacker& packer, const NetworkMessageInfoValue& info)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    ScriptingObjectPtr instance = GetLiveScriptInstance(behaviour);
    ScriptingMethodPtr method = behaviour.GetMethod(kScriptSlotOnSerializeNetworkView);
    ScriptingClassPtr streamClass = GetCoreScriptingClasses().bitStream;
    if (instance == nullptr || method == nullptr || streamClass == nullptr)
        return;
    ScriptingFieldPtr pointerField = ScriptingClassGetField(streamClass, "m_Ptr");
    ScriptingObjectPtr stream = pointerField != nullptr ? ScriptingObjectNew(streamClass) : nullptr;
    if (stream == nullptr)
        return;
    // The field is written straight through its offset in the managed object, so the packer has to
    // stay alive until the field is cleared after the call.
    intptr_t* pointer =
        reinterpret_cast<intptr_t*>(reinterpret_cast<char*>(stream) + ScriptingFieldGetOffset(pointerField));
    *pointer = reinterpret_cast<intptr_t>(&packer);
    // A copy belonging to this call, because the argument list is given an address and info is the
    // caller's const value.
    NetworkMessageInfoValue infoArgument = info;
    ScriptingArgumentList list;
    list.AddObject(stream);
    if (ScriptingMethodGetParameterCount(method) == 2)
        list.AddStruct(&infoArgument);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingInvokeRuntimeMethod(method, instance, list, &exception, false);
    *pointer = 0;
    // The exception is looked at after the pointer has been cleared, so a script that throws does
    // not leave a stream aimed at the packer either.
    if (exception != nullptr)
        LogScriptingException(exception, behaviour.GetInstanceID(), nullptr, true);
}

bool HasNetworkInstantiateMethod(const MonoBehaviour& behaviour)
{
    return behaviour.GetMethod(kScriptSlotOnNetworkInstantiate) != nullptr;
}

bool SendNetworkInstantiate(MonoBehaviour& behaviour, int32_t senderPlayerID, uint64_t remoteTimestamp)
{
    ScriptingMethodPtr method = behaviour.GetMethod(kScriptSlotOnNetworkInstantiate);
    if (method == nullptr)
        return false;
    // With no bits to read, a method taking a NetworkMessageInfo or nothing still matches. One
    // that declares an int, for example, fails to read it and is logged as a mismatch with the
    // behaviour as context.
    NetBitStream none;
    return InvokeNetworkRPC(behaviour, method, none, senderPlayerID, NetworkViewID(), remoteTimestamp, &behaviour);
}
