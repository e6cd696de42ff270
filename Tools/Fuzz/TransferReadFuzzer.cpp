// Fuzzes the two readers of object data: the input is the stored data of a
// class with every shared field kind and container, read by the streamed
// reader and, through the class's generated type tree, by the tolerant
// reader in stored order and in reverse order with conversions. Whatever the
// bytes, both end without touching memory outside the input and hold no
// more elements than the input has bytes; the vertex data's streams lie
// inside its buffer.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Graphics/VertexDataTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/TransferFunctions/TransferGUIDAndHash128.h"
#include "Runtime/Serialize/TransferFunctions/TransferTypelessData.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#include <algorithm>
#include <cstring>

namespace
{
TypeRecord s_Record;

template<bool kReversed, class Number>
struct Fields
{
    const TypeRecord* GetType() const { return &s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (!kReversed)
        {
            transfer.Transfer(flag, "flag");
            transfer.Transfer(number, "number");
            transfer.Transfer(name, "name");
            TransferTypelessData(transfer, "blob", blob);
            transfer.Transfer(table, "table");
            transfer.Transfer(ids, "ids");
            transfer.Transfer(nested, "nested");
            transfer.Transfer(guid, "guid");
            transfer.Transfer(hash, "hash");
            transfer.Transfer(stream, "stream");
            transfer.Transfer(vertices, "vertices");
        }
        else
        {
            transfer.Transfer(vertices, "vertices");
            transfer.Transfer(stream, "stream");
            transfer.Transfer(hash, "hash");
            transfer.Transfer(guid, "guid");
            transfer.Transfer(nested, "nested");
            transfer.Transfer(ids, "ids");
            transfer.Transfer(table, "table");
            TransferTypelessData(transfer, "blob", blob);
            transfer.Transfer(name, "name");
            transfer.Transfer(number, "number");
            transfer.Transfer(flag, "flag");
        }
    }
    bool flag = false;
    Number number = 0;
    core::string name;
    dynamic_array<uint8_t> blob;
    std::map<core::string, Number> table;
    std::set<Number> ids;
    std::vector<std::vector<core::string>> nested;
    GUID guid;
    Hash128 hash;
    StreamingInfo stream;
    VertexData vertices;

    // The largest container: each count is checked against the bytes left
    // where it is read, so none exceeds the input (a read past the end
    // yields a count of 0 and consumes nothing).
    size_t LargestContainer() const
    {
        size_t largest = std::max({name.size(), blob.size(), table.size(), ids.size(), nested.size(),
                                   stream.path.size()});
        for (const auto& inner : nested)
            largest = std::max(largest, inner.size());
        return largest;
    }

    // Every stream of the vertex data lies inside its buffer.
    bool VerticesInsideBuffer() const
    {
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            const StreamInfo& info = vertices.GetStream(s);
            if (info.channelMask != 0 &&
                info.offset + uint64_t(info.stride) * vertices.GetVertexCount() > vertices.GetDataSize())
                return false;
        }
        return vertices.GetDataSize() <= size_t(1) << 32 && (vertices.GetDataSize() == 0 || vertices.GetDataPtr() != nullptr);
    }
};

const TypeTree& GetTree()
{
    static TypeTree* tree = [] {
        s_Record.className = "Fields";
        TypeTree* result = new TypeTree();
        Fields<false, int32_t> shape;
        TypeTreeGenerator generator(0, *result);
        generator.TransferRoot(shape);
        return result;
    }();
    return *tree;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data, data + size);
    MemoryCacheReader source(bytes);

    {
        Fields<false, int32_t> object;
        StreamedBinaryReader reader(0, kMemDefault);
        reader.GetCachedReader().InitRead(source, 0, size);
        object.Transfer(reader);
        reader.GetCachedReader().End();
        DOROD_FUZZ_CHECK(object.LargestContainer() <= size);
        DOROD_FUZZ_CHECK(object.VerticesInsideBuffer());
    }
    for (uint32_t flags : {0u, static_cast<uint32_t>(kSwapEndianess)})
    {
        Fields<false, int32_t> inOrder;
        SafeBinaryReader reader(flags, kMemDefault);
        reader.Init(GetTree(), source, 0, size);
        reader.TransferRoot(inOrder);
        reader.End();
        DOROD_FUZZ_CHECK(inOrder.LargestContainer() <= size);
        DOROD_FUZZ_CHECK(inOrder.VerticesInsideBuffer());

        Fields<true, int64_t> converted;
        SafeBinaryReader other(flags, kMemDefault);
        other.Init(GetTree(), source, 0, size);
        other.TransferRoot(converted);
        other.End();
        DOROD_FUZZ_CHECK(converted.LargestContainer() <= size);
        DOROD_FUZZ_CHECK(converted.VerticesInsideBuffer());
    }
    return 0;
}
