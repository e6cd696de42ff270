// Scene GI data into the kit: systems read from their files within a budget
// (resumed where it stopped), added with their output inside the shared
// atlas textures, refused when their rectangle does not fit the atlas or
// their data is missing, and removed again.
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Platform/RealtimeGI/GeoMemory.h"
#include "Platform/RealtimeGI/GeoPrecomputedData.h"
#include "Platform/RealtimeGI/GeoUpdateManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Runtime/GI/LightProbes.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GI/Enlighten/EnlightenCommands.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/BaseClasses/RuntimeSceneManager.h"
#include "Runtime/BaseClasses/Scene.h"
#include "Runtime/Serialize/LoadSceneOperation.h"
#include "Runtime/Graphics/TexturePixels.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/StringFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::string LoadingWords(std::initializer_list<uint32_t> words)
{
    std::string bytes;
    for (uint32_t w : words)
        bytes.append(reinterpret_cast<const char*>(&w), 4);
    return bytes;
}

std::string LoadingFloat(float value)
{
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

std::string LoadingKitFile(uint32_t version, const std::string& fixed, const std::vector<std::string>& blocks)
{
    std::string bytes = LoadingWords({Enlighten::kPrecomputedSignature, version}) + fixed;
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        const uint16_t type = uint16_t(b + 1), flags = 0;
        const int32_t length = int32_t(blocks[b].size());
        bytes.append(reinterpret_cast<const char*>(&type), 2);
        bytes.append(reinterpret_cast<const char*>(&flags), 2);
        bytes.append(reinterpret_cast<const char*>(&length), 4);
        bytes += blocks[b];
    }
    return bytes;
}

std::string GuidBytes(const Hash128& guid)
{
    return std::string(reinterpret_cast<const char*>(guid.hashData.bytes), 16);
}

class GISceneLoadingTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().supportsTextureFormat[kTexFormatRGB9e5Float] = true;
        GetGraphicsCaps().hasRGB9e5Textures = true; // as the output format says
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
        m_Folder = (m_Temp / "GI").c_str();
        m_HadRuntime = GetEnlightenRuntime() != nullptr;
        DestroyEnlightenRuntime();
        // Everything the runtime gives the kit's allocator comes back.
        m_PreviousAllocator = &Geo::GetMemoryAllocator();
        Geo::SetMemoryAllocator(&m_Counting);
        CreateEnlightenRuntime();
        m_Runtime = GetEnlightenRuntime();
        m_Runtime->SetWorkerThreadEnabled(false);
        m_Runtime->CreateUpdateManager();
    }
    void TearDown() override
    {
        DestroyEnlightenRuntime();
        EXPECT_EQ(m_Counting.GetLiveAllocations(), 0) << "the kit's memory given back";
        Geo::SetMemoryAllocator(m_PreviousAllocator == &Geo::GetDefaultAnsiAllocator() ? nullptr : m_PreviousAllocator);
        if (m_HadRuntime)
            CreateEnlightenRuntime();
        EnlightenRuntimeManager::SetLoadClock(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        SetGfxDevice(nullptr);
    }

    static Hash128 DataHash(uint8_t n) { return Hash128(0x0a + n, 0, 0, 0x100u * n); }
    static Hash128 GuidOf(uint8_t n) { return Hash128(0x51, n, 0, 0); }

    void WriteFile(const Hash128& hash, const char* extension, const std::string& bytes)
    {
        const std::string folder = std::string(m_Folder.c_str()) + "/" + Hash128ToString(hash).substr(0, 2).c_str();
        ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
        ASSERT_TRUE(WriteTestFile(std::string(m_Folder.c_str()) + "/" + MakeGIDataRelativePath(hash, extension).c_str(),
                                  bytes));
    }
    // A system of one point and one cluster whose output is width x height
    // texels, every texel showing the point (emission reaches it through a
    // factor of 0.5).
    void WriteSystem(uint8_t n, uint32_t width, uint32_t height, uint32_t pointCount = 1)
    {
        const Hash128 hash = DataHash(n);
        const std::string guid = GuidBytes(GuidOf(n));
        // Points along x, every one of cluster 0.
        std::string points = LoadingWords({pointCount, 1});
        for (uint32_t p = 0; p < pointCount; ++p)
            points += LoadingFloat(float(p)) + LoadingFloat(0) + LoadingFloat(0) + LoadingFloat(0) + LoadingFloat(0) +
                      LoadingFloat(1) + LoadingWords({0});
        std::string map;
        for (uint32_t i = 0; i < width * height; ++i)
            map += LoadingWords({0});
        std::string factors = LoadingWords({pointCount, 1, 0});
        for (uint32_t p = 0; p < pointCount; ++p)
            factors += LoadingWords({1});
        factors += LoadingWords({0}) + LoadingFloat(0.5f);
        std::string texels(size_t(width) * height * 4, char(0x7f));
        WriteFile(hash, "iws.neo", LoadingKitFile(17, guid, {points, "", "", ""}));
        std::string sky;
        for (uint32_t p = 0; p < pointCount; ++p)
            sky += LoadingFloat(0);
        WriteFile(hash, "vis", LoadingWords({4 * pointCount}) + sky);
        WriteFile(hash, "rsc.neo", LoadingKitFile(37, guid + LoadingWords({width, height}) + std::string(24, '\0'),
                                                  {map, "", factors, ""}));
        WriteFile(hash, "caw", LoadingKitFile(12, guid, {LoadingWords({1}), "c"}));
        WriteFile(hash, "rgb", "RTEX" + LoadingWords({uint32_t(24 + texels.size())}) + "HEAD" +
                                   LoadingWords({8, width, height}) + "BODY" + LoadingWords({uint32_t(texels.size())}) +
                                   texels);
        WriteFile(hash, "ecm", LoadingWords({1, 1, 0}));
    }
    // The mapping's entry for system n in atlas 0 (8 x 8) at (x, y).
    void Place(uint8_t n, int32_t x, int32_t y)
    {
        if (m_Mapping.m_SystemAtlases.empty())
        {
            EnlightenSystemAtlasInformation atlas;
            atlas.atlasSize = 8;
            atlas.atlasHash = Hash128(0xa7, 0, 0, 0);
            atlas.firstSystemId = 0;
            m_Mapping.m_SystemAtlases.push_back(atlas);
        }
        EnlightenSystemInformation info;
        info.atlasIndex = 0;
        info.atlasOffsetX = x;
        info.atlasOffsetY = y;
        info.inputSystemHash = GuidOf(n);
        info.radiositySystemHash = DataHash(n);
        m_Mapping.m_Systems.push_back(info);
    }
    SortedHashKeyArray Hashes(std::initializer_list<uint8_t> systems)
    {
        std::vector<Hash128> list;
        for (uint8_t n : systems)
            list.push_back(DataHash(n));
        SortedHashKeyArray keys;
        keys.Assign(list.data(), list.size());
        keys.Sort();
        return keys;
    }

    // A probe set (data hash DataHash(9), GUID GuidOf(9)) of two probes over
    // cluster 0 of system n: probe p's transfer to it is (p + 1) x (k + 1)
    // for coefficient k, no sky transfer; loaded and added at offset 0 of an
    // output of two probes.
    void AddTwoProbeSet(uint8_t n, ProbeSetOffsetMap& offsets)
    {
        const Hash128 hash = DataHash(9);
        std::string transfer = LoadingWords({2, 2, 0, 1, 2});
        for (uint32_t p = 0; p < 2; ++p)
        {
            transfer += GuidBytes(GuidOf(n)) + LoadingWords({0});
            for (uint32_t k = 0; k < 9; ++k)
                transfer += LoadingFloat(float(p + 1) * float(k + 1));
        }
        WriteFile(hash, "rpc.neo",
                  LoadingKitFile(40, GuidBytes(GuidOf(9)) + LoadingWords({2}) + std::string(172, '\0'),
                                 {transfer, "", "", "", ""}));
        WriteFile(hash, "pos", LoadingWords({2}) + std::string(32, '\0'));
        m_Runtime->ResizeProbeOutput(2);
        ProbeSetIndex index;
        index.m_Hash = hash;
        index.m_Offset = 0;
        index.m_Size = 2;
        offsets.entries.push_back(std::make_pair(hash, index));
        std::vector<Hash128> list = {hash};
        SortedHashKeyArray wanted;
        wanted.Assign(list.data(), list.size());
        wanted.Sort();
        m_Runtime->LoadProbeSetData(m_Folder, wanted, 100000);
        m_Runtime->GetDataCache().CommitNew();
        m_Runtime->UpdateProbeSets(wanted, true, offsets);
    }

    GfxDeviceNull m_Device;
    GraphicsCaps m_SavedCaps;
    TemporaryDirectory m_Temp;
    core::string m_Folder;
    EnlightenRuntimeManager* m_Runtime = nullptr;
    bool m_HadRuntime = false;
    EnlightenSceneMapping m_Mapping;
    Geo::AnsiAllocator m_Counting;
    Geo::MemoryAllocator* m_PreviousAllocator = nullptr;
};

TEST_F(GISceneLoadingTest, SystemsShareTheirAtlasAndOneOutsideItIsRefused)
{
    WriteSystem(1, 4, 2);
    WriteSystem(2, 4, 2);
    WriteSystem(3, 4, 2);
    Place(1, 0, 0);
    Place(2, 4, 2);
    Place(3, 6, 0); // 6 + 4 > 8
    SortedHashKeyArray wanted = Hashes({1, 2, 3});
    LogCapture log;
    EXPECT_GT(m_Runtime->LoadSystemData(m_Folder, wanted, 100000), 0);
    m_Runtime->UpdateSystems(wanted, true, m_Mapping);
    EXPECT_TRUE(log.Contains(LogType_Error, "Error adding Enlighten system " + std::string(Hash128ToString(DataHash(3)).c_str()) +
                                                ": Its output does not fit its atlas."));
    EXPECT_EQ(log.Count(), 1u) << (log.Count() ? log.Entries()[0].message : "");
    EXPECT_TRUE(m_Runtime->FindKitSystem(DataHash(1)));
    EXPECT_TRUE(m_Runtime->FindKitSystem(DataHash(2)));
    EXPECT_FALSE(m_Runtime->FindKitSystem(DataHash(3)));
    ASSERT_EQ(m_Runtime->GetAtlasTextures().size(), 1u);
    AtlasTextureSet* set = m_Runtime->GetAtlasTextures().begin()->second;
    EXPECT_EQ(set->refCount.load(), 4) << "two references per system";
    Texture2D* irradiance = m_Runtime->GetAtlasTexture(DataHash(1), 0);
    ASSERT_NE(irradiance, nullptr);
    EXPECT_EQ(m_Runtime->GetAtlasTexture(DataHash(2), 0), irradiance);
    Texture2D* normal = m_Runtime->GetAtlasTexture(DataHash(2), 2);
    ASSERT_NE(normal, nullptr);
    // System 2's normal texels were copied to (4, 2) of the normal texture.
    const uint8_t* pixels = normal->GetImageData()->GetImageData(0);
    const int32_t row = GetRowBytesFromWidthAndFormat(8, normal->GetTextureFormat());
    EXPECT_EQ(pixels[2 * row + 4 * 4], 0x7f);
    EXPECT_EQ(pixels[2 * row + 3 * 4], 0) << "left of the rectangle";

    // A frame solves both and uploads the set.
    m_Runtime->Update();
    EXPECT_FALSE(set->dirty[0]) << "uploaded";
    EXPECT_TRUE(set->written[0]);
    EXPECT_EQ(m_Runtime->GetOutputUpdateCount(), 1);

    // A replacing load without system 1: it leaves the kit and its data the
    // cache; its references go when the kit frees it.
    SortedHashKeyArray only2 = Hashes({2});
    m_Runtime->UpdateSystems(only2, true, m_Mapping);
    EXPECT_FALSE(m_Runtime->FindKitSystem(DataHash(1)));
    EXPECT_EQ(m_Runtime->GetDataCache().FindRadiosityData(DataHash(1)), nullptr);
    m_Runtime->Update();
    EXPECT_EQ(set->refCount.load(), 2);
    // Nothing left: the set goes the frame after its last reference.
    SortedHashKeyArray none;
    m_Runtime->UpdateSystems(none, true, m_Mapping);
    m_Runtime->Update();
    m_Runtime->Update();
    EXPECT_TRUE(m_Runtime->GetAtlasTextures().empty());
}

TEST_F(GISceneLoadingTest, MissingFilesLogBothErrorsAndTheRestLoads)
{
    WriteSystem(1, 2, 2);
    Place(1, 0, 0);
    Place(4, 2, 0); // no files
    SortedHashKeyArray wanted = Hashes({1, 4});
    LogCapture log;
    m_Runtime->LoadSystemData(m_Folder, wanted, 100000);
    const std::string hex = Hash128ToString(DataHash(4)).c_str();
    EXPECT_TRUE(log.Contains(LogType_Error, "Failed loading Enlighten system data for hash: 0x" + hex));
    m_Runtime->UpdateSystems(wanted, true, m_Mapping);
    EXPECT_TRUE(log.Contains(LogType_Error, "Error adding Enlighten system data: " + hex + ". RadiosityData is missing."));
    EXPECT_TRUE(m_Runtime->FindKitSystem(DataHash(1)));
    EXPECT_FALSE(m_Runtime->FindKitSystem(DataHash(4)));
}

uint64_t g_LoadingClock = 0;
uint64_t SteppingLoadClock()
{
    // Every reading moves the clock by 2 ms.
    g_LoadingClock += 2000000;
    return g_LoadingClock;
}

TEST_F(GISceneLoadingTest, ABudgetThatRunsOutResumesWhereItStopped)
{
    for (uint8_t n = 1; n <= 3; ++n)
        WriteSystem(n, 2, 2);
    SortedHashKeyArray wanted = Hashes({1, 2, 3});
    EnlightenRuntimeManager::SetLoadClock(&SteppingLoadClock);
    // Start, then one reading per system: 2 ms each after the start.
    EXPECT_EQ(m_Runtime->LoadSystemData(m_Folder, wanted, 3), -1) << "out after the second system";
    EXPECT_EQ(m_Runtime->GetDataCache().GetRadiosityDataCount(), 2u);
    const int32_t left = m_Runtime->LoadSystemData(m_Folder, wanted, 10);
    EXPECT_EQ(m_Runtime->GetDataCache().GetRadiosityDataCount(), 3u) << "only the third was read";
    EXPECT_EQ(left, 6) << "10 ms less the one reading after the start and the final one";
}

// Dirty systems are re-rendered in key order within the budget (tested after
// each): one the cache does not hold is dropped silently, a loaded one whose
// meta pass cannot render (the null device) is dropped with the pass's error;
// neither reaches the pending list, and a budget of 1 ms stops after the
// first with the rest left for the next frame.
TEST_F(GISceneLoadingTest, DirtySystemsAreRebuiltWithinTheBudgetAndFailuresDropped)
{
    WriteSystem(1, 2, 2);
    Place(1, 0, 0);
    SortedHashKeyArray wanted = Hashes({1});
    m_Runtime->LoadSystemData(m_Folder, wanted, 100000);
    m_Runtime->UpdateSystems(wanted, true, m_Mapping);
    SortedHashVector& dirty = m_Runtime->GetDirtySystems();
    SortedHashVector& pending = m_Runtime->GetPendingAlbedoSystems();
    ASSERT_TRUE(dirty.Contains(GuidOf(1))) << "a new system starts dirty";
    pending.Clear();
    const Hash128 unknown(0x01, 0, 0, 0);
    dirty.Insert(unknown);

    EnlightenRuntimeManager::SetLoadClock(&SteppingLoadClock);
    LogCapture log;
    EXPECT_FALSE(m_Runtime->ProcessDirtySystems(1, m_Mapping));
    EXPECT_EQ(int(dirty.size()), 1);
    EXPECT_EQ(log.Count(), 0u) << "the unknown system goes first, silently";
    EXPECT_TRUE(m_Runtime->ProcessDirtySystems(1, m_Mapping));
    EXPECT_EQ(int(dirty.size()), 0);
    EXPECT_EQ(log.Count(LogType_Error, "Error: Global Illumination requires a graphics device to render albedo."), 1u);
    EXPECT_EQ(int(pending.size()), 0);
    EXPECT_TRUE(m_Runtime->ProcessDirtySystems(1, m_Mapping)) << "nothing left";
}

// Albedo is applied once a frame per system: one that fails is logged once,
// passed over so that the others go on, and dropped after three frames.
TEST_F(GISceneLoadingTest, AFailingAlbedoApplicationNeitherFloodsNorStarves)
{
    WriteSystem(1, 2, 2);
    Place(1, 0, 0);
    SortedHashKeyArray wanted = Hashes({1});
    m_Runtime->LoadSystemData(m_Folder, wanted, 100000);
    m_Runtime->UpdateSystems(wanted, true, m_Mapping);
    ASSERT_TRUE(m_Runtime->FindKitSystem(DataHash(1)));
    SortedHashVector& pending = m_Runtime->GetPendingAlbedoSystems();
    const Hash128 unknownA(0x01, 0, 0, 0), unknownB(0xff, 0, 0, 0);
    pending.Insert(unknownA);
    pending.Insert(GuidOf(1));
    pending.Insert(unknownB);
    LogCapture log;
    const int expectedPending[3] = {2, 2, 0};
    for (int frame = 0; frame < 3; ++frame)
    {
        m_Runtime->Update();
        EXPECT_EQ(int(pending.size()), expectedPending[frame]) << "frame " << frame + 1;
        EXPECT_FALSE(pending.Contains(GuidOf(1))) << "applied in the first frame";
    }
    EXPECT_EQ(log.Count(LogType_Error, "Failed to issue albedo update."), 2u) << "once per failing system";
    EXPECT_EQ(log.Count(LogType_Error, "Failed to apply albedo. SystemCoreData 00000000000000000000000000000000 not found."),
              6u)
        << "one attempt per system and frame";
    EXPECT_EQ(m_Runtime->GetAlbedoUpdateCount(), 3);
    // The applied buffers reached the kit's system.
    m_Runtime->GetUpdateManager()->Flush();
    const RadiosityData* data = m_Runtime->GetDataCache().FindRadiosityData(DataHash(1));
    ASSERT_NE(data, nullptr);
    const Enlighten::BaseSystem* system =
        m_Runtime->GetUpdateManager()->FindSystem(Geo::GeoGuid{GuidOf(1).hashData.u64[0], GuidOf(1).hashData.u64[1]});
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetAlbedoData().albedoBuffer, data->albedoBuffer);
    EXPECT_EQ(system->GetAlbedoData().emissiveBuffer, data->emissiveBuffer);
}

// A fast emission change linearises the colour, keeps its alpha, and after
// the albedo is applied the solver gathers it: factor 0.5 x 0.2140411.
TEST_F(GISceneLoadingTest, AFastEmissionChangeReachesTheSolverLinearised)
{
    WriteSystem(1, 2, 2);
    Place(1, 0, 0);
    SortedHashKeyArray wanted = Hashes({1});
    m_Runtime->LoadSystemData(m_Folder, wanted, 100000);
    m_Runtime->UpdateSystems(wanted, true, m_Mapping);
    RadiosityData* data = m_Runtime->GetDataCache().FindRadiosityData(DataHash(1));
    ASSERT_NE(data, nullptr);
    const Hash128 anyInstance(~0u, ~0u, ~0u, ~0u);
    EXPECT_FALSE(FastEmissiveUpdate(anyInstance, nullptr, ColorRGBAf(1, 1, 1, 1)));
    ASSERT_TRUE(FastEmissiveUpdate(anyInstance, data, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f)));
    const float* cluster = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(data->emissiveBuffer) + 16);
    EXPECT_NEAR(cluster[0], 0.2140411f, 1e-6f);
    EXPECT_NEAR(cluster[2], 0.2140411f, 1e-6f);
    EXPECT_EQ(cluster[3], 0.5f) << "alpha kept";
    ASSERT_TRUE(FastEmissiveUpdate(anyInstance, data, ColorRGBAf(2.0f, 1.0f, 1.0f, 1.0f)));
    EXPECT_NEAR(cluster[0], std::pow(2.0f, 2.2f), 1e-5f);

    ASSERT_TRUE(FastEmissiveUpdate(anyInstance, data, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f)));
    m_Runtime->GetPendingAlbedoSystems().Insert(GuidOf(1));
    m_Runtime->Update();
    Texture2D* irradiance = m_Runtime->GetAtlasTexture(DataHash(1), 0);
    ASSERT_NE(irradiance, nullptr);
    const ColorRGBAf texel = DecodePixelRGBAf(irradiance->GetImageData()->GetImageData(0), irradiance->GetTextureFormat());
    EXPECT_NEAR(texel.g, 0.5f * 0.2140411f, 0.001f);
}

// The input workspace's points for the debug view: 10 points make a 3 x 4
// texture whose first 10 texels are their lit colours and the other 2 zero;
// 16 make 4 x 5.
TEST_F(GISceneLoadingTest, InputWorkspacePointsShowTheirLitColours)
{
    WriteSystem(1, 2, 2, 10);
    WriteSystem(2, 2, 2, 16);
    Place(1, 0, 0);
    Place(2, 2, 0);
    SortedHashKeyArray wanted = Hashes({1, 2});
    m_Runtime->LoadSystemData(m_Folder, wanted, 100000);
    m_Runtime->UpdateSystems(wanted, true, m_Mapping);
    ASSERT_TRUE(m_Runtime->FindKitSystem(DataHash(1)));
    // A light straight down, half strength in red: every point is lit 0.5.
    Enlighten::DirectionalLight light;
    light.color[0] = 0.5f;
    light.direction[2] = -1.0f;
    IssueLightUpdate(m_Runtime->GetUpdateManager()->GetWorker(), light, Geo::GeoGuid{3, 3}, 0, 1, 1, 1);
    m_Runtime->GetUpdateManager()->Update();

    int32_t width = 0, height = 0;
    ASSERT_TRUE(m_Runtime->GetSystemTextureSize(GuidOf(1), 7, width, height));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 4);
    ASSERT_TRUE(m_Runtime->GetSystemTextureSize(GuidOf(2), 7, width, height));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 5);
    ASSERT_TRUE(m_Runtime->GetSystemTextureSize(GuidOf(1), 3, width, height));
    EXPECT_EQ(width, 2) << "the output size";
    EXPECT_FALSE(m_Runtime->GetSystemTextureSize(GuidOf(1), 5, width, height)) << "a baked kind";
    EXPECT_FALSE(m_Runtime->GetSystemTextureSize(Hash128(9, 9, 9, 9), 7, width, height)) << "an unknown system";

    std::vector<ColorRGBA32> texels(12, ColorRGBA32(7, 7, 7, 7));
    ASSERT_TRUE(m_Runtime->CopySystemTexels(GuidOf(1), 7, texels.data(), 12));
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(texels[size_t(i)].r, 128) << "point " << i;
        EXPECT_EQ(texels[size_t(i)].g, 0);
        EXPECT_EQ(texels[size_t(i)].a, 255);
    }
    EXPECT_EQ(texels[10].r, 0);
    EXPECT_EQ(texels[11].a, 0);
    std::vector<EnlightenRuntimeManager::DebugPoint> points;
    ASSERT_TRUE(m_Runtime->GetInputWorkspaceDebugPoints(GuidOf(2), points));
    ASSERT_EQ(points.size(), 16u);
    EXPECT_EQ(points[15].position[0], 15.0f);
    EXPECT_EQ(points[15].packed, 0x1000000u);
}

// The solver on the kit's worker and "EnlightenWorker" threads while the main
// thread runs frames: uploads read the atlas images only while no pass
// writes them (run under ThreadSanitizer).
TEST_F(GISceneLoadingTest, FramesUploadWhileTheWorkerThreadsSolve)
{
    m_Runtime->SetWorkerThreadEnabled(true);
    m_Runtime->SetProcessorCount(4);
    m_Runtime->CreateUpdateManager();
    for (uint8_t n = 1; n <= 3; ++n)
    {
        WriteSystem(n, 2, 2, 4);
        Place(n, 2 * (n - 1), 0);
    }
    SortedHashKeyArray wanted = Hashes({1, 2, 3});
    m_Runtime->LoadSystemData(m_Folder, wanted, 100000);
    m_Runtime->UpdateSystems(wanted, true, m_Mapping);
    ASSERT_TRUE(m_Runtime->FindKitSystem(DataHash(3)));
    for (int frame = 0; frame < 40; ++frame)
    {
        // A changing emission keeps every pass writing texels.
        const float level = 0.1f * float(frame % 5);
        ASSERT_TRUE(m_Runtime->UpdateSystemEmission(DataHash(2), GuidOf(2), Hash128(~0u, ~0u, ~0u, ~0u),
                                                    ColorRGBAf(level, level, level, 1)));
        m_Runtime->Update();
    }
    m_Runtime->GetUpdateManager()->Flush();
    EXPECT_GT(m_Runtime->GetUpdateManager()->GetWorker().passesRun.load(), 0);
    EXPECT_GT(m_Runtime->GetOutputUpdateCount(), 0);
}

// The light probes' realtime coefficients come from the frame step, which
// copies what the probe sets solved while no pass runs: renderers read them
// between frames while the worker threads solve the next pass (run under
// ThreadSanitizer), and inline passes show at the end of their own frame.
TEST_F(GISceneLoadingTest, ProbeCoefficientsReachTheProbesOnlyBetweenPasses)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "solver threads" : "inline passes");
        m_Runtime->SetWorkerThreadEnabled(threaded);
        m_Runtime->SetProcessorCount(4);
        m_Runtime->CreateUpdateManager();
        WriteSystem(2, 2, 2, 4);
        if (m_Mapping.m_Systems.empty())
            Place(2, 0, 0);
        SortedHashKeyArray wanted = Hashes({2});
        m_Runtime->LoadSystemData(m_Folder, wanted, 100000);
        m_Runtime->UpdateSystems(wanted, true, m_Mapping);
        ProbeSetOffsetMap offsets;
        AddTwoProbeSet(2, offsets);
        ASSERT_TRUE(m_Runtime->FindKitProbeSet(DataHash(9)));
        const dynamic_array<SphericalHarmonicsL2>& published = m_Runtime->GetProbeOutput();
        ASSERT_EQ(published.size(), 2u);
        const float* coefficients = reinterpret_cast<const float*>(published.data());
        float seen = 0.0f;
        for (int frame = 0; frame < 30; ++frame)
        {
            const float level = 0.1f * float(1 + frame % 5);
            ASSERT_TRUE(m_Runtime->UpdateSystemEmission(DataHash(2), GuidOf(2), Hash128(~0u, ~0u, ~0u, ~0u),
                                                        ColorRGBAf(level, level, level, 1)));
            m_Runtime->Update();
            // What a renderer reads between two frames.
            for (int i = 0; i < 54; ++i)
                seen += coefficients[i];
        }
        EXPECT_GT(seen, 0.0f) << "solved coefficients were published";
        // No pass runs now: one more frame publishes the last one, and the
        // probes show the transfer times the cluster's radiance.
        m_Runtime->GetUpdateManager()->Flush();
        const auto* system = dynamic_cast<const Enlighten::CpuSystem*>(
            m_Runtime->GetUpdateManager()->FindSystem(Geo::GeoGuid{GuidOf(2).hashData.u64[0], GuidOf(2).hashData.u64[1]}));
        ASSERT_NE(system, nullptr);
        float radiance[3];
        std::memcpy(radiance, system->GetClusterRadiance(0), sizeof(radiance));
        if (threaded)
            m_Runtime->Update();
        for (int p = 0; p < 2; ++p)
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 9; ++k)
                    EXPECT_FLOAT_EQ(coefficients[p * 27 + c * 9 + k], float(p + 1) * float(k + 1) * radiance[c])
                        << "probe " << p << " channel " << c << " coefficient " << k;
        EXPECT_GT(radiance[0], 0.0f);
        m_Runtime->GetUpdateManager()->Flush();
        m_Runtime->RemoveAllSystemsAndProbeSets(true);
    }
}

// With the scene's lightmap settings current: their GI settings steer the
// frames, and loads bring the kit in line with their mapping.
class GISceneSettingsTest : public GISceneLoadingTest
{
protected:
    void SetUp() override
    {
        GISceneLoadingTest::SetUp();
        m_Render = static_cast<RenderSettings*>(
            Object::Produce(TypeOf<RenderSettings>(), TypeOf<RenderSettings>(), 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(SetGameManager(kRenderSettings, m_Render));
        m_Settings = static_cast<LightmapSettings*>(Object::Produce(
            TypeOf<LightmapSettings>(), TypeOf<LightmapSettings>(), 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(SetGameManager(kLightmapSettings, m_Settings));
    }
    void TearDown() override
    {
        GISceneLoadingTest::TearDown(); // the runtime goes first
        SetGameManager(kLightmapSettings, nullptr);
        DestroySingleObject(m_Settings);
        SetGameManager(kRenderSettings, nullptr);
        DestroySingleObject(m_Render);
    }
    GISettings& Settings() { return m_Settings->GetGISettingsForWriting(); }

    RenderSettings* m_Render = nullptr;
    LightmapSettings* m_Settings = nullptr;
};

TEST_F(GISceneSettingsTest, FramesSendWhatTheGISettingsChanged)
{
    EnlightenRuntimeManager& runtime = *m_Runtime;
    runtime.Update(); // the settings' directional mode: recreated for it
    HLRTManager* manager = runtime.GetUpdateManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetProperties().m_SolveType, 1);
    ASSERT_TRUE(runtime.GetEnvironmentKey().IsValid()) << "a realtime environment";
    struct Frame
    {
        const char* what;
        float bounceScale;
        uint32_t environmentMode;
        bool realtime;
        int properties, removals, passes;
    };
    const int removalsAtStart = manager->GetSentCounts().environmentRemovals;
    const Frame frames[] = {
        {"the bounce scale changed: the settings sent once", 0.5f, 0, true, 2, 0, 2},
        {"nothing changed", 0.5f, 0, true, 2, 0, 3},
        {"the ambient baked: the environment removed once", 0.5f, 1, true, 2, 1, 4},
        {"and not again", 0.5f, 1, true, 2, 1, 5},
        {"realtime lightmaps off: nothing sent, nothing solved", 2.0f, 0, false, 2, 1, 5},
    };
    for (const Frame& f : frames)
    {
        Settings().m_BounceScale = f.bounceScale;
        Settings().m_EnvironmentLightingMode = f.environmentMode;
        Settings().m_EnableRealtimeLightmaps = f.realtime;
        runtime.Update();
        ASSERT_EQ(runtime.GetUpdateManager(), manager) << f.what;
        EXPECT_EQ(manager->GetSentCounts().workerProperties, f.properties) << f.what;
        EXPECT_EQ(manager->GetSentCounts().environmentRemovals - removalsAtStart, f.removals) << f.what;
        EXPECT_EQ(manager->GetWorker().passesRun.load(), f.passes) << f.what;
    }
    EXPECT_EQ(runtime.GetWorkerProperties().m_BounceScale, 0.5f);
}

TEST_F(GISceneSettingsTest, LoadsReplaceOrAddToTheKitsSystems)
{
    WriteSystem(1, 2, 2);
    WriteSystem(2, 2, 2);
    Place(1, 0, 0);
    EnlightenSceneMapping& mapping = m_Settings->GetEnlightenSceneMappingForWriting();
    mapping = m_Mapping;
    mapping.AddSceneRange(1, 0, 1, 0, 0);
    LogCapture log;
    m_Runtime->LoadGIData(1, false, m_Folder);
    EXPECT_TRUE(m_Runtime->FindKitSystem(DataHash(1)));

    // An additive load of scene 2 adds its system and keeps scene 1's.
    Place(2, 2, 0);
    mapping.m_Systems.push_back(m_Mapping.m_Systems.back());
    mapping.AddSceneRange(2, 1, 1, 0, 0);
    m_Runtime->LoadGIData(2, true, m_Folder);
    EXPECT_TRUE(m_Runtime->FindKitSystem(DataHash(1)));
    EXPECT_TRUE(m_Runtime->FindKitSystem(DataHash(2)));
    EXPECT_EQ(log.Count(), 0u) << (log.Count() ? log.Entries()[0].message : "");

    // A replacing load of a scene without GI removes everything and unloads
    // the data.
    mapping = EnlightenSceneMapping();
    m_Runtime->LoadGIData(3, false, m_Folder);
    EXPECT_FALSE(m_Runtime->FindKitSystem(DataHash(1)));
    EXPECT_FALSE(m_Runtime->FindKitSystem(DataHash(2)));
    EXPECT_EQ(m_Runtime->GetDataCache().GetRadiosityDataCount(), 0u);
    m_Runtime->Update();
    m_Runtime->Update();
    EXPECT_TRUE(m_Runtime->GetAtlasTextures().empty()) << "the textures go in the next frames";

    // An atlas whose first system is not loaded is published black, with
    // its warning.
    mapping = m_Mapping;
    m_Runtime->PublishDynamicLightmaps();
    EXPECT_TRUE(log.Contains(LogType_Warning, "GI output for inputsystem: " +
                                                  std::string(Hash128ToString(GuidOf(1)).c_str()) + " (" +
                                                  std::string(Hash128ToString(DataHash(1)).c_str()) + ") is missing."));
}

// A bundle that holds "Assets/Levels/Level1.dorod" in archive CAB-1.
bool GIFolderTestBundleFinder(const core::string& nameOrPath, BundleSceneInfo& info)
{
    if (nameOrPath != core::string("Assets/Levels/Level1.dorod"))
        return false;
    info.scenePath = nameOrPath;
    info.sceneFile = "archive:/CAB-1/BuildPlayer-Level1";
    return true;
}

TEST(GISceneDataFolder, ComesFromTheSceneOrTheBundleThatHoldsIt)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    struct Case
    {
        const char* path;
        bool bundles;
        const char* folder;
    };
    const Case cases[] = {
        {"Assets/Levels/Level1.dorod", false, "Assets/Levels/GI/Level1"},
        {"Assets/Levels/Level1.dorod", true, "archive:/CAB-1/GI/BuildPlayer-Level1"},
        // A scene no bundle holds keeps its own path.
        {"Assets/Other/Level2.dorod", true, "Assets/Other/GI/Level2"},
    };
    for (const Case& c : cases)
    {
        SetFindSceneInBundlesFunction(c.bundles ? &GIFolderTestBundleFinder : nullptr);
        Scene* scene = Scene::Create(kMemSceneManager, c.path, "", GUID(), -1);
        ASSERT_NE(scene, nullptr);
        scenes.AddLoadingScene(scene);
        EXPECT_EQ(std::string(EnlightenRuntimeManager::GetSceneGIDataFolder(scene->GetHandle()).c_str()), c.folder)
            << c.path << (c.bundles ? " with bundles" : "");
        scenes.AbandonLoadingScene(scene);
        scene->Release();
    }
    SetFindSceneInBundlesFunction(nullptr);
    EXPECT_TRUE(EnlightenRuntimeManager::GetSceneGIDataFolder(123456).empty());
}
} // namespace
