// A pooled object's life: the hits its relay reports, the hit effect, one
// release a life with its callback, the live count of an entity's objects,
// the return at the next late step, and the self-spawn at the top of a
// scene.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Entity/PooledObject.h"
#include "Managed/Game/Services/TaskCallback.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Units/Testing/EntityLinkProbe.h"

#include <gtest/gtest.h>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ReleaseCounter, vo::Object_o, kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    FIELD(Public, int32_t, calls),
    METHOD(Public, void, OnRelease, ()));
void ReleaseCounter_o::OnRelease()
{
    ++calls;
}

// The set-up callback of a spawn: the shot under a parent, as play spawns
// it, and its owner, before its spawn message.
VO_MANAGED_CLASS(OwnerSetter, vo::Object_o, kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozObject*, owner),
    FIELD(Public, DorodEngine::Transform_o*, parent),
    METHOD(Public, void, Set, (DorodEngine::GameObject_o * go)));
void OwnerSetter_o::Set(DorodEngine::GameObject_o* go)
{
    go->get_transform()->SetParent(parent);
    DorodEngine::GameObject_GetComponentOf<PooledObject_o>(go)->SetOwner(owner);
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::ReleaseCounter_o);
VO_DEFINE_TYPE(SpaceShooter::OwnerSetter_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class PooledObjectTest : public gametest::ArenaTest
{
protected:
    void SetUp() override
    {
        ArenaTest::SetUp();
        m_Shot = MakeObject("Shot", nullptr, false);
        Add<CollisionRelay_o>(m_Shot);
        Add<PooledObject_o>(m_Shot)->hitEffectPrefab = m_Spark = MakeObject("Spark", nullptr, false);
    }
    PooledObject_o* Shot(vo::Vo2ZozObject* owner = nullptr)
    {
        auto* setup = Keep(vo::New<OwnerSetter_o>());
        setup->owner = owner;
        setup->parent = m_Pool->get_transform();
        GameObject_o* go = m_Pool->SpawnWithSetup(
            m_Shot, TaskCallback_o::New(setup, vo::ClassGetMethod(OwnerSetter_o::vo_Class(), "Set", 1)));
        return DorodEngine::GameObject_GetComponentOf<PooledObject_o>(go);
    }
    GameObject_o* m_Shot = nullptr;
    GameObject_o* m_Spark = nullptr;
};

// One hit point: the first contact spawns a spark and releases the shot; a
// second contact in the frame does nothing; a second release neither; the
// shot goes back to the pool at its next late step.
TEST_F(PooledObjectTest, AContactUsesItsHitsAndReleasesOnceALife)
{
    PooledObject_o* shot = Shot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->state, kPooledActive);
    EXPECT_EQ(CollisionRelay_o::Of(shot->get_gameObject())->amount, 1) << "the relay deals the contact amount";
    auto* counter = Keep(vo::New<ReleaseCounter_o>());
    shot->onRelease =
        ReleaseCallback_o::New(counter, vo::ClassGetMethod(ReleaseCounter_o::vo_Class(), "OnRelease", 0));
    shot->OnContact(nullptr, nullptr, 0);
    EXPECT_EQ(m_Pool->GetActiveCount(m_Spark), 1) << "an amount of 0 still sparks";
    EXPECT_EQ(shot->remainingHits, 1);
    shot->OnContact(nullptr, nullptr, 5);
    shot->OnContact(nullptr, nullptr, 5);
    shot->Release();
    EXPECT_EQ(m_Pool->GetActiveCount(m_Spark), 2);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(shot->onRelease, nullptr);
    EXPECT_EQ(shot->state, kPooledFinished);
    EXPECT_TRUE(shot->get_gameObject()->get_activeSelf()) << "kept for the rest of the frame";
    Frame(0.02f);
    EXPECT_FALSE(shot->get_gameObject()->get_activeSelf());
    EXPECT_EQ(shot->state, kPooledInactive);
    EXPECT_EQ(m_Pool->GetActiveCount(m_Shot), 0);
}

// Owned by an entity's link (state 3) a shot is counted live until its
// release; owned by another shot's (state 1) it is not.
TEST_F(PooledObjectTest, AnEntitysObjectsCountInTheLiveCount)
{
    EffectScheduler_o* scheduler = EffectScheduler_o::get_Instance();
    scheduler->ResetLiveCount(); // what other tests' objects left in it
    auto* entityLink = Add<BlastLinkProbe_o>(MakeObject("Entity"));
    auto* shotLink = Add<BlastLinkProbe_o>(MakeObject("Other Shot"));
    shotLink->kind = 1;
    PooledObject_o* counted = Shot(entityLink);
    PooledObject_o* uncounted = Shot(shotLink);
    EXPECT_EQ(scheduler->get_LiveCount(), 1);
    uncounted->Release();
    EXPECT_EQ(scheduler->get_LiveCount(), 1);
    counted->Release();
    counted->Release();
    EXPECT_EQ(scheduler->get_LiveCount(), 0);
}

// At the top of a scene a pooled object starts its own life; under a parent
// it waits for the pool's spawn message.
TEST_F(PooledObjectTest, OnlyATopLevelObjectSpawnsItself)
{
    GameObject_o* top = MakeObject("Loose Shot");
    auto* loose = Add<PooledObject_o>(top);
    GameObject_o* child = MakeObject("Held Shot", MakeObject("Holder"));
    auto* held = Add<PooledObject_o>(child);
    Frame(0.02f);
    EXPECT_EQ(loose->state, kPooledActive);
    EXPECT_EQ(held->state, kPooledInactive);
}
} // namespace
