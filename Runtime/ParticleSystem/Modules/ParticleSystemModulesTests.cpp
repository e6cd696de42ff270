// The module set's defaults, the modules' validation clamps and the
// generators' construction seeds.
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/Modules/ShapeEmitCommon.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemMainSettings.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"
#include "Runtime/Graphics/MeshSharedData.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <vector>

#include <cmath>
#include <limits>

namespace
{
// Requires the scalar state as well as both constants, so a two-constants curve with equal ends
// does not pass. The comparison is exact: callers pass the same literal that the module is
// expected to store, and what names the curve in the failure message.
void ExpectConstant(const MinMaxCurve& curve, float value, const char* what)
{
    EXPECT_EQ(curve.GetState(), kMMCScalar) << what;
    EXPECT_EQ(curve.scalar, value) << what;
    EXPECT_EQ(curve.minScalar, value) << what;
}

// Rand4 runs four generators side by side, lane i owning x[i], y[i], z[i] and w[i]. A seed of 0
// must still give non-zero y, z and w, and the four lanes must start out identical. The words are
// pinned as literals, so a change to the seeding rule fails here instead of silently changing what
// seeded effects look like.
void ExpectLanesSeededWithZero(const Rand4& random, const char* what)
{
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(random.x[i], 0u) << what;
        EXPECT_EQ(random.y[i], 1u) << what;
        EXPECT_EQ(random.z[i], 1812433254u) << what;
        EXPECT_EQ(random.w[i], 1900727103u) << what;
    }
}
} // namespace

// Reads a set straight after construction, with no transfer and no CheckConsistency, so the values
// come from the constructors alone.
TEST(ParticleSystemModulesTests, NewSetEmitsTenPerSecondFromAConeWithOnlyThreeModulesOn)
{
    ParticleSystemModules m;
    ExpectConstant(m.initial.startLifetime, 5.0f, "startLifetime");
    ExpectConstant(m.initial.startSpeed, 5.0f, "startSpeed");
    ExpectConstant(m.initial.gravityModifier, 0.0f, "gravityModifier");
    EXPECT_EQ(m.initial.maxNumParticles, 1000);
    EXPECT_EQ(m.shape.type, kShapeCone);
    EXPECT_EQ(m.shape.angle, 25.0f);
    EXPECT_EQ(m.shape.radius.value, 1.0f);
    EXPECT_EQ(m.shape.arc.value, 360.0f);
    EXPECT_EQ(m.shape.m_Scale, Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(m.shape.m_UseMeshColors);
    ExpectConstant(m.emission.rateOverTime, 10.0f, "rateOverTime");
    EXPECT_EQ(m.emission.m_BurstCount, 0);
    // Walks the whole burst array although m_BurstCount is 0: a slot that a later SetBurstCount
    // brings into use must already hold a usable count, cycle count and interval.
    for (const ParticleSystemEmissionBurst& burst : m.emission.m_Bursts)
    {
        ExpectConstant(burst.countCurve, 30.0f, "countCurve");
        EXPECT_EQ(burst.cycleCount, 1u);
        EXPECT_EQ(burst.repeatInterval, 0.01f);
    }
    // The order carries meaning: the three modules expected to be on stand first and the loop
    // below tests i < 3. A module that is off by default belongs after them.
    const ParticleSystemModule* all[] = {&m.initial, &m.shape, &m.emission, &m.size, &m.rotation, &m.color,
                                         &m.uv, &m.velocity, &m.inheritVelocity, &m.force, &m.externalForces,
                                         &m.clampVelocity, &m.noise, &m.sizeBySpeed, &m.rotationBySpeed,
                                         &m.colorBySpeed, &m.collision, &m.trail, &m.trigger, &m.sub, &m.lights,
                                         &m.customData};
    for (size_t i = 0; i < std::size(all); ++i)
        EXPECT_EQ(all[i]->enabled, i < 3) << "module " << i;
}

TEST(ParticleSystemModulesTests, DefaultsOfTheOptionalModules)
{
    ParticleSystemModules m;
    EXPECT_EQ(m.size.curve.GetState(), kMMCCurve);
    // Half of life gives half of the size. The state is checked first because a plain constant of
    // 0.5 would also evaluate to 0.5.
    EXPECT_FLOAT_EQ(m.size.curve.Evaluate(0.5f, 0.0f), 0.5f);
    // 0.7853982 is π / 4, an eighth of a turn in radians. Both rotation modules store radians, so
    // a default of 45 would be wrong here.
    ExpectConstant(m.rotation.curve, 0.7853982f, "rotation");
    ExpectConstant(m.rotationBySpeed.curve, 0.7853982f, "rotationBySpeed");
    EXPECT_EQ(m.color.gradient.minMaxState, kMMGGradient);
    EXPECT_EQ(m.uv.frameOverTime.GetState(), kMMCCurve);
    // The scale stops just short of 1 because a sheet position keeps only its fraction. With 16
    // tiles the end of life gives 0.9999 × 16 = 15.998, frame 15; a scale of 1 would wrap back to
    // frame 0.
    EXPECT_EQ(m.uv.frameOverTime.scalar, 0.9999f);
    EXPECT_EQ(m.uv.uvChannelMask, -1);
    // The sprite list starts with one empty entry, not empty. The assertion ends the test before
    // the next line could index an empty list.
    ASSERT_EQ(m.uv.sprites.size(), 1u);
    EXPECT_EQ(m.uv.sprites[0].sprite, kInstanceIDNone);
    ExpectConstant(m.clampVelocity.magnitude, 1.0f, "magnitude");
    ExpectConstant(m.clampVelocity.drag, 0.0f, "drag");
    EXPECT_EQ(m.externalForces.multiplier, 1.0f);
    EXPECT_EQ(m.noise.quality, 2);
    EXPECT_EQ(m.noise.frequency, 0.5f);
    EXPECT_EQ(m.collision.collidesWith, 0xFFFFFFFFu);
    EXPECT_EQ(m.collision.maxKillSpeed, 10000.0f);
    EXPECT_EQ(m.collision.maxCollisionShapes, 256);
    EXPECT_EQ(m.trigger.inside, 1);
    EXPECT_TRUE(m.sub.subEmitters.empty());
    EXPECT_EQ(m.lights.maxLights, 20);
    EXPECT_EQ(m.trail.minVertexDistance, 0.2f);
    EXPECT_EQ(m.customData.vectorComponentCount[1], 4);
    EXPECT_EQ(m.sizeBySpeed.range, Vector2f(0.0f, 1.0f));
}

TEST(ParticleSystemModulesTests, NoiseRemapMapsZeroToMinusOneAndOneToOne)
{
    ParticleSystemModules m;
    for (const MinMaxCurve* remap : {&m.noise.remap, &m.noise.remapY, &m.noise.remapZ})
    {
        ASSERT_EQ(remap->GetState(), kMMCCurve);
        EXPECT_FLOAT_EQ(remap->Evaluate(0.0f, 0.0f), -1.0f);
        EXPECT_FLOAT_EQ(remap->Evaluate(0.5f, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(remap->Evaluate(1.0f, 0.0f), 1.0f);
    }
}

TEST(ParticleSystemModulesTests, GeneratorsStartWithEveryLaneSeededWithZero)
{
    ParticleSystemModules m;
    ExpectLanesSeededWithZero(m.initial.random, "initial");
    ExpectLanesSeededWithZero(m.shape.random, "shape");
    ExpectLanesSeededWithZero(m.force.random, "force");
    ExpectLanesSeededWithZero(m.collision.random, "collision");
    // The lights module's generator has a single lane, so its words are compared without an index.
    EXPECT_EQ(m.lights.random.z, 1812433254u);
    EXPECT_EQ(m.lights.random.w, 1900727103u);
    // A reset keeps a generator that has moved on.
    uint32_t out[4];
    m.initial.random.Get(out);
    // Taken after a draw, so it records a generator in the middle of its sequence. Reset returns
    // the module's settings, and the comparison below makes sure that it does not rewind the
    // generator to its construction state.
    const uint32_t w = m.initial.random.w[0];
    m.initial.Reset();
    EXPECT_EQ(m.initial.random.w[0], w);
}

// Length is held to 0.1..100000 and speed to 0..100. NaN is neither below nor above a limit, so an
// ordinary clamp cannot be relied on to remove it; the third case expects the defaults 5 and 1 in
// its place.
TEST(ParticleSystemModulesTests, MainSettingsClampsAfterTransfer)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float length, speed;
        float wantLength, wantSpeed;
    } cases[] = {
        {0.0f, -2.0f, 0.1f, 0.0f},
        {250000.0f, 150.0f, 100000.0f, 100.0f},
        {nan, nan, 5.0f, 1.0f},
        {3.0f, 2.0f, 3.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        ParticleSystemMainSettings s;
        s.lengthInSec = c.length;
        s.simulationSpeed = c.speed;
        s.CheckConsistency();
        EXPECT_EQ(s.lengthInSec, c.wantLength);
        EXPECT_EQ(s.simulationSpeed, c.wantSpeed);
    }
    ParticleSystemMainSettings s;
    // Prewarm needs a looping system, so the check clears it when looping is off.
    s.looping = false;
    s.prewarm = true;
    s.CheckConsistency();
    EXPECT_FALSE(s.prewarm);
    s.looping = true;
    s.prewarm = true;
    // Once looping and prewarm are both on, a start delay is not allowed: the 3 s set here must
    // come back as a constant 0, in the lower constant as well as in the upper one.
    s.startDelay.Reset(kMMCScalar, 3.0f);
    s.CheckConsistency();
    ExpectConstant(s.startDelay, 0.0f, "startDelay");
}

// Writes out-of-range values straight into the fields and then runs each module's own
// CheckConsistency. The modules share one set, but a block touches a single module at a time, so
// blocks may be added or moved; inside a block the statements build on each other.
TEST(ParticleSystemModulesTests, ValidationClampsModuleFields)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ParticleSystemModules m;
    // A lifetime of 0 is raised to 0.05, because particles store the inverse of their lifetime and
    // 1 / 0 would be infinite. The NaN size below goes back to the default 1, not to an end of a
    // range.
    m.initial.startLifetime.SetScalar(0.0f);
    m.initial.startSize.SetScalar(nan);
    m.initial.maxNumParticles = -5;
    m.initial.CheckConsistency();
    EXPECT_EQ(m.initial.startLifetime.scalar, 0.05f);
    EXPECT_EQ(m.initial.startSize.scalar, 1.0f);
    EXPECT_EQ(m.initial.maxNumParticles, 0);

    // 40 is no known shape; the check turns it into kShapeDonut. The other fields go to the
    // nearest end of their range: radius up to 0.01, angle down to 90, length up to 0.
    m.shape.type = 40;
    m.shape.radius.value = 0.0f;
    m.shape.angle = 120.0f;
    m.shape.length = -1.0f;
    m.shape.CheckConsistency();
    EXPECT_EQ(m.shape.type, kShapeDonut);
    EXPECT_EQ(m.shape.radius.value, 0.01f);
    EXPECT_EQ(m.shape.angle, 90.0f);
    EXPECT_EQ(m.shape.length, 0.0f);

    m.emission.m_BurstCount = 2;
    m.emission.m_Bursts[0].time = 9.0f;
    // Counts are whole particles and are cut, not rounded: 7.8 becomes 7.
    m.emission.m_Bursts[0].countCurve.SetScalar(7.8f);
    // This bit pattern is negative when read as a signed 32-bit number. The check turns it into 0,
    // which puts no limit on the repeats.
    m.emission.m_Bursts[0].cycleCount = 0x80000000u;
    m.emission.m_Bursts[1].time = -1.0f;
    m.emission.m_Bursts[1].repeatInterval = 0.0f;
    m.emission.m_Bursts[2].time = 9.0f; // not in use: untouched
    // The argument is the system's length. Burst times are held to 0..5, so 9 becomes 5 and -1
    // becomes 0, and an interval of 0 is raised to 0.01.
    m.emission.CheckConsistency(5.0f);
    EXPECT_EQ(m.emission.m_Bursts[0].time, 5.0f);
    EXPECT_EQ(m.emission.m_Bursts[0].countCurve.scalar, 7.0f);
    EXPECT_EQ(m.emission.m_Bursts[0].cycleCount, 0u);
    EXPECT_EQ(m.emission.m_Bursts[1].time, 0.0f);
    EXPECT_EQ(m.emission.m_Bursts[1].repeatInterval, 0.01f);
    EXPECT_EQ(m.emission.m_Bursts[2].time, 9.0f);
    // The setter limits the count to 8 on its own, without a call to CheckConsistency.
    m.emission.SetBurstCount(12);
    EXPECT_EQ(m.emission.GetBurstCount(), 8);

    // The row limit depends on the tile count, so tilesY has to be corrected first: 0 becomes 1,
    // and row 3 then becomes the last row, 1 - 1 = 0. Checked the other way round, the row would
    // be measured against a count of 0.
    m.uv.tilesY = 0;
    m.uv.rowIndex = 3;
    // Cycles are whole runs through the sheet, so 2.7 is cut to 2.
    m.uv.cycles = 2.7f;
    m.uv.CheckConsistency();
    EXPECT_EQ(m.uv.tilesY, 1);
    EXPECT_EQ(m.uv.rowIndex, 0);
    EXPECT_EQ(m.uv.cycles, 2.0f);
    // The sheet word holds 12 bits a count.
    m.uv.tilesX = 5000;
    // Twelve bits reach 4095, which makes 4096 the first count that no longer fits. The row limit
    // follows the corrected count: 9999 becomes 4095 - 1 = 4094.
    m.uv.tilesY = 4096;
    m.uv.rowIndex = 9999;
    m.uv.CheckConsistency();
    EXPECT_EQ(m.uv.tilesX, 4095);
    EXPECT_EQ(m.uv.tilesY, 4095);
    EXPECT_EQ(m.uv.rowIndex, 4094);

    m.noise.octaves = 9;
    // A frequency of 0 is raised to a small positive value instead of being kept; the octaves stop
    // at 4.
    m.noise.frequency = 0.0f;
    m.noise.CheckConsistency();
    EXPECT_EQ(m.noise.octaves, 4);
    EXPECT_EQ(m.noise.frequency, 0.0001f);

    // The two kill speeds are tied together: the maximum is raised from -3 to 0 first, and the
    // minimum of 5 is then lowered to that corrected maximum, so the pair stays in order.
    m.collision.maxKillSpeed = -3.0f;
    m.collision.minKillSpeed = 5.0f;
    m.collision.m_Bounce.SetScalar(3.0f);
    m.collision.CheckConsistency();
    EXPECT_EQ(m.collision.maxKillSpeed, 0.0f);
    EXPECT_EQ(m.collision.minKillSpeed, 0.0f);
    EXPECT_EQ(m.collision.m_Bounce.scalar, 2.0f);

    // An empty speed range has no width to map a speed over, so the check opens it by 0.001. The
    // modules do this at different ends: sizeBySpeed lowers x to 0.999, rotationBySpeed raises y
    // to 1.001.
    m.sizeBySpeed.range = Vector2f(1.0f, 1.0f);
    m.sizeBySpeed.CheckConsistency();
    EXPECT_FLOAT_EQ(m.sizeBySpeed.range.x, 0.999f);
    m.rotationBySpeed.range = Vector2f(1.0f, 1.0f);
    m.rotationBySpeed.CheckConsistency();
    EXPECT_FLOAT_EQ(m.rotationBySpeed.range.y, 1.001f);

    // A custom data vector has 1 to 4 components, so 0 goes up to 1 and 7 down to 4.
    m.customData.vectorComponentCount[0] = 0;
    m.customData.vectorComponentCount[1] = 7;
    m.customData.CheckConsistency();
    EXPECT_EQ(m.customData.vectorComponentCount[0], 1);
    EXPECT_EQ(m.customData.vectorComponentCount[1], 4);

    m.lights.rangeCurve.SetScalar(-1.0f);
    m.lights.maxLights = -2;
    m.lights.CheckConsistency();
    EXPECT_EQ(m.lights.rangeCurve.scalar, 0.0f);
    EXPECT_EQ(m.lights.maxLights, 0);
}

// The modules live as long as the particle storage, which counts its holders. Creation gives the
// first holder and Retain adds a second; each holder calls ReleaseParticleSystemData once, and the
// call that drops the last one destroys both objects. Neither pointer may be used after that.
TEST(ParticleSystemModulesTests, TheLastHolderOfTheStorageDestroysTheSet)
{
    ParticleSystemModules* modules = nullptr;
    ParticleSystemParticles* particles = nullptr;
    CreateParticleSystemData(modules, particles);
    ASSERT_TRUE(modules != nullptr && particles != nullptr);
    particles->Retain(); // a geometry job
    // The system and the job release through the same function. Which call destroys the data
    // depends on the count alone, so the two may finish in either order.
    ReleaseParticleSystemData(modules, particles); // the system goes first
    // The job still reads both.
    EXPECT_EQ(modules->emission.rateOverTime.scalar, 10.0f);
    EXPECT_EQ(particles->count(), 0u);
    ReleaseParticleSystemData(modules, particles); // the job frees them
}

namespace
{
// Collects the bytes that a streamed module is expected to have. Each method appends to b and
// returns the object, so a chain of calls reads in stream order.
struct ModuleBytes
{
    std::vector<uint8_t> b;
    ModuleBytes& U32(uint32_t v)
    {
        // Writes the low byte first whatever the machine's own byte order: 7 becomes 07 00 00 00.
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    // Stores the float's bit pattern, not its converted value: 0.5f is 0x3F000000 and is written
    // as 00 00 00 3F.
    ModuleBytes& F32(float f) { return U32(std::bit_cast<uint32_t>(f)); }
    ModuleBytes& U8(uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    ModuleBytes& Align()
    {
        // Pads to a multiple of four counted from the start of the buffer. One flag byte at the
        // start gets three zeros, while four flag bytes in a row get none.
        while (b.size() % 4 != 0)
            b.push_back(0);
        return *this;
    }
    ModuleBytes& Curve(const MinMaxCurve& c)
    {
        // The curve is const here, so a copy is handed to the writer. Its bytes come from the
        // serializer itself: a test built on them checks where a curve stands in the module, not
        // how a curve is laid out. Padding within those bytes was counted from their own start, so
        // append a curve at a multiple of four.
        MinMaxCurve copy = c;
        const std::vector<uint8_t> more = WriteStreamed(copy);
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
};
} // namespace

// The streamed layouts where fields pack without padding or come in another
// order than in memory, laid out by hand from the field tables.
TEST(ParticleSystemModulesTests, StreamedLayoutsOfLightsAndVelocityLimit)
{
    // The values differ from each other, so two swapped fields change the bytes. Curves keep their
    // defaults and are repeated from the same object in the expected stream.
    LightsModule lights;
    lights.enabled = true;
    lights.ratio = 0.5f;
    lights.light = 7;
    lights.useParticleColor = false;
    lights.maxLights = 3;
    ModuleBytes want;
    // The light reference takes twelve bytes: the value 7 in the first four and zeros in the other
    // eight.
    want.U8(1).Align().F32(0.5f).U32(7).U32(0).U32(0); // enabled, ratio, light
    // Four one-byte flags fill exactly one word, so the curve that follows starts on a multiple of
    // four without any padding. The 0 in second place is useParticleColor.
    want.U8(1).U8(0).U8(1).U8(1);                     // the four flags, unpadded
    want.Curve(lights.rangeCurve).Curve(lights.intensityCurve).U32(3);
    EXPECT_EQ(WriteStreamed(lights), want.b);

    ClampVelocityModule clamp;
    clamp.separateAxis = true;
    clamp.multiplyDragByParticleVelocity = false;
    clamp.dampen = 0.25f;
    ModuleBytes limit;
    // The four curves come before the flags here, and each flag is a single byte, so a change in
    // the order of the Transfer calls moves bytes even if the members stay where they are.
    limit.U8(0).Align().Curve(clamp.x).Curve(clamp.y).Curve(clamp.z).Curve(clamp.magnitude);
    limit.U8(1).U8(0).U8(1).U8(0).Align(); // separateAxis first
    limit.F32(0.25f).Curve(clamp.drag);
    EXPECT_EQ(WriteStreamed(clamp), limit.b);

    // Reads the bytes built by hand, not the ones the writer produced, so a reader and a writer
    // that share one mistake do not hide it from each other.
    LightsModule read;
    ReadStreamed(read, want.b);
    EXPECT_EQ(read.light, 7);
    EXPECT_FALSE(read.useParticleColor);
    EXPECT_TRUE(read.sizeAffectsRange);
    EXPECT_EQ(read.maxLights, 3);
}

namespace
{
// A module (or an older layout of one) as the root of stored data.
template <class T>
struct ModuleRoot
{
    // The tree generator, the writer and the reader take a root object with GetType and Transfer.
    // This wrapper gives both to a bare module layout.
    const TypeRecord* GetType() const { return &s_Record; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Calls the layout's own Transfer instead of transferring value as a named field, so the
        // module's fields sit directly under the root and the stored tree and the reading side
        // have the same depth.
        value.Transfer(transfer);
    }
    T value;
    // One record for each wrapped type, so an old layout and the current module are distinct root
    // types even though they are read into one another.
    static TypeRecord s_Record;
};
template <class T>
TypeRecord ModuleRoot<T>::s_Record;

// Module pointers as the read target.
template <class Module>
struct ModuleRoot<Module*>
{
    // Uses the record of the by-value wrapper, so reading through a pointer counts as the same
    // root type as holding the module itself.
    const TypeRecord* GetType() const { return &ModuleRoot<Module>::s_Record; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        value->Transfer(transfer);
    }
    // Not owned. Reading goes straight into the caller's module, which keeps whatever it held for
    // fields that the data does not set.
    Module* value;
};

// Writes stored with its own layout and reads it tolerantly into module.
template <class Stored, class Module>
void ReadOldLayout(Stored& stored, Module& module)
{
    // The tree and the bytes both come from this one wrapper, so the tree describes exactly the
    // data that follows. The reader gets the two together and compares the stored layout with the
    // one that the current module asks for; the version set by the old layout travels in the tree.
    ModuleRoot<Stored> root{stored};
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(root);
    const std::vector<uint8_t> data = WriteStreamed(root);
    // Declared before source and reader, so it is destroyed after both and the bytes stay valid
    // until the reader has finished.
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data.data(), data.data() + data.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    ModuleRoot<Module*> target{&module};
    reader.TransferRoot(target);
    reader.End();
}

// A version 1 layout with one named reference for each event, where the current module keeps a
// list of sub-emitters. The strings are the stored field names that the conversion looks up, so
// they must not follow a rename in the current code.
struct OldSubModule
{
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        TransferParticleReference<ParticleSystemReferenceTag>(birth, "subEmitterBirth", transfer);
        TransferParticleReference<ParticleSystemReferenceTag>(death1, "subEmitterDeath1", transfer);
    }
    bool enabled = true;
    InstanceID birth = kInstanceIDNone;
    InstanceID death1 = kInstanceIDNone;
};

// Holds plain floats where the current module has the curves m_Dampen, m_Bounce and
// m_EnergyLossOnCollision; the conversion has to turn each number into a constant curve.
struct OldCollisionModule
{
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(collisionMode, "collisionMode");
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
    }
    bool enabled = true;
    int32_t type = 1, collisionMode = 0;
    // An energy loss of 4 lies outside the valid range, which lets the test tell conversion from
    // validation.
    float dampen = 0.5f, bounce = 1.5f, energyLossOnCollision = 4.0f;
};

// A version 3 layout in which each burst had numbered fields of its own instead of an array entry.
// It announces two bursts but stores fields for burst 1 alone, so the conversion also meets names
// that are not in the data.
struct OldEmissionModule
{
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(m_BurstCount, "m_BurstCount");
        transfer.Transfer(cnt1, "cnt1");
        transfer.Transfer(cntmax1, "cntmax1");
        transfer.Transfer(time1, "time1");
    }
    bool enabled = true;
    int32_t m_BurstCount = 2;
    int32_t cnt1 = 3, cntmax1 = 9;
    float time1 = 0.75f;
};
} // namespace

TEST(ParticleSystemModulesTests, OlderModuleLayoutsAreConverted)
{
    OldSubModule oldSub;
    oldSub.death1 = 12;
    SubModule sub;
    // An entry that is already in the list: the conversion must replace the list, not add to it.
    // The birth reference of the old data is unset and yields no entry, so the death reference 12
    // is the one that remains.
    sub.subEmitters.push_back(SubEmitterData{4, kSubEmitterBirth, kSubEmitterInheritLifetime});
    ReadOldLayout(oldSub, sub);
    ASSERT_EQ(sub.subEmitters.size(), 1u);
    EXPECT_EQ(sub.subEmitters[0].emitter, 12);
    EXPECT_EQ(sub.subEmitters[0].type, kSubEmitterDeath);
    EXPECT_EQ(sub.subEmitters[0].properties, 0);
    // With neither reference set the list still gets one empty entry, and the entry 12 from the
    // previous read is gone.
    OldSubModule noneSet;
    ReadOldLayout(noneSet, sub);
    ASSERT_EQ(sub.subEmitters.size(), 1u); // one empty entry
    EXPECT_EQ(sub.subEmitters[0].emitter, kInstanceIDNone);

    OldCollisionModule oldCollision;
    CollisionModule collision;
    ReadOldLayout(oldCollision, collision);
    // Conversion and validation are separate steps. The read takes over the stored energy loss,
    // and this call brings 4 down to 1; dampen and bounce are in range and pass through unchanged.
    collision.CheckConsistency();
    EXPECT_EQ(collision.m_Dampen.scalar, 0.5f);
    EXPECT_EQ(collision.m_Bounce.scalar, 1.5f);
    EXPECT_EQ(collision.m_EnergyLossOnCollision.scalar, 1.0f); // clamped
    EXPECT_EQ(collision.radiusScale, 0.01f); // world 3D data of version 2 or less

    OldEmissionModule oldEmission;
    EmissionModule emission;
    // cnt1 and cntmax1 become the lower and upper end of one two-constants curve, 3 to 9, so
    // minScalar holds the old count and scalar the old maximum.
    ReadOldLayout(oldEmission, emission);
    EXPECT_EQ(emission.m_BurstCount, 2);
    EXPECT_EQ(emission.m_Bursts[1].countCurve.GetState(), kMMCTwoConstants);
    EXPECT_EQ(emission.m_Bursts[1].countCurve.minScalar, 3.0f);
    EXPECT_EQ(emission.m_Bursts[1].countCurve.scalar, 9.0f);
    EXPECT_EQ(emission.m_Bursts[1].time, 0.75f);
    EXPECT_EQ(emission.m_Bursts[0].countCurve.scalar, 0.0f); // cnt0 absent
}

// ---- Emission shapes ----------------------------------------------------------------------

namespace
{
// n fresh particles at `at`, moving along z, as the initial module leaves them.
void AddShapeTestParticles(ParticleSystemParticles& ps, size_t n, const Vector3f& at)
{
    // AddParticles takes requested and oldCount as variables and the code below uses what they
    // hold afterwards. The limit of 100000 equals kShapeLawParticles; raising that constant means
    // raising this limit too, or the distribution tests stop at their count check.
    size_t requested = n, oldCount = 0;
    const size_t writeIndex = AddParticles(ps, 100000, requested, oldCount);
    // New particles are written from writeIndex, which need not equal the old count.
    // CompactAfterAdd gets both positions, so it has to run after the fields are filled in.
    for (size_t i = writeIndex; i < writeIndex + requested; ++i)
    {
        ps.position[0][i] = at.x;
        ps.position[1][i] = at.y;
        ps.position[2][i] = at.z;
        ps.velocity[0][i] = 0.0f;
        ps.velocity[1][i] = 0.0f;
        // A speed of 1 lets the tests read the velocity after emission as the direction that the
        // shape chose.
        ps.velocity[2][i] = 1.0f;
    }
    CompactAfterAdd(ps, writeIndex, oldCount, requested);
}
Vector3f ShapeTestPosition(const ParticleSystemParticles& ps, size_t i)
{
    return Vector3f(ps.position[0][i], ps.position[1][i], ps.position[2][i]);
}
Vector3f ShapeTestVelocity(const ParticleSystemParticles& ps, size_t i)
{
    return Vector3f(ps.velocity[0][i], ps.velocity[1][i], ps.velocity[2][i]);
}
} // namespace

TEST(ParticleSystemModulesTests, SphereShapesPlaceParticlesWithinTheirShellAndMoveThemOutward)
{
    struct Case
    {
        int32_t type;
        float thickness;
        float minRadius; // of 2: 2·∛0.01 for the whole volume
        float maxRadius;
    } cases[] = {{kShapeSphere, 0.0f, 2.0f, 2.0f}, {kShapeSphere, 1.0f, 0.43088694f, 2.0f}, {kShapeHemisphere, 0.0f, 2.0f, 2.0f}};
    for (const Case& c : cases)
    {
        // Combines type and thickness into one number, so a failure shows which case it belongs
        // to.
        SCOPED_TRACE(c.type * 10 + c.thickness);
        ShapeModule shape;
        shape.type = c.type;
        shape.radius.value = 2.0f;
        shape.radiusThickness = c.thickness;
        shape.ResetSeed(77);
        ParticleSystemParticles ps;
        // Away from the origin on purpose of the check: the shape adds its offset to the position
        // that a particle already has, and the test subtracts the emitter again before measuring.
        const Vector3f emitter(5.0f, -1.0f, 0.5f);
        // 203 is fifty groups of four and three more, so the last group is only partly filled.
        AddShapeTestParticles(ps, 203, emitter);
        shape.Emit(ps, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), 203);
        float lowest = 10.0f;
        for (size_t i = 0; i < ps.count(); ++i)
        {
            const Vector3f p = ShapeTestPosition(ps, i) - emitter;
            const float r = std::sqrt(Dot(p, p));
            lowest = std::min(lowest, r);
            EXPECT_GE(r, c.minRadius - 1e-4f);
            EXPECT_LE(r, c.maxRadius + 1e-4f);
            if (c.type == kShapeHemisphere)
            {
                EXPECT_GE(p.z, 0.0f);
            }
            const Vector3f v = ShapeTestVelocity(ps, i);
            EXPECT_NEAR(Dot(v, v), 1.0f, 1e-5f);
            // For a sphere the outward direction is the normalized offset, so the dot product is
            // 1. Dividing by r is fine because even the whole volume keeps a smallest radius of
            // about 0.43.
            EXPECT_NEAR(Dot(v, p / r), 1.0f, 1e-4f);
        }
        // With the whole volume in use, a radius below 1 has probability (0.125 - 0.01) / 0.99,
        // about 12 percent, so 203 particles should include one. Without this check, particles
        // that all sit on the surface would pass the limits above.
        EXPECT_LT(lowest, c.thickness == 0.0f ? 2.0001f : 1.0f);
    }
}

TEST(ParticleSystemModulesTests, ConeShapeOpensByItsAngleAndSpreadsABurstEvenlyOverItsArc)
{
    // A rim emitter (thickness 0) of radius 1 and 30°, arc 360 in burst-spread
    // mode, four particles: the rim at 0°, 90°, 180° and 270°, each moving
    // outward by sin 30° and forward by cos 30°. The frame turns shape z into
    // world −y, as a system under a ship pointing down the screen.
    ShapeModule shape;
    shape.type = kShapeCone;
    shape.radius.value = 1.0f;
    shape.radiusThickness = 0.0f;
    shape.angle = 30.0f;
    shape.arc.mode = 3;
    shape.ResetSeed(5);
    Matrix4x4f frame = Matrix4x4f::identity;
    // Get takes row and column, so column 1 is the image of the shape's y axis and column 2 the
    // image of its z axis.
    frame.Get(1, 1) = 0.0f;
    frame.Get(2, 1) = 1.0f; // shape y → world z
    frame.Get(1, 2) = -1.0f;
    frame.Get(2, 2) = 0.0f; // shape z → world −y
    ParticleSystemParticles ps;
    AddShapeTestParticles(ps, 4, Vector3f(0.0f, 0.0f, 0.0f));
    // The last argument is the size of the batch, and the burst spread divides the arc by it: 360
    // / 4 puts the particles 90° apart.
    shape.Emit(ps, 0, frame, Vector3f(1.0f, 1.0f, 1.0f), 4);
    const float s = 0.5f, c = 0.8660254f;
    const Vector3f positions[] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
    // Second particle, at 90°: the shape position (0, 1, 0) becomes (0, 0, 1) in the frame, and
    // the shape direction (0, 0.5, 0.866) becomes (0, -0.866, 0.5).
    const Vector3f directions[] = {{s, -c, 0}, {0, -c, s}, {-s, -c, 0}, {0, -c, -s}};
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const Vector3f p = ShapeTestPosition(ps, i), v = ShapeTestVelocity(ps, i);
        EXPECT_NEAR(p.x, positions[i].x, 1e-5f);
        EXPECT_NEAR(p.y, positions[i].y, 1e-5f);
        EXPECT_NEAR(p.z, positions[i].z, 1e-5f);
        EXPECT_NEAR(v.x, directions[i].x, 1e-5f);
        EXPECT_NEAR(v.y, directions[i].y, 1e-5f);
        EXPECT_NEAR(v.z, directions[i].z, 1e-5f);
    }

    // Angle 0: every particle moves along the shape's z, wherever it starts.
    shape.angle = 0.0f;
    // Switches to random placement over the whole base disc. The seed is not reset, so the
    // generator carries on from where the burst left it.
    shape.arc.mode = 0;
    shape.radiusThickness = 1.0f;
    ParticleSystemParticles straight;
    AddShapeTestParticles(straight, 50, Vector3f(0.0f, 0.0f, 0.0f));
    shape.Emit(straight, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), 50);
    for (size_t i = 0; i < straight.count(); ++i)
    {
        const Vector3f p = ShapeTestPosition(straight, i), v = ShapeTestVelocity(straight, i);
        EXPECT_LE(p.x * p.x + p.y * p.y, 1.0f + 1e-5f);
        // Exactly 0, because this cone type starts its particles on the base disc; the volume type
        // is the one that spreads them along the length.
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_NEAR(v.z, 1.0f, 1e-6f);
    }
}

TEST(ParticleSystemModulesTests, ShapeTypesWithoutPlacementKeepTheInitialModulesParticles)
{
    // A legacy value at emission time, and a mesh shape without a mesh.
    for (int32_t type : {int32_t(kShapeSphereShell), int32_t(kShapeConeShell), int32_t(kShapeMesh), int32_t(18)})
    {
        SCOPED_TRACE(type);
        ShapeModule shape;
        shape.type = type;
        shape.ResetSeed(1);
        ParticleSystemParticles ps;
        AddShapeTestParticles(ps, 3, Vector3f(1.0f, 2.0f, 3.0f));
        // Emit gets no mesh data, and mesh shapes are placed through EmitFromMesh instead. For
        // these types it has to return with the particles as they were, which is why the
        // comparisons below are exact.
        shape.Emit(ps, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), 3);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(ShapeTestPosition(ps, i).x, 1.0f);
            EXPECT_EQ(ShapeTestPosition(ps, i).y, 2.0f);
            EXPECT_EQ(ShapeTestVelocity(ps, i).z, 1.0f);
        }
    }
}

namespace
{
// atan2 gives -180..180, so negative angles are moved up by a full turn: -90 becomes 270. The
// small tolerance leaves an angle of 0 that rounding made slightly negative near 0 instead of
// turning it into almost 360.
float ShapeTestDegrees(const Vector3f& p)
{
    float a = std::atan2(p.y, p.x) * 57.29577951f;
    if (a < -1e-3f)
        a += 360.0f;
    return a;
}
} // namespace

TEST(ParticleSystemModulesTests, CircleArcModesPlaceParticlesAtTheirAngles)
{
    // A rim circle of radius 1; every angle worked out by hand.
    struct Case
    {
        const char* name;
        int32_t mode;
        // In burst spread a full circle is divided by the batch size, since 360° would fall on 0°
        // again: 360 / 4 = 90. A smaller arc includes both ends and is divided by one less: 180 /
        // 2 = 90. A batch of one sits at 0° and must not divide by 0.
        float arc;
        float spread;
        // One turn is 360° whatever the arc is. A loop at 0.3 stands at 108° and wraps over an arc
        // of 90° to 18°. Ping-pong at 0.375 stands at 135°, which is 45° past the end, and folds
        // back to just under 45°.
        float loop, previous; // arc loop positions in turns
        size_t batch;
        std::vector<float> degrees;
    } cases[] = {
        {"burst of 4 over 360", 3, 360.0f, 0.0f, 0.0f, 0.0f, 4, {0.0f, 90.0f, 180.0f, 270.0f}},
        {"burst of 3 over 180", 3, 180.0f, 0.0f, 0.0f, 0.0f, 3, {0.0f, 90.0f, 180.0f}},
        {"burst of 1 over 180", 3, 180.0f, 0.0f, 0.0f, 0.0f, 1, {0.0f}},
        {"loop at a quarter turn", 1, 360.0f, 0.0f, 0.25f, 0.0f, 1, {90.0f}},
        {"loop wraps past the arc", 1, 90.0f, 0.0f, 0.3f, 0.0f, 1, {18.0f}},
        // 72° snaps down to 67.5° (steps of 22.5°); 108° snaps to 90°, which wraps to 0°.
        {"loop snaps to the spread", 1, 90.0f, 0.25f, 0.2f, 0.0f, 1, {67.5f}},
        {"loop snaps then wraps", 1, 90.0f, 0.25f, 0.3f, 0.0f, 1, {0.0f}},
        {"ping-pong on the way back", 2, 90.0f, 0.0f, 0.375f, 0.375f, 1, {44.99991f}},
        {"loop over an empty arc", 1, 0.0f, 0.0f, 0.3f, 0.1f, 1, {0.0f}},
        {"ping-pong over an empty arc", 2, 0.0f, 0.0f, 0.3f, 0.1f, 1, {0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShapeModule shape;
        shape.type = kShapeCircle;
        shape.radiusThickness = 0.0f;
        shape.arc.mode = c.mode;
        shape.arc.value = c.arc;
        shape.arc.spread = c.spread;
        shape.ResetSeed(9);
        // Set after ResetSeed, because that call returns the loop position to 0.
        shape.arcLoop = c.loop;
        shape.arcLoopPrevious = c.previous;
        ParticleSystemParticles ps;
        AddShapeTestParticles(ps, c.batch, Vector3f(0.0f, 0.0f, 0.0f));
        shape.Emit(ps, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), c.batch);
        for (size_t i = 0; i < c.batch; ++i)
        {
            const Vector3f p = ShapeTestPosition(ps, i);
            // An arc of 0 leaves nothing to wrap around, and a remainder by 0 is NaN; the two
            // empty-arc cases must give the angle 0 instead.
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            EXPECT_NEAR(Dot(p, p), 1.0f, 1e-5f);
            // Compared by index, so the particles must also come in the expected order along the
            // arc.
            EXPECT_NEAR(ShapeTestDegrees(p), c.degrees[i], 1e-3f) << i;
        }
    }
}

TEST(ParticleSystemModulesTests, ArcLoopsAdvanceBySpeedAndSpreadNewbornsOverTheStep)
{
    // A quarter turn a second: after one step of 1 s the loop is at 90°; a
    // particle that lived half the step sits half way back, at 45°.
    ShapeModule shape;
    shape.type = kShapeCircle;
    shape.radiusThickness = 0.0f;
    shape.arc.mode = 1;
    shape.arc.speed.Reset(kMMCScalar, 0.25f);
    shape.ResetSeed(3);
    // Moves the loop by speed × step, 0.25 × 1 s, and keeps the position at the start of the step
    // in arcLoopPrevious. Emission needs both ends to place particles that were born within the
    // step.
    shape.AdvanceLoops(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(shape.arcLoop, 0.25f);
    EXPECT_FLOAT_EQ(shape.arcLoopPrevious, 0.0f);
    ParticleSystemParticles ps;
    AddShapeTestParticles(ps, 2, Vector3f(0.0f, 0.0f, 0.0f));
    // Fractions clamp(0.5 * (0 + k)): 0 and 0.5.
    shape.Emit(ps, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), 2, 0.5f, 0.0f);
    EXPECT_NEAR(ShapeTestDegrees(ShapeTestPosition(ps, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(ShapeTestDegrees(ShapeTestPosition(ps, 1)), 45.0f, 1e-3f);
    // Resetting the seed also returns the loop to its start, so a restarted system with the same
    // seed repeats the same angles.
    shape.ResetSeed(3);
    EXPECT_EQ(shape.arcLoop, 0.0f);
}

TEST(ParticleSystemModulesTests, RandomArcWithSpreadOnlyHitsItsSteps)
{
    ShapeModule shape;
    shape.type = kShapeCircle;
    shape.radiusThickness = 0.0f;
    shape.arc.value = 90.0f;
    // The spread is a fraction of the arc: 0.5 of 90° leaves the steps 0° and 45°, with 90° as the
    // very end.
    shape.arc.spread = 0.5f;
    shape.ResetSeed(21);
    ParticleSystemParticles ps;
    AddShapeTestParticles(ps, 400, Vector3f(0.0f, 0.0f, 0.0f));
    shape.Emit(ps, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), 400);
    int seen[2] = {0, 0};
    for (size_t i = 0; i < ps.count(); ++i)
    {
        const float a = ShapeTestDegrees(ShapeTestPosition(ps, i));
        const bool zero = std::abs(a) < 1e-3f, half = std::abs(a - 45.0f) < 1e-3f, full = std::abs(a - 90.0f) < 1e-3f;
        EXPECT_TRUE(zero || half || full) << a;
        seen[0] += zero;
        seen[1] += half;
    }
    // Snapping down sends angles below 45° to 0° and the others to 45°, about 200 of the 400 each,
    // so 100 is a loose lower limit. The end at 90° is accepted but not required.
    EXPECT_GT(seen[0], 100);
    EXPECT_GT(seen[1], 100);
}

TEST(ParticleSystemModulesTests, EdgeBoxAndDonutShapesPlaceParticlesByTheirRules)
{
    const Vector3f one(1.0f, 1.0f, 1.0f);
    {
        // An edge of half length 2, a burst of 5: x = -2, -1, 0, 1, 2, moving along y.
        ShapeModule shape;
        shape.type = kShapeEdge;
        shape.radius.value = 2.0f;
        // For an edge the radius setting has the mode that the arc has for round shapes. The burst
        // spread includes both ends, so five particles over a length of 4 stand 4 / (5 - 1) = 1
        // apart.
        shape.radius.mode = 3;
        shape.ResetSeed(4);
        ParticleSystemParticles ps;
        AddShapeTestParticles(ps, 5, Vector3f(0.0f, 0.0f, 0.0f));
        shape.Emit(ps, 0, Matrix4x4f::identity, one, 5);
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(ShapeTestPosition(ps, i).x, -2.0f + static_cast<float>(i), 1e-5f);
            EXPECT_EQ(ShapeTestPosition(ps, i).y, 0.0f);
            EXPECT_NEAR(ShapeTestVelocity(ps, i).y, 1.0f, 1e-6f);
        }
    }
    {
        // A box scaled (2, 1, 1): x spans -1..1 and every direction is z.
        ShapeModule shape;
        shape.type = kShapeBox;
        // The scale acts as the full size of a unit box centred on the origin, so a scale of 2
        // gives -1..1 and a scale of 1 gives -0.5..0.5.
        shape.m_Scale = Vector3f(2.0f, 1.0f, 1.0f);
        shape.ResetSeed(4);
        ParticleSystemParticles ps;
        AddShapeTestParticles(ps, 500, Vector3f(0.0f, 0.0f, 0.0f));
        shape.Emit(ps, 0, Matrix4x4f::identity, one, 500);
        float lo = 10.0f, hi = -10.0f;
        for (size_t i = 0; i < ps.count(); ++i)
        {
            const Vector3f p = ShapeTestPosition(ps, i);
            lo = std::min(lo, p.x);
            hi = std::max(hi, p.x);
            EXPECT_LE(std::abs(p.y), 0.5f);
            EXPECT_NEAR(ShapeTestVelocity(ps, i).z, 1.0f, 1e-6f);
        }
        EXPECT_GE(lo, -1.0f);
        EXPECT_LE(hi, 1.0f);
        // Asks for a particle in the last hundredth of the width at each end, which a box that is
        // spread too narrowly would miss. The seed is fixed, so the outcome does not change from
        // run to run.
        EXPECT_LT(lo, -0.98f);
        EXPECT_GT(hi, 0.98f);
    }
    // Box shell and box edge without thickness: one coordinate (shell) or two
    // (edge) sit on the cube's faces.
    for (int32_t type : {int32_t(kShapeBoxShell), int32_t(kShapeBoxEdge)})
    {
        SCOPED_TRACE(type);
        ShapeModule shape;
        shape.type = type;
        shape.ResetSeed(8);
        ParticleSystemParticles ps;
        AddShapeTestParticles(ps, 300, Vector3f(0.0f, 0.0f, 0.0f));
        shape.Emit(ps, 0, Matrix4x4f::identity, one, 300);
        // Counts along which axis the free coordinate of an edge particle runs, to show that edges
        // of all three directions are used.
        int axisCount[3] = {0, 0, 0};
        for (size_t i = 0; i < ps.count(); ++i)
        {
            const Vector3f p = ShapeTestPosition(ps, i);
            const float c[3] = {p.x, p.y, p.z};
            // inner keeps the index of a coordinate that is not on a face. For an edge particle at
            // most one is left; a particle exactly in a corner leaves -1 and is not counted.
            int onFace = 0, inner = -1;
            for (int j = 0; j < 3; ++j)
            {
                EXPECT_LE(std::abs(c[j]), 0.5f);
                // An exact comparison: with no thickness the fixed coordinates are expected to be
                // set to ±0.5, not to come close to it.
                if (std::abs(c[j]) == 0.5f)
                    ++onFace;
                else
                    inner = j;
            }
            if (type == kShapeBoxShell)
            {
                EXPECT_GE(onFace, 1);
            }
            else
            {
                EXPECT_GE(onFace, 2);
                if (inner >= 0)
                    ++axisCount[inner];
            }
        }
        if (type == kShapeBoxEdge)
        {
            // 300 particles over three directions give about 100 each, so 60 leaves wide room for
            // chance.
            for (int j = 0; j < 3; ++j)
                EXPECT_GT(axisCount[j], 60) << j;
        }
    }
    {
        // A thin donut: every particle lies donutRadius from the ring of radius 1.
        ShapeModule shape;
        shape.type = kShapeDonut;
        shape.donutRadius = 0.25f;
        shape.radiusThickness = 0.0f;
        shape.ResetSeed(6);
        ParticleSystemParticles ps;
        AddShapeTestParticles(ps, 200, Vector3f(0.0f, 0.0f, 0.0f));
        shape.Emit(ps, 0, Matrix4x4f::identity, one, 200);
        for (size_t i = 0; i < ps.count(); ++i)
        {
            const Vector3f p = ShapeTestPosition(ps, i);
            const float ring = std::sqrt(p.x * p.x + p.y * p.y);
            // The nearest point of the unit ring is (x, y) divided by its own length, and fromRing
            // leads from there to the particle. With a tube of 0.25 the length ring is at least
            // 0.75, so the division holds.
            const Vector3f fromRing(p.x - p.x / ring, p.y - p.y / ring, p.z);
            EXPECT_NEAR(std::sqrt(Dot(fromRing, fromRing)), 0.25f, 1e-5f);
            // Particles leave the tube at right angles to its surface: fromRing / 0.25 has length
            // 1, and its dot product with the direction must be 1.
            EXPECT_NEAR(Dot(ShapeTestVelocity(ps, i), fromRing / 0.25f), 1.0f, 1e-4f);
        }
    }
    {
        // A cone volume of angle 0 is a cylinder of the cone's length.
        ShapeModule shape;
        shape.type = kShapeConeVolume;
        shape.angle = 0.0f;
        shape.length = 3.0f;
        shape.ResetSeed(6);
        ParticleSystemParticles ps;
        AddShapeTestParticles(ps, 200, Vector3f(0.0f, 0.0f, 0.0f));
        shape.Emit(ps, 0, Matrix4x4f::identity, one, 200);
        float top = 0.0f;
        for (size_t i = 0; i < ps.count(); ++i)
        {
            const Vector3f p = ShapeTestPosition(ps, i);
            EXPECT_LE(p.x * p.x + p.y * p.y, 1.0f + 1e-5f);
            EXPECT_GE(p.z, 0.0f);
            EXPECT_LE(p.z, 3.0f + 1e-5f);
            top = std::max(top, p.z);
        }
        // At least one particle has to come close to the top, or a shape that ignored its length
        // and stayed on the base would pass.
        EXPECT_GT(top, 2.9f);
    }
}

// The number of draws is part of a shape's behaviour: one more or one fewer shifts the random
// values of whatever is emitted later from the same seed. The test compares the state of the
// generator after emission, not the placed particles.
TEST(ParticleSystemModulesTests, ShapeDrawsForWholeGroupsOfFourInItsOrder)
{
    // The number of four-lane draws per group, spare lanes included: a batch
    // of 5 is two groups.
    struct Case
    {
        int32_t type;
        float randomDirection;
        int32_t arcMode;
        int drawsPerGroup;
    } cases[] = {
        {kShapeSphere, 0.0f, 0, 3},     {kShapeBox, 0.0f, 0, 3},       {kShapeBoxShell, 0.0f, 0, 7},
        {kShapeCone, 0.0f, 0, 2},       {kShapeCone, 0.5f, 0, 4},      {kShapeCone, 0.5f, 3, 3},
        {kShapeConeVolume, 0.0f, 0, 3}, {kShapeCircle, 0.0f, 1, 1},    {kShapeCircle, 0.5f, 0, 4},
        {kShapeEdge, 0.0f, 0, 1},       {kShapeEdge, 0.0f, 3, 0},      {kShapeDonut, 0.0f, 0, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type * 100 + c.arcMode * 10 + (c.randomDirection > 0.0f));
        ShapeModule shape;
        shape.type = c.type;
        shape.randomDirectionAmount = c.randomDirection;
        shape.arc.mode = c.arcMode;
        // The same mode goes to arc and radius, because an edge reads it from its radius. Burst
        // spread (3) needs no random position, so it saves a draw: the cone falls from 4 to 3 and
        // the edge from 1 to 0.
        shape.radius.mode = c.arcMode;
        shape.ResetSeed(12);
        Rand4 expected = shape.random;
        uint32_t scratch[4];
        // Five particles fill two groups, so the copy is advanced by two times the draws of a
        // group. A box shell takes 7, which makes 14, including those for the three spare lanes.
        for (int i = 0; i < 2 * c.drawsPerGroup; ++i)
            expected.Get(scratch);
        ParticleSystemParticles ps;
        AddShapeTestParticles(ps, 5, Vector3f(0.0f, 0.0f, 0.0f));
        shape.Emit(ps, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), 5);
        uint32_t a[4], b[4];
        // If both generators consumed the same number of draws, their next values agree in all
        // four lanes.
        expected.Get(a);
        shape.random.Get(b);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(a[i], b[i]);
    }
}

TEST(ParticleSystemModulesTests, ShapeAlignsRotationAndAssignsAxesFromTheStartDirection)
{
    // A box moves along (0, 0, 1): the rotation gains 0 about x and π about y.
    ShapeModule shape;
    shape.type = kShapeBox;
    shape.alignToDirection = true;
    shape.ResetSeed(2);
    ParticleSystemParticles ps;
    // The optional rotation columns are switched on before the particles are added and before the
    // loop below and Emit write to them.
    ps.SetUses3DRotation(true);
    ps.SetUsesRotationAxis();
    AddShapeTestParticles(ps, 3, Vector3f(0.0f, 0.0f, 0.0f));
    // Alignment adds to the rotation that is already there, and the helper does not set one, so it
    // is cleared here.
    for (size_t i = 0; i < 3; ++i)
        ps.rotation[0][i] = ps.rotation[1][i] = 0.0f;
    shape.Emit(ps, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), 3, 0.0f, 0.0f, true);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(ps.rotation[0][i], 0.0f, 1e-6f);
        EXPECT_NEAR(ps.rotation[1][i], 3.14159265f, 1e-6f);
        // The direction is the z axis, so the axis falls back to z × position
        // (normalized) or, near the centre, to y.
        const Vector3f p = ShapeTestPosition(ps, i);
        const Vector3f axis(ps.rotationAxis[0][i], ps.rotationAxis[1][i], ps.rotationAxis[2][i]);
        if (p.x * p.x + p.y * p.y > 0.01f)
        {
            // The cross product of (0, 0, 1) and (x, y, z) is (-y, x, 0), divided by its length. A
            // particle at (0.3, 0.4) has the axis (-0.8, 0.6, 0). Near the centre that length
            // approaches 0, hence the fallback in the other branch.
            EXPECT_NEAR(axis.x, -p.y / std::sqrt(p.x * p.x + p.y * p.y), 1e-5f);
            EXPECT_NEAR(axis.y, p.x / std::sqrt(p.x * p.x + p.y * p.y), 1e-5f);
        }
        else
        {
            EXPECT_EQ(axis.y, 1.0f);
        }
    }
}

TEST(ParticleSystemModulesTests, BurstCountsStayFiniteOnHostileValues)
{
    // Counts between two constants: truncated ends, every value between them.
    ParticleSystemEmissionBurst burst;
    // The ends are cut before the choice: 7.9 and 2.7 give 2..7 with both ends included, six
    // values at about 1000 of 6000 draws each. Rounding the ends, or choosing first and cutting
    // later, would change the shares of the end values.
    burst.countCurve.Reset(kMMCTwoConstants, 7.9f);
    burst.countCurve.minScalar = 2.7f;
    Rand random(5);
    int seen[8] = {};
    for (int i = 0; i < 6000; ++i)
    {
        const int64_t n = burst.GetCount(random, 0.0f);
        // Ends the test on a bad count, because n is used as an index into seen right below.
        ASSERT_GE(n, 2);
        ASSERT_LE(n, 7);
        ++seen[n];
    }
    for (int n = 2; n <= 7; ++n)
        EXPECT_NEAR(seen[n], 1000, 150) << n;

    // Values the bindings may store: huge, negative, infinite and NaN.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float lo, hi;
        // The upper limit for a count is the largest signed 32-bit number, for infinity as well.
        // Negative numbers and NaN count as 0, and NaN as the lower end must not spoil an upper
        // end of 3.
        int64_t atMost;
    } cases[] = {{1e10f, 1e10f, 2147483647}, {-1.0f, -1.0f, 0}, {nan, nan, 0},  {inf, inf, 2147483647},
                 {0.0f, 1e10f, 2147483647},  {-inf, inf, 2147483647},  {nan, 3.0f, 3}};
    for (const Case& c : cases)
        for (MinMaxCurveState state : {kMMCScalar, kMMCTwoConstants})
        {
            SCOPED_TRACE(c.hi);
            ParticleSystemEmissionBurst hostile;
            hostile.countCurve.Reset(state, c.hi);
            hostile.countCurve.minScalar = c.lo;
            for (int i = 0; i < 20; ++i)
            {
                // Converting an infinite, NaN or too large float to an integer is undefined in
                // C++, so GetCount has to limit the value before it converts.
                const int64_t n = hostile.GetCount(random, 0.0f);
                EXPECT_GE(n, 0);
                EXPECT_LE(n, c.atMost);
            }
        }

    // A repeat interval of 0 written through a binding repeats every 0.01 s.
    EmissionModule emission;
    emission.SetBurstCount(1);
    emission.m_Bursts[0].time = 0.0f;
    emission.m_Bursts[0].countCurve.Reset(kMMCScalar, 3.0f);
    emission.m_Bursts[0].cycleCount = 0;
    emission.m_Bursts[0].repeatInterval = 0.0f;
    // Repeats of 0.01 s put one burst of 3 into the step from 0.5 to 0.515. A result of 6 would
    // mean that the repeat on the boundary at 0.50 was counted along with the one at 0.51. The
    // cycle count 0 sets no limit, although some fifty repeats have gone by.
    EXPECT_EQ(emission.AccumulateBursts(random, true, 5.0f, 0.5f, 0.515f), 3);
    // NaN has to behave like 0 here; a test for interval <= 0 alone would let it through.
    emission.m_Bursts[0].repeatInterval = nan;
    EXPECT_EQ(emission.AccumulateBursts(random, true, 5.0f, 0.5f, 0.515f), 3);

    // Infinite and NaN rates give finite counts and leave a sane accumulator.
    for (float rate : {inf, 1e30f, nan})
    {
        EmissionModule over;
        over.rateOverTime.Reset(kMMCScalar, rate);
        ParticleSystemEmissionState state;
        state.Clear(1);
        uint64_t rateCount = 0;
        const uint64_t total = over.EmitOverTime(state, rateCount, 0.0f, 1.0f, 5.0f);
        EXPECT_LE(total, 2147483647U);
        // The accumulator carries the fraction of a particle into the next step, so it has to stay
        // in 0..1 with 1 excluded. Comparisons with NaN are false, so a NaN accumulator fails this
        // check too.
        EXPECT_TRUE(state.accumulator >= 0.0f && state.accumulator < 1.0f);
    }
}

TEST(ParticleSystemModulesTests, ShapeWidensTheEstimatedBoundsByItsBoxAndTravel)
{
    struct Case
    {
        const char* name;
        int32_t type;
        float radius, angle, randomDirection;
        Vector3f scale;
        // The range of distance along the start direction, lowest and highest. The cone shows its
        // use: radius 1 plus 10 × sin 30° gives 6 sideways, while z simply takes the full 10
        // instead of 10 × cos 30°.
        float travel[2];
        Vector3f lo, hi;
        // The travel range that EstimateBounds hands back. With a random direction a backward
        // travel of 3 can point anywhere, so -3 comes back as 3; the other shapes leave the range
        // alone.
        float travelAfter[2];
    } cases[] = {
        {"sphere", kShapeSphere, 2.0f, 25.0f, 0.0f, {1, 1, 1}, {0, 10}, {-12, -12, -12}, {12, 12, 12}, {0, 10}},
        {"cone", kShapeCone, 1.0f, 30.0f, 0.0f, {1, 1, 1}, {0, 10}, {-6, -6, 0}, {6, 6, 10}, {0, 10}},
        {"box", kShapeBox, 1.0f, 25.0f, 0.0f, {4, 2, 2}, {0, 5}, {-2, -1, -1}, {2, 1, 6}, {0, 5}},
        {"edge", kShapeEdge, 3.0f, 25.0f, 0.0f, {1, 1, 1}, {-2, 4}, {-3, -2, -0.1f}, {3, 4.1f, 0.1f}, {-2, 4}},
        // max(R + 2, 3) = 4 on every axis.
        {"random sphere", kShapeSphere, 2.0f, 25.0f, 0.5f, {1, 1, 1}, {-3, 2}, {-4, -4, -4}, {4, 4, 4}, {3, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShapeModule shape;
        shape.type = c.type;
        shape.radius.value = c.radius;
        shape.angle = c.angle;
        shape.randomDirectionAmount = c.randomDirection;
        shape.m_Scale = c.scale;
        Vector3f lo(0, 0, 0), hi(0, 0, 0);
        // A copy, because EstimateBounds may change the range in place and the case table has to
        // keep its input.
        float travel[2] = {c.travel[0], c.travel[1]};
        shape.EstimateBounds(lo, hi, Vector3f(1.0f, 1.0f, 1.0f), travel);
        EXPECT_NEAR(lo.x, c.lo.x, 1e-5f);
        EXPECT_NEAR(lo.y, c.lo.y, 1e-5f);
        EXPECT_NEAR(lo.z, c.lo.z, 1e-5f);
        EXPECT_NEAR(hi.x, c.hi.x, 1e-5f);
        EXPECT_NEAR(hi.y, c.hi.y, 1e-5f);
        EXPECT_NEAR(hi.z, c.hi.z, 1e-5f);
        EXPECT_EQ(travel[0], c.travelAfter[0]);
        EXPECT_EQ(travel[1], c.travelAfter[1]);
    }
    // A legacy type keeps the caller's box; the emitter's shape scale applies.
    ShapeModule legacy;
    legacy.type = kShapeConeShell;
    Vector3f lo(-1, -2, -3), hi(1, 2, 3);
    float travel[2] = {0.0f, 7.0f};
    // The travel of 7 is not added for this type: hi.z stays 3. The scale of 2 along x still
    // applies and turns -1 into -2.
    legacy.EstimateBounds(lo, hi, Vector3f(2.0f, 1.0f, 1.0f), travel);
    EXPECT_EQ(lo.x, -2.0f);
    EXPECT_EQ(hi.z, 3.0f);
}

TEST(ParticleSystemModulesTests, InheritVelocityAddsTheEmittersShareByModeAndSpace)
{
    auto make = [](ParticleSystemParticles& ps) {
        ps.SetUsesBirthEmitterVelocity();
        AddShapeTestParticles(ps, 3, Vector3f(0.0f, 0.0f, 0.0f));
        // Ages in percent: newborn, half way and at the end of life.
        const float ages[3] = {0.0f, 50.0f, 100.0f};
        for (size_t i = 0; i < 3; ++i)
        {
            ps.agePercent[i] = ages[i];
            ps.randomSeed[i] = static_cast<uint32_t>(i * 7919U);
            for (int a = 0; a < 3; ++a)
            {
                // Update adds its share to animatedVelocity, so the column has to start from 0 for
                // the result to be that share alone.
                ps.animatedVelocity[a][i] = 0.0f;
                // The birth velocity lies along x and the current velocity below along y, so the
                // axis of a result shows which of the two was used.
                ps.birthEmitterVelocity[a][i] = a == 0 ? 10.0f : 0.0f;
            }
        }
    };
    const Vector3f moving(0.0f, 2.0f, 0.0f);
    {
        // Current, constant 1: the emitter's velocity of this frame, in world space only.
        InheritVelocityModule inherit;
        inherit.enabled = true;
        // Mode 1 takes the emitter's current velocity. The blocks below leave the default mode,
        // which uses the velocity stored at birth.
        inherit.m_Mode = 1;
        inherit.m_Curve.Reset(kMMCScalar, 1.0f);
        for (bool world : {false, true})
        {
            ParticleSystemParticles ps;
            make(ps);
            inherit.Update(world, moving, ps, 0, ps.count());
            for (size_t i = 0; i < 3; ++i)
            {
                EXPECT_EQ(ps.animatedVelocity[1][i], world ? 2.0f : 0.0f);
                EXPECT_EQ(ps.animatedVelocity[0][i], 0.0f);
            }
        }
    }
    {
        // Initial with a constant: the birth step added it; nothing per frame.
        InheritVelocityModule inherit;
        inherit.enabled = true;
        inherit.m_Curve.Reset(kMMCScalar, 0.5f);
        ParticleSystemParticles ps;
        make(ps);
        inherit.Update(true, moving, ps, 0, ps.count());
        EXPECT_EQ(ps.animatedVelocity[0][1], 0.0f);
        EXPECT_EQ(ps.animatedVelocity[1][1], 0.0f);
    }
    {
        // Initial with a curve from 1 to 0: the birth velocity (10, 0, 0) fades with age.
        InheritVelocityModule inherit;
        inherit.enabled = true;
        inherit.m_Curve.Reset(kMMCCurve, 1.0f);
        Keyframe keys[2];
        keys[0].time = 0.0f;
        keys[0].value = 1.0f;
        keys[1].time = 1.0f;
        keys[1].value = 0.0f;
        // A straight line from (0, 1) to (1, 0) has the slope -1. With that slope at both keys the
        // curve between them is linear, so half of life gives exactly half: 10 × 0.5 = 5.
        for (Keyframe& k : keys)
            k.inSlope = k.outSlope = -1.0f;
        inherit.m_Curve.GetMaxCurve().editorCurve.Assign(keys, keys + 2);
        // The keys were changed in the editor curve directly, so the form that is evaluated has to
        // be rebuilt from them before Update uses it.
        RebuildCurve(inherit.m_Curve);
        ParticleSystemParticles ps;
        make(ps);
        inherit.Update(true, moving, ps, 0, ps.count());
        EXPECT_NEAR(ps.animatedVelocity[0][0], 10.0f, 1e-4f);
        EXPECT_NEAR(ps.animatedVelocity[0][1], 5.0f, 1e-3f);
        EXPECT_NEAR(ps.animatedVelocity[0][2], 0.0f, 1e-4f);
        EXPECT_EQ(ps.animatedVelocity[1][1], 0.0f);
    }
}

namespace
{
// A flat mesh in the xy plane from corner positions and triangle lists, its
// normals along z and its vertex colours as bytes.
struct ShapeTestMesh
{
    std::vector<float> positions, normals;
    std::vector<uint8_t> colors;
    std::vector<std::vector<uint32_t>> lists;
    std::vector<int> topologies;
    // The view points into this object's vectors. The mesh has to outlive it, and adding vertices
    // or indices may move the storage, so a fresh view is taken after each change. A stream that
    // is switched off keeps the view's default pointer and stride.
    ShapeModule::MeshView View(bool withNormals = true, bool withColors = false) const
    {
        ShapeModule::MeshView v;
        v.positions = reinterpret_cast<const uint8_t*>(positions.data());
        // Three packed floats for each vertex, as for the normals below; a colour takes four
        // bytes.
        v.positionStride = 12;
        if (withNormals)
        {
            v.normals = reinterpret_cast<const uint8_t*>(normals.data());
            v.normalStride = 12;
        }
        if (withColors)
        {
            v.colors = colors.data();
            v.colorStride = 4;
        }
        v.vertexCount = static_cast<uint32_t>(positions.size() / 3);
        // Each index list becomes one sub-mesh. Without any topologies they all count as type 0,
        // triangle lists; otherwise topologies needs an entry for every list.
        for (size_t s = 0; s < lists.size(); ++s)
            v.subMeshes.push_back({topologies.empty() ? 0 : topologies[s], lists[s].data(), lists[s].size()});
        return v;
    }
    // Extends all three streams together, so one index is valid in each. Tests that want other
    // normals or colours overwrite the values afterwards.
    void AddVertex(float x, float y)
    {
        positions.insert(positions.end(), {x, y, 0.0f});
        normals.insert(normals.end(), {0.0f, 0.0f, 1.0f});
        colors.insert(colors.end(), {255, 255, 255, 255});
    }
};

// Triangles of areas 2 (x < 0) and 1 (x > 0) sharing no vertex.
ShapeTestMesh ShapeTestTwoTriangles()
{
    // The larger triangle ends at x = 0 and the smaller begins at x = 1. The gap between them lets
    // the tests tell the two apart with p.x < 0.5.
    ShapeTestMesh m;
    m.AddVertex(-2.0f, 0.0f);
    m.AddVertex(0.0f, 0.0f);
    m.AddVertex(-2.0f, 2.0f);
    m.AddVertex(1.0f, 0.0f);
    m.AddVertex(2.0f, 0.0f);
    m.AddVertex(1.0f, 2.0f);
    m.lists.push_back({0, 1, 2, 3, 4, 5});
    return m;
}
} // namespace

TEST(ParticleSystemModulesTests, MeshTriangleTableSortsByAreaAndBuildsItsLookup)
{
    // One size on either side of the lookup's limit of 50: 200 triangles share 50 entries, while
    // 10 triangles get one each.
    for (size_t triangles : {size_t(200), size_t(10)})
    {
        ShapeTestMesh m;
        m.lists.emplace_back();
        for (size_t t = 0; t < triangles; ++t)
        {
            // The widths run through 1..7 again and again, so the areas s / 2 arrive unsorted and
            // with many ties.
            const float s = 1.0f + static_cast<float>(t % 7);
            const uint32_t base = static_cast<uint32_t>(m.positions.size() / 3);
            m.AddVertex(0.0f, 0.0f);
            m.AddVertex(s, 0.0f);
            m.AddVertex(0.0f, 1.0f);
            m.lists[0].insert(m.lists[0].end(), {base, base + 1, base + 2});
        }
        ShapeModule shape;
        // Chosen before the table is built: the sorted order and the lookup checked below are
        // those of placement by area.
        shape.placementMode = 2;
        ASSERT_TRUE(shape.BuildTriangleTable(m.View()));
        EXPECT_EQ(shape.meshTriangles.size(), triangles);
        EXPECT_EQ(shape.meshLookup.size(), std::min<size_t>(triangles, 50));
        for (size_t i = 1; i < shape.meshTriangles.size(); ++i)
            EXPECT_GE(shape.meshTriangles[i - 1].area, shape.meshTriangles[i].area);
    }
    // A strip of four indices is two triangles, a degenerate one is skipped;
    // lines drop the mesh; an index past the vertices drops it too.
    ShapeTestMesh strip = ShapeTestTwoTriangles();
    // A strip makes a triangle of every three neighbouring indices, here four of them. (1, 2, 2)
    // and (2, 2, 5) use a vertex twice and are dropped, which leaves (0, 1, 2) and (2, 5, 4).
    strip.lists[0] = {0, 1, 2, 2, 5, 4};
    strip.topologies = {1};
    ShapeModule shape;
    ASSERT_TRUE(shape.BuildTriangleTable(strip.View()));
    EXPECT_EQ(shape.meshTriangles.size(), 2u);
    strip.topologies = {3};
    EXPECT_FALSE(shape.BuildTriangleTable(strip.View()));
    // The same shape held two triangles a moment ago. A rejected mesh has to clear them, or
    // emission would go on with indices of the earlier one.
    EXPECT_TRUE(shape.meshTriangles.empty());
    ShapeTestMesh outside = ShapeTestTwoTriangles();
    // The mesh has six vertices, so 5 is the last valid index. One index of 6 rejects the whole
    // mesh instead of leaving out its triangle.
    outside.lists[0][4] = 6;
    EXPECT_FALSE(shape.BuildTriangleTable(outside.View()));
    EXPECT_TRUE(shape.meshTriangles.empty());

    // Every area zero: the lookup stays inside the table and the search
    // finds an entry.
    ShapeTestMesh flat;
    // The nine indices are all different, so the three triangles are not dropped as degenerate
    // although their corners coincide. That produces a table whose total area is 0.
    for (int i = 0; i < 9; ++i)
        flat.AddVertex(0.0f, 0.0f);
    flat.lists.push_back({0, 1, 2, 3, 4, 5, 6, 7, 8});
    ShapeModule zero;
    zero.placementMode = 2;
    ASSERT_TRUE(zero.BuildTriangleTable(flat.View()));
    for (const ShapeModule::MeshAreaLookup& e : zero.meshLookup)
        EXPECT_LT(static_cast<size_t>(e.start), zero.meshTriangles.size());
    // With no area at all, a search for a share of the total has nothing to stop at; it must still
    // return one of the entries 0..2.
    EXPECT_LT(zero.FindTriangleByArea(0.0f, 1.0f), 3u);
}

TEST(ParticleSystemModulesTests, MeshPlacementsFollowAreasCornersAndEdges)
{
    const ShapeTestMesh m = ShapeTestTwoTriangles();
    constexpr size_t n = 30000;
    struct Case
    {
        // 0 places on vertices, 1 on edges, 2 inside triangles. Vertices are chosen without regard
        // to area, so both triangles get half; the other two follow the areas 2 and 1.
        int32_t placement;
        double largerShare; // of particles on the triangle of area 2
    } cases[] = {{2, 2.0 / 3.0}, {0, 0.5}, {1, 2.0 / 3.0}}; // edges: by area, then any edge of the triangle
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.placement);
        ShapeModule shape;
        shape.type = kShapeMesh;
        shape.placementMode = c.placement;
        shape.ResetSeed(31);
        ASSERT_TRUE(shape.BuildTriangleTable(m.View()));
        ParticleSystemParticles ps;
        AddShapeTestParticles(ps, n, Vector3f(0.0f, 0.0f, 0.0f));
        // The helper does not set colours, and emission from a mesh works on them, so they get a
        // defined value first.
        for (size_t i = 0; i < n; ++i)
            ps.color[i] = ColorRGBA32(255, 255, 255, 255);
        shape.EmitFromMesh(ps, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), m.View(), false);
        size_t larger = 0, onEdge = 0, corners[3] = {0, 0, 0}, edges[3] = {0, 0, 0};
        for (size_t i = 0; i < n; ++i)
        {
            const Vector3f p = ShapeTestPosition(ps, i);
            larger += p.x < 0.5f;
            EXPECT_NEAR(ShapeTestVelocity(ps, i).z, 1.0f, 1e-6f);
            if (p.x > 0.5f)
            {
                // The smaller triangle (1, 0), (2, 0), (1, 2): on an edge
                // when on y = 0, x = 1 or 2x + y = 4.
                const float ex = p.x - 1.0f;
                const bool bottom = std::abs(p.y) < 1e-5f, left = std::abs(ex) < 1e-5f;
                const bool slope = std::abs(2.0f * ex + p.y - 2.0f) < 1e-4f;
                // A point in a corner lies on two edges at once but counts as one particle here,
                // and the edge count below gives it to the first match.
                onEdge += bottom || left || slope;
                if (c.placement == 1)
                    edges[bottom ? 0 : (left ? 1 : 2)]++;
                if (c.placement == 0)
                    corners[p.y > 1.0f ? 2 : (p.x > 1.5f ? 1 : 0)]++;
            }
        }
        // For a share of 2/3 among 30000 particles the standard deviation is about 0.003, so 0.01
        // allows for chance but not for a wrong law. The smaller triangle has fewer particles,
        // hence the wider 0.02 below.
        EXPECT_NEAR(static_cast<double>(larger) / n, c.largerShare, 0.01);
        if (c.placement == 1)
        {
            // The left side counts edge points of the smaller triangle and the right side all of
            // its particles, so equality means that none landed inside.
            EXPECT_EQ(onEdge, n - larger);
            // Every edge equally likely, whatever its length.
            for (size_t k : edges)
                EXPECT_NEAR(static_cast<double>(k) / (n - larger), 1.0 / 3.0, 0.02);
        }
        if (c.placement == 0)
        {
            for (size_t k : corners)
                EXPECT_NEAR(static_cast<double>(k) / (n - larger), 1.0 / 3.0, 0.02);
        }
    }
}

TEST(ParticleSystemModulesTests, MeshShapeOffsetsAlongNormalsAndTintsByVertexColours)
{
    ShapeTestMesh m = ShapeTestTwoTriangles();
    for (size_t v = 0; v < 6; ++v)
    {
        m.colors[4 * v + 0] = 128; // half red everywhere
        m.colors[4 * v + 1] = 255;
    }
    ShapeModule shape;
    shape.type = kShapeMesh;
    shape.placementMode = 2;
    // The mesh is flat with normals along z, so the offset shows up as z = 0.5 for every particle
    // and leaves x and y alone.
    shape.m_MeshNormalOffset = 0.5f;
    shape.ResetSeed(3);
    ASSERT_TRUE(shape.BuildTriangleTable(m.View()));
    ParticleSystemParticles ps;
    AddShapeTestParticles(ps, 8, Vector3f(0.0f, 0.0f, 0.0f));
    // Red and green start out different and are tinted by 128 and 255, so a swap of channels or a
    // missing tint moves at least one of them away from 100.
    for (size_t i = 0; i < 8; ++i)
        ps.color[i] = ColorRGBA32(200, 100, 255, 255);
    shape.EmitFromMesh(ps, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), m.View(true, true), false);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_NEAR(ShapeTestPosition(ps, i).z, 0.5f, 1e-6f);
        // 200 × ~128 / 255 ≈ 100 (the weighted corner sum rounds per corner).
        EXPECT_NEAR(ps.color[i].r, 100, 2);
        EXPECT_NEAR(ps.color[i].g, 100, 2);
    }
    // Without normals every direction is the shape's z and the offset does nothing;
    // with mesh colours off the colour stays.
    shape.m_UseMeshColors = false;
    ParticleSystemParticles plain;
    AddShapeTestParticles(plain, 8, Vector3f(0.0f, 0.0f, 0.0f));
    for (size_t i = 0; i < 8; ++i)
        plain.color[i] = ColorRGBA32(200, 100, 255, 255);
    // The table is built again from the view without normals, so that table and view describe the
    // same mesh when they are used together.
    ASSERT_TRUE(shape.BuildTriangleTable(m.View(false, true)));
    shape.EmitFromMesh(plain, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), m.View(false, true), false);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(ShapeTestPosition(plain, i).z, 0.0f);
        EXPECT_NEAR(ShapeTestVelocity(plain, i).z, 1.0f, 1e-6f);
        EXPECT_EQ(plain.color[i].r, 200);
        EXPECT_EQ(plain.color[i].g, 100);
    }
}

TEST(ParticleSystemModulesTests, EmitBatchSkipsDeadGroupsAfterTheLifetimeDrawAndAgesItsLanes)
{
    ParticleSystemMainSettings settings;
    settings.lengthInSec = 5.0f;
    InitialModule initial;
    initial.startLifetime.SetScalar(2.0f);
    initial.ResetSeed(77);
    // Emit overrides belong to sub-emitter emission: a batch ignores them.
    initial.SetEmitParams(ColorRGBA32(128, 128, 128, 128), Vector3f(2.0f, 2.0f, 2.0f), Vector3f(1.0f, 1.0f, 1.0f),
                          Vector3f(1.0f, 0.0f, 0.0f), 3.0f);
    ParticleSystemParticles ps;
    ps.SetUsesRotationAxis();
    ps.SetUsesBirthEmitterVelocity();
    size_t requested = 8, oldCount = 0;
    ASSERT_EQ(AddParticles(ps, 100, requested, oldCount), 0u);
    Matrix4x4f frame = Matrix4x4f::identity;
    // The z axis of the frame has length 2, yet the velocities expected below have length 1: a
    // batch writes a unit direction and applies neither the frame's scale nor the default start
    // speed of 5.
    frame.SetPositionAndBasis(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 2));
    const Vector3f emitterVelocity(4.0f, 5.0f, 6.0f);

    // Four lanes all past their lifetime: one draw, nothing added.
    Rand4 expected = initial.random;
    uint32_t raw[4], got[4];
    size_t count = 0;
    // The first particle is 3 s old and the others follow 0.1 s apart, all beyond the lifetime of
    // 2 s.
    InitialModule::EmissionBatch dead{0.0f, 3.0f, 0.0f, 0.1f, 4, 4};
    initial.EmitBatch(settings, ps, frame, emitterVelocity, dead, count);
    EXPECT_EQ(count, 0u);
    expected.Get(raw);
    // Looks ahead with a copy. Drawing from initial.random itself would shift the next batch.
    Rand4 probe = initial.random;
    probe.Get(got);
    Rand4 next = expected;
    next.Get(raw);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(got[i], raw[i]);

    // Six particles 0.1 s apart aged 1.7 s of 2: the first four live (the
    // last only just), the next two are dead and skipped.
    expected = initial.random;
    // The ages are 1.7, 1.8, 1.9 and 2.0 in the first group and 2.1 and 2.2 in the second. Whole
    // groups are skipped, and not before their lifetime draw, since the lifetime decides whether
    // they are dead.
    InitialModule::EmissionBatch batch{1.0f, 1.7f, 0.0f, 0.1f, 6, 6};
    initial.EmitBatch(settings, ps, frame, emitterVelocity, batch, count);
    ASSERT_EQ(count, 4u);
    uint32_t lifetimeDraw[4], seeds[4];
    // The first draw of a group is the lifetime, the second gives the lanes their random seeds,
    // which are stored unchanged.
    expected.Get(lifetimeDraw);
    expected.Get(seeds);
    for (uint32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(ps.randomSeed[i], seeds[i]);
        // The age is stored in percent of the lifetime: the second particle has (1.7 + 0.1) / 2 ×
        // 100 = 90.
        EXPECT_NEAR(ps.agePercent[i], (1.7f + 0.1f * static_cast<float>(i)) / 2.0f * 100.0f, 1e-3f);
        EXPECT_FLOAT_EQ(ps.invStartLifetime[i], 0.5f);
        // Size 1, rotation 0 and colour 255 are the module's own defaults; the overrides set above
        // would show as 2, 1 and 128.
        EXPECT_EQ(ps.startSize[0][i], 1.0f);
        EXPECT_EQ(ps.rotation[2][i], 0.0f);
        EXPECT_EQ(ps.color[i].r, 255);
        EXPECT_EQ(ShapeTestPosition(ps, i), Vector3f(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(ShapeTestVelocity(ps, i), Vector3f(0.0f, 0.0f, 1.0f));
        EXPECT_EQ(ps.rotationAxis[0][i], 0.0f);
        EXPECT_EQ(ps.rotationAxis[2][i], 1.0f);
        EXPECT_EQ(ps.birthEmitterVelocity[1][i], 5.0f);
    }
    // Lifetime, seed, size, rotation and colour for the kept group, the
    // lifetime alone for the skipped one.
    for (int d = 0; d < 3 + 1; ++d)
        expected.Get(raw);
    probe = initial.random;
    probe.Get(got);
    expected.Get(raw);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(got[i], raw[i]);
}

namespace
{
// The deformation of one vertex in double: blend-shape-free, over the
// bones' weighted matrices.
void SkinReference(const Matrix4x4f* bones, const int32_t* index, const float* weight, int count, const float p[3],
                   const float n[3], double outP[3], double outN[3])
{
    // Blends the transformed results, weight × (matrix × vector), which equals blending the
    // matrices first. Working in double keeps the reference's own rounding far below the tolerance
    // of the test.
    for (int r = 0; r < 3; ++r)
    {
        outP[r] = outN[r] = 0.0;
        for (int b = 0; b < count; ++b)
        {
            const Matrix4x4f& m = bones[index[b]];
            // Column 3 is the translation. Positions start from it, normals from 0, because a
            // direction must not move with the bone. Normals go through the same 3x3 part as
            // positions, not through its inverse transpose.
            double sp = m.Get(r, 3), sn = 0.0;
            for (int c = 0; c < 3; ++c)
            {
                sp += double(m.Get(r, c)) * p[c];
                sn += double(m.Get(r, c)) * n[c];
            }
            outP[r] += double(weight[b]) * sp;
            outN[r] += double(weight[b]) * sn;
        }
    }
}
} // namespace

TEST(ParticleSystemModulesTests, SkinnedMeshVerticesAreDeformedByOneTwoOrFourBones)
{
    // One triangle; its normals lean so that the 3x3 parts show.
    ShapeTestMesh m;
    m.AddVertex(0.0f, 0.0f);
    m.AddVertex(1.0f, 0.0f);
    m.AddVertex(0.0f, 1.0f);
    m.normals = {0.0f, 0.6f, 0.8f, 0.6f, 0.0f, 0.8f, 0.0f, 0.0f, 1.0f};
    m.lists.push_back({0, 1, 2});
    Matrix4x4f bones[4];
    for (int b = 0; b < 4; ++b)
    {
        // Each bone differs in position, rotation and stretch, so a mixed-up index or weight gives
        // a visibly different corner.
        Quaternionf q = EulerToQuaternion(Vector3f(0.3f * b, 0.5f, -0.2f * b));
        bones[b].SetTRS(Vector3f(1.0f + b, -2.0f * b, 0.5f), q, Vector3f(1.0f + 0.5f * b, 1.0f, 2.0f - 0.25f * b));
    }
    const int32_t one[3] = {2, 0, 3};
    // Includes a bone with weight 0, which must add nothing, and the table below names the same
    // bone twice for one vertex, whose weights must then add up.
    const BoneWeights2 two[3] = {{{0.25f, 0.75f}, {0, 3}}, {{1.0f, 0.0f}, {1, 2}}, {{0.5f, 0.5f}, {2, 1}}};
    const BoneWeights4 four[3] = {{{0.1f, 0.2f, 0.3f, 0.4f}, {0, 1, 2, 3}},
                                  {{0.7f, 0.1f, 0.1f, 0.1f}, {3, 2, 1, 0}},
                                  {{0.25f, 0.25f, 0.25f, 0.25f}, {1, 1, 2, 2}}};
    for (int form : {1, 2, 4})
    {
        SCOPED_TRACE(form);
        ShapeModule shape;
        shape.type = kShapeSkinnedMeshRenderer;
        shape.placementMode = 0;
        shape.ResetSeed(9);
        ShapeModule::MeshView view = m.View();
        view.boneMatrices = bones;
        view.bonesPerVertex = form;
        // The view carries the weights as an untyped pointer, and bonesPerVertex alone says how to
        // read it, so the two must be set together. With one bone the data is a bare index for
        // each vertex.
        view.boneWeights = form == 1 ? static_cast<const void*>(one) : (form == 2 ? static_cast<const void*>(two) : four);
        ASSERT_TRUE(shape.BuildTriangleTable(view));
        double expectedP[3][3], expectedN[3][3];
        for (int v = 0; v < 3; ++v)
        {
            // The one-bone form stores no weight; the reference uses a full weight of 1 in its
            // place.
            const float unit = 1.0f;
            const int32_t* index = form == 1 ? &one[v] : (form == 2 ? two[v].boneIndex : four[v].boneIndex);
            const float* weight = form == 1 ? &unit : (form == 2 ? two[v].weight : four[v].weight);
            SkinReference(bones, index, weight, form, &m.positions[3 * v], &m.normals[3 * v], expectedP[v], expectedN[v]);
        }
        ParticleSystemParticles ps;
        AddShapeTestParticles(ps, 60, Vector3f(0.0f, 0.0f, 0.0f));
        shape.EmitFromMesh(ps, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), view, false);
        bool seen[3] = {false, false, false};
        for (size_t i = 0; i < ps.count(); ++i)
        {
            // A vertex placement lands on one corner as skinned, its
            // direction that corner's skinned normal, not renormalised.
            const Vector3f p = ShapeTestPosition(ps, i);
            // Finds the corner by position. -1 means that the particle sits on no deformed corner,
            // and the assertion stops before it could serve as an index.
            int corner = -1;
            for (int v = 0; v < 3; ++v)
                if (std::abs(p.x - expectedP[v][0]) < 1e-4 && std::abs(p.y - expectedP[v][1]) < 1e-4 &&
                    std::abs(p.z - expectedP[v][2]) < 1e-4)
                    corner = v;
            ASSERT_GE(corner, 0) << p.x << " " << p.y << " " << p.z;
            seen[corner] = true;
            const Vector3f d = ShapeTestVelocity(ps, i);
            const double length = std::sqrt(expectedN[corner][0] * expectedN[corner][0] +
                                            expectedN[corner][1] * expectedN[corner][1] +
                                            expectedN[corner][2] * expectedN[corner][2]);
            // The finishing step hands on the unit direction.
            EXPECT_NEAR(d.x, expectedN[corner][0] / length, 1e-4);
            EXPECT_NEAR(d.y, expectedN[corner][1] / length, 1e-4);
            EXPECT_NEAR(d.z, expectedN[corner][2] / length, 1e-4);
        }
        // Each corner has to be hit at least once; otherwise a wrong vertex could go unnoticed
        // because no particle landed on it.
        EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    }
}

TEST(ParticleSystemModulesTests, ShapeLaneFormsStayCloseToTheExactFunctions)
{
    // The cube root of the sphere's radius law over its whole input range,
    // the sines and cosines of the arcs over several turns, and the
    // reciprocal square root of the normalizations.
    double worstRoot = 0.0, worstTrig = 0.0, worstRsqrt = 0.0;
    // k + i runs from 0 to 4003, so both ends of the ranges are included: 0.01 to 1 for the root
    // and -20 to 20 radians, a little over three turns each way, for the angles.
    for (int k = 0; k <= 4000; k += 4)
    {
        float x[4], root[4], angle[4], c[4], s[4];
        // The aligned load and store intrinsics below need addresses on 16 bytes.
        alignas(16) float squares[4], inverse[4];
        for (int i = 0; i < 4; ++i)
        {
            x[i] = 0.01f + 0.99f * static_cast<float>(k + i) / 4003.0f;
            angle[i] = -20.0f + 40.0f * static_cast<float>(k + i) / 4003.0f;
            squares[i] = 1e-6f + 1e4f * x[i] * x[i];
        }
        ShapeEmit::CubeRoot4(x, root);
        ShapeEmit::SinCos4(angle, c, s);
        _mm_store_ps(inverse, ShapeEmit::ReciprocalSqrt4(_mm_load_ps(squares)));
        for (int i = 0; i < 4; ++i)
        {
            // Relative error for the roots, but absolute error for sine and cosine, which pass
            // through 0, where a relative error has no meaning.
            worstRoot = std::max(worstRoot, std::abs(root[i] / std::cbrt(double(x[i])) - 1.0));
            worstTrig = std::max({worstTrig, std::abs(c[i] - std::cos(double(angle[i]))),
                                  std::abs(s[i] - std::sin(double(angle[i])))});
            worstRsqrt = std::max(worstRsqrt, std::abs(inverse[i] * std::sqrt(double(squares[i])) - 1.0));
        }
    }
    EXPECT_LT(worstRoot, 1e-4);
    EXPECT_LT(worstTrig, 1e-5);
    EXPECT_LT(worstRsqrt, 1e-6);
    // The ends of the radius law: a full sphere's surface stays on it.
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float r[4];
    ShapeEmit::CubeRoot4(ones, r);
    // Exact on purpose: a root slightly off 1 would lift surface particles off the radius they
    // were given.
    EXPECT_EQ(r[0], 1.0f);
}

namespace
{
// Also has to fit under the particle limit in AddShapeTestParticles.
constexpr size_t kShapeLawParticles = 100000;

// Pearson's statistic of counts against the shares the law expects.
double ShapeChiSquare(const std::vector<size_t>& counts, const std::vector<double>& shares)
{
    // The total is taken from the counts, so the shares have to sum to 1 and none may be 0, since
    // each expected count is a divisor. Example: counts 60 and 40 with equal shares expect 50 each
    // and give 100 / 50 + 100 / 50 = 4.
    size_t n = 0;
    for (size_t c : counts)
        n += c;
    double sum = 0.0;
    for (size_t i = 0; i < counts.size(); ++i)
    {
        const double expected = shares[i] * static_cast<double>(n);
        const double d = static_cast<double>(counts[i]) - expected;
        sum += d * d / expected;
    }
    return sum;
}

// The chi-square law's values exceeded with probability 0.001, by degrees
// of freedom (from the regularized incomplete gamma function).
double ShapeChiSquareCritical(size_t dof)
{
    // The degrees of freedom are the number of bins less one: 20 bins look up 19, 64 look up 63. A
    // test with another number of bins needs its own entry here.
    switch (dof)
    {
    case 1: return 10.828;
    case 5: return 20.515;
    case 19: return 43.820;
    case 59: return 98.324;
    case 63: return 103.442;
    // Besides reporting the failure it returns 0, which no statistic can be below, so the caller's
    // comparison fails as well.
    default: ADD_FAILURE() << "no critical value for " << dof; return 0.0;
    }
}

// The bin of x in 0..1 among n equal bins (the ends fold into the end bins).
size_t ShapeLawBin(double x, size_t n)
{
    // With 20 bins, x = 1 gives 20 and is moved to bin 19, and a value that rounding pushed below
    // 0 goes to bin 0. The clamp comes before the cast because converting a negative double to
    // size_t is undefined.
    const double b = std::floor(x * static_cast<double>(n));
    return static_cast<size_t>(std::clamp(b, 0.0, static_cast<double>(n - 1)));
}

double ShapeLawTurn(const Vector3f& p)
{
    // The angle as a fraction of a turn in 0..1; -90° gives -0.25 and becomes 0.75.
    const double a = std::atan2(double(p.y), double(p.x)) / (2.0 * 3.14159265358979323846);
    return a < 0.0 ? a + 1.0 : a;
}

double ShapeLawLength(const Vector3f& p)
{
    return std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z);
}
} // namespace

TEST(ParticleSystemModulesTests, PrimitiveShapesPlaceParticlesByTheirVolumeAreaAndLinearLaws)
{
    // Each case maps a placed particle to a value that the shape's law makes
    // uniform over its bins (its cumulative distribution), so every bin
    // expects the same share. The seeds are fixed: each statistic is one
    // number, checked against the law's 0.001 tail.
    struct Case
    {
        const char* name;
        int32_t type;
        float radius, thickness;
        uint32_t seed;
        // The critical value is looked up for bins - 1, so this can only be a size that
        // ShapeChiSquareCritical knows.
        size_t bins;
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // the number of bins as an argument.
        size_t (*bin)(const Vector3f& p, size_t bins);
    } cases[] = {
        // r = |p| / 2 with r³ uniform in [0.01, 1], then in [0.5, 1].
        {"sphere radius, whole volume", kShapeSphere, 2.0f, 1.0f, 11, 20,
         [](const Vector3f& p, size_t n) { return ShapeLawBin((std::pow(ShapeLawLength(p) / 2.0, 3.0) - 0.01) / 0.99, n); }},
        {"sphere radius, outer half of the volume", kShapeSphere, 2.0f, 0.5f, 12, 20,
         [](const Vector3f& p, size_t n) { return ShapeLawBin((std::pow(ShapeLawLength(p) / 2.0, 3.0) - 0.5) / 0.5, n); }},
        // Uniform on the sphere: the height and the turn are uniform.
        {"sphere direction, height", kShapeSphere, 2.0f, 1.0f, 13, 20,
         [](const Vector3f& p, size_t n) { return ShapeLawBin((p.z / ShapeLawLength(p) + 1.0) / 2.0, n); }},
        {"sphere direction, turn", kShapeSphere, 2.0f, 1.0f, 14, 20,
         [](const Vector3f& p, size_t n) { return ShapeLawBin(ShapeLawTurn(p), n); }},
        // The cone's base: r² uniform in [0.01, 1], then in [0.36, 1].
        {"cone base, whole area", kShapeCone, 1.0f, 1.0f, 15, 20,
         [](const Vector3f& p, size_t n) { return ShapeLawBin((double(p.x) * p.x + double(p.y) * p.y - 0.01) / 0.99, n); }},
        {"cone base, outer ring", kShapeCone, 1.0f, 0.64f, 16, 20,
         [](const Vector3f& p, size_t n) { return ShapeLawBin((double(p.x) * p.x + double(p.y) * p.y - 0.36) / 0.64, n); }},
        {"cone base, turn", kShapeCone, 1.0f, 1.0f, 17, 20,
         [](const Vector3f& p, size_t n) { return ShapeLawBin(ShapeLawTurn(p), n); }},
        // The circle's radius is linear: ρ uniform in [0.01, 2], then in [1, 2].
        {"circle radius, whole disc", kShapeCircle, 2.0f, 1.0f, 18, 20,
         [](const Vector3f& p, size_t n) { return ShapeLawBin((ShapeLawLength(p) - 0.01) / 1.99, n); }},
        {"circle radius, outer half", kShapeCircle, 2.0f, 0.5f, 19, 20,
         [](const Vector3f& p, size_t n) { return ShapeLawBin(ShapeLawLength(p) - 1.0, n); }},
        {"circle turn", kShapeCircle, 2.0f, 1.0f, 20, 20,
         [](const Vector3f& p, size_t n) { return ShapeLawBin(ShapeLawTurn(p), n); }},
        // The unit box in 4 × 4 × 4 cells: the axes uniform and independent.
        {"box cells", kShapeBox, 1.0f, 1.0f, 21, 64,
         [](const Vector3f& p, size_t) {
             // Adding 0.5 moves the box to 0..1, and the three cell numbers become digits in base
             // 4: cell (1, 2, 3) is 16 + 8 + 3 = 27. Counting the axes together also catches a
             // dependence between them, which three separate counts would miss.
             return 16 * ShapeLawBin(p.x + 0.5, 4) + 4 * ShapeLawBin(p.y + 0.5, 4) + ShapeLawBin(p.z + 0.5, 4);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShapeModule shape;
        shape.type = c.type;
        shape.radius.value = c.radius;
        shape.radiusThickness = c.thickness;
        shape.ResetSeed(c.seed);
        ParticleSystemParticles ps;
        AddShapeTestParticles(ps, kShapeLawParticles, Vector3f(0.0f, 0.0f, 0.0f));
        shape.Emit(ps, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), kShapeLawParticles);
        ASSERT_EQ(ps.count(), kShapeLawParticles);
        std::vector<size_t> counts(c.bins, 0);
        for (size_t i = 0; i < ps.count(); ++i)
            counts[c.bin(ShapeTestPosition(ps, i), c.bins)]++;
        // 100000 particles over 20 bins make 5000 for each, enough for the chi-square law to
        // describe the statistic well.
        const double statistic = ShapeChiSquare(counts, std::vector<double>(c.bins, 1.0 / c.bins));
        EXPECT_LT(statistic, ShapeChiSquareCritical(c.bins - 1));
    }
}

TEST(ParticleSystemModulesTests, MeshPlacementsSpreadParticlesByTheirLaws)
{
    // Triangles of areas 2, at (-2, 0), (0, 0), (-2, 2), and 1, at (1, 0),
    // (2, 0), (1, 2). Each placement's cells with their expected shares.
    const ShapeTestMesh m = ShapeTestTwoTriangles();
    // A failed assertion inside this lambda returns from the lambda only, not from the test that
    // called it. Each placement gets a fresh shape and its own seed, so the blocks below do not
    // depend on each other.
    auto emit = [&](int32_t placement, uint32_t seed, ParticleSystemParticles& ps) {
        ShapeModule shape;
        shape.type = kShapeMesh;
        shape.placementMode = placement;
        shape.ResetSeed(seed);
        ASSERT_TRUE(shape.BuildTriangleTable(m.View()));
        AddShapeTestParticles(ps, kShapeLawParticles, Vector3f(0.0f, 0.0f, 0.0f));
        for (size_t i = 0; i < ps.count(); ++i)
            ps.color[i] = ColorRGBA32(255, 255, 255, 255);
        shape.EmitFromMesh(ps, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), m.View(), false);
        ASSERT_EQ(ps.count(), kShapeLawParticles);
    };
    auto expectLaw = [](const std::vector<size_t>& counts, const std::vector<double>& shares, const char* what) {
        EXPECT_LT(ShapeChiSquare(counts, shares), ShapeChiSquareCritical(counts.size() - 1)) << what;
    };
    {
        // Triangle: by area, and uniform inside: each barycentric weight c
        // of a uniform point has density 2(1 - c), so 1 - (1 - c)² is uniform.
        ParticleSystemParticles ps;
        emit(2, 41, ps);
        std::vector<size_t> byArea(2, 0), weight1(20, 0), weight2(20, 0);
        for (size_t i = 0; i < ps.count(); ++i)
        {
            const Vector3f p = ShapeTestPosition(ps, i);
            const bool larger = p.x < 0.5f;
            byArea[larger ? 0 : 1]++;
            // The inner distribution is measured on the smaller triangle alone; both triangles go
            // into the count by area.
            if (larger)
                continue;
            const double c1 = p.x - 1.0, c2 = p.y / 2.0; // the weights of (2, 0) and (1, 2)
            // Example: half of the weight, c = 0.5, gives 1 - 0.25 = 0.75, since three quarters of
            // a triangle's area lie below that weight.
            weight1[ShapeLawBin(1.0 - (1.0 - c1) * (1.0 - c1), 20)]++;
            weight2[ShapeLawBin(1.0 - (1.0 - c2) * (1.0 - c2), 20)]++;
        }
        expectLaw(byArea, {2.0 / 3.0, 1.0 / 3.0}, "triangle by area");
        expectLaw(weight1, std::vector<double>(20, 0.05), "triangle, first weight");
        expectLaw(weight2, std::vector<double>(20, 0.05), "triangle, second weight");
    }
    {
        // Vertex: every triangle and every corner alike, whatever the areas.
        ParticleSystemParticles ps;
        emit(0, 42, ps);
        const Vector3f corners[6] = {{-2, 0, 0}, {0, 0, 0}, {-2, 2, 0}, {1, 0, 0}, {2, 0, 0}, {1, 2, 0}};
        std::vector<size_t> counts(6, 0);
        for (size_t i = 0; i < ps.count(); ++i)
        {
            const Vector3f p = ShapeTestPosition(ps, i);
            size_t k = 0;
            // Compares exactly: a particle placed on a vertex has to carry that corner's
            // coordinates without rounding. k reaches 6 if no corner matches.
            while (k < 6 && !(p.x == corners[k].x && p.y == corners[k].y))
                ++k;
            ASSERT_LT(k, 6u) << p.x << ", " << p.y;
            counts[k]++;
        }
        expectLaw(counts, std::vector<double>(6, 1.0 / 6.0), "vertex");
    }
    {
        // Edge: the triangle by area, then its three edges alike whatever
        // their lengths, each walked uniformly: ten cells an edge, the
        // position along the perimeter a in 0..3 (corner 0 to 1, 1 to 2, 2 to 0).
        ParticleSystemParticles ps;
        emit(1, 43, ps);
        std::vector<size_t> counts(60, 0);
        for (size_t i = 0; i < ps.count(); ++i)
        {
            const Vector3f p = ShapeTestPosition(ps, i);
            const bool larger = p.x < 0.5f;
            // Both triangles as the unit right triangle (0, 0), (1, 0), (0, 1).
            const double x = larger ? (p.x + 2.0) / 2.0 : p.x - 1.0, y = p.y / 2.0;
            // On the slope y runs from 0 to 1, so 1 + y covers 1..2. On the left edge it runs back
            // from 1 to 0, so 3 - y covers 2..3. The edge tests use a tolerance because the
            // coordinates come from floats.
            double a = 1.0 + y; // corner 1 to 2 along the slope
            if (std::abs(y) < 1e-6)
                a = x; // corner 0 to 1 along the bottom
            else if (std::abs(x) < 1e-6)
                a = 3.0 - y; // corner 2 back to 0
            // Cells 0 to 29 belong to the larger triangle, 30 to 59 to the smaller. Dividing by 3
            // and binning into 30 gives ten cells for each edge.
            counts[(larger ? 0 : 30) + ShapeLawBin(a / 3.0, 30)]++;
        }
        // Each triangle's share by area is split over its 30 cells: 2/3 / 30 for the first half of
        // the list and 1/3 / 30 for the second, together 1.
        std::vector<double> shares(60, (2.0 / 3.0) / 30.0);
        std::fill(shares.begin() + 30, shares.end(), (1.0 / 3.0) / 30.0);
        expectLaw(counts, shares, "edge");
    }
}

namespace
{
// Sheet positions of particles at the given ages (percent) and seeds.
std::vector<float> SheetPositions(const UVModule& uv, const std::vector<float>& ages, const std::vector<uint32_t>& seeds)
{
    ParticleSystemParticles ps;
    ps.SetSize(ages.size());
    for (size_t i = 0; i < ages.size(); ++i)
    {
        ps.agePercent[i] = ages[i];
        ps.randomSeed[i] = seeds[i];
    }
    // Rounds the output up to whole groups of four, so 5 particles get 8 slots, and cuts the spare
    // ones off again afterwards. A valid position lies in 0..1, so a slot that was not written
    // still shows -1.
    std::vector<float> out((ages.size() + 3) & ~size_t(3), -1.0f);
    uv.Update(ps, out.data(), out.size());
    out.resize(ages.size());
    return out;
}
} // namespace

TEST(UVModuleTests, SheetPositionsOfGridsAndRows)
{
    // Defaults: one tile, position 0 whatever the age, four at a time.
    UVModule uv;
    const std::vector<float> ages = {0.0f, 50.0f, 99.0f, 10.0f, 75.0f};
    const std::vector<uint32_t> seeds = {1, 2, 3, 4, 5};
    for (float p : SheetPositions(uv, ages, seeds))
        EXPECT_EQ(std::floor(p * 1.0f), 0.0f);
    // 4 x 4 at half life: 0.5 x 0.9999 = 0.49995, frame 7 of 16.
    uv.tilesX = uv.tilesY = 4;
    const float half = SheetPositions(uv, {50.0f}, {77})[0];
    EXPECT_NEAR(half, 0.49995f, 1e-6f);
    // 0.49995 × 16 = 7.9992, so the frame is 7; the scale of 0.9999 is what keeps it from reaching
    // 8.
    EXPECT_EQ(int(half * 16.0f), 7);
    // Groups of four and the tail agree with the curve evaluated one by one.
    {
        uv.cycles = 3.0f;
        // Nine particles make two full groups and a tail of one, so both paths are compared with
        // the single evaluation.
        std::vector<float> many(9);
        std::vector<uint32_t> manySeeds(9);
        for (size_t i = 0; i < many.size(); ++i)
        {
            many[i] = float(i) * 11.0f + 0.5f;
            manySeeds[i] = uint32_t(i * 77);
        }
        const std::vector<float> got = SheetPositions(uv, many, manySeeds);
        for (size_t i = 0; i < many.size(); ++i)
        {
            // Ages are in percent, while the curve runs over 0..1, hence the factor 0.01.
            const float s = 3.0f * uv.frameOverTime.Evaluate(many[i] * 0.01f, 0.0f);
            EXPECT_FLOAT_EQ(got[i], s - std::floor(s)) << i;
        }
        uv.cycles = 1.0f;
    }
    // Two cycles: the second half of life runs the sheet again.
    uv.cycles = 2.0f;
    // 2 × 0.75 × 0.9999 = 1.49985, of which the fraction 0.49985 remains.
    EXPECT_NEAR(SheetPositions(uv, {75.0f}, {77})[0], 0.49985f, 1e-5f);
    uv.cycles = 1.0f;

    // A single row: rowIndex 5 of 4 rows shows row 3, a quarter of the sheet.
    uv.animationType = 1;
    uv.randomRow = false;
    // No CheckConsistency runs here, so Update itself has to limit the row: 5 becomes 3, and 3 / 4
    // = 0.75 is where that row starts.
    uv.rowIndex = 5;
    const float row = SheetPositions(uv, {0.0f}, {77})[0];
    EXPECT_FLOAT_EQ(row, 0.75f);
    // A random factor of exactly 1 picks the last row, not the one past it.
    uint32_t seed = 0;
    bool found = false;
    // Looks for an input whose random factor is exactly 1, the one value where factor × rows would
    // give row 4 of 0..3. The search is bounded, and the assertion below reports it if none is
    // found.
    for (uint32_t x = 0; x < (1u << 28) && !found; ++x)
        if (ParticleRandomFactor(x, 0) == 1.0f)
        {
            // Subtracting here means that the seed plus the same number gives x again; unsigned
            // arithmetic wraps, so this holds even when x is the smaller one.
            seed = x - 2941263940u;
            found = true;
        }
    ASSERT_TRUE(found);
    uv.randomRow = true;
    const float top = SheetPositions(uv, {0.0f}, {seed})[0];
    // The last of four rows covers 0.75 up to but not including 1. One row further would be at 1
    // or wrapped round to 0.
    EXPECT_GE(top, 0.75f);
    EXPECT_LT(top, 1.0f);
    // Constant curves give every particle of a grid one value.
    uv.animationType = 0;
    // With both curves constant neither age nor seed matters: start frame and frame over time add
    // up to 0.25 + 0.3 = 0.55 for every particle.
    uv.frameOverTime.Reset(kMMCScalar, 0.3f);
    uv.startFrame.Reset(kMMCScalar, 0.25f);
    for (float p : SheetPositions(uv, ages, seeds))
        EXPECT_FLOAT_EQ(p, 0.55f);
}
