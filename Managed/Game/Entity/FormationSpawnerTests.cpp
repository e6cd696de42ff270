// The formation spawner: its members' pace, places and chain, the group
// bonus only for a formation killed whole, the close once all have ended,
// refill until stopped, and the prefab list's members and pool counts
// against a brute-force count.
#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Entity/FormationSpawner.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Menus/PopupArgs.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace formationtest
{
// Raised by BonusMember_o and reset in SetUp, since a global carries its value from one test into
// the next.
int32_t g_Bonuses = 0;
// One entry for each call of the action, in call order. A list and not a map, so that a prefab
// reported twice shows up as two entries.
std::vector<std::pair<DorodEngine::GameObject_o*, int32_t>> g_Counts;

// A member that counts the group bonuses paid through it.
VO_MANAGED_CLASS(BonusMember, SpaceShooter::GameEntity_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    METHOD(Public | Virtual, void, OnGroupCleared, (SpaceShooter::GameUnit_o * unit)));
// Reached through CallOnGroupCleared, which AwardGroupBonus uses only when the unit registry gives
// a live unit for lastHitterIndex; without a registered unit the counter would stay at 0.
void BonusMember_o::OnGroupCleared(SpaceShooter::GameUnit_o*)
{
    ++g_Bonuses;
}

VO_MANAGED_CLASS(CountProbe, vo::Object_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    METHOD(Public, void, Record, (DorodEngine::GameObject_o * prefab, int32_t count)));
void CountProbe_o::Record(DorodEngine::GameObject_o* prefab, int32_t count)
{
    g_Counts.emplace_back(prefab, count);
}
} // namespace formationtest
VO_DEFINE_TYPE(formationtest::BonusMember_o);
VO_DEFINE_TYPE(formationtest::CountProbe_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Keyframe_v;

// Keys (0, 0) and (1, 1) joined with slope 1, so the curve returns t itself: member 3 of 12 has t
// = 0.25 and stands at 0.25 x 360 = 90 degrees.
DorodEngine::AnimationCurve_o* FormationLinear()
{
    auto* keys = vo::Array<Keyframe_v>::New(2);
    keys->At(0) = Keyframe_v{0.0f, 0.0f, 1.0f, 1.0f};
    keys->At(1) = Keyframe_v{1.0f, 1.0f, 1.0f, 1.0f};
    return vo::New<DorodEngine::AnimationCurve_o>(keys);
}

class FormationSpawnerTest : public gametest::LevelsTest
{
protected:
    // The registry and a unit have to be in place before members end, because the group bonus hook
    // needs a live unit to be called with.
    void SetUp() override
    {
        LevelsTest::SetUp();
        formationtest::g_Bonuses = 0;
        formationtest::g_Counts.clear();
        UseRegistry();
        MakeUnit(0, 0.0f);
    }
    GameObject_o* MemberPrefab(const char* name)
    {
        GameObject_o* prefab = MakeObject(name, nullptr, false);
        // GameEntity_o::Spawn logs an error and returns when entityData is null, so even an empty
        // record is needed for the member to become active.
        Add<formationtest::BonusMember_o>(prefab)->entityData = vo::New<EntityData_o>();
        return prefab;
    }
    // A spawner of count members over the prefab, opened at angle 0,
    // radius 2.7, depth 0, its angle curve a full turn over the formation.
    FormationSpawner_o* Open(GameObject_o* prefab, int32_t count, float interval = 0.2f)
    {
        FormationSpawner_o* spawner = Woken<FormationSpawner_o>("Formation", [&](FormationSpawner_o* s) {
            s->memberPrefab = prefab;
            s->memberCount = count;
            s->spawnInterval = interval;
            s->angleCurve = FormationLinear();
        });
        PopupArgs_o* args = vo::New<PopupArgs_o>();
        // The record's x and z stay 0, and its x takes the place of the spawner's default
        // baseAngle of 270, so the expected angles count from 0.
        args->speed = 5.0f;
        args->y = 2.7f;
        spawner->Open(0, args);
        return spawner;
    }
    // Lists the spawner's children in child order. The tests take that for spawn order, so element
    // k is expected to be the member with chainSlot k.
    std::vector<GameEntity_o*> Members(FormationSpawner_o* spawner)
    {
        std::vector<GameEntity_o*> members;
        DorodEngine::Transform_o* c = spawner->get_transform();
        for (int32_t i = 0; i < c->get_childCount(); ++i)
            members.push_back(DorodEngine::GameObject_GetComponentOf<GameEntity_o>(c->GetChild(i)->get_gameObject()));
        return members;
    }
};

TEST_F(FormationSpawnerTest, TwelveMembersComeAtTheirIntervalOnTheirCurveInOneChain)
{
    // A clock and interval exact in binary (a quarter second, four frames).
    FormationSpawner_o* spawner = Open(MemberPrefab("Member"), 12, 0.25f);
    // Fetched while the spawner is open; after the close only the engine's liveness test on the
    // object is asked, not the component.
    GameObject_o* spawnerObject = spawner->get_gameObject();
    // The field defaults to 1 second, which at 0.0625 seconds a frame would put the first member
    // 16 frames later than the totals below expect.
    EXPECT_FLOAT_EQ(spawner->startDelay, 0.0f);
    std::vector<int32_t> totals;
    // Member 12 is due on frame 44 (44 / 4 + 1 = 12); the frames up to 47 show that the total then
    // stays at 12.
    for (int frame = 0; frame < 48; ++frame)
    {
        Frame(0.0625f);
        totals.push_back(spawner->spawnedTotal);
    }
    // One on the first frame, then one every 4 frames.
    for (int frame = 0; frame < 48; ++frame)
        EXPECT_EQ(totals[static_cast<size_t>(frame)], std::min(12, frame / 4 + 1)) << frame;
    std::vector<GameEntity_o*> members = Members(spawner);
    ASSERT_EQ(members.size(), 12u);
    for (size_t k = 0; k < members.size(); ++k)
    {
        EXPECT_EQ(members[k]->chainSlot, static_cast<int32_t>(k));
        // t = k / 12 of a full turn from angle 0.
        EXPECT_NEAR(members[k]->position.angle, GameUtil_o::NormalizeAngle(30.0f * static_cast<float>(k)), 1e-3f);
        EXPECT_FLOAT_EQ(members[k]->angularSpeed, 5.0f) << "angularSpeed 0 + the opened speed";
        EXPECT_EQ(members[k]->get_ChainHead(), members[0]);
        EXPECT_EQ(members[k]->get_ChainIndex(), static_cast<int32_t>(k)) << "chained in spawn order";
    }
    // All killed: the last end pays the bonus once, then the spawner closes.
    for (GameEntity_o* m : members)
    {
        // Checked before each end, so the single bonus can only come from the twelfth one and not
        // from an earlier member.
        EXPECT_EQ(formationtest::g_Bonuses, 0);
        m->Finish();
    }
    EXPECT_EQ(formationtest::g_Bonuses, 1);
    // The bonus is paid inside the last Finish, but the close runs through the spawner's own ticks
    // and so needs frames.
    Frames(3, 0.05f);
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(spawnerObject) && spawnerObject->get_activeSelf())
        << "closed once every member ended";
}

TEST_F(FormationSpawnerTest, OneMemberLeavingCancelsTheBonus)
{
    // The first, a middle and the last member. With 11 the leaver is itself the end that completes
    // the count, after eleven kills.
    for (int leaver : {0, 5, 11})
    {
        formationtest::g_Bonuses = 0;
        FormationSpawner_o* spawner = Open(MemberPrefab("Member"), 12, 0.0f);
        Frame(0.05f);
        std::vector<GameEntity_o*> members = Members(spawner);
        ASSERT_EQ(members.size(), 12u) << "an interval of 0 spawns all at once";
        for (size_t k = 0; k < members.size(); ++k)
            if (static_cast<int>(k) == leaver)
                members[k]->Leave();
            else
                members[k]->Finish();
        EXPECT_EQ(formationtest::g_Bonuses, 0) << leaver;
        // Gives this round's spawner time to close before the next round opens another.
        Frames(3, 0.05f);
    }
}

TEST_F(FormationSpawnerTest, FormationWithoutAMemberPrefabSaysSoAndCloses)
{
    // Set up before Open, so an error logged as early as the opening is caught too.
    LogCapture log;
    FormationSpawner_o* spawner = Open(nullptr, 12, 0.0f);
    GameObject_o* go = spawner->get_gameObject();
    Frames(4, 0.05f);
    EXPECT_TRUE(log.Contains(LogType_Error,
                             "FormationSpawner: Formation has no member prefab to spawn; it closes without members"));
    EXPECT_FALSE(DorodEngine::Object_o::op_Implicit(go) && go->get_activeSelf());
}

TEST_F(FormationSpawnerTest, RefillReplacesEndedMembersUntilStopped)
{
    FormationSpawner_o* spawner = Open(MemberPrefab("Member"), 3, 0.0f);
    spawner->refill = true;
    Frame(0.05f);
    ASSERT_EQ(spawner->get_LiveCount(), 3);
    // The live count goes 3, 2, 3 while the total, which never falls, goes from 3 to 3 + 1 = 4.
    Members(spawner)[1]->Leave();
    Frames(2, 0.05f);
    EXPECT_EQ(spawner->spawnedTotal, 4);
    EXPECT_EQ(spawner->get_LiveCount(), 3);
    spawner->StopSpawning();
    Frame(0.05f);
    // Leave does not check whether the member has already ended, so those no longer alive are
    // skipped.
    for (GameEntity_o* m : Members(spawner))
        if (m->get_IsAlive())
            m->Leave();
    // Were refill still at work, these three ends would lift the total from 4 to 7.
    Frames(2, 0.05f);
    Frames(2, 0.05f);
    EXPECT_EQ(spawner->spawnedTotal, 4) << "nothing more after the stop";
}

TEST_F(FormationSpawnerTest, PrefabListCyclesMembersAndPrewarmsEachPoolWithItsShare)
{
    GameObject_o* a = MemberPrefab("A");
    GameObject_o* b = MemberPrefab("B");
    GameObject_o* c = MemberPrefab("C");
    GameObject_o* carrier = MakeObject("Carrier", nullptr, false);
    PrefabList_o* list = Add<PrefabList_o>(carrier);
    list->prefabs = vo::Array<GameObject_o*>::New(3);
    list->prefabs->At(0) = a;
    list->prefabs->At(1) = b;
    list->prefabs->At(2) = a;
    FormationSpawner_o* spawner = Open(carrier, 5, 0.0f);
    // Read before the first frame, so the counts come from prewarming. Five members over A, B, A
    // take elements 0, 1, 2, 0, 1, which makes three of A and two of B.
    EXPECT_EQ(m_Pool->GetTotalCount(a), 3);
    EXPECT_EQ(m_Pool->GetTotalCount(b), 2);
    // A stands in the list twice but is held once: holders count by prefab, not by list element.
    EXPECT_EQ(m_Pool->FindPool(a)->HolderCount(), 1);
    Frame(0.05f);
    std::string names;
    for (GameEntity_o* m : Members(spawner))
        names += votesting::Utf8(m->get_name()).substr(0, 1);
    EXPECT_EQ(names, "ABAAB");
    EXPECT_EQ(m_Pool->GetTotalCount(a), 3) << "the prewarmed clones served";
    // Disabling the object runs the spawner's OnDisable, which has to give back the hold on every
    // pool.
    spawner->get_gameObject()->SetActive(false);
    EXPECT_EQ(m_Pool->FindPool(a)->HolderCount(), 0);
    EXPECT_EQ(m_Pool->FindPool(b)->HolderCount(), 0);

    // Every list of 1 to 5 of three prefabs, for 0 to 20 members: each prefab
    // once, with the members k for which element k mod n is it.
    GameObject_o* alphabet[] = {a, b, c};
    // Bound by method name and parameter count, so renaming Record or changing its parameters
    // breaks this lookup.
    PoolCountAction_o* record = PoolCountAction_o::New(
        vo::New<formationtest::CountProbe_o>(), vo::ClassGetMethod(formationtest::CountProbe_o::vo_Class(), "Record", 2));
    for (int32_t n = 1; n <= 5; ++n)
    {
        // There are 3 to the power n lists of length n, 243 for n = 5; over all lengths that makes
        // 363 lists with 21 member counts each.
        int32_t combos = 1;
        for (int32_t i = 0; i < n; ++i)
            combos *= 3;
        for (int32_t code = 0; code < combos; ++code)
        {
            list->prefabs = vo::Array<GameObject_o*>::New(static_cast<intptr_t>(n));
            // Reads code as a base 3 number, lowest digit first: code 5 with n = 2 gives 5 % 3 = 2
            // and then 1, the list C, B.
            for (int32_t i = 0, rest = code; i < n; ++i, rest /= 3)
                list->prefabs->At(static_cast<uintptr_t>(i)) = alphabet[rest % 3];
            // Starts at 0, where no call may come, and includes counts below n, where prefabs
            // found only in the unused tail of the list must not be reported.
            for (int32_t members = 0; members <= 20; ++members)
            {
                std::map<GameObject_o*, int32_t> expected;
                for (int32_t k = 0; k < members; ++k)
                    ++expected[list->prefabs->At(static_cast<uintptr_t>(k % n))];
                spawner->memberCount = members;
                formationtest::g_Counts.clear();
                spawner->ForEachMemberPrefab(record);
                std::map<GameObject_o*, int32_t> got;
                for (const auto& [prefab, count] : formationtest::g_Counts)
                {
                    EXPECT_EQ(got.count(prefab), 0u) << "each prefab once";
                    got[prefab] = count;
                }
                ASSERT_EQ(got, expected) << "list " << code << " of " << n << ", " << members << " members";
            }
        }
    }
}
} // namespace
