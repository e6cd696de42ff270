// The path-flying entities: a placed entity's own start, the entry and main
// paths with the leave, the repeat and the requested finish, the chain's
// firing (the head's picks, the first shotLimit members) and the mover's
// members that are not path entities.
#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Enemies/PathEntities.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Weapons/IWeapon.h"
#include "Managed/Game/Weapons/Testing/ShotCallWeapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pathentitytest
{
// One shot by owner and target. The numbers passed to Fire are not kept, since these tests ask who
// fired and at whom.
struct Shot
{
    DorodEngine::GameObject_o* owner;
    DorodEngine::GameObject_o* target;
};
std::vector<Shot> g_EntityShots;
// The end events in the order they were raised. An entity that ended twice would leave two entries
// and fail the comparison.
std::vector<std::string> g_EntityEnds;

VO_MANAGED_CLASS(AimedGun, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    INTERFACES(SpaceShooter::IWeapon_o),
    METHOD(Public | SpecialName, float, get_LastShotTime, ()),
    METHOD(Public | SpecialName, void, set_LastShotTime, (float v)),
    DOROD_WEAPON_FIRE_METHODS);
float AimedGun_o::get_LastShotTime()
{
    return 0.0f;
}
void AimedGun_o::set_LastShotTime(float) {}
// The overloads without a target all end here and those with one in the owner and target form, so
// a call is recorded exactly once whichever form was used.
bool AimedGun_o::Fire(DorodEngine::GameObject_o* owner)
{
    g_EntityShots.push_back({owner, nullptr});
    return true;
}
bool AimedGun_o::Fire(DorodEngine::GameObject_o* owner, float)
{
    return Fire(owner);
}
bool AimedGun_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::Vector3_v)
{
    return Fire(owner);
}
bool AimedGun_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::Vector3_v, float)
{
    return Fire(owner);
}
bool AimedGun_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o* target)
{
    g_EntityShots.push_back({owner, target});
    return true;
}
bool AimedGun_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o* target, float)
{
    return Fire(owner, target);
}

// Receives an entity's two end events. Watch() binds both methods by name, so the strings there
// must match these names.
VO_MANAGED_CLASS(EndProbe, vo::Object_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    METHOD(Public, void, Left, (SpaceShooter::GameEntity_o * own)),
    METHOD(Public, void, Finished, (SpaceShooter::GameEntity_o * own)));
void EndProbe_o::Left(SpaceShooter::GameEntity_o*)
{
    g_EntityEnds.push_back("left");
}
void EndProbe_o::Finished(SpaceShooter::GameEntity_o*)
{
    g_EntityEnds.push_back("finished");
}
} // namespace pathentitytest
VO_DEFINE_TYPE(pathentitytest::AimedGun_o);
VO_DEFINE_TYPE(pathentitytest::EndProbe_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::AnimationCurve_o;
using DorodEngine::GameObject_o;
using DorodEngine::Keyframe_v;
using pathentitytest::g_EntityEnds;
using pathentitytest::g_EntityShots;

// Builds a curve from (time, value) pairs; an empty list gives a curve without keys.
AnimationCurve_o* PathKeys(std::vector<std::pair<float, float>> points)
{
    auto* keys = vo::Array<Keyframe_v>::New(static_cast<intptr_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        keys->At(i) = Keyframe_v{points[i].first, points[i].second, 0.0f, 0.0f};
    return vo::New<AnimationCurve_o>(keys);
}

class PathEntitiesTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the gun below is made with its helpers. The lists
        // are global and would otherwise carry over from the previous test.
        LevelsTest::SetUp();
        g_EntityShots.clear();
        g_EntityEnds.clear();
        m_Gun = MakeObject("Gun");
        Add<pathentitytest::AimedGun_o>(m_Gun);
    }
    // Makes a separate schedule for each member, because a schedule tracks which of its keys have
    // been used.
    FireSchedule_o* Schedule(float duration, std::vector<std::pair<float, float>> keys)
    {
        FireSchedule_o* s = Keep(vo::New<FireSchedule_o>());
        s->weaponObject = m_Gun;
        s->duration = duration;
        s->schedule = PathKeys(std::move(keys));
        return s;
    }
    // A path of `seconds` turning a quarter of the tube.
    CurveUtil_o* Path(float seconds)
    {
        CurveUtil_o* p = Keep(vo::New<CurveUtil_o>());
        p->duration = seconds;
        p->depthCurve = PathKeys({});
        // The end value 0.25 is a fraction of a full turn, 90 degrees. The radius curve has no
        // keys, and the first test shows that the radius then stays at its spawn value during the
        // flight.
        p->angleCurve = PathKeys({{0.0f, 0.0f}, {1.0f, 0.25f}});
        p->radiusCurve = PathKeys({});
        return p;
    }
    // A placed path entity (no parent) with its settings record.
    template <class F> PathEntity_o* Entity(const char* name, F configure)
    {
        // The short entry brings an entity to its main path, where firing happens, within a few
        // frames, and the long main path keeps it there. The configure step runs last, so a test
        // can replace any of these settings. Without the settings record the entity would not
        // spawn.
        return Woken<PathEntity_o>(name, [&](PathEntity_o* e) {
            e->entityData = vo::New<EntityData_o>();
            e->entryPath = Path(0.1f);
            e->mainPath = Path(10.0f);
            configure(e);
        });
    }
    // Hooks up both events, so a test sees which of them came and also that the other did not.
    void Watch(GameEntity_o* e)
    {
        auto* probe = vo::New<pathentitytest::EndProbe_o>();
        e->onLeft = EntityEvent_o::New(probe, vo::ClassGetMethod(pathentitytest::EndProbe_o::vo_Class(), "Left", 1));
        e->onFinished =
            EntityEvent_o::New(probe, vo::ClassGetMethod(pathentitytest::EndProbe_o::vo_Class(), "Finished", 1));
    }
    // Lists the members that fired as indices. Sorting makes the result independent of the random
    // order of picks; duplicates are kept, and shots by other owners are ignored.
    std::vector<int> Firing(const std::vector<GameObject_o*>& members)
    {
        std::vector<int> firing;
        for (const auto& shot : g_EntityShots)
            for (size_t i = 0; i < members.size(); ++i)
                if (shot.owner == members[i])
                    firing.push_back(static_cast<int>(i));
        std::sort(firing.begin(), firing.end());
        return firing;
    }
    GameObject_o* m_Gun = nullptr;
};

TEST_F(PathEntitiesTest, PlacedEntityFliesEntryThenMainAndEndsAsAsked)
{
    struct Row
    {
        bool finishAfterPath;
        bool requestFinish;
        std::vector<std::string> ends;
    };
    // Covers leaving after the main path, repeating it without an end, and a requested finish,
    // which must raise its own event and not the one for leaving.
    for (const Row& row : {Row{true, false, {"left"}}, Row{false, false, {}}, Row{true, true, {"finished"}}})
    {
        g_EntityEnds.clear();
        PathEntity_o* e = Entity("Flier", [&](PathEntity_o* p) {
            p->entryPath = Path(1.0f);
            p->mainPath = Path(1.0f);
            p->finishAfterPath = row.finishAfterPath;
            // A value off the rim, so that reading 2.7 later shows that the spawn set it.
            p->position.radius = 1.0f;
        });
        Watch(e);
        GameObject_o* go = e->get_gameObject();
        // The first frame runs Start, which sends the spawn message, as the entity has no parent.
        Frame(0.25f);
        EXPECT_EQ(e->state, kEntityActive) << "spawned by its own start";
        EXPECT_FLOAT_EQ(e->position.radius, 2.7f);
        if (row.requestFinish)
        {
            // Asked for during the entry, a quarter of the way through: a finish does not wait for
            // the main path. The next Update carries it out.
            e->RequestFinish();
            Frame(0.25f);
            EXPECT_EQ(g_EntityEnds, row.ends);
            Frame(0.25f);
            EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(go) && go->get_activeSelf()) << "recycled";
            continue;
        }
        Frames(9, 0.25f); // 2.5 s: the entry's and the main path's quarter turns
        EXPECT_EQ(g_EntityEnds, row.ends) << row.finishAfterPath;
        if (!row.finishAfterPath)
        {
            // Each pass starts from the angle the last one reached: two more
            // passes turn the entity half the tube further.
            const float before = e->position.angle;
            // Two seconds are two whole passes, so the half pass already flown at the first
            // reading is the same at the second and cancels out: 2 * 90 = 180 degrees.
            Frames(8, 0.25f);
            EXPECT_NEAR(GameUtil_o::NormalizeAngle(e->position.angle - before), 180.0f, 1.0f);
            EXPECT_TRUE(g_EntityEnds.empty());
        }
        // An entity that left may be gone already, so it is destroyed only if it still exists.
        if (DorodEngine::Object_o::op_Implicit(go))
            DorodEngine::Object_o::DestroyImmediate(go);
    }
}

TEST_F(PathEntitiesTest, ChainFiresThroughTheHeadOrItsFirstMembers)
{
    struct Row
    {
        bool chainFire;
        int32_t limit;
        std::vector<int> firing; // sorted member indices; -1: any two distinct
    };
    // With chain fire a limit of 2 picks any two members, while without it the first two fire
    // themselves. A limit of 0 means all five in both modes.
    const Row rows[] = {
        {true, 2, {-1}},
        {true, 0, {0, 1, 2, 3, 4}},
        {false, 2, {0, 1}},
        {false, 0, {0, 1, 2, 3, 4}},
    };
    for (const Row& row : rows)
    {
        g_EntityShots.clear();
        std::vector<PathEntity_o*> chain;
        std::vector<GameObject_o*> objects;
        for (int i = 0; i < 5; ++i)
        {
            // The key at 0 is due in the first frame of the main path, so the members have
            // something to fire as soon as the entry is over.
            chain.push_back(Entity("Member", [&](PathEntity_o* p) {
                p->firePattern = Schedule(10.0f, {{0.0f, 1.0f}});
                p->chainFire = row.chainFire;
                p->shotLimit = row.limit;
            }));
            objects.push_back(chain.back()->get_gameObject());
            if (i > 0)
                chain[0]->AppendToChain(chain[static_cast<size_t>(i)]);
        }
        // 0.3 s covers the 0.1 s entry and the first main frames. The schedules hold one key each,
        // so the extra frames add no shots.
        Frames(6, 0.05f);
        const std::vector<int> firing = Firing(objects);
        if (row.firing == std::vector<int>{-1})
        {
            // Stops the test on another count, since both entries are indexed next. Two shots by
            // one member would also give a size of 2, which is why the indices are compared as
            // well.
            ASSERT_EQ(firing.size(), 2u) << "the head picks two";
            EXPECT_NE(firing[0], firing[1]);
        }
        else
            EXPECT_EQ(firing, row.firing) << row.chainFire << " limit " << row.limit;
        for (PathEntity_o* e : chain)
            DorodEngine::Object_o::DestroyImmediate(e->get_gameObject());
    }
}

TEST_F(PathEntitiesTest, MoverFiresOnlyPathEntityMembersAtTheUnitWhenAiming)
{
    UseRegistry();
    // The pass without a unit comes first, while the registry is still empty; the unit is made in
    // the second pass.
    for (bool withUnit : {false, true})
    {
        g_EntityShots.clear();
        GameUnit_o* unit = withUnit ? MakeUnit(0, 90.0f) : nullptr;
        PathMover_o* mover = Woken<PathMover_o>("Mover", [&](PathMover_o* m) {
            // Added before the mover wakes, because its Awake looks for the entity beside it.
            AddEntity(m->get_gameObject());
            m->entryPath = Path(0.1f);
            m->mainPath = Path(10.0f);
            m->firePattern = Schedule(10.0f, {{0.0f, 1.0f}});
            // The shot limit stays at its default, and the expected result has the whole chain
            // visited.
            m->chainFire = true;
            m->aimAtUnit = true;
        });
        // A key time of 5 on a duration of 10 s falls at 50 s, far beyond the 0.3 s flown here. A
        // shot from A or B can therefore come only from the mover's visit and not from its own
        // schedule.
        PathEntity_o* a = Entity("A", [&](PathEntity_o* p) { p->firePattern = Schedule(10.0f, {{5.0f, 1.0f}}); });
        PathEntity_o* b = Entity("B", [&](PathEntity_o* p) { p->firePattern = Schedule(10.0f, {{5.0f, 1.0f}}); });
        // The mover's entity becomes the head of the chain, which it must be for chain fire to
        // start from the mover.
        mover->entity->AppendToChain(a);
        mover->entity->AppendToChain(b);
        Frames(6, 0.05f);
        EXPECT_EQ(Firing({mover->get_gameObject(), a->get_gameObject(), b->get_gameObject()}),
                  (std::vector<int>{1, 2}))
            << "the head's own entity is no path entity";
        // A and B do not aim themselves: the target is the one the mover found, null in the first
        // pass and the unit in the second.
        for (const auto& shot : g_EntityShots)
            EXPECT_EQ(shot.target, withUnit ? unit->get_gameObject() : nullptr);
        for (auto* c : std::vector<DorodEngine::Component_o*>{mover, a, b})
            DorodEngine::Object_o::DestroyImmediate(c->get_gameObject());
    }
}
} // namespace
