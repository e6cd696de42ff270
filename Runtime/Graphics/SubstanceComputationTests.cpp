// Computing linked procedural materials over the fake engine: which inputs
// and outputs reach the engine, the values handed over, every engine
// refusal's message, and the output cache read back on a second run.
#include "Classes/Dorod/DorodNoBackupFlag.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/Engine/SubstanceCacheStore.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Lz4Compressor.h"
#include "Runtime/Graphics/SubstanceOutputCache.h"

#include "Runtime/Graphics/Testing/SubstanceTestHost.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

using namespace SubstancePlatform;

namespace
{
// Inputs: 1 float (output 7), 2 float (output 9), 3 integer, 4 string, and
// images 5, 6 and 8.
std::vector<uint8_t> ComputeTestPackage()
{
    // The second and third numbers of each output are its width and height, so output 7 is 2 x 2
    // and output 9 is 4 x 2. The cache tests rely on the sizes differing when they read 4 and 2
    // back for output 9.
    return MakeFakePackage({{1, kInputFloat1, {10, 0, 0, 0}},
                            {2, kInputFloat1, {20, 0, 0, 0}},
                            {3, kInputInteger1, {0, 0, 0, 0}},
                            {4, kInputString, {0, 0, 0, 0}},
                            {5, kInputImage, {0, 0, 0, 0}},
                            {6, kInputImage, {0, 0, 0, 0}},
                            {8, kInputImage, {0, 0, 0, 0}}},
                           {{7, 2, 2, 1}, {9, 4, 2, 2}});
}

// Runs the real system against the fake engine of the base fixture. A test builds a material,
// takes a linked copy, calls Compute and then reads the results by texture. Results pile up in the
// system until ClearResults, so a test that counts them clears between runs.
class SubstanceComputationTest : public SubstanceSystemTest
{
protected:
    // Each float input drives one output: input 1 alters output 7 and input 2 alters output 9.
    // Their values, 10 and 20, come back as the first pixel byte of those outputs, which lets a
    // test tell from the pixels which value was used.
    ProceduralMaterial* ComputableMaterial()
    {
        ProceduralMaterial* material = MakeMaterial({7, 9});
        // The size checks and the byte-wise pixel reads count on four bytes per pixel.
        for (SubstanceOutput& output : material->GetData().outputs)
            output.deviceFormat = kTexFormatRGBA32;
        AddInput(*material, "first", 1, kSubstanceFloat1, {7});
        AddInput(*material, "second", 2, kSubstanceFloat1, {9});
        // Indices 0 and 1 follow the order of the two AddInput calls above, and later tests index
        // the inputs they add from 2 upwards for the same reason.
        material->GetData().m_Inputs[0].value.scalar[0] = 10.0f;
        material->GetData().m_Inputs[1].value.scalar[0] = 20.0f;
        GivePackage(*material, ComputeTestPackage());
        return material;
    }
    // A linked copy of the material's data (owned by the caller).
    ProceduralMaterialData* Linked(ProceduralMaterial& material)
    {
        // Tests change and compute this copy and leave the material itself alone, so the same
        // material can be linked again for a second run with fresh flags and no pixels.
        auto* copy = new ProceduralMaterialData(material.GetData());
        dynamic_array<ProceduralMaterialData*> list(kMemSubstance);
        list.push_back(copy);
        system->Pack(list);
        EXPECT_EQ(copy->m_Flags & kSubstanceBroken, 0u);
        return copy;
    }
    // The results hold raw pixel pointers, so clearing the map alone would leak them. The label
    // must be the one the pixels were allocated under.
    void ClearResults()
    {
        for (auto& entry : system->GetResults())
            if (entry.second.pixels != nullptr)
                MemoryFree(entry.second.pixels, kMemSubstance);
        system->GetResults().clear();
    }
    // Runs before the base fixture is torn down, while the system still exists. It also frees what
    // is left when a test ends at a failed ASSERT.
    ~SubstanceComputationTest() override { ClearResults(); }
};
} // namespace

TEST_F(SubstanceComputationTest, AnInputChangeRecomputesOnlyTheOutputsItAffects)
{
    ProceduralMaterial* material = ComputableMaterial();
    ProceduralMaterialData* copy = Linked(*material);
    // Identifiers are read after linking because packing gives each output a new linked
    // identifier, and the engine is asked by that one, not by 7 or 9.
    const uint32_t linked7 = copy->outputs[0].LinkedUID(), linked9 = copy->outputs[1].LinkedUID();
    // First run: both textures lack pixels.
    EXPECT_TRUE(system->Compute(*copy));
    EXPECT_EQ(engine.LastRequest(), (std::vector<uint32_t>{linked7, linked9}));
    // The size is checked before indexing, since operator[] would add an empty entry for a texture
    // that has no result and so hide the gap.
    ASSERT_EQ(system->GetResults().size(), 2u);
    const SubstanceTextureResult& first = system->GetResults()[copy->outputs[0].texture];
    ASSERT_NE(first.pixels, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(first.pixels)[0], 10); // input 1's value
    // Compute must consume both flags; if one stayed set, the next run would request output 7
    // again although input 1 had not changed.
    for (const SubstanceInput& input : copy->m_Inputs)
        EXPECT_EQ(input.flags & (kSubstanceInputApply | kSubstanceInputChanged), 0u);
    ClearResults();

    // Stands for the upload of the first run's pixels. Without it both outputs would still count
    // as lacking pixels and be requested whatever the inputs say.
    for (SubstanceOutput& output : copy->outputs)
        output.hasPixels = 1;
    // Only input 2 changes, from 20 to 40, so only output 9 may be requested and its first byte
    // must be 40.
    copy->m_Inputs[1].value.scalar[0] = 40.0f;
    copy->m_Inputs[1].flags |= kSubstanceInputChanged;
    EXPECT_TRUE(system->Compute(*copy));
    EXPECT_EQ(engine.LastRequest(), (std::vector<uint32_t>{linked9}));
    ASSERT_EQ(system->GetResults().size(), 1u);
    EXPECT_EQ(static_cast<uint8_t*>(system->GetResults()[copy->outputs[1].texture].pixels)[0], 40);
    ClearResults();

    // Nothing changed and nothing missing: nothing is requested.
    engine.ClearLog();
    // With no output to request Compute returns false, yet the batch it opened is still ended
    // exactly once.
    EXPECT_FALSE(system->Compute(*copy));
    EXPECT_EQ(engine.Count("EngineRequestOutputs"), 0u);
    EXPECT_EQ(engine.Count("EngineEndBatch"), 1u);

    // Readable outputs: every output, and the engine starts.
    copy->m_Flags |= kSubstanceReadable;
    // No input is flagged and both outputs have pixels, so the readable flag alone brings in both
    // outputs.
    EXPECT_TRUE(system->Compute(*copy));
    EXPECT_EQ(engine.LastRequest(), (std::vector<uint32_t>{linked7, linked9}));
    delete copy;
}

TEST_F(SubstanceComputationTest, ValuesAreHandedOverInTheEnginesForms)
{
    ProceduralMaterial* material = ComputableMaterial();
    AddInput(*material, "count", 3, kSubstanceInteger1);
    // The fraction shows how a float becomes an integer: 2.9 must arrive as 2, by truncation,
    // where rounding would give 3.
    material->GetData().m_Inputs.back().value.scalar[0] = 2.9f;
    AddInput(*material, "label", 4, kSubstanceStringValue);
    material->GetData().m_Inputs.back().value.stringvalue = "ab";
    // Only image 8 names an altered output; images 5 and 6 alter none and so cannot cause a
    // request themselves.
    for (uint32_t id : {5u, 6u, 8u})
        AddInput(*material, "image", id, kSubstanceImage, id == 8 ? std::set<uint32_t>{9} : std::set<uint32_t>{});
    // Two image records for three image inputs.
    for (int i = 0; i < 2; ++i)
    {
        // Records are matched to image inputs in order: the first holds byte 100 and goes to image
        // 5, the second holds 101 and goes to image 6. Image 8 is left without a record, which is
        // the case that logs the error checked below.
        SubstanceImageInput image;
        image.image = NewSharedObject<SubstanceBuffer>(kMemSubstance);
        image.image->bytes.push_back(uint8_t(100 + i));
        material->GetData().imageInputs.push_back(image);
    }
    ProceduralMaterialData* copy = Linked(*material);
    // With pixels present, an output can be requested only because an input alters it.
    for (SubstanceOutput& output : copy->outputs)
        output.hasPixels = 1;
    LogCapture log;
    EXPECT_TRUE(system->Compute(*copy));
    // The error is looked for only after this update, which lets the queued work finish first.
    system->Update(true);
    EXPECT_EQ(log.Count(LogType_Error, "Failed to apply substance input image Material(mat) Error Code (0)"), 1u);
    // Output 9 is wanted through the third image's altered textures.
    const std::vector<uint32_t> request = engine.LastRequest();
    // The test looks for output 9 in the request instead of comparing the whole list, so other
    // outputs may be requested too.
    EXPECT_NE(std::find(request.begin(), request.end(), copy->outputs[1].LinkedUID()), request.end());
    const std::vector<std::pair<uint32_t, float>> inputs = engine.InputsSet();
    // Gives the first value set for an engine index, or -1 when none was set, which differs from
    // the expected 2 and 100.
    auto valueAt = [&](uint32_t index) {
        for (const auto& entry : inputs)
            if (entry.first == index)
                return entry.second;
        return -1.0f;
    };
    // The log is keyed by the engine's index, which linking assigns and which need not equal the
    // position in m_Inputs.
    EXPECT_EQ(valueAt(copy->m_Inputs[2].internalIndex), 2.0f);
    // Position 4 is image 5, after the two floats, the integer and the string. The fake engine
    // records an image as its first byte, here 100.
    EXPECT_EQ(valueAt(copy->m_Inputs[4].internalIndex), 100.0f);
    SubstanceBuffer* text = copy->m_Inputs[3].GetStringBuffer();
    ASSERT_NE(text, nullptr);
    // A string is handed over as 32-bit units with a terminating zero: "ab" takes 3 units of 4
    // bytes, 12 in all.
    ASSERT_EQ(text->bytes.size(), 12u);
    uint32_t units[3];
    // Copied out because a byte buffer promises no alignment for 32-bit reads.
    std::memcpy(units, text->bytes.data(), 12);
    EXPECT_EQ(units[0], 0x61u);
    EXPECT_EQ(units[1], 0x62u);
    EXPECT_EQ(units[2], 0u);
    delete copy;
}

TEST_F(SubstanceComputationTest, EngineRefusalsAreReportedAndTheComputationGoesOn)
{
    // Pairs an engine call that is made to fail with the exact message it must log.
    struct Case
    {
        const char* call;
        const char* message;
    };
    // The codes differ on purpose: a refused EngineSetInput is reported with 0, while the other
    // three pass on the engine's own 7.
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
        // A changed input makes sure there is a value to hand over, so the input calls are reached
        // as well as the request and the start.
        copy->m_Inputs[0].flags |= kSubstanceInputChanged;
        engine.FailCall(c.call, 7);
        LogCapture log;
        system->Compute(*copy);
        // The failure is lifted before the update and the next case, so that each case sees only
        // its own refusal.
        engine.FailCall(c.call, 0);
        system->Update(true);
        // At least one, because the two inputs of the material can each log the same refusal.
        EXPECT_GE(log.Count(LogType_Error, c.message), 1u);
        EXPECT_EQ(engine.Count("EngineEndBatch") > 0, true);
        ClearResults();
        delete copy;
    }
    // An input type the engine does not know is never handed over.
    ProceduralMaterial* material = ComputableMaterial();
    // Set on the material before linking, so the copy carries it. Linking matches inputs by
    // identifier and does not look at this type.
    material->GetData().m_Inputs[0].internalType = kSubstanceUnsupported;
    ProceduralMaterialData* copy = Linked(*material);
    // Cleared after linking, so the counts below cover this one computation and not the cases
    // above.
    engine.ClearLog();
    LogCapture log;
    system->Compute(*copy);
    system->Update(true);
    EXPECT_EQ(log.Count(LogType_Error, "Unsupported substance input type Material(mat) Error Code (0)"), 1u);
    // Of the two inputs only the second is handed over: one refused type does not stop the inputs
    // after it.
    EXPECT_EQ(engine.Count("EngineSetInput"), 1u);
    delete copy;
}

TEST_F(SubstanceComputationTest, BrokenCopiesComputeNothing)
{
    ProceduralMaterial* material = ComputableMaterial();
    // The copy is not linked at all, which is enough here because the broken flag must stop
    // Compute before it needs an engine instance.
    ProceduralMaterialData copy(material->GetData());
    copy.m_Flags |= kSubstanceBroken;
    // True although nothing is requested, unlike the run with nothing to do, which returns false.
    EXPECT_TRUE(system->Compute(copy));
    EXPECT_EQ(engine.Count("EngineRequestOutputs"), 0u);
}

namespace
{
// Adds a cache in a plain directory to the computation fixture. Compute finds the store through a
// global pointer, so the constructor installs it and the destructor takes it away again.
class SubstanceCacheTest : public SubstanceComputationTest
{
protected:
    SubstanceCacheTest()
        : root(testing::TempDir() + "substance-cache-" + std::to_string(getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name()),
          store(root)
    {
        // Clears what an earlier run with the same process number may have left. The error_code
        // overload keeps a folder that does not exist from throwing.
        std::error_code error;
        std::filesystem::remove_all(root, error);
        SetSubstanceCacheStore(&store);
    }
    ~SubstanceCacheTest() override
    {
        // The pointer is reset in the destructor's body, before the store member it points to is
        // destroyed.
        SetSubstanceCacheStore(nullptr);
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    ProceduralMaterial* CachedMaterial()
    {
        ProceduralMaterial* material = ComputableMaterial();
        material->GetData().m_LoadingBehavior = kProceduralLoadingCache;
        // Fills the hash with 1 to 16, so every byte differs and the folder name begins with
        // 010203.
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
    // This bit is set once the outputs were written to the cache; a run whose write finds no room
    // leaves it clear.
    EXPECT_NE(copy->m_Flags & (1u << 16), 0u);
    // Files are named after the package's output identifier, 7, and not the linked one, so the
    // name does not depend on what else was linked.
    const std::string file = Folder(*material) + "/7.cache";
    std::ifstream stored(file, std::ios::binary);
    uint8_t magic[4] = {};
    stored.read(reinterpret_cast<char*>(magic), 4);
    // Compares the bytes as they lie on disk, which pins the byte order of the header as well as
    // its value.
    EXPECT_EQ(std::vector<uint8_t>(magic, magic + 4), (std::vector<uint8_t>{0x01, 0x0D, 0x00, 0xF0}));
    ClearResults();
    delete copy;

    // A new run of the same material: the engine is not touched.
    copy = Linked(*material);
    // Cleared after linking, which calls the engine itself, so only the second Compute is counted.
    engine.ClearLog();
    EXPECT_TRUE(system->Compute(*copy));
    EXPECT_EQ(engine.Count("EngineRequestOutputs"), 0u);
    EXPECT_EQ(engine.Count("EngineSwitchResources"), 0u);
    ASSERT_EQ(system->GetResults().size(), 2u);
    const SubstanceTextureResult& read = system->GetResults()[copy->outputs[1].texture];
    // Width and height come from the file's header here, as the engine computed nothing in this
    // run.
    EXPECT_EQ(read.width, 4);
    EXPECT_EQ(read.height, 2);
    ASSERT_NE(read.pixels, nullptr);
    // The value of input 2, carried through compression, the file and decoding.
    EXPECT_EQ(static_cast<uint8_t*>(read.pixels)[0], 20);
    delete copy;
}

TEST_F(SubstanceCacheTest, DamagedFilesAreDroppedAndOnlyTheirOutputsComputed)
{
    // One way to spoil a cache file that a complete run has just written; apply changes the file
    // in place.
    struct Damage
    {
        const char* name;
        void (*apply)(const std::string& path);
    };
    // The three cases break different rules: a block cut short behind its 20-byte header, a file
    // longer than its header says, and a header whose uncompressed size is wrong.
    const Damage damages[] = {
        {"truncated", [](const std::string& path) { std::filesystem::resize_file(path, 30); }},
        {"one byte longer",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary | std::ios::app).put(0);
         }},
        {"wrong stored size",
         [](const std::string& path) {
             // Opening for both reading and writing keeps the contents; opening for output alone
             // would empty the file. Offset 16 holds the uncompressed size, which becomes
             // 0x7FFFFFFF, stored low byte first.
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
        // The index of the case gives hash bytes 100, 101 and 102, so each case has a folder of
        // its own and cannot read the files of the one before. The loop variable must be a
        // reference for this pointer difference to work.
        material->GetData().m_Hash.hashData.bytes[0] = uint8_t(100 + (&damage - damages));
        ProceduralMaterialData* copy = Linked(*material);
        EXPECT_TRUE(system->Compute(*copy));
        // The first run's results and copy go away before the damage, so the second run can take
        // pixels only from the files or the engine.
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
        // Both outputs have a result although the engine was asked for one.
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
    // Written as plain decimals, 1 followed by 23 and 12 followed by 3 would both read 123. With
    // two hexadecimal digits for each byte they become 0117 and 0c03.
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
    // A mip count of 1 means the base level alone, 4 x 2 x 4 = 32 bytes, while 0 in the check
    // above asks for the full chain.
    EXPECT_EQ(SubstanceOutputChainSize(output, 4, 2, 1), 32u);
}

namespace
{
// A cache file of the given descriptor, stored size and block bytes.
std::vector<uint8_t> SubstanceCacheBytes(uint16_t width, uint16_t height, uint8_t mipCount, uint32_t uncompressed,
                                         const std::vector<uint8_t>& block)
{
    // Lays out a 20-byte header and then the block: magic at 0, width at 4, height at 6, mip count
    // at 10, block size at 12 and uncompressed size at 16. Bytes not written stay zero. The
    // uncompressed size is taken as given, so a caller can state one that the block cannot
    // produce.
    std::vector<uint8_t> file(kSubstanceCacheHeaderSize + block.size());
    std::copy(block.begin(), block.end(), file.begin() + kSubstanceCacheHeaderSize);
    // Writes the low byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02
    // 01.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put32(0, kSubstanceCacheMagic);
    file[4] = uint8_t(width);
    file[5] = uint8_t(width >> 8);
    file[6] = uint8_t(height);
    file[7] = uint8_t(height >> 8);
    file[10] = mipCount;
    put32(12, uint32_t(block.size()));
    put32(16, uncompressed);
    return file;
}
} // namespace

// An LZ4 block makes at most 255 bytes of each of its own (a match's length
// grows by at most 255 for each byte it takes), so a stored size beyond that
// is refused before the pixels are allocated, however well it fits the
// stored width and height.
TEST_F(SubstanceComputationTest, StoredSizesTheBlockCannotHoldAreRefusedBeforeAllocating)
{
    SubstanceOutput output;
    output.deviceFormat = kTexFormatRGBA32;
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemSubstance);
    ASSERT_NE(allocator, nullptr);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> file;
    };
    // In both cases the stored size agrees with width x height x 4, so only the limit on what the
    // block can expand to is left to refuse them. The second is close to it: 255 x 256 KiB is
    // 63.75 MiB, just under the 64 MiB claimed.
    const Case cases[] = {
        // 22 bytes: 16384 x 16384 RGBA32 of one level is 1 GiB, from a 2-byte block.
        {"1 GiB from 2 bytes", SubstanceCacheBytes(16384, 16384, 1, 1u << 30, {0x00, 0x00})},
        // 4096 x 4096 of one level is 64 MiB: more than 255 x 256 KiB.
        {"64 MiB from 256 KiB", SubstanceCacheBytes(4096, 4096, 1, 64u << 20, std::vector<uint8_t>(256 << 10, 0xFF))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both figures are taken for each case: the peak may already be high from earlier work,
        // and a peak does not come down again.
        const size_t peakBefore = allocator->GetPeakAllocatedMemorySize();
        const size_t inUse = allocator->GetAllocatedMemorySize();
        SubstanceTextureResult result;
        EXPECT_FALSE(DecodeSubstanceCacheData(c.file.data(), c.file.size(), output, result));
        EXPECT_EQ(result.pixels, nullptr);
        // Allows 16 MiB of other allocations, well below the 64 MiB of the smaller case, so
        // allocating the pixels even briefly would raise the peak past the bound.
        EXPECT_LE(allocator->GetPeakAllocatedMemorySize(), std::max(peakBefore, inUse + (size_t(16) << 20)));
    }

    // LZ4's own best: 256 KiB of zeros packed by the compressor still decodes.
    std::vector<uint8_t> zeros(256 * 256 * 4, 0);
    Lz4Compressor compressor(kMemSubstance);
    std::vector<uint8_t> block(compressor.GetMaxCompressedSize(uint32_t(zeros.size())));
    // Goes in as the room in the block and comes out as the bytes used, by which the block is then
    // cut.
    uint32_t packed = uint32_t(block.size());
    ASSERT_TRUE(compressor.Compress(zeros.data(), uint32_t(zeros.size()), block.data(), &packed, 0));
    block.resize(packed);
    // Shows the sample is near the limit: 262144 bytes must have packed into at most 1310, so a
    // bound much stricter than 255 to 1 would refuse a genuine file.
    EXPECT_GT(zeros.size(), block.size() * 200);
    const std::vector<uint8_t> file = SubstanceCacheBytes(256, 256, 1, uint32_t(zeros.size()), block);
    SubstanceTextureResult result;
    ASSERT_TRUE(DecodeSubstanceCacheData(file.data(), file.size(), output, result));
    EXPECT_EQ(std::count(static_cast<uint8_t*>(result.pixels), static_cast<uint8_t*>(result.pixels) + zeros.size(), 0),
              std::ptrdiff_t(zeros.size()));
    // A successful decode leaves the pixels to the caller.
    MemoryFree(result.pixels, kMemSubstance);
}

namespace
{
// The cache over the engine's own bundle cache, under a data home of its own.
class SubstanceBundleCacheTest : public SubstanceComputationTest
{
protected:
    SubstanceBundleCacheTest()
        : home(testing::TempDir() + "substance-bundle-cache-" + std::to_string(getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        std::error_code error;
        std::filesystem::remove_all(home, error);
        std::filesystem::create_directories(home, error);
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // hadHome keeps a variable that was unset apart from one that was set but empty, so the
        // destructor can restore either.
        const char* old = getenv("XDG_DATA_HOME");
        hadHome = old != nullptr;
        if (hadHome)
            oldHome = old;
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        // The bundle cache reaches its folders through the engine's file system.
        ownsFileSystem = GetFileSystem() == nullptr;
        if (ownsFileSystem)
            CreateFileSystem();
        // Drops a caching manager made under the previous data home, so the next one takes its
        // folders from the new home. That is why the variable and the file system are set up
        // first.
        DestroyCachingManager();
        InstallSubstanceCacheStore();
    }
    ~SubstanceBundleCacheTest() override
    {
        // Undoes the constructor in reverse: the store goes before the manager it uses, and the
        // manager before the file system.
        RemoveSubstanceCacheStore();
        DestroyCachingManager();
        if (ownsFileSystem)
            DestroyFileSystem();
        if (hadHome)
            setenv("XDG_DATA_HOME", oldHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::error_code error;
        std::filesystem::remove_all(home, error);
    }
    // A current cache with a budget of bytes, its index ready.
    Cache& BudgetCache(uint64_t bytes)
    {
        // The index is waited for because the tests compare entries and used bytes straight away.
        Cache* cache = GetCachingManager().AddCache(core::string("Substance"), bytes);
        EXPECT_NE(cache, nullptr);
        cache->WaitForIndex();
        return *cache;
    }
    ProceduralMaterial* CachedMaterial(uint8_t first)
    {
        // The first hash byte separates the folders of different materials within one cache.
        ProceduralMaterial* material = ComputableMaterial();
        material->GetData().m_LoadingBehavior = kProceduralLoadingDoNothingAndCache;
        material->GetData().m_Hash.hashData.bytes[0] = first;
        return material;
    }
    std::string FolderOf(const Cache& cache, const ProceduralMaterial& material) const
    {
        return std::string(cache.GetPath().c_str()) + "/" + SubstanceCacheFolderName(material.GetData().m_Hash);
    }
    static uint64_t FolderBytes(const std::string& folder)
    {
        // Sums every file in the folder, the "__info" list included, which is the size the index
        // has to show.
        uint64_t sum = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            sum += entry.file_size();
        return sum;
    }
    std::string home, oldHome;
    bool hadHome = false;
    bool ownsFileSystem = false;
};
} // namespace

TEST_F(SubstanceBundleCacheTest, ASavedMaterialIsAnAccountedEntryAndLoadsTheSamePixels)
{
    Cache& cache = BudgetCache(1u << 20);
    ProceduralMaterial* material = CachedMaterial(1);
    ProceduralMaterialData* copy = Linked(*material);
    EXPECT_TRUE(system->Compute(*copy));
    // Keeps its own copy of each output's whole mip chain by texture, because ClearResults frees
    // the pixels before the second run has anything to compare with.
    std::map<InstanceID, std::vector<uint8_t>> computed;
    for (const SubstanceOutput& output : copy->outputs)
    {
        const SubstanceTextureResult& result = system->GetResults()[output.texture];
        const uint64_t size = SubstanceOutputChainSize(output, result.width, result.height, result.mipCount);
        const uint8_t* pixels = static_cast<const uint8_t*>(result.pixels);
        computed[output.texture].assign(pixels, pixels + size);
    }
    ClearResults();
    delete copy;

    // One indexed entry of the folder's bytes on disk, its list in "__info".
    const std::string folder = FolderOf(cache, *material);
    std::vector<CachedFolderEntry> index = cache.GetIndexSnapshot();
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(std::string(index[0].path.c_str()), folder);
    EXPECT_EQ(index[0].size, FolderBytes(folder));
    EXPECT_EQ(cache.GetUsedBytes(), FolderBytes(folder));
    CacheFileList files;
    int64_t written = 0;
    ASSERT_TRUE(ReadCacheEntryInfo(core::string(folder.c_str()), &written, &files));
    std::vector<std::string> names;
    for (const core::string& name : files)
        names.emplace_back(name.c_str());
    // Sorted so that the order in which the files were listed does not matter.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"7.cache", "9.cache"}));
    // Where the file system keeps user attributes, the files carry the flag.
    if (DorodUpdateNoBackupFlag(folder.c_str(), 1))
    {
        EXPECT_TRUE(DorodHasNoBackupFlag((folder + "/7.cache").c_str()));
    }

    // The next run reads the same pixels, computes nothing, and marks the
    // folder used now.
    cache.UpdateEntryTime(core::string(folder.c_str()), 5);
    copy = Linked(*material);
    engine.ClearLog();
    EXPECT_TRUE(system->Compute(*copy));
    EXPECT_EQ(engine.Count("EngineRequestOutputs"), 0u);
    for (const SubstanceOutput& output : copy->outputs)
    {
        const SubstanceTextureResult& result = system->GetResults()[output.texture];
        ASSERT_NE(result.pixels, nullptr);
        const uint8_t* pixels = static_cast<const uint8_t*>(result.pixels);
        // Compares every level of the chain, not just the first pixel.
        EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + computed[output.texture].size()), computed[output.texture]);
    }
    index = cache.GetIndexSnapshot();
    ASSERT_EQ(index.size(), 1u);
    EXPECT_GT(index[0].time, 5);
    delete copy;
}

TEST_F(SubstanceBundleCacheTest, RoomIsMadeByEvictingOlderEntriesAndAFullCacheWritesNothing)
{
    // With 1190 of the 1200 bytes taken, 10 are left, less than the 20-byte header of a single
    // cache file. Any write therefore has to evict first.
    Cache& cache = BudgetCache(1200);
    // An older bundle entry leaves less room than any cache file needs.
    const core::string bundle = cache.GetFolderPath(core::string("bundle/00"), true);
    const std::string bundlePath(bundle.c_str());
    std::ofstream(bundlePath + "/__data", std::ios::binary) << std::string(1190, 'd');
    CacheFileList list;
    list.push_back(core::string("__data"));
    // A time 100 earlier than now makes the bundle the older entry.
    ASSERT_GT(WriteCacheEntryInfo(bundle, list, GetCachingTime() - 100), 0u);
    cache.AddEntry(bundle, 1190);

    ProceduralMaterial* material = CachedMaterial(2);
    ProceduralMaterialData* copy = Linked(*material);
    EXPECT_TRUE(system->Compute(*copy));
    EXPECT_NE(copy->m_Flags & (1u << 16), 0u);
    EXPECT_FALSE(std::filesystem::exists(bundlePath));
    EXPECT_TRUE(std::filesystem::exists(FolderOf(cache, *material) + "/9.cache"));
    ClearResults();
    delete copy;

    // The material's folder and a filler of all the room left are in use:
    // nothing can go, nothing is written, and the write stays silent.
    cache.MarkInUse(core::string(FolderOf(cache, *material).c_str()));
    const core::string filler = cache.GetFolderPath(core::string("fill/00"), true);
    std::ofstream(std::string(filler.c_str()) + "/__data", std::ios::binary) << 'f';
    cache.MarkInUse(filler);
    // The entry is counted with the size passed here, not the one byte on disk, which brings the
    // available space to exactly zero.
    cache.AddEntry(filler, cache.GetAvailableSpace());
    ASSERT_EQ(cache.GetAvailableSpace(), 0u);
    const uint64_t before = cache.GetUsedBytes();
    ProceduralMaterial* second = CachedMaterial(3);
    copy = Linked(*second);
    LogCapture log;
    // The computation itself still succeeds; only the saving is given up, as the clear flag, the
    // absent folder and the unchanged byte count show.
    EXPECT_TRUE(system->Compute(*copy));
    EXPECT_EQ(copy->m_Flags & (1u << 16), 0u);
    EXPECT_FALSE(std::filesystem::exists(FolderOf(cache, *second)));
    EXPECT_EQ(cache.GetUsedBytes(), before);
    // Counts messages of every type, so even a warning would fail the test.
    EXPECT_EQ(log.Count(), 0u);
    delete copy;
}

TEST_F(SubstanceBundleCacheTest, ADamagedFileRecomputesOnlyItsOutputAndTheEntryIsCountedOnce)
{
    Cache& cache = BudgetCache(1u << 20);
    ProceduralMaterial* material = CachedMaterial(4);
    ProceduralMaterialData* copy = Linked(*material);
    EXPECT_TRUE(system->Compute(*copy));
    ClearResults();
    delete copy;
    const std::string folder = FolderOf(cache, *material);
    // Leaves the 20-byte header whole and 10 bytes of block, so the header alone does not give the
    // damage away.
    std::filesystem::resize_file(folder + "/9.cache", 30);

    copy = Linked(*material);
    engine.ClearLog();
    EXPECT_TRUE(system->Compute(*copy));
    // Output 7 is read from its intact file, so the request names output 9 alone.
    EXPECT_EQ(engine.LastRequest(), (std::vector<uint32_t>{copy->outputs[1].LinkedUID()}));
    EXPECT_EQ(system->GetResults().size(), 2u);
    // Written again whole, and the folder still one entry of its real size.
    EXPECT_GT(std::filesystem::file_size(folder + "/9.cache"), 30u);
    const std::vector<CachedFolderEntry> index = cache.GetIndexSnapshot();
    ASSERT_EQ(index.size(), 1u);
    // Had the rewrite added its bytes to the old entry or made a second one, the index and the
    // used bytes would exceed what the folder holds.
    EXPECT_EQ(index[0].size, FolderBytes(folder));
    EXPECT_EQ(cache.GetUsedBytes(), FolderBytes(folder));
    delete copy;
}
