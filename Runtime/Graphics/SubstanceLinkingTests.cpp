// Linking procedural materials over the fake linker: declared outputs and
// their channel mappings, identifier changes reaching the material being
// linked, stored linked data of clones, linker constants, every failure's
// message, and a material linked, computed and delivered end to end.
#include "Runtime/Graphics/SubstanceLinking.h"

#include "Runtime/Graphics/Testing/SubstanceTestHost.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace SubstancePlatform;

namespace
{
// Inputs 1 (drives output 7) and 2 (drives output 9), and "$randomseed" (5).
std::vector<uint8_t> LinkTestPackage()
{
    // The last number of an output record is the input that drives it: {7, 2, 2, 1} follows input
    // 1 and {9, 1, 1, 2} follows input 2. LinkableMaterial repeats this pairing, so the two must
    // change together.
    return MakeFakePackage({{1, kInputFloat1, {10, 0, 0, 0}}, {2, kInputFloat1, {20, 0, 0, 0}},
                            {5, kInputInteger1, {0, 0, 0, 0}}},
                           {{7, 2, 2, 1}, {9, 1, 1, 2}});
}


// Fixture with two ways to link. Pack runs the pass directly on copies and lets a test read the
// result in them, while LinkOverTheWorker sends the material itself through the command queue and
// on to its computed textures.
class SubstanceLinkingTest : public SubstanceSystemTest
{
protected:
    // The material has no package yet. A test gives it one before linking, or leaves it out to
    // provoke the push failure. The prototype name is also the key under which a package stores
    // linked data.
    ProceduralMaterial* LinkableMaterial(const char* prototype = "graph")
    {
        ProceduralMaterial* material = MakeMaterial({7, 9});
        material->GetData().m_PrototypeName = prototype;
        AddInput(*material, "first", 1, kSubstanceFloat1, {7}, 0);
        AddInput(*material, "second", 2, kSubstanceFloat1, {9}, 1);
        return material;
    }

    // Packs copies of the materials' data as one batch; answers the copies
    // (owned by the caller).
    std::vector<ProceduralMaterialData*> Pack(const std::vector<ProceduralMaterial*>& materials)
    {
        std::vector<ProceduralMaterialData*> copies;
        dynamic_array<ProceduralMaterialData*> list(kMemSubstance);
        for (ProceduralMaterial* material : materials)
        {
            // The pass writes flags, identifiers and the engine instance into these copies, so the
            // material's own data stays unlinked and can be packed again. A copy still reaches the
            // same package object as its material.
            copies.push_back(new ProceduralMaterialData(material->GetData()));
            list.push_back(copies.back());
        }
        system->Pack(list);
        return copies;
    }
    // Enables computation and links material on the running worker.
    bool LinkOverTheWorker(ProceduralMaterial& material)
    {
        if (!system->StartWorker())
            return false;
        SubstanceCommand enable;
        // Computation is enabled ahead of the link, so that the material is not only linked but
        // also generated by the time RunUntilIdle returns.
        enable.kind = kSubstanceEnableComputation;
        system->QueueToWorker(enable);
        material.QueueForLinking();
        RunUntilIdle();
        return true;
    }
    // Deleting a copy gives up its use of the engine instance, so checks on live engine handles
    // come after this call. The vector is emptied to be filled by another Pack.
    static void Free(std::vector<ProceduralMaterialData*>& copies)
    {
        for (ProceduralMaterialData* copy : copies)
            delete copy;
        copies.clear();
    }
};
} // namespace

TEST_F(SubstanceLinkingTest, TwoMaterialsOfOnePrototypeEachGetTheirGraphAndIdentifierChanges)
{
    const std::vector<uint8_t> blob = LinkTestPackage();
    ProceduralMaterial* a = LinkableMaterial();
    ProceduralMaterial* b = LinkableMaterial();
    SubstancePackageData* package = GivePackage(*a, blob);
    package->AddRefThreadSafe();
    // Both materials hold one package object, the second through the reference added above, so
    // they also share its pushed state during the pass.
    b->GetData().SetPackageData(package);
    // The second push collides: output 7 becomes 70 and input 2 becomes 20.
    linker.RenumberOnPush(0, 7, 70);
    linker.RenumberOnPush(1, 2, 20);
    // The first argument is the identifier kind, 0 for an output and 1 for an input. Output 7 now
    // has two changes waiting and a push takes one of them: copies[0] ends with 70 and 20,
    // copies[1] with 71 and an unchanged input 2.
    linker.RenumberOnPush(0, 7, 71);
    LogCapture log;
    std::vector<ProceduralMaterialData*> copies = Pack({a, b});
    EXPECT_EQ(log.Count(), 0u);
    // One push for each material, although package and prototype are the same: each needs its own
    // graph in the linker to have outputs declared separately.
    EXPECT_EQ(linker.Count("LinkerPushAssembly"), 2u);
    ASSERT_EQ(copies.size(), 2u);
    // The first push takes the first changes, the second the last one.
    EXPECT_EQ(copies[0]->m_Inputs[1].linkedIdentifier, 20u);
    EXPECT_EQ(copies[1]->m_Inputs[1].linkedIdentifier, 2u);
    // An output carries three numbers after linking: PackageUID stays 7, shuffleSource is the
    // identifier after the push, and LinkedUID is the one answered when the output was declared.
    EXPECT_EQ(copies[0]->outputs[0].shuffleSource, 70u);
    EXPECT_EQ(copies[1]->outputs[0].shuffleSource, 71u);
    for (ProceduralMaterialData* copy : copies)
    {
        EXPECT_EQ(copy->m_Flags & kSubstanceBroken, 0u);
        EXPECT_NE(copy->m_Flags & kSubstanceInstanceUser, 0u);
        // Declared outputs answered new UIDs from 1000 up.
        EXPECT_GE(copy->outputs[0].LinkedUID(), 1000u);
        EXPECT_EQ(copy->outputs[0].PackageUID(), 7u);
    }
    auto* instance = static_cast<SubstanceEngineInstance*>(copies[0]->GetEngineInstance());
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(copies[1]->GetEngineInstance(), instance);
    // One engine instance serves the whole batch. Its two users and two references are the two
    // copies, so the pass has kept no reference of its own.
    EXPECT_EQ(instance->users.load(), 2);
    EXPECT_EQ(instance->GetRefCount(), 2);
    EXPECT_EQ(engine.LiveHandles(), 1u);
    // The package outlives the pass, so its marks must be gone before another batch reads them.
    EXPECT_FALSE(package->pushed);
    EXPECT_TRUE(package->pushedPrototypes.empty());
    EXPECT_EQ(linker.LiveObjects(), 0u);
    Free(copies);
    EXPECT_EQ(engine.LiveHandles(), 0u);
}

TEST_F(SubstanceLinkingTest, ABatchWhoseSelectionsAllFailMakesNoInstance)
{
    ProceduralMaterial* a = LinkableMaterial();
    ProceduralMaterial* b = LinkableMaterial("other");
    GivePackage(*a, LinkTestPackage());
    GivePackage(*b, LinkTestPackage());
    // The failure stays in force for both materials, hence two messages below, and its code 9 is
    // part of the text.
    linker.FailCall("LinkerSelectOne", 9);
    LogCapture log;
    std::vector<ProceduralMaterialData*> copies = Pack({a, b});
    EXPECT_EQ(log.Count(LogType_Error, "Failed to pack substance (Substance_Linker_Select_Select, 9)"), 2u);
    for (ProceduralMaterialData* copy : copies)
    {
        EXPECT_NE(copy->m_Flags & kSubstanceBroken, 0u);
        EXPECT_EQ(copy->GetEngineInstance(), nullptr);
    }
    // With no graph selected there is nothing to link, so the pass ends before both the link and
    // the engine handle.
    EXPECT_EQ(engine.Count("EngineCreateHandle"), 0u);
    EXPECT_EQ(linker.Count("LinkerLink"), 0u);
    Free(copies);
}

TEST_F(SubstanceLinkingTest, AClonedMaterialReusesItsPackagesStoredLinkedData)
{
    ProceduralMaterial* clone = LinkableMaterial();
    clone->GetData().m_Flags |= kSubstanceCloned;
    SubstancePackageData* package = GivePackage(*clone, LinkTestPackage());
    std::vector<ProceduralMaterialData*> copies = Pack({clone});
    EXPECT_EQ(linker.Count("LinkerLink"), 1u);
    SubstanceLinkedData* stored = package->FindLinkedData("graph");
    ASSERT_NE(stored, nullptr);
    auto* instance = static_cast<SubstanceEngineInstance*>(copies[0]->GetEngineInstance());
    ASSERT_NE(instance, nullptr);
    // The instance uses the stored block itself, not a copy of it, so the block is shared by
    // reference between package and instance.
    EXPECT_EQ(instance->GetLinkedData(), stored);
    Free(copies);

    // Emptying the call log makes the next count cover the second pass alone. The copies of the
    // first pass are already gone, so the package is what kept the block alive.
    linker.ClearLog();
    copies = Pack({clone});
    EXPECT_EQ(linker.Count("LinkerLink"), 0u);
    EXPECT_EQ(copies[0]->m_Flags & kSubstanceBroken, 0u);
    instance = static_cast<SubstanceEngineInstance*>(copies[0]->GetEngineInstance());
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetLinkedData(), stored);
    Free(copies);

    LogCapture log;
    // A second block under a taken name is refused and the first one stays, since live instances
    // may be using it.
    EXPECT_FALSE(package->StoreLinkedData("graph", "x", 1));
    EXPECT_EQ(log.Count(LogType_Warning, "Trying to save linked substance data to a package that already has it"), 1u);
}

TEST_F(SubstanceLinkingTest, EngineInputsUnderBitFiveBecomeLinkerConstants)
{
    ProceduralMaterial* material = LinkableMaterial();
    GivePackage(*material, LinkTestPackage());
    AddInput(*material, "$randomseed", 5, kSubstanceFloat1, {}, 2);
    // The fraction shows how the value becomes an integer: 3.7 is cut to 3, where rounding would
    // give 4.
    material->GetData().m_Inputs.back().value.scalar[0] = 3.7f;
    material->GetData().m_Flags |= kSubstanceApplyEngineInputsOnly;
    LogCapture log;
    std::vector<ProceduralMaterialData*> copies = Pack({material});
    EXPECT_EQ(log.Count(), 0u);
    // Of the three inputs just "$randomseed" turns into a constant. The ordinary inputs 1 and 2
    // stay adjustable in the engine, and input 2 keeps its index 1.
    EXPECT_EQ(linker.Constants(), (std::vector<std::pair<uint32_t, int32_t>>{{5, 3}}));
    EXPECT_EQ(copies[0]->m_Flags & kSubstanceBroken, 0u);
    // The constant is no engine input any more.
    EXPECT_EQ(copies[0]->m_Inputs[2].internalIndex, uint32_t(-1));
    EXPECT_EQ(copies[0]->m_Inputs[1].internalIndex, 1u);
    Free(copies);
}

TEST_F(SubstanceLinkingTest, InputIdentifiersComeFromATrialLinkWhenUnknown)
{
    ProceduralMaterial* material = LinkableMaterial();
    GivePackage(*material, LinkTestPackage());
    // Zero stands for an identifier that is not known yet, which makes the pass look it up.
    material->GetData().m_Inputs[0].internalIdentifier = 0;
    material->GetData().m_Inputs[1].internalIdentifier = 0;
    std::vector<ProceduralMaterialData*> copies = Pack({material});
    EXPECT_EQ(copies[0]->m_Inputs[0].internalIdentifier, 1u);
    EXPECT_EQ(copies[0]->m_Inputs[1].internalIdentifier, 2u);
    EXPECT_EQ(copies[0]->m_Flags & kSubstanceBroken, 0u);
    // One material, two pushes: the first belongs to the trial link that finds the identifiers,
    // the second to the real one.
    EXPECT_EQ(linker.Count("LinkerPushAssembly"), 2u);
    Free(copies);
}

TEST_F(SubstanceLinkingTest, EveryFailureMarksTheMaterialWithItsMessage)
{
    struct Case
    {
        const char* call;
        uint32_t code;
        const char* message;
    };
    const Case cases[] = {
        {"LinkerCreateContext", 3, "Failed to initialize substance linker"},
        {"LinkerSetCallback", 3, "Failed to initialize substance linker"},
        {"LinkerCreateHandle", 3, "Failed to initialize substance linker"},
        {"LinkerPushAssembly", 3, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)"},
        {"LinkerDeclareOutput", 4, "Failed to pack substance (ShuffleOutputs, 4)"},
        {"LinkerSelectClear", 3, "Failed to pack substances (substanceLinkerHandleSelectOutputs)"},
        {"LinkerLink", 3, "Failed to pack substances (substanceLinkerHandleLink)"},
        {"EngineCreateHandle", 3, "Failed to pack substances (substanceHandleInit)"},
        {"EngineGetInput", 3, "Failed to pack substances (SubstanceInputDesc)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        ProceduralMaterial* material = LinkableMaterial();
        GivePackage(*material, LinkTestPackage());
        // A case doesn't say whether its call belongs to the linker or the engine, so both fakes
        // are told. Code 0 further down lifts the failure again, because the fakes live on through
        // the loop.
        linker.FailCall(c.call, c.code);
        engine.FailCall(c.call, c.code);
        LogCapture log;
        std::vector<ProceduralMaterialData*> copies = Pack({material});
        linker.FailCall(c.call, 0);
        engine.FailCall(c.call, 0);
        EXPECT_EQ(log.Count(LogType_Error, c.message), 1u);
        // The total of one proves that a failure isn't followed by further messages from later
        // steps.
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_NE(copies[0]->m_Flags & kSubstanceBroken, 0u);
        EXPECT_EQ(copies[0]->GetEngineInstance(), nullptr);
        EXPECT_EQ(linker.LiveObjects(), 0u);
        Free(copies);
        // In the EngineGetInput case a handle already exists when the pass fails, so this also
        // covers its release.
        EXPECT_EQ(engine.LiveHandles(), 0u);
    }
    // A material without a package cannot be pushed.
    ProceduralMaterial* orphan = LinkableMaterial();
    LogCapture log;
    std::vector<ProceduralMaterialData*> copies = Pack({orphan});
    EXPECT_EQ(log.Count(LogType_Error, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)"), 1u);
    Free(copies);
}

TEST(SubstanceChannelMappingTest, ChannelsFollowUsageModeFormatAndAlphaSource)
{
    SubstanceOutput output;
    // A UID holds the package identifier in the upper 32 bits and the linked one in the lower: 7
    // and 1007 here. The mapping takes its sources from the lower half.
    output.m_SubstanceTextureUID = (uint64_t(7) << 32) | 1007;
    output.m_AlphaSourceUID = (uint64_t(8) << 32) | 1008;
    output.AlphaSource = 1;
    output.AlphaSourceIsGrayscale = true;
    output.m_AlphaSourceIsInverted = true;
    ChannelMapping m = MakeSubstanceChannelMapping(output);
    EXPECT_EQ(m.useFloats, 1u);
    EXPECT_EQ(m.channels[0].sourceUID, 1007u);
    EXPECT_EQ(m.channels[3].sourceUID, 1008u);
    // A grayscale source has its value in channel 0, so alpha is read from there. Inversion swaps
    // the end values: 0 gives 1.0 and 1 gives 0.0.
    EXPECT_EQ(m.channels[3].channel, 0u);
    EXPECT_EQ(m.channels[3].valueAt0, 1.0f);
    EXPECT_EQ(m.channels[3].valueAt1, 0.0f);

    output.deviceFormat = 5; // 32-bit ARGB: A first
    m = MakeSubstanceChannelMapping(output);
    // Alpha moves to record 0 and the colours shift by one, so record 1 reads red (channel 0) and
    // record 3 reads blue (channel 2).
    EXPECT_EQ(m.channels[0].sourceUID, 1008u);
    EXPECT_EQ(m.channels[1].channel, 0u);
    EXPECT_EQ(m.channels[3].channel, 2u);

    output.deviceFormat = 4;
    output.usageMode = 3; // normal map
    m = MakeSubstanceChannelMapping(output);
    // For a normal map, record 0 reads green, record 1 is inverted, and alpha takes the output's
    // own red channel, even though a separate alpha source is still set.
    EXPECT_EQ(m.channels[0].channel, 1u);
    EXPECT_EQ(m.channels[1].valueAt0, 1.0f);
    EXPECT_EQ(m.channels[1].valueAt1, 0.0f);
    EXPECT_EQ(m.channels[3].sourceUID, 1007u);
    EXPECT_EQ(m.channels[3].channel, 0u);

    // Pairs of device format and expected engine format. The mapping isn't one to one: 32 and 33
    // both give 7.
    const int formats[][2] = {{10, 1}, {12, 17}, {19, 80}, {20, 64}, {32, 7}, {33, 7}, {34, 11}, {4, 0}};
    for (const auto& f : formats)
        EXPECT_EQ(SubstanceEngineFormatFor(f[0]), f[1]) << f[0];
}

TEST_F(SubstanceLinkingTest, AlphaSourceInputsAlsoChangeTheOutputThatUsesIt)
{
    ProceduralMaterial* material = LinkableMaterial();
    GivePackage(*material, LinkTestPackage());
    // Output 7 takes its alpha from output 9, which input "second" changes.
    SubstanceOutput& output = material->GetData().outputs[0];
    output.AlphaSource = 1;
    // Only the package half is set; the lower half is left at 0 for the pass to fill.
    output.m_AlphaSourceUID = uint64_t(9) << 32;
    std::vector<ProceduralMaterialData*> copies = Pack({material});
    // "second" listed just output 9 before. Without the added 7, changing this input would leave
    // the alpha of output 7 out of date.
    EXPECT_EQ(copies[0]->m_Inputs[1].alteredTexturesUID, (std::set<uint32_t>{7, 9}));
    EXPECT_EQ(copies[0]->outputs[0].m_AlphaSourceUID & 0xFFFFFFFFu, 9u);
    Free(copies);
}

TEST_F(SubstanceLinkingTest, LinkedComputedAndDeliveredOverTheWorker)
{
    ProceduralMaterial* material = LinkableMaterial();
    GivePackage(*material, LinkTestPackage());
    ASSERT_TRUE(LinkOverTheWorker(*material));
    // A single request covers both outputs of the material.
    EXPECT_EQ(engine.Count("EngineRequestOutputs"), 1u);
    EXPECT_EQ(material->GetData().m_Flags & kSubstanceBroken, 0u);
    EXPECT_NE(material->GetData().GetEngineInstance(), nullptr);
    const ProceduralTexture* first = material->GetTextures()[0].Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetOutput().uploadState, kSubstanceUploadGenerated);
    EXPECT_EQ(first->GetTextureParameters().width, 2);
    EXPECT_EQ(material->GetPendingGenerations(), 0);
}

TEST_F(SubstanceLinkingTest, TwoQueuedGenerationsOfALinkedMaterialMakeOneComputation)
{
    ProceduralMaterial* material = LinkableMaterial();
    GivePackage(*material, LinkTestPackage());
    ASSERT_TRUE(LinkOverTheWorker(*material));
    // With the worker stopped, queued commands stay in the queue and can be counted.
    system->StopWorker();
    ASSERT_NE(material->GetData().GetEngineInstance(), nullptr);

    const int32_t before = system->GetPendingCommands();
    material->AddPendingGeneration(1);
    material->QueueSubstance(false);
    material->AddPendingGeneration(1);
    material->QueueSubstance(false);
    // The second call joins the command already waiting, and its pending generation is taken back:
    // two were added, one remains. Otherwise the count would never return to 0.
    EXPECT_EQ(system->GetPendingCommands(), before + 1);
    EXPECT_EQ(material->GetPendingGenerations(), 1);

    ASSERT_TRUE(system->StartWorker());
    RunUntilIdle();
    EXPECT_EQ(material->GetPendingGenerations(), 0);
}

TEST_F(SubstanceLinkingTest, ReloadingAllTexturesGeneratesTheUnloadedOnesAgain)
{
    ProceduralMaterial* material = LinkableMaterial();
    GivePackage(*material, LinkTestPackage());
    ASSERT_TRUE(LinkOverTheWorker(*material));
    ProceduralTexture* texture = material->GetTextures()[0].Get();
    ASSERT_EQ(texture->GetOutput().uploadState, kSubstanceUploadGenerated);
    const size_t requests = engine.Count("EngineRequestOutputs");

    // The first argument unloads and the second loads again. Unloading alone only marks the
    // material for reload, so the request count must not move yet.
    ProceduralMaterial::ReloadAll(true, false);
    EXPECT_FALSE(texture->m_Uploaded);
    EXPECT_NE(material->GetData().m_Flags & kSubstanceTextureReload, 0u);
    EXPECT_EQ(engine.Count("EngineRequestOutputs"), requests);

    ProceduralMaterial::ReloadAll(false, true);
    // No RunUntilIdle comes before these checks: the loading call itself returns with the textures
    // computed and uploaded.
    EXPECT_GT(engine.Count("EngineRequestOutputs"), requests);
    EXPECT_TRUE(texture->m_Uploaded);
    EXPECT_EQ(texture->GetTextureParameters().width, 2);
    EXPECT_EQ(material->GetPendingGenerations(), 0);
}

TEST_F(SubstanceLinkingTest, ReleasingInstanceMemoryFreesTheUsersImageCopies)
{
    ProceduralMaterial* material = LinkableMaterial();
    GivePackage(*material, LinkTestPackage());
    ASSERT_TRUE(LinkOverTheWorker(*material));
    SubstanceImageInput image;
    image.image = NewSharedObject<SubstanceBuffer>(kMemSubstance);
    material->GetData().imageInputs.push_back(image);
    SubstanceCommand user;
    user.kind = kSubstanceRegisterMaterialHandle;
    user.id = material->GetInstanceID();
    // The registration ties the material's ID to the engine handle, which exists only after
    // linking.
    user.reference = static_cast<SubstanceEngineInstance*>(material->GetData().GetEngineInstance())->handle;
    system->PostToMain(user, true);
    // The posted registration is handled here, so it has to come before the release below.
    system->Update(true);
    material->QueueSubstance(true);
    // The image copy is dropped during the call itself, before the worker's part has been waited
    // for.
    EXPECT_EQ(material->GetData().imageInputs[0].image, nullptr);
    RunUntilIdle();
}
