/*
 * Turns a raw description into the bytes of a serialized file, held in memory until a caller
 * stores them. Object offsets are laid out first because the metadata records them; the metadata
 * block is built next, and the header is patched in last, once the sizes are known. Overridden
 * counts, offsets and header words change only the number written, while the layout keeps using
 * the true one. Separate helpers produce the payload and type tree bytes that a description
 * carries.
 */
#include "Runtime/Serialize/Testing/SerializedFileWriter.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#include <cstdio>
#include <cstring>

namespace serializedfiletesting
{
namespace
{
// Appends fields in one byte order.
class Sink
{
public:
    Sink(std::vector<uint8_t>& bytes, bool bigEndian) : m_Bytes(bytes), m_BigEndian(bigEndian) {}

    // The stored width is that of the argument's type, so callers cast to the exact field type.
    // The bytes are taken in host order and reversed for big-endian, which presumes a
    // little-endian host: 0x01020304 lies in memory as 04 03 02 01 and is pushed as 01 02 03 04.
    template<class T>
    void Put(T value)
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        for (size_t i = 0; i < sizeof(T); ++i)
            m_Bytes.push_back(raw[m_BigEndian ? sizeof(T) - 1 - i : i]);
    }
    void Words(const uint32_t (&words)[4])
    {
        for (uint32_t word : words)
            Put(word);
    }
    void String(const std::string& text)
    {
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        m_Bytes.push_back(0);
    }
    void Raw(const std::vector<uint8_t>& bytes) { m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end()); }
    // Pads to a multiple of 4 from the block's first byte.
    void Align4()
    {
        // Counting from the block agrees with counting from the file: versions that align place
        // the block at offset 20, itself a multiple of 4.
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
    }

private:
    std::vector<uint8_t>& m_Bytes;
    bool m_BigEndian;
};

void PutBigEndian32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    bytes[at] = static_cast<uint8_t>(value >> 24);
    bytes[at + 1] = static_cast<uint8_t>(value >> 16);
    bytes[at + 2] = static_cast<uint8_t>(value >> 8);
    bytes[at + 3] = static_cast<uint8_t>(value);
}

// Both arguments must have the same T, hence the casts at the calls. An override of 0 still counts
// as set.
template<class T>
T Pick(const std::optional<T>& override, T value)
{
    return override.has_value() ? *override : value;
}

// When an index is listed twice the last entry wins; an index beyond the objects has no effect.
uint32_t Overridden(const std::vector<std::pair<size_t, uint32_t>>& list, size_t index, uint32_t value)
{
    for (const auto& entry : list)
    {
        if (entry.first == index)
            value = entry.second;
    }
    return value;
}

std::vector<uint8_t> Metadata(const SerializedFileDescription& d, const std::vector<uint32_t>& byteStarts)
{
    const uint32_t v = d.version;
    const SerializedFileFaults& f = d.faults;
    // Before version 13 there is no flag to store, so trees are written whatever enableTypeTree
    // says.
    const bool trees = v >= 13 ? d.enableTypeTree : true;
    std::vector<uint8_t> bytes;
    Sink out(bytes, d.bigEndian);
    if (v >= 7)
        out.String(d.versionString);
    if (v >= 8)
        out.Put(d.targetPlatform);
    if (v >= 13)
        out.Put(static_cast<uint8_t>(d.enableTypeTree ? 1 : 0));
    out.Put(Pick(f.typeCount, static_cast<int32_t>(d.types.size())));
    for (const TypeEntry& t : d.types)
    {
        out.Put(t.classID);
        if (v >= 16)
            out.Put(t.stripped);
        if (v >= 17)
            out.Put(t.scriptTypeIndex);
        if (v >= 13)
        {
            // Up to version 15 any negative class ID carries a script hash, later only -1: class
            // -5 has one in version 15 but not in version 17.
            const bool scriptHash = v <= 15 ? (t.classID == 114 || t.classID < 0) : (t.classID == 114 || t.classID == -1);
            if (scriptHash)
                out.Words(t.scriptHash);
            out.Words(t.typeHash);
        }
        if (trees)
            out.Raw(t.tree);
    }
    if (v >= 7 && v <= 13)
        out.Put(int32_t(0));
    out.Put(Pick(f.objectCount, static_cast<int32_t>(d.objects.size())));
    for (size_t i = 0; i < d.objects.size(); ++i)
    {
        const ObjectEntry& o = d.objects[i];
        // Padding goes before an entry, never after the last. A version 16 entry takes 8 + 4 + 4 +
        // 4 + 2 + 1 = 23 bytes, so the next one is preceded by one zero. Below version 14 the path
        // ID is cut to 32 bits and nothing is aligned.
        if (v >= 14)
        {
            out.Align4();
            out.Put(o.pathID);
        }
        else
            out.Put(static_cast<int32_t>(o.pathID));
        out.Put(Overridden(f.byteStart, i, byteStarts[i]));
        out.Put(Overridden(f.byteSize, i, static_cast<uint32_t>(o.payload.size())));
        out.Put(o.typeID);
        if (v <= 15)
            out.Put(o.classID);
        if (v <= 10)
            out.Put(int16_t(0));
        if (v >= 11 && v <= 16)
            out.Put(o.scriptTypeIndex);
        if (v == 15 || v == 16)
            out.Put(o.stripped);
    }
    if (v >= 11)
    {
        out.Put(Pick(f.scriptTypeCount, static_cast<int32_t>(d.scriptTypes.size())));
        for (const ScriptTypeEntry& s : d.scriptTypes)
        {
            out.Put(s.fileID);
            if (v >= 14)
            {
                out.Align4();
                out.Put(s.pathID);
            }
            else
                out.Put(static_cast<int32_t>(s.pathID));
        }
    }
    out.Put(Pick(f.externalCount, static_cast<int32_t>(d.externals.size())));
    for (const ExternalEntry& e : d.externals)
    {
        if (v >= 6)
            out.String(e.skipped);
        if (v >= 5)
        {
            out.Words(e.guid);
            out.Put(e.type);
        }
        out.String(e.pathName);
    }
    if (v >= 5)
        out.String(d.trailingString);
    bytes.insert(bytes.end(), f.extraMetadataBytes, 0);
    return bytes;
}

size_t AlignUp(size_t value, size_t alignment)
{
    // Integer division drops the remainder: 29 to a multiple of 8 gives 36 / 8 * 8 = 32, and 32
    // stays 32.
    return (value + alignment - 1) / alignment * alignment;
}
} // namespace

// Payloads and stored trees are copied as given; bigEndian orders only the metadata fields around
// them.
std::vector<uint8_t> WriteSerializedFile(const SerializedFileDescription& d)
{
    const SerializedFileFaults& f = d.faults;
    std::vector<uint8_t> file(20, 0);
    // Object offsets relative to the data start, 8-aligned.
    std::vector<uint32_t> relative;
    size_t dataLength = 0;
    // Before version 9 offsets count from the start of the file, past the 20 header bytes. The
    // first object then lands at 24, and after 5 payload bytes the next at 32; from version 9 on
    // the same two get 0 and 8.
    const size_t objectBase = d.version >= 9 ? 0 : 20;
    for (const ObjectEntry& o : d.objects)
    {
        const size_t start = AlignUp(objectBase + dataLength, 8) - objectBase;
        relative.push_back(static_cast<uint32_t>(start + objectBase));
        dataLength = start + o.payload.size();
    }
    std::vector<uint8_t> metadata = Metadata(d, relative);
    // Room for the whole file up front (header, metadata, its padding or
    // endianness byte, the objects): payloads run to megabytes, and every
    // growth would copy them again.
    file.reserve(20 + metadata.size() + 16 + objectBase + dataLength);
    uint32_t metadataSize;
    uint32_t dataOffset;
    if (d.version >= 9)
    {
        metadataSize = static_cast<uint32_t>(metadata.size());
        file.insert(file.end(), metadata.begin(), metadata.end());
        dataOffset = static_cast<uint32_t>(AlignUp(file.size(), 16));
        file.resize(dataOffset, 0);
        for (size_t i = 0; i < d.objects.size(); ++i)
        {
            // Fills the gap before the object with zeros. Offsets ascend without overlapping, so
            // this never cuts off the preceding payload.
            file.resize(dataOffset + relative[i], 0);
            file.insert(file.end(), d.objects[i].payload.begin(), d.objects[i].payload.end());
        }
        file[16] = Pick(f.endiannessByte, static_cast<uint8_t>(d.bigEndian ? 1 : 0));
    }
    else
    {
        dataOffset = 0;
        for (size_t i = 0; i < d.objects.size(); ++i)
        {
            file.resize(relative[i], 0);
            file.insert(file.end(), d.objects[i].payload.begin(), d.objects[i].payload.end());
        }
        file.push_back(Pick(f.endiannessByte, static_cast<uint8_t>(d.bigEndian ? 1 : 0)));
        file.insert(file.end(), metadata.begin(), metadata.end());
        // The endianness byte counts as part of the metadata here, unlike in the branch above,
        // where it sits in the header.
        metadataSize = static_cast<uint32_t>(metadata.size() + 1);
    }
    // The header words are big-endian whatever the byte order of the metadata.
    PutBigEndian32(file, 0, Pick(f.metadataSize, metadataSize));
    PutBigEndian32(file, 4, Pick(f.fileSize, static_cast<uint32_t>(file.size())));
    PutBigEndian32(file, 8, Pick(f.headerVersion, d.version));
    PutBigEndian32(file, 12, Pick(f.dataOffset, dataOffset));
    // Cutting comes after the header is patched, so the header still states the full size. A limit
    // beyond the end changes nothing.
    if (f.truncateTo.has_value() && *f.truncateTo < file.size())
        file.resize(*f.truncateTo);
    return file;
}

std::vector<uint8_t> StreamedPayload(Object& object, uint32_t flags)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWriter writer(flags);
    writer.GetCachedWriter().InitWrite(sink);
    object.VirtualRedirectTransfer(writer);
    // Writing must be completed before the bytes are copied out.
    writer.GetCachedWriter().CompleteWriting();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The version and byte order must match those of the description that receives the tree, since its
// bytes are not converted later.
std::vector<uint8_t> StoredTypeTree(Object& object, uint32_t version, bool bigEndian, uint32_t flags)
{
    TypeTree tree;
    TypeTreeGenerator generator(flags, tree);
    object.VirtualRedirectTransfer(generator);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    if (!tree.WriteStored(bytes, version, bigEndian))
        return std::vector<uint8_t>();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool WriteBytesToFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // An empty file is written by opening it: an empty vector may have no
    // storage to hand to fwrite.
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs first, so the file is closed even after a failed write; its result counts
    // because buffered bytes may fail only then.
    return std::fclose(file) == 0 && ok;
}
} // namespace serializedfiletesting
