// Reading a structure the way a file of an older layout is read: written with
// its own type tree, then read into another structure through the tolerant
// reader.
#pragma once

#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#include <vector>

// Both are roots of a transfer (GetType and Transfer).
template<class Stored, class Target>
void ReadTolerantlyFromOwnTree(Stored& stored, Target& target)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);
    const std::vector<uint8_t> data = WriteStreamed(stored);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data.data(), data.data() + data.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    reader.TransferRoot(target);
    reader.End();
}
