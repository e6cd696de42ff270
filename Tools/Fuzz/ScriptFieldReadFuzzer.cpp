// Fuzzes the streamed read of a script's serialized fields: the input is the
// stored data of a script class with primitives, strings, an enum, arrays and
// lists of values, strings, nested classes and structs, and object
// references, read into a fresh instance and written again. Whatever the
// bytes, the read ends without touching memory outside the input, gives no
// array or list more elements than the input has bytes, and the instance it
// leaves writes without failing.
#include "Tools/Fuzz/FuzzSupport.h"
#include "Tools/Fuzz/ScriptFieldFuzzClasses.h"

#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"

using ScriptFieldFuzz::Script_o;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzEnvironment();
    ScriptFieldFuzz::EnsureScripting();
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data, data + size);
    MemoryCacheReader source(bytes);

    auto* script = static_cast<Script_o*>(ScriptingObjectNew(Script_o::vo_Class()));
    DOROD_FUZZ_CHECK(script != nullptr);
    StreamedBinaryReader reader(0, kMemDefault);
    reader.GetCachedReader().InitRead(source, 0, size);
    TransferScriptFields(reader, script, Script_o::vo_Class(), nullptr);
    reader.GetCachedReader().End();

    ScriptFieldFuzz::CheckReadScript(script, size);
    return 0;
}
