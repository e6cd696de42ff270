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
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Utilities/Log.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// Argument values of one call: blocks of at least 1024 bytes, each value
// aligned to 8 bytes, all released with the arena after the call.
class NetRPCScratchArena
{
public:
    void* Allocate(size_t bytes)
    {
        bytes = (bytes + 7) & ~size_t(7);
        if (m_Blocks.empty() || m_Used + bytes > m_BlockSize)
        {
            m_BlockSize = bytes > kBlockBytes ? bytes : kBlockBytes;
            m_Blocks.emplace_back(new uint64_t[m_BlockSize / 8]());
            m_Used = 0;
        }
        void* at = reinterpret_cast<uint8_t*>(m_Blocks.back().get()) + m_Used;
        m_Used += bytes;
        return at;
    }

private:
    static constexpr size_t kBlockBytes = 1024;
    std::vector<std::unique_ptr<uint64_t[]>> m_Blocks;
    size_t m_BlockSize = 0;
    size_t m_Used = 0;
};

enum NetRPCValueKind
{
    kNetRPCNone,
    kNetRPCBool,
    kNetRPCByte,
    kNetRPCInt,
    kNetRPCFloat,
    kNetRPCString,
    kNetRPCPlayer,
    kNetRPCViewID,
    kNetRPCVector3,
    kNetRPCQuaternion,
    kNetRPCMessageInfo,
};

// What a parameter (or array element) of this type code and class is.
NetRPCValueKind NetRPCKindOf(int typeCode, ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return kNetRPCNone;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    switch (typeCode)
    {
        case vo::kTypeBoolean: return kNetRPCBool;
        case vo::kTypeU1: return kNetRPCByte;
        case vo::kTypeI4: return kNetRPCInt;
        case vo::kTypeR4: return kNetRPCFloat;
        case vo::kTypeString: return kNetRPCString;
        case vo::kTypeValueType:
            if (klass == core.networkPlayer)
                return kNetRPCPlayer;
            if (klass == core.networkViewID)
                return kNetRPCViewID;
            if (klass == core.vector3)
                return kNetRPCVector3;
            if (klass == core.quaternion)
                return kNetRPCQuaternion;
            if (klass == core.networkMessageInfo)
                return kNetRPCMessageInfo;
            return kNetRPCNone;
        default: return kNetRPCNone;
    }
}

void NetRPCViewIDWords(const NetworkViewID& id, int32_t out[3])
{
    out[0] = static_cast<int32_t>(id.levelPrefix);
    out[1] = static_cast<int32_t>(id.id);
    out[2] = static_cast<int32_t>(id.kind);
}

// Reads one array parameter: false for an element type no row carries or a
// count the stream cannot hold (nothing is allocated then).
bool NetRPCReadArray(ScriptingTypePtr type, StatePacker& packer, ScriptingArgumentList& out)
{
    ScriptingClassPtr element = ScriptingTypeGetClassOrElementClass(type);
    if (element == nullptr)
        return false;
    switch (NetRPCKindOf(ScriptingTypeGetKind(ScriptingClassGetType(element)), element))
    {
        case kNetRPCBool:
        case kNetRPCByte:
        case kNetRPCInt:
        case kNetRPCFloat:
        case kNetRPCPlayer:
        case kNetRPCViewID:
        case kNetRPCVector3:
        case kNetRPCQuaternion: break;
        default: return false;
    }
    int32_t count = 0;
    packer.Serialize(count);
    if (!packer.IsOk() || count < 0)
        return false;
    const int32_t elementSize = ScriptingClassArrayElementSize(element);
    if (elementSize <= 0)
        return false;
    const uint64_t bits = uint64_t(count) * uint64_t(elementSize) * 8;
    NetBitStream& stream = packer.GetStream();
    if (bits > stream.GetNumberOfUnreadBits())
        return false;
    ScriptingArrayPtr array = ScriptingArrayNewForOverwrite(element, size_t(elementSize), size_t(count));
    if (array == nullptr)
        return false;
    if (count > 0 && !stream.ReadBits(static_cast<uint8_t*>(ScriptingArrayElementAddress(array, 0, elementSize)),
                                      size_t(bits)))
        return false;
    out.AddArray(array);
    return true;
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
    NetworkMessageInfoValue info;
    info.timestamp = timestamp;
    info.sender = sender;
    NetRPCViewIDWords(viewID, info.viewID);
    return info;
}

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
    NetRPCScratchArena arena;
    ScriptingArgumentList list;
    StatePacker packer(arguments, nullptr, nullptr, 0, true);
    bool matched = true;
    for (int i = 0; i < count && matched; ++i)
    {
        ScriptingTypePtr type = ScriptingMethodGetParameterType(method, i);
        if (type == nullptr)
        {
            matched = false;
            break;
        }
        if (ScriptingTypeGetKind(type) == vo::kTypeSZArray)
        {
            matched = NetRPCReadArray(type, packer, list);
            continue;
        }
        switch (NetRPCKindOf(ScriptingTypeGetKind(type), ScriptingClassFromType(type)))
        {
            case kNetRPCBool:
            {
                bool value = false;
                packer.Serialize(value);
                list.AddBoolean(value ? 1 : 0);
                break;
            }
            case kNetRPCInt:
            {
                int32_t value = 0;
                packer.Serialize(value);
                list.AddInt(value);
                break;
            }
            case kNetRPCFloat:
            {
                float value = 0.0f;
                packer.Serialize(value);
                list.AddFloat(value);
                break;
            }
            case kNetRPCString:
            {
                std::string text;
                if (!arguments.ReadCompressedString(text))
                {
                    matched = false;
                    break;
                }
                list.AddStringObject(ScriptingStringNewLength(text.data(), text.size()));
                break;
            }
            case kNetRPCPlayer:
            {
                int32_t* value = static_cast<int32_t*>(arena.Allocate(sizeof(int32_t)));
                packer.Serialize(*value);
                list.AddStruct(value);
                break;
            }
            case kNetRPCViewID:
            {
                NetworkViewID id;
                packer.Serialize(id);
                int32_t* words = static_cast<int32_t*>(arena.Allocate(3 * sizeof(int32_t)));
                NetRPCViewIDWords(id, words);
                list.AddStruct(words);
                break;
            }
            case kNetRPCVector3:
            {
                Vector3f value;
                packer.Serialize(value);
                float* floats = static_cast<float*>(arena.Allocate(3 * sizeof(float)));
                floats[0] = value.x;
                floats[1] = value.y;
                floats[2] = value.z;
                list.AddStruct(floats);
                break;
            }
            case kNetRPCQuaternion:
            {
                Quaternionf value;
                packer.Serialize(value);
                float* floats = static_cast<float*>(arena.Allocate(4 * sizeof(float)));
                floats[0] = value.x;
                floats[1] = value.y;
                floats[2] = value.z;
                floats[3] = value.w;
                list.AddStruct(floats);
                break;
            }
            case kNetRPCMessageInfo:
            {
                NetworkMessageInfoValue* info =
                    static_cast<NetworkMessageInfoValue*>(arena.Allocate(sizeof(NetworkMessageInfoValue)));
                *info = MakeNetworkMessageInfo(double(remoteTimestamp) / 1000.0, senderPlayerID, viewID);
                list.AddStruct(info);
                break;
            }
            default: matched = false; break;
        }
    }
    if (!matched || !packer.IsOk())
    {
        NetRPCLogMismatch(method, context);
        return false;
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
    if (result != nullptr && enumerator != nullptr && returnType != nullptr &&
        ScriptingClassFromType(returnType) == enumerator)
    {
        bool started = false;
        Coroutine::Create(behaviour, result, method, &started);
    }
    return true;
}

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
    intptr_t* pointer =
        reinterpret_cast<intptr_t*>(reinterpret_cast<char*>(stream) + ScriptingFieldGetOffset(pointerField));
    *pointer = reinterpret_cast<intptr_t>(&packer);
    NetworkMessageInfoValue infoArgument = info;
    ScriptingArgumentList list;
    list.AddObject(stream);
    if (ScriptingMethodGetParameterCount(method) == 2)
        list.AddStruct(&infoArgument);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingInvokeRuntimeMethod(method, instance, list, &exception, false);
    *pointer = 0;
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
    NetBitStream none;
    return InvokeNetworkRPC(behaviour, method, none, senderPlayerID, NetworkViewID(), remoteTimestamp, &behaviour);
}
