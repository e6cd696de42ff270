// The star shooter and its ring mines: the volleys' spokes by beat, the
// weapon's rate holding back all but the first spoke, the fan, the timers'
// rhythm with the mine triple, and the mines' flight, rest and fuse.
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/StarShooter.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Weapons/DepthShots.h"
#include "Managed/Game/Weapons/Testing/ShotCallWeapon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace startest
{
// Filled in the order the clones are enabled. SetUp empties it and ShotAngles drains it; the
// pointers are borrowed, since the objects belong to the scene or the pool.
std::vector<DorodEngine::GameObject_o*> g_Spawned;
int32_t g_Runs = 0;

// On a prefab: notes each clone the pool hands out.
VO_MANAGED_CLASS(SpawnProbe, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    METHOD(Private, void, OnEnable, ()));
void SpawnProbe_o::OnEnable()
{
    g_Spawned.push_back(get_gameObject());
}

// Stands in for a real weapon behind IWeapon: it fires nothing, and each Shoot adds one to g_Runs
// and reports success. A mine given one as its action source therefore shows in g_Runs how often
// its fuse went off.
VO_MANAGED_CLASS(CountingAction, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    INTERFACES(SpaceShooter::IWeapon_o),
    DOROD_SHOT_CALL_WEAPON_METHODS,
    CPP(bool Shoot(DorodEngine::GameObject_o* owner);));
DOROD_SHOT_CALL_WEAPON_FORWARDS(CountingAction_o)
bool CountingAction_o::Shoot(DorodEngine::GameObject_o*)
{
    ++g_Runs;
    return true;
}
} // namespace startest
VO_DEFINE_TYPE(startest::SpawnProbe_o);
VO_DEFINE_TYPE(startest::CountingAction_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

class StarShooterTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        gametest::LevelsTest::SetUp();
        // The two globals outlive a single test, so they are reset here; otherwise one test's
        // shots and runs would count in the next.
        startest::g_Spawned.clear();
        startest::g_Runs = 0;
    }
    GameObject_o* Prefab(const char* name)
    {
        GameObject_o* prefab = MakeObject(name, nullptr, false);
        Add<startest::SpawnProbe_o>(prefab);
        return prefab;
    }
    StarShooter_o* MakeStar(float fireRate)
    {
        // The object is built inactive and switched on at the end, so the weapon's rate and the
        // star's weapon field are in place before the components wake.
        GameObject_o* go = MakeObject("Star", nullptr, false);
        Add<GameEntity_o>(go);
        GameObject_o* gun = MakeObject("Gun", go);
        RatedShotEmitter_o* weapon = Add<RatedShotEmitter_o>(gun);
        weapon->shotPrefab = Prefab("Shot");
        weapon->fireRate = fireRate;
        // Puts the last shot far in the past, so that the rate does not hold back the first shot
        // of a test.
        weapon->lastFireTime = -100.0f;
        StarShooter_o* star = Add<StarShooter_o>(go);
        star->weapon = weapon;
        go->SetActive(true);
        return star;
    }
    // The z angles of the shots spawned so far.
    static std::vector<float> ShotAngles()
    {
        // Each call returns just the shots since the previous call, in firing order. Angles are
        // read now, not at spawn time, and the list is emptied afterwards, so a test that still
        // needs the objects must copy g_Spawned first.
        std::vector<float> angles;
        for (GameObject_o* shot : startest::g_Spawned)
            angles.push_back(shot->get_transform()->eulerAngles().z);
        startest::g_Spawned.clear();
        return angles;
    }
    static void ExpectAngles(const std::vector<float>& got, const std::vector<float>& want, const char* what)
    {
        // The sizes must agree before want is indexed by got's length. A failed ASSERT leaves only
        // this helper; the calling test runs on.
        ASSERT_EQ(got.size(), want.size()) << what;
        // Angles are compared around the circle, so 359.995 and 0 count as 0.005 apart and not as
        // nearly a full turn.
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(DorodEngine::Mathf_v::DeltaAngle(got[i], want[i]), 0.0f, 1e-2f) << what << " " << i;
    }
    RingMine_o* MakeMine(Vector3_v at, float angle)
    {
        GameObject_o* go = MakeObject("Mine", nullptr, false);
        GameObject_o* fuse = MakeObject("Fuse", go);
        Add<startest::CountingAction_o>(fuse);
        RingMine_o* mine = Add<RingMine_o>(go);
        mine->actionSource = fuse;
        go->SetActive(true);
        mine->get_transform()->set_position(at);
        mine->SetDirection(angle);
        return mine;
    }
};

TEST_F(StarShooterTest, BeatsFireStarsAndFansSpreadEvenly)
{
    // A rate of 0 lets every shot of a volley through, so whole stars can be checked. The frame
    // that follows gives the star its start, after which its entity sits at angle 270 and radius
    // 0.1.
    StarShooter_o* star = MakeStar(0.0f);
    Frame(0.01f);
    EXPECT_FLOAT_EQ(star->entity->position.angle, 270.0f);
    EXPECT_FLOAT_EQ(star->entity->position.radius, 0.1f);
    // Six shots in steps of 72 degrees: 90, 162, 234, 306, then 378 read as 18 and 450 read as 90.
    // The sixth repeats the first spoke. The star below is the same one turned by 30 degrees.
    const std::vector<float> at90 = {90, 162, 234, 306, 18, 90};
    const std::vector<float> at120 = {120, 192, 264, 336, 48, 120};
    const struct
    {
        int32_t beat;
        // A null spokes pointer marks a beat that must stay silent; the loop turns it into an
        // empty list, so stray shots fail the size check.
        const std::vector<float>* spokes;
    } rows[] = {{0, &at90}, {2, &at90}, {3, nullptr}, {4, nullptr}, {5, &at120}, {7, &at120}, {8, nullptr}, {9, nullptr}};
    for (const auto& row : rows)
    {
        star->OnStarBeat(row.beat);
        ExpectAngles(ShotAngles(), row.spokes != nullptr ? *row.spokes : std::vector<float>{}, "beat");
    }
    // Three shots over 60 degrees are 60 / 2 = 30 apart and centred on 90, giving 60, 90 and 120.
    star->FireFan(3, 90.0f, 60.0f);
    ExpectAngles(ShotAngles(), {60, 90, 120}, "fan of 3");
    // Counts of 1 and 0 each fire one shot at the centre, so the two calls together leave two
    // shots at 45.
    star->FireFan(1, 45.0f, 60.0f);
    star->FireFan(0, 45.0f, 60.0f);
    ExpectAngles(ShotAngles(), {45, 45}, "fans below 2: the centre");
}

TEST_F(StarShooterTest, AWeaponWithARateFiresOnlyTheFirstSpoke)
{
    // Two shots a second means half a second between shots. The first spoke of a volley uses up
    // the allowance, and the spokes after it in the same beat are refused.
    StarShooter_o* star = MakeStar(2.0f);
    Frame(0.01f);
    star->starTimer->Stop(); // the beats are called here
    star->OnStarBeat(0);
    ExpectAngles(ShotAngles(), {90}, "rate 2");
    Frame(0.2f);
    star->OnStarBeat(5);
    EXPECT_TRUE(ShotAngles().empty()) << "0.2 s later: still held";
    // 0.2 + 0.31 = 0.51 s since the shot that got through, just past the half second. The refused
    // beat in between must not have restarted the wait.
    Frame(0.31f);
    star->OnStarBeat(5);
    ExpectAngles(ShotAngles(), {120}, "half a second on");
}

// Tube shots leave along their spokes: 0.1 s at speed 100 (percent of the
// orbit's 16.964602 units a second) is 1.6964602 units out from the star.
TEST_F(StarShooterTest, TubeShotsFlyOutAlongTheirSpokes)
{
    StarShooter_o* star = MakeStar(0.0f);
    // The projectile goes on the prefab before the first shot, so that each clone carries it and
    // flies.
    Add<DepthProjectile_o>(star->weapon->shotPrefab);
    Frame(0.01f);
    star->starTimer->Stop();
    const Vector3_v from = star->weapon->get_transform()->position();
    star->OnStarBeat(0);
    // Copied before ShotAngles empties the list, because the positions are read after the shots
    // have flown.
    std::vector<GameObject_o*> shots = startest::g_Spawned;
    ExpectAngles(ShotAngles(), {90, 162, 234, 306, 18, 90}, "the spokes");
    Frame(0.1f);
    const float spokes[] = {90, 162, 234, 306, 18};
    // Five spokes are enough: the sixth shot shares the first one's direction. For the spoke at 90
    // degrees the expected offset is (0, 1.6964602).
    for (size_t i = 0; i < 5; ++i)
    {
        const Vector3_v at = shots[i]->get_transform()->position();
        const float radians = spokes[i] * 0.017453292f;
        EXPECT_NEAR(at.x - from.x, 1.6964602f * std::cos(radians), 1e-3f) << spokes[i];
        EXPECT_NEAR(at.y - from.y, 1.6964602f * std::sin(radians), 1e-3f) << spokes[i];
    }
}

TEST_F(StarShooterTest, TimersGiveSixVolleysACycleAndOneMineTriple)
{
    StarShooter_o* star = MakeStar(0.0f);
    GameObject_o* root = MakeObject("Root");
    // The star hangs under a root of its own, so its mines can be found among the root's children.
    star->get_transform()->set_parent(root->get_transform());
    GameObject_o* minePrefab = MakeObject("MinePrefab", nullptr, false);
    Add<RingMine_o>(minePrefab);
    star->minePrefab = minePrefab;
    std::vector<RingMine_o*> mines;
    size_t shots = 0;
    for (int32_t i = 0; i < 62; ++i) // 3.1 s: ten beats of 0.3 s
    {
        Frame(0.05f);
        shots += ShotAngles().size();
    }
    // Six of the ten beats fire, with six shots each: 36.
    EXPECT_EQ(shots, 36u);
    // Ten more seconds pass, so a second mine triple would show up in the count below.
    Frames(200, 0.05f);
    // The mines are the RingMine clones under the root.
    for (int32_t c = 0; c < root->get_transform()->get_childCount(); ++c)
        if (RingMine_o* m = DorodEngine::GameObject_GetComponentOf<RingMine_o>(
                root->get_transform()->GetChild(c)->get_gameObject()))
            mines.push_back(m);
    ASSERT_EQ(mines.size(), 3u) << "once, under the entity's parent";
    const float angles[] = {90.0f, 210.0f, 330.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        // The targets lie 120 degrees apart on a circle of radius 2.7: 90 gives (0, 2.7), 210
        // about (-2.34, -1.35) and 330 about (2.34, -1.35).
        const float rad = angles[i] * 3.14159265f / 180.0f;
        EXPECT_NEAR(mines[i]->target.x, 2.7f * std::cos(rad), 1e-4f) << i;
        EXPECT_NEAR(mines[i]->target.y, 2.7f * std::sin(rad), 1e-4f) << i;
    }
}

TEST_F(StarShooterTest, AMineFliesToItsTargetAndRests)
{
    RingMine_o* mine = MakeMine(Vector3_v{0.0f, 0.0f, 0.0f}, 90.0f);
    Frames(10, 0.1f);
    EXPECT_NEAR(mine->get_transform()->position().y, 1.0f, 1e-3f) << "1 unit a second";
    // After 4 s in all, an unchecked flight at 1 unit a second would have reached y = 4, so 2.7
    // shows that the mine stops at its target.
    Frames(30, 0.1f);
    const Vector3_v at = mine->get_transform()->position();
    EXPECT_NEAR(at.x, 0.0f, 1e-4f);
    EXPECT_NEAR(at.y, 2.7f, 1e-4f);
    EXPECT_EQ(startest::g_Runs, 0) << "no ship, no fuse";
}

TEST_F(StarShooterTest, AShipWithinHalfTheWindowArmsTheFuseAgainAndAgain)
{
    UseRegistry();
    const struct
    {
        float shipAngle;
        int32_t runs;
    } rows[] = {{94.0f, 2}, {86.0f, 2}, {96.0f, 0}, {84.0f, 0}};
    // The mine sits at 90 degrees. Ships 4 degrees off on either side set off the fuse and ships 6
    // degrees off do not, which places half the window between 4 and 6.
    for (const auto& row : rows)
    {
        startest::g_Runs = 0;
        GameUnit_o* unit = MakeUnit(0, row.shipAngle);
        RingMine_o* mine = MakeMine(Vector3_v{0.0f, 2.7f, 0.0f}, 90.0f);
        Frames(52, 0.1f); // 5.2 s: fuses at 2.5 and 5 s
        EXPECT_EQ(startest::g_Runs, row.runs) << row.shipAngle;
        // Both objects go at once, so the next row has one ship and one mine and no leftover can
        // add to its count.
        DorodEngine::Object_o::DestroyImmediate(mine->get_gameObject());
        DorodEngine::Object_o::DestroyImmediate(unit->get_gameObject());
    }
}
} // namespace
