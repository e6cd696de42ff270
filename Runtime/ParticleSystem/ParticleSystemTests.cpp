// The particle system's stored form: the field list with each module's node
// and version, the main block's bytes, round trips through the streamed and
// the tolerant reader, old data with its conversions, and data lacking a
// module.
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/SkinnedMeshRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/ObjectTransferTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Owns the systems a test makes through MakeSystem. Meshes and game objects are not tracked here,
// so each test that creates them destroys them itself.
class ParticleSystemTransferTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    // Runs even when an ASSERT has ended the test body early, so the systems are destroyed on that
    // path too.
    void TearDown() override
    {
        // A system from MakeSystem is destroyed here and must not be destroyed by the test as
        // well.
        for (ParticleSystem* system : m_Systems)
            DestroySingleObject(system);
    }
    ParticleSystem* MakeSystem()
    {
        // The system is produced on its own, with no game object around it, which is why its
        // stored m_GameObject is expected to be a null reference.
        ParticleSystem* system = static_cast<ParticleSystem*>(Object::Produce(
            TypeOf<ParticleSystem>(), TypeOf<ParticleSystem>(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Systems.push_back(system);
        return system;
    }
    std::vector<ParticleSystem*> m_Systems;
};

// Builds an expected byte stream by hand. Each call returns the builder, so one chained statement
// can follow the order of the stored fields.
struct Bytes
{
    std::vector<uint8_t> b;
    // Emits the least significant byte first whatever the host's own order: 1 becomes 01 00 00 00.
    Bytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    // Stores the bit pattern rather than a converted number: 5.0f is 0x40A00000 and comes out as
    // 00 00 A0 40.
    Bytes& F32(float f) { return U32(std::bit_cast<uint32_t>(f)); }
    Bytes& U8(uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    // Pads with zeros to the next multiple of four, counted from the start of the buffer. It adds
    // nothing when the size is already a multiple, so a spare call is harmless. Because the count
    // starts at the buffer, a fragment built apart lines up only if it is appended at an aligned
    // position.
    Bytes& Align()
    {
        while (b.size() % 4 != 0)
            b.push_back(0);
        return *this;
    }
    // A null object reference takes three zero words, 12 bytes.
    Bytes& Reference() { return U32(0).U32(0).U32(0); }
    Bytes& Append(const std::vector<uint8_t>& more)
    {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
};

// The stored order of the 22 modules. Each string serves as both the field name and the type name
// of its node, so the two must stay equal for a module to pass.
const char* const kModuleOrder[] = {
    "InitialModule", "ShapeModule", "EmissionModule", "SizeModule", "RotationModule", "ColorModule",
    "UVModule", "VelocityModule", "InheritVelocityModule", "ForceModule", "ExternalForcesModule",
    "ClampVelocityModule", "NoiseModule", "SizeBySpeedModule", "RotationBySpeedModule", "ColorBySpeedModule",
    "CollisionModule", "TriggerModule", "SubModule", "LightsModule", "TrailModule", "CustomDataModule"};
// Runs parallel to kModuleOrder: entry i is the version of module i, for example 5 for ShapeModule
// at index 1 and 3 for CollisionModule at index 16. The test loop takes its bound from
// kModuleOrder, so both arrays must be extended together.
const int kModuleVersions[] = {3, 5, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 1, 2, 1, 1, 1};
// The 14 fields that sit directly under the root, after m_GameObject and before the first module.
const char* const kMainBlock[] = {"lengthInSec", "simulationSpeed", "stopAction", "looping", "prewarm",
                                  "playOnAwake", "useUnscaledTime", "autoRandomSeed", "useRigidbodyForVelocity",
                                  "startDelay", "moveWithTransform", "moveWithCustomTransform", "scalingMode",
                                  "randomSeed"};
} // namespace

TEST_F(ParticleSystemTransferTest, TypeTreeListsTheMainBlockThenTheModulesInStoredOrder)
{
    ParticleSystem* system = MakeSystem();
    // The tree comes from the live object, so it shows the layout that is written now.
    TypeTree tree = ObjectTypeTree(*system);
    EXPECT_STREQ(tree.Root().Type(), "ParticleSystem");
    EXPECT_EQ(tree.Root().GetNode().m_Version, 5);
    std::vector<std::string> names;
    // Walks direct children only. The fields inside a module or a curve are not counted.
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.emplace_back(child.Name());
    // 1 + 14 + 22 = 37 children. This is fatal because the indexing below would run past the end
    // of a shorter list.
    ASSERT_EQ(names.size(), 1u + std::size(kMainBlock) + std::size(kModuleOrder));
    EXPECT_EQ(names[0], "m_GameObject");
    for (size_t i = 0; i < std::size(kMainBlock); ++i)
        EXPECT_EQ(names[1 + i], kMainBlock[i]);
    // Steps over m_GameObject and the main block, 15 siblings in all, to land on InitialModule.
    TypeTreeIterator module = tree.Root().FirstChild();
    for (size_t i = 0; i < 1 + std::size(kMainBlock); ++i)
        module = module.NextSibling();
    for (size_t i = 0; i < std::size(kModuleOrder); ++i, module = module.NextSibling())
    {
        // Stops before a null iterator is read when there are fewer children than expected.
        ASSERT_FALSE(module.IsNull());
        EXPECT_STREQ(module.Name(), kModuleOrder[i]);
        EXPECT_STREQ(module.Type(), kModuleOrder[i]);
        // The module name is streamed into the message because the failing line is the same for
        // all 22 modules.
        EXPECT_EQ(module.GetNode().m_Version, kModuleVersions[i]) << kModuleOrder[i];
        // Each module begins with its enabled flag. The old layouts further down keep the same
        // start.
        TypeTreeIterator enabled = module.FirstChild();
        ASSERT_FALSE(enabled.IsNull());
        EXPECT_STREQ(enabled.Name(), "enabled");
        EXPECT_STREQ(enabled.Type(), "bool");
        // The align flag on this one-byte field means padding follows it, so the next field of the
        // module starts on a four-byte boundary.
        EXPECT_NE(enabled.GetNode().m_MetaFlag & kAlignBytesFlag, 0u) << kModuleOrder[i];
    }
}

TEST_F(ParticleSystemTransferTest, MainBlockBytesOfANewSystem)
{
    ParticleSystem* system = MakeSystem();
    const std::vector<uint8_t> written = WriteObjectStreamed(*system);
    // The curve's bytes are taken from the writer instead of being spelled out. The test therefore
    // pins where startDelay sits and what value it has, not the inner layout of a curve.
    MinMaxCurve delay;
    delay.Reset(kMMCScalar, 0.0f);
    Bytes expected;
    expected.Reference();                                    // m_GameObject
    expected.F32(5.0f).F32(1.0f).U32(0);                     // length, speed, stop action
    // In stored order: looping on, prewarm off, playOnAwake on, useUnscaledTime off,
    // autoRandomSeed on, useRigidbodyForVelocity on. The 24 bytes before them plus these 6 make
    // 30, and the padding brings the total to 32.
    expected.U8(1).U8(0).U8(1).U8(0).U8(1).U8(1).Align();    // the six flags
    expected.Append(WriteStreamed(delay)).Align();           // startDelay
    // The simulation space is a full four-byte value here, unlike the one-byte bool that OldSystem
    // stores under the same name.
    expected.U32(0).Align();                                 // moveWithTransform
    expected.Reference();                                    // moveWithCustomTransform
    expected.U32(1).U32(0);                                  // scalingMode, randomSeed
    // Ending with the first module's flag shows that the modules follow the main block directly,
    // with no bytes between.
    expected.U8(1).Align();                                  // InitialModule.enabled
    // Must hold before the comparison, which builds a vector from the first expected.b.size()
    // bytes of the output. Only that prefix is compared; the rest of the modules are left to the
    // round trips.
    ASSERT_GT(written.size(), expected.b.size());
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.begin() + expected.b.size()), expected.b);
}

namespace
{
// Sets at least one field in each of the 22 modules. ExpectChanged is its counterpart, so a value
// added or altered here needs the matching check there.
void ChangeEveryModule(ParticleSystem& system)
{
    ParticleSystemMainSettings& s = system.GetMainSettings();
    // Also the limit for burst times: the burst set to 7 below is brought back to this 2.
    s.lengthInSec = 2.0f;
    s.simulationSpeed = 3.0f;
    s.looping = false;
    s.moveWithTransform = kSimulationSpaceWorld;
    // The top bit is set, so the value would not survive a detour through a narrower or a
    // floating-point field.
    s.randomSeed = 0xDEADBEEFu;
    s.autoRandomSeed = false;
    ParticleSystemModules& m = system.GetModules();
    m.initial.startLifetime.Reset(kMMCTwoConstants, 4.0f);
    m.initial.startLifetime.minScalar = 1.0f;
    m.initial.size3D = true;
    m.shape.type = kShapeBox;
    m.shape.m_Scale = Vector3f(2.0f, 3.0f, 4.0f);
    m.shape.arc.mode = 2;
    // Two bursts are in use so that slot 1, changed below, lies within the stored count.
    m.emission.SetBurstCount(2);
    m.emission.m_Bursts[1].time = 7.0f; // beyond the duration
    m.emission.m_Bursts[1].countCurve.Reset(kMMCScalar, 12.0f);
    m.size.enabled = true;
    m.rotation.separateAxes = true;
    m.color.gradient.Reset(kMMGTwoColors);
    // Pure red, so the zero green channel checked later tells this colour from white.
    m.color.gradient.minColor = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    m.uv.tilesX = 4;
    m.velocity.z.Reset(kMMCScalar, 2.5f);
    m.inheritVelocity.m_Mode = 1;
    m.force.randomizePerFrame = true;
    m.externalForces.multiplier = 0.5f;
    m.clampVelocity.dampen = 0.25f;
    m.noise.enabled = true;
    m.noise.octaves = 3;
    m.sizeBySpeed.range = Vector2f(2.0f, 5.0f);
    m.rotationBySpeed.range = Vector2f(1.0f, 6.0f);
    m.colorBySpeed.range = Vector2f(0.5f, 3.0f);
    m.collision.type = 1;
    m.collision.collidesWith = 0x0F0Fu;
    m.trigger.exit = 2;
    // The entry names no emitter. It still has to survive the round trip with its type and
    // properties.
    m.sub.subEmitters.push_back(SubEmitterData{kInstanceIDNone, kSubEmitterDeath, kSubEmitterInheritColor});
    m.lights.maxLights = 7;
    m.trail.textureMode = 3;
    m.customData.mode[1] = 2;
}

// Checks the values set by ChangeEveryModule as they stand after validation, so it suits a system
// that has been read, or one that has been written at least once.
void ExpectChanged(ParticleSystem& system)
{
    const ParticleSystemMainSettings& s = system.GetMainSettings();
    EXPECT_EQ(s.lengthInSec, 2.0f);
    EXPECT_EQ(s.simulationSpeed, 3.0f);
    EXPECT_FALSE(s.looping);
    EXPECT_EQ(s.moveWithTransform, kSimulationSpaceWorld);
    EXPECT_EQ(s.randomSeed, 0xDEADBEEFu);
    EXPECT_FALSE(s.autoRandomSeed);
    const ParticleSystemModules& m = system.GetModules();
    EXPECT_EQ(m.initial.startLifetime.GetState(), kMMCTwoConstants);
    EXPECT_EQ(m.initial.startLifetime.minScalar, 1.0f);
    EXPECT_TRUE(m.initial.size3D);
    EXPECT_EQ(m.shape.type, kShapeBox);
    EXPECT_EQ(m.shape.m_Scale, Vector3f(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(m.shape.arc.mode, 2);
    EXPECT_EQ(m.emission.m_BurstCount, 2);
    // Not the 7 that was set: the time has been clamped to the duration of 2.
    EXPECT_EQ(m.emission.m_Bursts[1].time, 2.0f);
    EXPECT_EQ(m.emission.m_Bursts[1].countCurve.scalar, 12.0f);
    EXPECT_TRUE(m.size.enabled);
    EXPECT_TRUE(m.rotation.separateAxes);
    EXPECT_EQ(m.color.gradient.minMaxState, kMMGTwoColors);
    EXPECT_EQ(m.color.gradient.minColor.g, 0.0f);
    EXPECT_EQ(m.uv.tilesX, 4);
    EXPECT_EQ(m.velocity.z.scalar, 2.5f);
    EXPECT_EQ(m.inheritVelocity.m_Mode, 1);
    EXPECT_TRUE(m.force.randomizePerFrame);
    EXPECT_EQ(m.externalForces.multiplier, 0.5f);
    EXPECT_EQ(m.clampVelocity.dampen, 0.25f);
    EXPECT_TRUE(m.noise.enabled);
    EXPECT_EQ(m.noise.octaves, 3);
    EXPECT_EQ(m.sizeBySpeed.range, Vector2f(2.0f, 5.0f));
    EXPECT_EQ(m.rotationBySpeed.range, Vector2f(1.0f, 6.0f));
    EXPECT_EQ(m.colorBySpeed.range, Vector2f(0.5f, 3.0f));
    EXPECT_EQ(m.collision.type, 1);
    EXPECT_EQ(m.collision.collidesWith, 0x0F0Fu);
    EXPECT_EQ(m.trigger.exit, 2);
    // Guards the element access below. A failure here leaves only this helper, and the calling
    // test goes on.
    ASSERT_EQ(m.sub.subEmitters.size(), 1u);
    EXPECT_EQ(m.sub.subEmitters[0].type, kSubEmitterDeath);
    EXPECT_EQ(m.sub.subEmitters[0].properties, kSubEmitterInheritColor);
    EXPECT_EQ(m.lights.maxLights, 7);
    EXPECT_EQ(m.trail.textureMode, 3);
    EXPECT_EQ(m.customData.mode[1], 2);
}
} // namespace

TEST_F(ParticleSystemTransferTest, StreamedAndTolerantRoundTripsKeepEveryModule)
{
    ParticleSystem* source = MakeSystem();
    ChangeEveryModule(*source);
    // Writing validates each module after it is written: the first bytes
    // hold the burst beyond the duration, the system holds it clamped.
    const std::vector<uint8_t> first = WriteObjectStreamed(*source);
    // Shows the side effect of writing: the source itself now holds the clamped time.
    EXPECT_EQ(source->GetModules().emission.m_Bursts[1].time, 2.0f);
    // The second write starts from validated values, so these bytes are stable and serve as the
    // reference for both readers.
    const std::vector<uint8_t> bytes = WriteObjectStreamed(*source);
    // The two streams differ because the first holds time 7 and the second time 2.
    EXPECT_NE(first, bytes);

    ParticleSystem* streamed = MakeSystem();
    ReadObjectStreamed(*streamed, bytes);
    ExpectChanged(*streamed);
    // Reading must also mark the system's state as changed.
    EXPECT_TRUE(streamed->GetStateChanged());
    // Comparing whole streams covers the fields ExpectChanged does not name, and shows that
    // reading and validating again alters nothing.
    EXPECT_EQ(WriteObjectStreamed(*streamed), bytes);

    ParticleSystem* tolerant = MakeSystem();
    // The tolerant reader is given the tree that describes the bytes. Here that tree equals the
    // current layout, so this checks its plain path, without conversions.
    ReadObjectTolerantly(*tolerant, ObjectTypeTree(*source), bytes);
    ExpectChanged(*tolerant);
    EXPECT_EQ(WriteObjectStreamed(*tolerant), bytes);
}

namespace
{
// Stored nodes of other layouts, written with the generator and the
// streamed writer.
template <class Derived>
struct StoredRoot
{
    const TypeRecord* GetType() const { return &s_Record; }
    // A static of a class template exists once per derived struct, so OldSystem and
    // SystemWithoutNoise each get their own record instead of sharing one.
    static TypeRecord s_Record;
};
template <class Derived>
TypeRecord StoredRoot<Derived>::s_Record;

// Stores an object of another layout and reads it into a real system. The tree and the bytes both
// come from the struct's one Transfer method, so they cannot disagree about order or types. The
// struct must be filled in before the call.
template <class T>
void ReadStored(ParticleSystem& system, T& stored)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    // Fills the tree. The reader below depends on it to interpret the bytes.
    generator.TransferRoot(stored);
    const std::vector<uint8_t> bytes = WriteStreamed(stored);
    ReadObjectTolerantly(system, tree, bytes);
}

// A version-1 initial module: a float gravity modifier and the share of
// the emitter's velocity.
struct OldInitialModule
{
    // Returns the type name of the current module, not the name of this struct, so the stored node
    // looks like an earlier InitialModule.
    static const char* GetTypeString() { return "InitialModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The current module has version 3. The lower number marks the data as old for the reader.
        transfer.SetVersion(1);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        // This share has no counterpart in the current initial module's checks: the tests look for
        // it in the separate inherit-velocity module.
        transfer.Transfer(inheritVelocity, "inheritVelocity");
        transfer.Transfer(gravityModifier, "gravityModifier");
    }
    // Stored as off, yet the conversion test expects the module to be on after reading.
    bool enabled = false;
    float inheritVelocity = 0.0f;
    float gravityModifier = 0.25f;
};

// A version-2 shape module. Radius and arc are plain floats, the box has three separate sizes and
// the random direction is a switch. The tests expect these in radius.value, arc.value, m_Scale and
// randomDirectionAmount.
struct OldShapeModule
{
    static const char* GetTypeString() { return "ShapeModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(arc, "arc");
        transfer.Transfer(boxX, "boxX");
        transfer.Transfer(boxY, "boxY");
        transfer.Transfer(boxZ, "boxZ");
        transfer.Transfer(randomDirection, "randomDirection");
        transfer.Align();
    }
    bool enabled = true;
    // The separate shell type is expected to become a plain sphere with a radius thickness of 0.
    int32_t type = kShapeSphereShell;
    float radius = 2.5f;
    float arc = 90.0f;
    // Three different sizes, so a mix-up of the axes would show in m_Scale.
    float boxX = 2.0f, boxY = 3.0f, boxZ = 4.0f;
    bool randomDirection = true;
};

// A version-1 emission module with a single burst held in two loose fields. Count and time are
// expected to end up in burst slot 0, and the rate curve in rateOverTime.
struct VersionOneEmissionModule
{
    static const char* GetTypeString() { return "EmissionModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        // The stored name differs from the member's name. The tree carries the string, not the
        // identifier.
        transfer.Transfer(mode, "m_Type");
        transfer.Transfer(rate, "rate");
        transfer.Transfer(cnt0, "cnt0");
        transfer.Transfer(time0, "time0");
    }
    bool enabled = true;
    int32_t mode = 0;
    MinMaxCurve rate;
    // A whole number here, but a curve in the current layout: 6 is expected back as the scalar
    // 6.0.
    int32_t cnt0 = 6;
    float time0 = 0.5f;
};

// A version-1 system with three modules.
struct OldSystem : StoredRoot<OldSystem>
{
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(lengthInSec, "lengthInSec");
        // Stored under the former name. The reader has to match it to simulationSpeed.
        transfer.Transfer(speed, "speed");
        transfer.Transfer(looping, "looping");
        // Pads after the one-byte flag so that startDelay starts on a four-byte boundary.
        transfer.Align();
        transfer.Transfer(startDelay, "startDelay");
        transfer.Transfer(moveWithTransform, "moveWithTransform");
        transfer.Align();
        transfer.Transfer(scalingMode, "scalingMode");
        transfer.Transfer(randomSeed, "randomSeed");
        transfer.Transfer(initial, "InitialModule");
        transfer.Transfer(shape, "ShapeModule");
        transfer.Transfer(emission, "EmissionModule");
    }
    float lengthInSec = 3.0f;
    float speed = 2.0f;
    bool looping = true;
    float startDelay = 1.5f;
    // A bool in this version. False is expected to turn into the world simulation space.
    bool moveWithTransform = false;
    int32_t scalingMode = 0;
    // Whether automatic seeding is on is not stored. The tests expect it off for this nonzero seed
    // and on for a seed of 0.
    int32_t randomSeed = 1234;
    OldInitialModule initial;
    OldShapeModule shape;
    VersionOneEmissionModule emission;
};
} // namespace

TEST_F(ParticleSystemTransferTest, VersionOneDataIsConverted)
{
    OldSystem old;
    // A positive share is what turns the inherit-velocity module on. The next test covers zero and
    // below.
    old.initial.inheritVelocity = 0.5f;
    old.emission.rate.Reset(kMMCScalar, 20.0f);
    ParticleSystem* system = MakeSystem();
    ReadStored(*system, old);
    const ParticleSystemMainSettings& s = system->GetMainSettings();
    EXPECT_EQ(s.lengthInSec, 3.0f);
    EXPECT_EQ(s.simulationSpeed, 2.0f); // the former "speed"
    EXPECT_EQ(s.startDelay.GetState(), kMMCScalar);
    EXPECT_EQ(s.startDelay.scalar, 1.5f);
    EXPECT_EQ(s.moveWithTransform, kSimulationSpaceWorld);
    EXPECT_EQ(s.scalingMode, kScalingModeShape);
    // Besides the mode itself, the conversion must leave a flag saying that the scaling mode was
    // changed.
    EXPECT_TRUE(system->GetScalingModeChanged());
    EXPECT_EQ(s.randomSeed, 1234u);
    EXPECT_FALSE(s.autoRandomSeed);

    const ParticleSystemModules& m = system->GetModules();
    // The stored flag was false, so this comes from the conversion and not from the data.
    EXPECT_TRUE(m.initial.enabled);
    EXPECT_EQ(m.initial.gravityModifier.scalar, 0.25f);
    EXPECT_TRUE(m.inheritVelocity.enabled);
    EXPECT_EQ(m.inheritVelocity.m_Curve.GetState(), kMMCScalar);
    EXPECT_EQ(m.inheritVelocity.m_Curve.scalar, 0.5f);
    EXPECT_EQ(m.inheritVelocity.m_Mode, 0);

    EXPECT_EQ(m.shape.type, kShapeSphere);
    EXPECT_EQ(m.shape.radiusThickness, 0.0f);
    EXPECT_EQ(m.shape.radius.value, 2.5f);
    EXPECT_EQ(m.shape.arc.value, 90.0f);
    // The true switch becomes the full amount, 1.0.
    EXPECT_EQ(m.shape.randomDirectionAmount, 1.0f);
    // Box sizes are read only for box shapes.
    EXPECT_EQ(m.shape.m_Scale, Vector3f(1.0f, 1.0f, 1.0f));

    EXPECT_EQ(m.emission.rateOverTime.scalar, 20.0f);
    EXPECT_EQ(m.emission.m_Bursts[0].countCurve.scalar, 6.0f);
    EXPECT_EQ(m.emission.m_Bursts[0].time, 0.5f);
}

TEST_F(ParticleSystemTransferTest, VersionOneInheritVelocityOnlyWhenPositive)
{
    // Zero is the boundary and -1 lies below it. Neither may turn the module on.
    const float shares[] = {0.0f, -1.0f};
    for (float share : shares)
    {
        OldSystem old;
        old.initial.inheritVelocity = share;
        old.emission.rate.Reset(kMMCScalar, 10.0f);
        // With a box type the stored sizes 2, 3 and 4 must reach m_Scale, the opposite of the
        // sphere case in the previous test.
        old.shape.type = kShapeBox;
        // Zero stands for no fixed seed, so automatic seeding is expected to be on.
        old.randomSeed = 0;
        ParticleSystem* system = MakeSystem();
        ReadStored(*system, old);
        EXPECT_FALSE(system->GetModules().inheritVelocity.enabled) << share;
        // A share of -1 must leave the curve at 0, not carry the negative value over.
        EXPECT_EQ(system->GetModules().inheritVelocity.m_Curve.scalar, 0.0f) << share;
        EXPECT_EQ(system->GetModules().shape.m_Scale, Vector3f(2.0f, 3.0f, 4.0f));
        EXPECT_TRUE(system->GetMainSettings().autoRandomSeed);
    }
}

namespace
{
// The current layout without the noise module and with one burst count
// past the eight slots.
struct SystemWithoutNoise : StoredRoot<SystemWithoutNoise>
{
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The same version as the current root, so a difference in the result comes from the
        // modules left out and not from a version conversion.
        transfer.SetVersion(5);
        // Called directly, without a name, so the settings' fields land under the root itself, as
        // the main block does in the current layout. Passing them through transfer.Transfer would
        // wrap them in a node of their own.
        settings.Transfer(transfer);
        transfer.Transfer(modules.initial, "InitialModule");
        transfer.Transfer(modules.shape, "ShapeModule");
        transfer.Transfer(modules.emission, "EmissionModule");
        // Follows emission directly, so the reader has to find the trail module by name after a
        // gap in the usual order.
        transfer.Transfer(modules.trail, "TrailModule");
    }
    ParticleSystemMainSettings settings;
    // Holds all the modules, but Transfer writes only four of them. The others have no node in the
    // tree.
    ParticleSystemModules modules;
};
} // namespace

TEST_F(ParticleSystemTransferTest, MissingModulesKeepTheirDefaults)
{
    SystemWithoutNoise stored;
    stored.settings.lengthInSec = 1.0f;
    stored.modules.shape.type = kShapeSphere;
    stored.modules.trail.enabled = true;
    stored.modules.emission.m_BurstCount = 1;
    // Beyond the stored length of 1, so validation after the read must bring it back.
    stored.modules.emission.m_Bursts[0].time = 4.0f;
    ParticleSystem* system = MakeSystem();
    system->GetModules().noise.octaves = 3; // what the reader must leave alone
    ReadStored(*system, stored);
    const ParticleSystemModules& m = system->GetModules();
    EXPECT_EQ(m.shape.type, kShapeSphere);
    EXPECT_TRUE(m.trail.enabled);
    // The 3 set before the read is still there: a module absent from the data is left as it was,
    // not reset.
    EXPECT_EQ(m.noise.octaves, 3);
    EXPECT_FALSE(m.noise.enabled);
    EXPECT_EQ(m.noise.remap.GetState(), kMMCCurve);
    // The burst beyond the stored duration comes back to it.
    EXPECT_EQ(m.emission.m_Bursts[0].time, 1.0f);
}

TEST_F(ParticleSystemTransferTest, StoredBurstCountsOutsideTheSlotsAreRefused)
{
    ParticleSystem* source = MakeSystem();
    // One burst makes both the stored count and the array size equal to 1, which gives the search
    // below its pattern 01 00 00 00 01 00 00 00.
    source->GetModules().emission.SetBurstCount(1);
    source->GetModules().emission.m_Bursts[0].countCurve.Reset(kMMCScalar, 3.0f);
    const TypeTree tree = ObjectTypeTree(*source);
    std::vector<uint8_t> bytes = WriteObjectStreamed(*source);
    // Find the stored burst count (1) followed by the array size (1).
    size_t at = 0;
    // Steps of four are enough because the count starts on a four-byte boundary. The bound i + 8
    // <= size keeps bytes[i + 7] inside the buffer.
    for (size_t i = 0; i + 8 <= bytes.size(); i += 4)
        if (bytes[i] == 1 && bytes[i + 1] == 0 && bytes[i + 2] == 0 && bytes[i + 3] == 0 && bytes[i + 4] == 1 &&
            bytes[i + 5] == 0 && bytes[i + 6] == 0 && bytes[i + 7] == 0)
        {
            at = i;
            break;
        }
    // Zero means that nothing was found. It cannot be a true hit, since the stream opens with the
    // null m_GameObject reference.
    ASSERT_NE(at, 0u);
    // Changes the count alone, from 1 to 40. The array size after it stays 1, so the rest of the
    // stream can still be read in step.
    bytes[at] = 40;
    ParticleSystem* read = MakeSystem();
    {
        LogCapture capture;
        ReadObjectTolerantly(*read, tree, bytes);
        EXPECT_TRUE(capture.Contains(LogType_Error, "m_BurstCount"));
    }
    // The count of 40 is cut to the eight slots rather than dropped to zero.
    EXPECT_EQ(read->GetModules().emission.m_BurstCount, 8);
    // The one burst that was really stored is still read.
    EXPECT_EQ(read->GetModules().emission.m_Bursts[0].countCurve.scalar, 3.0f);
}

TEST_F(ParticleSystemTransferTest, MeshShapeFollowsItsMeshThroughChangesAndDeletion)
{
    ParticleSystem* system = MakeSystem();
    ShapeModule& shape = system->GetModules().shape;
    Mesh* mesh = static_cast<Mesh*>(
        Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    // One triangle of area 2 in the xy plane, 2 units up along z.
    ASSERT_TRUE(mesh->ResizeVertices(3, 1u << kShaderChannelPosition, 0));
    // Filled in by the call below with the distance between two vertices.
    uint32_t stride = 0;
    uint8_t* p = mesh->GetVertexDataForWriting().GetChannelDataAndStride(kShaderChannelPosition, 0, stride);
    const float corners[3][3] = {{0, 0, 2}, {2, 0, 2}, {0, 2, 2}};
    // Copies one vertex at a time, because the stride belongs to the mesh's layout and need not
    // equal the 12 bytes of a corner.
    for (uint32_t i = 0; i < 3; ++i)
        std::memcpy(p + i * stride, corners[i], sizeof(corners[i]));
    const uint16_t triangle[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(0, triangle, 3, kPrimitiveTriangles));

    shape.type = kShapeMesh;
    shape.placementMode = 2;
    shape.m_Mesh = mesh->GetInstanceID();
    // Ties the system to the mesh as one of its users. Once RefreshMeshCache has run with it,
    // changes to the mesh reach the shape without another call.
    MeshUserListNode<Object> user(system);
    shape.RefreshMeshCache(user);
    ASSERT_EQ(shape.meshTriangles.size(), 1u);
    // The legs are 2 and 2 long, so the area is 2 * 2 / 2 = 2.
    EXPECT_FLOAT_EQ(shape.meshTotalArea, 2.0f);

    // A second triangle: the change message rebuilds the table.
    const uint16_t two[6] = {0, 1, 2, 2, 1, 0};
    ASSERT_TRUE(mesh->SetIndices(0, two, 6, kPrimitiveTriangles));
    // No refresh was called in between, so the new size can only come from the mesh's change
    // message.
    EXPECT_EQ(shape.meshTriangles.size(), 2u);

    // Takes hold of the mesh data for emission. Each such call is paired with ReleaseMeshData once
    // the particles are placed.
    shape.PrepareMeshSource(user);
    ASSERT_NE(shape.heldMeshData, nullptr);
    ParticleSystemParticles ps;
    size_t requested = 4, oldCount = 0;
    const size_t at = AddParticles(ps, 100, requested, oldCount);
    for (size_t i = at; i < at + requested; ++i)
    {
        // Positions start at zero, so a z of 2 after emission can only come from the mesh.
        ps.position[0][i] = ps.position[1][i] = ps.position[2][i] = 0.0f;
        ps.color[i] = ColorRGBA32(255, 255, 255, 255);
    }
    // Runs before emission, which then works on the range from index 0.
    CompactAfterAdd(ps, at, oldCount, requested);
    // The identity matrix and unit scale keep the results in the mesh's own space, so they compare
    // directly with the corners.
    ASSERT_TRUE(shape.EmitOnHeldMesh(ps, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), false));
    for (size_t i = 0; i < ps.count(); ++i)
    {
        EXPECT_FLOAT_EQ(ps.position[2][i], 2.0f);
        // The slanted edge runs from (2, 0) to (0, 2), so points inside satisfy x + y <= 2. The
        // small margin allows for rounding.
        EXPECT_LE(ps.position[0][i] + ps.position[1][i], 2.0f + 1e-5f);
    }
    shape.ReleaseMeshData();
    EXPECT_EQ(shape.heldMeshData, nullptr);

    // Deleting the mesh stops emission without an error.
    LogCapture log;
    // Destroyed only after the held data was released. The checks below expect the deletion itself
    // to clear the cache, again without a refresh.
    DestroySingleObject(mesh);
    EXPECT_EQ(shape.cachedMesh, kInstanceIDNone);
    EXPECT_TRUE(shape.meshTriangles.empty());
    // The shape still carries the deleted mesh's ID, so preparing has to cope with an ID that no
    // longer leads to an object.
    shape.PrepareMeshSource(user);
    EXPECT_EQ(shape.heldMeshData, nullptr);
    EXPECT_FALSE(shape.EmitOnHeldMesh(ps, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), false));
    EXPECT_EQ(log.Count(), 0u);
}

namespace
{
// One triangle of area 2 in the xy plane at z = 2, with normals along z.
Mesh* MakeShapeTriangleMesh()
{
    // The caller owns the mesh and destroys it. The checks in here are EXPECT because a fatal
    // gtest assertion can only be used in a function that returns void.
    Mesh* mesh = static_cast<Mesh*>(
        Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    const Vector3f corners[3] = {{0, 0, 2}, {2, 0, 2}, {0, 2, 2}};
    EXPECT_TRUE(mesh->SetVertices(corners, 3));
    const uint16_t triangle[3] = {0, 1, 2};
    EXPECT_TRUE(mesh->SetIndices(0, triangle, 3, kPrimitiveTriangles));
    return mesh;
}
} // namespace

TEST_F(ParticleSystemTransferTest, RecordedBatchesArePlacedOnTheHeldMesh)
{
    ParticleSystem* system = MakeSystem();
    Mesh* mesh = MakeShapeTriangleMesh();
    ParticleSystemModules& m = system->GetModules();
    // Far longer than the times used in the batches, so no particle should expire before the count
    // is checked.
    m.initial.startLifetime.SetScalar(10.0f);
    // With no speed the particles stay where they were placed, so their positions can be compared
    // with the triangle.
    m.initial.startSpeed.SetScalar(0.0f);
    m.shape.enabled = true;
    m.shape.type = kShapeMesh;
    m.shape.placementMode = 2;
    m.shape.m_Mesh = mesh->GetInstanceID();
    ParticleSystemUpdateContext context;
    // Takes hold of the mesh data. PostUpdate at the end gives it back.
    system->PrepareUpdate(context);
    ASSERT_NE(m.shape.heldMeshData, nullptr);
    ParticleSystemRuntimeState& st = system->GetState();
    // Set by hand because this test records its batches directly, without an emission step to fill
    // in these values.
    st.emission.interval = 0.01f;
    st.emission.accumulator = 0.0f;
    system->RecordProceduralBatch(10, 10, 0.0f, 1.0f);
    system->RecordProceduralBatch(0, 3, 0.5f, 1.0f);
    // Only this turns the recorded batches into particles, so it must come before the particles
    // are counted.
    system->MaterializeProceduralBatches();
    const ParticleSystemParticles& ps = system->GetParticles();
    // 10 from the first batch and 3 from the second.
    ASSERT_EQ(ps.count(), 13u);
    for (size_t i = 0; i < ps.count(); ++i)
    {
        EXPECT_FLOAT_EQ(ps.position[2][i], 2.0f);
        EXPECT_GE(ps.position[0][i], 0.0f);
        EXPECT_GE(ps.position[1][i], 0.0f);
        EXPECT_LE(ps.position[0][i] + ps.position[1][i], 2.0f + 1e-5f);
    }
    system->PostUpdate();
    EXPECT_EQ(m.shape.heldMeshData, nullptr);
    // Destroyed only once PostUpdate has released the data held from it.
    DestroySingleObject(mesh);
}

TEST_F(ParticleSystemTransferTest, SkinnedRendererShapeEmitsFromTheSkinnedMesh)
{
    // The renderer on its own object; bone 1 sits 5 units along x, bone 0
    // at the origin, every vertex on bone 1.
    GameObject& body = CreateGameObject("body", "Transform", nullptr);
    GameObject& boneObject0 = CreateGameObject("bone0", "Transform", nullptr);
    GameObject& boneObject1 = CreateGameObject("bone1", "Transform", nullptr);
    boneObject1.QueryComponent<Transform>()->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    // The renderer is built by hand, so it has to be registered before GetInstanceID can give the
    // shape an ID to refer to it by.
    auto* renderer = static_cast<SkinnedMeshRenderer*>(
        ObjectFactoryHelper<SkinnedMeshRenderer>::Create(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceIDAndRegister(renderer);
    body.AddComponentInternal(renderer);
    Mesh* mesh = MakeShapeTriangleMesh();
    // Identity bind poses leave each bone's own transform as the whole skinning effect, so the
    // triangle moves by exactly bone 1's 5 units.
    const Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    ASSERT_TRUE(mesh->SetBindPoses(poses, 2));
    // Each vertex has its full weight in the first slot, on bone 1.
    const BoneWeights4 weights[3] = {{{1, 0, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}};
    ASSERT_TRUE(mesh->SetBoneWeights(weights, 3));
    renderer->m_Mesh = mesh;
    renderer->m_Quality = 4;
    // The position in this list is the index the weights use. With the two bones swapped, the mesh
    // would stay at the origin.
    renderer->m_Bones.push_back(PPtr<Transform>(boneObject0.QueryComponent<Transform>()));
    renderer->m_Bones.push_back(PPtr<Transform>(boneObject1.QueryComponent<Transform>()));

    ParticleSystem* system = MakeSystem();
    ShapeModule& shape = system->GetModules().shape;
    shape.enabled = true;
    shape.type = kShapeSkinnedMeshRenderer;
    shape.placementMode = 2;
    shape.m_SkinnedMeshRenderer = renderer->GetInstanceID();
    MeshUserListNode<Object> user(system);
    shape.PrepareMeshSource(user);
    // The shape was given no mesh of its own, so the ID must have come from the renderer.
    ASSERT_EQ(shape.cachedMesh, mesh->GetInstanceID());
    ASSERT_NE(shape.heldSkin, nullptr);
    ParticleSystemParticles ps;
    size_t requested = 8, oldCount = 0;
    const size_t at = AddParticles(ps, 100, requested, oldCount);
    for (size_t i = at; i < at + requested; ++i)
    {
        ps.position[0][i] = ps.position[1][i] = ps.position[2][i] = 0.0f;
        ps.color[i] = ColorRGBA32(255, 255, 255, 255);
    }
    CompactAfterAdd(ps, at, oldCount, requested);
    ASSERT_TRUE(shape.EmitOnHeldMesh(ps, 0, Matrix4x4f::identity, Vector3f(1.0f, 1.0f, 1.0f), false));
    for (size_t i = 0; i < ps.count(); ++i)
    {
        EXPECT_FLOAT_EQ(ps.position[2][i], 2.0f);
        // The skinned triangle spans x from 5 to 7. Unskinned data would start at 0 and fail here,
        // and taking off the 5 below gives back the x + y <= 2 test.
        EXPECT_GE(ps.position[0][i], 5.0f - 1e-5f);
        EXPECT_LE(ps.position[0][i] - 5.0f + ps.position[1][i], 2.0f + 1e-5f);
    }
    shape.ReleaseMeshData();
    EXPECT_EQ(shape.heldSkin, nullptr);

    // Fewer bones than the weights name: the snapshot is refused once per
    // renderer and the mesh is emitted from as stored.
    ASSERT_TRUE(mesh->SetBindPoses(poses, 1));
    {
        // Captures the log over two rounds of preparing and releasing.
        LogCapture log;
        shape.PrepareMeshSource(user);
        // Without a snapshot the plain mesh data is still held, so emission can continue.
        EXPECT_EQ(shape.heldSkin, nullptr);
        ASSERT_NE(shape.heldMeshData, nullptr);
        shape.ReleaseMeshData();
        shape.PrepareMeshSource(user);
        shape.ReleaseMeshData();
        EXPECT_TRUE(log.Contains(LogType_Error, "bone indices reach past its bones"));
        // Two rounds but a single message: the second refusal for the same renderer stays silent.
        EXPECT_EQ(log.Count(), 1u);
    }
    // Without a renderer there is no mesh to fall back on, so nothing may be held.
    shape.m_SkinnedMeshRenderer = kInstanceIDNone;
    shape.PrepareMeshSource(user);
    EXPECT_EQ(shape.heldMeshData, nullptr);
    DestroyObjectHighLevel(&body);
    DestroyObjectHighLevel(&boneObject0);
    DestroyObjectHighLevel(&boneObject1);
    DestroySingleObject(mesh);
}

TEST_F(ParticleSystemTransferTest, AnUpdateHoldsItsSubEmittersMeshesUntilItEnds)
{
    ParticleSystem* parent = MakeSystem();
    // A sub-emitter counts only on an active game object.
    GameObject& subObject = CreateGameObject("sub", "Transform", "ParticleSystem", nullptr);
    // Belongs to its game object and is destroyed with it, so it must not be added to m_Systems.
    ParticleSystem* sub = subObject.QueryComponent<ParticleSystem>();
    Mesh* mesh = MakeShapeTriangleMesh();
    ShapeModule& shape = sub->GetModules().shape;
    shape.enabled = true;
    shape.type = kShapeMesh;
    shape.m_Mesh = mesh->GetInstanceID();
    SubModule& subModule = parent->GetModules().sub;
    subModule.enabled = true;
    SubEmitterData entry;
    entry.emitter = sub->GetInstanceID();
    // Added by hand with the entry's default type and properties, since this test needs only the
    // link to the emitter.
    subModule.subEmitters.push_back(entry);
    ParticleSystemUpdateContext context;
    // Called on the parent alone. It must find the sub-emitter, count it in the context and take
    // hold of that emitter's mesh too.
    parent->PrepareUpdate(context);
    ASSERT_EQ(context.subEmitterCount, 1);
    EXPECT_NE(shape.heldMeshData, nullptr);
    parent->PostUpdate();
    // Takes the context that PrepareUpdate filled, so the same one has to be kept until the update
    // ends.
    parent->ReleaseSubEmitterMeshes(context);
    EXPECT_EQ(shape.heldMeshData, nullptr);
    // The release comes first, so neither the sub-emitter nor its mesh is destroyed while mesh
    // data is still held.
    DestroyObjectHighLevel(&subObject);
    DestroySingleObject(mesh);
}
