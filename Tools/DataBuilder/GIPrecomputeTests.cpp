// The builder's GI precompute on two unit quads: form factors against the
// closed form of a point facing a parallel rectangle, sky visibility, what
// occludes and what does not count, the files read back through the
// runtime's loaders and cache, and the bytes repeating.
#include "Tools/DataBuilder/GIPrecompute.h"

#include "Platform/RealtimeGI/GeoMaterialData.h"
#include "Platform/RealtimeGI/GeoUpdateManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/GI/Enlighten/GIDataCache.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Hash128.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sys/wait.h>

namespace
{
// A unit quad in the plane z = height, second UVs = (x, y), facing +z or -z.
GIPrecomputeRenderer GIQuad(const char* system, float height, float facing, uint8_t id)
{
    GIPrecomputeRenderer quad;
    quad.system = system;
    quad.texelsPerUnit = 4.0f; // a 4 x 4 chart
    quad.positions = {0, 0, height, 1, 0, height, 1, 1, height, 0, 1, height};
    quad.normals = {0, 0, facing, 0, 0, facing, 0, 0, facing, 0, 0, facing};
    quad.uv2 = {0, 0, 1, 0, 1, 1, 0, 1};
    quad.triangles = {0, 1, 2, 0, 2, 3};
    quad.instanceHash = Hash128(0x1d, id, 0, 0);
    return quad;
}

// The form factor from a point to the corner-aligned rectangle X x Y (in
// units of the distance) in a parallel plane, the corner above the point.
double CornerFormFactor(double X, double Y)
{
    const double a = std::sqrt(1 + X * X), b = std::sqrt(1 + Y * Y);
    return (X / a * std::atan(Y / a) + Y / b * std::atan(X / b)) / (2 * M_PI);
}

// From the point (px, py) of the plane z = 0 to the unit square at z = d.
double SquareFormFactor(double px, double py, double d)
{
    double sum = 0;
    for (double w : {px, 1 - px})
        for (double h : {py, 1 - py})
            sum += CornerFormFactor(w / d, h / d);
    return sum;
}

GIPrecomputeResult Precompute(const GIPrecomputeInput& input)
{
    GIPrecomputeResult result;
    std::string error;
    EXPECT_TRUE(PrecomputeGI(input, result, error)) << error;
    return result;
}
} // namespace

// Rays from the lower quad's points: what the upper quad adds to the form
// factors, and the sky the rest sees.
TEST(GIPrecompute, FormFactorsAndSkyOfTwoQuads)
{
    struct Case
    {
        const char* name;
        const char* upperSystem;
        float upperFacing;
        bool upperPresent;
        bool factorsExpected;
    };
    const Case cases[] = {
        {"facing, same system", "room", -1.0f, true, true},
        {"facing, another system: occludes only", "upper", -1.0f, true, false},
        {"turned away: occludes only", "room", 1.0f, true, false},
        {"open quad", "room", -1.0f, false, false},
    };
    const double d = 1.0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GIPrecomputeInput input;
        input.renderers.push_back(GIQuad("room", 0.0f, 1.0f, 1));
        if (c.upperPresent)
            input.renderers.push_back(GIQuad(c.upperSystem, float(d), c.upperFacing, 2));
        const GIPrecomputeResult result = Precompute(input);
        ASSERT_FALSE(result.systems.empty());
        const GIPrecomputeSystem& room = result.systems[0];
        ASSERT_EQ(room.name, "room");
        const bool shared = c.upperPresent && std::string(c.upperSystem) == "room";
        EXPECT_EQ(room.width, shared ? 8u : 4u);
        EXPECT_EQ(room.height, 4u);
        // The lower quad's 16 texels are points 0..15, row by row.
        for (int ty = 0; ty < 4; ++ty)
            for (int tx = 0; tx < 4; ++tx)
            {
                const int point = room.texelPoints[size_t(ty) * room.width + size_t(tx)];
                ASSERT_GE(point, 0);
                const double px = (tx + 0.5) / 4, py = (ty + 0.5) / 4;
                const double oracle = c.upperPresent ? SquareFormFactor(px, py, d) : 0.0;
                double toUpper = 0;
                for (uint32_t f = room.factorOffsets[size_t(point)]; f < room.factorOffsets[size_t(point) + 1]; ++f)
                {
                    EXPECT_GE(room.factorClusters[f], 4u) << "a flat quad sees none of itself";
                    toUpper += room.factors[f];
                }
                EXPECT_NEAR(toUpper, c.factorsExpected ? oracle : 0.0, 0.015) << "texel " << tx << ", " << ty;
                EXPECT_NEAR(room.sky[size_t(point)], 1.0 - oracle, 0.015) << "texel " << tx << ", " << ty;
                if (c.factorsExpected)
                {
                    EXPECT_FLOAT_EQ(float(toUpper + room.sky[size_t(point)]), 1.0f);
                }
                // Blocks of 2 x 2 texels are the clusters.
                EXPECT_EQ(room.pointClusters[size_t(point)], uint32_t((ty / 2) * 2 + tx / 2));
            }
        if (!c.upperPresent)
        {
            EXPECT_TRUE(room.factors.empty());
        }
    }
    // The centre of the square at distance 1, by hand: 4 x F(0.5, 0.5).
    EXPECT_NEAR(SquareFormFactor(0.5, 0.5, 1.0), 0.23945, 1e-4);
}

// A probe half a unit above the centre of a unit quad sees it as one face of
// a cube around it: 1/6 of the sphere. Each ray adds a directional light of
// 4/512, so a whole sphere sums to 16/17 in coefficient 0 (the engine's
// windowed lobe, 16pi/17, times Y0 squared times 4).
TEST(GIPrecompute, ProbeTransferSplitsTheSphereBetweenSurfaceAndSky)
{
    GIPrecomputeInput input;
    input.renderers.push_back(GIQuad("room", 0.0f, 1.0f, 1));
    input.probePositions = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f};
    const GIPrecomputeResult result = Precompute(input);
    ASSERT_TRUE(result.hasProbeSet);
    const GIPrecomputeProbeSet& set = result.probeSet;
    ASSERT_EQ(set.transfers.size(), 2u);
    const double whole = 16.0 / 17.0;
    double seen = 0, up = 0;
    for (const GIPrecomputeProbeTransfer& t : set.transfers[0])
    {
        EXPECT_EQ(t.system, 0);
        EXPECT_LT(t.cluster, 4u);
        seen += t.transfer[0];
        up += t.transfer[2]; // the z term: the quad lies below
    }
    EXPECT_NEAR(seen, whole / 6, 0.01);
    EXPECT_NEAR(set.sky[0], whole * 5 / 6, 0.01);
    EXPECT_NEAR(seen + set.sky[0], whole, 1e-4);
    EXPECT_LT(up, 0.0);
    // Below the quad it sees its back: all sky but the quad's occlusion.
    EXPECT_TRUE(set.transfers[1].empty());
    EXPECT_NEAR(set.sky[9], whole * 5 / 6, 0.01);

    GIPrecomputeInput noProbes;
    noProbes.renderers = input.renderers;
    EXPECT_FALSE(Precompute(noProbes).hasProbeSet);
}

TEST(GIPrecompute, PlacementInSystemAndAtlas)
{
    GIPrecomputeInput input;
    input.renderers.push_back(GIQuad("b", 0.0f, 1.0f, 1));
    input.renderers.push_back(GIQuad("a", 0.0f, 1.0f, 2));
    input.renderers.push_back(GIQuad("b", 3.0f, 1.0f, 3));
    const GIPrecomputeResult result = Precompute(input);
    ASSERT_EQ(result.systems.size(), 2u);
    // Name order: "a" (4 x 4) at the atlas corner, then "b" (8 x 4) beside it.
    EXPECT_EQ(result.systems[0].name, "a");
    EXPECT_EQ(result.systems[1].renderers, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(result.atlasSize, 32);
    EXPECT_EQ(result.systems[1].atlasX, 4);
    EXPECT_EQ(result.systems[1].atlasY, 0);
    const GIPrecomputeRendererPlacement& second = result.renderers[2];
    EXPECT_EQ(second.systemIndex, 1);
    const float inSystem[4] = {0.5f, 1.0f, 0.5f, 0.0f};
    const float inAtlas[4] = {4.0f / 32, 4.0f / 32, 8.0f / 32, 0.0f};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(second.scaleOffsetInSystem[k], inSystem[k]) << k;
        EXPECT_FLOAT_EQ(second.scaleOffsetInAtlas[k], inAtlas[k]) << k;
    }
}

TEST(GIPrecompute, SameInputsGiveTheSameBytesAndAMoveChangesTheHashes)
{
    GIPrecomputeInput input;
    input.renderers.push_back(GIQuad("room", 0.0f, 1.0f, 1));
    input.renderers.push_back(GIQuad("room", 1.0f, -1.0f, 2));
    const GIPrecomputeResult first = Precompute(input);
    const GIPrecomputeResult second = Precompute(input);
    ASSERT_EQ(first.systems.size(), 1u);
    ASSERT_EQ(second.systems.size(), 1u);
    EXPECT_EQ(first.systems[0].radiosityHash, second.systems[0].radiosityHash);
    EXPECT_EQ(first.atlasHash, second.atlasHash);
    ASSERT_EQ(first.systems[0].files.size(), second.systems[0].files.size());
    for (size_t f = 0; f < first.systems[0].files.size(); ++f)
        EXPECT_EQ(first.systems[0].files[f].bytes, second.systems[0].files[f].bytes) << first.systems[0].files[f].extension;

    input.renderers[1].positions[2] = 1.5f;
    const GIPrecomputeResult moved = Precompute(input);
    EXPECT_FALSE(moved.systems[0].inputHash == first.systems[0].inputHash);
    EXPECT_FALSE(moved.systems[0].radiosityHash == first.systems[0].radiosityHash);
}

TEST(GIPrecompute, RefusesInputThatDoesNotFit)
{
    struct Case
    {
        const char* name;
        void (*spoil)(GIPrecomputeInput&);
        const char* message;
    };
    const Case cases[] = {
        {"index past the vertices", [](GIPrecomputeInput& in) { in.renderers[0].triangles[2] = 4; }, "outside the vertices"},
        {"uv list short", [](GIPrecomputeInput& in) { in.renderers[0].uv2.pop_back(); }, "do not fit together"},
        {"density 0", [](GIPrecomputeInput& in) { in.renderers[0].texelsPerUnit = 0.0f; }, "giTexelsPerUnit"},
        {"density NaN", [](GIPrecomputeInput& in) { in.renderers[0].texelsPerUnit = std::nanf(""); }, "giTexelsPerUnit"},
        {"occluder cut", [](GIPrecomputeInput& in) { in.occluders.assign(8, 0.0f); }, "whole triangles"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GIPrecomputeInput input;
        input.renderers.push_back(GIQuad("room", 0.0f, 1.0f, 1));
        c.spoil(input);
        GIPrecomputeResult result;
        std::string error;
        EXPECT_FALSE(PrecomputeGI(input, result, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// The files as the builder writes them read back through the runtime's
// loaders into a cache record, and the solver takes the points.
TEST(GIPrecompute, FilesLoadThroughTheRuntime)
{
    StartEngineClassesForTests();
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
    GIPrecomputeInput input;
    input.renderers.push_back(GIQuad("room", 0.0f, 1.0f, 1));
    input.renderers.push_back(GIQuad("room", 1.0f, -1.0f, 2));
    input.probePositions = {0.5f, 0.5f, 0.5f};
    const GIPrecomputeResult result = Precompute(input);
    ASSERT_EQ(result.systems.size(), 1u);
    ASSERT_TRUE(result.hasProbeSet);
    const GIPrecomputeSystem& system = result.systems[0];

    TemporaryDirectory temp;
    const std::string folder = temp / "GI";
    for (const GIPrecomputeFile& file : system.files)
    {
        const std::string path =
            folder + "/" + MakeGIDataRelativePath(system.radiosityHash, file.extension.c_str()).c_str();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << file.bytes;
    }
    for (const GIPrecomputeFile& file : result.probeSet.files)
    {
        const std::string path =
            folder + "/" + MakeGIDataRelativePath(result.probeSet.hash, file.extension.c_str()).c_str();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << file.bytes;
    }
    LogCapture log;
    GIDataCache cache;
    const core::string where(folder.c_str());
    EXPECT_TRUE(cache.LoadProbeSet(where, result.probeSet.hash));
    ProbeSetData* probes = cache.FindProbeSetData(result.probeSet.hash);
    ASSERT_NE(probes, nullptr);
    ASSERT_NE(probes->probeSetCore, nullptr);
    const Geo::GeoGuid probeGuid = probes->probeSetCore->GetGuid();
    EXPECT_EQ(std::memcmp(&probeGuid, result.probeSet.guid.hashData.bytes, 16), 0);
    ASSERT_NE(probes->positions, nullptr);
    EXPECT_EQ(probes->positions->positions.size(), 1u);
    cache.UnloadProbeSet(result.probeSet.hash);
    EXPECT_TRUE(cache.LoadSystemInputWorkspace(where, system.radiosityHash));
    EXPECT_TRUE(cache.LoadSystemVisibility(where, system.radiosityHash));
    EXPECT_TRUE(cache.LoadSystemCore(where, system.radiosityHash));
    EXPECT_TRUE(cache.LoadSystemMaterialData(where, system.radiosityHash));
    EXPECT_EQ(log.Count(), 0u);
    RadiosityData* data = cache.FindRadiosityData(system.radiosityHash);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->systemCore, nullptr);
    ASSERT_NE(data->rgbxTexture, nullptr);
    ASSERT_NE(data->chartIndexMap, nullptr);
    const Geo::GeoGuid guid = data->systemCore->GetGuid();
    EXPECT_EQ(std::memcmp(&guid, system.inputHash.hashData.bytes, 16), 0);
    int32_t width = 0, height = 0;
    EXPECT_TRUE(data->GetAlbedoTextureSize(width, height));
    EXPECT_EQ(width, 4); // one albedo texel a cluster
    EXPECT_EQ(height, 2);
    EXPECT_EQ(data->rgbxTexture->GetWidth(), 8u);
    EXPECT_EQ(data->chartIndexMap->width, 8);
    EXPECT_EQ(data->chartIndexMap->values[5], 1) << "texel 5 of row 0 lies on the second quad";
    // 8 clusters of 32 bytes and the buffers the solver's material side sizes.
    EXPECT_GT(Enlighten::CalcDynamicMaterialWorkspaceSize(data->materialData), 0);
    EXPECT_GT(Enlighten::CalcAlbedoBufferSize(data->inputWorkspace), 0);
    Enlighten::CpuSystem solverSystem(0);
    EXPECT_TRUE(solverSystem.Init(data->inputWorkspace, data->visibilityData));
    EXPECT_EQ(solverSystem.GetPointCount(), 32);
    EXPECT_EQ(solverSystem.GetClusterCount(), 8);
    EXPECT_EQ(log.Count(), 0u);
    cache.UnloadSystem(system.radiosityHash);
}

namespace
{
// Every file under folder, by its path relative to it, with its bytes.
std::map<std::string, std::string> ReadTree(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
        {
            std::ifstream in(entry.path(), std::ios::binary);
            files[std::filesystem::relative(entry.path(), folder).string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    return files;
}
} // namespace

// The lighting sample's scene "GI" built twice: the same bytes, and its
// systems load through the runtime's cache without a message.
TEST(GIPrecompute, SampleSceneBuildsTheSameBytesAndLoads)
{
    StartEngineClassesForTests();
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
    TemporaryDirectory temp;
    for (const char* run : {"first", "second"})
    {
        const std::string command = std::string("'") + DOROD_DATABUILDER_TOOL + "' '" + DOROD_LIGHTING_DESCRIPTION +
                                    "' '" + (temp / run) + "/Data' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    const std::map<std::string, std::string> first = ReadTree(temp / "first/Data");
    const std::map<std::string, std::string> second = ReadTree(temp / "second/Data");
    EXPECT_EQ(first, second);
    const std::string giFolder = temp / "first/Data/Assets/Scenes/GI/GI";
    std::vector<Hash128> systems;
    for (const auto& [path, bytes] : ReadTree(giFolder))
    {
        const std::string name = std::filesystem::path(path).filename().string();
        if (name.size() != 32 + 8 || name.substr(32) != ".rsc.neo")
            continue;
        Hash128 hash;
        for (int i = 0; i < 16; ++i)
            hash.hashData.bytes[i] = uint8_t(std::stoul(name.substr(size_t(i) * 2, 2), nullptr, 16));
        systems.push_back(hash);
    }
    ASSERT_EQ(systems.size(), 1u) << "one system, \"Room\"";
    LogCapture log;
    GIDataCache cache;
    const core::string where(giFolder.c_str());
    EXPECT_TRUE(cache.LoadSystemInputWorkspace(where, systems[0]));
    EXPECT_TRUE(cache.LoadSystemVisibility(where, systems[0]));
    EXPECT_TRUE(cache.LoadSystemCore(where, systems[0]));
    EXPECT_TRUE(cache.LoadSystemMaterialData(where, systems[0]));
    EXPECT_EQ(log.Count(), 0u);
    RadiosityData* data = cache.FindRadiosityData(systems[0]);
    ASSERT_NE(data, nullptr);
    Enlighten::CpuSystem solverSystem(0);
    EXPECT_TRUE(solverSystem.Init(data->inputWorkspace, data->visibilityData));
    EXPECT_GT(solverSystem.GetClusterCount(), 0);
    cache.UnloadSystem(systems[0]);
}

// Descriptions the GI keys cannot build: status 1 and one line naming the
// object and the reason.
TEST(GIPrecompute, TheToolRefusesGIObjectsItCannotPrecompute)
{
    struct Case
    {
        const char* object;
        const char* message;
    };
    const Case cases[] = {
        {R"({"name": "X", "realtimeGI": true})", "object 'X': realtimeGI needs a MeshFilter with a mesh and a MeshRenderer"},
        {R"({"name": "X", "realtimeGI": true, "giTexelsPerUnit": 0})", "giTexelsPerUnit: the value 0 is outside"},
        {R"({"name": "X", "realtimeGI": 1})", "realtimeGI"},
    };
    TemporaryDirectory temp;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.object);
        std::ofstream(temp / "g.json") << R"({"scenes": [{"path": "Assets/Scenes/A.dorod", "objects": [)" << c.object
                                       << "]}]}";
        const std::string command = std::string("'") + DOROD_DATABUILDER_TOOL + "' '" + (temp / "g.json") + "' '" +
                                    (temp / "out") + "/Data' > '" + (temp / "err.txt") + "' 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::ifstream in(temp / "err.txt");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
}
