// The installed render-loop services and render-texture camera hooks: a
// renderer's real material reaching a draw through the scene render, the
// material's description and disabled passes, the camera's viewport while it
// renders, released target textures reaching the cameras, and the default
// probe volume taken from the builtin textures.
#include "Runtime/Graphics/RenderLoopWiring.h"

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/ShaderStateTrackers.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderLabProgram.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLabRuntime.h"
#include "Runtime/Shaders/ShaderModuleAliases.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ShaderLab;

namespace
{
// ---- A shader of one pass with a vertex and a fragment program ---------------

// A GPU program that remembers its code.
class WiringFakeProgram : public GpuProgram
{
public:
    // Holds the raw code bytes as text, so a test can tell from the device which variant was
    // bound.
    std::string code;
};

// Stands in for the real program factory. SetUp registers it, and WiringInnerDevice later casts
// the programs back to WiringFakeProgram to read their code.
GpuProgram* WiringFakeFactory(int, const uint8_t* code, size_t size, GpuProgramCreateInfo&)
{
    WiringFakeProgram* program = new WiringFakeProgram();
    // The length is passed explicitly because the code arrives as a byte range and not as a
    // terminated string.
    program->code.assign(reinterpret_cast<const char*>(code), size);
    return program;
}

// The vertex stage has a plain variant "vs" and a "WIRE_VARIANT" one "vk".
Program* WiringProgram(const SerializedProgram&, int stage, int32_t, GpuProgramNameList*, const Shader*)
{
    Program* program = NewProgram(stage, 1, 2);
    // Stage 1 is the vertex stage and gets two variants; another stage gets just the plain "fs"
    // one.
    const int variants = stage == 1 ? 2 : 1;
    for (int v = 0; v < variants; ++v)
    {
        const char* code = stage == 1 ? (v == 0 ? "vs" : "vk") : "fs";
        ShaderKeywordSet keywords;
        // Index 1 is reached only for the vertex stage, so "WIRE_VARIANT" changes the vertex
        // program while the fragment program stays the same.
        if (v == 1)
            keywords.Enable(ShaderKeywordMap::Create("WIRE_VARIANT"));
        // The size of 2 matches the two-letter codes, and the 4 is the same number SetUp puts into
        // gpuProgramTypes. A longer code string would need a new size here, or the recorded text
        // would be cut.
        SubProgram* sub =
            new SubProgram("WiringShader", 4, reinterpret_cast<const uint8_t*>(code), 2, nullptr, keywords);
        sub->GetParameters().Finalize();
        program->AddSubProgram(sub);
    }
    return program;
}

// Turns a property name into the index that Material::SetFloat and the serialized state values
// take.
int32_t Id(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property.index;
}

// A null device that reports an OpenGL ES renderer and keeps the depth state
// it was last given.
class WiringInnerDevice : public GfxDeviceNull
{
public:
    WiringInnerDevice() { m_Renderer = kGfxRendererOpenGLES3x; }
    void SetDepthState(const DeviceDepthState* state) override
    {
        // Keeps the pointer and not a copy. The tests compare pointers, relying on equal state
        // values leading to the same device state object.
        lastDepth = state;
        GfxDeviceNull::SetDepthState(state);
    }
    // Joins the codes of the bound programs in stage index order before passing the call on. With
    // the vertex program at 1 and the fragment program at 2, the plain variants give "vsfs".
    void SetShadersMainThread(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParameters* const parameters[kShaderTypeCount],
                              const ShaderPropertySheet* localProperties,
                              const ShaderPropertySheet* globalProperties) override
    {
        // Starts over on each call, so the text describes the latest binding and does not pile up
        // over several passes.
        lastPrograms.clear();
        // The cast holds only while every bound program comes from WiringFakeFactory; a test using
        // another factory must not bind programs through this device.
        for (int i = 0; i < kShaderTypeCount; ++i)
            if (programs[i] != nullptr)
                lastPrograms += static_cast<const WiringFakeProgram*>(programs[i])->code;
        GfxDeviceNull::SetShadersMainThread(programs, parameters, localProperties, globalProperties);
    }
    const DeviceDepthState* lastDepth = nullptr;
    std::string lastPrograms;
};

// The draw log is a function static because the node callbacks are plain functions that get no
// fixture pointer. It outlives a single test, so SetUp clears it.
std::vector<std::string>& Draws()
{
    static std::vector<std::string> draws;
    return draws;
}

// Logs the sub-mesh index instead of drawing; a node with one material slot is expected to give
// "draw 0".
void RecordDraw(GfxDevice&, const RenderNode&, int subMesh)
{
    Draws().push_back("draw " + std::to_string(subMesh));
}

// Logs batches under a different word, so a comparison with "draw 0" fails if the loop batches a
// lone node.
void RecordBatch(GfxDevice&, const RenderNode*, const RenderNodeDrawEntry*, int count, uint32_t)
{
    Draws().push_back("batch " + std::to_string(count));
}

// Builds the whole path from a serialized shader to a device call: fake programs, a recording
// device over the null device, and a hand-filled node queue in place of culling. A test makes a
// shader and a material, adds a node for it, calls RenderScene, then reads Draws() and what
// m_Inner remembers. TearDown undoes the global changes, since devices, capabilities and program
// services are shared with other tests.
class RenderLoopWiringTest : public CameraTestBase
{
protected:
    void SetUp() override
    {
        CameraTestBase::SetUp();
        if (!IsShaderLabInitialized())
            InitializeShaderLab();
        // Installs the full set first and then replaces just the create entry in a copy, so the
        // remaining services stay the real ones.
        InstallProgramServices();
        ProgramServices services = GetProgramServices();
        services.create = &WiringProgram;
        SetProgramServices(&services);
        // Saved before the edits below; the reference taken next changes the global capabilities
        // in place.
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.gpuProgramTypes[0] = 4;
        caps.gpuProgramTypeCount = 1;
        caps.activeTier = 1;
        caps.supportedShaderRequirements = 0x3;
        // The null device is the real one and the recording device wraps it, so a call is logged
        // first and then reaches m_Inner.
        SetRealGfxDevice(&m_Inner);
        SetGfxDevice(&m_Device);
        SetGpuProgramFactories(&WiringFakeFactory, nullptr);
        m_Context.jobifiedRendering = false;
        // The engine's start-up installed them; installed again in case a
        // test before took them out.
        InstallRenderLoopWiring();
        Draws().clear();
        m_Queue = std::make_unique<RenderNodeQueue>(kMemTempAlloc);
    }

    void TearDown() override
    {
        // Nodes go first because they hold references to material records. The devices are unset
        // before the fixture's members are destroyed, otherwise the global pointers would dangle.
        ClearNodes();
        m_Queue.reset();
        for (Object* object : m_Created)
            DestroyObjectHighLevel(object, true);
        Shader::DeleteDefaultParsedShader();
        SetGpuProgramFactories(nullptr, nullptr);
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        InstallProgramServices();
        CameraTestBase::TearDown();
    }

    // The nodes point at the fixture's slots and records, freed here.
    void ClearNodes()
    {
        // Detaches the slot arrays before the nodes are dropped, because m_Slots owns that memory
        // and not the nodes.
        for (size_t i = 0; i < m_Queue->size(); ++i)
        {
            (*m_Queue)[i].materialCount = 0;
            (*m_Queue)[i].materials = nullptr;
        }
        m_Queue->GetNodes().clear();
        // The count is kept apart from the node array, so both have to be reset together.
        m_Queue->nodeCount = 0;
        // Gives back the reference that AddNode acquired for each node.
        for (SharedMaterialData* data : m_Acquired)
            data->Release();
        m_Acquired.clear();
    }

    // One pass whose depth writes come from "_ZWrite" (default 1).
    Shader* MakeShader(const char* name)
    {
        // Fills a serialized shader by hand, copies it into a produced Shader object and builds
        // the runtime form from it. The serialized programs stay empty, since WiringProgram
        // supplies the real ones.
        SerializedShader serialized;
        serialized.m_Name = name;
        SerializedProperty zWrite;
        zWrite.m_Name = "_ZWrite";
        zWrite.m_Type = kSerializedPropertyFloat;
        zWrite.m_DefValue[0] = 1;
        serialized.m_PropInfo.m_Props.push_back(zWrite);
        SerializedPass pass;
        pass.m_Type = kPassTypeNormal;
        pass.m_State.zClip.val = 1.0f;
        pass.m_State.zWrite = SerializedShaderFloatValue(1.0f);
        // Naming the property makes the depth write state follow the material's "_ZWrite" value,
        // which is what lets a SetFloat change the device state.
        pass.m_State.zWrite.name = Id("_ZWrite");
        pass.m_State.stencilReadMask.val = pass.m_State.stencilWriteMask.val = 255.0f;
        pass.m_State.stencilOp.comp.val = pass.m_State.stencilOpFront.comp.val =
            pass.m_State.stencilOpBack.comp.val = 8.0f;
        // The mask has one bit per program slot and must agree with the slots that are given a
        // sub-program below.
        pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
        // One empty entry marks the slot as filled; its content does not matter, because
        // WiringProgram ignores the serialized program.
        pass.m_Programs[kProgramSlotVertex].m_SubPrograms.resize(1);
        pass.m_Programs[kProgramSlotFragment].m_SubPrograms.resize(1);
        SerializedSubShader sub;
        sub.m_Passes.push_back(pass);
        serialized.m_SubShaders.push_back(sub);

        Shader* shader = static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemBaseObject, kCreateObjectDefault));
        // Registered for destruction in TearDown, so callers need not free the shader.
        m_Created.push_back(shader);
        *shader->GetParsedForm() = serialized;
        shader->SetShaderIsBaked(true);
        // This is an EXPECT because an ASSERT returns without a value, which a function returning
        // a pointer does not allow.
        EXPECT_TRUE(shader->EnsureRuntimeForm());
        return shader;
    }

    Material* MakeMaterial(Shader* shader)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        m_Created.push_back(material);
        return material;
    }

    // A node in front of the camera drawing material.
    RenderNode& AddNode(Material& material)
    {
        // The acquired reference keeps the record alive while the node points at it. ClearNodes
        // releases it, so a test that changes the material clears and adds the node again.
        SharedMaterialData* data = material.AcquireSharedMaterialData();
        m_Acquired.push_back(data);
        RenderNode node;
        node.worldBounds = AABB(Vector3f(0, 0, 5), Vector3f(0.5f, 0.5f, 0.5f));
        node.drawCallback = RecordDraw;
        node.batchCallback = RecordBatch;
        auto slots = std::make_unique<RenderNodeMaterial[]>(1);
        slots[0] = RenderNodeMaterial{data, -1, 0};
        node.materialCount = 1;
        // Taking the address before the move is fine: moving a unique_ptr leaves the array where
        // it is, and m_Slots then keeps it alive.
        node.materials = slots.get();
        m_Slots.push_back(std::move(slots));
        m_Queue->GetNodes().push_back(node);
        // Brings the separate count in line with the array after the push.
        m_Queue->nodeCount = int32_t(m_Queue->size());
        return (*m_Queue)[m_Queue->size() - 1];
    }

    // Runs one scene render over the queue as it stands. The context is created before and
    // released after each call, so a test can render several times with the same nodes; the cull
    // results are empty because the nodes come from the queue.
    void RenderScene(Camera& camera)
    {
        RenderLoop& loop = camera.GetRenderLoop();
        RenderLoopContext::Create(camera, nullptr, m_Queue.get(), loop);
        CullResults results;
        RenderCameraScene(loop, 1, results, nullptr, 0);
        RenderLoopContext::Release(loop);
    }

    // Declared before m_Device, which is constructed from it; members are initialised in
    // declaration order.
    WiringInnerDevice m_Inner;
    GfxDeviceRecording m_Device{m_Inner};
    GlobalShaderState m_Context{kMemShader};
    GraphicsCaps m_SavedCaps;
    std::vector<Object*> m_Created;
    // One entry per AddNode call, each standing for one reference still to be released.
    std::vector<SharedMaterialData*> m_Acquired;
    std::unique_ptr<RenderNodeQueue> m_Queue;
    // Owns the slot arrays. ClearNodes leaves them in place, so they last until the fixture is
    // destroyed.
    std::vector<std::unique_ptr<RenderNodeMaterial[]>> m_Slots;
};

// ---- Materials in the scene render --------------------------------------------

TEST_F(RenderLoopWiringTest, ARealMaterialDrawsThroughTheSceneRenderWithItsOwnStates)
{
    Camera* camera = MakeCamera();
    camera->SetClearFlags(kCameraClearDepth);
    Material* writing = MakeMaterial(MakeShader("Test/Writing"));
    AddNode(*writing);

    // What the material's own pass application sets.
    ASSERT_GE(writing->SetPass(0, m_Context), 0);
    // The reference state for "_ZWrite" at its default of 1, taken from a direct SetPass without
    // the render loop.
    const DeviceDepthState* writingDepth = m_Inner.lastDepth;
    ASSERT_NE(writingDepth, nullptr);
    writing->SetFloat(Id("_ZWrite"), 0.0f);
    writing->SetPass(0, m_Context);
    const DeviceDepthState* notWritingDepth = m_Inner.lastDepth;
    // Proves that the two values give different states; without this the later comparisons could
    // not tell them apart.
    ASSERT_NE(notWritingDepth, writingDepth);
    writing->SetFloat(Id("_ZWrite"), 1.0f);
    writing->SetPass(0, m_Context);
    // Forgets the state from SetPass, so a match after RenderScene can only come from the scene
    // render.
    m_Inner.lastDepth = nullptr;

    RenderScene(*camera);
    EXPECT_EQ(Draws(), std::vector<std::string>{"draw 0"}) << m_Device.GetLogText();
    // The pass was applied with the material's state key and properties.
    EXPECT_EQ(m_Inner.lastDepth, writingDepth);

    // The material's changed value changes the states of the next render
    // (whose node takes the material's record again).
    writing->SetFloat(Id("_ZWrite"), 0.0f);
    // The queue still holds the record from the first AddNode, so the node is rebuilt to pick up
    // the new value.
    ClearNodes();
    AddNode(*writing);
    Draws().clear();
    RenderScene(*camera);
    EXPECT_EQ(Draws(), std::vector<std::string>{"draw 0"});
    EXPECT_EQ(m_Inner.lastDepth, notWritingDepth);
}

// Renders the same material with and without its keyword and reads the chosen variants from the
// bound code.
TEST_F(RenderLoopWiringTest, TheMaterialKeywordsChooseTheVariantsOfTheDraw)
{
    Camera* camera = MakeCamera();
    camera->SetClearFlags(kCameraClearDepth);
    Material* material = MakeMaterial(MakeShader("Test/Variants"));
    AddNode(*material);
    RenderScene(*camera);
    EXPECT_EQ(Draws(), std::vector<std::string>{"draw 0"});
    // The vertex code comes before the fragment code: "vs" at stage 1, then "fs" at stage 2.
    EXPECT_EQ(m_Inner.lastPrograms, "vsfs");

    material->EnableKeyword("WIRE_VARIANT");
    ClearNodes();
    AddNode(*material);
    Draws().clear();
    RenderScene(*camera);
    EXPECT_EQ(Draws(), std::vector<std::string>{"draw 0"});
    // Only the vertex half changes, as the fragment stage has no variant for the keyword.
    EXPECT_EQ(m_Inner.lastPrograms, "vkfs");
    // Only for the draw: the global keywords are as they were.
    EXPECT_FALSE(GetDefaultPassContext().keywords.IsEnabled(ShaderKeywordMap::Create("WIRE_VARIANT")));
}

// Renders one unchanged node twice, so the installed services are the sole difference between no
// draw and one draw.
TEST_F(RenderLoopWiringTest, WithoutTheServicesAMaterialMakesNoRecord)
{
    Camera* camera = MakeCamera();
    camera->SetClearFlags(kCameraClearDepth);
    AddNode(*MakeMaterial(MakeShader("Test/Unwired")));
    RemoveRenderLoopWiring();
    RenderScene(*camera);
    EXPECT_TRUE(Draws().empty());
    // Puts the services back for the second half; the queue and its node are left as they were.
    InstallRenderLoopWiring();
    RenderScene(*camera);
    EXPECT_EQ(Draws(), std::vector<std::string>{"draw 0"});
}

// Calls the two material services directly, first on a real material's record and then on a bare
// one filled by hand, to cover fields the plain material leaves empty.
TEST_F(RenderLoopWiringTest, MaterialDescriptionTagsAndDisabledPasses)
{
    Material* material = MakeMaterial(MakeShader("Test/Described"));
    const SharedMaterialData* data = material->GetSharedMaterialData();
    ASSERT_NE(data, nullptr);
    const RenderLoopServices& services = GetRenderLoopServices();
    ASSERT_NE(services.describeMaterial, nullptr);
    ASSERT_NE(services.isPassDisabled, nullptr);

    RenderMaterialInfo info;
    ASSERT_TRUE(services.describeMaterial(data, info));
    EXPECT_EQ(info.shader, material->GetShader());
    EXPECT_EQ(info.instanceID, material->GetInstanceID());
    EXPECT_FALSE(info.enableInstancingVariants);
    EXPECT_EQ(info.flags, 0u);
    EXPECT_EQ(info.stateKey, data->stateKey);
    // The description points into the record instead of copying the properties, so it must not be
    // used after the record is released.
    EXPECT_EQ(info.properties, &data->properties);
    // Without tag overrides there is no map at all, so callers have to check for null before
    // looking up a tag.
    EXPECT_EQ(info.tags, nullptr);

    // A record without a shader, and none at all, describe nothing.
    SharedMaterialData* bare = NewSharedObject<SharedMaterialData>(kMemMaterial);
    // The bare record has no shader yet, which is enough for the description to be refused.
    EXPECT_FALSE(services.describeMaterial(bare, info));
    EXPECT_FALSE(services.describeMaterial(nullptr, info));
    EXPECT_FALSE(services.isPassDisabled(nullptr, gShaderLightModeTags[kPassLightModeForwardBase]));

    // Tag overrides as a map; disabled light modes by tag.
    bare->shader = material->GetShader();
    const ShaderTagID renderType = GetShaderTagID("RenderType");
    const ShaderTagID opaque = GetShaderTagID("Opaque");
    // One pair of tag and value; the service is expected to present such pairs as a map that
    // FindTag can search.
    bare->tags.push_back(std::make_pair(renderType, opaque));
    bare->disabledPasses.push_back(gShaderLightModeTags[kPassLightModeForwardBase]);
    bare->flags |= SharedMaterialData::kInstancingVariants;
    ASSERT_TRUE(services.describeMaterial(bare, info));
    EXPECT_TRUE(info.enableInstancingVariants);
    // The record's flags are passed through as they are: with the instancing bit set the value is
    // 2, next to the separate bool.
    EXPECT_EQ(info.flags, 2u);
    ASSERT_NE(info.tags, nullptr);
    EXPECT_EQ(FindTag(*info.tags, renderType), opaque);
    EXPECT_TRUE(services.isPassDisabled(bare, gShaderLightModeTags[kPassLightModeForwardBase]));
    // Disabling is by exact light mode tag, so a pass with another light mode stays enabled.
    EXPECT_FALSE(services.isPassDisabled(bare, gShaderLightModeTags[kPassLightModeAlways]));
    // The forward pass filter follows it.
    EXPECT_FALSE(IsForwardPassUsable(true, 0, kPassLightModeForwardBase, false, false, false, false, bare));
    EXPECT_TRUE(IsForwardPassUsable(true, 0, kPassLightModeAlways, false, false, false, false, bare));
    // Drops the reference from NewSharedObject; this record belongs to the test and is not in
    // m_Acquired.
    bare->Release();
}

// ---- Render textures and cameras --------------------------------------------

// Asks the viewport hook from inside the camera's own render.
class ViewportProbe final : public Camera::PerformRenderFunction
{
public:
    // Runs as the camera's render function, because the hook gives its answer only while the
    // current camera is rendering. It asks once for the back buffer, with a null texture, and once
    // for a texture.
    void operator()(Camera&, int, CullResults&) override
    {
        const RenderTextureCameraHooks& hooks = GetRenderTextureCameraHooks();
        // The 64 x 32 passed here does not shape the expected answer; for the back buffer the
        // camera's own pixel rectangle counts.
        screenAnswered = hooks.viewportWhileRendering(nullptr, false, 64, 32, screen);
        textureAnswered = hooks.viewportWhileRendering(texture, false, 200, 100, inTexture);
    }
    const RenderTexture* texture = nullptr;
    bool screenAnswered = false, textureAnswered = false;
    RectInt screen, inTexture;
};

TEST_F(RenderLoopWiringTest, ViewportWhileTheCurrentCameraRenders)
{
    const RenderTextureCameraHooks& hooks = GetRenderTextureCameraHooks();
    ASSERT_NE(hooks.viewportWhileRendering, nullptr);
    Camera* camera = MakeCamera();
    // The rectangle starts at y 0.25 with height 1, so its top lies at 1.25 and has to be clamped
    // to the target.
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0.25f, 0.5f, 1.0f));
    RectInt viewport{1, 2, 3, 4};
    // No camera rendering: no answer, the viewport untouched.
    EXPECT_FALSE(hooks.viewportWhileRendering(nullptr, true, 64, 64, viewport));
    EXPECT_EQ(viewport, (RectInt{1, 2, 3, 4}));

    RenderManager* manager = GetRenderManagerPtr();
    ASSERT_NE(manager, nullptr);
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(
        TypeOf<RenderTexture>(), TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    m_Created.push_back(texture);
    ViewportProbe probe;
    probe.texture = texture;
    // Makes this camera the current one before its render starts; the render call alone is not
    // what the test relies on.
    manager->SetCurrentCamera(camera, nullptr);
    CullResults results;
    camera->RenderCulled(results, m_Context, nullptr, 0, &probe, nullptr);
    // Leaves no current camera behind, since the manager is shared and the fixture's camera goes
    // away.
    manager->SetCurrentCamera(nullptr, nullptr);

    // The back buffer: the camera's pixel rectangle on the 800 x 600 screen,
    // (400, 150) to (800, 600) after clamping; a texture: the normalized
    // rectangle over 200 x 100, (100, 25) to (200, 100).
    ASSERT_TRUE(probe.screenAnswered);
    // Worked out: x is 0.5 * 800 = 400 and y is 0.25 * 600 = 150. The unclamped top would be 150 +
    // 600 = 750, so it is cut to 600 and leaves a height of 450.
    EXPECT_EQ(probe.screen, (RectInt{400, 150, 400, 450}));
    ASSERT_TRUE(probe.textureAnswered);
    // Here the size passed in is used: y is 0.25 * 100 = 25, and the top at 125 is cut to 100,
    // which leaves 75.
    EXPECT_EQ(probe.inTexture, (RectInt{100, 25, 100, 75}));
}

// Sets the texture both as target and as current target of one camera, destroys it, and checks
// that both references are cleared.
TEST_F(RenderLoopWiringTest, ADestroyedTargetTextureLeavesItsCameras)
{
    Camera* camera = MakeCamera();
    Camera* other = MakeCamera();
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(
        TypeOf<RenderTexture>(), TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    texture->SetWidth(32);
    texture->SetHeight(32);
    camera->SetTargetTexture(texture->GetInstanceID());
    camera->SetCurrentTargetTexture(texture->GetInstanceID());
    ASSERT_EQ(camera->GetTargetTexture(), texture->GetInstanceID());

    LogCapture log;
    // The test destroys the texture itself, which is why it is not added to m_Created; TearDown
    // would otherwise destroy it a second time.
    DestroyObjectHighLevel(texture, true);
    EXPECT_EQ(camera->GetTargetTexture(), kInstanceIDNone);
    EXPECT_EQ(camera->GetCurrentTargetTexture(), kInstanceIDNone);
    EXPECT_EQ(other->GetTargetTexture(), kInstanceIDNone);
    // One error is expected for the one camera, even though it referred to the texture in two
    // ways.
    EXPECT_EQ(log.Count(LogType_Error, "Releasing render texture that is set as Camera.targetTexture!"), 1u);
}

// ---- The default probe volume ------------------------------------------------

TEST_F(RenderLoopWiringTest, DefaultProbeVolumeIsTheBuiltinVolumeTexture)
{
    // Starts from no builtin textures, so the first check sees the empty record with texture 0.
    DestroyBuiltinTexturesForTests();
    EXPECT_EQ(GetDefaultProbeVolumeRecord().texture, 0u);
    // Set before the textures are created so that a volume texture can be made; TearDown restores
    // the saved capabilities.
    GetGraphicsCaps().has3DTexture = true;
    CreateBuiltinTextures();
    const TextureID volume = BuiltinTextures::GetDefaultTextureID(kTexDim3D);
    EXPECT_TRUE(volume.IsValid());
    EXPECT_EQ(GetDefaultProbeVolumeRecord().texture, volume.m_ID);
    DestroyBuiltinTexturesForTests();
    // The record follows the builtin texture's lifetime, so a destroyed texture's ID is not handed
    // out.
    EXPECT_EQ(GetDefaultProbeVolumeRecord().texture, 0u);
}
// ---- Immediate drawing after a pass --------------------------------------------

// The pass hands the device its vertex program under its own stage index (1),
// which is where the null device looks for it: GL-style drawing after a
// SetPass draws.
TEST_F(RenderLoopWiringTest, ImmediateDrawingAfterASetPassDrawsOnTheNullDevice)
{
    Material* material = MakeMaterial(MakeShader("Test/Immediate"));
    ASSERT_GE(material->SetPass(0, m_Context), 0);
    EXPECT_TRUE(m_Inner.IsShaderActive(kShaderVertex));
    EXPECT_TRUE(m_Inner.IsShaderActive(kShaderFragment));
    // The fragment program at 2 is no hull program.
    EXPECT_FALSE(m_Inner.IsShaderActive(kShaderHull));
    EXPECT_FALSE(m_Inner.IsShaderActive(kShaderCompute));

    LogCapture log;
    // The draw counter is compared by difference, so earlier draws on this device do not matter.
    const uint32_t before = m_Inner.GetFrameStatsRecord().GetDrawStats().drawCalls;
    // Draws through the recording device, while the checks read m_Inner, so the calls must also be
    // forwarded correctly.
    GfxDevice& device = *GetGfxDevice();
    device.ImmediateBegin(kPrimitiveTriangles);
    // Three vertices make one triangle, and the whole begin and end block counts as one draw call.
    for (int i = 0; i < 3; ++i)
        device.ImmediateVertex(float(i), 0, 0);
    device.ImmediateEnd();
    EXPECT_EQ(log.Count(LogType_Error, "GL.End requires material.SetPass before!"), 0u);
    EXPECT_EQ(m_Inner.GetFrameStatsRecord().GetDrawStats().drawCalls, before + 1u);
}
} // namespace
