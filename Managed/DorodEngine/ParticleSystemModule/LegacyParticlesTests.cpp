// The legacy particle classes as scripts see them: the obsolescence notice
// through reflection, and each setter reaching its native component (the
// emitter's clamps, the vectors by reference), a destroyed one raising.
#include "Managed/DorodEngine/ParticlesLegacyModule/LegacyParticles.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/ParticleSystem/EllipsoidParticleEmitter.h"
#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/ParticleSystem/ParticleRenderer.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"

#include <gtest/gtest.h>

namespace
{
using namespace DorodEngine;
using managedtesting::Raised;
using managedtesting::Utf8;

// Starts scripting once for the whole suite with the legacy assembly's registration. The check in
// SetUp is fatal, so no test body runs without a script manager.
class ManagedLegacyParticlesTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineScripting(kParticlesLegacyModuleAssembly, &RegisterParticlesLegacyModuleClasses);
    }
    void SetUp() override { ASSERT_NE(s_Manager, nullptr); }
    template <class Managed>
    static Managed* Wrap(Object* object)
    {
        // The cast is unchecked: the caller must name the managed class that belongs to the native
        // component it passes.
        return static_cast<Managed*>(GetOrCreateScriptingWrapper(object));
    }
};

TEST_F(ManagedLegacyParticlesTest, EveryClassCarriesTheObsoleteNotice)
{
    for (vo::ClassInfo* klass : {ParticleEmitter_o::vo_Class(), ParticleAnimator_o::vo_Class(),
                                 ParticleRenderer_o::vo_Class()})
    {
        vo::Vo2ZozArray* found = vo::ClassGetCustomAttributes(klass, vo::corlib::ObsoleteAttribute(), false);
        ASSERT_NE(found, nullptr);
        ASSERT_EQ(vo::ArrayLength(found), 1u);
        // The array holds object references, so its data is read as a pointer to a pointer. The
        // fatal length check before it guarantees that the first element exists.
        vo::Vo2ZozObject* attribute = *reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(found));
        // The text is spelled out here instead of taken from the shared constant, so a change to
        // the constant fails the test.
        EXPECT_EQ(Utf8(vo::corlib::ObsoleteAttributeMessage(attribute)),
                  "This component is part of the legacy particle system, which is deprecated and will be removed "
                  "in a future release. Use the ParticleSystem component instead.");
        EXPECT_TRUE(vo::ClassIsDefined(klass, vo::corlib::ObsoleteAttribute(), false));
    }
    // The common base must not carry the notice, or every component class derived from it could
    // appear obsolete.
    EXPECT_FALSE(vo::ClassIsDefined(Component_o::vo_Class(), vo::corlib::ObsoleteAttribute(), true));
}

TEST_F(ManagedLegacyParticlesTest, SettersReachTheComponents)
{
    GameObject& go =
        CreateGameObject("Motes", "Transform", "EllipsoidParticleEmitter", "ParticleAnimator", "ParticleRenderer", nullptr);
    Own(&go);
    auto& emitter = *go.QueryComponent<EllipsoidParticleEmitter>();
    auto& animator = *go.QueryComponent<::ParticleAnimator>();
    auto& renderer = *go.QueryComponent<::ParticleRenderer>();

    ParticleEmitter_o* e = Wrap<ParticleEmitter_o>(&emitter);
    // The negative minimums show the clamp: -1 is stored as 0 and so is the emission of -2, while
    // 0.5 and 7 arrive unchanged.
    e->set_minSize(-1.0f);
    e->set_maxSize(0.5f);
    e->set_minEmission(-2.0f);
    e->set_maxEmission(7.0f);
    e->set_worldVelocity(Vector3_v{1, 2, 3});
    e->set_emit(false);
    EXPECT_EQ(emitter.m_MinSize, 0.0f);
    EXPECT_EQ(emitter.m_MaxSize, 0.5f);
    EXPECT_EQ(emitter.m_MinEmission, 0.0f);
    EXPECT_EQ(emitter.m_MaxEmission, 7.0f);
    // Checking the last component is enough to show that the vector crossed whole: z is 3 only if
    // all the floats before it kept their places.
    EXPECT_EQ(emitter.m_WorldVelocity.z, 3.0f);
    EXPECT_FALSE(emitter.GetEmit());

    ParticleAnimator_o* a = Wrap<ParticleAnimator_o>(&animator);
    a->set_worldRotationAxis(Vector3_v{0, 0.5f, 0});
    a->set_force(Vector3_v{0, -9, 0});
    EXPECT_EQ(animator.m_WorldRotationAxis.y, 0.5f);
    EXPECT_EQ(animator.m_Force.y, -9.0f);

    ParticleRenderer_o* r = Wrap<ParticleRenderer_o>(&renderer);
    // Unlike the emitter's minimums, the length scale is not clamped: -4 goes in and -4 is stored.
    r->set_lengthScale(-4.0f);
    EXPECT_EQ(renderer.m_LengthScale, -4.0f);

    // Only the native animator goes away; the wrapper is still held, and the next call through it
    // must raise. Nothing follows the colon in the expected text because the exception's message
    // is empty.
    DestroyObjectHighLevel(&animator, true);
    EXPECT_EQ(Raised([&] { a->set_force(Vector3_v{1, 1, 1}); }), "System.NullReferenceException: ");
}
} // namespace
