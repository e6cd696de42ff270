// The legacy emitter: the frame's delta-time floor, continuous and one-shot
// counts with the carried remainder, the 16250 cap, the first emission
// without emitter motion, the ellipsoid's surface and inside, the spawn
// draws with and without a random rotation, the setters' clamps, the
// shared generators across emitters, and the streamed form against bytes
// written from the field table. The legacy animator: the packed colour
// lerp against a per-channel oracle, the default keys, damping, death at
// energy dt, shrinking sizes, the autodestruct states and its stored flag.
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/ParticleSystem/EllipsoidParticleEmitter.h"
#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/ParticleSystem/Legacy/LegacyParticles.h"
#include "Runtime/Serialize/Testing/ObjectTransferTestHelpers.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Runs legacy emitters and animators through frames of chosen length and compares particles,
// remainders, generator state and streamed bytes with values worked out by hand. The tests write
// public fields directly, so a setter's clamp takes part only where the setter is called, then
// step with UpdateLegacyParticleEmitters or call UpdateAnimator on a hand-made array. The emitter
// list and the generators are shared by the whole process. The fixture therefore resets the
// generators before a test and destroys its objects afterwards, so that no emitter it made runs in
// the next test's frames. The animator fixture derives from this one and relies on the same
// cleanup.
class LegacyEmitterTest : public ::testing::Test
{
protected:
    // GoogleTest calls this once per suite, and the derived animator suite inherits it, so the
    // start-up call must tolerate being repeated in one process.
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override { ResetLegacyParticleGenerators(); }
    void TearDown() override
    {
        // Newest first, the reverse of creation. Objects have to be in m_Objects to be destroyed
        // here, so a test that calls CreateGameObject itself must push the result.
        for (auto go = m_Objects.rbegin(); go != m_Objects.rend(); ++go)
            DestroyObjectHighLevel(*go);
    }
    EllipsoidParticleEmitter& MakeEmitter(const char* name = "Motes")
    {
        // The class names form a variable argument list that ends at nullptr; without it the call
        // would read past its arguments. The returned reference stays good until TearDown.
        GameObject& go = CreateGameObject(name, "Transform", "EllipsoidParticleEmitter", nullptr);
        m_Objects.push_back(&go);
        return *go.QueryComponent<EllipsoidParticleEmitter>();
    }
    std::vector<GameObject*> m_Objects;
};

TEST_F(LegacyEmitterTest, DefaultsAndListMembershipFollowTheGameObject)
{
    EllipsoidParticleEmitter& e = MakeEmitter();
    EXPECT_EQ(e.m_MinSize, 0.1f);
    EXPECT_EQ(e.m_MaxEnergy, 3.0f);
    EXPECT_EQ(e.m_MaxEmission, 50.0f);
    EXPECT_EQ(e.m_EmitterVelocityScale, 0.05f);
    EXPECT_TRUE(e.m_UseWorldSpace && e.m_Emit && e.m_Enabled && !e.m_OneShot && !e.m_RndRotation);
    EXPECT_EQ(e.m_Ellipsoid.y, 1.0f);
    EXPECT_TRUE(GetLegacyEmitterList().Contains(e));
    // Membership follows the active state in both directions: deactivating takes the emitter out
    // of the list and activating puts it back.
    e.GetGameObject().SetActive(false);
    EXPECT_FALSE(GetLegacyEmitterList().Contains(e));
    e.GetGameObject().SetActive(true);
    EXPECT_TRUE(GetLegacyEmitterList().Contains(e));
}

TEST_F(LegacyEmitterTest, NoFrameBelowATenThousandthOfASecond)
{
    EllipsoidParticleEmitter& a = MakeEmitter("A");
    EllipsoidParticleEmitter& b = MakeEmitter("B");
    // Just under the floor, so the frame is dropped whole. Had it run, 50 a second × 0.00009 s
    // would have left a remainder of 0.0045 in both emitters.
    UpdateLegacyParticleEmitters(0.00009f);
    EXPECT_EQ(a.GetEmissionRemainder(), 0.0f);
    EXPECT_EQ(b.GetEmissionRemainder(), 0.0f);
    // The floor itself counts as a frame: 50 × 0.0001 = 0.005. The skipped time was not saved up,
    // or the remainder would be 0.0095.
    UpdateLegacyParticleEmitters(0.0001f);
    EXPECT_FLOAT_EQ(a.GetEmissionRemainder(), 0.005f);
    EXPECT_FLOAT_EQ(b.GetEmissionRemainder(), 0.005f);
}

TEST_F(LegacyEmitterTest, ContinuousEmissionCarriesTheRemainder)
{
    EllipsoidParticleEmitter& e = MakeEmitter();
    // 50 × 0.016 = 0.8, less than one particle, so nothing spawns and the 0.8 is carried.
    UpdateLegacyParticleEmitters(0.016f);
    EXPECT_EQ(e.GetParticles().size(), 0u);
    EXPECT_NEAR(e.GetEmissionRemainder(), 0.8f, 1e-6f);
    // 0.8 carried + 0.8 new = 1.6: one particle spawns and 0.6 stays for the next frame.
    UpdateLegacyParticleEmitters(0.016f);
    EXPECT_EQ(e.GetParticles().size(), 1u);
    EXPECT_NEAR(e.GetEmissionRemainder(), 0.6f, 1e-6f);
    // The default reserve: 50 a second for 3 s.
    EXPECT_EQ(e.GetParticles().capacity(), 150u);
}

TEST_F(LegacyEmitterTest, CapacityAndCountsStayWithinTheirLimits)
{
    // The reserve is emission × energy held to 0..16250: 20000 × 3 = 60000 is cut to 16250, 50 ×
    // -3 = -150 becomes 0, and a product that is not a number becomes 0 too.
    const struct
    {
        const char* what;
        float maxEmission;
        float maxEnergy;
        size_t capacity;
    } cases[] = {
        {"20000 x 3", 20000.0f, 3.0f, 16250u},
        {"a negative product", 50.0f, -3.0f, 0u},
        {"not a number", NAN, 3.0f, 0u},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EllipsoidParticleEmitter& e = MakeEmitter();
        e.m_MinEmission = e.m_MaxEmission = c.maxEmission;
        e.m_MaxEnergy = c.maxEnergy;
        // Whole seconds make the first case ask for 20000 particles in one frame, more than the
        // cap.
        for (int frame = 0; frame < 4; ++frame)
            UpdateLegacyParticleEmitters(1.0f);
        EXPECT_EQ(e.GetParticles().capacity(), c.capacity);
        EXPECT_LE(e.GetParticles().size(), c.capacity);
        // Together the two bounds also reject a remainder that is not a number, since any
        // comparison with NaN is false.
        EXPECT_GE(e.GetEmissionRemainder(), 0.0f);
        EXPECT_LT(e.GetEmissionRemainder(), 1.0f);
    }
}

TEST_F(LegacyEmitterTest, OneShotBurstsOnlyWhileNoneLives)
{
    EllipsoidParticleEmitter& e = MakeEmitter();
    e.m_OneShot = true;
    // Equal limits fix the burst at 10. For a one-shot emitter this is a count, not a rate: 10 a
    // second over 0.02 s would give 0.2 of a particle.
    e.m_MinEmission = e.m_MaxEmission = 10.0f;
    UpdateLegacyParticleEmitters(0.02f);
    EXPECT_EQ(e.GetParticles().size(), 10u);
    UpdateLegacyParticleEmitters(0.02f);
    EXPECT_EQ(e.GetParticles().size(), 10u);
    e.ClearParticles();
    UpdateLegacyParticleEmitters(0.02f);
    EXPECT_EQ(e.GetParticles().size(), 10u);
}

TEST_F(LegacyEmitterTest, TheFirstEmissionHasNoEmitterMotion)
{
    EllipsoidParticleEmitter& e = MakeEmitter();
    // An ellipsoid of zero size spawns all the particles at the emitter's own position, so
    // position.x below shows that position alone.
    e.m_Ellipsoid = Vector3f(0, 0, 0);
    e.m_OneShot = true;
    e.m_MinEmission = e.m_MaxEmission = 4.0f;
    e.m_WorldVelocity = Vector3f(0, 2, 0);
    e.m_EmitterVelocityScale = 1.0f;
    // Moved after its awake: the spawn frame would see 10 units of travel.
    e.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(10, 0, 0));
    // Moving 10 units in 0.5 s would add 20 to velocity.x if the travel were counted. The expected
    // 0 shows that the first emission starts from the current position, leaving the world velocity
    // alone.
    UpdateLegacyParticleEmitters(0.5f);
    ASSERT_EQ(e.GetParticles().size(), 4u);
    for (const LegacyParticle& p : e.GetParticles())
    {
        EXPECT_FLOAT_EQ(p.velocity.x, 0.0f);
        EXPECT_FLOAT_EQ(p.velocity.y, 2.0f);
        EXPECT_FLOAT_EQ(p.position.x, 10.0f);
    }
    // Later bursts carry the emitter's own velocity.
    e.ClearParticles();
    e.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(11, 0, 0));
    // From x = 10 to x = 11 in 0.5 s is 2 units a second, passed on in full because the velocity
    // scale is 1.
    UpdateLegacyParticleEmitters(0.5f);
    ASSERT_EQ(e.GetParticles().size(), 4u);
    EXPECT_FLOAT_EQ(e.GetParticles()[0].velocity.x, 2.0f);
}

TEST_F(LegacyEmitterTest, TheMinimumRangeKeepsParticlesOnTheSurfaceOrAnywhereInside)
{
    for (float range : {1.0f, 0.0f})
    {
        SCOPED_TRACE(range);
        EllipsoidParticleEmitter& e = MakeEmitter();
        e.m_Ellipsoid = Vector3f(2, 3, 4);
        e.m_MinEmitterRange = range;
        e.m_OneShot = true;
        e.m_MinEmission = e.m_MaxEmission = 500.0f;
        UpdateLegacyParticleEmitters(0.02f);
        ASSERT_EQ(e.GetParticles().size(), 500u);
        // Starts above any radius the checks accept, so the first particle replaces it.
        double smallest = 2.0;
        for (const LegacyParticle& p : e.GetParticles())
        {
            // Dividing by the half-axes 2, 3 and 4 maps the ellipsoid onto the unit sphere: a
            // particle at (0, 3, 0) has radius 1. This relies on the emitter standing at the
            // origin.
            const double q = std::pow(p.position.x / 2.0, 2) + std::pow(p.position.y / 3.0, 2) +
                             std::pow(p.position.z / 4.0, 2);
            const double radius = std::sqrt(q);
            if (range == 1.0f)
            {
                EXPECT_NEAR(radius, 1.0, 1e-5);
            }
            else
            {
                EXPECT_LE(radius, 1.0 + 1e-5);
            }
            smallest = std::min(smallest, radius);
        }
        if (range == 0.0f)
        {
            // The upper bound alone would also pass if all the particles sat on the surface. One
            // of the 500 inside half the radius shows that the inside is filled.
            EXPECT_LT(smallest, 0.5);
        }
    }
}

// How many draws a spawn takes from the generator.
int DrawsOfOneSpawn(EllipsoidParticleEmitter& e)
{
    // A reference to the shared generator, while the next line takes a copy. The spawn advances
    // the first, and the copy is then stepped until it catches up.
    Rand& spawn = GetLegacyParticleGenerators().spawn;
    Rand before = spawn;
    LegacyParticle p{};
    Matrix3x3f identity;
    identity.SetIdentity();
    e.SetupParticle(p, Vector3f(0, 0, 0), identity, 0.0f);
    int draws = 0;
    // All four state words must agree, as one word could match by chance. The limit of 100 ends
    // the loop if the states never meet, and that result then fails the caller's check.
    while ((before.x != spawn.x || before.y != spawn.y || before.z != spawn.z || before.w != spawn.w) && draws < 100)
    {
        before.Get();
        ++draws;
    }
    return draws;
}

TEST_F(LegacyEmitterTest, ARandomRotationTakesOneMoreDraw)
{
    EllipsoidParticleEmitter& e = MakeEmitter();
    e.m_RndRotation = false;
    // Energy, travel, path, three for the offset, three for the random velocity, angular velocity
    // and size make 11. The rotation is the twelfth and is drawn only when the flag is set.
    EXPECT_EQ(DrawsOfOneSpawn(e), 11);
    e.m_RndRotation = true;
    EXPECT_EQ(DrawsOfOneSpawn(e), 12);

    // The draws by hand: energy, travel, path, offset (3), random velocity
    // (3), rotation, angular velocity, size.
    ResetLegacyParticleGenerators();
    // The reset spawn generator must give the same sequence as one seeded with 3. Changing that
    // seed, or the order of the draws in SetupParticle, breaks the checks below.
    Rand oracle(3);
    e.m_MinSize = 1.0f;
    e.m_MaxSize = 2.0f;
    LegacyParticle p{};
    Matrix3x3f identity;
    identity.SetIdentity();
    e.SetupParticle(p, Vector3f(0, 0, 0), identity, 0.0f);
    float draws[12];
    // The low 23 bits divided by 2^23 - 1 give a fraction from 0 to 1 with both ends included.
    for (float& d : draws)
        d = static_cast<float>(oracle.Get() & 0x7FFFFFu) / 8388607.0f;
    EXPECT_FLOAT_EQ(p.startEnergy, 3.0f);
    // Index 9 follows energy, travel, path and the two triples. A draw of 0 gives a full turn and
    // a draw of 1 gives no rotation.
    EXPECT_NEAR(p.rotation, 6.28318530718 * (1.0 - draws[9]), 1e-5);
    // The draw weights the minimum, not the maximum: with sizes 1 to 2, a draw of 0.25 gives 0.25
    // × 1 + 0.75 × 2 = 1.75.
    EXPECT_NEAR(p.size, 1.0 * draws[11] + 2.0 * (1.0 - draws[11]), 1e-6);
    EXPECT_EQ(p.color.a, 255);
}

TEST_F(LegacyEmitterTest, SettersClampNegativeSizesAndRates)
{
    EllipsoidParticleEmitter& e = MakeEmitter();
    e.SetMinSize(-1.0f);
    e.SetMaxSize(2.0f);
    e.SetMinEmission(-5.0f);
    e.SetMaxEmission(-0.5f);
    EXPECT_EQ(e.m_MinSize, 0.0f);
    EXPECT_EQ(e.m_MaxSize, 2.0f);
    EXPECT_EQ(e.m_MinEmission, 0.0f);
    EXPECT_EQ(e.m_MaxEmission, 0.0f);

    // A new world velocity reaches only later spawns.
    e.m_OneShot = true;
    // The setters above left both rates at 0, so a count has to be set before the burst.
    e.m_MinEmission = e.m_MaxEmission = 1.0f;
    UpdateLegacyParticleEmitters(0.02f);
    e.SetWorldVelocity(Vector3f(0, 0, 7));
    ASSERT_EQ(e.GetParticles().size(), 1u);
    EXPECT_EQ(e.GetParticles()[0].velocity.z, 0.0f);

    // Switching emission back on re-bases the emitter positions.
    e.SetEmit(false);
    EXPECT_FALSE(e.GetEmit());
    e.SetEmit(true);
    EXPECT_TRUE(GetLegacyEmitterList().Contains(e));
}

TEST_F(LegacyEmitterTest, TheJoinOrderChangesWhatEachEmitterDraws)
{
    // Builds two emitters in the given order, runs one frame and returns the sizes as (A, B),
    // whichever joined first. Resetting the generators gives both runs the same sequence.
    auto sizes = [this](bool aFirst) {
        ResetLegacyParticleGenerators();
        EllipsoidParticleEmitter* a = nullptr;
        EllipsoidParticleEmitter* b = nullptr;
        if (aFirst)
        {
            a = &MakeEmitter("A");
            b = &MakeEmitter("B");
        }
        else
        {
            b = &MakeEmitter("B");
            a = &MakeEmitter("A");
        }
        for (EllipsoidParticleEmitter* e : {a, b})
        {
            // A range of 0 to 1 makes the size depend on its draw alone, so equal sizes mean equal
            // draws.
            e->m_MinSize = 0.0f;
            e->m_MaxSize = 1.0f;
            e->m_OneShot = true;
            e->m_MinEmission = e->m_MaxEmission = 1.0f;
        }
        UpdateLegacyParticleEmitters(0.02f);
        const std::pair<float, float> result(a->GetParticles().at(0).size, b->GetParticles().at(0).size);
        // Takes this pair out of the list, so the second run's frame updates its own two emitters
        // and no others. The objects live on until TearDown.
        a->GetGameObject().SetActive(false);
        b->GetGameObject().SetActive(false);
        return result;
    };
    const std::pair<float, float> ab = sizes(true);
    const std::pair<float, float> ba = sizes(false);
    // The size belongs to the place in the list: A joining first gets what B gets when B joins
    // first.
    EXPECT_EQ(ab.first, ba.second);
    EXPECT_EQ(ab.second, ba.first);
    // Different sizes within one run show that the second emitter continues the shared sequence
    // instead of restarting it.
    EXPECT_NE(ab.first, ab.second);
}

// Little-endian bytes of the field table, after the component part.
struct FixtureBytes
{
    std::vector<uint8_t> bytes;
    void Byte(uint8_t b) { bytes.push_back(b); }
    void Float(float f)
    {
        // Copies the float's bytes in host order; 1.0f becomes 00 00 80 3F on a little-endian
        // machine.
        uint8_t b[4];
        std::memcpy(b, &f, 4);
        bytes.insert(bytes.end(), b, b + 4);
    }
    void Vec(float x, float y, float z)
    {
        Float(x);
        Float(y);
        Float(z);
    }
};

TEST_F(LegacyEmitterTest, TheStreamedFormFollowsTheFieldTable)
{
    EllipsoidParticleEmitter& e = MakeEmitter();
    // The numbers below all differ from one another, so two fields written in the wrong order
    // change the expected bytes.
    e.m_Enabled = true;
    e.m_Emit = false;
    e.m_MinSize = 0.25f;
    e.m_MaxSize = 0.5f;
    e.m_MinEnergy = 1.0f;
    e.m_MaxEnergy = 2.0f;
    e.m_MinEmission = 3.0f;
    e.m_MaxEmission = 4.0f;
    e.m_WorldVelocity = Vector3f(1, 2, 3);
    e.m_LocalVelocity = Vector3f(4, 5, 6);
    e.m_RndVelocity = Vector3f(7, 8, 9);
    e.m_EmitterVelocityScale = 0.125f;
    e.m_TangentVelocity = Vector3f(10, 11, 12);
    e.m_AngularVelocity = 13.0f;
    e.m_RndAngularVelocity = 14.0f;
    e.m_RndRotation = true;
    e.m_UseWorldSpace = false;
    e.m_OneShot = true;
    e.m_Ellipsoid = Vector3f(15, 16, 17);
    e.m_MinEmitterRange = 0.75f;

    FixtureBytes f;
    // Enabled is 1 and emit is 0; the two zero bytes after them are padding that brings the first
    // float to a multiple of four.
    f.Byte(1);
    f.Byte(0);
    f.Byte(0);
    f.Byte(0);
    for (float v : {0.25f, 0.5f, 1.0f, 2.0f, 3.0f, 4.0f})
        f.Float(v);
    f.Vec(1, 2, 3);
    f.Vec(4, 5, 6);
    f.Vec(7, 8, 9);
    f.Float(0.125f);
    f.Vec(10, 11, 12);
    f.Float(13.0f);
    f.Float(14.0f);
    // Random rotation, world space and one-shot as 1, 0, 1, then one byte of padding before the
    // ellipsoid.
    f.Byte(1);
    f.Byte(0);
    f.Byte(1);
    f.Byte(0);
    f.Vec(15, 16, 17);
    f.Float(0.75f);

    const std::vector<uint8_t> written = WriteObjectStreamed(e);
    // Must stop the test here: with a shorter stream the iterator below would point before the
    // start of the buffer.
    ASSERT_GE(written.size(), f.bytes.size());
    const std::vector<uint8_t> tail(written.end() - static_cast<std::ptrdiff_t>(f.bytes.size()), written.end());
    EXPECT_EQ(tail, f.bytes);
    // The component part is the owner link alone.
    EllipsoidParticleEmitter& bare = MakeEmitter();
    EXPECT_EQ(written.size() - f.bytes.size(), WriteObjectStreamed(bare).size() - f.bytes.size());

    // And back: a fresh emitter reads every field.
    EllipsoidParticleEmitter& read = MakeEmitter();
    ReadObjectStreamed(read, written);
    // The values checked from here on differ from the defaults, such as 4 against an emission of
    // 50, so a field that was not read would show.
    EXPECT_FALSE(read.m_Emit);
    EXPECT_EQ(read.m_MaxEmission, 4.0f);
    EXPECT_EQ(read.m_TangentVelocity.y, 11.0f);
    EXPECT_FALSE(read.m_UseWorldSpace);
    EXPECT_TRUE(read.m_OneShot && read.m_RndRotation);
    EXPECT_EQ(read.m_Ellipsoid.z, 17.0f);
    EXPECT_EQ(read.m_MinEmitterRange, 0.75f);
}

TEST(LegacyAnimatorColour, ThePackedLerpMovesEachChannelByWOver256)
{
    // A fixed seed repeats the same 200000 inputs on every run, so a failure can be reproduced.
    std::mt19937 rng(11);
    for (int n = 0; n < 200000; ++n)
    {
        // The weight stops at 255, so b is not quite reached: from 0 to 255 at w = 255 gives
        // floor(65025 / 256) = 254. A weight of 0 returns a unchanged.
        const uint32_t a = rng(), b = rng(), w = rng() % 256;
        const uint32_t got = ParticleAnimator::LerpPacked(a, b, w);
        for (int c = 0; c < 4; ++c)
        {
            // Signed values, because cb - ca goes below zero when a channel falls; unsigned
            // arithmetic would wrap.
            const int ca = int((a >> (8 * c)) & 0xFF), cb = int((b >> (8 * c)) & 0xFF);
            // Rounds down, not towards zero. From 10 to 0 at w = 1 the step is -10 / 256, which
            // floors to -1 and gives 9; plain integer division would leave 10.
            const int expected = ca + int(std::floor(double((cb - ca) * int(w)) / 256.0));
            ASSERT_EQ(int((got >> (8 * c)) & 0xFF), expected) << std::hex << a << " " << b << " w " << std::dec << w;
        }
    }
}

class LegacyAnimatorTest : public LegacyEmitterTest
{
protected:
    ParticleAnimator& MakeAnimator()
    {
        GameObject& go = CreateGameObject("Animated", "Transform", "ParticleAnimator", nullptr);
        m_Objects.push_back(&go);
        return *go.QueryComponent<ParticleAnimator>();
    }
    static LegacyParticle Particle(float energy, float startEnergy)
    {
        // Zeroes the fields not set below, so position and velocity start at 0.
        LegacyParticle p{};
        p.energy = energy;
        p.startEnergy = startEnergy;
        p.size = 1.0f;
        // An alpha of 4 matches none of the alphas the colour test expects, so a colour left
        // unwritten would fail there.
        p.color = ColorRGBA32(1, 2, 3, 4);
        return p;
    }
    LegacyParticleInfo m_Info;
};

TEST_F(LegacyAnimatorTest, TheDefaultKeysFadeInAndOut)
{
    ParticleAnimator& animator = MakeAnimator();
    const float dt = 0.5f;
    // Energies after this frame's dt: full, exactly half, almost none.
    LegacyParticleArray particles = {Particle(4.5f, 4.0f), Particle(2.5f, 4.0f), Particle(0.5001f, 4.0f)};
    // After the frame 4, 2 and 0.0001 of 4 seconds are left. Full energy takes the first of the
    // five keys, half falls on the middle one, and almost none ends at the last.
    animator.UpdateAnimator(particles, m_Info, dt);
    ASSERT_EQ(particles.size(), 3u);
    EXPECT_EQ(particles[0].color.a, 10);
    EXPECT_EQ(particles[1].color.a, 255);
    EXPECT_EQ(particles[1].color.r, 255);
    EXPECT_EQ(particles[2].color.a, 10);
}

TEST_F(LegacyAnimatorTest, DampingDeathAndGrowth)
{
    ParticleAnimator& animator = MakeAnimator();
    animator.m_DoesAnimateColor = false;
    // Growth multiplies the size by (1 + sizeGrow)^dt: -0.5 over 0.5 s gives 0.5^0.5 = 0.7071. At
    // -3 the base is -2, whose fractional power is not a number, and the size must become 0.
    const struct
    {
        const char* what;
        float damping;
        float sizeGrow;
        float energy;
        size_t alive;
        float velocity;
        float size;
        float maxEmitterSize;
    } cases[] = {
        {"no damping", 1.0f, 0.0f, 5.0f, 1, 2.0f, 1.0f, 2.0f},
        {"full damping", 0.0f, 0.0f, 5.0f, 1, 0.0f, 1.0f, 2.0f},
        {"energy of exactly dt dies", 1.0f, 0.0f, 0.5f, 0, 0.0f, 0.0f, 2.0f},
        {"shrinking by half a second", 1.0f, -0.5f, 5.0f, 1, 2.0f, 0.70710677f, 2.0f},
        // Below -1 the size would be not a number.
        {"shrinking below nothing", 1.0f, -3.0f, 5.0f, 1, 2.0f, 0.0f, 2.0f},
        {"growth beyond a float", 1.0f, 1e30f, 5.0f, 1, 2.0f, INFINITY, 3.4028235e38f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        animator.m_Damping = c.damping;
        animator.m_SizeGrow = c.sizeGrow;
        LegacyParticle p = Particle(c.energy, 5.0f);
        p.velocity = Vector3f(2, 0, 0);
        LegacyParticleArray particles = {p};
        // Set again for each case, because all the cases share one m_Info.
        m_Info.maxParticleSize = 2.0f;
        m_Info.maxEnergy = 5.0f;
        animator.UpdateAnimator(particles, m_Info, 0.5f);
        ASSERT_EQ(particles.size(), c.alive);
        EXPECT_FALSE(std::isnan(m_Info.maxEmitterParticleSize));
        if (c.sizeGrow < 1.0f)
        {
            EXPECT_FLOAT_EQ(m_Info.maxEmitterParticleSize, c.maxEmitterSize);
        }
        else
        {
            // Compared exactly: EXPECT_FLOAT_EQ allows a few units in the last place and would
            // accept infinity as equal to the largest float.
            EXPECT_EQ(m_Info.maxEmitterParticleSize, c.maxEmitterSize);
        }
        // A dead particle leaves the array empty, so there is no element 0 to look at.
        if (c.alive == 0)
            continue;
        EXPECT_FLOAT_EQ(particles[0].velocity.x, c.velocity);
        // The move uses the velocity after damping: undamped, 2 × 0.5 = 1; fully damped, the
        // particle stays at 0.
        EXPECT_FLOAT_EQ(particles[0].position.x, c.velocity * 0.5f);
        EXPECT_FALSE(std::isnan(particles[0].size));
        // An infinite expected size marks the case whose size is checked only for not being NaN.
        if (std::isfinite(c.size))
        {
            EXPECT_NEAR(particles[0].size, c.size, 1e-6f);
        }
        EXPECT_EQ(m_Info.boundsMin.x, particles[0].position.x);
    }
}

TEST_F(LegacyAnimatorTest, ADyingParticleIsReplacedByTheLastAndAgedInItsTurn)
{
    ParticleAnimator& animator = MakeAnimator();
    // With 0.2 s to age, the first particle dies and the last takes its slot. That one must then
    // be aged in the same slot before the loop moves on to the second, which dies too.
    LegacyParticleArray particles = {Particle(0.1f, 1.0f), Particle(0.1f, 1.0f), Particle(0.9f, 1.0f)};
    particles[2].size = 7.0f;
    Rand before = GetLegacyParticleGenerators().animator;
    animator.UpdateAnimator(particles, m_Info, 0.2f);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0].size, 7.0f);
    // 0.9 - 0.2 = 0.7, aged exactly once; a skipped particle would still have 0.9 and one aged
    // twice 0.5.
    EXPECT_FLOAT_EQ(particles[0].energy, 0.7f);
    // Three draws for the one survivor, none for the dead.
    for (int i = 0; i < 3; ++i)
        before.Get();
    EXPECT_EQ(before.w, GetLegacyParticleGenerators().animator.w);
}

TEST_F(LegacyAnimatorTest, AutodestructStates)
{
    ParticleAnimator& animator = MakeAnimator();
    LegacyParticleInfo on, wentOff;
    on.emitWasEverOn = on.emitOn = true;
    wentOff.emitWasEverOn = true;
    // State 0 is not due even after emission has stopped, state 1 is due once it has stopped, and
    // state 2 is due even while it is on.
    animator.SetAutodestructState(0);
    EXPECT_FALSE(animator.IsAutodestructDue(wentOff));
    animator.SetAutodestructState(1);
    EXPECT_FALSE(animator.IsAutodestructDue(on));
    EXPECT_TRUE(animator.IsAutodestructDue(wentOff));
    animator.SetAutodestructState(2);
    EXPECT_TRUE(animator.IsAutodestructDue(on));

    // A frame with particles arms state 2, even with the simulation stopped,
    // and leaves the frozen particles alone.
    animator.SetAutodestructState(1);
    animator.m_StopSimulation = true;
    LegacyParticleArray particles = {Particle(0.1f, 1.0f)};
    // One second is far more than the particle's 0.1 of energy, so its survival shows that ageing
    // was skipped while the state still moved from 1 to 2.
    animator.UpdateAnimator(particles, on, 1.0f);
    EXPECT_EQ(animator.GetAutodestructState(), 2);
    EXPECT_EQ(particles.size(), 1u);

    // The stored flag: true keeps state 2, false clears it.
    const std::vector<uint8_t> stored = WriteObjectStreamed(animator);
    // The stream holds a flag, not the state: reading true leaves a 2 in place, but gives a fresh
    // animator 1, which has to be armed again by a frame with particles.
    ReadObjectStreamed(animator, stored);
    EXPECT_EQ(animator.GetAutodestructState(), 2);
    ParticleAnimator& fresh = MakeAnimator();
    ReadObjectStreamed(fresh, stored);
    EXPECT_EQ(fresh.GetAutodestructState(), 1);
    fresh.m_StopSimulation = false;
    fresh.SetAutodestructState(0);
    ReadObjectStreamed(animator, WriteObjectStreamed(fresh));
    EXPECT_EQ(animator.GetAutodestructState(), 0);
}

TEST_F(LegacyAnimatorTest, StoredDampingIsClampedAndTheLayoutFollowsTheFieldTable)
{
    ParticleAnimator& animator = MakeAnimator();
    animator.m_Damping = 3.0f;
    std::vector<uint8_t> bytes = WriteObjectStreamed(animator);
    // The component part, a byte and three of padding, five colours,
    // fourteen floats, two bytes.
    const size_t tail = 4 + 5 * 4 + 14 * 4 + 2;
    // Also protects the subtraction below, which is unsigned and would wrap on a short stream.
    ASSERT_GT(bytes.size(), tail);
    // Counted back from the end, because the component part comes first: 4 + 20 + 56 + 2 = 82
    // bytes belong to the animator.
    const size_t at = bytes.size() - tail;
    EXPECT_EQ(bytes[at], 1); // animates colour
    EXPECT_EQ(bytes[at + 4 + 3], 10); // key 0's alpha
    float damping;
    // Damping is the last of the fourteen floats: 4 + 20 + 13 × 4 = 76 bytes in, followed by its
    // own four and the two closing bytes.
    std::memcpy(&damping, &bytes[at + 4 + 20 + 13 * 4], 4);
    // Written as it stood, clamped right after.
    EXPECT_EQ(damping, 3.0f);
    EXPECT_EQ(animator.m_Damping, 1.0f);
    const float stored = 7.0f;
    // Puts an out-of-range 7 into the stream itself, so the clamp to 1 has to happen on reading.
    std::memcpy(&bytes[at + 4 + 20 + 13 * 4], &stored, 4);
    ParticleAnimator& read = MakeAnimator();
    ReadObjectStreamed(read, bytes);
    EXPECT_EQ(read.m_Damping, 1.0f);
}

TEST_F(LegacyAnimatorTest, TheEmitterRunsItsAnimatorEachFrame)
{
    GameObject& go = CreateGameObject("Motes", "Transform", "EllipsoidParticleEmitter", "ParticleAnimator", nullptr);
    m_Objects.push_back(&go);
    auto& emitter = *go.QueryComponent<EllipsoidParticleEmitter>();
    emitter.m_OneShot = true;
    emitter.m_MinEmission = emitter.m_MaxEmission = 5.0f;
    emitter.m_MinEnergy = emitter.m_MaxEnergy = 1.0f;
    UpdateLegacyParticleEmitters(0.5f);
    ASSERT_EQ(emitter.GetParticles().size(), 5u);
    // A particle spawns with 0.001 more than its drawn energy and is aged in its spawn frame:
    // 1.001 - 0.5 = 0.501.
    EXPECT_FLOAT_EQ(emitter.GetParticles()[0].energy, 1.0f + 0.001f - 0.5f);
    // 0.501 is less than 0.6, so all five die. The array stays empty for this frame because the
    // burst is decided before the animator removes them.
    UpdateLegacyParticleEmitters(0.6f);
    // All died; the next frame bursts again.
    EXPECT_EQ(emitter.GetParticles().size(), 0u);
    UpdateLegacyParticleEmitters(0.1f);
    EXPECT_EQ(emitter.GetParticles().size(), 5u);
}
} // namespace
