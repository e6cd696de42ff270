// The fly-away's flight, the arc line's points and hiding, the arc shield's
// trigger guard and its opening and closing, the depth approach with its
// hits and hops, and the transform follower, on a stepped clock; the sprite
// skin builder's skin.
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Effects/FlyAwayAndArcs.h"
#include "Managed/Game/Effects/SmallBehaviours.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Hud/CloudSyncDebugPanel.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/Game/Weapons/Testing/ShotCallWeapon.h"
#include "Managed/SkeletalAnimation/Components/SkeletonAnimation.h"
#include "Managed/SkeletalAnimation/Core/AtlasPage.h"
#include "Managed/SkeletalAnimation/Core/AtlasRegion.h"
#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/RegionAttachment.h"
#include "Managed/SkeletalAnimation/Core/SlotData.h"
#include "Managed/SkeletalAnimation/Core/Skin.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace arctest
{
// Shared by all CountingGun objects, so a test sets it to 0 before it counts.
int g_ArcShots = 0;

// The weapon: counts its calls.
VO_MANAGED_CLASS(CountingGun, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    INTERFACES(SpaceShooter::IWeapon_o),
    DOROD_SHOT_CALL_WEAPON_METHODS,
    CPP(bool Shoot(DorodEngine::GameObject_o* owner);));
DOROD_SHOT_CALL_WEAPON_FORWARDS(CountingGun_o)
bool CountingGun_o::Shoot(DorodEngine::GameObject_o*)
{
    ++g_ArcShots;
    return true;
}
} // namespace arctest
VO_DEFINE_TYPE(arctest::CountingGun_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

// A power of two, so it is exact in binary: 32 steps add up to one second without rounding, and
// checks at the edge of a time window stay reliable.
constexpr float kArcStep = 1.0f / 32.0f;

class FlyAwayAndArcsTest : public gametest::LevelsTest
{
};

// Flies one object to the end and compares the time, the final depth and the summed spin with the
// closed formulas.
TEST_F(FlyAwayAndArcsTest, FlyAwayReachesDepth100AfterAbout8SecondsSpinningAndSwitchesOff)
{
    GameObject_o* go = MakeObject("Debris");
    GameObject_o* pivot = MakeObject("Pivot", go);
    FlyAwayEffect_o* effect = Add<FlyAwayEffect_o>(go);
    effect->spinPivot = pivot->get_transform();
    effect->Launch();
    float spun = 0.0f;
    float previous = pivot->get_transform()->eulerAngles().z;
    int frames = 0;
    // The cap of 1000 frames, about 31 seconds, ends the loop if the object never switches off.
    while (go->get_activeSelf() && frames < 1000)
    {
        Frame(kArcStep);
        ++frames;
        const float z = pivot->get_transform()->eulerAngles().z;
        // Euler angles wrap at 360, so each frame's turn is taken forward modulo 360: from 350 to
        // 20 gives 390, then 30. This holds while a frame turns less than a full circle; the
        // fastest here is about 77 degrees.
        spun += std::fmod(z - previous + 720.0f, 360.0f);
        previous = z;
    }
    // z = 1.5 t^2 reaches 100 at sqrt(200 / 3) = 8.165 s; the spin is 100 x
    // the distance flown.
    EXPECT_NEAR(static_cast<float>(frames) * kArcStep, 8.165f, 2.0f * kArcStep);
    EXPECT_FALSE(go->get_activeSelf());
    // The last step may carry the object past 100, so the depth is only bounded from below.
    EXPECT_GE(go->get_transform()->position().z, 100.0f);
    // At 100 degrees a unit the total is about 10000 degrees, some 28 turns, so the tolerance of
    // 150 stands for 1.5 units of flight.
    EXPECT_NEAR(spun, 100.0f * go->get_transform()->position().z, 150.0f);
}

TEST_F(FlyAwayAndArcsTest, ArcLineRunsThroughItsParentsOriginAndHidesForEqualAngles)
{
    GameObject_o* parent = MakeObject("Shield");
    // Made inactive, so that ArcLine's Awake runs only after the line renderer is in place and can
    // find it. No edge collider is added, so Show also runs without one.
    GameObject_o* go = MakeObject("Arc", parent, false);
    DorodEngine::LineRenderer_o* line = Add<DorodEngine::LineRenderer_o>(go);
    Add<CollisionRelay_o>(go);
    ArcLine_o* arc = Add<ArcLine_o>(go);
    go->SetActive(true);
    // Awake hides the line until the first Show.
    EXPECT_FALSE(line->get_enabled());
    arc->Show(2.7f, 30.0f, -30.0f);
    EXPECT_TRUE(line->get_enabled());
    const Vector3_v centre = go->get_transform()->localPosition();
    EXPECT_NEAR(centre.y, 2.7f, 1e-5f);
    // Angles -60, -61, ... -119 about the centre (0, 2.7): in the parent's
    // frame the first at (1.35, 0.362), the 31st at the origin, the last at
    // 2.7 (cos -119, sin -119) + (0, 2.7).
    const struct
    {
        int32_t i;
        float x, y;
    } rows[] = {{0, 1.35f, 0.3617f}, {30, 0.0f, 0.0f}, {59, -1.309f, 0.3385f}};
    // The stored points are relative to the arc's own centre; adding the centre gives the parent's
    // frame that the rows are written in.
    for (const auto& row : rows)
    {
        const DorodEngine::Vector2_v p = arc->points->At(row.i);
        EXPECT_NEAR(p.x + centre.x, row.x, 1e-3f) << row.i;
        EXPECT_NEAR(p.y + centre.y, row.y, 1e-3f) << row.i;
    }
    arc->Show(2.7f, 10.0f, 10.0f);
    EXPECT_FALSE(line->get_enabled());
}

// Steps one shield through its whole cycle: idle, triggered, refused, opening, closing and at
// rest.
TEST_F(FlyAwayAndArcsTest, ShieldTriggersOnceASecondThenOpensAndCloses)
{
    // lastTriggerTime starts at 0, so a shield updated in the clock's first second would open
    // without a Trigger. 96 frames make 3 seconds, past both the opening and the closing window.
    Frames(96, kArcStep); // past the first seconds of the game clock
    GameObject_o* prefab = MakeObject("ArcPrefab", nullptr, false);
    GameObject_o* go = MakeObject("Shield");
    GameObject_o* owner = MakeObject("Owner");
    // Trigger looks for an entity link on the owner, and the entity is that link.
    GameEntity_o* link = AddEntity(owner);
    // Kept inactive until arcPrefab is set, because Awake reads the prefab once.
    ArcShield_o* shield = Add<ArcShield_o>(MakeObject("Holder", go, false));
    shield->arcPrefab = prefab;
    shield->get_gameObject()->SetActive(true);
    ASSERT_TRUE(Alive(shield->arc));
    EXPECT_EQ(shield->arc->get_transform()->parent(), shield->get_transform());
    Frame(kArcStep);
    EXPECT_FLOAT_EQ(shield->halfAngle, 0.0f);

    EXPECT_TRUE(shield->Trigger(owner));
    EXPECT_EQ(shield->arc->GetOwner(), link);
    Frame(kArcStep);
    // Only 1/32 of a second has passed since the accepted trigger.
    EXPECT_FALSE(shield->Trigger(owner));
    // Open by 200 a second for a second, then closed by 10 a second.
    Frames(31, kArcStep);
    // The frame before the refused trigger counts too: 32 frames of 6.25 degrees make 200, the
    // last of them at exactly one second, which still opens.
    EXPECT_NEAR(shield->halfAngle, 200.0f, 1e-3f);
    Frames(32, kArcStep);
    // Of these 32 frames 31 close by 0.3125 each, giving 190.3125. The last falls at exactly two
    // seconds, where Update already returns, hence a tolerance of one step.
    EXPECT_NEAR(shield->halfAngle, 190.0f, 10.0f * kArcStep + 1e-3f);
    const float rested = shield->halfAngle;
    Frames(32, kArcStep);
    EXPECT_FLOAT_EQ(shield->halfAngle, rested);
}

// Runs one entity through the approach, the stop at depth 1, a hop and a hit, each from where the
// last one left it.
TEST_F(FlyAwayAndArcsTest, DepthApproachComesUpTheTubeIsThrownBackByHitsAndHops)
{
    GameObject_o* go = MakeObject("Approacher", nullptr, false);
    GameEntity_o* entity = AddEntity(go);
    // Enough hit points for the entity to outlive the one point of damage at the end.
    entity->maxHitPoints = entity->hitPoints = 50;
    // The order is angle, radius, depth.
    entity->position = TubeCoord_v{45.0f, 2.7f, 25.45f};
    DepthApproach_o* approach = Add<DepthApproach_o>(go);
    go->SetActive(true);
    entity->Spawn();
    // 24.45 units at 10 a second.
    int frames = 0;
    while (entity->position.depth > 1.0f && frames < 1000)
    {
        Frame(kArcStep);
        ++frames;
    }
    // The loop sees the depth only once a frame, so the time may be up to one step late.
    EXPECT_NEAR(static_cast<float>(frames) * kArcStep, 2.445f, kArcStep);
    Frames(10, kArcStep);
    // Ten more frames leave the depth at exactly 1, so the approach stops there and does not drift
    // past.
    EXPECT_FLOAT_EQ(entity->position.depth, 1.0f);
    // A hop: away for 0.25 s (5 falling by 20 a second, 0.625 units), back at
    // full speed 0.75 s after it.
    approach->Hop();
    float deepest = 1.0f;
    // 24 frames are 0.75 seconds, the time the velocity needs to fall from 5 to -10 at 20 a
    // second.
    for (int i = 0; i < 24; ++i)
    {
        Frame(kArcStep);
        deepest = std::max(deepest, entity->position.depth);
    }
    // The rise is 5 x 5 / (2 x 20) = 0.625 above depth 1; the tolerance is one frame at the hop's
    // first speed.
    EXPECT_NEAR(deepest, 1.625f, 5.0f * kArcStep);
    EXPECT_FLOAT_EQ(approach->velocity, -10.0f);
    // A hit throws it back to the far end.
    entity->ApplyDamage(go, 1);
    EXPECT_NEAR(entity->position.depth, 25.446903f, 1e-4f);
    EXPECT_FLOAT_EQ(entity->position.radius, 2.7f);
}

TEST_F(FlyAwayAndArcsTest, FollowerTakesTheNamedObjectsForwardOrNothingWithoutIt)
{
    // Runs before any object named FollowTarget exists, so the search has nothing to find.
    TransformFollower_o* lonely = Add<TransformFollower_o>(MakeObject("Lonely"));
    Frame(kArcStep);
    EXPECT_EQ(lonely->target, nullptr);

    GameObject_o* target = MakeObject("FollowTarget");
    // Turned away from the default direction, so a follower that never turned would fail the
    // checks below.
    target->get_transform()->set_eulerAngles(Vector3_v{0.0f, 90.0f, 0.0f});
    TransformFollower_o* follower = Add<TransformFollower_o>(MakeObject("Follower"));
    Frame(kArcStep);
    const Vector3_v want = target->get_transform()->forward();
    const Vector3_v got = follower->get_transform()->forward();
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}
TEST_F(FlyAwayAndArcsTest, PeriodicBurstPlaysAfterItsFirstDelayThenEveryInterval)
{
    GameObject_o* spark = MakeObject("Spark", nullptr, false);
    BurstSpawner_o* burst = Add<BurstSpawner_o>(MakeObject("Burst", nullptr, false));
    burst->entries = vo::Array<BurstEntry_v>::New(1);
    // One spark for each play, so the pool's total can serve as the count of plays.
    burst->entries->At(0) = BurstEntry_v{spark, 1};
    GameObject_o* go = MakeObject("Periodic", nullptr, false);
    PeriodicBurst_o* periodic = Add<PeriodicBurst_o>(go);
    periodic->burst = burst;
    go->SetActive(true);
    // Quarter-second frames: played at 120 s, then every 30 s.
    const float dt = 0.25f;
    auto played = [&] { return m_Pool->GetTotalObjects(); };
    // 479 frames are 119.75 seconds, one frame short of the first delay; the next frame reaches
    // 120.
    Frames(479, dt);
    EXPECT_EQ(played(), 0);
    Frames(1, dt);
    EXPECT_EQ(played(), 1);
    // Again one frame short: 29.75 of the 30 seconds between plays.
    Frames(119, dt);
    EXPECT_EQ(played(), 1);
    Frames(1, dt);
    EXPECT_EQ(played(), 2);
    // Switched off and on: the first delay again.
    go->SetActive(false);
    go->SetActive(true);
    // 117.5 seconds after the restart. Had the 30 second interval gone on instead, more plays
    // would have been counted by now.
    Frames(470, dt);
    EXPECT_EQ(played(), 2);
    // Brings the total to 481 frames, or 120.25 seconds, one frame more than the delay needs.
    Frames(11, dt);
    EXPECT_EQ(played(), 3);
}

TEST_F(FlyAwayAndArcsTest, DebugOnlyComponentEnablesThePanelOnlyWithADebugSwitchOn)
{
    // No configuration, one with every switch off, one with logging on.
    const struct
    {
        bool config, logging, enabled;
    } rows[] = {{false, false, false}, {true, false, false}, {true, true, true}};
    for (const auto& row : rows)
    {
        GameConfig_o* config = nullptr;
        if (row.config)
        {
            config = Keep(DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>());
            config->logEnabled = row.logging;
        }
        // Written for each row, null included, so that no row sees the configuration of the one
        // before.
        GameConfig_o::vo_GetStatics()->s_Instance = config;
        GameObject_o* go = MakeObject("Debug Panel", nullptr, false);
        CloudSyncDebugPanel_o* panel = Add<CloudSyncDebugPanel_o>(go);
        // The panel starts in the opposite of the expected state, so a component that did nothing
        // would fail every row.
        panel->set_enabled(!row.enabled);
        Add<DebugOnlyComponent_o>(go);
        go->SetActive(true);
        EXPECT_EQ(panel->get_enabled(), row.enabled) << row.config << row.logging;
    }
}

// Follows a runner from spawn to a little past the path's end, checking its place at the start,
// the middle and the finish and counting the shots.
TEST_F(FlyAwayAndArcsTest, CurveRunnerRunsItsPathOnTheRimFiringUntilItEnds)
{
    // One second: from the far end to the rim plane, a quarter turn on.
    auto line = [](float from, float to) {
        auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
        // Both tangents equal the slope between the keys, which makes the curve a straight line:
        // half the time gives half the value.
        keys->At(0) = DorodEngine::Keyframe_v{0.0f, from, to - from, to - from};
        keys->At(1) = DorodEngine::Keyframe_v{1.0f, to, to - from, to - from};
        return vo::New<DorodEngine::AnimationCurve_o>(keys);
    };
    CurveUtil_o* path = Keep(vo::New<CurveUtil_o>());
    path->duration = 1.0f;
    path->depthCurve = line(0.0f, 1.0f);
    // In turns: 0.25 adds 90 degrees to the angle the entity spawned with.
    path->angleCurve = line(0.0f, 0.25f);
    // A curve without keys leaves the radius alone, so the 2.7 checked below is the one Begin
    // sets.
    path->radiusCurve = vo::New<DorodEngine::AnimationCurve_o>(vo::Array<DorodEngine::Keyframe_v>::New(0));
    GameObject_o* go = MakeObject("Runner", nullptr, false);
    GameEntity_o* entity = AddEntity(go);
    entity->maxHitPoints = entity->hitPoints = 5;
    // Radius 1 and depth 4 differ from what is expected after the spawn, so the checks show that
    // both were replaced.
    entity->position = TubeCoord_v{30.0f, 1.0f, 4.0f};
    GameObject_o* gun = MakeObject("Gun", go);
    Add<arctest::CountingGun_o>(gun);
    CurveRunner_o* runner = Add<CurveRunner_o>(go);
    runner->path = path;
    // Set before the object is activated, because Awake looks the weapon up only once.
    runner->weaponObject = gun;
    go->SetActive(true);
    arctest::g_ArcShots = 0;
    // The spawn event runs Begin and StartPath within this call, so the checks that follow need no
    // frame.
    entity->Spawn();
    EXPECT_FLOAT_EQ(entity->position.radius, 2.7f);
    EXPECT_NEAR(entity->position.angle, 30.0f, 1e-3f);
    EXPECT_NEAR(entity->position.depth, 16.964602f, 1e-3f);
    Frames(16, kArcStep);
    // 16 frames are half the path: 45 of the 90 degrees and half the depth.
    EXPECT_NEAR(entity->position.angle, 30.0f + 45.0f, 1e-2f);
    EXPECT_NEAR(entity->position.depth, 16.964602f * 0.5f, 1e-3f);
    // Four frames more than the path has left, to show that the firing stops with it.
    Frames(20, kArcStep);
    // Finished after 32 frames: it fired on each and stays at the path's end.
    EXPECT_EQ(arctest::g_ArcShots, 32);
    EXPECT_NEAR(entity->position.angle, 120.0f, 1e-2f);
    EXPECT_NEAR(entity->position.depth, 0.0f, 1e-3f);
}
} // namespace

namespace
{
using namespace SpaceShooter;

// Builds a skin from four entries, the third of them missing, and checks which attachments it
// holds, under which slots, and which shader draws them.
TEST_F(FlyAwayAndArcsTest, SpriteSkinBuilderDressesItsSkeletonUpToTheFirstMissingEntry)
{
    using namespace SkeletalAnimation;
    SkeletonData_o* data = vo::New<SkeletonData_o>();
    BoneData_o* root = vo::New<BoneData_o>(vo::StringNew("root"), nullptr);
    data->bones->Add(root);
    // The order of adding sets the slot index used below: hull is 0, gun is 1.
    data->slots->Add(vo::New<SlotData_o>(vo::StringNew("hull"), root));
    data->slots->Add(vo::New<SlotData_o>(vo::StringNew("gun"), root));
    DorodEngine::GameObject_o* go = MakeObject("Dressed", nullptr, false);
    SkeletonAnimation_o* animation = nullptr;
    {
        LogCapture quiet; // without a data asset the renderer says it stays inert
        animation = Add<SkeletonAnimation_o>(go);
    }
    ASSERT_NE(animation, nullptr);
    Skeleton_o* skeleton = vo::New<Skeleton_o>(data);

    ::Shader* shader = static_cast<::Shader*>(
        Object::Produce(TypeOf<::Shader>(), TypeOf<::Shader>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    ::Material* nativeMaterial = ::Material::CreateMaterial(shader, 0);
    // Wide enough for two 8 x 8 sprites side by side, the flag at x 0 and the plate at x 8.
    auto* texture = vo::New<DorodEngine::Texture2D_o>(16, 8);
    auto sprite = [&](float x, const char* name) {
        DorodEngine::Rect_v rect{};
        rect.set_x(x);
        rect.set_width(8.0f);
        rect.set_height(8.0f);
        DorodEngine::Sprite_o* s = DorodEngine::Sprite_o::Create(texture, rect, DorodEngine::Vector2_v{0.5f, 0.5f});
        s->set_name(vo::StringNew(name));
        return s;
    };
    DorodEngine::Sprite_o* flag = sprite(0.0f, "flag sprite");
    DorodEngine::Sprite_o* plate = sprite(8.0f, "plate sprite");
    auto entry = [](DorodEngine::Sprite_o* s, const char* slot, const char* name) {
        auto* e = vo::New<SpriteSkinEntry_o>();
        e->sprite = s;
        e->slotName = vo::StringNew(slot);
        e->attachmentName = vo::StringNew(name);
        return e;
    };
    SpriteSkinBuilder_o* builder = Add<SpriteSkinBuilder_o>(go);
    builder->material = static_cast<DorodEngine::Material_o*>(GetOrCreateScriptingWrapper(nativeMaterial));
    // Index 2 is never filled and stays null; that is the missing entry.
    builder->entries = SpriteSkinEntries::New(4);
    builder->entries->At(0) = entry(flag, "gun", "flag");
    builder->entries->At(1) = entry(plate, "hull", "plate");
    builder->entries->At(3) = entry(plate, "hull", "late"); // after the missing one: never added
    {
        LogCapture quiet;
        go->SetActive(true);
    }
    animation->skeleton = skeleton; // awake cleared it, having no data asset
    Frame(kArcStep);

    Skin_o* skin = builder->skin;
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skeleton->skin, skin) << "the skeleton wears the new skin";
    EXPECT_TRUE(vo::StringTextEquals(skin->name, vo::StringNew("SpriteSkin")));
    auto* flagAttachment = vo::As<RegionAttachment_o>(skin->GetAttachment(1, vo::StringNew("flag")));
    auto* plateAttachment = vo::As<RegionAttachment_o>(skin->GetAttachment(0, vo::StringNew("plate")));
    ASSERT_NE(flagAttachment, nullptr);
    ASSERT_NE(plateAttachment, nullptr);
    // This entry has the same sprite and slot as the plate, so only its place after the gap can
    // have kept it out.
    EXPECT_EQ(skin->GetAttachment(0, vo::StringNew("late")), nullptr);
    EXPECT_EQ(skin->GetAttachment(0, vo::StringNew("flag")), nullptr) << "each under its own slot";
    // Drawn with the builder's material's shader (one page for the texture).
    auto* page = static_cast<AtlasRegion_o*>(flagAttachment->rendererObject)->page;
    // Both sprites are cut from one texture, so their regions must share a single page.
    EXPECT_EQ(page, static_cast<AtlasRegion_o*>(plateAttachment->rendererObject)->page);
    auto* drawn = static_cast<DorodEngine::Material_o*>(page->rendererObject);
    ASSERT_NE(drawn, nullptr);
    // Compares the native shader behind the managed object, since that is what the test created.
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(drawn->get_shader()), shader);

    // Destroyed by hand, users before what they use: the sprites before their texture, the
    // materials before the shader. The drawn material is a separate object from nativeMaterial, so
    // each is destroyed once.
    DestroySingleObject(static_cast<::Object*>(GetCachedPtrFromScriptingWrapper(drawn)));
    DestroySingleObject(static_cast<::Object*>(GetCachedPtrFromScriptingWrapper(flag)));
    DestroySingleObject(static_cast<::Object*>(GetCachedPtrFromScriptingWrapper(plate)));
    DestroySingleObject(static_cast<::Object*>(GetCachedPtrFromScriptingWrapper(texture)));
    DestroySingleObject(nativeMaterial);
    DestroySingleObject(shader);
}
} // namespace
