// The fixture of the render loop passes' tests: shaders built by hand (their
// sub-shaders' tags and pass kinds), materials and nodes of a queue whose
// draws are logged, on a recording device that can report several render
// jobs and records their sizes.
#pragma once

#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Held in a function so that the draw callbacks and service lambdas, which carry no fixture
// pointer, can reach the log. The unnamed namespace gives each source file that includes the
// header a log of its own.
std::vector<std::string>& RenderPassTestLog()
{
    static std::vector<std::string> log;
    return log;
}
// What describeMaterial answers from. A material missing here makes that service return false.
std::map<const SharedMaterialData*, RenderMaterialInfo>& RenderPassTestMaterials()
{
    static std::map<const SharedMaterialData*, RenderMaterialInfo> materials;
    return materials;
}
// Parsed forms by shader, filled by MakeShader. The forms are owned by the fixture's m_Forms; the
// map only points at them.
std::map<const Shader*, ShaderLab::ParsedShader*>& RenderPassTestForms()
{
    static std::map<const Shader*, ShaderLab::ParsedShader*> forms;
    return forms;
}
// Returns a reference to the pointer itself, so that SetUp can bind the fixture's queue and
// TearDown can unbind it.
const RenderNodeQueue*& RenderPassTestQueue()
{
    static const RenderNodeQueue* queue = nullptr;
    return queue;
}

// Logs one sub-mesh draw as "draw node.subMesh": sub-mesh 1 of the third node gives "draw 2.1".
void RenderPassTestDraw(GfxDevice&, const RenderNode& node, int subMesh)
{
    // The index is the node's distance from the queue's first element, so the node passed in has
    // to be the one stored in the bound queue. A copy would give a meaningless number.
    const size_t index = size_t(&node - &(*RenderPassTestQueue())[0]);
    RenderPassTestLog().push_back("draw " + std::to_string(index) + "." + std::to_string(subMesh));
}

// Writes one line per entry in the same form as RenderPassTestDraw, so a test can compare draw
// order whether or not the loop batched. A batch of three entries gives three lines.
void RenderPassTestBatch(GfxDevice&, const RenderNode*, const RenderNodeDrawEntry* entries, int count, uint32_t)
{
    for (int i = 0; i < count; ++i)
        RenderPassTestLog().push_back("draw " + std::to_string(entries[i].nodeIndex) + "." +
                                 std::to_string(entries[i].subMeshIndex));
}

// A device that reports three render jobs and records the size of each.
class RenderPassTestDevice : public GfxDeviceRecording
{
public:
    explicit RenderPassTestDevice(GfxDevice& inner)
        : GfxDeviceRecording(inner)
    {
    }
    // Loops under test split their work by this number, which a test sets through the jobs field.
    int GetRenderJobCount() const override { return jobs; }
    void ExecuteAsync(int count, GfxDeviceAsyncFunction function, GfxDeviceAsyncCommand::ArgScratch** scratches,
                      GfxDeviceAsyncCommand::Arg* argument, const JobGroupHandle& dependency) override
    {
        // Sizes are read before the call is passed on, while the scratches are still as the loop
        // filled them. With no jobSize function set, nothing is recorded.
        if (jobSize != nullptr)
            for (int i = 0; i < count; ++i)
                jobSizes.push_back(jobSize(scratches[i]));
        GfxDeviceRecording::ExecuteAsync(count, function, scratches, argument, dependency);
    }

    void SetStencilState(const DeviceStencilState* state, int stencilRef) override
    {
        // The description is copied, not the device state's pointer, so a later snapshot doesn't
        // depend on that object's lifetime. A null state is recorded as the default one.
        stencil = state != nullptr ? state->sourceState : GfxStencilState();
        stencilReference = stencilRef;
        GfxDeviceRecording::SetStencilState(state, stencilRef);
    }
    void SetDepthState(const DeviceDepthState* state) override
    {
        depth = state != nullptr ? state->sourceState : GfxDepthState();
        GfxDeviceRecording::SetDepthState(state);
    }
    // Each immediate-mode draw (full-screen quads) with the states it draws
    // with, and "immediate <n>" in the pass log.
    struct ImmediateDraw
    {
        GfxStencilState stencil;
        int stencilReference;
        GfxDepthState depth;
    };
    // Snapshots the stencil and depth state last set when an immediate-mode draw ends.
    void ImmediateEnd() override
    {
        if (recordImmediateDraws)
        {
            // Logged before the push, so the number is the draw's own index: the first draw logs
            // "immediate 0" and is immediateDraws[0].
            RenderPassTestLog().push_back("immediate " + std::to_string(immediateDraws.size()));
            immediateDraws.push_back(ImmediateDraw{stencil, stencilReference, depth});
        }
        GfxDeviceRecording::ImmediateEnd();
    }
    // Each sheet of values the device is given, to a test that looks.
    void ApplyShaderProperties(const ShaderPropertySheet& properties) override
    {
        if (shaderProperties != nullptr)
            shaderProperties(properties);
        GfxDeviceRecording::ApplyShaderProperties(properties);
    }
    // A plain function pointer, so a test can assign a lambda only if it captures nothing. Null
    // means no one is told.
    void (*shaderProperties)(const ShaderPropertySheet& properties) = nullptr;
    // Renderer kinds the tests stand in for (the inner device's otherwise).
    void SetRendererKind(GfxDeviceRenderer renderer) { m_Renderer = renderer; }

    GfxStencilState stencil;
    int stencilReference = 0;
    GfxDepthState depth;
    // Off by default, so tests that compare the whole log see no "immediate" lines unless they ask
    // for them.
    bool recordImmediateDraws = false;
    std::vector<ImmediateDraw> immediateDraws;

    // One job unless a test raises it before running the loop.
    int jobs = 1;
    // The record count of a job's scratch, for the loop under test.
    int (*jobSize)(GfxDeviceAsyncCommand::ArgScratch* scratch) = nullptr;
    // Sizes pile up over all ExecuteAsync calls, in job order within each call, and are not
    // cleared between them.
    std::vector<int> jobSizes;
};

// A test builds shaders with MakeShader, wraps them with MakeMaterial, queues them with AddNode,
// gets a context from BindContext and then checks the log through Lines. The loops reach these
// objects through the services SetUp installs, which look them up in the static maps. What the
// helpers create stays owned by the fixture until TearDown.
class RenderPassTest : public CameraTestBase
{
protected:
    RenderPassTest()
        : m_Device(m_Null)
        , m_Queue(kMemTempAlloc)
    {
    }

    void SetUp() override
    {
        CameraTestBase::SetUp();
        SetGfxDevice(&m_Device);
        // The log and the maps are static and outlive each test, so they are emptied here;
        // otherwise a test would see lines and stale pointers from the one before.
        RenderPassTestLog().clear();
        RenderPassTestMaterials().clear();
        RenderPassTestForms().clear();
        RenderPassTestQueue() = &m_Queue;
        // The services are the process's: the ones start-up installed come
        // back at the tear-down, for the tests that run after this one.
        m_PreviousServices = GetRenderLoopServices();
        m_PreviousForward = GetForwardLoopServices();
        RenderLoopServices services;
        // A shader that MakeShader did not build has no form, and the answer is null.
        services.getShaderForm = [](const Shader* shader) -> const ShaderLab::ParsedShader* {
            auto it = RenderPassTestForms().find(shader);
            return it != RenderPassTestForms().end() ? it->second : nullptr;
        };
        services.describeMaterial = [](const SharedMaterialData* material, RenderMaterialInfo& out) {
            auto it = RenderPassTestMaterials().find(material);
            if (it == RenderPassTestMaterials().end())
                return false;
            out = it->second;
            return true;
        };
        SetRenderLoopServices(&services);
        ForwardLoopServices forward;
        // Logs the pass by name, sets nothing on the device and reports 1 for each pass. The pass
        // names built by MakeShader are therefore what shows up in the log.
        forward.applyPass = [](const RenderNodeBatcherPass& pass, GlobalShaderState&, ShaderLab::SubProgram**) {
            RenderPassTestLog().push_back(std::string("pass ") + pass.pass->name.c_str());
            return 1;
        };
        SetForwardLoopServices(&forward);
        m_RenderType = GetShaderTagID("RenderType");
        m_Opaque = GetShaderTagID("Opaque");
        m_Cutout = GetShaderTagID("TransparentCutout");
    }

    void TearDown() override
    {
        // The context goes first, because it was created over m_Queue, which is emptied below.
        // Both checks are needed: a test may never have made a camera, or may have released the
        // context itself.
        if (m_Camera != nullptr && m_Camera->GetRenderLoop().GetContext() != nullptr)
            RenderLoopContext::Release(m_Camera->GetRenderLoop());
        for (size_t i = 0; i < m_Queue.size(); ++i)
        {
            // The slot arrays belong to m_Slots, not to the nodes. Dropping count and pointer
            // first means that clearing the queue cannot reach them.
            m_Queue[i].materialCount = 0;
            m_Queue[i].materials = nullptr;
        }
        m_Queue.GetNodes().clear();
        // Gives up the reference MakeMaterial received when it created each material.
        for (SharedMaterialData* material : m_MaterialData)
            material->Release();
        for (ShaderLab::ParsedShader* form : m_Forms)
            delete form;
        for (Shader* shader : m_Shaders)
            DestroyObjectHighLevel(shader, true);
        SetForwardLoopServices(&m_PreviousForward);
        SetRenderLoopServices(&m_PreviousServices);
        // The device is a member and dies with the fixture, so the global pointer must be cleared
        // while it still exists.
        SetGfxDevice(nullptr);
        RenderPassTestQueue() = nullptr;
        CameraTestBase::TearDown();
    }

    // A shader of sub-shaders, each with a "RenderType" value (0: none) and
    // passes named prefix.index; the caster index (-1 none) is the
    // sub-shader's shadow-caster pass.
    struct SubShaderDesc
    {
        // 0 leaves the sub-shader without the tag.
        ShaderTagID renderType;
        int passCount;
        int casterPass;
        // -1 matches no pass, as pass indices start at 0, so an initialiser with three values
        // gives no motion pass.
        int motionPass = -1;
    };
    // Builds a parsed form and registers it for the shader. With prefix "A", the first pass of the
    // second sub-shader is named "A1.0".
    Shader* MakeShader(const std::string& prefix, std::vector<SubShaderDesc> subs, int queue = 2000)
    {
        Shader* shader = static_cast<Shader*>(
            Object::Produce(TypeOf<Shader>(), TypeOf<Shader>(), 0, kMemShader, kCreateObjectDefault));
        m_Shaders.push_back(shader);
        ShaderLab::ParsedShader* form = new ShaderLab::ParsedShader();
        for (size_t s = 0; s < subs.size(); ++s)
        {
            ShaderLab::SubShader* sub = new ShaderLab::SubShader();
            for (int p = 0; p < subs[s].passCount; ++p)
            {
                ShaderLab::Pass* pass = new ShaderLab::Pass(ShaderLab::kPassKindNormal);
                pass->name = (prefix + std::to_string(s) + "." + std::to_string(p)).c_str();
                // The caster is marked twice, by its LightMode tag here and by its index in
                // shadowCasterPass below, so code that looks at either one finds the same pass.
                if (p == subs[s].casterPass)
                    pass->tags[gShaderTagLightMode] = gShaderTagShadowCaster;
                if (p == subs[s].motionPass)
                    pass->lightMode = kPassLightModeMotionVectors;
                sub->passes.push_back(pass);
            }
            sub->shadowCasterPass = subs[s].casterPass;
            if (subs[s].renderType > 0)
                sub->tags[m_RenderType] = subs[s].renderType;
            form->subShaders.push_back(sub);
        }
        form->queue = queue;
        m_Forms.push_back(form);
        // Without this entry getShaderForm would answer null and the loops would find no
        // sub-shaders for the shader.
        RenderPassTestForms()[shader] = form;
        return shader;
    }

    // The tag map is kept by pointer, so the caller's map has to live as long as the material is
    // used. Null means no tags.
    SharedMaterialData* MakeMaterial(Shader* shader, InstanceID id, const ShaderLab::TagMap* tags = nullptr)
    {
        SharedMaterialData* data = NewSharedObject<SharedMaterialData>(kMemMaterial);
        m_MaterialData.push_back(data);
        RenderMaterialInfo info;
        info.shader = shader;
        info.instanceID = id;
        info.tags = tags;
        RenderPassTestMaterials()[data] = info;
        return data;
    }

    // Each pair is a material and a sub-mesh index. The returned reference is for adjusting the
    // node at once: the next AddNode can grow the queue and move its nodes.
    RenderNode& AddNode(float z, std::vector<std::pair<SharedMaterialData*, int>> materials)
    {
        RenderNode node;
        node.worldBounds = AABB(Vector3f(0, 0, z), Vector3f(0.5f, 0.5f, 0.5f));
        node.drawCallback = RenderPassTestDraw;
        node.batchCallback = RenderPassTestBatch;
        auto slots = std::make_unique<RenderNodeMaterial[]>(materials.size());
        for (size_t i = 0; i < materials.size(); ++i)
            slots[i] = RenderNodeMaterial{materials[i].first, materials[i].second, 0};
        node.materialCount = int32_t(materials.size());
        node.materials = materials.empty() ? nullptr : slots.get();
        // Moving the owner leaves the array where it is on the heap, so the pointer already stored
        // in the node stays valid.
        m_Slots.push_back(std::move(slots));
        m_Queue.GetNodes().push_back(node);
        // nodeCount is a field of its own and has to follow the number of nodes.
        m_Queue.nodeCount = int32_t(m_Queue.size());
        return m_Queue[m_Queue.size() - 1];
    }

    // A scene render's context over the fixture's queue, for a camera made
    // on first use; released by the fixture.
    RenderLoopContext& BindContext()
    {
        if (m_Camera == nullptr)
            m_Camera = MakeCamera();
        RenderLoop& loop = m_Camera->GetRenderLoop();
        RenderLoopContext::Create(*m_Camera, nullptr, &m_Queue, loop);
        return *loop.GetContext();
    }

    // Returns the log lines that start with the prefix, in log order. The match is on text alone,
    // so "draw 1" also finds "draw 10.0"; add the dot to pick a single node.
    std::vector<std::string> Lines(const char* prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& line : RenderPassTestLog())
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }

    // Declared before m_Device, which is built around it and must be destroyed first.
    GfxDeviceNull m_Null;
    RenderPassTestDevice m_Device;
    RenderNodeQueue m_Queue;
    std::vector<std::unique_ptr<RenderNodeMaterial[]>> m_Slots;
    std::vector<SharedMaterialData*> m_MaterialData;
    std::vector<ShaderLab::ParsedShader*> m_Forms;
    std::vector<Shader*> m_Shaders;
    RenderLoopServices m_PreviousServices;
    ForwardLoopServices m_PreviousForward;
    Camera* m_Camera = nullptr;
    ShaderTagID m_RenderType = 0, m_Opaque = 0, m_Cutout = 0;
};

} // namespace
