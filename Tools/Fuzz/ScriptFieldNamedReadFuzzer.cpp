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

namespace
{
using ScriptFieldFuzz::Script_o;

// The class's current tree under a "Base" root, generated once.
const TypeTree& ScriptTree()
{
    static TypeTree* s_Tree = [] {
        auto* tree = new TypeTree();
        TypeTreeGenerator generator(0, *tree);
        generator.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
        FieldTransferCommandList list;
        BuildFieldTransferCommandsForClass(Script_o::vo_Class(), kTypeTreeTransferKind, list);
        RunFieldTransferCommandList(list, &generator, nullptr, Script_o::vo_Class());
        generator.EndTransfer();
        return tree;
    }();
    return *s_Tree;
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
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data + 1, data + size);
    const size_t stored = size - 1;
    MemoryCacheReader source(bytes);

    auto* script = static_cast<Script_o*>(ScriptingObjectNew(Script_o::vo_Class()));
    DOROD_FUZZ_CHECK(script != nullptr);
    if (tolerant)
    {
        SafeBinaryReader reader(0, kMemDefault);
        reader.Init(ScriptTree(), source, 0, stored);
        if (reader.BeginTransfer("Base", "MonoBehaviour", nullptr, true) != 0)
        {
            TransferScriptFields(reader, script, Script_o::vo_Class(), nullptr);
            reader.EndTransfer();
        }
        reader.End();
    }
    else
    {
        FieldTransferCommandList list;
        BuildFieldTransferCommandsForClass(Script_o::vo_Class(), kByteSwappedReadTransferKind, list);
        StreamedBinaryReader reader(0, kMemDefault);
        reader.GetCachedReader().InitRead(source, 0, stored);
        RunFieldTransferCommandList(list, &reader, script, Script_o::vo_Class());
        reader.GetCachedReader().End();
    }

    ScriptFieldFuzz::CheckReadScript(script, stored);
    return 0;
}
