// The legacy networking values scripts receive from the network manager, in
// their least form: the fields the engine fills, no behaviour of their own.
// NetworkPlayer is a player ID; NetworkViewID the three words of a view ID
// (level prefix, id, kind); NetworkMessageInfo the timestamp in seconds, the
// sender and the view a call or state is for; BitStream holds the address of
// the engine's state packer for the duration of one "OnSerializeNetworkView"
// call (zero afterwards).
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace DorodEngine
{
VO_MANAGED_STRUCT(NetworkPlayer, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, int32_t, index));

VO_MANAGED_STRUCT(NetworkViewID, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, int32_t, a),
    FIELD(Public, int32_t, b),
    FIELD(Public, int32_t, c));

VO_MANAGED_STRUCT(NetworkMessageInfo, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, double, m_TimeStamp),
    FIELD(Private, NetworkPlayer_v, m_Sender),
    FIELD(Private, NetworkViewID_v, m_ViewID));

VO_MANAGED_CLASS(BitStream, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, intptr_t, m_Ptr));
} // namespace DorodEngine
