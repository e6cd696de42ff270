// The animatable properties of ParticleSystem: ids, lookup and the value
// rules of the writes.
#include "Runtime/ParticleSystem/ParticleSystemPropertyBinding.h"

#include "Runtime/Animation/IAnimation.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GenericPropertyBinding.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace
{
// Each test gets a fresh binding and a fresh particle system. The helpers take a property name
// through GenerateBinding and BindValue before any read or write, so every named access also
// exercises the id lookup.
class ParticleSystemPropertyBindingTest : public ::testing::Test
{
protected:
    // Runs once, before the first fixture is constructed, so the engine's types are ready when
    // SetUp produces an object by type.
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        m_System = static_cast<ParticleSystem*>(Object::Produce(TypeOf<ParticleSystem>(), TypeOf<ParticleSystem>(), 0,
                                                                kMemBaseObject, kCreateObjectDefault));
    }
    void TearDown() override { DestroySingleObject(m_System); }

    // Binds name on the system: the value type, or null when unbound.
    const TypeRecord* Bind(const char* name, BoundCurve& bound)
    {
        GenericBinding binding;
        // A name refused here and one refused by BindValue both come back as null, so a null
        // result does not tell which step rejected it.
        if (!m_Binding.GenerateBinding(core::string(name), false, binding))
            return nullptr;
        // The later value calls get only the BoundCurve, so the target has to be stored in it.
        bound.targetObject = m_System;
        return m_Binding.BindValue(*m_System, binding, bound);
    }
    void Set(const char* name, float value)
    {
        BoundCurve bound;
        // ASSERT_NE leaves only this helper and the calling test goes on. It also needs a void
        // function, which is why Get, returning a float, uses EXPECT_NE and reads even after a
        // failed bind.
        ASSERT_NE(Bind(name, bound), nullptr) << name;
        m_Binding.SetFloatValue(bound, value);
    }
    float Get(const char* name)
    {
        BoundCurve bound;
        EXPECT_NE(Bind(name, bound), nullptr) << name;
        return m_Binding.GetFloatValue(bound);
    }

    ParticleSystemPropertyBinding m_Binding;
    ParticleSystem* m_System = nullptr;
};

TEST_F(ParticleSystemPropertyBindingTest, TheIdsAreZlibsCrcOfTheNamesSortedAndDistinct)
{
    const auto& properties = m_Binding.GetProperties();
    ASSERT_EQ(properties.size(), 306u);
    std::set<int32_t> ids;
    for (size_t i = 0; i < properties.size(); ++i)
    {
        ids.insert(properties[i].id);
        if (i > 0)
        {
            // Strictly increasing order is what Find relies on: it settles on the first id not
            // below the wanted one, so the second of two equal ids could never be returned.
            EXPECT_LT(properties[i - 1].id, properties[i].id);
        }
    }
    EXPECT_EQ(ids.size(), 306u);
    const char* const names[] = {"EmissionModule.rateOverTime.scalar", "ColorModule.gradient.maxColor.a", "looping",
                                 "CustomDataModule.color1.maxColor.a", "ShapeModule.m_Scale.z"};
    for (const char* name : names)
    {
        // A CRC with its top bit set turns negative in the signed cast: 0x80000000 becomes
        // -2147483648 and sorts before 0.
        const uint32_t crc = static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(name), std::strlen(name)));
        EXPECT_EQ(ParticlePropertyId(name, std::strlen(name)), static_cast<int32_t>(crc)) << name;
        EXPECT_NE(m_Binding.Find(static_cast<int32_t>(crc)), nullptr) << name;
    }
}

TEST_F(ParticleSystemPropertyBindingTest, NamesBindWithTheirTokens)
{
    struct Case
    {
        const char* name;
        const TypeRecord* type;
    };
    // A null type marks a name that must not bind. The last two names differ from the first only
    // in letter case, which changes the CRC and so the id.
    const Case cases[] = {
        {"EmissionModule.rateOverTime.scalar", GetFloatValueType()},
        {"EmissionModule.enabled", GetBoolValueType()},
        {"looping", GetBoolValueType()},
        {"simulationSpeed", GetFloatValueType()},
        {"startDelay", GetFloatValueType()},
        {"CollisionModule.collidesWithDynamic", GetFloatValueType()},
        {"ForceModule.randomizePerFrame", GetBoolValueType()},
        {"SubModule.enabled", nullptr},
        {"InitialModule.enabled", nullptr},
        {"emissionmodule.rateOverTime.scalar", nullptr},
        {"EmissionModule.rateovertime.scalar", nullptr},
    };
    for (const Case& c : cases)
    {
        BoundCurve bound;
        EXPECT_EQ(Bind(c.name, bound), c.type) << c.name;
    }
    // Object-reference curves bind nothing.
    GenericBinding binding;
    // Generating the binding succeeds even for an object-reference curve; the refusal comes from
    // BindValue. "looping" binds as a boolean in the table above, so the null below is due to the
    // curve kind and not the name.
    ASSERT_TRUE(m_Binding.GenerateBinding(core::string("looping"), true, binding));
    binding.isPPtrCurve = true;
    BoundCurve bound;
    EXPECT_EQ(m_Binding.BindValue(*m_System, binding, bound), nullptr);
    EXPECT_TRUE(m_Binding.DescribeAttribute(binding).empty());
}

TEST_F(ParticleSystemPropertyBindingTest, WritesFollowTheFieldsRules)
{
    ParticleSystemModules& m = m_System->GetModules();
    // Starts as true so that the false below can only come from the write.
    m.color.enabled = true;
    // Booleans use a threshold on this path: 0.0005 is not zero yet stores false, while -1 stores
    // true.
    Set("ColorModule.enabled", 0.0005f);
    EXPECT_FALSE(m.color.enabled);
    Set("ColorModule.enabled", -1.0f);
    EXPECT_TRUE(m.color.enabled);
    // Integers are cut toward zero: 2.7 stores 2, where rounding would give 3, and -2.7 below
    // stores -2, where floor would give -3.
    Set("EmissionModule.m_Bursts.Array.data[0].cycleCount", 2.7f);
    EXPECT_EQ(m.emission.m_Bursts[0].cycleCount, 2u);
    Set("ShapeModule.m_MeshMaterialIndex", -2.7f);
    EXPECT_EQ(m.shape.m_MeshMaterialIndex, -2);
    // The burst count is limited on write, so 100 is stored as 8.
    Set("EmissionModule.m_BurstCount", 100.0f);
    EXPECT_EQ(m.emission.m_BurstCount, 8);

    // A curve-state start speed is rescaled by its scalar and stays built.
    m.initial.startSpeed.Reset(kMMCCurve, 1.0f);
    Set("InitialModule.startSpeed.scalar", 3.0f);
    EXPECT_EQ(m.initial.startSpeed.scalar, 3.0f);
    EXPECT_TRUE(m.initial.startSpeed.GetCurvesBuilt());
    // Evaluating checks the built curve as well as the scalar field: the curve reset with scalar 1
    // now yields 3 at time 1.
    EXPECT_FLOAT_EQ(m.initial.startSpeed.Evaluate(1.0f, 0.0f), 3.0f);
    Set("InitialModule.startSpeed.minScalar", 0.25f);
    EXPECT_EQ(m.initial.startSpeed.minScalar, 0.25f);

    Set("InitialModule.startColor.maxColor.g", 0.5f);
    EXPECT_EQ(m.initial.startColor.maxColor.g, 0.5f);
    EXPECT_EQ(Get("InitialModule.startColor.maxColor.g"), 0.5f);
    Set("looping", 0.0f);
    EXPECT_FALSE(m_System->GetLooping());
    Set("simulationSpeed", 2.5f);
    EXPECT_EQ(Get("simulationSpeed"), 2.5f);
    Set("startDelay", 1.5f);
    EXPECT_EQ(m_System->GetMainSettings().startDelay.scalar, 1.5f);
    Set("ShapeModule.m_Position.y", 4.0f);
    EXPECT_EQ(m.shape.m_Position.y, 4.0f);
    // The noise's damping takes any value other than 0.
    struct Damping
    {
        float value;
        bool on;
    } dampings[] = {{0.0f, false}, {0.0005f, true}, {-0.0005f, true}, {0.0f, false}, {1.0f, true}};
    // The second 0 follows values that switched damping on, so it proves the write can switch it
    // off again. 0.0005 gives true here but false for ColorModule.enabled.
    for (const Damping& d : dampings)
    {
        Set("NoiseModule.damping", d.value);
        EXPECT_EQ(m.noise.damping, d.on) << d.value;
        EXPECT_EQ(Get("NoiseModule.damping"), d.on ? 1.0f : 0.0f);
    }
}

TEST_F(ParticleSystemPropertyBindingTest, MotionModuleWritesStoreAsWrittenAndRebuildTheirCurves)
{
    ParticleSystemModules& m = m_System->GetModules();
    // No clamp on this path: the limit clamps dampen where it uses it.
    Set("ClampVelocityModule.dampen", 2.0f);
    EXPECT_EQ(m.clampVelocity.dampen, 2.0f);
    Set("RotationBySpeedModule.range.y", -5.0f);
    EXPECT_EQ(m.rotationBySpeed.range.y, -5.0f);
    m.velocity.x.Reset(kMMCCurve, 1.0f);
    Set("VelocityModule.x.scalar", 4.0f);
    EXPECT_TRUE(m.velocity.x.GetCurvesBuilt());
    EXPECT_FLOAT_EQ(m.velocity.x.Evaluate(1.0f, 0.0f), 4.0f);
    Set("ForceModule.randomizePerFrame", 1.0f);
    EXPECT_TRUE(m.force.randomizePerFrame);
    // Nothing in this test wrote these two settings, so the reads check the defaults of a new
    // system and change with them.
    EXPECT_EQ(Get("RotationModule.curve.scalar"), 0.7853982f);
    EXPECT_EQ(Get("ClampVelocityModule.magnitude.scalar"), 1.0f);
}

// Records the bindings the class start-up registers.
class RecordingAnimation final : public IAnimation
{
public:
    void RegisterBinding(const TypeRecord& t, int32_t kind, IAnimationBinding* b) override
    {
        type = &t;
        customBindingType = kind;
        binding = b;
    }
    const TypeRecord* type = nullptr;
    // Not a value the test expects, so reading 27 later proves that RegisterBinding was called.
    int32_t customBindingType = -1;
    IAnimationBinding* binding = nullptr;
};

TEST_F(ParticleSystemPropertyBindingTest, TheBindingIsRegisteredUnderKind27OnlyWithAnAnimationModule)
{
    IAnimation* saved = GetIAnimation();
    SetIAnimation(nullptr);
    // Drops a binding left from class start-up; otherwise the null check below could see that one
    // instead of the result of initializing without a module.
    CleanupParticleSystemPropertyBinding();
    InitializeParticleSystemPropertyBinding();
    EXPECT_EQ(GetParticleSystemPropertyBinding(), nullptr);
    RecordingAnimation animation;
    SetIAnimation(&animation);
    InitializeParticleSystemPropertyBinding();
    ASSERT_NE(GetParticleSystemPropertyBinding(), nullptr);
    EXPECT_EQ(animation.customBindingType, 27);
    EXPECT_EQ(animation.type, TypeOf<ParticleSystem>());
    EXPECT_EQ(animation.binding, GetParticleSystemPropertyBinding());
    CleanupParticleSystemPropertyBinding();
    EXPECT_EQ(GetParticleSystemPropertyBinding(), nullptr);
    // The recorder is a local, so the earlier module is put back before the test ends, and the
    // binding is created again only if there was one.
    SetIAnimation(saved);
    if (saved != nullptr)
        InitializeParticleSystemPropertyBinding();
}

TEST_F(ParticleSystemPropertyBindingTest, NegativeIdsAreFoundAndUnknownIdsReadZero)
{
    const auto& properties = m_Binding.GetProperties();
    // Makes sure the loop below covers negative ids. Find flips the sign bit before taking the top
    // eight bits, so -1 falls in bucket 127 and 0 in bucket 128, which keeps the buckets in signed
    // order.
    ASSERT_LT(properties.front().id, 0);
    for (const ParticlePropertyEntry& entry : properties)
        EXPECT_EQ(m_Binding.Find(entry.id), &entry);
    BoundCurve bound;
    bound.targetObject = m_System;
    // 12345 is no known id and also lies beyond the 306 entries, so the curve refers to no
    // property.
    bound.propertyIndex = 12345;
    EXPECT_EQ(m_Binding.Find(12345), nullptr);
    EXPECT_EQ(m_Binding.GetFloatValue(bound), 0.0f);
    m_Binding.SetFloatValue(bound, 1.0f); // ignored
}
} // namespace
