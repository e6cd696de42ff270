// Fuzzes the byte-swapped and the tolerant reads of a script's serialized
// fields: the first input byte chooses the reader, the rest is the stored
// data of a script class with primitives, strings, an enum, arrays and lists
// of values, strings, nested classes and structs, and object references
// (read through the class's generated type tree by the tolerant reader).
// Whatever the bytes, the read ends without touching memory outside the
// input, gives no array or list more elements than the input has bytes,
// and the instance it leaves writes without failing.
#include "Tools/Fuzz/FuzzSupport.h"
#include "Tools/Fuzz/ScriptFieldFuzzClasses.h"

#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/FieldTransferAccess.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"
#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#include <vector>

namespace
{
using ScriptFieldFuzz::Script_o;

// A class's current tree under a "Base" root.
TypeTree* NewScriptTree(vo::ClassInfo* klass)
{
    auto* tree = new TypeTree();
    TypeTreeGenerator generator(0, *tree);
    generator.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
    FieldTransferCommandList list;
    BuildFieldTransferCommandsForClass(klass, kTypeTreeTransferKind, list);
    RunFieldTransferCommandList(list, &generator, nullptr, klass);
    generator.EndTransfer();
    return tree;
}

// The tree of the fuzz script (index 0) or of skeleton class index - 1,
// generated once each.
const TypeTree& ScriptTree(size_t index)
{
    static std::vector<TypeTree*> s_Trees(1 + ScriptFieldFuzz::SkeletonScriptClassCount(), nullptr);
    if (s_Trees[index] == nullptr)
        s_Trees[index] =
            NewScriptTree(index == 0 ? Script_o::vo_Class() : ScriptFieldFuzz::SkeletonScriptClass(index - 1));
    return *s_Trees[index];
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    ScriptFieldFuzz::EnsureScripting();
    if (size == 0)
        return 0;
    // The first byte chooses the reader: even, the byte-swapped read of the
    // rest; odd, the tolerant read of the rest through the class's tree.
    const bool tolerant = (data[0] & 1) != 0;
    const size_t classIndex = size_t(data[0] >> 1) % (1 + ScriptFieldFuzz::SkeletonScriptClassCount());
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data + 1, data + size);
    const size_t stored = size - 1;
    MemoryCacheReader source(bytes);

    vo::ClassInfo* klass =
        classIndex == 0 ? Script_o::vo_Class() : ScriptFieldFuzz::SkeletonScriptClass(classIndex - 1);
    ScriptingObjectPtr instance =
        classIndex == 0 ? ScriptingObjectNew(klass) : ScriptingObjectNewAndConstruct(klass);
    DOROD_FUZZ_CHECK(instance != nullptr);
    if (tolerant)
    {
        SafeBinaryReader reader(0, kMemDefault);
        reader.Init(ScriptTree(classIndex), source, 0, stored);
        if (reader.BeginTransfer("Base", "MonoBehaviour", nullptr, true) != 0)
        {
            TransferScriptFields(reader, instance, klass, nullptr);
            reader.EndTransfer();
        }
        reader.End();
    }
    else
    {
        FieldTransferCommandList list;
        BuildFieldTransferCommandsForClass(klass, kByteSwappedReadTransferKind, list);
        StreamedBinaryReader reader(0, kMemDefault);
        reader.GetCachedReader().InitRead(source, 0, stored);
        RunFieldTransferCommandList(list, &reader, instance, klass);
        reader.GetCachedReader().End();
    }

    if (classIndex == 0)
        ScriptFieldFuzz::CheckReadScript(static_cast<Script_o*>(instance), stored);
    else
        ScriptFieldFuzz::CheckWritesAgain(instance, klass);
    return 0;
}
