#include "Runtime/Files/ArchiveStorageConverter.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/ArchiveStorageReader.h"
#include "Runtime/Files/ArchiveStorageWriter.h"
#include "Runtime/Files/Compression.h"
#include "Runtime/Files/IFileAdapter.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/RingBufferMemoryFileData.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// Nothing is looked at before this many bytes: the shortest signature, its NUL
// and the first u32 of any kind.
const uint64_t kMinHeaderBytes = 13;
// The longest signature of a known kind and its NUL.
const uint64_t kConverterMaxSignatureBytes = 16;
const uint32_t kPendingBlockLimit =
    static_cast<uint32_t>(ArchiveStorageConverter::kMaxPendingInputSize / RingBufferMemoryFileData::kBlockSize);
// The blocks a threaded converter holds before it knows how many the header
// and blocks info need: 2 MiB.
const uint32_t kInitialPendingBlockLimit = 64;

void LogConverterError(const core::string& message)
{
    LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
}

template <class T, class... Args>
T* NewFileObject(Args&&... args)
{
    void* memory = MemoryAllocate(sizeof(T), 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) T(static_cast<Args&&>(args)...) : nullptr;
}

template <class T>
void DeleteFileObject(T*& object)
{
    if (object == nullptr)
        return;
    object->~T();
    MemoryFree(object, kMemFile);
    object = nullptr;
}

// Big-endian fields of the stream's first bytes. Every read is checked
// against the bytes present when the cursor was made, so that a read never
// waits for bytes that may not come.
class StreamHeaderCursor
{
public:
    explicit StreamHeaderCursor(MemoryFile& file) : m_File(file), m_Position(0), m_Size(file.Size()) {}

    uint64_t Position() const { return m_Position; }
    uint64_t Remaining() const { return m_Size - m_Position; }

    bool Bytes(void* out, uint64_t size)
    {
        if (size > Remaining())
            return false;
        uint64_t got = 0;
        if (size != 0 && (!m_File.ReadAt(m_Position, size, out, got) || got != size))
            return false;
        m_Position += size;
        return true;
    }
    bool Seek(uint64_t position)
    {
        if (position > m_Size)
            return false;
        m_Position = position;
        return true;
    }
    bool Skip(uint64_t size)
    {
        if (size > Remaining())
            return false;
        m_Position += size;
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
        uint32_t high = 0, low = 0;
        if (!U32(high) || !U32(low))
            return false;
        value = (uint64_t(high) << 32) | low;
        return true;
    }
    // Skips a NUL-terminated string and gives its length; false when the
    // bytes present end first. Only the lengths of the version texts matter.
    bool String(uint64_t& length)
    {
        char chunk[4096];
        uint64_t start = m_Position;
        for (;;)
        {
            uint64_t want = std::min<uint64_t>(sizeof(chunk), Remaining());
            if (want == 0)
                return false;
            uint64_t got = 0;
            if (!m_File.ReadAt(m_Position, want, chunk, got) || got == 0)
                return false;
            const void* nul = std::memchr(chunk, 0, got);
            if (nul != nullptr)
            {
                m_Position += uint64_t(static_cast<const char*>(nul) - chunk) + 1;
                length = m_Position - start - 1;
                return true;
            }
            m_Position += got;
        }
    }
    // The signature: at most kConverterMaxSignatureBytes bytes with its NUL.
    bool Signature(core::string& out)
    {
        char text[kConverterMaxSignatureBytes];
        uint64_t want = std::min<uint64_t>(sizeof(text), Remaining());
        uint64_t got = 0;
        if (want == 0 || !m_File.ReadAt(m_Position, want, text, got))
            return false;
        const void* nul = std::memchr(text, 0, got);
        if (nul == nullptr)
            return false;
        uint64_t length = uint64_t(static_cast<const char*>(nul) - text);
        out.assign(text, length);
        m_Position += length + 1;
        return true;
    }

private:
    MemoryFile& m_File;
    uint64_t m_Position;
    uint64_t m_Size;
};

const int32_t kNeedMore = 1;
const int32_t kFailed = -1;
}

ArchiveStorageConverter::ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool threaded)
    : m_Listener(listener), m_Input(nullptr), m_BytesFed(0), m_ConsumedPosition(0), m_InputFile(nullptr),
      m_Reader(nullptr), m_BytesNeeded(0), m_PendingBlockLimit(0), m_LastParseSize(0), m_LastPrepareSize(UINT64_MAX), m_Processed(0), m_Total(0),
      m_ReaderReady(false), m_DirectoryReported(false), m_CopyOutput(nullptr), m_Writer(nullptr), m_CopyChosen(false),
      m_OutputChosen(false), m_Buffer(kMemFile), m_BlockSize(0), m_NextBlock(0), m_NextBlockUncompressedStart(0),
      m_NextBlockStoredStart(0), m_Threaded(threaded), m_WorkerStarted(false),
      m_Failed(false), m_StopRequested(false)
{
    m_Input = NewSharedObject<RingBufferMemoryFileData>(kMemFile);
    // Until the output is chosen the ring grows as far as the header and
    // blocks info need, up to the pending-input cap.
    m_Input->SetUnbounded(false);
    // With a worker the feeder waits while the ring is full, and the worker
    // widens it as far as the header asks; without one every byte must fit
    // at once.
    m_PendingBlockLimit = threaded ? kInitialPendingBlockLimit : kPendingBlockLimit;
    m_Input->SetBlockLimit(m_PendingBlockLimit);
    // Without a worker nobody else fills or drains the ring: a wait would
    // never end.
    m_Input->SetWaitsEnabled(threaded);
    m_InputFile = NewFileObject<MemoryFile>(kMemFile, m_Input, kFilePermissionRead);
    // The input file holds the ring from here on.
    m_Input->Release();
    m_Worker.SetName("ArchiveConvert");
}

ArchiveStorageConverter::~ArchiveStorageConverter()
{
    m_Input->SetWaitsEnabled(false);
    m_StopRequested.store(true, std::memory_order_release);
    if (m_WorkerStarted)
        m_Worker.WaitForExit(true);
    DestroyOutputs();
    if (m_Reader != nullptr)
    {
        m_Reader->ReleaseFile();
        m_Reader->Release();
        m_Reader = nullptr;
    }
    DeleteFileObject(m_InputFile);
}

void ArchiveStorageConverter::DestroyOutputs()
{
    if (m_CopyOutput != nullptr)
        m_CopyOutput->Close();
    DeleteFileObject(m_CopyOutput);
    DeleteFileObject(m_Writer);
}

void ArchiveStorageConverter::SetPendingBlockLimit(uint64_t count)
{
    m_PendingBlockLimit = static_cast<uint32_t>(std::min<uint64_t>(count, kPendingBlockLimit));
    m_Input->SetBlockLimit(m_PendingBlockLimit);
}

void ArchiveStorageConverter::MarkFailed()
{
    m_Failed.store(true, std::memory_order_release);
    // A feeder waiting for room must go on and learn of the failure: hand
    // every block back and make later writes take only what fits.
    m_Input->ReleaseUpTo(UINT64_MAX);
    m_Input->SetWaitsEnabled(false);
}

int32_t ArchiveStorageConverter::Feed(const void* bytes, size_t size)
{
    if (m_Failed.load(std::memory_order_acquire))
        return kFailed;
    if (size != 0 && bytes == nullptr)
    {
        LogConverterError("Archive stream conversion was fed no bytes");
        return kFailed;
    }
    // The worker runs before the first byte goes in: the ring is bounded
    // while the header is pending and only the worker widens it, so a first
    // piece larger than its room would wait for a worker not yet started.
    if (m_Threaded && !m_WorkerStarted)
    {
        if (!m_Worker.Run(&ArchiveStorageConverter::RunWorker, this))
        {
            MarkFailed();
            return kFailed;
        }
        m_WorkerStarted = true;
    }
    uint64_t taken = size != 0 ? m_Input->Write(0, size, bytes) : 0;
    m_BytesFed += taken;
    if (taken < size)
    {
        if (!m_Failed.load(std::memory_order_acquire))
        {
            if (!m_OutputChosen.load(std::memory_order_acquire))
                LogConverterError(Format("Archive stream conversion failed: more than %llu bytes arrived before "
                                         "the header and blocks info were complete",
                                         static_cast<unsigned long long>(kMaxPendingInputSize)));
            else
                LogConverterError("Archive stream conversion failed: the input buffer took no more bytes");
            MarkFailed();
        }
        return kFailed;
    }
    if (!m_Threaded)
    {
        int32_t result = Process();
        if (result == kFailed)
            MarkFailed();
        return result;
    }
    if (m_Failed.load(std::memory_order_acquire))
        return kFailed;
    return 0;
}

void* ArchiveStorageConverter::RunWorker(void* self)
{
    static_cast<ArchiveStorageConverter*>(self)->WorkerLoop();
    return nullptr;
}

void ArchiveStorageConverter::WorkerLoop()
{
    while (!m_StopRequested.load(std::memory_order_acquire))
    {
        uint64_t known = m_Input->Size();
        int32_t result = Process();
        if (result == kFailed)
        {
            MarkFailed();
            return;
        }
        if (result == 0)
            return;
        // The ring is full while the header still wants bytes: the feeder
        // waits for room. Give it more, up to the cap; at the cap the room
        // would never come.
        if (!m_OutputChosen.load(std::memory_order_acquire) &&
            known >= uint64_t(m_PendingBlockLimit - 1) * RingBufferMemoryFileData::kBlockSize)
        {
            if (m_PendingBlockLimit >= kPendingBlockLimit)
            {
                LogConverterError(Format("Archive stream conversion failed: more than %llu bytes arrived before the "
                                         "header and blocks info were complete",
                                         static_cast<unsigned long long>(kMaxPendingInputSize)));
                MarkFailed();
                return;
            }
            SetPendingBlockLimit(std::min<uint64_t>(uint64_t(m_PendingBlockLimit) * 2, kPendingBlockLimit));
            continue;
        }
        // No progress: sleep until the feeder commits more, or stop when
        // nothing more can come (Finish then reports the incomplete stream).
        if (m_Input->IsInputEnded() && m_Input->Size() == known)
            return;
        m_Input->WaitForMoreData(known);
    }
}

int32_t ArchiveStorageConverter::Process()
{
    if (m_Failed.load(std::memory_order_acquire))
        return kFailed;
    if (!m_ReaderReady.load(std::memory_order_acquire))
    {
        int32_t result = PrepareReader();
        if (result != 0)
            return result;
        if (m_Listener != nullptr && !m_Listener->OnHeaderKnown(*this, *m_Reader))
            return kFailed;
    }
    if (!m_DirectoryReported && m_Reader->IsDirectoryRead())
    {
        m_DirectoryReported = true;
        if (m_Listener != nullptr && !m_Listener->OnDirectoryKnown(*this, *m_Reader))
            return kFailed;
    }
    if (m_CopyOutput != nullptr)
        return ProcessCopy();
    if (m_Writer != nullptr)
        return ProcessWriter();
    LogConverterError("Archive stream conversion failed: no output was chosen for the archive");
    return kFailed;
}

int32_t ArchiveStorageConverter::ProcessCopy()
{
    m_Buffer.resize_uninitialized(kCopyBufferSize, true);
    if (m_Buffer.size() != kCopyBufferSize)
        return kFailed;
    uint64_t total = m_Total.load(std::memory_order_relaxed);
    uint64_t processed = m_Processed.load(std::memory_order_relaxed);
    while (processed < total)
    {
        uint64_t want = std::min<uint64_t>(total - processed, kCopyBufferSize);
        uint64_t got = 0;
        if (!m_InputFile->ReadAt(processed, want, m_Buffer.data(), got))
            return kFailed;
        if (got == 0)
            return kNeedMore;
        uint64_t written = 0;
        if (!m_CopyOutput->Write(got, m_Buffer.data(), written) || written != got)
        {
            LogConverterError(Format("Failed to write archive file during conversion: '%s'",
                                     m_CopyOutput->GetEntry().m_Path));
            return kFailed;
        }
        processed += got;
        m_Processed.store(processed, std::memory_order_relaxed);
        m_ConsumedPosition = processed;
        ReleaseInputUpTo(m_ConsumedPosition);
    }
    return 0;
}

int32_t ArchiveStorageConverter::ProcessWriter()
{
    m_Buffer.resize_uninitialized(m_BlockSize, true);
    if (m_Buffer.size() != m_BlockSize)
        return kFailed;
    uint64_t total = m_Total.load(std::memory_order_relaxed);
    uint64_t processed = m_Processed.load(std::memory_order_relaxed);
    while (processed < total)
    {
        uint64_t want = std::min<uint64_t>(total - processed, m_BlockSize);
        uint64_t got = 0;
        if (!m_Reader->Read(processed, want, m_Buffer.data(), got))
        {
            LogConverterError("Archive stream conversion failed: the source archive's data cannot be read");
            return kFailed;
        }
        if (got == 0)
            return kNeedMore;
        if (!m_Writer->AddData(m_Buffer.data(), got))
            return kFailed;
        processed += got;
        m_Processed.store(processed, std::memory_order_relaxed);
        m_ConsumedPosition = SafeConsumedPosition(processed);
        ReleaseInputUpTo(m_ConsumedPosition);
    }
    return 0;
}

uint64_t ArchiveStorageConverter::SafeConsumedPosition(uint64_t processed)
{
    const dynamic_array<ArchiveBlock>& blocks = m_Reader->GetBlocks();
    while (m_NextBlock < blocks.size() &&
           processed >= m_NextBlockUncompressedStart + blocks[m_NextBlock].uncompressedSize)
    {
        m_NextBlockUncompressedStart += blocks[m_NextBlock].uncompressedSize;
        m_NextBlockStoredStart += blocks[m_NextBlock].compressedSize;
        ++m_NextBlock;
    }
    uint64_t position = m_InputFile->Position();
    // A block that is not streamed is decoded from its whole stored bytes: a
    // read that found it incomplete left the file inside it, and the next
    // attempt starts again at the block's first byte, which must still be
    // held. A streamed block's decoder keeps what it read and goes on from
    // the file position.
    if (m_NextBlock < blocks.size() && !blocks[m_NextBlock].IsStreamed())
        position = std::min(position, m_Reader->GetDataStart() + m_NextBlockStoredStart);
    return position;
}

void ArchiveStorageConverter::ReleaseInputUpTo(uint64_t position)
{
    m_Input->ReleaseUpTo(position);
}

int32_t ArchiveStorageConverter::ParseStreamHeader()
{
    if (m_InputFile->Size() < kMinHeaderBytes)
        return kNeedMore;
    m_InputFile->Seek(0, kFileOriginBegin);
    StreamHeaderCursor cursor(*m_InputFile);

    core::string signature(kMemTempAlloc);
    if (!cursor.Signature(signature))
    {
        if (cursor.Remaining() < kConverterMaxSignatureBytes)
            return kNeedMore;
        LogConverterError("Unable to read header from archive stream: it is no \"DorodFS\", \"DorodWeb\" or "
                          "\"DorodRaw\" archive");
        return kFailed;
    }
    bool older = signature == "DorodWeb" || signature == "DorodRaw";
    if (signature == "DorodWeb")
    {
        // Version 6 of "DorodWeb" is a "DorodFS" header under the old name;
        // the reader reads it as one, so its size must be measured as one.
        uint64_t versionPosition = cursor.Position();
        uint32_t version = 0;
        if (!cursor.U32(version))
            return kNeedMore;
        if (version == 6)
        {
            older = false;
            signature = "DorodFS";
        }
        cursor.Seek(versionPosition);
    }

    if (older)
    {
        uint32_t version = 0, ignored = 0, headerSize = 0;
        uint64_t textLength = 0;
        if (!cursor.U32(version) || !cursor.String(textLength) || !cursor.String(textLength))
            return kNeedMore;
        if (version >= 4 && !cursor.Skip(20))
            return kNeedMore;
        if (!cursor.U32(ignored) || !cursor.U32(headerSize))
            return kNeedMore;
        // A header size that does not even cover the fields read so far is
        // left for the reader to reject; waiting for 0 bytes would never end.
        m_BytesNeeded = std::max<uint64_t>(headerSize, cursor.Position());
        return 0;
    }

    if (signature != "DorodFS")
    {
        LogConverterError("Unable to read header from archive stream: it is no \"DorodFS\", \"DorodWeb\" or "
                          "\"DorodRaw\" archive");
        return kFailed;
    }
    uint32_t version = 0, compressedInfoSize = 0, uncompressedInfoSize = 0, flags = 0;
    uint64_t totalSize = 0;
    uint64_t engineVersionLength = 0, revisionLength = 0;
    if (!cursor.U32(version) || !cursor.String(engineVersionLength) || !cursor.String(revisionLength) ||
        !cursor.U64(totalSize) ||
        !cursor.U32(compressedInfoSize) || !cursor.U32(uncompressedInfoSize) || !cursor.U32(flags))
        return kNeedMore;
    uint64_t headerSize = (flags & kArchiveOldWebPluginCompatibility) != 0
                              ? 36 + engineVersionLength + revisionLength
                              : signature.size() + engineVersionLength + revisionLength + 27;
    uint64_t infoOffset = headerSize;
    if ((flags & kArchiveBlocksInfoAtTheEnd) != 0)
    {
        // Blocks info that cannot lie at the end cannot be read at all: hand
        // the header to the reader now, which rejects it with its message,
        // instead of waiting for bytes that would never help.
        if (totalSize < uint64_t(compressedInfoSize) + headerSize)
        {
            m_BytesNeeded = std::max(headerSize, cursor.Position());
            return 0;
        }
        infoOffset = totalSize - compressedInfoSize;
    }
    m_BytesNeeded = infoOffset + compressedInfoSize;
    return 0;
}

int32_t ArchiveStorageConverter::PrepareReader()
{
    if (m_BytesNeeded == 0)
    {
        // A header whose strings run on would be scanned again from its start
        // with every new block: wait until the input has doubled, so that the
        // scans together stay linear in the input.
        uint64_t size = m_InputFile->Size();
        if (size < 2 * m_LastParseSize)
            return kNeedMore;
        int32_t result = ParseStreamHeader();
        if (result == kNeedMore)
            m_LastParseSize = size;
        if (result != 0)
            return result;
        if (m_BytesNeeded == 0)
            return kNeedMore;
        if (m_BytesNeeded > uint64_t(kPendingBlockLimit - 1) * RingBufferMemoryFileData::kBlockSize)
        {
            LogConverterError(Format("Archive stream conversion failed: the header and blocks info take %llu bytes, "
                                     "more than the %llu bytes the converter holds",
                                     static_cast<unsigned long long>(m_BytesNeeded),
                                     static_cast<unsigned long long>(kMaxPendingInputSize)));
            return kFailed;
        }
        // Room for everything the reader needs at once, and the block being
        // filled.
        if (m_Threaded)
            SetPendingBlockLimit(std::max<uint64_t>(m_PendingBlockLimit,
                                                    m_BytesNeeded / RingBufferMemoryFileData::kBlockSize + 2));
    }
    uint64_t available = m_InputFile->Size();
    if (available < m_BytesNeeded)
        return kNeedMore;
    // A reader that found its records short once finds them short again
    // until more bytes arrive.
    if (available == m_LastPrepareSize)
        return kNeedMore;

    m_InputFile->Seek(0, kFileOriginBegin);
    ArchiveStorageReader* reader = NewSharedObject<ArchiveStorageReader>(kMemFile);
    if (reader == nullptr)
        return kFailed;
    int32_t result = reader->Initialize(MakeIFileEntry(kMemFile, m_InputFile, false), 0, true);
    if (result != 0)
    {
        reader->Release();
        m_LastPrepareSize = available;
        return result;
    }
    m_Reader = reader;
    m_ConsumedPosition = m_InputFile->Position();
    m_Processed.store(0, std::memory_order_relaxed);
    m_NextBlock = 0;
    m_NextBlockUncompressedStart = 0;
    m_NextBlockStoredStart = 0;
    m_Total.store(reader->GetUncompressedSize(), std::memory_order_relaxed);
    m_ReaderReady.store(true, std::memory_order_release);
    return 0;
}

bool ArchiveStorageConverter::StartOutput(const core::string& path, uint32_t compression, uint32_t blockSize)
{
    if (m_CopyOutput != nullptr || m_Writer != nullptr || m_Reader == nullptr)
        return false;

    const dynamic_array<ArchiveBlock>& blocks = m_Reader->GetBlocks();
    bool recompress = false;
    uint64_t largestWholeBlock = 0;
    for (const ArchiveBlock& block : blocks)
    {
        uint32_t type = static_cast<uint32_t>(block.GetCompressionType());
        bool accepted = type == compression || (compression == kCompressionLz4 && type == kCompressionLz4HC);
        if ((block.IsStreamed() && type != kCompressionNone) || !accepted)
            recompress = true;
        if (!block.IsStreamed())
            largestWholeBlock = std::max<uint64_t>(largestWholeBlock, block.compressedSize);
    }

    const uint64_t ringBlock = RingBufferMemoryFileData::kBlockSize;
    if (recompress)
    {
        if (blockSize == 0)
        {
            LogConverterError(Format("Unable to convert archive stream to '%s': the block size is 0", path.c_str()));
            return false;
        }
        // The reader decodes a block that is not streamed from its whole
        // stored bytes; a bounded ring that cannot hold them would stop both
        // threads for good.
        if (m_Threaded && largestWholeBlock + 2 * ringBlock > kMaxPendingInputSize)
        {
            LogConverterError(Format("Unable to convert archive stream to '%s': a block of %llu bytes is too large",
                                     path.c_str(), static_cast<unsigned long long>(largestWholeBlock)));
            return false;
        }
        m_Writer = NewFileObject<ArchiveStorageWriter>();
        if (m_Writer == nullptr || !m_Writer->Open(path, false) ||
            !m_Writer->BeginBlock(compression == kCompressionNone, static_cast<int32_t>(compression), 1,
                                  compression == kCompressionNone ? 0xffffffffu : blockSize))
        {
            DeleteFileObject(m_Writer);
            return false;
        }
        m_BlockSize = blockSize;
        if (m_Threaded)
        {
            uint64_t held = std::max<uint64_t>(blockSize, uint64_t(m_Reader->GetSuggestedBufferSize()) * 3);
            held = std::max(held, largestWholeBlock + ringBlock);
            uint64_t limit = held * 2 / ringBlock + 2;
            m_Input->SetBlockLimit(static_cast<uint32_t>(std::min<uint64_t>(limit, kPendingBlockLimit)));
        }
    }
    else
    {
        m_CopyOutput = NewFileObject<FileAccessor>();
        FileEntryData entry(path.c_str());
        if (m_CopyOutput == nullptr || !m_CopyOutput->Open(entry, kFilePermissionWrite))
        {
            DeleteFileObject(m_CopyOutput);
            LogConverterError(Format("Unable to open archive file for writing: '%s'", path.c_str()));
            return false;
        }
        m_CopyChosen = true;
        m_Total.store(ComputeSourceArchiveSize(), std::memory_order_relaxed);
        // The copy holds one piece being read, the blocks it spans and the
        // block being filled.
        if (m_Threaded)
            m_Input->SetBlockLimit(static_cast<uint32_t>(uint64_t(kCopyBufferSize) * 2 / ringBlock + 2));
    }
    m_OutputChosen.store(true, std::memory_order_release);
    return true;
}

bool ArchiveStorageConverter::Finish(uint32_t* crc)
{
    m_Input->EndInput();
    m_Input->SetWaitsEnabled(false);
    m_StopRequested.store(true, std::memory_order_release);
    if (m_WorkerStarted)
    {
        m_Worker.WaitForExit(true);
        m_WorkerStarted = false;
    }
    if (Process() != 0)
        return false;

    if (m_CopyOutput != nullptr)
    {
        bool closed = m_CopyOutput->Close();
        DeleteFileObject(m_CopyOutput);
        if (!closed)
        {
            LogConverterError("Failed to close archive file after conversion");
            return false;
        }
        if (crc != nullptr)
            *crc = 0;
        return true;
    }

    if (!m_Reader->IsDirectoryRead())
    {
        LogConverterError("Unable to finish archive conversion: the stream's directory was never read");
        return false;
    }
    for (const ArchiveNode& node : m_Reader->GetNodes())
        m_Writer->AddNode(node.path, node.flags, node.offset, node.size);
    return m_Writer->Finish(crc);
}

void ArchiveStorageConverter::SetWorkerPriority(int32_t priority)
{
    m_Worker.SetPriority(priority);
}

const dynamic_array<ArchiveNode>* ArchiveStorageConverter::GetNodes() const
{
    if (!m_ReaderReady.load(std::memory_order_acquire) || !m_Reader->IsDirectoryRead())
        return nullptr;
    return &m_Reader->GetNodes();
}

uint64_t ArchiveStorageConverter::ComputeSourceArchiveSize() const
{
    const ArchiveHeader& header = m_Reader->GetHeader();
    if (header.totalSize != 0)
        return header.totalSize;
    // Older archives below version 2 carry no total: the archive ends with
    // its one block, which starts at the data start (plus the 8 bytes that a
    // "DorodWeb" stream skips).
    uint64_t size = m_Reader->GetDataStart();
    for (const ArchiveBlock& block : m_Reader->GetBlocks())
        size += block.compressedSize;
    if (m_Reader->IsSkippingLzmaSizeField())
        size += 8;
    return size;
}

uint64_t ArchiveStorageConverter::GetSourceArchiveSize() const
{
    return m_ReaderReady.load(std::memory_order_acquire) ? ComputeSourceArchiveSize() : 0;
}

uint64_t ArchiveStorageConverter::GetExpectedOutputSize() const
{
    if (!m_ReaderReady.load(std::memory_order_acquire))
        return 0;
    const ArchiveHeader& header = m_Reader->GetHeader();
    uint64_t headerSize = (header.flags & kArchiveOldWebPluginCompatibility) != 0
                              ? 36 + header.engineVersion.size() + header.revision.size()
                              : header.signature.size() + header.engineVersion.size() + header.revision.size() + 27;
    uint64_t size = m_Total.load(std::memory_order_relaxed) + headerSize + 4;
    for (const ArchiveNode& node : m_Reader->GetNodes())
        size += node.path.size() + 21;
    return size + 20 + 10 * uint64_t(m_Reader->GetBlocks().size());
}

float ArchiveStorageConverter::GetProgress() const
{
    if (!m_ReaderReady.load(std::memory_order_acquire))
        return 0.0f;
    uint64_t total = m_Total.load(std::memory_order_relaxed);
    if (total == 0)
        return 0.0f;
    return float(m_Processed.load(std::memory_order_relaxed)) / float(total);
}

uint32_t ArchiveStorageConverter::GetInputBlockCount() const
{
    return m_Input->GetAllocatedBlockCount();
}
