// The diving raider's phases, the rising gunners' rise and fire laws with
// the angle zone, the escort ring's layout and life, and the link chain's
// growth, whip and reuse, on a stepped clock.
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/DivingRaider.h"
#include "Managed/Game/Enemies/EscortRing.h"
#include "Managed/Game/Enemies/RisingGunners.h"
#include "Managed/Game/Entity/LinkChain.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Weapons/Testing/ShotCallWeapon.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace raidertest
{
std::vector<float> g_RaiderShots;

// The weapon: records the game time of each call.
VO_MANAGED_CLASS(RaiderGun, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    INTERFACES(SpaceShooter::IWeapon_o),
    DOROD_SHOT_CALL_WEAPON_METHODS,
    CPP(bool Shoot(DorodEngine::GameObject_o* owner);));
DOROD_SHOT_CALL_WEAPON_FORWARDS(RaiderGun_o)
bool RaiderGun_o::Shoot(DorodEngine::GameObject_o*)
{
    g_RaiderShots.push_back(DorodEngine::Time_o::get_time());
    return true;
}

int g_Visited = 0;

// A chain visitor that removes each link it is given.
VO_MANAGED_CLASS(LinkRemover, vo::Object_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    METHOD(Public, void, Visit, (SpaceShooter::LinkChain_o * link)));
void LinkRemover_o::Visit(SpaceShooter::LinkChain_o* link)
{
    ++g_Visited;
    link->Remove();
}
} // namespace raidertest
VO_DEFINE_TYPE(raidertest::RaiderGun_o);
VO_DEFINE_TYPE(raidertest::LinkRemover_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

// A binary fraction, so that frame times add up exactly.
constexpr float kRaiderStep = 1.0f / 32.0f;

class RaidersAndRingsTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        gametest::LevelsTest::SetUp();
        raidertest::g_RaiderShots.clear();
    }
    // T beside an entity at (angle, radius, depth), with a recording gun on
    // a child handed over by setWeapon; woken, then spawned.
    template <class T, class F> T* MakeMover(TubeCoord_v at, F setWeapon)
    {
        GameObject_o* go = MakeObject("Mover", nullptr, false);
        GameEntity_o* entity = AddEntity(go);
        entity->maxHitPoints = entity->hitPoints = 5;
        entity->position = at;
        T* mover = Add<T>(go);
        GameObject_o* gun = MakeObject("Gun", go);
        Add<raidertest::RaiderGun_o>(gun);
        setWeapon(mover, gun);
        go->SetActive(true);
        entity->Spawn();
        return mover;
    }
    static float ZAngle(DorodEngine::Component_o* c) { return c->get_transform()->localEulerAngles().z; }
    static void MoveTo(DorodEngine::Component_o* c, float x, float y, float z)
    {
        c->get_transform()->set_position(Vector3_v{x, y, z});
    }
};

// ---- DivingRaider

TEST_F(RaidersAndRingsTest, RaiderKeepsItsNoseOnTheAxisWhileDeepThenHomesAndFires)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 90.0f);
    DivingRaider_o* raider =
        MakeMover<DivingRaider_o>(TubeCoord_v{0.0f, 1.0f, 20.0f}, [](DivingRaider_o* r, GameObject_o* g) { r->weaponObject = g; });
    MoveTo(raider, 1.0f, 0.0f, 20.0f);
    raider->StartRun();
    // At angle 0 the nose towards the axis is 180 + 90.
    EXPECT_NEAR(DorodEngine::Mathf_v::DeltaAngle(ZAngle(raider), 270.0f), 0.0f, 1e-3f);
    // Deeper than 13.571681 (here just below it, 13.6) it never turns to the
    // unit, however long.
    for (float z : {20.0f, 13.6f})
    {
        MoveTo(raider, 1.0f, 0.0f, z);
        Frames(60, kRaiderStep);
        EXPECT_NEAR(DorodEngine::Mathf_v::DeltaAngle(ZAngle(raider), 270.0f), 0.0f, 1e-3f) << z;
        EXPECT_FLOAT_EQ(raider->turnRate, 1.0f);
    }
    // Homing: the turn rate goes the fraction dt x 0.1 of the way to 6 each
    // frame, the first frame after the one that saw the depth.
    MoveTo(raider, 1.0f, 0.0f, 10.0f);
    const int frames = 41;
    Frames(frames, kRaiderStep);
    EXPECT_NEAR(raider->turnRate, 6.0f - 5.0f * std::pow(1.0f - kRaiderStep * 0.1f, frames - 1), 1e-4f);
    EXPECT_EQ(raider->target, unit);
    const Vector3_v ship = unit->get_transform()->position();
    const float wanted = std::atan2(ship.y, ship.x - 1.0f) * 57.29578f + 90.0f;
    EXPECT_LT(std::fabs(DorodEngine::Mathf_v::DeltaAngle(ZAngle(raider), wanted)), 70.0f - 1.0f);
    EXPECT_TRUE(raidertest::g_RaiderShots.empty());
    // From world z 0.6 the weapon is called on every frame.
    MoveTo(raider, 1.0f, 0.0f, 0.6f);
    Frames(11, kRaiderStep);
    EXPECT_EQ(raidertest::g_RaiderShots.size(), 10u);
}

TEST_F(RaidersAndRingsTest, RaiderWithoutUnitsKeepsItsNoseOnTheAxisWhileHoming)
{
    UseRegistry();
    DivingRaider_o* raider = MakeMover<DivingRaider_o>(TubeCoord_v{}, [](DivingRaider_o*, GameObject_o*) {});
    MoveTo(raider, 0.0f, 2.0f, 5.0f);
    raider->StartRun();
    Frames(30, kRaiderStep);
    EXPECT_EQ(raider->target, nullptr);
    EXPECT_GT(raider->turnRate, 1.0f);
    // At angle 90 the axis lies at 270, the nose at 360.
    EXPECT_NEAR(DorodEngine::Mathf_v::DeltaAngle(ZAngle(raider), 0.0f), 0.0f, 1e-3f);
}

// ---- RisingGunner, RisingCruiser, AngleZoneMarker

TEST_F(RaidersAndRingsTest, GunnersRiseFromTheFarEndInTheirRiseTime)
{
    RisingGunner_o* gunner = MakeMover<RisingGunner_o>(TubeCoord_v{30.0f, 2.7f, 0.0f},
                                                       [](RisingGunner_o* g, GameObject_o* gun) { g->weaponHolder = gun; });
    EXPECT_FLOAT_EQ(gunner->entity->position.depth, 16.964602f);
    Frames(40, kRaiderStep); // 1.25 s
    EXPECT_NEAR(gunner->entity->position.depth, 8.482301f, 1e-3f);
    Frames(40, kRaiderStep); // 2.5 s
    EXPECT_NEAR(gunner->entity->position.depth, 0.0f, 1e-4f);
    Frames(10, kRaiderStep);
    EXPECT_FLOAT_EQ(gunner->entity->position.depth, 0.0f);
}

TEST_F(RaidersAndRingsTest, GunnerFiresOnceAnIntervalAfterItsDelayAtTheRim)
{
    const struct
    {
        float rate, interval;
    } rows[] = {{0.0f, 2.0f}, {0.5f, 2.0f}, {4.0f, 0.25f}};
    for (const auto& row : rows)
    {
        raidertest::g_RaiderShots.clear();
        const float start = DorodEngine::Time_o::get_time();
        RisingGunner_o* gunner = MakeMover<RisingGunner_o>(
            TubeCoord_v{30.0f, 2.7f, 0.0f}, [&](RisingGunner_o* g, GameObject_o* gun) {
                g->weaponHolder = gun;
                g->fireRate = row.rate;
            });
        Frames(static_cast<int>(9.0f / kRaiderStep), kRaiderStep);
        ASSERT_GE(raidertest::g_RaiderShots.size(), 2u) << row.rate;
        // The rise (2.5 s), then a second at the rim before the first shot.
        EXPECT_NEAR(raidertest::g_RaiderShots[0] - start, 3.5f, 2.0f * kRaiderStep) << row.rate;
        for (size_t i = 1; i < raidertest::g_RaiderShots.size(); ++i)
            EXPECT_NEAR(raidertest::g_RaiderShots[i] - raidertest::g_RaiderShots[i - 1], row.interval, kRaiderStep + 1e-4f)
                << row.rate;
        DorodEngine::Object_o::DestroyImmediate(gunner->get_gameObject());
    }
}

TEST_F(RaidersAndRingsTest, CruiserFiresOnlyInItsWindowAtTheRimAndFliesOutwards)
{
    const float start = DorodEngine::Time_o::get_time();
    RisingCruiser_o* cruiser = MakeMover<RisingCruiser_o>(
        TubeCoord_v{0.0f, 1.0f, 0.0f}, [](RisingCruiser_o* c, GameObject_o* gun) { c->weaponHolder = gun; });
    Frames(static_cast<int>(9.0f / kRaiderStep), kRaiderStep);
    const std::vector<float>& shots = raidertest::g_RaiderShots;
    ASSERT_FALSE(shots.empty());
    // Surfaced at 2.5 s: the window runs from 1 s to 5 s of rim time.
    EXPECT_NEAR(shots.front() - start, 3.5f, 2.0f * kRaiderStep);
    EXPECT_NEAR(shots.back() - start, 7.5f, 2.0f * kRaiderStep);
    EXPECT_NEAR(static_cast<float>(shots.size()), 4.0f / kRaiderStep, 2.0f);
    // Straight out along +x (its angle 0) at 2.7 units a second.
    const Vector3_v at = cruiser->get_transform()->position();
    EXPECT_NEAR(at.y, 0.0f, 1e-4f);
    EXPECT_NEAR(at.x, 1.0f + 2.7f * (9.0f - 2.5f), 3.0f * 2.7f * kRaiderStep);
}

TEST_F(RaidersAndRingsTest, CruiserTimeAboveTheRimPlaneDoesNotCount)
{
    RisingCruiser_o* cruiser = MakeMover<RisingCruiser_o>(
        TubeCoord_v{0.0f, 1.0f, 0.0f}, [](RisingCruiser_o* c, GameObject_o* gun) { c->weaponHolder = gun; });
    Frames(static_cast<int>(2.5f / kRaiderStep) + 2, kRaiderStep);
    // Held deeper than the rim plane: no further rim time, no shots.
    const float surfaced = cruiser->surfaceTime;
    EXPECT_LT(surfaced, 0.1f);
    for (int i = 0; i < static_cast<int>(3.0f / kRaiderStep); ++i)
    {
        const Vector3_v at = cruiser->get_transform()->position();
        MoveTo(cruiser, at.x, at.y, 1.0f);
        Frame(kRaiderStep);
    }
    EXPECT_TRUE(raidertest::g_RaiderShots.empty());
    EXPECT_FLOAT_EQ(cruiser->surfaceTime, surfaced);
}

TEST_F(RaidersAndRingsTest, ZoneMarkerKeepsItsAngleAsAZoneWhileEnabled)
{
    UnitRegistry_o* registry = UseRegistry();
    GameObject_o* go = MakeObject("Zone", nullptr, false);
    go->get_transform()->set_position(Vector3_v{0.0f, 2.0f, 0.0f});
    AngleZoneMarker_o* marker = Add<AngleZoneMarker_o>(go);
    go->SetActive(true);
    ASSERT_GE(marker->zoneId, 0);
    ForceField_v zone{};
    ASSERT_TRUE(registry->forceFields->TryGetValue(marker->zoneId, &zone));
    EXPECT_NEAR(zone.center, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(zone.width, 120.0f);
    EXPECT_FLOAT_EQ(zone.strength, 60.0f);
    go->get_transform()->set_position(Vector3_v{-2.0f, 0.0f, 0.0f});
    Frame(kRaiderStep);
    ASSERT_TRUE(registry->forceFields->TryGetValue(marker->zoneId, &zone));
    EXPECT_NEAR(zone.center, 180.0f, 1e-3f);
    const int32_t id = marker->zoneId;
    go->SetActive(false);
    EXPECT_EQ(marker->zoneId, -1);
    EXPECT_FALSE(registry->forceFields->TryGetValue(id, &zone));
}

// ---- EscortRing

class EscortRingTest : public RaidersAndRingsTest
{
protected:
    // A ring of count escorts on an entity at (100, 2.7, 5) under a parent.
    EscortRing_o* MakeRing(int32_t count)
    {
        GameObject_o* escort = MakeObject("Escort", nullptr, false);
        GameObject_o* root = MakeObject("Root");
        GameObject_o* go = MakeObject("Carrier", root, false);
        GameEntity_o* entity = AddEntity(go);
        entity->maxHitPoints = entity->hitPoints = 5;
        entity->position = TubeCoord_v{100.0f, 2.7f, 5.0f};
        EscortRing_o* ring = Add<EscortRing_o>(go);
        ring->escortPrefab = escort;
        ring->escortCount = count;
        go->SetActive(true);
        entity->Spawn();
        return ring;
    }
    // The escort's tube place, read back from its unprojected transform.
    static TubeCoord_v PlaceOf(EscortRing_o* ring, int32_t i)
    {
        TubeCoord_v c{};
        DorodEngine::Transform_o* t = ring->slots->At(i);
        const Vector3_v p = t->localPosition();
        const float s = TubeProjection_o::ScaleAt(p.z);
        c.angle = std::atan2(p.y, p.x) * 57.29578f;
        c.radius = std::sqrt(p.x * p.x + p.y * p.y) / s;
        c.depth = p.z;
        return c;
    }
};

TEST_F(EscortRingTest, SixEscortsCircleInTwoGroupsAtThreeSizes)
{
    EscortRing_o* ring = MakeRing(6);
    ASSERT_EQ(ring->slots->maxLength, 6u);
    DorodEngine::Transform_o* parent = ring->get_transform()->parent();
    // orbitPhase 0: a = g x 180 + 90, so the offset is (0, +-s): no angle
    // offset, depth offsets +-0.5 s with s = 0.4, 0.8, 1.2.
    const float sizes[] = {0.4f, 0.8f, 1.2f};
    for (int32_t i = 0; i < 6; ++i)
    {
        ASSERT_TRUE(Alive(ring->slots->At(i))) << i;
        EXPECT_EQ(ring->slots->At(i)->parent(), parent) << i;
        const TubeCoord_v c = PlaceOf(ring, i);
        const float sign = i < 3 ? 1.0f : -1.0f;
        EXPECT_NEAR(DorodEngine::Mathf_v::DeltaAngle(c.angle, 100.0f), 0.0f, 1e-2f) << i;
        EXPECT_NEAR(c.depth - 5.0f, sign * sizes[i % 3] * 0.5f, 1e-4f) << i;
        EXPECT_NEAR(c.radius, 2.7f, 1e-3f) << i;
    }
    // A second fill finds every slot taken.
    const int32_t before = m_Pool->GetTotalObjects();
    ring->SpawnMissing();
    EXPECT_EQ(m_Pool->GetTotalObjects(), before);
    // A quarter second on, the phase is 7.5: escort 2 swings 1.2 x 24 x
    // cos(97.5) degrees around the tube.
    Frames(8, kRaiderStep);
    EXPECT_NEAR(ring->orbitPhase, 7.5f, 1e-4f);
    const float a = 97.5f * 0.017453292f;
    EXPECT_NEAR(DorodEngine::Mathf_v::DeltaAngle(100.0f, PlaceOf(ring, 2).angle), 1.2f * std::cos(a) * 24.0f, 1e-2f);
    EXPECT_NEAR(PlaceOf(ring, 2).depth - 5.0f, 1.2f * std::sin(a) * 0.5f, 1e-4f);
}

TEST_F(EscortRingTest, EscortsGoBackToThePoolWhenTheEntityLeavesOrFinishes)
{
    for (bool finish : {false, true})
    {
        EscortRing_o* ring = MakeRing(4);
        std::vector<GameObject_o*> escorts;
        for (int32_t i = 0; i < 4; ++i)
            escorts.push_back(ring->slots->At(i)->get_gameObject());
        if (finish)
        {
            ring->owner->Kill();
            ring->owner->Finish();
        }
        else
        {
            ring->owner->Leave();
        }
        for (int32_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(ring->slots->At(i), nullptr) << finish;
            EXPECT_FALSE(escorts[i]->get_activeSelf()) << finish;
        }
    }
}

TEST_F(EscortRingTest, ARingOfOneLaysOutNothingAndSaysSoOnce)
{
    LogCapture log;
    EscortRing_o* ring = MakeRing(1);
    Frames(5, kRaiderStep);
    EXPECT_EQ(log.Count(LogType_Warning, "EscortRing: a ring needs at least two escorts, not laid out: 1"), 1u);
    ASSERT_TRUE(Alive(ring->slots->At(0)));
}

// ---- LinkChain

class LinkChainTest : public RaidersAndRingsTest
{
protected:
    void SetUp() override
    {
        RaidersAndRingsTest::SetUp();
        m_Link = MakeObject("Link", nullptr, false);
        Add<LinkChain_o>(m_Link)->linkPrefab = m_Link;
    }
    // A head spawned from the pool.
    LinkChain_o* SpawnHead()
    {
        GameObject_o* go = m_Pool->Spawn(m_Link);
        return DorodEngine::GameObject_GetComponentOf<LinkChain_o>(go);
    }
    static std::vector<LinkChain_o*> Links(LinkChain_o* head)
    {
        std::vector<LinkChain_o*> links;
        for (LinkChain_o* l = head; l != nullptr && links.size() < 100; l = l->next)
            links.push_back(l);
        return links;
    }
    static float Distance(LinkChain_o* a, LinkChain_o* b)
    {
        const Vector3_v p = a->get_transform()->position(), q = b->get_transform()->position();
        return std::hypot(p.x - q.x, p.y - q.y);
    }
    GameObject_o* m_Link = nullptr;
};

TEST_F(LinkChainTest, AHeadBuildsItsChainAndTrailsAnAnchorItMakesAtTheOrigin)
{
    LinkChain_o* head = SpawnHead();
    const std::vector<LinkChain_o*> links = Links(head);
    ASSERT_EQ(links.size(), 10u);
    EXPECT_EQ(head->Count(), 10);
    ASSERT_TRUE(Alive(head->anchor));
    EXPECT_EQ(head->GetTail(), links.back());
    for (size_t i = 0; i < links.size(); ++i)
    {
        EXPECT_EQ(links[i]->index, static_cast<int32_t>(i));
        EXPECT_NEAR(links[i]->get_transform()->position().z, 0.1f * static_cast<float>(i), 1e-5f);
        EXPECT_EQ(links[i]->GetHead(), head);
        if (i > 0)
        {
            EXPECT_EQ(links[i]->previous, links[i - 1]);
            EXPECT_NEAR(Distance(links[i], links[i - 1]), 0.3f, 1e-4f) << i;
        }
    }
    // The anchor moves to (2, 0): the head sits 0.3 behind it on the line
    // from its old place, facing it.
    head->anchor->get_transform()->set_position(Vector3_v{2.0f, 0.0f, 0.0f});
    Frame(kRaiderStep);
    const Vector3_v h = head->get_transform()->position();
    EXPECT_NEAR(std::hypot(h.x - 2.0f, h.y), 0.3f, 1e-4f);
    for (size_t i = 1; i < links.size(); ++i)
        EXPECT_NEAR(Distance(links[i], links[i - 1]), 0.3f, 1e-4f) << i;
}

TEST_F(LinkChainTest, AHeadWithoutALinkPrefabStaysAlone)
{
    GameObject_o* bare = MakeObject("Bare Link", nullptr, false);
    Add<LinkChain_o>(bare);
    LinkChain_o* head = DorodEngine::GameObject_GetComponentOf<LinkChain_o>(m_Pool->Spawn(bare));
    EXPECT_EQ(head->Count(), 1);
    EXPECT_EQ(head->next, nullptr);
    EXPECT_TRUE(Alive(head->anchor));
}

TEST_F(LinkChainTest, ATurnPassesDownTheChainShrinkingByATenthPerLink)
{
    // Three links in a row along -x, facing +x (towards the head's anchor);
    // the anchor then jumps sideways.
    GameObject_o* anchor = MakeObject("Anchor");
    std::vector<LinkChain_o*> links;
    for (int i = 0; i < 3; ++i)
    {
        LinkChain_o* l = Add<LinkChain_o>(MakeObject("Row"));
        l->get_transform()->set_position(Vector3_v{-0.3f * static_cast<float>(i + 1), 0.0f, 0.0f});
        if (i > 0)
        {
            l->previous = links.back();
            links.back()->next = l;
            l->index = i;
        }
        links.push_back(l);
    }
    anchor->get_transform()->set_position(Vector3_v{0.0f, 0.5f, 0.0f});
    Vector3_v old[3];
    for (int i = 0; i < 3; ++i)
        old[i] = links[i]->get_transform()->position();
    LinkChain_o::Follow(links[0], anchor->get_transform(), 0.0f);
    // Each link faces the spot it trails, turned further by 0.9 of the turn
    // of the link before it (the head by nothing).
    float extraExpected = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const Vector3_v to = i == 0 ? anchor->get_transform()->position() : links[i - 1]->get_transform()->position();
        const float facing = std::atan2(to.y - old[i].y, to.x - old[i].x) * 57.29578f;
        const float a = links[i]->get_transform()->eulerAngles().z;
        EXPECT_NEAR(DorodEngine::Mathf_v::DeltaAngle(facing, a), extraExpected, 1e-2f) << i;
        const float turn = DorodEngine::Mathf_v::DeltaAngle(0.0f, a);
        EXPECT_GT(std::fabs(turn), 1.0f) << i;
        extraExpected = turn * 0.9f;
        EXPECT_NEAR(std::hypot(to.x - links[i]->get_transform()->position().x,
                               to.y - links[i]->get_transform()->position().y),
                    0.3f, 1e-4f)
            << i;
        EXPECT_NEAR(links[i]->get_transform()->position().z, 0.1f * static_cast<float>(i), 1e-5f);
    }
}

TEST_F(LinkChainTest, RemovingAMiddleLinkJoinsItsNeighbours)
{
    LinkChain_o* head = SpawnHead();
    std::vector<LinkChain_o*> links = Links(head);
    ASSERT_EQ(links.size(), 10u);
    links[4]->Remove();
    EXPECT_EQ(links[3]->next, links[5]);
    EXPECT_EQ(links[5]->previous, links[3]);
    EXPECT_EQ(links[4]->previous, nullptr);
    EXPECT_EQ(links[4]->next, nullptr);
    EXPECT_FALSE(links[4]->get_gameObject()->get_activeSelf());
    EXPECT_EQ(head->Count(), 9);
    head->anchor->get_transform()->set_position(Vector3_v{0.0f, 1.0f, 0.0f});
    Frame(kRaiderStep);
    EXPECT_NEAR(Distance(links[5], links[3]), 0.3f, 1e-4f);
    EXPECT_NEAR(links[5]->get_transform()->position().z, 0.5f, 1e-5f);
    // A visitor that removes what it is given still visits every link.
    raidertest::g_Visited = 0;
    auto* remover = vo::New<raidertest::LinkRemover_o>();
    links[7]->ForEach(LinkChainVisitor_o::New(remover, vo::ClassGetMethod(raidertest::LinkRemover_o::vo_Class(), "Visit", 1)));
    EXPECT_EQ(raidertest::g_Visited, 9);
    for (LinkChain_o* l : links)
        EXPECT_FALSE(l->get_gameObject()->get_activeSelf());
}

TEST_F(LinkChainTest, LinksReusedFromThePoolBelongToTheirNewChainOnly)
{
    LinkChain_o* first = SpawnHead();
    std::vector<LinkChain_o*> links = Links(first);
    ASSERT_EQ(links.size(), 10u);
    // The tail and a middle link go back to the pool, then a new head is
    // spawned: it takes a parked link and must grow a chain of its own,
    // never walking into the first one.
    links[9]->Remove();
    links[5]->Remove();
    LinkChain_o* second = SpawnHead();
    const std::vector<LinkChain_o*> other = Links(second);
    ASSERT_EQ(other.size(), 10u);
    EXPECT_EQ(second->previous, nullptr);
    for (LinkChain_o* l : other)
        for (size_t i = 0; i < links.size(); ++i)
            if (i != 5 && i != 9)
            {
                EXPECT_NE(l, links[i]);
            }
    EXPECT_EQ(first->Count(), 8);
}

// A head copied under a parent (as a wave copies its entries) builds its
// chain there on its start; when the head leaves play, by the pool or
// destroyed, every link goes back to the pool unlinked, and the parked
// links build the next chain. A head switched off with its parent keeps
// its chain.
TEST_F(LinkChainTest, AHeadLeavingPlayGivesItsLinksBackToThePool)
{
    enum class Leave { Pool, Destroy, Parent };
    for (const Leave leave : {Leave::Pool, Leave::Destroy, Leave::Parent})
    {
        SCOPED_TRACE(static_cast<int>(leave));
        GameObject_o* wave = MakeObject("Wave");
        LinkChain_o* head = nullptr;
        if (leave == Leave::Pool)
            head = SpawnHead();
        else
        {
            GameObject_o* copy = MakeObject("Copy", wave, false);
            head = Add<LinkChain_o>(copy);
            head->linkPrefab = m_Link;
            copy->SetActive(true);
            Frame(kRaiderStep);
        }
        const std::vector<LinkChain_o*> links = Links(head);
        ASSERT_EQ(links.size(), 10u);
        const int32_t built = leave == Leave::Pool ? 10 : 9;
        EXPECT_EQ(m_Pool->GetActiveCount(m_Link), built);
        if (leave != Leave::Pool)
        {
            for (size_t i = 1; i < links.size(); ++i)
                EXPECT_EQ(links[i]->get_transform()->get_parent(), wave->get_transform()) << i;
        }
        switch (leave)
        {
        case Leave::Pool:
            m_Pool->Despawn(head->get_gameObject());
            break;
        case Leave::Destroy:
            DorodEngine::Object_o::DestroyImmediate(head->get_gameObject());
            break;
        case Leave::Parent:
            wave->SetActive(false);
            EXPECT_EQ(head->Count(), 10);
            EXPECT_EQ(m_Pool->GetActiveCount(m_Link), built);
            wave->SetActive(true);
            EXPECT_EQ(head->Count(), 10);
            for (LinkChain_o* l : links)
                m_Pool->Despawn(l->get_gameObject());
            DorodEngine::Object_o::DestroyImmediate(wave);
            continue;
        }
        EXPECT_EQ(m_Pool->GetActiveCount(m_Link), 0);
        for (size_t i = 1; i < links.size(); ++i)
        {
            EXPECT_FALSE(links[i]->get_gameObject()->get_activeSelf()) << i;
            EXPECT_EQ(links[i]->previous, nullptr) << i;
            EXPECT_EQ(links[i]->next, nullptr) << i;
        }
        const int32_t clones = m_Pool->GetTotalCount(m_Link);
        LinkChain_o* again = SpawnHead();
        EXPECT_EQ(again->Count(), 10);
        EXPECT_EQ(m_Pool->GetTotalCount(m_Link), clones);
        m_Pool->Despawn(again->get_gameObject());
        EXPECT_EQ(m_Pool->GetActiveCount(m_Link), 0);
        DorodEngine::Object_o::DestroyImmediate(wave);
    }
}
} // namespace
