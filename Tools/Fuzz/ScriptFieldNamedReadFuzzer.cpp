// Fuzzes the byte-swapped and the tolerant reads of a script's serialized
// fields: the first input byte chooses the reader, the rest is the stored
// data of a script class with primitives, strings, an enum, arrays and lists
// of values, strings, nested classes and structs, and object references
// (read through the class's generated type tree by the tolerant reader).
// Whatever the bytes, the read ends without touching memory outside the
// input, gives no array or list more elements than the input has bytes,
// and the instance it leaves writes without failing.
#include "Tools/Fuzz/FuzzSupport.h"
#include "Tools/Fuzz/ScriptingFuzzSupport.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/Serialization/FieldTransferAccess.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"
#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"

#include <cstdlib>
#include <cstring>

namespace
{
using DorodEngine::Component_o;
using DorodEngine::MonoBehaviour_o;

constexpr const char* kAssembly = "ScriptFieldNamedFuzz.dll";
constexpr uint32_t kSerializable = vo::kClassPublic | vo::kClassSerializable;

#define ITEM_FIELDS(FIELD, STATIC)                    \
    FIELD(int32_t, number, vo::kFieldPublic)          \
    FIELD(vo::Vo2ZozString*, label, vo::kFieldPublic) \
    FIELD(Component_o*, link, vo::kFieldPublic)
struct Item_o : vo::Vo2ZozObject
{
    VO_FIELDS(ITEM_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Item_o, vo::NoStatics, kAssembly, "NamedFuzz", "Item", vo::ObjectParent, kSerializable, ITEM_FIELDS,
                VO_NO_METHODS, nullptr)

#define POINT_FIELDS(FIELD, STATIC)        \
    FIELD(float, weight, vo::kFieldPublic) \
    FIELD(int16_t, tag, vo::kFieldPublic)  \
    FIELD(Component_o*, link, vo::kFieldPublic)
struct Point_v
{
    VO_FIELDS(POINT_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Point_v, vo::NoStatics, kAssembly, "NamedFuzz", "Point", vo::ValueTypeParent,
                kSerializable | vo::kClassSealed, POINT_FIELDS, VO_NO_METHODS, nullptr)

#define STATE_FIELDS(FIELD, STATIC) FIELD(int16_t, value__, vo::kFieldPublic)
struct State_v
{
    VO_FIELDS(STATE_FIELDS)
    VO_CLASS();
};
void State_Hook(vo::ClassInfo* k)
{
    vo::SetEnumUnderlyingType(k, vo::corlib::Int16());
}
VO_DEFINE_CLASS(State_v, vo::NoStatics, kAssembly, "NamedFuzz", "State", vo::EnumParent, vo::kClassPublic | vo::kClassSealed,
                STATE_FIELDS, VO_NO_METHODS, &State_Hook)

#define SCRIPT_FIELDS(FIELD, STATIC)                               \
    FIELD(int32_t, a, vo::kFieldPublic)                            \
    FIELD(bool, b, vo::kFieldPublic)                               \
    FIELD(vo::Vo2ZozString*, s, vo::kFieldPublic)                  \
    FIELD(int16_t, h, vo::kFieldPublic)                            \
    FIELD(double, d, vo::kFieldPublic)                             \
    FIELD(vo::Array<int32_t>*, ints, vo::kFieldPublic)             \
    FIELD(vo::Array<vo::Vo2ZozString*>*, texts, vo::kFieldPublic)  \
    FIELD(vo::List<float>*, floats, vo::kFieldPublic)              \
    FIELD(Item_o*, item, vo::kFieldPublic)                         \
    FIELD(vo::Array<Item_o*>*, items, vo::kFieldPublic)            \
    FIELD(vo::List<Point_v>*, points, vo::kFieldPublic)            \
    FIELD(Component_o*, target, vo::kFieldPublic)                  \
    FIELD(vo::Array<Component_o*>*, targets, vo::kFieldPublic)     \
    FIELD(State_v, state, vo::kFieldPublic)                        \
    FIELD(int32_t, last, vo::kFieldPublic)
struct Script_o : MonoBehaviour_o
{
    VO_FIELDS(SCRIPT_FIELDS)
    VO_CLASS();
};
VO_DEFINE_CLASS(Script_o, vo::NoStatics, kAssembly, "NamedFuzz", "Script", MonoBehaviour_o, vo::kClassPublic,
                SCRIPT_FIELDS, VO_NO_METHODS, nullptr)

vo::ImageInfo* RegisterFuzzClasses()
{
    vo::RegisterClass(Item_o::vo_Class());
    vo::RegisterClass(Point_v::vo_Class());
    vo::RegisterClass(State_v::vo_Class());
    vo::RegisterClass(Script_o::vo_Class());
    return vo::ImageGet(kAssembly);
}

void EnsureScripting()
{
    StartScriptingForFuzzing(kAssembly, &RegisterFuzzClasses);
}

template<class T>
size_t ArrayCount(vo::Array<T>* array)
{
    return array != nullptr ? vo::ArrayLength(array) : 0;
}
template<class T>
size_t ListCount(vo::List<T>* list)
{
    return list != nullptr && list->_items != nullptr ? vo::ArrayLength(list->_items) : 0;
}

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
    EnsureScripting();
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

    // Every element takes at least one stored byte.
    DOROD_FUZZ_CHECK(ArrayCount(script->ints) <= stored);
    DOROD_FUZZ_CHECK(ArrayCount(script->texts) <= stored);
    DOROD_FUZZ_CHECK(ListCount(script->floats) <= stored);
    DOROD_FUZZ_CHECK(ArrayCount(script->items) <= stored);
    DOROD_FUZZ_CHECK(ListCount(script->points) <= stored);
    DOROD_FUZZ_CHECK(ArrayCount(script->targets) <= stored);
    uint8_t flag = 0;
    std::memcpy(&flag, &script->b, 1);
    DOROD_FUZZ_CHECK(flag <= 1);

    dynamic_array<uint8_t> written(kMemSerialization);
    MemoryCacheWriter sink(written);
    StreamedBinaryWriter writer(0);
    writer.GetCachedWriter().InitWrite(sink);
    TransferScriptFields(writer, script, Script_o::vo_Class(), nullptr);
    DOROD_FUZZ_CHECK(writer.GetCachedWriter().CompleteWriting());
    return 0;
}
