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

#include "Runtime/Serialize/InstanceIDRemapper.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/CoreString.h"

#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>


class SerializedFile;
class TypeTree;
struct ExternalFileReference;
struct TypeRecord;

// The objects of one integration: 18 lists by class group, each awoken in
// ascending instance-ID order, lists in order 0 to 17 (scripts last, in 17).
class IntegrationQueue
{
public:
    enum { kListCount = 18 };
    struct Item
    {
        Object* object;
        InstanceID instanceID;
        const TypeRecord* type;
    };
    void Add(Object* object);
    // Enters every object in the object registry under one registry lock.
    void RegisterObjects();
    // Awakes every list in order with awakeMode (AwakeAfterLoad).
    void AwakeAll(int awakeMode);
    size_t Size() const;
    const std::vector<Item>& List(int index) const { return m_Lists[index]; }
    static int ListOf(const Object& object);

private:
    std::vector<Item> m_Lists[kListCount];
};

// Progress of a batch of loads, and callbacks per loaded object.
struct LoadProgress
{
    float* output = nullptr;
    float scale = 1.0f;
    float total = 0.0f;
    float current = 0.0f;
    struct Callback
    {
        void (*function)(Object* object, void* userData);
        void* userData;
    };
    std::vector<Callback> callbacks;

    void Step();
    void Loaded(Object* object) const;
};

// The process's manager of serialized files: a file index for every path for
// the life of the process, the streams (opened files) behind them with their
// file maps, the instance-ID remapper, the loading queue of objects read but
// not yet integrated. Locks: the file mutex, then the loading-queue mutex,
// then the external-set mutex, always in that order (all three recursive).
class PathNamePersistentManager : public PersistentManager
{
public:
    PathNamePersistentManager();
    ~PathNamePersistentManager() override;

    // ---- Paths -------------------------------------------------------
    // The file index of path (ASCII case ignored), added when create is set;
    // -1 when absent and not created.
    int InsertPathName(const char* path, bool create);
    int InsertFileReference(const ExternalFileReference& reference, bool create);
    core::string GetPathName(int fileIndex);
    // An empty target removes the path's remap; an existing remap stays.
    void SetPathRemap(const core::string& path, const core::string& target);

    void Lock() { m_FileMutex.Lock(); }
    void Unlock() { m_FileMutex.Unlock(); }

    // ---- Streams -----------------------------------------------------
    SerializedFile* GetSerializedFile(const char* path);
    bool IsStreamLoaded(const char* path);
    bool LoadExternalStream(const core::string& path, const core::string& physicalPath, uint32_t openFlags,
                            uint64_t startOffset = 0, int64_t size = -1);
    bool IsExternalStream(const core::string& path);
    void UnloadStream(const char* path, bool releaseDestroyedList = true);
    // Releases every stream that is neither external nor holds destroyed
    // objects; returns the number released.
    // Closes every stream nothing needs; answers how many, and with staying
    // given, the count of those kept (the caller reports them); without it the
    // counts are printed here.
    int UnloadUnusedStreams(int* staying = nullptr);
    core::string GetLoadErrorMessage(const char* path);

    // ---- File objects and IDs ----------------------------------------
    InstanceID GetInstanceIDFromPath(const char* path, int64_t localIdentifierInFile) override;
    bool ForgetFileInstanceIDs(const char* path);
    void GetLoadedInstanceIDsAtPath(const char* path, std::set<InstanceID>& ids);
    // The IDs that loads of an external stream as a scene gave out, appended
    // to ids: those objects are bound to no file, so an owner that unloads
    // the stream with its objects finds them here. Kept until the stream is
    // unloaded; some may be destroyed already.
    void GetSceneInstanceIDsAtPath(const char* path, std::vector<InstanceID>& ids);
    InstanceID LocalIdentifierToInstanceID(int fileIndex, const LocalFileObjectIdentifier& identifier);
    bool InstanceIDToFileObject(InstanceID id, FileObjectIdentifier& fileObject);
    const TypeRecord* GetSerializedType(InstanceID id);
    const TypeRecord* GetSerializedTypeAtPath(const char* path, int64_t pathID);
    void GetSerializedTypes(const InstanceID* ids, size_t count, std::vector<const TypeRecord*>& types);
    void GetSerializedTypesAndLocations(const InstanceID* ids, size_t count, std::vector<const TypeRecord*>& types,
                                        std::vector<FileObjectIdentifier>& locations);
    std::vector<int64_t> GetLoadableObjectIDs(const char* path);
    void GetLoadableObjectIDsAndTypes(const char* path, std::vector<int64_t>& ids,
                                      std::vector<const TypeRecord*>& types);
    bool IsObjectAvailable(InstanceID id);

    // ---- Loading -----------------------------------------------------
    Object* LoadObject(InstanceID id) override;
    Object* LoadObjectThreaded(InstanceID id) override;
    Object* FindInLoadingQueue(InstanceID id) override;
    Object* FindInLoadingQueueAny(InstanceID id);
    Object* ReadObjectFromFile(InstanceID id);
    Object* PreallocateObject(InstanceID id);
    // Entered with the loading-queue mutex held; releases it in every case.
    Object* FindLoadedObject(InstanceID id);
    // Takes the loading-queue mutex when no other thread holds it; the
    // main thread's integration never waits for the loading thread.
    bool TryLockLoadingQueue() { return m_LoadingQueueMutex.TryLock(); }
    void IntegratePendingObjects();
    void IntegrateAllThreadedObjects();
    void ExtractThreadedObjectsByID(const InstanceID* ids, size_t count, IntegrationQueue& queue);
    // Appends the IDs of every queued object, list by list of their class
    // groups, without taking them out of the queue.
    void CopyThreadedObjectIDs(std::vector<InstanceID>& ids);
    void LoadObjectsThreaded(const InstanceID* ids, size_t count, LoadProgress* progress, bool sort);
    // True on failure. count -1 loads every loadable object of the file
    // (pathIDs and ids are then filled in).
    bool LoadFileCompletely(const char* path, std::vector<int64_t>& pathIDs, std::vector<InstanceID>& ids,
                            int count, bool sceneFlag, LoadProgress* progress);
    bool LoadFileCompletelyAndIntegrate(const char* path);
    bool LoadFileCompletely(const char* path) override { return !LoadFileCompletelyAndIntegrate(path); }
    void LoadObjects(const InstanceID* ids, size_t count) override;
    bool ReloadFromDisk(Object* object);
    bool IsInstanceIDAvailableInFile(InstanceID id) override { return IsObjectAvailable(id); }
    void DetachObjectFromFile(InstanceID id, PersistentManagerDetachMode mode) override;
    void MarkObjectUnloaded(InstanceID id) override;
    void InstanceIDToLocalIdentifier(InstanceID id, LocalSerializedObjectIdentifier& identifier) override;
    void LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier, InstanceID& id) override;

    size_t GetLoadingQueueSize();
    InstanceIDRemapper& GetRemapper() { return m_Remapper; }
    int GetActiveReadingFileIndex() const { return m_ActiveReadingFileIndex; }

private:
    struct StreamEntry
    {
        SerializedFile* file = nullptr;
        std::unique_ptr<std::vector<int64_t>> destroyed;
        int loadResult = 0;
        // The path came from a file's external table, not from the engine.
        bool namedByFile = false;
        // The last open failed (and said why) while the file system was at
        // this generation: until it moves on, a need of the stream fails
        // again without a look at the file or another message.
        bool openFailed = false;
        uint32_t openFailedGeneration = 0;
        // The IDs given out by scene loads of an external stream.
        std::vector<InstanceID> sceneIDs;
    };
    struct LoadingEntry
    {
        InstanceID instanceID = 0;
        const TypeTree* tree = nullptr;
        Object* object = nullptr;
        uint8_t tolerantRead = 0;
        uint8_t ready = 0;
        uint8_t readStarted = 0;
    };
    struct JenkinsHash
    {
        size_t operator()(InstanceID id) const;
    };

    StreamEntry& GetStream(int fileIndex);
    bool OpenStream(int fileIndex, StreamEntry& stream);
    void RegisterExternals(int fileIndex, SerializedFile& file);
    void ReleaseStream(int fileIndex, bool releaseDestroyedList);
    bool IsPathAllowedFromFile(const core::string& path, const core::string& physicalPath) const;
    friend bool RestrictResourcePathFromFile(core::string& path);
    bool IsResourcePathAllowedFromFile(const core::string& path);
    SerializedFile* GetFileIfObjectAvailable(int fileIndex, int64_t pathID);
    Object* ProduceObject(SerializedFile& file, int fileIndex, int64_t pathID, InstanceID id);
    // The script object of id when it is queued (any state) or registered.
    Object* FindScriptObject(InstanceID id);
    LoadingEntry* FindOrCreateLoadingEntry(SerializedFile& file, int fileIndex, int64_t pathID, InstanceID id,
                                           bool readStarted);
    Object* LoadObjectFromFile(InstanceID id, const FileObjectIdentifier& fileObject, SerializedFile* file,
                               bool persistent);
    void LoadRemainingPreallocatedObjects();
    void FilterLoadedIDs(InstanceID* ids, size_t count);
    core::string PhysicalPath(const core::string& path) const;

    std::vector<StreamEntry> m_Streams;
    std::vector<std::map<int32_t, int32_t>> m_GlobalToLocal;
    std::vector<std::map<int32_t, int32_t>> m_LocalToGlobal;
    InstanceIDRemapper m_Remapper;
    // Ordered by the lower-cased path.
    std::map<core::string, core::string> m_PathRemaps;
    int m_ActiveReadingFileIndex = -1;
    int m_ActiveWritingFileIndex = -1;
    std::set<core::string> m_ExternalStreams;
    Mutex m_FileMutex;
    Mutex m_LoadingQueueMutex;
    Mutex m_ExternalSetMutex;
    std::unordered_map<InstanceID, LoadingEntry, JenkinsHash> m_LoadingQueue;
    std::map<core::string, int> m_PathIndices;
    std::vector<core::string> m_Paths;
};

// The process's one manager: created during start-up and installed as the
// object model's persistent manager; destroyed at shutdown.
void CreatePersistentManager();
PathNamePersistentManager* GetPersistentManager();
void CleanupPersistentManager();
