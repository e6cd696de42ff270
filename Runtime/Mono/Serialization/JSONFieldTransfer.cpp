/*
 * Transfers the fields of managed objects to and from JSON and provides the two JsonUtility
 * bindings on top of that. BuildTable fills one callback table for reading and one for writing; a
 * command list built for a class then calls these callbacks field by field, each fetching the JSON
 * reader or writer from the shared FieldTransferState. Arrays pass through ArrayOrList, which
 * binds the field and lends its accessor to the element callback, while nested classes run their
 * own child commands inside one JSON value. The readers share a rule: a value is stored only after
 * DidReadLastProperty confirms its member was there, so fields the text does not name keep their
 * contents. The tables are registered from a hook that InstallJSONSerialization adds, so that must
 * run before the first transfer.
 */
#include "Runtime/Mono/Serialization/JSONFieldTransfer.h"

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Serialization/FieldTransferAccess.h"
#include "Runtime/Mono/Serialization/ManagedValueConversions.h"
#include "Runtime/Serialize/JSONObjectReader.h"
#include "Runtime/Serialize/JSONObjectWriter.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/BitField.h"
#include "Runtime/Utilities/PropertyName.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

// Raised as argument exceptions by ToJson and FromJsonOverwrite when IsUnsupportedEngineType
// answers true.
const char* const kJsonUtilityToJsonEngineTypeError = "JsonUtility.ToJson does not support engine types.";
const char* const kJsonUtilityOverwriteEngineTypeError =
    "Engine types cannot be overwritten from JSON outside of the Editor.";

namespace
{
// The transfer flag that keeps the serialization callbacks from running.
constexpr uint32_t kDontInvokeSerializationCallbacks = 0x80;

// An object reference in JSON: {"m_FileID": instance ID, "m_PathID": 0}, or
// the file-relative pair under the file flag (ReferenceToJSON).
struct JSONObjectReference
{
    // Holds an instance ID in the plain form and the serialized file index in the file form.
    // Nothing in the pair tells which, so reader and writer must agree on the file flag.
    int32_t m_FileID;
    int64_t m_PathID;

    // The name used when no other is given; ReadObjectReference passes one that carries the
    // field's class instead.
    static const char* GetTypeString() { return "PPtr<$>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FileID, "m_FileID");
        transfer.Transfer(m_PathID, "m_PathID");
    }
};

// A reference's pair: the instance ID and 0, or with the file flag
// (kReadWriteFromSerializedFile) the file-relative identifier of the object.
JSONObjectReference ReferenceToJSON(InstanceID id, bool forFile)
{
    // Plain form: an object with instance ID 42 becomes the pair 42 and 0.
    if (!forFile)
        return JSONObjectReference{id, 0};
    LocalSerializedObjectIdentifier identifier;
    // Without a manager the identifier keeps its default-constructed values, and those are what
    // gets written.
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->InstanceIDToLocalIdentifier(id, identifier);
    return JSONObjectReference{identifier.localSerializedFileIndex, identifier.localIdentifierInFile};
}

InstanceID ReferenceFromJSON(const JSONObjectReference& reference, bool forFile)
{
    // The plain form takes the ID from m_FileID alone; m_PathID is ignored.
    if (!forFile)
        return reference.m_FileID;
    LocalSerializedObjectIdentifier identifier;
    identifier.localSerializedFileIndex = reference.m_FileID;
    identifier.localIdentifierInFile = reference.m_PathID;
    // Stays none when there is no manager to map the file identifier.
    InstanceID id = kInstanceIDNone;
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->LocalIdentifierToInstanceID(identifier, id);
    return id;
}

// Runs a nested class's child commands as the members of one JSON value.
struct JSONNestedCommands
{
    // Both pointers refer to locals of the calling callback, so this object must not outlive the
    // Transfer call it is made for.
    const FieldTransferCursor* children;
    const FieldTransferState* owner;
    FieldTransferLocation location;

    static const char* GetTypeString() { return "Generic Mono"; }
    template<class TransferFunction>
    void Transfer(TransferFunction&)
    {
        // The transfer argument is unused: the child commands find the same reader or writer
        // through the owner state. This call only has to happen while the JSON node of the nested
        // value is the current one.
        RunFieldTransferChildCommands(*children, *owner, location);
    }
};

// The element type names of arrays come from the value; a managed class
// supplies its own.
const char* NestedTypeName(ScriptingClassPtr klass)
{
    // Falls back to the name that JSONNestedCommands gives for itself.
    return klass != nullptr ? ScriptingClassGetName(klass) : "Generic Mono";
}

uint32_t TransferFlagsOf(const FieldTransferState& state, bool reading)
{
    // The state holds its transfer without a type, so the caller names the direction; reading must
    // match the table the callback was registered in.
    return reading ? state.GetTransfer<JSONObjectReader>().GetFlags() : state.GetTransfer<JSONObjectWriter>().GetFlags();
}

// ---------------------------------------------------------------------------
// Values stored in the field's bytes (numbers and blittable engine values).

template<class T>
void WriteInPlace(const FieldTransferCommand& command, FieldTransferState& state)
{
    // A field without an address is left out of the JSON altogether, not written as a default.
    const char* address = GetFieldAddress(state, command);
    if (address == nullptr)
        return;
    T value;
    // Copied by bytes into a real T, because the managed memory holds a struct of another type
    // with the same layout. T must therefore match the managed field's size and member order
    // exactly.
    std::memcpy(static_cast<void*>(&value), address, sizeof(T));
    state.GetTransfer<JSONObjectWriter>().Transfer(value, command.fieldName, command.metaFlags);
}

template<class T>
void ReadInPlace(const FieldTransferCommand& command, FieldTransferState& state)
{
    char* address = GetFieldAddress(state, command);
    if (address == nullptr)
        return;
    T value;
    // The value starts as the field's present contents, so a composite that is only partly given
    // keeps the rest: a vector (1, 2, 3) read from {"y": 5} becomes (1, 5, 3).
    std::memcpy(static_cast<void*>(&value), address, sizeof(T));
    JSONObjectReader& reader = state.GetTransfer<JSONObjectReader>();
    reader.Transfer(value, command.fieldName, command.metaFlags);
    // Asked right after the Transfer it refers to; another transfer in between would change the
    // answer.
    if (reader.DidReadLastProperty())
        std::memcpy(address, static_cast<const void*>(&value), sizeof(T));
}

// Arrays and lists of them: the elements copied to and from a temporary
// native array. A null array writes [].
template<class T>
void WriteBlittableArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    dynamic_array<T> values(kMemTempAlloc);
    const ManagedArrayAccessor* accessor = state.arrayAccessor;
    // No accessor, a null array and a count of zero or below all leave values empty, which is
    // written as an empty array.
    if (accessor != nullptr && accessor->array != nullptr && accessor->count > 0)
    {
        values.resize_uninitialized(static_cast<size_t>(accessor->count));
        // One block copy for all elements, which holds only while the managed element size equals
        // sizeof(T).
        std::memcpy(static_cast<void*>(values.data()), GetManagedArrayElementAddress(accessor->array, 0, sizeof(T)),
                    sizeof(T) * values.size());
    }
    state.GetTransfer<JSONObjectWriter>().TransferArray(values, command.fieldName, command.metaFlags);
}

// A present member (null and non-arrays included, which leave no elements)
// sets the array's elements; a new array is made only when the count
// differs.
template<class T>
void ReadBlittableArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    dynamic_array<T> values(kMemTempAlloc);
    JSONObjectReader& reader = state.GetTransfer<JSONObjectReader>();
    reader.TransferArray(values, command.fieldName, command.metaFlags);
    ManagedArrayAccessor* accessor = state.arrayAccessor;
    // An array the text does not name returns here with its accessor unchanged, so the field keeps
    // its array.
    if (!reader.DidReadLastProperty() || accessor == nullptr || state.instance == nullptr)
        return;
    // The resize may put a new array into the accessor, so the element address must be taken after
    // it and not before.
    if (!ResizeManagedArray(*accessor, command.valueClass, static_cast<int32_t>(values.size())))
        return;
    if (!values.empty())
        std::memcpy(GetManagedArrayElementAddress(accessor->array, 0, sizeof(T)),
                    static_cast<const void*>(values.data()), sizeof(T) * values.size());
}

// Fixed-size buffers: all elements written; at most the buffer's count read
// (the rest of the buffer keeps its contents).
size_t FixedBufferCount(const FieldTransferCommand& command, size_t elementSize)
{
    // The class of a fixed buffer field stands for the whole buffer, so its size divided by the
    // element size is the element count: 32 bytes of int32_t give 8. A size of zero or below gives
    // 0 and keeps the division from working on a negative number.
    int32_t bytes = ScriptingClassArrayElementSize(command.fieldClass);
    return bytes > 0 ? static_cast<size_t>(bytes) / elementSize : 0;
}

template<class T>
void WriteFixedBuffer(const FieldTransferCommand& command, FieldTransferState& state)
{
    const char* address = GetFieldAddress(state, command);
    if (address == nullptr)
        return;
    dynamic_array<T> values(kMemTempAlloc);
    // The JSON array always has the buffer's full length, since a fixed buffer keeps no count of
    // used elements.
    values.resize_uninitialized(FixedBufferCount(command, sizeof(T)));
    if (!values.empty())
        std::memcpy(static_cast<void*>(values.data()), address, sizeof(T) * values.size());
    state.GetTransfer<JSONObjectWriter>().TransferArray(values, command.fieldName, command.metaFlags);
}

template<class T>
void ReadFixedBuffer(const FieldTransferCommand& command, FieldTransferState& state)
{
    char* address = GetFieldAddress(state, command);
    if (address == nullptr)
        return;
    dynamic_array<T> values(kMemTempAlloc);
    JSONObjectReader& reader = state.GetTransfer<JSONObjectReader>();
    reader.TransferArray(values, command.fieldName, command.metaFlags);
    if (!reader.DidReadLastProperty())
        return;
    size_t count = FixedBufferCount(command, sizeof(T));
    // The smaller of the two counts wins. For a buffer of 8, a JSON array of 3 sets elements 0 to
    // 2, and one of 10 sets all 8 and drops the last two.
    if (values.size() < count)
        count = values.size();
    if (count != 0)
        std::memcpy(address, static_cast<const void*>(values.data()), sizeof(T) * count);
}

// ---------------------------------------------------------------------------
// Strings.

void WriteString(const FieldTransferCommand& command, FieldTransferState& state)
{
    // Without an instance there is no field to take the string from, so no member is written.
    if (state.instance == nullptr)
        return;
    core::string text(kMemTempAlloc);
    ScriptingStringToEngineString(reinterpret_cast<ScriptingStringPtr>(GetFieldObject(state, command)), text);
    state.GetTransfer<JSONObjectWriter>().Transfer(text, command.fieldName, command.metaFlags);
}

void ReadString(const FieldTransferCommand& command, FieldTransferState& state)
{
    if (state.instance == nullptr)
        return;
    // Starts empty and not with the field's present string, which is left alone unless the member
    // is found.
    core::string text(kMemTempAlloc);
    JSONObjectReader& reader = state.GetTransfer<JSONObjectReader>();
    reader.Transfer(text, command.fieldName, command.metaFlags);
    // Managed strings cannot be changed in place, so a new one replaces the reference. Its length
    // is passed along and not worked out from a terminator.
    if (reader.DidReadLastProperty())
        SetFieldObject(state, command,
                       reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNewLength(text.c_str(), text.size())));
}

void WriteStringArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    dynamic_array<core::string> texts(kMemTempAlloc);
    // Without an accessor the list stays empty and the member is still written, as an empty array.
    if (state.arrayAccessor != nullptr)
        ScriptingStringArrayToEngine(texts, *state.arrayAccessor);
    state.GetTransfer<JSONObjectWriter>().TransferArray(texts, command.fieldName, command.metaFlags);
}

void ReadStringArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    dynamic_array<core::string> texts(kMemTempAlloc);
    JSONObjectReader& reader = state.GetTransfer<JSONObjectReader>();
    reader.TransferArray(texts, command.fieldName, command.metaFlags);
    // The conversion works on the accessor; ArrayOrList stores the accessor's array in the field
    // afterwards, so nothing is stored here.
    if (reader.DidReadLastProperty() && state.arrayAccessor != nullptr && state.instance != nullptr)
        EngineStringsToScriptingArray(texts, *state.arrayAccessor, command.valueClass);
}

// ---------------------------------------------------------------------------
// Engine-backed values (AnimationCurve, Gradient, RectOffset, GUIStyle): the
// managed object only points to its engine value, so whole values are copied.

template<class T>
constexpr bool kIsGUIStyle = std::is_same_v<T, GUIStyleValue>;

// A null field is written as the value of a new object of its class; the
// field stays null.
template<class T>
void WriteEngineBacked(const FieldTransferCommand& command, FieldTransferState& state)
{
    if (state.instance == nullptr)
        return;
    ScriptingObjectPtr object = GetFieldObject(state, command);
    T value = MakeDefaultScriptFieldValue<T>();
    // object is a local copy of the field's reference and is not stored back, unlike in
    // ReadEngineBacked.
    EngineValueFromManaged(command.valueClass, object, value);
    state.GetTransfer<JSONObjectWriter>().Transfer(value, command.fieldName, command.metaFlags);
}

// The member is read into a default value (so members absent from the text
// take the defaults, not the object's earlier values), which is copied into
// the managed object only when the member was there; a null field then
// receives a new object.
template<class T>
void ReadEngineBacked(const FieldTransferCommand& command, FieldTransferState& state)
{
    if (state.instance == nullptr)
        return;
    T value = MakeDefaultScriptFieldValue<T>();
    JSONObjectReader& reader = state.GetTransfer<JSONObjectReader>();
    reader.Transfer(value, command.fieldName, command.metaFlags);
    if (!reader.DidReadLastProperty())
        return;
    ScriptingObjectPtr object = GetFieldObject(state, command);
    // Noted before the conversion, because that call can set object to a new one and the
    // difference would be lost.
    const bool created = object == nullptr;
    if (!EngineValueToManaged(command.valueClass, value, object))
        return;
    // An object that was already in the field has been changed in place, so the reference needs
    // storing only for a new one. This also comes before the style callback, which then runs with
    // the field already set.
    if (created)
        SetFieldObject(state, command, object);
    if constexpr (kIsGUIStyle<T>)
        CallGUIStyleAfterDeserialize(object);
}

template<class T>
void WriteEngineBackedArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    dynamic_array<T> values(kMemTempAlloc);
    // Elements are converted to whole engine values first, so the JSON writer never sees the
    // managed objects.
    if (state.arrayAccessor != nullptr)
        EngineValueArrayFromManaged(values, *state.arrayAccessor);
    state.GetTransfer<JSONObjectWriter>().TransferArray(values, command.fieldName, command.metaFlags);
}

template<class T>
void ReadEngineBackedArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    dynamic_array<T> values(kMemTempAlloc);
    JSONObjectReader& reader = state.GetTransfer<JSONObjectReader>();
    reader.TransferArray(values, command.fieldName, command.metaFlags);
    if (!reader.DidReadLastProperty() || state.arrayAccessor == nullptr || state.instance == nullptr)
        return;
    // On failure the style callbacks below are skipped too, as the array may not hold an element
    // for each value.
    if (!EngineValueArrayToManaged(values, *state.arrayAccessor, command.valueClass))
        return;
    if constexpr (kIsGUIStyle<T>)
    {
        // Runs after all elements are in place. values and the managed array are index for index
        // the same, so the bound of one serves for the other.
        for (size_t i = 0; i < values.size(); ++i)
            CallGUIStyleAfterDeserialize(GetManagedArrayElementObject(state.arrayAccessor->array, i));
    }
}

// ---------------------------------------------------------------------------
// Object references.

// The wrapper of the object of id when it is an instance of the field's
// class, else null. Every script component is a MonoBehaviour to the engine,
// so a field of a script class also needs the wrapper's own class to match.
ScriptingObjectPtr ResolveReference(InstanceID id, ScriptingClassPtr fieldClass, uint32_t flags)
{
    // A null wrapper or an unknown field class ends the test at once. When the managed classes do
    // not match, the wrapper is dropped only if the field's engine class is MonoBehaviour; for
    // other classes the answer of GetScriptingObjectForTransfer stands. So a field of one script
    // class that is given the ID of an unrelated script component becomes null.
    ScriptingObjectPtr wrapper = GetScriptingObjectForTransfer(id, fieldClass, flags);
    if (wrapper == nullptr || fieldClass == nullptr || ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), fieldClass))
        return wrapper;
    return FindNativeTypeForScriptingClass(fieldClass) == TypeOf<MonoBehaviour>() ? nullptr : wrapper;
}

void WriteObjectReference(const FieldTransferCommand& command, FieldTransferState& state)
{
    if (state.instance == nullptr)
        return;
    JSONObjectWriter& writer = state.GetTransfer<JSONObjectWriter>();
    // The writer's file flag picks the form of the pair, and the reader must run with the same
    // flag to understand it.
    JSONObjectReference reference =
        ReferenceToJSON(GetInstanceIDForTransfer(GetFieldObject(state, command)), writer.IsSerializingForFile());
    writer.Transfer(reference, command.fieldName, command.metaFlags);
}

void ReadObjectReference(const FieldTransferCommand& command, FieldTransferState& state)
{
    if (state.instance == nullptr)
        return;
    // "PPtr<Font>", or "PPtr<$>" without a class.
    char typeName[kObjectReferenceTypeNameSize];
    // A class that exists but has an empty name is treated like no class.
    const char* className = command.valueClass != nullptr ? ScriptingClassGetName(command.valueClass) : nullptr;
    if (className == nullptr || className[0] == '\0')
        std::snprintf(typeName, sizeof(typeName), "PPtr<$>");
    else
        std::snprintf(typeName, sizeof(typeName), "PPtr<%.*s>", static_cast<int>(sizeof(typeName) - 7), className);
    // Zeros stand in for whichever of the two members the JSON object does not have.
    JSONObjectReference reference{0, 0};
    JSONObjectReader& reader = state.GetTransfer<JSONObjectReader>();
    reader.TransferWithTypeName(reference, command.fieldName, command.metaFlags, typeName);
    // A reference that is present but resolves to no fitting object stores null and so clears the
    // field. Only an unnamed member keeps the earlier reference.
    if (reader.DidReadLastProperty())
        SetFieldObject(state, command,
                       ResolveReference(ReferenceFromJSON(reference, reader.IsSerializingForFile()), command.valueClass,
                                        reader.GetFlags()));
}

void WriteObjectReferenceArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    if (state.arrayAccessor != nullptr)
        ObjectReferencesFromManaged(ids, *state.arrayAccessor);
    JSONObjectWriter& writer = state.GetTransfer<JSONObjectWriter>();
    dynamic_array<JSONObjectReference> references(kMemTempAlloc);
    // Left uninitialized because the loop fills every slot; the two arrays run index for index.
    references.resize_uninitialized(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        references[i] = ReferenceToJSON(ids[i], writer.IsSerializingForFile());
    writer.TransferArray(references, command.fieldName, command.metaFlags);
}

void ReadObjectReferenceArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    dynamic_array<JSONObjectReference> references(kMemTempAlloc);
    JSONObjectReader& reader = state.GetTransfer<JSONObjectReader>();
    reader.TransferArray(references, command.fieldName, command.metaFlags);
    if (!reader.DidReadLastProperty() || state.arrayAccessor == nullptr || state.instance == nullptr)
        return;
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ids.resize_uninitialized(references.size());
    // IDs are worked out for the whole array first, because the managed array is filled by one
    // call that takes them all.
    for (size_t i = 0; i < references.size(); ++i)
        ids[i] = ReferenceFromJSON(references[i], reader.IsSerializingForFile());
    if (!ObjectReferencesToManaged(ids, *state.arrayAccessor, command.valueClass, reader.GetFlags()))
        return;
    // Second pass, applying the class test of ResolveReference that single fields get. An element
    // that fails becomes null but keeps its slot, so later elements do not move and the length
    // stays that of the JSON array.
    for (size_t i = 0; i < ids.size(); ++i)
    {
        ScriptingObjectPtr element = GetManagedArrayElementObject(state.arrayAccessor->array, i);
        if (element != nullptr && ResolveReference(ids[i], command.valueClass, reader.GetFlags()) == nullptr)
            SetManagedArrayElementObject(state.arrayAccessor->array, i, nullptr);
    }
}

// ---------------------------------------------------------------------------
// Nested classes and arrays of them.

// A null class field first receives a new instance (constructor run),
// stored in the field; structs are transferred in place.
void WriteNestedClass(const FieldTransferCommand& command, FieldTransferState& state)
{
    // Taken before the early returns: the children follow this command in the same stream, so they
    // must be stepped over even when the class is not written, or they would run as fields of the
    // outer class.
    FieldTransferCursor children = TakeChildCommands(command, state.cursor);
    if (state.instance == nullptr)
        return;
    JSONNestedCommands nested{&children, &state, GetNestedClassState(command, state, true, false)};
    // No instance to run on, so the member is left out.
    if (nested.location.instance == nullptr)
        return;
    state.GetTransfer<JSONObjectWriter>().Transfer(nested, command.fieldName, command.metaFlags);
}

// Likewise a null field receives a new instance whether or not the member is
// there; the member's members are then read into it.
void ReadNestedClass(const FieldTransferCommand& command, FieldTransferState& state)
{
    // Taken first for the same reason as in WriteNestedClass: the cursor has to pass the children
    // on every path.
    FieldTransferCursor children = TakeChildCommands(command, state.cursor);
    if (state.instance == nullptr)
        return;
    // The instance is prepared before the reader is asked for the member, so the child commands
    // have a target by the time the reader calls them.
    JSONNestedCommands nested{&children, &state, GetNestedClassState(command, state, true, false)};
    if (nested.location.instance == nullptr)
        return;
    // The managed class name is passed because the value itself can only offer its generic one.
    state.GetTransfer<JSONObjectReader>().TransferWithTypeName(nested, command.fieldName, command.metaFlags,
                                                              NestedTypeName(command.fieldClass));
}

// Every element as an object; null elements first receive new instances,
// stored into the array.
struct JSONClassArrayWrite
{
    // These point at the callback's arguments and local cursor and are valid for that one call.
    const FieldTransferCommand* command;
    FieldTransferState* state;
    FieldTransferCursor* children;

    static const char* GetTypeString() { return "Array"; }
    void Transfer(JSONObjectWriter& writer)
    {
        // Set before the checks below, so that a null or empty managed array still comes out as an
        // empty JSON array.
        writer.GetCurrentNode()->SetArray();
        const ManagedArrayAccessor* accessor = state->arrayAccessor;
        if (accessor == nullptr || accessor->array == nullptr || accessor->count <= 0)
            return;
        // The loop runs the same child commands again for each element, using its own cursor for
        // them.
        ClassArrayElementLoop loop = InitClassArrayElementLoop(*accessor, command->valueClass, *children);
        for (; loop.index < loop.count; ++loop.index)
        {
            JSONNestedCommands element{&loop.childCursor, state, PrepareClassArrayElement(loop, true)};
            // An element for which no instance could be prepared is skipped without a placeholder,
            // so the JSON array is then shorter than the managed one.
            if (element.location.instance != nullptr)
                writer.Transfer(element, "data");
        }
    }
};

void WriteClassArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    // Done even for a null array, so that the command after the element's children is the next one
    // to run.
    FieldTransferCursor children = TakeChildCommands(command, state.cursor);
    JSONClassArrayWrite array{&command, &state, &children};
    state.GetTransfer<JSONObjectWriter>().Transfer(array, command.fieldName, command.metaFlags);
}

// null gives an empty array, a value that is no array is logged and leaves
// the array as it was; an array makes the managed array its length (a new
// one, elements null, when the count differs), creates missing elements and
// reads element i from JSON element i.
struct JSONClassArrayRead
{
    const FieldTransferCommand* command;
    FieldTransferState* state;
    FieldTransferCursor* children;

    static const char* GetTypeString() { return "Array"; }
    void Transfer(JSONObjectReader& reader)
    {
        ManagedArrayAccessor* accessor = state->arrayAccessor;
        const JSONValue* node = reader.GetCurrentNode();
        // Nothing to read from or nowhere to store: the array stays as it was.
        if (accessor == nullptr || state->instance == nullptr || node == nullptr)
            return;
        if (node->IsNull())
        {
            // The result does not matter, since the function returns either way.
            ResizeManagedArray(*accessor, command->valueClass, 0);
            return;
        }
        if (!node->IsArray())
        {
            JSONObjectReader::LogUnexpectedNodeType();
            return;
        }
        // Must come before the loop is set up, because the loop is built from the accessor's array
        // and count. With an equal count the existing elements are reused, so their members that
        // the JSON leaves out keep their values; with 5 managed and 3 JSON elements a new array of
        // 3 is filled with new objects.
        if (!ResizeManagedArray(*accessor, command->valueClass, static_cast<int32_t>(node->Size())))
            return;
        // The name stored in the command is preferred; the class name is asked for only when there
        // is none.
        const char* elementTypeName =
            command->elementClassName != nullptr ? command->elementClassName : NestedTypeName(command->valueClass);
        ClassArrayElementLoop loop = InitClassArrayElementLoop(*accessor, command->valueClass, *children);
        for (; loop.index < loop.count; ++loop.index)
        {
            JSONNestedCommands element{&loop.childCursor, state, PrepareClassArrayElement(loop, true)};
            // The JSON element is picked by loop.index, so skipping an element that has no
            // instance does not shift the ones after it.
            if (element.location.instance != nullptr)
                reader.TransferElement(element, loop.index, elementTypeName);
        }
    }
};

void ReadClassArray(const FieldTransferCommand& command, FieldTransferState& state)
{
    // Taken before the reader looks for the member, so the cursor moves on whatever the reader
    // finds.
    FieldTransferCursor children = TakeChildCommands(command, state.cursor);
    JSONClassArrayRead array{&command, &state, &children};
    state.GetTransfer<JSONObjectReader>().TransferWithTypeName(array, command.fieldName, command.metaFlags, "Array");
}

// ---------------------------------------------------------------------------
// Arrays and lists: bind the field and run the element callback over its
// storage. The reader stores what the callback left (a new array, a list's
// new count); the writer changes nothing but null class elements.
template<bool kReading>
void ArrayOrList(const FieldTransferCommand& command, FieldTransferState& state)
{
    // Without an element callback there is nothing that could read or write the elements, so the
    // field is passed over.
    if (command.elementFunc == nullptr)
        return;
    ManagedArrayField binding;
    ManagedArrayAccessor accessor;
    // Without an instance the accessor stays default-constructed, yet the callback below still
    // runs. It has to, because the class array callbacks take their child commands from
    // state.cursor.
    if (state.instance != nullptr)
    {
        binding = InitManagedArrayField(state, command.field);
        accessor = GetManagedArrayAccessor(binding);
    }
    // The accessor is a local, so the state may point to it only during the callback. Restoring
    // the outer pointer keeps an enclosing array's accessor in place and leaves no pointer to a
    // dead local behind.
    ManagedArrayAccessor* outer = state.arrayAccessor;
    state.arrayAccessor = &accessor;
    command.elementFunc(command, state);
    state.arrayAccessor = outer;
    // A count of -1 marks an accessor with nothing to store, and the field keeps its value. The
    // binding is filled only with an instance, hence the second test.
    if (kReading && state.instance != nullptr && accessor.count != -1)
        StoreManagedArrayAccessor(binding, accessor);
}

// ---------------------------------------------------------------------------
// Serialization callbacks: OnBeforeSerialize before the writer's first
// field, OnAfterDeserialize after the reader's last; neither with transfer
// flag 0x80.
void WriteCallMethod(const FieldTransferCommand& command, FieldTransferState& state)
{
    // A command may stand for either callback; the writer obeys only those marked beforeSerialize
    // and passes over the rest.
    if (command.beforeSerialize && (TransferFlagsOf(state, false) & kDontInvokeSerializationCallbacks) == 0)
        CallFieldTransferCallbackMethod(command, state);
}

void ReadCallMethod(const FieldTransferCommand& command, FieldTransferState& state)
{
    // The counterpart for reading, which looks at afterDeserialize. The flags come from the reader
    // here, hence the true.
    if (command.afterDeserialize && (TransferFlagsOf(state, true) & kDontInvokeSerializationCallbacks) == 0)
        CallFieldTransferCallbackMethod(command, state);
}

// ---------------------------------------------------------------------------
// The rows.

template<class T>
ScriptFieldRowCallbacks InPlaceRow(bool fixedBuffer)
{
    // Rows without fixed buffer support leave the third callback null; in the row list these are
    // the types other than plain numbers, characters and booleans.
    return {&WriteInPlace<T>, &WriteBlittableArray<T>, fixedBuffer ? &WriteFixedBuffer<T> : nullptr};
}
template<class T>
ScriptFieldRowCallbacks InPlaceReadRow(bool fixedBuffer)
{
    // Has the same shape as InPlaceRow, so one row list can drive both directions.
    return {&ReadInPlace<T>, &ReadBlittableArray<T>, fixedBuffer ? &ReadFixedBuffer<T> : nullptr};
}

template<bool kReading>
void BuildTable(FieldCallbackTable& table)
{
    // Empties the table first, so that no callback from an earlier build stays in a row.
    table.Clear();
    // Rows in table order; the engine type that each managed value's bytes
    // are (the managed structs have the engine types' fields in order).
#define DOROD_JSON_ROWS(ROW, ENGINE)                                   \
    ROW(kScriptFieldRowInt32, int32_t, true)                           \
    ROW(kScriptFieldRowBoolean, uint8_t, true)                         \
    ROW(kScriptFieldRowSingle, float, true)                            \
    ROW(kScriptFieldRowVector3, Vector3f, false)                       \
    ROW(kScriptFieldRowVector3Int, int3_storage, false)                \
    ROW(kScriptFieldRowVector2, Vector2f, false)                       \
    ROW(kScriptFieldRowVector2Int, int2_storage, false)                \
    ROW(kScriptFieldRowQuaternion, Quaternionf, false)                 \
    ROW(kScriptFieldRowColor, ColorRGBAf, false)                       \
    ROW(kScriptFieldRowBounds, AABB, false)                            \
    ROW(kScriptFieldRowBoundsInt, BoundsInt, false)                    \
    ROW(kScriptFieldRowByte, uint8_t, true)                            \
    ROW(kScriptFieldRowInt16, int16_t, true)                           \
    ROW(kScriptFieldRowInt64, int64_t, true)                           \
    ROW(kScriptFieldRowChar, uint16_t, true)                           \
    ROW(kScriptFieldRowVector4, Vector4f, false)                       \
    ROW(kScriptFieldRowRect, Rectf, false)                             \
    ROW(kScriptFieldRowRectInt, RectInt, false)                        \
    ROW(kScriptFieldRowMatrix4x4, Matrix4x4f, false)                   \
    ROW(kScriptFieldRowColor32, ColorRGBA32, false)                    \
    ROW(kScriptFieldRowLayerMask, BitField, false)                     \
    ROW(kScriptFieldRowPropertyName, PropertyName, false)              \
    ROW(kScriptFieldRowSByte, int8_t, true)                            \
    ROW(kScriptFieldRowUInt16, uint16_t, true)                         \
    ROW(kScriptFieldRowUInt32, uint32_t, true)                         \
    ROW(kScriptFieldRowUInt64, uint64_t, true)                         \
    ROW(kScriptFieldRowDouble, double, true)                           \
    ENGINE(kScriptFieldRowAnimationCurve, AnimationCurve)              \
    ENGINE(kScriptFieldRowGradient, Gradient)                          \
    ENGINE(kScriptFieldRowRectOffset, RectOffsetValue)                 \
    ENGINE(kScriptFieldRowGUIStyle, GUIStyleValue)

    // Indexed by row constant and zero-initialized, so a row that the list does not name has null
    // callbacks.
    ScriptFieldRowCallbacks callbacks[kScriptFieldRowCount + 1] = {};
    if constexpr (kReading)
    {
// Turns a list entry into an assignment: the Int32 row becomes callbacks[kScriptFieldRowInt32] =
// InPlaceReadRow<int32_t>(true).
#define DOROD_JSON_READ_ROW(row, type, fixed) callbacks[row] = InPlaceReadRow<type>(fixed);
#define DOROD_JSON_READ_ENGINE(row, type) callbacks[row] = {&ReadEngineBacked<type>, &ReadEngineBackedArray<type>, nullptr};
        // Both directions expand the same list, so a type changed there changes for reader and
        // writer together, and the two cannot drift apart.
        DOROD_JSON_ROWS(DOROD_JSON_READ_ROW, DOROD_JSON_READ_ENGINE)
#undef DOROD_JSON_READ_ROW
#undef DOROD_JSON_READ_ENGINE
        callbacks[kScriptFieldRowString] = {&ReadString, &ReadStringArray, nullptr};
        // Callbacks, arrays, nested classes and references are not rows of the value list, so they
        // go into the table directly.
        table.callMethod = &ReadCallMethod;
        table.arrayOrList = &ArrayOrList<true>;
        table.classRow.single = &ReadNestedClass;
        table.classRow.array = &ReadClassArray;
        table.objectRow.single = &ReadObjectReference;
        table.objectRow.array = &ReadObjectReferenceArray;
    }
    else
    {
// The writing side of the same expansion, here with the functions that take values out of managed
// fields.
#define DOROD_JSON_WRITE_ROW(row, type, fixed) callbacks[row] = InPlaceRow<type>(fixed);
#define DOROD_JSON_WRITE_ENGINE(row, type) callbacks[row] = {&WriteEngineBacked<type>, &WriteEngineBackedArray<type>, nullptr};
        DOROD_JSON_ROWS(DOROD_JSON_WRITE_ROW, DOROD_JSON_WRITE_ENGINE)
#undef DOROD_JSON_WRITE_ROW
#undef DOROD_JSON_WRITE_ENGINE
        callbacks[kScriptFieldRowString] = {&WriteString, &WriteStringArray, nullptr};
        table.callMethod = &WriteCallMethod;
        table.arrayOrList = &ArrayOrList<false>;
        table.classRow.single = &WriteNestedClass;
        table.classRow.array = &WriteClassArray;
        table.objectRow.single = &WriteObjectReference;
        table.objectRow.array = &WriteObjectReferenceArray;
    }
#undef DOROD_JSON_ROWS
    AddScriptFieldRows(table, callbacks);
    // The core scripting classes must be loaded by now, since the reference row is tied to their
    // object class. This is one reason to build the table from a registered builder and not at
    // static initialization.
    table.objectRow.klass = GetCoreScriptingClasses().object;
    table.objectRow.holdsObjectReferences = 1;
}

void OnFieldCallbackTablesRegistered()
{
    // Registers both builders again each time the field callback tables are registered, so the
    // JSON kinds come back along with the others.
    RegisterJSONSerializationCommands();
}

// The engine-type test of both bindings: a class derived from
// DorodEngine.Object passes only when its engine class is MonoBehaviour
// (MonoBehaviour and ScriptableObject subclasses).
bool IsUnsupportedEngineType(ScriptingClassPtr klass)
{
    ScriptingClassPtr objectClass = GetCoreScriptingClasses().object;
    // Classes outside the engine's object hierarchy, such as plain serializable ones, are
    // supported; so is anything while the object class is not known.
    if (klass == nullptr || objectClass == nullptr || !ScriptingClassIsSubclassOf(klass, objectClass))
        return false;
    // Script classes map to the engine class MonoBehaviour and pass. A class that wraps another
    // engine type holds its state on the engine side and is turned away.
    return FindNativeTypeForScriptingClass(klass) != TypeOf<MonoBehaviour>();
}
} // namespace

// ---------------------------------------------------------------------------

void BuildJSONWriteCommandTable(FieldCallbackTable& table)
{
    BuildTable<false>(table);
}

void BuildJSONReadCommandTable(FieldCallbackTable& table)
{
    BuildTable<true>(table);
}

void RegisterJSONSerializationCommands()
{
    // Registers the builder functions and not finished tables; each kind has its own table, so a
    // command list never mixes reading and writing callbacks.
    RegisterFieldCallbackTableWithBuilder(kFieldTransferJSONRead, &BuildJSONReadCommandTable);
    RegisterFieldCallbackTableWithBuilder(kFieldTransferJSONWrite, &BuildJSONWriteCommandTable);
}

void InstallJSONSerialization()
{
    // Removing first makes a repeated install harmless: the hook is in the list once and does not
    // run twice.
    RemoveFieldCallbackTablesRegisteredCallback(&OnFieldCallbackTablesRegistered);
    AddFieldCallbackTablesRegisteredCallback(&OnFieldCallbackTablesRegistered);
}

void UninstallJSONSerialization()
{
    // Takes away only the hook; builders that were already registered are not touched here.
    RemoveFieldCallbackTablesRegisteredCallback(&OnFieldCallbackTablesRegistered);
}

void JSONObjectWriter::TransferScriptingObject(vo::Vo2ZozObject* object, vo::ClassInfo* klass)
{
    if (object == nullptr || klass == nullptr)
        return;
    // Built anew on every call and freed afterwards.
    FieldTransferCommandList list;
    BuildFieldTransferCommandsForClass(klass, kJSONWriteTransferKind, list);
    // The writer itself is handed over as the transfer that the callbacks get back through
    // GetTransfer<JSONObjectWriter>. The cast is unchecked there, so the kind the list was built
    // for and the type of this object must belong together.
    RunFieldTransferCommandList(list, this, object, klass);
}

void JSONObjectReader::TransferScriptingObject(vo::Vo2ZozObject* object, vo::ClassInfo* klass)
{
    // A null object or class is passed over without a message and leaves the object as it was.
    if (object == nullptr || klass == nullptr)
        return;
    FieldTransferCommandList list;
    BuildFieldTransferCommandsForClass(klass, kJSONReadTransferKind, list);
    // Runs the reading list with this reader as its transfer, so it must be built with the read
    // kind above.
    RunFieldTransferCommandList(list, this, object, klass);
}

void SerializeObjectToJSON(ScriptingObjectPtr object, core::string& out, bool pretty, uint32_t flags)
{
    JSONObjectWriter writer(flags);
    // The class comes from the object and not from a declared type, so the fields of a derived
    // class are written too.
    writer.TransferScriptingObject(object, ScriptingObjectGetClass(object));
    writer.OutputToString(out, pretty);
}

bool DeserializeObjectFromJSON(const char* text, size_t length, ScriptingObjectPtr object, core::string& error,
                               uint32_t flags)
{
    // The only way to a false result: the text gave no reader, error tells why, and the object has
    // not been touched. Once a reader exists the answer is true, even if single members did not
    // fit their fields and were skipped.
    JSONObjectReader* reader = JSONObjectReader::Create(text, length, error, flags);
    if (reader == nullptr)
        return false;
    // A managed exception of a constructor or callback is logged where it
    // is raised; anything else still frees the reader.
    struct ReaderOwner
    {
        // Owned from here on, and freed by the destructor when the function is left.
        JSONObjectReader* reader;
        ~ReaderOwner() { JSONObjectReader::Destroy(reader); }
    } owner{reader};
    reader->TransferScriptingObject(object, ScriptingObjectGetClass(object));
    return true;
}

// klass goes unused because DeserializeObjectFromJSON takes the class from the object. The managed
// string is copied into engine text first, since the reader parses a character buffer with a
// length.
void FromJsonInternal(ScriptingStringPtr json, ScriptingObjectPtr object, ScriptingClassPtr klass)
{
    (void)klass;
    core::string text(kMemTempAlloc);
    ScriptingStringToEngineString(json, text);
    core::string error(kMemTempAlloc);
    // The message is passed through "%s" because it can contain percent signs from the text being
    // parsed.
    if (!DeserializeObjectFromJSON(text.c_str(), text.size(), object, error, kIgnoreOwnerReferences))
        RaiseArgumentException("%s", error.c_str());
}

ScriptingStringPtr JsonUtility_CUSTOM_ToJson(ScriptingObjectPtr object, int32_t prettyPrint)
{
    // Null gives an empty string, not the JSON word null, and FromJsonOverwrite in turn ignores an
    // empty string.
    if (object == nullptr)
        return ScriptingStringNew("");
    // Checked before any field is visited, so serialization callbacks of a refused object do not
    // run.
    if (IsUnsupportedEngineType(ScriptingObjectGetClass(object)))
        RaiseArgumentException("%s", kJsonUtilityToJsonEngineTypeError);
    core::string text(kMemTempAlloc);
    SerializeObjectToJSON(object, text, prettyPrint != 0, kIgnoreOwnerReferences);
    return ScriptingStringNewLength(text.c_str(), text.size());
}

void JsonUtility_CUSTOM_FromJsonOverwrite(ScriptingStringPtr json, ScriptingObjectPtr objectToOverwrite)
{
    // Comes before the check of the target, so empty text with a null target returns quietly and
    // raises nothing.
    if (json == nullptr || ScriptingStringGetLength(json) == 0)
        return;
    // The raise has to leave this function, because the class is asked of the same object right
    // after it.
    if (objectToOverwrite == nullptr)
        RaiseArgumentNullException("objectToOverwrite");
    ScriptingClassPtr klass = ScriptingObjectGetClass(objectToOverwrite);
    // Tested on the object's own class, so a target declared as a base type is judged by what it
    // really is.
    if (IsUnsupportedEngineType(klass))
        RaiseArgumentException("%s", kJsonUtilityOverwriteEngineTypeError);
    FromJsonInternal(json, objectToOverwrite, klass);
}

void RegisterInternalCalls_JSONSerialize()
{
    // The names must match the managed declarations exactly. The pointers are stored without their
    // types, so the compiler cannot notice a changed parameter list on either side; the managed
    // bool arrives as an int32_t.
    ScriptingAddInternalCall("DorodEngine.JsonUtility::ToJson", reinterpret_cast<const void*>(&JsonUtility_CUSTOM_ToJson));
    ScriptingAddInternalCall("DorodEngine.JsonUtility::FromJsonOverwrite",
                             reinterpret_cast<const void*>(&JsonUtility_CUSTOM_FromJsonOverwrite));
    // The tables are built once the field transfer's engine tables are.
    InstallJSONSerialization();
}
