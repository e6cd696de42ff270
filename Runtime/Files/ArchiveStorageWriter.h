// Writes a "DorodFS" archive: the caller opens a path, begins blocks and adds
// the uncompressed data stream, which the writer cuts into chunks (each
// compressed on its own) or writes as one stream per block; then it declares
// the nodes over that stream and finishes, which writes the blocks info, the
// directory and the header.
//
// Two placements: blocks info at the end, behind the data, written straight
// into the final file (header flag 0x80); or blocks info after the header, for
// which the data first goes to "<path>.tmp" and is copied behind the blocks
// info when the writer finishes.
//
// Every failure logs an error naming the archive and answers false; the
// writer keeps its state and nothing is rolled back, so a partial output (or
// temporary file) may remain for the owner to deal with.
#pragma once

#include "Runtime/Files/ArchiveStorageReader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/Internal/FileLabelAllocator.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstdint>
#include <functional>
#include <map>

class ICompressor;

class ArchiveStorageWriter
{
public:
    // A writer with an empty "DorodFS" header (format 6, "5.x.x",
    // "2017.2.3z3"). Its buffers and compressor live under label 55 (File).
    ArchiveStorageWriter();
    // Releases the stream context and the compressor and closes the output;
    // an unfinished archive is left as it is.
    ~ArchiveStorageWriter();
    ArchiveStorageWriter(const ArchiveStorageWriter&) = delete;
    ArchiveStorageWriter& operator=(const ArchiveStorageWriter&) = delete;

    // Starts a new archive at path, forgetting any earlier one. With
    // infoAfterHeader clear the file itself is opened and its header reserved;
    // with it set the data goes to path + ".tmp" first. False, with an error
    // naming the file, when it cannot be opened or reserved. Caller's thread.
    bool Open(const core::string& path, bool infoAfterHeader);

    // Ends the block in progress and starts a new one of the given
    // compression type (0 stored, 2 LZ4). A streamed block is one block
    // written as a compression stream; otherwise the data is cut into blocks
    // of blockSize uncompressed bytes (0 is refused with an error). False
    // when the previous block cannot be ended or the compressor (or its
    // stream) cannot be made; the factory or the writer logs why.
    bool BeginBlock(bool streamed, int32_t compression, int32_t option, uint32_t blockSize);

    // Appends size bytes of the uncompressed stream. Chunked blocks compress
    // a whole chunk straight from bytes when it arrives at once and copy the
    // rest; streamed blocks never copy. False, with an error, before any
    // BeginBlock, for null bytes with a size, for a streamed block that would
    // pass its u32 size, or when compressing or writing fails.
    bool AddData(const void* bytes, uint64_t size);

    // Declares a node over [offset, offset + size) of the uncompressed
    // stream. False, with an error, for a path already declared, for a range
    // that overlaps a declared node (an empty range overlaps only when it
    // lies strictly inside another) or whose end passes 2^64; a refused
    // path stays taken.
    bool AddNode(const core::string& path, uint32_t flags, uint64_t offset, uint64_t size);

    // Ends the last block and writes the blocks info, the directory and the
    // header, then closes the output. On success *crc (when given) takes the
    // CRC-32 of the uncompressed stream when the blocks info goes after the
    // header, else 0. False, with an error, when any step fails or a node
    // lies beyond the end of the data.
    bool Finish(uint32_t* crc);

    const ArchiveHeader& GetHeader() const { return m_Header; }
    const dynamic_array<ArchiveBlock>& GetBlocks() const { return m_BlocksInfo.blocks; }
    const dynamic_array<ArchiveNode>& GetNodes() const { return m_Nodes; }

    // The most uncompressed (and stored) bytes one streamed block may take:
    // its sizes are u32. Tests lower it to reach the limit without gigabytes.
    void SetStreamedBlockLimit(uint32_t limit) { m_StreamedBlockLimit = limit; }

private:
    bool EndBlock();
    bool WriteChunk(const uint8_t* data, uint32_t size);
    bool WriteStream(const uint8_t* data, uint32_t size, bool final);
    bool WriteOutput(const void* data, uint64_t size);
    bool ReserveHeader();
    bool WriteBlocksInfoAndDirectory();
    bool WriteHeader();
    bool CopyTemporaryData();
    void ReleaseCompressor(bool destroy);
    bool InfoAfterHeader() const { return (m_Header.flags & kArchiveBlocksInfoAtTheEnd) == 0; }

    typedef std::map<core::string, uint32_t, std::less<core::string>,
                     FileLabelAllocator<std::pair<const core::string, uint32_t>>>
        NodeNameMap;

    core::string m_Path;
    core::string m_TemporaryPath;
    FileAccessor m_Output;
    NodeNameMap m_NodeNames;
    ArchiveHeader m_Header;
    ArchiveBlocksInfo m_BlocksInfo;
    dynamic_array<ArchiveNode> m_Nodes;
    uint64_t m_UncompressedTotal;
    uint64_t m_StoredTotal;
    uint32_t m_Crc;
    int32_t m_CompressionOption;
    uint32_t m_BlockSize;
    uint32_t m_StreamedBlockLimit;
    ICompressor* m_Compressor;
    void* m_StreamContext;
    dynamic_array<uint8_t> m_InputBuffer;
    dynamic_array<uint8_t> m_OutputBuffer;
    ArchiveBlock m_CurrentBlock;
    bool m_BlockBegun;
};

// One file of WriteArchive: its path in the archive, node flags and bytes
// (which the caller keeps alive during the call).
struct ArchiveWriterEntry
{
    core::string path;
    uint32_t flags = 0;
    const void* bytes = nullptr;
    uint64_t size = 0;
};

struct ArchiveWriterOptions
{
    bool infoAfterHeader = false;
    bool streamed = false;
    int32_t compression = 2;
    int32_t option = 1;
    uint32_t blockSize = 131072;
};

// Writes files as one archive at path: their bytes end to end in one block
// run of the given options, one node per file. For tests and the data-file
// tools. False when the writer refuses any step (its error is logged);
// *crc as ArchiveStorageWriter::Finish. Caller's thread.
bool WriteArchive(const core::string& path, const dynamic_array<ArchiveWriterEntry>& files,
                  const ArchiveWriterOptions& options, uint32_t* crc = nullptr);
