/*
 * Engine code reaches the scripting runtime through these free functions, which either pass the
 * call to the vo namespace or read a field straight from the runtime's class, method, field and
 * type records. InitializeScriptingRuntime comes first, as it starts the runtime the others query.
 * No state is kept here, and the method and field pointers handed out by the listing and search
 * functions point into the runtime's own tables, so callers must not free them. Method searches by
 * name meet in ScriptingClassFindMethodWithFlags. Object construction goes through
 * DefaultConstructor and vo::RuntimeInvoke, which hands a thrown exception back as a value to be
 * returned or logged.
 */
#include "Runtime/Mono/ScriptingApi.h"

#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Installed by InitializeScriptingRuntime, so an exception that reaches the runtime's handler ends
// up in the log with this prefix.
void HandleUnhandledException(vo::Vo2ZozException* exception)
{
    LogScriptingException(exception, 0, "Unhandled exception: ", true);
}

// An attribute also counts when its class derives from attributeClass, so asking for a base
// attribute finds its subclasses. With a count of 0 the array is not read and the answer is false.
bool HasAttribute(vo::ClassInfo* const* attributes, uint8_t count, ScriptingClassPtr attributeClass)
{
    for (uint8_t i = 0; i < count; ++i)
        if (vo::ClassIsSubclassOf(attributes[i], attributeClass, false))
            return true;
    return false;
}

// Looks only at the methods klass declares itself, because a parent's constructor would not set up
// the fields of klass. The static test keeps a type initialiser from being taken for an instance
// constructor. Null means there is no parameterless constructor, which callers treat as nothing to
// run.
ScriptingMethodPtr DefaultConstructor(ScriptingClassPtr klass)
{
    for (uint16_t i = 0; i < klass->methodCount; ++i)
        if (std::strcmp(klass->methods[i].name, ".ctor") == 0 && klass->methods[i].parameterCount == 0 &&
            (klass->methods[i].flags & vo::kMethodStatic) == 0)
            return &klass->methods[i];
    return nullptr;
}

// True for a generic method whose type arguments are still unbound. Such a method cannot be
// invoked, so the name search passes over it; a bound instance of it is accepted.
bool IsOpenGeneric(ScriptingMethodPtr method)
{
    return method->isGeneric && !method->isGenericInstance;
}
} // namespace

void InitializeScriptingRuntime()
{
    // The runtime has to be up before the handler and the GC handle back end that rely on it are
    // installed.
    vo::Initialize();
    vo::SetUnhandledExceptionHandler(&HandleUnhandledException);
    SetScriptingGCHandleBackend(GetRuntimeScriptingGCHandleBackend());
}

void ShutdownScriptingRuntime()
{
    // The back end is cleared only if it is still the one installed at start-up; one that was set
    // in the meantime stays in place.
    if (GetScriptingGCHandleBackend() == GetRuntimeScriptingGCHandleBackend())
        SetScriptingGCHandleBackend(nullptr);
    vo::SetUnhandledExceptionHandler(nullptr);
}

ScriptingDomainPtr ScriptingDomainGet() { return vo::GetDomain(); }
ScriptingThreadPtr ScriptingThreadCurrent() { return vo::ThreadCurrent(); }
bool ScriptingIsThreadAttached() { return ScriptingThreadCurrent() != nullptr; }
ScriptingThreadPtr ScriptingThreadAttach(ScriptingDomainPtr domain) { return vo::ThreadAttach(domain); }
void ScriptingThreadDetach(ScriptingThreadPtr thread) { vo::ThreadDetach(thread); }

// The main thread needs no attaching because InitializeScriptingRuntime runs on it. Repeated calls
// from another thread have no further effect, since the current-thread lookup then finds the
// attachment.
void AttachScriptingThread(ScriptingDomainPtr domain)
{
    if (Thread::CurrentThreadIsMainThread())
        return;
    if (!ScriptingIsThreadAttached())
        ScriptingThreadAttach(domain);
}

void DetachScriptingThread()
{
    // A thread stays attached until it ends; the runtime unregisters it from
    // the collector on its way out.
}

void ScriptingGCCollect() { vo::Collect(); }
void ScriptingFree(void* memory) { std::free(memory); }

ScriptingStringPtr ScriptingStringNew(const char* utf8) { return vo::StringNew(utf8); }
ScriptingStringPtr ScriptingStringNewLength(const char* utf8, size_t byteCount)
{
    return vo::StringNewLength(utf8, byteCount);
}
int32_t ScriptingStringGetLength(ScriptingStringPtr string) { return string->length; }
const uint16_t* ScriptingStringGetChars(ScriptingStringPtr string)
{
    return reinterpret_cast<const uint16_t*>(string->chars);
}

core::string ScriptingStringToCppString(ScriptingStringPtr string)
{
    // Testing the signed length here also keeps a zero or negative value from reaching the cast to
    // size_t below, where a negative one would become huge.
    if (string == nullptr || string->length <= 0)
        return core::string();
    constexpr int32_t kStackUnits = 499;
    size_t units = static_cast<size_t>(string->length);
    // Four bytes per UTF-16 unit is ample: a unit needs at most three bytes in UTF-8, and a
    // surrogate pair turns two units into four bytes. A string of 499 units reserves 1996 bytes
    // and fits the stack buffer exactly; one of 500 units needs 2000 and takes the allocated path.
    size_t capacity = 4 * units;
    char stackBuffer[4 * kStackUnits];
    char* buffer = stackBuffer;
    if (string->length > kStackUnits)
    {
        buffer = static_cast<char*>(MemoryAllocate(capacity, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
        if (buffer == nullptr)
            return core::string();
    }
    size_t bytes = vo::UTF16ToUTF8(string->chars, units, buffer);
    // The result is built from the byte count the converter returned, so no terminator is needed,
    // and it must be built before the buffer is released.
    core::string result(buffer, bytes, kMemString);
    if (buffer != stackBuffer)
        MemoryFree(buffer, kMemTempAlloc);
    return result;
}

// The element size argument is ignored; the runtime gets only the element class and the length.
ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, size_t, size_t length)
{
    return vo::ArrayNew(elementClass, static_cast<intptr_t>(length));
}
ScriptingArrayPtr ScriptingArrayNewForOverwrite(ScriptingClassPtr elementClass, size_t, size_t length)
{
    return vo::ArrayNewForOverwrite(elementClass, static_cast<intptr_t>(length));
}
ScriptingClassPtr ScriptingArrayClassGet(ScriptingClassPtr elementClass, int rank)
{
    return vo::ArrayClassGet(elementClass, static_cast<uint32_t>(rank));
}
// Null counts as an empty array, so a loop bounded by this length needs no null check of its own.
size_t ScriptingArrayLength(ScriptingArrayPtr array) { return array != nullptr ? array->maxLength : 0; }
int32_t ScriptingClassArrayElementSize(ScriptingClassPtr elementClass) { return vo::ClassArrayElementSize(elementClass); }
int32_t ScriptingArrayClassElementSize(ScriptingClassPtr arrayClass) { return arrayClass->elementSize; }
// Writes the reference directly into the element slot. The array must hold references, not inline
// values, and index must be below ScriptingArrayLength, as neither is checked. With 8-byte
// pointers, index 3 is 24 bytes past the start of the elements.
void ScriptingArraySetRef(ScriptingArrayPtr array, size_t index, ScriptingObjectPtr object)
{
    *static_cast<ScriptingObjectPtr*>(ScriptingArrayElementAddress(array, index, sizeof(void*))) = object;
}
ScriptingObjectPtr ScriptingArrayGetRef(ScriptingArrayPtr array, size_t index)
{
    return *static_cast<ScriptingObjectPtr*>(ScriptingArrayElementAddress(array, index, sizeof(void*)));
}

ScriptingClassPtr ScriptingClassFromName(ScriptingAssemblyPtr assembly, const char* namespaze, const char* name)
{
    return vo::ClassFromName(assembly, namespaze, name);
}
const char* ScriptingClassGetName(ScriptingClassPtr klass) { return klass->name; }
const char* ScriptingClassGetNamespace(ScriptingClassPtr klass) { return klass->namespaze; }
ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass) { return klass->parent; }
ScriptingClassPtr ScriptingClassGetDeclaringType(ScriptingClassPtr klass) { return klass->declaringType; }
ScriptingAssemblyPtr ScriptingClassGetAssembly(ScriptingClassPtr klass) { return klass->image; }
const char* ScriptingClassGetAssemblyName(ScriptingClassPtr klass) { return klass->image->name; }
ScriptingAssemblyPtr ScriptingGetCorlibAssembly() { return vo::GetCorlibImage(); }
ScriptingAssemblyPtr ScriptingAssemblyGet(const char* fileName) { return vo::ImageGet(fileName); }
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return vo::ClassIsSubclassOf(klass, base, true);
}
// Differs from ScriptingClassIsSubclassOf only in the last argument passed to the runtime, so the
// two are not interchangeable.
bool ScriptingClassHasParent(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return vo::ClassIsSubclassOf(klass, base, false);
}
bool ScriptingClassIsValueType(ScriptingClassPtr klass) { return klass->valueType; }
bool ScriptingClassIsEnum(ScriptingClassPtr klass) { return klass->enumType; }
bool ScriptingClassIsInterface(ScriptingClassPtr klass) { return vo::ClassIsInterface(klass); }
bool ScriptingClassIsAbstract(ScriptingClassPtr klass) { return (klass->flags & vo::kClassAbstract) != 0; }
bool ScriptingClassIsGenericDefinition(ScriptingClassPtr klass) { return klass->isGenericDefinition; }
bool ScriptingClassIsGenericInstance(ScriptingClassPtr klass) { return klass->genericDefinition != nullptr; }
uint32_t ScriptingClassGetFlags(ScriptingClassPtr klass) { return klass->flags; }
uint32_t ScriptingClassGetInstanceSize(ScriptingClassPtr klass) { return klass->instanceSize; }
// The underlying type comes from the element class, so an enum based on int gives the type of int.
// Null when no element class is set.
ScriptingTypePtr ScriptingClassGetEnumBaseType(ScriptingClassPtr enumClass)
{
    return enumClass->elementClass != nullptr ? &enumClass->elementClass->byvalType : nullptr;
}
ScriptingTypePtr ScriptingClassGetType(ScriptingClassPtr klass) { return &klass->byvalType; }
ScriptingObjectPtr ScriptingClassGetSystemType(ScriptingClassPtr klass) { return vo::ClassGetSystemType(klass); }
// The cast is unchecked: systemType must be null or a runtime reflection type object, not just any
// managed object.
ScriptingClassPtr ScriptingClassFromSystemType(ScriptingObjectPtr systemType)
{
    if (systemType == nullptr)
        return nullptr;
    return static_cast<vo::Vo2ZozReflectionType*>(systemType)->type->klass;
}
ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type) { return type->klass; }
// Removes one array level only: int[] gives int, while int[][] gives int[]. A type that is not an
// array gives its own class.
ScriptingClassPtr ScriptingTypeGetClassOrElementClass(ScriptingTypePtr type)
{
    if ((type->kind == vo::kTypeSZArray || type->kind == vo::kTypeArray) && type->klass->elementClass != nullptr)
        return type->klass->elementClass;
    return type->klass;
}
int ScriptingTypeGetKind(ScriptingTypePtr type) { return type->kind; }
char* ScriptingTypeGetName(ScriptingTypePtr type) { return const_cast<char*>(vo::TypeGetName(type)); }
bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass)
{
    return HasAttribute(klass->attributes, klass->attributeCount, attributeClass);
}
// Appends without clearing out first, and lists only what klass itself declares. For inherited
// members the caller walks ScriptingClassGetParent. The field and nested type listings below work
// the same way.
void ScriptingClassGetMethods(ScriptingClassPtr klass, dynamic_array<ScriptingMethodPtr>& out)
{
    for (uint16_t i = 0; i < klass->methodCount; ++i)
        out.push_back(&klass->methods[i]);
}
void ScriptingClassGetFields(ScriptingClassPtr klass, dynamic_array<ScriptingFieldPtr>& out)
{
    for (uint16_t i = 0; i < klass->fieldCount; ++i)
        out.push_back(&klass->fields[i]);
}
void ScriptingClassGetNestedTypes(ScriptingClassPtr klass, dynamic_array<ScriptingClassPtr>& out)
{
    for (uint16_t i = 0; i < klass->nestedTypeCount; ++i)
        out.push_back(klass->nestedTypes[i]);
}
ScriptingFieldPtr ScriptingClassGetField(ScriptingClassPtr klass, const char* name)
{
    return vo::ClassGetField(klass, name);
}

namespace
{
// Accepts both the open definition and its instances: List<int> is first traced back to List`1,
// and then its argument count must equal the expected 1. For the definition itself the count is
// not tested. Comparing the image with corlib rejects a class of the same name and namespace from
// another assembly.
bool IsCorlibGeneric(ScriptingClassPtr klass, const char* name, uint8_t arguments)
{
    vo::ClassInfo* definition = klass->genericDefinition != nullptr ? klass->genericDefinition : klass;
    return definition->image == vo::GetCorlibImage() && std::strcmp(definition->name, name) == 0 &&
           std::strcmp(definition->namespaze, "System.Collections.Generic") == 0 &&
           (klass->genericDefinition == nullptr || klass->genericArgumentCount == arguments);
}
} // namespace

bool ScriptingClassIsCorlibList(ScriptingClassPtr klass) { return IsCorlibGeneric(klass, "List`1", 1); }
bool ScriptingClassIsCorlibDictionary(ScriptingClassPtr klass) { return IsCorlibGeneric(klass, "Dictionary`2", 2); }
// Picks the field by position, not by name, so it depends on the order in which corlib's List`1
// declares its fields. The open definition is refused, as its item type is unbound, and so is a
// class with fewer than two fields.
ScriptingFieldPtr ScriptingListGetItemsField(ScriptingClassPtr klass)
{
    if (klass->genericDefinition == nullptr || !ScriptingClassIsCorlibList(klass) || klass->fieldCount < 2)
        return nullptr;
    return &klass->fields[1];
}

const char* ScriptingMethodGetName(ScriptingMethodPtr method) { return method->name; }
ScriptingClassPtr ScriptingMethodGetClass(ScriptingMethodPtr method) { return method->klass; }
ScriptingTypePtr ScriptingMethodGetReturnType(ScriptingMethodPtr method) { return method->returnType; }
int ScriptingMethodGetParameterCount(ScriptingMethodPtr method) { return method->parameterCount; }
ScriptingTypePtr ScriptingMethodGetParameterType(ScriptingMethodPtr method, int index)
{
    if (index < 0 || index >= method->parameterCount)
        return nullptr;
    return method->parameters[index];
}
bool ScriptingMethodIsInstance(ScriptingMethodPtr method) { return (method->flags & vo::kMethodStatic) == 0; }
bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attributeClass)
{
    return HasAttribute(method->attributes, method->attributeCount, attributeClass);
}
ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method)
{
    return vo::GetVirtualMethod(object, method);
}

// Passing -1 accepts any parameter count and 0 sets no filter, so static and instance methods both
// match, inherited ones included.
ScriptingMethodPtr ScriptingClassFindMethod(ScriptingClassPtr klass, const char* name)
{
    return ScriptingClassFindMethodWithFlags(klass, name, -1, 0);
}

// Searches klass first and then each parent, so the most derived match wins, and among overloads
// in one class the first in the table wins. An overload that fails a test does not end the search,
// which moves on to later methods and then to the parent. Flags combine: 10 (static only plus this
// class only) finds only static methods declared by klass itself. Asking for instance only and
// static only together matches nothing.
ScriptingMethodPtr ScriptingClassFindMethodWithFlags(ScriptingClassPtr klass, const char* name, int parameterCount,
                                                     int searchFlags, bool* isInstance)
{
    // kScriptingMethodThisClassOnly is left out because it limits the walk over parents and does
    // not judge a single method.
    const bool filtered =
        (searchFlags & (kScriptingMethodInstanceOnly | kScriptingMethodStaticOnly | kScriptingMethodNoParameters)) != 0;
    for (ScriptingClassPtr k = klass; k != nullptr; k = k->parent)
    {
        for (uint16_t i = 0; i < k->methodCount; ++i)
        {
            ScriptingMethodPtr m = &k->methods[i];
            if (std::strcmp(m->name, name) != 0 || (parameterCount != -1 && m->parameterCount != parameterCount) ||
                IsOpenGeneric(m))
                continue;
            bool instance = ScriptingMethodIsInstance(m);
            if (filtered && (((searchFlags & kScriptingMethodStaticOnly) != 0 && instance) ||
                             ((searchFlags & kScriptingMethodInstanceOnly) != 0 && !instance) ||
                             ((searchFlags & kScriptingMethodNoParameters) != 0 && m->parameterCount != 0)))
                continue;
            if (isInstance != nullptr)
                *isInstance = instance;
            return m;
        }
        if ((searchFlags & kScriptingMethodThisClassOnly) != 0)
            break;
    }
    // False here is the same value a static method gives, so callers must check the returned
    // pointer before trusting isInstance.
    if (isInstance != nullptr)
        *isInstance = false;
    return nullptr;
}

ScriptingMethodPtr ScriptingClassFindMethodInHierarchy(ScriptingClassPtr klass, const char* name, int searchFlags)
{
    return ScriptingClassFindMethodWithFlags(klass, name, -1, searchFlags);
}

// Searches from start up to, but not including, stop. It tells whether a class overrides or adds a
// method below a known base: for a chain A, B, stop, only A and B are looked at. If stop is null
// or not an ancestor, the walk covers the whole chain.
ScriptingMethodPtr ScriptingClassFindMethodBelow(const char* name, ScriptingClassPtr start, ScriptingClassPtr stop)
{
    for (ScriptingClassPtr k = start; k != nullptr && k != stop; k = k->parent)
    {
        // Without the this-class-only flag this inner search would climb past stop by itself and
        // return the base's method.
        ScriptingMethodPtr m = ScriptingClassFindMethodWithFlags(k, name, -1, kScriptingMethodThisClassOnly);
        if (m != nullptr)
            return m;
    }
    return nullptr;
}

// Gives the first class in the chain that is not an open generic definition. It can also return
// stop itself, or null at the end of the chain, so the caller has to test for both.
ScriptingClassPtr ScriptingClassSkipGenericDefinitions(ScriptingClassPtr klass, ScriptingClassPtr stop)
{
    while (klass != nullptr && klass != stop && klass->isGenericDefinition)
        klass = klass->parent;
    return klass;
}

const char* ScriptingFieldGetName(ScriptingFieldPtr field) { return field->name; }
uint32_t ScriptingFieldGetFlags(ScriptingFieldPtr field) { return field->flags; }
ScriptingClassPtr ScriptingFieldGetParent(ScriptingFieldPtr field) { return field->parent; }
int32_t ScriptingFieldGetOffset(ScriptingFieldPtr field) { return field->offset; }
ScriptingTypePtr ScriptingFieldGetType(ScriptingFieldPtr field) { return field->type; }
bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass)
{
    return HasAttribute(field->attributes, field->attributeCount, attributeClass);
}

core::string ScriptingUnsupportedEnumMessage(ScriptingFieldPtr field)
{
    ScriptingTypePtr base = ScriptingClassGetEnumBaseType(field->type->klass);
    char* baseName = base != nullptr ? ScriptingTypeGetName(base) : nullptr;
    core::string message = Format("Unsupported enum type '%s' used for field '%s' in class '%s'",
                                  baseName != nullptr ? baseName : "", field->name, field->parent->name);
    // Released only after Format has read the name. When there was no base type the pointer is
    // null, which std::free accepts.
    ScriptingFree(baseName);
    return message;
}

ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass) { return vo::ObjectNew(klass); }

// The exception pointer is required and is reset first, so it is valid on every return. If the
// constructor throws, the object is still returned along with the exception, so a non-null result
// alone does not mean construction succeeded. A class without a default constructor gives the
// object as allocated.
ScriptingObjectPtr ScriptingObjectNewWithDefaultConstructor(ScriptingClassPtr klass, ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    ScriptingObjectPtr object = vo::ObjectNew(klass);
    if (object == nullptr)
        return nullptr;
    if (ScriptingMethodPtr ctor = DefaultConstructor(klass))
    {
        vo::Vo2ZozObject* thrown = nullptr;
        vo::RuntimeInvoke(ctor, object, nullptr, &thrown);
        *exception = static_cast<ScriptingExceptionPtr>(thrown);
    }
    return object;
}

// For callers with no use for the exception: it is logged here and not passed on. The constructor
// is looked up on the object's actual class.
void ScriptingObjectRunDefaultConstructor(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return;
    ScriptingMethodPtr ctor = DefaultConstructor(object->klass);
    if (ctor == nullptr)
        return;
    vo::Vo2ZozObject* thrown = nullptr;
    vo::RuntimeInvoke(ctor, object, nullptr, &thrown);
    if (thrown != nullptr)
        LogScriptingException(static_cast<ScriptingExceptionPtr>(thrown), 0, nullptr, true);
}

// A failed allocation passes through as null, since the constructor step ignores a null object. A
// throwing constructor only leaves a log entry, and the object is returned anyway.
ScriptingObjectPtr ScriptingObjectNewAndConstruct(ScriptingClassPtr klass)
{
    ScriptingObjectPtr object = vo::ObjectNew(klass);
    ScriptingObjectRunDefaultConstructor(object);
    return object;
}

ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object) { return object->klass; }
void* ScriptingObjectUnbox(ScriptingObjectPtr boxed) { return vo::Unbox(boxed); }

void ScriptingRegisterInternalCall(const char* name, const void* fn)
{
    vo::RegisterInternalCall(name, const_cast<void*>(fn));
}
