// The per-job draw submitter of every render loop. The loop applies a
// material pass, then adds the nodes that use it; the batcher keeps
// consecutive nodes that can be drawn together pending and hands them to
// their renderer kind's batch draw (or to the device's render-node batching,
// RenderNodeBatching.h, for kinds that leave it to the device), and it owns
// the per-draw property sheet whose values reach the device before each draw.
// One thread: the main thread or the render job that draws a loop's list.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceAsyncCommand.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/GfxDevice/RenderNode.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdint>

class GfxDevice;
class GlobalShaderState;
class GrabPassMap;
class RenderNodeQueue;
class Shader;
class SharedMaterialData;
struct BuiltinShaderValues;
struct RenderStateOverride;
namespace ShaderLab
{
class Pass;
class SubProgram;
}

// The per-draw property sheet: values (built-ins under their tagged ids and
// ordinary properties) collected for the next draw and pushed to the device
// on demand. Its arrays use the temporary label.
class DynamicPropertySheet : public ShaderPropertySheet
{
public:
    explicit DynamicPropertySheet(GfxDevice* device);
    // Sets the device and its built-in values.
    void BindDevice(GfxDevice* device);
    GfxDevice* GetDevice() const { return m_Device; }
    BuiltinShaderValues* GetBuiltins() const { return m_Builtins; }

    // flags: bit 0 colour (converted from sRGB in linear colour space, and so
    // every later value of the entry), bit 1 append without looking for an
    // existing entry.
    void SetVector(int32_t nameId, const Vector4f& value, int flags);
    void SetMatrix(int32_t nameId, const Matrix4x4f& value, int flags);
    void SetTexture(int32_t nameId, uint32_t texture, int32_t dimension);

    bool HasValues() const { return GetPropertyCount() != 0; }
    // Pushes the pending values to the device (ApplyShaderProperties) and
    // clears them keeping the memory; nothing when there are none.
    void Flush();
    // Drops the pending values without pushing them.
    void Discard();

private:
    GfxDevice* m_Device;
    BuiltinShaderValues* m_Builtins;
};

// One queued draw: a node of the batcher's queue and its sub-mesh.
typedef RenderNodeDrawEntry BatchEntry;

// What a batch draw of a run is allowed to do, built for each batch call.
struct BatchDescription
{
    const BatchEntry* entries;
    int32_t count;
    // The mesh-batching caller flag and not "the pass forbids batching".
    uint8_t meshBatching;
    uint8_t reserved;
    // Sprite batching not switched off and not "the pass forbids batching".
    uint8_t spriteBatching;
    // The instancing layout while instancing is active, else null.
    const InstancedPropertyLayout* instancing;
};

// Applies a pass to the device for the batcher: answers the pass result (the
// vertex channel mask, -1 when the pass failed) and the stages' programs.
typedef int (*RenderNodePassApplyFunc)(const struct RenderNodeBatcherPass& pass, GlobalShaderState& context,
                                       ShaderLab::SubProgram* outPrograms[kShaderTypeCount]);

// The pass a loop applies with its arguments.
struct RenderNodeBatcherPass
{
    ShaderLab::Pass* pass = nullptr;
    int passIndex = 0;
    Shader* shader = nullptr;
    // The material's render-state key, properties and flags (bit 1: the
    // material enables instancing).
    uint32_t stateKey = 0;
    const ShaderPropertySheet* materialProperties = nullptr;
    uint32_t materialFlags = 0;
    // The material record the values come from (null: none), for an
    // installed apply function that needs more of it (its keywords).
    const SharedMaterialData* material = nullptr;
    // The shader's batching-disable mode: 0 never, 1 always, 2 while a node
    // fades between levels of detail.
    int batchingDisableMode = 0;
    GrabPassMap* grabTextures = nullptr;
    const RenderStateOverride* stateOverride = nullptr;
    // The geometry of instanced runs for kinds that leave instanced drawing
    // to the batcher; without it such runs are drawn by the device's
    // render-node batching instead.
    InstancedRunSetupFunction instancedSetup = nullptr;
    void* instancedSetupData = nullptr;
    // How the pass is applied: null is ShaderLab::Pass::ApplyPass.
    RenderNodePassApplyFunc apply = nullptr;
};

// Bits of the pass context's state word that the batcher sets.
enum : uint32_t
{
    kPassContextInstancingOn = 1u << 25,
    kPassContextProceduralInstancing = 1u << 26,
};

// Instancing mode bits of ApplyPass.
enum : uint32_t
{
    kBatcherInstancingModeInstanced = 1u << 1,
    kBatcherInstancingModeProcedural = 1u << 2,
};

// Reasons CheckPassState gives.
enum
{
    kPassStateFits = 0,
    kPassStateReapplyPass = 1,
    kPassStateNoInstancingLayout = 12,
    kPassStateBlockDoesNotFit = 13,
};

class RenderNodeBatcher
{
public:
    // An empty batcher over queue's nodes, drawing through device. Instancing
    // is used only when asked and the device instances.
    RenderNodeBatcher(GfxDevice& device, GfxDeviceAsyncCommand::ArgScratch* scratch, const RenderNodeQueue& queue, bool meshBatching,
                      bool instancingRequest, bool spriteBatchingOff);
    ~RenderNodeBatcher();
    RenderNodeBatcher(const RenderNodeBatcher&) = delete;
    RenderNodeBatcher& operator=(const RenderNodeBatcher&) = delete;

    // Applies the pass and records its state; answers the pass result. The
    // loop flushes before it applies the next pass.
    int ApplyPass(GlobalShaderState& context, const RenderNodeBatcherPass& pass, uint32_t instancingMode,
                  bool passForbidsBatching);
    // Queues or draws the entry.
    void Add(const BatchEntry& entry);
    // Draws the pending entries.
    void Flush();
    // One draw call sequence through the nodes' callbacks.
    void RenderBatch(const BatchEntry* entries, int count, int passResult);
    // Applies the pass without instancing and draws the node now; direct
    // draws through the node's direct single draw when it has one.
    void DrawNodeWithPass(GlobalShaderState& context, const RenderNodeBatcherPass& pass, uint32_t nodeIndex,
                          int subMeshIndex, bool direct);
    // 0 when the node fits the current pass state, else a reason (1 the pass
    // must be applied again, 12 no instancing layout, 13 the node's block
    // does not fit the layout).
    int CheckPassState(const RenderNode& node, uint32_t nodeInstancingFlags);

    DynamicPropertySheet& GetPropertySheet() { return m_Properties; }
    GfxDevice& GetDevice() const { return *m_Device; }
    int GetPassResult() const { return m_PassResult; }
    GfxDeviceAsyncCommand::ArgScratch* GetScratch() const { return m_Scratch; }
    // Instancing applies to the current pass.
    bool InstancingAppliesToPass() const { return (m_StateFlags & kStateInstancingPass) != 0; }
    bool IsInstancingActive() const { return m_InstancingLayout.IsInstanced(); }
    size_t GetPendingCount() const { return m_Pending.size(); }

private:
    enum : uint8_t
    {
        kStateInstancingPass = 1u << 0,
        kStateModeShift = 2,
        kStateModeMask = 3u << 2,
        kStateBlockFits = 1u << 4,
    };
    enum : uint8_t
    {
        kPassFlagResult = 1u << 0,
        kPassFlagForbidsBatching = 1u << 1,
        kPassFlagDisableShift = 2,
    };

    const RenderNode* NodeOf(const BatchEntry& entry) const;
    int ApplyToDevice(GlobalShaderState& context, const RenderNodeBatcherPass& pass,
                      ShaderLab::SubProgram* programs[kShaderTypeCount]);
    void DrawPending();
    void DrawAlone(const BatchEntry& entry);
    bool BlockFitsLayout(const RenderNode& node) const;

    DynamicPropertySheet m_Properties;
    GfxDevice* m_Device;
    dynamic_array<BatchEntry> m_Pending;
    bool m_MeshBatching;
    bool m_Instancing;
    bool m_SpriteBatchingOff;
    GfxDeviceAsyncCommand::ArgScratch* m_Scratch;
    const RenderNodeQueue* m_Queue;
    RenderNodeDrawFunc* m_CurrentDraw;
    RenderNodeBatchFunc* m_CurrentBatch;
    uint64_t m_CurrentKeys[2];
    int m_PassResult;
    uint8_t m_PassFlags;
    uint32_t m_SheetHash;
    const GpuProgramParameters* m_LayoutStages[kShaderTypeCount];
    InstancedPropertyLayout m_InstancingLayout;
    const ShaderPropertySheet* m_MaterialProperties;
    uint32_t m_BlockID;
    uint8_t m_StateFlags;
    InstancedRunSetupFunction m_InstancedSetup;
    void* m_InstancedSetupData;
};
