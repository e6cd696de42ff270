// The persistent manager: the owner of the mapping between instance IDs and
// the objects of serialized files, and the loader of objects on demand.
//
// What the object model needs of it is declared here; serialization fills in
// the rest. The operations are virtual so that tests (and, until the
// serialized-file reader exists, the player) can stand in a manager of their
// own. There is at most one, installed with SetPersistentManager; every
// caller treats a missing manager as "no file holds anything".
#pragma once

#include "Runtime/BaseClasses/InstanceID.h"

#include <cstddef>
#include <cstdint>

class Object;

// An object reference relative to the file being read or written.
struct LocalSerializedObjectIdentifier
{
    int32_t localSerializedFileIndex = 0;
    int64_t localIdentifierInFile = 0;
};

enum PersistentManagerDetachMode
{
    kPersistentManagerDetachNormal = 0,
    // The object is being destroyed: mark it unloaded in its file first.
    kPersistentManagerDetachBeingDestroyed = 1,
};

class PersistentManager
{
public:
    virtual ~PersistentManager() = default;

    // The object of id, read from its file and integrated (and so
    // registered) when it is not in memory yet; null when no file holds the
    // ID. Main thread.
    virtual Object* LoadObject(InstanceID id) = 0;
    // The loading thread's lookup-or-read in preload mode.
    virtual Object* LoadObjectThreaded(InstanceID id) = 0;
    // An object of that ID that has been read but not integrated yet.
    virtual Object* FindInLoadingQueue(InstanceID id) = 0;
    // Whether some file holds an object of that ID.
    virtual bool IsInstanceIDAvailableInFile(InstanceID id) = 0;
    // Forgets the ID's file mapping (see the modes) and clears the object's
    // persistent flag; nothing for a loaded object that is not persistent.
    virtual void DetachObjectFromFile(InstanceID id, PersistentManagerDetachMode mode) = 0;
    // Marks a persistent object unloaded before it is destroyed.
    virtual void MarkObjectUnloaded(InstanceID id) = 0;
    // The mapping between IDs and {file index, path ID} of the file being
    // written or read; 0 maps to 0.
    virtual void InstanceIDToLocalIdentifier(InstanceID id, LocalSerializedObjectIdentifier& identifier) = 0;
    virtual void LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier, InstanceID& id) = 0;

    // The instance ID that stands for the object with that local identifier
    // in the file at path, created when the object has none yet; the object
    // is not loaded. The base knows no files and answers 0. Main thread.
    virtual InstanceID GetInstanceIDFromPath(const char* path, int64_t localIdentifierInFile)
    {
        (void)path;
        (void)localIdentifierInFile;
        return kInstanceIDNone;
    }
    // Loads the count objects of ids as one batch; IDs no file holds are
    // passed over. The base loads them one by one. Main thread.
    virtual void LoadObjects(const InstanceID* ids, size_t count)
    {
        for (size_t i = 0; ids != nullptr && i < count; ++i)
            LoadObject(ids[i]);
    }
    // Loads every object of the file at path; false when the file cannot be
    // read. The base knows no files and fails. Main thread.
    virtual bool LoadFileCompletely(const char* path)
    {
        (void)path;
        return false;
    }
};

// The installed manager, or null. Main thread (installed at start-up).
PersistentManager* GetPersistentManagerPtr();
void SetPersistentManager(PersistentManager* manager);
