// The shot registry's lists: one entry an object however often it is
// registered, an absent one's removal changing nothing, the entities' update
// list through GameEntity's statics (the removal making no registry).
#include "Managed/Game/Entity/ShotRegistry.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Services/Singleton.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;

class ShotRegistryTest : public gametest::LevelsTest
{
protected:
    void TearDown() override
    {
        DestroySingleton<ShotRegistry_o>();
        LevelsTest::TearDown();
    }
};

TEST_F(ShotRegistryTest, ListsHoldEachMemberOnce)
{
    GameEntity_o::UnregisterUpdate(Woken<GameEntity_o>("Early"));
    EXPECT_FALSE(Singleton<ShotRegistry_o>::get_Exists()) << "a removal makes no registry";

    ShotRegistry_o* registry = Singleton<ShotRegistry_o>::get_Instance();
    ASSERT_NE(registry, nullptr);
    CollisionRelay_o* relay = Woken<CollisionRelay_o>("Relay");
    GameEntity_o* a = Woken<GameEntity_o>("A");
    GameEntity_o* b = Woken<GameEntity_o>("B");
    for (int i = 0; i < 2; ++i)
    {
        registry->Register(relay);
        registry->RegisterRelay(relay);
        registry->RegisterPooled(a);
        GameEntity_o::RegisterUpdate(a);
        GameEntity_o::RegisterUpdate(b);
    }
    registry->Register(nullptr);
    EXPECT_EQ(registry->shots->Count(), 1);
    EXPECT_EQ(registry->relays->Count(), 1);
    EXPECT_EQ(registry->pooled->Count(), 1);
    EXPECT_EQ(registry->updated->Count(), 2);
    Frame(0.02f); // the per-frame pass over the update list

    registry->UnregisterPooled(b); // absent: nothing
    EXPECT_EQ(registry->pooled->Count(), 1);
    GameEntity_o::UnregisterUpdate(a);
    registry->UnregisterRelay(relay);
    registry->Unregister(relay);
    EXPECT_EQ(registry->updated->Count(), 1);
    EXPECT_EQ(registry->updated->At(0), b);
    EXPECT_EQ(registry->relays->Count(), 0);
    EXPECT_EQ(registry->shots->Count(), 0);
}
} // namespace
