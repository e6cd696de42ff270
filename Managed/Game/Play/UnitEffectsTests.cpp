// The unit's effect drivers and attack patterns: a triggered effect that
// runs exactly while triggered every frame, the relay of a weapon's begin,
// hit and end, the hit dropper, and the twin and cycling emitter patterns'
// firing by frame (at 1/8 s frames, so that whole seconds are exact).
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Play/EmitterPatterns.h"
#include "Managed/Game/Play/UnitEffects.h"
#include "Managed/Game/Weapons/Testing/ShotCallWeapon.h"

#include <gtest/gtest.h>

#include <string>

namespace effecttest
{
// An effect that counts its begins and ends and carries a value.
VO_MANAGED_CLASS(CountingEffect, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    INTERFACES(SpaceShooter::IUnitEffect_o, SpaceShooter::IEffectValue_o),
    FIELD(Public, int32_t, begins),
    FIELD(Public, int32_t, ends),
    FIELD(Public, float, value),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, at),
    METHOD(Public, void, Begin, (DorodEngine::Transform_o * where)),
    METHOD(Public, void, End, ()),
    METHOD(Public, float, Get, ()),
    METHOD(Public, void, Set, (float v)));
void CountingEffect_o::Begin(DorodEngine::Transform_o* where)
{
    ++begins;
    // Kept so that the tests can check whose transform the effect was begun with.
    at = where;
}
void CountingEffect_o::End()
{
    ++ends;
}
float CountingEffect_o::Get()
{
    return value;
}
void CountingEffect_o::Set(float v)
{
    value = v;
}

// A firing point that records the frames it fired in.
VO_MANAGED_CLASS(FrameGun, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    INTERFACES(SpaceShooter::IWeapon_o),
    FIELD(Public | NonSerialized, int32_t, fires),
    DOROD_SHOT_CALL_WEAPON_METHODS,
    CPP(bool Shoot(DorodEngine::GameObject_o* owner);));
DOROD_SHOT_CALL_WEAPON_FORWARDS(FrameGun_o)
bool FrameGun_o::Shoot(DorodEngine::GameObject_o*)
{
    // A running total; the tests compare it before and after a frame to learn whether the gun
    // fired in it.
    ++fires;
    return true;
}
} // namespace effecttest
VO_DEFINE_TYPE(effecttest::CountingEffect_o);
VO_DEFINE_TYPE(effecttest::FrameGun_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;
using effecttest::CountingEffect_o;
using effecttest::FrameGun_o;

// Eight of these add up to exactly 1.0 in binary floating point. A step such as 0.1 is rounded, so
// its sums could pass a time limit one frame early or late and shift the expected patterns.
constexpr float kEffectFrame = 0.125f;

// Gives each test a spawn root, an effect prefab that counts its calls, and guns that count their
// shots. The tests then advance the level frame by frame and compare the counters.
class UnitEffectsTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        LevelsTest::SetUp();
        // A fatal failure in the base SetUp doesn't stop this function by itself; the director
        // below needs a level that was fully set up.
        if (HasFatalFailure())
            return;
        // Without a configuration the director makes no spawn root.
        SpaceShooter::GameDirector_o* director = SpaceShooter::Singleton<SpaceShooter::GameDirector_o>::get_Instance();
        if (!DorodEngine::Object_o::op_Implicit(director->get_SpawnRoot()))
            director->spawnRoot = MakeObject("Spawned")->get_transform();
    }
    GameObject_o* EffectPrefab()
    {
        GameObject_o* prefab = MakeObject("Effect", nullptr, false);
        Add<CountingEffect_o>(prefab);
        return prefab;
    }
    // The gun is made as a child of the pattern's object, which is why destroying that object also
    // clears its guns away.
    FrameGun_o* Gun(const char* name, GameObject_o* parent)
    {
        return Add<FrameGun_o>(MakeObject(name, parent));
    }
};

TEST_F(UnitEffectsTest, ATriggeredEffectRunsExactlyWhileTriggeredEveryFrame)
{
    auto* driver = Woken<TriggeredEffect_o>("Driver", [&](TriggeredEffect_o* t) { t->effectPrefab = EffectPrefab(); });
    Frame(kEffectFrame); // its start makes the copy
    // The driver holds its effect by the interface type; the cast gets back the test class with
    // its counters.
    auto* effect = reinterpret_cast<CountingEffect_o*>(driver->effect);
    ASSERT_NE(effect, nullptr);

    // Triggered before its update on frames 1 to 3 and 6.
    const struct
    {
        bool trigger;
        // Both are totals since the start, read after the frame. Frame 4 is the first without a
        // trigger and ends the effect, frame 5 must not end it again, and frame 6 begins it a
        // second time.
        int32_t begins, ends;
    } frames[] = {{true, 1, 0}, {true, 1, 0}, {true, 1, 0}, {false, 1, 1}, {false, 1, 1}, {true, 2, 1}, {false, 2, 2}};
    int n = 0;
    for (const auto& f : frames)
    {
        ++n;
        if (f.trigger)
        {
            // The call begins the effect at once; the Update inside the frame that follows only
            // uses up the pulse.
            EXPECT_TRUE(driver->Trigger());
        }
        Frame(kEffectFrame);
        EXPECT_EQ(effect->begins, f.begins) << "frame " << n;
        EXPECT_EQ(effect->ends, f.ends) << "frame " << n;
    }
    // The effect is begun with the driver's own transform, not with that of the copy it sits on.
    EXPECT_EQ(effect->at, driver->get_transform());

    // Continuous: it begins once and keeps running without triggers.
    driver->continuous = true;
    // The first of these frames begins the effect, raising the total from 2 to 3; the other three
    // must neither begin it again nor end it.
    Frames(4, kEffectFrame);
    EXPECT_EQ(effect->begins, 3);
    EXPECT_EQ(effect->ends, 2);
    driver->continuous = false;
    // The first frame ends the effect, because no pulse is left; the second shows that it isn't
    // ended twice.
    Frames(2, kEffectFrame);
    EXPECT_EQ(effect->ends, 3);
}

TEST_F(UnitEffectsTest, TheRelayPassesTheWeaponsBeginHitAndEndToItsEffectCopy)
{
    GameObject_o* prefab = EffectPrefab();
    ProjectileSource_o* source = nullptr;
    auto* relay = Woken<EffectRelay_o, ProjectileSource_o>("Gun", [&](EffectRelay_o* r) {
        r->effectPrefab = prefab;
        // The source is kept from inside the callback, so the test can raise its events itself
        // instead of firing a weapon.
        source = r->GetComponent<ProjectileSource_o>();
    });
    relay->get_transform()->set_position(Vector3_v{1.0f, 2.0f, 0.0f});
    Frame(kEffectFrame);
    ASSERT_NE(relay->effectInstance, nullptr);
    EXPECT_FALSE(relay->effectInstance->get_activeSelf()) << "made inactive";
    EXPECT_EQ(relay->effectInstance->get_transform()->get_parent(),
              Singleton<GameDirector_o>::get_Instance()->get_SpawnRoot());
    auto* effect = reinterpret_cast<CountingEffect_o*>(relay->effect);
    ASSERT_NE(effect, nullptr);

    source->RaiseBegin();
    // No frame is run in between: the relay's handlers act inside the raise call itself.
    EXPECT_EQ(effect->begins, 1);
    EXPECT_EQ(effect->at, relay->get_transform());

    GameObject_o* plain = MakeObject("Plain");
    GameObject_o* valued = MakeObject("Valued");
    // The hit object uses the same class as the copy, here only as the carrier of a value. The
    // relay reads 7.5 from it and sets it on the copy.
    Add<CountingEffect_o>(valued)->value = 7.5f;
    EXPECT_TRUE(source->RaiseHit(plain));
    EXPECT_EQ(effect->value, 0.0f) << "a hit without a value passes nothing";
    EXPECT_TRUE(source->RaiseHit(valued));
    EXPECT_EQ(effect->value, 7.5f);

    source->RaiseEnd();
    EXPECT_EQ(effect->ends, 1);

    // Kept before the relay is destroyed, since its field is no longer to be read afterwards.
    GameObject_o* copy = relay->effectInstance;
    Object_o::DestroyImmediate(relay);
    // The relay removes its copy with Destroy and not DestroyImmediate, so a frame is run before
    // the copy is checked.
    Frame(kEffectFrame);
    EXPECT_FALSE(Object_o::op_Implicit(copy)) << "the copy goes with the relay";
}

TEST_F(UnitEffectsTest, AHitDropsAnItemWhereTheHitObjectStands)
{
    GameObject_o* item = MakeObject("Item", nullptr, false);
    ProjectileSource_o* source = nullptr;
    auto* dropper = Woken<HitDropper_o, ProjectileSource_o>("Gun", [&](HitDropper_o* d) {
        source = d->GetComponent<ProjectileSource_o>();
    });
    // The start adds the hit handler to the source; without this frame the hits below would reach
    // nobody.
    Frame(kEffectFrame);
    GameObject_o* hit = MakeObject("Hit");
    hit->get_transform()->set_position(Vector3_v{3.0f, -1.0f, 0.5f});
    EXPECT_FALSE(source->RaiseHit(hit)) << "no dropper: not handled";

    ItemDropper_o* drops = Add<ItemDropper_o>(MakeObject("Drops"));
    drops->itemPrefab = item;
    // Set after the start on purpose: the handler reads the field on each hit, so a dropper
    // assigned late still counts.
    dropper->drops = drops;
    EXPECT_FALSE(source->RaiseHit(nullptr)) << "nothing hit: no drop";
    EXPECT_TRUE(source->RaiseHit(hit));
    GameObject_o* dropped = GameObject_o::Find(vo::StringNew("Item(Clone)"));
    ASSERT_NE(dropped, nullptr);
    const Vector3_v p = dropped->get_transform()->position();
    // The three coordinates differ from each other and from zero, so a swapped axis or a drop left
    // at the origin would show.
    EXPECT_EQ(p.x, 3.0f);
    EXPECT_EQ(p.y, -1.0f);
    EXPECT_EQ(p.z, 0.5f);
}

// Which guns fired in each frame: "A", "B", "AB" or "-".
std::string TwinFiredThisFrame(FrameGun_o* a, FrameGun_o* b, int32_t& lastA, int32_t& lastB)
{
    std::string s;
    // Compares totals, so a gun that fired more than once in a frame still gives one letter.
    if (a->fires != lastA)
        s += "A";
    if (b->fires != lastB)
        s += "B";
    // The caller's totals are moved on here, so the function must be called once after each frame;
    // a skipped frame would be merged into the next letter.
    lastA = a->fires;
    lastB = b->fires;
    return s.empty() ? "-" : s;
}

TEST_F(UnitEffectsTest, TheTwinPatternAlternatesEverySecondAndLeavesAAloneWhenItsLeaderDies)
{
    GameObject_o* leaderObject = MakeObject("Leader");
    GameEntity_o* leader = AddEntity(leaderObject);
    FrameGun_o* a = nullptr;
    FrameGun_o* b = nullptr;
    auto* pattern = Woken<TwinEmitterPattern_o>("Twin", [&](TwinEmitterPattern_o* p) {
        GameEntity_o* entity = AddEntity(p->get_gameObject());
        // The leader has to be linked before the pattern's first update, which subscribes to it.
        entity->previous = leader;
        a = Gun("A", p->get_gameObject());
        b = Gun("B", p->get_gameObject());
        p->pointA = a->get_gameObject();
        p->pointB = b->get_gameObject();
        p->interval = 1.0f;
    });
    // Checked before a frame has run, so the starting place can't come from an update.
    EXPECT_EQ(pattern->entity->position.radius, 2.7f);
    EXPECT_EQ(pattern->entity->position.depth, 25.446903f);

    int32_t lastA = 0, lastB = 0;
    std::string seen;
    for (int i = 0; i < 24; ++i) // 3 s
    {
        Frame(kEffectFrame);
        seen += TwinFiredThisFrame(a, b, lastA, lastB);
    }
    // A for the first second (its 8th frame toggles), then B, then A.
    EXPECT_EQ(seen, "AAAAAAA" "BBBBBBBB" "AAAAAAAA" "B");
    // The unit sinks at 2 a second: 24 frames of 0.125 s are 3 s, so the depth falls by 6.
    EXPECT_NEAR(pattern->entity->position.depth, 25.446903f - 2.0f * 24 * kEffectFrame, 1e-4f);

    ASSERT_NE(leader->onFinished, nullptr) << "linked to the leader on its first update";
    // Raises the leader's end by hand. The list being empty afterwards shows that the pattern's
    // handler was the only one and that it took itself out during the call.
    leader->onFinished->Invoke(leader);
    EXPECT_EQ(pattern->leader, nullptr);
    EXPECT_EQ(leader->onFinished, nullptr) << "removed by an equal callback";
    // Only the text starts afresh. The last totals are carried on, so the first letter here
    // compares frame 25 with frame 24.
    seen.clear();
    for (int i = 0; i < 16; ++i)
    {
        Frame(kEffectFrame);
        seen += TwinFiredThisFrame(a, b, lastA, lastB);
    }
    // B's turns pass in silence: frames 25 to 31, then A's second, then off.
    EXPECT_EQ(seen, "-------" "AAAAAAAA" "-");
}

TEST_F(UnitEffectsTest, TheUnitsOwnEndUnsubscribesEverywhere)
{
    GameEntity_o* leader = AddEntity(MakeObject("Leader"));
    auto* pattern = Woken<TwinEmitterPattern_o>("Twin", [&](TwinEmitterPattern_o* p) {
        AddEntity(p->get_gameObject())->previous = leader;
        p->interval = 1.0f;
    });
    // The subscriptions are made in the first update, so they must be checked after a frame.
    Frame(kEffectFrame);
    GameEntity_o* own = pattern->entity;
    ASSERT_NE(own->onFinished, nullptr);
    ASSERT_NE(own->onLeft, nullptr);
    ASSERT_NE(leader->onFinished, nullptr);
    // Only the unit's onLeft is raised, yet its onFinished and the leader's must be emptied too; a
    // handler left on the leader would still reach a pattern whose unit has gone.
    own->onLeft->Invoke(own);
    EXPECT_EQ(own->onFinished, nullptr);
    EXPECT_EQ(own->onLeft, nullptr);
    EXPECT_EQ(leader->onFinished, nullptr);
    EXPECT_FALSE(pattern->useB);
}

TEST_F(UnitEffectsTest, TheCyclingPatternsPhasesAndExtraPointWindows)
{
    const struct
    {
        // In both rows A's turn lasts the shorter of the two numbers, 1 s, and its silence lasts
        // the interval: 3 s in the first row and 1 s in the second.
        float interval, phaseALimit;
        const char* pattern; // A's frames over 5 s, a char a frame
    } cases[] = {
        // A 1 s (toggle on its 8th frame), off 3 s, on again.
        {3.0f, 1.0f, "AAAAAAA-" "--------" "--------" "-------A" "AAAAAAA-"},
        // every second, both phases.
        {1.0f, 3.0f, "AAAAAAA-" "-------A" "AAAAAAA-" "-------A" "AAAAAAA-"},
    };
    for (const auto& c : cases)
    {
        FrameGun_o* a = nullptr;
        FrameGun_o* b = nullptr;
        auto* pattern = Woken<CyclingEmitterPattern_o>("Cycler", [&](CyclingEmitterPattern_o* p) {
            AddEntity(p->get_gameObject());
            a = Gun("A", p->get_gameObject());
            b = Gun("B", p->get_gameObject());
            p->pointA = a->get_gameObject();
            p->pointB = b->get_gameObject();
            p->interval = c.interval;
            p->phaseALimit = c.phaseALimit;
            p->turnSpeed = 10.0f;
        });
        // The turn is measured from the angle the unit has after waking, so the test doesn't
        // depend on where it starts.
        const float angle = pattern->entity->position.angle;
        std::string seen;
        // 40 frames of 0.125 s make the 5 s of the pattern strings, one character a frame.
        for (int i = 0; i < 40; ++i)
        {
            const int32_t before = a->fires;
            const int32_t beforeB = b->fires;
            Frame(kEffectFrame);
            seen += a->fires != before ? "A" : "-";
            // Exactly one shot a frame, so B neither pauses nor fires twice while A switches on
            // and off.
            EXPECT_EQ(b->fires, beforeB + 1) << "B fires whenever its flag is up";
        }
        EXPECT_EQ(seen, c.pattern) << c.interval << " " << c.phaseALimit;
        EXPECT_NEAR(pattern->entity->position.angle, angle + 10.0f * 5.0f, 1e-3f);
        // The depth sinks at 5 a second, by 25 over the 5 s, while the angle gains 50 degrees at
        // the turn speed of 10.
        EXPECT_NEAR(pattern->entity->position.depth, 25.446903f - 5.0f * 5.0f, 1e-3f);
        // Takes the pattern and its guns out of the scene, so they don't keep running beside those
        // of the next case.
        Object_o::DestroyImmediate(pattern->get_gameObject());
    }
}

TEST_F(UnitEffectsTest, AnExtraPointFiresInItsWindowsAfterItsFirstDelay)
{
    FrameGun_o* extra = nullptr;
    Woken<CyclingEmitterPattern_o>("Cycler", [&](CyclingEmitterPattern_o* p) {
        AddEntity(p->get_gameObject());
        extra = Gun("Extra", p->get_gameObject());
        p->interval = 1.0f;
        p->phaseALimit = 1.0f;
        // One entry is enough, and neither A nor B is given a gun, so the shots counted are those
        // of the extra point.
        p->extraPoints = ExtraEmitPointArray::New(1);
        ExtraEmitPoint_o* point = vo::New<ExtraEmitPoint_o>();
        point->point = extra->get_gameObject();
        point->firstDelay = 2.0f;
        point->window = 0.5f;
        point->period = 3.0f;
        p->extraPoints->At(0) = point;
    });
    std::string seen;
    // 80 frames, the same length as the expected text, so both strings can be compared whole.
    for (int i = 0; i < 8 * 10; ++i) // 10 s
    {
        const int32_t before = extra->fires;
        Frame(kEffectFrame);
        seen += extra->fires != before ? "X" : "-";
    }
    // Seconds 2 to 2.5 (frames 16 to 19, remaining 0.5 down to 0.125), then
    // the last 0.5 s of each 3.5 s: frames 44 to 47 and 72 to 75.
    std::string expected(80, '-');
    // These frames are counted from 1, hence the shift by one when they index the text. A window
    // of 0.5 s covers 4 frames, and the windows start 28 frames apart, the 3.5 s of window and
    // period together: 16, 44, 72.
    for (int f : {16, 17, 18, 19, 44, 45, 46, 47, 72, 73, 74, 75})
        expected[static_cast<size_t>(f - 1)] = 'X';
    EXPECT_EQ(seen, expected);
}
} // namespace
