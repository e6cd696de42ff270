#include "Runtime/Shaders/SerializedShaderState.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

namespace
{
// A property id stored as its name: "<noninit>" for -1. The readers intern
// what they find; a stored field that is absent keeps the id. A read
// overwrites the text, so the id's name is only looked up for writing, and
// "<noninit>" is told apart without interning it.
template<class TransferFunction>
[[gnu::noinline]] void TransferPropertyNameText(TransferFunction& transfer, int32_t& id, const char* fieldName);

template<class TransferFunction>
inline void TransferPropertyName(TransferFunction& transfer, int32_t& id, const char* fieldName)
{
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryReader>)
    {
        // Most stored names are "<noninit>": its length and bytes as they
        // are stored, passed over in line without making the string.
        // At a multiple of 4 with the writer's zero padding, the padding is
        // passed over with it.
        static constexpr unsigned char kStoredNoninit[] = {9,   0,   0,   0,   '<', 'n', 'o', 'n',
                                                           'i', 'n', 'i', 't', '>', 0,   0,   0};
        CachedReader& cursor = transfer.GetCachedReader();
        if ((cursor.GetAbsolutePosition() & 3) == 0 && cursor.SkipIfNext(kStoredNoninit, sizeof(kStoredNoninit)))
        {
            id = -1;
            return;
        }
        if (cursor.SkipIfNext(kStoredNoninit, 13))
        {
            transfer.Align();
            id = -1;
            return;
        }
    }
    TransferPropertyNameText(transfer, id, fieldName);
}

// Any other name, and the writers.
template<class TransferFunction>
void TransferPropertyNameText(TransferFunction& transfer, int32_t& id, const char* fieldName)
{
    if constexpr (TransferFunction::IsReading())
    {
        core::string name(kMemString);
        transfer.Transfer(name, fieldName);
        bool read = true;
        if constexpr (TransferFunction::IsSafeBinaryRead())
            read = transfer.DidReadLastProperty();
        if (read)
        {
            // The name FastPropertyName gives id -1, compared in line.
            static constexpr char kNoninit[] = "<noninit>";
            if (name.size() == sizeof(kNoninit) - 1 && std::memcmp(name.c_str(), kNoninit, sizeof(kNoninit) - 1) == 0)
            {
                id = -1;
                return;
            }
            FastPropertyName property;
            property.Init(name.c_str());
            id = property.index;
        }
    }
    else
    {
        core::string name(FastPropertyName::GetName(id), kMemString);
        transfer.Transfer(name, fieldName);
    }
}

// A tag map of a few entries as the streamed reader finds it, read by the
// same steps as the general read of its name map (the count, each name and
// value a string read and padded, a read past the data leaving the tags as
// they were) but into one text buffer rather than a map node and two
// strings an entry: a stored name met again keeps its first value, and the
// tags are set in name order, as from the map. False, with the cursor back
// at the count, for a map too large for the buffers or a count beyond the
// data: the general read then takes it (and reports the count).
bool ReadFewStreamedTags(StreamedBinaryReader& transfer, std::map<ShaderTagID, ShaderTagID>& tags)
{
    constexpr uint32_t kMaxEntries = 32;
    constexpr size_t kLocalText = 1024;
    CachedReader& cursor = transfer.GetCachedReader();
    const uint64_t countPosition = cursor.GetAbsolutePosition();
    uint32_t count = 0;
    cursor.Read(count);
    if (count == 0)
        return true;
    if (count > kMaxEntries || count > cursor.GetRemainingBytes())
    {
        cursor.SetAbsolutePosition(countPosition);
        return false;
    }
    struct Entry
    {
        std::string_view name;
        uint32_t valueAt;
    };
    Entry entries[kMaxEntries];
    char localText[kLocalText];
    std::vector<char> heapText;
    char* text = localText;
    size_t capacity = kLocalText;
    size_t used = 0;
    // Offsets, not views, until every text is in: the buffer may move.
    uint32_t nameAt[kMaxEntries];
    uint32_t nameLength[kMaxEntries];
    core::string scratch(kMemString);
    auto keep = [&](const core::string& read) -> uint32_t {
        const size_t need = used + read.size() + 1;
        if (need > capacity)
        {
            capacity = std::max(need, capacity * 2);
            std::vector<char> grown(capacity);
            std::memcpy(grown.data(), text, used);
            heapText.swap(grown);
            text = heapText.data();
        }
        const uint32_t at = uint32_t(used);
        std::memcpy(text + used, read.c_str(), read.size() + 1);
        used += read.size() + 1;
        return at;
    };
    for (uint32_t i = 0; i < count; ++i)
    {
        transfer.Transfer(scratch, "tag");
        nameLength[i] = uint32_t(scratch.size());
        nameAt[i] = keep(scratch);
        transfer.Transfer(scratch, "tag");
        entries[i].valueAt = keep(scratch);
        if (cursor.HasOutOfBoundsError())
            return true;
    }
    for (uint32_t i = 0; i < count; ++i)
        entries[i].name = std::string_view(text + nameAt[i], nameLength[i]);
    // Name order, the first of equal names ahead (an insertion sort: a few
    // entries, and stable without the buffer a stable_sort takes).
    for (uint32_t i = 1; i < count; ++i)
    {
        const Entry entry = entries[i];
        uint32_t at = i;
        for (; at > 0 && entry.name < entries[at - 1].name; --at)
            entries[at] = entries[at - 1];
        entries[at] = entry;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        if (i > 0 && entries[i].name == entries[i - 1].name)
            continue;
        tags[GetShaderTagID(entries[i].name.data())] = GetShaderTagID(text + entries[i].valueAt);
    }
    return true;
}

const char* const kRenderTargetBlendNames[SerializedShaderState::kRenderTargetCount] = {
    "rtBlend0", "rtBlend1", "rtBlend2", "rtBlend3", "rtBlend4", "rtBlend5", "rtBlend6", "rtBlend7"};
} // namespace

template<class TransferFunction>
void SerializedTagMap::Transfer(TransferFunction& transfer)
{
    typedef std::map<core::string, core::string> NameMap;
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else if constexpr (TransferFunction::IsReading())
    {
        if constexpr (std::is_same_v<TransferFunction, StreamedBinaryReader>)
        {
            if (ReadFewStreamedTags(transfer, tags))
                return;
        }
        NameMap names;
        transfer.Transfer(names, "tags");
        if constexpr (TransferFunction::IsSafeBinaryRead())
        {
            if (!transfer.DidReadLastProperty())
                return;
        }
        for (const auto& pair : names)
            tags[GetShaderTagID(pair.first)] = GetShaderTagID(pair.second);
    }
    else
    {
        // The names decide the stored order, whatever the ids are.
        NameMap names;
        if constexpr (TransferFunction::IsWriting())
        {
            for (const auto& pair : tags)
                names.emplace(GetShaderTagName(pair.first), GetShaderTagName(pair.second));
        }
        transfer.Transfer(names, "tags");
    }
}
DOROD_INSTANTIATE_SHADER_RECORD(SerializedTagMap)

template<class TransferFunction>
void SerializedShaderFloatValue::Transfer(TransferFunction& transfer)
{
    TRANSFER(val);
    TransferPropertyName(transfer, name, "name");
}
DOROD_INSTANTIATE_SHADER_RECORD(SerializedShaderFloatValue)

template<class TransferFunction>
void SerializedShaderVectorValue::Transfer(TransferFunction& transfer)
{
    TRANSFER(x);
    TRANSFER(y);
    TRANSFER(z);
    TRANSFER(w);
    TransferPropertyName(transfer, name, "name");
}
DOROD_INSTANTIATE_SHADER_RECORD(SerializedShaderVectorValue)

template<class TransferFunction>
void SerializedShaderRTBlendState::Transfer(TransferFunction& transfer)
{
    TRANSFER(srcBlend);
    TRANSFER(destBlend);
    TRANSFER(srcBlendAlpha);
    TRANSFER(destBlendAlpha);
    TRANSFER(blendOp);
    TRANSFER(blendOpAlpha);
    TRANSFER(colMask);
}
DOROD_INSTANTIATE_SHADER_RECORD(SerializedShaderRTBlendState)

template<class TransferFunction>
void SerializedStencilOp::Transfer(TransferFunction& transfer)
{
    TRANSFER(pass);
    TRANSFER(fail);
    TRANSFER(zFail);
    TRANSFER(comp);
}
DOROD_INSTANTIATE_SHADER_RECORD(SerializedStencilOp)

template<class TransferFunction>
void SerializedShaderState::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TRANSFER(m_Name);
    for (int i = 0; i < kRenderTargetCount; ++i)
        transfer.Transfer(rtBlend[i], kRenderTargetBlendNames[i]);
    transfer.Transfer(rtSeparateBlend, "rtSeparateBlend", kAlignBytesFlag);
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // The older layout kept one blend state directly under the state.
        if (transfer.IsVersion(1))
        {
            SerializedShaderRTBlendState& blend = rtBlend[0];
            transfer.Transfer(blend.srcBlend, "srcBlend");
            transfer.Transfer(blend.destBlend, "destBlend");
            transfer.Transfer(blend.srcBlendAlpha, "srcBlendAlpha");
            transfer.Transfer(blend.destBlendAlpha, "destBlendAlpha");
            transfer.Transfer(blend.blendOp, "blendOp");
            transfer.Transfer(blend.blendOpAlpha, "blendOpAlpha");
            transfer.Transfer(blend.colMask, "colMask");
            rtSeparateBlend = false;
        }
    }
    TRANSFER(zClip);
    TRANSFER(zTest);
    TRANSFER(zWrite);
    TRANSFER(culling);
    TRANSFER(offsetFactor);
    TRANSFER(offsetUnits);
    TRANSFER(alphaToMask);
    TRANSFER(stencilOp);
    TRANSFER(stencilOpFront);
    TRANSFER(stencilOpBack);
    TRANSFER(stencilReadMask);
    TRANSFER(stencilWriteMask);
    TRANSFER(stencilRef);
    TRANSFER(fogStart);
    TRANSFER(fogEnd);
    TRANSFER(fogDensity);
    TRANSFER(fogColor);
    TRANSFER(fogMode);
    TRANSFER(gpuProgramID);
    TRANSFER(m_Tags);
    TRANSFER(m_LOD);
    transfer.Transfer(lighting, "lighting", kAlignBytesFlag);
}
DOROD_INSTANTIATE_SHADER_RECORD(SerializedShaderState)
