// One opened serialized file: the header and the whole metadata block read
// and checked at open, the object bytes read on demand through a block cache
// over the file, each object decoded by its class's transfer function.
//
// Layout (big-endian header, then the file's own byte order):
//   header: metadataSize u32, fileSize u32, version u32, dataOffset u32,
//           endianness u8, 3 reserved bytes (20 bytes);
//   metadata: at offset 20 from version 9 on, else at fileSize - metadataSize
//           (preceded there by its endianness byte);
//   object data: at dataOffset (0 below version 9).
// Versions 0 and 2 to 17 are read; the stored type trees in the form of the
// file's version. Every size, count, offset and index in a file
// is treated as untrusted: it is checked in 64-bit arithmetic before anything
// is allocated or indexed, and a file that fails a check does not open (the
// reason is logged).
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Serialize/InstanceIDRemapper.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/GUID.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CacheReaderBase;
class Object;
class ResourceImage;
class TypeTree;
struct TypeRecord;

struct ExternalFileReference
{
    core::string pathName;
    int32_t type = 0;
    GUID guid;
};

// One type entry of the file (plus those the object fix-ups add).
struct SerializedFileTypeRecord
{
    const TypeRecord* type = nullptr;
    uint32_t scriptHash[4] = {0, 0, 0, 0};
    uint32_t typeHash[4] = {0, 0, 0, 0};
    uint8_t stripped = 0;
    // 1 when the stored tree may be compared with the class's current layout.
    uint8_t compare = 1;
    int16_t scriptTypeIndex = -1;
    TypeTree* tree = nullptr;
    // -1 not compared yet, 0 the stored tree equals the current layout, 1 it
    // differs (or there is no stored tree).
    int32_t treeState = -1;
};

struct SerializedObjectInfo
{
    int64_t pathID = 0;
    // Absolute within the serialized file (dataOffset added).
    uint32_t byteStart = 0;
    uint32_t byteSize = 0;
    uint32_t typeIndex = 0;
};

enum SerializedFileOpenResult
{
    kSerializedFileOpened = 0,
    kSerializedFileInvalid = -1,
    kSerializedFileVersionTooNew = 1,
    kSerializedFileTooLarge = 2,
};

enum
{
    kSerializedFileNewestVersion = 17,
    // The target platform every readable file names.
    kSerializedFileTargetPlatform = 9,
    // Read flags: added to the open flags; the file is big-endian (preset);
    // built-in resources (no version test, hide flags 63).
    kSerializedFileReadFlag = 0x100,
    kSerializedFileBigEndianFlag = 0x200,
    kSerializedFileBuiltinResourcesFlag = 0x1000000,
    kSerializedFileLoadingMode = 1,
};

// The version string this build accepts in files without type trees.
extern const char* const kSerializedFileExpectedVersion;

class SerializedFile
{
public:
    explicit SerializedFile(MemLabel label = kMemSerialization);
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Opens the file at path: startOffset is where the serialized file begins
    // inside it, size its length (-1: to the end). resourceImages (three
    // slots, may be null) pass to this file, which frees them. Returns a
    // SerializedFileOpenResult.
    int OpenForReading(const core::string& path, ResourceImage** resourceImages, uint32_t cacheBlockSize,
                       bool readAhead, uint32_t openFlags, uint64_t startOffset = 0, int64_t size = -1);
    // The same over a source the caller keeps alive (tests, memory files).
    int OpenForReading(CacheReaderBase& source, ResourceImage** resourceImages, uint32_t openFlags,
                       uint64_t startOffset = 0, int64_t size = -1);

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one destroys the file.
    void Release();

    bool HasObject(int64_t pathID) const { return FindObject(pathID) != nullptr; }
    const TypeRecord* GetObjectType(int64_t pathID) const;
    bool GetProduceInfo(int64_t pathID, const TypeRecord*& type, LocalFileObjectIdentifier& script,
                        MemLabel& label) const;
    // Path IDs, in order, of the objects whose class has a factory.
    void GetProducibleObjectIDs(std::vector<int64_t>& output) const;
    int64_t GetHighestPathID() const { return m_Objects.empty() ? 0 : m_Objects.back().pathID; }

    size_t GetExternalCount() const { return m_Externals.size(); }
    const ExternalFileReference& GetExternal(size_t index) const { return m_Externals[index]; }
    // Appends a copy; the new entry's local file index is the new count.
    const ExternalFileReference& AddExternal(const ExternalFileReference& reference);

    // Reads the stored bytes of pathID into object, an already produced
    // instance of its class. mode 1 reads on behalf of the loading machinery.
    // Returns the type record's stored tree (or null); didTolerantRead tells
    // whether the stored tree drove the read. An absent path ID reads nothing.
    const TypeTree* ReadObject(int64_t pathID, int mode, bool persistent, Object& object, bool* didTolerantRead);

    bool IsObsoleteClassType(const TypeRecord* type) const;

    // Introspection.
    uint32_t GetVersion() const { return m_Version; }
    bool IsBigEndian() const { return m_Endianness != 0; }
    bool GetEnableTypeTree() const { return m_EnableTypeTree != 0; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    const core::string& GetVersionString() const { return m_VersionString; }
    const std::vector<SerializedObjectInfo>& GetObjects() const { return m_Objects; }
    const std::vector<SerializedFileTypeRecord>& GetTypes() const { return m_Types; }
    const std::vector<LocalFileObjectIdentifier>& GetScriptTypes() const { return m_ScriptTypes; }
    const SerializedObjectInfo* FindObject(int64_t pathID) const;
    core::string GetPathName() const;
    MemLabel GetMemoryLabel() const { return m_MemLabel; }
    ResourceImage* GetResourceImage(int slot) const { return m_ResourceImages[slot]; }

    // Set by the persistent manager for files it opened as external streams.
    bool IsExternalStream() const { return m_IsExternalStream; }
    void SetIsExternalStream(bool value) { m_IsExternalStream = value; }
    // The handle of the scene this file is being loaded as (0 for none). Set
    // by scene loading under the persistent manager's file lock.
    int32_t GetSceneHandle() const { return m_SceneHandle; }
    void SetSceneHandle(int32_t handle) { m_SceneHandle = handle; }

private:
    ~SerializedFile();
    struct Decoder;
    int ReadHeader();
    bool DecodeMetadata(const uint8_t* data, size_t size, uint64_t objectEndLimit, uint64_t dataOffset);
    bool ReplaceObsoleteClasses();
    int FindOrAddTypeRecord(const TypeRecord* type, uint8_t stripped, int16_t scriptTypeIndex, int sourceIndex);
    void ReportLayoutMismatch(Object& object, const SerializedFileTypeRecord& record, int64_t read,
                              int64_t expected, int64_t pathID) const;
    void Fail(const char* reason) const;

    std::vector<SerializedFileTypeRecord> m_Types;
    MemLabel m_MemLabel;
    uint64_t m_StartOffset = 0;
    uint64_t m_AvailableSize = 0;
    std::vector<SerializedObjectInfo> m_Objects;
    uint8_t m_Endianness = 0;
    uint32_t m_ReadFlags = 0;
    uint8_t m_EnableTypeTree = 1;
    int32_t m_TargetPlatform = 0;
    uint32_t m_Version = 0;
    core::string m_VersionString;
    std::vector<LocalFileObjectIdentifier> m_ScriptTypes;
    // Entries never move once added.
    std::deque<ExternalFileReference> m_Externals;
    std::unique_ptr<CacheReaderBase> m_OwnedCacher;
    CacheReaderBase* m_Cacher = nullptr;
    ResourceImage* m_ResourceImages[3] = {nullptr, nullptr, nullptr};
    bool m_IsExternalStream = false;
    int32_t m_SceneHandle = 0;
    std::atomic<int32_t> m_RefCount{1};
};

// The engine class of a stored class ID (-1 and unknown IDs give null).
const TypeRecord* ClassIDToType(int32_t classID);
// Replaces tree with the layout that object's class writes now.
void GenerateObjectTypeTree(Object& object, TypeTree& tree, uint32_t flags);
