// The scene render and the forward loop: sort distances, the draw records
// per (node, material slot), the forward comparators and pass filter, and
// whole scene renders on the recording device with the
// order of draws, camera events and queued callbacks.
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoop.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/LightProbeSampling.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Camera/NodeLightLists.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Camera/ShaderStateTrackers.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// ---- Sort distances ------------------------------------------------------------

TEST(RenderLoopSortDistance, ModesGiveTheWorkedValues)
{
    RenderLoopContext context(kMemTempAlloc);
    context.worldToCamera = Matrix4x4f::identity;
    context.cameraPosition = Vector3f(0, 0, 0);
    context.sortAxis = Vector3f(0, 1, 0);
    struct Case
    {
        int mode;
        Vector3f position;
        float bias;
        float distance;
        float z;
    };
    const Case cases[] = {
        // True distance 1: bias 0 gives -1, bias 2 gives -(3 * 3), bias -3
        // gives h = -2 and so -(4 * -1).
        {kTransparencySortPerspective, Vector3f(0, 0, 1), 0.0f, -1.0f, 1.0f},
        {kTransparencySortPerspective, Vector3f(0, 0, 1), 2.0f, -9.0f, 1.0f},
        {kTransparencySortPerspective, Vector3f(0, 0, 1), -3.0f, 4.0f, 1.0f},
        {kTransparencySortPerspective, Vector3f(3, 0, 4), 0.0f, -25.0f, 4.0f},
        // Orthographic: camera-space z minus the bias.
        {kTransparencySortOrthographic, Vector3f(5, 7, 4), 1.0f, 3.0f, 4.0f},
        // Custom axis: minus (p . axis + bias).
        {kTransparencySortCustomAxis, Vector3f(5, 7, 4), 1.0f, -8.0f, 4.0f},
    };
    for (const Case& c : cases)
    {
        context.sortMode = c.mode;
        const SortDistances d = ComputeSortDistances(context, c.position, c.bias);
        EXPECT_FLOAT_EQ(d.sortDistance, c.distance) << "mode " << c.mode << " bias " << c.bias;
        EXPECT_FLOAT_EQ(d.cameraZ, c.z) << "mode " << c.mode;
    }
}

TEST(RenderLoopPath, ChoiceByNumber)
{
    EXPECT_EQ(ChooseRenderPath(3), kRenderPathChoiceDeferredShading);
    EXPECT_EQ(ChooseRenderPath(2), kRenderPathChoiceLegacyDeferred);
    EXPECT_EQ(ChooseRenderPath(1), kRenderPathChoiceForward);
    EXPECT_EQ(ChooseRenderPath(0), kRenderPathChoiceForward);
    EXPECT_EQ(ChooseRenderPath(-1), kRenderPathChoiceForward);
}

// ---- Forward pass filter -------------------------------------------------------

TEST(ForwardPassFilter, KindsByPath)
{
    struct Case
    {
        int kind;
        bool lightmapped, rgbm, vertexLit, additional;
        bool usable;
    };
    const Case cases[] = {
        {kPassLightModeAlways, false, false, false, false, true},
        {kPassLightModeForwardBase, false, false, false, false, true},
        {kPassLightModeForwardAdd, false, false, false, false, false},
        {kPassLightModeForwardAdd, false, false, false, true, true},
        {kPassLightModeVertex, false, false, false, false, false},
        {kPassLightModeDeferred, false, false, false, false, false},
        {kPassLightModeShadowCaster, false, false, false, true, false},
        // Vertex lit: unlit objects draw VERTEX, lightmapped ones VERTEXLM or
        // VERTEXLMRGBM by the encoding, never the forward kinds.
        {kPassLightModeAlways, false, false, true, false, true},
        {kPassLightModeVertex, false, false, true, false, true},
        {kPassLightModeVertex, true, false, true, false, false},
        {kPassLightModeVertexLM, true, false, true, false, true},
        {kPassLightModeVertexLM, false, false, true, false, false},
        {kPassLightModeVertexLM, true, true, true, false, false},
        {kPassLightModeVertexLMRGBM, true, true, true, false, true},
        {kPassLightModeVertexLMRGBM, true, false, true, false, false},
        {kPassLightModeForwardBase, false, false, true, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsForwardPassUsable(true, 0, c.kind, c.lightmapped, c.rgbm, c.vertexLit, c.additional, nullptr),
                  c.usable)
            << "kind " << c.kind << " lightmapped " << c.lightmapped << " vertex lit " << c.vertexLit;
    // A pass that needs soft vegetation is rejected while it is off.
    EXPECT_FALSE(IsForwardPassUsable(false, ShaderLab::kPassFlagSoftVegetation, kPassLightModeAlways, false, false,
                                     false, false, nullptr));
    EXPECT_TRUE(IsForwardPassUsable(true, ShaderLab::kPassFlagSoftVegetation, kPassLightModeAlways, false, false,
                                    false, false, nullptr));
}

// The light-mode tags are registered with the engine's classes.
class ForwardPassFilterTest : public CameraTestBase
{
};

TEST_F(ForwardPassFilterTest, MaterialDisabledLightModesAreRejected)
{
    ASSERT_NE(gShaderLightModeTags[kPassLightModeForwardBase], gShaderLightModeTags[kPassLightModeAlways]);
    const RenderLoopServices previous = GetRenderLoopServices();
    RenderLoopServices services;
    services.isPassDisabled = [](const SharedMaterialData*, ShaderTagID tag) {
        return tag == gShaderLightModeTags[kPassLightModeForwardBase];
    };
    SetRenderLoopServices(&services);
    EXPECT_FALSE(IsForwardPassUsable(true, 0, kPassLightModeForwardBase, false, false, false, false, nullptr));
    EXPECT_TRUE(IsForwardPassUsable(true, 0, kPassLightModeAlways, false, false, false, false, nullptr));
    SetRenderLoopServices(&previous);
}

// ---- Comparators -----------------------------------------------------------------

RenderObjectData MakeRenderObject(uint32_t node, int16_t queue, float distance)
{
    RenderObjectData o = {};
    o.nodeIndex = node;
    o.renderQueue = queue;
    o.sortDistance = distance;
    o.sortingKey = 0x80008000u;
    o.sortingGroupWord = 0xFFFFF000u;
    return o;
}

class ForwardComparatorTest : public ::testing::Test
{
protected:
    ForwardComparatorTest()
        : m_Queue(kMemTempAlloc)
    {
        for (int i = 0; i < 8; ++i)
            m_Queue.GetNodes().push_back(RenderNode());
    }

    // Each answer twice: through the objects and their nodes, and through
    // the keys the loop gathers per object, which must agree.
    template<class Compare>
    bool BothWays(Compare compare, const ForwardPassEntry& a, const ForwardPassEntry& b, bool distanceSort)
    {
        ForwardSortContext context{m_Objects.data(), &m_Queue, distanceSort};
        const bool direct = compare(context, a, b);
        std::vector<ForwardSortKey> keys;
        for (const RenderObjectData& object : m_Objects)
            keys.push_back(MakeForwardSortKey(object, m_Queue[object.nodeIndex]));
        context.keys = keys.data();
        EXPECT_EQ(compare(context, a, b), direct);
        return direct;
    }
    bool Opaque(const ForwardPassEntry& a, const ForwardPassEntry& b, bool distanceSort = true)
    {
        return BothWays(&CompareForwardOpaque, a, b, distanceSort);
    }
    bool Transparent(const ForwardPassEntry& a, const ForwardPassEntry& b)
    {
        return BothWays(&CompareForwardTransparent, a, b, true);
    }
    static ForwardPassEntry Entry(int object, uint32_t key = kForwardPassFirstOfObject)
    {
        return ForwardPassEntry{nullptr, object, key};
    }

    RenderNodeQueue m_Queue;
    std::vector<RenderObjectData> m_Objects;
};

TEST_F(ForwardComparatorTest, SortingKeyBeatsQueueAndDistance)
{
    m_Objects = {MakeRenderObject(0, 3000, -100.0f), MakeRenderObject(1, 2000, -1.0f)};
    m_Objects[0].sortingKey = 0x80008000u;
    m_Objects[1].sortingKey = 0x80008001u;
    EXPECT_TRUE(Opaque(Entry(0), Entry(1)));
    EXPECT_FALSE(Opaque(Entry(1), Entry(0)));
    EXPECT_TRUE(Transparent(Entry(0), Entry(1)));
    m_Objects[1].sortingKey = m_Objects[0].sortingKey;
    EXPECT_TRUE(Opaque(Entry(1), Entry(0)));
    EXPECT_TRUE(Transparent(Entry(1), Entry(0)));
}

TEST_F(ForwardComparatorTest, TransparentFarthestFirstAtEqualKeyAndQueue)
{
    m_Objects = {MakeRenderObject(0, 3000, -1.0f), MakeRenderObject(1, 3000, -50.0f)};
    EXPECT_TRUE(Transparent(Entry(1), Entry(0)));
    EXPECT_FALSE(Transparent(Entry(0), Entry(1)));
}

TEST_F(ForwardComparatorTest, TransparentTiesByCanvasOrderAscendingThenSlot)
{
    m_Objects = {MakeRenderObject(0, 3000, -4.0f), MakeRenderObject(1, 3000, -4.0f)};
    m_Queue[0].canvasBatchOrder = 7;
    m_Queue[1].canvasBatchOrder = 3;
    EXPECT_TRUE(Transparent(Entry(1), Entry(0)));
    EXPECT_FALSE(Transparent(Entry(0), Entry(1)));
    // Two materials of one node: slot order.
    m_Objects = {MakeRenderObject(2, 3000, -4.0f), MakeRenderObject(2, 3000, -4.0f)};
    m_Objects[0].materialSlot = 1;
    m_Objects[1].materialSlot = 0;
    EXPECT_TRUE(Transparent(Entry(1), Entry(0)));
    // A sorting group word orders only when one of them is in a group.
    m_Objects = {MakeRenderObject(3, 3000, -4.0f), MakeRenderObject(4, 3000, -4.0f)};
    m_Objects[0].sortingGroupWord = (5u << 12) | 2u;
    m_Objects[1].sortingGroupWord = (5u << 12) | 1u;
    EXPECT_TRUE(Transparent(Entry(1), Entry(0)));
}

TEST_F(ForwardComparatorTest, OpaqueFrontToBackOnlyAcrossDistanceBuckets)
{
    // -1 and -1.5 share the top byte of their bit patterns; -1 and -300 do
    // not.
    m_Objects = {MakeRenderObject(0, 2000, -1.5f), MakeRenderObject(1, 2000, -1.0f),
                 MakeRenderObject(2, 2000, -300.0f)};
    // Within one bucket the state keys decide: here the batch key.
    m_Objects[0].batchKey = 1;
    m_Objects[1].batchKey = 2;
    EXPECT_TRUE(Opaque(Entry(0), Entry(1)));
    EXPECT_FALSE(Opaque(Entry(1), Entry(0)));
    // Across buckets the nearer draws first whatever the state.
    m_Objects[2].batchKey = 0;
    EXPECT_TRUE(Opaque(Entry(1), Entry(2)));
    EXPECT_FALSE(Opaque(Entry(2), Entry(1)));
    // Without distance sorting the state decides everywhere.
    EXPECT_TRUE(Opaque(Entry(2), Entry(1), false));
}

// The camera's opaque-sorting mode and the device's flag decide whether the
// distance buckets order: here a near object of the larger batch key against
// a far one of the smaller.
TEST_F(ForwardComparatorTest, OpaqueDistanceFollowsTheCamerasModeAndTheDevicesFlag)
{
    m_Objects = {MakeRenderObject(0, 2000, -1.0f), MakeRenderObject(1, 2000, -300.0f)};
    m_Objects[0].batchKey = 2;
    m_Objects[1].batchKey = 1;
    struct Case
    {
        int32_t mode;
        bool capsFlag;
        bool nearFirst;
    } cases[] = {{0, false, true}, {0, true, false}, {1, false, true}, {1, true, true},
                 {2, false, false}, {2, true, false}, {-1, false, false}};
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.skipDefaultOpaqueDistanceSort;
    for (const Case& c : cases)
    {
        caps.skipDefaultOpaqueDistanceSort = c.capsFlag;
        const bool distanceSort = OpaqueSortsByDistance(c.mode);
        EXPECT_EQ(Opaque(Entry(0), Entry(1), distanceSort), c.nearFirst) << c.mode << " " << c.capsFlag;
        EXPECT_EQ(Opaque(Entry(1), Entry(0), distanceSort), !c.nearFirst) << c.mode << " " << c.capsFlag;
    }
    caps.skipDefaultOpaqueDistanceSort = saved;
}

TEST_F(ForwardComparatorTest, OpaqueFirstPassesAndStaticBatchesFirst)
{
    m_Objects = {MakeRenderObject(0, 2000, -1.0f), MakeRenderObject(1, 2000, -1.0f)};
    EXPECT_TRUE(Opaque(Entry(1, kForwardPassFirstOfObject), Entry(0, 0)));
    EXPECT_FALSE(Opaque(Entry(0, 0), Entry(1, kForwardPassFirstOfObject)));
    m_Queue[1].staticBatchSubMeshCount = 2;
    EXPECT_TRUE(Opaque(Entry(1), Entry(0)));
    // Between two statically batched nodes: batch key, mesh key, first
    // sub-mesh, and nothing further.
    m_Queue[0].staticBatchSubMeshCount = 1;
    m_Queue[0].staticBatchMeshID = 9;
    m_Queue[1].staticBatchMeshID = 4;
    EXPECT_TRUE(Opaque(Entry(1), Entry(0)));
    m_Queue[0].staticBatchMeshID = 4;
    m_Queue[0].staticBatchFirstSubMesh = 3;
    EXPECT_TRUE(Opaque(Entry(1), Entry(0)));
    m_Queue[0].staticBatchFirstSubMesh = 0;
    EXPECT_FALSE(Opaque(Entry(1), Entry(0)));
    EXPECT_FALSE(Opaque(Entry(0), Entry(1)));
}

TEST_F(ForwardComparatorTest, OpaqueLastTiesByStaticKeyDistanceCanvasThenObject)
{
    m_Objects = {MakeRenderObject(0, 2000, -2.0f), MakeRenderObject(1, 2000, -2.0f)};
    m_Objects[0].staticBatchKey = 1;
    m_Objects[1].staticBatchKey = 2;
    EXPECT_TRUE(Opaque(Entry(1), Entry(0)));
    m_Objects[1].staticBatchKey = 1;
    // Same bucket (-2 and -3), the larger sort distance first.
    m_Objects[0].sortDistance = -3.0f;
    EXPECT_TRUE(Opaque(Entry(1), Entry(0)));
    m_Objects[0].sortDistance = -2.0f;
    m_Queue[0].canvasBatchOrder = 4;
    EXPECT_TRUE(Opaque(Entry(0), Entry(1)));
    m_Queue[0].canvasBatchOrder = 0;
    EXPECT_TRUE(Opaque(Entry(0), Entry(1)));
    EXPECT_FALSE(Opaque(Entry(1), Entry(0)));
}

// ---- Scene renders -----------------------------------------------------------------

std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

struct TestMaterial
{
    SharedMaterialData* data;
    RenderMaterialInfo info;
};
std::map<const SharedMaterialData*, RenderMaterialInfo>& Materials()
{
    static std::map<const SharedMaterialData*, RenderMaterialInfo> materials;
    return materials;
}
std::map<const Shader*, ShaderLab::ParsedShader*>& ShaderForms()
{
    static std::map<const Shader*, ShaderLab::ParsedShader*> forms;
    return forms;
}

const RenderNodeQueue*& DrawQueue()
{
    static const RenderNodeQueue* queue = nullptr;
    return queue;
}

void RecordDraw(GfxDevice&, const RenderNode& node, int subMesh)
{
    const size_t index = size_t(&node - &(*DrawQueue())[0]);
    Log().push_back("draw " + std::to_string(index) + "." + std::to_string(subMesh));
}

void RecordBatch(GfxDevice&, const RenderNode*, const RenderNodeDrawEntry* entries, int count, uint32_t)
{
    std::string line = "batch";
    for (int i = 0; i < count; ++i)
        line += " " + std::to_string(entries[i].nodeIndex) + "." + std::to_string(entries[i].subMeshIndex);
    Log().push_back(line);
}

bool gFailPasses = false;
std::vector<ForwardQueuedCallback>& QueuedCallbacks()
{
    static std::vector<ForwardQueuedCallback> callbacks;
    return callbacks;
}

class SceneRenderTest : public CameraTestBase
{
protected:
    SceneRenderTest()
        : m_Recording(m_Null)
    {
    }

    void SetUp() override
    {
        CameraTestBase::SetUp();
        SetGfxDevice(&m_Recording);
        Log().clear();
        Materials().clear();
        ShaderForms().clear();
        QueuedCallbacks().clear();
        gFailPasses = false;

        // The services are the process's: what was installed comes back at
        // the tear-down, for the tests that run after this one.
        m_PreviousServices = GetRenderLoopServices();
        m_PreviousForward = GetForwardLoopServices();
        RenderLoopServices services;
        services.getShaderForm = [](const Shader* shader) -> const ShaderLab::ParsedShader* {
            auto it = ShaderForms().find(shader);
            return it != ShaderForms().end() ? it->second : nullptr;
        };
        services.describeMaterial = [](const SharedMaterialData* material, RenderMaterialInfo& out) {
            auto it = Materials().find(material);
            if (it == Materials().end())
                return false;
            out = it->second;
            return true;
        };
        services.executeCameraEvent = [](Camera&, int event, RenderNodeQueue*) {
            Log().push_back("event " + std::to_string(event));
        };
        services.invokeRenderStage = [](Camera&, int stage) { Log().push_back("stage " + std::to_string(stage)); };
        SetRenderLoopServices(&services);

        ForwardLoopServices forward;
        forward.applyPass = [](const RenderNodeBatcherPass& pass, GlobalShaderState&, ShaderLab::SubProgram**) {
            Log().push_back(std::string("pass ") + pass.pass->name.c_str());
            return gFailPasses ? -1 : 1;
        };
        forward.setLight = [](const CulledLight* light, float, int kind, const ForwardLightTextures&, GfxDevice&,
                              GlobalShaderState&) {
            if (kind == kPassLightModeForwardAdd)
                Log().push_back(light != nullptr ? "light" : "no light");
        };
        forward.getQueuedCallbacks = [](const RenderNodeQueue&, uint32_t& count) -> const ForwardQueuedCallback* {
            count = uint32_t(QueuedCallbacks().size());
            return QueuedCallbacks().data();
        };
        SetForwardLoopServices(&forward);

        m_Camera = MakeCamera();
        m_Camera->SetClearFlags(kCameraClearDepth);
        m_Queue = std::make_unique<RenderNodeQueue>(kMemTempAlloc);
        DrawQueue() = m_Queue.get();
    }

    void TearDown() override
    {
        // The nodes point at the fixture's materials, which it frees itself.
        for (size_t i = 0; i < m_Queue->size(); ++i)
        {
            (*m_Queue)[i].materialCount = 0;
            (*m_Queue)[i].materials = nullptr;
        }
        m_Queue.reset();
        for (SharedMaterialData* material : m_MaterialData)
            material->Release();
        for (ShaderLab::ParsedShader* form : m_Forms)
            delete form;
        for (Shader* shader : m_Shaders)
            DestroyObjectHighLevel(shader, true);
        SetForwardLoopServices(&m_PreviousForward);
        SetRenderLoopServices(&m_PreviousServices);
        SetGfxDevice(nullptr);
        DrawQueue() = nullptr;
        CameraTestBase::TearDown();
    }

    // A shader whose one sub-shader draws passes of the light modes given,
    // named by their index.
    Shader* MakeShader(std::initializer_list<int> lightModes, int queue = 2000)
    {
        Shader* shader = static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemShader, kCreateObjectDefault));
        m_Shaders.push_back(shader);
        ShaderLab::ParsedShader* form = new ShaderLab::ParsedShader();
        ShaderLab::SubShader* sub = new ShaderLab::SubShader();
        int index = 0;
        for (int mode : lightModes)
        {
            ShaderLab::Pass* pass = new ShaderLab::Pass(ShaderLab::kPassKindNormal);
            pass->lightMode = mode;
            pass->name = (std::to_string(index++) + (mode == kPassLightModeForwardAdd ? "add" : "")).c_str();
            sub->passes.push_back(pass);
            if (mode == kPassLightModeForwardAdd)
                sub->forwardAdd = true;
        }
        sub->lightingPasses = true;
        form->subShaders.push_back(sub);
        form->pathSubShader[ShaderLab::kRenderPathForward] = 0;
        form->pathSubShader[ShaderLab::kRenderPathVertexLit] = 0;
        form->queue = queue;
        m_Forms.push_back(form);
        ShaderForms()[shader] = form;
        return shader;
    }

    SharedMaterialData* MakeMaterial(Shader* shader, InstanceID id)
    {
        SharedMaterialData* data = NewSharedObject<SharedMaterialData>(kMemMaterial);
        m_MaterialData.push_back(data);
        RenderMaterialInfo info;
        info.shader = shader;
        info.instanceID = id;
        Materials()[data] = info;
        return data;
    }

    // A node at position with the materials and custom queues given.
    RenderNode& AddNode(const Vector3f& position, std::vector<std::pair<SharedMaterialData*, int>> materials)
    {
        RenderNode node;
        node.worldBounds = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
        node.drawCallback = RecordDraw;
        node.batchCallback = RecordBatch;
        auto slots = std::make_unique<RenderNodeMaterial[]>(materials.size());
        for (size_t i = 0; i < materials.size(); ++i)
            slots[i] = RenderNodeMaterial{materials[i].first, materials[i].second, 0};
        node.materialCount = int32_t(materials.size());
        node.materials = slots.get();
        m_Slots.push_back(std::move(slots));
        m_Queue->GetNodes().push_back(node);
        m_Queue->nodeCount = int32_t(m_Queue->size());
        return (*m_Queue)[m_Queue->size() - 1];
    }

    RenderLoopContext& BindContext()
    {
        RenderLoop& loop = m_Camera->GetRenderLoop();
        RenderLoopContext::Create(*m_Camera, nullptr, m_Queue.get(), loop);
        return *loop.GetContext();
    }

    void Render(int path = 1)
    {
        RenderLoop& loop = m_Camera->GetRenderLoop();
        CullResults results;
        RenderCameraScene(loop, path, results, nullptr, 0);
    }

    std::vector<std::string> Draws() const
    {
        std::vector<std::string> draws;
        for (const std::string& line : Log())
            if (line.rfind("draw", 0) == 0 || line.rfind("batch", 0) == 0 || line.rfind("callback", 0) == 0)
                draws.push_back(line);
        return draws;
    }

    GfxDeviceNull m_Null;
    GfxDeviceRecording m_Recording;
    Camera* m_Camera = nullptr;
    std::unique_ptr<RenderNodeQueue> m_Queue;
    std::vector<std::unique_ptr<RenderNodeMaterial[]>> m_Slots;
    std::vector<SharedMaterialData*> m_MaterialData;
    std::vector<ShaderLab::ParsedShader*> m_Forms;
    std::vector<Shader*> m_Shaders;
    RenderLoopServices m_PreviousServices;
    ForwardLoopServices m_PreviousForward;
};

TEST_F(SceneRenderTest, RecordsPerNodeAndSlotWithTheSubMeshRule)
{
    Shader* shader = MakeShader({kPassLightModeForwardBase});
    SharedMaterialData* a = MakeMaterial(shader, 1);
    SharedMaterialData* b = MakeMaterial(shader, 2);
    SharedMaterialData* c = MakeMaterial(shader, 3);
    RenderNode& three = AddNode(Vector3f(0, 0, 5), {{a, -1}, {b, -1}, {c, -1}});
    three.staticBatchFirstSubMesh = 4;
    three.staticBatchSubMeshCount = 2;
    RenderNode& plain = AddNode(Vector3f(0, 0, 6), {{a, -1}, {b, -1}});
    plain.staticBatchFirstSubMesh = 1;
    plain.staticBatchSubMeshCount = 0;
    // Shadows only ("m_CastShadows" 3 in bits 6-7): no records.
    RenderNode& shadows = AddNode(Vector3f(0, 0, 7), {{a, -1}});
    shadows.flags = 3u << 6;
    // No materials: no records.
    AddNode(Vector3f(0, 0, 8), {});

    RenderLoopContext& context = BindContext();
    BuildRenderObjectLists(context, *m_Queue, RenderReplacementShader(), nullptr, 0);
    ASSERT_EQ(context.opaque.size(), 5u);
    EXPECT_TRUE(context.transparent.empty());
    const uint16_t expected[][2] = {{0, 4}, {0, 5}, {0, 5}, {1, 1}, {1, 2}};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(context.opaque[i].nodeIndex, expected[i][0]) << i;
        EXPECT_EQ(context.opaque[i].subMeshIndex, expected[i][1]) << i;
        EXPECT_EQ(context.opaque[i].subShaderIndex, -1) << i;
        EXPECT_EQ(context.opaque[i].shader, shader) << i;
    }
    EXPECT_EQ(context.opaque[1].materialSlot, 1);
    EXPECT_EQ(context.opaque[1].batchKey, 2u << 20);
    EXPECT_EQ(context.opaque[2].staticBatchKey, 5u);
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
}

TEST_F(SceneRenderTest, QueueBoundarySortingGroupsAndPropertySheetBits)
{
    Shader* transparentShader = MakeShader({kPassLightModeForwardBase}, 3000);
    SharedMaterialData* shaderQueue = MakeMaterial(transparentShader, 0x1234);
    Materials()[shaderQueue].enableInstancingVariants = true;
    SharedMaterialData* plain = MakeMaterial(transparentShader, 7);
    RenderNode& node = AddNode(Vector3f(0, 0, 2), {{plain, 2500}, {plain, 2501}, {shaderQueue, -1}});
    node.propertySheetHash = 0xABCDEF12u;
    node.sortingGroupWord = (1u << 12) | 3u;
    node.sortingKey = 0x80018000u;
    RenderNode& outside = AddNode(Vector3f(0, 0, 3), {{plain, 2000}});
    outside.sortingGroupWord = (9u << 12);
    outside.distanceBias = 0.5f;

    const RenderSortingGroup groups[] = {{Vector3f(0, 0, 100), 1u}, {Vector3f(0, 0, 10), 0x90009000u}};
    RenderLoopContext& context = BindContext();
    context.worldToCamera = Matrix4x4f::identity;
    context.sortMode = kTransparencySortOrthographic;
    BuildRenderObjectLists(context, *m_Queue, RenderReplacementShader(), groups, 2);

    ASSERT_EQ(context.opaque.size(), 2u);
    ASSERT_EQ(context.transparent.size(), 2u);
    EXPECT_EQ(context.opaque[0].renderQueue, 2500);
    EXPECT_EQ(context.transparent[0].renderQueue, 2501);
    EXPECT_EQ(context.transparent[1].renderQueue, 3000);
    // The group's place and key replace the node's; a group index past the
    // table is ignored.
    EXPECT_FLOAT_EQ(context.opaque[0].sortDistance, 10.0f);
    EXPECT_FLOAT_EQ(context.opaque[0].viewDepth, -10.0f);
    EXPECT_EQ(context.opaque[0].sortingKey, 0x90009000u);
    EXPECT_EQ(context.opaque[0].sortingGroupWord, (1u << 12) | 3u);
    // Orthographic: camera-space z minus the node's distance bias.
    EXPECT_FLOAT_EQ(context.opaque[1].sortDistance, 2.5f);
    EXPECT_FLOAT_EQ(context.opaque[1].viewDepth, -3.0f);
    EXPECT_EQ(context.opaque[1].sortingKey, 0x80008000u);
    // The sheet's low 20 bits, except for instancing-variant materials; the
    // material ID's low 12 bits on top.
    EXPECT_EQ(context.opaque[0].batchKey, (7u << 20) | 0xDEF12u);
    EXPECT_EQ(context.transparent[1].batchKey, 0x234u << 20);
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
}

TEST_F(SceneRenderTest, ReplacementShaderCarriesEveryRecordAndDropsMisfits)
{
    const ShaderTagID renderType = GetShaderTagID("RenderType");
    const ShaderTagID opaqueValue = GetShaderTagID("Opaque");
    Shader* tagged = MakeShader({kPassLightModeForwardBase});
    ShaderForms()[tagged]->subShaders[0]->tags[renderType] = opaqueValue;
    Shader* untagged = MakeShader({kPassLightModeForwardBase});
    Shader* replacement = MakeShader({kPassLightModeAlways}, 2600);
    ShaderForms()[replacement]->subShaders[0]->tags[renderType] = opaqueValue;
    AddNode(Vector3f(0, 0, 2), {{MakeMaterial(tagged, 1), -1}, {MakeMaterial(untagged, 2), -1}});

    RenderLoopContext& context = BindContext();
    BuildRenderObjectLists(context, *m_Queue, RenderReplacementShader{replacement, renderType}, nullptr, 0);
    EXPECT_TRUE(context.opaque.empty());
    ASSERT_EQ(context.transparent.size(), 1u);
    EXPECT_EQ(context.transparent[0].shader, replacement);
    EXPECT_EQ(context.transparent[0].subShaderIndex, 0);
    EXPECT_EQ(context.transparent[0].renderQueue, 2600);
    EXPECT_EQ(context.transparent[0].materialSlot, 0);
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
}

TEST_F(SceneRenderTest, TransparencySortModeOfTheCamera)
{
    int32_t mode = -1;
    Vector3f axis;
    m_Camera->SetOrthographic(true);
    m_Camera->SetTransparencySortMode(kTransparencySortDefault);
    ResolveTransparencySort(*m_Camera, mode, axis);
    EXPECT_EQ(mode, kTransparencySortOrthographic);
    m_Camera->SetOrthographic(false);
    ResolveTransparencySort(*m_Camera, mode, axis);
    EXPECT_EQ(mode, kTransparencySortPerspective);
    m_Camera->SetTransparencySortMode(kTransparencySortCustomAxis);
    m_Camera->SetTransparencySortAxis(Vector3f(0, 1, 0));
    ResolveTransparencySort(*m_Camera, mode, axis);
    EXPECT_EQ(mode, kTransparencySortCustomAxis);
    EXPECT_EQ(axis.y, 1.0f);
}

TEST_F(SceneRenderTest, OpaqueThenTransparentWithEventsInOrder)
{
    Shader* shader = MakeShader({kPassLightModeForwardBase});
    SharedMaterialData* material = MakeMaterial(shader, 1);
    // Transparent: farther first. Opaque: nearer first (distinct buckets).
    AddNode(Vector3f(0, 0, -2), {{material, 3000}});
    AddNode(Vector3f(0, 0, -40), {{material, 3000}});
    AddNode(Vector3f(0, 0, -30), {{material, 2000}});
    AddNode(Vector3f(0, 0, -3), {{material, 2000}});
    BindContext();
    Render();

    std::vector<std::string> order;
    for (const std::string& line : Log())
        if (line.rfind("event", 0) == 0 || line.rfind("stage", 0) == 0 || line.rfind("draw", 0) == 0)
            order.push_back(line);
    const std::vector<std::string> expected = {"event 10", "stage 1", "draw 3.0", "draw 2.0", "event 11",
                                               "event 12", "event 13", "event 16", "stage 0",  "draw 1.0",
                                               "draw 0.0", "event 17", "stage 2"};
    EXPECT_EQ(order, expected);
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
}

// A device with the opaque-sorting flag draws the default mode's opaque
// objects in state order (here the shaders' order), the far one first; mode
// 1 still sorts by distance.
TEST_F(SceneRenderTest, TheDevicesOpaqueSortingFlagLeavesTheDefaultModeInStateOrder)
{
    Shader* first = MakeShader({kPassLightModeForwardBase});
    Shader* second = MakeShader({kPassLightModeForwardBase});
    if (second->GetInstanceID() < first->GetInstanceID())
        std::swap(first, second);
    AddNode(Vector3f(0, 0, -300), {{MakeMaterial(first, 1), 2000}});
    AddNode(Vector3f(0, 0, -1), {{MakeMaterial(second, 2), 2000}});
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.skipDefaultOpaqueDistanceSort;
    struct Case
    {
        int32_t mode;
        bool capsFlag;
        std::vector<std::string> draws;
    } cases[] = {{0, false, {"draw 1.0", "draw 0.0"}},
                 {0, true, {"draw 0.0", "draw 1.0"}},
                 {1, true, {"draw 1.0", "draw 0.0"}}};
    for (const Case& c : cases)
    {
        caps.skipDefaultOpaqueDistanceSort = c.capsFlag;
        m_Camera->SetOpaqueSortMode(c.mode);
        Log().clear();
        BindContext();
        Render();
        EXPECT_EQ(Draws(), c.draws) << c.mode << " " << c.capsFlag;
        RenderLoopContext::Release(m_Camera->GetRenderLoop());
    }
    caps.skipDefaultOpaqueDistanceSort = saved;
}

TEST_F(SceneRenderTest, EmptyListsStillRunEventsAndQueuedCallbacks)
{
    QueuedCallbacks() = {
        {1, 1000, 0, [](RenderNodeQueue&, uint32_t, GlobalShaderState*) { Log().push_back("callback 1000"); }},
        {2, 1500, 0, [](RenderNodeQueue&, uint32_t, GlobalShaderState*) { Log().push_back("callback other kind"); }},
        {1, 3000, 0, [](RenderNodeQueue&, uint32_t, GlobalShaderState*) { Log().push_back("callback 3000"); }},
    };
    BindContext();
    Render();
    std::vector<std::string> order;
    for (const std::string& line : Log())
        if (line.rfind("event 1", 0) == 0 || line.rfind("callback", 0) == 0)
            order.push_back(line);
    const std::vector<std::string> expected = {"event 10", "callback 1000", "event 11", "event 12",
                                               "event 13", "event 16",      "callback 3000", "event 17"};
    EXPECT_EQ(order, expected);
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
}

TEST_F(SceneRenderTest, QueuedCallbacksRunAtTheirQueuePlace)
{
    Shader* shader = MakeShader({kPassLightModeForwardBase});
    SharedMaterialData* material = MakeMaterial(shader, 1);
    AddNode(Vector3f(0, 0, -5), {{material, 1000}});
    AddNode(Vector3f(0, 0, -5), {{material, 2000}});
    QueuedCallbacks() = {
        {1, 1000, 0, [](RenderNodeQueue&, uint32_t, GlobalShaderState*) { Log().push_back("callback 1000"); }},
        {1, 1500, 0, [](RenderNodeQueue&, uint32_t, GlobalShaderState*) { Log().push_back("callback 1500"); }},
        {1, 2400, 0, [](RenderNodeQueue&, uint32_t, GlobalShaderState*) { Log().push_back("callback 2400"); }},
    };
    BindContext();
    Render();
    const std::vector<std::string> expected = {"callback 1000", "draw 0.0", "callback 1500", "draw 1.0",
                                               "callback 2400"};
    EXPECT_EQ(Draws(), expected);
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
}

TEST_F(SceneRenderTest, FailedPassDrawsNothing)
{
    Shader* shader = MakeShader({kPassLightModeAlways, kPassLightModeForwardBase});
    SharedMaterialData* material = MakeMaterial(shader, 1);
    AddNode(Vector3f(0, 0, -5), {{material, -1}});
    AddNode(Vector3f(0, 0, -6), {{material, -1}});
    gFailPasses = true;
    BindContext();
    Render();
    EXPECT_TRUE(Draws().empty());
    int passes = 0;
    for (const std::string& line : Log())
        passes += line.rfind("pass", 0) == 0 ? 1 : 0;
    EXPECT_GT(passes, 0);
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
}

TEST_F(SceneRenderTest, BatchableNodesOfOneStateGoTogether)
{
    Shader* shader = MakeShader({kPassLightModeForwardBase});
    SharedMaterialData* material = MakeMaterial(shader, 1);
    for (int i = 0; i < 3; ++i)
        AddNode(Vector3f(0, 0, -5), {{material, -1}}).batchKeys[0] = 1;
    // Another batch word: a batch of its own.
    AddNode(Vector3f(0, 0, -5), {{material, -1}}).batchKeys[0] = 3;

    // Without the build's dynamic batching the kind gets one node a call.
    BindContext();
    Render();
    const std::vector<std::string> alone = {"batch 0.0", "batch 1.0", "batch 2.0", "draw 3.0"};
    EXPECT_EQ(Draws(), alone);
    RenderLoopContext::Release(m_Camera->GetRenderLoop());

    BuildSettings* build = static_cast<BuildSettings*>(Object::Produce(
        TypeOf<BuildSettings>(), TypeOf<BuildSettings>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(build->GetEnableDynamicBatching());
    SetGameManager(kBuildSettingsManager, build);
    Log().clear();
    BindContext();
    Render();
    SetGameManager(kBuildSettingsManager, nullptr);
    DestroySingleObject(build);
    const std::vector<std::string> expected = {"batch 0.0 1.0 2.0", "draw 3.0"};
    EXPECT_EQ(Draws(), expected);
    int passes = 0;
    for (const std::string& line : Log())
        passes += line.rfind("pass", 0) == 0 ? 1 : 0;
    EXPECT_EQ(passes, 1);
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
}

TEST_F(SceneRenderTest, ForwardAddOnlyWithAdditionalLightsOncePerLightNeverBatched)
{
    Shader* shader = MakeShader({kPassLightModeForwardBase, kPassLightModeForwardAdd});
    SharedMaterialData* material = MakeMaterial(shader, 1);
    for (int i = 0; i < 3; ++i)
        AddNode(Vector3f(0, 0, -5), {{material, -1}}).batchKeys[0] = 1;
    // Two important point lights: node 1 gets both, node 2 the first.
    std::vector<SharedLightData*> shared;
    CulledLightList visible;
    for (int i = 0; i < 2; ++i)
    {
        shared.push_back(NewSharedObject<SharedLightData>(kMemDefault));
        shared.back()->m_Type = kLightPoint;
        CulledLight light;
        light.light = shared.back();
        light.screenRect = Rectf(0, 0, 1, 1);
        light.renderMode = kLightRenderModeImportant;
        visible.Append(kCulledLightsPoint, light);
    }
    NodeLightLists lists;
    lists.entries.push_back(NodeLightEntry{0, 1001.0f});
    lists.entries.push_back(NodeLightEntry{1, 1000.5f});
    lists.entries.push_back(NodeLightEntry{0, 1001.0f});
    for (uint32_t offset : {0u, 0u, 2u, 3u})
        lists.offsets.push_back(offset);
    RenderLoopContext& context = BindContext();
    context.visibleLights = &visible;
    context.nodeLightLists = &lists;
    Render();
    for (SharedLightData* light : shared)
        light->ReleaseThreadSafe();
    int addPasses = 0, lights = 0;
    for (const std::string& line : Log())
    {
        addPasses += line == "pass 1add" ? 1 : 0;
        lights += line == "light" ? 1 : 0;
    }
    EXPECT_EQ(addPasses, 3);
    EXPECT_EQ(lights, 3);
    // Node 0 has no additional light: it may batch its base pass with
    // others, but every additional-light draw is a single draw.
    int addDraws = 0;
    for (size_t i = 0; i + 1 < Log().size(); ++i)
        if (Log()[i] == "pass 1add")
        {
            EXPECT_EQ(Log()[i + 1].rfind("draw", 0), 0u) << Log()[i + 1];
            ++addDraws;
        }
    EXPECT_EQ(addDraws, 3);
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
}

// The light values each pass is applied with, as the device and the pass
// keywords hold them at that moment.
GfxDevice* gLightValuesDevice = nullptr;
int ApplyRecordingLightValues(const RenderNodeBatcherPass& pass, GlobalShaderState& context, ShaderLab::SubProgram**)
{
    const BuiltinShaderValues& b = gLightValuesDevice->GetBuiltinParamValues();
    const Vector4f& p = b.vectors[kShaderVecWorldSpaceLightPos0];
    const Vector4f& c = b.vectors[kShaderVecForwardLightColor0];
    const float* m = b.matrices[kShaderMatWorldToLight].GetPtr();
    char line[256];
    const Vector4f& mask = b.vectors[45];
    std::snprintf(line, sizeof(line), "%s pos %g %g %g %g color %g %g %g key %d%d%d%d%d wtl %g %g sc %d sm %d %g%g%g%g",
                  pass.pass->name.c_str(), p.x, p.y, p.z, p.w, c.x, c.y, c.z,
                  int(context.keywords.IsEnabled(kLightKeywordSpot)),
                  int(context.keywords.IsEnabled(kLightKeywordDirectional)),
                  int(context.keywords.IsEnabled(kLightKeywordDirectionalCookie)),
                  int(context.keywords.IsEnabled(kLightKeywordPoint)),
                  int(context.keywords.IsEnabled(kLightKeywordPointCookie)), m[0], m[12],
                  int(gLightValuesDevice->IsScissorEnabled()), int(context.keywords.IsEnabled(15)), mask.x, mask.y,
                  mask.z, mask.w);
    Log().push_back(line);
    return 1;
}

TEST_F(SceneRenderTest, BasePassTakesTheMainLightAndAddPassThePointLight)
{
    ForwardLoopServices forward = GetForwardLoopServices();
    forward.applyPass = &ApplyRecordingLightValues;
    forward.setLight = &SetForwardPassLight;
    SetForwardLoopServices(&forward);
    // The recording device takes its built-ins back from the inner device
    // after every forwarded call: the values are read where they are kept.
    SetGfxDevice(&m_Null);
    gLightValuesDevice = &m_Null;

    Shader* shader = MakeShader({kPassLightModeForwardBase, kPassLightModeForwardAdd});
    AddNode(Vector3f(0, 0, -5), {{MakeMaterial(shader, 1), -1}});
    // A red directional light facing down -y (its +z turned by 90 degrees
    // about x) and a green point light of range 4 at (1, 2, 3), half
    // intensity (the sRGB curve gives ((0.5 + 0.055) / 1.055)^2.4 ~ 0.21404).
    SharedLightData* sun = NewSharedObject<SharedLightData>(kMemDefault);
    sun->m_Type = kLightDirectional;
    sun->m_Color = ColorRGBAf(1, 0, 0, 1);
    sun->m_Intensity = 1.0f;
    sun->SetTransform(Vector3f(0, 10, 0), AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707963f));
    sun->Precalc();
    SharedLightData* lamp = NewSharedObject<SharedLightData>(kMemDefault);
    lamp->m_Type = kLightPoint;
    lamp->m_Color = ColorRGBAf(0, 1, 0, 1);
    lamp->m_Intensity = 0.5f;
    lamp->m_Range = 4.0f;
    lamp->m_BakingOutput.occlusionMaskChannel = 2;
    lamp->SetTransform(Vector3f(1, 2, 3), Quaternionf::identity);
    lamp->Precalc();
    CulledLightList visible;
    CulledLight light;
    light.light = sun;
    light.screenRect = Rectf(0, 0, 1, 1);
    visible.Append(kCulledLightsDirectional, light);
    light.light = lamp;
    light.renderMode = kLightRenderModeImportant;
    visible.Append(kCulledLightsPoint, light);
    NodeLightLists lists;
    lists.entries.push_back(NodeLightEntry{0, 1002.0f});
    lists.entries.push_back(NodeLightEntry{1, 1001.0f});
    lists.offsets.push_back(0u);
    lists.offsets.push_back(2u);
    RenderLoopContext& context = BindContext();
    context.visibleLights = &visible;
    context.nodeLightLists = &lists;
    Render();
    sun->ReleaseThreadSafe();
    lamp->ReleaseThreadSafe();

    std::vector<std::string> applied;
    for (const std::string& line : Log())
        if (line.find(" pos ") != std::string::npos)
            applied.push_back(line);
    // The base pass: (-forward, 0) = (0, 1, 0, 0) up to rounding, the red
    // colour, DIRECTIONAL, no world-to-light matrix written yet. The add
    // pass: (position, 1), the green colour, POINT, Scale(1 / 4) times the
    // translation by -(1, 2, 3): element 0 is 0.25, the x translation -0.25.
    ASSERT_EQ(applied.size(), 2u);
    float x, y, z, w, r, g, bl, m0, m12;
    int keys;
    ASSERT_EQ(std::sscanf(applied[0].c_str(), "0 pos %g %g %g %g color %g %g %g key %d", &x, &y, &z, &w, &r, &g, &bl,
                          &keys), 8)
        << applied[0];
    EXPECT_NEAR(x, 0.0f, 1e-5f);
    EXPECT_NEAR(y, 1.0f, 1e-5f);
    EXPECT_NEAR(z, 0.0f, 1e-5f);
    EXPECT_EQ(w, 0.0f);
    EXPECT_NEAR(r, 1.0f, 1e-5f);
    EXPECT_EQ(g, 0.0f);
    EXPECT_EQ(keys, 1000) << applied[0];
    ASSERT_EQ(std::sscanf(applied[1].c_str(), "1add pos %g %g %g %g color %g %g %g key %d wtl %g %g", &x, &y, &z, &w,
                          &r, &g, &bl, &keys, &m0, &m12), 10)
        << applied[1];
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(z, 3.0f);
    EXPECT_EQ(w, 1.0f);
    EXPECT_EQ(r, 0.0f);
    EXPECT_NEAR(g, 0.21404f, 1e-4f);
    EXPECT_EQ(keys, 10) << applied[1];
    EXPECT_NEAR(m0, 0.25f, 1e-6f);
    EXPECT_NEAR(m12, -0.25f, 1e-6f);
    // The point light's pass draws inside its screen rectangle; the base
    // pass is not limited and the scissor is off again afterwards.
    EXPECT_NE(applied[0].find(" sc 0"), std::string::npos) << applied[0];
    EXPECT_NE(applied[1].find(" sc 1"), std::string::npos) << applied[1];
    // The lamp's shadows come from channel 2 of the shadow mask; the sun
    // has no baked occlusion.
    EXPECT_NE(applied[0].find(" sm 0 1000"), std::string::npos) << applied[0];
    EXPECT_NE(applied[1].find(" sm 1 0010"), std::string::npos) << applied[1];
    EXPECT_FALSE(m_Null.IsScissorEnabled());
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
}

// "_LightTexture0" as each pass is applied with it: id and dimension.
int ApplyRecordingLightTexture(const RenderNodeBatcherPass& pass, GlobalShaderState& context, ShaderLab::SubProgram**)
{
    static const FastPropertyName name = ShaderLab_Property("_LightTexture0");
    ShaderTextureValue value;
    const bool found = context.GetProperties().FindTexture(name.index, value) && value.textureID.IsValid();
    Log().push_back(std::string(pass.pass->name.c_str()) + " tex " +
                    std::to_string(found ? value.textureID.m_ID : 0u) + " " +
                    std::to_string(found ? value.dimension : 0));
    return 1;
}

// The forward passes bind a light's cookie, or what a light of its type
// samples without one: a spot light the render settings' spot cookie, a
// point light the attenuation texture, a directional light nothing.
TEST_F(SceneRenderTest, ForwardPassesBindTheLightsCookieOrItsTypesDefault)
{
    ForwardLoopServices forward = GetForwardLoopServices();
    forward.applyPass = &ApplyRecordingLightTexture;
    forward.setLight = &SetForwardPassLight;
    forward.getLightTextures = []() {
        ForwardLightTextures textures;
        textures.spotCookie = TextureID(71);
        textures.attenuation = TextureID(72);
        return textures;
    };
    SetForwardLoopServices(&forward);
    Shader* shader = MakeShader({kPassLightModeForwardBase, kPassLightModeForwardAdd});
    AddNode(Vector3f(0, 0, -5), {{MakeMaterial(shader, 1), -1}});
    const int32_t cube = kTexDimCUBE;
    const int32_t flat = kTexDim2D;
    struct Case
    {
        uint32_t sunCookie;
        int lampType;
        uint32_t lampCookie;
        int32_t lampCookieDimension;
        std::vector<std::string> applied;
    } cases[] = {
        {0, kLightPoint, 0, 0, {"0 tex 0 0", "1add tex 72 " + std::to_string(flat)}},
        {33, kLightPoint, 35, cube,
         {"0 tex 33 " + std::to_string(flat), "1add tex 35 " + std::to_string(cube)}},
        {0, kLightSpot, 0, 0, {"0 tex 0 0", "1add tex 71 " + std::to_string(flat)}},
        {0, kLightSpot, 34, flat, {"0 tex 0 0", "1add tex 34 " + std::to_string(flat)}},
    };
    static const FastPropertyName name = ShaderLab_Property("_LightTexture0");
    for (const Case& c : cases)
    {
        SharedLightData* sun = NewSharedObject<SharedLightData>(kMemDefault);
        sun->m_Type = kLightDirectional;
        sun->cookieInfo.textureID = c.sunCookie;
        sun->SetTransform(Vector3f(0, 10, 0), Quaternionf::identity);
        sun->Precalc();
        SharedLightData* lamp = NewSharedObject<SharedLightData>(kMemDefault);
        lamp->m_Type = c.lampType;
        lamp->m_Range = 20.0f;
        lamp->cookieInfo.textureID = c.lampCookie;
        lamp->cookieInfo.dimension = c.lampCookieDimension;
        lamp->SetTransform(Vector3f(0, 0, 0), Quaternionf::identity);
        lamp->Precalc();
        CulledLightList visible;
        CulledLight light;
        light.light = sun;
        light.screenRect = Rectf(0, 0, 1, 1);
        visible.Append(kCulledLightsDirectional, light);
        light.light = lamp;
        light.renderMode = kLightRenderModeImportant;
        visible.Append(c.lampType == kLightSpot ? kCulledLightsSpot : kCulledLightsPoint, light);
        NodeLightLists lists;
        lists.entries.push_back(NodeLightEntry{0, 1002.0f});
        lists.entries.push_back(NodeLightEntry{1, 1001.0f});
        lists.offsets.push_back(0u);
        lists.offsets.push_back(2u);
        GetDefaultPassContext().GetProperties().SetTextureID(name.index, TextureID(), kTexDim2D);
        Log().clear();
        RenderLoopContext& context = BindContext();
        context.visibleLights = &visible;
        context.nodeLightLists = &lists;
        Render();
        sun->ReleaseThreadSafe();
        lamp->ReleaseThreadSafe();
        std::vector<std::string> applied;
        for (const std::string& line : Log())
            if (line.find(" tex ") != std::string::npos)
                applied.push_back(line);
        EXPECT_EQ(applied, c.applied) << c.sunCookie << " " << c.lampType << " " << c.lampCookie;
        RenderLoopContext::Release(m_Camera->GetRenderLoop());
    }
}

// ---- Light probes in the forward loop -------------------------------------------

// The seven harmonics vectors and the main light's colour each base pass
// was applied with.
struct ProbePassValues
{
    Vector4f sh[7];
    Vector4f lightColor;
};
std::vector<ProbePassValues> gProbePassValues;
int ApplyRecordingProbeValues(const RenderNodeBatcherPass&, GlobalShaderState&, ShaderLab::SubProgram**)
{
    const BuiltinShaderValues& b = gLightValuesDevice->GetBuiltinParamValues();
    ProbePassValues values;
    for (int i = 0; i < 7; ++i)
        values.sh[i] = b.vectors[kBuiltinVectorSHAr + i];
    values.lightColor = b.vectors[kShaderVecForwardLightColor0];
    gProbePassValues.push_back(values);
    return 1;
}

LightProbeData gSceneProbes;
bool SceneProbesSource(SceneLightingData& out)
{
    out.probes = gSceneProbes;
    return true;
}

// Four probes around the node at (0, 0, -5): corner 3 at the node less
// (0.1, 0.2, 0.3) and corners 0 to 2 one unit from it along x, y and z, so
// the node's weights are 0.1, 0.2, 0.3 and 0.4. Probe i's coefficient k is
// (i + 1) + k / 100 and its occlusion of light 7 is i / 4. By hand the node
// gets 0.1 + 0.4 + 0.9 + 1.6 = 3 plus k / 100 and an occlusion of 0.05 +
// 0.15 + 0.3 = 0.5; a node with probe 3 fixed gets 4 + k / 100 and 0.75.
// The harmonics vectors are (c3, c1, c2, c0 - c6), (c4, c5, 3 c6, c7) per
// channel and (r8, g8, b8, 1); the sun's red colour is scaled by the
// occlusion.
TEST_F(SceneRenderTest, ProbeLitNodesTakeTheProbesHarmonicsAndOcclusion)
{
    ForwardLoopServices forward = GetForwardLoopServices();
    forward.applyPass = &ApplyRecordingProbeValues;
    forward.setLight = &SetForwardPassLight;
    SetForwardLoopServices(&forward);
    SetGfxDevice(&m_Null);
    gLightValuesDevice = &m_Null;
    gProbePassValues.clear();

    const Vector3f corner(-0.1f, -0.2f, -5.3f);
    const Vector3f positions[4] = {corner + Vector3f(1, 0, 0), corner + Vector3f(0, 1, 0), corner + Vector3f(0, 0, 1),
                                   corner};
    LightProbeTetrahedron cell;
    std::memset(&cell, 0, sizeof(cell));
    for (int i = 0; i < 4; ++i)
    {
        cell.indices[i] = i;
        cell.neighbours[i] = -1;
    }
    ASSERT_TRUE(SetInnerCellMatrix(cell, positions));
    SphericalHarmonicsL2 coefficients[4];
    LightProbeOcclusion occlusion[4];
    for (int p = 0; p < 4; ++p)
    {
        for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
            coefficients[p].sh[k] = float(p + 1) + float(k) / 100.0f;
        for (int i = 0; i < 4; ++i)
        {
            occlusion[p].lightIndices[i] = -1;
            occlusion[p].occlusion[i] = 1.0f;
            occlusion[p].channels[i] = -1;
        }
        occlusion[p].lightIndices[2] = 7;
        occlusion[p].occlusion[2] = float(p) / 4.0f;
    }
    gSceneProbes = LightProbeData();
    gSceneProbes.positions = positions;
    gSceneProbes.probeCount = 4;
    gSceneProbes.tetrahedra = &cell;
    gSceneProbes.tetrahedronCount = 1;
    gSceneProbes.bakedCoefficients = coefficients;
    gSceneProbes.bakedCount = 4;
    gSceneProbes.occlusion = occlusion;
    gSceneProbes.occlusionCount = 4;
    SetSceneLightingDataSource(&SceneProbesSource);

    Shader* shader = MakeShader({kPassLightModeForwardBase});
    RenderNode& walked = AddNode(Vector3f(0, 0, -5), {{MakeMaterial(shader, 1), -1}});
    walked.flags = 1u << 16;
    LightProbeSample sample;
    ASSERT_EQ(FindLightProbeTetrahedron(gSceneProbes, Vector3f(0, 0, -5), -1, sample), 1);
    std::memcpy(walked.lightProbeSample, &sample, sizeof(sample));
    RenderNode& fixed = AddNode(Vector3f(0, 0, -9), {{MakeMaterial(shader, 2), -1}});
    fixed.flags = (1u << 16) | (1u << 13);
    InitLightProbeSample(3, sample);
    std::memcpy(fixed.lightProbeSample, &sample, sizeof(sample));

    SharedLightData* sun = NewSharedObject<SharedLightData>(kMemDefault);
    sun->m_Type = kLightDirectional;
    sun->m_Color = ColorRGBAf(1, 0, 0, 1);
    sun->m_Intensity = 1.0f;
    sun->m_BakingOutput.probeOcclusionLightIndex = 7;
    sun->Precalc();
    CulledLightList visible;
    CulledLight light;
    light.light = sun;
    // As light culling copies it from the record.
    light.probeOcclusionLightIndex = 7;
    light.screenRect = Rectf(0, 0, 1, 1);
    visible.Append(kCulledLightsDirectional, light);
    NodeLightLists lists;
    lists.entries.push_back(NodeLightEntry{0, 1000.0f});
    lists.entries.push_back(NodeLightEntry{0, 1000.0f});
    for (uint32_t offset : {0u, 1u, 2u})
        lists.offsets.push_back(offset);
    RenderLoopContext& context = BindContext();
    context.visibleLights = &visible;
    context.nodeLightLists = &lists;
    Render();
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
    SetSceneLightingDataSource(nullptr);
    sun->ReleaseThreadSafe();

    ASSERT_EQ(gProbePassValues.size(), 2u);
    const float bases[2] = {3.0f, 4.0f};
    const float occlusions[2] = {0.5f, 0.75f};
    for (int n = 0; n < 2; ++n)
    {
        // Front to back: the walked node, then the fixed one.
        const ProbePassValues& values = gProbePassValues[size_t(n)];
        auto c = [&](int channel, int k) { return bases[n] + float(9 * channel + k) / 100.0f; };
        for (int channel = 0; channel < 3; ++channel)
        {
            const Vector4f& a = values.sh[channel];
            const Vector4f& b = values.sh[3 + channel];
            EXPECT_NEAR(a.x, c(channel, 3), 1e-5f) << n << " " << channel;
            EXPECT_NEAR(a.y, c(channel, 1), 1e-5f) << n << " " << channel;
            EXPECT_NEAR(a.z, c(channel, 2), 1e-5f) << n << " " << channel;
            EXPECT_NEAR(a.w, c(channel, 0) - c(channel, 6), 1e-5f) << n << " " << channel;
            EXPECT_NEAR(b.x, c(channel, 4), 1e-5f) << n << " " << channel;
            EXPECT_NEAR(b.y, c(channel, 5), 1e-5f) << n << " " << channel;
            EXPECT_NEAR(b.z, 3.0f * c(channel, 6), 1e-5f) << n << " " << channel;
            EXPECT_NEAR(b.w, c(channel, 7), 1e-5f) << n << " " << channel;
        }
        EXPECT_NEAR(values.sh[6].x, c(0, 8), 1e-5f) << n;
        EXPECT_NEAR(values.sh[6].y, c(1, 8), 1e-5f) << n;
        EXPECT_NEAR(values.sh[6].z, c(2, 8), 1e-5f) << n;
        EXPECT_NEAR(values.lightColor.x, occlusions[n], 1e-5f) << n;
        EXPECT_EQ(values.lightColor.y, 0.0f) << n;
    }
}

RenderSettingsLighting gAmbientLighting;

// Without scene probes a node that asks for probes is lit like any other:
// both nodes take the render settings' rendering ambient probe, whose
// coefficient k of channel c is 2 + (9 c + k) / 100 (packed as above).
TEST_F(SceneRenderTest, WithoutSceneProbesEveryNodeTakesTheRenderingAmbientProbe)
{
    ForwardLoopServices forward = GetForwardLoopServices();
    forward.applyPass = &ApplyRecordingProbeValues;
    SetForwardLoopServices(&forward);
    SetGfxDevice(&m_Null);
    gLightValuesDevice = &m_Null;
    gProbePassValues.clear();
    gAmbientLighting = RenderSettingsLighting();
    for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
        gAmbientLighting.renderingAmbientProbe.sh[k] = 2.0f + float(k) / 100.0f;
    SetRenderSettingsLightingStore([]() -> RenderSettingsLighting* { return &gAmbientLighting; });

    Shader* shader = MakeShader({kPassLightModeForwardBase});
    AddNode(Vector3f(0, 0, -5), {{MakeMaterial(shader, 1), -1}}).flags = 1u << 16;
    AddNode(Vector3f(0, 0, -9), {{MakeMaterial(shader, 2), -1}});
    BindContext();
    Render();
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
    SetRenderSettingsLightingStore(nullptr);

    ASSERT_EQ(gProbePassValues.size(), 2u);
    auto c = [](int channel, int k) { return 2.0f + float(9 * channel + k) / 100.0f; };
    for (size_t n = 0; n < 2; ++n)
    {
        const ProbePassValues& values = gProbePassValues[n];
        for (int channel = 0; channel < 3; ++channel)
        {
            EXPECT_NEAR(values.sh[channel].x, c(channel, 3), 1e-5f) << n << " " << channel;
            EXPECT_NEAR(values.sh[channel].w, c(channel, 0) - c(channel, 6), 1e-5f) << n << " " << channel;
            EXPECT_NEAR(values.sh[3 + channel].z, 3.0f * c(channel, 6), 1e-5f) << n << " " << channel;
        }
        EXPECT_NEAR(values.sh[6].z, c(2, 8), 1e-5f) << n;
    }
}

// A render given visible lights but no per-node lists builds the lists
// itself: the point light around the nodes reaches the two it touches, each
// in one additional pass, and misses the far one.
TEST_F(SceneRenderTest, TheRenderBuildsTheNodeLightListsFromTheVisibleLights)
{
    Shader* shader = MakeShader({kPassLightModeForwardBase, kPassLightModeForwardAdd});
    SharedMaterialData* material = MakeMaterial(shader, 1);
    for (const Vector3f& position : {Vector3f(0, 0, -5), Vector3f(1, 0, -5), Vector3f(0, 0, -60)})
    {
        RenderNode& node = AddNode(position, {{material, -1}});
        node.localBounds = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        node.worldMatrix.SetTranslate(position);
    }
    SharedLightData* shared = NewSharedObject<SharedLightData>(kMemDefault);
    shared->m_Type = kLightPoint;
    shared->m_Range = 4.0f;
    shared->SetTransform(Vector3f(0, 0, -5), Quaternionf(0, 0, 0, 1));
    CulledLight light;
    light.light = shared;
    light.screenRect = Rectf(0, 0, 1, 1);
    light.renderMode = kLightRenderModeImportant;
    light.boundingSphere = Sphere(Vector3f(0, 0, -5), 4.0f);
    light.worldBounds = AABB(Vector3f(0, 0, -5), Vector3f(4, 4, 4));
    CulledLightList visible;
    visible.Append(kCulledLightsPoint, light);

    RenderLoopContext& context = BindContext();
    context.visibleLights = &visible;
    Render();
    EXPECT_EQ(context.nodeLightLists, nullptr);
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
    shared->ReleaseThreadSafe();

    std::vector<int> lit;
    for (size_t i = 0; i + 1 < Log().size(); ++i)
        if (Log()[i] == "pass 1add")
            lit.push_back(std::stoi(Log()[i + 1].substr(5)));
    std::sort(lit.begin(), lit.end());
    EXPECT_EQ(lit, (std::vector<int>{0, 1}));
}

// ---- Shadow maps of the forward loop -------------------------------------------

// What the fake light manager was asked and what each base pass saw.
struct ShadowCalls
{
    int scheduled = 0;
    int rendered = 0;
    int released = 0;
    int collected = 0;
    MinMaxAABB receivers;
};
ShadowCalls gShadowCalls;

void* ScheduleTestShadowJob(const CulledLight&, const MinMaxAABB& receivers, RenderLoopContext&)
{
    ++gShadowCalls.scheduled;
    gShadowCalls.receivers = receivers;
    return &gShadowCalls;
}

// A 512 x 256 map of texture 5 whose first cascade matrix scales by 2.
bool RenderTestShadowJob(void* job, const CulledLight&, CachedShadowMap& out)
{
    EXPECT_EQ(job, &gShadowCalls);
    ++gShadowCalls.rendered;
    out.textureID = 5;
    out.width = 512;
    out.height = 256;
    for (Matrix4x4f& m : out.worldToShadow)
        m = Matrix4x4f::identity;
    out.worldToShadow[0].Get(0, 0) = 2.0f;
    return true;
}

void ReleaseTestShadowJob(void*)
{
    ++gShadowCalls.released;
}

// The collected screen-space mask: texture 9, 800 x 600.
bool CollectTestShadows(const CulledLight&, const CachedShadowMap& shadows, RenderLoopContext&, CachedShadowMap& mask)
{
    EXPECT_EQ(shadows.textureID, 5u);
    ++gShadowCalls.collected;
    mask.textureID = 9;
    mask.width = 800;
    mask.height = 600;
    return true;
}

int ApplyRecordingShadowValues(const RenderNodeBatcherPass& pass, GlobalShaderState& context, ShaderLab::SubProgram**)
{
    const BuiltinShaderValues& b = gLightValuesDevice->GetBuiltinParamValues();
    const Vector4f& offset = b.vectors[47];
    const Vector4f& data = b.vectors[51];
    char line[256];
    std::snprintf(line, sizeof(line), "%s shadows %d%d%d%d off %g %g data %g w2s %g pr %g", pass.pass->name.c_str(),
                  int(context.keywords.IsEnabled(kKeywordShadowsDepth)),
                  int(context.keywords.IsEnabled(kKeywordShadowsScreen)),
                  int(context.keywords.IsEnabled(kKeywordShadowsCube)),
                  int(context.keywords.IsEnabled(kKeywordShadowsSoft)), offset.x, offset.y, data.x,
                  b.matrices[6].Get(0, 0), b.vectors[42].w);
    Log().push_back(line);
    return 1;
}

class ForwardShadowMapTest : public SceneRenderTest
{
protected:
    void SetUp() override
    {
        SceneRenderTest::SetUp();
        gShadowCalls = ShadowCalls();
        ForwardLoopServices forward = GetForwardLoopServices();
        forward.applyPass = &ApplyRecordingShadowValues;
        forward.setLight = &SetForwardPassLight;
        SetForwardLoopServices(&forward);
        SetGfxDevice(&m_Null);
        gLightValuesDevice = &m_Null;
        m_PreviousShadowServices = GetShadowMapServices();
        ShadowMapServices services;
        services.scheduleShadowJob = &ScheduleTestShadowJob;
        services.renderShadowMapJob = &RenderTestShadowJob;
        services.releaseShadowJob = &ReleaseTestShadowJob;
        services.renderScreenSpaceShadowMask = &CollectTestShadows;
        SetShadowMapServices(&services);

        m_SavedCaps = GetGraphicsCaps().hasNativeShadowMap;
        GetGraphicsCaps().hasNativeShadowMap = true;
        m_Build = Produce<BuildSettings>();
        m_Build->SetShadowFeatures(true, true, false);
        SetGameManager(kBuildSettingsManager, m_Build);
        m_Quality = Produce<QualitySettings>();
        m_Quality->GetCurrentWritable().shadows = 2;
        m_Quality->SetShadowDistance(50.0f);
        SetGameManager(kQualitySettingsManager, m_Quality);
        m_Graphics = Produce<GraphicsSettings>();
        SetGameManager(kGraphicsSettingsManager, m_Graphics);

        // A soft-shadowed sun of strength 0.75 and a node that receives its
        // shadows.
        m_Sun = NewSharedObject<SharedLightData>(kMemDefault);
        m_Sun->m_Type = kLightDirectional;
        m_Sun->m_Shadows.m_Type = 2;
        m_Sun->m_Shadows.m_Strength = 0.75f;
        m_Sun->lightInstanceID = 77;
        m_Sun->SetTransform(Vector3f(0, 10, 0), Quaternionf::identity);
        m_Sun->Precalc();
        CulledLight light;
        light.light = m_Sun;
        light.castsShadows = 1;
        light.screenRect = Rectf(0, 0, 1, 1);
        m_Visible.Append(kCulledLightsDirectional, light);
        m_Shader = MakeShader({kPassLightModeForwardBase});
    }

    void TearDown() override
    {
        m_Sun->ReleaseThreadSafe();
        SetShadowMapServices(&m_PreviousShadowServices);
        GetGraphicsCaps().hasNativeShadowMap = m_SavedCaps;
        SetGameManager(kBuildSettingsManager, nullptr);
        SetGameManager(kQualitySettingsManager, nullptr);
        SetGameManager(kGraphicsSettingsManager, nullptr);
        for (::Object* manager : m_Managers)
            DestroySingleObject(manager);
        SceneRenderTest::TearDown();
    }

    template<class T>
    T* Produce()
    {
        T* manager = static_cast<T*>(::Object::Produce(TypeOf<T>(), TypeOf<T>(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Managers.push_back(manager);
        return manager;
    }

    // Nodes at (x, 0, -5), the receiving ones flagged, each lit by the sun.
    void RenderNodes(std::initializer_list<std::pair<float, bool>> nodes)
    {
        m_Lists = std::make_unique<NodeLightLists>();
        m_Queue->GetNodes().clear();
        for (const auto& [x, receives] : nodes)
        {
            RenderNode& node = AddNode(Vector3f(x, 0, -5), {{MakeMaterial(m_Shader, 1), -1}});
            if (receives)
                node.flags |= kRendererReceiveShadows;
            m_Lists->offsets.push_back(uint32_t(m_Lists->entries.size()));
            m_Lists->entries.push_back(NodeLightEntry{0, 1001.0f});
        }
        m_Lists->offsets.push_back(uint32_t(m_Lists->entries.size()));
        RenderLoopContext& context = BindContext();
        context.visibleLights = &m_Visible;
        context.nodeLightLists = m_Lists.get();
        CullResults results;
        RenderCameraScene(m_Camera->GetRenderLoop(), 1, results, &m_Frame, 0);
        RenderLoopContext::Release(m_Camera->GetRenderLoop());
    }

    std::vector<std::string> BasePasses() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : Log())
            if (line.find(" shadows ") != std::string::npos)
                lines.push_back(line);
        return lines;
    }

    bool m_SavedCaps = false;
    ShadowMapServices m_PreviousShadowServices;
    BuildSettings* m_Build = nullptr;
    QualitySettings* m_Quality = nullptr;
    GraphicsSettings* m_Graphics = nullptr;
    std::vector<::Object*> m_Managers;
    SharedLightData* m_Sun = nullptr;
    CulledLightList m_Visible;
    std::unique_ptr<NodeLightLists> m_Lists;
    ShadowMapTable m_Frame;
    Shader* m_Shader = nullptr;
};

// The receiver's bounds grown by 0.01 schedule one job, whose map the
// receiver samples with SHADOWS_DEPTH and SHADOWS_SOFT, offsets of half a
// texel of 512 x 256 and shadow data x = 1 - 0.75; a node that does not
// receive shadows draws with them off. The map goes into the frame's cache,
// so the next render of the frame takes it without a job.
TEST_F(ForwardShadowMapTest, AMainShadowLightsMapIsRenderedOnceAFrameAndBoundForItsReceivers)
{
    RenderNodes({{0.0f, true}, {3.0f, false}});
    EXPECT_EQ(gShadowCalls.scheduled, 1);
    EXPECT_EQ(gShadowCalls.rendered, 1);
    EXPECT_EQ(gShadowCalls.released, 1);
    EXPECT_EQ(gShadowCalls.collected, 0);
    EXPECT_NEAR(gShadowCalls.receivers.m_Min.x, -0.51f, 1e-6f);
    EXPECT_NEAR(gShadowCalls.receivers.m_Max.z, -4.49f, 1e-6f);
    const CachedShadowMap* cached = m_Frame.Find(77);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->textureID, 5u);

    std::vector<std::string> passes = BasePasses();
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].substr(0, 62), "0 shadows 1001 off -0.000976562 -0.00195312 data 0.25 w2s 2 pr");
    EXPECT_EQ(passes[1].substr(0, 18), "0 shadows 0000 off");

    Log().clear();
    RenderNodes({{0.0f, true}});
    EXPECT_EQ(gShadowCalls.scheduled, 1);
    EXPECT_EQ(gShadowCalls.rendered, 1);
    passes = BasePasses();
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].substr(0, 62), "0 shadows 1001 off -0.000976562 -0.00195312 data 0.25 w2s 2 pr");
}

// With local light shadows a shadowed point light of range 4 gets its own
// job; its additional pass samples the cube map (SHADOWS_CUBE, 1 / range in
// "_LightPositionRange") while the base pass keeps the sun's.
TEST_F(ForwardShadowMapTest, AnAdditionalPointLightBindsItsCubeMapInItsOwnPass)
{
    m_Build->SetShadowFeatures(true, true, true);
    SharedLightData* lamp = NewSharedObject<SharedLightData>(kMemDefault);
    lamp->m_Type = kLightPoint;
    lamp->m_Range = 4.0f;
    lamp->m_Shadows.m_Type = 1;
    lamp->lightInstanceID = 78;
    lamp->SetTransform(Vector3f(0, 0, -3), Quaternionf::identity);
    lamp->Precalc();
    CulledLight light;
    light.light = lamp;
    light.castsShadows = 1;
    light.screenRect = Rectf(0, 0, 1, 1);
    light.renderMode = kLightRenderModeImportant;
    m_Visible.Append(kCulledLightsPoint, light);
    m_Shader = MakeShader({kPassLightModeForwardBase, kPassLightModeForwardAdd});
    m_Lists = std::make_unique<NodeLightLists>();
    RenderNode& node = AddNode(Vector3f(0, 0, -5), {{MakeMaterial(m_Shader, 1), -1}});
    node.flags |= kRendererReceiveShadows;
    m_Lists->entries.push_back(NodeLightEntry{0, 1002.0f});
    m_Lists->entries.push_back(NodeLightEntry{1, 1001.0f});
    m_Lists->offsets.push_back(0u);
    m_Lists->offsets.push_back(2u);
    RenderLoopContext& context = BindContext();
    context.visibleLights = &m_Visible;
    context.nodeLightLists = m_Lists.get();
    CullResults results;
    RenderCameraScene(m_Camera->GetRenderLoop(), 1, results, &m_Frame, 0);
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
    lamp->ReleaseThreadSafe();

    EXPECT_EQ(gShadowCalls.scheduled, 2);
    EXPECT_EQ(gShadowCalls.released, 2);
    EXPECT_EQ(m_Frame.GetCount(), 2u);
    const std::vector<std::string> passes = BasePasses();
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].substr(0, 15), "0 shadows 1001 ");
    EXPECT_EQ(passes[1], "1add shadows 0010 off -0.000976562 -0.00195312 data 0 w2s 2 pr 0.25");
}

// With cascaded shadow maps a directional light's map is collected into the
// screen-space mask (800 x 600), which the receivers sample with
// SHADOWS_SCREEN and the cache keeps; without soft shadows in the build the
// soft keyword stays off; without a job nothing is bound.
TEST_F(ForwardShadowMapTest, CascadedDirectionalShadowsAreCollectedOnceIntoTheScreenSpaceMask)
{
    for (int tier = 0; tier < 3; ++tier)
        m_Graphics->GetTierSettingsWritable(tier).useCascadedShadowMaps = true;
    m_Build->SetShadowFeatures(true, false, false);
    RenderNodes({{0.0f, true}});
    EXPECT_EQ(gShadowCalls.collected, 1);
    std::vector<std::string> passes = BasePasses();
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0], "0 shadows 0100 off -0.000625 -0.000833333 data 0.25 w2s 2 pr 0");
    ASSERT_NE(m_Frame.Find(77), nullptr);
    EXPECT_EQ(m_Frame.Find(77)->textureID, 9u);

    // The next camera of the frame reuses the mask as it is.
    Log().clear();
    RenderNodes({{0.0f, true}});
    EXPECT_EQ(gShadowCalls.collected, 1);
    EXPECT_EQ(BasePasses(), passes);

    // A light the light manager makes no job for casts nothing.
    m_Frame.Clear();
    ShadowMapServices none;
    SetShadowMapServices(&none);
    Log().clear();
    RenderNodes({{0.0f, true}});
    passes = BasePasses();
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].substr(0, 14), "0 shadows 0000");
    EXPECT_EQ(m_Frame.GetCount(), 0u);
}

// Counts the temporary textures put back.
class CountingBufferManager : public RenderBufferManager
{
public:
    void ReleaseTempBuffer(RenderTexture* texture) override
    {
        if (texture != nullptr)
            released.push_back(texture);
    }
    std::vector<RenderTexture*> released;
};

bool FailTestCollection(const CulledLight&, const CachedShadowMap&, RenderLoopContext&, CachedShadowMap&)
{
    ++gShadowCalls.collected;
    return false;
}

// A map whose texture object the loop only hands back, never reads.
RenderTexture* const kTestShadowTexture = reinterpret_cast<RenderTexture*>(uintptr_t(0x1000));

bool RenderTestShadowJobWithTexture(void* job, const CulledLight& light, CachedShadowMap& out)
{
    const bool rendered = RenderTestShadowJob(job, light, out);
    out.texture = kTestShadowTexture;
    return rendered;
}

// A collection that fails has returned the map itself: the receivers draw
// unshadowed rather than sample the map as a mask, nothing is cached and
// the loop puts nothing back a second time.
TEST_F(ForwardShadowMapTest, AFailedCollectionLeavesTheLightUnshadowed)
{
    for (int tier = 0; tier < 3; ++tier)
        m_Graphics->GetTierSettingsWritable(tier).useCascadedShadowMaps = true;
    ShadowMapServices services = GetShadowMapServices();
    services.renderShadowMapJob = &RenderTestShadowJobWithTexture;
    services.renderScreenSpaceShadowMask = &FailTestCollection;
    SetShadowMapServices(&services);
    CountingBufferManager buffers;
    RenderBufferManager* previous = GetRenderBufferManagerPtr();
    SetRenderBufferManager(&buffers);
    RenderNodes({{0.0f, true}});
    SetRenderBufferManager(previous);
    EXPECT_EQ(gShadowCalls.collected, 1);
    const std::vector<std::string> passes = BasePasses();
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].substr(0, 14), "0 shadows 0000");
    EXPECT_EQ(m_Frame.GetCount(), 0u);
    EXPECT_TRUE(buffers.released.empty());
}

// A map that no cache keeps goes back once when the loop ends; one the
// frame's cache keeps stays for the cache to put back.
TEST_F(ForwardShadowMapTest, AMapNoCacheKeepsIsPutBackWhenTheLoopEnds)
{
    ShadowMapServices services = GetShadowMapServices();
    services.renderShadowMapJob = &RenderTestShadowJobWithTexture;
    SetShadowMapServices(&services);
    CountingBufferManager buffers;
    RenderBufferManager* previous = GetRenderBufferManagerPtr();
    SetRenderBufferManager(&buffers);
    RenderNodes({{0.0f, true}});
    EXPECT_TRUE(buffers.released.empty());
    ASSERT_NE(m_Frame.Find(77), nullptr);

    m_Lists = std::make_unique<NodeLightLists>();
    m_Queue->GetNodes().clear();
    RenderNode& node = AddNode(Vector3f(0, 0, -5), {{MakeMaterial(m_Shader, 1), -1}});
    node.flags |= kRendererReceiveShadows;
    m_Lists->offsets.push_back(0u);
    m_Lists->entries.push_back(NodeLightEntry{0, 1001.0f});
    m_Lists->offsets.push_back(1u);
    RenderLoopContext& context = BindContext();
    context.visibleLights = &m_Visible;
    context.nodeLightLists = m_Lists.get();
    CullResults results;
    RenderCameraScene(m_Camera->GetRenderLoop(), 1, results, nullptr, 0);
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
    SetRenderBufferManager(previous);
    ASSERT_EQ(buffers.released.size(), 1u);
    EXPECT_EQ(buffers.released[0], kTestShadowTexture);
    // The frame's cache puts its own back to no manager.
    m_Frame.Clear();
}

// The lightmap values each pass is applied with.
int ApplyRecordingLightmapValues(const RenderNodeBatcherPass& pass, GlobalShaderState&, ShaderLab::SubProgram**)
{
    const BuiltinShaderValues& b = gLightValuesDevice->GetBuiltinParamValues();
    const Vector4f& st = b.vectors[64];
    const Vector4f& dst = b.vectors[65];
    const Matrix4x4f& m = b.matrices[10];
    char line[256];
    std::snprintf(line, sizeof(line), "%s st %g %g %g %g dst %g %g %g %g lm %g %g %g %g", pass.pass->name.c_str(),
                  st.x, st.y, st.z, st.w, dst.x, dst.y, dst.z, dst.w, m.Get(0, 0), m.Get(1, 1), m.Get(0, 3),
                  m.Get(1, 3));
    Log().push_back(line);
    return 1;
}

// A lightmapped node draws with its scale-offsets (and, for the lightmapped
// vertex-lit pass, the lightmap matrix made of them); a statically batched
// one and an unlightmapped one with (1, 1, 0, 0).
TEST_F(SceneRenderTest, LightmapScaleOffsetsAndMatrixPerObject)
{
    ForwardLoopServices forward = GetForwardLoopServices();
    forward.applyPass = &ApplyRecordingLightmapValues;
    SetForwardLoopServices(&forward);
    // The recording device takes its built-ins back from the inner device
    // after every forwarded call: the values are read where they are kept.
    SetGfxDevice(&m_Null);
    gLightValuesDevice = &m_Null;

    Shader* shader = MakeShader({kPassLightModeVertex, kPassLightModeVertexLM});
    m_Forms.back()->pathSubShader[ShaderLab::kRenderPathVertexLitLightmapped] = 0;
    SharedMaterialData* material = MakeMaterial(shader, 1);
    RenderNode& lit = AddNode(Vector3f(0, 0, -5), {{material, -1}});
    lit.lightmapIndex = 0;
    lit.lightmapST = Vector4f(0.5f, 0.25f, 0.125f, 0.75f);
    lit.dynamicLightmapIndex = 1;
    lit.dynamicLightmapST = Vector4f(2, 3, 4, 5);
    RenderNode& batched = AddNode(Vector3f(0, 0, -6), {{material, -1}});
    batched.lightmapIndex = 1;
    batched.lightmapST = Vector4f(0.5f, 0.5f, 0.5f, 0.5f);
    batched.staticBatchIndex = 3;
    AddNode(Vector3f(0, 0, -7), {{material, -1}});
    BindContext();
    Render(0);
    RenderLoopContext::Release(m_Camera->GetRenderLoop());

    std::vector<std::string> applied;
    for (const std::string& line : Log())
        if (line.find(" st ") != std::string::npos)
            applied.push_back(line);
    // Front to back: the lightmapped node's lightmapped pass, the batched
    // node's (its matrix from its own scale-offset), the plain node's
    // unlightmapped pass.
    const std::vector<std::string> expected = {
        "1 st 0.5 0.25 0.125 0.75 dst 2 3 4 5 lm 0.5 0.25 0.125 0.75",
        "1 st 1 1 0 0 dst 1 1 0 0 lm 0.5 0.5 0.5 0.5",
        "0 st 1 1 0 0 dst 1 1 0 0 lm 0.5 0.5 0.5 0.5",
    };
    EXPECT_EQ(applied, expected);
}

int ApplyRecordingReflectionValues(const RenderNodeBatcherPass& pass, GlobalShaderState&, ShaderLab::SubProgram**)
{
    const BuiltinShaderValues& b = gLightValuesDevice->GetBuiltinParamValues();
    const Vector4f& max = b.vectors[98];
    const Vector4f& min = b.vectors[99];
    char line[160];
    std::snprintf(line, sizeof(line), "%s box %g %g %g %g / %g %g %g %g", pass.pass->name.c_str(), max.x, max.y, max.z,
                  max.w, min.x, min.y, min.z, min.w);
    Log().push_back(line);
    return 1;
}

// Objects draw with the reflection-probe record of the culling result's
// snapshot: with no probes there, its default record (box centre (1, 2, 3),
// extent 1, blend 0.75).
TEST_F(SceneRenderTest, ObjectsDrawWithTheSnapshotsReflectionRecord)
{
    ForwardLoopServices forward = GetForwardLoopServices();
    forward.applyPass = &ApplyRecordingReflectionValues;
    SetForwardLoopServices(&forward);
    SetGfxDevice(&m_Null);
    gLightValuesDevice = &m_Null;

    Shader* shader = MakeShader({kPassLightModeForwardBase});
    AddNode(Vector3f(0, 0, -5), {{MakeMaterial(shader, 1), -1}});
    SharedRenderData* shared = SharedRenderData::Create();
    ReflectionProbeBlendRecord& record = shared->reflectionProbes.defaultRecord;
    for (int a = 0; a < 3; ++a)
    {
        record.probe0.boundsCenter[a] = float(a + 1);
        record.probe0.boundsExtent[a] = 1.0f;
    }
    record.blendFactor = 0.75f;
    RenderLoop& loop = m_Camera->GetRenderLoop();
    RenderLoopContext::Create(*m_Camera, shared, m_Queue.get(), loop);
    shared->Release();
    Render();
    RenderLoopContext::Release(loop);

    std::vector<std::string> applied;
    for (const std::string& line : Log())
        if (line.find(" box ") != std::string::npos)
            applied.push_back(line);
    const std::vector<std::string> expected = {"0 box 2 3 4 1 / 0 1 2 0.75"};
    EXPECT_EQ(applied, expected);
}

TEST_F(SceneRenderTest, VertexLitPathDrawsVertexPassesAndWritesTheChoiceBack)
{
    Shader* shader = MakeShader({kPassLightModeVertex, kPassLightModeVertexLM, kPassLightModeForwardBase});
    ShaderForms()[shader]->pathSubShader[ShaderLab::kRenderPathVertexLitLightmapped] = 0;
    SharedMaterialData* material = MakeMaterial(shader, 1);
    AddNode(Vector3f(0, 0, -5), {{material, -1}});
    AddNode(Vector3f(0, 0, -6), {{material, -1}}).lightmapIndex = 0;
    RenderLoopContext& context = BindContext();
    Render(0);
    std::vector<std::string> passes;
    for (const std::string& line : Log())
        if (line.rfind("pass", 0) == 0)
            passes.push_back(line);
    const std::vector<std::string> expected = {"pass 0", "pass 1"};
    EXPECT_EQ(passes, expected);
    ASSERT_EQ(context.opaque.size(), 2u);
    EXPECT_EQ(context.opaque[0].subShaderIndex, 0);
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
}

TEST_F(SceneRenderTest, WireframeIsRestoredAndContextOutlivesTheRender)
{
    m_Recording.SetWireframe(true);
    RenderLoopContext& context = BindContext();
    context.AddRefThreadSafe();
    Render();
    EXPECT_TRUE(m_Recording.GetWireframe());
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
    EXPECT_EQ(m_Camera->GetRenderLoop().GetContext(), nullptr);
    EXPECT_EQ(context.GetRefCount(), 1);
    context.ReleaseThreadSafe();
}

TEST_F(SceneRenderTest, RenderWithoutBoundContextMakesOneForTheCall)
{
    Render();
    EXPECT_EQ(m_Camera->GetRenderLoop().GetContext(), nullptr);
    EXPECT_NE(std::find(Log().begin(), Log().end(), "event 16"), Log().end());
}
} // namespace

namespace
{
// The same renders with worker threads: the sort job and the light-list jobs
// run beside the main thread, which waits for their fences.
class SceneRenderJobsTest : public SceneRenderTest
{
protected:
    static void SetUpTestSuite()
    {
        SceneRenderTest::SetUpTestSuite();
        if (GetJobWorkerThreadCount() == 0)
        {
            InitializeJobSystem(3);
            s_StartedJobSystem = true;
        }
    }
    static void TearDownTestSuite()
    {
        if (s_StartedJobSystem)
            DestroyJobSystem();
        s_StartedJobSystem = false;
    }
    static bool s_StartedJobSystem;
};
bool SceneRenderJobsTest::s_StartedJobSystem = false;

uint32_t Bucket(float distanceSquared)
{
    const float sortDistance = -distanceSquared;
    uint32_t bits;
    std::memcpy(&bits, &sortDistance, sizeof(bits));
    return bits >> 24;
}

TEST_F(SceneRenderJobsTest, SortedFrontToBackWithLightsFromTheListJobs)
{
    Shader* shader = MakeShader({kPassLightModeForwardBase, kPassLightModeForwardAdd});
    SharedMaterialData* material = MakeMaterial(shader, 1);
    constexpr int kNodes = 300;
    std::vector<float> depth;
    for (int i = 0; i < kNodes; ++i)
    {
        const float z = float((i * 37) % 11 + 1) * 10.0f;
        depth.push_back(z);
        AddNode(Vector3f(0, 0, -z), {{material, -1}});
    }

    SharedLightData* shared = NewSharedObject<SharedLightData>(kMemDefault);
    shared->m_Type = kLightPoint;
    shared->m_Range = 10000.0f;
    shared->SetTransform(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1));
    CulledLight light;
    light.light = shared;
    light.screenRect = Rectf(0, 0, 1, 1);
    light.renderMode = kLightRenderModeImportant;
    light.boundingSphere = Sphere(Vector3f(0, 0, 0), 10000.0f);
    light.worldBounds = AABB(Vector3f(0, 0, 0), Vector3f(10000, 10000, 10000));
    CulledLightList visible;
    visible.Append(kCulledLightsPoint, light);
    NodeLightLists lists;
    ScheduleNodeLightLists(1, *m_Queue, visible, lists);

    RenderLoopContext& context = BindContext();
    context.visibleLights = &visible;
    context.nodeLightLists = &lists;
    Render();
    lists.Wait();
    shared->ReleaseThreadSafe();

    int addPasses = 0;
    std::vector<int> baseOrder;
    bool afterAdd = false;
    for (const std::string& line : Log())
    {
        if (line == "pass 1add")
        {
            ++addPasses;
            afterAdd = true;
        }
        else if (line.rfind("pass", 0) == 0)
            afterAdd = false;
        else if (!afterAdd && line.rfind("draw ", 0) == 0)
            baseOrder.push_back(std::stoi(line.substr(5)));
    }
    EXPECT_EQ(addPasses, kNodes);
    ASSERT_EQ(baseOrder.size(), size_t(kNodes));
    for (size_t i = 1; i < baseOrder.size(); ++i)
    {
        const float a = depth[size_t(baseOrder[i - 1])], b = depth[size_t(baseOrder[i])];
        EXPECT_LE(Bucket(a * a), Bucket(b * b)) << "draw " << i;
    }
    RenderLoopContext::Release(m_Camera->GetRenderLoop());
}
} // namespace
