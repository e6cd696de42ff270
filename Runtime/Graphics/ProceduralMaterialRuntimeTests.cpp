// The material's main-thread runtime: clamping of input values, the "$time"
// animation, BakeAndDiscard inputs and the first rebuild of a clone.
#include "Runtime/Graphics/Testing/SubstanceTestHost.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// The range 0 to 10 is filled in whether or not clamp is set, so a test can show that the flag,
// and not the presence of a range, decides if the limits apply.
SubstanceInput ClampTestInput(int internalType, bool clamp)
{
    SubstanceInput input;
    input.name = "value";
    input.type = 1;
    input.internalType = internalType;
    input.minimum = 0.0f;
    input.maximum = 10.0f;
    input.flags = clamp ? kSubstanceInputClamp : 0u;
    return input;
}

// ClampInputValue edits the value in place; the first component alone is set and read back, which
// is enough for the one-component types used here.
float Clamped(const SubstanceInput& input, float value)
{
    SubstanceValue v;
    v.scalar[0] = value;
    ProceduralMaterial::ClampInputValue(input, v);
    return v.scalar[0];
}

class ProceduralMaterialRuntimeTest : public SubstanceSystemTest
{
protected:
    // The "$time" input has to be the first one pushed, because Time() reads index 0. It is added
    // straight to the data, so no SetInputValue call marks it as changed beforehand.
    ProceduralMaterial* AnimatedMaterial(int rate)
    {
        ProceduralMaterial* material = MakeMaterial({7});
        SubstanceInput time;
        time.name = "$time";
        time.internalType = kSubstanceFloat1;
        time.flags = 0;
        material->GetData().m_Inputs.push_back(time);
        material->GetData().m_AnimationUpdateRate = rate;
        material->GetData().m_LoadingBehavior = kProceduralLoadingBakeAndKeep;
        return material;
    }
    static float Time(ProceduralMaterial& material) { return material.GetData().m_Inputs[0].value.scalar[0]; }
};
} // namespace

// Without the clamp flag -0.7 still gives 0 and 2.5 gives 3, which fits adding 0.5 and cutting
// toward zero: -0.2 becomes 0 and 3.0 stays 3. Rounding to the nearest integer would give -1 for
// the first. With the flag, 12.6 ends at the maximum of 10. Float inputs are clamped but keep
// their fraction.
TEST(ProceduralMaterialInputTest, IntegerValuesAreRoundedAndClampedToTheirRange)
{
    const SubstanceInput clamped = ClampTestInput(kSubstanceInteger1, true);
    EXPECT_EQ(Clamped(clamped, 12.6f), 10.0f);
    EXPECT_EQ(Clamped(clamped, -0.7f), 0.0f);
    EXPECT_EQ(Clamped(clamped, 4.4f), 4.0f);
    const SubstanceInput free = ClampTestInput(kSubstanceInteger1, false);
    EXPECT_EQ(Clamped(free, -0.7f), 0.0f);
    EXPECT_EQ(Clamped(free, 2.5f), 3.0f);
    EXPECT_EQ(Clamped(free, 25.0f), 25.0f);
    const SubstanceInput real = ClampTestInput(kSubstanceFloat1, true);
    EXPECT_EQ(Clamped(real, 10.5f), 10.0f);
    EXPECT_EQ(Clamped(real, 0.25f), 0.25f);
}

// The fallback is the first listed item and not the nearest: 5 lies next to 4 but becomes 1. A
// listed value such as 9 passes unchanged.
TEST(ProceduralMaterialInputTest, AnEnumValueOutsideItsItemsBecomesTheFirstItem)
{
    SubstanceInput input = ClampTestInput(kSubstanceInteger1, false);
    input.type = kSubstanceInputEnum;
    for (int value : {1, 4, 9})
    {
        SubstanceEnumItem item;
        item.value = value;
        input.enumValues.push_back(item);
    }
    EXPECT_EQ(Clamped(input, 5.0f), 1.0f);
    EXPECT_EQ(Clamped(input, 9.0f), 9.0f);
}

// The input already holds 2, so setting 2 again must leave the changed flag clear, while 3 both
// stores the value and raises the flag.
TEST_F(ProceduralMaterialRuntimeTest, SettingTheSameValueMarksNothing)
{
    ProceduralMaterial* material = MakeMaterial({7});
    SubstanceInput input = ClampTestInput(kSubstanceFloat1, false);
    input.value.scalar[0] = 2.0f;
    material->GetData().m_Inputs.push_back(input);
    const float same[4] = {2.0f, 0.0f, 0.0f, 0.0f};
    material->SetInputValue("value", same);
    EXPECT_EQ(material->GetData().m_Inputs[0].flags & kSubstanceInputChanged, 0u);
    const float other[4] = {3.0f, 0.0f, 0.0f, 0.0f};
    material->SetInputValue("value", other);
    EXPECT_NE(material->GetData().m_Inputs[0].flags & kSubstanceInputChanged, 0u);
    EXPECT_EQ(material->GetData().m_Inputs[0].value.scalar[0], 3.0f);
}

// With a rate of 42, a step of 0.030 s is held back and one of 0.050 s goes through, which fits an
// interval of 42 milliseconds and not 42 updates per second. An accepted update stores the time
// passed in, not the old time plus one interval.
TEST_F(ProceduralMaterialRuntimeTest, TimeAdvancesAtTheUpdateRateAndFollowsItBackwards)
{
    ProceduralMaterial* material = AnimatedMaterial(42);
    material->UpdateAnimation(1.000f);
    EXPECT_EQ(Time(*material), 1.000f);
    // Taken after the first update, so the later comparisons show that further time changes add
    // nothing to the count.
    const int pending = material->GetPendingGenerations();
    material->UpdateAnimation(1.030f);
    EXPECT_EQ(Time(*material), 1.000f);
    EXPECT_EQ(material->GetPendingGenerations(), pending);
    material->UpdateAnimation(1.050f);
    EXPECT_EQ(Time(*material), 1.050f);
    // The material is not linked yet: its link is already queued and the
    // generation it brings is counted once.
    EXPECT_EQ(material->GetPendingGenerations(), pending);
    EXPECT_EQ(system->GetPendingCommands(), 1);
    // The clock moves back by 0.55 s here. A plain check for enough elapsed time would see a
    // negative step and leave the input at 1.050.
    material->UpdateAnimation(0.5f);
    EXPECT_EQ(Time(*material), 0.5f);

    // A rate of 0 switches the animation off, so the input keeps its initial 0 even after three
    // seconds.
    ProceduralMaterial* still = AnimatedMaterial(0);
    still->UpdateAnimation(3.0f);
    EXPECT_EQ(Time(*still), 0.0f);
}

// The value 3 differs from the stored 0 and the input has no clamp flag, so the loading behaviour
// is what makes SetInputValue leave both value and flag alone.
TEST_F(ProceduralMaterialRuntimeTest, BakeAndDiscardInputsCannotBeSet)
{
    ProceduralMaterial* material = MakeMaterial({7});
    material->GetData().m_LoadingBehavior = kProceduralLoadingBakeAndDiscard;
    material->GetData().m_Inputs.push_back(ClampTestInput(kSubstanceFloat1, false));
    const float value[4] = {3.0f, 0.0f, 0.0f, 0.0f};
    material->SetInputValue("value", value);
    EXPECT_EQ(material->GetData().m_Inputs[0].value.scalar[0], 0.0f);
    EXPECT_EQ(material->GetData().m_Inputs[0].flags & kSubstanceInputChanged, 0u);
}

// Cloning only sets the two flags; RebuildTextures then makes the clone's textures and clears the
// recreate flag, while the cloned flag is not checked again.
TEST_F(ProceduralMaterialRuntimeTest, AClonesFirstRebuildGivesItOwnTexturesNamedClone)
{
    ProceduralMaterial* source = MakeMaterial({7, 9});
    source->GetTextures()[0]->SetName("rock_diffuse");
    ProceduralMaterial* clone = CloneProceduralMaterial(*source);
    ASSERT_NE(clone, nullptr);
    created.push_back(clone->GetInstanceID());
    EXPECT_NE(clone->GetData().m_Flags & kSubstanceRecreateTextures, 0u);
    EXPECT_NE(clone->GetData().m_Flags & kSubstanceCloned, 0u);
    clone->RebuildTextures();
    EXPECT_EQ(clone->GetData().m_Flags & kSubstanceRecreateTextures, 0u);
    // A failed ASSERT leaves the test at once, which protects the indexing of elements 0 and 1
    // below.
    ASSERT_EQ(clone->GetTextures().size(), 2u);
    const ProceduralTexture* texture = clone->GetTextures()[0].Get();
    ASSERT_NE(texture, nullptr);
    created.push_back(texture->GetInstanceID());
    // The second texture is not required to exist, so its ID is recorded only when the pointer
    // resolves.
    if (clone->GetTextures()[1].Get() != nullptr)
        created.push_back(clone->GetTextures()[1].GetInstanceID());
    EXPECT_NE(texture->GetInstanceID(), source->GetTextures()[0].GetInstanceID());
    EXPECT_STREQ(texture->GetName(), "rock_diffuse (Clone)");
    EXPECT_EQ(source->GetTextures()[0]->GetName(), std::string("rock_diffuse"));
}

TEST_F(ProceduralMaterialRuntimeTest, AFrozenMaterialCannotBeQueued)
{
    ProceduralMaterial* material = MakeMaterial({7});
    material->SetName("frozen");
    material->GetData().m_Flags |= kSubstanceFrozen;
    // The capture must exist before QueueSubstance runs, or the error would be logged before
    // anything listens for it.
    LogCapture log;
    material->QueueSubstance(false);
    EXPECT_EQ(log.Count(LogType_Error, "ProceduralMaterial frozen has been frozen with FreezeAndReleaseSourceData() "
                                       "and QueueSubstance() cannot be used anymore."),
              1u);
    EXPECT_EQ(system->GetPendingCommands(), 0);
}

// The reload flag is set on the material, yet neither the pending generations nor the command
// queue grows, so a texture showing a placeholder does not start a new generation.
TEST_F(ProceduralMaterialRuntimeTest, ReloadingAllKeepsPlaceholdersAndMarksTheReload)
{
    ProceduralMaterial* material = MakeMaterial({7});
    material->GetData().m_LoadingBehavior = kProceduralLoadingBakeAndKeep;
    material->GetTextures()[0]->GetOutput().uploadState = kSubstanceUploadPlaceholder;
    const int pending = material->GetPendingGenerations();
    ProceduralMaterial::ReloadAll(true, true);
    EXPECT_NE(material->GetData().m_Flags & kSubstanceTextureReload, 0u);
    EXPECT_EQ(material->GetPendingGenerations(), pending);
    EXPECT_EQ(system->GetPendingCommands(), 0);
}
