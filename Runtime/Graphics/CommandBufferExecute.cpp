/*
 * Plays a recorded stream of rendering commands back on the graphics device. ExecuteCommandBuffer
 * builds one CommandBufferExecution and calls SetUp, Save, Run and Restore in that order: ids
 * become objects and draw nodes, the device state is noted, the byte stream is walked record by
 * record, and the state is put back. Records name resources by index into the buffer's lists, and
 * RunRecord checks the indices of a draw before the draw methods use them unchecked. The install
 * functions at the end connect this to the command buffers and to the render loop's camera events.
 */
#include "Runtime/Graphics/CommandBufferExecute.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Camera/RenderCommandRecords.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/DrawMeshRoutines.h"
#include "Runtime/Graphics/ImageFilters.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/RenderTargetClearing.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureCopy.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderLabProgram.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/LogStringOnce.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace RCR = RenderCommandRecords;

namespace
{
int DefaultCommandBufferPassApply(const SharedMaterialData& data, GlobalShaderState& context, Shader* shader,
                                  ShaderLab::Pass* pass, int passIndex, const ShaderPropertySheet* customProperties,
                                  ShaderLab::SubProgram** programs)
{
    return ApplySharedMaterialPass(data, context, shader, pass, passIndex, nullptr, programs, customProperties);
}
// Shared by all executions. SetCommandBufferPassApplyFunc turns null into the default, so
// ApplyDrawPass can call it without a check.
CommandBufferPassApplyFunc s_CommandBufferPassApply = &DefaultCommandBufferPassApply;

// Indexed by record kind in DrawPasses, so the six draw kinds must keep the values 0 to 5 in this
// order.
const char* const kDrawKindNames[6] = {"DrawRenderer",      "DrawMesh",          "DrawProcedural",
                                       "DrawProceduralIndirect", "DrawMeshInstanced", "DrawMeshInstancedIndirect"};
// Keyword indices that DrawMeshRecord adds for the length of one pass: this one for instanced
// draws, the next for indirect instanced draws.
constexpr int kInstancingOnKeyword = 25;
constexpr int kProceduralInstancingOnKeyword = 26;

// The mesh draw record of a DrawMesh setup's node, in the queue's pages.
struct CommandBufferMeshDraw
{
    InstanceID mesh;
    int32_t subMeshCount;
};

// Set on the nodes that SetUpDrawSetups fills for meshes, which take a reference to the shared
// mesh data. The index is looked up at the time of the call because the queue's array may have
// moved since.
void CommandBufferMeshNodeCleanup(RenderNodeQueue& queue, int32_t nodeIndex)
{
    MeshRenderNodeCleanup(queue[size_t(nodeIndex)]);
}

// The transform type of an object matrix: 4 for an odd negative scale, 0
// for a unit uniform scale, 1 for another uniform scale, 2 otherwise.
uint32_t ObjectMatrixTransformType(const Matrix4x4f& m)
{
    // Scales are compared with this tolerance, so rounding in a rotation does not turn a uniform
    // scale into a non-uniform one.
    constexpr float kTolerance = 0.00001f;
    const Vector3f x = m.GetAxisX();
    const Vector3f y = m.GetAxisY();
    const Vector3f z = m.GetAxisZ();
    const float sx = std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z);
    const float sy = std::sqrt(y.x * y.x + y.y * y.y + y.z * y.z);
    const float sz = std::sqrt(z.x * z.x + z.y * z.y + z.z * z.z);
    // The determinant of the three axes is negative when an odd number of them is mirrored. Scale
    // (-1, 1, 1) gives -1, while (-1, -1, 1) gives 1 and counts as not mirrored.
    const float det = x.x * (y.y * z.z - y.z * z.y) - y.x * (x.y * z.z - x.z * z.y) + z.x * (x.y * y.z - x.z * y.y);
    const uint32_t odd = det < 0.0f ? 4u : 0u;
    const bool uniform = std::fabs(sx - sy) <= kTolerance && std::fabs(sx - sz) <= kTolerance;
    if (!uniform)
        return 2u | odd;
    // A mirrored matrix gets 2 and 4 together even when its scale is uniform. Scale (1, 1, 1)
    // gives 0, (2, 2, 2) gives 1, (1, 2, 1) gives 2 and (-1, 1, 1) gives 6.
    if (odd != 0)
        return 2u | odd;
    return std::fabs(sx - 1.0f) <= kTolerance ? 0u : 1u;
}

// Compute shaders have no entry of their own in the type registry, so the
// typed lookup cannot tell them apart: the object is asked by its class.
ComputeShader* FindComputeShader(InstanceID id)
{
    return id != kInstanceIDNone ? dynamic_cast<ComputeShader*>(ResolveInstanceID(id)) : nullptr;
}

// Compares addresses only and does not read through the argument, so it may be asked about a
// pointer whose buffer has been destroyed since it was recorded. The cost grows with the number of
// live buffers.
bool IsLiveComputeBuffer(const ComputeBuffer* buffer)
{
    for (ComputeBuffer* live = ComputeBuffer::GetFirstLiveBuffer(); live != nullptr; live = live->GetNextLiveBuffer())
        if (live == buffer)
            return true;
    return false;
}

// The parameter block of the plug-in custom blit.
struct PluginCustomBlitParams
{
    // The device receives this block by address, so the order and the types of the fields are part
    // of the contract with the plug-in.
    uint32_t sourceTexture;
    RenderSurfaceBase* destination;
    uint32_t command;
    uint32_t userData;
    uint32_t argument;
};
} // namespace

// One run of a buffer's stream: the set-up, the records, the restore.
struct CommandBufferExecution
{
    RenderingCommandBuffer& buffer;
    GlobalShaderState& context;
    // May be null. Draws that need a node from a draw setup are then skipped, while procedural
    // draws and all other records still run.
    RenderNodeQueue* queue;
    GfxDevice& device;

    // What the restore puts back.
    float savedBias = 0.0f;
    float savedSlopeBias = 0.0f;
    Matrix4x4f savedView;
    Matrix4x4f savedWorld;
    Matrix4x4f savedProjection;
    RenderSurfaceBase* savedColors[RCR::kMaxColorTargets] = {};
    RenderTexture* savedTextures[RCR::kMaxColorTargets] = {};
    RenderSurfaceBase* savedDepth = nullptr;
    int savedColorCount = 0;
    int savedCubeFace = -1;
    RectInt savedViewport = {0, 0, 0, 0};
    uint32_t savedStateWord = 0;
    // Raised by the records that bind a target, and by those alone, so that Restore does not
    // rebind targets for a buffer that left them as they were.
    bool targetsChanged = false;
    bool viewportChanged = false;
    // The texture last changed by a shadow sampling record, null while there was none; Restore
    // resets its sampling mode and filter.
    RenderTexture* shadowMap = nullptr;
    int shadowMapFilterMode = 0;

    // The record being run.
    size_t payload = 0;
    int kind = 0;
    // Starts at a value that no record has, so an error that names it as the previous command
    // points at the very first record.
    int previousKind = kRenderCommandTypeCount;

    CommandBufferExecution(RenderingCommandBuffer& b, GlobalShaderState& c, RenderNodeQueue* q, GfxDevice& d)
        : buffer(b), context(c), queue(q), device(d)
    {
    }

    const char* Name() const { return buffer.m_Name.c_str(); }

    void SetUp(dynamic_array<TempRTPair>* pairs);
    void SetUpDrawSetups();
    void Save();
    void Run();
    bool RunRecord(const uint8_t* data, size_t tailBytes);
    void Restore(uint32_t flags);

    bool Resolve(int32_t type, int32_t nameID, const char* usage, RenderTexture*& inOut);
    // Gives null both for an index outside the list and for an entry whose object was not found,
    // so callers cannot tell the two apart and go on to Resolve.
    Texture* ListedTexture(int32_t index) const
    {
        return index >= 0 && size_t(index) < buffer.m_Textures.objects.size() ? buffer.m_Textures.objects[size_t(index)]
                                                                                 : nullptr;
    }
    RenderTexture* ListedRenderTexture(int32_t index) const
    {
        return index >= 0 && size_t(index) < buffer.m_RenderTextures.objects.size()
                   ? buffer.m_RenderTextures.objects[size_t(index)]
                   : nullptr;
    }
    // Indices a record names must lie in their list (-1 allowed where the
    // record may name nothing).
    static bool InList(int32_t index, size_t size, bool allowNone)
    {
        return (allowNone && index == -1) || (index >= 0 && size_t(index) < size);
    }
    bool TextureIndexOK(int32_t index) const { return InList(index, buffer.m_Textures.size(), true); }
    bool RenderTextureIndexOK(int32_t index) const { return InList(index, buffer.m_RenderTextures.size(), true); }
    bool MaterialIndexOK(int32_t index) const { return InList(index, buffer.m_Materials.size(), false); }
    bool SheetIndexOK(int32_t index) const { return InList(index, buffer.m_PropertySheets.size(), true); }
    bool SetupIndexOK(int32_t index) const { return InList(index, buffer.m_DrawSetups.size(), false); }
    ShaderPropertySheet* Sheet(int32_t index) const
    {
        // A negative index means no sheet. The upper end is not checked here, so SheetIndexOK must
        // have passed first.
        return index >= 0 ? buffer.m_PropertySheets[size_t(index)] : nullptr;
    }
    // Null means that this draw is to be skipped: no queue, or a setup that could not be filled
    // and kept its -1. The pointer leads into the queue's node array and is good only until that
    // array grows, which is why SetUp adds all the nodes before the first record runs.
    BaseRendererNode* SetupNode(int32_t setupIndex) const
    {
        if (queue == nullptr || size_t(setupIndex) >= buffer.m_DrawNodeIndices.size())
            return nullptr;
        const int32_t node = buffer.m_DrawNodeIndices[size_t(setupIndex)];
        return node >= 0 && size_t(node) < queue->size() ? &(*queue)[size_t(node)] : nullptr;
    }

    void LogOnceError(const char* message, InstanceID id = 0) { LogStringOnce(message, kLogModeError, id); }
    // Used for unknown kinds as well as for known ones with a truncated payload or a bad index; in
    // each case Run stops right after it.
    void LogUnknownKind(int badKind)
    {
        char message[512];
        std::snprintf(message, sizeof(message), "Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s",
                      badKind, previousKind, Name());
        LogOnceError(message);
    }

    // The passes of a draw: [first, end) or false (logged once) for a bad
    // pass; false without a material or passes.
    bool DrawPasses(int drawKind, int32_t materialIndex, int pass, int& first, int& end);
    // Applies pass p of the material for a draw with the material's
    // keywords (and extra, -1 none) added; the channels or -1.
    int ApplyDrawPass(int32_t materialIndex, int p, int extraKeyword, const ShaderPropertySheet* custom,
                      ShaderLab::SubProgram** programs = nullptr);
    void DrawMeshInstancedPass(const BaseRendererNode& node, int32_t materialIndex, int subMesh,
                               const ShaderPropertySheet& instances, ShaderLab::SubProgram* const* programs);

    void DrawRendererRecord(const RCR::DrawRenderer& r);
    void DrawMeshRecord(int drawKind, int32_t materialIndex, int subMesh, int pass, int32_t sheet, int32_t setup,
                        const Matrix4x4f* matrix, uint32_t argsBuffer, uint32_t argsOffset);
    void DrawProceduralRecord(int drawKind, const Matrix4x4f& matrix, int32_t materialIndex, int pass, int topology,
                              int vertexCount, int instanceCount, uint32_t argsBuffer, uint32_t argsOffset,
                              int32_t sheet);
    void SetRenderTargetRecord(const RCR::SetRenderTarget& r);
    bool SetRenderTargetMultiRecord(const RCR::SetRenderTargetMulti& r);
    void CopyTextureRecord(const RCR::CopyTexture& r);
    void BlitRecord(const RCR::Blit& r);
    void GetTemporaryRecord(const RCR::GetTemporaryRT& r);
    void ReleaseTemporaryRecord(int32_t nameID);
    void SetGlobalTextureRecord(const RCR::SetGlobalTexture& r);
    void ShadowSamplingRecord(const RCR::SetShadowSamplingMode& r);
    Texture* ResolvePluginTexture(const PluginTextureIdentifier& id, const char* usage);
};

// Turns a target named by type or by temporary name into a texture. The caller passes the listed
// texture in inOut, and a target with neither a built-in type nor a name leaves it as it is. True
// with a null texture is a valid answer and stands for the back buffer; false means not found,
// with a warning logged.
bool CommandBufferExecution::Resolve(int32_t type, int32_t nameID, const char* usage, RenderTexture*& inOut)
{
    char message[512];
    // Asked afresh each time and not taken from the table filled by SetUp, because earlier records
    // may have switched the target.
    if (type == kBuiltinRTCurrentActive)
    {
        inOut = RenderTexture::GetActive(0);
        return true;
    }
    if (type >= kBuiltinRTCameraTarget && type < kBuiltinRTCount)
    {
        inOut = buffer.m_BuiltinRTs[type];
        // Only the camera target may be null: a camera without a target texture draws to the back
        // buffer. For the other built-in types null is a failure.
        if (type == kBuiltinRTCameraTarget || inOut != nullptr)
            return true;
        std::snprintf(message, sizeof(message),
                      "CommandBuffer: built-in render texture type %i not found while executing %s (%s)", type, Name(),
                      usage);
        LogStringOnce(message, kLogModeWarning, 0);
        return false;
    }
    if (nameID == -1)
        return true;
    TempRTPair* pair = buffer.FindTempRTPair(nameID);
    if (pair != nullptr && pair->texture != nullptr)
    {
        inOut = pair->texture;
        return true;
    }
    // An unknown name clears the result. A name that is known but has no texture leaves inOut as
    // the caller passed it, so the return value has to be checked in either case.
    if (pair == nullptr)
        inOut = nullptr;
    std::snprintf(message, sizeof(message), "CommandBuffer: temporary render texture %s not found while executing %s (%s)",
                  FastPropertyName::GetName(nameID), Name(), usage);
    LogStringOnce(message, kLogModeWarning, 0);
    return false;
}

// An object id takes precedence; type and name are looked at only without one. A failed lookup
// gives null after the warning, and the plug-in is still called.
Texture* CommandBufferExecution::ResolvePluginTexture(const PluginTextureIdentifier& id, const char* usage)
{
    if (id.object != kInstanceIDNone)
        return PPtr<Texture>(id.object).Get();
    RenderTexture* texture = nullptr;
    Resolve(id.type, id.nameID, usage, texture);
    return texture;
}

// Must run before Save and Run: it fills the object, shader and node lists that the records index.
// The objects are looked up again for each execution, since they may have been destroyed or
// replaced after recording.
void CommandBufferExecution::SetUp(dynamic_array<TempRTPair>* pairs)
{
    // Temporaries live in the caller's list when one is given and otherwise in the buffer's own.
    // Nothing in this run releases those that remain at the end.
    buffer.m_ActiveTempRTs = pairs != nullptr ? pairs : &buffer.m_TempRTs;

    // The camera's built-in textures: the active target, its own target,
    // depth and depth-normals, the rest from the stack's built-in table.
    std::fill(std::begin(buffer.m_BuiltinRTs), std::end(buffer.m_BuiltinRTs), nullptr);
    RenderManager* manager = GetRenderManagerPtr();
    // Without a current camera the table stays null, so the camera target means the back buffer
    // and the other built-in textures are reported as not found.
    if (Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
    {
        CameraStackRenderingState* state = GetCameraStackCurrentState();
        for (int t = 0; t < kBuiltinRTCount; ++t)
            buffer.m_BuiltinRTs[t] = state != nullptr ? state->GetBuiltinTexture(t) : nullptr;
        // The next entries overwrite what the stack's table gave, so they have to come after the
        // loop.
        buffer.m_BuiltinRTs[kBuiltinRTCurrentActive] = RenderTexture::GetActive(0);
        const InstanceID target = camera->GetCurrentTargetTexture();
        buffer.m_BuiltinRTs[kBuiltinRTCameraTarget] =
            target != kInstanceIDNone ? PPtr<RenderTexture>(target).Get() : nullptr;
        buffer.m_BuiltinRTs[kBuiltinRTDepth] = camera->GetDepthTexture();
        buffer.m_BuiltinRTs[kBuiltinRTDepthNormals] = camera->GetDepthNormalsTexture();
    }

    // Resources, once per execution.
    for (size_t i = 0; i < buffer.m_Textures.size(); ++i)
        buffer.m_Textures.objects[i] =
            buffer.m_Textures.ids[i] != kInstanceIDNone ? PPtr<Texture>(buffer.m_Textures.ids[i]).Get() : nullptr;
    for (size_t i = 0; i < buffer.m_RenderTextures.size(); ++i)
        buffer.m_RenderTextures.objects[i] = buffer.m_RenderTextures.ids[i] != kInstanceIDNone
                                                 ? PPtr<RenderTexture>(buffer.m_RenderTextures.ids[i]).Get()
                                                 : nullptr;
    // Material data from an earlier execution of this camera is released
    // before the new references are taken.
    for (SharedMaterialData* data : buffer.m_MaterialData)
        if (data != nullptr)
            data->Release();
    const size_t materialCount = buffer.m_Materials.size();
    buffer.m_MaterialData.resize_initialized(materialCount, nullptr);
    buffer.m_MaterialShaders.resize_initialized(materialCount, nullptr);
    // The three lists run in parallel with the material ids. An index that fits one fits all, but
    // its entries may be null.
    for (size_t i = 0; i < materialCount; ++i)
    {
        const InstanceID id = buffer.m_Materials.ids[i];
        Material* material = id != kInstanceIDNone ? PPtr<Material>(id).Get() : nullptr;
        buffer.m_Materials.objects[i] = material;
        // Takes a reference that stays with the buffer after this run and is released by the loop
        // above at the next one.
        buffer.m_MaterialData[i] = material != nullptr ? material->AcquireSharedMaterialData() : nullptr;
        // A material without a shader is drawn with the error shader, while a missing material
        // keeps a null shader and its draws are skipped.
        Shader* shader = material != nullptr ? material->GetShader() : nullptr;
        if (material != nullptr && shader == nullptr)
            shader = Shader::GetCachedErrorShader();
        buffer.m_MaterialShaders[i] = shader;
    }
    SetUpDrawSetups();
}

// Gives every draw setup a node at the end of the queue, filled from its renderer or, failing
// that, from its mesh. m_DrawNodeIndices maps the setup to its node; -1 marks one that cannot be
// drawn.
void CommandBufferExecution::SetUpDrawSetups()
{
    const size_t count = buffer.m_DrawSetups.size();
    buffer.m_DrawNodeIndices.resize_initialized(count, -1);
    // Entries from an earlier execution point at nodes of another queue state, so all of them are
    // reset and not just the new ones.
    for (size_t i = 0; i < count; ++i)
        buffer.m_DrawNodeIndices[i] = -1;
    if (queue == nullptr || count == 0)
        return;
    dynamic_array<BaseRendererNode>& nodes = queue->GetNodes();
    const size_t first = nodes.size();
    // All nodes are added in one step. The loop hands nodes.data() to the renderers and keeps
    // references, which growing the array in between would break. With 10 nodes present and 3
    // setups the new ones are 10, 11 and 12.
    nodes.resize_initialized(first + count, BaseRendererNode());
    queue->GetPages().EnsureTable();
    RenderNodePageBuffer pages(queue->GetPages());
    for (size_t i = 0; i < count; ++i)
    {
        const DrawSetup& setup = buffer.m_DrawSetups[i];
        const size_t nodeIndex = first + i;
        const bool hasMaterial =
            setup.materialIndex >= 0 && size_t(setup.materialIndex) < buffer.m_Materials.size() &&
            buffer.m_Materials.objects[size_t(setup.materialIndex)] != nullptr;
        int32_t result = -1;
        Renderer* renderer = setup.renderer != kInstanceIDNone ? PPtr<Renderer>(setup.renderer).Get() : nullptr;
        Mesh* mesh = setup.mesh != kInstanceIDNone ? PPtr<Mesh>(setup.mesh).Get() : nullptr;
        if (renderer != nullptr && hasMaterial)
        {
            // The transform has to be brought up to date before the node is filled from it.
            renderer->UpdateTransformInfo();
            renderer->InvokeRendererTypeCallbacks();
            RenderNodeRequest request{renderer, 1.0f, uint32_t(nodeIndex), &pages, nodes.data()};
            // The renderer answers with the index it filled; anything else means that it has
            // nothing to draw.
            const uint32_t filled = renderer->FillRenderNode(request);
            result = filled == uint32_t(nodeIndex) ? int32_t(nodeIndex) : -1;
        }
        else if (mesh != nullptr && hasMaterial)
        {
            Material* material = buffer.m_Materials.objects[size_t(setup.materialIndex)];
            // Refused here, once for the setup, so the records that use it find no node and stay
            // silent.
            if ((setup.flags & kDrawSetupInstanced) != 0 && !material->GetEnableInstancingVariants())
            {
                char message[512];
                std::snprintf(message, sizeof(message),
                              "CommandBuffer: material '%s' cannot be used with DrawMeshInstanced because it doesn't "
                              "enable instancing.",
                              material->GetName());
                LogStringOnce(message, kLogModeError, material->GetInstanceID());
            }
            else
            {
                MeshDrawBuffers drawBuffers;
                mesh->GetDrawBuffers(drawBuffers, 0);
                // The record is allocated from the queue's pages because the node points at it and
                // outlives this function.
                auto* record = static_cast<CommandBufferMeshDraw*>(pages.Allocate(sizeof(CommandBufferMeshDraw)));
                if (record != nullptr)
                {
                    // From here the node owns a reference to the mesh data, so the cleanup
                    // callback has to be set along with it. The null draw callback is no obstacle:
                    // mesh records call MeshRenderNodeDraw themselves.
                    BaseRendererNode& node = nodes[nodeIndex];
                    record->mesh = mesh->GetInstanceID();
                    record->subMeshCount = int32_t(mesh->GetSubMeshCount());
                    node.rendererData = record;
                    node.meshData = mesh->AcquireSharedData();
                    node.cleanup = &CommandBufferMeshNodeCleanup;
                    node.renderer = nullptr;
                    node.rendererInstanceID = 0;
                    node.drawCallback = nullptr;
                    result = int32_t(nodeIndex);
                }
            }
        }
        // A failed node stays in the queue, since removing it would shift the indices of the
        // others. Without callback and data it is inert.
        if (result < 0)
        {
            nodes[nodeIndex].drawCallback = nullptr;
            nodes[nodeIndex].rendererData = nullptr;
        }
        buffer.m_DrawNodeIndices[i] = result;
    }
}

// Must follow SetUp and precede the first record, because what it reads is what Restore puts back.
void CommandBufferExecution::Save()
{
    device.GetGlobalDepthBias(savedBias, savedSlopeBias);
    savedView = device.GetViewMatrix();
    savedWorld = device.GetWorldMatrix();
    savedProjection = device.GetProjectionMatrix();
    savedColorCount = device.GetActiveRenderTargets(savedColors, &savedDepth);
    // The saved arrays hold kMaxColorTargets entries; the loop below and Restore both count on
    // this limit.
    if (savedColorCount > RCR::kMaxColorTargets)
        savedColorCount = RCR::kMaxColorTargets;
    // The textures behind the surfaces are remembered as well, because SetActive wants both. A
    // surface that belongs to no render texture, such as the back buffer's, gives null.
    for (int i = 0; i < savedColorCount; ++i)
        savedTextures[i] = RenderTexture::FindBySurface(savedColors[i]);
    savedCubeFace = device.GetActiveCubeFace();
    savedViewport = device.GetViewport();
    savedStateWord = context.stateWord;
    // Tells the code that works with this context during the run that it is inside a command
    // buffer. Only this one bit is put back later.
    context.stateWord |= kPassContextInsideCommandBuffer;
}

// Puts back what Save noted. Global properties, keywords and built-in shader values set by records
// are not part of it and stay in force after the buffer.
void CommandBufferExecution::Restore(uint32_t flags)
{
    // The pass context leaves the command buffer whatever the flags say: the
    // device state is what flag bit 0 keeps.
    context.stateWord = (context.stateWord & ~kPassContextInsideCommandBuffer) |
                        (savedStateWord & kPassContextInsideCommandBuffer);
    if ((flags & 1u) != 0)
        return;
    if (shadowMap != nullptr)
    {
        shadowMap->SetShadowSamplingMode(0);
        shadowMap->SetFilterMode(shadowMapFilterMode);
    }
    if (targetsChanged)
    {
        // Targets come before the viewport, because binding a target moves the viewport and would
        // undo the rectangle restored below.
        RenderTexture::SetActive(savedColorCount, savedColors, savedDepth, savedTextures, 0, savedCubeFace, 0, 0);
    }
    // Every kind that moves the viewport (a viewport of its own or a target
    // switch) leaves the rest of the camera's render in its own rectangle.
    if (targetsChanged || viewportChanged)
        device.SetViewport(savedViewport);
    device.SetGlobalDepthBias(savedBias, savedSlopeBias);
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

// Each record is a 4-byte kind, padding up to the payload's alignment, the fixed payload and, for
// some kinds, a tail. A record that does not fit or is refused ends the run, since the start of
// the next one can no longer be relied on; Restore still follows.
void CommandBufferExecution::Run()
{
    const uint8_t* stream = buffer.m_Commands.data();
    const size_t size = buffer.m_Commands.size();
    size_t position = 0;
    // A payload is copied into aligned storage before it is read.
    alignas(16) uint8_t head[256];
    // Fewer than four bytes at the end cannot hold a kind and are ignored.
    while (position + 4 <= size)
    {
        int32_t word = 0;
        std::memcpy(&word, stream + position, 4);
        kind = word;
        if (kind < 0 || kind >= kRenderCommandTypeCount)
        {
            LogUnknownKind(kind);
            return;
        }
        const RCR::PayloadShape shape = RCR::kPayloadShapes[kind];
        // With 8-byte alignment a record at offset 20 has its kind in bytes 20 to 23 and its
        // payload at 24; one at offset 24 has its payload at 32.
        payload = RCR::AlignUp(position + 4, shape.alignment);
        // The first test keeps the subtraction from wrapping below zero when the alignment step
        // already went past the end.
        if (payload > size || size - payload < shape.size)
        {
            LogUnknownKind(kind);
            return;
        }
        // The payload size of every kind must stay within the 256 bytes of head.
        std::memcpy(head, stream + payload, shape.size);
        size_t tailBytes = 0;
        if (const int element = RCR::TailElementSize(kind))
        {
            // Head word 2 (value bytes) or 1 (array count).
            int32_t count = 0;
            std::memcpy(&count, head + (kind == kRenderCommandSetComputeValueParam ? 8 : 4), 4);
            const size_t available = size - payload - shape.size;
            // Dividing the space left avoids an overflow that multiplying the count could cause.
            // With 40 bytes left and 16-byte elements 40 / 16 gives 2, so a count of 3 is refused.
            if (count < 0 || size_t(count) > available / size_t(element))
            {
                LogUnknownKind(kind);
                return;
            }
            tailBytes = size_t(count) * size_t(element);
        }
        if (!RunRecord(head, tailBytes))
        {
            LogUnknownKind(kind);
            return;
        }
        previousKind = kind;
        // Tails can have any byte length, so the next kind is looked for at a multiple of 4: a
        // record ending at 33 is followed by one at 36.
        position = RCR::AlignUp(payload + shape.size + tailBytes, 4);
    }
}

// Pass -1 means all passes, so a shader with three passes gives 0 to 3 and pass 1 gives 1 to 2.
// True also promises that shader, active sub-shader and passes exist, which ApplyDrawPass relies
// on.
bool CommandBufferExecution::DrawPasses(int drawKind, int32_t materialIndex, int pass, int& first, int& end)
{
    Shader* shader = buffer.m_MaterialShaders[size_t(materialIndex)];
    const ShaderLab::ParsedShader* form = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    const ShaderLab::SubShader* sub = form != nullptr ? form->GetActiveSubShader() : nullptr;
    const int count = sub != nullptr ? sub->GetPassCount() : 0;
    if (pass == -1)
    {
        first = 0;
        end = count;
        return count > 0;
    }
    // With no usable shader the count is 0, so an explicit pass is reported here while -1 returned
    // quietly above.
    if (pass < 0 || pass >= count)
    {
        char message[256];
        std::snprintf(message, sizeof(message), "RenderingCommandBuffer: invalid pass index %i in %s", pass,
                      kDrawKindNames[drawKind]);
        LogOnceError(message);
        return false;
    }
    first = pass;
    end = pass + 1;
    return true;
}

// Call it only for passes that DrawPasses approved, as the shader chain is followed without null
// checks. The result is -1 when the pass cannot be used, otherwise the vertex channels that
// MeshRenderNodeDraw needs.
int CommandBufferExecution::ApplyDrawPass(int32_t materialIndex, int p, int extraKeyword,
                                          const ShaderPropertySheet* custom, ShaderLab::SubProgram** programs)
{
    ShaderLab::SubProgram* unused[kShaderTypeCount];
    if (programs == nullptr)
        programs = unused;
    // Cleared first so that a caller who looks at the programs after a failure finds null and no
    // stale pointers.
    for (int i = 0; i < kShaderTypeCount; ++i)
        programs[i] = nullptr;
    SharedMaterialData* data = buffer.m_MaterialData[size_t(materialIndex)];
    Shader* shader = buffer.m_MaterialShaders[size_t(materialIndex)];
    if (data == nullptr || shader == nullptr)
        return -1;
    ShaderLab::Pass* pass = shader->GetShaderLabShader()->GetActiveSubShader()->GetPass(p);
    // The material's keywords and the extra one hold for this pass only. Without the restore they
    // would leak into later draws, whereas keywords set by a SetShaderKeyword record must stay.
    const ShaderKeywordSet saved = context.keywords;
    context.keywords |= data->keywords;
    if (extraKeyword >= 0)
        context.keywords.Enable(extraKeyword);
    const int channels = s_CommandBufferPassApply(*data, context, shader, pass, p, custom, programs);
    context.keywords = saved;
    return channels;
}

// Draws one sub-mesh for the instances described by the sheet. ApplyDrawPass must have run just
// before, because the layout is built from the programs it returned.
void CommandBufferExecution::DrawMeshInstancedPass(const BaseRendererNode& node, int32_t materialIndex, int subMesh,
                                                   const ShaderPropertySheet& instances,
                                                   ShaderLab::SubProgram* const* programs)
{
    const SharedMeshData* mesh = node.meshData;
    // Nothing is drawn without mesh data, for a sub-mesh beyond the end or for a mesh without
    // vertex streams.
    if (mesh == nullptr || size_t(subMesh) >= mesh->subMeshes.size() || mesh->vertexStreamCount <= 0)
        return;
    // The instancing layout of the pass's programs, its missing values from
    // the material.
    const GpuProgramParameters* stages[kShaderTypeCount];
    // Stages that the pass does not use have no program and stay null.
    for (int i = 0; i < kShaderTypeCount; ++i)
        stages[i] = programs[i] != nullptr ? &programs[i]->GetParameters() : nullptr;
    InstancedPropertyLayout layout;
    layout.Build(stages);
    layout.fallbackSheet = &buffer.m_MaterialData[size_t(materialIndex)]->properties;
    InstancedDrawSetup setup;
    setup.indexBuffer = mesh->indexBuffer;
    // The setup has room for kMaxStreams streams, so any beyond that are not bound.
    setup.streamCount = std::min(mesh->vertexStreamCount, int(InstancedDrawSetup::kMaxStreams));
    for (int i = 0; i < setup.streamCount; ++i)
        setup.streams[i] = mesh->vertexStreams[i];
    setup.declaration = device.GetVertexDeclaration(mesh->vertices.layout);
    const DrawBuffersRange range = GetSubMeshDrawRange(mesh->subMeshes[size_t(subMesh)], false);
    DrawMeshInstancedFromBlock(device, layout, instances, setup, range, 0);
}

// Draws through the node that SetUpDrawSetups had the renderer fill, so the matrix, property sheet
// and draw callback come from there and only sub-mesh, material and pass from the record.
void CommandBufferExecution::DrawRendererRecord(const RCR::DrawRenderer& r)
{
    BaseRendererNode* node = SetupNode(r.drawSetupIndex);
    if (node == nullptr)
        return;
    int first = 0;
    int end = 0;
    if (!DrawPasses(0, r.materialIndex, r.pass, first, end))
        return;
    device.SetWorldMatrixAndType(node->worldMatrix, uint32_t(node->transformType));
    int subMesh = r.subMesh;
    const int subMeshCount = node->staticBatchSubMeshCount;
    // In a static batch the renderer's sub-meshes are a run inside a larger mesh. With 3
    // sub-meshes starting at 5, a request for 1 draws 6, and a request for 4 is held to 2 and
    // draws 7. A count of 0 means no limit.
    if (subMeshCount != 0 && subMesh >= subMeshCount)
        subMesh = subMeshCount - 1;
    subMesh += node->staticBatchFirstSubMesh;
    for (int p = first; p < end; ++p)
        if (ApplyDrawPass(r.materialIndex, p, -1, node->customProperties) != -1 && node->drawCallback != nullptr)
            node->drawCallback(device, *node, subMesh);
}

// Shared by the plain, instanced and indirect instanced mesh records. Only the plain one brings a
// matrix, and only the indirect one uses the argument buffer and offset.
void CommandBufferExecution::DrawMeshRecord(int drawKind, int32_t materialIndex, int subMesh, int pass, int32_t sheet,
                                            int32_t setup, const Matrix4x4f* matrix, uint32_t argsBuffer,
                                            uint32_t argsOffset)
{
    BaseRendererNode* node = SetupNode(setup);
    if (node == nullptr)
        return;
    int first = 0;
    int end = 0;
    if (!DrawPasses(drawKind, materialIndex, pass, first, end))
        return;
    // The instanced kinds pass null and leave the device's current world matrix alone.
    if (matrix != nullptr)
        device.SetWorldMatrixAndType(*matrix, ObjectMatrixTransformType(*matrix));
    const int keyword = drawKind == kRenderCommandDrawMeshInstanced           ? kInstancingOnKeyword
                        : drawKind == kRenderCommandDrawMeshInstancedIndirect ? kProceduralInstancingOnKeyword
                                                                              : -1;
    const ShaderPropertySheet* properties = Sheet(sheet);
    ShaderLab::SubProgram* programs[kShaderTypeCount];
    for (int p = first; p < end; ++p)
    {
        // A pass that cannot be applied is passed over; the remaining ones are still drawn.
        const int channels = ApplyDrawPass(materialIndex, p, keyword, nullptr, programs);
        if (channels == -1)
            continue;
        if (drawKind == kRenderCommandDrawMeshInstanced)
        {
            // The record's sheet is the per-instance data.
            if (properties != nullptr)
                DrawMeshInstancedPass(*node, materialIndex, subMesh, *properties, programs);
            continue;
        }
        // Handed over after the pass is applied, because ApplyDrawPass was given no custom sheet
        // here.
        if (properties != nullptr)
            device.SetShaderProperties(*properties);
        if (drawKind == kRenderCommandDrawMeshInstancedIndirect)
        {
            const SharedMeshData* mesh = node->meshData;
            // RunRecord has ruled out a negative sub-mesh, so only the upper end is left to test,
            // and that only now when the mesh is known.
            if (mesh != nullptr && subMesh < int(mesh->subMeshes.size()))
                device.DrawIndexedProceduralIndirect(mesh->subMeshes[size_t(subMesh)].topology, mesh->indexBuffer,
                                                     argsBuffer, argsOffset);
        }
        else
            MeshRenderNodeDraw(device, *node, uint32_t(channels), subMesh);
    }
}

// Needs no draw setup and so no queue: the shader produces its vertices itself. The direct kind
// uses the two counts, the indirect kind the argument buffer and offset.
void CommandBufferExecution::DrawProceduralRecord(int drawKind, const Matrix4x4f& matrix, int32_t materialIndex,
                                                  int pass, int topology, int vertexCount, int instanceCount,
                                                  uint32_t argsBuffer, uint32_t argsOffset, int32_t sheet)
{
    // Mesh draws find a missing material through their setup, but there is none here. Without this
    // test an explicit pass would be reported as invalid when it is the material that is gone.
    if (buffer.m_Materials.objects[size_t(materialIndex)] == nullptr)
        return;
    int first = 0;
    int end = 0;
    if (!DrawPasses(drawKind, materialIndex, pass, first, end))
        return;
    // The transform type is fixed at 1 and not worked out from the matrix as it is for DrawMesh.
    device.SetWorldMatrixAndType(matrix, 1);
    const ShaderPropertySheet* properties = Sheet(sheet);
    for (int p = first; p < end; ++p)
    {
        if (ApplyDrawPass(materialIndex, p, -1, nullptr) == -1)
            continue;
        if (properties != nullptr)
            device.SetShaderProperties(*properties);
        if (drawKind == kRenderCommandDrawProcedural)
            DrawProceduralChecked(GfxPrimitiveType(topology), vertexCount, instanceCount);
        else
            DrawProceduralIndirectChecked(GfxPrimitiveType(topology), argsBuffer, argsOffset);
    }
}

// An unresolved target leaves the current one bound, so the draws that follow go there. A target
// that resolves to null binds the back buffer.
void CommandBufferExecution::SetRenderTargetRecord(const RCR::SetRenderTarget& r)
{
    RenderTexture* texture = ListedRenderTexture(r.target.resourceIndex);
    if (!Resolve(r.target.type, r.target.nameID, "SetRenderTarget", texture))
        return;
    RenderTexture::SetActive(texture, r.mip, r.face, r.slice, 0);
    targetsChanged = true;
}

// Returns false only for bad counts or indices, which ends the run. A target that cannot be found
// leaves the binding unchanged and lets the stream go on.
bool CommandBufferExecution::SetRenderTargetMultiRecord(const RCR::SetRenderTargetMulti& r)
{
    // All indices are checked before any texture is looked up or created, so a refused record has
    // no side effects.
    if (r.colorCount < 0 || r.colorCount > RCR::kMaxColorTargets)
        return false;
    for (int i = 0; i < r.colorCount; ++i)
        if (!RenderTextureIndexOK(r.colorIndices[i]))
            return false;
    if (!RenderTextureIndexOK(r.depthIndex))
        return false;
    RenderSurfaceBase* colors[RCR::kMaxColorTargets] = {};
    RenderTexture* textures[RCR::kMaxColorTargets] = {};
    bool resolved = true;
    for (int i = 0; i < r.colorCount; ++i)
    {
        RenderTexture* texture = ListedRenderTexture(r.colorIndices[i]);
        // The loop goes on after a failure, so each missing target gets its own warning.
        resolved &= Resolve(r.colorTypes[i], r.colorNameIDs[i], "SetRenderTarget color buffer", texture);
        // The surface handles read below exist only once the texture has been created.
        if (texture != nullptr && !texture->IsCreated())
            texture->Create();
        textures[i] = texture;
        // Null stands for the back buffer here too, for instance when the camera has no target
        // texture.
        colors[i] = texture != nullptr ? texture->GetColorSurfaceHandle().object : device.GetBackBufferColorSurface();
    }
    RenderTexture* depthTexture = ListedRenderTexture(r.depthIndex);
    resolved &= Resolve(r.depthType, r.depthNameID, "SetRenderTarget depth buffer", depthTexture);
    if (depthTexture != nullptr && !depthTexture->IsCreated())
        depthTexture->Create();
    RenderSurfaceBase* depth =
        depthTexture != nullptr ? depthTexture->GetDepthSurfaceHandle().object : device.GetBackBufferDepthSurface();
    // The targets are bound all together or not at all.
    if (resolved)
    {
        RenderTexture::SetActive(r.colorCount, colors, depth, textures, r.mip, r.face, r.slice, 0);
        targetsChanged = true;
    }
    return true;
}

// A listed texture of any kind is used first; only without one is the name resolved, and that
// yields render textures alone. If either end is missing nothing is copied.
void CommandBufferExecution::CopyTextureRecord(const RCR::CopyTexture& r)
{
    Texture* source = ListedTexture(r.source.resourceIndex);
    if (source == nullptr)
    {
        RenderTexture* resolved = nullptr;
        if (!Resolve(r.source.type, r.source.nameID, "Copy source", resolved))
            return;
        source = resolved;
    }
    Texture* destination = ListedTexture(r.destination.resourceIndex);
    if (destination == nullptr)
    {
        RenderTexture* resolved = nullptr;
        if (!Resolve(r.destination.type, r.destination.nameID, "Copy destination", resolved))
            return;
        destination = resolved;
    }
    // Needed although Resolve succeeded, because null is its valid answer for the back buffer and
    // for a target that names nothing.
    if (source == nullptr || destination == nullptr)
        return;
    // Each mode uses more of the record than the one before: whole textures, one element, one mip
    // level of an element, then a rectangle within it. Other values do nothing.
    switch (r.mode)
    {
    case 1: ::CopyTexture(source, destination); break;
    case 2: CopyTextureElement(source, r.sourceElement, destination, r.destinationElement); break;
    case 3:
        CopyTextureElementMip(source, r.sourceElement, r.sourceMip, destination, r.destinationElement,
                              r.destinationMip);
        break;
    case 4:
        CopyTextureRegion(source, r.sourceElement, r.sourceMip, r.sourceX, r.sourceY, r.width, r.height, destination,
                          r.destinationElement, r.destinationMip, r.destinationX, r.destinationY);
        break;
    default: break;
    }
}

// Copies the source to the destination through a material or, when the material is gone, with the
// plain blit. Both ends are resolved before giving up, so that each missing one is reported.
void CommandBufferExecution::BlitRecord(const RCR::Blit& r)
{
    static const FastPropertyName mainTex = ShaderLab_Property("_MainTex");
    Texture* source = ListedTexture(r.source.resourceIndex);
    bool sourceOK = true;
    if (source == nullptr && r.source.type != kBuiltinRTCurrentActive)
    {
        RenderTexture* resolved = nullptr;
        // A source that cannot be found leaves nothing to blit: the command
        // does nothing, as every unresolved target does.
        sourceOK = Resolve(r.source.type, r.source.nameID, "Blit source", resolved);
        source = resolved;
    }
    SharedMaterialData* data = buffer.m_MaterialData[size_t(r.materialIndex)];
    Material* material = buffer.m_Materials.objects[size_t(r.materialIndex)];
    // The flag for the main texture is set only when the material has that property and the source
    // is already known. An active target used as source is looked up after this, so for it the
    // flag stays off.
    uint32_t blitFlags = source != nullptr && data != nullptr && data->properties.HasProperty(mainTex.index)
                             ? kBlitBindDestination | kBlitSetMainTexture
                             : kBlitBindDestination;
    if (source == nullptr && r.source.type == kBuiltinRTCurrentActive)
    {
        RenderTexture* active = nullptr;
        sourceOK = Resolve(kBuiltinRTCurrentActive, -1, "Blit source", active);
        source = active;
    }
    RenderTexture* destination = ListedRenderTexture(r.destination.resourceIndex);
    const bool destinationOK = Resolve(r.destination.type, r.destination.nameID, "Blit destination", destination);
    if (!sourceOK || !destinationOK)
        return;
    // A blit to the active target keeps the slice that is bound. Otherwise it is 0, or -1 when
    // source and destination are both 2D arrays whose render texture value is 2.
    int slice = 0;
    if (r.destination.type == kBuiltinRTCurrentActive)
        slice = device.GetActiveDepthSlice();
    else if (source != nullptr && destination != nullptr && source->GetDimension() == kTexDim2DArray &&
             destination->GetDimension() == kTexDim2DArray && source->GetRenderTextureValue() == 2 &&
             destination->GetRenderTextureValue() == 2)
        slice = -1;
    // The pass is the low 16 bits read as a signed number: 0x0000FFFF gives -1, 0x00010002 gives
    // 2.
    const int pass = int16_t(r.pass & 0xFFFF);
    // The record's own scale and offset count only without a material; with one the blit uses
    // scale 1 and offset 0.
    if (material != nullptr)
    {
        const float scale[2] = {1.0f, 1.0f};
        const float offset[2] = {0.0f, 0.0f};
        BlitWithMaterial(context, source, destination, slice, material, pass, blitFlags, -1, scale, offset);
    }
    else
        ImageFilters::Blit(context, source, destination, slice, r.scale, r.offset, false);
    // The blit has bound the destination, so Restore has to bring the camera's targets back.
    targetsChanged = true;
}

// Takes a texture from the pool, files it under its name for later records to find through
// Resolve, and sets it as the global shader texture of that name. Without a pool or a texture
// nothing is filed, and later uses of the name are reported as not found.
void CommandBufferExecution::GetTemporaryRecord(const RCR::GetTemporaryRT& r)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool == nullptr)
        return;
    // A copy is needed because the record is constant and GetTempBuffer takes a reference it may
    // write through.
    RenderTextureDescriptor descriptor = r.descriptor;
    if (r.defaultUsage != 0)
        descriptor.usage = device.GetFrameFlags().singlePassStereoMode != 0 ? 2 : 0;
    RenderTexture* texture = pool->GetTempBuffer(descriptor);
    if (texture == nullptr)
        return;
    texture->SetFilterMode(r.filterMode);
    dynamic_array<TempRTPair>& pairs = *buffer.m_ActiveTempRTs;
    // Capacity grows 1, 2, 4, 8 and so on, so that many temporaries do not cause a reallocation
    // each. Pointers from FindTempRTPair must not be kept across this.
    if (pairs.size() == pairs.capacity())
        pairs.reserve(pairs.capacity() == 0 ? 1 : pairs.capacity() * 2);
    pairs.push_back(TempRTPair{r.nameID, texture});
    ShaderTextureSource source;
    texture->FillShaderTextureSource(source);
    context.GetProperties().SetTexture(TexturePropertyName(r.nameID), &source);
}

// An unknown name is ignored, so releasing twice does no harm.
void CommandBufferExecution::ReleaseTemporaryRecord(int32_t nameID)
{
    TempRTPair* pair = buffer.FindTempRTPair(nameID);
    if (pair == nullptr)
        return;
    // The entry is removed below even when there is no pool to take the texture.
    if (RenderBufferManager* pool = GetRenderBufferManager())
        pool->ReleaseTempBuffer(pair->texture);
    // The last entry fills the gap, so the order of the list is not kept: releasing the first of
    // a, b, c leaves c, b.
    dynamic_array<TempRTPair>& pairs = *buffer.m_ActiveTempRTs;
    *pair = pairs.back();
    pairs.pop_back();
}

void CommandBufferExecution::SetGlobalTextureRecord(const RCR::SetGlobalTexture& r)
{
    Texture* texture = ListedTexture(r.texture.resourceIndex);
    if (r.texture.type != kBuiltinRTBindableTexture)
    {
        // Resolution starts from the listed texture and keeps it for a
        // listed target; built-in types and temporaries replace it.
        RenderTexture* resolved = texture != nullptr && texture->Is<RenderTexture>()
                                      ? static_cast<RenderTexture*>(texture)
                                      : nullptr;
        // A target with neither a built-in type nor a name is the listed texture itself. It is
        // kept as it is because it may be an ordinary texture, for which resolved is null.
        const bool listed = (r.texture.type < kBuiltinRTCurrentActive || r.texture.type >= kBuiltinRTCount) &&
                            r.texture.nameID == -1;
        if (!Resolve(r.texture.type, r.texture.nameID, "SetGlobalTexture", resolved))
            return;
        if (!listed)
            texture = resolved;
    }
    ShaderTextureSource source;
    if (texture != nullptr)
        texture->FillShaderTextureSource(source);
    // Without a texture the property is set to null rather than left with its earlier value.
    context.GetProperties().SetTexture(TexturePropertyName(r.nameID), texture != nullptr ? &source : nullptr);
}

// Changes how a shadow map is sampled for the rest of the buffer; Restore sets mode 0 and the
// saved filter again. Textures of another colour format are left alone.
void CommandBufferExecution::ShadowSamplingRecord(const RCR::SetShadowSamplingMode& r)
{
    RenderTexture* texture = ListedRenderTexture(r.shadowMap.resourceIndex);
    if (!Resolve(r.shadowMap.type, r.shadowMap.nameID, "Shadowmap", texture) || texture == nullptr ||
        texture->GetColorFormat() != kRTFormatShadowMap)
        return;
    texture->SetShadowSamplingMode(r.mode);
    // The filter is read before the first change only. When a map is set twice, a second reading
    // would find the 0 written below and lose the original.
    if (shadowMap == nullptr)
        shadowMapFilterMode = texture->GetFilterMode();
    if (r.mode == 1)
        texture->SetFilterMode(0);
    shadowMap = texture;
}

// Decodes one record and runs it. False means that the record itself is unusable and ends the
// whole run. True means that the stream may go on, even when the record had nothing to act on,
// such as a shader or texture that no longer exists.
bool CommandBufferExecution::RunRecord(const uint8_t* data, size_t tailBytes)
{
    // The tail follows the fixed payload without padding. Its length was checked by Run, so it may
    // be read up to tailBytes and no further.
    const uint8_t* tail = buffer.m_Commands.data() + payload + RCR::kPayloadShapes[kind].size;
    ShaderPropertySheet& globals = context.GetProperties();
    switch (kind)
    {
    case kRenderCommandDrawRenderer:
    {
        RCR::DrawRenderer r;
        std::memcpy(&r, data, sizeof(r));
        // The sub-mesh is checked for a negative value only; its upper limit depends on the node
        // or mesh and is dealt with by the draw.
        if (!MaterialIndexOK(r.materialIndex) || !SetupIndexOK(r.drawSetupIndex) || r.subMesh < 0)
            return false;
        DrawRendererRecord(r);
        return true;
    }
    case kRenderCommandDrawMesh:
    {
        RCR::DrawMesh r;
        std::memcpy(&r, data, sizeof(r));
        if (!MaterialIndexOK(r.materialIndex) || !SetupIndexOK(r.drawSetupIndex) || !SheetIndexOK(r.sheetIndex) ||
            r.subMesh < 0)
            return false;
        DrawMeshRecord(kind, r.materialIndex, r.subMesh, r.pass, r.sheetIndex, r.drawSetupIndex, &r.matrix, 0, 0);
        return true;
    }
    case kRenderCommandDrawProcedural:
    case kRenderCommandDrawProceduralIndirect:
    {
        RCR::DrawProcedural r;
        std::memcpy(&r, data, sizeof(r));
        if (!MaterialIndexOK(r.materialIndex) || !SheetIndexOK(r.sheetIndex))
            return false;
        // The indirect record keeps its buffer and offset where the direct
        // one keeps its counts.
        DrawProceduralRecord(kind, r.matrix, r.materialIndex, r.pass, r.topology, r.vertexCount, r.instanceCount,
                             uint32_t(r.vertexCount), uint32_t(r.instanceCount), r.sheetIndex);
        return true;
    }
    case kRenderCommandDrawMeshInstanced:
    {
        RCR::DrawMeshInstanced r;
        std::memcpy(&r, data, sizeof(r));
        if (!MaterialIndexOK(r.materialIndex) || !SetupIndexOK(r.drawSetupIndex) || !SheetIndexOK(r.sheetIndex) ||
            r.subMesh < 0)
            return false;
        DrawMeshRecord(kind, r.materialIndex, r.subMesh, r.pass, r.sheetIndex, r.drawSetupIndex, nullptr, 0, 0);
        return true;
    }
    case kRenderCommandDrawMeshInstancedIndirect:
    {
        RCR::DrawMeshInstancedIndirect r;
        std::memcpy(&r, data, sizeof(r));
        if (!MaterialIndexOK(r.materialIndex) || !SetupIndexOK(r.drawSetupIndex) || !SheetIndexOK(r.sheetIndex) ||
            r.subMesh < 0)
            return false;
        DrawMeshRecord(kind, r.materialIndex, r.subMesh, r.pass, r.sheetIndex, r.drawSetupIndex, nullptr,
                       r.argsBuffer, r.argsOffset);
        return true;
    }
    case kRenderCommandSetComputeValueParam:
    {
        RCR::SetComputeValueParam r;
        std::memcpy(&r, data, sizeof(r));
        // The shader is found by id at the time of the run, and one that was destroyed makes the
        // record do nothing. The tail's byte count is the size of the value.
        if (ComputeShader* shader = FindComputeShader(r.computeShader))
            shader->SetValueParam(r.nameID, int(tailBytes), tail);
        return true;
    }
    case kRenderCommandSetComputeTextureParam:
    {
        RCR::SetComputeTextureParam r;
        std::memcpy(&r, data, sizeof(r));
        ComputeShader* shader = FindComputeShader(r.computeShader);
        Texture* texture = r.texture != kInstanceIDNone ? PPtr<Texture>(r.texture).Get() : nullptr;
        // A texture named by id is used first, and a built-in or temporary one is looked up only
        // without it. When both fail the parameter keeps its earlier value.
        if (texture == nullptr)
        {
            RenderTexture* resolved = nullptr;
            if (Resolve(r.type, r.tempNameID, "SetComputeTextureParam", resolved))
                texture = resolved;
        }
        if (shader != nullptr && texture != nullptr)
            shader->SetTextureParam(r.kernel, r.nameID, texture->GetTextureID(), 0);
        return true;
    }
    case kRenderCommandSetComputeBufferParam:
    {
        RCR::SetComputeBufferParam r;
        std::memcpy(&r, data, sizeof(r));
        if (ComputeShader* shader = FindComputeShader(r.computeShader))
            shader->SetBufferParam(r.kernel, r.nameID, r.buffer);
        return true;
    }
    case kRenderCommandDispatchCompute:
    {
        RCR::DispatchCompute r;
        std::memcpy(&r, data, sizeof(r));
        if (ComputeShader* shader = FindComputeShader(r.computeShader))
        {
            // Without an argument buffer the group counts come from the record, otherwise the
            // device reads them from the buffer at the given offset.
            if (r.argsBuffer == 0)
                shader->Dispatch(r.kernel, r.x, r.y, r.z);
            else
                shader->DispatchIndirect(r.kernel, r.argsBuffer, r.argsOffset);
        }
        return true;
    }
    case kRenderCommandCopyCounterValue:
    {
        RCR::CopyCounterValue r;
        std::memcpy(&r, data, sizeof(r));
        // The record's pointers are used only while they name live buffers.
        if ((r.source != nullptr && !IsLiveComputeBuffer(r.source)) ||
            (r.destination != nullptr && !IsLiveComputeBuffer(r.destination)))
            return false;
        ComputeBuffer::CopyCount(r.source, r.destination, uint32_t(r.destinationOffset));
        return true;
    }
    case kRenderCommandSetRenderTarget:
    {
        RCR::SetRenderTarget r;
        std::memcpy(&r, data, sizeof(r));
        if (!RenderTextureIndexOK(r.target.resourceIndex))
            return false;
        SetRenderTargetRecord(r);
        return true;
    }
    case kRenderCommandSetRenderTargetMulti:
    {
        RCR::SetRenderTargetMulti r;
        std::memcpy(&r, data, sizeof(r));
        return SetRenderTargetMultiRecord(r);
    }
    case kRenderCommandSetRandomWriteTarget:
    {
        RCR::SetRandomWriteTarget r;
        std::memcpy(&r, data, sizeof(r));
        if (!RenderTextureIndexOK(r.renderTextureIndex))
            return false;
        RenderTexture* texture = ListedRenderTexture(r.renderTextureIndex);
        TextureID id;
        if (texture != nullptr)
        {
            // A texture made without random write is reported, and the slot is then set to an
            // empty id, as it is when the record names no texture.
            if ((texture->GetCreationFlags() & kRTFlagRandomWrite) == 0)
            {
                char message[512];
                std::snprintf(message, sizeof(message),
                              "CommandBuffer: RenderTexture '%s' cannot be used with SetRandomWriteTarget because it "
                              "does not have random write enabled",
                              texture->GetName());
                LogOnceError(message, texture->GetInstanceID());
            }
            else
                id = texture->GetTextureID();
        }
        device.SetRandomWriteTargetTexture(r.slot, id);
        return true;
    }
    case kRenderCommandSetRandomWriteTargetBuffer:
    {
        RCR::SetRandomWriteTargetBuffer r;
        std::memcpy(&r, data, sizeof(r));
        if (r.buffer != nullptr && !IsLiveComputeBuffer(r.buffer))
            return false;
        // The counter starts from 0 again unless the record asks to keep it, and this must happen
        // before the buffer is bound.
        if (r.buffer != nullptr && r.preserveCounter == 0)
            r.buffer->SetCounterValue(0);
        device.SetRandomWriteTargetBuffer(r.slot, r.buffer != nullptr ? r.buffer->GetBufferHandle() : 0);
        return true;
    }
    case kRenderCommandClearRandomWriteTargets: device.ClearRandomWriteTargets(); return true;
    case kRenderCommandSetViewport:
    {
        RCR::SetViewport r;
        std::memcpy(&r, data, sizeof(r));
        device.SetViewport(RectInt{r.x, r.y, r.width, r.height});
        // Tells Restore to put the old rectangle back even if no target was switched.
        viewportChanged = true;
        return true;
    }
    case kRenderCommandCopyTexture:
    {
        RCR::CopyTexture r;
        std::memcpy(&r, data, sizeof(r));
        if (!TextureIndexOK(r.source.resourceIndex) || !TextureIndexOK(r.destination.resourceIndex))
            return false;
        CopyTextureRecord(r);
        return true;
    }
    case kRenderCommandBlit:
    {
        RCR::Blit r;
        std::memcpy(&r, data, sizeof(r));
        if (!TextureIndexOK(r.source.resourceIndex) || !RenderTextureIndexOK(r.destination.resourceIndex) ||
            !MaterialIndexOK(r.materialIndex))
            return false;
        BlitRecord(r);
        return true;
    }
    case kRenderCommandClearRenderTarget:
    {
        RCR::ClearRenderTarget r;
        std::memcpy(&r, data, sizeof(r));
        ClearRenderTarget(r.clearFlags, ColorRGBAf(r.color[0], r.color[1], r.color[2], r.color[3]), r.depth, r.stencil,
                          context);
        return true;
    }
    case kRenderCommandGetTemporaryRT:
    {
        RCR::GetTemporaryRT r;
        std::memcpy(&r, data, sizeof(r));
        GetTemporaryRecord(r);
        return true;
    }
    case kRenderCommandReleaseTemporaryRT:
    {
        RCR::ReleaseTemporaryRT r;
        std::memcpy(&r, data, sizeof(r));
        ReleaseTemporaryRecord(r.nameID);
        return true;
    }
    case kRenderCommandSetGlobalFloat:
    {
        RCR::SetGlobalFloat r;
        std::memcpy(&r, data, sizeof(r));
        globals.SetFloat(r.nameID, 0, r.value);
        return true;
    }
    case kRenderCommandSetGlobalVector:
    {
        RCR::SetGlobalVector r;
        std::memcpy(&r, data, sizeof(r));
        const FastPropertyName name(r.nameID);
        // Built-in names address a slot in the device's own table and not a property of the global
        // sheet. A slot past the end of the table is refused before it is written.
        if (name.IsBuiltinVector())
        {
            if (name.BuiltinIndex() >= kBuiltinShaderVectorCount)
                return false;
            BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
            builtins.vectors[name.BuiltinIndex()] = Vector4f(r.value[0], r.value[1], r.value[2], r.value[3]);
            // Marks the table as changed; a write to the table alone would not show that there are
            // new values.
            builtins.dirty = true;
        }
        else
            globals.SetVector(r.nameID, r.value);
        return true;
    }
    case kRenderCommandSetGlobalMatrix:
    {
        RCR::SetGlobalMatrix r;
        std::memcpy(&r, data, sizeof(r));
        const FastPropertyName name(r.nameID);
        // The same split as for vectors: a built-in matrix goes to the device's table, any other
        // into the global sheet.
        if (name.IsBuiltinMatrix())
        {
            if (name.BuiltinIndex() >= kBuiltinShaderMatrixCount)
                return false;
            BuiltinShaderValues& builtins = device.GetBuiltinParamValues();
            builtins.matrices[name.BuiltinIndex()] = r.value;
            builtins.dirty = true;
        }
        else
            globals.SetMatrix(r.nameID, r.value.m_Data);
        return true;
    }
    case kRenderCommandSetGlobalTexture:
    {
        RCR::SetGlobalTexture r;
        std::memcpy(&r, data, sizeof(r));
        if (!TextureIndexOK(r.texture.resourceIndex))
            return false;
        SetGlobalTextureRecord(r);
        return true;
    }
    case kRenderCommandSetGlobalBuffer:
    {
        RCR::SetGlobalBuffer r;
        std::memcpy(&r, data, sizeof(r));
        globals.SetBuffer(r.nameID, int32_t(r.buffer));
        return true;
    }
    case kRenderCommandSetGlobalFloatArray:
    case kRenderCommandSetGlobalVectorArray:
    case kRenderCommandSetGlobalMatrixArray:
    {
        RCR::SetGlobalArray r;
        std::memcpy(&r, data, sizeof(r));
        // An empty array is accepted and leaves the property as it was.
        if (r.count == 0)
            return true;
        const ShaderPropertyType type = kind == kRenderCommandSetGlobalFloatArray    ? kShaderPropFloat
                                        : kind == kRenderCommandSetGlobalVectorArray ? kShaderPropVector
                                                                                    : kShaderPropMatrix;
        // The values may sit at any 4-byte offset: copied into aligned
        // storage first.
        dynamic_array<float> values(kMemTempAlloc);
        // Run made tailBytes from the count and the element size, so the copy holds exactly the
        // values that count promises.
        values.resize_uninitialized(tailBytes / sizeof(float));
        std::memcpy(values.data(), tail, tailBytes);
        globals.SetArrayProperty(r.nameID, type, values.data(), r.count);
        return true;
    }
    case kRenderCommandSetShaderKeyword:
    {
        RCR::SetShaderKeyword r;
        std::memcpy(&r, data, sizeof(r));
        // The limit keeps the index within the keyword set. The change is not undone by Restore
        // and holds for what is drawn after this buffer with the same context.
        if (r.keyword < 0 || r.keyword > 255)
            return false;
        if (r.enable != 0)
            context.keywords.Enable(r.keyword);
        else
            context.keywords.Disable(r.keyword);
        return true;
    }
    case kRenderCommandSetViewProjectionMatrices:
    {
        RCR::SetViewProjectionMatrices r;
        std::memcpy(&r, data, sizeof(r));
        // Either matrix may be set alone. The projection goes first; when no view matrix follows
        // it, the combined matrix has to be refreshed explicitly.
        if (r.setProjection != 0)
            device.SetProjectionMatrix(r.projection);
        if (r.setView != 0)
            device.SetViewMatrix(r.view);
        else if (r.setProjection != 0)
            device.UpdateViewProjectionMatrix();
        return true;
    }
    case kRenderCommandSetGlobalDepthBias:
    {
        RCR::SetGlobalDepthBias r;
        std::memcpy(&r, data, sizeof(r));
        device.SetGlobalDepthBias(r.bias, r.slopeBias);
        return true;
    }
    case kRenderCommandSetShadowSamplingMode:
    {
        RCR::SetShadowSamplingMode r;
        std::memcpy(&r, data, sizeof(r));
        if (!RenderTextureIndexOK(r.shadowMap.resourceIndex))
            return false;
        ShadowSamplingRecord(r);
        return true;
    }
    case kRenderCommandIssuePluginEvent:
    {
        RCR::IssuePluginEvent r;
        std::memcpy(&r, data, sizeof(r));
        // The callback is a raw pointer read from the stream, so it is called only if it was
        // registered when recorded. The other plug-in records make the same test.
        if (!IsRecordedPluginCallback(r.callback))
            return false;
        device.RunPluginCallback(reinterpret_cast<GfxRenderEventAndDataFunc>(r.callback), r.eventID, nullptr);
        return true;
    }
    // These two kinds do nothing, but they are valid, so a stream that holds them goes on.
    case kRenderCommandReserved35:
    case kRenderCommandReserved36: return true;
    case kRenderCommandIssuePluginEventAndData:
    {
        RCR::IssuePluginEventAndData r;
        std::memcpy(&r, data, sizeof(r));
        if (!IsRecordedPluginCallback(r.callback))
            return false;
        device.InvokeRenderCallback(reinterpret_cast<GfxRenderEventAndDataFunc>(r.callback), r.eventID, r.data);
        return true;
    }
    case kRenderCommandIssuePluginCustomBlit:
    {
        RCR::IssuePluginCustomBlit r;
        std::memcpy(&r, data, sizeof(r));
        if (!IsRecordedPluginCallback(r.callback))
            return false;
        Texture* source = ResolvePluginTexture(r.source, "Plugin Custom Blit Source");
        Texture* destination = ResolvePluginTexture(r.destination, "Plugin Custom Blit Destination");
        // Only a render texture has a colour surface to hand over; any other destination, or none,
        // reaches the plug-in as null.
        RenderTexture* destinationRT = destination != nullptr && destination->Is<RenderTexture>()
                                           ? static_cast<RenderTexture*>(destination)
                                           : nullptr;
        PluginCustomBlitParams params{};
        params.sourceTexture = source != nullptr ? source->GetTextureID().m_ID : 0;
        params.destination = destinationRT != nullptr ? destinationRT->GetColorSurfaceHandle().object : nullptr;
        params.command = uint32_t(r.command);
        params.userData = uint32_t(r.userData);
        params.argument = uint32_t(r.argument);
        device.InvokePluginCustomBlit(r.callback, &params);
        return true;
    }
    case kRenderCommandIssuePluginCustomTextureUpdate:
    {
        RCR::IssuePluginCustomTextureUpdate r;
        std::memcpy(&r, data, sizeof(r));
        if (!IsRecordedPluginCallback(r.callback))
            return false;
        // A 32-byte block of zeros in which second fills bytes 8 to 11 and first bytes 12 to 15,
        // the reverse of their names.
        uint8_t params[32] = {};
        std::memcpy(params + 8, &r.second, 4);
        std::memcpy(params + 12, &r.first, 4);
        device.UpdateTextureByPlugin(r.callback, 0, params);
        return true;
    }
    default: return false;
    }
}

namespace
{
// The entry point that command buffers call. The state is saved after the set-up and restored
// after the run even when a bad record cut it short; bit 0 of flags asks for the device state to
// be left as the buffer made it.
void ExecuteCommandBuffer(RenderingCommandBuffer& buffer, GlobalShaderState& context, RenderNodeQueue* queue,
                          uint32_t flags, dynamic_array<TempRTPair>* pairs)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || buffer.GetCommandSize() == 0)
        return;
    CommandBufferExecution run(buffer, context, queue, *device);
    run.SetUp(pairs);
    run.Save();
    run.Run();
    run.Restore(flags);
}

// Lets the render loop run the buffers a camera holds for an event; they use the default pass
// context and add their draw nodes to the queue passed in.
void ExecuteCameraEventService(Camera& camera, int event, RenderNodeQueue* queue)
{
    camera.ExecuteCommandBuffers(event, GetDefaultPassContext(), queue);
}

void InstallCommandBufferExecutionAtStartup(void*)
{
    InstallCommandBufferExecution();
}

void RemoveCommandBufferExecutionAtCleanup(void*)
{
    RemoveCommandBufferExecution();
}
} // namespace

extern RegisterRuntimeInitializeAndCleanup g_CommandBufferExecutionRegistration;
RegisterRuntimeInitializeAndCleanup g_CommandBufferExecutionRegistration(&InstallCommandBufferExecutionAtStartup,
                                                                          &RemoveCommandBufferExecutionAtCleanup, 0);

// Replaces the step that applies a pass for every later draw, in all buffers. Null brings the
// default back.
void SetCommandBufferPassApplyFunc(CommandBufferPassApplyFunc func)
{
    s_CommandBufferPassApply = func != nullptr ? func : &DefaultCommandBufferPassApply;
}

// The other render loop services are read and written back unchanged, so this may run before or
// after their own installation.
void InstallCommandBufferExecution()
{
    SetCommandBufferExecuteFunc(&ExecuteCommandBuffer);
    RenderLoopServices services = GetRenderLoopServices();
    services.executeCameraEvent = &ExecuteCameraEventService;
    SetRenderLoopServices(&services);
}

// Both connections are tested on their own and removed only while they still lead here, so that a
// replacement installed by someone else stays in place.
void RemoveCommandBufferExecution()
{
    if (GetCommandBufferExecuteFunc() == &ExecuteCommandBuffer)
        SetCommandBufferExecuteFunc(nullptr);
    RenderLoopServices services = GetRenderLoopServices();
    if (services.executeCameraEvent == &ExecuteCameraEventService)
    {
        services.executeCameraEvent = nullptr;
        SetRenderLoopServices(&services);
    }
}
