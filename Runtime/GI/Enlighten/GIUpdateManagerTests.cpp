// The GI kit's update manager through the engine's subclasses: the solver's
// model worked out by hand (bounced light, emission, sky, the output and
// bounce scales, probes), the same bytes from the solving threads as from
// the caller's thread, systems freed only once the worker is done with them,
// data that does not fit refused, and settled output left alone.
#include "Runtime/GI/Enlighten/DorodGPUTexture.h"
#include "Runtime/GI/Enlighten/EnlightenCommands.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"

#include "Platform/RealtimeGI/GeoMemory.h"
#include "Platform/RealtimeGI/GeoUpdateManager.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TexturePixels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Enlighten::PrecomputedData;

// The reporter is a plain function pointer without context, so the list it appends to is reached
// through this global. It is null unless an ErrorCapture is alive.
std::vector<std::string>* g_UpdateManagerErrors = nullptr;
void CollectUpdateManagerError(const char* message)
{
    if (g_UpdateManagerErrors != nullptr)
        g_UpdateManagerErrors->push_back(message);
}

// Collects the kit's error messages for one scope. The destructor clears both hooks and does not
// restore earlier ones, so an inner capture would leave an outer one deaf.
struct ErrorCapture
{
    ErrorCapture()
    {
        g_UpdateManagerErrors = &errors;
        Geo::SetErrorReporter(&CollectUpdateManagerError);
    }
    ~ErrorCapture()
    {
        // Both hooks are cleared before errors is destroyed, which happens after this body, so no
        // message can be pushed into a dead vector.
        Geo::SetErrorReporter(nullptr);
        g_UpdateManagerErrors = nullptr;
    }
    std::vector<std::string> errors;
};

// Builds the binary blocks the test data is made of. Values lie back to back with no padding, in
// the machine's own byte order.
class Bytes
{
public:
    Bytes& U32(uint32_t v) { return Raw(&v, 4); }
    Bytes& I32(int32_t v) { return Raw(&v, 4); }
    Bytes& F32(float v) { return Raw(&v, 4); }
    Bytes& Guid(const Geo::GeoGuid& g) { return Raw(&g, 16); }
    Bytes& Raw(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        data.insert(data.end(), b, b + n);
        return *this;
    }
    std::vector<uint8_t> data;
};

// MakeData builds the object in memory from the Geo allocator, so a plain delete would not match.
struct DataDeleter
{
    void operator()(PrecomputedData* d) const { Enlighten::ReleasePrecomputedData(d); }
};

// Builds a data object by hand: the fixed part is the 16-byte GUID followed by fixedTail, and
// blocks fill the slots in the order given. Sizes are not checked here, so callers must stay
// within the object's arrays.
template<class T>
std::unique_ptr<T, DataDeleter> MakeData(const Geo::GeoGuid& guid, const std::vector<uint8_t>& fixedTail,
                                         const std::vector<std::vector<uint8_t>>& blocks)
{
    void* memory = Geo::GetMemoryAllocator().Allocate(sizeof(T), 16, __FILE__, __LINE__, "test data");
    T* data = new (memory) T();
    std::memcpy(data->fixed, &guid, 16);
    if (!fixedTail.empty())
        std::memcpy(data->fixed + 16, fixedTail.data(), fixedTail.size());
    data->fixedLength = 16 + fixedTail.size();
    for (const std::vector<uint8_t>& bytes : blocks)
    {
        // An empty entry still takes a slot, marked as not loaded with length 0. That keeps later
        // indices right: {map, {}, ff, {}} puts the form factors at index 2.
        Geo::GeoDataBlock& block = data->blocks[data->blockCount++];
        block.loaded = !bytes.empty();
        block.length = int32_t(bytes.size());
        if (!bytes.empty())
        {
            block.data = Geo::GetMemoryAllocator().Allocate(bytes.size(), 16, __FILE__, __LINE__, "test block");
            std::memcpy(block.data, bytes.data(), bytes.size());
        }
    }
    return std::unique_ptr<T, DataDeleter>(data);
}

// A point of a test system: position, normal +z, cluster.
struct TestPoint
{
    float x, y, z;
    uint32_t cluster;
};
// One link of the light transport: the point gathers the cluster's light times factor. Links may
// be listed in any order.
struct TestFactor
{
    uint32_t point, cluster;
    float factor;
};

// One system: its input workspace, visibility, core (width x 1 texels, texel
// i showing texelPoints[i]), albedo and emissive buffers, and its output
// images (an atlas of width + 2 by 2 texels, the system at (1, 1)).
struct TestSystem
{
    TestSystem(const Geo::GeoGuid& id, const std::vector<TestPoint>& points, uint32_t clusters,
               const std::vector<int32_t>& texelPoints, const std::vector<TestFactor>& factors,
               const std::vector<float>& sky = {})
        : guid(id), width(int32_t(texelPoints.size()))
    {
        Bytes iws;
        iws.U32(uint32_t(points.size())).U32(clusters);
        for (const TestPoint& p : points)
            iws.F32(p.x).F32(p.y).F32(p.z).F32(0).F32(0).F32(1).U32(p.cluster);
        workspace = MakeData<Enlighten::InputWorkspace>(guid, {}, {iws.data, {}, {}, {}});
        Bytes tail;
        tail.U32(uint32_t(width)).U32(1);
        tail.data.resize(32);
        Bytes map;
        for (int32_t t : texelPoints)
            map.I32(t);
        Bytes ff;
        ff.U32(uint32_t(points.size())).U32(uint32_t(factors.size()));
        uint32_t offset = 0;
        // Writes points + 1 running offsets, each before its point's factors are counted, so point
        // p owns the entries from offset p up to offset p + 1. Two points with one factor on point
        // 0 give 0, 1, 1.
        for (uint32_t p = 0; p <= points.size(); ++p)
        {
            ff.U32(offset);
            for (const TestFactor& f : factors)
                offset += f.point == p ? 1 : 0;
        }
        // The pairs are regrouped by point to agree with the offsets. A factor of a point that
        // does not exist gets no pair but is still in the count above: point 7 of 2 gives a count
        // of 1 and offsets 0, 0, 0.
        for (uint32_t p = 0; p < points.size(); ++p)
            for (const TestFactor& f : factors)
                if (f.point == p)
                    ff.U32(f.cluster).F32(f.factor);
        core = MakeData<Enlighten::RadSystemCore>(guid, tail.data, {map.data, {}, ff.data, {}});
        skyData = sky;
        // The length is in bytes. The data pointer refers into skyData, which must not be resized
        // after this.
        visibility.length = uint32_t(skyData.size() * 4);
        visibility.data = skyData.empty() ? nullptr : skyData.data();
        // The size comes in bytes and the vector holds floats, hence the division. The buffers are
        // created in this memory, so the vectors must not reallocate while they are in use.
        albedoMemory.resize(size_t(Enlighten::CalcAlbedoBufferSize(workspace.get())) / 4);
        emissiveMemory.resize(albedoMemory.size());
        albedo = Enlighten::CreateAlbedoBuffer(workspace.get(), albedoMemory.data());
        emissive = Enlighten::CreateEmissiveBuffer(workspace.get(), emissiveMemory.data());
        rowBytes = (width + 2) * 4;
        // 0xEE marks bytes that no solve has written, so a test can tell an untouched texel from a
        // black one.
        irradiance.assign(size_t(rowBytes) * 2, 0xEE);
        directionality.assign(size_t(rowBytes) * 2, 0xEE);
    }
    // The space was allocated over the slots, so it goes before them; workspace and core follow
    // after this body. A manager still using the system has to be gone by then, so tests declare
    // the fixture first or release the manager by hand.
    ~TestSystem()
    {
        Enlighten::ReleaseSystemSolutionSpace(space);
        ReleaseSystemOutputTextures(slots);
    }

    void SetCluster(uint32_t cluster, float a, float e)
    {
        // Each cluster has four floats after a header of four, so cluster 2 starts at float 12.
        // Its fourth float is left as it was.
        for (int c = 0; c < 3; ++c)
        {
            albedoMemory[4 + cluster * 4 + uint32_t(c)] = a;
            emissiveMemory[4 + cluster * 4 + uint32_t(c)] = e;
        }
    }

    // Allocates the system in manager, its output in format (the engine's
    // texture format), adds it and issues its environment and albedo.
    Enlighten::BaseSystem* AddTo(Enlighten::BaseUpdateManager& manager, TextureFormat format)
    {
        Enlighten::BaseSystem* system = manager.AllocateSystem(workspace.get(), &visibility, 1);
        if (system == nullptr || !manager.AddSystem(system))
            return nullptr;
        if (!CreateSystemOutputTextures(format, irradiance.data(), directionality.data(), width + 2, 2, rowBytes, 1, 1,
                                        width, 1, 1, slots))
            return nullptr;
        space = Enlighten::AllocateSystemSolutionSpace(core.get(), slots, format == kTexFormatRGB9e5Float ? 5 : 6);
        if (space == nullptr || !manager.SetSystemSolutionSpace(system, space, core.get()))
            return nullptr;
        // These requests name the system by its GUID and go through the manager's worker, so they
        // come after AddSystem has made the system known.
        IssueSetSystemEnvironmentGuid(manager.GetWorker(), guid, kEnlightenEnvironmentGuid);
        Enlighten::SystemAlbedoData data;
        data.albedoBuffer = albedo;
        data.emissiveBuffer = emissive;
        data.updateAll = true;
        Enlighten::SetParameterCommand<Enlighten::BaseSystem, Enlighten::SystemAlbedoData> command(
            guid, data, &Enlighten::BaseSystem::SetAlbedoData);
        Enlighten::IssueCommand(manager.GetWorker(), command);
        return system;
    }

    // Skips the first atlas row and one texel of margin: at width 2 a row is 16 bytes, so texel 0
    // starts at byte 20.
    const uint8_t* IrradianceTexel(int32_t i) const { return &irradiance[size_t(rowBytes) + 4 * size_t(i + 1)]; }
    const uint8_t* DirectionTexel(int32_t i) const { return &directionality[size_t(rowBytes) + 4 * size_t(i + 1)]; }

    Geo::GeoGuid guid;
    int32_t width;
    std::unique_ptr<Enlighten::InputWorkspace, DataDeleter> workspace;
    std::unique_ptr<Enlighten::RadSystemCore, DataDeleter> core;
    std::vector<float> skyData;
    Enlighten::VisibilityData visibility;
    std::vector<float> albedoMemory, emissiveMemory;
    Enlighten::AlbedoBuffer* albedo = nullptr;
    Enlighten::EmissiveBuffer* emissive = nullptr;
    int32_t rowBytes = 0;
    std::vector<uint8_t> irradiance, directionality;
    Enlighten::IGpuTexture* slots[kGIOutputSlotCount] = {};
    Enlighten::SystemSolutionSpace* space = nullptr;
};

// A set of one probe that reads one cluster of one system. The offsets 0 and 1 give the probe a
// single entry: the system's GUID, cluster 0 and nine transfer coefficients. The sky's nine
// coefficients go in the third block.
std::unique_ptr<Enlighten::RadProbeSetCore, DataDeleter> MakeProbeSetCore(const Geo::GeoGuid& guid,
                                                                           const Geo::GeoGuid& system,
                                                                           const float transfer[9],
                                                                           const float sky[9])
{
    Bytes tail;
    tail.U32(1);
    Bytes block;
    block.U32(1).U32(1).U32(0).U32(1).Guid(system).U32(0).Raw(transfer, 36);
    Bytes skyBlock;
    skyBlock.Raw(sky, 36);
    return MakeData<Enlighten::RadProbeSetCore>(guid, tail.data, {block.data, {}, skyBlock.data, {}, {}});
}

// Reads green alone, which is enough because the test that calls it uses grey light and surfaces.
// In RGBM, alpha is a multiplier shared by the channels and 5 is the largest value: alpha 51 and
// green 255 decode to 5 x 0.2 x 1 = 1.
float DecodeIrradiance(const uint8_t* texel, TextureFormat format)
{
    if (format == kTexFormatRGB9e5Float)
        return DecodePixelRGBAf(texel, kTexFormatRGB9e5Float).g;
    return 5.0f * (texel[3] / 255.0f) * (texel[1] / 255.0f);
}

// With a null group there are no solving threads, and the thread that runs the pass does the work
// itself.
Enlighten::UpdateManagerProperties PropertiesWith(Enlighten::IThreadGroup* group)
{
    Enlighten::UpdateManagerProperties properties;
    properties.m_ThreadGroup = group;
    return properties;
}

void SendScales(Enlighten::BaseUpdateManager& manager, float outputScale, float bounceScale)
{
    Enlighten::UpdateManagerWorkerProperties properties;
    properties.m_IndirectOutputScale = outputScale;
    properties.m_BounceScale = bounceScale;
    manager.SetWorkerProperties(properties);
}

// Runs seven cases in two formats, each with a new manager so that the first pass has no bounced
// light to start from. The second pass reflects what the first one gathered, so its value differs
// where the albedo is above 0 and light arrives.
TEST(GIUpdateManager, APassSolvesTheModelAsWorkedOutByHand)
{
    // Two points of one cluster (at x = 0 and x = 2, normal +z); texel 0
    // shows point 0, texel 1 nothing. Point 0 gathers the cluster with its
    // factor; the cluster's light is the mean of both points' direct light.
    enum LightKind
    {
        kNone,
        kDirectionalDown,
        kPointAbove,
        kSpotAway
    };
    struct Case
    {
        const char* name;
        float albedo, emission, factor, sky, environment;
        LightKind light;
        float outputScale, bounceScale;
        float firstPass, secondPass;
    };
    // With a bounce scale of 0.5, B = 0.25 and E = 0.0625; then B = 0.25 x (1 + 0.03125) and E =
    // 0.06445312. The output scale is not fed back into the bounce: 0.265625 is twice 0.1328125,
    // whereas a scaled bounce would give 0.28125.
    const Case cases[] = {
        // B = 0.5 x 1 x 1 = 0.5, E = 0.25 x 0.5; then B = 0.5 x (1 + 0.0625) (the
        // cluster's mean of 0.125 and 0), E = 0.25 B.
        {"directional light bounced", 0.5f, 0, 0.25f, 0, 0, kDirectionalDown, 1, 1, 0.125f, 0.1328125f},
        {"point light straight above, no falloff table", 0.5f, 0, 0.25f, 0, 0, kPointAbove, 1, 1, 0.125f,
         0.1328125f},
        {"spot pointing away", 0.5f, 0, 0.25f, 0, 0, kSpotAway, 1, 1, 0, 0},
        {"emission", 0, 1, 0.5f, 0, 0, kNone, 1, 1, 0.5f, 0.5f},
        {"the output scale multiplies everything", 0.5f, 0, 0.25f, 0, 0, kDirectionalDown, 2, 1, 0.25f,
         0.265625f},
        {"the bounce scale", 0.5f, 0, 0.25f, 0, 0, kDirectionalDown, 1, 0.5f, 0.0625f, 0.06445312f},
        {"sky visibility times the environment", 0, 0, 0, 1, 0.5f, kNone, 1, 1, 0.5f, 0.5f},
    };
    const Geo::GeoGuid probeGuid{7, 7};
    // The cluster and sky coefficients do not overlap, so coefficient 2 can come from the sky
    // alone, and 0, 1 and 8 from the cluster alone.
    const float transfer[9] = {0.25f, 0.125f, 0, 0, 0, 0, 0, 0, 0.5f};
    const float skyTransfer[9] = {0, 0, 1, 0, 0, 0, 0, 0, 0};
    for (TextureFormat format : {kTexFormatRGB9e5Float, kTexFormatRGBA32})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (format == kTexFormatRGB9e5Float ? " (RGB9e5)" : " (RGBM)"));
            TestSystem fixture({1, 2}, {{0, 0, 0, 0}, {2, 0, 0, 0}}, 1, {0, -1}, {{0, 0, c.factor}}, {c.sky, c.sky});
            fixture.SetCluster(0, c.albedo, c.emission);
            // Three channels of nine coefficients, 108 bytes. The filler -1 cannot be a result
            // here, so a coefficient left unwritten fails the comparison.
            std::vector<float> probeOutput(27, -1.0f);
            auto probeCore = MakeProbeSetCore(probeGuid, fixture.guid, transfer, skyTransfer);
            Enlighten::CpuUpdateManager manager(PropertiesWith(nullptr));
            ASSERT_NE(fixture.AddTo(manager, format), nullptr);
            Enlighten::CpuProbeSet* probes =
                manager.AllocateProbeSet(probeCore.get(), 0, nullptr, 9, probeOutput.data(), 27 * 4);
            ASSERT_NE(probes, nullptr);
            ASSERT_TRUE(manager.AddProbeSet(probes));
            IssueSetProbeSetEnvironmentGuid(manager.GetWorker(), probeGuid, kEnlightenEnvironmentGuid);
            SendScales(manager, c.outputScale, c.bounceScale);
            if (c.environment > 0)
            {
                // Six faces of 8 x 8 texels with four floats each. They all hold one value, so
                // direction has no influence on the result.
                std::vector<float> cube(6 * 8 * 8 * 4, c.environment);
                manager.UpdateEnvironment(kEnlightenEnvironmentGuid, 8, cube.data());
            }
            Enlighten::DirectionalLight directional;
            directional.color[0] = directional.color[1] = directional.color[2] = 1;
            directional.direction[2] = -1; // travelling down onto the +z normals
            Enlighten::PointLight point;
            point.color[0] = point.color[1] = point.color[2] = 1;
            // From a light at height 1 the other point is sqrt(2 x 2 + 1) = 2.24 away, past the
            // range.
            point.range = 1.5f; // reaches the point below it, not the other
            Enlighten::Spotlight spot;
            spot.color[0] = spot.color[1] = spot.color[2] = 1;
            spot.range = 100;
            spot.angle = 0.5f;
            spot.innerAngle = 0.4f;
            spot.direction[2] = 1; // points up, away from the floor below it
            if (c.light == kDirectionalDown)
                IssueLightUpdate(manager.GetWorker(), directional, {5, 5}, 0, 1, 1, 1);
            if (c.light == kPointAbove)
            {
                // One light straight above each point, reaching only that one.
                point.position[2] = 1;
                IssueLightUpdate(manager.GetWorker(), point, {5, 5}, 0, 1, 0, 1);
                point.position[0] = 2;
                // Both lights have to count: one alone would halve the cluster's mean and give
                // 0.0625 in the first pass instead of 0.125.
                IssueLightUpdate(manager.GetWorker(), point, {5, 6}, 0, 1, 0, 1);
            }
            if (c.light == kSpotAway)
            {
                spot.position[2] = 1;
                IssueLightUpdate(manager.GetWorker(), spot, {5, 5}, 0, 1, 0, 1);
            }
            const float passes[2] = {c.firstPass, c.secondPass};
            for (int pass = 0; pass < 2; ++pass)
            {
                manager.Update();
                // RGB9e5 holds these values exactly; RGBM to one 8-bit step.
                const float step = 5.0f * fixture.IrradianceTexel(0)[3] / 255.0f / 255.0f;
                // One unit of green is worth 5 x alpha / 255 / 255. Alpha changes with the result,
                // so the step is taken after the pass.
                const float tolerance = format == kTexFormatRGB9e5Float ? 1e-7f : step;
                EXPECT_NEAR(DecodeIrradiance(fixture.IrradianceTexel(0), format), passes[pass], tolerance)
                    << "pass " << pass + 1;
            }
            const uint8_t untouched[4] = {0xEE, 0xEE, 0xEE, 0xEE};
            EXPECT_EQ(std::memcmp(fixture.IrradianceTexel(1), untouched, 4), 0) << "a texel without a point";
            EXPECT_EQ(std::memcmp(&fixture.irradiance[0], untouched, 4), 0) << "outside the rectangle";
            // Cases without light from the cluster are left out: the spot adds nothing, and the
            // sky case has a factor of 0.
            if (c.factor > 0 && c.secondPass > 0)
            {
                // The cluster's centre (1, 0, 0) lies along +x of point 0.
                EXPECT_EQ(fixture.DirectionTexel(0)[0], 255);
                EXPECT_EQ(fixture.DirectionTexel(0)[3], 255);
            }
            // The probe after the second pass: its transfer over the cluster's
            // radiance, the sky transfer over the environment.
            const float* radiance =
                static_cast<Enlighten::CpuSystem*>(manager.FindSystem(fixture.guid))->GetClusterRadiance(0);
            // The output lists nine reds, then nine greens, so 9 + k goes with radiance[1]. In the
            // first case the radiance is 0.5 x 1.0625 = 0.53125, and coefficient 0 becomes 0.25 x
            // 0.53125 = 0.1328125.
            for (int k = 0; k < 9; ++k)
                EXPECT_NEAR(probeOutput[size_t(9 + k)],
                            (transfer[k] * radiance[1] + skyTransfer[k] * c.environment) * c.outputScale, 1e-6f)
                    << "coefficient " << k;
            // The probe set is not updated again while the light it reads stays the same, so a
            // second pass that repeats the first adds no update.
            EXPECT_EQ(probes->GetUpdateCount(), c.secondPass != c.firstPass ? 2 : 1);
        }
    }
}

// Two managers get equal inputs, and their images are compared as bytes, without a tolerance.
// Splitting the work among threads must therefore not change the order of the floating-point sums
// behind a texel.
TEST(GIUpdateManager, TheSolvingThreadsWriteTheBytesOfTheCallersThread)
{
    // Created ahead of the manager, because the line checked at the end is printed when the
    // threads start.
    ConsoleCapture console;
    // Called twice for two equal but separate sets. The sixteen points form a 4 x 4 grid with one
    // cluster per row, and every point gathers all four clusters, so bounced light runs through
    // the whole system.
    auto makeSystems = [] {
        // A fixture has its own destructor and unique owners, so it can be neither copied nor
        // moved; the vector holds pointers instead.
        std::vector<std::unique_ptr<TestSystem>> systems;
        for (uint64_t i = 0; i < 5; ++i)
        {
            std::vector<TestPoint> points;
            std::vector<int32_t> texels;
            std::vector<TestFactor> factors;
            for (uint32_t p = 0; p < 16; ++p)
            {
                points.push_back({float(p % 4), float(p / 4), 0, p / 4});
                texels.push_back(int32_t(p));
                for (uint32_t c = 0; c < 4; ++c)
                    factors.push_back({p, c, 0.05f * float(c + 1 + i)});
            }
            systems.push_back(std::make_unique<TestSystem>(Geo::GeoGuid{i + 1, 0}, points, 4, texels, factors,
                                                           std::vector<float>(16, 0.25f)));
            for (uint32_t c = 0; c < 4; ++c)
                systems.back()->SetCluster(c, 0.2f + 0.1f * float(c), c == i % 4 ? 0.75f : 0.0f);
        }
        return systems;
    };
    // The channels differ, so mixing them up would show. The direction (0.6, 0, -0.8) has length 1
    // and meets the +z normals with a cosine of 0.8.
    Enlighten::DirectionalLight light;
    light.color[0] = 0.9f;
    light.color[1] = 0.6f;
    light.color[2] = 0.3f;
    light.direction[0] = 0.6f;
    light.direction[2] = -0.8f;
    std::vector<float> cube(6 * 8 * 8 * 4, 0.3f);

    auto inlineSystems = makeSystems();
    Enlighten::CpuUpdateManager inlineManager(PropertiesWith(nullptr));
    auto threadedSystems = makeSystems();
    // The group is not kept here because the manager takes it over; even a failed Create releases
    // it.
    HLRTManager* threaded = HLRTManager::Create(PropertiesWith(new HLRTThreadGroup(3)), true);
    ASSERT_NE(threaded, nullptr);
    for (size_t i = 0; i < inlineSystems.size(); ++i)
    {
        ASSERT_NE(inlineSystems[i]->AddTo(inlineManager, kTexFormatRGB9e5Float), nullptr);
        ASSERT_NE(threadedSystems[i]->AddTo(*threaded, kTexFormatRGB9e5Float), nullptr);
    }
    // The casts give both entries one type, which the braced list needs for deduction.
    for (Enlighten::BaseUpdateManager* manager : {static_cast<Enlighten::BaseUpdateManager*>(&inlineManager),
                                                  static_cast<Enlighten::BaseUpdateManager*>(threaded)})
    {
        IssueLightUpdate(manager->GetWorker(), light, {9, 9}, 0, 1, 1, 1);
        manager->UpdateEnvironment(kEnlightenEnvironmentGuid, 8, cube.data());
    }
    // Several passes let a difference grow, since bounced light carries the result of one pass
    // into the next.
    for (int pass = 0; pass < 6; ++pass)
    {
        inlineManager.Update();
        threaded->Update();
        // Update hands the pass to the worker, so the images may be read only after Flush has
        // waited for it.
        threaded->Flush();
        EXPECT_FALSE(threaded->IsFull()) << "the pass has run";
    }
    EXPECT_EQ(threaded->GetWorker().passesRun.load(), 6);
    for (size_t i = 0; i < inlineSystems.size(); ++i)
    {
        EXPECT_EQ(inlineSystems[i]->irradiance, threadedSystems[i]->irradiance) << "system " << i;
        EXPECT_EQ(inlineSystems[i]->directionality, threadedSystems[i]->directionality) << "system " << i;
    }
    threaded->Release();
    EXPECT_NE(console.Text().find("Setting up 3 worker threads for Enlighten.\n"), std::string::npos);
}

// Follows the systems' lifetimes through the set's reference count, which an AtlasedSystem lowers
// by two when destroyed: 4 at the start, 2 once first is freed, 0 when second goes with the
// manager. The system of loose has no set and must leave the count alone.
TEST(GIUpdateManager, ARemovedSystemIsFreedOnceTheWorkerIsDoneWithIt)
{
    Geo::AnsiAllocator& allocator = Geo::GetDefaultAnsiAllocator();
    const int64_t liveBefore = allocator.GetLiveAllocations();
    {
        TestSystem first({1, 1}, {{0, 0, 0, 0}}, 1, {0}, {{0, 0, 0.5f}});
        TestSystem second({2, 2}, {{0, 0, 0, 0}}, 1, {0}, {{0, 0, 0.5f}});
        TestSystem loose({3, 3}, {{0, 0, 0, 0}}, 1, {0}, {{0, 0, 0.5f}});
        AtlasTextureSet shared;
        shared.refCount = 4; // two systems in one atlas, two outputs each
        HLRTManager* manager = HLRTManager::Create(PropertiesWith(nullptr), true);
        ASSERT_NE(manager, nullptr);
        for (TestSystem* fixture : {&first, &second})
        {
            auto* system = dynamic_cast<AtlasedSystem*>(fixture->AddTo(*manager, kTexFormatRGBA32));
            ASSERT_NE(system, nullptr) << "every system is an AtlasedSystem";
            system->atlasTextureSet = &shared;
        }
        ASSERT_NE(loose.AddTo(*manager, kTexFormatRGBA32), nullptr);
        EXPECT_FALSE(manager->AddSystem(manager->FindSystem(first.guid))) << "a GUID already held";
        manager->Update();
        manager->Flush();
        EXPECT_TRUE(shared.dirty[0] && shared.dirty[1] && shared.written[0] && shared.written[1])
            << "the after-solve step marked the set";

        // The GUID is gone from the manager at once, but the object lives until the worker has let
        // go of it. Flush waits for that, and ReleaseRetiredObjects then destroys what was
        // retired.
        manager->RemoveSystem(first.guid, 0);
        manager->RemoveSystem({99, 99}, 0); // not held: nothing
        EXPECT_EQ(manager->FindSystem(first.guid), nullptr);
        manager->Flush();
        manager->ReleaseRetiredObjects();
        EXPECT_EQ(shared.refCount.load(), 2);
        manager->RemoveSystem(loose.guid, 0);
        manager->Update(); // frees what the worker retired before
        manager->Flush();
        manager->ReleaseRetiredObjects();
        EXPECT_EQ(shared.refCount.load(), 2) << "a system without a set touches none";
        // The released solution space is detached before it goes.
        manager->ReleaseSystemSolutionSpaces(&second.space, 1, 1);
        // The manager has released the space, so the fixture's destructor must not do it again.
        second.space = nullptr;
        // The system of second is still held but has no space now, so this pass runs over a system
        // without output.
        manager->Update();
        manager->Flush();
        manager->Release();
        EXPECT_EQ(shared.refCount.load(), 0);
    }
    EXPECT_EQ(allocator.GetLiveAllocations(), liveBefore) << "everything the kit allocated came back";
}

TEST(GIUpdateManager, DataThatDoesNotFitIsRefusedWithItsReason)
{
    ErrorCapture capture;
    Enlighten::CpuUpdateManager manager(PropertiesWith(nullptr));
    // Input workspaces.
    {
        TestSystem clusterOutOfRange({1, 1}, {{0, 0, 0, 3}}, 2, {0}, {});
        EXPECT_EQ(manager.AllocateSystem(clusterOutOfRange.workspace.get(), nullptr, 1), nullptr);
        // Promises two points, which need 28 bytes each, and holds 4 bytes in all.
        auto shortBlock = MakeData<Enlighten::InputWorkspace>({1, 1}, {}, {Bytes().U32(2).U32(1).U32(0).data});
        EXPECT_EQ(manager.AllocateSystem(shortBlock.get(), nullptr, 1), nullptr);
        EXPECT_EQ(manager.AllocateSystem(nullptr, nullptr, 1), nullptr);
        EXPECT_EQ(capture.errors.size(), 3u);
    }
    // System cores against their points.
    struct CoreCase
    {
        const char* name;
        std::vector<int32_t> texels;
        std::vector<TestFactor> factors;
        int32_t spaceWidth;
        const char* message;
    };
    // Two texels for two points would fit; each case breaks one thing. In the third, the offsets
    // end at 0 while the count says 1. The last has matching data, but its space is three texels
    // wide.
    const CoreCase cores[] = {
        {"a texel showing point 5 of 2", {0, 5}, {}, 2, "a texel maps to no point of the system"},
        {"a factor to cluster 4 of 1", {0, 1}, {{0, 4, 0.5f}}, 2, "the form factors do not fit the system"},
        {"a factor of a point beyond the points", {0, 1}, {{7, 0, 0.5f}}, 2, "the form factors do not fit"},
        {"an output of another size", {0, 1}, {}, 3, "the texel map does not fit the output"},
    };
    for (const CoreCase& c : cores)
    {
        capture.errors.clear();
        TestSystem fixture({2, 2}, {{0, 0, 0, 0}, {1, 0, 0, 0}}, 1, c.texels, c.factors);
        Enlighten::BaseSystem* system = manager.AllocateSystem(fixture.workspace.get(), nullptr, 1);
        ASSERT_NE(system, nullptr) << c.name;
        std::vector<uint8_t> image(64 * 4);
        ASSERT_TRUE(CreateSystemOutputTextures(kTexFormatRGBA32, image.data(), nullptr, 8, 2, 32, 0, 0, c.spaceWidth,
                                               1, 1, fixture.slots));
        Enlighten::SystemSolutionSpace* space = nullptr;
        {
            // The space takes its size from a core made just for that, so it can differ from the
            // core under test. That core is gone before the space is used.
            auto tail = Bytes().U32(uint32_t(c.spaceWidth)).U32(1).data;
            tail.resize(32);
            auto sized = MakeData<Enlighten::RadSystemCore>({2, 2}, tail, {});
            space = Enlighten::AllocateSystemSolutionSpace(sized.get(), fixture.slots, 6);
        }
        ASSERT_NE(space, nullptr);
        EXPECT_FALSE(manager.SetSystemSolutionSpace(system, space, fixture.core.get())) << c.name;
        ASSERT_EQ(capture.errors.size(), 1u) << c.name;
        EXPECT_NE(capture.errors[0].find(c.message), std::string::npos) << capture.errors[0];
        // A refused call leaves the system without a space, so the space is still the test's to
        // release.
        EXPECT_EQ(static_cast<Enlighten::CpuSystem*>(system)->GetSolutionSpace(), nullptr);
        Enlighten::ReleaseSystemSolutionSpace(space);
        manager.ReleaseSystem(system);
    }
    // Probe sets: decreasing offsets, and an output smaller than the probes.
    capture.errors.clear();
    const float transfer[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    auto good = MakeProbeSetCore({4, 4}, {1, 1}, transfer, transfer);
    std::vector<float> output(27);
    EXPECT_EQ(manager.AllocateProbeSet(good.get(), 0, nullptr, 9, output.data(), 26 * 4), nullptr);
    EXPECT_EQ(manager.AllocateProbeSet(good.get(), 0, nullptr, 4, output.data(), 27 * 4), nullptr)
        << "nine coefficients or none";
    // One probe and no entries, with offsets that go from 1 down to 0.
    auto falling = MakeData<Enlighten::RadProbeSetCore>({4, 4}, Bytes().U32(1).data,
                                                        {Bytes().U32(1).U32(0).U32(1).U32(0).data});
    EXPECT_EQ(manager.AllocateProbeSet(falling.get(), 0, nullptr, 9, output.data(), 27 * 4), nullptr);
    // Three calls are refused but two messages come, so one of the refusals is silent.
    EXPECT_EQ(capture.errors.size(), 2u);
}

// Albedo 0 means no bounce, so the first pass already gives the final result. Later passes still
// solve; what must stop is the commit to the textures and the probe update.
TEST(GIUpdateManager, SettledOutputLeavesTheTexturesAloneUntilEverythingIsMarked)
{
    TestSystem fixture({1, 1}, {{0, 0, 0, 0}}, 1, {0}, {{0, 0, 0.5f}});
    fixture.SetCluster(0, 0, 0.5f);
    const float transfer[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    auto probeCore = MakeProbeSetCore({4, 4}, fixture.guid, transfer, transfer);
    std::vector<float> probeOutput(27);
    // Without a worker thread the pass runs inside Update, so results can be read without a Flush.
    HLRTManager* manager = HLRTManager::Create(PropertiesWith(nullptr), false);
    ASSERT_NE(manager, nullptr);
    auto* system = static_cast<AtlasedSystem*>(fixture.AddTo(*manager, kTexFormatRGB9e5Float));
    ASSERT_NE(system, nullptr);
    // Has to outlive the manager's systems, because the system lowers this set's count when
    // Release destroys it.
    AtlasTextureSet set;
    system->atlasTextureSet = &set;
    Enlighten::CpuProbeSet* probes = manager->AllocateProbeSet(probeCore.get(), 0, nullptr, 9, probeOutput.data(), 108);
    ASSERT_TRUE(manager->AddProbeSet(probes));
    struct Step
    {
        const char* what;
        int counters; // sent before the pass; 1 = none
        bool mark;
        bool dirty;
        // Running totals since the start, not counts for the single step.
        int probeUpdates, solves;
    };
    const Step steps[] = {
        {"the first pass", 1, false, true, 1, 1},
        {"a settled pass", 1, false, false, 1, 2},
        {"everything marked", 1, true, true, 2, 3},
        {"counters at 0: nothing solved", 0, false, false, 2, 3},
        {"counters at -1: solved again, settled", -1, false, false, 2, 4},
    };
    for (const Step& s : steps)
    {
        // Cleared by hand, because OnSystemSolved sets the flag and does not clear it.
        set.dirty[0] = false;
        if (s.counters != 1)
            manager->SetAllUpdateCounters(s.counters);
        if (s.mark)
            manager->MarkEverythingForUpdate();
        manager->Update();
        EXPECT_EQ(set.dirty[0].load(), s.dirty) << s.what;
        EXPECT_EQ(probes->GetUpdateCount(), s.probeUpdates) << s.what;
        EXPECT_EQ(system->GetSolveCount(), s.solves) << s.what;
    }
    // Emission 0.5 times factor 0.5 gives 0.25, while the probe's coefficient of 1 passes on the
    // full 0.5. No environment was sent, so the sky transfer adds nothing.
    EXPECT_FLOAT_EQ(DecodePixelRGBAf(fixture.IrradianceTexel(0), kTexFormatRGB9e5Float).r, 0.25f);
    EXPECT_FLOAT_EQ(probeOutput[0], 0.5f);
    manager->Release();
}
} // namespace

namespace
{
// Counts the rounds a pass hands the solving threads.
class CountingThreadGroup : public HLRTThreadGroup
{
public:
    // Keeps a reference, so the counter has to outlive the group and with it the manager.
    explicit CountingThreadGroup(std::atomic<int>& rounds) : HLRTThreadGroup(2), m_Rounds(rounds) {}
    void RunTasks(Enlighten::TaskRecord* records) override
    {
        m_Rounds.fetch_add(1);
        HLRTThreadGroup::RunTasks(records);
    }

private:
    std::atomic<int>& m_Rounds;
};
} // namespace

// A pass wakes the solving threads once for its systems and once for its
// probe sets, and not for a phase with nothing in it.
TEST(GIUpdateManager, APassWakesTheThreadsOnlyForPhasesWithWork)
{
    TestSystem fixture({1, 1}, {{0, 0, 0, 0}}, 1, {0}, {{0, 0, 0.5f}});
    fixture.SetCluster(0, 0, 0.5f);
    const float transfer[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    auto probeCore = MakeProbeSetCore({4, 4}, fixture.guid, transfer, transfer);
    std::vector<float> probeOutput(27);
    std::atomic<int> rounds{0};
    HLRTManager* manager = HLRTManager::Create(PropertiesWith(new CountingThreadGroup(rounds)), false);
    ASSERT_NE(manager, nullptr);
    manager->Update();
    EXPECT_EQ(rounds.load(), 0) << "nothing to solve";
    ASSERT_NE(fixture.AddTo(*manager, kTexFormatRGB9e5Float), nullptr);
    manager->Update();
    EXPECT_EQ(rounds.load(), 1) << "systems only";
    Enlighten::CpuProbeSet* probes = manager->AllocateProbeSet(probeCore.get(), 0, nullptr, 9, probeOutput.data(), 108);
    ASSERT_TRUE(manager->AddProbeSet(probes));
    // The settled system is solved again, which takes one round, and the probe set takes another,
    // bringing the total from 1 to 3.
    manager->Update();
    EXPECT_EQ(rounds.load(), 3) << "systems, then probe sets";
    EXPECT_FLOAT_EQ(probeOutput[0], 0.5f) << "the probe set read the solved system";
    EXPECT_EQ(manager->GetWorker().passesRun.load(), 3);
    manager->Release();
}
