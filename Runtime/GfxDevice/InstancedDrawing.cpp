/*
 * Draws many render nodes or many copies of a mesh with few draw calls by packing per-instance
 * values into arrays. A layout built from the pass's shader stages says which values are arrays
 * and how many instances fit a batch. For render nodes, the draw list is cut into runs and fill
 * ranges, a temporary sheet is filled for a batch, and its runs are then drawn with a base
 * instance. The block path takes its matrices and arrays from one property sheet instead and
 * splits them into batches. The file also keeps the instancing support flag and two mutex-guarded
 * memory pools, created and destroyed through runtime initialisation callbacks.
 */
#include "Runtime/GfxDevice/InstancedDrawing.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace
{
// Indexed by an entry's kind, which is one above its ShaderPropertyType: kind 1 is a float of 4
// bytes, 2 a vector of 16, 3 a matrix of 64. A shared entry takes no room in a batch.
const uint32_t kKindBytes[4] = {0, 4, 16, 64};
// Indexed by InstancingBuiltinArray, as is kBuiltinBytes below. The two must agree, because the
// first decides what CreateInstancedPropertySheet adds and the second how much data it reserves.
const ShaderPropertyType kBuiltinTypes[kInstancingBuiltinArrayCount] = {
    kShaderPropFloat, kShaderPropVector, kShaderPropVector, kShaderPropMatrix, kShaderPropMatrix};
const uint32_t kBuiltinBytes[kInstancingBuiltinArrayCount] = {4, 16, 16, 64, 64};
// Indexed by ShaderPropertyType, not by kind, so there is no slot for shared entries.
const int kTypeBytes[3] = {4, 16, 64};

void LogInstancingError(const char* message)
{
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

// The answer doubles as the bit number in builtinMask; -1 means the name is an ordinary property.
int BuiltinArrayIndex(const InstancingPropertyNames& names, int32_t nameId)
{
    for (int i = 0; i < kInstancingBuiltinArrayCount; ++i)
        if (names.builtinArrays[i] == nameId)
            return i;
    return -1;
}

// Sorts by name (stable) and keeps the first entry of each name.
void SortAndDeduplicate(dynamic_array<InstancedPropertyEntry>& entries)
{
    // Stability matters because std::unique keeps the first of equal names. Build relies on it:
    // (7, float), (3, vector), (7, shared) become (3, vector), (7, float), so the entry appended
    // earlier wins.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const InstancedPropertyEntry& a, const InstancedPropertyEntry& b) { return a.nameId < b.nameId; });
    auto last = std::unique(entries.begin(), entries.end(), [](const InstancedPropertyEntry& a,
                                                               const InstancedPropertyEntry& b) {
        return a.nameId == b.nameId;
    });
    entries.erase(last, entries.end());
}

// Lists the values of one buffer as shared; a name of -1 is no property and is left out.
void AppendShared(dynamic_array<InstancedPropertyEntry>& entries, const ValueParameterArray& values)
{
    for (const ValueParameter& value : values)
        if (value.nameId != -1)
            entries.push_back(InstancedPropertyEntry{value.nameId, kInstancedPropertyShared});
}

// The class of property index in sheet (float, vector or matrix), or -1.
int ClassOfIndex(const ShaderPropertySheet& sheet, int index)
{
    // Properties of one class lie side by side in a sheet, so comparing the index with the class
    // bounds is enough. Textures fall outside the three classes and give -1.
    for (int type = kShaderPropFloat; type <= kShaderPropMatrix; ++type)
        if (index >= sheet.GetTypeBegin(ShaderPropertyType(type)) && index < sheet.GetTypeEnd(ShaderPropertyType(type)))
            return type;
    return -1;
}

// First element of name in the fallback sheet, else zeros.
void CopyFallbackValue(const ShaderPropertySheet* fallback, ShaderPropertyType type, int32_t nameId, uint8_t* out)
{
    const int bytes = kTypeBytes[type];
    const int index = fallback != nullptr ? fallback->FindPropertyIndex(nameId, type) : -1;
    // A missing sheet, a missing name and an empty array end alike in zeros, so out is written in
    // full whatever happens. It needs room for one element of the type.
    if (index >= 0 && fallback->GetElementCount(index) > 0)
        std::memcpy(out, fallback->GetValueData(index), size_t(bytes));
    else
        std::memset(out, 0, size_t(bytes));
}

// Where node's block holds the value that the first block of the range holds
// at index: the same index when the layouts agree, else a lookup by name.
const uint8_t* NodeBlockValue(const ShaderPropertySheet* block, int index, ShaderPropertyType type, int32_t nameId)
{
    if (block == nullptr)
        return nullptr;
    // The class bounds are tested first, so that the name and the data are read only at an index
    // that is valid in this particular block.
    if (index >= block->GetTypeBegin(type) && index < block->GetTypeEnd(type) && block->GetNameId(index) == nameId &&
        block->GetElementCount(index) > 0)
        return block->GetValueData(index);
    // Null tells the caller to use the fallback value: the block is missing, lacks the name in
    // this class, or holds no element.
    const int own = block->FindPropertyIndex(nameId, type);
    return own >= 0 && block->GetElementCount(own) > 0 ? block->GetValueData(own) : nullptr;
}

ShaderPropertySheet* NewTemporarySheet()
{
    return NewSharedObject<ShaderPropertySheet>(kMemTempJobAlloc);
}

// False until the first refresh. It is atomic so that it can be read while another thread
// refreshes it.
std::atomic<bool> s_InstancingSupported{false};

void RefreshInstancingSupportCallback()
{
    RefreshGPUInstancingSupport();
}

void RegisterInstancingSupportRefresh(void*)
{
    GlobalCallbacks::Get().didChangeGraphicsCaps.Register(&RefreshInstancingSupportCallback);
}

void UnregisterInstancingSupportRefresh(void*)
{
    GlobalCallbacks::Get().didChangeGraphicsCaps.Unregister(&RefreshInstancingSupportCallback);
}

// Ties the caps callback to the runtime's lifetime: the first function adds it and the second
// takes the same function pointer off the list again.
RegisterRuntimeInitializeAndCleanup s_InstancingSupportRegistration(&RegisterInstancingSupportRefresh,
                                                                     &UnregisterInstancingSupportRefresh, 0);

// One pool with its lock. The pointer is read and written only under the mutex, and it is null
// before creation, after destruction and when creation ran out of memory.
struct IntermediateRendererPool
{
    Mutex mutex;
    MemoryPool* pool = nullptr;
};
IntermediateRendererPool s_IntermediateRendererPools[kIntermediateRendererPoolCount];
// In the order of IntermediateRendererPoolKind, since a kind indexes both this table and the
// pools.
const char* const kIntermediateRendererPoolNames[kIntermediateRendererPoolCount] = {
    "InstancedMeshIntermediateRenderer", "IndirectMeshIntermediateRenderer"};

IntermediateRendererPool* GetIntermediateRendererPool(IntermediateRendererPoolKind kind)
{
    // The kind is checked as a plain integer, so a value cast from outside the enumeration gives
    // null and not an entry past the array.
    const int index = static_cast<int>(kind);
    if (index < 0 || index >= kIntermediateRendererPoolCount)
        return nullptr;
    return &s_IntermediateRendererPools[index];
}

void CreateIntermediateRendererPoolsAtStartup(void*)
{
    CreateIntermediateRendererPools();
}

void DestroyIntermediateRendererPoolsAtShutdown(void*)
{
    DestroyIntermediateRendererPools();
}

RegisterRuntimeInitializeAndCleanup s_IntermediateRendererPoolsRegistration(&CreateIntermediateRendererPoolsAtStartup,
                                                                            &DestroyIntermediateRendererPoolsAtShutdown,
                                                                            0);
} // namespace

const InstancingPropertyNames& GetInstancingPropertyNames()
{
    // The names are looked up on the first call only; C++ makes that initialisation safe when
    // several threads arrive together. Later calls return the same object, so the reference may be
    // kept.
    static const InstancingPropertyNames s_Names = [] {
        InstancingPropertyNames names;
        names.baseInstanceID = ShaderLab_Property("dorod_BaseInstanceID").index;
        names.builtinArrays[kInstancingLODFadeArray] = ShaderLab_Property("dorod_LODFadeArray").index;
        names.builtinArrays[kInstancingSpriteFlipArray] = ShaderLab_Property("dorod_SpriteFlipArray").index;
        names.builtinArrays[kInstancingSpriteRendererColorArray] =
            ShaderLab_Property("dorod_SpriteRendererColorArray").index;
        names.builtinArrays[kInstancingObjectToWorldArray] = ShaderLab_Property("dorod_ObjectToWorldArray").index;
        names.builtinArrays[kInstancingWorldToObjectArray] = ShaderLab_Property("dorod_WorldToObjectArray").index;
        return names;
    }();
    return s_Names;
}

// ---- Layout --------------------------------------------------------------------

InstancedPropertyLayout::InstancedPropertyLayout()
    : maxInstancesPerBatch(0), builtinMask(0), fallbackSheet(nullptr), properties(kMemGfxDevice),
      instancedPropertyCount(0), bytesPerInstance(0)
{
}

// Leaves fallbackSheet as it is, so a layout that is built again keeps the sheet it was given.
void InstancedPropertyLayout::Reset()
{
    maxInstancesPerBatch = 0;
    builtinMask = 0;
    properties.clear();
    instancedPropertyCount = 0;
    bytesPerInstance = 0;
}

// Works in two passes over the stages. The first collects the arrays of instancing buffers and
// sizes a batch; the second adds the other values as shared. Their order decides which entry
// survives when a name occurs in both.
void InstancedPropertyLayout::Build(const GpuProgramParameters* const stages[kShaderTypeCount])
{
    Reset();
    if (stages == nullptr)
        return;
    const InstancingPropertyNames& names = GetInstancingPropertyNames();
    uint32_t maxInstances = 0;
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (stages[stage] == nullptr)
            continue;
        for (const ConstantBuffer& buffer : stages[stage]->GetConstantBuffers())
        {
            if (buffer.kind != kConstantBufferInstancing)
                continue;
            for (const ValueParameter& value : buffer.values)
            {
                // An entry that is not an array can't hold one value per instance, so it neither
                // limits the batch nor enters the list.
                if (value.arraySize <= 0)
                    continue;
                const uint32_t size = uint32_t(value.arraySize);
                // The shortest array of all stages sets the limit, built-in arrays included:
                // lengths 500 and 250 allow 250 instances, as a larger index would run past the
                // shorter one.
                maxInstances = maxInstances == 0 ? size : std::min(maxInstances, size);
                const int builtin = BuiltinArrayIndex(names, value.nameId);
                if (builtin >= 0)
                {
                    // Built-in arrays are kept as bits and not as entries, so a second stage
                    // reading the same one changes nothing.
                    builtinMask |= 1u << builtin;
                    continue;
                }
                // Whatever is neither a matrix nor a single column counts as a vector, so two or
                // three columns also take a full 16 bytes.
                int32_t kind = kInstancedPropertyVector;
                if (value.flags & kValueParamMatrix)
                    kind = kInstancedPropertyMatrix;
                else if (value.columnCount == 1)
                    kind = kInstancedPropertyFloat;
                properties.push_back(InstancedPropertyEntry{value.nameId, kind});
            }
        }
    }
    // No usable array in any stage: the layout stays empty with a limit of 0, and the shared
    // values are not listed either.
    if (maxInstances == 0)
    {
        Reset();
        return;
    }
    // A batch sheet cannot hold longer arrays than a property sheet does.
    maxInstancesPerBatch = std::min<uint32_t>(maxInstances, kShaderPropertyMaxArraySize);

    // Duplicates must go before the sums below, or a property read by two stages would be counted
    // twice. One float, one vector and both matrix arrays give 4 properties and 4 + 16 + 64 + 64 =
    // 148 bytes per instance.
    SortAndDeduplicate(properties);
    uint32_t count = 0, bytes = 0;
    for (const InstancedPropertyEntry& entry : properties)
    {
        ++count;
        bytes += kKindBytes[entry.kind];
    }
    for (int i = 0; i < kInstancingBuiltinArrayCount; ++i)
    {
        if (HasBuiltin(InstancingBuiltinArray(i)))
        {
            ++count;
            bytes += kBuiltinBytes[i];
        }
    }
    // Stored before the shared entries are appended, so both totals cover only what a batch sheet
    // really holds.
    instancedPropertyCount = count;
    bytesPerInstance = bytes;

    // Every other value the pass reads is listed as shared; a per-instance
    // entry of the same name sorts first and wins.
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (stages[stage] == nullptr)
            continue;
        AppendShared(properties, stages[stage]->GetValueParams());
        for (const ConstantBuffer& buffer : stages[stage]->GetConstantBuffers())
            if (buffer.kind != kConstantBufferInstancing)
                AppendShared(properties, buffer.values);
    }
    // Sorting again is needed because the shared entries were appended at the end, and FindEntry
    // searches by halves.
    SortAndDeduplicate(properties);
}

const InstancedPropertyEntry* InstancedPropertyLayout::FindEntry(int32_t nameId) const
{
    const InstancedPropertyEntry* first = properties.begin();
    const InstancedPropertyEntry* last = properties.end();
    // Depends on the order by name that Build leaves behind. The entry found is the first not
    // below nameId, so the name must still be compared; the pointer holds until properties
    // changes.
    const InstancedPropertyEntry* it = std::lower_bound(
        first, last, nameId, [](const InstancedPropertyEntry& entry, int32_t id) { return entry.nameId < id; });
    return it != last && it->nameId == nameId ? it : nullptr;
}

bool InstancedPropertyLayout::IsSheetCompatible(const ShaderPropertySheet& sheet) const
{
    // Properties from the texture class onward can't become instance arrays, so a sheet with even
    // one of them is refused.
    if (sheet.GetTypeBegin(kShaderPropTexture) != sheet.GetPropertyCount())
        return false;
    for (int type = kShaderPropFloat; type <= kShaderPropMatrix; ++type)
    {
        for (int i = sheet.GetTypeBegin(ShaderPropertyType(type)); i < sheet.GetTypeEnd(ShaderPropertyType(type)); ++i)
        {
            // A block supplies one value for its instance, so arrays and empty properties are
            // refused, even under a name that the pass doesn't read.
            if (sheet.GetElementCount(i) != 1)
                return false;
            const InstancedPropertyEntry* entry = FindEntry(sheet.GetNameId(i));
            // The class must match the per-instance kind: a float (class 0) needs kind 1. A shared
            // entry matches no class, so a block that sets a value common to the batch is refused.
            // Names unknown to the layout do no harm.
            if (entry != nullptr && entry->kind != type + 1)
                return false;
        }
    }
    return true;
}

void RenderNode::SetPropertyBlock(const ShaderPropertySheet* block)
{
    // Size and hash are taken here once, so cutting compares two numbers per node and doesn't go
    // through the blocks. If the block's layout changes afterwards, this must be called again, or
    // the node is grouped by its old layout.
    propertyBlock = block;
    propertyBlockValueSize = block != nullptr ? uint32_t(block->GetValueSize()) : 0;
    propertyBlockLayoutHash = block != nullptr ? block->ComputeLayoutHash() : 0;
}

// ---- Cutting the draw list --------------------------------------------------------

namespace
{
bool SameBlockLayout(const RenderNode& a, const RenderNode& b)
{
    // Two nodes without a block match; a node with one and a node without don't. Values play no
    // part, only where they lie.
    if ((a.propertyBlock == nullptr) != (b.propertyBlock == nullptr))
        return false;
    return a.propertyBlock == nullptr ||
           (a.propertyBlockValueSize == b.propertyBlockValueSize && a.propertyBlockLayoutHash == b.propertyBlockLayoutHash);
}

bool DrawListIsValid(int nodeCount, const RenderNodeDrawEntry* draws, int count)
{
    if (count < 0 || (count > 0 && draws == nullptr))
    {
        LogInstancingError("Instanced draw: invalid draw list");
        return false;
    }
    // The whole list is checked before anything is cut, so later code can index nodes with the
    // entries without testing them again.
    for (int i = 0; i < count; ++i)
    {
        if (draws[i].nodeIndex < 0 || draws[i].nodeIndex >= nodeCount)
        {
            LogInstancingError(Format("Instanced draw: draw %d names render node %d of %d", i, draws[i].nodeIndex,
                                      nodeCount)
                                   .c_str());
            return false;
        }
    }
    return true;
}
} // namespace

bool CutInstancedDrawList(const RenderNode* nodes, int nodeCount, const RenderNodeDrawEntry* draws, int count,
                          uint32_t maxInstances, dynamic_array<InstancedRun>& runs,
                          dynamic_array<InstancedFillRange>& fillRanges)
{
    // Both lists start empty, so a caller that gets false finds no ranges left over from an
    // earlier cut.
    runs.clear();
    fillRanges.clear();
    // Without nodes, no index is valid, so the check below rejects the first draw and nothing
    // reads the null array.
    if (nodes == nullptr && nodeCount > 0)
        nodeCount = 0;
    if (!DrawListIsValid(nodeCount, draws, count))
        return false;
    // A limit of 0 would break the batch arithmetic; with 1, each draw becomes its own batch.
    if (maxInstances == 0)
        maxInstances = 1;
    uint32_t inBatch = 0;
    // A run ends at a new geometry or a full batch, a fill range at a new block layout or a full
    // batch. With a limit of 4, three draws of one mesh and three of another give runs of 3, 1 and
    // 2 draws starting at instances 0, 3 and 0. If their blocks agree, the fill ranges hold 4 and
    // 2 draws.
    for (int i = 0; i < count; ++i)
    {
        const RenderNodeDrawEntry& draw = draws[i];
        const RenderNode& node = nodes[draw.nodeIndex];
        bool batchStart = i == 0;
        if (inBatch == maxInstances)
        {
            inBatch = 0;
            batchStart = true;
        }
        bool newFill = batchStart;
        if (!newFill)
        {
            // The comparison is with the first draw of the range, because FillInstancedProperties
            // looks properties up in that draw's block. The first draw of the list opens a range,
            // so there is one to read here.
            const InstancedFillRange& fill = fillRanges[fillRanges.size() - 1];
            newFill = !SameBlockLayout(nodes[draws[fill.firstDraw].nodeIndex], node);
        }
        bool newGeometry = i == 0;
        if (!newGeometry)
        {
            const RenderNodeDrawEntry& previous = draws[i - 1];
            newGeometry = nodes[previous.nodeIndex].geometryKey != node.geometryKey ||
                          previous.subMeshIndex != draw.subMeshIndex;
        }
        // A run opened only because the batch was full has newGeometry false, which lets the
        // drawing loop keep the buffers it has already set up.
        if (batchStart || newGeometry)
            runs.push_back(InstancedRun{i, 0, int32_t(inBatch), newGeometry});
        if (newFill)
            fillRanges.push_back(InstancedFillRange{i, 0, int32_t(inBatch)});
        ++runs[runs.size() - 1].count;
        ++fillRanges[fillRanges.size() - 1].count;
        ++inBatch;
    }
    return true;
}

float QuantizeInstancedLODFade(float value)
{
    if (value > 0.0f)
        return std::min(std::floor(16.0f * value), 15.0f) / 16.0f;
    return -value;
}

// ---- Batch sheets ------------------------------------------------------------------

ShaderPropertySheet* CreateInstancedPropertySheet(const InstancedPropertyLayout& layout, int instanceCount)
{
    const int maxInstances = int(std::max<uint32_t>(layout.maxInstancesPerBatch, 1));
    // A count out of range is logged and clamped, so the caller still gets a usable sheet, though
    // perhaps with fewer elements than it asked for.
    if (instanceCount < 1 || instanceCount > maxInstances)
    {
        LogInstancingError(
            Format("Instanced property sheet: %d instances asked for, 1 to %d allowed", instanceCount, maxInstances)
                .c_str());
        instanceCount = std::min(std::max(instanceCount, 1), maxInstances);
    }
    ShaderPropertySheet* sheet = NewTemporarySheet();
    if (sheet == nullptr)
        return nullptr;
    // Room for the properties and their data is reserved up front from the layout's totals: 148
    // bytes per instance and 10 instances make 1480 bytes.
    sheet->Reserve(int(layout.instancedPropertyCount));
    sheet->ReserveData(instanceCount * int(layout.bytesPerInstance));
    // Only adds the arrays; the values come from FillInstancedProperties, whose ranges must cover
    // all instances before the sheet is used. Subtracting 1 turns a kind into its
    // ShaderPropertyType.
    for (const InstancedPropertyEntry& entry : layout.properties)
        if (entry.kind != kInstancedPropertyShared)
            sheet->GetOrAddArrayProperty(entry.nameId, ShaderPropertyType(entry.kind - 1), instanceCount);
    const InstancingPropertyNames& names = GetInstancingPropertyNames();
    for (int i = 0; i < kInstancingBuiltinArrayCount; ++i)
        if (layout.HasBuiltin(InstancingBuiltinArray(i)))
            sheet->GetOrAddArrayProperty(names.builtinArrays[i], kBuiltinTypes[i], instanceCount);
    // The caller owns the reference and must release it.
    return sheet;
}

void FillInstancedProperties(const InstancedPropertyLayout& layout, ShaderPropertySheet& batchSheet,
                             int firstInstance, const RenderNodeDrawEntry* draws, int count,
                             const RenderNode* nodes)
{
    // Node indices are not checked in this function; CutInstancedDrawList has done that for the
    // draws it accepts. The draws passed must also lie in one fill range, because they are read
    // through a single block layout.
    if (count <= 0 || draws == nullptr || nodes == nullptr || firstInstance < 0)
        return;
    const InstancingPropertyNames& names = GetInstancingPropertyNames();
    // Stands for the layout of the whole range; null when its nodes have no blocks.
    const ShaderPropertySheet* rangeBlock = nodes[draws[0].nodeIndex].propertyBlock;
    const int inverseIndex = batchSheet.FindPropertyIndex(names.builtinArrays[kInstancingWorldToObjectArray], kShaderPropMatrix);
    const bool hasObjectToWorld =
        batchSheet.FindPropertyIndex(names.builtinArrays[kInstancingObjectToWorldArray], kShaderPropMatrix) >= 0;

    // Goes property by property and writes count elements of each, starting at firstInstance.
    // Ranges of one batch therefore fill neighbouring parts of the same arrays.
    for (int index = 0; index < batchSheet.GetPropertyCount(); ++index)
    {
        const int type = ClassOfIndex(batchSheet, index);
        if (type < 0)
            continue;
        const int32_t nameId = batchSheet.GetNameId(index);
        const int elements = batchSheet.GetElementCount(index);
        int n = count;
        // Guards the end of each array. With firstInstance 6, count 4 and 8 elements, instances 6
        // to 9 are reported and only 2 are written; a start past the end leaves 0.
        if (firstInstance + n > elements)
        {
            LogInstancingError(Format("Instanced properties: instances %d to %d lie past the %d of \"%s\"",
                                      firstInstance, firstInstance + count - 1, elements,
                                      FastPropertyName::GetName(nameId))
                                   .c_str());
            n = std::max(elements - firstInstance, 0);
        }
        const int bytes = kTypeBytes[type];
        uint8_t* out = batchSheet.GetWritableValueData(index) + size_t(firstInstance) * size_t(bytes);

        if (type == kShaderPropFloat && nameId == names.builtinArrays[kInstancingLODFadeArray])
        {
            float* values = reinterpret_cast<float*>(out);
            for (int k = 0; k < n; ++k)
                values[k] = QuantizeInstancedLODFade(nodes[draws[k].nodeIndex].lodFade);
        }
        else if (type == kShaderPropVector && nameId == names.builtinArrays[kInstancingSpriteRendererColorArray])
        {
            for (int k = 0; k < n; ++k)
                std::memcpy(out + size_t(k) * 16, nodes[draws[k].nodeIndex].spriteColor, 16);
        }
        else if (type == kShaderPropVector && nameId == names.builtinArrays[kInstancingSpriteFlipArray])
        {
            float* values = reinterpret_cast<float*>(out);
            for (int k = 0; k < n; ++k)
            {
                const uint8_t* flip = nodes[draws[k].nodeIndex].spriteFlip;
                // Turns a flag into a sign: flags (1, 0) give (-1, 1, 0, 0). Any nonzero byte
                // counts as set.
                values[k * 4 + 0] = 1.0f - 2.0f * float(flip[0] != 0);
                values[k * 4 + 1] = 1.0f - 2.0f * float(flip[1] != 0);
                values[k * 4 + 2] = 0.0f;
                values[k * 4 + 3] = 0.0f;
            }
        }
        else if (type == kShaderPropMatrix && nameId == names.builtinArrays[kInstancingObjectToWorldArray])
        {
            // The matrix and its inverse in one pass over the nodes.
            Matrix4x4f* matrices = reinterpret_cast<Matrix4x4f*>(out);
            Matrix4x4f* inverses = nullptr;
            // The inverse array has its own length, so it is tested separately before the shared
            // loop writes to it.
            if (inverseIndex >= 0 && firstInstance + n <= batchSheet.GetElementCount(inverseIndex))
                inverses = reinterpret_cast<Matrix4x4f*>(batchSheet.GetWritableValueData(inverseIndex)) + firstInstance;
            for (int k = 0; k < n; ++k)
            {
                const Matrix4x4f& world = nodes[draws[k].nodeIndex].worldMatrix;
                matrices[k] = world;
                if (inverses != nullptr)
                    InvertMatrix4x4_General3D(world, inverses[k]);
            }
        }
        else if (type == kShaderPropMatrix && nameId == names.builtinArrays[kInstancingWorldToObjectArray])
        {
            // The object-to-world branch fills the inverses too, whichever of the two arrays comes
            // first, so they are computed here only when the pass reads no object-to-world array.
            if (hasObjectToWorld)
                continue;
            Matrix4x4f* inverses = reinterpret_cast<Matrix4x4f*>(out);
            for (int k = 0; k < n; ++k)
                InvertMatrix4x4_General3D(nodes[draws[k].nodeIndex].worldMatrix, inverses[k]);
        }
        else
        {
            const ShaderPropertyType propertyType = ShaderPropertyType(type);
            // One lookup serves the range. If the first block lacks the property, the others lack
            // it as well, and all instances take the fallback value.
            const int blockIndex = rangeBlock != nullptr ? rangeBlock->FindPropertyIndex(nameId, propertyType) : -1;
            if (blockIndex >= 0)
            {
                // The range shares one block layout: each node's value sits
                // where the first block keeps it.
                for (int k = 0; k < n; ++k)
                {
                    uint8_t* element = out + size_t(k) * size_t(bytes);
                    const uint8_t* value =
                        NodeBlockValue(nodes[draws[k].nodeIndex].propertyBlock, blockIndex, propertyType, nameId);
                    // A node whose block has no value under this name still gets its element
                    // written, so nothing undefined reaches the shader.
                    if (value != nullptr)
                        std::memcpy(element, value, size_t(bytes));
                    else
                        CopyFallbackValue(layout.fallbackSheet, propertyType, nameId, element);
                }
            }
            else if (n > 0)
            {
                // The fallback is looked up once, into the first element, and copied from there.
                // That first write isn't part of a loop, hence the test that n is above 0.
                CopyFallbackValue(layout.fallbackSheet, propertyType, nameId, out);
                for (int k = 1; k < n; ++k)
                    std::memcpy(out + size_t(k) * size_t(bytes), out, size_t(bytes));
            }
        }
    }
}

// ---- Drawing --------------------------------------------------------------------------

void DrawRenderNodesInstanced(GfxDevice& device, const InstancedPropertyLayout& layout,
                              const RenderNode* nodes, int nodeCount, const RenderNodeDrawEntry* draws,
                              int count, uint32_t passFlags, InstancedRunSetupFunction setup, void* userData)
{
    if (!layout.IsInstanced() || count == 0)
        return;
    if (setup == nullptr)
    {
        LogInstancingError("Instanced draw: no run setup function");
        return;
    }
    dynamic_array<InstancedRun> runs(kMemTempAlloc);
    dynamic_array<InstancedFillRange> fillRanges(kMemTempAlloc);
    // A rejected list draws nothing. Past this point there is at least one draw and its node index
    // is valid, which the read of draws[0] below needs.
    if (!CutInstancedDrawList(nodes, nodeCount, draws, count, layout.maxInstancesPerBatch, runs, fillRanges))
        return;

    // Set once from the first node and kept for the whole list, so the draws passed together
    // should agree on this flag.
    device.SetOddNegativeScale((nodes[draws[0].nodeIndex].transformType & kOddNegativeScaleTransform) != 0);
    const InstancingPropertyNames& names = GetInstancingPropertyNames();
    ShaderPropertySheet* local = NewTemporarySheet();
    if (local == nullptr)
        return;
    local->SetFloat(names.baseInstanceID, 0, 0.5f);

    const int maxInstances = int(layout.maxInstancesPerBatch);
    // Moves forward through the fill ranges along with the batches. This works because the cut
    // ends a range wherever it ends a batch.
    size_t nextFill = 0;
    bool canDraw = false;
    // Setup and range live outside the loop, because a run that continues a geometry in the next
    // batch uses them again.
    InstancedDrawSetup drawSetup;
    DrawBuffersRange drawRange;
    for (const InstancedRun& run : runs)
    {
        // Instance 0 occurs only at the start of a batch, so this is where the next batch sheet is
        // made; runs further into the batch share it.
        if (run.firstInstance == 0)
        {
            // The last batch may be shorter: 10 draws with a limit of 4 make sheets for 4, 4 and 2
            // instances.
            const int instances = std::min(maxInstances, count - run.firstDraw);
            ShaderPropertySheet* batch = CreateInstancedPropertySheet(layout, instances);
            // Leaves the loop and not the function, so that the local sheet is still released
            // below.
            if (batch == nullptr)
                break;
            int covered = 0;
            // Takes ranges until the batch is full. Ranges of 3 and 1 draws fill a batch of 4, the
            // second one writing from instance 3.
            while (covered < instances && nextFill < fillRanges.size())
            {
                const InstancedFillRange& fill = fillRanges[nextFill++];
                FillInstancedProperties(layout, *batch, fill.firstInstance, draws + fill.firstDraw, fill.count, nodes);
                covered += fill.count;
            }
            device.SetShaderProperties(*batch);
            batch->Release();
        }
        const RenderNodeDrawEntry& first = draws[run.firstDraw];
        if (run.newGeometry)
        {
            drawSetup = InstancedDrawSetup();
            drawRange = DrawBuffersRange();
            // Asked once per geometry, with fresh defaults, so nothing of the previous mesh
            // remains if the function sets only some fields.
            canDraw = setup(nodes[first.nodeIndex], passFlags, first.subMeshIndex, drawSetup, drawRange, userData);
        }
        // A refused geometry is skipped in all its runs, also those carried into the next batch.
        // Its instances still occupy places in the sheet, so the numbering of the others holds.
        if (!canDraw)
            continue;
        // The added half keeps the number clear of the integer boundary: instance 3 is sent as
        // 3.5, which still truncates to 3 after a small rounding error.
        local->SetFloat(names.baseInstanceID, 0, float(run.firstInstance) + 0.5f);
        device.ApplyShaderProperties(*local);
        // Works on a copy, because drawRange has to stay as setup gave it for the next run of the
        // same geometry.
        DrawBuffersRange range = drawRange;
        range.instanceCount = uint32_t(run.count);
        range.baseInstance = uint32_t(run.firstInstance);
        // The count comes from the setup function, so it is held between 0 and the size of the
        // stream array.
        const int streamCount = std::min(std::max(drawSetup.streamCount, 0), int(InstancedDrawSetup::kMaxStreams));
        device.DrawBuffers(drawSetup.indexBuffer, drawSetup.streams, streamCount, &range, 1, drawSetup.declaration);
    }
    local->Release();
}

void DrawMeshInstancedFromBlock(GfxDevice& device, const InstancedPropertyLayout& layout,
                                const ShaderPropertySheet& block, const InstancedDrawSetup& setup,
                                const DrawBuffersRange& range, uint32_t)
{
    // No node supplies a transform type here, and the signs of the instance matrices are not
    // examined.
    device.SetOddNegativeScale(false);
    if (!layout.IsInstanced())
    {
        LogInstancingError("DrawMeshInstanced: the pass has no instancing arrays");
        return;
    }
    const InstancingPropertyNames& names = GetInstancingPropertyNames();
    const int32_t objectToWorldName = names.builtinArrays[kInstancingObjectToWorldArray];
    const int32_t worldToObjectName = names.builtinArrays[kInstancingWorldToObjectArray];
    const int matricesIndex = block.FindPropertyIndex(objectToWorldName, kShaderPropMatrix);
    // The length of the block's object-to-world array is the instance count. Without that array
    // nothing is drawn, even if the block holds other arrays.
    const int instanceCount = matricesIndex >= 0 ? block.GetElementCount(matricesIndex) : 0;
    if (instanceCount == 0)
        return;
    const Matrix4x4f* matrices = reinterpret_cast<const Matrix4x4f*>(block.GetValueData(matricesIndex));
    const int maxInstances = int(layout.maxInstancesPerBatch);
    const int streamCount = std::min(std::max(setup.streamCount, 0), int(InstancedDrawSetup::kMaxStreams));

    ShaderPropertySheet* base = NewTemporarySheet();
    if (base == nullptr)
        return;
    // Batches are drawn one sheet at a time from their first element, so one base of 0 serves them
    // all.
    base->SetFloat(names.baseInstanceID, 0, 0.0f);
    device.ApplyShaderProperties(*base);
    base->Release();

    // A per-instance array found in the block. Its length may fall short of the instance count;
    // the batches below fill the gap.
    struct PerInstance
    {
        int32_t nameId;
        ShaderPropertyType type;
        int length;
    };
    dynamic_array<PerInstance> perInstance(kMemTempAlloc);
    dynamic_array<InstancedPropertyEntry> shared(kMemTempAlloc);
    // Splits the per-instance entries by whether the block has them. Those in the list named
    // shared are still arrays to the shader, but all their elements get the same fallback value.
    for (const InstancedPropertyEntry& entry : layout.properties)
    {
        if (entry.kind == kInstancedPropertyShared)
            continue;
        const ShaderPropertyType type = ShaderPropertyType(entry.kind - 1);
        const int index = block.FindPropertyIndex(entry.nameId, type);
        if (index >= 0)
            perInstance.push_back(PerInstance{entry.nameId, type, block.GetElementCount(index)});
        else
            shared.push_back(entry);
    }

    const bool wantsMatrices = layout.HasBuiltin(kInstancingObjectToWorldArray);
    const bool wantsInverses = layout.HasBuiltin(kInstancingWorldToObjectArray);

    if (!shared.empty())
    {
        // The first batch is the largest, so a sheet of its size, set once, is long enough for the
        // rest: 10 instances with a limit of 4 need 4 copies.
        const int copies = std::min(instanceCount, maxInstances);
        ShaderPropertySheet* sheet = NewTemporarySheet();
        if (sheet == nullptr)
            return;
        for (const InstancedPropertyEntry& entry : shared)
            sheet->GetOrAddArrayProperty(entry.nameId, ShaderPropertyType(entry.kind - 1), copies);
        // Values are written only after all arrays were added, and each index is looked up again,
        // since adding a property of an earlier class can shift the later ones.
        for (const InstancedPropertyEntry& entry : shared)
        {
            const ShaderPropertyType type = ShaderPropertyType(entry.kind - 1);
            const int index = sheet->FindPropertyIndex(entry.nameId, type);
            if (index < 0)
                continue;
            uint8_t* out = sheet->GetWritableValueData(index);
            const int bytes = kTypeBytes[type];
            CopyFallbackValue(layout.fallbackSheet, type, entry.nameId, out);
            for (int k = 1; k < sheet->GetElementCount(index); ++k)
                std::memcpy(out + size_t(k) * size_t(bytes), out, size_t(bytes));
        }
        device.SetShaderProperties(*sheet);
        sheet->Release();
    }

    // With 10 instances and a limit of 4, start is 0, 4 and 8, and m is 4, 4 and 2.
    for (int start = 0; start < instanceCount; start += maxInstances)
    {
        const int m = std::min(instanceCount - start, maxInstances);
        // The block can be used without copying only for the first batch, as its arrays begin at
        // instance 0, and only if each of them has at least m elements.
        bool blockCovers = start == 0;
        for (const PerInstance& p : perInstance)
            blockCovers = blockCovers && p.length >= m;
        ShaderPropertySheet* sheet = NewTemporarySheet();
        if (sheet == nullptr)
            return;
        if (blockCovers)
        {
            device.SetShaderProperties(block);
            if (wantsInverses)
            {
                // The inverses are derived from the block's matrices and set after the block
                // itself. As start is 0 here, matrices needs no offset.
                const int index = sheet->GetOrAddArrayProperty(worldToObjectName, kShaderPropMatrix, m);
                if (index >= 0)
                {
                    Matrix4x4f* inverses = reinterpret_cast<Matrix4x4f*>(sheet->GetWritableValueData(index));
                    for (int k = 0; k < m; ++k)
                        InvertMatrix4x4_General3D(matrices[k], inverses[k]);
                }
                device.SetShaderProperties(*sheet);
            }
        }
        else
        {
            // All arrays are added before any pointer into the sheet is taken, because adding more
            // could move the data.
            for (const PerInstance& p : perInstance)
                sheet->GetOrAddArrayProperty(p.nameId, p.type, m);
            if (wantsMatrices)
                sheet->GetOrAddArrayProperty(objectToWorldName, kShaderPropMatrix, m);
            if (wantsInverses)
                sheet->GetOrAddArrayProperty(worldToObjectName, kShaderPropMatrix, m);
            for (const PerInstance& p : perInstance)
            {
                const int index = sheet->FindPropertyIndex(p.nameId, p.type);
                const int source = block.FindPropertyIndex(p.nameId, p.type);
                if (index < 0 || source < 0)
                    continue;
                const int bytes = kTypeBytes[p.type];
                uint8_t* out = sheet->GetWritableValueData(index);
                const uint8_t* in = block.GetValueData(source);
                // How much of this batch the block still covers. An array of 6 with start 4 and m
                // 4 gives 2 copied elements and 2 fallback ones; with start 8 it gives 0.
                const int available = std::min(std::max(p.length - start, 0), m);
                if (available > 0)
                    std::memcpy(out, in + size_t(start) * size_t(bytes), size_t(available) * size_t(bytes));
                if (available < m)
                {
                    uint8_t* rest = out + size_t(available) * size_t(bytes);
                    // The first uncovered element takes the fallback value and serves as the
                    // source for the others.
                    CopyFallbackValue(layout.fallbackSheet, p.type, p.nameId, rest);
                    for (int k = available + 1; k < m; ++k)
                        std::memcpy(out + size_t(k) * size_t(bytes), rest, size_t(bytes));
                }
            }
            const int matrixIndex = wantsMatrices ? sheet->FindPropertyIndex(objectToWorldName, kShaderPropMatrix) : -1;
            const int inverseIndex = wantsInverses ? sheet->FindPropertyIndex(worldToObjectName, kShaderPropMatrix) : -1;
            Matrix4x4f* outMatrices =
                matrixIndex >= 0 ? reinterpret_cast<Matrix4x4f*>(sheet->GetWritableValueData(matrixIndex)) : nullptr;
            Matrix4x4f* outInverses =
                inverseIndex >= 0 ? reinterpret_cast<Matrix4x4f*>(sheet->GetWritableValueData(inverseIndex)) : nullptr;
            // Matrices are read at start + k but written at k, since the sheet holds this batch
            // alone. The loop is skipped if the pass reads neither array.
            for (int k = 0; k < m && (outMatrices != nullptr || outInverses != nullptr); ++k)
            {
                const Matrix4x4f& world = matrices[start + k];
                if (outMatrices != nullptr)
                    outMatrices[k] = world;
                if (outInverses != nullptr)
                    InvertMatrix4x4_General3D(world, outInverses[k]);
            }
            device.SetShaderProperties(*sheet);
        }
        // Reached from both branches; where the block served directly and no inverses were wanted,
        // the sheet was simply not used.
        sheet->Release();
        DrawBuffersRange draw = range;
        // Only the instance count is replaced; the rest of the caller's range applies to each
        // batch unchanged.
        draw.instanceCount = uint32_t(m);
        device.DrawBuffers(setup.indexBuffer, setup.streams, streamCount, &draw, 1, setup.declaration);
    }
}

// ---- Support flag ----------------------------------------------------------------------

bool IsGPUInstancingSupported()
{
    // Relaxed order is enough, because the flag stands alone and no other data is published with
    // it.
    return s_InstancingSupported.load(std::memory_order_relaxed);
}

void RefreshGPUInstancingSupport()
{
    s_InstancingSupported.store((GetGraphicsCaps().shaderCaps & 0x800u) != 0, std::memory_order_relaxed);
}

// ---- Pools of the instanced and indirect intermediate renderers -------------------

void CreateIntermediateRendererPools()
{
    for (int i = 0; i < kIntermediateRendererPoolCount; ++i)
    {
        IntermediateRendererPool& entry = s_IntermediateRendererPools[i];
        ScopedMutexLock lock(entry.mutex);
        // An existing pool is kept, so a second call changes nothing and blocks already handed out
        // stay valid.
        if (entry.pool != nullptr)
            continue;
        void* memory = MemoryAllocate(sizeof(MemoryPool), alignof(MemoryPool), kMemPoolAlloc, kAllocateOptionNone,
                                      __FILE__, __LINE__);
        // This pool stays null and the loop goes on to the next; allocations of that kind then log
        // an error and return null.
        if (memory == nullptr)
            continue;
        entry.pool = new (memory) MemoryPool(kMemPoolAlloc, true, kIntermediateRendererPoolNames[i],
                                             kIntermediateRendererBlockSize, kIntermediateRendererBubbleSize, 16);
    }
}

void DestroyIntermediateRendererPools()
{
    for (IntermediateRendererPool& entry : s_IntermediateRendererPools)
    {
        ScopedMutexLock lock(entry.mutex);
        if (entry.pool == nullptr)
            continue;
        // The pool was built with placement new, so it is destroyed by hand and its memory
        // returned under the label it came from. Clearing the pointer lets a second call pass, and
        // lets the pools be created again.
        entry.pool->~MemoryPool();
        MemoryFree(entry.pool, kMemPoolAlloc);
        entry.pool = nullptr;
    }
}

bool HasIntermediateRendererPools()
{
    // True only if all pools exist. The locks are taken one after another, so the answer describes
    // each pool at the moment it was looked at.
    for (IntermediateRendererPool& entry : s_IntermediateRendererPools)
    {
        ScopedMutexLock lock(entry.mutex);
        if (entry.pool == nullptr)
            return false;
    }
    return true;
}

void* AllocateIntermediateRendererBlock(IntermediateRendererPoolKind kind, size_t size)
{
    IntermediateRendererPool* entry = GetIntermediateRendererPool(kind);
    // Must come before the message further down, which uses kind as an index into the names.
    if (entry == nullptr)
    {
        LogString(Format("Intermediate renderer pool %d does not exist", static_cast<int>(kind)).c_str(), __FILE__,
                  __LINE__, kLogModeError);
        return nullptr;
    }
    ScopedMutexLock lock(entry->mutex);
    if (entry->pool == nullptr)
    {
        LogString(Format("%s pool used before the runtime created it", kIntermediateRendererPoolNames[kind]).c_str(),
                  __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    // Still under the lock, which keeps the pool from being destroyed during the allocation and
    // lets several threads allocate.
    return entry->pool->Allocate(size);
}

void FreeIntermediateRendererBlock(IntermediateRendererPoolKind kind, void* block)
{
    // The kind must be the one the block was allocated with, as the block goes back to that pool.
    // A null block or an unknown kind is ignored without a message.
    IntermediateRendererPool* entry = GetIntermediateRendererPool(kind);
    if (block == nullptr || entry == nullptr)
        return;
    ScopedMutexLock lock(entry->mutex);
    // Once the pools are destroyed there is nowhere to return the block to, so a late call does
    // nothing.
    if (entry->pool != nullptr)
        entry->pool->Deallocate(block);
}
