// The bomb's blast: its growth and debris over scaled time, the slow-down
// through the time scaler, and the hit filter per owner.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Entity/IEntityLink.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/TimeScaler.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Units/Shockwave.h"
#include "Managed/Game/Units/Testing/EntityLinkProbe.h"

#include <gtest/gtest.h>

namespace SpaceShooter
{
void BlastLinkProbe_o::SetOwner(vo::Vo2ZozObject* link)
{
    owner = link;
}
vo::Vo2ZozObject* BlastLinkProbe_o::GetOwner()
{
    return owner != nullptr ? owner : this;
}
int32_t BlastLinkProbe_o::GetState()
{
    return kind;
}
DorodEngine::GameObject_o* BlastLinkProbe_o::GetGameObject()
{
    return get_gameObject();
}
// Defined once for the test program.
VO_DEFINE_TYPE(SpaceShooter::BlastLinkProbe_o);
} // namespace SpaceShooter

namespace
{
using namespace SpaceShooter;

class ShockwaveTest : public gametest::ArenaTest
{
protected:
    void TearDown() override
    {
        TimeScaler_o* scaler = Singleton<GameDirector_o>::get_Instance()->get_TimeScaler();
        scaler->SetSpareFactor(1.0f);
        scaler->SetDefeatFactor(1.0f);
        gametest::ArenaTest::TearDown();
    }
    void SetUp() override
    {
        gametest::ArenaTest::SetUp();
        Singleton<GameDirector_o>::get_Instance()->spawnRoot = MakeObject("SpawnRoot")->get_transform();
    }
    Shockwave_o* MakeBlast(float duration, DorodEngine::GameObject_o* debris = nullptr)
    {
        DorodEngine::GameObject_o* go = MakeObject("Blast", nullptr, false);
        Shockwave_o* blast = Add<Shockwave_o>(go);
        blast->duration = duration;
        blast->debrisPrefab = debris;
        return blast;
    }
    static int32_t SpawnRootChildren()
    {
        return Singleton<GameDirector_o>::get_Instance()->get_SpawnRoot()->get_childCount();
    }
};

// A blast of 1 s at half speed: frames of 0.04 s real time are 0.02 s of
// game time; half way (0.5 s of game time) it is 6.05 times its size; a
// debris copy lands under the spawn root on the enable and on every frame
// after more than 0.02 s; past 1 s the speed comes back and it switches off.
TEST_F(ShockwaveTest, TheBlastGrowsSlowsTimeAndEnds)
{
    DorodEngine::GameObject_o* debris = MakeObject("Debris", nullptr, false);
    Shockwave_o* blast = MakeBlast(1.0f, debris);
    const int32_t before = SpawnRootChildren();
    blast->get_gameObject()->SetActive(true);
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 0.5f);
    EXPECT_EQ(blast->get_transform()->get_localScale().x, 0.1f);
    EXPECT_EQ(SpawnRootChildren(), before + 1);
    Frames(25, 0.04f);
    EXPECT_NEAR(blast->get_transform()->get_localScale().x, 6.05f, 0.05f);
    // One copy a frame at most: 25 frames of 0.02 s each, every second one
    // past the 0.02 s gap (the gap must be exceeded).
    const int32_t spawned = SpawnRootChildren() - before - 1;
    EXPECT_GE(spawned, 12);
    EXPECT_LE(spawned, 25);
    Frames(26, 0.04f);
    EXPECT_FALSE(blast->get_gameObject()->get_activeSelf());
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 1.0f);
}

// During the defeat's slow motion a blast runs at 0.05 and leaves 0.1
// behind; without debris it still scales and ends.
TEST_F(ShockwaveTest, ABlastKeepsTheDefeatSlowMotion)
{
    TimeScaler_o* scaler = Singleton<GameDirector_o>::get_Instance()->get_TimeScaler();
    scaler->SetDefeatFactor(0.1f);
    Shockwave_o* blast = MakeBlast(0.1f);
    blast->get_gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(DorodEngine::Time_o::get_timeScale(), 0.05f);
    Frames(30, 0.1f);
    EXPECT_FALSE(blast->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(DorodEngine::Time_o::get_timeScale(), 0.1f);
}

// Two shots of one owner: the first hits, the second not; after a new
// enable the owner is hit again; kind 1 is hit every time; an object
// without a link never.
TEST_F(ShockwaveTest, TryHitOncePerOwnerAndBlast)
{
    Shockwave_o* blast = MakeBlast(5.0f);
    blast->get_gameObject()->SetActive(true);
    BlastLinkProbe_o* owner = Add<BlastLinkProbe_o>(MakeObject("Owner"));
    BlastLinkProbe_o* shotA = Add<BlastLinkProbe_o>(MakeObject("ShotA"));
    BlastLinkProbe_o* shotB = Add<BlastLinkProbe_o>(MakeObject("ShotB"));
    shotA->owner = owner;
    shotB->owner = owner;
    BlastLinkProbe_o* beam = Add<BlastLinkProbe_o>(MakeObject("Beam"));
    beam->kind = 1;
    EXPECT_TRUE(blast->TryHit(shotA->get_gameObject()));
    EXPECT_FALSE(blast->TryHit(shotB->get_gameObject()));
    EXPECT_FALSE(blast->TryHit(owner->get_gameObject()));
    EXPECT_TRUE(blast->TryHit(beam->get_gameObject()));
    EXPECT_TRUE(blast->TryHit(beam->get_gameObject()));
    EXPECT_FALSE(blast->TryHit(MakeObject("Rock")));
    EXPECT_FALSE(blast->TryHit(nullptr));
    blast->get_gameObject()->SetActive(false);
    blast->get_gameObject()->SetActive(true);
    EXPECT_TRUE(blast->TryHit(shotB->get_gameObject()));
}
} // namespace
