// Fuzzes the reader of stored type trees and then reads an object through
// what it accepted, the way a serialized file does. The input is one byte of
// settings (bits 0-2 pick the file version from kVersions, bit 3 the
// opposite byte order), the stored tree, and after it the object's bytes.
//
// A tree that is refused must leave the tree and the cursor as they were. A
// tree that is accepted must be walkable, must store again (byte for byte in
// the blob form) and read back equal; the object is then read with the
// streamed reader when the tree equals the class's layout and with the
// tolerant reader otherwise. Nothing may crash, read outside the input or
// hang.
#include "Tools/Fuzz/FuzzSupport.h"

#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#include <cstring>

namespace
{
const uint32_t kVersions[8] = {2, 3, 9, 10, 11, 15, 17, 5};

struct FuzzEntry
{
    static const char* GetTypeString() { return "FuzzEntry"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(name);
        TRANSFER(weight);
        TRANSFER(flags);
    }
    core::string name;
    float weight = 0;
    dynamic_array<uint8_t> flags;
};

// A class with every kind of field a stored tree can describe: basic values
// of each size, alignment, a string, arrays of basic values and of
// structures, and a nested structure.
struct FuzzObject
{
    const TypeRecord* GetType() const { return &s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TRANSFER(m_Name);
        TRANSFER(m_Enabled);
        transfer.Align();
        TRANSFER(m_Script);
        TRANSFER(count);
        TRANSFER(big);
        TRANSFER(ratio);
        TRANSFER(values);
        TRANSFER(entries);
        TRANSFER(single);
        TRANSFER(small);
        transfer.Align();
    }
    core::string m_Name;
    uint8_t m_Enabled = 0;
    int64_t m_Script = 0;
    int32_t count = 0;
    uint64_t big = 0;
    double ratio = 0;
    dynamic_array<int32_t> values;
    dynamic_array<FuzzEntry> entries;
    FuzzEntry single;
    int16_t small = 0;
    static TypeRecord s_Record;
};
TypeRecord FuzzObject::s_Record;

TypeTree GenerateCurrent()
{
    FuzzObject::s_Record.className = "FuzzObject";
    FuzzObject object;
    TypeTree tree;
    TypeTreeGenerator generator(kGenerateTypeTreeForComparison, tree);
    generator.TransferRoot(object);
    return tree;
}

void CheckWalkable(const TypeTree& tree)
{
    size_t total = 0;
    for (size_t i = 0; i < tree.Nodes().size(); ++i)
    {
        TypeTreeIterator it(&tree, i);
        total += std::strlen(it.Name()) + std::strlen(it.Type());
        TypeTreeIterator parent = it.Parent();
        DOROD_FUZZ_CHECK(i == 0 ? parent.IsNull() : !parent.IsNull() && parent.GetNodeIndex() < i);
        TypeTreeIterator child = it.FirstChild();
        DOROD_FUZZ_CHECK(child.IsNull() || child.GetNodeIndex() == i + 1);
    }
    DOROD_FUZZ_CHECK(total <= 2 * (tree.Nodes().size() * 1094 + tree.StringBuffer().size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    if (size == 0)
        return 0;
    const uint32_t version = kVersions[data[0] & 7];
    const bool swap = (data[0] & 8) != 0;

    // Exactly the input's bytes, so that a read past them is a finding.
    dynamic_array<uint8_t> stored(kMemTypeTree);
    stored.assign(data + 1, data + size);
    const uint8_t* begin = stored.data();
    const uint8_t* end = begin + stored.size();

    static const TypeTree s_Current = GenerateCurrent();
    TypeTree tree;
    const uint8_t* cursor = begin;
    if (!tree.ReadStored(cursor, end, version, swap))
    {
        DOROD_FUZZ_CHECK(cursor == begin);
        DOROD_FUZZ_CHECK(tree.Nodes().size() == 1 && tree.StringBuffer().empty());
        return 0;
    }
    DOROD_FUZZ_CHECK(cursor > begin && cursor <= end);
    DOROD_FUZZ_CHECK(!tree.Nodes().empty() && tree.Nodes()[0].m_Level == 0);
    CheckWalkable(tree);

    dynamic_array<uint8_t> written(kMemTypeTree);
    DOROD_FUZZ_CHECK(tree.WriteStored(written, version, swap));
    if (IsTypeTreeBlobFormat(version))
    {
        DOROD_FUZZ_CHECK(written.size() == static_cast<size_t>(cursor - begin));
        DOROD_FUZZ_CHECK(std::memcmp(written.data(), begin, written.size()) == 0);
    }
    TypeTree reread;
    const uint8_t* again = written.data();
    DOROD_FUZZ_CHECK(reread.ReadStored(again, written.data() + written.size(), version, swap));
    DOROD_FUZZ_CHECK(again == written.data() + written.size());
    DOROD_FUZZ_CHECK(TypeTreesEqual(reread, tree) && TypeTreesEqual(tree, reread));

    // The object's bytes follow the tree.
    dynamic_array<uint8_t> objectBytes(kMemTypeTree);
    objectBytes.assign(cursor, end);
    MemoryCacheReader source(objectBytes);
    FuzzObject object;
    int32_t state = kTypeTreeNotCompared;
    bool streamed = ResolveTypeTreeState(state, &tree, [](TypeTree& current) { current = GenerateCurrent(); });
    DOROD_FUZZ_CHECK(streamed == TypeTreesEqual(tree, s_Current));
    if (streamed && !swap)
    {
        StreamedBinaryReader reader(kReadWriteFromSerializedFile, kMemDefault);
        reader.GetCachedReader().InitRead(source, 0, objectBytes.size());
        object.Transfer(reader);
        reader.GetCachedReader().End();
    }
    else
    {
        SafeBinaryReader reader(kReadWriteFromSerializedFile | (swap ? static_cast<uint32_t>(kSwapEndianess) : 0u), kMemDefault);
        reader.Init(tree, source, 0, objectBytes.size());
        reader.TransferRoot(object);
        reader.End();
    }

    int32_t fileIndex = 0;
    int64_t pathID = 0;
    tree.ReadOldScriptReference(source, 0, objectBytes.size(), swap, fileIndex, pathID);
    return 0;
}
