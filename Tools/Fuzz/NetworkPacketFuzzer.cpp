// Fuzzes the network manager's packet handling on both roles: the first input
// byte picks a server (even) or a client (odd) with a stand-in peer connected
// to it; the rest is a list of packets, each a length byte and its bytes,
// that arrive from the stand-in and go through the packet loop (the engine's
// messages, the transport's, RPCs of 11 with their argument readers). Whatever
// the packets, nothing is read outside them, a server keeps at most one
// player per packet with a scope index held for each, and a client at most
// one record per server init.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Platform/NetTransport/NetPeer.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Network/NetworkManager.h"

#include <vector>

namespace
{
const uint16_t kServerPort = 7600;

NetworkManager* NewManager()
{
    return static_cast<NetworkManager*>(Object::Produce(TypeOf<NetworkManager>(), TypeOf<NetworkManager>(),
                                                        kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

void Drain(NetPeer& peer)
{
    while (NetPacket* packet = peer.Receive())
        peer.DeallocatePacket(packet);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    StartEngineClassesForTests();
    if (size == 0)
        return 0;
    const bool server = (data[0] & 1) == 0;
    NetworkManager* manager = NewManager();
    manager->SetDebugLevel(2);
    NetPeer standIn;
    if (server)
    {
        manager->BecomeServer(8, kServerPort, 0);
        standIn.Startup(1, 0, 0);
        standIn.Connect("127.0.0.1", kServerPort, "", 1, 0);
        manager->NetworkUpdate();
    }
    else
    {
        standIn.Startup(4, kServerPort, 0);
        manager->ConnectToServer("127.0.0.1", kServerPort, "");
        manager->NetworkUpdate();
        Drain(standIn);
        NetBitStream init;
        init.WriteU8(129);
        for (uint32_t value : {1u, 0u, 1u, 50u, 2u, 0u, 1u})
            init.WriteU32BE(value);
        standIn.Send(init, kNetHighPriority, kNetReliableOrdered, 0, manager->GetPeer().GetInternalID(), false);
        manager->NetworkUpdate();
        DOROD_FUZZ_CHECK(manager->GetPeerType() == NetworkManager::kClient);
    }
    const NetSystemAddress from = server ? standIn.GetInternalID() : NetSystemAddress::Loopback(kServerPort);

    size_t packets = 0;
    size_t at = 1;
    while (at < size)
    {
        size_t length = data[at++];
        if (length > size - at)
            length = size - at;
        manager->GetPeer().InjectPacket(std::vector<uint8_t>(data + at, data + at + length), from);
        at += length;
        ++packets;
        manager->NetworkUpdate();
        Drain(standIn);
    }

    if (server)
    {
        DOROD_FUZZ_CHECK(manager->GetPlayers().size() <= packets);
        for (const PlayerRecord& player : manager->GetPlayers())
            DOROD_FUZZ_CHECK(manager->GetUsedScopeIndices().test(static_cast<size_t>(player.scopeIndex)));
    }
    else
        DOROD_FUZZ_CHECK(manager->GetPlayers().size() <= 1 + packets); // each server init adds its record
    DestroySingleObject(manager);
    standIn.Shutdown(0);
    return 0;
}
