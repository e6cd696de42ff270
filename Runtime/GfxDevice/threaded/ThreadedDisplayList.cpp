/*
 * Keeps a copy of recorded device commands and rewrites the shader values inside it for a replay.
 * ComputeValues walks the patches kind by kind and appends their current values to a byte stream;
 * ApplyValues walks the same patches in the same order and copies such a stream into the recorded
 * bytes. The stream holds no offsets or names, so the two agree only through that order and the
 * size of each patch, and a change to one walk must be made in the other. Call hands the list and
 * the sheet to the current device client.
 */
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TransformState.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>

// Indexed by the kind enum, so the order must follow it. A texture value is the three 32-bit words
// that ComputeTexturePatch writes, a buffer value one 32-bit integer; a patch of three vectors
// takes 3 * 16 = 48 bytes.
const uint32_t ThreadedDisplayList::kValueSizes[kKindCount] = {4, 16, 64, 12, 4};

namespace
{
void CopyPatches(dynamic_array<DisplayListPatch>& to, const dynamic_array<DisplayListPatch>& from)
{
    to.assign(from.begin(), from.end());
}

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// n values of a float, vector or matrix patch: from the built-in table, or
// as many as the sheet's property by that name holds; the rest zeros (for
// matrices, the identity). The name decides, not the recorded offset: the
// sheet of a call may lay its values out differently from the recording's.
void ComputeValuePatch(int kind, const DisplayListPatch& patch, const ShaderPropertySheet* sheet,
                       const BuiltinShaderValues& builtins, uint8_t* out)
{
    const uint32_t size = ThreadedDisplayList::kValueSizes[kind];
    const uint32_t n = patch.declaredCount;
    // Counts the leading values that found a source. A path that finds nothing leaves it at 0, and
    // the loop at the end fills the whole patch.
    uint32_t written = 0;
    const FastPropertyName name(patch.nameId);
    if (name.IsBuiltin())
    {
        // A negative index turns into a huge unsigned one here and fails the test against
        // tableCount.
        const uint32_t index = uint32_t(name.BuiltinIndex());
        const uint8_t* table = nullptr;
        uint32_t tableCount = 0;
        // The name's type must match the patch kind. A built-in matrix name in a vector patch, or
        // a built-in name in a float patch, leaves table null and the patch gets the fill values.
        if (name.IsBuiltinVector() && kind == ThreadedDisplayList::kVectors)
        {
            table = reinterpret_cast<const uint8_t*>(builtins.vectors);
            tableCount = kBuiltinShaderVectorCount;
        }
        else if (name.IsBuiltinMatrix() && kind == ThreadedDisplayList::kMatrices)
        {
            table = reinterpret_cast<const uint8_t*>(builtins.matrices);
            tableCount = kBuiltinShaderMatrixCount;
        }
        if (table != nullptr && index < tableCount)
        {
            // Cuts a run that would leave the table: four values asked for from two places before
            // its end copy two, and the loop below fills the other two.
            written = std::min(n, tableCount - index);
            std::memcpy(out, table + size_t(index) * size, size_t(written) * size);
        }
    }
    else if (sheet != nullptr && patch.nameId != -1)
    {
        // Indexed by kind, so this function takes only the three kinds before kTextures.
        static const ShaderPropertyType kTypes[3] = {kShaderPropFloat, kShaderPropVector, kShaderPropMatrix};
        const int index = sheet->FindPropertyIndex(patch.nameId, kTypes[kind]);
        if (index >= 0)
        {
            // A negative count must become 0 before the cast; as an unsigned number it would be
            // huge and the minimum would pick n.
            written = std::min(n, uint32_t(std::max(sheet->GetElementCount(index), 0)));
            std::memcpy(out, sheet->GetValueData(index), size_t(written) * size);
        }
    }
    for (uint32_t i = written; i < n; ++i)
    {
        if (kind == ThreadedDisplayList::kMatrices)
            std::memcpy(out + size_t(i) * size, kIdentity, size);
        else
            std::memset(out + size_t(i) * size, 0, size);
    }
}

void ComputeTexturePatch(const DisplayListPatch& patch, const ShaderPropertySheet* sheet,
                         const BuiltinShaderValues& builtins, uint8_t* out)
{
    // All three words stay zero when the name has no texture.
    uint32_t binding[3] = {0, 0, 0};
    const FastPropertyName name(patch.nameId);
    bool found = false;
    TextureID id;
    int dimension = 0;
    if (name.IsBuiltinTexture())
    {
        const uint32_t index = uint32_t(name.BuiltinIndex());
        if (index < uint32_t(kBuiltinShaderTextureCount))
        {
            id = TextureID(uint32_t(builtins.textures[index].words[0]));
            dimension = builtins.textures[index].words[1];
            found = true;
        }
    }
    else if (sheet != nullptr && patch.nameId != -1)
    {
        ShaderTextureValue value;
        if (sheet->FindTexture(patch.nameId, value))
        {
            id = value.textureID;
            dimension = value.dimension;
            found = true;
        }
    }
    if (found)
    {
        // A texture that was found but holds no valid id gets the default one for its dimension,
        // unlike a name that was not found.
        if (!id.IsValid())
            id = GetDefaultTextureID(dimension);
        // The sampler word carries the sampler index alone, as the live
        // value stream does.
        binding[0] = uint32_t(patch.word);
        binding[1] = patch.word16;
        binding[2] = id.m_ID;
    }
    std::memcpy(out, binding, sizeof(binding));
}
} // namespace

ThreadedDisplayList::ThreadedDisplayList(MemLabel label, const void* data, size_t size,
                                         const GpuProgramPatchLists& patches)
    : ThreadSharedObject<ThreadedDisplayList>(label), m_Data(label)
{
    // The bytes are overwritten at once, so they are not cleared first. With size 0 the copy is
    // skipped and data may be null.
    m_Data.resize_uninitialized(size);
    if (size != 0)
        std::memcpy(m_Data.data(), data, size);
    CopyPatches(m_Patches.floats, patches.floats);
    CopyPatches(m_Patches.vectors, patches.vectors);
    CopyPatches(m_Patches.matrices, patches.matrices);
    CopyPatches(m_Patches.textures, patches.textures);
    CopyPatches(m_Patches.buffers, patches.buffers);
    m_Patches.floatValueCount = patches.floatValueCount;
    m_Patches.vectorValueCount = patches.vectorValueCount;
    m_Patches.matrixValueCount = patches.matrixValueCount;
    m_Patches.texturePatchCount = patches.texturePatchCount;
    m_Patches.bufferPatchCount = patches.bufferPatchCount;
}

// The array must list the kinds in enum order. kind is not checked and must lie in 0 to kKindCount
// - 1.
const dynamic_array<DisplayListPatch>& ThreadedDisplayList::Patches(int kind) const
{
    const dynamic_array<DisplayListPatch>* lists[kKindCount] = {&m_Patches.floats, &m_Patches.vectors,
                                                                &m_Patches.matrices, &m_Patches.textures,
                                                                &m_Patches.buffers};
    return *lists[kind];
}

// A patch of three vectors and one of two count as 5 vectors but as two list entries. The stored
// totals describe the stream of ComputeValues only while they equal the sum of declaredCount over
// their lists.
void ThreadedDisplayList::GetValueCounts(uint32_t counts[kKindCount]) const
{
    counts[kFloats] = uint32_t(m_Patches.floatValueCount);
    counts[kVectors] = uint32_t(m_Patches.vectorValueCount);
    counts[kMatrices] = uint32_t(m_Patches.matrixValueCount);
    counts[kTextures] = uint32_t(m_Patches.textures.size());
    counts[kBuffers] = uint32_t(m_Patches.buffers.size());
}

bool ThreadedDisplayList::HasPatches() const
{
    for (int kind = 0; kind < kKindCount; ++kind)
        if (!Patches(kind).empty())
            return true;
    return false;
}

void ThreadedDisplayList::ComputeValues(const ShaderPropertySheet* sheet, const BuiltinShaderValues& builtins,
                                        dynamic_array<uint8_t>& out) const
{
    for (int kind = 0; kind < kKindCount; ++kind)
    {
        for (const DisplayListPatch& patch : Patches(kind))
        {
            const uint32_t count = kind < kTextures ? patch.declaredCount : 1;
            const size_t at = out.size();
            out.resize_uninitialized(at + size_t(count) * kValueSizes[kind]);
            // Taken after the resize, because growing the array can move its storage.
            uint8_t* slot = out.data() + at;
            if (kind < kTextures)
                ComputeValuePatch(kind, patch, sheet, builtins, slot);
            else if (kind == kTextures)
                ComputeTexturePatch(patch, sheet, builtins, slot);
            else
            {
                // Zero is what gets written when there is no sheet or the patch has no name.
                int32_t buffer = 0;
                if (sheet != nullptr && patch.nameId != -1)
                    sheet->FindBuffer(patch.nameId, buffer);
                std::memcpy(slot, &buffer, 4);
            }
        }
    }
}

void ThreadedDisplayList::ApplyValues(const uint8_t* const blocks[kKindCount])
{
    for (int kind = 0; kind < kKindCount; ++kind)
    {
        const uint8_t* in = blocks[kind];
        if (in == nullptr)
            continue;
        for (const DisplayListPatch& patch : Patches(kind))
        {
            // The test below subtracts instead of adding, so a large position cannot wrap. In 100
            // bytes of data, a 16-byte vector at position 96 has 4 bytes left and is skipped; in
            // still moves on, so the next patch reads its own value.
            const size_t bytes = size_t(kind < kTextures ? patch.declaredCount : 1) * kValueSizes[kind];
            // The recording placed every patch inside its own bytes.
            if (patch.position <= m_Data.size() && bytes <= m_Data.size() - patch.position)
                std::memcpy(m_Data.data() + patch.position, in, bytes);
            in += bytes;
        }
    }
}

void ThreadedDisplayList::Call(const ShaderPropertySheet* sheet)
{
    // The pointer cast gives null for another device type and also when there is no device at all.
    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(GetGfxDevice());
    if (client == nullptr)
    {
        LogString("A display list was called on a device that did not record it; the call is dropped", __FILE__,
                  __LINE__, kLogModeError);
        return;
    }
    client->CallDisplayList(*this, sheet);
}
