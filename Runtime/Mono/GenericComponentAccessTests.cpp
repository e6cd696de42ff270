// The generic component members (GetComponent<T>() and its friends) over the
// real bindings: what each finds on a small hierarchy with an inactive
// child, what the typed arrays and caller's lists hold, the casts, and that
// the single lookup allocates no managed bytes (the collector's counters).
#include "Managed/DorodEngine/Behaviour.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Transform.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptComponentHooks.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;

// The tests build and change the hierarchy through engine objects, then cross to the managed side
// with Wrap and compare wrappers by pointer. That works because an engine object keeps one
// wrapper: asking again for the same camera gives the same address that a lookup returns.
class GenericComponentAccess : public EngineScriptingTest
{
protected:

    // Ship (Camera) with children Turret (Camera, active) and Spare (Camera,
    // inactive).
    void SetUp() override
    {
        m_Ship = &CreateGameObject("Ship", "Transform", nullptr);
        m_Turret = &CreateGameObject("Turret", "Transform", nullptr);
        m_Spare = &CreateGameObject("Spare", "Transform", nullptr);
        // Turret is parented before Spare, and the expected arrays below rely on that sibling
        // order: ship, turret, spare.
        m_Turret->QueryTransform()->SetParent(m_Ship->QueryTransform());
        m_Spare->QueryTransform()->SetParent(m_Ship->QueryTransform());
        m_ShipCamera = AddComponentWithoutChecks(*m_Ship, TypeOf<Camera>());
        m_TurretCamera = AddComponentWithoutChecks(*m_Turret, TypeOf<Camera>());
        m_SpareCamera = AddComponentWithoutChecks(*m_Spare, TypeOf<Camera>());
        // Only the game object is switched off; its camera stays attached. A search in children
        // therefore reaches it only when the include-inactive argument is true.
        m_Spare->SetActive(false);
    }
    // Only the root is destroyed, so clean-up relies on the hierarchy going with it. An object a
    // test creates must be parented under the ship or destroyed by the test itself.
    void TearDown() override { DestroyObjectHighLevel(m_Ship); }

    // The cast is unchecked: W has to be the managed class of the object or one of its bases, for
    // example Component_o for a camera.
    template <class W> static W* Wrap(Object* object) { return static_cast<W*>(GetOrCreateScriptingWrapper(object)); }
    // Copies the references into a native vector so that a whole result can be compared, order
    // included, in one expectation.
    template <class T> static std::vector<T*> Elements(vo::Array<T*>* array)
    {
        return std::vector<T*>(array->Data(), array->Data() + vo::ArrayLength(array));
    }
    // Takes the length from Count() and not from the backing array, which may be longer than the
    // list. After a list of three is refilled with two, the slots past the second are not part of
    // the result.
    template <class T> static std::vector<T*> Elements(vo::List<T*>* list)
    {
        return std::vector<T*>(list->_items->Data(), list->_items->Data() + list->Count());
    }

    GameObject* m_Ship = nullptr;
    GameObject* m_Turret = nullptr;
    GameObject* m_Spare = nullptr;
    // The cameras are kept as plain Object pointers because the tests use them only to obtain
    // their wrappers.
    Object* m_ShipCamera = nullptr;
    Object* m_TurretCamera = nullptr;
    Object* m_SpareCamera = nullptr;
};

TEST_F(GenericComponentAccess, SingleLookupsFindDerivedClassesAndNullForMissing)
{
    GameObject_o* ship = Wrap<GameObject_o>(m_Ship);
    GameObject_o* turret = Wrap<GameObject_o>(m_Turret);
    Component_o* shipTransform = Wrap<Component_o>(m_Ship->QueryTransform());
    Component_o* turretTransform = Wrap<Component_o>(m_Turret->QueryTransform());
    Component_o* shipCamera = Wrap<Component_o>(m_ShipCamera);

    // A Camera is a Behaviour: the search is by class or derived class.
    EXPECT_EQ(shipCamera, GameObject_GetComponentOf<Behaviour_o>(ship));
    EXPECT_EQ(shipCamera, Component_GetComponentOf<Behaviour_o>(shipTransform));
    EXPECT_EQ(shipTransform, Component_GetComponentOf<Transform_o>(shipCamera));
    // This object has a transform and nothing else, so a search on the object itself must give
    // null. Being a child of the ship, it also serves the search in parents below, which has to
    // climb one level to find a camera.
    GameObject& bare = CreateGameObject("Bare", "Transform", nullptr);
    bare.QueryTransform()->SetParent(m_Ship->QueryTransform());
    EXPECT_EQ(nullptr, GameObject_GetComponentOf<Behaviour_o>(Wrap<GameObject_o>(&bare)));
    EXPECT_EQ(nullptr, Component_GetComponentOf<Behaviour_o>(Wrap<Component_o>(bare.QueryTransform())));

    // In children: the game object itself first, then its children (the
    // inactive one on request). In parent: the nearest up the chain.
    EXPECT_EQ(shipCamera, GameObject_GetComponentInChildrenOf<Behaviour_o>(ship));
    EXPECT_EQ(Wrap<Component_o>(m_TurretCamera), Component_GetComponentInChildrenOf<Behaviour_o>(turretTransform));
    // The search starts on the inactive object itself, with the include-inactive argument set, and
    // must find that object's own camera.
    EXPECT_EQ(Wrap<Component_o>(m_SpareCamera),
              GameObject_GetComponentInChildrenOf<Behaviour_o>(Wrap<GameObject_o>(m_Spare), true));
    EXPECT_EQ(shipCamera, Component_GetComponentInParentOf<Behaviour_o>(Wrap<Component_o>(bare.QueryTransform())));
    // Both the turret and its parent have a camera. The turret's must win, which shows that a
    // search in parents begins with the starting object.
    EXPECT_EQ(Wrap<Component_o>(m_TurretCamera), GameObject_GetComponentInParentOf<Behaviour_o>(turret));

    // A null receiver raises before the engine is asked; a destroyed one in
    // the binding.
    EXPECT_THROW(Component_GetComponentsOf<Behaviour_o>(nullptr), vo::ManagedException);
    EXPECT_THROW(GameObject_GetComponentsInChildrenOf<Behaviour_o>(nullptr), vo::ManagedException);
    // The wrapper is fetched while the engine object still exists, because the reference bare must
    // not be used after the destruction. The wrapper outlives the object, and the lookup through
    // it has to raise.
    GameObject_o* bareWrapper = Wrap<GameObject_o>(&bare);
    DestroyObjectHighLevel(&bare);
    EXPECT_THROW(GameObject_GetComponentOf<Behaviour_o>(bareWrapper), vo::ManagedException);
}

TEST_F(GenericComponentAccess, ArraysAreTypedAndListsAreTheCallersOwn)
{
    GameObject_o* ship = Wrap<GameObject_o>(m_Ship);
    Component_o* shipTransform = Wrap<Component_o>(m_Ship->QueryTransform());
    Component_o* shipCamera = Wrap<Component_o>(m_ShipCamera);
    Component_o* turretCamera = Wrap<Component_o>(m_TurretCamera);
    Component_o* spareCamera = Wrap<Component_o>(m_SpareCamera);
    // The one-dimensional array class of Behaviour, for comparison by pointer with the class of
    // the returned array. Comparing elements alone would not tell a Behaviour array from a
    // Component array holding the same camera.
    vo::ClassInfo* behaviourArray = vo::ArrayClassGet(Behaviour_o::vo_Class(), 1);

    vo::Array<Behaviour_o*>* own = GameObject_GetComponentsOf<Behaviour_o>(ship);
    EXPECT_EQ(behaviourArray, own->klass) << "an array of T, not of Component";
    EXPECT_EQ(std::vector<Behaviour_o*>{static_cast<Behaviour_o*>(shipCamera)}, Elements(own));
    EXPECT_EQ(Elements(own), Elements(Component_GetComponentsOf<Behaviour_o>(shipTransform)));

    using Behaviours = std::vector<Behaviour_o*>;
    auto b = [](Component_o* c) { return static_cast<Behaviour_o*>(c); };
    // The starting object's camera comes first, then the children's. Without the extra argument
    // the inactive spare is left out, so two elements are expected here and three in the next
    // check.
    EXPECT_EQ((Behaviours{b(shipCamera), b(turretCamera)}),
              Elements(GameObject_GetComponentsInChildrenOf<Behaviour_o>(ship)));
    EXPECT_EQ((Behaviours{b(shipCamera), b(turretCamera), b(spareCamera)}),
              Elements(Component_GetComponentsInChildrenOf<Behaviour_o>(shipTransform, true)));

    // The list forms fill the caller's list object.
    auto* list = vo::List<Behaviour_o*>::New();
    // The same list goes through all the calls below without being cleared, and its expected size
    // goes from 3 to 2 to 1. Each call must therefore replace the old contents; one that appended
    // would leave 5 elements after the second call.
    GameObject_GetComponentsInChildrenOfInto<Behaviour_o>(ship, true, list);
    EXPECT_EQ((Behaviours{b(shipCamera), b(turretCamera), b(spareCamera)}), Elements(list));
    Component_GetComponentsInChildrenOfInto<Behaviour_o>(shipTransform, list);
    EXPECT_EQ((Behaviours{b(shipCamera), b(turretCamera)}), Elements(list));
    GameObject_GetComponentsOfInto<Behaviour_o>(ship, list);
    EXPECT_EQ(Behaviours{b(shipCamera)}, Elements(list));
    Component_GetComponentsOfInto<Behaviour_o>(turretCamera, list);
    EXPECT_EQ(Behaviours{b(turretCamera)}, Elements(list));
    // In parents: the turret's own camera and the ship's.
    Component_GetComponentsInParentOfInto<Behaviour_o>(Wrap<Component_o>(m_Turret->QueryTransform()), false, list);
    Behaviours parents = Elements(list);
    // The size is asserted first, and then each camera is looked for separately, so the check does
    // not depend on the order in which the parents are reported.
    ASSERT_EQ(2u, parents.size());
    EXPECT_NE(parents.end(), std::find(parents.begin(), parents.end(), b(shipCamera)));
    EXPECT_NE(parents.end(), std::find(parents.begin(), parents.end(), b(turretCamera)));
}

// Warms up each kind of lookup, reads the collector's counters, repeats the lookups and expects
// the counters unchanged. A lookup added to the loop needs a warm-up call as well, or its one-time
// allocations would be counted.
TEST_F(GenericComponentAccess, GetComponentOfTypeAllocatesNoManagedBytes)
{
    GameObject_o* ship = Wrap<GameObject_o>(m_Ship);
    Component_o* shipTransform = Wrap<Component_o>(m_Ship->QueryTransform());
    // First calls resolve the internal calls and make the System.Type
    // objects and wrappers.
    ASSERT_NE(nullptr, GameObject_GetComponentOf<Behaviour_o>(ship));
    ASSERT_NE(nullptr, Component_GetComponentOf<Behaviour_o>(shipTransform));
    ASSERT_NE(nullptr, GameObject_GetComponentOf<Transform_o>(ship));
    ASSERT_EQ(shipTransform, Component_GetComponentOf<Transform_o>(shipTransform));

    vo::GCAllocationCounters before = vo::GetGCAllocationCounters();
    // With three lookups per pass this makes 3000 calls, so a lookup that allocates even now and
    // then shows up as a difference.
    for (int i = 0; i < 1000; ++i)
    {
        EXPECT_NE(nullptr, GameObject_GetComponentOf<Behaviour_o>(ship));
        EXPECT_NE(nullptr, Component_GetComponentOf<Behaviour_o>(shipTransform));
        EXPECT_NE(nullptr, Component_GetComponentOf<Transform_o>(shipTransform));
    }
    vo::GCAllocationCounters after = vo::GetGCAllocationCounters();
    EXPECT_EQ(before.bytes, after.bytes);
    EXPECT_EQ(before.allocations, after.allocations);

    // The counters do see managed allocations: the array form makes one
    // array per call.
    GameObject_GetComponentsOf<Behaviour_o>(ship);
    vo::GCAllocationCounters afterArray = vo::GetGCAllocationCounters();
    // The bounds are lower limits. The ship has one Behaviour, so the array needs at least its
    // header and one reference: with elements starting at byte 32 and 8-byte pointers, 40 bytes.
    EXPECT_GE(afterArray.allocations, after.allocations + 1);
    EXPECT_GE(afterArray.bytes, after.bytes + vo::kArrayElementsOffset + sizeof(void*));
}
} // namespace
