/*
 * Turns open generic definitions into closed classes and generic methods into instances, keeping
 * one record per definition and ordered argument list. An entry point checks its input, takes the
 * metadata lock and looks in a registry; on a miss a new record is filled by putting arguments in
 * place of type parameters. Closing a class also closes its parent and whatever its interfaces and
 * signatures name, so these steps call one another under the one lock. A closed method whose
 * shared code cannot take its values has no code until GenericClassSetOwnCode supplies it.
 */
#include "Platform/ScriptingRuntime/VoGenericClasses.h"

#include "Platform/ScriptingRuntime/Internal/VoInternal.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace vo
{
namespace
{
using InstanceKey = std::pair<ClassInfo*, std::vector<ClassInfo*>>;

// The closings live as long as the process (classes are never freed), and
// so do these registries: never destroyed, so that nothing reads them after
// static destruction and the leak check at exit still finds every closing.
std::map<InstanceKey, ClassInfo*>& Instances()
{
    static auto* s_Instances = new std::map<InstanceKey, ClassInfo*>();
    return *s_Instances;
}

using MethodInstanceKey = std::pair<const MethodInfo*, std::vector<ClassInfo*>>;

std::map<MethodInstanceKey, const MethodInfo*>& MethodInstances()
{
    static auto* s_Instances = new std::map<MethodInstanceKey, const MethodInfo*>();
    return *s_Instances;
}

// The arguments that stand in for the type parameters of a signature: the
// class's (for kTypeVar) and the method's (for kTypeMVar). A parameter
// without an argument stays as it is.
struct Substitution
{
    ClassInfo* const* classArguments;
    uint8_t classCount;
    ClassInfo* const* methodArguments;
    uint8_t methodCount;
};

// Declared ahead because Substitute and CloseLocked call each other. The caller holds
// internal::MetadataMutex(), since the registry is read and written without further locking.
ClassInfo* CloseLocked(ClassInfo* definition, ClassInfo* const* arguments, uint8_t count);

// Walks down through array elements and the arguments of closings. A class in which nothing was
// replaced comes back as the same pointer, which callers compare to detect a change. With T =
// Int32, IHandle<T>[] becomes IHandle<Int32> first and then the array class over it.
ClassInfo* Substitute(ClassInfo* k, const Substitution& s)
{
    if (k == nullptr)
        return k;
    // Numbers count from zero: over {Int32, String}, number 1 gives String, while number 2 is out
    // of range and stays a parameter.
    if (k->genericParameterKind == kTypeVar)
        return k->genericParameterNumber < s.classCount ? s.classArguments[k->genericParameterNumber] : k;
    if (k->genericParameterKind == kTypeMVar)
        return k->genericParameterNumber < s.methodCount ? s.methodArguments[k->genericParameterNumber] : k;
    if (k->rank > 0)
    {
        ClassInfo* element = Substitute(k->elementClass, s);
        return element == k->elementClass ? k : ArrayClassGet(element, k->rank);
    }
    if (k->genericDefinition != nullptr)
    {
        std::vector<ClassInfo*> arguments(k->genericArguments, k->genericArguments + k->genericArgumentCount);
        bool changed = false;
        for (ClassInfo*& argument : arguments)
        {
            ClassInfo* replaced = Substitute(argument, s);
            changed = changed || replaced != argument;
            argument = replaced;
        }
        if (changed && k->genericDefinition->isGenericDefinition)
            return CloseLocked(k->genericDefinition, arguments.data(), k->genericArgumentCount);
    }
    return k;
}

// An unchanged type keeps its pointer, and a changed by-value type is the one inside its class
// record. A changed by-reference type is allocated anew, so equal types may differ in address;
// SameClosedType therefore compares their contents.
const TypeInfo* SubstituteType(const TypeInfo* type, const Substitution& s)
{
    if (type == nullptr)
        return type;
    ClassInfo* k = Substitute(type->klass, s);
    if (k == type->klass)
        return type;
    if (!type->byRef)
        return &k->byvalType;
    return new TypeInfo{k, k->byvalType.kind, true};
}

// Whether shared code can take a value of the closed type where the
// definition's signature has this type: references as they are; a value
// where the definition names a bare type parameter has no code.
bool SharedCodeFits(const TypeInfo* open, const TypeInfo* closed)
{
    // A return type T closed over Int32 gives false, and over String true. An Int32 that the
    // definition names outright fits, because the shared code already handles it as a value.
    return open == nullptr || closed == nullptr || open->klass->genericParameterKind == 0 ||
           !closed->klass->valueType;
}

// A copy of method with its types substituted, owned by owner.
void SubstituteMethod(MethodInfo* out, const MethodInfo& method, ClassInfo* owner, const Substitution& s)
{
    *out = method;
    out->klass = owner;
    out->slot = method.slot;
    out->classVirtual = false;
    out->returnType = SubstituteType(method.returnType, s);
    bool fits = SharedCodeFits(method.returnType, out->returnType);
    const TypeInfo** parameters = new const TypeInfo*[method.parameterCount + 1]();
    for (uint8_t p = 0; p < method.parameterCount; ++p)
    {
        parameters[p] = SubstituteType(method.parameters != nullptr ? method.parameters[p] : nullptr, s);
        fits = fits && SharedCodeFits(method.parameters != nullptr ? method.parameters[p] : nullptr, parameters[p]);
    }
    out->parameters = parameters;
    out->parameterTypeFns = nullptr;
    out->returnTypeFn = nullptr;
    // One place that does not fit takes the code away, since shared code would treat the bits of a
    // value as a reference. GenericClassSetOwnCode can fill the gap for a closed class.
    if (!fits)
        out->methodPointer = nullptr;
}

// Tagged`1 : Holder`1 closed over Int32 gets Holder<Int32> as its parent. The counts must agree
// because arguments are passed on by position. In other cases Substitute decides, and a parent
// without type parameters, or a null one, comes back as it is.
ClassInfo* CloseParent(ClassInfo* definition, ClassInfo* const* arguments, uint8_t count)
{
    ClassInfo* parent = definition->parent;
    if (parent != nullptr && parent->isGenericDefinition && GenericDefinitionParameterCount(parent) == count)
        return CloseLocked(parent, arguments, count);
    return Substitute(parent, Substitution{arguments, count, nullptr, 0});
}

// Finds or makes the closing from arguments the caller has checked. Argument order is part of the
// key, so Pair<Int32, String> and Pair<String, Int32> are two classes.
ClassInfo* CloseLocked(ClassInfo* definition, ClassInfo* const* arguments, uint8_t count)
{
    InstanceKey key{definition, std::vector<ClassInfo*>(arguments, arguments + count)};
    auto it = Instances().find(key);
    if (it != Instances().end())
        return it->second;
    ClassInfo* k = new ClassInfo();
    k->name = definition->name;
    k->namespaze = definition->namespaze;
    k->image = definition->image;
    k->declaringType = definition->declaringType;
    k->flags = definition->flags;
    k->genericDefinition = definition;
    // The record outlives this call, while arguments may point into a local vector, as it does
    // when Substitute calls, so the record needs its own array.
    ClassInfo** copied = new ClassInfo*[count];
    for (uint8_t i = 0; i < count; ++i)
        copied[i] = arguments[i];
    k->genericArguments = copied;
    k->genericArgumentCount = count;
    k->byvalType = {k, kTypeGenericInst, false};
    k->fields = definition->fields;
    k->fieldCount = definition->fieldCount;
    k->nestedTypes = definition->nestedTypes;
    k->nestedTypeCount = definition->nestedTypeCount;
    k->attributes = definition->attributes;
    k->attributeCount = definition->attributeCount;
    k->instanceSize = definition->instanceSize;
    k->valueSize = definition->valueSize;
    k->valueType = definition->valueType;
    k->hasReferences = definition->hasReferences;
    k->finalizer = definition->finalizer;
    k->methodImpls = definition->methodImpls;
    k->methodImplCount = definition->methodImplCount;
    // The shared code reaches its statics through the definition.
    k->staticFields = definition->staticFields;
    k->staticFieldsSize = definition->staticFieldsSize;
    k->cctorState.store(2, std::memory_order_release);
    // Registered before the parent is closed: a definition whose parent
    // chain comes back to it (not expressible in the language, but cheap to
    // survive) finds this record instead of recursing.
    Instances().emplace(std::move(key), k);
    k->parent = CloseParent(definition, copied, count);

    // A definition still being built further up this thread's stack (its
    // own signatures name a closing of it) has no types to close yet: such a
    // closing shares its records and tables.
    bool built = definition->buildState.load(std::memory_order_acquire) == 2 && definition->vtable != nullptr &&
                 (k->parent == nullptr || k->parent->vtable != nullptr);
    // Method records shared here still name the open types. GenericClassSetOwnCode recognises such
    // a closing by the equal pointers and refuses it, because a write through them would change
    // the definition as well.
    if (!built)
    {
        k->methods = definition->methods;
        k->methodCount = definition->methodCount;
        k->interfaces = definition->interfaces;
        k->interfaceCount = definition->interfaceCount;
        k->interfaceOffsets = definition->interfaceOffsets;
        k->interfaceOffsetCount = definition->interfaceOffsetCount;
        k->vtable = definition->vtable;
        k->vtableCount = definition->vtableCount;
    }
    else
    {
        Substitution s{copied, count, nullptr, 0};
        ClassInfo** interfaces = new ClassInfo*[definition->interfaceCount + 1]();
        for (uint16_t i = 0; i < definition->interfaceCount; ++i)
            interfaces[i] = Substitute(definition->interfaces[i], s);
        k->interfaces = interfaces;
        k->interfaceCount = definition->interfaceCount;
        MethodInfo* methods = new MethodInfo[definition->methodCount + 1]();
        for (uint16_t i = 0; i < definition->methodCount; ++i)
        {
            SubstituteMethod(&methods[i], definition->methods[i], k, s);
            methods[i].definitionMethod = &definition->methods[i];
            methods[i].slot = -1;
        }
        k->methods = methods;
        k->methodCount = definition->methodCount;
        // The copies keep the definition's order, so a finalizer at index 2 there is methods[2]
        // here. An inherited finalizer lies in another class's array, where this subtraction has
        // no meaning, and stays as copied above.
        if (definition->finalizer != nullptr && definition->finalizer->klass == definition)
            k->finalizer = &methods[definition->finalizer - definition->methods];
        // Must follow the parent, interfaces and methods, because the vtable and interface map are
        // built from them.
        internal::BuildClassTables(k);
    }
    // Stored last with release, so a thread that reads 2 with acquire also sees the finished
    // tables.
    k->buildState.store(2, std::memory_order_release);
    internal::NoteBuiltClass(k);
    return k;
}
} // namespace

// Makes the class that stands for a type parameter, one per kind and number. It belongs to no
// single definition: the first parameters of Holder`1 and Tagged`1 are the same class, which is
// why substitution goes by number alone.
ClassInfo* GenericParameterClass(uint8_t kind, uint8_t number)
{
    static auto* s_ParameterClasses = new std::map<std::pair<uint8_t, uint8_t>, ClassInfo*>();
    std::map<std::pair<uint8_t, uint8_t>, ClassInfo*>& s_Parameters = *s_ParameterClasses;
    std::lock_guard<std::recursive_mutex> lock(internal::MetadataMutex());
    auto it = s_Parameters.find({kind, number});
    if (it != s_Parameters.end())
        return it->second;
    ClassInfo* object = corlib::Object();
    ClassInfo* k = new ClassInfo();
    // The longest name, "!!255", needs six bytes with its terminator, so it is not cut short.
    char name[8];
    std::snprintf(name, sizeof(name), "%s%u", kind == kTypeMVar ? "!!" : "!", static_cast<unsigned>(number));
    k->name = internal::PermanentString(name);
    k->namespaze = "";
    k->image = object->image;
    // Shared code takes it as a reference: an object as far as layout and
    // the collector are concerned.
    k->parent = object;
    k->flags = kClassPublic;
    k->byvalType = {k, kind, false};
    k->genericParameterKind = kind;
    k->genericParameterNumber = number;
    k->instanceSize = object->instanceSize;
    k->hasReferences = true;
    k->vtable = object->vtable;
    k->vtableCount = object->vtableCount;
    k->methods = new MethodInfo[1]();
    k->fields = new FieldInfo[1]();
    k->interfaceOffsets = new InterfaceOffset[1]();
    k->cctorState.store(2, std::memory_order_release);
    k->buildState.store(2, std::memory_order_release);
    s_Parameters.emplace(std::make_pair(kind, number), k);
    return k;
}

// Reads the digits after the last backtick, so "Pair`2" gives 2. Zero means no usable count: a
// null name, a leading zero, other characters among the digits, or a number above 255.
uint8_t GenericDefinitionParameterCount(const ClassInfo* definition)
{
    if (definition == nullptr || definition->name == nullptr)
        return 0;
    const char* tick = std::strrchr(definition->name, '`');
    if (tick == nullptr || tick[1] < '1' || tick[1] > '9')
        return 0;
    unsigned value = 0;
    for (const char* p = tick + 1; *p != '\0'; ++p)
    {
        // Tested before multiplying, so value cannot overflow. 300 is refused at its third digit,
        // when value is 30; 255 gets through with 25, and so does 256, which the check after the
        // loop turns into 0.
        if (*p < '0' || *p > '9' || value > 25)
            return 0;
        value = value * 10 + static_cast<unsigned>(*p - '0');
    }
    return value <= 255 ? static_cast<uint8_t>(value) : 0;
}

ClassInfo* GenericClassGetWithArguments(ClassInfo* definition, ClassInfo* const* arguments, uint8_t count)
{
    if (definition == nullptr || !definition->isGenericDefinition || count == 0 || arguments == nullptr)
        return nullptr;
    for (uint8_t i = 0; i < count; ++i)
        if (arguments[i] == nullptr)
            return nullptr;
    // A name that declares no count gives 0, and then the caller's count is accepted. Otherwise a
    // mismatch returns null before anything is registered.
    uint8_t declared = GenericDefinitionParameterCount(definition);
    if (declared != 0 && declared != count)
        return nullptr;
    // Under the metadata lock: closing builds the closed class's tables, and
    // a class being built may close its parent or interfaces.
    std::lock_guard<std::recursive_mutex> lock(internal::MetadataMutex());
    return CloseLocked(definition, arguments, count);
}

// An instance is refused as input. It copies isGeneric from its method, so isGenericInstance has
// to be tested too, or an instance could be closed a second time.
const MethodInfo* MethodGetGenericInstance(const MethodInfo* method, ClassInfo* const* arguments, uint8_t count)
{
    if (method == nullptr || !method->isGeneric || method->isGenericInstance || count == 0 || arguments == nullptr)
        return nullptr;
    for (uint8_t i = 0; i < count; ++i)
        if (arguments[i] == nullptr)
            return nullptr;
    std::lock_guard<std::recursive_mutex> lock(internal::MetadataMutex());
    MethodInstanceKey key{method, std::vector<ClassInfo*>(arguments, arguments + count)};
    auto it = MethodInstances().find(key);
    if (it != MethodInstances().end())
        return it->second;
    ClassInfo** copied = new ClassInfo*[count];
    for (uint8_t i = 0; i < count; ++i)
        copied[i] = arguments[i];
    auto* instance = new MethodInfo();
    // No class arguments are passed, so type parameters of the class that are still open in the
    // signature stay open. The instance keeps copied, which is why it is not freed.
    SubstituteMethod(instance, *method, method->klass, Substitution{nullptr, 0, copied, count});
    // Dispatch of the instance follows the generic method's slot; one
    // without code takes the slow path, which refuses it.
    instance->classVirtual = method->classVirtual && instance->methodPointer != nullptr;
    if (instance->methodPointer == nullptr)
        instance->slot = -1;
    instance->isGenericInstance = true;
    instance->genericMethod = method;
    instance->genericMethodArguments = copied;
    instance->genericMethodArgumentCount = count;
    MethodInstances().emplace(std::move(key), instance);
    return instance;
}

namespace
{
bool SameClosedType(const TypeInfo* closed, const TypeInfo* given)
{
    if (closed == nullptr || given == nullptr)
        return closed == given;
    return closed->klass == given->klass && closed->byRef == given->byRef;
}

// The closed method that the row gives code to: of its name and types.
MethodInfo* ClosedMethodFor(ClassInfo* closed, const MethodDesc& row)
{
    // Name and parameter count could fit several overloads, so the return type and each parameter
    // are compared in closed form. For Cell<Int32>, a get_Current row returning Int32 matches and
    // one returning Single does not.
    for (uint16_t i = 0; i < closed->methodCount; ++i)
    {
        MethodInfo& m = closed->methods[i];
        if (m.definitionMethod == nullptr || std::strcmp(m.name, row.name) != 0 ||
            m.parameterCount != row.parameterCount ||
            !SameClosedType(m.returnType, row.returnType != nullptr ? row.returnType() : nullptr))
            continue;
        bool same = true;
        for (uint8_t p = 0; p < m.parameterCount && same; ++p)
            same = m.parameters != nullptr && row.parameters != nullptr &&
                   SameClosedType(m.parameters[p], row.parameters[p]());
        if (same)
            return &m;
    }
    return nullptr;
}
} // namespace

// Rows are handled one by one: a refused row makes the result false, but the others still take
// effect. With count 0, a closing that has its own records gives true.
bool GenericClassSetOwnCode(ClassInfo* closed, const MethodDesc* rows, uint16_t count)
{
    if (closed == nullptr || closed->genericDefinition == nullptr || (rows == nullptr && count > 0))
        return false;
    std::lock_guard<std::recursive_mutex> lock(internal::MetadataMutex());
    const ClassInfo* definition = closed->genericDefinition;
    if (closed->methods == definition->methods || closed->vtable == definition->vtable)
        return false;
    bool all = true;
    for (uint16_t r = 0; r < count; ++r)
    {
        MethodInfo* m = ClosedMethodFor(closed, rows[r]);
        // Setting the same pointer again succeeds, so a repeated call does no harm. Different code
        // already in place, including shared code that fits, is not replaced.
        if (m == nullptr || rows[r].pointer == nullptr ||
            (m->methodPointer != nullptr && m->methodPointer != rows[r].pointer))
        {
            all = false;
            continue;
        }
        m->invoker = rows[r].invoker;
        m->methodPointer = rows[r].pointer;
        // Vtable entries hold their own copy of the code pointer, so changing the method record
        // alone would leave virtual calls without code. The scan covers the whole table because
        // one method can fill a class slot and interface slots.
        for (uint16_t s = 0; s < closed->vtableCount; ++s)
            if (closed->vtable[s].method == m)
                closed->vtable[s].methodPointer = rows[r].pointer;
    }
    return all;
}

ClassInfo* ClassFindGenericInstanceOf(ClassInfo* klass, const ClassInfo* definition)
{
    // Without the test of definition, a null argument would match the first ordinary class, whose
    // genericDefinition is null too.
    for (ClassInfo* k = klass; k != nullptr && definition != nullptr; k = k->parent)
        if (k->genericDefinition == definition)
            return k;
    return nullptr;
}

// For Tagged<Int32> and a method of the open Holder`1, the class itself does not match, but its
// parent Holder<Int32> was closed from Holder`1, so the answer is true. A null on either side
// gives false.
bool ClassInheritsMethodsOf(const ClassInfo* klass, const ClassInfo* methodClass)
{
    for (const ClassInfo* k = klass; k != nullptr; k = k->parent)
        if (k == methodClass || (k->genericDefinition != nullptr && k->genericDefinition == methodClass))
            return true;
    return false;
}
} // namespace vo
