/*
 * Gathers consecutive draws of a render queue into runs that can share one device call, under a
 * shader pass applied beforehand. ApplyPass puts the pass on the device and records what it
 * permits; Add then extends the pending run or draws it and starts another, and RenderBatch picks
 * the way a run is issued. CheckPassState tells whether a node still suits the applied pass and
 * the instancing layout. A run is drawn with the pass state of the moment it is issued, so Flush
 * must come before the next ApplyPass and after the last Add.
 */
#include "Runtime/Camera/RenderNodeBatcher.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderNodeBatching.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Shaders/ShaderLabProgram.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>

namespace
{
// Renderer type 3 (sprites) batches under the sprite permission, every other
// kind under the mesh permission.
constexpr uint32_t kBatcherSpriteRendererType = 3;
// The renderer type sits in the low six bits of a node's flags: 0x43 masked with 0x3f gives 3, a
// sprite.
constexpr uint32_t kBatcherRendererTypeMask = 0x3f;
} // namespace

// ---- DynamicPropertySheet ----------------------------------------------------------

DynamicPropertySheet::DynamicPropertySheet(GfxDevice* device)
    : ShaderPropertySheet(kMemTempAlloc)
    , m_Device(nullptr)
    , m_Builtins(nullptr)
{
    BindDevice(device);
}

// The built-in values are a pointer into the device, so the two are always replaced together and
// are both null without a device.
void DynamicPropertySheet::BindDevice(GfxDevice* device)
{
    m_Device = device;
    m_Builtins = device != nullptr ? &device->GetBuiltinParamValues() : nullptr;
}

void DynamicPropertySheet::SetVector(int32_t nameId, const Vector4f& value, int flags)
{
    const float v[4] = {value.x, value.y, value.z, value.w};
    ShaderPropertySheet::SetVector(nameId, v, flags);
}

void DynamicPropertySheet::SetMatrix(int32_t nameId, const Matrix4x4f& value, int flags)
{
    ShaderPropertySheet::SetMatrix(nameId, value.GetPtr(), flags);
}

void DynamicPropertySheet::SetTexture(int32_t nameId, uint32_t texture, int32_t dimension)
{
    SetTextureID(nameId, TextureID(texture), dimension);
}

void DynamicPropertySheet::Flush()
{
    if (!HasValues())
        return;
    if (m_Device != nullptr)
        m_Device->ApplyShaderProperties(*this);
    // Cleared once applied, so the next flush sends only values set since. Without a device the
    // values are dropped unapplied.
    Clear(true);
}

void DynamicPropertySheet::Discard()
{
    if (HasValues())
        Clear(true);
}

// ---- RenderNodeBatcher -------------------------------------------------------------

RenderNodeBatcher::RenderNodeBatcher(GfxDevice& device, GfxDeviceAsyncCommand::ArgScratch* scratch,
                                     const RenderNodeQueue& queue, bool meshBatching, bool instancingRequest,
                                     bool spriteBatchingOff)
    : m_Properties(&device)
    , m_Device(&device)
    , m_Pending(kMemTempAlloc)
    , m_MeshBatching(meshBatching)
    , m_Instancing(instancingRequest && IsGPUInstancingSupported())
    , m_SpriteBatchingOff(spriteBatchingOff)
    , m_Scratch(scratch)
    , m_Queue(&queue)
    , m_CurrentDraw(nullptr)
    , m_CurrentBatch(nullptr)
    , m_CurrentKeys{0, 0}
    , m_PassResult(-1)
    , m_PassFlags(0)
    , m_SheetHash(0)
    , m_LayoutStages{}
    , m_MaterialProperties(nullptr)
    , m_BlockID(0)
    , m_StateFlags(kStateBlockFits)
    , m_InstancedSetup(nullptr)
    , m_InstancedSetupData(nullptr)
{
    // Runs of up to 128 entries need no further allocation; longer ones make the array grow.
    m_Pending.reserve(128);
}

// Entries still pending are dropped and not drawn.
RenderNodeBatcher::~RenderNodeBatcher() = default;

// Turns an entry's index into a node of the queue; a negative index or one past the end is logged
// and gives null, which callers must test.
const RenderNode* RenderNodeBatcher::NodeOf(const BatchEntry& entry) const
{
    if (entry.nodeIndex < 0 || size_t(entry.nodeIndex) >= m_Queue->size())
    {
        LogString("RenderNodeBatcher: a draw names a node outside its queue", __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    return &(*m_Queue)[size_t(entry.nodeIndex)];
}

int RenderNodeBatcher::ApplyToDevice(GlobalShaderState& context, const RenderNodeBatcherPass& pass,
                                     ShaderLab::SubProgram* programs[kShaderTypeCount])
{
    // Emptied first, so a stage that the pass leaves out, or a failed application, reads as null
    // and not as garbage.
    for (int i = 0; i < kShaderTypeCount; ++i)
        programs[i] = nullptr;
    // A pass with its own apply function bypasses the shader pass altogether; with neither of them
    // the result is -1, the mark of failure.
    if (pass.apply != nullptr)
        return pass.apply(pass, context, programs);
    if (pass.pass == nullptr)
        return -1;
    return pass.pass->ApplyPass(pass.stateKey, pass.materialProperties, context, pass.shader, pass.grabTextures,
                                programs, pass.stateOverride);
}

int RenderNodeBatcher::ApplyPass(GlobalShaderState& context, const RenderNodeBatcherPass& pass, uint32_t instancingMode,
                                 bool passForbidsBatching)
{
    // Instancing needs all of these: the batcher's own permission, the material's flag, and a
    // shader pass that has an instancing variant.
    const bool instancing =
        m_Instancing && (pass.materialFlags & 2u) != 0 && pass.pass != nullptr && pass.pass->hasInstancingVariant;
    // Bits 1 and 2 of the mode are kept for CheckPassState to compare with later nodes: a mode of
    // 5, binary 101, is stored as 2.
    m_StateFlags = uint8_t((m_StateFlags & ~(kStateInstancingPass | kStateModeMask)) | (instancing ? uint32_t(kStateInstancingPass) : 0u) |
                           (((instancingMode >> 1) & 3u) << kStateModeShift));
    // The two context bits exclude each other. They are set before ApplyToDevice because the pass
    // is applied with this context. An instanced request that the pass cannot serve ends in the
    // other branch with the instancing bit off.
    if ((instancingMode & kBatcherInstancingModeInstanced) != 0 && instancing)
        context.stateWord = (context.stateWord | kPassContextInstancingOn) & ~kPassContextProceduralInstancing;
    else
    {
        context.stateWord &= ~kPassContextInstancingOn;
        if ((instancingMode & kBatcherInstancingModeProcedural) != 0)
            context.stateWord |= kPassContextProceduralInstancing;
        else
            context.stateWord &= ~kPassContextProceduralInstancing;
    }

    ShaderLab::SubProgram* programs[kShaderTypeCount];
    m_PassResult = ApplyToDevice(context, pass, programs);
    // The -1 has to be singled out, because its lowest bit is 1 and would otherwise read as a pass
    // that permits batching. A result of 3 stores 1, a result of 2 stores 0.
    m_PassFlags = uint8_t((m_PassResult == -1 ? 0u : uint32_t(m_PassResult) & 1u) |
                          (passForbidsBatching ? uint32_t(kPassFlagForbidsBatching) : 0u) |
                          ((uint32_t(pass.batchingDisableMode) & 3u) << kPassFlagDisableShift));
    m_MaterialProperties = pass.materialProperties;
    m_InstancedSetup = pass.instancedSetup;
    m_InstancedSetupData = pass.instancedSetupData;

    if (m_PassResult != -1 && (context.stateWord & kPassContextInstancingOn) != 0)
    {
        const GpuProgramParameters* stages[kShaderTypeCount];
        bool changed = false;
        for (int i = 0; i < kShaderTypeCount; ++i)
        {
            stages[i] = programs[i] != nullptr ? &programs[i]->GetParameters() : nullptr;
            // Stages are compared by the address of their parameters, so going from one material
            // to another with the same programs keeps the layout already built.
            changed = changed || stages[i] != m_LayoutStages[i];
        }
        if (changed)
        {
            m_InstancingLayout.Build(stages);
            for (int i = 0; i < kShaderTypeCount; ++i)
                m_LayoutStages[i] = stages[i];
        }
        // Set on each instanced pass, outside the test above, since the material's properties can
        // change while the programs stay the same.
        m_InstancingLayout.fallbackSheet = pass.materialProperties;
    }
    else
    {
        m_InstancingLayout.Reset();
        // Forgotten together with the layout; otherwise the next instanced pass with the same
        // programs would find no change and keep the emptied layout.
        for (int i = 0; i < kShaderTypeCount; ++i)
            m_LayoutStages[i] = nullptr;
    }
    return m_PassResult;
}

bool RenderNodeBatcher::BlockFitsLayout(const RenderNode& node) const
{
    // A node without a property block has nothing to conflict with the layout.
    return node.propertyBlock == nullptr || m_InstancingLayout.IsSheetCompatible(*node.propertyBlock);
}

void RenderNodeBatcher::DrawPending()
{
    if (m_Pending.empty())
        return;
    RenderBatch(m_Pending.data(), int(m_Pending.size()), m_PassResult);
    m_Pending.clear();
}

void RenderNodeBatcher::DrawAlone(const BatchEntry& entry)
{
    // What was gathered earlier goes first, so the draws keep the order in which they were added.
    DrawPending();
    RenderBatch(&entry, 1, m_PassResult);
}

void RenderNodeBatcher::Add(const BatchEntry& entry)
{
    // Also the state before the first ApplyPass. Nothing can be drawn, so waiting property values
    // are thrown away and do not leak into a later pass.
    if (m_PassResult == -1)
    {
        m_Properties.Discard();
        return;
    }
    const RenderNode* node = NodeOf(entry);
    if (node == nullptr)
        return;
    m_Properties.Flush();

    // A run is issued through its first node's callbacks, so entries may share a run only if both
    // callbacks and both keys agree.
    if (node->drawCallback != m_CurrentDraw || node->batchCallback != m_CurrentBatch ||
        node->batchKeys[0] != m_CurrentKeys[0] || node->batchKeys[1] != m_CurrentKeys[1])
    {
        DrawPending();
        m_CurrentDraw = node->drawCallback;
        m_CurrentBatch = node->batchCallback;
        m_CurrentKeys[0] = node->batchKeys[0];
        m_CurrentKeys[1] = node->batchKeys[1];
    }

    const bool instancing = IsInstancingActive();
    if (!instancing)
    {
        const int disableMode = (m_PassFlags >> kPassFlagDisableShift) & 3;
        // Without instancing, disable mode 1 always forbids merging and mode 2 only while the node
        // is in a LOD fade: with mode 2, a fade of 0 can join a run and a fade of 0.5 is drawn
        // alone.
        const bool batchable = (m_PassFlags & kPassFlagResult) != 0 && (node->batchKeys[0] & 1u) != 0 &&
                               disableMode != 1 && !(disableMode == 2 && node->lodFade != 0.0f);
        if (!batchable)
        {
            DrawAlone(entry);
            // Recorded for lone draws too, so CheckPassState compares the next node with the one
            // drawn last.
            m_SheetHash = node->propertySheetHash;
            return;
        }
    }
    // Only the first entry of a run sets the hash and the block state. Later entries are not
    // compared with it here; CheckPassState is the place for that.
    if (m_Pending.empty())
    {
        m_SheetHash = node->propertySheetHash;
        if (instancing)
        {
            m_BlockID = node->propertyBlockLayoutHash;
            const bool fits = m_BlockID == 0 || BlockFitsLayout(*node);
            m_StateFlags = uint8_t(fits ? (m_StateFlags | kStateBlockFits) : (m_StateFlags & ~kStateBlockFits));
            // A block that does not fit the instancing layout cannot supply per-instance values,
            // so its values are set on the device as ordinary properties for the run.
            if (!fits && node->propertyBlock != nullptr)
                m_Device->SetShaderProperties(*node->propertyBlock);
        }
    }
    m_Pending.push_back(entry);
}

void RenderNodeBatcher::Flush()
{
    DrawPending();
}

void RenderNodeBatcher::RenderBatch(const BatchEntry* entries, int count, int passResult)
{
    if (count <= 0 || entries == nullptr)
        return;
    const RenderNode* first = NodeOf(entries[0]);
    if (first == nullptr)
        return;
    const RenderNode* nodes = &(*m_Queue)[0];
    const uint32_t channels = uint32_t(passResult);
    const bool instancing = IsInstancingActive();
    // A single entry needs no merging, so its matrix is set and its own draw callback called.
    // While instancing is active even one entry takes the batch path below.
    if (count == 1 && !instancing)
    {
        m_Device->SetWorldMatrixAndType(first->worldMatrix, uint32_t(first->transformType));
        if (first->drawCallback != nullptr)
            first->drawCallback(*m_Device, *first, entries[0].subMeshIndex);
        return;
    }
    // Checked up front, so the batch functions below receive only indices inside the queue; a
    // single bad entry drops the whole run before any of it is drawn.
    for (int i = 1; i < count; ++i)
        if (NodeOf(entries[i]) == nullptr)
            return;

    const bool forbids = (m_PassFlags & kPassFlagForbidsBatching) != 0;
    BatchDescription description;
    description.entries = entries;
    description.count = count;
    description.meshBatching = uint8_t(m_MeshBatching && !forbids);
    description.reserved = 0;
    description.spriteBatching = uint8_t(!m_SpriteBatchingOff && !forbids);
    description.instancing = instancing ? &m_InstancingLayout : nullptr;

    const bool sprite = (first->flags & kBatcherRendererTypeMask) == kBatcherSpriteRendererType;
    // The first node's type decides for the whole run. With mesh batching off and sprites
    // permitted, five sprites go to their batch callback in one call, while five entries of
    // another type take five calls.
    const bool mayMerge = sprite ? description.spriteBatching != 0 : description.meshBatching != 0;
    if (first->batchCallback != nullptr)
    {
        // A kind that batches itself merges only with its permission (or
        // while instancing); otherwise it gets one entry a call.
        if (mayMerge || instancing)
            first->batchCallback(*m_Device, nodes, entries, count, channels);
        else
            for (int i = 0; i < count; ++i)
                first->batchCallback(*m_Device, nodes, entries + i, 1, channels);
        return;
    }
    if (instancing && m_InstancedSetup != nullptr)
    {
        DrawRenderNodesInstanced(*m_Device, m_InstancingLayout, nodes, int(m_Queue->size()), entries, count, channels,
                                 m_InstancedSetup, m_InstancedSetupData);
        return;
    }
    // Reached by kinds without a batch callback, and while instancing only if the pass brought no
    // instanced setup. The mesh permission alone decides here, even for sprites.
    BatchRenderNodes(*m_Device, nodes, entries, count, channels, description.meshBatching != 0);
}

// Draws one node under a pass of its own, outside any run. The recorded result and flags of the
// last ApplyPass stay as they were although the device now holds another pass, so ApplyPass is
// needed before the next Add.
void RenderNodeBatcher::DrawNodeWithPass(GlobalShaderState& context, const RenderNodeBatcherPass& pass,
                                         uint32_t nodeIndex, int subMeshIndex, bool direct)
{
    context.stateWord &= ~kPassContextInstancingOn;
    for (int i = 0; i < kShaderTypeCount; ++i)
        m_LayoutStages[i] = nullptr;
    m_InstancingLayout.Reset();
    ShaderLab::SubProgram* programs[kShaderTypeCount];
    const int result = ApplyToDevice(context, pass, programs);
    // Waiting values are applied after the pass, and even if the pass failed, where Add would
    // discard them.
    m_Properties.Flush();
    if (result == -1)
        return;
    const BatchEntry entry{int32_t(nodeIndex), subMeshIndex};
    const RenderNode* node = NodeOf(entry);
    if (node == nullptr)
        return;
    // A direct draw sets the matrix itself and calls the node's custom draw; a node without one
    // draws nothing.
    if (direct)
    {
        m_Device->SetWorldMatrixAndType(node->worldMatrix, uint32_t(node->transformType));
        if (node->drawCustom != nullptr)
            node->drawCustom(*m_Device, *node, subMeshIndex);
        return;
    }
    RenderBatch(&entry, 1, result);
}

// The tests go from the costliest consequence down: another instancing mode needs the pass applied
// again, an equal sheet hash fits at once, and only active instancing goes on to compare property
// blocks. The call also updates the remembered block, so it is not a pure query.
int RenderNodeBatcher::CheckPassState(const RenderNode& node, uint32_t nodeInstancingFlags)
{
    if (InstancingAppliesToPass() &&
        ((nodeInstancingFlags >> 1) & 3u) != uint32_t((m_StateFlags & kStateModeMask) >> kStateModeShift))
        return kPassStateReapplyPass;
    if (node.propertySheetHash == m_SheetHash)
        return kPassStateFits;
    if (!IsInstancingActive())
        return kPassStateNoInstancingLayout;
    // Read before the update below, because joining needs both blocks to fit: the one remembered
    // so far and this node's.
    const bool previous = (m_StateFlags & kStateBlockFits) != 0;
    if (node.propertyBlockLayoutHash != m_BlockID)
    {
        m_BlockID = node.propertyBlockLayoutHash;
        // A layout hash of 0 means there is no block to test, so this node fits and only the
        // previous block can spoil the answer.
        if (m_BlockID != 0)
        {
            const bool fits = BlockFitsLayout(node);
            // If block 7 fitted and block 9 does not, the flag is cleared and the answer is no;
            // another node with block 9 then skips the test and gets the same answer from the
            // stored flag.
            m_StateFlags = uint8_t(fits ? (m_StateFlags | kStateBlockFits) : (m_StateFlags & ~kStateBlockFits));
            return previous && fits ? kPassStateFits : kPassStateBlockDoesNotFit;
        }
        m_StateFlags |= kStateBlockFits;
    }
    return previous ? kPassStateFits : kPassStateBlockDoesNotFit;
}
