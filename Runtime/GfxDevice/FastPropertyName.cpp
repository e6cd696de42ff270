#include "Runtime/GfxDevice/FastPropertyName.h"

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/StringFormat.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
const char kPropertyNameNoninit[] = "<noninit>";

// One name the registry knows: an interned name or a built-in name once asked
// for, with its id. The text is the registry's own copy.
struct PropertyNameEntry
{
    const char* text;
    uint32_t length;
    uint32_t hash;
    int32_t id;
};

// FNV-1a over the bytes, measuring the name in the same pass.
inline uint32_t HashPropertyName(const char* name, uint32_t& length)
{
    uint32_t hash = 2166136261u;
    const char* p = name;
    for (; *p != '\0'; ++p)
        hash = (hash ^ uint8_t(*p)) * 16777619u;
    length = uint32_t(p - name);
    return hash;
}

class PropertyNameRegistry
{
public:
    PropertyNameRegistry() { m_Slots.assign(kInitialSlots, 0u); }
    ~PropertyNameRegistry()
    {
        for (const PropertyNameEntry& entry : m_Entries)
            MemoryFree(const_cast<char*>(entry.text), kMemShader);
    }
    PropertyNameRegistry(const PropertyNameRegistry&) = delete;
    PropertyNameRegistry& operator=(const PropertyNameRegistry&) = delete;

    ReadWriteSpinLock& Lock() { return m_Lock; }

    // The entry of a name, or null. Under either lock.
    const PropertyNameEntry* Find(const char* name, uint32_t length, uint32_t hash) const
    {
        const size_t mask = m_Slots.size() - 1;
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask)
        {
            const uint32_t stored = m_Slots[slot];
            if (stored == 0)
                return nullptr;
            const PropertyNameEntry& entry = m_Entries[stored - 1];
            if (entry.hash == hash && entry.length == length && std::memcmp(entry.text, name, length) == 0)
                return &entry;
        }
    }

    // Adds a name whose copy the registry takes over; an untagged id becomes
    // the next index. Under the writer lock, after Find said the name is new.
    int32_t Add(char* copy, uint32_t length, uint32_t hash, int32_t id)
    {
        if (!FastPropertyName::IsBuiltinId(id))
        {
            id = int32_t(m_Names.size());
            m_Names.push_back(copy);
        }
        m_Entries.push_back(PropertyNameEntry{copy, length, hash, id});
        // At most half full, so that probe chains stay short.
        if (m_Entries.size() * 2 > m_Slots.size())
            Rehash(m_Slots.size() * 2);
        else
            Place(uint32_t(m_Entries.size()), hash);
        return id;
    }

    // The interned name of an id, or null. Under either lock.
    const char* NameOf(int32_t id) const
    {
        return id >= 0 && size_t(id) < m_Names.size() ? m_Names[size_t(id)] : nullptr;
    }

    size_t InternedCount() const { return m_Names.size(); }
    const std::vector<PropertyNameEntry>& Entries() const { return m_Entries; }

private:
    static constexpr size_t kInitialSlots = 1024;

    void Place(uint32_t entryNumber, uint32_t hash)
    {
        const size_t mask = m_Slots.size() - 1;
        size_t slot = hash & mask;
        while (m_Slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_Slots[slot] = entryNumber;
    }

    void Rehash(size_t slotCount)
    {
        m_Slots.assign(slotCount, 0u);
        for (size_t i = 0; i < m_Entries.size(); ++i)
            Place(uint32_t(i + 1), m_Entries[i].hash);
    }

    // Every lookup writes the lock word: the data it reads lies on other
    // cache lines, so that readers on other cores keep it.
    alignas(64) ReadWriteSpinLock m_Lock;
    // Entry numbers (index + 1; 0 is an empty slot), by hash.
    alignas(64) std::vector<uint32_t> m_Slots;
    std::vector<PropertyNameEntry> m_Entries;
    // The interned names by id.
    std::vector<const char*> m_Names;
};

// An id asked for before the registry existed, and its name.
struct PendingPropertyName
{
    int32_t* id;
    const char* name;
};

// Constant-initialised: static constructors of any unit may add to the list
// before this unit's own constructors run. Plain C allocation, since the
// engine's memory is not set up yet while statics are built. Static
// construction is single-threaded; afterwards the list is only read.
struct PendingPropertyNames
{
    PendingPropertyName* entries;
    size_t count;
    size_t capacity;
    size_t lost;
};
constinit PendingPropertyNames s_PendingPropertyNames = {nullptr, 0, 0, 0};

constinit std::atomic<PropertyNameRegistry*> s_PropertyNameRegistry{nullptr};
constinit std::mutex s_PropertyNameRegistryCreation;

void AddPendingPropertyName(int32_t* id, const char* name)
{
    PendingPropertyNames& pending = s_PendingPropertyNames;
    if (pending.count == pending.capacity)
    {
        const size_t capacity = pending.capacity == 0 ? 64 : pending.capacity * 2;
        void* grown = std::realloc(pending.entries, capacity * sizeof(PendingPropertyName));
        if (grown == nullptr)
        {
            // Reported when the registry is made; the id stays -1.
            ++pending.lost;
            return;
        }
        pending.entries = static_cast<PendingPropertyName*>(grown);
        pending.capacity = capacity;
    }
    pending.entries[pending.count++] = PendingPropertyName{id, name};
}

// Whether statics are still being built: the process's main records its
// thread before anything else.
bool IsPropertyNameStaticConstruction()
{
    return Thread::GetMainThreadID() == ThreadId();
}

char* CopyPropertyName(const char* name, uint32_t length)
{
    char* copy = static_cast<char*>(MemoryAllocate(length + 1, 16, kMemShader, 0, __FILE__, __LINE__));
    if (copy != nullptr)
        std::memcpy(copy, name, length + 1);
    return copy;
}

void InitializePropertyNameRegistryEntry(void*)
{
    InitializePropertyNameRegistry();
}

void CleanupPropertyNameRegistryEntry(void*)
{
    CleanupPropertyNameRegistry();
}

RegisterRuntimeInitializeAndCleanup s_PropertyNameRegistryRegistrar(&InitializePropertyNameRegistryEntry,
                                                                    &CleanupPropertyNameRegistryEntry, 0);

// The standard CRC-32 table (reflected polynomial 0xEDB88320).
struct PropertyNameCrcTable
{
    uint32_t values[256];
    constexpr PropertyNameCrcTable() : values()
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            values[i] = c;
        }
    }
};
constexpr PropertyNameCrcTable kPropertyNameCrcTable;
} // namespace

void InitializePropertyNameRegistry()
{
    std::lock_guard<std::mutex> creation(s_PropertyNameRegistryCreation);
    if (s_PropertyNameRegistry.load(std::memory_order_acquire) != nullptr)
        return;
    BuiltinShaderParamNames::Initialize();
    void* memory = MemoryAllocate(sizeof(PropertyNameRegistry), alignof(PropertyNameRegistry), kMemShader, 0,
                                  __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    s_PropertyNameRegistry.store(new (memory) PropertyNameRegistry(), std::memory_order_release);

    FastPropertyName empty;
    empty.Init("");
    const PendingPropertyNames& pending = s_PendingPropertyNames;
    for (size_t i = 0; i < pending.count; ++i)
    {
        *pending.entries[i].id = -1;
        FastPropertyName name;
        name.Init(pending.entries[i].name);
        *pending.entries[i].id = name.index;
    }
    if (pending.lost != 0)
        LogString(Format("%d shader property names asked for during start-up were lost: no memory to record them.",
                         int(pending.lost))
                      .c_str(),
                  __FILE__, __LINE__, kLogModeError);
}

void CleanupPropertyNameRegistry()
{
    {
        std::lock_guard<std::mutex> creation(s_PropertyNameRegistryCreation);
        PropertyNameRegistry* registry = s_PropertyNameRegistry.exchange(nullptr, std::memory_order_acq_rel);
        if (registry != nullptr)
        {
            registry->~PropertyNameRegistry();
            MemoryFree(registry, kMemShader);
        }
    }
    BuiltinShaderParamNames::Cleanup();
}

bool IsPropertyNameRegistryCreated()
{
    return s_PropertyNameRegistry.load(std::memory_order_acquire) != nullptr;
}

void CleanupFastPropertyNames()
{
    CleanupPropertyNameRegistry();
}

void FastPropertyName::Init(const char* name)
{
    index = -1;
    if (name == nullptr)
        return;
    PropertyNameRegistry* registry = s_PropertyNameRegistry.load(std::memory_order_acquire);
    if (registry == nullptr)
    {
        if (IsPropertyNameStaticConstruction())
        {
            AddPendingPropertyName(&index, name);
            return;
        }
        InitializePropertyNameRegistry();
        registry = s_PropertyNameRegistry.load(std::memory_order_acquire);
        if (registry == nullptr)
            return;
    }
    if (std::strcmp(name, kPropertyNameNoninit) == 0)
        return;

    uint32_t length = 0;
    const uint32_t hash = HashPropertyName(name, length);
    {
        ReadSpinLockScope read(registry->Lock());
        if (const PropertyNameEntry* entry = registry->Find(name, length, hash))
        {
            index = entry->id;
            return;
        }
    }

    int32_t id = -1;
    int builtin = 0;
    if (BuiltinShaderParamNames::FindVector(name, builtin))
        id = int32_t(uint32_t(builtin) | kBuiltinShaderVectorTag);
    else if (BuiltinShaderParamNames::FindMatrix(name, builtin))
        id = int32_t(uint32_t(builtin) | kBuiltinShaderMatrixTag);
    else if (BuiltinShaderParamNames::FindTexture(name, builtin))
        id = int32_t(uint32_t(builtin) | kBuiltinShaderTextureTag);

    char* copy = CopyPropertyName(name, length);
    if (copy == nullptr)
    {
        LogString(Format("Out of memory interning the shader property name '%s'.", name).c_str(), __FILE__, __LINE__,
                  kLogModeError);
        return;
    }
    WriteSpinLockScope write(registry->Lock());
    if (const PropertyNameEntry* entry = registry->Find(name, length, hash))
    {
        index = entry->id;
        MemoryFree(copy, kMemShader);
        return;
    }
    index = registry->Add(copy, length, hash, id);
}

const char* FastPropertyName::GetName(int32_t id)
{
    if (id == -1)
        return kPropertyNameNoninit;
    const int32_t builtin = int32_t(uint32_t(id) & 0x3FFFFFFFu);
    switch (uint32_t(id) & 0xC0000000u)
    {
    case kBuiltinShaderVectorTag: return BuiltinShaderParamNames::GetVectorName(builtin);
    case kBuiltinShaderMatrixTag: return BuiltinShaderParamNames::GetMatrixName(builtin);
    case kBuiltinShaderTextureTag: return BuiltinShaderParamNames::GetTextureName(builtin);
    default: break;
    }
    PropertyNameRegistry* registry = s_PropertyNameRegistry.load(std::memory_order_acquire);
    if (registry == nullptr)
        return kPropertyNameNoninit;
    ReadSpinLockScope read(registry->Lock());
    const char* name = registry->NameOf(id);
    return name != nullptr ? name : kPropertyNameNoninit;
}

uint32_t ComputePropertyNameHash(const char* name)
{
    uint32_t crc = 0xFFFFFFFFu;
    if (name != nullptr)
        for (const char* p = name; *p != '\0'; ++p)
            crc = kPropertyNameCrcTable.values[(crc ^ uint8_t(*p)) & 0xFFu] ^ (crc >> 8);
    return ~crc & 0x0FFFFFFFu;
}

void FindPropertyIdByNameHash(uint32_t hash, int32_t& id)
{
    id = -1;
    PropertyNameRegistry* registry = s_PropertyNameRegistry.load(std::memory_order_acquire);
    if (registry == nullptr)
        return;
    ReadSpinLockScope read(registry->Lock());
    // The registry is not kept in name order: of the matches, the greatest
    // name in byte order is the one a walk in that order would end on.
    const char* best = nullptr;
    for (const PropertyNameEntry& entry : registry->Entries())
    {
        if (ComputePropertyNameHash(entry.text) != hash)
            continue;
        if (best == nullptr || std::strcmp(entry.text, best) > 0)
        {
            best = entry.text;
            id = entry.id;
        }
    }
}
