// The body contact counter over real bodies: a body of two colliders stays
// inside until both have left, a collider without a body is ignored.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Physics2DModule/BoxCollider2D.h"
#include "Managed/DorodEngine/Physics2DModule/Rigidbody2D.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/Game/Tube/BodyContactCounter.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Testing/Physics2DWorldTest.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::BoxCollider2D_o;
using DorodEngine::GameObject_o;

class BodyContactCounterTest : public Physics2DWorldTestOn<gametest::GameTest>
{
protected:
    // A collider under parent made through the engine, as a scene load adds
    // it, and its managed wrapper.
    BoxCollider2D_o* Collider(const char* name, GameObject_o* parent)
    {
        auto* native = static_cast<::GameObject*>(GetCachedPtrFromScriptingWrapper(MakeObject(name, parent)));
        AddComponents(native, "BoxCollider2D", nullptr);
        return static_cast<BoxCollider2D_o*>(GetOrCreateScriptingWrapper(native->QueryComponent<::BoxCollider2D>()));
    }
};

TEST_F(BodyContactCounterTest, ABodyIsInsideUntilItsLastColliderLeaves)
{
    auto* counter = Add<BodyContactCounter_o>(MakeObject("Trigger"));
    GameObject_o* body = MakeObject("Body");
    AddComponents(static_cast<::GameObject*>(GetCachedPtrFromScriptingWrapper(body)), "Rigidbody2D", nullptr);
    BoxCollider2D_o* a = Collider("A", body);
    BoxCollider2D_o* b = Collider("B", body);
    BoxCollider2D_o* loose = Collider("Loose", nullptr);
    ASSERT_TRUE(DorodEngine::Object_o::op_Implicit(a->get_attachedRigidbody()));

    counter->OnTriggerEnter2D(loose);
    EXPECT_FALSE(counter->IsTouched()) << "no body, no count";
    counter->OnTriggerExit2D(a);
    EXPECT_FALSE(counter->IsTouched()) << "an exit without an entry";
    counter->OnTriggerEnter2D(a);
    counter->OnTriggerEnter2D(b);
    counter->OnTriggerExit2D(a);
    EXPECT_TRUE(counter->IsTouched());
    counter->OnTriggerExit2D(b);
    EXPECT_FALSE(counter->IsTouched());
    counter->OnTriggerEnter2D(b);
    counter->Clear();
    EXPECT_FALSE(counter->IsTouched());
}
} // namespace
