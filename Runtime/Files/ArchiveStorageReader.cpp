/*
 * Opens an archive of one of four signatures and serves its uncompressed data as one continuous
 * stream addressed by offset. Initialize opens the file, ReadHeaders fills the header, blocks and
 * nodes through the parser for the signature, ValidateBlocksAndNodes checks them, and running
 * block starts are built; Read depends on those starts. Read finds the block by its start, and
 * ReadBlock takes stored bytes straight from the file or decoded ones from a cache entry, which
 * holds a whole block or a moving window of a streamed one. The parsers and decoding steps return
 * 0 for success, 1 when bytes are missing and a negative value for failure. Separate locks cover
 * the file, the cache, the decompressors and the search for an older archive's directory.
 */
#include "Runtime/Files/ArchiveStorageReader.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/Compression.h"
#include "Runtime/Files/LzmaDecompressor.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/SingleBlockMemoryFileData.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <new>

namespace
{
// Marks a cache entry that holds no block, either before its first use or after a failed decode.
const uint32_t kNoBlock = 0xffffffffu;
const uint32_t kStreamWindowSize = 65536;
const uint32_t kStreamInputSize = 65536;
// Blocks info of up to this many bytes is read and decoded in buffers on the stack; larger info
// gets its memory from the heap.
const uint32_t kSmallInfoBufferSize = 1999;
// The longest signature a known kind has ("DorodArchive") and its NUL: a file
// with no NUL this early is no archive, and we never scan it further.
const uint32_t kReaderMaxSignatureBytes = 16;
// The fewest bytes of one directory record: u64, u64, u32 and a NUL.
const uint64_t kMinNodeRecordSize = 21;
// The fewest bytes of one record of the older directory: a NUL, two u32.
const uint64_t kMinOlderNodeRecordSize = 9;
// Two u32 sizes and a u16 of flags.
const uint64_t kReaderBlockRecordSize = 10;
// liblz4 cannot expand one input byte to more than 255 output bytes.
const uint64_t kMaxLz4Ratio = 255;
// LZMA's best case is a repeated longest match with saturated probabilities:
// about 0.31 bits per 273 bytes, some 7100 output bytes per input byte (a
// long run of zeros reaches 7030). 8192 leaves room; the slack covers the
// start of a stream, whose probabilities have not yet adapted.
const uint64_t kMaxLzmaRatio = 8192;
const uint64_t kMaxLzmaSlack = 65536;
// No block that is decoded whole, and no blocks info, is larger than this in
// any archive we write or read: the window is allocated at once, so a larger
// claim is refused instead of costing its size in memory.
const uint64_t kMaxWholeDecodedSize = 256u * 1024u * 1024u;
// Stored bytes of a block decoded whole are read in pieces of this size, the
// buffer growing with each piece that arrives.
const uint32_t kWholeBlockReadPiece = 1024u * 1024u;

// The most bytes that an LZMA block's compressed bytes can decode to.
uint32_t LzmaDecodedSizeBound(const ArchiveBlock& block)
{
    // A payload of 10 bytes behind the properties gives 10 * 8192 + 65536 = 147456, unless the
    // block itself is smaller. Taking the minimum with the block's 32-bit size also makes the
    // narrowing cast exact.
    uint64_t payload = block.compressedSize > kLzmaPropertiesSize ? block.compressedSize - kLzmaPropertiesSize : 0;
    uint64_t bound = payload * kMaxLzmaRatio + kMaxLzmaSlack;
    return static_cast<uint32_t>(std::min<uint64_t>(bound, block.uncompressedSize));
}

// Whether compressedSize bytes of the given type can decode to
// uncompressedSize bytes that are held in memory at once.
bool IsPlausibleWholeDecode(int32_t type, uint64_t compressedSize, uint64_t uncompressedSize)
{
    // This limit holds for every type, stored bytes included. It comes first because a plausible
    // ratio alone would still let a large compressed block claim gigabytes.
    if (uncompressedSize > kMaxWholeDecodedSize)
        return false;
    // 100 compressed bytes may claim up to 25564. The callers pass 32-bit sizes, so the products
    // here cannot overflow 64 bits.
    if (type == kCompressionLz4 || type == kCompressionLz4HC)
        return uncompressedSize <= compressedSize * kMaxLz4Ratio + 64;
    // The first comparison must come before the subtraction, which would otherwise wrap for input
    // shorter than the properties and allow nearly any size.
    if (type == kCompressionLzma)
        return compressedSize >= kLzmaPropertiesSize &&
               uncompressedSize <= (compressedSize - kLzmaPropertiesSize) * kMaxLzmaRatio + kMaxLzmaSlack;
    return true;
}

// The format must contain exactly one %s, which receives the entry's path.
void LogArchiveError(const char* format, const FileEntryData& entry)
{
    core::string message = Format(format, entry.m_Path);
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

// Accepts relative paths without a parent step, with either kind of slash as separator. "a/../b"
// and "..\b" are refused; "a..b" and "a/..." pass, because only a component of exactly two dots
// counts.
bool IsSafeNodePath(const core::string& path)
{
    const char* text = path.c_str();
    size_t length = path.size();
    if (length != 0 && (text[0] == '/' || text[0] == '\\'))
        return false;
    // A drive name ("C:") is as absolute as a leading separator.
    if (length >= 2 && text[1] == ':')
        return false;
    size_t start = 0;
    // Runs one step past the last character so that the final component is checked as well, as in
    // "a/..". At that step the first test of the condition is true and the text is not indexed.
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || text[i] == '/' || text[i] == '\\')
        {
            if (i - start == 2 && text[start] == '.' && text[start + 1] == '.')
                return false;
            start = i + 1;
        }
    }
    return true;
}
}

// Where header records are read from: the archive file (under its lock) or
// bytes in memory.
class ArchiveByteSource
{
public:
    virtual ~ArchiveByteSource() {}
    virtual bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) = 0;
    virtual uint64_t Size() = 0;
};

namespace
{
// Takes the lock for each call instead of for the whole parse, so other readers of the file can
// get in between two records. It keeps references and must not outlive the reader.
class FileByteSource : public ArchiveByteSource
{
public:
    FileByteSource(FileAccessor& accessor, Mutex& lock) : m_Accessor(accessor), m_Lock(lock) {}
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override
    {
        ScopedMutexLock lock(m_Lock);
        return m_Accessor.ReadAt(position, size, buffer, bytesRead);
    }
    uint64_t Size() override
    {
        ScopedMutexLock lock(m_Lock);
        return m_Accessor.Size();
    }

private:
    FileAccessor& m_Accessor;
    Mutex& m_Lock;
};

// Needs no lock of its own: the file is either local to the caller or the directory collector,
// which is used under m_DiscoveryLock.
class MemoryFileByteSource : public ArchiveByteSource
{
public:
    explicit MemoryFileByteSource(MemoryFile& file) : m_File(file) {}
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override
    {
        return m_File.ReadAt(position, size, buffer, bytesRead);
    }
    uint64_t Size() override { return m_File.Size(); }

private:
    MemoryFile& m_File;
};

// A read-only memory file over bytes that the caller keeps alive.
class ReadOnlyMemoryFile
{
public:
    // The cast drops const for the data's constructor alone; the file is opened with read
    // permission, so nothing is written through it.
    ReadOnlyMemoryFile(const void* bytes, uint64_t length)
        : m_Data(NewSharedObject<SingleBlockMemoryFileData>(kMemTempAlloc, const_cast<void*>(bytes), length, false)),
          m_File(kMemTempAlloc, m_Data, kFilePermissionRead)
    {
        // Gives up the reference from the creation, so m_Data must not be used after this
        // constructor.
        if (m_Data != nullptr)
            m_Data->Release();
    }
    MemoryFile& File() { return m_File; }

private:
    // Declared before m_File because members are built in this order and m_File's constructor
    // takes m_Data.
    SingleBlockMemoryFileData* m_Data;
    MemoryFile m_File;
};

// A position in a byte source with the big-endian readers of the format. Every
// read is checked against the source's size before it is made.
class ArchiveCursor
{
public:
    // The size is taken once. Bytes that arrive later are not seen by this cursor, so another
    // attempt at a growing archive needs a new one.
    explicit ArchiveCursor(ArchiveByteSource& source) : m_Source(source), m_Position(0), m_Size(source.Size()) {}

    bool Seek(uint64_t position)
    {
        // The end itself is a valid position with nothing remaining. Since no position beyond
        // m_Size is accepted, the subtraction in Remaining cannot wrap.
        if (position > m_Size)
            return false;
        m_Position = position;
        return true;
    }
    uint64_t Position() const { return m_Position; }
    uint64_t Remaining() const { return m_Size - m_Position; }

    bool Bytes(void* out, uint64_t size)
    {
        if (size > Remaining())
            return false;
        uint64_t got = 0;
        // A read that returns fewer bytes than asked counts as failed, and the position stays
        // where it was.
        if (size != 0 && (!m_Source.ReadAt(m_Position, size, out, got) || got != size))
            return false;
        m_Position += size;
        return true;
    }
    bool U16(uint16_t& value)
    {
        uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        value = static_cast<uint16_t>((b[0] << 8) | b[1]);
        return true;
    }
    bool U32(uint32_t& value)
    {
        uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        value = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
        return true;
    }
    bool U64(uint64_t& value)
    {
        // The high half is stored first, so two U32 reads in this order give the value.
        uint32_t high, low;
        if (!U32(high) || !U32(low))
            return false;
        value = (uint64_t(high) << 32) | low;
        return true;
    }
    // A NUL-terminated string of at most maxLength bytes before the NUL; false
    // when the bytes end (or the limit passes) before the NUL.
    bool String(core::string& out, uint64_t maxLength = UINT64_MAX)
    {
        out.resize(0);
        char chunk[64];
        uint64_t scanned = 0;
        for (;;)
        {
            // Reads ahead by up to 64 bytes without regard to the string's end; the position is
            // then moved by what belongs to the string, not by what was read.
            uint64_t want = std::min<uint64_t>(sizeof(chunk), Remaining());
            if (want == 0)
                return false;
            uint64_t got = 0;
            if (!m_Source.ReadAt(m_Position, want, chunk, got) || got == 0)
                return false;
            const void* nul = std::memchr(chunk, 0, got);
            uint64_t take = nul != nullptr ? static_cast<uint64_t>(static_cast<const char*>(nul) - chunk) : got;
            // The limit counts the bytes before the NUL, added up over the pieces. A string of
            // exactly maxLength bytes is still accepted if its NUL follows.
            if (scanned + take > maxLength)
                return false;
            out.append(chunk, take);
            scanned += take;
            if (nul != nullptr)
            {
                // Steps over the NUL too: "DorodFS" moves the position by 8, so the next field
                // starts right behind it.
                m_Position += take + 1;
                return true;
            }
            // No NUL in this piece, so all of it belongs to the string and the search goes on
            // behind it.
            m_Position += got;
        }
    }

private:
    ArchiveByteSource& m_Source;
    uint64_t m_Position;
    uint64_t m_Size;
};

// Result of a record read that ran out of bytes: 1, more bytes may come.
// How many directory records of an older archive are reserved before they are
// read.
const uint32_t kMaxOlderNodeReservation = 1024;
const int32_t kShortRead = 1;
// The record contradicts itself or the limits, which more bytes cannot mend, unlike kShortRead.
const int32_t kInvalid = -1;

int32_t ReadBlockRecords(ArchiveCursor& cursor, ArchiveBlocksInfo& info)
{
    uint32_t count = 0;
    if (!cursor.Bytes(info.hash, sizeof(info.hash)) || !cursor.U32(count))
        return kShortRead;
    // The count is compared with the bytes present before anything is reserved, so it cannot cost
    // more memory than the input justifies: 1000 records need 10000 bytes still to read.
    if (uint64_t(count) * kReaderBlockRecordSize > cursor.Remaining())
        return kInvalid;
    info.blocks.clear();
    if (!info.blocks.reserve(count))
        return kInvalid;
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveBlock block;
        if (!cursor.U32(block.uncompressedSize) || !cursor.U32(block.compressedSize) || !cursor.U16(block.flags))
            return kShortRead;
        // The records are appended in stream order, and that order is what gives each block its
        // position: neither start is stored in the record.
        info.blocks.push_back(block);
    }
    return 0;
}

int32_t ReadNodeRecords(ArchiveCursor& cursor, dynamic_array<ArchiveNode>& nodes)
{
    uint32_t count = 0;
    if (!cursor.U32(count))
        return kShortRead;
    // 21 bytes is a record with an empty path, so this is just a lower bound; a longer path can
    // still run out of bytes in the loop.
    if (uint64_t(count) * kMinNodeRecordSize > cursor.Remaining())
        return kInvalid;
    nodes.clear();
    if (!nodes.reserve(count))
        return kInvalid;
    for (uint32_t i = 0; i < count; ++i)
    {
        // The record is added first and filled in place, so after a short read the array ends with
        // an incomplete node. The caller must drop the result unless 0 is returned.
        ArchiveNode& node = nodes.emplace_back();
        if (!cursor.U64(node.offset) || !cursor.U64(node.size) || !cursor.U32(node.flags) ||
            !cursor.String(node.path))
            return kShortRead;
    }
    return 0;
}

// Older directories carry no node flags, so the name decides. "CAB-1/a" has no dot and
// "level.assets" has a listed extension: both count as serialized. "b.resS" does not.
bool EndsWithSerializedExtension(const core::string& name)
{
    const char* text = name.c_str();
    // Cuts off the directories first, so that a dot in one of them, as in "v1.2/data", is not
    // taken for the start of an extension.
    const char* lastSlash = std::strrchr(text, '/');
    const char* component = lastSlash != nullptr ? lastSlash + 1 : text;
    const char* dot = std::strrchr(component, '.');
    if (dot == nullptr)
        return true;
    const char* extension = dot + 1;
    return *extension == '\0' || std::strcmp(extension, "assets") == 0 || std::strcmp(extension, "sharedAssets") == 0;
}
}

// Holds decoded bytes of one block: all of them for a block decoded whole, at most one 65536-byte
// window for a streamed one. An entry may be given another block when users is 0 and busy has been
// claimed. After decoding, a whole block clears busy and is shared by several readers; a streamed
// one stays busy until its single reader releases it, because reading moves the window.
struct ArchiveBlockCacheEntry
{
    ArchiveBlockCacheEntry()
        : blockIndex(kNoBlock), windowStart(0), window(kMemFile), users(0), busy(1), stamp(0), streamContext(nullptr),
          contextType(-1), input(kMemFile), inputPosition(0), compressedRead(0)
    {
    }

    uint32_t blockIndex;
    // The offset within the uncompressed block of the window's first byte; 0 for a block decoded
    // whole.
    uint32_t windowStart;
    dynamic_array<uint8_t> window;
    // The readers that hold the entry or wait for its decode; while it is not 0 the entry keeps
    // its block.
    std::atomic<int32_t> users;
    // 1 while one thread owns the contents. It starts at 1, so a new entry already belongs to the
    // thread that made it.
    std::atomic<int32_t> busy;
    // The value of m_Stamp at the last use; among idle entries the smallest stamp is replaced
    // first.
    uint32_t stamp;
    void* streamContext;
    // The compression type whose decompressor made streamContext.
    int32_t contextType;
    dynamic_array<uint8_t> input;
    // The first byte of input that the decoder has not consumed.
    uint32_t inputPosition;
    // The stored bytes of the block fetched from the file so far, including those still waiting in
    // input.
    uint32_t compressedRead;
};

ArchiveHeader::ArchiveHeader()
    : signature("DorodFS", kMemFile), formatVersion(6), engineVersion("5.x.x", kMemFile),
      revision("2017.2.3z3", kMemFile), totalSize(0), compressedInfoSize(0), uncompressedInfoSize(0), flags(0)
{
}

uint64_t GetArchiveHeaderSize(const ArchiveHeader& header)
{
    if ((header.flags & kArchiveOldWebPluginCompatibility) != 0)
        return 36 + header.engineVersion.size() + header.revision.size();
    // The 27 bytes are three NULs, the u32 version, the u64 total size and three u32 fields. With
    // the default header this gives 7 + 5 + 10 + 27 = 49.
    return header.signature.size() + header.engineVersion.size() + header.revision.size() + 27;
}

ArchiveBlocksInfo::ArchiveBlocksInfo() : blocks(kMemFile)
{
    std::memset(hash, 0, sizeof(hash));
}

ArchiveStorageReader::ArchiveStorageReader(MemLabel label)
    : ThreadSharedObject<ArchiveStorageReader>(label), m_Nodes(kMemFile), m_UncompressedStarts(kMemFile),
      m_CompressedStarts(kMemFile), m_SuggestedBufferSize(0), m_DirectoryCollector(nullptr), m_DirectoryRead(false),
      m_DirectoryDiscoveryFailed(false), m_CloseWhenIdle(false), m_DataStart(0), m_OpenCount(0),
      m_MountName(kMemFile), m_MountDirectory(kMemFile), m_SkipLzmaSizeField(false), m_Cache(kMemFile), m_Stamp(0)
{
    // Null means not made yet; GetDecompressor creates each one when its type is first needed.
    for (IDecompressor*& decompressor : m_Decompressors)
        decompressor = nullptr;
}

ArchiveStorageReader::~ArchiveStorageReader()
{
    if (m_DirectoryCollector != nullptr)
    {
        // The collector was built by placement new in allocated memory, so its destructor and the
        // release of the memory are two separate steps.
        m_DirectoryCollector->~MemoryFile();
        MemoryFree(m_DirectoryCollector, kMemFile);
        m_DirectoryCollector = nullptr;
    }
    // Must come before the decompressors are destroyed, because the entries give their stream
    // contexts back through them.
    FreeCacheEntries();
    for (IDecompressor*& decompressor : m_Decompressors)
    {
        DestroyDecompressor(decompressor);
        decompressor = nullptr;
    }
    m_Accessor.Close();
}

uint64_t ArchiveStorageReader::GetUncompressedSize() const
{
    // The last running start is the sum of all uncompressed sizes. It is 0 until Initialize has
    // built the starts.
    return m_UncompressedStarts.empty() ? 0 : m_UncompressedStarts.back();
}

// Takes ownership: the decompressor is destroyed by the next replacement or by the reader's
// destructor. Call this before reading starts, since the pointer from GetDecompressor is used
// after the lock is left and open stream contexts are given back through the decompressor of their
// type.
bool ArchiveStorageReader::SetDecompressor(int32_t compressionType, IDecompressor* decompressor)
{
    if (compressionType < 0 || compressionType >= kDecompressorCount)
        return false;
    ScopedMutexLock lock(m_DecompressorLock);
    DestroyDecompressor(m_Decompressors[compressionType]);
    m_Decompressors[compressionType] = decompressor;
    return true;
}

IDecompressor* ArchiveStorageReader::GetDecompressor(int32_t compressionType)
{
    // Type 0 is stored data and has no decompressor; it gets null like a type out of range, and
    // callers must test for that.
    if (compressionType <= 0 || compressionType >= kDecompressorCount)
        return nullptr;
    ScopedMutexLock lock(m_DecompressorLock);
    if (m_Decompressors[compressionType] == nullptr)
        m_Decompressors[compressionType] = CreateDecompressor(compressionType, kMemFile);
    return m_Decompressors[compressionType];
}

bool ArchiveStorageReader::HasStreamedCompressedBlocks() const
{
    // Both properties must meet in one block: the single block of an older stored archive is
    // streamed, yet its bytes can be taken as they are.
    for (const ArchiveBlock& block : m_BlocksInfo.blocks)
        if (block.IsStreamed() && block.GetCompressionType() != kCompressionNone)
            return true;
    return false;
}

bool ArchiveStorageReader::AcquireFile()
{
    ScopedMutexLock lock(m_FileLock);
    // Only the first user opens the file; later ones share it. The count rises before Open is
    // tried, and so Initialize calls ReleaseFile after a failure here too.
    if (m_OpenCount++ != 0)
        return true;
    if (!m_Accessor.Open(m_Entry, kFilePermissionRead))
    {
        LogArchiveError("Unable to open archive file: %s", m_Entry);
        return false;
    }
    return true;
}

void ArchiveStorageReader::ReleaseFile()
{
    // Without closeWhenIdle the file and the cache are kept until the reader is destroyed.
    if (!m_CloseWhenIdle)
        return;
    bool closed = false;
    {
        ScopedMutexLock lock(m_FileLock);
        if (m_OpenCount > 0 && --m_OpenCount == 0)
        {
            m_Accessor.Close();
            closed = true;
        }
    }
    // Done after the file lock is left. AssignCacheEntry takes the file lock while the cache lock
    // is held, so freeing the cache under the file lock would take the two in opposite orders and
    // could deadlock.
    if (closed)
        FreeCacheEntries();
}

// Returns 0 when the archive is ready to read, 1 when its header is still short of bytes, and a
// negative value when it cannot be opened or is invalid. Until it has returned 0, Read has no
// starts to search and returns false.
int32_t ArchiveStorageReader::Initialize(const FileEntryData& entry, uint64_t baseOffset, bool closeWhenIdle)
{
    m_Entry = entry;
    m_CloseWhenIdle = closeWhenIdle;
    if (!AcquireFile())
    {
        ReleaseFile();
        return -1;
    }
    int32_t result = ReadHeaders(baseOffset);
    if (result != 0)
    {
        // A short header is as much a broken archive to whoever opens it as a
        // bad signature: both are logged, so that no archive fails silently.
        LogArchiveError("Unable to read header from archive file: %s", m_Entry);
        ReleaseFile();
        return result;
    }

    const dynamic_array<ArchiveBlock>& blocks = m_BlocksInfo.blocks;
    // One element more than there are blocks: element i is where block i starts and the last one
    // is the end of the stream. Blocks of 100 and 50 bytes give 0, 100, 150.
    m_UncompressedStarts.resize_uninitialized(blocks.size() + 1, true);
    m_CompressedStarts.resize_uninitialized(blocks.size() + 1, true);
    // The arrays keep their old size when memory runs out, so the size is the test for success.
    if (m_UncompressedStarts.size() != blocks.size() + 1 || m_CompressedStarts.size() != blocks.size() + 1)
    {
        LogArchiveError("Unable to read header from archive file: %s", m_Entry);
        ReleaseFile();
        return -1;
    }
    m_UncompressedStarts[0] = 0;
    m_CompressedStarts[0] = 0;
    uint32_t largestCompressed = 65536;
    float smallestRatio = FLT_MAX;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        m_UncompressedStarts[i + 1] = m_UncompressedStarts[i] + blocks[i].uncompressedSize;
        m_CompressedStarts[i + 1] = m_CompressedStarts[i] + blocks[i].compressedSize;
        // Streamed blocks are read in pieces and so do not raise the largest size, which starts at
        // 65536.
        if (!blocks[i].IsStreamed())
            largestCompressed = std::max(largestCompressed, blocks[i].compressedSize);
        // Blocks that decode to nothing are left out, as they would divide by zero.
        if (blocks[i].uncompressedSize != 0)
            smallestRatio = std::min(smallestRatio, float(blocks[i].compressedSize) / float(blocks[i].uncompressedSize));
    }
    m_SuggestedBufferSize = 0;
    if (!blocks.empty())
    {
        // Estimates the output of the largest block at the best ratio seen: 80000 compressed bytes
        // at a ratio of 0.5 suggest 160000. The bound tested next is the largest float below 2^32,
        // so what passes it fits in 32 bits.
        float suggested = float(largestCompressed) / smallestRatio;
        // A block that claims to expand from nothing gives an infinite ratio:
        // clamp instead of converting an out-of-range float.
        m_SuggestedBufferSize = suggested < 4294967040.0f ? static_cast<uint32_t>(suggested) : 0xffffffffu;
    }
    return 0;
}

// The signature picks the parser, which fills m_Header, the blocks, the nodes where it can, and
// m_DataStart. The steps after it adjust the block of a "DorodWeb" stream and validate the result,
// in that order.
int32_t ArchiveStorageReader::ReadHeaders(uint64_t baseOffset)
{
    FileByteSource file(m_Accessor, m_FileLock);
    ArchiveCursor cursor(file);
    if (!cursor.Seek(baseOffset))
        return kShortRead;
    core::string signature(kMemFile);
    // A missing NUL is final once 16 bytes or more remain to look at. A file of 10 bytes without
    // one has been scanned to its end, leaves nothing remaining and counts as short.
    if (!cursor.String(signature, kReaderMaxSignatureBytes))
        return cursor.Remaining() >= kReaderMaxSignatureBytes ? kInvalid : kShortRead;

    // Both flags start again from false because Initialize may be repeated on an archive that was
    // still too short the last time.
    m_SkipLzmaSizeField = false;
    m_DirectoryRead = false;
    int32_t result;
    if (signature == "DorodFS")
    {
        m_Header.signature = signature;
        result = ReadDorodFSHeader(file, baseOffset, cursor.Position());
    }
    else if (signature == "DorodArchive")
    {
        m_Header.signature = signature;
        result = ReadDorodArchiveHeader(file, baseOffset, cursor.Position());
    }
    else if (signature == "DorodWeb")
    {
        // The version is only looked at here; the parser starts again from this position and reads
        // it itself.
        uint64_t remembered = cursor.Position();
        uint32_t version = 0;
        if (!cursor.U32(version))
            return kShortRead;
        if (version == 6)
        {
            // A version 6 archive under the older signature has the newer layout, so from here on
            // it is treated as "DorodFS" throughout.
            m_Header.signature = "DorodFS";
            result = ReadDorodFSHeader(file, baseOffset, remembered);
        }
        else
        {
            m_Header.signature = signature;
            result = ReadOlderHeader(file, baseOffset, remembered, false);
        }
    }
    else if (signature == "DorodRaw")
    {
        m_Header.signature = signature;
        result = ReadOlderHeader(file, baseOffset, cursor.Position(), true);
    }
    else
        return kInvalid;
    if (result != 0)
        return result;

    // The data must start within the file or exactly at its end, as it does for an archive without
    // data.
    if (cursor.Seek(m_DataStart) == false)
        return kShortRead;
    // The block of this kind begins with 5 property bytes and an 8-byte size that the decoder does
    // not expect. ReadStored leaves the size out, so the block is made 8 bytes shorter, 1008
    // becoming 1000. This has to happen before Initialize sums up the stored starts; the test for
    // more than 8 keeps the subtraction from wrapping.
    if (m_Header.signature == "DorodWeb" && !m_BlocksInfo.blocks.empty() && m_BlocksInfo.blocks[0].compressedSize > 8)
    {
        m_SkipLzmaSizeField = true;
        m_BlocksInfo.blocks[0].compressedSize -= 8;
    }
    return ValidateBlocksAndNodes(m_Header.signature == "DorodFS" ? m_Header.totalSize : 0);
}

int32_t ArchiveStorageReader::ReadDorodFSHeader(ArchiveByteSource& file, uint64_t baseOffset, uint64_t position)
{
    ArchiveCursor cursor(file);
    if (!cursor.Seek(position))
        return kShortRead;
    ArchiveHeader& header = m_Header;
    if (!cursor.U32(header.formatVersion))
        return kShortRead;
    if (header.formatVersion > kArchiveMaxFormatVersion)
        return kInvalid;
    if (!cursor.String(header.engineVersion) || !cursor.String(header.revision) || !cursor.U64(header.totalSize) ||
        !cursor.U32(header.compressedInfoSize) || !cursor.U32(header.uncompressedInfoSize) || !cursor.U32(header.flags))
        return kShortRead;
    // Both sizes are equal when the info is stored, and compression is expected not to enlarge it.
    if (header.compressedInfoSize > header.uncompressedInfoSize)
        return kInvalid;

    uint64_t headerSize = GetArchiveHeaderSize(header);
    uint64_t infoOffset = headerSize;
    if ((header.flags & kArchiveBlocksInfoAtTheEnd) != 0)
    {
        // The middle test makes the subtraction in the last one valid. Together they keep the info
        // from starting inside the header.
        if (header.totalSize == 0 || header.totalSize < header.compressedInfoSize ||
            header.totalSize - header.compressedInfoSize < headerSize)
            return kInvalid;
        // The info is the last part of the archive: a total of 1000 bytes with 60 bytes of info
        // puts it at 940.
        infoOffset = header.totalSize - header.compressedInfoSize;
    }
    // The first test keeps the sum from wrapping to a small position that Seek would accept.
    if (baseOffset > UINT64_MAX - infoOffset || !cursor.Seek(baseOffset + infoOffset))
        return kShortRead;

    bool withDirectory = (header.flags & kArchiveBlocksAndDirectoryInfoCombined) != 0;
    int32_t infoType = header.flags & kArchiveCompressionTypeMask;
    int32_t result;
    // Emptied first because an archive without a combined directory does not pass through
    // ReadNodeRecords.
    m_Nodes.clear();
    if (infoType == kCompressionNone)
    {
        result = ReadBlockRecords(cursor, m_BlocksInfo);
        if (result == 0 && withDirectory)
            result = ReadNodeRecords(cursor, m_Nodes);
    }
    else
    {
        IDecompressor* decompressor = GetDecompressor(infoType);
        if (decompressor == nullptr)
            return kInvalid;
        // The info may still be on its way, so this is reported as short and not as invalid, and
        // it is found out before any buffer is allocated.
        if (header.compressedInfoSize > cursor.Remaining())
            return kShortRead;
        // A size its compressed bytes cannot expand to is no real blocks
        // info and must not cost its size in memory.
        if (!IsPlausibleWholeDecode(infoType, header.compressedInfoSize, header.uncompressedInfoSize))
            return kInvalid;
        uint8_t smallCompressed[kSmallInfoBufferSize];
        uint8_t smallUncompressed[kSmallInfoBufferSize];
        uint8_t* compressed = smallCompressed;
        uint8_t* uncompressed = smallUncompressed;
        if (header.compressedInfoSize > kSmallInfoBufferSize)
            compressed = static_cast<uint8_t*>(MemoryAllocate(header.compressedInfoSize, 16, kMemTempAlloc,
                                                              kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (header.uncompressedInfoSize > kSmallInfoBufferSize)
            uncompressed = static_cast<uint8_t*>(MemoryAllocate(header.uncompressedInfoSize, 16, kMemTempAlloc,
                                                                kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        result = kShortRead;
        // Covers an allocation that returned null as well as a failed read; in both cases the
        // frees below still run.
        if (compressed != nullptr && uncompressed != nullptr && cursor.Bytes(compressed, header.compressedInfoSize))
        {
            uint32_t sourceSize = header.compressedInfoSize;
            uint32_t produced = header.uncompressedInfoSize;
            // The decoder must deliver exactly the claimed size, as the rest of the buffer would
            // be uninitialized.
            if (decompressor->Decompress(compressed, &sourceSize, uncompressed, &produced) &&
                produced == header.uncompressedInfoSize)
            {
                // Wraps the decoded bytes without copying them. The wrapper's scope ends before
                // the buffer is freed below.
                ReadOnlyMemoryFile memory(uncompressed, produced);
                MemoryFileByteSource source(memory.File());
                ArchiveCursor infoCursor(source);
                result = ReadBlockRecords(infoCursor, m_BlocksInfo);
                if (result == 0 && withDirectory)
                    result = ReadNodeRecords(infoCursor, m_Nodes);
            }
        }
        // Stack buffers must not reach MemoryFree, so the pointer is compared with the stack array
        // first.
        if (compressed != smallCompressed && compressed != nullptr)
            MemoryFree(compressed, kMemTempAlloc);
        if (uncompressed != smallUncompressed && uncompressed != nullptr)
            MemoryFree(uncompressed, kMemTempAlloc);
    }
    if (result != 0)
        return result;
    m_DirectoryRead = true;
    // The data follows the header and the info, or the header alone when the info is at the end. A
    // header of 49 bytes with 60 bytes of info gives 109, or 49.
    uint64_t dataOffset = headerSize + ((header.flags & kArchiveBlocksInfoAtTheEnd) != 0 ? 0 : header.compressedInfoSize);
    m_DataStart = baseOffset + dataOffset;
    return 0;
}

int32_t ArchiveStorageReader::ReadOlderHeader(ArchiveByteSource& file, uint64_t baseOffset, uint64_t position,
                                              bool isRaw)
{
    ArchiveCursor cursor(file);
    if (!cursor.Seek(position))
        return kShortRead;
    ArchiveHeader& header = m_Header;
    uint32_t version = 0, ignored = 0, headerSize = 0, leadingPairs = 0, pairCount = 0;
    uint8_t hash[16];
    if (!cursor.U32(version) || !cursor.String(header.engineVersion) || !cursor.String(header.revision))
        return kShortRead;
    // These 20 bytes exist from version 4 on and must be stepped over, or all later fields would
    // be read from the wrong place.
    if (version >= 4 && (!cursor.Bytes(hash, sizeof(hash)) || !cursor.U32(ignored)))
        return kShortRead;
    if (!cursor.U32(ignored) || !cursor.U32(headerSize) || !cursor.U32(leadingPairs) || !cursor.U32(pairCount))
        return kShortRead;
    if (leadingPairs > pairCount)
        return kShortRead;
    // Each pair is two u32 values, so a count that the remaining bytes cannot hold is refused
    // before the loop runs.
    if (uint64_t(pairCount) * 8 > cursor.Remaining())
        return kInvalid;
    // Only the last pair describes the block; without any there is no block
    // to read the data from.
    if (pairCount == 0)
        return kInvalid;
    uint32_t compressedSize = 0, uncompressedSize = 0;
    // Each pass overwrites both values, which leaves the sizes of the last pair.
    for (uint32_t i = 0; i < pairCount; ++i)
        if (!cursor.U32(compressedSize) || !cursor.U32(uncompressedSize))
            return kShortRead;
    // Stays 0 below version 2, where the header has no such field; 0 stands for unknown.
    uint32_t totalSize = 0;
    if (version >= 2 && !cursor.U32(totalSize))
        return kShortRead;
    if (version >= 3 && !cursor.U32(ignored))
        return kShortRead;

    header.formatVersion = version;
    header.totalSize = totalSize;
    header.compressedInfoSize = headerSize;
    header.uncompressedInfoSize = headerSize;
    header.flags = 0;
    m_BlocksInfo.blocks.clear();
    ArchiveBlock block;
    block.uncompressedSize = uncompressedSize;
    block.compressedSize = compressedSize;
    // Bit 0x40 marks the block as streamed, and the low bits are the compression type: 0 for the
    // stored kind, 1 for the compressed one.
    block.flags = isRaw ? 0x40 : 0x41;
    m_BlocksInfo.blocks.push_back(block);
    m_Nodes.clear();
    m_DataStart = baseOffset + headerSize;

    if (isRaw)
    {
        // The directory starts the stored stream: read it in place, bounded
        // by the stream's own length.
        if (!cursor.Seek(m_DataStart))
            return kShortRead;
        // The directory of the compressed kind lies inside the compressed stream. For that kind
        // m_DirectoryRead stays false, and OfferToDirectoryDiscovery picks the directory up while
        // the stream is being read.
        int32_t result = ParseOlderDirectory(file, m_DataStart, uncompressedSize);
        if (result != 0)
            return result;
        m_DirectoryRead = true;
    }
    return 0;
}

// Reads a count, then a path, a u32 offset and a u32 size for each node. It serves the stored file
// directly and also bytes decoded so far, so a short read is an ordinary result that can be tried
// again with more bytes.
int32_t ArchiveStorageReader::ParseOlderDirectory(ArchiveByteSource& source, uint64_t start, uint64_t streamLimit)
{
    ArchiveCursor cursor(source);
    if (!cursor.Seek(start))
        return kShortRead;
    uint32_t count = 0;
    if (!cursor.U32(count))
        return kShortRead;
    if (uint64_t(count) * kMinOlderNodeRecordSize > streamLimit)
        return kInvalid;
    // The limit is the size the header claims for the stream, not bytes that
    // were read, so a few hostile bytes could claim millions of nodes: reserve
    // at most a modest number and let the array grow with the records that are
    // really there.
    dynamic_array<ArchiveNode> nodes(kMemFile);
    if (!nodes.reserve(count < kMaxOlderNodeReservation ? count : kMaxOlderNodeReservation))
        return kInvalid;
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveNode& node = nodes.emplace_back();
        uint32_t offset = 0, size = 0;
        // The stream's length also limits the path, so a missing NUL in a large file does not make
        // the scan run on past the stream.
        if (!cursor.String(node.path, streamLimit) || !cursor.U32(offset) || !cursor.U32(size))
            return kShortRead;
        node.offset = offset;
        node.size = size;
        node.flags = EndsWithSerializedExtension(node.path) ? uint32_t(kArchiveNodeSerializedFile) : 0u;
        // Offset and size were read as 32-bit values into 64-bit fields, so their sum cannot
        // overflow. The check is made here because these nodes may be found long after
        // ValidateBlocksAndNodes has run.
        if (node.offset + node.size > streamLimit || !IsSafeNodePath(node.path))
            return kInvalid;
    }
    // The members change only after all records were read and checked; a short or invalid attempt
    // leaves m_Nodes as it was.
    m_Nodes.swap(nodes);
    return 0;
}

int32_t ArchiveStorageReader::ReadDorodArchiveHeader(ArchiveByteSource& file, uint64_t baseOffset, uint64_t position)
{
    ArchiveCursor cursor(file);
    if (!cursor.Seek(position))
        return kShortRead;
    ArchiveHeader& header = m_Header;
    uint64_t headerPosition = 0;
    uint32_t ignored = 0, directoryPosition = 0, dataOffset = 0;
    uint8_t hash[16];
    // The signature is followed by the position of the real header, so the cursor jumps there
    // before it reads the version.
    if (!cursor.U64(headerPosition) || !cursor.Seek(headerPosition) || !cursor.U32(header.formatVersion))
        return kShortRead;
    if (header.formatVersion != 5)
        return kInvalid;
    if (!cursor.String(header.engineVersion) || !cursor.String(header.revision) || !cursor.Bytes(hash, sizeof(hash)) ||
        !cursor.U32(ignored) || !cursor.U32(ignored) || !cursor.U32(directoryPosition))
        return kShortRead;
    // The directory's position counts from the header, not from the start of the file. Its first
    // field is the offset of the data.
    if (!cursor.Seek(headerPosition + directoryPosition) || !cursor.U32(dataOffset))
        return kShortRead;
    int32_t result = ReadNodeRecords(cursor, m_Nodes);
    if (result != 0)
        return result;
    uint32_t blockCount = 0;
    if (!cursor.U32(blockCount))
        return kShortRead;
    m_BlocksInfo.blocks.clear();
    if (blockCount != 0)
    {
        // The tables hold running positions, so one more entry than there are blocks is needed to
        // give the last block its end. An entry takes 8 bytes in the first table and 16 in the
        // second: two blocks need 3 * 24 = 72 bytes.
        uint64_t entries = uint64_t(blockCount) + 1;
        if (entries * 24 > cursor.Remaining())
            return kInvalid;
        dynamic_array<uint64_t> uncompressedPositions(kMemTempAlloc);
        uncompressedPositions.resize_uninitialized(entries, true);
        if (uncompressedPositions.size() != entries || !m_BlocksInfo.blocks.reserve(blockCount))
            return kInvalid;
        // The first table has to be kept whole, because the stored positions it is paired with all
        // come after it.
        for (uint64_t i = 0; i < entries; ++i)
            if (!cursor.U64(uncompressedPositions[i]))
                return kShortRead;
        uint64_t previousPosition = 0;
        uint32_t previousType = 0, previousStreamed = 0;
        for (uint64_t i = 0; i < entries; ++i)
        {
            uint64_t storedPosition = 0;
            uint32_t type = 0, streamed = 0;
            if (!cursor.U64(storedPosition) || !cursor.U32(type) || !cursor.U32(streamed))
                return kShortRead;
            // A block is the distance between two neighbouring entries, so entry 0 makes none and
            // just becomes the previous one.
            if (i != 0)
            {
                // If the positions go backwards these subtractions wrap, which is defined for
                // unsigned values; the test below refuses such entries before the sizes are used.
                uint64_t uncompressedSize = uncompressedPositions[i] - uncompressedPositions[i - 1];
                uint64_t compressedSize = storedPosition - previousPosition;
                // Running positions that go backwards or blocks beyond 4 GiB
                // cannot describe real blocks.
                if (uncompressedPositions[i] < uncompressedPositions[i - 1] || storedPosition < previousPosition ||
                    uncompressedSize > 0xffffffffu || compressedSize > 0xffffffffu)
                    return kInvalid;
                ArchiveBlock block;
                block.uncompressedSize = static_cast<uint32_t>(uncompressedSize);
                block.compressedSize = static_cast<uint32_t>(compressedSize);
                // Type and streaming come from the entry at which the block starts; those of the
                // closing entry are not used. The mask keeps the type clear of bit 0x40: type 2
                // with streaming gives 0x42.
                block.flags = static_cast<uint16_t>((previousType & 0x3f) | ((previousStreamed & 1) != 0 ? 0x40 : 0));
                m_BlocksInfo.blocks.push_back(block);
            }
            previousPosition = storedPosition;
            previousType = type;
            previousStreamed = streamed;
        }
    }
    header.compressedInfoSize = dataOffset;
    header.uncompressedInfoSize = dataOffset;
    header.flags = kArchiveBlocksAndDirectoryInfoCombined;
    m_DirectoryRead = true;
    m_DataStart = baseOffset + dataOffset;
    return 0;
}

// The last gate before the starts are built: the later code relies on stored blocks having equal
// sizes, on bounded sizes for blocks decoded whole, and on nodes that lie within the stream. A
// totalSize of 0 means unknown and skips that check.
int32_t ArchiveStorageReader::ValidateBlocksAndNodes(uint64_t totalSize)
{
    uint64_t storedTotal = 0;
    uint64_t streamTotal = 0;
    for (const ArchiveBlock& block : m_BlocksInfo.blocks)
    {
        // The sums are 64 bits wide, so adding up 32-bit sizes does not wrap and hide an oversized
        // claim.
        storedTotal += block.compressedSize;
        streamTotal += block.uncompressedSize;
        int32_t type = block.GetCompressionType();
        // Stored bytes are the stream itself: sizes that differ would read a
        // neighbour's bytes.
        if (type == kCompressionNone && block.compressedSize != block.uncompressedSize)
            return kInvalid;
        // A block decoded whole is allocated at its claimed size: the claim
        // must be one that its compressed bytes can expand to. Equal sizes
        // are stored bytes, whatever the type says.
        if (!block.IsStreamed() &&
            !IsPlausibleWholeDecode(block.compressedSize == block.uncompressedSize ? int32_t(kCompressionNone) : type,
                                    block.compressedSize, block.uncompressedSize))
            return kInvalid;
    }
    // The header's total size bounds where the blocks can lie.
    if (totalSize != 0 && storedTotal > totalSize)
        return kInvalid;
    for (const ArchiveNode& node : m_Nodes)
    {
        // Written as a subtraction so that offset plus size cannot overflow. In a stream of 100
        // bytes, offset 90 with size 10 passes and with size 11 fails. An empty node at offset 100
        // is allowed.
        if (node.offset > streamTotal || node.size > streamTotal - node.offset || !IsSafeNodePath(node.path))
            return kInvalid;
    }
    return 0;
}

// Reads stored bytes by their position behind m_DataStart. At the end of the file it can succeed
// with fewer bytes, so callers must look at bytesRead. The lock is held throughout, so both parts
// of a split read see the same file.
bool ArchiveStorageReader::ReadStored(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    ScopedMutexLock lock(m_FileLock);
    bytesRead = 0;
    if (!m_SkipLzmaSizeField)
        return m_Accessor.ReadAt(m_DataStart + position, size, buffer, bytesRead);
    // The 8-byte size field behind the 5 property bytes is not part of the
    // stream that the decoder expects.
    uint8_t* out = static_cast<uint8_t*>(buffer);
    if (position < 5)
    {
        // A read may straddle the field that is left out. Position 3 with size 10 takes 2 bytes
        // here, then 8 bytes from offset 13 behind the data start.
        uint64_t first = std::min<uint64_t>(size, 5 - position);
        uint64_t got = 0;
        if (!m_Accessor.ReadAt(m_DataStart + position, first, out, got))
            return false;
        bytesRead = got;
        // Stops when the property bytes are incomplete, since appending bytes from behind the gap
        // would join parts that do not belong together.
        if (got != first || first == size)
            return true;
        out += first;
        size -= first;
        position = 5;
    }
    uint64_t got = 0;
    if (!m_Accessor.ReadAt(m_DataStart + position + 8, size, out, got))
        return false;
    bytesRead += got;
    return true;
}

// Tells from the file's length alone whether a range can be read in full. With the skipped field,
// the first 5 bytes end at 5, but the first 6 end at 14.
bool ArchiveStorageReader::StoredBytesPresent(uint64_t position, uint64_t size)
{
    uint64_t end = m_DataStart + position + size;
    // ReadStored skips the 8-byte size field behind the 5 property bytes.
    if (m_SkipLzmaSizeField && position + size > 5)
        end += 8;
    ScopedMutexLock lock(m_FileLock);
    return m_Accessor.Size() >= end;
}

// Copies bytes of the uncompressed stream across block borders. True with fewer bytes than asked
// means that the stream ended or that its next bytes are not there yet; false means an offset at
// or past the end, or a failure.
bool ArchiveStorageReader::Read(uint64_t offset, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    size_t blockCount = m_BlocksInfo.blocks.size();
    if (m_UncompressedStarts.empty() || blockCount == 0 || offset >= m_UncompressedStarts[blockCount])
        return false;
    const uint64_t* starts = m_UncompressedStarts.data();
    // Finds the last start that is not beyond the offset. With starts 0, 100, 150 the offset 100
    // finds 150 first and steps back to block 1. Where an empty block repeats a start, this picks
    // the later block, the one with the bytes.
    size_t index = static_cast<size_t>(std::upper_bound(starts, starts + blockCount + 1, offset) - starts) - 1;
    if (index >= blockCount)
        return false;

    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t total = 0;
    for (size_t block = index; block < blockCount && total < size; ++block)
    {
        // Only the first block is entered in its middle; each later one is read from its
        // beginning.
        uint64_t inBlock = block == index ? offset - starts[block] : 0;
        uint64_t left = m_BlocksInfo.blocks[block].uncompressedSize - inBlock;
        uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(size - total, left));
        // An empty block must be passed over here: reading nothing from it would look like missing
        // input below and end the loop.
        if (want == 0)
            continue;
        uint32_t done = 0;
        if (!ReadBlock(static_cast<uint32_t>(block), static_cast<uint32_t>(inBlock), want, out + total, done))
            return false;
        total += done;
        // Nothing came although bytes were wanted, so they have not arrived. The bytes copied so
        // far are returned as a success.
        if (done == 0)
            break;
    }
    // The decoded bytes of an older compressed archive may contain its directory, so they are
    // offered before the caller gets them.
    if (total != 0 && !m_DirectoryRead)
        OfferToDirectoryDiscovery(offset, buffer, total);
    bytesRead = total;
    return true;
}

bool ArchiveStorageReader::ReadBlock(uint32_t blockIndex, uint32_t offsetInBlock, uint32_t size, uint8_t* buffer,
                                     uint32_t& done)
{
    const ArchiveBlock& block = m_BlocksInfo.blocks[blockIndex];
    done = 0;
    // Stored bytes need neither decoding nor a cache entry. Equal sizes mean stored even when the
    // block has a compression type.
    if (block.GetCompressionType() == kCompressionNone || block.compressedSize == block.uncompressedSize)
    {
        uint64_t got = 0;
        if (!ReadStored(m_CompressedStarts[blockIndex] + offsetInBlock, size, buffer, got))
            return false;
        done = static_cast<uint32_t>(got);
        return true;
    }

    int32_t status = 0;
    ArchiveBlockCacheEntry* entry = LoadCacheEntry(blockIndex, offsetInBlock, status);
    // A positive status means that the block's bytes are incomplete, which gives a success with
    // done at 0; a negative one is a failure.
    if (entry == nullptr)
        return status >= 0;
    while (done < size)
    {
        uint64_t position = uint64_t(offsetInBlock) + done;
        uint64_t windowEnd = uint64_t(entry->windowStart) + entry->window.size();
        // Copies what the window holds, then lets it move on. A window from 65536 to 131072 gives
        // a read at 131000 its first 72 bytes, and the rest follows after the next step.
        if (entry->windowStart <= position && position < windowEnd)
        {
            uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(size - done, windowEnd - position));
            std::memcpy(buffer + done, entry->window.data() + (position - entry->windowStart), take);
            done += take;
            continue;
        }
        // The window of a block decoded whole covers all of it, so there is nothing further to
        // produce.
        if (!block.IsStreamed())
            break;
        int32_t step = StreamStep(*entry);
        if (step != 0)
        {
            // Step 1 means that no more bytes are available now; the status then stays as it is
            // and the bytes already copied are kept.
            if (step < 0)
                status = step;
            break;
        }
    }
    // Reached by every way out of the loop; without it the entry could not be used for another
    // block, and a streamed one would stay busy.
    ReleaseCacheEntry(*entry);
    return status >= 0;
}

namespace
{
// Every clearing of busy wakes the threads waiting to share the entry.
void ClearBusy(std::atomic<int32_t>& busy)
{
    // The value must change before the wake-up, or a woken thread would still read 1 and go back
    // to sleep.
    busy.store(0);
    busy.notify_all();
}
}

// The cache lock is held once on entry and on return; it is left only while
// waiting for a block that another thread decodes.
ArchiveBlockCacheEntry* ArchiveStorageReader::FindCacheEntry(uint32_t blockIndex, uint32_t offsetInBlock)
{
    // Returns an entry already counted for the caller, or null when the caller has to load the
    // block. Whole blocks are waited for and shared; a streamed entry is taken if it is free and
    // its window fits, and is otherwise passed over.
    bool streamed = m_BlocksInfo.blocks[blockIndex].IsStreamed();
    for (ArchiveBlockCacheEntry* entry : m_Cache)
    {
        if (entry->blockIndex != blockIndex)
            continue;
        if (!streamed)
        {
            // The user is counted before the lock is left, so that no loader
            // can take the entry for another block while we wait for it.
            entry->users.fetch_add(1);
            m_CacheLock.Unlock();
            // Woken the moment the decoding thread clears busy, instead of
            // polling: a poll interval far longer than a block's decode held
            // every sharer of a block back by the whole interval.
            while (entry->busy.load() != 0)
                entry->busy.wait(1);
            m_CacheLock.Lock();
            // A failed decode sets the entry to kNoBlock before busy is cleared, and a waiter
            // notices it here. Both ways return instead of going on with the loop, because m_Cache
            // may have changed while the lock was left.
            if (entry->blockIndex != blockIndex)
            {
                entry->users.fetch_sub(1);
                return nullptr;
            }
            entry->stamp = ++m_Stamp;
            return entry;
        }
        int32_t idle = 0;
        // A streamed entry that is in use is skipped, not waited for. A second reader of the same
        // block thus gets an entry with a stream of its own.
        if (!entry->busy.compare_exchange_strong(idle, 1))
            continue;
        // The decoder cannot go back, so an offset before the window is of no use. The end is
        // included for sequential reading: a window from 0 to 65536 serves offset 65536, which the
        // next step decodes.
        if (entry->windowStart <= offsetInBlock && offsetInBlock <= uint64_t(entry->windowStart) + entry->window.size())
        {
            entry->users.fetch_add(1);
            entry->stamp = ++m_Stamp;
            return entry;
        }
        ClearBusy(entry->busy);
    }
    return nullptr;
}

// Prepares an entry for a block, or empties it with kNoBlock. The caller must have claimed busy,
// since the window and the input are thrown away.
void ArchiveStorageReader::AssignCacheEntry(ArchiveBlockCacheEntry& entry, uint32_t blockIndex)
{
    const ArchiveBlock* block = blockIndex != kNoBlock ? &m_BlocksInfo.blocks[blockIndex] : nullptr;
    bool streamedCompressed =
        block != nullptr && block->IsStreamed() && block->GetCompressionType() != kCompressionNone;
    // A context fits only the decompressor type that made it. One of the same type is kept and
    // handed to CreateStreamContext again below.
    if (entry.streamContext != nullptr && (!streamedCompressed || block->GetCompressionType() != entry.contextType))
    {
        if (IDecompressor* old = GetDecompressor(entry.contextType))
            old->ReleaseStreamContext(entry.streamContext);
        entry.streamContext = nullptr;
        entry.contextType = -1;
    }
    entry.blockIndex = blockIndex;
    entry.windowStart = 0;
    entry.window.clear();
    entry.input.clear();
    entry.inputPosition = 0;
    entry.compressedRead = 0;
    if (streamedCompressed)
    {
        IDecompressor* decompressor = GetDecompressor(block->GetCompressionType());
        if (decompressor != nullptr && decompressor->CreateStreamContext(&entry.streamContext))
        {
            entry.contextType = block->GetCompressionType();
            // A hostile dictionary size may cost no more than the block, nor
            // more than its compressed bytes can expand to: those the block
            // claims, and of them those the open file holds (a block may
            // claim more than a short file has).
            if (decompressor->GetCompressionType() == kCompressionLzma)
            {
                // A copy whose compressed size is cut to what the file holds, so the block's own
                // record stays as it is. A block that claims 1000 bytes from 5000 on in a file of
                // 5400 counts as 400.
                ArchiveBlock held = *block;
                const uint64_t start = m_DataStart + m_CompressedStarts[blockIndex];
                uint64_t fileSize = 0;
                {
                    // The file lock is taken inside the cache lock here, so no code may ask for
                    // the cache lock while it holds the file lock.
                    ScopedMutexLock lock(m_FileLock);
                    if (m_OpenCount > 0)
                        fileSize = m_Accessor.Size();
                }
                // A size of 0, also left when the file is not open, says nothing about the block,
                // and its claimed size is used unchanged.
                if (fileSize > 0)
                {
                    const uint64_t present = fileSize > start ? fileSize - start : 0;
                    if (present < held.compressedSize)
                        held.compressedSize = static_cast<uint32_t>(present);
                }
                LzmaDecompressor::SetStreamDictionaryLimit(entry.streamContext, LzmaDecodedSizeBound(held));
            }
        }
    }
    entry.stamp = ++m_Stamp;
}

ArchiveBlockCacheEntry* ArchiveStorageReader::LoadCacheEntry(uint32_t blockIndex, uint32_t offsetInBlock,
                                                             int32_t& status)
{
    // If the block is not cached, the least recently used idle entry is claimed for it, or a new
    // one is made. The decoding itself happens after the cache lock is left.
    ArchiveBlockCacheEntry* chosen = nullptr;
    {
        // Looking for an entry and claiming one for the block happen under
        // one hold of the lock: two threads that miss the same block at once
        // must not both decode it.
        ScopedMutexLock lock(m_CacheLock);
        if (ArchiveBlockCacheEntry* found = FindCacheEntry(blockIndex, offsetInBlock))
            return found;
        for (ArchiveBlockCacheEntry* entry : m_Cache)
        {
            if (entry->users.load() != 0)
                continue;
            int32_t idle = 0;
            if (!entry->busy.compare_exchange_strong(idle, 1))
                continue;
            if (entry->users.load() != 0)
            {
                ClearBusy(entry->busy);
                continue;
            }
            // Keeps just the best candidate claimed: with stamps 7, 3 and 5 the first is claimed,
            // gives way to the second, and the third is let go at once. Claims not released here
            // would leave entries unusable.
            if (chosen == nullptr || entry->stamp < chosen->stamp)
            {
                if (chosen != nullptr)
                    ClearBusy(chosen->busy);
                chosen = entry;
            }
            else
                ClearBusy(entry->busy);
        }
        // All entries are in use, so the cache grows instead of waiting. The new entry starts with
        // busy set and needs no claim.
        if (chosen == nullptr)
        {
            void* memory = MemoryAllocate(sizeof(ArchiveBlockCacheEntry), 16, kMemFile, kAllocateOptionNone, __FILE__,
                                          __LINE__);
            chosen = new (memory) ArchiveBlockCacheEntry();
            m_Cache.push_back(chosen);
        }
        AssignCacheEntry(*chosen, blockIndex);
        // Set while the cache lock is still held, so a thread that finds the block next adds
        // itself to this count and waits for the decode.
        chosen->users.store(1);
    }

    const ArchiveBlock& block = m_BlocksInfo.blocks[blockIndex];
    // Runs without the cache lock, so that other blocks can be looked up and decoded meanwhile;
    // busy keeps this entry to the current thread.
    status = block.IsStreamed() ? StreamStep(*chosen) : DecodeWholeBlock(*chosen);
    // A streamed block may start with a partly filled window, which is still readable, so missing
    // input is accepted. A block decoded whole is usable only when it is complete.
    bool ok = block.IsStreamed() ? status >= 0 : status == 0;
    if (ok)
    {
        // Lets the waiting readers in. A streamed entry stays busy, because reading it moves its
        // window.
        if (!block.IsStreamed())
            ClearBusy(chosen->busy);
        return chosen;
    }
    {
        ScopedMutexLock lock(m_CacheLock);
        // The order matters to waiting threads: the entry loses its block before busy is cleared,
        // so they find the mismatch. The count is lowered by one and not set to 0, because those
        // threads have counted themselves as well.
        AssignCacheEntry(*chosen, kNoBlock);
        chosen->users.fetch_sub(1);
        ClearBusy(chosen->busy);
    }
    return nullptr;
}

void ArchiveStorageReader::ReleaseCacheEntry(ArchiveBlockCacheEntry& entry)
{
    // Looked up before the count drops: a whole block's entry may be given to another block as
    // soon as nobody uses it.
    bool streamed = entry.blockIndex != kNoBlock && m_BlocksInfo.blocks[entry.blockIndex].IsStreamed();
    entry.users.fetch_sub(1);
    if (streamed)
        ClearBusy(entry.busy);
}

// Must run while no reader holds an entry, as it destroys them regardless of users and busy.
// ReleaseFile calls it once the last user of the file has left.
void ArchiveStorageReader::FreeCacheEntries()
{
    ScopedMutexLock lock(m_CacheLock);
    for (ArchiveBlockCacheEntry* entry : m_Cache)
    {
        if (entry->streamContext != nullptr)
        {
            // The context goes back to the decompressor type that created it, before the entry
            // that points to it is gone.
            if (IDecompressor* decompressor = GetDecompressor(entry->contextType))
                decompressor->ReleaseStreamContext(entry->streamContext);
        }
        entry->~ArchiveBlockCacheEntry();
        MemoryFree(entry, kMemFile);
    }
    m_Cache.clear_dealloc();
}

// Returns 0 with all bytes in out, 1 when the file does not hold them all yet, -1 when memory runs
// out and -2 when the read fails.
int32_t ArchiveStorageReader::ReadStoredGrowing(uint64_t position, uint32_t size, dynamic_array<uint8_t>& out)
{
    out.clear();
    // An archive that is still arriving (a stream being converted is read as
    // it is fed) holds only part of the block until its last byte comes: the
    // file's size says so without copying what is there again from the
    // block's start with every attempt (quadratic in the block's size when
    // the bytes come a few at a time).
    if (size != 0 && !StoredBytesPresent(position, size))
        return 1;
    uint32_t done = 0;
    while (done < size)
    {
        const uint32_t piece = std::min(kWholeBlockReadPiece, size - done);
        // The buffer follows the data: 2.5 MiB are read with sizes of 1, 2 and 2.5 MiB, so a block
        // that claims more than arrives costs at most one piece too much.
        out.resize_uninitialized(done + piece, done + piece == size);
        if (out.size() != done + piece)
            return -1;
        uint64_t got = 0;
        if (!ReadStored(position + done, piece, out.data() + done, got))
            return -2;
        done += static_cast<uint32_t>(got);
        if (got != piece)
        {
            // Cut back to the bytes that came, so that the tail left uninitialized is not taken
            // for data.
            out.resize_uninitialized(done);
            return 1;
        }
    }
    return 0;
}

int32_t ArchiveStorageReader::DecodeWholeBlock(ArchiveBlockCacheEntry& entry)
{
    const ArchiveBlock& block = m_BlocksInfo.blocks[entry.blockIndex];
    IDecompressor* decompressor = GetDecompressor(block.GetCompressionType());
    if (decompressor == nullptr)
        return -1;
    entry.windowStart = 0;
    uint64_t storedStart = m_CompressedStarts[entry.blockIndex];
    if (block.compressedSize == block.uncompressedSize)
    {
        const int32_t status = ReadStoredGrowing(storedStart, block.compressedSize, entry.window);
        if (status != 0)
            entry.window.clear();
        return status;
    }
    // The compressed bytes first: the window is sized only once they are all
    // there, and its size was checked against what they can expand to.
    const int32_t status = ReadStoredGrowing(storedStart, block.compressedSize, entry.input);
    if (status != 0)
    {
        entry.input.clear();
        entry.window.clear();
        return status;
    }
    // Sized once for the whole block, because the decoder writes it in one call and does not let
    // it grow.
    entry.window.resize_uninitialized(block.uncompressedSize, true);
    if (entry.window.size() != block.uncompressedSize)
    {
        entry.input.clear();
        return -1;
    }
    // Both sizes go in as limits and come back as the amounts used, hence the local copies.
    uint32_t sourceSize = block.compressedSize;
    uint32_t produced = block.uncompressedSize;
    bool ok = decompressor->Decompress(entry.input.data(), &sourceSize, entry.window.data(), &produced);
    // The input keeps its capacity for the entry's next block: no allocation
    // and free around every decode (at most the compressed size beside the
    // window that the entry keeps anyway).
    entry.input.clear();
    // Fewer bytes than the block claims would leave uninitialized memory at the window's end, so
    // this counts as a failure.
    if (!ok || produced != block.uncompressedSize)
        return -1;
    return 0;
}

// Replaces the window of a streamed block with the next one. Returns 0 when the window is full, 1
// when input is missing or the block has ended, and a negative value on failure. The entry must be
// busy for the calling thread.
int32_t ArchiveStorageReader::StreamStep(ArchiveBlockCacheEntry& entry)
{
    const ArchiveBlock& block = m_BlocksInfo.blocks[entry.blockIndex];
    IDecompressor* decompressor = GetDecompressor(block.GetCompressionType());
    if (decompressor == nullptr || entry.streamContext == nullptr)
        return -1;
    // Moves on by what the window really held. If missing input left it with 1000 bytes, the next
    // window starts at 1000 and nothing is skipped.
    entry.windowStart += static_cast<uint32_t>(entry.window.size());
    // The last window is shorter: a block of 150000 bytes has windows at 0, 65536 and 131072, the
    // last of 18928 bytes.
    uint32_t length = std::min(kStreamWindowSize, block.uncompressedSize - entry.windowStart);
    entry.window.resize_uninitialized(length);
    // A length of 0 means that the block was decoded to its end earlier; the other test catches a
    // failed allocation.
    if (length == 0 || entry.window.size() != length)
    {
        entry.window.clear();
        return 1;
    }
    bool windowEndsBlock = entry.windowStart + length == block.uncompressedSize;
    uint64_t storedStart = m_CompressedStarts[entry.blockIndex];
    uint32_t fill = 0;
    int32_t result = 0;
    while (fill < length)
    {
        // New input is fetched only after the old has been used up, since it overwrites the buffer
        // from the start.
        if (entry.inputPosition == entry.input.size() && entry.compressedRead < block.compressedSize)
        {
            uint32_t chunk = std::min(kStreamInputSize, block.compressedSize - entry.compressedRead);
            entry.input.resize_uninitialized(chunk);
            uint64_t got = 0;
            if (entry.input.size() != chunk || !ReadStored(storedStart + entry.compressedRead, chunk, entry.input.data(), got))
            {
                entry.input.clear();
                result = -2;
                break;
            }
            // The file may hold less than was asked for. Just the bytes that came are counted, so
            // the next fetch goes on exactly behind them.
            entry.input.resize_uninitialized(static_cast<size_t>(got));
            entry.inputPosition = 0;
            entry.compressedRead += static_cast<uint32_t>(got);
        }
        uint32_t available = static_cast<uint32_t>(entry.input.size()) - entry.inputPosition;
        bool allInput = entry.compressedRead == block.compressedSize;
        // With all input fetched the decoder is still called with none available, as it may have
        // output left to deliver.
        if (available == 0 && !allInput)
        {
            result = 1;
            break;
        }
        // In: the input available and the room left in the window. Out: what the decoder used and
        // wrote.
        uint32_t consumed = available;
        uint32_t produced = length - fill;
        // The decoder may insist on the stream's end only when the last stored byte is in the
        // input and this window reaches the end of the block; before that, stopping anywhere is
        // normal.
        int32_t mode = (allInput && windowEndsBlock) ? kDecompressFinishEnd : kDecompressFinishAny;
        if (!decompressor->DecompressStream(entry.streamContext, entry.input.data() + entry.inputPosition, &consumed,
                                            entry.window.data() + fill, &produced, mode))
        {
            result = -1;
            break;
        }
        // Without progress the same call would repeat for ever, so this is treated like missing
        // input.
        if (consumed == 0 && produced == 0)
        {
            result = 1;
            break;
        }
        entry.inputPosition += consumed;
        fill += produced;
    }
    // The window shrinks to its decoded bytes on every way out, because ReadBlock trusts its size.
    entry.window.resize_uninitialized(fill);
    return result;
}

// Looks for the directory of an older compressed archive at the start of its decoded stream. Each
// Read offers its bytes until the directory has been parsed or has turned out invalid; several
// threads may do so, hence the second check of the flags under the lock.
void ArchiveStorageReader::OfferToDirectoryDiscovery(uint64_t offset, const void* bytes, uint64_t size)
{
    ScopedMutexLock lock(m_DiscoveryLock);
    if (m_DirectoryRead || m_DirectoryDiscoveryFailed || m_BlocksInfo.blocks.empty())
        return;
    uint64_t streamLimit = m_BlocksInfo.blocks[0].uncompressedSize;
    int32_t result = kShortRead;
    if (offset == 0 && m_DirectoryCollector == nullptr)
    {
        // The first offer from offset 0 is parsed in the caller's buffer, so a directory that fits
        // in one read is not copied.
        ReadOnlyMemoryFile memory(bytes, size);
        MemoryFileByteSource source(memory.File());
        result = ParseOlderDirectory(source, 0, streamLimit);
        if (result == kShortRead)
        {
            void* memoryFile = MemoryAllocate(sizeof(MemoryFile), 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__);
            // Made only after a parse that ran short. The same bytes are then stored in it by the
            // next step, where the collected size is still 0.
            m_DirectoryCollector = new (memoryFile) MemoryFile(kMemFile, nullptr, kFilePermissionReadWrite);
        }
    }
    if (result == kShortRead && m_DirectoryCollector != nullptr)
    {
        // Reads arrive from the start upwards; only bytes that extend what is
        // collected are taken, so no gap is ever parsed as directory bytes.
        uint64_t collected = m_DirectoryCollector->Size();
        if (offset > collected || offset + size <= collected)
            return;
        // Drops the part that is already there: with 1000 bytes collected, an offer of 500 bytes
        // at 800 skips 200 and adds 300.
        uint64_t skip = collected - offset;
        uint64_t written = 0;
        m_DirectoryCollector->WriteAt(collected, size - skip, static_cast<const uint8_t*>(bytes) + skip, written);
        MemoryFileByteSource source(*m_DirectoryCollector);
        // Parses from the beginning each time; an unfinished attempt leaves no state behind to go
        // on from.
        result = ParseOlderDirectory(source, 0, streamLimit);
        // The whole stream is collected and the records still run past it, so no further bytes can
        // complete them.
        if (result == kShortRead && m_DirectoryCollector->Size() >= streamLimit)
            result = kInvalid;
    }
    if (result == kShortRead)
        return;
    // The outcome is settled either way, so the collected copy is no longer needed.
    if (m_DirectoryCollector != nullptr)
    {
        m_DirectoryCollector->~MemoryFile();
        MemoryFree(m_DirectoryCollector, kMemFile);
        m_DirectoryCollector = nullptr;
    }
    // Set after ParseOlderDirectory has filled m_Nodes, so the flag does not announce nodes that
    // are not there yet.
    if (result == 0)
        m_DirectoryRead = true;
    else
    {
        // Ends the search for good, which also keeps the error from being logged again with each
        // later read. Reading by offset goes on working without the nodes.
        m_DirectoryDiscoveryFailed = true;
        LogArchiveError("Unable to read header from archive file: %s", m_Entry);
    }
}
