// A holder of one process-wide object whose lifetime follows the runtime
// initialisation and cleanup: created when the runtime initialises (or at
// once, or on demand) and destroyed by the runtime cleanup.
#pragma once

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <cstdint>
#include <cstring>
#include <new>

enum RuntimeLifetimeMode
{
    // The object is created in the holder's constructor.
    kRuntimeLifetimeCreateNow = 0,
    // The runtime initialisation creates it (if missing); the cleanup destroys it.
    kRuntimeLifetimeCreateAtInitialize = 1,
    // Only the cleanup is registered; users create it with GetOrCreate.
    kRuntimeLifetimeCreateOnDemand = 2
};

// Define at namespace scope; the constructor runs during static
// initialisation and registers with the runtime table (modes 1 and other).
// Main thread only, as the table is.
template<class T>
class RuntimeLifetimeStatic
{
public:
    enum { kMaxNameLength = 31 };

    // Copies both names (cut to 31 characters; null counts as empty). Mode 0
    // creates the object now; mode 1 registers create-if-missing and destroy
    // with order; any other mode registers only destroy. The object lives under
    // label with the given alignment.
    RuntimeLifetimeStatic(const char* areaName, const char* objectName, int mode, int order,
                          MemLabel label = kMemDefault, uint32_t alignment = 16)
        : m_Object(nullptr), m_Label(label), m_Alignment(alignment)
    {
        CopyName(m_AreaName, areaName);
        CopyName(m_ObjectName, objectName);
        if (mode == kRuntimeLifetimeCreateNow)
            Create();
        else if (mode == kRuntimeLifetimeCreateAtInitialize)
            RegisterRuntimeInitializeAndCleanup::Register(&StaticCreate, &StaticDestroy, order, this);
        else
            RegisterRuntimeInitializeAndCleanup::Register(nullptr, &StaticDestroy, order, this);
    }

    // The object, or null before it is created and after it is destroyed.
    T* Get() const { return m_Object; }

    // The object, created first when missing; null only when the memory
    // manager could not serve it (it has then reported the failure).
    T* GetOrCreate()
    {
        Create();
        return m_Object;
    }

    // Creates the object when none exists.
    void Create()
    {
        if (m_Object != nullptr)
            return;
        void* memory = MemoryAllocate(sizeof(T), m_Alignment, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
        if (memory != nullptr)
            m_Object = new (memory) T();
    }

    // Destructs and frees the object; the pointer becomes null.
    void Destroy()
    {
        if (m_Object == nullptr)
            return;
        T* object = m_Object;
        m_Object = nullptr;
        object->~T();
        MemoryFree(object, m_Label);
    }

    const char* GetAreaName() const { return m_AreaName; }
    const char* GetObjectName() const { return m_ObjectName; }
    MemLabel GetLabel() const { return m_Label; }

private:
    static void StaticCreate(void* self) { static_cast<RuntimeLifetimeStatic*>(self)->Create(); }
    static void StaticDestroy(void* self) { static_cast<RuntimeLifetimeStatic*>(self)->Destroy(); }

    static void CopyName(char (&target)[kMaxNameLength + 1], const char* source)
    {
        size_t length = source != nullptr ? strnlen(source, kMaxNameLength) : 0;
        if (length != 0)
            memcpy(target, source, length);
        target[length] = '\0';
    }

    T* m_Object;
    MemLabel m_Label;
    uint32_t m_Alignment;
    char m_AreaName[kMaxNameLength + 1];
    char m_ObjectName[kMaxNameLength + 1];
};
