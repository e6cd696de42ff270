// Where the legacy network layer reaches scripts: a remote procedure call's
// arguments read into a script method's parameters and the method invoked,
// a script's own state packed or read through the managed BitStream, and
// "OnNetworkInstantiate" sent to the scripts of a network-instantiated clone.
//
// Main thread only.
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Network/ViewIDAllocator.h"

#include <cstdint>

class GameObject;
class MonoBehaviour;
class NetBitStream;
class Object;
class StatePacker;

// The managed NetworkMessageInfo as it lies in memory.
struct NetworkMessageInfoValue
{
    double timestamp = 0.0;
    int32_t sender = 0;
    int32_t viewID[3] = {0, 0, 0};
};
NetworkMessageInfoValue MakeNetworkMessageInfo(double timestamp, int32_t sender, const NetworkViewID& viewID);

// Reads the method's parameters from arguments in order (bool 1 bit; int,
// float and NetworkPlayer 32 bits big-endian; strings compressed;
// NetworkViewID packed; Vector3 and Quaternion as floats; NetworkMessageInfo
// nothing, filled from sender, view and the remote timestamp in ms; arrays an
// int count and the elements' bytes as they lie in memory) and invokes it on
// the behaviour's managed instance. A parameter of another type, a count the
// stream cannot hold or a read past its end logs the mismatch against the
// context object and invokes nothing. A returned enumerator runs as a
// coroutine of the behaviour; a managed exception is logged. True when the
// method ran without an exception.
bool InvokeNetworkRPC(MonoBehaviour& behaviour, ScriptingMethodPtr method, NetBitStream& arguments,
                      int32_t senderPlayerID, const NetworkViewID& viewID, uint64_t remoteTimestamp,
                      Object* context);

// A script's own state: when the behaviour's game object is active, its
// managed instance exists and its script has "OnSerializeNetworkView", the
// method receives a managed BitStream whose m_Ptr is the packer (and the
// message info when it takes two parameters); m_Ptr is zero again once the
// call returns, so a stream a script kept reaches no packer. Otherwise
// nothing is packed or read. A managed exception is logged.
void SerializeScriptNetworkState(MonoBehaviour& behaviour, StatePacker& packer, const NetworkMessageInfoValue& info);

// Whether the behaviour's script handles "OnNetworkInstantiate".
bool HasNetworkInstantiateMethod(const MonoBehaviour& behaviour);
// Invokes the behaviour's "OnNetworkInstantiate" with the message info of
// a network-instantiated clone (no view, an empty argument stream).
bool SendNetworkInstantiate(MonoBehaviour& behaviour, int32_t senderPlayerID, uint64_t remoteTimestamp);
