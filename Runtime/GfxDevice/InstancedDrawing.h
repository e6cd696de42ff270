// GPU instancing: many renderers that share a mesh and a material pass drawn
// with few draw calls. Per-instance values (matrices, colours, LOD fade and
// whatever the shader declares per instance) go into arrays inside the
// shader's instancing constant buffers; each draw call covers a run of
// instances inside the current arrays.
//
// The layout of a pass is derived once from its GPU programs' parameters;
// DrawRenderNodesInstanced draws a list of prepared nodes with it (the
// render-node batching and the sprite rendering call it), and
// DrawMeshInstancedFromBlock draws one mesh with an array of matrices (the
// command-buffer instanced draw). Everything runs on the thread that submits
// rendering.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderNode.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <cstdint>

class GfxDevice;
class GpuProgramParameters;
class ShaderPropertySheet;

// Kinds of a layout's property entries.
enum InstancedPropertyKind : int32_t
{
    kInstancedPropertyShared = 0,
    kInstancedPropertyFloat = 1,
    kInstancedPropertyVector = 2,
    kInstancedPropertyMatrix = 3,
};

// The built-in per-instance arrays, by bit of the layout's built-in mask.
enum InstancingBuiltinArray : int32_t
{
    kInstancingLODFadeArray = 0,
    kInstancingSpriteFlipArray = 1,
    kInstancingSpriteRendererColorArray = 2,
    kInstancingObjectToWorldArray = 3,
    kInstancingWorldToObjectArray = 4,
    kInstancingBuiltinArrayCount = 5,
};

// The interned names the instancing code reads and writes: the base instance
// ("dorod_BaseInstanceID") and the five built-in arrays, by index.
struct InstancingPropertyNames
{
    int32_t baseInstanceID;
    int32_t builtinArrays[kInstancingBuiltinArrayCount];
};
// Interned on first use (any thread, exactly once).
const InstancingPropertyNames& GetInstancingPropertyNames();

struct InstancedPropertyEntry
{
    int32_t nameId;
    int32_t kind;
};

class InstancedPropertyLayout
{
public:
    InstancedPropertyLayout();

    // Nothing instanced: max 0, no built-ins, no entries, counts 0.
    void Reset();
    // Derives the layout from the parameters of a pass's six stages (any of
    // them null). Only instancing constant buffers contribute per-instance
    // entries; when none holds an array, the pass is not instanced (max 0).
    void Build(const GpuProgramParameters* const stages[kShaderTypeCount]);

    // Whether a renderer's property block can feed this layout: only single
    // float, vector and matrix values, and a listed name must be listed
    // per-instance with the value's own class. Unlisted names are ignored.
    bool IsSheetCompatible(const ShaderPropertySheet& sheet) const;

    // The entry of nameId (bisection over the sorted list), or null.
    const InstancedPropertyEntry* FindEntry(int32_t nameId) const;

    bool IsInstanced() const { return maxInstancesPerBatch != 0; }
    bool HasBuiltin(InstancingBuiltinArray array) const { return (builtinMask >> array) & 1u; }

    // Instances a batch holds at most: the smallest array size among the
    // instancing buffers' arrays (never above the largest array a property
    // sheet holds); 0 when the pass is not instanced.
    uint32_t maxInstancesPerBatch;
    // Bit i: built-in array i is declared.
    uint32_t builtinMask;
    // Where values come from that a renderer's block does not hold (set by
    // the caller; may be null).
    const ShaderPropertySheet* fallbackSheet;
    // Every value name the pass reads, sorted by name id, one entry each.
    dynamic_array<InstancedPropertyEntry> properties;
    // Per-instance entries plus the declared built-ins.
    uint32_t instancedPropertyCount;
    uint32_t bytesPerInstance;
};

// The buffers a run draws from.
struct InstancedDrawSetup
{
    enum { kMaxStreams = 4 };
    GfxBuffer* indexBuffer = nullptr;
    VertexStreamSource streams[kMaxStreams];
    int streamCount = 0;
    VertexDeclaration* declaration = nullptr;
};

// Prepares the geometry of a run from its first node: fills setup and the one
// draw range; false when the run cannot be drawn (its draws are skipped).
typedef bool (*InstancedRunSetupFunction)(const RenderNode& node, uint32_t passFlags, int subMeshIndex,
                                          InstancedDrawSetup& setup, DrawBuffersRange& range, void* userData);

// The cuts of a draw list. A batch ends when it holds max instances; a fill
// range ends at a batch end or where the property block layout changes; a run
// ends at a batch end or where the geometry or sub-mesh changes.
struct InstancedRun
{
    int32_t firstDraw;
    int32_t count;
    // Index of the run's first instance inside its batch.
    int32_t firstInstance;
    // The first run, and every run whose geometry differs from the previous
    // draw's, asks the setup function again.
    bool newGeometry;
};

struct InstancedFillRange
{
    int32_t firstDraw;
    int32_t count;
    int32_t firstInstance;
};

// Cuts draws[0..count-1] for batches of maxInstances (at least 1). Entries
// naming a node outside nodeCount are a caller fault: logged, nothing cut.
// False then, true otherwise.
bool CutInstancedDrawList(const RenderNode* nodes, int nodeCount, const RenderNodeDrawEntry* draws, int count,
                          uint32_t maxInstances, dynamic_array<InstancedRun>& runs,
                          dynamic_array<InstancedFillRange>& fillRanges);

// LOD fade as the shader reads it: a positive value quantised down to
// sixteenths (at most 15/16), anything else negated.
float QuantizeInstancedLODFade(float value);

// A reference-counted sheet (temporary job memory, one reference) with one
// array of instanceCount elements for each per-instance entry, in list order,
// then one for each declared built-in, in index order. instanceCount is
// clamped to 1..max instances (logged when outside). The caller releases it.
ShaderPropertySheet* CreateInstancedPropertySheet(const InstancedPropertyLayout& layout, int instanceCount);

// Fills instances firstInstance .. firstInstance + count - 1 of the batch
// sheet from draws[0..count-1]. The draws must share one property block
// layout (one fill range). Instances past the sheet's arrays are skipped with
// an error.
void FillInstancedProperties(const InstancedPropertyLayout& layout, ShaderPropertySheet& batchSheet,
                             int firstInstance, const RenderNodeDrawEntry* draws, int count,
                             const RenderNode* nodes);

// Draws the list with instancing: one property sheet per batch, one draw call
// per run. A layout that is not instanced, an empty list or entries outside
// the node array draw nothing (the last two logged).
void DrawRenderNodesInstanced(GfxDevice& device, const InstancedPropertyLayout& layout,
                              const RenderNode* nodes, int nodeCount, const RenderNodeDrawEntry* draws,
                              int count, uint32_t passFlags, InstancedRunSetupFunction setup, void* userData);

// The command-buffer instanced mesh draw: the block's "dorod_ObjectToWorldArray"
// matrices are the instances, drawn in batches of max instances with the
// block's per-instance arrays (elements past an array's end take the
// fallback value or zero). Without matrices nothing is drawn.
void DrawMeshInstancedFromBlock(GfxDevice& device, const InstancedPropertyLayout& layout,
                                const ShaderPropertySheet& block, const InstancedDrawSetup& setup,
                                const DrawBuffersRange& range, uint32_t passFlags);

// Whether the device instances (shader capability bit 0x800), refreshed each
// time the capabilities are initialised.
bool IsGPUInstancingSupported();
// Reads the flag from the capabilities now (the refresh itself).
void RefreshGPUInstancingSupport();

// ---- Pools of the instanced and indirect intermediate renderers -------------------
// The intermediate renderers that DrawMeshInstanced and DrawMeshInstancedIndirect
// queue come and go every frame: each kind takes its 360-byte records from a
// pool of its own ("InstancedMeshIntermediateRenderer",
// "IndirectMeshIntermediateRenderer"; 23,040-byte bubbles, 16-byte aligned,
// under the pool label). The runtime start-up creates both pools and its
// cleanup destroys them. Any thread: each pool takes a lock.
enum IntermediateRendererPoolKind : int32_t
{
    kInstancedMeshIntermediateRendererPool = 0,
    kIndirectMeshIntermediateRendererPool = 1,
    kIntermediateRendererPoolCount = 2,
};
constexpr int kIntermediateRendererBlockSize = 360;
constexpr int kIntermediateRendererBubbleSize = 23040;

// A record of size bytes (at most the block size) from the kind's pool; null
// with an error when the pools do not exist, the size is too large or the
// kind is unknown.
void* AllocateIntermediateRendererBlock(IntermediateRendererPoolKind kind, size_t size);
// Returns a block of AllocateIntermediateRendererBlock to its pool; null is
// ignored.
void FreeIntermediateRendererBlock(IntermediateRendererPoolKind kind, void* block);
// The pools' creation and destruction (the runtime initialiser and cleanup;
// tests). Creating twice keeps the pools; destroying invalidates every block.
// Main thread.
void CreateIntermediateRendererPools();
void DestroyIntermediateRendererPools();
bool HasIntermediateRendererPools();
