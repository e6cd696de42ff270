// Computing linked procedural materials over the fake engine: which inputs
// and outputs reach the engine, the values handed over, every engine
// refusal's message, and the output cache read back on a second run.
#include "Runtime/Graphics/SubstanceOutputCache.h"

#include "Runtime/Graphics/Testing/SubstanceTestHost.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace SubstancePlatform;

namespace
{
// Inputs: 1 float (output 7), 2 float (output 9), 3 integer, 4 string, and
// images 5, 6 and 8.
std::vector<uint8_t> ComputeTestPackage()
{
    return MakeFakePackage({{1, kInputFloat1, {10, 0, 0, 0}},
                            {2, kInputFloat1, {20, 0, 0, 0}},
                            {3, kInputInteger1, {0, 0, 0, 0}},
                            {4, kInputString, {0, 0, 0, 0}},
                            {5, kInputImage, {0, 0, 0, 0}},
                            {6, kInputImage, {0, 0, 0, 0}},
                            {8, kInputImage, {0, 0, 0, 0}}},
                           {{7, 2, 2, 1}, {9, 4, 2, 2}});
}

class SubstanceComputationTest : public SubstanceSystemTest
{
protected:
    ProceduralMaterial* ComputableMaterial()
    {
        ProceduralMaterial* material = MakeMaterial({7, 9});
        for (SubstanceOutput& output : material->GetData().outputs)
            output.deviceFormat = kTexFormatRGBA32;
        AddInput(*material, "first", 1, kSubstanceFloat1, {7});
        AddInput(*material, "second", 2, kSubstanceFloat1, {9});
        material->GetData().m_Inputs[0].value.scalar[0] = 10.0f;
        material->GetData().m_Inputs[1].value.scalar[0] = 20.0f;
        GivePackage(*material, ComputeTestPackage());
        return material;
    }
    // A linked copy of the material's data (owned by the caller).
    ProceduralMaterialData* Linked(ProceduralMaterial& material)
    {
        auto* copy = new ProceduralMaterialData(material.GetData());
        dynamic_array<ProceduralMaterialData*> list(kMemSubstance);
        list.push_back(copy);
        system->Pack(list);
        EXPECT_EQ(copy->m_Flags & kSubstanceBroken, 0u);
        return copy;
    }
    void ClearResults()
    {
        for (auto& entry : system->GetResults())
            if (entry.second.pixels != nullptr)
                MemoryFree(entry.second.pixels, kMemSubstance);
        system->GetResults().clear();
    }
    ~SubstanceComputationTest() override { ClearResults(); }
};
} // namespace

TEST_F(SubstanceComputationTest, AnInputChangeRecomputesOnlyTheOutputsItAffects)
{
    ProceduralMaterial* material = ComputableMaterial();
    ProceduralMaterialData* copy = Linked(*material);
    const uint32_t linked7 = copy->outputs[0].LinkedUID(), linked9 = copy->outputs[1].LinkedUID();
    // First run: both textures lack pixels.
    EXPECT_TRUE(system->Compute(*copy));
    EXPECT_EQ(engine.LastRequest(), (std::vector<uint32_t>{linked7, linked9}));
    ASSERT_EQ(system->GetResults().size(), 2u);
    const SubstanceTextureResult& first = system->GetResults()[copy->outputs[0].texture];
    ASSERT_NE(first.pixels, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(first.pixels)[0], 10); // input 1's value
    for (const SubstanceInput& input : copy->m_Inputs)
        EXPECT_EQ(input.flags & (kSubstanceInputApply | kSubstanceInputChanged), 0u);
    ClearResults();

    for (SubstanceOutput& output : copy->outputs)
        output.hasPixels = 1;
    copy->m_Inputs[1].value.scalar[0] = 40.0f;
    copy->m_Inputs[1].flags |= kSubstanceInputChanged;
    EXPECT_TRUE(system->Compute(*copy));
    EXPECT_EQ(engine.LastRequest(), (std::vector<uint32_t>{linked9}));
    ASSERT_EQ(system->GetResults().size(), 1u);
    EXPECT_EQ(static_cast<uint8_t*>(system->GetResults()[copy->outputs[1].texture].pixels)[0], 40);
    ClearResults();

    // Nothing changed and nothing missing: nothing is requested.
    engine.ClearLog();
    EXPECT_FALSE(system->Compute(*copy));
    EXPECT_EQ(engine.Count("EngineRequestOutputs"), 0u);
    EXPECT_EQ(engine.Count("EngineEndBatch"), 1u);

    // Readable outputs: every output, and the engine starts.
    copy->m_Flags |= kSubstanceReadable;
    EXPECT_TRUE(system->Compute(*copy));
    EXPECT_EQ(engine.LastRequest(), (std::vector<uint32_t>{linked7, linked9}));
    delete copy;
}

TEST_F(SubstanceComputationTest, ValuesAreHandedOverInTheEnginesForms)
{
    ProceduralMaterial* material = ComputableMaterial();
    AddInput(*material, "count", 3, kSubstanceInteger1);
    material->GetData().m_Inputs.back().value.scalar[0] = 2.9f;
    AddInput(*material, "label", 4, kSubstanceStringValue);
    material->GetData().m_Inputs.back().value.stringvalue = "ab";
    for (uint32_t id : {5u, 6u, 8u})
        AddInput(*material, "image", id, kSubstanceImage, id == 8 ? std::set<uint32_t>{9} : std::set<uint32_t>{});
    // Two image records for three image inputs.
    for (int i = 0; i < 2; ++i)
    {
        SubstanceImageInput image;
        image.image = NewSharedObject<SubstanceBuffer>(kMemSubstance);
        image.image->bytes.push_back(uint8_t(100 + i));
        material->GetData().imageInputs.push_back(image);
    }
    ProceduralMaterialData* copy = Linked(*material);
    for (SubstanceOutput& output : copy->outputs)
        output.hasPixels = 1;
    LogCapture log;
    EXPECT_TRUE(system->Compute(*copy));
    system->Update(true);
    EXPECT_EQ(log.Count(LogType_Error, "Failed to apply substance input image Material(mat) Error Code (0)"), 1u);
    // Output 9 is wanted through the third image's altered textures.
    const std::vector<uint32_t> request = engine.LastRequest();
    EXPECT_NE(std::find(request.begin(), request.end(), copy->outputs[1].LinkedUID()), request.end());
    const std::vector<std::pair<uint32_t, float>> inputs = engine.InputsSet();
    auto valueAt = [&](uint32_t index) {
        for (const auto& entry : inputs)
            if (entry.first == index)
                return entry.second;
        return -1.0f;
    };
    EXPECT_EQ(valueAt(copy->m_Inputs[2].internalIndex), 2.0f);
    EXPECT_EQ(valueAt(copy->m_Inputs[4].internalIndex), 100.0f);
    SubstanceBuffer* text = copy->m_Inputs[3].GetStringBuffer();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->bytes.size(), 12u);
    uint32_t units[3];
    std::memcpy(units, text->bytes.data(), 12);
    EXPECT_EQ(units[0], 0x61u);
    EXPECT_EQ(units[1], 0x62u);
    EXPECT_EQ(units[2], 0u);
    delete copy;
}

TEST_F(SubstanceComputationTest, EngineRefusalsAreReportedAndTheComputationGoesOn)
{
    struct Case
    {
        const char* call;
        const char* message;
    };
    const Case cases[] = {
        {"EngineSetInput", "Failed to apply substance input Material(mat) Error Code (0)"},
        {"EngineSetInputHint", "Failed to apply substance input as hint Material(mat) Error Code (7)"},
        {"EngineRequestOutputs", "Failed to apply substance texture outputs Material(mat) Error Code (7)"},
        {"EngineCompute", "Failed to start substance computation Material(mat) Error Code (7)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        ProceduralMaterial* material = ComputableMaterial();
        ProceduralMaterialData* copy = Linked(*material);
        copy->m_Inputs[0].flags |= kSubstanceInputChanged;
        engine.FailCall(c.call, 7);
        LogCapture log;
        system->Compute(*copy);
        engine.FailCall(c.call, 0);
        system->Update(true);
        EXPECT_GE(log.Count(LogType_Error, c.message), 1u);
        EXPECT_EQ(engine.Count("EngineEndBatch") > 0, true);
        ClearResults();
        delete copy;
    }
    // An input type the engine does not know is never handed over.
    ProceduralMaterial* material = ComputableMaterial();
    material->GetData().m_Inputs[0].internalType = kSubstanceUnsupported;
    ProceduralMaterialData* copy = Linked(*material);
    engine.ClearLog();
    LogCapture log;
    system->Compute(*copy);
    system->Update(true);
    EXPECT_EQ(log.Count(LogType_Error, "Unsupported substance input type Material(mat) Error Code (0)"), 1u);
    EXPECT_EQ(engine.Count("EngineSetInput"), 1u);
    delete copy;
}

TEST_F(SubstanceComputationTest, BrokenCopiesComputeNothing)
{
    ProceduralMaterial* material = ComputableMaterial();
    ProceduralMaterialData copy(material->GetData());
    copy.m_Flags |= kSubstanceBroken;
    EXPECT_TRUE(system->Compute(copy));
    EXPECT_EQ(engine.Count("EngineRequestOutputs"), 0u);
}

namespace
{
class SubstanceCacheTest : public SubstanceComputationTest
{
protected:
    SubstanceCacheTest()
        : root(testing::TempDir() + "substance-cache-" +
               testing::UnitTest::GetInstance()->current_test_info()->name()),
          store(root)
    {
        std::error_code error;
        std::filesystem::remove_all(root, error);
        SetSubstanceCacheStore(&store);
    }
    ~SubstanceCacheTest() override
    {
        SetSubstanceCacheStore(nullptr);
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    ProceduralMaterial* CachedMaterial()
    {
        ProceduralMaterial* material = ComputableMaterial();
        material->GetData().m_LoadingBehavior = kProceduralLoadingCache;
        for (uint8_t i = 0; i < 16; ++i)
            material->GetData().m_Hash.hashData.bytes[i] = uint8_t(i + 1);
        return material;
    }
    std::string Folder(const ProceduralMaterial& material) const
    {
        return root + "/" + SubstanceCacheFolderName(material.GetData().m_Hash);
    }
    std::string root;
    SubstanceDirectoryCacheStore store;
};
} // namespace

TEST_F(SubstanceCacheTest, ComputedOutputsAreReadBackOnASecondRunWithoutComputing)
{
    ProceduralMaterial* material = CachedMaterial();
    ProceduralMaterialData* copy = Linked(*material);
    EXPECT_TRUE(system->Compute(*copy));
    EXPECT_NE(copy->m_Flags & (1u << 16), 0u);
    const std::string file = Folder(*material) + "/7.cache";
    std::ifstream stored(file, std::ios::binary);
    uint8_t magic[4] = {};
    stored.read(reinterpret_cast<char*>(magic), 4);
    EXPECT_EQ(std::vector<uint8_t>(magic, magic + 4), (std::vector<uint8_t>{0x01, 0x0D, 0x00, 0xF0}));
    ClearResults();
    delete copy;

    // A new run of the same material: the engine is not touched.
    copy = Linked(*material);
    engine.ClearLog();
    EXPECT_TRUE(system->Compute(*copy));
    EXPECT_EQ(engine.Count("EngineRequestOutputs"), 0u);
    EXPECT_EQ(engine.Count("EngineSwitchResources"), 0u);
    ASSERT_EQ(system->GetResults().size(), 2u);
    const SubstanceTextureResult& read = system->GetResults()[copy->outputs[1].texture];
    EXPECT_EQ(read.width, 4);
    EXPECT_EQ(read.height, 2);
    ASSERT_NE(read.pixels, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(read.pixels)[0], 20);
    delete copy;
}

TEST_F(SubstanceCacheTest, DamagedFilesAreDroppedAndOnlyTheirOutputsComputed)
{
    struct Damage
    {
        const char* name;
        void (*apply)(const std::string& path);
    };
    const Damage damages[] = {
        {"truncated", [](const std::string& path) { std::filesystem::resize_file(path, 30); }},
        {"one byte longer",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary | std::ios::app).put(0);
         }},
        {"wrong stored size",
         [](const std::string& path) {
             std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(16);
             const uint8_t huge[4] = {0xFF, 0xFF, 0xFF, 0x7F};
             f.write(reinterpret_cast<const char*>(huge), 4);
         }},
    };
    for (const Damage& damage : damages)
    {
        SCOPED_TRACE(damage.name);
        ProceduralMaterial* material = CachedMaterial();
        material->GetData().m_Hash.hashData.bytes[0] = uint8_t(100 + (&damage - damages));
        ProceduralMaterialData* copy = Linked(*material);
        EXPECT_TRUE(system->Compute(*copy));
        ClearResults();
        delete copy;
        const std::string file = Folder(*material) + "/9.cache";
        damage.apply(file);

        copy = Linked(*material);
        engine.ClearLog();
        LogCapture log;
        EXPECT_TRUE(system->Compute(*copy));
        EXPECT_FALSE(std::filesystem::exists(file) && std::filesystem::file_size(file) < 25);
        // Output 7 came from its file, output 9 from the engine.
        EXPECT_EQ(engine.LastRequest(), (std::vector<uint32_t>{copy->outputs[1].LinkedUID()}));
        EXPECT_EQ(system->GetResults().size(), 2u);
        ClearResults();
        delete copy;
    }
}

TEST(SubstanceCacheNamesTest, FolderNamesAreFixedWidthAndDoNotCollide)
{
    Hash128 zero;
    EXPECT_EQ(SubstanceCacheFolderName(zero), std::string(32, '0'));
    Hash128 a, b;
    a.hashData.bytes[0] = 1;
    a.hashData.bytes[1] = 23;
    b.hashData.bytes[0] = 12;
    b.hashData.bytes[1] = 3;
    EXPECT_NE(SubstanceCacheFolderName(a), SubstanceCacheFolderName(b));
    EXPECT_EQ(SubstanceCacheFolderName(a).substr(0, 4), "0117");
    SubstanceOutput output;
    output.deviceFormat = kTexFormatRGBA32;
    // 4 × 2 full chain: 32 + 8 + 4 bytes.
    EXPECT_EQ(SubstanceOutputChainSize(output, 4, 2, 0), 44u);
    EXPECT_EQ(SubstanceOutputChainSize(output, 4, 2, 1), 32u);
}
