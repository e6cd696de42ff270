// The serialized form of VertexData: "m_CurrentChannels" (int), "m_VertexCount"
// (unsigned int), "m_Channels" (a vector of ChannelInfo, aligned), and the
// buffer as "m_DataSize" typeless data. Readers rebuild a packed layout from
// the stored records (SetStoredLayout) and take the stored bytes; the
// tolerant reader keeps what the file lacks. Bytes are read as they are:
// readers of the other byte order call SwapEndianness afterwards.
#pragma once

#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/TransferFunctions/TransferTypelessData.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstring>

template<>
struct SerializeTraits<ChannelInfo>
{
    static const char* GetTypeString() { return "ChannelInfo"; }

    template<class TransferFunction>
    static void Transfer(ChannelInfo& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.stream, "stream");
        transfer.Transfer(data.offset, "offset");
        transfer.Transfer(data.format, "format");
        transfer.Transfer(data.dimension, "dimension");
    }
};

template<class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    int32_t currentChannels = static_cast<int32_t>(m_CurrentChannels);
    uint32_t vertexCount = m_VertexCount;
    transfer.Transfer(currentChannels, "m_CurrentChannels");
    transfer.Transfer(vertexCount, "m_VertexCount");

    dynamic_array<ChannelInfo> channels(kMemTempAlloc);
    channels.assign(m_Channels, m_Channels + kShaderChannelCount);
    transfer.Transfer(channels, "m_Channels", kAlignBytesFlag);

    // Readers replace the bytes: only writers copy the current ones out.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if constexpr (!TransferFunction::IsReading())
        if (m_Data != nullptr)
            bytes.assign(m_Data, m_Data + m_DataSize);
    TransferTypelessData(transfer, "m_DataSize", bytes);

    if constexpr (TransferFunction::IsReading())
    {
        SetStoredLayout(static_cast<uint32_t>(currentChannels), vertexCount, channels.data(), channels.size());
        if (AllocateStoredBytes(bytes.size()) && !bytes.empty())
            std::memcpy(m_Data, bytes.data(), bytes.size());
    }
}
