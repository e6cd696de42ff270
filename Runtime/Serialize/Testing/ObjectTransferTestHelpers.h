// Helpers of the tests that store whole objects: write an object through its
// virtual transfer, read it back with the streamed or the tolerant reader,
// and generate its type tree.
#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#include <vector>

// Lets the structure helpers transfer an object through its virtual transfer.
struct ObjectTransferAdapter
{
    Object& object;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        object.VirtualRedirectTransfer(transfer);
    }
};

inline std::vector<uint8_t> WriteObjectStreamed(Object& object)
{
    ObjectTransferAdapter adapter{object};
    return WriteStreamed(adapter);
}

inline void ReadObjectStreamed(Object& object, const std::vector<uint8_t>& data)
{
    ObjectTransferAdapter adapter{object};
    ReadStreamed(adapter, data);
}

inline void ReadObjectTolerantly(Object& object, const TypeTree& tree, const std::vector<uint8_t>& data)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data.data(), data.data() + data.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    object.VirtualRedirectTransfer(reader);
    reader.End();
}

inline TypeTree ObjectTypeTree(Object& shape)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    shape.VirtualRedirectTransfer(generator);
    return tree;
}
