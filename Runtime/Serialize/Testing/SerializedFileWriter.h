// A writer of serialized files for tests and for building data folders:
// versions 2 to 17, either byte order, with or without stored type trees.
// It writes exactly what it is told. The description is raw (stored class
// IDs, type IDs, indices and path IDs are written as given, in the given
// order), so a test can plant any inconsistency; the faults that are not
// fields of their own (counts, offsets, header words, truncation) are
// requested through SerializedFileFaults.
//
// Layout written: version 9 and later: header, metadata at 20, data at the
// next multiple of 16, each object's bytes at a multiple of 8 from the data
// start. Below version 9: header, objects from offset 20 at multiples of 8,
// then the endianness byte and the metadata at the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Object;

namespace serializedfiletesting
{
struct TypeEntry
{
    int32_t classID = 0;
    uint8_t stripped = 0;          // version 16 and later
    int16_t scriptTypeIndex = -1;  // version 17
    uint32_t scriptHash[4] = {0, 0, 0, 0};
    uint32_t typeHash[4] = {0, 0, 0, 0};
    // The stored tree as its bytes in the file's byte order (written only
    // when the file has type trees).
    std::vector<uint8_t> tree;
};

struct ObjectEntry
{
    int64_t pathID = 1;
    // Version 16 and later: the index of the type entry; earlier: the stored
    // class ID of a type entry.
    uint32_t typeID = 0;
    int16_t classID = 0;           // up to version 15
    int16_t scriptTypeIndex = -1;  // versions 11 to 16
    uint8_t stripped = 0;          // versions 15 and 16
    std::vector<uint8_t> payload;
};

struct ScriptTypeEntry
{
    int32_t fileID = 0;
    int64_t pathID = 0;
};

struct ExternalEntry
{
    std::string skipped;  // version 6 and later
    uint32_t guid[4] = {0, 0, 0, 0};
    int32_t type = 0;
    std::string pathName;
};

struct SerializedFileFaults
{
    // Keep only the first n bytes of the file.
    std::optional<size_t> truncateTo;
    // Header words written in place of the true ones.
    std::optional<uint32_t> metadataSize;
    std::optional<uint32_t> fileSize;
    std::optional<uint32_t> headerVersion;
    std::optional<uint32_t> dataOffset;
    std::optional<uint8_t> endiannessByte;
    // Counts written in place of the true ones.
    std::optional<int32_t> typeCount;
    std::optional<int32_t> objectCount;
    std::optional<int32_t> scriptTypeCount;
    std::optional<int32_t> externalCount;
    // Object byteStart / byteSize written in place of the true ones (per
    // object index).
    std::vector<std::pair<size_t, uint32_t>> byteStart;
    std::vector<std::pair<size_t, uint32_t>> byteSize;
    // Bytes appended to the metadata block (inside metadataSize).
    size_t extraMetadataBytes = 0;
};

struct SerializedFileDescription
{
    uint32_t version = 17;
    bool bigEndian = false;
    std::string versionString = "2017.2.3z3";
    int32_t targetPlatform = 9;
    bool enableTypeTree = false;  // version 13 and later; earlier files always have trees
    std::vector<TypeEntry> types;
    std::vector<ObjectEntry> objects;
    std::vector<ScriptTypeEntry> scriptTypes;
    std::vector<ExternalEntry> externals;
    std::string trailingString;   // version 5 and later
    SerializedFileFaults faults;
};

// The bytes of the described file.
std::vector<uint8_t> WriteSerializedFile(const SerializedFileDescription& description);

// The streamed bytes of an engine object (its StreamedBinaryWriter transfer).
std::vector<uint8_t> StreamedPayload(Object& object, uint32_t flags = 0);

// The stored type tree of an engine object's current layout (its
// TypeTreeGenerator transfer) in the form of the given file version and byte
// order; empty when the tree cannot be stored.
std::vector<uint8_t> StoredTypeTree(Object& object, uint32_t version, bool bigEndian, uint32_t flags = 0);

// Writes bytes to path; false when the file cannot be written.
bool WriteBytesToFile(const std::string& path, const std::vector<uint8_t>& bytes);
} // namespace serializedfiletesting
