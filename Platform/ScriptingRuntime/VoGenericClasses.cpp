#include "Platform/ScriptingRuntime/VoGenericClasses.h"

#include "Platform/ScriptingRuntime/Internal/VoInternal.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace vo
{
namespace
{
// Closing a class closes its parent first, on the same thread.
std::recursive_mutex& GenericMutex()
{
    static std::recursive_mutex s_Mutex;
    return s_Mutex;
}

using InstanceKey = std::pair<ClassInfo*, std::vector<ClassInfo*>>;

std::map<InstanceKey, ClassInfo*>& Instances()
{
    static std::map<InstanceKey, ClassInfo*> s_Instances;
    return s_Instances;
}

ClassInfo* CloseLocked(ClassInfo* definition, ClassInfo* const* arguments, uint8_t count,
                       std::vector<ClassInfo*>& made);

ClassInfo* CloseParent(ClassInfo* definition, ClassInfo* const* arguments, uint8_t count,
                       std::vector<ClassInfo*>& made)
{
    ClassInfo* parent = definition->parent;
    if (parent != nullptr && parent->isGenericDefinition && GenericDefinitionParameterCount(parent) == count)
        return CloseLocked(parent, arguments, count, made);
    return parent;
}
} // namespace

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
    uint8_t declared = GenericDefinitionParameterCount(definition);
    if (declared != 0 && declared != count)
        return nullptr;

    std::vector<ClassInfo*> made;
    ClassInfo* closed = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(GenericMutex());
        closed = CloseLocked(definition, arguments, count, made);
    }
    // Noted outside this lock: the metadata lock may be held by a thread
    // building a class whose parent is a closed class (it then waits here).
    for (ClassInfo* k : made)
        internal::NoteBuiltClass(k);
    return closed;
}

namespace
{
ClassInfo* CloseLocked(ClassInfo* definition, ClassInfo* const* arguments, uint8_t count,
                       std::vector<ClassInfo*>& made)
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
    ClassInfo** copied = new ClassInfo*[count];
    for (uint8_t i = 0; i < count; ++i)
        copied[i] = arguments[i];
    k->genericArguments = copied;
    k->genericArgumentCount = count;
    k->byvalType = {k, kTypeGenericInst, false};
    k->fields = definition->fields;
    k->fieldCount = definition->fieldCount;
    k->methods = definition->methods;
    k->methodCount = definition->methodCount;
    k->nestedTypes = definition->nestedTypes;
    k->nestedTypeCount = definition->nestedTypeCount;
    k->interfaces = definition->interfaces;
    k->interfaceCount = definition->interfaceCount;
    k->interfaceOffsets = definition->interfaceOffsets;
    k->interfaceOffsetCount = definition->interfaceOffsetCount;
    k->vtable = definition->vtable;
    k->vtableCount = definition->vtableCount;
    k->attributes = definition->attributes;
    k->attributeCount = definition->attributeCount;
    k->instanceSize = definition->instanceSize;
    k->valueSize = definition->valueSize;
    k->valueType = definition->valueType;
    k->hasReferences = definition->hasReferences;
    k->finalizer = definition->finalizer;
    // The shared code reaches its statics through the definition.
    k->staticFields = definition->staticFields;
    k->staticFieldsSize = definition->staticFieldsSize;
    k->cctorState.store(2, std::memory_order_release);
    // Registered before the parent is closed: a definition whose parent
    // chain comes back to it (not expressible in the language, but cheap to
    // survive) finds this record instead of recursing.
    Instances().emplace(std::move(key), k);
    k->parent = CloseParent(definition, arguments, count, made);
    k->buildState.store(2, std::memory_order_release);
    made.push_back(k);
    return k;
}
} // namespace


ClassInfo* ClassFindGenericInstanceOf(ClassInfo* klass, const ClassInfo* definition)
{
    for (ClassInfo* k = klass; k != nullptr && definition != nullptr; k = k->parent)
        if (k->genericDefinition == definition)
            return k;
    return nullptr;
}

bool ClassInheritsMethodsOf(const ClassInfo* klass, const ClassInfo* methodClass)
{
    for (const ClassInfo* k = klass; k != nullptr; k = k->parent)
        if (k == methodClass || (k->genericDefinition != nullptr && k->genericDefinition == methodClass))
            return true;
    return false;
}
} // namespace vo
