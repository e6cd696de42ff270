/*
 * Opens a serialized file and reads single objects out of it. OpenForReading settles which bytes
 * of the source belong to the file, ReadHeader checks the header and buffers the metadata block,
 * and DecodeMetadata turns that block into tables of types, objects, scripts and externals.
 * ReplaceObsoleteClasses then moves objects of old classes to other type entries. Objects refer to
 * type entries by index and are sorted by path ID, on which the lookups depend. ReadObject needs
 * these tables and uses the stored type tree to choose between the tolerant and the streamed
 * reader.
 */
#include "Runtime/Serialize/SerializedFile.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/LoadedScriptBinder.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <map>

// Files without type trees must carry this version string. The error text in DecodeMetadata spells
// the version out again, so the two have to change together.
const char* const kSerializedFileExpectedVersion = "2017.2.3z3";

namespace
{
const int32_t kMonoBehaviourClassID = 114;
const int32_t kMonoScriptClassID = 115;
// The largest 32-bit number. Object starts are kept in 32 bits, and DecodeMetadata holds the end
// of each object to the same limit.
const uint64_t kMaximumFileSize = 4294967295ull;
// Four 32-bit words and, from version 9 on, the endianness byte at offset 16; the remaining three
// bytes are not looked at.
const uint32_t kHeaderSize = 20;

void LogError(const core::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

template<class T>
T ByteSwap(T value)
{
    // Goes through a byte array, so it works for signed and unsigned values of any width without
    // pointer casts: 0x01020304 becomes 0x04030201.
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// The header words are big-endian whatever the endianness byte says about the rest. Each byte is
// widened to 32 bits before the shift, since a plain byte would be promoted to a signed int and
// could overflow when shifted by 24.
uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

// All zero stands for "no hash"; FindOrAddTypeRecord then copies neither the hash nor the tree of
// an entry.
bool AllZero(const uint32_t (&words)[4])
{
    return (words[0] | words[1] | words[2] | words[3]) == 0;
}
} // namespace

// A bounded cursor over the metadata block in the file's byte order.
struct SerializedFile::Decoder
{
    const uint8_t* data;
    size_t size;
    size_t position;
    // Set when the file is big-endian: values are then reversed after being copied, which takes a
    // little-endian host for granted.
    bool swap;

    // Cannot wrap around, because every method that moves position first makes sure that it stays
    // within size.
    size_t Remaining() const { return size - position; }
    template<class T>
    bool Read(T& value)
    {
        // A read that does not fit changes neither the value nor the position.
        if (Remaining() < sizeof(T))
            return false;
        std::memcpy(&value, data + position, sizeof(T));
        position += sizeof(T);
        if (swap && sizeof(T) > 1)
            value = ByteSwap(value);
        return true;
    }
    // When it fails midway, the words read before that stay filled in, so the caller must give up
    // on the whole entry.
    bool ReadWords(uint32_t (&words)[4])
    {
        for (uint32_t& word : words)
        {
            if (!Read(word))
                return false;
        }
        return true;
    }
    bool Skip(size_t count)
    {
        if (Remaining() < count)
            return false;
        position += count;
        return true;
    }
    bool Align4()
    {
        // Rounds up to a multiple of 4 counted from the start of the metadata block, not of the
        // file: 5 becomes 8 and 8 stays 8. It fails when the padding itself would pass the end.
        const size_t aligned = (position + 3) & ~size_t(3);
        if (aligned > size)
            return false;
        position = aligned;
        return true;
    }
    // A NUL-terminated string; one that runs to the end of the block ends
    // there.
    void ReadString(core::string& text)
    {
        // At the end of the block the text is empty and nothing is reported; an entry cut short is
        // noticed only by the next read of a fixed size.
        if (Remaining() == 0)
        {
            text.clear();
            return;
        }
        const uint8_t* start = data + position;
        const void* nul = std::memchr(start, 0, Remaining());
        const size_t length = nul != nullptr ? static_cast<const uint8_t*>(nul) - start : Remaining();
        text.assign(reinterpret_cast<const char*>(start), length);
        // Steps over the NUL as well, but only if there was one; otherwise the position would pass
        // the end.
        position += length + (nul != nullptr ? 1 : 0);
    }
    // A count that is not negative and leaves room for count entries of at
    // least minimumEntrySize bytes.
    bool ReadCount(int32_t& count, size_t minimumEntrySize)
    {
        if (!Read(count) || count < 0)
            return false;
        // Dividing avoids the overflow that multiplying a large count could cause. With 100 bytes
        // left and entries of at least 20 bytes, a count of 5 passes and 6 fails. minimumEntrySize
        // must not be 0.
        return static_cast<uint64_t>(count) <= Remaining() / minimumEntrySize;
    }
};

// The ID -1 stands for "no class" and gives null without a lookup.
const TypeRecord* ClassIDToType(int32_t classID)
{
    if (classID == -1)
        return nullptr;
    return FindTypeByClassID(classID);
}

SerializedFile::SerializedFile(MemLabel label) : m_MemLabel(label)
{
}

SerializedFile::~SerializedFile()
{
    // The file owns the images it was given, and deleting a null pointer does nothing, so slots
    // that were never filled need no check.
    for (ResourceImage*& image : m_ResourceImages)
    {
        delete image;
        image = nullptr;
    }
    for (SerializedFileTypeRecord& record : m_Types)
    {
        if (record.tree != nullptr)
        {
            // The trees were built by placement new in memory from MemoryAllocate, so the
            // destructor is called by hand and the memory goes back under the same label. Every
            // entry has a tree of its own, as FindOrAddTypeRecord copies trees rather than sharing
            // them; a shared one would be freed twice here.
            record.tree->~TypeTree();
            MemoryFree(record.tree, kMemTypeTree);
        }
    }
}

void SerializedFile::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means that this was the last
    // reference. The acquire and release order makes what other threads wrote before their own
    // release visible before the object is deleted.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

core::string SerializedFile::GetPathName() const
{
    return m_Cacher != nullptr ? m_Cacher->GetPathName() : core::string();
}

void SerializedFile::Fail(const char* reason) const
{
    LogError(Format("Invalid serialized file '%s': %s.", GetPathName().c_str(), reason));
}

int SerializedFile::OpenForReading(const core::string& path, ResourceImage** resourceImages,
                                   uint32_t cacheBlockSize, bool readAhead, uint32_t openFlags,
                                   uint64_t startOffset, int64_t size)
{
    std::unique_ptr<FileCacherRead> cacher(new FileCacherRead(m_MemLabel, path, cacheBlockSize, readAhead));
    // Taken before the unique_ptr is moved: the move hands over ownership but leaves the cacher at
    // its address, so the reference stays valid.
    CacheReaderBase& source = *cacher;
    m_OwnedCacher = std::move(cacher);
    return OpenForReading(source, resourceImages, openFlags, startOffset, size);
}

// The source is only pointed to, not owned, and ReadObject reads from it later, so it has to
// outlive this object. The overload that takes a path meets this by keeping its cacher in
// m_OwnedCacher.
int SerializedFile::OpenForReading(CacheReaderBase& source, ResourceImage** resourceImages, uint32_t openFlags,
                                   uint64_t startOffset, int64_t size)
{
    // The images belong to this file from here on, also when opening fails.
    if (resourceImages != nullptr)
    {
        for (int i = 0; i < 3; ++i)
            m_ResourceImages[i] = resourceImages[i];
    }
    // Set ahead of the checks because the error messages take the path name from it.
    m_Cacher = &source;
    const uint64_t length = source.GetFileLength();
    if (length > kMaximumFileSize)
    {
        LogError(Format("Serialized file size of %s (%llu bytes) exceeds maximum. File name: %s.  Serialized files "
                        "over %s (%llu bytes) cannot be loaded by the player.  Some likely ways to reduce this are "
                        "utilizing asset bundles, re-balancing asset locations, or limiting their serialized size "
                        "e.g. limiting the maximum texture sizes.",
                        FormatBytes(static_cast<int64_t>(length)).c_str(), static_cast<unsigned long long>(length),
                        source.GetPathName().c_str(), FormatBytes(static_cast<int64_t>(kMaximumFileSize)).c_str(),
                        static_cast<unsigned long long>(kMaximumFileSize)));
        return kSerializedFileTooLarge;
    }
    // The bytes that belong to this file: from the start offset, never past
    // the physical end.
    if (startOffset > length)
    {
        Fail("the start offset lies past the end of the file");
        return kSerializedFileInvalid;
    }
    m_StartOffset = startOffset;
    m_AvailableSize = length - startOffset;
    // A negative size means "up to the end", and one larger than what is there is ignored. With a
    // length of 1000 and a start of 200, size 500 leaves 500 bytes and size 900 leaves 800.
    if (size >= 0 && static_cast<uint64_t>(size) < m_AvailableSize)
        m_AvailableSize = static_cast<uint64_t>(size);
    m_ReadFlags = openFlags | kSerializedFileReadFlag;
    // Only a first value: ReadHeader replaces it with the endianness byte found in the file.
    m_Endianness = (openFlags & kSerializedFileBigEndianFlag) != 0 ? 1 : 0;
    return ReadHeader();
}

// From version 9 on the metadata block follows the header; in earlier versions it lies at the end
// of the file and begins with the endianness byte. Both branches reduce this to a start, a length,
// a limit for object ends and an offset to add to object starts.
int SerializedFile::ReadHeader()
{
    if (m_AvailableSize < kHeaderSize)
    {
        Fail("the file is shorter than its header");
        return kSerializedFileInvalid;
    }
    uint8_t header[kHeaderSize];
    m_Cacher->DirectRead(header, m_StartOffset, kHeaderSize);
    const uint64_t metadataSize = ReadBigEndian32(header);
    const uint64_t fileSize = ReadBigEndian32(header + 4);
    const uint32_t version = ReadBigEndian32(header + 8);
    uint64_t dataOffset = ReadBigEndian32(header + 12);
    m_Version = version;
    if (metadataSize == 0xffffffffull || version == 1)
    {
        Fail("the header is inconsistent");
        return kSerializedFileInvalid;
    }
    // The one refusal in here that logs nothing; the caller learns of it from the result alone.
    if (version > kSerializedFileNewestVersion)
        return kSerializedFileVersionTooNew;

    uint64_t metadataStart;
    uint64_t metadataLength;
    uint64_t objectEndLimit;
    uint8_t endianness;
    if (version >= 9)
    {
        // The metadata block must lie inside the file, and the file inside
        // the available bytes, before anything is buffered.
        if (dataOffset > fileSize || fileSize == 0 || fileSize == 0xffffffffull || fileSize > m_AvailableSize ||
            kHeaderSize + metadataSize > fileSize)
        {
            Fail("the header's sizes do not fit the file");
            return kSerializedFileInvalid;
        }
        endianness = header[16];
        metadataStart = m_StartOffset + kHeaderSize;
        metadataLength = metadataSize;
        objectEndLimit = fileSize;
    }
    else
    {
        // A size of 0 has to be refused because the endianness byte counts as part of the block:
        // without it, metadataSize - 1 would wrap around.
        if (metadataSize == 0 || metadataSize > fileSize || fileSize > m_AvailableSize)
        {
            Fail("the header's sizes do not fit the file");
            return kSerializedFileInvalid;
        }
        // With a file size of 1000 and 200 bytes of metadata, the endianness byte lies at 800, the
        // block to decode is the 199 bytes from 801 on, and objects must end by 800.
        const uint64_t endiannessPosition = m_StartOffset + fileSize - metadataSize;
        m_Cacher->DirectRead(&endianness, endiannessPosition, 1);
        metadataStart = endiannessPosition + 1;
        metadataLength = metadataSize - 1;
        // In these versions object starts count from the start of the file, so nothing is added to
        // them.
        dataOffset = 0;
        objectEndLimit = fileSize - metadataSize;
    }
    if (endianness > 1)
    {
        Fail("the endianness byte is neither 0 nor 1");
        return kSerializedFileInvalid;
    }
    m_Endianness = endianness;

    std::vector<uint8_t> metadata(static_cast<size_t>(metadataLength));
    // The later layout admits a length of 0. Nothing is read then, and decoding fails when it
    // comes to the target platform.
    if (metadataLength != 0)
        m_Cacher->DirectRead(metadata.data(), metadataStart, metadata.size());
    if (!DecodeMetadata(metadata.data(), metadata.size(), objectEndLimit, dataOffset))
        return kSerializedFileInvalid;
    if (!ReplaceObsoleteClasses())
        return kSerializedFileInvalid;
    return kSerializedFileOpened;
}

// Returns the index of an entry with this class, stripped flag and script index, or appends one. A
// match counts only if the source entry is of the same class or no source is given. With a source
// of another class a new entry is always added, because it carries that source's tree, which
// describes the stored bytes, and an existing entry may hold a different one.
int SerializedFile::FindOrAddTypeRecord(const TypeRecord* type, uint8_t stripped, int16_t scriptTypeIndex,
                                        int sourceIndex)
{
    const int32_t classID = type != nullptr ? type->classID : -1;
    // Entries without a type compare as class -1, the same value that a null type argument gets
    // above.
    auto classOf = [](const SerializedFileTypeRecord& record) {
        return record.type != nullptr ? record.type->classID : -1;
    };
    for (size_t i = 0; i < m_Types.size(); ++i)
    {
        const SerializedFileTypeRecord& record = m_Types[i];
        if (classOf(record) == classID && record.stripped == stripped && record.scriptTypeIndex == scriptTypeIndex)
        {
            if (sourceIndex < 0 || classOf(m_Types[static_cast<size_t>(sourceIndex)]) == classID)
                return static_cast<int>(i);
        }
    }
    SerializedFileTypeRecord added;
    added.type = type;
    added.stripped = stripped;
    added.scriptTypeIndex = scriptTypeIndex;
    if (sourceIndex >= 0)
    {
        const SerializedFileTypeRecord& source = m_Types[static_cast<size_t>(sourceIndex)];
        // Without a type hash the new entry gets no tree either, even if the source has one.
        if (!AllZero(source.typeHash))
        {
            std::memcpy(added.typeHash, source.typeHash, sizeof(added.typeHash));
            if (source.tree != nullptr)
            {
                void* memory = MemoryAllocate(sizeof(TypeTree), alignof(TypeTree), kMemTypeTree, 0, __FILE__, __LINE__);
                // A deep copy, since the destructor frees the tree of each entry separately.
                added.tree = new (memory) TypeTree(*source.tree);
            }
        }
    }
    // May move the whole table: references to entries taken before the call are no longer valid
    // afterwards, so callers go on with the returned index.
    m_Types.push_back(added);
    return static_cast<int>(m_Types.size() - 1);
}

// Reads the block strictly in stored order, with the version deciding which fields exist. On
// failure the tables keep what was filled so far, and the file must not be used for reading
// objects.
bool SerializedFile::DecodeMetadata(const uint8_t* data, size_t size, uint64_t objectEndLimit, uint64_t dataOffset)
{
    Decoder in{data, size, 0, m_Endianness != 0};
    const uint32_t version = m_Version;
    auto fail = [this](const char* reason) {
        Fail(reason);
        return false;
    };

    if (version >= 7)
        in.ReadString(m_VersionString);
    if (version >= 8)
    {
        if (!in.Read(m_TargetPlatform))
            return fail("the metadata ends early");
        if (m_TargetPlatform != kSerializedFileTargetPlatform)
        {
            LogError(Format("The file can not be loaded because it was created for another build target that is not "
                            "compatible with this platform.\nPlease make sure to build AssetBundles using the build "
                            "target platform that it is used by.\nFile's Build target is: %d\n",
                            m_TargetPlatform));
            return false;
        }
    }
    // Versions before 13 store no switch, and their type entries always come with a tree.
    m_EnableTypeTree = 1;
    if (version >= 13)
    {
        if (!in.Read(m_EnableTypeTree))
            return fail("the metadata ends early");
        if (m_EnableTypeTree > 1)
            return fail("the type-tree switch is neither 0 nor 1");
    }

    // Type entries.
    size_t minimumTypeEntry = 4 + (version >= 16 ? 1 : 0) + (version >= 17 ? 2 : 0) + (version >= 13 ? 16 : 0);
    int32_t typeCount;
    // The least size of an entry is 4 bytes of class ID, 16 of type hash from version 13, 1 of
    // stripped flag from version 16 and 2 of script index from version 17, which makes 23 for
    // version 17. The script hash and the tree are not counted, as not every entry has them.
    if (!in.ReadCount(typeCount, minimumTypeEntry))
        return fail("the type count is negative or larger than the metadata");
    m_Types.resize(static_cast<size_t>(typeCount));
    // Stored class ID -> type entry, for the object fix-ups of version 15
    // and earlier (a later entry replaces an earlier one).
    std::map<int32_t, int> storedClassIDs;
    for (int32_t t = 0; t < typeCount; ++t)
    {
        SerializedFileTypeRecord& record = m_Types[static_cast<size_t>(t)];
        int32_t classID;
        if (!in.Read(classID))
            return fail("the metadata ends early");
        if (version <= 15)
            storedClassIDs[classID] = t;
        // Up to version 15 an entry with a negative ID gets no type here; the first object that
        // refers to it supplies the class further down.
        record.type = (version <= 15 && classID < 0) ? nullptr : ClassIDToType(classID);
        if (version >= 16 && !in.Read(record.stripped))
            return fail("the metadata ends early");
        if (version >= 17 && !in.Read(record.scriptTypeIndex))
            return fail("the metadata ends early");
        if (version >= 13)
        {
            const bool hasScriptHash = version <= 15 ? (classID == kMonoBehaviourClassID || classID < 0)
                                                     : (classID == kMonoBehaviourClassID || classID == -1);
            // The script hash comes before the type hash and is stored only for behaviours and for
            // script entries. Misjudging its presence would shift everything read after it by 16
            // bytes.
            if (hasScriptHash && !in.ReadWords(record.scriptHash))
                return fail("the metadata ends early");
            if (!in.ReadWords(record.typeHash))
                return fail("the metadata ends early");
        }
        if (m_EnableTypeTree != 0)
        {
            void* memory = MemoryAllocate(sizeof(TypeTree), alignof(TypeTree), kMemTypeTree, 0, __FILE__, __LINE__);
            // Attached to the entry before it is read, so that the destructor frees it if reading
            // fails.
            record.tree = new (memory) TypeTree();
            const uint8_t* cursor = in.data + in.position;
            if (!record.tree->ReadStored(cursor, in.data + in.size, version, in.swap))
                return fail("a stored type tree cannot be read");
            // The tree reader moves the cursor by however much the tree took; the decoder goes on
            // from there.
            in.position = static_cast<size_t>(cursor - in.data);
        }
    }

    if (version >= 7 && version <= 13 && !in.Skip(4))
        return fail("the metadata ends early");

    // Object entries.
    size_t objectEntrySize = version <= 13 ? 20 : version == 14 ? 24 : version == 15 ? 25 : version == 16 ? 23 : 20;
    int32_t objectCount;
    // The entry sizes are sums of the fields read below. Version 15, for example, has 8 bytes of
    // path ID, 12 of start, size and type, 2 of class, 2 of script index and 1 of stripped flag,
    // 25 in all. Padding between entries is not counted, so the check errs on the generous side.
    if (!in.ReadCount(objectCount, objectEntrySize))
        return fail("the object count is negative or larger than the metadata");
    m_Objects.reserve(static_cast<size_t>(objectCount));
    // Sized for the entries read from the file. Entries appended later lie beyond it and keep the
    // flag and script index that they were created with.
    std::vector<uint8_t> recordClaimed(m_Types.size(), 0);
    for (int32_t o = 0; o < objectCount; ++o)
    {
        int64_t pathID;
        if (version >= 14)
        {
            // Entries may end at odd positions, so the padding is looked for in front of each
            // 64-bit path ID: behind a 25-byte entry of version 15 it is 3 bytes.
            if (!in.Align4() || !in.Read(pathID))
                return fail("the metadata ends early");
        }
        else
        {
            int32_t pathID32;
            if (!in.Read(pathID32))
                return fail("the metadata ends early");
            pathID = pathID32;
        }
        uint32_t byteStart, byteSize, typeID;
        // These defaults stand in for fields that a version does not store. From version 17 on
        // none of the three is read, and the type entry's own values apply.
        int16_t objectClassID = -1;
        int16_t scriptTypeIndex = -1;
        uint8_t stripped = 0;
        if (!in.Read(byteStart) || !in.Read(byteSize) || !in.Read(typeID))
            return fail("the metadata ends early");
        if (version <= 15 && !in.Read(objectClassID))
            return fail("the metadata ends early");
        if (version <= 10 && !in.Skip(2))
            return fail("the metadata ends early");
        if (version >= 11 && version <= 16 && !in.Read(scriptTypeIndex))
            return fail("the metadata ends early");
        if ((version == 15 || version == 16) && !in.Read(stripped))
            return fail("the metadata ends early");

        int typeIndex;
        if (version <= 15)
        {
            if (m_Types.empty())
                return fail("an object names a type but the file has no type entries");
            // An object whose type ID matches no stored entry has no layout
            // of its own: reading it through another entry would take its
            // bytes for another class.
            auto found = storedClassIDs.find(static_cast<int32_t>(typeID));
            if (found == storedClassIDs.end())
                return fail("an object's type ID names no type entry");
            typeIndex = found->second;
            const TypeRecord* objectType = ClassIDToType(objectClassID);
            SerializedFileTypeRecord& record = m_Types[static_cast<size_t>(typeIndex)];
            if (record.type == nullptr || record.type->classID == -1)
            {
                record.type = objectType;
                // With compare at 0, ReadObject does not compare the layouts and reads the object
                // through its stored tree.
                record.compare = 0;
            }
            else if (objectType == nullptr || record.type->classID != objectType->classID)
            {
                // The object's class differs from that of the entry, so it moves to an entry of
                // its own class that keeps the stored layout. The call may move the table, so
                // record must not be used after it.
                typeIndex = FindOrAddTypeRecord(objectType, stripped, scriptTypeIndex, typeIndex);
                m_Types[static_cast<size_t>(typeIndex)].compare = 0;
            }
        }
        else
        {
            // From version 16 on the type ID is an index into the type entries, no longer a class
            // ID.
            if (typeID >= m_Types.size())
                return fail("an object's type index lies past the type entries");
            typeIndex = static_cast<int>(typeID);
        }

        if (version <= 16)
        {
            // A position in the source and thus including m_StartOffset, unlike absoluteStart
            // below, which counts from the start of this file.
            const uint64_t objectStart = m_StartOffset + dataOffset + byteStart;
            if (version <= 10)
            {
                const SerializedFileTypeRecord& record = m_Types[static_cast<size_t>(typeIndex)];
                if (record.type != nullptr && record.type->classID == kMonoBehaviourClassID)
                {
                    LocalFileObjectIdentifier script;
                    int32_t scriptFile = 0;
                    // Versions up to 10 store no script index, so the reference is read out of the
                    // behaviour's own bytes with the help of its tree. The range is checked first,
                    // because this goes to the source before the general check below.
                    if (record.tree == nullptr || dataOffset + uint64_t(byteStart) + byteSize > objectEndLimit ||
                        !record.tree->ReadOldScriptReference(*m_Cacher, objectStart, byteSize, m_Endianness != 0,
                                                             scriptFile, script.pathID))
                    {
                        LogError("Script extraction failure");
                        return false;
                    }
                    script.fileID = scriptFile;
                    // Looks for the same script among those found so far and adds it only if it is
                    // new, so behaviours of one script share an index.
                    size_t s = 0;
                    while (s < m_ScriptTypes.size() &&
                           !(m_ScriptTypes[s].fileID == script.fileID && m_ScriptTypes[s].pathID == script.pathID))
                        ++s;
                    if (s == m_ScriptTypes.size())
                        m_ScriptTypes.push_back(script);
                    // The index is kept in a signed 16-bit field, where -1 means no script.
                    if (s > 0x7fff)
                        return fail("too many script types");
                    scriptTypeIndex = static_cast<int16_t>(s);
                }
            }
            // The first object of a record read from the file sets its
            // stripped flag and script index.
            if (static_cast<size_t>(typeIndex) < recordClaimed.size() && recordClaimed[typeIndex] == 0)
            {
                recordClaimed[typeIndex] = 1;
                m_Types[static_cast<size_t>(typeIndex)].stripped = stripped;
                m_Types[static_cast<size_t>(typeIndex)].scriptTypeIndex = scriptTypeIndex;
            }
            SerializedFileTypeRecord& record = m_Types[static_cast<size_t>(typeIndex)];
            // Objects of one entry must agree on the stripped flag; unlike a differing script
            // index, this is not settled by splitting the entry.
            if (record.stripped != stripped)
            {
                LogError(Format("Invalid serialized file. File: \"%s\"", GetPathName().c_str()));
                return false;
            }
            // If two behaviours share a stored entry, the first claims it with, say, script 0, and
            // the second, with script 1, moves to a further entry. That one takes over the tree if
            // the type hash is not zero.
            if (record.scriptTypeIndex != scriptTypeIndex)
                typeIndex = FindOrAddTypeRecord(record.type, stripped, scriptTypeIndex, typeIndex);
        }

        const uint64_t absoluteStart = dataOffset + byteStart;
        // The sums are formed in 64 bits and cannot wrap around. The second limit ensures that the
        // start fits the 32-bit field that it is stored in below.
        if (absoluteStart + byteSize > objectEndLimit || absoluteStart + byteSize > 0xffffffffull)
            return fail("an object's bytes lie outside the file");
        // FindObject searches this table by halving, which only works on sorted IDs. Equal IDs are
        // refused here as well.
        if (!m_Objects.empty() && pathID <= m_Objects.back().pathID)
            return fail("the object table is not in strictly ascending path-ID order");
        SerializedObjectInfo info;
        info.pathID = pathID;
        info.byteStart = static_cast<uint32_t>(absoluteStart);
        info.byteSize = byteSize;
        info.typeIndex = static_cast<uint32_t>(typeIndex);
        m_Objects.push_back(info);
    }

    // Files without type trees must come from this build.
    if (!m_Objects.empty() && m_EnableTypeTree == 0 && (m_ReadFlags & kSerializedFileBuiltinResourcesFlag) == 0)
    {
        const char* text = m_VersionString.c_str();
        // A string with a line feed matches only if the text behind the first one is exactly "2";
        // one without has to equal the expected version as a whole.
        const char* lineFeed = std::strchr(text, '\n');
        const bool matches = lineFeed != nullptr ? std::strcmp(lineFeed + 1, "2") == 0
                                                 : std::strcmp(text, kSerializedFileExpectedVersion) == 0;
        if (!matches)
        {
            LogError(Format("Invalid serialized file version. File: \"%s\". Expected version: 2017.2.3z3. Actual "
                            "version: %s.",
                            GetPathName().c_str(), m_VersionString.c_str()));
            return false;
        }
    }

    if (version >= 11)
    {
        int32_t scriptCount;
        // An entry is a 4-byte file ID and a path ID of 8 bytes, or 4 before version 14. For
        // versions up to 10 there is no such table: the list was filled while reading the objects.
        if (!in.ReadCount(scriptCount, version >= 14 ? 12 : 8))
            return fail("the script type count is negative or larger than the metadata");
        for (int32_t s = 0; s < scriptCount; ++s)
        {
            LocalFileObjectIdentifier script;
            if (!in.Read(script.fileID))
                return fail("the metadata ends early");
            if (version >= 14)
            {
                if (!in.Align4() || !in.Read(script.pathID))
                    return fail("the metadata ends early");
            }
            else
            {
                int32_t pathID32;
                if (!in.Read(pathID32))
                    return fail("the metadata ends early");
                script.pathID = pathID32;
            }
            m_ScriptTypes.push_back(script);
        }
    }

    int32_t externalCount;
    // An empty string still takes its NUL. From version 6 on an entry is therefore at least 1 byte
    // of skipped string, 16 of GUID, 4 of type and 1 of path name: 22 in all.
    if (!in.ReadCount(externalCount, version >= 6 ? 22 : version >= 5 ? 21 : 1))
        return fail("the external count is negative or larger than the metadata");
    for (int32_t e = 0; e < externalCount; ++e)
    {
        ExternalFileReference reference;
        core::string skipped;
        if (version >= 6)
            in.ReadString(skipped);
        if (version >= 5)
        {
            if (!in.ReadWords(reference.guid.data) || !in.Read(reference.type))
                return fail("the metadata ends early");
        }
        in.ReadString(reference.pathName);
        m_Externals.push_back(reference);
    }
    if (version >= 5)
    {
        core::string skipped;
        in.ReadString(skipped);
    }
    // Bytes left over mean that some table was read with the wrong layout, even if every single
    // read succeeded.
    if (in.position != in.size)
        return fail("the metadata block is not consumed exactly");

    // Every index the tables hold must name an entry.
    for (const SerializedFileTypeRecord& record : m_Types)
    {
        // Checked only now because the script types are stored behind the type entries.
        // ReplaceObsoleteClasses and GetProduceInfo index the script table without a further
        // check.
        if (record.scriptTypeIndex < -1 || (record.scriptTypeIndex >= 0 &&
                                            static_cast<size_t>(record.scriptTypeIndex) >= m_ScriptTypes.size()))
            return fail("a script type index lies past the script types");
    }
    for (const LocalFileObjectIdentifier& script : m_ScriptTypes)
    {
        // File IDs count from 1 for the externals, so an ID equal to their number is still valid
        // and stands for the last one; 0 needs no entry.
        if (script.fileID < 0 || static_cast<size_t>(script.fileID) > m_Externals.size())
            return fail("a script names an external file that the file does not list");
    }
    return true;
}

// Gives objects of certain old classes a type entry of another class while keeping the stored
// tree, so their bytes are still read as written. It relies on the indices that DecodeMetadata has
// checked.
bool SerializedFile::ReplaceObsoleteClasses()
{
    for (SerializedObjectInfo& info : m_Objects)
    {
        // Refers into m_Types and is valid only until FindOrAddTypeRecord is called, which may
        // move the table.
        const SerializedFileTypeRecord& record = m_Types[info.typeIndex];
        if (record.type == nullptr)
            continue;
        const int32_t classID = record.type->classID;
        int32_t replacement = classID;
        if (classID == kMonoBehaviourClassID && record.scriptTypeIndex >= 0)
        {
            const LocalFileObjectIdentifier& script = m_ScriptTypes[static_cast<size_t>(record.scriptTypeIndex)];
            if (script.fileID >= 1 && static_cast<size_t>(script.fileID) <= m_Externals.size())
            {
                // External files are numbered from 1, so file ID 1 is the entry at index 0.
                const ExternalFileReference& external = m_Externals[static_cast<size_t>(script.fileID - 1)];
                if ((external.pathName == "library/dorod default resources" || external.guid == GUID(0, 0, 14, 0)) &&
                    script.pathID == 12000)
                    replacement = 218;
            }
        }
        else if (classID < -1)
        {
            const uint8_t stripped = record.stripped;
            // The object ends up with an entry that has no type, so GetProducibleObjectIDs leaves
            // it out.
            info.typeIndex = static_cast<uint32_t>(FindOrAddTypeRecord(nullptr, stripped, -1, static_cast<int>(info.typeIndex)));
            continue;
        }
        else
        {
            // The IDs listed here also appear in IsObsoleteClassType; a case added to one belongs
            // in the other too.
            switch (classID)
            {
            case 241: replacement = 240; break;
            case 243: replacement = 273; break;
            case 245: replacement = 272; break;
            case 1011:
            case 1012: replacement = 319; break;
            case 1046:
            case 1052:
            case 1053:
            case 1054: replacement = 1055; break;
            default: break;
            }
        }
        if (replacement != classID)
        {
            const uint8_t stripped = record.stripped;
            // The new entry gets -1 as its script index, so a behaviour that is replaced by
            // another class no longer refers to a script.
            info.typeIndex = static_cast<uint32_t>(
                FindOrAddTypeRecord(ClassIDToType(replacement), stripped, -1, static_cast<int>(info.typeIndex)));
        }
    }
    return true;
}

const SerializedObjectInfo* SerializedFile::FindObject(int64_t pathID) const
{
    // Finds the first entry whose ID is not smaller, which still has to be compared: among 2, 5
    // and 9 a search for 6 lands on 9 and returns null.
    auto found = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                                  [](const SerializedObjectInfo& info, int64_t id) { return info.pathID < id; });
    return found != m_Objects.end() && found->pathID == pathID ? &*found : nullptr;
}

// Null means either that the file has no such object or that the object's entry has no type.
const TypeRecord* SerializedFile::GetObjectType(int64_t pathID) const
{
    const SerializedObjectInfo* info = FindObject(pathID);
    return info != nullptr ? m_Types[info->typeIndex].type : nullptr;
}

// When the object is not found, the outputs are left as they were. A script file ID of -1 tells
// the caller that the object has no script, as 0 is a valid file ID.
bool SerializedFile::GetProduceInfo(int64_t pathID, const TypeRecord*& type, LocalFileObjectIdentifier& script,
                                    MemLabel& label) const
{
    const SerializedObjectInfo* info = FindObject(pathID);
    if (info == nullptr)
        return false;
    const SerializedFileTypeRecord& record = m_Types[info->typeIndex];
    type = record.type;
    if (record.scriptTypeIndex >= 0)
        script = m_ScriptTypes[static_cast<size_t>(record.scriptTypeIndex)];
    else
    {
        script.fileID = -1;
        script.pathID = 0;
    }
    label = m_MemLabel;
    return true;
}

void SerializedFile::GetProducibleObjectIDs(std::vector<int64_t>& output) const
{
    // Appends without clearing the output, in ascending path-ID order.
    for (const SerializedObjectInfo& info : m_Objects)
    {
        const TypeRecord* type = m_Types[info.typeIndex].type;
        if (type != nullptr && type->HasFactory())
            output.push_back(info.pathID);
    }
}

const ExternalFileReference& SerializedFile::AddExternal(const ExternalFileReference& reference)
{
    m_Externals.push_back(reference);
    // The reference is valid only until the list of externals grows again.
    return m_Externals.back();
}

bool SerializedFile::IsObsoleteClassType(const TypeRecord* type) const
{
    if (type == nullptr)
        return false;
    switch (type->classID)
    {
    case 241: case 243: case 245: case 1011: case 1012: case 1046: case 1052: case 1053: case 1054:
        return true;
    default:
        return type->classID < -1;
    }
}

namespace
{
// "probably <class>?" when the behaviour's script object can be found
// (registered, or read and waiting for integration).
core::string DescribeBehaviourScript(Object& object)
{
    const LoadedScriptBinder* binder = GetLoadedScriptBinder();
    const TypeRecord* scriptType = ClassIDToType(kMonoScriptClassID);
    // The binder and its callbacks are optional; if one is not set, the description falls back to
    // the fixed text at the end.
    if (binder != nullptr && binder->getBehaviourScriptID != nullptr && binder->getScriptClassName != nullptr &&
        scriptType != nullptr && object.Is<MonoBehaviour>())
    {
        const InstanceID scriptID = binder->getBehaviourScriptID(&object);
        Object* script = scriptID != kInstanceIDNone ? FindObjectIncludingPendingLoads(scriptID, 1) : nullptr;
        // What the ID leads to may be any object, so its type is checked before it is passed on as
        // a script.
        if (script != nullptr && script->GetType() != nullptr && script->GetType()->IsDerivedFrom(scriptType))
            return Format("probably %s?", binder->getScriptClassName(script).c_str());
    }
    return "script unknown or not yet loaded";
}
} // namespace

// Writes two messages: the first describes the mismatch and is tied to the instance ID, the second
// names the path ID and the file, by which the stored object can be found. It only reports; the
// object keeps what was read.
void SerializedFile::ReportLayoutMismatch(Object& object, const SerializedFileTypeRecord& record, int64_t read,
                                          int64_t expected, int64_t pathID) const
{
    const TypeRecord* type = record.type;
    core::string message;
    if (type != nullptr && type->classID == kMonoBehaviourClassID)
        message = Format("A script behaviour (%s) has a different serialization layout when loading. (Read %d bytes "
                         "but expected %d bytes)\nDid you #ifdef DOROD_EDITOR a section of your serialized "
                         "properties in any of your scripts?",
                         DescribeBehaviourScript(object).c_str(), static_cast<int>(read), static_cast<int>(expected));
    else if (type == nullptr)
        message = Format("Mismatched serialization in an unknown class. (Read %d bytes but expected %d bytes)",
                         static_cast<int>(read), static_cast<int>(expected));
    else if (type->HasFactory())
        message = Format("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                         type->className, static_cast<int>(read), static_cast<int>(expected));
    else
        message = Format("Mismatched serialization in the unknown class with type id '%d'. (Read %d bytes but "
                         "expected %d bytes)",
                         type->classID, static_cast<int>(read), static_cast<int>(expected));
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError, object.GetInstanceID());
    LogError(Format("The object with path ID %lld of class %d in '%s' was not read as stored.",
                    static_cast<long long>(pathID), type != nullptr ? type->classID : -1, GetPathName().c_str()));
}

void GenerateObjectTypeTree(Object& object, TypeTree& tree, uint32_t flags)
{
    // Starts from an empty tree, then lets the object's own transfer describe its fields to the
    // generator, so the result is the layout of the class as it is now.
    tree = TypeTree();
    TypeTreeGenerator generator(flags, tree);
    object.VirtualRedirectTransfer(generator);
}

// Reads the stored bytes into an object that the caller has already created. The result is the
// stored tree, which is also null for a file without type trees, so null alone does not mean that
// the object was not found.
const TypeTree* SerializedFile::ReadObject(int64_t pathID, int mode, bool persistent, Object& object,
                                           bool* didTolerantRead)
{
    if (didTolerantRead != nullptr)
        *didTolerantRead = false;
    const SerializedObjectInfo* info = FindObject(pathID);
    if (info == nullptr)
        return nullptr;
    SerializedFileTypeRecord& record = m_Types[info->typeIndex];
    // The state is kept in the type entry and so is shared by all objects of that entry.
    if (m_EnableTypeTree != 0 && record.compare != 0)
    {
        ResolveTypeTreeState(record.treeState, record.tree, [&](TypeTree& current) {
            GenerateObjectTypeTree(object, current, m_ReadFlags | 0x2000u);
        });
    }
    else if (record.treeState == kTypeTreeNotCompared)
        record.treeState = kTypeTreeDiffersFromCurrent;
    uint32_t flags = m_ReadFlags | 0x1u | (m_Endianness != 0 ? uint32_t(kSerializedFileBigEndianFlag) : 0u);
    if (mode == kSerializedFileLoadingMode)
        flags |= 0x800000u;
    object.SetPersistentFlag(persistent);
    const uint64_t start = m_StartOffset + info->byteStart;

    // A big-endian object goes through its stored tree even when the tree
    // matches: the streamed reader has no byte-swapping form.
    if (record.tree != nullptr && (record.treeState != kTypeTreeMatchesCurrent || m_Endianness != 0))
    {
        SafeBinaryReader reader(flags, object.GetMemoryLabel());
        reader.Init(*record.tree, *m_Cacher, start, info->byteSize);
        // Fields that the stored tree lacks are not touched by the tolerant reader, so they are
        // set to their defaults first. The streamed branch does without this.
        object.Reset();
        object.VirtualRedirectTransfer(reader);
        const uint64_t end = reader.End();
        // Reading fewer bytes than stored is normal here (fields the class
        // dropped); more is not.
        if (end - start > info->byteSize)
            ReportLayoutMismatch(object, record, static_cast<int64_t>(end - start), info->byteSize, pathID);
        if (didTolerantRead != nullptr)
            *didTolerantRead = true;
    }
    else if (m_Endianness == 0)
    {
        StreamedBinaryReader reader(flags, object.GetMemoryLabel());
        CachedReader& cache = reader.GetCachedReader();
        cache.InitRead(*m_Cacher, start, info->byteSize);
        // Transfers of resource data take their bytes from the images.
        cache.SetResourceImages(m_ResourceImages);
        object.VirtualRedirectTransfer(reader);
        // The streamed reader follows the current class, so its transfer has to use up exactly the
        // stored bytes. If 40 are stored and 36 are consumed, that is reported, whereas the
        // tolerant branch accepts it.
        const uint64_t consumed = cache.GetAbsolutePosition() - start;
        cache.End();
        if (consumed != info->byteSize)
            ReportLayoutMismatch(object, record, static_cast<int64_t>(consumed), info->byteSize, pathID);
    }
    else
    {
        // There is no byte-swapping streamed reader: the object keeps its
        // produced state, and that is not a success.
        LogError(Format("The object with path ID %lld in the big-endian file '%s' has no stored type tree and "
                        "cannot be read.",
                        static_cast<long long>(pathID), GetPathName().c_str()));
    }
    if ((m_ReadFlags & kSerializedFileBuiltinResourcesFlag) != 0)
        object.SetHideFlags(63);
    return record.tree;
}
