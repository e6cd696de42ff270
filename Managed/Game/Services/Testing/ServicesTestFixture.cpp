/*
 * Surrounds each test with a snapshot of the live game objects and an input manager made for that
 * test. SetUp takes the snapshot and swaps the manager in, DestroyLeftovers compares the live
 * objects with the snapshot, and TearDown swaps the previous manager back. The two frame hooks
 * pass a stepped frame on to the test's own manager.
 */
#include "Managed/Game/Services/Testing/ServicesTestFixture.h"

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/Singleton.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Transform/Transform.h"

namespace servicestest
{
namespace
{
// The instance IDs of every live game object.
std::set<InstanceID> LiveGameObjects()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    FindObjectsOfTypeInRegistry(TypeOf<GameObject>(), found, false);
    std::set<InstanceID> ids;
    for (Object* o : found)
        ids.insert(o->GetInstanceID());
    return ids;
}
} // namespace

void ServicesTest::SetUpTestSuite()
{
    StartManagedFrameSuite(SpaceShooter::kGameAssembly, &SpaceShooter::RegisterGameAssembly);
}

void ServicesTest::TearDownTestSuite()
{
    SpaceShooter::ResetAllSingletonsForTests();
    StopEngineScripting();
}

void ServicesTest::SetUp()
{
    ManagedFrameTest::SetUp();
    // Returning here leaves m_Input null, which is how TearDown knows that no manager was swapped
    // in.
    if (HasFatalFailure())
        return;
    m_Before = LiveGameObjects();
    m_OldInput = GetGameManager(kInputManager);
    m_Input = static_cast<InputManager*>(Object::Produce(TypeOf<InputManager>(), TypeOf<InputManager>(),
                                                         kInstanceIDNone, kMemManager, kCreateObjectDefault));
    SetGameManager(kInputManager, m_Input);
}

void ServicesTest::DestroyLeftovers()
{
    // The loop walks its own set of IDs, and each ID is looked up again, so an object that went
    // away with an earlier one is skipped.
    for (InstanceID id : LiveGameObjects())
        if (m_Before.count(id) == 0)
            if (Object* o = FindObjectInRegistry(id))
            {
                const Transform* t = static_cast<GameObject*>(o)->QueryComponent<Transform>();
                // Only roots and objects without a Transform are destroyed directly; a new object
                // with a parent is passed over.
                if (t == nullptr || t->GetParent() == nullptr)
                    DestroyObjectHighLevel(o);
            }
}

void ServicesTest::TearDown()
{
    ManagedFrameTest::TearDown();
    // The next test finds or makes its own singletons.
    SpaceShooter::ResetAllSingletonsForTests();
    if (m_Input == nullptr)
        return;
    // The previous manager goes back first, so the global slot does not point at a destroyed one.
    SetGameManager(kInputManager, m_OldInput);
    DestroySingleObject(m_Input);
    m_Input = nullptr;
}

void ServicesTest::OnFrameStart(float deltaTime)
{
    m_Input->ProcessInput(deltaTime);
}

void ServicesTest::OnFrameEnd()
{
    m_Input->InputEndFrame();
}
} // namespace servicestest
