/*
 * Records rendering commands into one byte stream and keeps lists of such buffers per event. An
 * append method checks its arguments, puts objects into side tables, and writes a kind word plus a
 * payload that refers to the tables by index, so stream and tables must be emptied together.
 * Execute hands the buffer to an installed function that does the drawing. The temporaries and
 * material data a run leaves behind stay until ReleaseTemporaries. The event lists hold counted
 * references to buffers, each paired with a mask, and ExecuteAtEvent runs the entries whose mask
 * matches.
 */
#include "Runtime/Camera/RenderingCommandBuffer.h"

#include "Runtime/Camera/RenderCommandRecords.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Vector4f.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace RCR = RenderCommandRecords;

namespace
{
// Installed through SetCommandBufferExecuteFunc; while it is null, Execute returns without doing
// anything.
CommandBufferExecuteFunc s_CommandBufferExecute = nullptr;

// Every callback that passed CheckPluginCallback, shared by all buffers. Entries are never
// removed, so a callback stays known after the buffer that recorded it has been cleared or
// destroyed.
std::unordered_set<const void*>& RecordedPluginCallbacks()
{
    static std::unordered_set<const void*> callbacks;
    return callbacks;
}

// Shared by the argument checks, which call it and then return false. The value is printed as a
// long long so that any int argument fits; checks with no number to show, such as a null callback,
// pass 0.
void LogRecorderError(const RenderingCommandBuffer& buffer, const char* operation, const char* problem, long long value)
{
    char message[512];
    // snprintf cuts the text at 511 characters plus the terminator, so a very long buffer name
    // shortens the message and cannot overrun the array.
    std::snprintf(message, sizeof(message), "CommandBuffer %s: %s %s (%lld); the command is not recorded",
                  buffer.GetName().c_str(), operation, problem, value);
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

// Sheet entries may be null, because SetListSizesForTesting fills the table with null pointers.
void ReleaseSheet(ShaderPropertySheet* sheet)
{
    if (sheet != nullptr)
        sheet->Release();
}
} // namespace

// True only for a pointer that one of the IssuePlugin methods has accepted at some time. Bytes
// that enter a stream through AppendRawBytes do not pass CheckPluginCallback and so add nothing to
// the set.
bool IsRecordedPluginCallback(const void* callback)
{
    return callback != nullptr && RecordedPluginCallbacks().count(callback) != 0;
}

RenderingCommandBuffer::RenderingCommandBuffer(MemLabel label) : ThreadSharedObject<RenderingCommandBuffer>(label)
{
}

RenderingCommandBuffer::RenderingCommandBuffer(MemLabel label, const RenderingCommandBuffer& source)
    : ThreadSharedObject<RenderingCommandBuffer>(label),
      m_Commands(source.m_Commands),
      m_PropertySheets(source.m_PropertySheets),
      m_MaterialData(source.m_MaterialData),
      m_TempRTs(source.m_TempRTs),
      m_DrawSetups(source.m_DrawSetups),
      m_DrawNodeIndices(source.m_DrawNodeIndices),
      m_Textures(source.m_Textures),
      m_Materials(source.m_Materials),
      m_MaterialShaders(source.m_MaterialShaders),
      m_RenderTextures(source.m_RenderTextures),
      m_Name(source.m_Name)
{
    // The arrays were copied pointer by pointer, so both buffers now name the same sheets. Each
    // buffer releases its sheets in Clear; without a second reference the first Clear would take
    // away the sheets the other still uses.
    for (ShaderPropertySheet* sheet : m_PropertySheets)
        if (sheet != nullptr)
            sheet->AddRef();
    // The copied material data holds references of its own.
    for (SharedMaterialData* data : m_MaterialData)
        if (data != nullptr)
            data->AddRef();
}

RenderingCommandBuffer::~RenderingCommandBuffer()
{
    Clear();
    // Temporaries still held go back to the pool, which would otherwise
    // keep them taken for good, and the material data is released.
    ReleaseTemporaries();
}

// Returns null when the object could not be made. A null name leaves the buffer's name as
// constructed.
RenderingCommandBuffer* CreateRenderingCommandBuffer(MemLabel label, const char* name)
{
    RenderingCommandBuffer* buffer = NewSharedObject<RenderingCommandBuffer>(label);
    if (buffer != nullptr && name != nullptr)
        buffer->SetName(name);
    return buffer;
}

// Empties the stream together with the tables its records index, since an index is meaningless
// without its table. The name stays, and so do the temporaries, material data, draw node indices
// and material shaders, which ReleaseTemporaries drops. SetListSizesForTesting and the destructor
// also start from here.
void RenderingCommandBuffer::Clear()
{
    m_Commands.clear();
    m_DrawSetups.clear_dealloc();
    // The references taken by AddPropertySheet and by the copy constructor are given back before
    // the pointers are dropped.
    for (ShaderPropertySheet* sheet : m_PropertySheets)
        ReleaseSheet(sheet);
    m_PropertySheets.clear_dealloc();
    m_Textures.clear_dealloc();
    m_Materials.clear_dealloc();
    m_RenderTextures.clear_dealloc();
}

// ---- stream writing -----------------------------------------------------------

void RenderingCommandBuffer::AppendBytes(const void* bytes, size_t count)
{
    // Callers rely on a zero count being harmless: BeginRecord asks for zero bytes of padding when
    // the stream is already aligned, and SetComputeValueParam may pass a null pointer with no
    // bytes.
    if (count == 0)
        return;
    const size_t start = m_Commands.size();
    // Growing may move the storage, so the destination is taken from data() afterwards, and the
    // source bytes must not lie inside this same stream.
    m_Commands.resize_uninitialized(start + count);
    std::memcpy(m_Commands.data() + start, bytes, count);
}

// Adds bytes with no kind word, no padding and no checks. The caller must supply complete records
// that already follow the layout BeginRecord produces, and any table indices in them must match
// this buffer's tables.
void RenderingCommandBuffer::AppendRawBytes(const void* bytes, size_t count)
{
    AppendBytes(bytes, count);
}

// Starts a record: pads to 4, writes the 4-byte kind, then pads to the payload's alignment. For
// example, at stream size 5 three zeros bring it to 8 and the kind fills 8 to 11; a payload
// aligned to 4 then starts at 12, while one aligned to 8 gets four more zeros and starts at 16. A
// reader has to apply the same two roundings to find the payload.
void RenderingCommandBuffer::BeginRecord(RenderCommandType kind, size_t alignment)
{
    // Eight zeros are enough because alignments here are 4 or 8, so a gap is at most 7 bytes.
    static const uint8_t zeros[8] = {};
    // The previous record may have ended at any offset, since SetComputeValueParam appends a value
    // of arbitrary length; this padding is what puts the kind word back on a 4-byte boundary.
    AppendBytes(zeros, RCR::AlignUp(m_Commands.size(), 4) - m_Commands.size());
    const int32_t word = kind;
    AppendBytes(&word, sizeof(word));
    AppendBytes(zeros, RCR::AlignUp(m_Commands.size(), alignment) - m_Commands.size());
}

// The payload is copied byte for byte, so T has to be a plain struct without owning members.
// Records that contain pointers pass 8 as alignment, the others 4.
template <class T>
void RenderingCommandBuffer::AppendRecord(RenderCommandType kind, const T& payload, size_t alignment)
{
    BeginRecord(kind, alignment);
    AppendBytes(&payload, sizeof(T));
}

// Adds one entry and returns its index for the record. The ids and objects arrays grow together so
// that one index serves both; the object starts as null and only the id is known while recording.
// Equal ids are not merged: two draws with the same material get two entries.
int32_t RenderingCommandBuffer::AddMaterial(InstanceID material)
{
    m_Materials.ids.push_back(material);
    m_Materials.objects.push_back(nullptr);
    return int32_t(m_Materials.size() - 1);
}

int32_t RenderingCommandBuffer::AddTexture(InstanceID texture)
{
    m_Textures.ids.push_back(texture);
    m_Textures.objects.push_back(nullptr);
    return int32_t(m_Textures.size() - 1);
}

int32_t RenderingCommandBuffer::AddRenderTexture(InstanceID texture)
{
    m_RenderTextures.ids.push_back(texture);
    m_RenderTextures.objects.push_back(nullptr);
    return int32_t(m_RenderTextures.size() - 1);
}

// Shares the caller's sheet by taking a reference instead of copying it, so later changes to that
// sheet are seen by the recorded command as well. A null sheet adds no entry and gives -1, which
// marks a record without properties.
int32_t RenderingCommandBuffer::AddPropertySheet(ShaderPropertySheet* sheet)
{
    if (sheet == nullptr)
        return -1;
    sheet->AddRef();
    m_PropertySheets.push_back(sheet);
    return int32_t(m_PropertySheets.size() - 1);
}

// One entry per renderer or mesh draw. A renderer draw leaves the mesh as kInstanceIDNone and a
// mesh draw leaves the renderer so; materialIndex points into the material table.
int32_t RenderingCommandBuffer::AddDrawSetup(InstanceID renderer, InstanceID mesh, int32_t materialIndex, int32_t flags)
{
    m_DrawSetups.push_back(DrawSetup{renderer, mesh, materialIndex, flags});
    return int32_t(m_DrawSetups.size() - 1);
}

// The index refers to the texture table, whereas MakeRenderTextureTarget indexes the render
// texture table. Both count from 0, so in an empty buffer a Blit gets index 0 for its source and 0
// for its destination, naming entries of two different tables. An entry is added even if the
// target is identified by type or name and carries no texture id.
RenderTargetIdentifier RenderingCommandBuffer::MakeTextureTarget(const CommandBufferTarget& target)
{
    RenderTargetIdentifier id;
    id.type = target.type;
    id.nameID = target.nameID;
    id.resourceIndex = AddTexture(target.texture);
    return id;
}

RenderTargetIdentifier RenderingCommandBuffer::MakeRenderTextureTarget(const CommandBufferTarget& target)
{
    RenderTargetIdentifier id;
    id.type = target.type;
    id.nameID = target.nameID;
    id.resourceIndex = AddRenderTexture(target.texture);
    return id;
}

// Accepts -1 to 32767. Several records store the pass as int16_t, so a larger value would wrap in
// the cast: 32768 would turn into -32768. Whether the material has such a pass is not checked
// here. Callers run this before touching any table, so a refused command leaves the buffer
// unchanged.
bool RenderingCommandBuffer::CheckPass(int pass, const char* operation)
{
    if (pass >= -1 && pass <= std::numeric_limits<int16_t>::max())
        return true;
    LogRecorderError(*this, operation, "pass index out of range", pass);
    return false;
}

// Like CheckPass, but -1 is refused as well: the range is 0 to 32767, which survives the cast to
// int16_t.
bool RenderingCommandBuffer::CheckSubMesh(int subMesh, const char* operation)
{
    if (subMesh >= 0 && subMesh <= std::numeric_limits<int16_t>::max())
        return true;
    LogRecorderError(*this, operation, "sub-mesh index out of range", subMesh);
    return false;
}

// Besides refusing null, this remembers the callback for IsRecordedPluginCallback, so it must run
// before the pointer is written to the stream.
bool RenderingCommandBuffer::CheckPluginCallback(const void* callback, const char* operation)
{
    if (callback == nullptr)
    {
        LogRecorderError(*this, operation, "callback is null", 0);
        return false;
    }
    RecordedPluginCallbacks().insert(callback);
    return true;
}

// ---- the append operations ------------------------------------------------------

bool RenderingCommandBuffer::DrawRenderer(InstanceID renderer, InstanceID material, int subMesh, int pass)
{
    if (!CheckSubMesh(subMesh, "DrawRenderer") || !CheckPass(pass, "DrawRenderer"))
        return false;
    RCR::DrawRenderer r{};
    r.materialIndex = AddMaterial(material);
    r.subMesh = int16_t(subMesh);
    r.pass = int16_t(pass);
    r.drawSetupIndex = AddDrawSetup(renderer, kInstanceIDNone, r.materialIndex, 0);
    AppendRecord(kRenderCommandDrawRenderer, r, 4);
    return true;
}

bool RenderingCommandBuffer::DrawMesh(InstanceID mesh, const Matrix4x4f& matrix, InstanceID material, int subMesh,
                                      int pass, ShaderPropertySheet* properties)
{
    // Both checks come before the first Add call; a failure after that would leave table entries
    // and a sheet reference that no record uses.
    if (!CheckSubMesh(subMesh, "DrawMesh") || !CheckPass(pass, "DrawMesh"))
        return false;
    RCR::DrawMesh r{};
    r.matrix = matrix;
    r.materialIndex = AddMaterial(material);
    r.subMesh = int16_t(subMesh);
    r.pass = int16_t(pass);
    // Becomes -1 when no properties are given.
    r.sheetIndex = AddPropertySheet(properties);
    r.drawSetupIndex = AddDrawSetup(kInstanceIDNone, mesh, r.materialIndex, 0);
    AppendRecord(kRenderCommandDrawMesh, r, 4);
    return true;
}

// There is no mesh or renderer, so no draw setup is added. Zero vertices or instances are accepted
// and recorded; only negative counts are refused.
bool RenderingCommandBuffer::DrawProcedural(const Matrix4x4f& matrix, InstanceID material, int pass, int topology,
                                            int vertexCount, int instanceCount, ShaderPropertySheet* properties)
{
    if (!CheckPass(pass, "DrawProcedural"))
        return false;
    if (vertexCount < 0 || instanceCount < 0)
    {
        // If both counts are negative, the vertex count is the one reported.
        LogRecorderError(*this, "DrawProcedural", "negative vertex or instance count",
                         vertexCount < 0 ? vertexCount : instanceCount);
        return false;
    }
    RCR::DrawProcedural r{};
    r.matrix = matrix;
    r.materialIndex = AddMaterial(material);
    r.pass = pass;
    r.topology = topology;
    r.vertexCount = vertexCount;
    r.instanceCount = instanceCount;
    r.sheetIndex = AddPropertySheet(properties);
    AppendRecord(kRenderCommandDrawProcedural, r, 4);
    return true;
}

// The counts live in the argument buffer, so there are none to check here; the buffer handle and
// offset are written as given.
bool RenderingCommandBuffer::DrawProceduralIndirect(const Matrix4x4f& matrix, InstanceID material, int pass,
                                                    int topology, uint32_t argsBuffer, uint32_t argsOffset,
                                                    ShaderPropertySheet* properties)
{
    if (!CheckPass(pass, "DrawProceduralIndirect"))
        return false;
    RCR::DrawProceduralIndirect r{};
    r.matrix = matrix;
    r.materialIndex = AddMaterial(material);
    r.pass = pass;
    r.topology = topology;
    r.argsBuffer = argsBuffer;
    r.argsOffset = argsOffset;
    r.sheetIndex = AddPropertySheet(properties);
    AppendRecord(kRenderCommandDrawProceduralIndirect, r, 4);
    return true;
}

// The sheet carries the per-instance data and is therefore required, unlike the optional one of
// DrawMesh; sheetIndex in this record is never -1. The kDrawSetupInstanced flag marks the setup,
// which otherwise looks like a DrawMesh one.
bool RenderingCommandBuffer::DrawMeshInstanced(InstanceID mesh, int subMesh, InstanceID material, int pass,
                                               ShaderPropertySheet* instanceData)
{
    if (!CheckSubMesh(subMesh, "DrawMeshInstanced") || !CheckPass(pass, "DrawMeshInstanced"))
        return false;
    if (instanceData == nullptr)
    {
        LogRecorderError(*this, "DrawMeshInstanced", "needs the per-instance property sheet", 0);
        return false;
    }
    RCR::DrawMeshInstanced r{};
    r.materialIndex = AddMaterial(material);
    r.subMesh = int16_t(subMesh);
    r.pass = int16_t(pass);
    r.sheetIndex = AddPropertySheet(instanceData);
    r.drawSetupIndex = AddDrawSetup(kInstanceIDNone, mesh, r.materialIndex, kDrawSetupInstanced);
    AppendRecord(kRenderCommandDrawMeshInstanced, r, 4);
    return true;
}

// Here the sheet is optional again, so sheetIndex may be -1, and the counts come from the argument
// buffer.
bool RenderingCommandBuffer::DrawMeshInstancedIndirect(InstanceID mesh, int subMesh, InstanceID material, int pass,
                                                       uint32_t argsBuffer, uint32_t argsOffset,
                                                       ShaderPropertySheet* properties)
{
    if (!CheckSubMesh(subMesh, "DrawMeshInstancedIndirect") || !CheckPass(pass, "DrawMeshInstancedIndirect"))
        return false;
    RCR::DrawMeshInstancedIndirect r{};
    r.materialIndex = AddMaterial(material);
    r.subMesh = int16_t(subMesh);
    r.pass = int16_t(pass);
    r.argsBuffer = argsBuffer;
    r.argsOffset = argsOffset;
    r.sheetIndex = AddPropertySheet(properties);
    r.drawSetupIndex = AddDrawSetup(kInstanceIDNone, mesh, r.materialIndex, kDrawSetupInstanced);
    AppendRecord(kRenderCommandDrawMeshInstancedIndirect, r, 4);
    return true;
}

// Writes a variable-length record: the fixed payload holds byteCount, and that many raw bytes
// follow directly. A 6-byte value ends the stream off a 4-byte boundary, which the next
// BeginRecord repairs. Zero bytes are allowed, with or without a pointer.
bool RenderingCommandBuffer::SetComputeValueParam(InstanceID computeShader, int32_t nameID, const void* bytes,
                                                  int byteCount)
{
    if (byteCount < 0 || (byteCount > 0 && bytes == nullptr))
    {
        LogRecorderError(*this, "SetComputeValueParam", "has no value of that size", byteCount);
        return false;
    }
    RCR::SetComputeValueParam r{computeShader, nameID, byteCount};
    AppendRecord(kRenderCommandSetComputeValueParam, r, 4);
    AppendBytes(bytes, size_t(byteCount));
    return true;
}

// The texture id is stored in the record itself, so this command uses no texture table entry,
// unlike SetGlobalTexture.
bool RenderingCommandBuffer::SetComputeTextureParam(InstanceID computeShader, int kernel, int32_t nameID,
                                                    const CommandBufferTarget& texture)
{
    RCR::SetComputeTextureParam r{computeShader, kernel, nameID, texture.texture, texture.type, texture.nameID};
    AppendRecord(kRenderCommandSetComputeTextureParam, r, 4);
    return true;
}

bool RenderingCommandBuffer::SetComputeBufferParam(InstanceID computeShader, int kernel, int32_t nameID,
                                                   uint32_t buffer)
{
    RCR::SetComputeBufferParam r{computeShader, kernel, nameID, buffer};
    AppendRecord(kRenderCommandSetComputeBufferParam, r, 4);
    return true;
}

// Shares its record kind with DispatchComputeIndirect. A direct dispatch stores its group counts
// and 0 as the argument buffer.
bool RenderingCommandBuffer::DispatchCompute(InstanceID computeShader, int kernel, int x, int y, int z)
{
    RCR::DispatchCompute r{computeShader, kernel, x, y, z, 0, 0};
    AppendRecord(kRenderCommandDispatchCompute, r, 4);
    return true;
}

bool RenderingCommandBuffer::DispatchComputeIndirect(InstanceID computeShader, int kernel, uint32_t argsBuffer,
                                                     uint32_t argsOffset)
{
    // Zero is what a direct dispatch stores in this field, so an indirect one with 0 could not be
    // told apart from a direct dispatch of 0, 0, 0 groups.
    if (argsBuffer == 0)
    {
        LogRecorderError(*this, "DispatchCompute", "indirect argument buffer is invalid", 0);
        return false;
    }
    RCR::DispatchCompute r{computeShader, kernel, 0, 0, 0, argsBuffer, argsOffset};
    AppendRecord(kRenderCommandDispatchCompute, r, 4);
    return true;
}

// The record keeps the two pointers as they are, with no reference taken, which is why it is
// aligned to 8 and why both buffers must outlive the recorded command.
bool RenderingCommandBuffer::CopyCounterValue(ComputeBuffer* source, ComputeBuffer* destination,
                                              int32_t destinationOffset)
{
    RCR::CopyCounterValue r{source, destination, destinationOffset, 0};
    AppendRecord(kRenderCommandCopyCounterValue, r, 8);
    return true;
}

bool RenderingCommandBuffer::SetRenderTarget(const CommandBufferTarget& target, int mip, int face, int slice)
{
    RCR::SetRenderTarget r{MakeRenderTextureTarget(target), mip, face, slice};
    AppendRecord(kRenderCommandSetRenderTarget, r, 4);
    return true;
}

// Records up to kMaxColorTargets colour targets and one depth target in a fixed-size payload. Zero
// colours is valid, and colors may then be null.
bool RenderingCommandBuffer::SetRenderTargetMulti(int colorCount, const CommandBufferTarget* colors,
                                                  const CommandBufferTarget& depth, int mip, int face, int slice)
{
    if (colorCount < 0 || colorCount > RCR::kMaxColorTargets || (colorCount > 0 && colors == nullptr))
    {
        LogRecorderError(*this, "SetRenderTarget", "colour target count must be 0 to 8", colorCount);
        return false;
    }
    RCR::SetRenderTargetMulti r{};
    r.colorCount = colorCount;
    // The payload starts zeroed, but 0 is a valid table index, so the slots are set to -1 first.
    // With two colours, slots 0 and 1 are overwritten below and the rest keep -1.
    for (int i = 0; i < RCR::kMaxColorTargets; ++i)
    {
        r.colorIndices[i] = -1;
        r.colorNameIDs[i] = -1;
    }
    for (int i = 0; i < colorCount; ++i)
    {
        const RenderTargetIdentifier id = MakeRenderTextureTarget(colors[i]);
        r.colorIndices[i] = id.resourceIndex;
        r.colorTypes[i] = id.type;
        r.colorNameIDs[i] = id.nameID;
    }
    // The depth target is added after the colours: in an empty buffer with two colours it gets
    // render texture index 2.
    const RenderTargetIdentifier depthID = MakeRenderTextureTarget(depth);
    r.depthIndex = depthID.resourceIndex;
    r.depthType = depthID.type;
    r.depthNameID = depthID.nameID;
    r.mip = mip;
    r.face = face;
    r.slice = slice;
    AppendRecord(kRenderCommandSetRenderTargetMulti, r, 4);
    return true;
}

bool RenderingCommandBuffer::SetRandomWriteTarget(int slot, InstanceID renderTexture)
{
    RCR::SetRandomWriteTarget r{slot, AddRenderTexture(renderTexture)};
    AppendRecord(kRenderCommandSetRandomWriteTarget, r, 4);
    return true;
}

// As with CopyCounterValue, the raw pointer is stored without a reference and calls for 8-byte
// alignment.
bool RenderingCommandBuffer::SetRandomWriteTargetBuffer(int slot, ComputeBuffer* buffer, bool preserveCounter)
{
    RCR::SetRandomWriteTargetBuffer r{};
    r.slot = slot;
    r.preserveCounter = preserveCounter ? 1 : 0;
    r.buffer = buffer;
    AppendRecord(kRenderCommandSetRandomWriteTargetBuffer, r, 8);
    return true;
}

// The kind word is the whole record; there is no payload to append.
bool RenderingCommandBuffer::ClearRandomWriteTargets()
{
    BeginRecord(kRenderCommandClearRandomWriteTargets, 4);
    return true;
}

bool RenderingCommandBuffer::SetViewport(int x, int y, int width, int height)
{
    RCR::SetViewport r{x, y, width, height};
    AppendRecord(kRenderCommandSetViewport, r, 4);
    return true;
}

bool RenderingCommandBuffer::CopyTexture(const CommandBufferTarget& source, int sourceElement, int sourceMip,
                                         int sourceX, int sourceY, int width, int height,
                                         const CommandBufferTarget& destination, int destinationElement,
                                         int destinationMip, int destinationX, int destinationY, int mode)
{
    // The mode is stored in the record and needs to be 1 to 4. The zero a fresh payload holds is
    // refused, and nothing has been added to the texture table at this point.
    if (mode < 1 || mode > 4)
    {
        LogRecorderError(*this, "CopyTexture", "copy mode must be 1 to 4", mode);
        return false;
    }
    RCR::CopyTexture r{};
    r.source = MakeTextureTarget(source);
    r.sourceElement = sourceElement;
    r.sourceMip = sourceMip;
    r.sourceX = sourceX;
    r.sourceY = sourceY;
    r.width = width;
    r.height = height;
    r.destination = MakeTextureTarget(destination);
    r.destinationElement = destinationElement;
    r.destinationMip = destinationMip;
    r.destinationX = destinationX;
    r.destinationY = destinationY;
    r.mode = mode;
    AppendRecord(kRenderCommandCopyTexture, r, 4);
    return true;
}

// The source is looked up through the texture table and the destination through the render texture
// table. A null scale means 1, 1 and a null offset means 0, 0, so omitting both leaves the
// coordinates unchanged.
bool RenderingCommandBuffer::Blit(const CommandBufferTarget& source, const CommandBufferTarget& destination,
                                  InstanceID material, int pass, const float scale[2], const float offset[2])
{
    if (!CheckPass(pass, "Blit"))
        return false;
    RCR::Blit r{};
    r.source = MakeTextureTarget(source);
    r.destination = MakeRenderTextureTarget(destination);
    r.materialIndex = AddMaterial(material);
    r.pass = pass;
    r.scale[0] = scale != nullptr ? scale[0] : 1.0f;
    r.scale[1] = scale != nullptr ? scale[1] : 1.0f;
    r.offset[0] = offset != nullptr ? offset[0] : 0.0f;
    r.offset[1] = offset != nullptr ? offset[1] : 0.0f;
    AppendRecord(kRenderCommandBlit, r, 4);
    return true;
}

bool RenderingCommandBuffer::ClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth,
                                               uint32_t stencil)
{
    RCR::ClearRenderTarget r{{color.r, color.g, color.b, color.a}, clearFlags, depth, stencil};
    AppendRecord(kRenderCommandClearRenderTarget, r, 4);
    return true;
}

// Only records the request, with the descriptor copied into the stream. m_TempRTs is not touched
// here, so the name cannot be found through FindTempRTPair merely because this was called.
bool RenderingCommandBuffer::GetTemporaryRT(int32_t nameID, const RenderTextureDescriptor& descriptor, int filterMode,
                                            bool defaultUsage)
{
    RCR::GetTemporaryRT r{};
    r.nameID = nameID;
    r.descriptor = descriptor;
    r.filterMode = filterMode;
    r.defaultUsage = defaultUsage ? 1 : 0;
    AppendRecord(kRenderCommandGetTemporaryRT, r, 4);
    return true;
}

bool RenderingCommandBuffer::ReleaseTemporaryRT(int32_t nameID)
{
    RCR::ReleaseTemporaryRT r{nameID};
    AppendRecord(kRenderCommandReleaseTemporaryRT, r, 4);
    return true;
}

bool RenderingCommandBuffer::SetGlobalFloat(int32_t nameID, float value)
{
    AppendRecord(kRenderCommandSetGlobalFloat, RCR::SetGlobalFloat{nameID, value}, 4);
    return true;
}

bool RenderingCommandBuffer::SetGlobalVector(int32_t nameID, const Vector4f& value)
{
    AppendRecord(kRenderCommandSetGlobalVector, RCR::SetGlobalVector{nameID, {value.x, value.y, value.z, value.w}}, 4);
    return true;
}

bool RenderingCommandBuffer::SetGlobalMatrix(int32_t nameID, const Matrix4x4f& value)
{
    AppendRecord(kRenderCommandSetGlobalMatrix, RCR::SetGlobalMatrix{nameID, value}, 4);
    return true;
}

bool RenderingCommandBuffer::SetGlobalTexture(int32_t nameID, const CommandBufferTarget& texture)
{
    RCR::SetGlobalTexture r{nameID, MakeTextureTarget(texture)};
    AppendRecord(kRenderCommandSetGlobalTexture, r, 4);
    return true;
}

bool RenderingCommandBuffer::SetGlobalBuffer(int32_t nameID, uint32_t buffer)
{
    AppendRecord(kRenderCommandSetGlobalBuffer, RCR::SetGlobalBuffer{nameID, buffer}, 4);
    return true;
}

namespace
{
// The largest array a global array record carries: what one sheet can hold.
constexpr int kMaxCommandArrayBytes = 1 << 20;
} // namespace

// Defines one array setter per element type. The record holds the element count, not the byte
// count, and the elements follow it directly, so a reader must know the element size from the
// kind. The limit is checked by division because count times the element size could overflow an
// int: for floats 1048576 / 4 allows 262144 elements and refuses 262145. An empty array is refused
// too.
#define DOROD_CB_GLOBAL_ARRAY(Function, Kind, Element)                                                             \
    bool RenderingCommandBuffer::Function(int32_t nameID, const Element* values, int count)                         \
    {                                                                                                               \
        if (count <= 0 || values == nullptr || count > kMaxCommandArrayBytes / int(sizeof(Element)))              \
        {                                                                                                           \
            LogRecorderError(*this, #Function, "array count out of range", count);                                \
            return false;                                                                                           \
        }                                                                                                           \
        AppendRecord(Kind, RCR::SetGlobalArray{nameID, count}, 4);                                                  \
        AppendBytes(values, size_t(count) * sizeof(Element));                                                       \
        return true;                                                                                                \
    }
DOROD_CB_GLOBAL_ARRAY(SetGlobalFloatArray, kRenderCommandSetGlobalFloatArray, float)
DOROD_CB_GLOBAL_ARRAY(SetGlobalVectorArray, kRenderCommandSetGlobalVectorArray, Vector4f)
DOROD_CB_GLOBAL_ARRAY(SetGlobalMatrixArray, kRenderCommandSetGlobalMatrixArray, Matrix4x4f)
#undef DOROD_CB_GLOBAL_ARRAY

bool RenderingCommandBuffer::SetShaderKeyword(int keyword, bool enable)
{
    if (keyword < 0 || keyword > 255)
    {
        LogRecorderError(*this, "SetShaderKeyword", "keyword index must be 0 to 255", keyword);
        return false;
    }
    RCR::SetShaderKeyword r{};
    r.keyword = keyword;
    r.enable = enable ? 1 : 0;
    AppendRecord(kRenderCommandSetShaderKeyword, r, 4);
    return true;
}

// Either matrix may be null. Identity then fills its place, and the flag stays 0 so that an
// omitted matrix can be told from an identity matrix passed on purpose.
bool RenderingCommandBuffer::SetViewProjectionMatrices(const Matrix4x4f* projection, const Matrix4x4f* view)
{
    RCR::SetViewProjectionMatrices r{};
    r.projection = projection != nullptr ? *projection : Matrix4x4f::identity;
    r.view = view != nullptr ? *view : Matrix4x4f::identity;
    r.setProjection = projection != nullptr ? 1 : 0;
    r.setView = view != nullptr ? 1 : 0;
    AppendRecord(kRenderCommandSetViewProjectionMatrices, r, 4);
    return true;
}

bool RenderingCommandBuffer::SetGlobalDepthBias(float bias, float slopeBias)
{
    AppendRecord(kRenderCommandSetGlobalDepthBias, RCR::SetGlobalDepthBias{bias, slopeBias}, 4);
    return true;
}

bool RenderingCommandBuffer::SetShadowSamplingMode(const CommandBufferTarget& shadowMap, int mode)
{
    RCR::SetShadowSamplingMode r{MakeRenderTextureTarget(shadowMap), mode};
    AppendRecord(kRenderCommandSetShadowSamplingMode, r, 4);
    return true;
}

// The function pointer is turned into a void pointer once, so the value kept in the callback set
// is the same one written to the record.
bool RenderingCommandBuffer::IssuePluginEvent(CommandBufferPluginEventFunc callback, int eventID)
{
    void* pointer = reinterpret_cast<void*>(callback);
    if (!CheckPluginCallback(pointer, "IssuePluginEvent"))
        return false;
    AppendRecord(kRenderCommandIssuePluginEvent, RCR::IssuePluginEvent{pointer, eventID, 0}, 8);
    return true;
}

// The data pointer is stored as it is; nothing here copies or owns what it points to, so it has to
// stay valid until the command has run.
bool RenderingCommandBuffer::IssuePluginEventAndData(CommandBufferPluginEventAndDataFunc callback, int eventID,
                                                     void* data)
{
    void* pointer = reinterpret_cast<void*>(callback);
    if (!CheckPluginCallback(pointer, "IssuePluginEventAndData"))
        return false;
    AppendRecord(kRenderCommandIssuePluginEventAndData, RCR::IssuePluginEventAndData{pointer, eventID, 0, data}, 8);
    return true;
}

bool RenderingCommandBuffer::IssuePluginCustomBlit(CommandBufferPluginEventAndDataFunc callback, int command,
                                                   const PluginTextureIdentifier& source,
                                                   const PluginTextureIdentifier& destination, int userData,
                                                   int argument)
{
    void* pointer = reinterpret_cast<void*>(callback);
    if (!CheckPluginCallback(pointer, "IssuePluginCustomBlit"))
        return false;
    RCR::IssuePluginCustomBlit r{pointer, command, source, destination, userData, argument, 0};
    AppendRecord(kRenderCommandIssuePluginCustomBlit, r, 8);
    return true;
}

bool RenderingCommandBuffer::IssuePluginCustomTextureUpdate(CommandBufferPluginEventAndDataFunc callback, int first,
                                                            int second)
{
    void* pointer = reinterpret_cast<void*>(callback);
    if (!CheckPluginCallback(pointer, "IssuePluginCustomTextureUpdate"))
        return false;
    AppendRecord(kRenderCommandIssuePluginCustomTextureUpdate, RCR::IssuePluginCustomTextureUpdate{pointer, first, second},
                 8);
    return true;
}

// Gives the tables the requested sizes with placeholder entries and leaves the stream empty. The
// sheets are null pointers, which is why the loops that add or release sheet references test for
// null.
void RenderingCommandBuffer::SetListSizesForTesting(size_t textures, size_t materials, size_t renderTextures,
                                                    size_t sheets, size_t drawSetups)
{
    Clear();
    for (size_t i = 0; i < textures; ++i)
        AddTexture(kInstanceIDNone);
    for (size_t i = 0; i < materials; ++i)
        AddMaterial(kInstanceIDNone);
    for (size_t i = 0; i < renderTextures; ++i)
        AddRenderTexture(kInstanceIDNone);
    m_PropertySheets.resize_initialized(sheets, nullptr);
    for (size_t i = 0; i < drawSetups; ++i)
        AddDrawSetup(kInstanceIDNone, kInstanceIDNone, -1, 0);
}

// ---- execution entry ---------------------------------------------------------

void SetCommandBufferExecuteFunc(CommandBufferExecuteFunc func)
{
    s_CommandBufferExecute = func;
}

CommandBufferExecuteFunc GetCommandBufferExecuteFunc()
{
    return s_CommandBufferExecute;
}

// With an empty stream or no installed function this returns early and leaves pairs untouched. The
// stream is not cleared here, so a buffer can be executed repeatedly. ExecuteAtEvent passes null
// for pairs.
void RenderingCommandBuffer::Execute(GlobalShaderState& context, RenderNodeQueue* queue, uint32_t flags,
                                     dynamic_array<TempRTPair>* pairs)
{
    if (m_Commands.empty() || s_CommandBufferExecute == nullptr)
        return;
    s_CommandBufferExecute(*this, context, queue, flags, pairs);
}

// Null can mean two things: no active list is set, which is logged as an error, or the list has no
// pair of that name, which is silent. The returned pointer refers into the active array, so it
// must not be kept across changes to that array.
TempRTPair* RenderingCommandBuffer::FindTempRTPair(int32_t nameID)
{
    if (m_ActiveTempRTs == nullptr)
    {
        char message[512];
        std::snprintf(message, sizeof(message),
                      "CommandBuffer %s FindTempRTPair %s called while command buffer is not setup for execution "
                      "(m_ActiveTempRTs is NULL)",
                      m_Name.c_str(), FastPropertyName::GetName(nameID));
        LogString(message, __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    for (TempRTPair& pair : *m_ActiveTempRTs)
        if (pair.nameID == nameID)
            return &pair;
    return nullptr;
}

// Drops what execution left behind but keeps the commands and their tables, so the buffer can run
// again. A second call in a row finds empty lists and does nothing more.
void RenderingCommandBuffer::ReleaseTemporaries()
{
    // The pool may be gone; the pairs are then simply forgotten.
    if (RenderBufferManager* pool = GetRenderBufferManager())
        for (const TempRTPair& pair : m_TempRTs)
            pool->ReleaseTempBuffer(pair.texture);
    m_TempRTs.clear_dealloc();
    // From here on FindTempRTPair reports an error until an active list is set again.
    m_ActiveTempRTs = nullptr;
    for (SharedMaterialData* data : m_MaterialData)
        if (data != nullptr)
            data->Release();
    m_MaterialData.clear_dealloc();
    m_DrawNodeIndices.clear_dealloc();
    m_MaterialShaders.clear_dealloc();
}

// ---- event lists ------------------------------------------------------------------

// The per-event arrays are made with the first buffer attached: most lights
// and cameras never have one, and their records are copied often.
namespace
{
// Lets GetBuffers return a reference even when no arrays exist; the static object outlives every
// caller's use of it during normal running.
const dynamic_array<RenderingCommandBuffer*>& NoEventBuffers()
{
    static const dynamic_array<RenderingCommandBuffer*> empty;
    return empty;
}

const dynamic_array<uint32_t>& NoEventMasks()
{
    static const dynamic_array<uint32_t> empty;
    return empty;
}
} // namespace

// A negative event count becomes 0. The two array pointers are null together or set together, and
// the other methods test only m_Buffers.
CommandBufferEventLists::CommandBufferEventLists(int eventCount)
    : m_EventCount(eventCount > 0 ? eventCount : 0), m_Buffers(nullptr), m_Masks(nullptr)
{
}

// Takes over the source's buffers and leaves duplicates in their place. The source is const, but
// its arrays are reached through pointers, so their entries can still be replaced. A buffer
// pointer obtained from the source before the copy therefore belongs to the new object afterwards,
// and the source has to be asked again for its own.
CommandBufferEventLists::CommandBufferEventLists(const CommandBufferEventLists& source)
    : m_EventCount(source.m_EventCount), m_Buffers(nullptr), m_Masks(nullptr)
{
    // A source without arrays yields a copy without arrays, so copying a record that never had a
    // buffer costs no allocation.
    if (source.m_Buffers == nullptr || !EnsureArrays())
        return;
    for (int e = 0; e < m_EventCount; ++e)
    {
        m_Masks[e] = source.m_Masks[e];
        // No AddRef is needed: the loop below overwrites the source's pointers, so the references
        // pass to this object and the source keeps the first reference of each duplicate.
        m_Buffers[e] = source.m_Buffers[e];
        // The source keeps duplicates; the references it held move here.
        for (RenderingCommandBuffer*& buffer : source.m_Buffers[e])
        {
            const MemLabel label = buffer->GetMemoryLabel();
            RenderingCommandBuffer* copy = NewSharedObject<RenderingCommandBuffer>(label, *buffer);
            buffer = copy;
        }
        // A duplicate that could not be made leaves no entry behind.
        for (size_t i = source.m_Buffers[e].size(); i-- > 0;)
            if (source.m_Buffers[e][i] == nullptr)
            {
                // Buffer and mask are erased at the same index to keep the two arrays parallel.
                // Going from the back means an erase moves only entries already looked at.
                source.m_Buffers[e].erase(source.m_Buffers[e].begin() + i);
                source.m_Masks[e].erase(source.m_Masks[e].begin() + i);
            }
    }
}

CommandBufferEventLists::~CommandBufferEventLists()
{
    RemoveAll();
    delete[] m_Buffers;
    delete[] m_Masks;
}

// Makes both arrays on the first call and returns true on later calls without allocating. False
// means there are no events at all, so nothing can be attached.
bool CommandBufferEventLists::EnsureArrays()
{
    if (m_Buffers != nullptr)
        return true;
    if (m_EventCount == 0)
        return false;
    m_Buffers = new dynamic_array<RenderingCommandBuffer*>[size_t(m_EventCount)];
    m_Masks = new dynamic_array<uint32_t>[size_t(m_EventCount)];
    return true;
}

// The event is not range-checked once the arrays exist; callers must pass 0 up to the event count
// minus 1.
const dynamic_array<RenderingCommandBuffer*>& CommandBufferEventLists::GetBuffers(int event) const
{
    return m_Buffers != nullptr ? m_Buffers[event] : NoEventBuffers();
}

const dynamic_array<uint32_t>& CommandBufferEventLists::GetMasks(int event) const
{
    return m_Masks != nullptr ? m_Masks[event] : NoEventMasks();
}

// Appends the buffer at the end of the event, taking a reference of its own besides the caller's.
// The same buffer may be added more than once; each entry has its own reference and mask, and each
// runs.
bool CommandBufferEventLists::AddCommandBuffer(int event, RenderingCommandBuffer* buffer, uint32_t mask)
{
    if (event < 0 || event >= m_EventCount || buffer == nullptr || !EnsureArrays())
        return false;
    buffer->AddRef();
    m_Buffers[event].push_back(buffer);
    m_Masks[event].push_back(mask);
    return true;
}

// Removes every entry of the buffer at this event, with one Release for each. Removing A from A,
// B, A erases index 2, then index 0, and leaves B with its own mask.
void CommandBufferEventLists::RemoveCommandBuffer(int event, RenderingCommandBuffer* buffer)
{
    if (event < 0 || event >= m_EventCount || m_Buffers == nullptr)
        return;
    for (size_t i = m_Buffers[event].size(); i-- > 0;)
        if (m_Buffers[event][i] == buffer)
        {
            m_Buffers[event].erase(m_Buffers[event].begin() + i);
            m_Masks[event].erase(m_Masks[event].begin() + i);
            // Released after the entry is gone, so the list never holds a pointer to a buffer that
            // this call has destroyed.
            buffer->Release();
        }
}

void CommandBufferEventLists::RemoveAll()
{
    for (int e = 0; e < m_EventCount; ++e)
        RemoveAllAtEvent(e);
}

// Gives back one reference per entry, so a buffer attached twice is released twice. The arrays for
// the other events remain.
void CommandBufferEventLists::RemoveAllAtEvent(int event)
{
    if (event < 0 || event >= m_EventCount || m_Buffers == nullptr)
        return;
    for (RenderingCommandBuffer* buffer : m_Buffers[event])
        buffer->Release();
    m_Buffers[event].clear_dealloc();
    m_Masks[event].clear_dealloc();
}

// Counts entries, not distinct buffers: one buffer attached at two events adds 2.
int CommandBufferEventLists::GetTotalCount() const
{
    if (m_Buffers == nullptr)
        return 0;
    int total = 0;
    for (int e = 0; e < m_EventCount; ++e)
        total += int(m_Buffers[e].size());
    return total;
}

// Runs the event's buffers in the order they were attached, each with flags 0 and no list of
// pairs. Temporaries are not released here; ReleaseTemporaries does that for all events.
void CommandBufferEventLists::ExecuteAtEvent(int event, uint32_t mask, GlobalShaderState& context,
                                             RenderNodeQueue* queue) const
{
    if (event < 0 || event >= m_EventCount || m_Buffers == nullptr)
        return;
    // A plug-in callback may detach buffers while one runs: the length is
    // read again for every entry, and the running buffer holds a reference.
    for (size_t i = 0; i < m_Buffers[event].size(); ++i)
    {
        // One shared bit is enough: an entry with mask 5 runs for mask 4 and is skipped for mask
        // 2. An entry with mask 0 never runs.
        if ((m_Masks[event][i] & mask) == 0)
            continue;
        RenderingCommandBuffer* buffer = m_Buffers[event][i];
        // If the callback detaches this buffer, the list's reference goes away while Execute is
        // still using it; this one keeps it alive until the call returns.
        buffer->AddRef();
        buffer->Execute(context, queue, 0, nullptr);
        buffer->Release();
    }
}

// Const because only the buffers change, not the lists. A buffer attached several times is visited
// each time, and the later visits find nothing left to release.
void CommandBufferEventLists::ReleaseTemporaries() const
{
    if (m_Buffers == nullptr)
        return;
    for (int e = 0; e < m_EventCount; ++e)
        for (RenderingCommandBuffer* buffer : m_Buffers[e])
            buffer->ReleaseTemporaries();
}
