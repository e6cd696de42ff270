// The renderer interface's node building blocks: the common fill with its
// owner and property sheet, the probe usage rewrite, the light-probe sample
// walked from the renderer's hint, and both ways of
// gathering materials (the main thread's that always succeeds, the job's
// that gives up without leaving references behind).
#include "Runtime/Camera/BaseRenderer.h"

#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/Camera/LightProbeSampling.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererTestFixture.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Stays null except in JobGatheringFailsWithoutLeavingReferences, which sets it before installing
// the finder below and nulls it again once the finder is out.
Shader* s_NodeTestErrorShader = nullptr;
// Compares by content through std::string, since == on two char pointers would compare addresses.
// Every other name gets null.
Shader* NodeTestFindBuiltin(const char* name)
{
    return std::string(name) == "Internal-ErrorShader.shader" ? s_NodeTestErrorShader : nullptr;
}

// A one-frame renderer of no component.
class NodeTestIntermediateRenderer : public BaseRenderer
{
public:
    NodeTestIntermediateRenderer() : BaseRenderer(kRendererIntermediate) {}
    // 9 is an arbitrary non-zero layer, so a node that shows it must have got it through this
    // virtual; there is no game object to take one from.
    uint32_t GetLayer() const override { return 9; }
    int GetMaterialCount() const override { return 1; }
    InstanceID GetMaterialID(int) const override { return 0; }
};

class BaseRendererNodeTest : public RendererTestBase
{
protected:
    // The material is given no shader here and its shared data is not asked for, which the job
    // test relies on for its "not ready" case. It is remembered by instance ID in m_Objects.
    Material* MakeMaterial(int32_t queue)
    {
        Material* material = static_cast<Material*>(
            Object::Produce(TypeOf<Material>(), TypeOf<Material>(), 0, kMemShader, kCreateObjectDefault));
        material->SetCustomRenderQueue(queue);
        m_Objects.push_back(material->GetInstanceID());
        return material;
    }
    // A shader with a runtime form (one pass declaring both stages; no
    // program code is installed here), so that materials of it build.
    Shader* MakeBuildableShader(const char* name)
    {
        SerializedPass pass;
        pass.m_Type = kPassTypeNormal;
        pass.m_State.zClip.val = 1.0f;
        pass.m_State.stencilReadMask.val = pass.m_State.stencilWriteMask.val = 255.0f;
        // The mask names the two stages, and each named stage gets one empty sub-program in the
        // lines below, so mask and program lists agree.
        pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
        pass.m_Programs[kProgramSlotVertex].m_SubPrograms.resize(1);
        pass.m_Programs[kProgramSlotFragment].m_SubPrograms.resize(1);
        SerializedSubShader sub;
        sub.m_Passes.push_back(pass);
        Shader* shader = static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemShader, kCreateObjectDefault));
        m_Objects.push_back(shader->GetInstanceID());
        // The name and sub-shader go into the parsed form first, because EnsureRuntimeForm builds
        // from what is there when it is called.
        shader->GetParsedForm()->m_Name = name;
        shader->GetParsedForm()->m_SubShaders.push_back(sub);
        shader->SetShaderIsBaked(true);
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // returning a pointer cannot do.
        EXPECT_TRUE(shader->EnsureRuntimeForm());
        return shader;
    }
    // Records both the shader and the material in m_Objects. The shared data is still to be built
    // by the first AcquireSharedMaterialData.
    Material* MakeBuiltMaterial()
    {
        Shader* shader = MakeBuildableShader("NodeTest/Built");
        Material* material = Material::CreateMaterial(shader, 0);
        m_Objects.push_back(material->GetInstanceID());
        return material;
    }

    // Value-initialised, so a test does not start from indeterminate pointers. The material array
    // a fill stores here lies in m_Pages, which is declared later and so destroyed first; tests
    // therefore release the node's references in their own bodies.
    BaseRendererNode m_Node{};
    RenderNodePageBuffer m_Pages{kMemRenderer};
};

// Follows the sheet's reference count through a whole node life: 1 for the renderer alone, 2 once
// the node is filled, 1 again after the release.
TEST_F(BaseRendererNodeTest, CommonFillCopiesTheRecordAndTakesTheSheet)
{
    RecordingTestRenderer* renderer = MakeRendererInScene("r");
    // A non-zero order keeps the sorting key comparison below from being one of two untouched
    // defaults.
    renderer->SetSortingOrder(5);
    renderer->SetFlagField(kRendererLightProbeUsageMask, kRendererLightProbeUsageShift, 2);
    ShaderPropertySheet* sheet = renderer->GetWritablePropertySheet();

    // nodes points at a single node, so nodeIndex has to be 0. lightProbes is left at its null
    // default.
    RenderNodeRequest request{renderer, 0.25f, 0, &m_Pages, &m_Node};
    EXPECT_EQ(renderer->FillRenderNode(request), 0u);
    EXPECT_EQ(m_Node.renderer, static_cast<BaseRenderer*>(renderer));
    EXPECT_EQ(m_Node.rendererInstanceID, renderer->GetInstanceID());
    EXPECT_EQ(m_Node.sortingKey, renderer->GetSortingKey());
    EXPECT_EQ(m_Node.lodFade, 0.25f);
    EXPECT_EQ(m_Node.lightmapIndex, 0xFFFF);
    // One reference is the renderer's, the other was taken by the fill for the node.
    EXPECT_EQ(sheet->GetRefCount(), 2);
    // Usage 2 without a proxy volume is 1 in the node, 2 in the renderer.
    EXPECT_EQ((m_Node.flags & kRendererLightProbeUsageMask) >> kRendererLightProbeUsageShift, 1u);
    EXPECT_EQ(renderer->GetLightProbeUsage(), 2u);
    // No materials: count 0 and no array.
    EXPECT_EQ(m_Node.materialCount, 0);
    EXPECT_EQ(m_Node.materials, nullptr);
    ReleaseRenderNodeReferences(m_Node);
    EXPECT_EQ(sheet->GetRefCount(), 1);

    // Clearing zeroes both usage fields inside flags and marks the first reflection probe slot as
    // empty with -1.
    BaseRenderer::ClearNodeProbeData(m_Node);
    EXPECT_EQ(m_Node.flags & (kRendererLightProbeUsageMask | kRendererReflectionProbeUsageMask), 0u);
    EXPECT_EQ(m_Node.reflectionProbeIndices[0], -1);

    // The node is filled a second time only after its references were given back. A renderer that
    // is no component has no instance ID, hence the 0 below.
    NodeTestIntermediateRenderer intermediate;
    BaseRenderer::FillRenderNodeCommon(intermediate, 1.0f, m_Node);
    EXPECT_EQ(m_Node.rendererInstanceID, 0);
    EXPECT_EQ(m_Node.layer, 9u);
}

TEST_F(BaseRendererNodeTest, MainThreadGatheringReplacesMissingMaterialsWithTheDefault)
{
    RecordingTestRenderer* renderer = MakeRenderer("r");
    Material* material = MakeMaterial(3000);
    // Three slots for three situations: slot 0 gets a real material, slot 1 an ID with no object
    // behind it, and slot 2 is left as SetMaterialCount made it.
    renderer->SetMaterialCount(3);
    renderer->SetMaterial(material->GetInstanceID(), 0);
    renderer->SetMaterial(InstanceID(0x3FFFFFF0), 1);

    BaseRenderer::FillNodeMaterials(*renderer, m_Pages, m_Node);
    ASSERT_EQ(m_Node.materialCount, 3);
    SharedMaterialData* own = m_Node.materials[0].sharedData;
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(m_Node.materials[0].customRenderQueue, 3000);
    // The material's own reference and the one held by the node's entry.
    EXPECT_EQ(own->GetRefCount(), 2);
    Material* fallback = GetDefaultMaterial();
    // Acquire hands the test a reference of its own, which the Release at the end gives back. It
    // also keeps defaultData valid while its count is read after the node has let go.
    SharedMaterialData* defaultData = fallback->AcquireSharedMaterialData();
    // Slot 0 has its own data, so the check starts at 1. Equal pointers show that both substituted
    // slots share the one default data instead of getting copies.
    for (int i = 1; i < 3; ++i)
    {
        EXPECT_EQ(m_Node.materials[i].sharedData, defaultData);
        EXPECT_EQ(m_Node.materials[i].customRenderQueue, -1);
    }
    ReleaseRenderNodeReferences(m_Node);
    EXPECT_EQ(own->GetRefCount(), 1);
    // The two node entries are gone; what remains is the default material's reference and the
    // test's.
    EXPECT_EQ(defaultData->GetRefCount(), 2);
    defaultData->Release();
}

TEST_F(BaseRendererNodeTest, JobGatheringFailsWithoutLeavingReferences)
{
    RecordingTestRenderer* renderer = MakeRenderer("r");
    Material* ready = MakeBuiltMaterial();
    // Acquiring here builds the shared data up front, since the job's gathering accepts only data
    // that is already there. From now on the count is 2: the material's and the test's.
    SharedMaterialData* readyData = ready->AcquireSharedMaterialData();
    // Its shared data is deliberately never acquired, so it exists as an object but is not ready
    // for a job.
    Material* notBuilt = MakeMaterial(-1);
    // The default material builds from the error shader.
    s_NodeTestErrorShader = MakeBuildableShader("Internal-ErrorShader.shader");
    Shader::SetBuiltinShaderFinder(&NodeTestFindBuiltin);
    // Acquire followed at once by Release leaves the default material with built data and no extra
    // reference. Without this the zero case would fail like the one that is not ready. The shader
    // and finder must be in place before it.
    GetDefaultMaterial()->AcquireSharedMaterialData()->Release();

    struct Case
    {
        InstanceID second;
        bool succeeds;
    };
    const Case cases[] = {
        {0, true},                          // zero: the default material
        {notBuilt->GetInstanceID(), false}, // shared data not ready
        {InstanceID(0x3FFFFFF2), false},    // not in memory
    };
    renderer->SetMaterialCount(2);
    // Slot 0 is ready in every case, so a failure comes at slot 1, after slot 0 has already been
    // handled. That makes a reference left behind on the first material visible in readyData's
    // count.
    renderer->SetMaterial(ready->GetInstanceID(), 0);
    // A renderer with a sheet: the common fill takes a reference a deferred
    // node must give back with its materials.
    ShaderPropertySheet* sheet = renderer->GetWritablePropertySheet();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.second);
        renderer->SetMaterial(c.second, 1);
        // Every round needs a fresh common fill, because both outcomes below end with the node
        // having given its sheet reference back.
        BaseRenderer::FillRenderNodeCommon(*renderer, 0.0f, m_Node);
        EXPECT_EQ(sheet->GetRefCount(), 2);
        EXPECT_EQ(BaseRenderer::FillNodeMaterialsFromJob(*renderer, m_Pages, m_Node), c.succeeds);
        if (c.succeeds)
        {
            EXPECT_EQ(m_Node.materialCount, 2);
            // The material's own, the test's and the node's.
            EXPECT_EQ(readyData->GetRefCount(), 3);
            ReleaseRenderNodeReferences(m_Node);
        }
        else
        {
            // No release is called on this path: the failed gathering has to empty the node
            // itself, and the two counts after the branch prove that it also dropped the
            // references.
            EXPECT_EQ(m_Node.materialCount, 0);
            EXPECT_EQ(m_Node.propertySheet, nullptr);
            EXPECT_EQ(m_Node.propertyBlock, nullptr);
        }
        EXPECT_EQ(readyData->GetRefCount(), 2);
        EXPECT_EQ(sheet->GetRefCount(), 1);
    }
    readyData->Release();
    // The finder goes first, so nothing can look up this test's shader while the default parsed
    // shader is deleted and the pointer is nulled.
    Shader::SetBuiltinShaderFinder(nullptr);
    Shader::DeleteDefaultParsedShader();
    s_NodeTestErrorShader = nullptr;
}

TEST(RenderNodePageBuffer, PiecesAreAlignedAndLargeOnesGetAPageOfTheirOwn)
{
    RenderNodePageBuffer pages(kMemRenderer);
    uint8_t* first = static_cast<uint8_t*>(pages.Allocate(3));
    uint8_t* second = static_cast<uint8_t*>(pages.Allocate(8));
    // 3 bytes are rounded up to 8, so the second piece starts 8 bytes after the first. The
    // subtraction is meaningful because both lie in one page.
    EXPECT_EQ(second - first, 8);
    EXPECT_EQ(pages.GetPageCount(), 1u);
    // 65536 bytes cannot fit a 32768 byte page, so a second page is made to measure and becomes
    // the current one.
    EXPECT_NE(pages.Allocate(RenderNodePageBuffer::kMinimumPageSize * 2), nullptr);
    EXPECT_EQ(pages.GetPageCount(), 2u);
    // The large page is filled completely, so even 16 bytes need a third page. The room left in
    // the first page, 32768 - 16 = 32752 bytes, is not gone back to.
    pages.Allocate(16);
    EXPECT_EQ(pages.GetPageCount(), 3u);
}
} // namespace

namespace
{
// File-level variables because the callback is a plain function with no user data. The matrix and
// the numbers are copied out, as the test reads them after the call has returned.
BaseRenderer* s_TypeCallbackRenderer = nullptr;
int s_TypeCallbackCount = -1;
float s_TypeCallbackPixelWidth = -1;
bool s_TypeCallbackIdentity = false;
int32_t s_TypeCallbackCameraID = -1;
Matrix4x4f s_TypeCallbackMatrix;
void RecordTypeCallback(BaseRenderer* const* renderers, int count, const CameraCullingParameters& parameters,
                        const Matrix4x4f& worldToCamera)
{
    s_TypeCallbackRenderer = renderers[0];
    s_TypeCallbackCount = count;
    s_TypeCallbackPixelWidth = parameters.pixelRect.width;
    // A spot check of two elements, not a full comparison. The turned camera of the later test
    // gives -1 at (0, 0) and 3 at (0, 3), so it would not pass as identity.
    s_TypeCallbackIdentity = worldToCamera.Get(0, 0) == 1 && worldToCamera.Get(0, 3) == 0;
    s_TypeCallbackCameraID = parameters.cameraInstanceID;
    s_TypeCallbackMatrix = worldToCamera;
}

TEST_F(BaseRendererNodeTest, TypeCallbacksReceiveTheOneRendererWithoutACamera)
{
    RecordingTestRenderer* renderer = MakeRenderer("r");
    GlobalCallbacks::Get().rendererTypeCallbacks[kRendererUnknown].Register(&RecordTypeCallback);
    renderer->InvokeRendererTypeCallbacks();
    // Unregistered straight after the call, so renderers of other tests do not reach this
    // recorder.
    GlobalCallbacks::Get().rendererTypeCallbacks[kRendererUnknown].Unregister(&RecordTypeCallback);
    EXPECT_EQ(s_TypeCallbackRenderer, static_cast<BaseRenderer*>(renderer));
    EXPECT_EQ(s_TypeCallbackCount, 1);
    EXPECT_EQ(s_TypeCallbackPixelWidth, 0.0f);
    EXPECT_TRUE(s_TypeCallbackIdentity);
}

// With a current camera the callbacks build for its eye: a camera at
// (3, -2, 7) turned half a turn about y looks along world -z with its right
// along world -x: the world point (2, -1, 6) is one unit ahead, right and up,
// (1, 1, -1) in the view (which looks down its -z), and the record
// carries its 800 x 600 pixel rectangle.
TEST_F(BaseRendererNodeTest, TypeCallbacksReceiveTheCurrentCamerasViewAndRecord)
{
    ScreenManagerIPhone screen(800, 600);
    SetScreenManager(&screen);
    GameObject& cameraObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
    m_GameObjects.push_back(cameraObject.GetInstanceID());
    Camera* camera = cameraObject.QueryComponent<Camera>();
    Transform* transform = cameraObject.QueryTransform();
    transform->SetLocalPosition(Vector3f(3, -2, 7));
    // In x, y, z, w order: sin(90 degrees) = 1 on y and cos(90 degrees) = 0 in w, a rotation of
    // 180 degrees about y.
    transform->SetLocalRotation(Quaternionf(0, 1, 0, 0));
    RenderManager* manager = GetRenderManagerPtr();
    ASSERT_NE(manager, nullptr);
    manager->SetCurrentCamera(camera, nullptr);

    RecordingTestRenderer* renderer = MakeRenderer("r");
    GlobalCallbacks::Get().rendererTypeCallbacks[kRendererUnknown].Register(&RecordTypeCallback);
    renderer->InvokeRendererTypeCallbacks();
    GlobalCallbacks::Get().rendererTypeCallbacks[kRendererUnknown].Unregister(&RecordTypeCallback);
    // The manager and the global screen pointer outlive this test while the screen is a local, so
    // both are reset before the results are checked.
    manager->SetCurrentCamera(nullptr, nullptr);
    SetScreenManager(nullptr);

    const Vector3f eye = s_TypeCallbackMatrix.MultiplyPoint3(Vector3f(2, -1, 6));
    EXPECT_NEAR(eye.x, 1.0f, 1e-5f);
    EXPECT_NEAR(eye.y, 1.0f, 1e-5f);
    EXPECT_NEAR(eye.z, -1.0f, 1e-5f);
    EXPECT_EQ(s_TypeCallbackPixelWidth, 800.0f);
    EXPECT_EQ(s_TypeCallbackCameraID, int32_t(camera->GetInstanceID()));
}

TEST_F(BaseRendererNodeTest, NodeFollowsTheRendererSettingsAndLayer)
{
    RecordingTestRenderer* renderer = MakeRenderer("r");
    // Both settings are made before the renderer joins a game object, so entering the scene has to
    // carry them into the new node.
    renderer->SetCastShadows(2);
    renderer->SetDynamicOccludee(false);
    GameObject* gameObject = MakeGameObject(true);
    gameObject->AddComponentInternal(renderer);
    ASSERT_TRUE(renderer->IsInScene());
    SceneNode& node = GetRendererScene().GetNode(renderer->GetSceneHandle());
    // There is no mask after the shift, so the comparison also requires every bit above the
    // cast-shadow field to be clear.
    EXPECT_EQ(node.flags >> kSceneNodeCastShadowsShift, 2u);
    EXPECT_EQ(node.dynamicOccludee, 0);
    EXPECT_EQ(node.flags & kSceneNodeLODIndexMask, 0u);
    // Without a script wanting it, bit 28 stays clear.
    EXPECT_EQ(node.flags & kSceneNodeWantsWillRenderObject, 0u);
    // This time the renderer is already in the scene, and the setter itself has to update the
    // node; node is a reference, so it shows the change.
    renderer->SetCastShadows(1);
    EXPECT_EQ(node.flags >> kSceneNodeCastShadowsShift, 1u);

    gameObject->SetLayer(7);
    // Looked up again through the handle instead of the earlier reference, so the check does not
    // depend on the node staying where it was.
    EXPECT_EQ(GetRendererScene().GetNode(renderer->GetSceneHandle()).layer, 7);
}
} // namespace

// Two cells sharing the face (probes 0, 1, 2): cell 0 below it with probe 3
// at the origin, cell 1 above it with probe 4 at (1, 1, 1). A node at
// (0.5, 0.5, 0.5), started at cell 0, walks into cell 1; its weights there
// by hand (p = w0 e_x + w1 e_y + w2 e_z + w4 (1, 1, 1), summing to 1) are
// 1/4 each; in cell 0 the origin's weight would be -1/2.
TEST_F(BaseRendererNodeTest, NodeFillWalksFromTheHintAndStoresItBack)
{
    const Vector3f positions[5] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0),
                                   Vector3f(1, 1, 1)};
    LightProbeTetrahedron cells[2];
    std::memset(cells, 0, sizeof(cells));
    // The three corners of the shared face come first and each cell's own probe last, at position
    // 3.
    const int32_t corners[2][4] = {{0, 1, 2, 3}, {0, 1, 2, 4}};
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4; ++i)
        {
            cells[c].indices[i] = corners[c][i];
            // neighbours[i] is the cell across the face opposite corner i. Only the face opposite
            // corner 3 is shared, so entry 3 leads to the other cell (1 - 0 = 1, 1 - 1 = 0) and
            // the rest are -1, meaning no neighbour.
            cells[c].neighbours[i] = i == 3 ? 1 - c : -1;
        }
    for (int c = 0; c < 2; ++c)
    {
        const Vector3f cellCorners[4] = {positions[corners[c][0]], positions[corners[c][1]], positions[corners[c][2]],
                                         positions[corners[c][3]]};
        ASSERT_TRUE(SetInnerCellMatrix(cells[c], cellCorners));
    }
    // Only points at the local arrays, which therefore have to live as long as probes is used.
    LightProbeData probes;
    probes.positions = positions;
    probes.probeCount = 5;
    probes.tetrahedra = cells;
    probes.tetrahedronCount = 2;

    NodeTestIntermediateRenderer renderer;
    // The two boxes have different centres on purpose: the position checked below, (0.5, 0.5,
    // 0.5), can only come from the first.
    renderer.SetTransformInfo(Matrix4x4f::identity, AABB(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0.1f, 0.1f, 0.1f)),
                              AABB(Vector3f(0, 0, 0), Vector3f(0.1f, 0.1f, 0.1f)), 0, 1);
    renderer.SetFlagField(kRendererLightProbeUsageMask, kRendererLightProbeUsageShift, 1);
    renderer.SetLightProbeHint(0);
    // Has to run before the probe fill, which reads the probe usage from the node's flags and not
    // from the renderer.
    BaseRenderer::FillRenderNodeCommon(renderer, 0.0f, m_Node);
    BaseRenderer::FillNodeLightProbes(renderer, m_Node, probes);
    LightProbeSample sample;
    // The node stores the sample as a plain array; copying the bytes out reads it as a
    // LightProbeSample without breaking aliasing rules.
    std::memcpy(&sample, m_Node.lightProbeSample, sizeof(sample));
    EXPECT_EQ(sample.index, 1);
    const float expected[4] = {0.25f, 0.25f, 0.25f, 0.25f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(sample.weights[i], expected[i], 1e-6f) << i;
    // The cell where the walk ended becomes the hint, so the next fill starts in cell 1.
    EXPECT_EQ(renderer.GetLightProbeHint(), 1);
    EXPECT_EQ(m_Node.lightProbeSample[5], 1);
    EXPECT_EQ(m_Node.lightProbePosition, Vector3f(0.5f, 0.5f, 0.5f));

    // From the hint alone: the hint is the node's fixed probe.
    renderer.SetLightProbeHint(4);
    // Set on the node alone. There are only two cells, so 4 can only be meant as a probe index,
    // and the sample's index changes meaning with it: a probe here, a cell above.
    m_Node.flags |= kRendererLightProbesFromHint;
    BaseRenderer::FillNodeLightProbes(renderer, m_Node, probes);
    std::memcpy(&sample, m_Node.lightProbeSample, sizeof(sample));
    EXPECT_EQ(sample.index, 4);
    EXPECT_EQ(sample.weights[0], 0.0f);
    EXPECT_EQ(renderer.GetLightProbeHint(), 4);

    // Without probe usage, or without probes: no sample, the hint kept.
    for (uint32_t usage : {0u, 1u})
    {
        // Takes the flags from the renderer again, dropping the from-hint bit set by hand above,
        // before the next line puts in the usage under test.
        BaseRenderer::FillRenderNodeCommon(renderer, 0.0f, m_Node);
        m_Node.flags = (m_Node.flags & ~kRendererLightProbeUsageMask) | (usage << kRendererLightProbeUsageShift);
        // Each round lacks exactly one thing: usage 0 with real probes, then usage 1 with an empty
        // set.
        BaseRenderer::FillNodeLightProbes(renderer, m_Node, usage == 0 ? probes : LightProbeData());
        std::memcpy(&sample, m_Node.lightProbeSample, sizeof(sample));
        EXPECT_EQ(sample.index, -1) << usage;
        EXPECT_EQ(renderer.GetLightProbeHint(), 4) << usage;
    }
    ReleaseRenderNodeReferences(m_Node);
}
