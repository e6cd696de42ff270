// Fuzzes what a client takes from its server: state messages for its network
// views (a reliable and an unreliable one observing Transforms) and
// instantiate records. The first input byte picks states (even) or one
// instantiate record (odd); for states the rest is a list of packets, each a
// length byte and its bytes, arriving from the server. Whatever the bytes,
// nothing is read outside them, the observed Transforms keep finite values,
// and an instantiate record makes at most one clone.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Platform/NetTransport/NetPeer.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>
#include <vector>

namespace
{
const uint16_t kStateFuzzServerPort = 7610;

bool StateFuzzFinite(const Transform& transform)
{
    const Vector3f p = transform.GetLocalPosition();
    const Quaternionf r = transform.GetLocalRotation();
    const Vector3f s = transform.GetLocalScale();
    const float values[10] = {p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z};
    for (float value : values)
    {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    StartEngineClassesForTests();
    if (size == 0)
        return 0;
    NetworkManager* manager = static_cast<NetworkManager*>(Object::Produce(
        TypeOf<NetworkManager>(), TypeOf<NetworkManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    manager->SetDebugLevel(2);
    NetPeer server;
    server.Startup(4, kStateFuzzServerPort, 0);
    manager->ConnectToServer("127.0.0.1", kStateFuzzServerPort, "");
    manager->NetworkUpdate();
    while (NetPacket* packet = server.Receive())
        server.DeallocatePacket(packet);
    NetBitStream init;
    init.WriteU8(129);
    for (uint32_t value : {1u, 0u, 1u, 50u, 2u, 0u, 1u})
        init.WriteU32BE(value);
    server.Send(init, kNetHighPriority, kNetReliableOrdered, 0, manager->GetPeer().GetInternalID(), false);
    manager->NetworkUpdate();
    DOROD_FUZZ_CHECK(manager->GetPeerType() == NetworkManager::kClient);

    GameObject* objects[2] = {&CreateGameObject("reliable", "Transform", nullptr),
                              &CreateGameObject("unreliable", "Transform", nullptr)};
    NetworkViewRecord views[2];
    for (int i = 0; i < 2; ++i)
    {
        views[i].stateSynchronization = i + 1;
        views[i].observed = objects[i]->QueryComponent<Transform>();
        views[i].gameObject = objects[i];
        manager->RegisterView(&views[i]);
        manager->AssignViewID(views[i], NetworkViewID::Scene(0, uint32_t(i + 1)));
    }

    if ((data[0] & 1) == 0)
    {
        const NetSystemAddress from = NetSystemAddress::Loopback(kStateFuzzServerPort);
        size_t at = 1;
        while (at < size)
        {
            size_t length = data[at++];
            if (length > size - at)
                length = size - at;
            manager->GetPeer().InjectPacket(std::vector<uint8_t>(data + at, data + at + length), from);
            at += length;
            manager->NetworkUpdate();
            for (GameObject* object : objects)
                DOROD_FUZZ_CHECK(StateFuzzFinite(*object->QueryComponent<Transform>()));
        }
    }
    else
    {
        // The prefab is the reliable view's game object, under GUID 1-2-3-4.
        GUID asset;
        asset.data[0] = 1;
        asset.data[1] = 2;
        asset.data[2] = 3;
        asset.data[3] = 4;
        manager->GetAssetToPrefab()[asset] = objects[0];
        NetBitStream record(data + 1, size - 1);
        Object* clone = manager->NetworkInstantiate(record, NetSystemAddress::Loopback(kStateFuzzServerPort), 0);
        if (clone != nullptr)
        {
            Transform* transform = clone->IsDerivedFrom(TypeOf<Transform>()) ? static_cast<Transform*>(clone) : nullptr;
            GameObject* root = transform != nullptr ? transform->GetGameObjectPtr() : dynamic_cast<GameObject*>(clone);
            DOROD_FUZZ_CHECK(root != nullptr);
            DestroyObjectHighLevel(root, true);
        }
    }

    for (NetworkViewRecord& view : views)
        manager->UnregisterView(&view);
    for (GameObject* object : objects)
        DestroyObjectHighLevel(object, true);
    DestroySingleObject(manager);
    server.Shutdown(0);
    return 0;
}
