// The shared reader of one archive: recognises its kind ("DorodFS" and the
// older "DorodWeb", "DorodRaw" and "DorodArchive"), reads its header, blocks
// info and directory, and serves reads of the uncompressed data stream at any
// offset from any thread through a block cache that all readers share, so
// that a block in the cache is decoded once however many threads want it.
//
// Archives are outside input: every field is checked against the bytes that
// hold it before it is used, and a bad archive fails to open with an error in
// the log naming its path.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntryData.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
#include <cstdint>

class IDecompressor;
class MemoryFile;

// Header flags.
enum ArchiveHeaderFlags : uint32_t
{
    kArchiveCompressionTypeMask = 0x3f,
    kArchiveBlocksAndDirectoryInfoCombined = 0x40,
    kArchiveBlocksInfoAtTheEnd = 0x80,
    kArchiveOldWebPluginCompatibility = 0x100
};

// Block flags.
enum ArchiveBlockFlags : uint16_t
{
    kArchiveBlockCompressionTypeMask = 0x3f,
    kArchiveBlockStreamed = 0x40
};

// Node flags.
enum ArchiveNodeFlags : uint32_t
{
    kArchiveNodeDirectory = 1,
    kArchiveNodeSerializedFile = 4
};

// The highest "DorodFS" format version the reader accepts.
const uint32_t kArchiveMaxFormatVersion = 6;

struct ArchiveHeader
{
    ArchiveHeader();

    core::string signature;
    uint32_t formatVersion;
    core::string engineVersion;
    core::string revision;
    uint64_t totalSize;
    uint32_t compressedInfoSize;
    uint32_t uncompressedInfoSize;
    uint32_t flags;
};

// The bytes of a "DorodFS" header: 36 plus the two version lengths with the
// old web-plugin flag, else the three string lengths plus 27 (three NULs, four
// u32 and one u64). The writer reserves exactly this much.
uint64_t GetArchiveHeaderSize(const ArchiveHeader& header);

struct ArchiveBlock
{
    uint32_t uncompressedSize;
    uint32_t compressedSize;
    uint16_t flags;

    int32_t GetCompressionType() const { return flags & kArchiveBlockCompressionTypeMask; }
    bool IsStreamed() const { return (flags & kArchiveBlockStreamed) != 0; }
};

struct ArchiveBlocksInfo
{
    ArchiveBlocksInfo();

    uint8_t hash[16];
    dynamic_array<ArchiveBlock> blocks;
};

// One directory entry: a range of the uncompressed data stream and its path.
struct ArchiveNode
{
    ArchiveNode() : offset(0), size(0), flags(0), path(kMemFile) {}

    uint64_t offset;
    uint64_t size;
    uint32_t flags;
    core::string path;
};

struct ArchiveBlockCacheEntry;
class ArchiveByteSource;

class ArchiveStorageReader : public ThreadSharedObject<ArchiveStorageReader>
{
public:
    // An empty reader with one reference, allocated by the caller under label
    // (normally "File"); make it with NewSharedObject.
    explicit ArchiveStorageReader(MemLabel label);
    ~ArchiveStorageReader() override;

    // Copies entry, takes the archive file (AcquireFile), reads everything up
    // to the data and builds the running tables. 0 success; 1 a short read or
    // a failed seek; -1 not a valid archive or the file cannot be opened. Any
    // failure is logged with the entry's path and releases the file; on
    // success the file stays taken until the caller's ReleaseFile. An entry
    // that can be opened only once (a memory entry from MakeMemoryFileEntry)
    // needs closeWhenIdle clear. Once per reader, before any other thread
    // uses it.
    int32_t Initialize(const FileEntryData& entry, uint64_t baseOffset, bool closeWhenIdle);
    // Reads the header, blocks info and directory of the archive that starts
    // at baseOffset of the open file: 0, 1 (short read or failed seek, no
    // message: more bytes may yet arrive) or -1 (not a valid archive, no
    // message; Initialize logs). Initialisation thread only.
    int32_t ReadHeaders(uint64_t baseOffset);

    // The open count of the archive file, under the file lock. AcquireFile
    // opens the file for reading when the count was 0 and logs "Unable to
    // open archive file: %s" when that fails (the count stays incremented).
    // ReleaseFile does nothing unless close-when-idle is set; the last release
    // then closes the file and frees the cache. Any thread.
    bool AcquireFile();
    void ReleaseFile();

    // Copies up to size bytes of the uncompressed stream at offset into
    // buffer; bytesRead tells how many. False (bytesRead untouched) for an
    // offset outside the stream, a failed file read or a failed decode. Any
    // thread, any number at once.
    bool Read(uint64_t offset, uint64_t size, void* buffer, uint64_t& bytesRead);

    // True when some block is both compressed and streamed.
    bool HasStreamedCompressedBlocks() const;

    // Replaces the decompressor of compressionType (0 to 4) by decompressor,
    // which the reader then owns and destroys with DestroyDecompressor. For
    // instrumented decoders; before any read. False for a type out of range.
    bool SetDecompressor(int32_t compressionType, IDecompressor* decompressor);

    const ArchiveHeader& GetHeader() const { return m_Header; }
    const ArchiveBlocksInfo& GetBlocksInfo() const { return m_BlocksInfo; }
    const dynamic_array<ArchiveBlock>& GetBlocks() const { return m_BlocksInfo.blocks; }
    const dynamic_array<ArchiveNode>& GetNodes() const { return m_Nodes; }
    // Not synchronised with the legacy directory discovery: read it from the
    // thread that reads the stream from offset 0.
    bool IsDirectoryRead() const { return m_DirectoryRead.load(); }
    uint32_t GetSuggestedBufferSize() const { return m_SuggestedBufferSize; }
    uint64_t GetDataStart() const { return m_DataStart; }
    // True for a "DorodWeb" stream whose 8 bytes after the LZMA properties
    // are skipped: the file holds 8 bytes more than the first block says.
    bool IsSkippingLzmaSizeField() const { return m_SkipLzmaSizeField; }
    // The total length of the uncompressed data stream.
    uint64_t GetUncompressedSize() const;
    const FileEntryData& GetFileEntry() const { return m_Entry; }

    const core::string& GetMountName() const { return m_MountName; }
    void SetMountName(const core::string& name) { m_MountName = name; }
    const core::string& GetMountDirectory() const { return m_MountDirectory; }
    void SetMountDirectory(const core::string& directory) { m_MountDirectory = directory; }

    enum { kDecompressorCount = 5 };

private:
    int32_t ReadDorodFSHeader(ArchiveByteSource& file, uint64_t baseOffset, uint64_t position);
    int32_t ReadOlderHeader(ArchiveByteSource& file, uint64_t baseOffset, uint64_t position, bool isRaw);
    int32_t ReadDorodArchiveHeader(ArchiveByteSource& file, uint64_t baseOffset, uint64_t position);
    int32_t ValidateBlocksAndNodes(uint64_t fileLimit);

    bool ReadBlock(uint32_t blockIndex, uint32_t offsetInBlock, uint32_t size, uint8_t* buffer, uint32_t& done);
    bool ReadStored(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead);
    // Whether the file holds all of the size stored bytes from position.
    bool StoredBytesPresent(uint64_t position, uint64_t size);
    // Replaces out with size stored bytes from position, growing it only as
    // the bytes arrive, so that a size claimed by a header costs no more
    // memory than the archive really holds: 0 all read, 1 fewer bytes there,
    // -1 no memory, -2 a failed read.
    int32_t ReadStoredGrowing(uint64_t position, uint32_t size, dynamic_array<uint8_t>& out);

    ArchiveBlockCacheEntry* FindCacheEntry(uint32_t blockIndex, uint32_t offsetInBlock);
    ArchiveBlockCacheEntry* LoadCacheEntry(uint32_t blockIndex, uint32_t offsetInBlock, int32_t& status);
    void AssignCacheEntry(ArchiveBlockCacheEntry& entry, uint32_t blockIndex);
    void ReleaseCacheEntry(ArchiveBlockCacheEntry& entry);
    void FreeCacheEntries();
    int32_t DecodeWholeBlock(ArchiveBlockCacheEntry& entry);
    int32_t StreamStep(ArchiveBlockCacheEntry& entry);
    IDecompressor* GetDecompressor(int32_t compressionType);

    void OfferToDirectoryDiscovery(uint64_t offset, const void* bytes, uint64_t size);
    int32_t ParseOlderDirectory(ArchiveByteSource& source, uint64_t start, uint64_t streamLimit);

    ArchiveHeader m_Header;
    ArchiveBlocksInfo m_BlocksInfo;
    dynamic_array<ArchiveNode> m_Nodes;
    dynamic_array<uint64_t> m_UncompressedStarts;
    dynamic_array<uint64_t> m_CompressedStarts;
    uint32_t m_SuggestedBufferSize;
    MemoryFile* m_DirectoryCollector;
    // Atomic: every read tests it, and the discovery may set it on any thread.
    std::atomic<bool> m_DirectoryRead;
    // Set when the streamed directory proved bad: no further attempts.
    bool m_DirectoryDiscoveryFailed;
    FileEntryData m_Entry;
    FileAccessor m_Accessor;
    bool m_CloseWhenIdle;
    uint64_t m_DataStart;
    int32_t m_OpenCount;
    Mutex m_FileLock;
    core::string m_MountName;
    core::string m_MountDirectory;
    bool m_SkipLzmaSizeField;
    dynamic_array<ArchiveBlockCacheEntry*> m_Cache;
    Mutex m_CacheLock;
    uint32_t m_Stamp;
    IDecompressor* m_Decompressors[kDecompressorCount];
    Mutex m_DecompressorLock;
    Mutex m_DiscoveryLock;
};
