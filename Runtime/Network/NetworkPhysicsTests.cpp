// A network view observing a Rigidbody over the simulating 3D world: the
// server's body state reaches the client's body through the physics module.
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Network/NetworkManager.h"

#include <gtest/gtest.h>

namespace
{
// The clock both managers read once SetRealTimeSource has installed PhysicsTestTime. The test
// moves it by hand, so a state send falls due at a chosen update and not by how fast the machine
// runs.
double s_PhysicsNow = 0.0;
double PhysicsTestTime()
{
    return s_PhysicsNow;
}

TEST(NetworkRigidbodyTest, TheServersBodyStateReachesTheClientsBody)
{
    StartEngineClassesForTests();
    NetworkManager::SetRealTimeSource(&PhysicsTestTime);
    s_PhysicsNow = 0.0;
    // Kept so that the slot can be given back at the end; the test puts its own manager there
    // meanwhile.
    GameManager* previous = GetGameManager(kPhysicsManager);
    PhysicsManager* physicsManager = static_cast<PhysicsManager*>(Object::Produce(
        TypeOf<PhysicsManager>(), TypeOf<PhysicsManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    physicsManager->Reset();
    ASSERT_TRUE(SetGameManager(kPhysicsManager, physicsManager));
    physicsManager->AwakeAfterLoad(0);
    // The module is created, and later destroyed, only when none exists, so one that another test
    // set up survives this test.
    const bool ownsModule = GetPhysicsModule() == nullptr;
    if (ownsModule)
        PhysicsModule::CreateModule();

    // Both bodies live in one process, so the client's body can take the server's values only
    // through a state message. The null ends the list of component names.
    GameObject& served = CreateGameObject("served", "Transform", "Rigidbody", nullptr);
    GameObject& mirrored = CreateGameObject("mirrored", "Transform", "Rigidbody", nullptr);
    Rigidbody* serverBody = served.QueryComponent<Rigidbody>();
    Rigidbody* clientBody = mirrored.QueryComponent<Rigidbody>();
    ASSERT_NE(serverBody, nullptr);
    ASSERT_NE(clientBody, nullptr);
    serverBody->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    serverBody->SetVelocity(Vector3f(0.5f, 0.0f, -4.0f));

    NetworkManager* server = static_cast<NetworkManager*>(Object::Produce(
        TypeOf<NetworkManager>(), TypeOf<NetworkManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    NetworkManager* client = static_cast<NetworkManager*>(Object::Produce(
        TypeOf<NetworkManager>(), TypeOf<NetworkManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    server->BecomeServer(4, 7700, 0);
    ASSERT_EQ(client->ConnectToServer("127.0.0.1", 7700, ""), 0);
    // The handshake needs the two sides to take turns: each handles what has arrived during its
    // own update, and the client has the server's answer only in its second one.
    client->NetworkUpdate();
    server->NetworkUpdate();
    client->NetworkUpdate();
    ASSERT_EQ(client->GetPeerType(), NetworkManager::kClient);

    NetworkViewRecord serverView, clientView;
    for (NetworkViewRecord* view : {&serverView, &clientView})
        view->stateSynchronization = 1;
    serverView.observed = serverBody;
    clientView.observed = clientBody;
    server->RegisterView(&serverView);
    client->RegisterView(&clientView);
    // Both sides must use the same ID, since a receiver finds its own record by the ID in the
    // message.
    server->AssignViewID(serverView, NetworkViewID::Scene(0, 1));
    client->AssignViewID(clientView, NetworkViewID::Scene(0, 1));

    // A whole second passes, so the server's next update is due to send.
    s_PhysicsNow = 1.0;
    server->NetworkUpdate();
    client->NetworkUpdate();
    EXPECT_EQ(clientBody->GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(clientBody->GetVelocity(), Vector3f(0.5f, 0.0f, -4.0f));

    // A change of the velocity alone travels as an update.
    serverBody->SetVelocity(Vector3f(0.5f, 1.0f, -4.0f));
    // Emptied so that the count of 1 below covers this update's message alone.
    server->GetPeer().ClearSentLog();
    s_PhysicsNow = 2.0;
    server->NetworkUpdate();
    ASSERT_EQ(server->GetPeer().GetSentLog().size(), 1u);
    // The message starts with identifier 27 and an 8-byte time, so the state identifier sits at
    // index 1 + 8 = 9.
    EXPECT_EQ(server->GetPeer().GetSentLog()[0].data[9], 127);
    client->NetworkUpdate();
    EXPECT_EQ(clientBody->GetVelocity(), Vector3f(0.5f, 1.0f, -4.0f));

    // The records are locals that the managers only point to, so they leave the view lists before
    // either side is destroyed.
    server->UnregisterView(&serverView);
    client->UnregisterView(&clientView);
    DestroySingleObject(server);
    DestroySingleObject(client);
    DestroyObjectHighLevel(&served, true);
    DestroyObjectHighLevel(&mirrored, true);
    if (ownsModule)
        PhysicsModule::DestroyModule();
    // The old manager returns to the slot first, so the slot does not refer to the test's manager
    // while that is destroyed.
    SetGameManager(kPhysicsManager, previous);
    DestroyObjectHighLevel(physicsManager, true);
    NetworkManager::SetRealTimeSource(nullptr);
}
} // namespace
