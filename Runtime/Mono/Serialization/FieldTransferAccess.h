// What the callbacks of every managed field transfer kind work on while a
// command list (FieldTransferCommands.h) runs against one managed instance:
// the state that locates the current value in managed memory, the cursor
// over the commands, the address rule for fields and embedded values, array
// and list fields, the element loop over arrays of serializable classes, the
// creation of missing objects and the objects of references.
//
// Addresses: a command's field lives at instance + offset when isObject is 1,
// and at instance + embeddedOffset + offset - 16 when isObject is 0 (stored
// offsets count the 16-byte object header, which an embedded value does not
// have). Array elements begin 32 bytes into the array object. A list's items
// array is its class's second declared field and its size the 32-bit word at
// byte 24 of the list object.
//
// Nothing here keeps state: everything comes from the command (shared,
// read-only) and from the running transfer's state and cursor. Main thread
// and loading thread; creating objects on the loading thread needs it
// attached to the scripting runtime.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Mono/Serialization/FieldTransferCommands.h"

#include <cstdint>

// Where the value being transferred lives.
struct FieldTransferLocation
{
    // 1: instance is a managed object and a field lives at instance + offset;
    // 0: instance contains an embedded value (a struct inside an object or an
    // array) and a field lives at instance + embeddedOffset + offset - 16.
    uint8_t isObject = 1;
    // The object, or the object or array holding the embedded value; null
    // when there is none (a missing owner: data is consumed, nothing stored).
    ScriptingObjectPtr instance = nullptr;
    // Class of the value being transferred.
    ScriptingClassPtr klass = nullptr;
    // -1 when isObject is 1; else the embedded value's position inside
    // instance, measured as if the value were an object (header included).
    int32_t embeddedOffset = -1;
};

// The run position in a command list.
struct FieldTransferCursor
{
    const FieldTransferCommand* begin = nullptr;
    const FieldTransferCommand* current = nullptr;
    const FieldTransferCommand* end = nullptr;
    uint32_t remaining = 0;
    uint32_t total = 0;
};

// An array or list field's storage while its callback runs.
struct ManagedArrayAccessor
{
    // The managed array, or null.
    ScriptingArrayPtr array = nullptr;
    // -1: no array. Array callbacks replace the array when the count they
    // transfer differs and set count.
    int32_t count = -1;
};

// What a callback works on.
struct FieldTransferState : FieldTransferLocation
{
    FieldTransferCursor cursor;
    // The transfer of the kind (StreamedBinaryReader, StreamedBinaryWriter,
    // PPtrRemapper, TypeTreeGenerator, SafeBinaryReader, the JSON
    // transfers); each kind's callbacks know its type.
    void* transfer = nullptr;
    // Set only while an arrayOrList callback runs an element callback.
    ManagedArrayAccessor* arrayAccessor = nullptr;

    template<class T>
    T& GetTransfer() const
    {
        return *static_cast<T*>(transfer);
    }
    const FieldTransferLocation& GetLocation() const { return *this; }
    void SetLocation(const FieldTransferLocation& location) { static_cast<FieldTransferLocation&>(*this) = location; }
};

// The binding of an array or list field to its owner.
struct ManagedArrayField
{
    // The field itself for an array; for a list the list class's items field.
    ScriptingFieldPtr storageField = nullptr;
    // The object holding storageField (the owner for an array, the list
    // object for a list).
    FieldTransferLocation ownerState;
    ScriptingClassPtr elementClass = nullptr;
    uint32_t isList = 0;
    // The list field itself, and the state of the object holding it.
    ScriptingFieldPtr listField = nullptr;
    FieldTransferLocation listOwnerState;
};

// The loop over the elements of an array of a serializable class.
struct ClassArrayElementLoop
{
    ScriptingArrayPtr array = nullptr;
    ScriptingClassPtr elementClass = nullptr;
    bool isValueType = false;
    // Bytes per element of the array's class.
    int32_t elementSize = 0;
    uint32_t index = 0;
    uint32_t count = 0;
    // The child commands, restarted for every element.
    FieldTransferCursor childCursor;
};

// ---------------------------------------------------------------------------
// Running a list.

// A cursor over the whole list.
FieldTransferCursor MakeFieldTransferCursor(const FieldTransferCommandList& list);
// The commands owned by command (the next childCount ones), taken off the
// running cursor: the result covers them and running moves past them. A
// count beyond the end of the running cursor is cut to what is left.
FieldTransferCursor TakeChildCommands(const FieldTransferCommand& command, FieldTransferCursor& running);
// Restarts a cursor at its beginning.
void RestartFieldTransferCursor(FieldTransferCursor& cursor);

// The generic run loop: while the state's cursor has commands, take the next
// one, advance, set remaining and call its func. Kinds may use their own copy.
void RunFieldTransferCommands(FieldTransferState& state);
// Runs cursor with state's transfer over location (the nested shape: the
// owner's cursor and location are left as they were).
void RunFieldTransferChildCommands(const FieldTransferCursor& cursor, const FieldTransferState& owner,
                                   const FieldTransferLocation& location);
// An entry point's run over a whole list: state {1, instance, klass, -1}.
void RunFieldTransferCommandList(const FieldTransferCommandList& list, void* transfer, ScriptingObjectPtr instance,
                                 ScriptingClassPtr klass);

// ---------------------------------------------------------------------------
// Fields.

// The address of command's field in location (null without instance).
inline char* GetFieldAddress(const FieldTransferLocation& location, int32_t offset)
{
    if (location.instance == nullptr)
        return nullptr;
    char* base = reinterpret_cast<char*>(location.instance);
    return location.isObject ? base + offset : base + location.embeddedOffset + offset - 16;
}
inline char* GetFieldAddress(const FieldTransferLocation& location, const FieldTransferCommand& command)
{
    return GetFieldAddress(location, command.offset);
}

// The managed reference stored in a reference field (null without instance).
ScriptingObjectPtr GetFieldObject(const FieldTransferLocation& location, const FieldTransferCommand& command);
// Stores a reference into a reference field (nothing without instance).
void SetFieldObject(const FieldTransferLocation& location, const FieldTransferCommand& command,
                    ScriptingObjectPtr value);

// A location {1, the field's object, the field's class, -1}. A null field
// gets a new object of the field's class (allocation, then its default
// constructor; an exception is logged and the object used all the same),
// written into the field when store is set. Without an owner instance, or
// when the runtime refuses the allocation: {1, null, null, -1}.
FieldTransferLocation GetOrCreateFieldObject(const FieldTransferCommand& command,
                                             const FieldTransferLocation& owner, bool store);
FieldTransferLocation GetOrCreateFieldObject(ScriptingFieldPtr field, const FieldTransferLocation& owner, bool store);

// The location of a nested class's fields: a struct in place {0, owner's
// instance, field class, the field's offset (plus the owner's embeddedOffset
// - 16 when the owner is itself embedded)}; a class through the object in
// the field, created and stored when null and create is set. Without an
// owner instance: a struct gets a fresh boxed value of its class when
// boxMissingStruct is set (to consume data into), else no instance; a class
// gets no instance.
FieldTransferLocation GetNestedClassState(const FieldTransferCommand& command, const FieldTransferLocation& owner,
                                          bool create, bool boxMissingStruct);

// Invokes a callback-receiver command's method without arguments on the
// location's value (the object, or the embedded struct's data address);
// a managed exception is logged. Nothing without instance.
void CallFieldTransferCallbackMethod(const FieldTransferCommand& command, const FieldTransferLocation& location);

// ---------------------------------------------------------------------------
// Arrays and lists.

// Binds an array or list field of the owner. For a list the list object
// comes from GetOrCreateFieldObject without storing (a null list field
// yields a new list object, not yet in the field).
ManagedArrayField InitManagedArrayField(const FieldTransferLocation& owner, ScriptingFieldPtr field);
// {array, count}: {null, -1} when the storage holds no array (or there is no
// owner); a list's count is its size word (cut to its items' length), an
// array's its length.
ManagedArrayAccessor GetManagedArrayAccessor(const ManagedArrayField& binding);
// Writes accessor.array into the storage field; for a list also the size
// word (accessor.count) and the list object into the list field.
void StoreManagedArrayAccessor(const ManagedArrayField& binding, const ManagedArrayAccessor& accessor);
// Replaces accessor's array by a new array of elementClass with count
// elements when its count differs (elements start zero/null); else keeps
// it. False when the array cannot be made (negative count, no memory): the
// accessor is then left as it was.
bool ResizeManagedArray(ManagedArrayAccessor& accessor, ScriptingClassPtr elementClass, int32_t count);
// The address of element index of an array with elementSize bytes per
// element.
inline char* GetManagedArrayElementAddress(ScriptingArrayPtr array, size_t index, size_t elementSize)
{
    return reinterpret_cast<char*>(array) + vo::kArrayElementsOffset + index * elementSize;
}

// The loop over accessor's array (count elements, at most the array's
// length).
ClassArrayElementLoop InitClassArrayElementLoop(const ManagedArrayAccessor& accessor, ScriptingClassPtr elementClass,
                                                const FieldTransferCursor& childCursor);
// The location of the current element, with the child cursor restarted: a
// value-type element {0, the array, element class, 32 + index x element
// size}; a reference element {1, the element, element class, -1}, where a
// null element is replaced by a new object of the element class (default
// constructor run) stored into the array when create is set. The caller
// advances loop.index.
FieldTransferLocation PrepareClassArrayElement(ClassArrayElementLoop& loop, bool create);

// ---------------------------------------------------------------------------
// References.

// The managed wrapper of the object of id for a field of valueClass, or
// null: null for 0. Without flag kThreadedSerialization (0x800000) the object
// is resolved as a persistent pointer (loaded from its file if needed); with
// it (a read from a file) an object in memory or in the loading queue is
// used, and one not read yet is produced into the queue to be read after
// the current object, so the order of a file's objects does not matter. An
// object whose wrapper is not of valueClass (nor derived from it) gives null
// and a warning.
ScriptingObjectPtr GetScriptingObjectForTransfer(InstanceID id, ScriptingClassPtr valueClass, uint32_t flags);
// The InstanceID of a managed wrapper, 0 for null or a wrapper whose engine
// object is gone.
InstanceID GetInstanceIDForTransfer(ScriptingObjectPtr wrapper);

// The warning of a reference of the wrong class.
extern const char* const kFieldTransferReferenceClassMismatchWarning;
