#include "Runtime/BaseClasses/TypeRegistry.h"

#include "Runtime/Allocator/LabelAllocator.h"

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/Renames.h"
#include "Runtime/Threads/ReadWriteLock.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/HashFunctions.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringUtilities.h"

#include <sparsehash/dense_hash_map>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace
{
// The runtime type array has room for this many classes; objects could tell
// up to 2,047 apart in their 11 bits, so every numbered index fits.
const uint32_t kMaxRuntimeTypes = 1024;

// The ClassID that the hash maps use as their empty key; no class can have it.
const int32_t kEmptyClassID = -1;

// Names compare by their characters; null is the empty key and equals only
// itself.
struct CStringEqual
{
    bool operator()(const char* a, const char* b) const
    {
        if (a == b)
            return true;
        if (a == nullptr || b == nullptr)
            return false;
        return strcmp(a, b) == 0;
    }
};

template<class Value>
using ClassIDMap = google::dense_hash_map<int32_t, Value, InstanceIDHashFunctor, std::equal_to<int32_t>,
                                          LabelAllocator<std::pair<const int32_t, Value>, kMemBaseObject>>;
using NameMap = google::dense_hash_map<const char*, TypeRecord*, CStringHashFunctor, CStringEqual,
                                       LabelAllocator<std::pair<const char* const, TypeRecord*>, kMemBaseObject>>;

struct ClassCallbacks
{
    int32_t classID;
    ClassCallback initializeClass;
    ClassCallback postInitializeClass;
    ClassCallback cleanupClass;
};

// One node of the temporary class tree that InitializeAllTypes builds.
struct ClassTreeNode
{
    TypeRecord* type;
    int32_t firstChild;
    int32_t nextSibling;
};

// Start-up cannot go on with a class tree it cannot number: the classes
// concerned would pass or fail class tests at random.
[[noreturn]] void FatalTypeRegistryError(const char* message, int32_t mode = kLogModeError)
{
    LogString(message, __FILE__, __LINE__, mode);
    abort();
}

// The mode word of the ClassID conflict (an error with the long form).
const int32_t kLogModeClassIDConflict = 0x8011;

TypeRegistry* s_TypeRegistry = nullptr;
}

struct TypeRegistry::Impl
{
    struct RuntimeTypeArray
    {
        int32_t count = 0;
        const TypeRecord* types[kMaxRuntimeTypes] = {};
    };

    RuntimeTypeArray runtimeTypes;
    // Sorted by ascending ClassID; only classes that give a callback.
    dynamic_array<ClassCallbacks> classCallbacks;
    NameMap nameIndex;
    ClassIDMap<TypeRecord*> classIDIndex;
    ReadWriteLock placeholderLock;
    ClassIDMap<TypeRecord*> placeholders;
    // ClassID -1 is the maps' empty key, yet a file may name it; its
    // placeholder is kept here instead of in the map.
    TypeRecord emptyKeyPlaceholder;

    // Set by InitializeAllTypes, which runs once.
    bool numbered = false;

    Impl() : classCallbacks(kMemBaseObject)
    {
        nameIndex.set_empty_key(nullptr);
        classIDIndex.set_empty_key(kEmptyClassID);
        placeholders.set_empty_key(kEmptyClassID);
    }

    ~Impl()
    {
        for (auto& entry : placeholders)
        {
            entry.second->~TypeRecord();
            MemoryFree(entry.second, kMemBaseObject);
        }
    }

    static bool IsInTree(const dynamic_array<ClassTreeNode>& nodes, const TypeRecord* type);
    int32_t AddTreeNode(dynamic_array<ClassTreeNode>& nodes, TypeRecord* type, uint32_t depth);
    uint32_t NumberTree(dynamic_array<ClassTreeNode>& nodes, int32_t node, uint32_t next);
};

// While the tree is built, a record's index field holds its node number. The
// node is checked as well, so that an index some other registry wrote into a
// shared record is never taken for a node number.
bool TypeRegistry::Impl::IsInTree(const dynamic_array<ClassTreeNode>& nodes, const TypeRecord* type)
{
    return type->runtimeTypeIndex < nodes.size() && nodes[type->runtimeTypeIndex].type == type;
}

// Adds type (and first its unnumbered bases) to the tree and answers its node
// number. The node number stands in the record's index until the tree is
// complete.
int32_t TypeRegistry::Impl::AddTreeNode(dynamic_array<ClassTreeNode>& nodes, TypeRecord* type, uint32_t depth)
{
    int32_t parent = -1;
    if (type->base != nullptr)
    {
        auto found = classIDIndex.find(type->base->classID);
        if (found == classIDIndex.end() || found->second != type->base)
        {
            char message[512];
            snprintf(message, sizeof(message),
                     "Class '%s' (ClassID %d) derives from a class that is not registered ('%s', ClassID %d). "
                     "Register its base class before the classes are numbered.",
                     type->className, type->classID, type->base->className, type->base->classID);
            FatalTypeRegistryError(message);
        }
        // A chain longer than the number of classes loops back on itself.
        if (depth > classIDIndex.size())
        {
            char message[256];
            snprintf(message, sizeof(message), "Class '%s' (ClassID %d) is its own base class.", type->className,
                     type->classID);
            FatalTypeRegistryError(message);
        }
        TypeRecord* base = found->second;
        if (IsInTree(nodes, base))
            parent = static_cast<int32_t>(base->runtimeTypeIndex);
        else
            parent = AddTreeNode(nodes, base, depth + 1);
    }

    const int32_t number = static_cast<int32_t>(nodes.size());
    nodes.push_back(ClassTreeNode{type, -1, -1});
    type->runtimeTypeIndex = static_cast<RuntimeTypeIndex>(number);
    if (parent < 0)
        return number;

    // Children stay in ascending strcmp order of their names: insert before
    // the first child whose name is not smaller.
    int32_t* link = &nodes[parent].firstChild;
    while (*link != -1 && strcmp(nodes[*link].type->className, type->className) < 0)
        link = &nodes[*link].nextSibling;
    nodes[number].nextSibling = *link;
    *link = number;
    return number;
}

// Gives node the index next, its children the indices after it, and answers
// the index after its subtree.
uint32_t TypeRegistry::Impl::NumberTree(dynamic_array<ClassTreeNode>& nodes, int32_t node, uint32_t next)
{
    TypeRecord* type = nodes[node].type;
    type->runtimeTypeIndex = next;
    uint32_t after = next + 1;
    for (int32_t child = nodes[node].firstChild; child != -1; child = nodes[child].nextSibling)
        after = NumberTree(nodes, child, after);
    type->descendantCount = after - next;
    return after;
}

TypeRegistry::TypeRegistry()
{
    void* memory = MemoryAllocate(sizeof(Impl), 16, kMemBaseObject, kAllocateOptionNone, __FILE__, __LINE__);
    m_Impl = new (memory) Impl();
}

TypeRegistry::~TypeRegistry()
{
    m_Impl->~Impl();
    MemoryFree(m_Impl, kMemBaseObject);
}

void TypeRegistry::RegisterType(const TypeRegistrationDesc& desc)
{
    const TypeRecord& init = desc.init;
    if (desc.type == nullptr || init.className == nullptr || init.classNamespace == nullptr)
    {
        char message[256];
        snprintf(message, sizeof(message),
                 "Cannot register class with ClassID %d: its registration has no record or no name.", init.classID);
        LogString(message, __FILE__, __LINE__, kLogModeError);
        return;
    }
    if (init.classID == kEmptyClassID)
    {
        char message[256];
        snprintf(message, sizeof(message), "Cannot register class '%s': ClassID -1 names no class.", init.className);
        LogString(message, __FILE__, __LINE__, kLogModeError);
        return;
    }

    auto existing = m_Impl->classIDIndex.find(init.classID);
    if (existing != m_Impl->classIDIndex.end())
    {
        char message[512];
        snprintf(message, sizeof(message),
                 "ClassID %d (%s) conflicts with that of another class (%s). Please resolve the conflict.",
                 init.classID, init.className, existing->second->className);
        // The earlier class would be left out of the numbering and its
        // objects would pass class tests as Object: start-up stops here.
        FatalTypeRegistryError(message, kLogModeClassIDConflict);
    }

    *desc.type = init;
    // Unnumbered until InitializeAllTypes, whatever the image says: the
    // numbering reads the index field as its own scratch.
    desc.type->runtimeTypeIndex = kRuntimeTypeIndexUnassigned;
    desc.type->descendantCount = 0;
    m_Impl->classIDIndex[init.classID] = desc.type;

    if (desc.initializeClass != nullptr || desc.postInitializeClass != nullptr || desc.cleanupClass != nullptr)
    {
        dynamic_array<ClassCallbacks>& callbacks = m_Impl->classCallbacks;
        ClassCallbacks* position = callbacks.begin();
        while (position != callbacks.end() && position->classID < init.classID)
            ++position;
        callbacks.insert(position, ClassCallbacks{init.classID, desc.initializeClass, desc.postInitializeClass,
                                                  desc.cleanupClass});
    }

    m_Impl->nameIndex[desc.type->className] = desc.type;
}

void TypeRegistry::RegisterNonObjectType(int32_t classID, TypeRecord* type, const char* name,
                                         const char* classNamespace)
{
    TypeRegistrationDesc desc;
    desc.init.className = name;
    desc.init.classNamespace = classNamespace;
    desc.init.classID = classID;
    desc.init.size = 0;
    desc.type = type;
    RegisterType(desc);
}

void TypeRegistry::InitializeAllTypes()
{
    // A second numbering would find every class numbered and leave them all
    // unassigned: keep the first.
    if (m_Impl->numbered)
    {
        LogString("The classes are already numbered; InitializeAllTypes runs once.", __FILE__, __LINE__,
                  kLogModeError);
        return;
    }
    m_Impl->numbered = true;

    if (m_Impl->classIDIndex.size() > kMaxRuntimeTypes)
    {
        char message[256];
        snprintf(message, sizeof(message), "%u classes are registered; at most %u can be numbered.",
                 static_cast<unsigned>(m_Impl->classIDIndex.size()), kMaxRuntimeTypes);
        FatalTypeRegistryError(message);
    }

    dynamic_array<ClassTreeNode> nodes(kMemTempAlloc);
    nodes.reserve(m_Impl->classIDIndex.size());

    // Object first, so that it is node 0 and every engine class is numbered
    // inside its range.
    auto object = m_Impl->classIDIndex.find(0);
    if (object != m_Impl->classIDIndex.end())
        m_Impl->AddTreeNode(nodes, object->second, 0);
    for (auto& entry : m_Impl->classIDIndex)
    {
        if (!Impl::IsInTree(nodes, entry.second))
            m_Impl->AddTreeNode(nodes, entry.second, 0);
    }

    for (auto& entry : m_Impl->classIDIndex)
        entry.second->runtimeTypeIndex = kRuntimeTypeIndexUnassigned;

    // Roots are the nodes still unnumbered when the walk reaches them: Object
    // first, then the non-object types.
    uint32_t total = 0;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        if (nodes[i].type->runtimeTypeIndex == kRuntimeTypeIndexUnassigned)
            total = m_Impl->NumberTree(nodes, static_cast<int32_t>(i), total);
    }

    Impl::RuntimeTypeArray& array = m_Impl->runtimeTypes;
    array.count = static_cast<int32_t>(total);
    for (auto& entry : m_Impl->classIDIndex)
        array.types[entry.second->runtimeTypeIndex] = entry.second;
}

const TypeRecord* TypeRegistry::FindTypeByClassID(int32_t classID) const
{
    if (classID == kEmptyClassID)
        return nullptr;
    auto found = m_Impl->classIDIndex.find(classID);
    return found != m_Impl->classIDIndex.end() ? found->second : nullptr;
}

const TypeRecord* TypeRegistry::FindTypeByName(const char* name, bool caseInsensitive) const
{
    if (name == nullptr)
        return nullptr;
    if (!caseInsensitive)
    {
        auto found = m_Impl->nameIndex.find(name);
        return found != m_Impl->nameIndex.end() ? found->second : nullptr;
    }
    for (auto& entry : m_Impl->nameIndex)
    {
        if (StrICmp(entry.first, name) == 0)
            return entry.second;
    }
    return nullptr;
}

const TypeRecord* TypeRegistry::GetPlaceholderTypeForClassID(int32_t classID)
{
    if (classID == kEmptyClassID)
        return &m_Impl->emptyKeyPlaceholder;

    {
        ReadLockScope lock(m_Impl->placeholderLock);
        auto found = m_Impl->placeholders.find(classID);
        if (found != m_Impl->placeholders.end())
            return found->second;
    }

    WriteLockScope lock(m_Impl->placeholderLock);
    // Another writer may have made it between the two locks.
    auto found = m_Impl->placeholders.find(classID);
    if (found != m_Impl->placeholders.end())
        return found->second;
    void* memory = MemoryAllocate(sizeof(TypeRecord), 16, kMemBaseObject, kAllocateOptionNone, __FILE__, __LINE__);
    TypeRecord* placeholder = new (memory) TypeRecord();
    placeholder->classID = classID;
    m_Impl->placeholders[classID] = placeholder;
    return placeholder;
}

void TypeRegistry::FindAllDerivedClasses(const TypeRecord* type, dynamic_array<const TypeRecord*>& output,
                                         bool onlyNonAbstract) const
{
    if (type == nullptr)
        return;
    const Impl::RuntimeTypeArray& array = m_Impl->runtimeTypes;
    const uint32_t first = type->runtimeTypeIndex;
    const uint32_t count = type->descendantCount;
    // A record this registry did not number (a placeholder, or one numbered
    // elsewhere) has no range here.
    if (first >= static_cast<uint32_t>(array.count) || count > static_cast<uint32_t>(array.count) - first ||
        array.types[first] != type)
        return;
    output.reserve(output.size() + count);
    for (uint32_t i = first; i < first + count; ++i)
    {
        if (onlyNonAbstract && array.types[i]->isAbstract)
            continue;
        output.push_back(array.types[i]);
    }
}

const TypeRecord* TypeRegistry::GetTypeByRuntimeTypeIndex(RuntimeTypeIndex index) const
{
    if (index >= static_cast<uint32_t>(m_Impl->runtimeTypes.count))
        return nullptr;
    return m_Impl->runtimeTypes.types[index];
}

uint32_t TypeRegistry::GetRuntimeTypeCount() const
{
    return static_cast<uint32_t>(m_Impl->runtimeTypes.count);
}

void TypeRegistry::RunInitializeClassCallbacks()
{
    // The engine's field renames go in before the classes' own start-up;
    // the joint renames need the numbered types for the derived classes.
    if (this == s_TypeRegistry)
        RegisterAllFieldRenames();
    for (const ClassCallbacks& entry : m_Impl->classCallbacks)
    {
        if (entry.initializeClass != nullptr)
            entry.initializeClass();
    }
}

void TypeRegistry::RunPostInitializeClassCallbacks()
{
    for (const ClassCallbacks& entry : m_Impl->classCallbacks)
    {
        if (entry.postInitializeClass != nullptr)
            entry.postInitializeClass();
    }
}

void TypeRegistry::RunCleanupClassCallbacks()
{
    dynamic_array<ClassCallbacks>& callbacks = m_Impl->classCallbacks;
    for (size_t i = callbacks.size(); i > 0; --i)
    {
        if (callbacks[i - 1].cleanupClass != nullptr)
            callbacks[i - 1].cleanupClass();
    }
}

void TypeRegistry::Create()
{
    if (s_TypeRegistry != nullptr)
    {
        LogString("The type registry is already created.", __FILE__, __LINE__, kLogModeError);
        return;
    }
    void* memory = MemoryAllocate(sizeof(TypeRegistry), 16, kMemBaseObject, kAllocateOptionNone, __FILE__, __LINE__);
    s_TypeRegistry = new (memory) TypeRegistry();
}

void TypeRegistry::Destroy()
{
    if (s_TypeRegistry == nullptr)
        return;
    s_TypeRegistry->~TypeRegistry();
    MemoryFree(s_TypeRegistry, kMemBaseObject);
    s_TypeRegistry = nullptr;
}

TypeRegistry& GetTypeRegistry()
{
    if (s_TypeRegistry == nullptr)
        FatalTypeRegistryError("The type registry is used before TypeRegistry::Create.");
    return *s_TypeRegistry;
}

const TypeRecord* FindTypeByClassID(int32_t classID)
{
    return GetTypeRegistry().FindTypeByClassID(classID);
}

const TypeRecord* FindTypeByName(const char* name, bool caseInsensitive)
{
    return GetTypeRegistry().FindTypeByName(name, caseInsensitive);
}

const TypeRecord* GetPlaceholderTypeForClassID(int32_t classID)
{
    return GetTypeRegistry().GetPlaceholderTypeForClassID(classID);
}

void FindAllDerivedClasses(const TypeRecord* type, dynamic_array<const TypeRecord*>& output, bool onlyNonAbstract)
{
    GetTypeRegistry().FindAllDerivedClasses(type, output, onlyNonAbstract);
}

void RegisterNonObjectType(int32_t classID, TypeRecord* type, const char* name, const char* classNamespace)
{
    GetTypeRegistry().RegisterNonObjectType(classID, type, name, classNamespace);
}
