// Command buffers: recorded, replayable lists of rendering commands, and the
// per-event lists in which cameras and lights hold them.
//
// A buffer's command stream is a sequence of records: a 32-bit kind at an
// offset aligned to 4, then the kind's payload at the payload's own alignment
// (4 or 8, counted from the start of the stream). Records point into the
// buffer's resource lists (textures, materials, render textures), its
// property-sheet list and its draw-setup list by index. The append
// operations below are the only writers: each writes one record, fills the
// lists it points into, and refuses arguments outside their ranges with an
// error (nothing is appended then).
//
// Execution (RenderingCommandBuffer::Execute) needs render textures, meshes
// and materials, which live above this library: it is compiled into the
// graphics library and reaches the event lists through
// SetCommandBufferExecuteFunc. Main thread only; the reference counts are
// atomic because render jobs hold property sheets and material data too.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>
#include <cstdint>

class ComputeBuffer;
class GlobalShaderState;
class Material;
class Matrix4x4f;
class RenderNodeQueue;
class RenderTexture;
class ShaderPropertySheet;
class Shader;
class SharedMaterialData;
class Texture;
struct ColorRGBAf;
struct RenderTextureDescriptor;
struct Vector4f;

enum RenderCommandType : int32_t
{
    kRenderCommandDrawRenderer = 0,
    kRenderCommandDrawMesh = 1,
    kRenderCommandDrawProcedural = 2,
    kRenderCommandDrawProceduralIndirect = 3,
    kRenderCommandDrawMeshInstanced = 4,
    kRenderCommandDrawMeshInstancedIndirect = 5,
    kRenderCommandSetComputeValueParam = 6,
    kRenderCommandSetComputeTextureParam = 7,
    kRenderCommandSetComputeBufferParam = 8,
    kRenderCommandDispatchCompute = 9,
    kRenderCommandCopyCounterValue = 10,
    kRenderCommandSetRenderTarget = 11,
    kRenderCommandSetRenderTargetMulti = 12,
    kRenderCommandSetRandomWriteTarget = 13,
    kRenderCommandSetRandomWriteTargetBuffer = 14,
    kRenderCommandClearRandomWriteTargets = 15,
    kRenderCommandSetViewport = 16,
    kRenderCommandCopyTexture = 17,
    kRenderCommandBlit = 18,
    kRenderCommandClearRenderTarget = 19,
    kRenderCommandGetTemporaryRT = 20,
    kRenderCommandReleaseTemporaryRT = 21,
    kRenderCommandSetGlobalFloat = 22,
    kRenderCommandSetGlobalVector = 23,
    kRenderCommandSetGlobalMatrix = 24,
    kRenderCommandSetGlobalTexture = 25,
    kRenderCommandSetGlobalBuffer = 26,
    kRenderCommandSetGlobalFloatArray = 27,
    kRenderCommandSetGlobalVectorArray = 28,
    kRenderCommandSetGlobalMatrixArray = 29,
    kRenderCommandSetShaderKeyword = 30,
    kRenderCommandSetViewProjectionMatrices = 31,
    kRenderCommandSetGlobalDepthBias = 32,
    kRenderCommandSetShadowSamplingMode = 33,
    kRenderCommandIssuePluginEvent = 34,
    kRenderCommandReserved35 = 35,
    kRenderCommandReserved36 = 36,
    kRenderCommandIssuePluginEventAndData = 37,
    kRenderCommandIssuePluginCustomBlit = 38,
    kRenderCommandIssuePluginCustomTextureUpdate = 39,
    kRenderCommandTypeCount = 40
};

// How a record names a render target. Types 2 to 19 are the camera's
// built-in textures, 1 the active target; any other type is the temporary
// named by nameID, or with nameID -1 the listed resource.
enum BuiltinRenderTextureType : int32_t
{
    kBuiltinRTPropertyName = -4,
    kBuiltinRTRenderTexture = -2,
    kBuiltinRTBindableTexture = -1,
    kBuiltinRTNone = 0,
    kBuiltinRTCurrentActive = 1,
    kBuiltinRTCameraTarget = 2,
    kBuiltinRTDepth = 3,
    kBuiltinRTDepthNormals = 4,
    kBuiltinRTCount = 20
};

// The record form (12 bytes): resource index into the list the record kind
// names (-1: none), type, temporary name id (-1: none).
struct RenderTargetIdentifier
{
    int32_t resourceIndex = -1;
    int32_t type = kBuiltinRTNone;
    int32_t nameID = -1;
};
static_assert(sizeof(RenderTargetIdentifier) == 12, "12 bytes a target");

// The recording form: a built-in type, a temporary by property name id, or a
// texture by InstanceID.
struct CommandBufferTarget
{
    int32_t type = kBuiltinRTNone;
    int32_t nameID = -1;
    InstanceID texture = kInstanceIDNone;

    static CommandBufferTarget Builtin(int32_t type) { return CommandBufferTarget{type, -1, kInstanceIDNone}; }
    static CommandBufferTarget Temporary(int32_t nameID)
    {
        return CommandBufferTarget{kBuiltinRTPropertyName, nameID, kInstanceIDNone};
    }
    static CommandBufferTarget Listed(InstanceID texture)
    {
        return CommandBufferTarget{kBuiltinRTRenderTexture, -1, texture};
    }
};

struct TempRTPair
{
    int32_t nameID;
    RenderTexture* texture;
};

// One draw that needs a render node: renderer and mesh InstanceIDs (0 none),
// the material index, bit 0 of flags for an instanced draw.
struct DrawSetup
{
    InstanceID renderer = kInstanceIDNone;
    InstanceID mesh = kInstanceIDNone;
    int32_t materialIndex = -1;
    int32_t flags = 0;
};

enum : int32_t
{
    kDrawSetupInstanced = 1
};

// A resource list: the InstanceIDs recorded, and the objects they resolved
// to at the last execution start (null for missing ones).
template <class T>
struct CommandBufferResourceList
{
    dynamic_array<InstanceID> ids{kMemRenderer};
    dynamic_array<T*> objects{kMemRenderer};

    size_t size() const { return ids.size(); }
    void clear_dealloc()
    {
        ids.clear_dealloc();
        objects.clear_dealloc();
    }
};

// The plug-in identifier of the custom blit (12 bytes): an InstanceID that
// wins when non-zero, else a type and temporary name id.
struct PluginTextureIdentifier
{
    int32_t type = kBuiltinRTNone;
    int32_t nameID = -1;
    InstanceID object = kInstanceIDNone;
};
static_assert(sizeof(PluginTextureIdentifier) == 12, "12 bytes a plug-in texture");

typedef void (*CommandBufferPluginEventFunc)(int eventID);
typedef void (*CommandBufferPluginEventAndDataFunc)(int eventID, void* data);

// Whether callback was handed to an append operation of this process: the
// executor calls no function a record names unless it was.
bool IsRecordedPluginCallback(const void* callback);

class RenderingCommandBuffer : public ThreadSharedObject<RenderingCommandBuffer>
{
public:
    // An empty buffer, one reference held by the caller. Make it with
    // NewSharedObject (alignment 16).
    explicit RenderingCommandBuffer(MemLabel label);
    // A copy of source's stream, name, temporaries, draw setups, resource and
    // transient lists; every property sheet gains a reference; the built-in
    // textures are cleared.
    RenderingCommandBuffer(MemLabel label, const RenderingCommandBuffer& source);
    ~RenderingCommandBuffer() override;

    // Empties the stream, the draw setups, the property sheets (one reference
    // each released) and the three resource lists.
    void Clear();

    const core::string& GetName() const { return m_Name; }
    void SetName(const char* name) { m_Name = name != nullptr ? name : ""; }

    // ---- Recording: one operation per kind; false (with an error, nothing
    // appended) for an argument outside its range.
    bool DrawRenderer(InstanceID renderer, InstanceID material, int subMesh, int pass);
    bool DrawMesh(InstanceID mesh, const Matrix4x4f& matrix, InstanceID material, int subMesh, int pass,
                  ShaderPropertySheet* properties);
    bool DrawProcedural(const Matrix4x4f& matrix, InstanceID material, int pass, int topology, int vertexCount,
                        int instanceCount, ShaderPropertySheet* properties);
    bool DrawProceduralIndirect(const Matrix4x4f& matrix, InstanceID material, int pass, int topology,
                                uint32_t argsBuffer, uint32_t argsOffset, ShaderPropertySheet* properties);
    bool DrawMeshInstanced(InstanceID mesh, int subMesh, InstanceID material, int pass,
                           ShaderPropertySheet* instanceData);
    bool DrawMeshInstancedIndirect(InstanceID mesh, int subMesh, InstanceID material, int pass, uint32_t argsBuffer,
                                   uint32_t argsOffset, ShaderPropertySheet* properties);
    bool SetComputeValueParam(InstanceID computeShader, int32_t nameID, const void* bytes, int byteCount);
    bool SetComputeTextureParam(InstanceID computeShader, int kernel, int32_t nameID, const CommandBufferTarget& texture);
    bool SetComputeBufferParam(InstanceID computeShader, int kernel, int32_t nameID, uint32_t buffer);
    bool DispatchCompute(InstanceID computeShader, int kernel, int x, int y, int z);
    bool DispatchComputeIndirect(InstanceID computeShader, int kernel, uint32_t argsBuffer, uint32_t argsOffset);
    bool CopyCounterValue(ComputeBuffer* source, ComputeBuffer* destination, int32_t destinationOffset);
    bool SetRenderTarget(const CommandBufferTarget& target, int mip, int face, int slice);
    bool SetRenderTargetMulti(int colorCount, const CommandBufferTarget* colors, const CommandBufferTarget& depth,
                              int mip, int face, int slice);
    bool SetRandomWriteTarget(int slot, InstanceID renderTexture);
    bool SetRandomWriteTargetBuffer(int slot, ComputeBuffer* buffer, bool preserveCounter);
    bool ClearRandomWriteTargets();
    bool SetViewport(int x, int y, int width, int height);
    // mode 1 whole texture, 2 one element, 3 one element and mip, 4 region.
    bool CopyTexture(const CommandBufferTarget& source, int sourceElement, int sourceMip, int sourceX, int sourceY,
                     int width, int height, const CommandBufferTarget& destination, int destinationElement,
                     int destinationMip, int destinationX, int destinationY, int mode);
    bool Blit(const CommandBufferTarget& source, const CommandBufferTarget& destination, InstanceID material, int pass,
              const float scale[2], const float offset[2]);
    bool ClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil);
    bool GetTemporaryRT(int32_t nameID, const RenderTextureDescriptor& descriptor, int filterMode, bool defaultUsage);
    bool ReleaseTemporaryRT(int32_t nameID);
    bool SetGlobalFloat(int32_t nameID, float value);
    bool SetGlobalVector(int32_t nameID, const Vector4f& value);
    bool SetGlobalMatrix(int32_t nameID, const Matrix4x4f& value);
    bool SetGlobalTexture(int32_t nameID, const CommandBufferTarget& texture);
    bool SetGlobalBuffer(int32_t nameID, uint32_t buffer);
    bool SetGlobalFloatArray(int32_t nameID, const float* values, int count);
    bool SetGlobalVectorArray(int32_t nameID, const Vector4f* values, int count);
    bool SetGlobalMatrixArray(int32_t nameID, const Matrix4x4f* values, int count);
    bool SetShaderKeyword(int keyword, bool enable);
    bool SetViewProjectionMatrices(const Matrix4x4f* projection, const Matrix4x4f* view);
    bool SetGlobalDepthBias(float bias, float slopeBias);
    bool SetShadowSamplingMode(const CommandBufferTarget& shadowMap, int mode);
    bool IssuePluginEvent(CommandBufferPluginEventFunc callback, int eventID);
    bool IssuePluginEventAndData(CommandBufferPluginEventAndDataFunc callback, int eventID, void* data);
    bool IssuePluginCustomBlit(CommandBufferPluginEventAndDataFunc callback, int command,
                               const PluginTextureIdentifier& source, const PluginTextureIdentifier& destination,
                               int userData, int argument);
    bool IssuePluginCustomTextureUpdate(CommandBufferPluginEventAndDataFunc callback, int first, int second);

    // Appends raw stream bytes (the fuzz target and the layout tests build
    // streams by hand).
    void AppendRawBytes(const void* bytes, size_t count);

    // ---- Execution (compiled into the graphics library).
    // Replays the stream; flags bit 0 leaves the device as the commands left
    // it. pairs: the caller's temporary list, null for the buffer's own.
    void Execute(GlobalShaderState& context, RenderNodeQueue* queue, uint32_t flags, dynamic_array<TempRTPair>* pairs);
    // Returns every temporary the buffer holds and drops the transient lists.
    void ReleaseTemporaries();
    TempRTPair* FindTempRTPair(int32_t nameID);

    // ---- The stored lists, read by execution and tests.
    const uint8_t* GetCommandData() const { return m_Commands.data(); }
    size_t GetCommandSize() const { return m_Commands.size(); }
    const dynamic_array<ShaderPropertySheet*>& GetPropertySheets() const { return m_PropertySheets; }
    const dynamic_array<DrawSetup>& GetDrawSetups() const { return m_DrawSetups; }
    const CommandBufferResourceList<Texture>& GetTextures() const { return m_Textures; }
    const CommandBufferResourceList<Material>& GetMaterials() const { return m_Materials; }
    const CommandBufferResourceList<RenderTexture>& GetRenderTextures() const { return m_RenderTextures; }
    const dynamic_array<TempRTPair>& GetTempRTs() const { return m_TempRTs; }
    // For the fuzz target: lists of any size, filled with ids that resolve
    // to nothing.
    void SetListSizesForTesting(size_t textures, size_t materials, size_t renderTextures, size_t sheets,
                                size_t drawSetups);

private:
    friend struct CommandBufferExecution;

    template <class T>
    void AppendRecord(RenderCommandType kind, const T& payload, size_t alignment);
    void BeginRecord(RenderCommandType kind, size_t alignment);
    void AppendBytes(const void* bytes, size_t count);
    int32_t AddMaterial(InstanceID material);
    int32_t AddTexture(InstanceID texture);
    int32_t AddRenderTexture(InstanceID texture);
    int32_t AddPropertySheet(ShaderPropertySheet* sheet);
    int32_t AddDrawSetup(InstanceID renderer, InstanceID mesh, int32_t materialIndex, int32_t flags);
    RenderTargetIdentifier MakeTextureTarget(const CommandBufferTarget& target);
    RenderTargetIdentifier MakeRenderTextureTarget(const CommandBufferTarget& target);
    bool CheckPass(int pass, const char* operation);
    bool CheckSubMesh(int subMesh, const char* operation);
    bool CheckPluginCallback(const void* callback, const char* operation);

    dynamic_array<uint8_t> m_Commands{kMemRenderer};
    dynamic_array<ShaderPropertySheet*> m_PropertySheets{kMemRenderer};
    dynamic_array<SharedMaterialData*> m_MaterialData{kMemRenderer};
    RenderTexture* m_BuiltinRTs[kBuiltinRTCount] = {};
    dynamic_array<TempRTPair> m_TempRTs{kMemRenderer};
    dynamic_array<TempRTPair>* m_ActiveTempRTs = nullptr;
    dynamic_array<DrawSetup> m_DrawSetups{kMemRenderer};
    dynamic_array<int32_t> m_DrawNodeIndices{kMemRenderer};
    CommandBufferResourceList<Texture> m_Textures;
    CommandBufferResourceList<Material> m_Materials;
    dynamic_array<Shader*> m_MaterialShaders{kMemRenderer};
    CommandBufferResourceList<RenderTexture> m_RenderTextures;
    core::string m_Name;
};

// A new buffer under label (null when memory runs out).
RenderingCommandBuffer* CreateRenderingCommandBuffer(MemLabel label, const char* name = nullptr);

// Execution as the graphics library installs it (null: buffers execute
// nothing).
using CommandBufferExecuteFunc = void (*)(RenderingCommandBuffer& buffer, GlobalShaderState& context,
                                          RenderNodeQueue* queue, uint32_t flags, dynamic_array<TempRTPair>* pairs);
void SetCommandBufferExecuteFunc(CommandBufferExecuteFunc func);
CommandBufferExecuteFunc GetCommandBufferExecuteFunc();

// Per-event lists of attached buffers with one mask each; every entry holds
// one reference of its buffer.
class CommandBufferEventLists
{
public:
    enum
    {
        kCameraEventCount = 25,
        kLightEventCount = 6
    };

    explicit CommandBufferEventLists(int eventCount);
    // The copy takes source's buffers themselves; source's entries are then
    // replaced by duplicates (a buffer listed twice gets two).
    CommandBufferEventLists(const CommandBufferEventLists& source);
    ~CommandBufferEventLists();
    CommandBufferEventLists& operator=(const CommandBufferEventLists&) = delete;

    int GetEventCount() const { return m_EventCount; }
    // Appends buffer (one reference taken) at event; false for an event
    // outside the lists or a null buffer.
    bool AddCommandBuffer(int event, RenderingCommandBuffer* buffer, uint32_t mask = ~0u);
    // Removes every entry of buffer at event.
    void RemoveCommandBuffer(int event, RenderingCommandBuffer* buffer);
    void RemoveAll();
    void RemoveAllAtEvent(int event);
    int GetTotalCount() const;
    // The event's buffers and masks (empty while no buffer was ever
    // attached); event must lie inside the lists.
    const dynamic_array<RenderingCommandBuffer*>& GetBuffers(int event) const;
    const dynamic_array<uint32_t>& GetMasks(int event) const;

    // Executes the buffers of event whose mask shares a bit with mask, in
    // attachment order.
    void ExecuteAtEvent(int event, uint32_t mask, GlobalShaderState& context, RenderNodeQueue* queue) const;
    void ReleaseTemporaries() const;

private:
    // Makes the per-event arrays when they are missing; false without
    // events.
    bool EnsureArrays();

    int m_EventCount;
    // Null until the first buffer is attached.
    dynamic_array<RenderingCommandBuffer*>* m_Buffers;
    dynamic_array<uint32_t>* m_Masks;
};
