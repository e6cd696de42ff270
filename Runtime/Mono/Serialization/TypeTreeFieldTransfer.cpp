#include "Runtime/Mono/Serialization/TypeTreeFieldTransfer.h"

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/FieldTransferAccess.h"
#include "Runtime/Mono/Serialization/ScriptFieldLeafOffsets.h"
#include "Runtime/Mono/Serialization/ScriptFieldValueTypes.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace
{
TypeTreeGenerator& Generator(const FieldTransferState& state)
{
    return state.GetTransfer<TypeTreeGenerator>();
}

// The address a field's node is begun with: the field in the instance, or
// the bare offset when only the class is described.
const void* FieldNodeAddress(const FieldTransferState& state, const FieldTransferCommand& command)
{
    if (state.instance == nullptr)
        return reinterpret_cast<const void*>(static_cast<intptr_t>(command.offset));
    return GetFieldAddress(state, command);
}

// One catalogue node and its children. base is the value's address (null
// for values in temporaries); leaves take their places from offsets.
void EmitNode(TypeTreeGenerator& generator, const ScriptFieldNode& node, const char* base,
              ScriptFieldLeafOffsets& offsets)
{
    if (node.isArray)
    {
        // The generator adds the "size" child itself; the element follows.
        generator.BeginArrayTransfer(node.name, node.typeName, nullptr, node.metaFlags);
        ScriptFieldLeafOffsets none(kScriptFieldRowNone);
        for (uint8_t i = 0; i < node.childCount; ++i)
        {
            if (i == 0 && std::strcmp(node.children[i].name, "size") == 0)
                continue;
            EmitNode(generator, node.children[i], nullptr, none);
        }
        generator.EndArrayTransfer();
    }
    else if (node.childCount == 0)
    {
        const char* address = base != nullptr ? base + offsets.Next(node.byteSize) : nullptr;
        generator.BeginTransfer(node.name, node.typeName, address, node.metaFlags);
        generator.SetCurrentByteSize(node.byteSize);
        if (node.version > 1)
            generator.SetVersion(node.version);
        generator.EndTransfer();
    }
    else
    {
        // A struct child (m_Center of a Bounds): its leaves continue the
        // value's sequence.
        generator.BeginTransfer(node.name, node.typeName, base, node.metaFlags);
        for (uint8_t i = 0; i < node.childCount; ++i)
            EmitNode(generator, node.children[i], base, offsets);
        if (node.version > 1)
            generator.SetVersion(node.version);
        generator.EndTransfer();
    }
    if (node.alignAfter)
        generator.Align();
}

// The node of one value of a row, named name. alignValue: a single value
// (array elements of 1 and 2 bytes are not aligned one by one).
void EmitRowValue(TypeTreeGenerator& generator, const ScriptFieldRowInfo& info, const char* name, const void* data,
                  uint32_t metaFlags, bool alignValue)
{
    const uint32_t flags = metaFlags | (info.compact ? uint32_t(kScriptFieldNodeCompact) : 0u);
    const char* base = static_cast<const char*>(data);
    generator.BeginTransfer(name, info.typeName, base, flags);
    if (info.childCount == 0)
        generator.SetCurrentByteSize(info.leafSize);
    else
    {
        ScriptFieldLeafOffsets offsets(info.row);
        for (uint8_t i = 0; i < info.childCount; ++i)
            EmitNode(generator, info.children[i], base, offsets);
    }
    if (info.version > 1)
        generator.SetVersion(info.version);
    generator.EndTransfer();
    if (alignValue && info.childCount == 0 && info.alignAfterValue)
        generator.Align();
}

template<ScriptFieldRow R>
void TypeTreeSingle(const FieldTransferCommand& command, FieldTransferState& state)
{
    const ScriptFieldRowInfo& info = GetScriptFieldRowInfo(R);
    // Engine-backed values are described from a temporary, not the field.
    const void* data = info.crossing == kScriptFieldEngineBacked ? nullptr : FieldNodeAddress(state, command);
    EmitRowValue(Generator(state), info, command.fieldName, data, command.metaFlags, true);
}

// Arrays, lists and fixed buffers of a row: "vector", its "Array" with
// "size" and one "data" of the element's shape; the "Array" aligned, and the
// "vector" too for elements of 1 or 2 bytes.
template<ScriptFieldRow R>
void TypeTreeArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    TypeTreeGenerator& generator = Generator(state);
    generator.BeginTransfer(command.fieldName, kScriptFieldVectorTypeName, FieldNodeAddress(state, command),
                            command.metaFlags);
    generator.BeginArrayTransfer("Array", "Array", nullptr, 0);
    EmitRowValue(generator, GetScriptFieldRowInfo(R), "data", nullptr, 0, false);
    generator.EndArrayTransfer();
    generator.Align();
    generator.EndTransfer();
    if (ScriptFieldRowAlignsVectorNode(R))
        generator.Align();
}

void EmitReferenceChildren(TypeTreeGenerator& generator)
{
    uint8_t count = 0;
    const ScriptFieldNode* children = GetObjectReferenceNodeChildren(&count);
    for (uint8_t i = 0; i < count; ++i)
    {
        generator.BeginTransfer(children[i].name, children[i].typeName, nullptr, children[i].metaFlags);
        generator.SetCurrentByteSize(children[i].byteSize);
        generator.EndTransfer();
    }
}

const char* ReferenceTypeName(const FieldTransferCommand& command, char (&buffer)[kObjectReferenceTypeNameSize])
{
    const char* className = command.valueClass != nullptr ? ScriptingClassGetName(command.valueClass) : nullptr;
    return FormatObjectReferenceTypeName(className, buffer);
}

void TypeTreeObjectReference(const FieldTransferCommand& command, FieldTransferState& state)
{
    TypeTreeGenerator& generator = Generator(state);
    char typeName[kObjectReferenceTypeNameSize];
    // References are described from a local ID, not the field.
    int32_t localID = 0;
    generator.BeginTransfer(command.fieldName, ReferenceTypeName(command, typeName), &localID, command.metaFlags);
    EmitReferenceChildren(generator);
    generator.EndTransfer();
}

void TypeTreeObjectReferenceArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    TypeTreeGenerator& generator = Generator(state);
    char typeName[kObjectReferenceTypeNameSize];
    generator.BeginTransfer(command.fieldName, kScriptFieldVectorTypeName, FieldNodeAddress(state, command),
                            command.metaFlags);
    generator.BeginArrayTransfer("Array", "Array", nullptr, 0);
    generator.BeginTransfer("data", ReferenceTypeName(command, typeName), nullptr, 0);
    EmitReferenceChildren(generator);
    generator.EndTransfer();
    generator.EndArrayTransfer();
    generator.EndTransfer();
}

void TypeTreeNestedClass(const FieldTransferCommand& command, FieldTransferState& state)
{
    const FieldTransferCursor children = TakeChildCommands(command, state.cursor);
    // A struct in place; a class through its object, created and stored
    // when null; without an instance a struct in a fresh boxed value and a
    // class with no object.
    const FieldTransferLocation nested = GetNestedClassState(command, state, true, true);
    TypeTreeGenerator& generator = Generator(state);
    generator.BeginTransfer(command.fieldName, command.fieldTypeName, FieldNodeAddress(state, command),
                            command.metaFlags);
    RunFieldTransferChildCommands(children, state, nested);
    generator.EndTransfer();
}

// Arrays and lists of a serializable class: the field node named by the
// element class, its "Array" and one "data" element described from the
// class alone. No alignment.
void TypeTreeClassArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    const FieldTransferCursor children = TakeChildCommands(command, state.cursor);
    TypeTreeGenerator& generator = Generator(state);
    const char* elementName = command.elementClassName != nullptr ? command.elementClassName
                                                                  : kScriptFieldGenericMonoTypeName;
    generator.BeginTransfer(command.fieldName, elementName, FieldNodeAddress(state, command), command.metaFlags);
    generator.BeginArrayTransfer("Array", "Array", nullptr, 0);
    const char* dataName = command.valueClass != nullptr ? ScriptingClassGetName(command.valueClass)
                                                         : kScriptFieldGenericMonoTypeName;
    generator.BeginTransfer("data", dataName, nullptr, 0);
    FieldTransferLocation empty;
    empty.isObject = 0;
    empty.instance = nullptr;
    empty.klass = nullptr;
    empty.embeddedOffset = -1;
    RunFieldTransferChildCommands(children, state, empty);
    generator.EndTransfer();
    generator.EndArrayTransfer();
    generator.EndTransfer();
}

// The tree of an array does not depend on what the field holds, so the
// field is not bound (binding a null list would make a list object).
void TypeTreeArrayOrList(const FieldTransferCommand& command, FieldTransferState& state)
{
    ManagedArrayAccessor accessor;
    FieldTransferState element = state;
    element.arrayAccessor = &accessor;
    command.elementFunc(command, element);
    // Element callbacks of class arrays take their child commands off the
    // running cursor.
    state.cursor = element.cursor;
}

// Neither callback runs while a type tree is generated.
void TypeTreeCallMethod(const FieldTransferCommand&, FieldTransferState&)
{
}

template<size_t... I>
void FillRowCallbacks(ScriptFieldRowCallbacks (&callbacks)[kScriptFieldRowCount + 1], std::index_sequence<I...>)
{
    ((callbacks[I + 1] = ScriptFieldRowCallbacks{&TypeTreeSingle<static_cast<ScriptFieldRow>(I + 1)>,
                                                 &TypeTreeArray<static_cast<ScriptFieldRow>(I + 1)>,
                                                 &TypeTreeArray<static_cast<ScriptFieldRow>(I + 1)>}),
     ...);
}
} // namespace

void BuildTypeTreeFieldCallbacks(FieldCallbackTable& table)
{
    table.Clear();
    ScriptFieldRowCallbacks callbacks[kScriptFieldRowCount + 1];
    FillRowCallbacks(callbacks, std::make_index_sequence<kScriptFieldRowCount>());
    AddScriptFieldRows(table, callbacks);
    table.callMethod = &TypeTreeCallMethod;
    table.arrayOrList = &TypeTreeArrayOrList;
    table.classRow.single = &TypeTreeNestedClass;
    table.classRow.array = &TypeTreeClassArray;
    table.objectRow.klass = GetCoreScriptingClasses().object;
    table.objectRow.single = &TypeTreeObjectReference;
    table.objectRow.array = &TypeTreeObjectReferenceArray;
    table.objectRow.holdsObjectReferences = 1;
}
