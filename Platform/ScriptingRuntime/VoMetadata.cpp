// Classes: building them from their macro descriptions, images and lookup by
// name, array and list classes made at run time, type tests, vtables and
// interface offsets, static constructors, invocation through invokers.
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCall.h"

#include "Platform/ScriptingRuntime/Internal/VoInternal.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"
#include "Platform/ScriptingRuntime/VoInvoker.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace vo
{
namespace
{
struct Image
{
    ImageInfo info;
    std::vector<ClassInfo*> classes;
    // The same classes by namespace and name (ClassKey), each list in
    // registration order: a lookup by name reads only the classes that bear
    // it, not every class of the assembly.
    std::unordered_map<std::string, std::vector<ClassInfo*>> classesByName;
};

// The key of a class name within its namespace: a NUL, which neither holds,
// keeps "A.B" + "C" apart from "A" + "B.C".
std::string ClassKey(const char* namespaze, const std::string& name)
{
    std::string key(namespaze);
    key += '\0';
    key += name;
    return key;
}

using internal::MetadataMutex;

std::map<std::string, Image*, std::less<>>& Images()
{
    static std::map<std::string, Image*, std::less<>> s_Images;
    return s_Images;
}

std::vector<ClassInfo*>& BuiltClasses()
{
    static std::vector<ClassInfo*> s_Classes;
    return s_Classes;
}

std::recursive_mutex& CctorMutex()
{
    static std::recursive_mutex s_Mutex;
    return s_Mutex;
}

// A method's parameter and return types, also while its class is still
// being built (through the accessors, which may build the classes named);
// null when unknown (methods made by hand without types).
const TypeInfo* ParameterTypeAt(const MethodInfo& m, uint8_t i)
{
    if (m.parameters != nullptr)
        return m.parameters[i];
    if (m.parameterTypeFns != nullptr && m.parameterTypeFns[i] != nullptr)
        return m.parameterTypeFns[i]();
    return nullptr;
}

const TypeInfo* ReturnTypeOfMethod(const MethodInfo& m)
{
    if (m.returnType != nullptr)
        return m.returnType;
    return m.returnTypeFn != nullptr ? m.returnTypeFn() : nullptr;
}

bool SameTypeInSignature(const TypeInfo* a, const TypeInfo* b)
{
    return a == b || a == nullptr || b == nullptr || (a->klass == b->klass && a->byRef == b->byRef);
}

// A result type that may stand for the declared one: the same type, or for
// references a class assignable to it (the compiled functions name their
// own classes where the declaration says object or an interface).
bool ResultFits(const TypeInfo* impl, const TypeInfo* declared)
{
    if (SameTypeInSignature(impl, declared))
        return true;
    if (impl->byRef || declared->byRef || impl->klass->valueType || declared->klass->valueType)
        return false;
    return ClassIsAssignableFrom(declared->klass, impl->klass);
}

// What an override or an interface implementation must share with the
// method it stands for: the parameter types, and a fitting result.
bool MatchesTypes(const MethodInfo& impl, const MethodInfo& declared)
{
    if (impl.parameterCount != declared.parameterCount)
        return false;
    for (uint8_t i = 0; i < impl.parameterCount; ++i)
        if (!SameTypeInSignature(ParameterTypeAt(impl, i), ParameterTypeAt(declared, i)))
            return false;
    return ResultFits(ReturnTypeOfMethod(impl), ReturnTypeOfMethod(declared));
}

bool ImplementsMethod(const MethodInfo& impl, const MethodInfo& declared)
{
    return std::strcmp(impl.name, declared.name) == 0 && MatchesTypes(impl, declared);
}

bool IsInstanceMethodInfo(const MethodInfo& m)
{
    return (m.flags & kMethodStatic) == 0;
}

// The body that the class's method-implementation table names for the
// declared method, or null.
const MethodInfo* ExplicitImplementation(const ClassInfo* k, const MethodInfo& declared)
{
    for (uint16_t r = 0; r < k->methodImplCount; ++r)
    {
        const MethodImplDesc& row = k->methodImpls[r];
        if (row.declaringClass == nullptr || std::strcmp(row.declaredName, declared.name) != 0)
            continue;
        // A row that names a generic interface's definition stands for its
        // closings (the signature below still has to match).
        ClassInfo* rowClass = row.declaringClass();
        if (rowClass != declared.klass && (rowClass == nullptr || rowClass != declared.klass->genericDefinition))
            continue;
        for (uint16_t m = 0; m < k->methodCount; ++m)
            if (std::strcmp(k->methods[m].name, row.bodyName) == 0 && IsInstanceMethodInfo(k->methods[m]) &&
                MatchesTypes(k->methods[m], declared))
                return &k->methods[m];
    }
    return nullptr;
}

// What implements the interface method wanted in k: the method-implementation
// table, then k's own instance method of that signature, then the
// inherited virtuals (most derived first), then the inherited methods.
const MethodInfo* FindImplementation(const ClassInfo* k, const std::vector<VirtualInvokeData>& vtable,
                                     const MethodInfo& wanted)
{
    if (const MethodInfo* impl = ExplicitImplementation(k, wanted))
        return impl;
    for (uint16_t m = 0; m < k->methodCount; ++m)
        if (IsInstanceMethodInfo(k->methods[m]) && ImplementsMethod(k->methods[m], wanted))
            return &k->methods[m];
    for (size_t s = vtable.size(); s-- > 0;)
        if (vtable[s].method != nullptr && !ClassIsInterface(vtable[s].method->klass) &&
            ImplementsMethod(*vtable[s].method, wanted))
            return vtable[s].method;
    for (const ClassInfo* b = k->parent; b != nullptr; b = b->parent)
        for (uint16_t m = 0; m < b->methodCount; ++m)
            if (IsInstanceMethodInfo(b->methods[m]) && ImplementsMethod(b->methods[m], wanted))
                return &b->methods[m];
    return nullptr;
}

// Puts impl into slot s and every inherited entry (interface runs among
// them) that held the method it replaces.
void OverrideSlot(std::vector<VirtualInvokeData>& vtable, size_t s, const MethodInfo* impl)
{
    const MethodInfo* replaced = vtable[s].method;
    vtable[s] = {impl->methodPointer, impl};
    if (replaced == nullptr || replaced == impl)
        return;
    for (VirtualInvokeData& entry : vtable)
        if (entry.method == replaced)
            entry = {impl->methodPointer, impl};
}

void FillInterfaceRun(const ClassInfo* k, std::vector<VirtualInvokeData>& vtable, const ClassInfo* iface,
                      size_t offset)
{
    for (uint16_t j = 0; j < iface->methodCount; ++j)
    {
        const MethodInfo* impl = FindImplementation(k, vtable, iface->methods[j]);
        if (impl != nullptr)
            vtable[offset + j] = {impl->methodPointer, impl};
    }
}

void BuildVTable(ClassInfo* k)
{
    std::vector<VirtualInvokeData> vtable;
    std::vector<InterfaceOffset> offsets;
    if (k->parent != nullptr)
    {
        vtable.assign(k->parent->vtable, k->parent->vtable + k->parent->vtableCount);
        offsets.assign(k->parent->interfaceOffsets, k->parent->interfaceOffsets + k->parent->interfaceOffsetCount);
    }
    if (ClassIsInterface(k))
    {
        for (uint16_t i = 0; i < k->methodCount; ++i)
            k->methods[i].slot = static_cast<int16_t>(i);
    }
    else
    {
        // The inherited interface runs are not slots a method overrides.
        std::vector<bool> interfaceSlot(vtable.size(), false);
        for (const InterfaceOffset& o : offsets)
            for (uint16_t j = 0; j < o.interfaceClass->methodCount; ++j)
                if (static_cast<size_t>(o.offset) + j < interfaceSlot.size())
                    interfaceSlot[static_cast<size_t>(o.offset) + j] = true;
        // Virtual methods: an override takes the slot of the inherited
        // virtual of the same name and signature (the most derived one);
        // a new virtual, or one that overrides nothing, gets a new slot.
        for (uint16_t i = 0; i < k->methodCount; ++i)
        {
            MethodInfo& m = k->methods[i];
            if ((m.flags & kMethodVirtual) == 0)
                continue;
            int slot = -1;
            if ((m.flags & kMethodNewSlot) == 0)
            {
                for (size_t s = vtable.size(); s-- > 0;)
                {
                    const MethodInfo* inherited = vtable[s].method;
                    if (s < interfaceSlot.size() && !interfaceSlot[s] && inherited != nullptr &&
                        ImplementsMethod(m, *inherited))
                    {
                        slot = static_cast<int>(s);
                        break;
                    }
                }
            }
            if (slot < 0)
            {
                slot = static_cast<int>(vtable.size());
                vtable.push_back({m.methodPointer, &m});
            }
            else
                OverrideSlot(vtable, static_cast<size_t>(slot), &m);
            m.slot = static_cast<int16_t>(slot);
            m.classVirtual = true;
        }
        // Rows of the method-implementation table that name a base class's
        // virtual override its slot.
        for (uint16_t r = 0; r < k->methodImplCount; ++r)
        {
            ClassInfo* declaring = k->methodImpls[r].declaringClass != nullptr ? k->methodImpls[r].declaringClass()
                                                                                : nullptr;
            if (declaring == nullptr || ClassIsInterface(declaring))
                continue;
            for (uint16_t d = 0; d < declaring->methodCount; ++d)
            {
                const MethodInfo& declared = declaring->methods[d];
                if (declared.slot < 0 || static_cast<size_t>(declared.slot) >= vtable.size())
                    continue;
                const MethodInfo* body = ExplicitImplementation(k, declared);
                if (body != nullptr)
                    OverrideSlot(vtable, static_cast<size_t>(declared.slot), body);
            }
        }
        // Each interface gets a run of slots, one per interface method, with
        // the implementation of the same signature; so do the interfaces
        // that those extend. An interface the class names again
        // (re-implementation) is mapped afresh; inherited runs already follow
        // the overrides above.
        std::vector<ClassInfo*> named;
        std::vector<ClassInfo*> pending(k->interfaces, k->interfaces + k->interfaceCount);
        std::reverse(pending.begin(), pending.end());
        while (!pending.empty())
        {
            ClassInfo* iface = pending.back();
            pending.pop_back();
            if (iface == nullptr || std::find(named.begin(), named.end(), iface) != named.end())
                continue;
            named.push_back(iface);
            for (uint16_t j = iface->interfaceCount; j-- > 0;)
                pending.push_back(iface->interfaces[j]);
        }
        for (ClassInfo* iface : named)
        {
            size_t offset = vtable.size();
            bool present = false;
            for (const InterfaceOffset& o : offsets)
                if (o.interfaceClass == iface)
                {
                    present = true;
                    offset = static_cast<size_t>(o.offset);
                }
            if (!present)
            {
                offsets.push_back({iface, static_cast<int32_t>(offset)});
                vtable.resize(vtable.size() + iface->methodCount, VirtualInvokeData{nullptr, nullptr});
            }
            FillInterfaceRun(k, vtable, iface, offset);
        }
    }
    k->vtableCount = static_cast<uint16_t>(vtable.size());
    k->vtable = new VirtualInvokeData[vtable.size() + 1];
    std::copy(vtable.begin(), vtable.end(), k->vtable);
    k->interfaceOffsetCount = static_cast<uint16_t>(offsets.size());
    k->interfaceOffsets = new InterfaceOffset[offsets.size() + 1];
    std::copy(offsets.begin(), offsets.end(), k->interfaceOffsets);
}

// Classes whose parent was still being built (its vtable not made yet) when
// they were built: finished when the parent is. Under the metadata lock.
std::vector<ClassInfo*>& DeferredClasses()
{
    static std::vector<ClassInfo*> s_Deferred;
    return s_Deferred;
}

void PublishClass(ClassInfo* k)
{
    BuiltClasses().push_back(k);
    k->buildState.store(2, std::memory_order_release);
    // Children that waited for this class's vtable.
    std::vector<ClassInfo*>& deferred = DeferredClasses();
    for (size_t i = 0; i < deferred.size();)
    {
        ClassInfo* child = deferred[i];
        if (child->parent != k)
        {
            ++i;
            continue;
        }
        deferred.erase(deferred.begin() + static_cast<ptrdiff_t>(i));
        BuildVTable(child);
        PublishClass(child);
        i = 0;
    }
}

std::string FullName(const ClassInfo* k)
{
    std::string name;
    if (k->declaringType != nullptr)
        name = FullName(k->declaringType) + "/";
    else if (k->namespaze != nullptr && k->namespaze[0] != '\0')
        name = std::string(k->namespaze) + ".";
    name += k->name;
    return name;
}

// The element kind that decides whether value-type arrays convert: enums by
// their underlying type, the integers by size; 0 for other values (which
// convert only to their own array class).
int ArrayElementKind(const ClassInfo* klass)
{
    if (klass->enumType && klass->elementClass != nullptr)
        klass = klass->elementClass;
    switch (klass->byvalType.kind)
    {
    case kTypeI1:
    case kTypeU1:
        return 1;
    case kTypeI2:
    case kTypeU2:
        return 2;
    case kTypeI4:
    case kTypeU4:
        return 4;
    case kTypeI8:
    case kTypeU8:
        return 8;
    case kTypeI:
    case kTypeU:
        return 16;
    case kTypeBoolean:
        return 32;
    case kTypeChar:
        return 33;
    case kTypeR4:
        return 34;
    case kTypeR8:
        return 35;
    default:
        return 0;
    }
}

ClassInfo* NewRuntimeClass()
{
    ClassInfo* k = new ClassInfo();
    return k;
}
} // namespace

namespace internal
{
// Metadata is built and looked up under one recursive lock: building one
// class may build others (its parent, the classes of its fields), on the same
// thread only.
std::recursive_mutex& MetadataMutex()
{
    static std::recursive_mutex s_Mutex;
    return s_Mutex;
}

void BuildClassTables(ClassInfo* klass)
{
    BuildVTable(klass);
}

void NoteBuiltClass(ClassInfo* klass)
{
    std::lock_guard<std::recursive_mutex> lock(MetadataMutex());
    BuiltClasses().push_back(klass);
}

std::vector<ClassInfo*> GetBuiltClasses()
{
    std::lock_guard<std::recursive_mutex> lock(MetadataMutex());
    return BuiltClasses();
}

const char* PermanentString(const char* text)
{
    static std::deque<std::string> s_Strings;
    std::lock_guard<std::recursive_mutex> lock(MetadataMutex());
    s_Strings.emplace_back(text);
    return s_Strings.back().c_str();
}
} // namespace internal

const TypeInfo* MakeTypeInfo(TypeInfo* storage, std::atomic<bool>* ready, ClassInfo* (*classOf)(),
                             uint8_t (*kindOf)(ClassInfo*), bool byRef)
{
    std::lock_guard<std::recursive_mutex> lock(MetadataMutex());
    if (ready->load(std::memory_order_relaxed))
        return storage;
    ClassInfo* klass = classOf();
    if (!ready->load(std::memory_order_relaxed))
    {
        *storage = TypeInfo{klass, kindOf(klass), byRef};
        ready->store(true, std::memory_order_release);
    }
    return storage;
}

ClassInfo* BuildClass(ClassInfo* k, const ClassDesc& desc)
{
    std::lock_guard<std::recursive_mutex> lock(MetadataMutex());
    if (k->buildState.load(std::memory_order_relaxed) != 0)
        return k; // built meanwhile, or being built by this very thread
    k->buildState.store(1, std::memory_order_relaxed);

    // Step 1: what children and field types need first (parent, sizes,
    // reference-ness), from the description alone.
    k->name = desc.name;
    k->namespaze = desc.namespaze;
    k->image = ImageGetOrCreate(desc.assembly);
    k->parent = desc.parent != nullptr ? desc.parent() : nullptr;
    k->flags = desc.flags;
    k->valueType = desc.valueType;
    k->instanceSize = desc.instanceSize;
    k->valueSize = desc.valueSize;
    k->byvalType = {k, static_cast<uint8_t>(desc.valueType ? kTypeValueType : kTypeClass), false};
    k->hasReferences = k->parent != nullptr && k->parent->hasReferences && !desc.valueType;
    for (uint16_t i = 0; i < desc.fieldCount; ++i)
        if ((desc.fields[i].flags & kFieldStatic) == 0 && desc.fields[i].mayHoldReferences)
            k->hasReferences = true;
    if (desc.staticFieldsSize > 0)
    {
        internal::EnsureCollector();
        k->staticFields = internal::AllocateUncollectable(desc.staticFieldsSize);
        k->staticFieldsSize = desc.staticFieldsSize;
    }

    // Step 2: fields and methods without their types, the hook, the vtable.
    k->fieldCount = desc.fieldCount;
    k->fields = new FieldInfo[desc.fieldCount + 1]();
    for (uint16_t i = 0; i < desc.fieldCount; ++i)
    {
        const FieldDesc& d = desc.fields[i];
        FieldInfo& f = k->fields[i];
        f.name = d.name;
        f.parent = k;
        f.offset = d.offset;
        f.flags = d.flags;
    }
    k->methodCount = desc.methodCount;
    k->methods = new MethodInfo[desc.methodCount + 1]();
    for (uint16_t i = 0; i < desc.methodCount; ++i)
    {
        const MethodDesc& d = desc.methods[i];
        MethodInfo& m = k->methods[i];
        m.name = d.name;
        m.klass = k;
        m.methodPointer = d.pointer;
        m.invoker = d.invoker;
        m.parameterCount = d.parameterCount;
        m.flags = d.flags;
        m.slot = -1;
        m.parameterTypeFns = d.parameters;
        m.returnTypeFn = d.returnType;
    }
    if (desc.hook != nullptr)
        desc.hook(k);
    // System.Object's own empty Finalize registers nothing.
    if (k->finalizer == nullptr && k->parent != nullptr)
    {
        for (uint16_t i = 0; i < k->methodCount; ++i)
            if (std::strcmp(k->methods[i].name, "Finalize") == 0 && k->methods[i].parameterCount == 0 &&
                (k->methods[i].flags & kMethodStatic) == 0)
                k->finalizer = &k->methods[i];
        if (k->finalizer == nullptr)
            k->finalizer = k->parent->finalizer;
    }
    // A class built while its parent is being built further up this
    // thread's stack (a parent's method names it) gets its vtable when the
    // parent has one; comparing signatures may build such classes.
    bool deferred = k->parent != nullptr && k->parent->vtable == nullptr &&
                    k->parent->buildState.load(std::memory_order_relaxed) != 2;
    if (!deferred)
        BuildVTable(k);

    // Step 3: field and method types (these may build further classes,
    // which find this one's layout and vtable complete).
    for (uint16_t i = 0; i < desc.fieldCount; ++i)
        k->fields[i].type = desc.fields[i].type();
    for (uint16_t i = 0; i < desc.methodCount; ++i)
    {
        const MethodDesc& d = desc.methods[i];
        MethodInfo& m = k->methods[i];
        m.returnType = d.returnType != nullptr ? d.returnType() : &corlib::Void()->byvalType;
        const TypeInfo** params = new const TypeInfo*[d.parameterCount + 1]();
        for (uint8_t p = 0; p < d.parameterCount; ++p)
            params[p] = d.parameters[p]();
        m.parameters = params;
        // A method whose signature names a type parameter of its own is a
        // generic method: callable through its instances only.
        m.isGeneric = m.returnType->klass->genericParameterKind == kTypeMVar;
        for (uint8_t p = 0; p < d.parameterCount; ++p)
            m.isGeneric = m.isGeneric || params[p]->klass->genericParameterKind == kTypeMVar;
    }

    if (deferred)
        DeferredClasses().push_back(k);
    else
        PublishClass(k);
    return k;
}

ImageInfo* ImageGet(const char* assemblyName)
{
    if (assemblyName == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(MetadataMutex());
    auto it = Images().find(assemblyName);
    return it == Images().end() ? nullptr : &it->second->info;
}

ImageInfo* ImageGetOrCreate(const char* assemblyName)
{
    std::lock_guard<std::recursive_mutex> lock(MetadataMutex());
    auto it = Images().find(assemblyName);
    if (it != Images().end())
        return &it->second->info;
    Image* image = new Image();
    auto inserted = Images().emplace(assemblyName, image).first;
    image->info.name = inserted->first.c_str();
    return &image->info;
}

ImageInfo* GetCorlibImage()
{
    return corlib::Object()->image;
}

void RegisterClass(ClassInfo* klass)
{
    std::lock_guard<std::recursive_mutex> lock(MetadataMutex());
    Image* image = Images().find(klass->image->name)->second;
    for (ClassInfo* k : image->classes)
        if (k == klass)
            return;
    image->classes.push_back(klass);
    image->classesByName[ClassKey(klass->namespaze, klass->name)].push_back(klass);
}

ClassInfo* ClassFromName(ImageInfo* imageInfo, const char* namespaze, const char* name)
{
    if (imageInfo == nullptr || name == nullptr)
        return nullptr;
    if (namespaze == nullptr)
        namespaze = "";
    std::lock_guard<std::recursive_mutex> lock(MetadataMutex());
    Image* image = Images().find(imageInfo->name)->second;
    const char* slash = std::strchr(name, '/');
    std::string outer = slash != nullptr ? std::string(name, slash) : std::string(name);
    // The last top-level class registered under the name.
    ClassInfo* found = nullptr;
    auto named = image->classesByName.find(ClassKey(namespaze, outer));
    if (named != image->classesByName.end())
    {
        for (ClassInfo* k : named->second)
            if (k->declaringType == nullptr)
                found = k;
    }
    // Nested classes: "Outer/Inner/Innermost".
    while (found != nullptr && slash != nullptr)
    {
        const char* start = slash + 1;
        slash = std::strchr(start, '/');
        std::string part = slash != nullptr ? std::string(start, slash) : std::string(start);
        ClassInfo* nested = nullptr;
        for (uint16_t i = 0; i < found->nestedTypeCount; ++i)
            if (part == found->nestedTypes[i]->name)
                nested = found->nestedTypes[i];
        found = nested;
    }
    return found;
}

const char* ClassGetFullName(ClassInfo* klass)
{
    static std::unordered_map<ClassInfo*, const char*> s_Names;
    std::lock_guard<std::recursive_mutex> lock(MetadataMutex());
    auto it = s_Names.find(klass);
    if (it != s_Names.end())
        return it->second;
    const char* name = internal::PermanentString(FullName(klass).c_str());
    s_Names.emplace(klass, name);
    return name;
}

bool ClassIsSubclassOf(ClassInfo* klass, ClassInfo* base, bool checkInterfaces)
{
    for (ClassInfo* k = klass; k != nullptr; k = k->parent)
    {
        if (k == base)
            return true;
        if (checkInterfaces)
        {
            for (uint16_t i = 0; i < k->interfaceCount; ++i)
                if (ClassIsSubclassOf(k->interfaces[i], base, true))
                    return true;
        }
    }
    return false;
}

bool ClassIsAssignableFrom(ClassInfo* target, ClassInfo* source)
{
    if (target == source)
        return true;
    if (source->rank > 0 && target->rank == source->rank)
    {
        // Array covariance for reference elements; value elements pass
        // between an enum and its underlying type and between the signed and
        // unsigned integers of one size (the same bits in the same layout).
        ClassInfo* te = target->elementClass;
        ClassInfo* se = source->elementClass;
        if (te->valueType || se->valueType)
            return te->valueType && se->valueType && ArrayElementKind(te) != 0 &&
                   ArrayElementKind(te) == ArrayElementKind(se);
        return ClassIsAssignableFrom(te, se);
    }
    // Only interfaces are reached through interface lists: a class target is
    // found, if at all, among the source's parents.
    if ((target->flags & kClassInterface) == 0)
    {
        for (ClassInfo* k = source->parent; k != nullptr; k = k->parent)
            if (k == target)
                return true;
        return false;
    }
    return ClassIsSubclassOf(source, target, true);
}

ClassInfo* ArrayClassGet(ClassInfo* elementClass, uint32_t rank)
{
    if (rank == 1)
    {
        ClassInfo* cached = elementClass->arrayClass.load(std::memory_order_acquire);
        if (cached != nullptr)
            return cached;
    }
    static std::map<std::pair<ClassInfo*, uint32_t>, ClassInfo*> s_Ranked;
    std::lock_guard<std::recursive_mutex> lock(MetadataMutex());
    if (rank == 1 && elementClass->arrayClass.load(std::memory_order_relaxed) != nullptr)
        return elementClass->arrayClass.load(std::memory_order_relaxed);
    if (rank != 1)
    {
        auto it = s_Ranked.find({elementClass, rank});
        if (it != s_Ranked.end())
            return it->second;
    }
    ClassInfo* arrayBase = corlib::Array();
    ClassInfo* k = NewRuntimeClass();
    std::string name = elementClass->name;
    name += rank == 1 ? "[]" : "[" + std::string(rank - 1, ',') + "]";
    k->name = internal::PermanentString(name.c_str());
    k->namespaze = elementClass->namespaze;
    k->image = elementClass->image;
    k->declaringType = elementClass->declaringType;
    k->parent = arrayBase;
    k->elementClass = elementClass;
    k->rank = static_cast<uint8_t>(rank);
    k->byvalType = {k, static_cast<uint8_t>(rank == 1 ? kTypeSZArray : kTypeArray), false};
    k->flags = kClassPublic | kClassSealed | kClassSerializable;
    k->instanceSize = static_cast<uint32_t>(kArrayElementsOffset);
    k->elementSize = ClassArrayElementSize(elementClass);
    k->hasReferences = !elementClass->valueType || elementClass->hasReferences;
    k->vtable = arrayBase->vtable;
    k->vtableCount = arrayBase->vtableCount;
    k->interfaceOffsets = arrayBase->interfaceOffsets;
    k->interfaceOffsetCount = arrayBase->interfaceOffsetCount;
    k->methods = arrayBase->methods + arrayBase->methodCount; // none of its own
    k->fields = arrayBase->fields + arrayBase->fieldCount;
    k->buildState.store(2, std::memory_order_release);
    if (rank == 1)
        elementClass->arrayClass.store(k, std::memory_order_release);
    else
        s_Ranked.emplace(std::make_pair(elementClass, rank), k);
    BuiltClasses().push_back(k);
    return k;
}

int32_t ClassArrayElementSize(ClassInfo* klass)
{
    if (!klass->valueType)
        return static_cast<int32_t>(sizeof(void*));
    if (klass->enumType && klass->elementClass != nullptr)
        klass = klass->elementClass;
    switch (klass->byvalType.kind)
    {
    case kTypeBoolean:
    case kTypeI1:
    case kTypeU1:
        return 1;
    case kTypeChar:
    case kTypeI2:
    case kTypeU2:
        return 2;
    case kTypeI4:
    case kTypeU4:
    case kTypeR4:
        return 4;
    case kTypeI8:
    case kTypeU8:
    case kTypeR8:
        return 8;
    case kTypeI:
    case kTypeU:
        return static_cast<int32_t>(sizeof(void*));
    default:
        return static_cast<int32_t>(klass->valueSize);
    }
}

ClassInfo* ListGenericDefinition()
{
    static ClassInfo* s_Definition = []() {
        ClassInfo* k = NewRuntimeClass();
        ClassInfo* object = corlib::Object();
        k->name = "List`1";
        k->namespaze = "System.Collections.Generic";
        k->image = object->image;
        k->parent = object;
        k->flags = kClassPublic | kClassSerializable;
        k->isGenericDefinition = true;
        k->byvalType = {k, kTypeClass, false};
        k->instanceSize = sizeof(List<Vo2ZozObject*>);
        k->hasReferences = true;
        k->vtable = object->vtable;
        k->vtableCount = object->vtableCount;
        k->methods = new MethodInfo[1]();
        k->fields = new FieldInfo[1]();
        k->interfaceOffsets = new InterfaceOffset[1]();
        k->buildState.store(2, std::memory_order_release);
        RegisterClass(k);
        return k;
    }();
    return s_Definition;
}

ClassInfo* ListClassGet(ClassInfo* elementClass)
{
    // Never destroyed, like the classes it names: the core module makes list
    // classes while it registers, and they live until the process ends.
    static auto& s_Lists = *new std::unordered_map<ClassInfo*, ClassInfo*>();
    ClassInfo* definition = ListGenericDefinition();
    std::lock_guard<std::recursive_mutex> lock(MetadataMutex());
    auto it = s_Lists.find(elementClass);
    if (it != s_Lists.end())
        return it->second;
    ClassInfo* k = NewRuntimeClass();
    k->name = definition->name;
    k->namespaze = definition->namespaze;
    k->image = definition->image;
    k->parent = definition->parent;
    k->flags = definition->flags;
    k->genericDefinition = definition;
    ClassInfo** arguments = new ClassInfo*[1];
    arguments[0] = elementClass;
    k->genericArguments = arguments;
    k->genericArgumentCount = 1;
    k->byvalType = {k, kTypeGenericInst, false};
    k->instanceSize = definition->instanceSize;
    k->hasReferences = true;
    k->vtable = definition->vtable;
    k->vtableCount = definition->vtableCount;
    k->methods = definition->methods;
    k->interfaceOffsets = definition->interfaceOffsets;
    internal::EnsureCollector();
    k->staticFieldsSize = sizeof(void*);
    k->staticFields = internal::AllocateUncollectable(sizeof(void*));
    // Declaration order: the static empty array first, so that the items
    // array is the second declared field.
    ClassInfo* arrayClass = ArrayClassGet(elementClass, 1);
    FieldInfo* fields = new FieldInfo[5]();
    fields[0] = {"_emptyArray", &arrayClass->byvalType, k, 0, kFieldStatic | kFieldPrivate | kFieldInitOnly, nullptr, 0};
    fields[1] = {"_items", &arrayClass->byvalType, k, static_cast<int32_t>(offsetof(List<int32_t>, _items)),
                 kFieldPrivate, nullptr, 0};
    fields[2] = {"_size", &corlib::Int32()->byvalType, k, static_cast<int32_t>(offsetof(List<int32_t>, _size)),
                 kFieldPrivate, nullptr, 0};
    fields[3] = {"_version", &corlib::Int32()->byvalType, k,
                 static_cast<int32_t>(offsetof(List<int32_t>, _version)), kFieldPrivate, nullptr, 0};
    fields[4] = {"_syncRoot", &corlib::Object()->byvalType, k,
                 static_cast<int32_t>(offsetof(List<int32_t>, _syncRoot)), kFieldPrivate, nullptr, 0};
    k->fields = fields;
    k->fieldCount = 5;
    k->buildState.store(2, std::memory_order_release);
    s_Lists.emplace(elementClass, k);
    BuiltClasses().push_back(k);
    return k;
}

Vo2ZozReflectionType* ClassGetSystemType(ClassInfo* klass)
{
    if (klass == nullptr)
        return nullptr;
    Vo2ZozReflectionType* type = klass->systemType.load(std::memory_order_acquire);
    if (type != nullptr)
        return type;
    internal::EnsureCollector();
    // System.Type objects are never collected: native code and classes keep
    // them without handles.
    auto* made = static_cast<Vo2ZozReflectionType*>(internal::AllocateUncollectable(sizeof(Vo2ZozReflectionType)));
    made->klass = corlib::Type();
    made->type = &klass->byvalType;
    if (!klass->systemType.compare_exchange_strong(type, made))
    {
        internal::FreeUncollectable(made);
        return type;
    }
    return made;
}

const char* TypeGetName(const TypeInfo* type)
{
    std::string name = FullName(type->klass);
    if (type->byRef)
        name += "&";
    char* copy = static_cast<char*>(std::malloc(name.size() + 1));
    if (copy != nullptr)
        std::memcpy(copy, name.c_str(), name.size() + 1);
    return copy;
}

namespace
{
const MethodInfo* VirtualMethodOf(ClassInfo* k, const MethodInfo* method)
{
    if (ClassIsInterface(method->klass))
    {
        for (uint16_t i = 0; i < k->interfaceOffsetCount; ++i)
        {
            if (k->interfaceOffsets[i].interfaceClass == method->klass)
            {
                const MethodInfo* impl = k->vtable[k->interfaceOffsets[i].offset + method->slot].method;
                return impl != nullptr ? impl : method;
            }
        }
        return method;
    }
    // A definition's method serves its closed classes too (shared code).
    if (method->slot >= k->vtableCount || !ClassInheritsMethodsOf(k, method->klass))
        return method;
    return k->vtable[method->slot].method;
}
} // namespace

const MethodInfo* GetVirtualMethod(Vo2ZozObject* object, const MethodInfo* method)
{
    if (object == nullptr || method == nullptr)
        return method;
    // A generic method instance dispatches as its generic method does, and
    // answers the same instance of the implementation it reaches.
    if (method->genericMethod != nullptr)
    {
        const MethodInfo* generic = method->genericMethod;
        if (generic->slot < 0)
            return method;
        const MethodInfo* impl = VirtualMethodOf(object->klass, generic);
        if (impl == generic)
            return method;
        const MethodInfo* instance =
            MethodGetGenericInstance(impl, method->genericMethodArguments, method->genericMethodArgumentCount);
        return instance != nullptr ? instance : impl;
    }
    if (method->slot < 0)
        return method;
    return VirtualMethodOf(object->klass, method);
}

const MethodInfo* ClassGetMethod(ClassInfo* klass, const char* name, int parameterCount)
{
    for (ClassInfo* k = klass; k != nullptr; k = k->parent)
        for (uint16_t i = 0; i < k->methodCount; ++i)
            if (std::strcmp(k->methods[i].name, name) == 0 &&
                (parameterCount < 0 || k->methods[i].parameterCount == parameterCount))
                return &k->methods[i];
    return nullptr;
}

const MethodInfo* ClassGetMethodWithTypes(ClassInfo* klass, const char* name, const TypeInfo* const* parameterTypes,
                                          int parameterCount, const TypeInfo* returnType)
{
    auto same = [](const TypeInfo* a, const TypeInfo* b) {
        return a == b || (a != nullptr && b != nullptr && a->klass == b->klass && a->byRef == b->byRef);
    };
    for (ClassInfo* k = klass; k != nullptr; k = k->parent)
        for (uint16_t i = 0; i < k->methodCount; ++i)
        {
            const MethodInfo& m = k->methods[i];
            if (m.parameterCount != parameterCount || std::strcmp(m.name, name) != 0)
                continue;
            bool match = returnType == nullptr || same(ReturnTypeOfMethod(m), returnType);
            for (int p = 0; match && p < parameterCount; ++p)
                match = same(ParameterTypeAt(m, static_cast<uint8_t>(p)), parameterTypes[p]);
            if (match)
                return &m;
        }
    return nullptr;
}

namespace
{
// Records in method's dispatch cache that receivers of class k reach it
// through vtable slot (see VoCall.h): into an empty word, else over the word
// replaced fewer times, each word at most seven times; never for a value
// type or a class address outside 48 bits.
void NoteDispatch(const MethodInfo* method, ClassInfo* k, int slot)
{
    using namespace internal;
    auto address = reinterpret_cast<uintptr_t>(k);
    if (!kDispatchCacheUsable || k->valueType || (address & ~kDispatchClassMask) != 0 || slot < 0 || slot > 0xFFFF)
        return;
    std::atomic_ref<uintptr_t> first(method->dispatchCache.words[0]);
    std::atomic_ref<uintptr_t> second(method->dispatchCache.words[1]);
    uintptr_t seen[2] = {first.load(std::memory_order_relaxed), second.load(std::memory_order_relaxed)};
    int way = 0;
    if (seen[0] != 0 &&
        (seen[1] == 0 || (seen[1] & kDispatchReplacementBits) < (seen[0] & kDispatchReplacementBits)))
        way = 1;
    uintptr_t replacements = seen[way] & kDispatchReplacementBits;
    if (seen[way] != 0)
    {
        if (replacements == kDispatchReplacementBits)
            return;
        ++replacements;
    }
    (way == 0 ? first : second)
        .store(address | replacements | (static_cast<uintptr_t>(slot) << kDispatchSlotShift), std::memory_order_relaxed);
}
} // namespace

VirtualCallTarget ResolveUncachedCall(Vo2ZozObject* self, const MethodInfo* method)
{
    VirtualCallTarget target;
    ClassInfo* declaring = method->klass;
    if ((declaring->flags & kClassInterface) == 0)
    {
        if (VirtualCallEntry(self, method->slot, &target))
            return target;
        return VirtualCallTargetOf(self, ResolveVirtualCallSlow(self, method));
    }
    ClassInfo* k = self->klass;
    for (uint16_t i = 0; i < k->interfaceOffsetCount; ++i)
        if (k->interfaceOffsets[i].interfaceClass == declaring)
        {
            int slot = k->interfaceOffsets[i].offset + method->slot;
            if (!VirtualCallEntry(self, slot, &target))
                break;
            NoteDispatch(method, k, slot);
            return target;
        }
    return VirtualCallTargetOf(self, ResolveVirtualCallSlow(self, method));
}

const MethodInfo* ResolveVirtualCallSlow(Vo2ZozObject* self, const MethodInfo* method)
{
    NullCheck(self);
    NullCheck(method);
    // An interface call on an object whose class does not implement the
    // interface fails as the cast to the interface would.
    ClassInfo* declaring = method->genericMethod != nullptr ? method->genericMethod->klass : method->klass;
    if (ClassIsInterface(declaring) && !ClassIsAssignableFrom(declaring, self->klass))
        RaiseInvalidCastException(self->klass, declaring);
    const MethodInfo* target = GetVirtualMethod(self, method);
    if (target->methodPointer == nullptr || ClassIsInterface(target->klass))
    {
        std::string message = std::string("Attempting to call method '") + ClassGetFullName(target->klass) +
                              "::" + target->name + "' for which no ahead of time (AOT) code was generated.";
        Raise(CreateException(corlib::ExecutionEngineException(), message.c_str()));
    }
    return target;
}

FieldInfo* ClassGetField(ClassInfo* klass, const char* name)
{
    for (ClassInfo* k = klass; k != nullptr; k = k->parent)
        for (uint16_t i = 0; i < k->fieldCount; ++i)
            if (std::strcmp(k->fields[i].name, name) == 0)
                return &k->fields[i];
    return nullptr;
}

void RunClassConstructorSlow(ClassInfo* klass)
{
    std::lock_guard<std::recursive_mutex> lock(CctorMutex());
    // 1 here means this thread is running it further up the stack (other
    // threads wait on the lock): the class is usable as it stands, as in a
    // recursive type initialisation.
    if (klass->cctorState.load(std::memory_order_acquire) != 0)
        return;
    klass->cctorState.store(1, std::memory_order_relaxed);
    struct Finish
    {
        ClassInfo* k;
        // Done even when the constructor raised: it runs once only, and the
        // exception reaches the first caller.
        ~Finish() { k->cctorState.store(2, std::memory_order_release); }
    } finish{klass};
    if (klass->cctor != nullptr)
        klass->cctor();
}

namespace
{
// The exception of a call that cannot run: into *exception, or raised.
Vo2ZozObject* FailInvoke(Vo2ZozException* e, Vo2ZozObject** exception)
{
    if (exception == nullptr)
        Raise(e);
    *exception = e;
    return nullptr;
}

Vo2ZozException* NoCodeException(const MethodInfo* method)
{
    std::string name = std::string(ClassGetFullName(method->klass)) + "::" + method->name;
    std::string message = "Attempting to call method '" + name + "' for which no ahead of time (AOT) code was generated.";
    return CreateException(corlib::ExecutionEngineException(), message.c_str());
}
} // namespace

void RaiseMethodHasNoCode(const MethodInfo* method)
{
    Raise(NoCodeException(method));
}

Vo2ZozObject* RuntimeInvoke(const MethodInfo* method, void* target, void** args, Vo2ZozObject** exception)
{
    // An abstract method (an interface's, or an abstract class's) has no
    // body to run: the call goes to the object's implementation or override,
    // and an object that does not implement the interface (or derive from
    // the class) raises InvalidCastException.
    if ((method->flags & (kMethodAbstract | kMethodStatic)) == kMethodAbstract && target != nullptr)
    {
        auto* object = static_cast<Vo2ZozObject*>(target);
        bool isInterface = ClassIsInterface(method->klass);
        if (isInterface ? !ClassIsAssignableFrom(method->klass, object->klass)
                        : !ClassInheritsMethodsOf(object->klass, method->klass))
        {
            std::string message = std::string("Unable to cast object of type '") + ClassGetFullName(object->klass) +
                                  "' to type '" + ClassGetFullName(method->klass) + "'.";
            return FailInvoke(CreateException(corlib::InvalidCastException(), message.c_str()), exception);
        }
        method = GetVirtualMethod(object, method);
        // Implemented, but with no method in the slot: nothing to call.
        if (isInterface && ClassIsInterface(method->klass))
            return FailInvoke(NoCodeException(method), exception);
    }
    if (method->methodPointer == nullptr || method->invoker == nullptr)
        return FailInvoke(NoCodeException(method), exception);
    return method->invoker(method, target, args, exception);
}

Vo2ZozObject* RuntimeInvokeConvertArgs(const MethodInfo* method, void* target, void** args, int count,
                                       Vo2ZozObject** exception)
{
    constexpr int kMaxArguments = 32;
    alignas(16) static const uint8_t kZeroValue[256] = {};
    const char* failure = nullptr;
    void* converted[kMaxArguments];
    if (count != method->parameterCount || count > kMaxArguments)
        failure = "Parameter count mismatch.";
    for (int i = 0; failure == nullptr && i < count; ++i)
    {
        const TypeInfo* type = method->parameters[i];
        Vo2ZozObject* arg = static_cast<Vo2ZozObject*>(args[i]);
        if (type->byRef)
            converted[i] = args[i];
        else if (type->klass->valueType)
        {
            if (arg == nullptr)
            {
                if (type->klass->valueSize > sizeof(kZeroValue))
                    failure = "Object of this value type cannot be null.";
                converted[i] = const_cast<uint8_t*>(kZeroValue);
            }
            else if (arg->klass != type->klass)
                failure = "Object type cannot be converted to target type.";
            else
                converted[i] = Unbox(arg);
        }
        else
        {
            if (arg != nullptr && IsInst(arg, type->klass) == nullptr)
                failure = "Object type cannot be converted to target type.";
            converted[i] = arg;
        }
    }
    if (failure != nullptr)
    {
        Vo2ZozException* e = CreateException(corlib::ArgumentException(), failure);
        if (exception == nullptr)
            Raise(e);
        *exception = e;
        return nullptr;
    }
    return RuntimeInvoke(method, target, converted, exception);
}

ClassInfo* TypeArgumentOf(Vo2ZozObject* self, ClassInfo* definition, int index)
{
    ClassInfo* closed = ClassFindGenericInstanceOf(NullCheck(self)->klass, definition);
    if (closed == nullptr)
        Raise(CreateException(corlib::InvalidOperationException(),
                              "An object of an open generic class has no type arguments."));
    if (index < 0 || index >= closed->genericArgumentCount)
        Raise(CreateException(corlib::InvalidOperationException(), "The class has no type argument of that index."));
    return closed->genericArguments[index];
}

ClassInfo* ClosingOrRaise(ClassInfo* definition, ClassInfo* const* arguments, uint8_t count)
{
    ClassInfo* closed = GenericClassGetWithArguments(definition, arguments, count);
    if (closed == nullptr)
        Raise(CreateException(corlib::ArgumentException(), "The type arguments do not close the generic class."));
    return closed;
}

const char* ExplicitMethodName(ClassInfo* (*interfaceClass)(), const char* method)
{
    // Kept for the process: the method record and the method-implementation
    // row point at the text.
    static std::mutex s_Lock;
    static std::deque<std::string> s_Names;
    ClassInfo* iface = interfaceClass();
    std::string name;
    if (iface->namespaze != nullptr && iface->namespaze[0] != '\0')
        name = std::string(iface->namespaze) + ".";
    name += std::string(iface->name) + "." + method;
    std::lock_guard<std::mutex> lock(s_Lock);
    for (const std::string& known : s_Names)
        if (known == name)
            return known.c_str();
    return s_Names.emplace_back(std::move(name)).c_str();
}
} // namespace vo
