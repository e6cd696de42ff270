// The contact reactions fed by their object's relay: Destructible's count
// down, floor, switch-off and reset; HitBlink's blink of its named child,
// extended without a phase reset and nothing without the child.
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/Game/Effects/ContactReactions.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class ContactReactionsTest : public gametest::GameTest
{
protected:
    template <class T> T* Reacting(const char* name, bool withSprite = false)
    {
        GameObject_o* go = MakeObject(name, nullptr, false);
        m_Relay = Add<CollisionRelay_o>(go);
        if (withSprite)
            Add<DorodEngine::MeshRenderer_o>(MakeObject("Sprite", go));
        T* reaction = Add<T>(go);
        go->SetActive(true);
        m_From = Add<CollisionRelay_o>(MakeObject("Hitter"));
        return reaction;
    }
    void Hit(int32_t amount) { m_Relay->Receive(m_From, amount); }
    CollisionRelay_o* m_Relay = nullptr;
    CollisionRelay_o* m_From = nullptr;
};

TEST_F(ContactReactionsTest, DestructibleCountsDownSwitchesOffOnceAndResets)
{
    Destructible_o* d = Reacting<Destructible_o>("Crate");
    std::vector<int32_t> seen;
    for (int32_t amount : {4, 4, 4})
    {
        Hit(amount);
        seen.push_back(d->hitPoints);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{6, 2, 0}));
    EXPECT_TRUE(d->get_gameObject()->get_activeSelf());
    Frame(0.02f);
    EXPECT_EQ(d->hitPoints, -1);
    EXPECT_FALSE(d->get_gameObject()->get_activeSelf());
    Hit(4);
    EXPECT_EQ(d->hitPoints, -1) << "later hits change nothing";

    // Enabled again: 10; a hit of 25 floors at 0.
    d->get_gameObject()->SetActive(true);
    EXPECT_EQ(d->hitPoints, 10);
    Hit(25);
    EXPECT_EQ(d->hitPoints, 0);
}

TEST_F(ContactReactionsTest, HitBlinkRunsTwoHalfPeriodsOfItsChild)
{
    HitBlink_o* blink = Reacting<HitBlink_o>("Enemy", true);
    ASSERT_NE(blink->blinker->target, nullptr) << "the child named Sprite";
    Hit(1);
    EXPECT_FLOAT_EQ(blink->blinker->remaining, 0.2f);
    Frame(0.05f);
    EXPECT_FLOAT_EQ(blink->blinker->elapsed, 0.05f);
    EXPECT_FALSE(blink->blinker->get_IsOn()) << "the first half-period";
    // Restarted within the half-period: the phase runs on, the time is full.
    Hit(1);
    EXPECT_FLOAT_EQ(blink->blinker->elapsed, 0.05f);
    EXPECT_FLOAT_EQ(blink->blinker->remaining, 0.2f);
    Frames(2, 0.05f);
    EXPECT_TRUE(blink->blinker->get_IsOn()) << "the second half-period";
    Frames(3, 0.05f);
    EXPECT_LE(blink->blinker->remaining, 0.0f);
    const float stopped = blink->blinker->elapsed;
    Frames(3, 0.05f);
    EXPECT_FLOAT_EQ(blink->blinker->elapsed, stopped) << "run out";

    // Without the child there is nothing to blink.
    HitBlink_o* bare = Reacting<HitBlink_o>("Bare");
    Hit(1);
    EXPECT_FLOAT_EQ(bare->blinker->remaining, 0.0f);
}
} // namespace
