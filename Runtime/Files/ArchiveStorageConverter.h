// Turns an archive that arrives as a stream of bytes (a bundle being
// downloaded) into an archive file while the bytes are still arriving. The
// feeding thread appends bytes; once the header and blocks info are complete
// an ArchiveStorageReader is built over the bytes received so far and the
// listener chooses the output (StartOutput). The data stream is then either
// copied byte for byte, when its blocks already have the wanted compression,
// or decoded and written again through an ArchiveStorageWriter.
//
// The work runs on a worker thread of the converter's own, or on the feeding
// thread when the converter is built without one. The bytes travel through a
// ring of memory blocks that keeps only what is not consumed yet; until the
// output is chosen it may hold at most kMaxPendingInputSize bytes, so that a
// stream whose header never completes cannot take all memory.
#pragma once

#include "Runtime/Files/ArchiveStorageReader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CoreString.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>
#include <cstdint>

class ArchiveStorageConverter;
class ArchiveStorageWriter;
class MemoryFile;
class RingBufferMemoryFileData;

// Implemented by the converter's owner; both calls come from the thread that
// runs the conversion (the worker when threaded).
class IArchiveStorageConverterListener
{
public:
    virtual ~IArchiveStorageConverterListener() {}
    // The reader exists and its header and blocks info are read; the listener
    // normally calls StartOutput from here. False stops the conversion.
    virtual bool OnHeaderKnown(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;
    // The reader's directory is read. False stops the conversion.
    virtual bool OnDirectoryKnown(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;
};

class ArchiveStorageConverter
{
public:
    // Bytes the ring may hold before the output is chosen: far more than the
    // header and blocks info of any real bundle.
    static constexpr uint64_t kMaxPendingInputSize = 128ull * 1024 * 1024;
    // The copy moves this many bytes at a time.
    static constexpr uint32_t kCopyBufferSize = 65536;

    // listener may be null. threaded: the conversion runs on a worker thread
    // started by the first Feed; else on the feeding thread. Everything is
    // allocated under the label "File". Owner's thread.
    ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool threaded);
    // Ends the ring's waits, stops the worker and frees everything. An output
    // left by a failure stays on disk. Owner's thread.
    ~ArchiveStorageConverter();
    ArchiveStorageConverter(const ArchiveStorageConverter&) = delete;
    ArchiveStorageConverter& operator=(const ArchiveStorageConverter&) = delete;

    // Appends size bytes of the stream. Without a worker it then runs Process
    // and returns its result (0 done, 1 more input needed, -1 failed). With a
    // worker: -1 once the worker has failed, else 0 (the first call starts
    // it); the call waits while the worker is behind. -1 also when the ring
    // takes fewer bytes than given, or when more than kMaxPendingInputSize
    // bytes arrive before the output is chosen (logged). Feeding thread.
    int32_t Feed(const void* bytes, size_t size);

    // One conversion step: 0 all output done, 1 more input needed, -1 failed
    // (invalid stream, listener refusal, read, write or compression failure).
    // Runs on the worker when threaded; the owner calls it only through Feed
    // and Finish.
    int32_t Process();

    // Chooses the output: copy the source byte for byte to path when its
    // blocks already have compression (2 also takes type 3) and none is both
    // compressed and streamed, else recompress to a "DorodFS" archive at path
    // with blocks of blockSize bytes (one stored stream for compression 0).
    // False when an output exists already, there is no reader yet, or the
    // output cannot be opened (logged). Called by the listener from
    // OnHeaderKnown.
    bool StartOutput(const core::string& path, uint32_t compression, uint32_t blockSize);

    // Ends the stream: stops the worker, runs the last step and closes the
    // output. False when the stream is incomplete, the conversion failed or
    // the output cannot be finished. crc (may be null) receives the writer's
    // CRC, 0 for a copy. Owner's thread, once, after the last Feed.
    bool Finish(uint32_t* crc);

    // Forwarded to the worker thread. Any time.
    void SetWorkerPriority(int32_t priority);

    // The reader's nodes once its directory is read, else null.
    const dynamic_array<ArchiveNode>* GetNodes() const;
    // The source archive's length in bytes once the reader is ready, else 0.
    uint64_t GetSourceArchiveSize() const;
    // The output's length when its data is written stored; 0 before the reader
    // is ready.
    uint64_t GetExpectedOutputSize() const;
    // Output handled so far, 0 to 1; 0 before the reader is ready.
    float GetProgress() const;

    bool IsReaderReady() const { return m_ReaderReady.load(std::memory_order_acquire); }
    // The output chosen: a copy (also after Finish closed it) or a writer.
    bool IsCopying() const { return m_CopyChosen; }
    bool IsRecompressing() const { return m_Writer != nullptr; }
    bool HasFailed() const { return m_Failed.load(std::memory_order_acquire); }
    ArchiveStorageReader* GetReader() const { return m_Reader; }
    // The ring's blocks, for measuring the memory a conversion holds.
    uint32_t GetInputBlockCount() const;

private:
    static void* RunWorker(void* self);
    void WorkerLoop();
    void MarkFailed();
    void SetPendingBlockLimit(uint64_t count);
    int32_t PrepareReader();
    int32_t ParseStreamHeader();
    int32_t ProcessCopy();
    int32_t ProcessWriter();
    void ReleaseInputUpTo(uint64_t position);
    uint64_t SafeConsumedPosition(uint64_t processed);
    uint64_t ComputeSourceArchiveSize() const;
    void DestroyOutputs();

    IArchiveStorageConverterListener* m_Listener;
    RingBufferMemoryFileData* m_Input;
    uint64_t m_BytesFed;
    uint64_t m_ConsumedPosition;
    MemoryFile* m_InputFile;
    ArchiveStorageReader* m_Reader;
    uint64_t m_BytesNeeded;
    // The ring's block limit until the output is chosen.
    uint32_t m_PendingBlockLimit;
    // The input size at the last header parse that found too few bytes.
    uint64_t m_LastParseSize;
    // The input size at the last Initialize that found the records short.
    uint64_t m_LastPrepareSize;
    // Written by the thread that converts, read by the owner's queries.
    std::atomic<uint64_t> m_Processed;
    std::atomic<uint64_t> m_Total;
    std::atomic<bool> m_ReaderReady;
    bool m_DirectoryReported;
    FileAccessor* m_CopyOutput;
    ArchiveStorageWriter* m_Writer;
    bool m_CopyChosen;
    // Set once an output exists: the feeder then stops counting against the
    // pending-input cap.
    std::atomic<bool> m_OutputChosen;
    dynamic_array<uint8_t> m_Buffer;
    uint32_t m_BlockSize;
    // The source block that holds the next byte to recompress, with its
    // running starts, for knowing which input bytes are still needed.
    size_t m_NextBlock;
    uint64_t m_NextBlockUncompressedStart;
    uint64_t m_NextBlockStoredStart;
    Thread m_Worker;
    bool m_Threaded;
    bool m_WorkerStarted;
    std::atomic<bool> m_Failed;
    std::atomic<bool> m_StopRequested;
};
