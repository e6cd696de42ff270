// A persistent reference to an object of class T (or derived). In memory it
// is exactly one instance ID; the file and path identifiers exist only in
// serialized files, and TransferPPtr converts between the two.
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/BaseClasses/Object.h"

template<class T>
class PPtr;

// Defined by serialization (Runtime/Serialize/TransferPPtr.h, which the
// transfer functions' header brings into every source that instantiates a
// Transfer): writes or reads the reference as m_FileID and m_PathID, or
// remaps its ID. Declared here so that this header stays light.
template<class T, class TransferFunction>
void TransferPPtr(PPtr<T>& pptr, TransferFunction& transfer);

template<class T>
class PPtr
{
public:
    PPtr() = default;
    explicit PPtr(InstanceID id) : m_InstanceID(id) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : kInstanceIDNone) {}

    InstanceID GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(InstanceID id) { m_InstanceID = id; }

    PPtr& operator=(const T* object)
    {
        m_InstanceID = object != nullptr ? object->GetInstanceID() : kInstanceIDNone;
        return *this;
    }

    // The referenced object: resolved through the registry (loading a
    // positive ID from its file when needed), null when nothing holds the ID
    // or the object is not a T. Main thread.
    T* Get() const
    {
        Object* object = ResolveInstanceID(m_InstanceID);
        return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
    }

    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    // Only the IDs are compared; neither side is resolved.
    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
    bool operator!=(const PPtr& other) const { return m_InstanceID != other.m_InstanceID; }
    bool operator<(const PPtr& other) const { return m_InstanceID < other.m_InstanceID; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferPPtr(*this, transfer);
    }

private:
    InstanceID m_InstanceID = kInstanceIDNone;
};

static_assert(sizeof(PPtr<Object>) == sizeof(InstanceID), "a reference is one instance ID in memory");
