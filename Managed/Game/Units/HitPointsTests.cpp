// A ship's hit points: damage while protected or not, the killer's name, the
// regeneration after a pause without hits, and the shield and blink timers.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Managed/Game/Units/Testing/EntityLinkProbe.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace SpaceShooter;

class HitPointsTest : public gametest::ArenaTest
{
protected:
    // A shot of the boss "Boss": its link's owner is the boss's link.
    DorodEngine::GameObject_o* BossShot()
    {
        BlastLinkProbe_o* boss = Add<BlastLinkProbe_o>(MakeObject("Boss"));
        BlastLinkProbe_o* shot = Add<BlastLinkProbe_o>(MakeObject("Shot"));
        shot->owner = boss;
        return shot->get_gameObject();
    }
};

// (protection, hit points before, amount) -> hit points after, whether the
// killer was named, whether the ship blinks and the regeneration is due.
TEST_F(HitPointsTest, DamageInOneTable)
{
    enum Protection
    {
        kNone,
        kShielded,
        kBlinking,
        kInvulnerable
    };
    struct Case
    {
        Protection protection;
        int32_t before;
        int32_t amount;
        int32_t after;
        bool killed;
        bool blinks;
        bool regenerationDue;
    };
    const Case cases[] = {
        {kNone, 3, 10, 0, true, false, true},       {kNone, 3, 1, 2, false, true, true},
        {kNone, 1, 1, 0, true, false, true},        {kShielded, 3, 1, 3, false, false, false},
        {kBlinking, 3, 1, 3, false, true, false},   {kInvulnerable, 3, 10, 3, false, false, false},
        {kNone, 0, 1, 0, false, false, false},
    };
    Frame();
    for (const Case& c : cases)
    {
        GameUnit_o* unit = MakeUnit(0, 270.0f);
        unit->hitPoints = c.before;
        unit->shielded = c.protection == kShielded;
        unit->blinking = c.protection == kBlinking;
        unit->invulnerable = c.protection == kInvulnerable;
        unit->TakeDamage(unit->get_gameObject(), BossShot(), c.amount);
        const std::string what = std::to_string(c.protection) + " " + std::to_string(c.before) + "-" +
                                 std::to_string(c.amount);
        EXPECT_EQ(unit->hitPoints, c.after) << what;
        EXPECT_EQ(unit->killerName != nullptr, c.killed) << what;
        if (c.killed)
        {
            EXPECT_EQ(votesting::Utf8(unit->killerName), "Boss") << what;
        }
        EXPECT_EQ(unit->blinking, c.blinks) << what;
        if (c.blinks && c.protection == kNone)
        {
            EXPECT_EQ(unit->blinkTime, 0.6f) << what;
            EXPECT_EQ(unit->bumpOffset, 0.81f) << what;
        }
        EXPECT_EQ(unit->regenDueTime != 0.0f, c.regenerationDue) << what;
        if (c.regenerationDue)
        {
            EXPECT_FLOAT_EQ(unit->regenDueTime, DorodEngine::Time_o::get_time() + 10.0f) << what;
        }
        DorodEngine::Object_o::DestroyImmediate(unit->get_gameObject());
    }
}

// Without an owner link, or one whose owner is gone, the default name.
TEST_F(HitPointsTest, AMissingLinkGivesTheDefaultKiller)
{
    GameUnit_o* unit = MakeUnit(0, 270.0f);
    unit->TakeDamage(unit->get_gameObject(), MakeObject("Rock"), 5);
    EXPECT_EQ(votesting::Utf8(unit->killerName), "Unknown");
    unit->hitPoints = 3;
    unit->TakeDamage(unit->get_gameObject(), nullptr, 5);
    EXPECT_EQ(votesting::Utf8(unit->killerName), "Unknown");
}

// A survived hit in the 3-point mode refills after 10 s without hits; in the
// one-hit mode nothing refills.
TEST_F(HitPointsTest, RegenerationRefillsOnlyInTheThreePointMode)
{
    GameUnit_o* unit = MakeUnit(0, 270.0f);
    unit->SetOneHitMode(false);
    unit->TakeDamage(unit->get_gameObject(), BossShot(), 2);
    EXPECT_EQ(unit->hitPoints, 1);
    unit->SetBlink(0.0f);
    Frames(49, 0.2f);
    unit->UpdateRegeneration();
    EXPECT_EQ(unit->hitPoints, 1);
    Frames(2, 0.2f);
    unit->UpdateRegeneration();
    EXPECT_EQ(unit->hitPoints, 3);
    EXPECT_EQ(unit->regenDueTime, 0.0f);

    unit->SetOneHitMode(true);
    EXPECT_EQ(unit->hitPoints, 1);
    unit->maxHitPoints = 3;
    unit->hitPoints = 2;
    unit->TakeDamage(unit->get_gameObject(), BossShot(), 1);
    EXPECT_EQ(unit->regenDueTime, 0.0f);
    Frames(60, 0.2f);
    unit->UpdateRegeneration();
    EXPECT_EQ(unit->hitPoints, 1);
}

// The shield and the blink run down on the smoothed frame time and end at 0
// or below; while either holds the ship is protected.
TEST_F(HitPointsTest, ShieldAndBlinkRunDown)
{
    GameUnit_o* unit = MakeUnit(0, 270.0f);
    unit->SetShield(3.0f);
    unit->SetBlink(0.6f);
    EXPECT_TRUE(unit->get_IsProtected());
    for (int i = 0; i < 3; ++i)
    {
        Frame(0.25f);
        unit->UpdateTimers();
    }
    EXPECT_FALSE(unit->blinking);
    EXPECT_EQ(unit->blinkTime, 0.0f);
    EXPECT_TRUE(unit->shielded);
    for (int i = 0; i < 9; ++i)
    {
        Frame(0.25f);
        unit->UpdateTimers();
    }
    EXPECT_FALSE(unit->shielded);
    EXPECT_FALSE(unit->get_IsProtected());
}
} // namespace

namespace
{
using namespace SpaceShooter;

// Hit by another ship's own link: the killer is that ship.
TEST_F(HitPointsTest, AShipIsItsOwnLink)
{
    GameUnit_o* victim = MakeUnit(0, 270.0f);
    GameUnit_o* other = MakeUnit(1, 90.0f);
    EXPECT_EQ(IEntityLink_GetOwner(other), other);
    EXPECT_EQ(IEntityLink_GetState(other), 2);
    victim->TakeDamage(victim->get_gameObject(), other->get_gameObject(), 10);
    EXPECT_EQ(votesting::Utf8(victim->killerName), "Unit1");
}
} // namespace
