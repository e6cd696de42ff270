// The path enemies over their fire schedules and entity chains: the
// schedule's key rhythm and values, the chain's counts and walks, the loop
// path enemy's block of firing members, drops under a seeded draw and its
// pass counts, the path enemy's entry, loop and exit and its restart.
#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/DorodEngine/Random.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/PathEnemies.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Units/OptionSatellite.h"
#include "Managed/Game/Weapons/WeaponComponent.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Weapons/IWeapon.h"
#include "Managed/Game/Weapons/Testing/ShotCallWeapon.h"

#include <gtest/gtest.h>

#include <vector>

namespace pathtest
{
// One Fire call as the weapon received it. A value of -1 marks an overload that carries no number;
// a null target means either an overload without a target or a null that the caller passed.
struct Shot
{
    DorodEngine::GameObject_o* owner;
    DorodEngine::GameObject_o* target;
    float value;
};
// Shared by all RecordingWeapon instances and alive across tests, so the fixture clears it.
// Entries stand in firing order, which the group fire test relies on.
std::vector<Shot> g_Shots;
int32_t g_Drops = 0;

// The weapon: records each shot's owner, target and number.
VO_MANAGED_CLASS(RecordingWeapon, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    INTERFACES(SpaceShooter::IWeapon_o),
    METHOD(Public | SpecialName, float, get_LastShotTime, ()),
    METHOD(Public | SpecialName, void, set_LastShotTime, (float v)),
    DOROD_WEAPON_FIRE_METHODS);
float RecordingWeapon_o::get_LastShotTime()
{
    // The setter below stores nothing, so the weapon has no cooldown of its own and takes every
    // call as a shot.
    return 0.0f;
}
void RecordingWeapon_o::set_LastShotTime(float)
{
}
bool RecordingWeapon_o::Fire(DorodEngine::GameObject_o* owner)
{
    g_Shots.push_back({owner, nullptr, -1.0f});
    return true;
}
bool RecordingWeapon_o::Fire(DorodEngine::GameObject_o* owner, float v)
{
    g_Shots.push_back({owner, nullptr, v});
    return true;
}
// The direction is dropped here and in the next overload, so a recorded shot cannot be checked for
// where it pointed.
bool RecordingWeapon_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::Vector3_v)
{
    g_Shots.push_back({owner, nullptr, -1.0f});
    return true;
}
bool RecordingWeapon_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::Vector3_v, float v)
{
    g_Shots.push_back({owner, nullptr, v});
    return true;
}
bool RecordingWeapon_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o* target)
{
    g_Shots.push_back({owner, target, -1.0f});
    return true;
}
bool RecordingWeapon_o::Fire(DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o* target, float v)
{
    g_Shots.push_back({owner, target, v});
    return true;
}

// Counts shots and forgets who fired them; enough for the drop test, which compares totals.
VO_MANAGED_CLASS(CountingDrop, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    INTERFACES(SpaceShooter::IWeapon_o),
    DOROD_SHOT_CALL_WEAPON_METHODS,
    CPP(bool Shoot(DorodEngine::GameObject_o* owner);));
DOROD_SHOT_CALL_WEAPON_FORWARDS(CountingDrop_o)
bool CountingDrop_o::Shoot(DorodEngine::GameObject_o*)
{
    ++g_Drops;
    return true;
}

// A managed object whose method a visitor delegate can be bound to. Probe() finds Visit by its
// name as a string and its one parameter, so a rename has to change both places.
VO_MANAGED_CLASS(ChainProbe, vo::Object_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    METHOD(Public, void, Visit, (SpaceShooter::GameEntity_o * member)));
// Members in the order they were visited, duplicates included. Walks add to it, so a test clears
// it between two walks.
std::vector<SpaceShooter::GameEntity_o*> g_Visited;
void ChainProbe_o::Visit(SpaceShooter::GameEntity_o* member)
{
    g_Visited.push_back(member);
}
} // namespace pathtest
VO_DEFINE_TYPE(pathtest::RecordingWeapon_o);
VO_DEFINE_TYPE(pathtest::CountingDrop_o);
VO_DEFINE_TYPE(pathtest::ChainProbe_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::AnimationCurve_o;
using DorodEngine::GameObject_o;
using DorodEngine::Keyframe_v;
using pathtest::g_Shots;

// Builds a curve from (time, value) pairs. An empty list gives a curve with no keys rather than a
// null one; the schedule test covers those two cases separately.
AnimationCurve_o* Keys(std::vector<std::pair<float, float>> points)
{
    auto* keys = vo::Array<Keyframe_v>::New(static_cast<intptr_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        keys->At(i) = Keyframe_v{points[i].first, points[i].second, 0.0f, 0.0f};
    return vo::New<AnimationCurve_o>(keys);
}

// Supplies one recording gun plus builders for schedules, paths, enemies and chain visitors, so
// that each test states just the settings it is about.
class PathEnemiesTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        LevelsTest::SetUp();
        // These globals keep their contents from one test to the next; without the three clears a
        // test would count the shots, drops or visits of an earlier one.
        g_Shots.clear();
        pathtest::g_Drops = 0;
        pathtest::g_Visited.clear();
        // One gun serves all the schedules, so tests tell shooters apart by a shot's owner and not
        // by its weapon.
        m_Gun = MakeObject("Gun");
        Add<pathtest::RecordingWeapon_o>(m_Gun);
    }
    // Key times are fractions of the duration: with a duration of 2 s, a key at 0.5 is due at 1 s.
    // Each call makes a new schedule, because a schedule keeps its own progress through the keys
    // and members must not share it.
    FireSchedule_o* Schedule(float duration, std::vector<std::pair<float, float>> keys)
    {
        FireSchedule_o* s = Keep(vo::New<FireSchedule_o>());
        s->weaponObject = m_Gun;
        s->duration = duration;
        s->schedule = Keys(std::move(keys));
        return s;
    }
    // A pass of `seconds` turning a quarter of the tube.
    CurveUtil_o* Path(float seconds)
    {
        // The angle curve counts in whole turns, so its end value of 0.25 is 90 degrees. Depth and
        // radius get curves without keys.
        CurveUtil_o* p = Keep(vo::New<CurveUtil_o>());
        p->duration = seconds;
        p->depthCurve = Keys({});
        p->angleCurve = Keys({{0.0f, 0.0f}, {1.0f, 0.25f}});
        p->radiusCurve = Keys({});
        return p;
    }
    template <class T, class F> T* Enemy(const char* name, F configure)
    {
        // The hit points are set before configure runs, so a test can still override them. The
        // word template is needed because the type of e depends on T.
        return Woken<T, GameEntity_o>(name, [&](T* e) {
            e->template GetComponent<GameEntity_o>()->maxHitPoints = 1;
            configure(e);
        });
    }
    // The visitor writes to the global list, so the probe object itself holds no result and a new
    // one for each walk does no harm.
    EntityVisitor_o* Probe()
    {
        return EntityVisitor_o::New(vo::New<pathtest::ChainProbe_o>(),
                                    vo::ClassGetMethod(pathtest::ChainProbe_o::vo_Class(), "Visit", 1));
    }
    GameObject_o* m_Gun = nullptr;
};

TEST_F(PathEnemiesTest, ScheduleIsDueOncePerKeyAndHandsOnItsValue)
{
    // With a duration of 2 s the keys fall at 0 s, 1 s and 2 s.
    FireSchedule_o* s = Schedule(2.0f, {{0.0f, 7.0f}, {0.5f, 8.0f}, {1.0f, 9.0f}});
    s->Begin();
    EXPECT_FALSE(s->get_IsFinished());
    EXPECT_TRUE(s->IsDue()) << "key 0 at 0 s";
    EXPECT_FALSE(s->IsDue());
    Frames(3, 0.3f);
    EXPECT_FALSE(s->IsDue()) << "0.9 s";
    // Not asked until past both later keys (1 s and 2 s): one answer a call.
    Frames(4, 0.3f);
    // The clock stands at 7 * 0.3 = 2.1 s. A call that answers true uses up one key, so the two
    // overdue keys take two calls and the third call finds none left.
    EXPECT_TRUE(s->IsDue());
    EXPECT_TRUE(s->IsDue());
    EXPECT_FALSE(s->IsDue()) << "after the last key, for good";
    // The duration has passed and the keys are spent, yet the schedule does not call itself
    // finished; a caller must not wait on this to learn that the last key has gone.
    EXPECT_FALSE(s->get_IsFinished());
    GameObject_o* target = MakeObject("Target");
    EXPECT_TRUE(s->Fire(m_Gun, target));
    ASSERT_EQ(g_Shots.size(), 1u);
    EXPECT_EQ(g_Shots[0].target, target);
    // Fire takes the number of the key that IsDue last used up, here the third, so the order is
    // IsDue first and then Fire.
    EXPECT_FLOAT_EQ(g_Shots[0].value, 9.0f) << "the third key's value";

    // Asked every frame: due at 1 s and at 2 s, not before.
    FireSchedule_o* paced = Schedule(2.0f, {{0.0f, 1.0f}, {0.5f, 2.0f}, {1.0f, 3.0f}});
    paced->Begin();
    EXPECT_TRUE(paced->IsDue());
    std::vector<int> dueAt;
    // 25 frames of 0.1 s reach 2.5 s, past the last key. Since 0.1 has no exact binary form, the
    // sum may cross 1 s or 2 s a frame early or late, hence the tolerance of one frame below.
    for (int frame = 1; frame <= 25; ++frame)
    {
        Frame(0.1f);
        if (paced->IsDue())
            dueAt.push_back(frame);
    }
    // An assertion that stops the test, because the next lines index the vector.
    ASSERT_EQ(dueAt.size(), 2u);
    EXPECT_NEAR(dueAt[0], 10, 1);
    EXPECT_NEAR(dueAt[1], 20, 1);

    // No keys, no duration, no curve: finished at once, never due.
    FireSchedule_o* bad[] = {Schedule(2.0f, {}), Schedule(0.0f, {{0.0f, 1.0f}}), Schedule(1.0f, {})};
    // The helper always builds a curve, so the case without one is made by removing it afterwards.
    // The first entry differs: it has a curve, but one without keys.
    bad[2]->schedule = nullptr;
    for (FireSchedule_o* b : bad)
    {
        b->Begin();
        EXPECT_TRUE(b->get_IsFinished());
        EXPECT_FALSE(b->IsDue());
    }
    // Without a weapon object nothing fires.
    FireSchedule_o* unarmed = Schedule(1.0f, {{0.0f, 1.0f}});
    unarmed->weaponObject = nullptr;
    unarmed->Begin();
    // The false return tells the caller that no shot was made.
    EXPECT_FALSE(unarmed->Fire(m_Gun, nullptr));
}

TEST_F(PathEnemiesTest, ChainCountsAndWalksEveryMemberTillItLeaves)
{
    std::vector<GameEntity_o*> members;
    for (int i = 0; i < 5; ++i)
    {
        members.push_back(Woken<GameEntity_o>("Member"));
        // Each append goes through the first member and lands at the tail, so the chain order
        // equals the index order 0 to 4.
        if (i > 0)
            members[0]->AppendToChain(members[i]);
    }
    EXPECT_TRUE(members[0]->get_IsChainHead());
    EXPECT_TRUE(members[4]->get_IsChainTail());
    EXPECT_FALSE(members[2]->get_IsChainTail());
    // The length is the same whichever member is asked, while the follower count covers just those
    // behind: member 1 has 2, 3 and 4.
    EXPECT_EQ(members[2]->get_ChainLength(), 5);
    EXPECT_EQ(members[1]->get_FollowerCount(), 3);
    // Started from member 3 on purpose: the walk goes back to the head first, so the starting
    // member does not matter.
    members[3]->ForEachInChain(Probe());
    EXPECT_EQ(pathtest::g_Visited, (std::vector<GameEntity_o*>{members[0], members[1], members[2], members[3],
                                                                members[4]}))
        << "from the head";
    // Picks: exactly n, every member for n at least the length.
    for (int32_t n : {2, 5, 9})
    {
        // The size alone is compared, since which members are picked is left to chance. For n = 9
        // the expected count is min(9, 5) = 5.
        pathtest::g_Visited.clear();
        members[3]->PickFromChain(n, Probe());
        EXPECT_EQ(pathtest::g_Visited.size(), static_cast<size_t>(std::min(n, 5))) << n;
    }
    // A dying member is still a member until it leaves the chain; one out
    // of the chain closes the gap.
    members[1]->state = kEntityDying;
    EXPECT_EQ(members[4]->get_ChainLength(), 5);
    pathtest::g_Visited.clear();
    members[4]->ForEachInChain(Probe());
    EXPECT_EQ(pathtest::g_Visited.size(), 5u) << "the dying member is visited too";
    members[2]->Unlink();
    EXPECT_EQ(members[0]->next, members[1]);
    EXPECT_EQ(members[1]->next, members[3]);
    // An unlinked member becomes a chain of its own, of length 1, and the four others close up
    // around it.
    EXPECT_EQ(members[2]->get_ChainLength(), 1);
    EXPECT_EQ(members[4]->get_ChainLength(), 4);
    EXPECT_EQ(members[0]->get_FollowerCount(), 3) << "1, 3 and 4";
}

TEST_F(PathEnemiesTest, GroupFireComesFromTheCentredBlock)
{
    // The block's offset is (limit - members) / 2, and integer division truncates toward zero. For
    // 5 members and a limit of 2, (2 - 5) / 2 = -1: the walk skips one member at the tail, 4, and
    // then fires 3 and 2. A limit of 0 lets the whole group fire.
    const struct
    {
        int32_t members;
        int32_t limit;
        std::vector<int> firing; // chain indices in firing order: the walk goes from the tail back
    } rows[] = {
        {5, 2, {3, 2}},
        {5, 0, {4, 3, 2, 1, 0}},  // each once: the other members do not fire themselves
        {4, 1, {2}},  // k from (1 - 4) / 2 = -1: the extra one on the far side from the tail
        {5, 4, {4, 3, 2, 1}}, // (4 - 5) / 2 truncates to 0
        {6, 3, {4, 3, 2}},   // (3 - 6) / 2 = -1
    };
    for (const auto& row : rows)
    {
        g_Shots.clear();
        std::vector<LoopPathEnemy_o*> group;
        for (int i = 0; i < row.members; ++i)
        {
            // The key at 0 s is due in the first frame. Every member has group fire set and a
            // schedule of its own, so the expected lists also show that one of them speaks for the
            // group.
            group.push_back(Enemy<LoopPathEnemy_o>("Looper", [&](LoopPathEnemy_o* e) {
                e->path = Path(10.0f);
                e->firePattern = Schedule(10.0f, {{0.0f, 1.0f}});
                e->groupFire = true;
                e->shooterLimit = row.limit;
            }));
            if (i > 0)
                group[0]->entity->AppendToChain(group[i]->entity);
        }
        // The chain is complete before this frame runs; a member that fired earlier would see a
        // shorter group and centre its block differently.
        Frame(0.05f);
        // Turns owners back into chain indices in firing order. A member that fired twice would
        // appear twice and fail the comparison.
        std::vector<int> firing;
        for (const auto& shot : g_Shots)
            for (int i = 0; i < row.members; ++i)
                if (shot.owner == group[static_cast<size_t>(i)]->get_gameObject())
                    firing.push_back(i);
        EXPECT_EQ(firing, row.firing) << row.members << " members, limit " << row.limit;
        // Removed at once, so that no enemy of this row is still flying when the next row runs its
        // frame.
        for (LoopPathEnemy_o* e : group)
            DorodEngine::Object_o::DestroyImmediate(e->get_gameObject());
    }
    // Without group fire a member with followers is held by the limit.
    g_Shots.clear();
    // Both members have a limit of 1. The head has one follower and is held back; the tail has
    // none and fires.
    LoopPathEnemy_o* head = Enemy<LoopPathEnemy_o>("Head", [&](LoopPathEnemy_o* e) {
        e->path = Path(10.0f);
        e->firePattern = Schedule(10.0f, {{0.0f, 1.0f}});
        e->shooterLimit = 1;
    });
    LoopPathEnemy_o* tail = Enemy<LoopPathEnemy_o>("Tail", [&](LoopPathEnemy_o* e) {
        e->path = Path(10.0f);
        e->firePattern = Schedule(10.0f, {{0.0f, 1.0f}});
        e->shooterLimit = 1;
        // Aiming without a ship does not suppress the shot: it still goes out, with a null target.
        e->aimAtPlayer = true;
    });
    head->entity->AppendToChain(tail->entity);
    Frame(0.05f);
    ASSERT_EQ(g_Shots.size(), 1u);
    EXPECT_EQ(g_Shots[0].owner, tail->get_gameObject());
    EXPECT_EQ(g_Shots[0].target, nullptr) << "no ship to aim at";
}

TEST_F(PathEnemiesTest, DropsFollowTheDrawAndPassesEndTheFlight)
{
    GameObject_o* dropper = MakeObject("Dropper");
    Add<pathtest::CountingDrop_o>(dropper);
    // The draw is compared with the chance. Range(0, 99) leaves out its upper bound and yields 0
    // to 98, so 99 already drops each time, 1 drops on a draw of 0 and 0 does not drop at all.
    for (int32_t chance : {100, 99, 1, 0})
    {
        LoopPathEnemy_o* e = Enemy<LoopPathEnemy_o>("Looper", [&](LoopPathEnemy_o* l) {
            l->path = Path(10.0f);
            l->dropSource = dropper;
            l->dropChance = chance;
        });
        Frame(0.05f);
        pathtest::g_Drops = 0;
        // A dry run with the same seed counts the zeros to come, about 990 / 99 = 10 of them.
        // Seeding again below replays the same numbers for the enemy. This holds just as long as a
        // death makes exactly one draw over the same range.
        DorodEngine::Random_o::InitState(99);
        int32_t zeros = 0;
        for (int i = 0; i < 990; ++i)
            zeros += DorodEngine::Random_o::Range(0, 99) == 0 ? 1 : 0;
        DorodEngine::Random_o::InitState(99);
        // The death handler is called directly instead of killing the enemy, so one enemy can
        // serve for all 990 draws.
        for (int i = 0; i < 990; ++i)
            e->OnEntityDeath(nullptr);
        const int32_t expected = chance >= 99 ? 990 : chance == 1 ? zeros : 0;
        EXPECT_EQ(pathtest::g_Drops, expected) << chance;
        if (chance == 1)
        {
            // Guards against an empty check: without a single zero in the sequence, a chance of 1
            // would pass even if nothing could drop.
            EXPECT_GT(zeros, 0);
        }
        DorodEngine::Object_o::DestroyImmediate(e->get_gameObject());
    }
}

// A looping enemy shot down over a ship leaves an option satellite, which
// the ship collects into its first slot and which then fires with it.
TEST_F(PathEnemiesTest, ADroppedOptionIsCollectedAndFiresWithItsShip)
{
    UseRegistry();
    GameUnit_o* ship = MakeUnit(0, 270.0f);
    GameObject_o* optionPrefab = MakeObject("Option", nullptr, false);
    Add<CollisionRelay_o>(optionPrefab);
    auto* prefabOption = Add<OptionSatellite_o>(optionPrefab);
    // The option fires through the recording gun, so its shots show up in g_Shots.
    prefabOption->weaponHolder = m_Gun;

    LoopPathEnemy_o* e = Enemy<LoopPathEnemy_o>("Looper", [&](LoopPathEnemy_o* l) {
        l->path = Path(10.0f);
        GameEntity_o* entity = l->GetComponent<GameEntity_o>();
        // Spawning needs the settings record, so it is given before Spawn is called below.
        entity->entityData = vo::New<EntityData_o>();
        entity->position.angle = 270.0f;
        GameObject_o* drop = MakeObject("Drop", l->get_gameObject());
        WeaponComponent_o* dropGun = Add<WeaponComponent_o>(drop);
        // The drop is an ordinary weapon whose shot is the option prefab: firing it once leaves
        // one option.
        dropGun->shotPrefab = optionPrefab;
        dropGun->fireRate = 0.0f;
        // With no speed the option stays where the enemy fell, which the angle check below depends
        // on. The enemy shares the ship's angle of 270, so the option lands within reach.
        dropGun->shotSpeed = 0.0f;
        l->dropSource = drop;
    });
    e->entity->Spawn();
    Frame(0.05f);
    // The drop chance was left at its default, so this also checks that an enemy drops for certain
    // unless told otherwise.
    e->entity->Kill();
    OptionSatellite_o* option = DorodEngine::Object_FindObjectOfTypeOf<OptionSatellite_o>();
    ASSERT_NE(option, nullptr) << "dropped at its death";
    Frame(0.05f);
    EXPECT_NEAR(option->polar.angle, 270.0f, 1.0f) << "where the enemy fell";
    EXPECT_EQ(option->target, ship) << "the ship within a unit claims it";
    // Called by hand in place of a collision between the two objects.
    option->Capture(nullptr, ship->get_gameObject(), 0); // the ship's contact
    Frame(0.05f);
    ASSERT_EQ(option->owner, ship);
    EXPECT_EQ(ship->options->Get(0), option);
    g_Shots.clear();
    // Held for one frame and released in the next, so the option gets one chance to fire.
    ship->firing = true;
    Frame(0.05f);
    ship->firing = false;
    Frame(0.05f);
    ASSERT_EQ(g_Shots.size(), 1u) << "once, while the ship fires";
    EXPECT_EQ(g_Shots[0].owner, option->get_gameObject());
}

TEST_F(PathEnemiesTest, LoopCountTwoEndsAfterTwoPassesAndZeroFliesOn)
{
    // Two passes of a second on a clock of exact quarter seconds, then
    // released the frame after; 0 flies on.
    LoopPathEnemy_o* twice = Enemy<LoopPathEnemy_o>("Twice", [&](LoopPathEnemy_o* l) {
        l->path = Path(1.0f);
        l->loopCount = 2;
    });
    LoopPathEnemy_o* ever = Enemy<LoopPathEnemy_o>("Ever", [&](LoopPathEnemy_o* l) { l->path = Path(1.0f); });
    // Kept separately because the component must not be reached through once its object has been
    // released.
    GameObject_o* twiceObject = twice->get_gameObject();
    EXPECT_FLOAT_EQ(twice->entity->position.radius, 2.7f);
    // Four quarters make exactly 1 s with no rounding, so the end of a pass cannot slip by a
    // frame.
    Frames(4, 0.25f);
    EXPECT_EQ(twice->loopsLeft, 1) << "one pass done";
    EXPECT_NEAR(twice->entity->position.angle, 90.0f, 1e-3f) << "a quarter turn per pass";
    // At 1.75 s the second pass is still under way. The two frames after the check lead to 2.25 s,
    // past its end at 2 s and the release that follows.
    Frames(3, 0.25f);
    EXPECT_TRUE(DorodEngine::Object_o::op_Implicit(twiceObject));
    Frames(2, 0.25f);
    // Accepts either way of release, destroyed or switched off. The test for a live object comes
    // first, so a destroyed one is not asked for its active flag.
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(twiceObject) && twiceObject->get_activeSelf())
        << "released after its second pass";
    // Ten more seconds, twelve passes in all, during which the default loop count must not end the
    // flight.
    Frames(40, 0.25f);
    EXPECT_TRUE(ever->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(ever->finished);
}

TEST_F(PathEnemiesTest, PathEnemyFliesEntryLoopsAndExitThenRestarts)
{
    struct Row
    {
        int32_t loops;
        size_t shots;
    };
    for (const Row row : {Row{0, 0}, Row{2, 2}})
    {
        g_Shots.clear();
        PathEnemy_o* e = Enemy<PathEnemy_o>("Pather", [&](PathEnemy_o* p) {
            p->entryPath = Path(1.0f);
            p->loopPath = Path(1.0f);
            p->exitPath = Path(1.0f);
            p->loopCount = row.loops;
            // The key falls at half of a 1 s duration, so a loop pass brings one shot. With no
            // loops there must be none, which shows that entry and exit do not fire.
            p->firePattern = Schedule(1.0f, {{0.5f, 3.0f}});
            p->aimAtPlayer = true;
        });
        GameObject_o* go = e->get_gameObject();
        bool sawExit = false;
        int32_t loopsAtExit = -1;
        // 80 frames are 8 s, twice the longest flight of 1 + 2 + 1 s, so the loop still ends if
        // the enemy is not released.
        for (int i = 0; i < 80 && DorodEngine::Object_o::op_Implicit(go) && go->get_activeSelf(); ++i)
        {
            Frame(0.1f);
            // Each stage turns 90 degrees, so the exit starts at 90 * (loops + 1): 270 for two
            // loops. One degree beyond that can be reached in the exit alone.
            if (!sawExit && e->entity->position.angle > 90.0f * static_cast<float>(row.loops + 1) + 1.0f)
            {
                sawExit = true;
                loopsAtExit = e->loopsDone;
            }
        }
        EXPECT_TRUE(sawExit) << row.loops;
        EXPECT_EQ(loopsAtExit, row.loops);
        EXPECT_EQ(g_Shots.size(), row.shots) << "one key per loop pass";
        for (const auto& shot : g_Shots)
        {
            EXPECT_EQ(shot.target, nullptr);
            EXPECT_FLOAT_EQ(shot.value, 3.0f);
        }
        EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(go) && go->get_activeSelf()) << "released after the exit";
    }
    // Re-enabled: the entry path again at radius 2.7.
    PathEnemy_o* again = Enemy<PathEnemy_o>("Again", [&](PathEnemy_o* p) {
        p->entryPath = Path(1.0f);
        p->exitPath = Path(1.0f);
        p->loopCount = 3;
        p->loopPath = Path(1.0f);
    });
    // At 2.5 s the entry and one loop are over and the second loop is half done, so the restart
    // has something to undo.
    Frames(25, 0.1f);
    EXPECT_EQ(again->loopsDone, 1);
    // Moved off the rim so that finding 2.7 afterwards proves it was set again and not just left
    // over.
    again->entity->position.radius = 1.0f;
    again->get_gameObject()->SetActive(false);
    again->get_gameObject()->SetActive(true);
    // No frame runs after the object is switched on, so the restart has to happen in the enabling
    // itself.
    EXPECT_EQ(again->loopsDone, 0);
    EXPECT_FLOAT_EQ(again->entity->position.radius, 2.7f);
}
} // namespace
