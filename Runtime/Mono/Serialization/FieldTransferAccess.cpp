/*
 * Runs command lists over managed instances and gives field callbacks their access to references,
 * nested classes, arrays and lists. A list is flat: a command's children follow it directly, and
 * its callback takes them off the running cursor and runs them against a location of their own. A
 * location names an instance, or a struct embedded in one by its byte offset. Arrays are handled
 * in steps: bind the field, get an accessor, resize it, fill it, then store it back, and only the
 * last step changes the owner. Missing objects travel as locations without an instance, which the
 * helpers accept and ignore.
 */
#include "Runtime/Mono/Serialization/FieldTransferAccess.h"

#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Serialization/ManagedValueConversions.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

// The field's class comes first and the wrapper's class second; the arguments in
// GetScriptingObjectForTransfer follow this order.
const char* const kFieldTransferReferenceClassMismatchWarning =
    "The object referenced by a field of type '%s' is a '%s': the field is set to null";

namespace
{
const char kAccessSourceName[] = "Runtime/Mono/Serialization/FieldTransferAccess";
// Where the 32-bit size lies, in bytes from the start of a list object. It is read and written
// directly, without going through a field lookup.
constexpr int32_t kListSizeOffset = 24;

// The result can be null, which is why every caller tests the slot before it reads or writes
// through it.
ScriptingObjectPtr* ReferenceSlot(const FieldTransferLocation& location, int32_t offset)
{
    return reinterpret_cast<ScriptingObjectPtr*>(GetFieldAddress(location, offset));
}

ScriptingClassPtr FieldClass(ScriptingFieldPtr field)
{
    ScriptingTypePtr type = field != nullptr ? ScriptingFieldGetType(field) : nullptr;
    return type != nullptr ? ScriptingClassFromType(type) : nullptr;
}

// The class is kept where it is known, so a caller can still tell what kind of object is missing.
FieldTransferLocation NoInstance(ScriptingClassPtr klass = nullptr)
{
    FieldTransferLocation location;
    location.klass = klass;
    return location;
}

// Whether the referenced object may go into a field of valueClass: its
// wrapper's class is valueClass or derived from it, or the engine class that
// valueClass stands for is (a base of) the object's engine class.
bool FitsReferenceField(Object* object, ScriptingObjectPtr wrapper, ScriptingClassPtr valueClass)
{
    // With no class to compare against, every object is accepted.
    if (valueClass == nullptr)
        return true;
    if (ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), valueClass))
        return true;
    // This second test accepts an object whose wrapper class does not derive from valueClass
    // although its engine type does. A class without an engine type ends here with false.
    const TypeRecord* nativeType = FindNativeTypeForScriptingClass(valueClass);
    return nativeType != nullptr && object->IsDerivedFrom(nativeType);
}
} // namespace

// ---------------------------------------------------------------------------
// Running a list.

FieldTransferCursor MakeFieldTransferCursor(const FieldTransferCommandList& list)
{
    // The cursor points into the list's own commands, so the list has to stay alive and unchanged
    // while the cursor is in use.
    FieldTransferCursor cursor;
    cursor.begin = list.begin();
    cursor.current = cursor.begin;
    cursor.end = list.end();
    cursor.total = static_cast<uint32_t>(list.size());
    cursor.remaining = cursor.total;
    return cursor;
}

// Splits the next childCount commands off the running cursor and moves that cursor past them, so
// the owner's loop continues with the next sibling. With childCount 3 and five commands left, the
// children get three and two remain. The count covers nested descendants too.
FieldTransferCursor TakeChildCommands(const FieldTransferCommand& command, FieldTransferCursor& running)
{
    const size_t left = static_cast<size_t>(running.end - running.current);
    // A childCount larger than what is left is cut down, so the child range cannot run past the
    // end of its parent's range.
    const size_t count = std::min(static_cast<size_t>(command.childCount), left);
    FieldTransferCursor children;
    children.begin = running.current;
    children.current = running.current;
    children.end = running.current + count;
    children.total = static_cast<uint32_t>(count);
    children.remaining = children.total;
    running.current += count;
    running.remaining = static_cast<uint32_t>(running.end - running.current);
    return children;
}

// total keeps the full length while remaining counts down, which lets the same range be run again
// for the next array element.
void RestartFieldTransferCursor(FieldTransferCursor& cursor)
{
    cursor.current = cursor.begin;
    cursor.remaining = cursor.total;
}

void RunFieldTransferCommands(FieldTransferState& state)
{
    while (state.cursor.current < state.cursor.end)
    {
        const FieldTransferCommand& command = *state.cursor.current;
        // The cursor moves on before the call because the callback may take its children from it,
        // and they start right after the command. Children that a callback leaves untaken run next
        // in this loop, against the owner's location.
        ++state.cursor.current;
        state.cursor.remaining = static_cast<uint32_t>(state.cursor.end - state.cursor.current);
        command.func(command, state);
    }
}

void RunFieldTransferChildCommands(const FieldTransferCursor& cursor, const FieldTransferState& owner,
                                   const FieldTransferLocation& location)
{
    FieldTransferState child;
    child.SetLocation(location);
    // The child state works on a copy, so the caller's cursor does not move and can serve for
    // further elements.
    child.cursor = cursor;
    child.transfer = owner.transfer;
    child.arrayAccessor = nullptr;
    RunFieldTransferCommands(child);
}

void RunFieldTransferCommandList(const FieldTransferCommandList& list, void* transfer, ScriptingObjectPtr instance,
                                 ScriptingClassPtr klass)
{
    FieldTransferState state;
    state.isObject = 1;
    state.instance = instance;
    state.klass = klass;
    // The root is a whole object and not an embedded struct, so it has no embedded offset; -1
    // marks that.
    state.embeddedOffset = -1;
    state.cursor = MakeFieldTransferCursor(list);
    state.transfer = transfer;
    RunFieldTransferCommands(state);
}

// ---------------------------------------------------------------------------
// Fields.

ScriptingObjectPtr GetFieldObject(const FieldTransferLocation& location, const FieldTransferCommand& command)
{
    ScriptingObjectPtr* slot = ReferenceSlot(location, command.offset);
    return slot != nullptr ? *slot : nullptr;
}

void SetFieldObject(const FieldTransferLocation& location, const FieldTransferCommand& command,
                    ScriptingObjectPtr value)
{
    if (ScriptingObjectPtr* slot = ReferenceSlot(location, command.offset))
        *slot = value;
}

namespace
{
// Returns the object in a reference field, constructing one if the field is null. With store false
// a new object is returned but the owner keeps its null, and the caller has to store it later. If
// the slot, the class or the construction fails, the result has no instance.
FieldTransferLocation GetOrCreateFieldObjectAt(ScriptingClassPtr fieldClass, int32_t offset,
                                               const FieldTransferLocation& owner, bool store)
{
    ScriptingObjectPtr* slot = ReferenceSlot(owner, offset);
    if (slot == nullptr || fieldClass == nullptr)
        return NoInstance();
    ScriptingObjectPtr object = *slot;
    if (object == nullptr)
    {
        object = CreateManagedObjectWithDefaultConstructor(fieldClass);
        if (object == nullptr)
            return NoInstance();
        if (store)
            *slot = object;
    }
    FieldTransferLocation location;
    location.isObject = 1;
    location.instance = object;
    // This is the declared class of the field, even if the object found there is of a derived
    // class.
    location.klass = fieldClass;
    location.embeddedOffset = -1;
    return location;
}
} // namespace

FieldTransferLocation GetOrCreateFieldObject(const FieldTransferCommand& command, const FieldTransferLocation& owner,
                                             bool store)
{
    return GetOrCreateFieldObjectAt(command.fieldClass, command.offset, owner, store);
}

FieldTransferLocation GetOrCreateFieldObject(ScriptingFieldPtr field, const FieldTransferLocation& owner, bool store)
{
    if (field == nullptr)
        return NoInstance();
    return GetOrCreateFieldObjectAt(FieldClass(field), ScriptingFieldGetOffset(field), owner, store);
}

// Finds where the child commands of a nested class or struct should work. A struct lives inside
// its owner and is addressed by offset, while a class is a separate object reached through a
// reference. An owner without an instance gives no instance, unless boxMissingStruct asks for a
// temporary struct.
FieldTransferLocation GetNestedClassState(const FieldTransferCommand& command, const FieldTransferLocation& owner,
                                          bool create, bool boxMissingStruct)
{
    if (command.isValueType)
    {
        if (owner.instance != nullptr)
        {
            FieldTransferLocation location;
            location.isObject = 0;
            location.instance = owner.instance;
            location.klass = command.fieldClass;
            // Field offsets count from the start of an object and so include its 16-byte header,
            // which an embedded struct does not have. In a struct embedded at offset 40, a field
            // with offset 20 lies at 40 + 20 - 16 = 44; in a whole object the offset is used as it
            // is.
            location.embeddedOffset = command.offset + (owner.isObject ? 0 : owner.embeddedOffset - 16);
            return location;
        }
        if (boxMissingStruct && command.fieldClass != nullptr)
        {
            // A value of its own to consume data into, dropped afterwards.
            FieldTransferLocation location;
            location.isObject = 1;
            location.instance = ScriptingObjectNew(command.fieldClass);
            location.klass = command.fieldClass;
            return location;
        }
        return NoInstance(command.fieldClass);
    }
    if (owner.instance == nullptr)
        return NoInstance(command.fieldClass);
    // A newly made object is stored in the owner at once, unlike the list objects made by
    // InitManagedArrayField.
    if (create)
        return GetOrCreateFieldObject(command, owner, true);
    FieldTransferLocation location;
    location.instance = GetFieldObject(owner, command);
    location.klass = command.fieldClass;
    return location;
}

void CallFieldTransferCallbackMethod(const FieldTransferCommand& command, const FieldTransferLocation& location)
{
    // A nested object that is missing gets no callback, while the rest of the list goes on.
    if (location.instance == nullptr || command.method == nullptr)
        return;
    // The exception is logged by the call and then dropped here, so a throwing callback does not
    // stop the transfer.
    ScriptingExceptionPtr exception = nullptr;
    // Being an object is not enough for an instance call: a boxed struct is one too, but its
    // method needs the address of the data inside the box.
    if (location.isObject && !(location.klass != nullptr && ScriptingClassIsValueType(location.klass)))
    {
        ScriptingMethodCall call(location.instance, command.method);
        call.SetLogExceptions(true);
        call.Invoke(&exception);
        return;
    }
    // An embedded struct (or a boxed one): the method runs on its data.
    void* data = location.isObject ? ScriptingObjectUnbox(location.instance)
                                   : reinterpret_cast<char*>(location.instance) + location.embeddedOffset;
    ScriptingMethodCall call(command.method);
    // The method gets the address of the struct where it lies, so what it changes is changed in
    // the owner or in the box and not in a copy.
    call.SetValueTarget(data);
    call.SetLogExceptions(true);
    call.Invoke(&exception);
}

// ---------------------------------------------------------------------------
// Arrays and lists.

ManagedArrayField InitManagedArrayField(const FieldTransferLocation& owner, ScriptingFieldPtr field)
{
    ManagedArrayField binding;
    if (field == nullptr)
        return binding;
    ScriptingTypePtr type = ScriptingFieldGetType(field);
    ScriptingClassPtr fieldClass = type != nullptr ? ScriptingClassFromType(type) : nullptr;
    if (fieldClass == nullptr)
        return binding;
    if (ScriptingTypeGetKind(type) == kScriptingTypeSingleDimensionalArray)
    {
        binding.storageField = field;
        binding.ownerState = owner;
        binding.elementClass = ScriptingTypeGetClassOrElementClass(type);
        return binding;
    }
    if (!ScriptingClassIsCorlibList(fieldClass))
        return binding;
    ScriptingFieldPtr items = ScriptingListGetItemsField(fieldClass);
    if (items == nullptr)
        return binding;
    binding.isList = 1;
    binding.listField = field;
    binding.listOwnerState = owner;
    binding.storageField = items;
    // The element class comes from the type of the items array, since the list type itself is not
    // an array.
    binding.elementClass = ScriptingTypeGetClassOrElementClass(ScriptingFieldGetType(items));
    // A null list field yields a new list object, stored only with the array.
    binding.ownerState = GetOrCreateFieldObject(field, owner, false);
    return binding;
}

ManagedArrayAccessor GetManagedArrayAccessor(const ManagedArrayField& binding)
{
    ManagedArrayAccessor accessor;
    if (binding.storageField == nullptr || binding.ownerState.instance == nullptr)
        return accessor;
    ScriptingObjectPtr* slot = ReferenceSlot(binding.ownerState, ScriptingFieldGetOffset(binding.storageField));
    ScriptingArrayPtr array = slot != nullptr ? reinterpret_cast<ScriptingArrayPtr>(*slot) : nullptr;
    if (array == nullptr)
        return accessor;
    // For a list the count is its size, not the capacity of its items array. Size 3 in an array of
    // 8 gives 3, size -1 gives 0, and size 10 in an array of 4 gives 4.
    const size_t length = ScriptingArrayLength(array);
    accessor.array = array;
    if (binding.isList)
    {
        int32_t size = *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(binding.ownerState.instance) + kListSizeOffset);
        // A size outside the items array never reaches past it.
        size = std::max(size, 0);
        accessor.count = static_cast<int32_t>(std::min(static_cast<size_t>(size), length));
    }
    else
        accessor.count = static_cast<int32_t>(std::min(length, static_cast<size_t>(INT32_MAX)));
    return accessor;
}

// Writes an accessor back to its field. For a list the items array goes in first, then the size,
// and the list object is put into its owner last, so the owner receives a list that is already
// filled in.
void StoreManagedArrayAccessor(const ManagedArrayField& binding, const ManagedArrayAccessor& accessor)
{
    if (binding.storageField == nullptr || binding.ownerState.instance == nullptr)
        return;
    if (ScriptingObjectPtr* slot = ReferenceSlot(binding.ownerState, ScriptingFieldGetOffset(binding.storageField)))
        *slot = accessor.array;
    if (!binding.isList)
        return;
    // A null array stores size 0, and a count above the array's length is lowered to that length,
    // so the stored size always fits the items.
    int32_t size = accessor.array != nullptr ? std::max(accessor.count, 0) : 0;
    if (accessor.array != nullptr)
        size = static_cast<int32_t>(std::min(static_cast<size_t>(size), ScriptingArrayLength(accessor.array)));
    *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(binding.ownerState.instance) + kListSizeOffset) = size;
    if (ScriptingObjectPtr* listSlot = ReferenceSlot(binding.listOwnerState, ScriptingFieldGetOffset(binding.listField)))
        *listSlot = binding.ownerState.instance;
}

// Makes the accessor hold exactly count elements. A matching array is kept with its contents;
// otherwise a new one replaces it and old elements are not copied. On failure the accessor is left
// unchanged, and the field is not touched until the accessor is stored.
bool ResizeManagedArray(ManagedArrayAccessor& accessor, ScriptingClassPtr elementClass, int32_t count)
{
    if (count < 0 || elementClass == nullptr)
        return false;
    // The comparison uses the accessor's count, so a list of size 3 in an array of 8 is kept for 3
    // elements but gets a new array for 5.
    if (accessor.array != nullptr && accessor.count == count)
        return true;
    ScriptingArrayPtr array = nullptr;
    // A managed exception from the allocation is turned into a null array, so both ways of failing
    // end in the one error message below.
    try
    {
        array = ScriptingArrayNew(elementClass, static_cast<size_t>(ScriptingClassArrayElementSize(elementClass)),
                                  static_cast<size_t>(count));
    }
    catch (const vo::ManagedException&)
    {
        array = nullptr;
    }
    if (array == nullptr)
    {
        LogString(Format("Could not allocate a managed array of %i elements of '%s'", count,
                         ScriptingClassGetName(elementClass))
                      .c_str(),
                  kAccessSourceName, 0, kLogModeError);
        return false;
    }
    accessor.array = array;
    accessor.count = count;
    return true;
}

ClassArrayElementLoop InitClassArrayElementLoop(const ManagedArrayAccessor& accessor, ScriptingClassPtr elementClass,
                                                const FieldTransferCursor& childCursor)
{
    ClassArrayElementLoop loop;
    loop.array = accessor.array;
    loop.elementClass = elementClass;
    loop.isValueType = elementClass != nullptr && ScriptingClassIsValueType(elementClass);
    loop.childCursor = childCursor;
    loop.index = 0;
    if (accessor.array != nullptr && accessor.count > 0)
    {
        // An array with elements gives the size from its own class; without one the size is worked
        // out from the element class.
        loop.elementSize = ScriptingArrayClassElementSize(ScriptingObjectGetClass(accessor.array));
        loop.count = static_cast<uint32_t>(std::min(static_cast<size_t>(accessor.count), ScriptingArrayLength(accessor.array)));
    }
    else if (elementClass != nullptr)
        loop.elementSize = ScriptingClassArrayElementSize(elementClass);
    return loop;
}

// Gives the location of the element at loop.index. The index is not advanced here, so the caller
// has to do that between elements.
FieldTransferLocation PrepareClassArrayElement(ClassArrayElementLoop& loop, bool create)
{
    // The rewind comes before the range check, so the children start from the first command even
    // when there is no element.
    RestartFieldTransferCursor(loop.childCursor);
    if (loop.array == nullptr || loop.index >= loop.count)
        return NoInstance(loop.elementClass);
    FieldTransferLocation location;
    location.klass = loop.elementClass;
    if (loop.isValueType)
    {
        location.isObject = 0;
        location.instance = loop.array;
        // A struct element is addressed as data embedded in the array object. With elements of 12
        // bytes, index 2 lies 24 bytes past kArrayElementsOffset.
        location.embeddedOffset =
            static_cast<int32_t>(vo::kArrayElementsOffset + static_cast<size_t>(loop.index) * static_cast<size_t>(loop.elementSize));
        return location;
    }
    ScriptingObjectPtr element = GetManagedArrayElementObject(loop.array, loop.index);
    if (element == nullptr && create)
    {
        // Class arrays start out with null elements, so the object is made here and put into the
        // array before its fields are filled. If construction fails, the location has a class but
        // no instance.
        element = CreateManagedObjectWithDefaultConstructor(loop.elementClass);
        if (element != nullptr)
            SetManagedArrayElementObject(loop.array, loop.index, element);
    }
    location.isObject = 1;
    location.instance = element;
    location.embeddedOffset = -1;
    return location;
}

// ---------------------------------------------------------------------------
// References.

ScriptingObjectPtr GetScriptingObjectForTransfer(InstanceID id, ScriptingClassPtr valueClass, uint32_t flags)
{
    // No id, an id that resolves to nothing and an object without a wrapper all give null
    // silently; only a class mismatch is logged.
    if (id == kInstanceIDNone)
        return nullptr;
    // A read from a file runs inside the persistent manager's read of the
    // object: a target not read yet (listed later in its file, or in another
    // file) is produced into the loading queue and read after this object,
    // never loaded recursively. A behaviour is produced with its script bound,
    // so its instance exists already and is the one the later read fills.
    Object* object = ResolveInstanceIDForLoading(id, (flags & kThreadedSerialization) != 0);
    if (object == nullptr)
        return nullptr;
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(object);
    if (wrapper == nullptr)
        return nullptr;
    if (!FitsReferenceField(object, wrapper, valueClass))
    {
        LogString(Format(kFieldTransferReferenceClassMismatchWarning, ScriptingClassGetName(valueClass),
                         ScriptingClassGetName(ScriptingObjectGetClass(wrapper)))
                      .c_str(),
                  kAccessSourceName, 0, kLogModeWarning, id);
        return nullptr;
    }
    return wrapper;
}

// The reverse of GetScriptingObjectForTransfer for the empty case: a null reference becomes
// kInstanceIDNone, which that function turns back into null.
InstanceID GetInstanceIDForTransfer(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? GetInstanceIDFromScriptingWrapper(wrapper) : kInstanceIDNone;
}
