// Fuzzes the master server interface's packet handling: the input is a list
// of packets, each a big-endian 16-bit length and its bytes, that arrive on the
// interface's own peer from the master server while a host-list query is
// connected (host lists through the table decoder, row identifiers, texts,
// redirects, the transport's messages). Whatever the bytes, nothing is read
// outside them and every host in the list has whole 16-byte address entries.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Platform/NetTransport/NetPeer.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Network/MasterServerInterface.h"

#include <vector>

namespace
{
const uint16_t kMasterFuzzPort = 7620;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    StartEngineClassesForTests();
    MasterServerInterface* master = static_cast<MasterServerInterface*>(
        Object::Produce(TypeOf<MasterServerInterface>(), TypeOf<MasterServerInterface>(), kInstanceIDNone,
                        kMemBaseObject, kCreateObjectDefault));
    GameManager* previous = GetGameManager(kMasterServerInterface);
    SetGameManager(kMasterServerInterface, master);
    NetPeer masterPeer;
    masterPeer.Startup(4, kMasterFuzzPort, 0);
    master->SetMasterServerAddress(NetSystemAddress::Loopback(kMasterFuzzPort));
    master->QueryHostList("fuzz");
    master->NetworkUpdate();

    size_t at = 0;
    while (at < size && master->GetPeer() != nullptr && master->GetPeer()->IsActive())
    {
        size_t length = data[at++];
        if (at < size)
            length = (length << 8) | data[at++];
        if (length > size - at)
            length = size - at;
        master->GetPeer()->InjectPacket(std::vector<uint8_t>(data + at, data + at + length),
                                        master->GetMasterServerAddress());
        at += length;
        master->NetworkUpdate();
        for (const HostData& host : master->GetHostList())
            for (const std::string& address : host.IP)
                DOROD_FUZZ_CHECK(address.size() <= 16);
    }

    SetGameManager(kMasterServerInterface, previous);
    DestroySingleObject(master);
    masterPeer.Shutdown(0);
    return 0;
}
