/*
 * Builds an archive file out of data blocks and a directory of named byte ranges in the
 * uncompressed stream. The caller runs Open, BeginBlock, AddData and AddNode, then Finish;
 * WriteArchive does so for a list of files. AddData hands bytes to WriteChunk, which records one
 * block per chunk, or to WriteStream, which records one for the whole streamed block. Both append
 * to m_Output and keep the totals that Finish checks against. When the info goes right after the
 * header, data waits in a temporary file, since the info's size is known only after the last
 * block; otherwise it goes straight behind a reserved header.
 */
#include "Runtime/Files/ArchiveStorageWriter.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/Compression.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/SingleBlockMemoryFileData.h"
#include "Runtime/Utilities/Crc32.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// Output window of one stream compression call.
const uint32_t kStreamOutputSize = 131072;
// Piece size of the copy from the temporary file behind the blocks info.
const uint32_t kCopyBufferSize = 32768;
// Fixed bytes of the blocks info and directory: the 16-byte hash, the block
// count and the node count.
const uint64_t kInfoFixedSize = 4 + 20;
// u32 uncompressed size, u32 compressed size and u16 flags; must match what
// WriteBlocksInfoAndDirectory writes per block.
const uint64_t kWriterBlockRecordSize = 10;
// u64 offset, u64 size, u32 flags and the path's NUL.
const uint64_t kNodeRecordFixedSize = 21;

// The logged file and line are those of this helper, so the message itself has to tell which step
// failed.
void LogWriterError(const char* message)
{
    LogString(message, __FILE__, __LINE__, kLogModeError);
}

// The format must hold exactly one %s, which receives the path.
void LogWriterError(const char* format, const core::string& path)
{
    LogWriterError(Format(format, path.c_str()).c_str());
}

// Ranges [a, a + aSize) and [b, b + bSize) share a byte; an empty range
// counts as overlapping only when it lies strictly inside the other one, so
// that empty nodes may sit at the boundaries of their neighbours.
bool RangesOverlap(uint64_t a, uint64_t aSize, uint64_t b, uint64_t bSize)
{
    // The sums below must not wrap; AddNode checks each range before it gets here. [0, 10) and
    // [10, 15) do not overlap, an empty range at 10 is fine beside both, and an empty range at 12
    // collides with the second.
    if (aSize == 0 && bSize == 0)
        return false;
    if (aSize == 0)
        return b < a && a < b + bSize;
    if (bSize == 0)
        return a < b && b < a + aSize;
    return a < b + bSize && b < a + aSize;
}

void PutU16(uint8_t* out, uint16_t value)
{
    out[0] = static_cast<uint8_t>(value >> 8);
    out[1] = static_cast<uint8_t>(value);
}

// The highest byte goes first: 0x01020304 is shifted by 24, 16, 8 and 0 and becomes 01 02 03 04.
void PutU32(uint8_t* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

void PutU64(uint8_t* out, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<uint8_t>(value >> (56 - 8 * i));
}

// Big-endian fields written one after another into a file; the first failed
// or short write sticks.
class BigEndianWriter
{
public:
    explicit BigEndianWriter(IFile& file) : m_File(file), m_Ok(true) {}

    // After a failure nothing more is written, so callers can emit a whole record and test Ok()
    // once at the end. Zero bytes count as success without touching the file.
    void Bytes(const void* data, uint64_t size)
    {
        uint64_t written = 0;
        if (m_Ok && size > 0)
            m_Ok = m_File.Write(size, data, written) && written == size;
    }
    void U16(uint16_t value)
    {
        uint8_t bytes[2];
        PutU16(bytes, value);
        Bytes(bytes, sizeof(bytes));
    }
    void U32(uint32_t value)
    {
        uint8_t bytes[4];
        PutU32(bytes, value);
        Bytes(bytes, sizeof(bytes));
    }
    void U64(uint64_t value)
    {
        uint8_t bytes[8];
        PutU64(bytes, value);
        Bytes(bytes, sizeof(bytes));
    }
    // The extra byte is the NUL that ends the string in the archive; the size calculations count
    // it too.
    void String(const core::string& text) { Bytes(text.c_str(), text.size() + 1); }
    bool Ok() const { return m_Ok; }

private:
    IFile& m_File;
    bool m_Ok;
};

// A buffer from the memory manager under "TempAlloc", freed when it leaves.
class TempBuffer
{
public:
    // A request for 0 bytes is raised to 1, so the allocator is never asked for an empty block.
    explicit TempBuffer(uint64_t size)
        : m_Bytes(static_cast<uint8_t*>(
              MemoryAllocate(size > 0 ? size : 1, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__)))
    {
    }
    // The label must be the one used for the allocation. Copying is deleted because two owners
    // would free the same memory twice.
    ~TempBuffer() { MemoryFree(m_Bytes, kMemTempAlloc); }
    TempBuffer(const TempBuffer&) = delete;
    TempBuffer& operator=(const TempBuffer&) = delete;
    uint8_t* Get() const { return m_Bytes; }

private:
    uint8_t* m_Bytes;
};
}

// m_BlockBegun starts false, so AddData refuses data until BeginBlock has run. The streamed block
// limit is the largest u32, since a block record stores its sizes in that width.
ArchiveStorageWriter::ArchiveStorageWriter()
    : m_Path(kMemFile), m_TemporaryPath(kMemFile), m_Nodes(kMemFile), m_UncompressedTotal(0), m_StoredTotal(0),
      m_Crc(0), m_CompressionOption(5), m_BlockSize(0), m_StreamedBlockLimit(0xFFFFFFFFu), m_Compressor(nullptr),
      m_StreamContext(nullptr), m_InputBuffer(kMemFile), m_OutputBuffer(kMemFile), m_CurrentBlock{0, 0, 0}, m_BlockBegun(false)
{
}

// Only releases resources: a block still open is not flushed and no header is written unless
// Finish ran before.
ArchiveStorageWriter::~ArchiveStorageWriter()
{
    ReleaseCompressor(true);
    m_Output.Close();
}

// The context goes back to the compressor that made it, so it must be released before that
// compressor is destroyed. With destroy false the compressor stays for the next block and only the
// context is dropped.
void ArchiveStorageWriter::ReleaseCompressor(bool destroy)
{
    if (m_Compressor != nullptr && m_StreamContext != nullptr)
        m_Compressor->ReleaseStreamContext(m_StreamContext);
    m_StreamContext = nullptr;
    if (destroy)
    {
        DestroyCompressor(m_Compressor);
        m_Compressor = nullptr;
    }
}

// Resets all per-archive state, so one writer can produce several archives in turn. A compressor
// left from the last archive is kept here; BeginBlock decides whether it still fits.
bool ArchiveStorageWriter::Open(const core::string& path, bool infoAfterHeader)
{
    m_Path = path;
    m_TemporaryPath = path;
    m_TemporaryPath.append(".tmp");
    m_NodeNames.clear();
    m_BlocksInfo.blocks.clear();
    m_Nodes.clear();
    m_UncompressedTotal = 0;
    m_StoredTotal = 0;
    std::memset(m_BlocksInfo.hash, 0, sizeof(m_BlocksInfo.hash));
    // A block of an earlier archive must not spill into this one.
    m_InputBuffer.clear();
    m_CurrentBlock = ArchiveBlock{0, 0, 0};
    m_BlockBegun = false;
    // This flag selects the layout for the rest of the run: which file receives the data, whether
    // a checksum is kept, and whether Finish has to copy a temporary file.
    m_Header.flags = infoAfterHeader ? 0u : static_cast<uint32_t>(kArchiveBlocksInfoAtTheEnd);
    m_Crc = infoAfterHeader ? CRC32Begin() : 0u;

    const core::string& target = infoAfterHeader ? m_TemporaryPath : m_Path;
    FileEntryData entry(target.c_str());
    if (!m_Output.Open(entry, kFilePermissionWrite))
    {
        LogWriterError("Unable to open archive file for writing: '%s'", target);
        return false;
    }
    if (!infoAfterHeader && !ReserveHeader())
        return false;
    return true;
}

// Sizes the file to exactly the header and moves to its end, so the next write lands right behind
// the room that WriteHeader fills last.
bool ArchiveStorageWriter::ReserveHeader()
{
    if (!m_Output.Truncate(GetArchiveHeaderSize(m_Header)) || !m_Output.Seek(0, kFileOriginEnd))
    {
        LogWriterError("Unable to reserve header in the archive file: '%s'", m_Path);
        return false;
    }
    return true;
}

// Closes the block in progress, then prepares the compressor for the new one. blockSize matters
// only for chunked blocks, where it is the uncompressed size of each chunk but the last.
bool ArchiveStorageWriter::BeginBlock(bool streamed, int32_t compression, int32_t option, uint32_t blockSize)
{
    // Must come before any change below: the pending bytes still need the old compressor, option
    // and flags.
    if (m_BlockBegun && !EndBlock())
        return false;
    m_BlockBegun = false;

    // A stream context belongs to one block: the next streamed block gets a
    // fresh one, and a compressor of another type is not kept.
    if (m_Compressor != nullptr)
    {
        const bool typeDiffers = m_Compressor->GetCompressionType() != compression;
        // Consecutive chunked blocks of one type share the compressor. Going from a streamed to a
        // chunked block of the same type drops just the context.
        if (typeDiffers || streamed || m_StreamContext != nullptr)
            ReleaseCompressor(typeDiffers);
    }

    if (!streamed && blockSize == 0)
    {
        // Chunks of no bytes would never fill, and AddData would not end.
        LogWriterError("Block size must not be 0 for the archive '%s'!", m_Path);
        return false;
    }
    m_BlockSize = blockSize;
    m_CompressionOption = option;

    // Without compression m_Compressor stays null, which WriteChunk and WriteStream take as the
    // sign to store the bytes as they are.
    if (compression != kCompressionNone && m_Compressor == nullptr)
    {
        m_Compressor = CreateCompressor(compression, kMemFile);
        if (m_Compressor == nullptr)
            return false;
    }
    if (streamed && m_Compressor != nullptr && m_StreamContext == nullptr &&
        !m_Compressor->CreateStreamContext(&m_StreamContext, option))
    {
        m_StreamContext = nullptr;
        LogWriterError(Format("Compression format (%d) cannot write a streamed block to the archive '%s'!",
                              compression, m_Path.c_str())
                           .c_str());
        return false;
    }

    m_CurrentBlock.uncompressedSize = 0;
    m_CurrentBlock.compressedSize = 0;
    m_CurrentBlock.flags = static_cast<uint16_t>((compression & kArchiveBlockCompressionTypeMask) |
                                                 (streamed ? kArchiveBlockStreamed : 0));
    m_BlockBegun = true;
    return true;
}

// Chunked data is cut at m_BlockSize regardless of call boundaries. With a block size of 100, a
// first call of 250 bytes writes two chunks straight from the caller and buffers 50; a second call
// of 70 fills the buffer with 50, writes it, and buffers the last 20.
bool ArchiveStorageWriter::AddData(const void* bytes, uint64_t size)
{
    if (!m_BlockBegun)
    {
        LogWriterError("BeginBlock must be called before adding any data to the archive '%s'!", m_Path);
        return false;
    }
    if (size == 0)
        return true;
    if (bytes == nullptr)
    {
        LogWriterError("No bytes given to add to the archive '%s'!", m_Path);
        return false;
    }
    const uint8_t* from = static_cast<const uint8_t*>(bytes);

    if (m_CurrentBlock.IsStreamed())
    {
        if (!m_InputBuffer.empty())
        {
            LogWriterError("Compression buffer must not be used for the streamed block!");
            return false;
        }
        // The block's sizes are u32: refuse what would wrap them rather than
        // write an archive whose blocks info lies about its data.
        const uint64_t room = m_StreamedBlockLimit - std::min<uint64_t>(m_CurrentBlock.uncompressedSize,
                                                                         m_StreamedBlockLimit);
        // With the default limit of 4294967295 and 4294967000 bytes already in the block, room is
        // 295, so 296 more are refused. Passing this test also makes the narrowing to u32 below
        // lossless.
        if (size > room)
        {
            LogWriterError(Format("A streamed block of the archive '%s' cannot hold more than %u bytes!",
                                  m_Path.c_str(), m_StreamedBlockLimit)
                               .c_str());
            return false;
        }
        return WriteStream(from, static_cast<uint32_t>(size), false);
    }

    while (size > 0)
    {
        // A filled buffer is written and cleared in the pass that filled it, so the next pass
        // finds space above 0 and the loop advances.
        const uint64_t space = m_BlockSize - m_InputBuffer.size();
        const uint64_t piece = std::min(size, space);
        if (m_InputBuffer.empty() && piece == m_BlockSize)
        {
            // A whole chunk at once: compress it straight from the caller.
            if (!WriteChunk(from, m_BlockSize))
                return false;
        }
        else
        {
            const size_t filled = m_InputBuffer.size();
            m_InputBuffer.resize_uninitialized(filled + piece);
            std::memcpy(m_InputBuffer.data() + filled, from, piece);
            if (m_InputBuffer.size() == m_BlockSize && !WriteChunk(m_InputBuffer.data(), m_BlockSize))
                return false;
        }
        from += piece;
        size -= piece;
    }
    return true;
}

bool ArchiveStorageWriter::WriteOutput(const void* data, uint64_t size)
{
    uint64_t written = 0;
    return m_Output.Write(size, data, written) && written == size;
}

// Writes one chunk and adds its block record. The record and totals change only after the write
// succeeded, so they describe bytes that reached the file.
bool ArchiveStorageWriter::WriteChunk(const uint8_t* data, uint32_t size)
{
    if (size == 0)
        return true;
    // The checksum covers the uncompressed bytes, so it does not depend on the compression chosen.
    if (InfoAfterHeader())
        m_Crc = CRC32Update(m_Crc, data, size);

    const uint8_t* stored = data;
    uint32_t storedSize = size;
    int32_t typeUsed = kCompressionNone;
    if (m_Compressor != nullptr)
    {
        // The output gets no more room than the input has, as a larger result would be discarded
        // anyway. A 1000-byte chunk that shrinks to 400 is recorded as {1000, 400, type}; one that
        // stays at 1000 is written raw as {1000, 1000, 0}.
        m_OutputBuffer.resize_uninitialized(size);
        uint32_t compressedSize = size;
        // A chunk that does not shrink is kept stored, with type 0.
        if (m_Compressor->Compress(data, size, m_OutputBuffer.data(), &compressedSize, m_CompressionOption) &&
            compressedSize < size)
        {
            stored = m_OutputBuffer.data();
            storedSize = compressedSize;
            typeUsed = m_CurrentBlock.GetCompressionType();
        }
    }
    if (!WriteOutput(stored, storedSize))
    {
        LogWriterError("Failed to write compressed chunk to the archive '%s'!", m_Path);
        return false;
    }
    // data may point into this buffer, so it can be cleared only once the write is done.
    m_InputBuffer.clear();
    m_UncompressedTotal += size;
    m_StoredTotal += storedSize;
    m_BlocksInfo.blocks.push_back(
        ArchiveBlock{size, storedSize, static_cast<uint16_t>(typeUsed & kArchiveBlockCompressionTypeMask)});
    return true;
}

// Feeds one call's bytes through the stream and sums them into m_CurrentBlock. No block record is
// made until the final call, which EndBlock issues with no input to drain what the compressor
// still holds.
bool ArchiveStorageWriter::WriteStream(const uint8_t* data, uint32_t size, bool final)
{
    if (size == 0 && !final)
        return true;
    if (InfoAfterHeader())
        m_Crc = CRC32Update(m_Crc, data, size);

    uint32_t consumedTotal = 0;
    uint64_t storedThisCall = 0;
    for (;;)
    {
        const uint32_t remaining = size - consumedTotal;
        // Only the final call drains the compressor once its input is gone.
        if (remaining == 0 && !final && consumedTotal > 0)
            break;
        const uint8_t* chunk = nullptr;
        uint32_t chunkSize = 0;
        if (m_Compressor != nullptr)
        {
            m_OutputBuffer.resize_uninitialized(kStreamOutputSize);
            // Both counts go in as limits and come back as the amounts used, which are checked
            // against those limits before they are trusted for pointer arithmetic.
            uint32_t consumed = remaining;
            uint32_t produced = kStreamOutputSize;
            if (!m_Compressor->CompressStream(m_StreamContext, remaining > 0 ? data + consumedTotal : nullptr,
                                              &consumed, m_OutputBuffer.data(), &produced, final && remaining == 0) ||
                consumed > remaining || produced > kStreamOutputSize)
            {
                LogWriterError("Failed to compress stream when creating archive '%s'!", m_Path);
                return false;
            }
            consumedTotal += consumed;
            // Taking input without giving output is normal, as a compressor may hold data back.
            // When it neither takes nor gives anything, there is nothing left to drain and the
            // loop ends.
            if (produced == 0)
            {
                if (consumed == 0)
                    break;
                continue;
            }
            chunk = m_OutputBuffer.data();
            chunkSize = produced;
        }
        else
        {
            if (remaining == 0)
                break;
            chunk = data + consumedTotal;
            chunkSize = remaining;
            consumedTotal = size;
        }
        // The sum is made in 64 bits, so it cannot wrap before the comparison, and the cast to u32
        // after the loop loses nothing. This is separate from the check in AddData because
        // compressed output can outgrow its input.
        if (m_CurrentBlock.compressedSize + storedThisCall + chunkSize > m_StreamedBlockLimit)
        {
            LogWriterError(Format("A streamed block of the archive '%s' cannot hold more than %u bytes!",
                                  m_Path.c_str(), m_StreamedBlockLimit)
                               .c_str());
            return false;
        }
        if (!WriteOutput(chunk, chunkSize))
        {
            LogWriterError("Failed to write compressed stream to the archive '%s'!", m_Path);
            return false;
        }
        storedThisCall += chunkSize;
    }

    m_InputBuffer.clear();
    m_UncompressedTotal += size;
    m_StoredTotal += storedThisCall;
    m_CurrentBlock.uncompressedSize += size;
    m_CurrentBlock.compressedSize += static_cast<uint32_t>(storedThisCall);
    // The whole streamed block becomes a single record, and the sizes are zeroed so that they are
    // not counted again.
    if (final && m_CurrentBlock.uncompressedSize > 0)
    {
        m_BlocksInfo.blocks.push_back(m_CurrentBlock);
        m_CurrentBlock.uncompressedSize = 0;
        m_CurrentBlock.compressedSize = 0;
    }
    return true;
}

// Flushes the last, shorter chunk or drains the stream. An empty chunk buffer adds no record.
// m_BlockBegun is left alone; BeginBlock and Finish clear it after success.
bool ArchiveStorageWriter::EndBlock()
{
    if (m_CurrentBlock.IsStreamed())
        return WriteStream(nullptr, 0, true);
    return WriteChunk(m_InputBuffer.data(), static_cast<uint32_t>(m_InputBuffer.size()));
}

// offset and size refer to the uncompressed stream, not to positions in the file. The range may be
// registered before its data is added, because only Finish compares it with the total.
bool ArchiveStorageWriter::AddNode(const core::string& path, uint32_t flags, uint64_t offset, uint64_t size)
{
    // The mapped value is the index the node takes in m_Nodes when it is appended below.
    const std::pair<NodeNameMap::iterator, bool> inserted =
        m_NodeNames.insert(std::make_pair(path, static_cast<uint32_t>(m_Nodes.size())));
    if (!inserted.second)
    {
        LogWriterError(Format("Node '%s' already exists in the archive", path.c_str()).c_str());
        return false;
    }
    // Has to precede the overlap scan, which computes offset + size without a check of its own.
    if (size > UINT64_MAX - offset)
    {
        LogWriterError(
            Format("Node '%s' has a range past the end of any archive in '%s'", path.c_str(), m_Path.c_str()).c_str());
        return false;
    }
    // Every earlier node is compared, so the cost of adding nodes grows with the square of their
    // number.
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        const ArchiveNode& other = m_Nodes[i];
        if (RangesOverlap(offset, size, other.offset, other.size))
        {
            LogWriterError(Format("Node '%s' overlaps with existing node '%s' in the archive", path.c_str(),
                                  other.path.c_str())
                               .c_str());
            return false;
        }
    }
    ArchiveNode node;
    node.offset = offset;
    node.size = size;
    node.flags = flags;
    node.path = path;
    m_Nodes.push_back(node);
    return true;
}

// Serializes block records and nodes in memory, writes them at the current file position, then
// fills in the header fields that depend on their size. All blocks must be finished by now.
bool ArchiveStorageWriter::WriteBlocksInfoAndDirectory()
{
    // The size is computed up front because the buffer cannot grow. One block and one node named
    // "a/b" take 24 + 10 + 3 + 21 = 58 bytes.
    uint64_t infoSize = kInfoFixedSize + kWriterBlockRecordSize * m_BlocksInfo.blocks.size();
    for (size_t i = 0; i < m_Nodes.size(); ++i)
        infoSize += m_Nodes[i].path.size() + kNodeRecordFixedSize;
    // Both info sizes in the header are u32.
    if (infoSize > UINT32_MAX)
        return false;

    TempBuffer buffer(infoSize);
    SingleBlockMemoryFileData* data =
        NewSharedObject<SingleBlockMemoryFileData>(kMemFile, buffer.Get(), infoSize, false);
    if (data == nullptr)
        return false;
    bool ok = false;
    {
        MemoryFile file(kMemFile, data, kFilePermissionReadWrite);
        // The memory file goes on using the data object, so this gives up only the reference held
        // here.
        data->Release();
        // Starts from length 0, so that the size afterwards shows how much was really written.
        file.SetLength(0);
        BigEndianWriter out(file);
        out.Bytes(m_BlocksInfo.hash, sizeof(m_BlocksInfo.hash));
        out.U32(static_cast<uint32_t>(m_BlocksInfo.blocks.size()));
        for (size_t i = 0; i < m_BlocksInfo.blocks.size(); ++i)
        {
            const ArchiveBlock& block = m_BlocksInfo.blocks[i];
            out.U32(block.uncompressedSize);
            out.U32(block.compressedSize);
            out.U16(block.flags);
        }
        out.U32(static_cast<uint32_t>(m_Nodes.size()));
        for (size_t i = 0; i < m_Nodes.size(); ++i)
        {
            const ArchiveNode& node = m_Nodes[i];
            out.U64(node.offset);
            out.U64(node.size);
            out.U32(node.flags);
            out.String(node.path);
        }
        // Proves that the computed size and the fields written agree; a field added to one but not
        // the other fails here.
        ok = out.Ok() && file.Size() == infoSize;
    }
    if (!ok || !WriteOutput(buffer.Get(), infoSize))
        return false;

    // The blocks info is written uncompressed, with the directory inside it.
    m_Header.flags = (m_Header.flags & ~0x7Fu) | kArchiveBlocksAndDirectoryInfoCombined;
    m_Header.compressedInfoSize = static_cast<uint32_t>(infoSize);
    m_Header.uncompressedInfoSize = static_cast<uint32_t>(infoSize);
    m_Header.totalSize = GetArchiveHeaderSize(m_Header) + infoSize + m_StoredTotal;
    return true;
}

// Appends the temporary file's stored bytes, already compressed, to the final archive and removes
// the file.
bool ArchiveStorageWriter::CopyTemporaryData()
{
    FileAccessor temporary;
    FileEntryData entry(m_TemporaryPath.c_str());
    if (!temporary.Open(entry, kFilePermissionRead))
    {
        LogWriterError("Unable to open temporary archive file for reading: '%s'", m_TemporaryPath);
        return false;
    }
    TempBuffer buffer(kCopyBufferSize);
    uint64_t copied = 0;
    // End of file, a read error and a write error all leave the loop the same way; the byte count
    // after it tells success from failure. For 70000 bytes the reads give 32768, 32768, 4464 and
    // then 0.
    for (;;)
    {
        uint64_t got = 0;
        if (!temporary.Read(kCopyBufferSize, buffer.Get(), got) || got == 0 || !WriteOutput(buffer.Get(), got))
            break;
        copied += got;
    }
    if (copied != m_StoredTotal)
    {
        LogWriterError("Copying data failed when creating archive file: '%s'", m_Path);
        return false;
    }
    // Closed first, as some platforms refuse to delete an open file. The result of the deletion
    // does not affect the archive.
    temporary.Close();
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->Delete(m_TemporaryPath.c_str(), false);
    return true;
}

// Written last, once the sizes and flags are final. The size check matters because the header
// overwrites reserved room: a longer one would run into the bytes behind it.
bool ArchiveStorageWriter::WriteHeader()
{
    // The header's size is fixed by its strings, so it fits the reserved room.
    const uint64_t headerSize = GetArchiveHeaderSize(m_Header);
    TempBuffer buffer(headerSize);
    SingleBlockMemoryFileData* data =
        NewSharedObject<SingleBlockMemoryFileData>(kMemFile, buffer.Get(), headerSize, false);
    if (data == nullptr)
        return false;
    bool ok = false;
    {
        MemoryFile file(kMemFile, data, kFilePermissionReadWrite);
        data->Release();
        file.SetLength(0);
        BigEndianWriter out(file);
        out.String(m_Header.signature);
        out.U32(m_Header.formatVersion);
        out.String(m_Header.engineVersion);
        out.String(m_Header.revision);
        out.U64(m_Header.totalSize);
        out.U32(m_Header.compressedInfoSize);
        out.U32(m_Header.uncompressedInfoSize);
        out.U32(m_Header.flags);
        ok = out.Ok() && file.Size() == headerSize;
    }
    return ok && WriteOutput(buffer.Get(), headerSize);
}

// Completes the archive in a fixed order: flush the last block, check the nodes, write the info,
// copy temporary data if there is any, and go back for the header.
bool ArchiveStorageWriter::Finish(uint32_t* crc)
{
    if (m_BlockBegun)
    {
        if (!EndBlock())
        {
            LogWriterError("Unable to process final block of to archive file: '%s'", m_Path);
            return false;
        }
        m_BlockBegun = false;
    }

    // The reader refuses nodes beyond the stream: such an archive would be
    // written only to be rejected.
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        const ArchiveNode& node = m_Nodes[i];
        // Subtracting instead of adding avoids overflow, and the first test keeps the subtraction
        // from going below 0. With 100 bytes of data, a node at 90 of size 20 fails because 20 >
        // 10.
        if (node.offset > m_UncompressedTotal || node.size > m_UncompressedTotal - node.offset)
        {
            LogWriterError(Format("Node '%s' lies beyond the %llu bytes of data in the archive '%s'",
                                  node.path.c_str(), static_cast<unsigned long long>(m_UncompressedTotal),
                                  m_Path.c_str())
                               .c_str());
            return false;
        }
    }

    const bool infoAfterHeader = InfoAfterHeader();
    if (infoAfterHeader)
    {
        // m_Output now moves from the temporary file to the final one. The temporary file has to
        // be closed before CopyTemporaryData opens it for reading.
        if (!m_Output.Close())
        {
            LogWriterError("Failed to close temporary archive file: '%s'", m_Path);
            return false;
        }
        FileEntryData entry(m_Path.c_str());
        if (!m_Output.Open(entry, kFilePermissionWrite))
        {
            LogWriterError("Unable to open final archive file for writing: %s", m_Path);
            return false;
        }
        if (!ReserveHeader())
            return false;
        m_Crc = CRC32End(m_Crc);
    }

    // The file position decides the layout: right behind the reserved header when the data is
    // still to be copied, or behind the data when that was written directly.
    if (!WriteBlocksInfoAndDirectory())
    {
        LogWriterError("Unable to write directory to archive file: '%s'", m_Path);
        return false;
    }
    if (infoAfterHeader && !CopyTemporaryData())
        return false;

    if (!m_Output.Seek(0, kFileOriginBegin))
    {
        LogWriterError("Unable to seek archive file: '%s'", m_Path);
        return false;
    }
    if (!WriteHeader())
    {
        LogWriterError("Unable to write header to archive file: '%s'", m_Path);
        return false;
    }

    // Compares the real file size with the sum of header, info and stored data, which catches a
    // part that was lost or written twice.
    const uint64_t expected = m_StoredTotal + GetArchiveHeaderSize(m_Header) + m_Header.compressedInfoSize;
    const uint64_t actual = m_Output.Size();
    if (actual != expected)
    {
        LogWriterError(Format("Mismatching archive size: '%s'. Expected %llu, got %llu", m_Path.c_str(),
                              static_cast<unsigned long long>(expected), static_cast<unsigned long long>(actual))
                           .c_str());
        return false;
    }
    if (!m_Output.Close())
    {
        LogWriterError("Failed to close archive file: '%s'", m_Path);
        return false;
    }
    // Set only on success. It is 0 when the info sits at the end, since no checksum is kept for
    // that layout.
    if (crc != nullptr)
        *crc = m_Crc;
    return true;
}

// Puts all files into one BeginBlock run, so a chunk can hold the end of one file and the start of
// the next. Files of 10 and 20 bytes become nodes at offsets 0 and 10.
bool WriteArchive(const core::string& path, const dynamic_array<ArchiveWriterEntry>& files,
                  const ArchiveWriterOptions& options, uint32_t* crc)
{
    ArchiveStorageWriter writer;
    if (!writer.Open(path, options.infoAfterHeader) ||
        !writer.BeginBlock(options.streamed, options.compression, options.option, options.blockSize))
        return false;
    uint64_t offset = 0;
    for (size_t i = 0; i < files.size(); ++i)
    {
        const ArchiveWriterEntry& file = files[i];
        // An empty file adds no data but still gets its node, at the offset where the next file
        // begins.
        if (!writer.AddData(file.bytes, file.size) || !writer.AddNode(file.path, file.flags, offset, file.size))
            return false;
        offset += file.size;
    }
    return writer.Finish(crc);
}
