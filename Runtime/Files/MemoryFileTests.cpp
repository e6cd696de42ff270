#include "Runtime/Files/MemoryFile.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/MultiBlocksMemoryFileData.h"
#include "Runtime/Files/RingBufferMemoryFileData.h"
#include "Runtime/Files/SingleBlockMemoryFileData.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Holds the creator's reference to a data object and drops it at the end.
template <class T>
struct DataRef
{
    template <class... Args>
    explicit DataRef(Args&&... args) : data(NewSharedObject<T>(kMemFile, std::forward<Args>(args)...))
    {
    }
    ~DataRef() { data->Release(); }
    T* operator->() const { return data; }
    T* data;
};

std::string ReadAll(MemoryFileData& data)
{
    std::string bytes(data.Size(), '\0');
    EXPECT_EQ(bytes.size(), data.Read(0, bytes.size(), bytes.data()));
    return bytes;
}

bool AllZero(const std::string& bytes, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
    {
        if (bytes[i] != '\0')
            return false;
    }
    return true;
}

// A deterministic byte stream, so that producer and consumer agree on the
// bytes without sharing them.
uint8_t StreamByte(uint64_t position)
{
    uint64_t x = position * 0x9E3779B97F4A7C15ull;
    x ^= x >> 29;
    return static_cast<uint8_t>(x * 0xBF58476D1CE4E5B9ull >> 56);
}
}

TEST(MultiBlocksMemoryFileData, SparseWriteAllocatesOnlyTheBlockWritten)
{
    DataRef<MultiBlocksMemoryFileData> data(uint64_t(8192));
    const char text[] = "sparse";
    EXPECT_EQ(6u, data->Write(20000, 6, text));
    EXPECT_EQ(1u, data->GetAllocatedBlockCount());
    EXPECT_EQ(20006u, data->Size());
    std::string bytes = ReadAll(*data.data);
    EXPECT_TRUE(AllZero(bytes, 0, 20000));
    EXPECT_EQ("sparse", bytes.substr(20000));
    // Reads clip at the end and nothing comes from past it.
    char buffer[16];
    EXPECT_EQ(2u, data->Read(20004, sizeof(buffer), buffer));
    EXPECT_EQ(0u, data->Read(20006, sizeof(buffer), buffer));
}

TEST(MultiBlocksMemoryFileData, ShrinkFreesLaterBlocksAndLaterGrowthShowsZeros)
{
    DataRef<MultiBlocksMemoryFileData> data(uint64_t(8192));
    std::string pattern(3 * 8192, '\xAA');
    ASSERT_EQ(pattern.size(), data->Write(0, pattern.size(), pattern.data()));
    EXPECT_EQ(3u, data->GetAllocatedBlockCount());

    data->SetLength(100);
    EXPECT_EQ(100u, data->Size());
    EXPECT_EQ(1u, data->GetAllocatedBlockCount());

    // Growing by length and by a write past the end: the old tail of the kept
    // block must not come back.
    data->SetLength(5000);
    std::string grown = ReadAll(*data.data);
    EXPECT_EQ(std::string(100, '\xAA'), grown.substr(0, 100));
    EXPECT_TRUE(AllZero(grown, 100, 5000));
    data->SetLength(100);
    ASSERT_EQ(1u, data->Write(8000, 1, "x"));
    std::string written = ReadAll(*data.data);
    EXPECT_TRUE(AllZero(written, 100, 8000));

    // A cut exactly at a block boundary keeps that block, emptied.
    ASSERT_EQ(pattern.size(), data->Write(0, pattern.size(), pattern.data()));
    data->SetLength(8192);
    data->SetLength(2 * 8192);
    EXPECT_TRUE(AllZero(ReadAll(*data.data), 8192, 2 * 8192));
}

TEST(MultiBlocksMemoryFileData, LockDataGivesAllBytesInOnePiece)
{
    // Sized by length alone: no block was ever written, yet the caller gets
    // memory holding the zeros.
    {
        DataRef<MultiBlocksMemoryFileData> data(uint64_t(8192));
        data->SetLength(100);
        void* bytes = nullptr;
        ASSERT_TRUE(data->LockData(bytes));
        ASSERT_NE(nullptr, bytes);
        EXPECT_TRUE(AllZero(std::string(static_cast<char*>(bytes), 100), 0, 100));
        data->UnlockData(bytes);
    }
    // Empty data gives none.
    {
        DataRef<MultiBlocksMemoryFileData> data(uint64_t(8192));
        void* bytes = reinterpret_cast<void*>(1);
        ASSERT_TRUE(data->LockData(bytes));
        EXPECT_EQ(nullptr, bytes);
        data->UnlockData(bytes);
    }
    // Several blocks, one missing in the middle: a contiguous copy.
    {
        DataRef<MultiBlocksMemoryFileData> data(uint64_t(16));
        ASSERT_EQ(5u, data->Write(0, 5, "first"));
        ASSERT_EQ(4u, data->Write(40, 4, "last"));
        void* bytes = nullptr;
        ASSERT_TRUE(data->LockData(bytes));
        ASSERT_NE(nullptr, bytes);
        EXPECT_EQ(ReadAll(*data.data), std::string(static_cast<char*>(bytes), 44));
        data->UnlockData(bytes);
    }
}

TEST(MultiBlocksMemoryFileData, CloneIsIndependent)
{
    DataRef<MultiBlocksMemoryFileData> data(uint64_t(16));
    ASSERT_EQ(3u, data->Write(33, 3, "abc"));
    MemoryFileData* copy = data->Clone();
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(kMemFile, copy->GetMemoryLabel());
    data->Write(33, 3, "xyz");
    EXPECT_EQ(ReadAll(*copy).substr(33), "abc");
    EXPECT_EQ(36u, copy->Size());
    copy->Release();
}

TEST(SingleBlockMemoryFileData, CallersBufferIsClippedNeverGrown)
{
    char buffer[16] = {};
    DataRef<SingleBlockMemoryFileData> data(static_cast<void*>(buffer), uint64_t(sizeof(buffer)), false);
    EXPECT_EQ(6u, data->Write(10, 10, "0123456789"));
    EXPECT_EQ(0, std::memcmp(buffer + 10, "012345", 6));
    EXPECT_EQ(0u, data->Write(16, 4, "more"));
    EXPECT_EQ(16u, data->Size());
    EXPECT_FALSE(data->OwnsBytes());

    // Locking gives the caller's own memory.
    void* bytes = nullptr;
    ASSERT_TRUE(data->LockData(bytes));
    EXPECT_EQ(static_cast<void*>(buffer), bytes);
    data->UnlockData(bytes);

    // Growing the length copies into storage of its own; the buffer stays.
    data->SetLength(20);
    EXPECT_TRUE(data->OwnsBytes());
    EXPECT_EQ(20u, data->Size());
    EXPECT_EQ(4u, data->Write(16, 4, "tail"));
    EXPECT_EQ(std::string("012345tail"), ReadAll(*data.data).substr(10));
}

TEST(SingleBlockMemoryFileData, OwnedStorageGrowsWithZerosInTheGap)
{
    void* owned = MemoryAllocate(4, 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__);
    std::memcpy(owned, "head", 4);
    DataRef<SingleBlockMemoryFileData> data(owned, uint64_t(4), true);
    EXPECT_EQ(4u, data->Write(10, 4, "tail"));
    std::string bytes = ReadAll(*data.data);
    EXPECT_EQ(14u, bytes.size());
    EXPECT_EQ("head", bytes.substr(0, 4));
    EXPECT_TRUE(AllZero(bytes, 4, 10));
    MemoryFileData* copy = data->Clone();
    ASSERT_NE(nullptr, copy);
    data->Write(0, 4, "HEAD");
    EXPECT_EQ(bytes, ReadAll(*copy));
    copy->Release();
}

TEST(MemoryFile, PermissionsDecideWhatIsAllowed)
{
    struct Case
    {
        FilePermission permission;
        bool canRead;
        bool canWrite;
    };
    const Case cases[] = {{kFilePermissionRead, true, false},
                          {kFilePermissionWrite, false, true},
                          {kFilePermissionReadWrite, true, true},
                          {kFilePermissionAppend, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.permission);
        DataRef<MultiBlocksMemoryFileData> data(uint64_t(8192));
        data->Write(0, 4, "data");
        MemoryFile file(kMemFile, data.data, c.permission);
        EXPECT_EQ(2, data->GetRefCount());
        char buffer[4];
        uint64_t count = 99;
        EXPECT_EQ(c.canRead, file.ReadAt(0, 4, buffer, count));
        EXPECT_EQ(c.canWrite, file.WriteAt(4, 2, "xy", count));
        EXPECT_EQ(c.canWrite, file.SetLength(3));
        EXPECT_EQ(c.canWrite ? 3u : 4u, data->Size());
    }
}

TEST(MemoryFile, SeekStaysInsideTheFile)
{
    MemoryFile file(kMemFile, nullptr, kFilePermissionReadWrite);
    uint64_t written = 0;
    ASSERT_TRUE(file.Write(10, "0123456789", written));
    EXPECT_EQ(10u, file.Position());
    EXPECT_TRUE(file.Seek(10, kFileOriginBegin));
    EXPECT_FALSE(file.Seek(11, kFileOriginBegin));
    EXPECT_EQ(10u, file.Position());
    EXPECT_FALSE(file.Seek(-1, kFileOriginBegin));
    // From the end the offset counts backwards.
    EXPECT_TRUE(file.Seek(3, kFileOriginEnd));
    EXPECT_EQ(7u, file.Position());
    EXPECT_FALSE(file.Seek(11, kFileOriginEnd));
    EXPECT_FALSE(file.Seek(-1, kFileOriginEnd));
    EXPECT_TRUE(file.Seek(-2, kFileOriginCurrent));
    EXPECT_EQ(5u, file.Position());
    EXPECT_FALSE(file.Seek(INT64_MIN, kFileOriginCurrent));
    EXPECT_FALSE(file.Seek(INT64_MAX, kFileOriginCurrent));
    char buffer[8] = {};
    uint64_t read = 0;
    ASSERT_TRUE(file.Read(8, buffer, read));
    EXPECT_EQ("56789", std::string(buffer, read));
    // Reading at the end reads nothing and succeeds.
    EXPECT_TRUE(file.Read(8, buffer, read));
    EXPECT_EQ(0u, read);
}

TEST(MemoryFile, ClosedFileRefusesEverything)
{
    MemoryFile file(kMemFile, nullptr, kFilePermissionReadWrite);
    uint64_t count = 0;
    ASSERT_TRUE(file.Write(3, "abc", count));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsValid());
    char buffer[3];
    EXPECT_FALSE(file.ReadAt(0, 3, buffer, count));
    EXPECT_FALSE(file.WriteAt(0, 3, "abc", count));
    EXPECT_FALSE(file.SetLength(0));
    EXPECT_EQ(0u, file.Size());
}

TEST(MemoryFile, MemoryFileEntryOpensThroughAnAccessor)
{
    char record[8];
    std::memcpy(record, "recordXY", 8);
    FileEntryData entry = MakeMemoryFileEntry(kMemFile, kFilePermissionReadWrite, record, sizeof(record), false);
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(entry, kFilePermissionReadWrite));
    EXPECT_EQ(8u, accessor.Size());
    char buffer[6] = {};
    uint64_t count = 0;
    ASSERT_TRUE(accessor.Read(6, buffer, count));
    EXPECT_EQ("record", std::string(buffer, count));
    ASSERT_TRUE(accessor.Write(2, "ab", count));
    EXPECT_EQ(0, std::memcmp(record, "recordab", 8));
    EXPECT_TRUE(accessor.Close());
}

// Runs body on its own thread; when it has not finished within the limit the
// ring's waits are disabled so that the thread ends, and the test fails
// instead of hanging.
template <class Body>
void RunGuarded(RingBufferMemoryFileData& ring, Body body, double seconds = 20.0)
{
    std::future<void> done = std::async(std::launch::async, body);
    if (done.wait_for(std::chrono::duration<double>(seconds)) != std::future_status::ready)
    {
        ring.SetWaitsEnabled(false);
        done.wait();
        FAIL() << "ring buffer threads did not finish in time";
    }
    done.get();
}

struct RingStreamCase
{
    const char* name;
    bool waitsEnabled;
    bool bounded;
    uint64_t totalBytes;
};

class RingBufferStream : public testing::TestWithParam<RingStreamCase>
{
};

// One producer and one consumer move a stream of odd-sized pieces through the
// ring; the consumer's checksum must equal the producer's. With waits
// disabled both sides retry what was not taken or not there yet.
TEST_P(RingBufferStream, ProducerAndConsumerAgree)
{
    const RingStreamCase& c = GetParam();
    DataRef<RingBufferMemoryFileData> ring;
    ring->SetUnbounded(!c.bounded);
    if (!c.waitsEnabled)
        ring->SetWaitsEnabled(false);

    uint64_t producerSum = 0;
    uint64_t consumerSum = 0;
    uint64_t consumed = 0;
    std::atomic<bool> producerDone{false};
    RunGuarded(*ring.data, [&] {
        std::thread producer([&] {
            std::vector<uint8_t> piece(70001);
            uint64_t position = 0;
            uint64_t size = 1;
            while (position < c.totalBytes)
            {
                size = (size * 7 + 13) % piece.size() + 1;
                const uint64_t count = std::min(size, c.totalBytes - position);
                // The sum is kept in a local over the piece: the shared one
                // would be loaded and stored (and instrumented) for every byte.
                uint64_t sum = producerSum;
                for (uint64_t i = 0; i < count; ++i)
                {
                    const uint8_t byte = StreamByte(position + i);
                    piece[i] = byte;
                    sum = sum * 31 + byte;
                }
                producerSum = sum;
                uint64_t taken = 0;
                while (taken < count && !producerDone.load())
                {
                    taken += ring->Write(0, count - taken, piece.data() + taken);
                    if (taken < count)
                        std::this_thread::yield();
                }
                position += count;
            }
            ring->EndInput();
        });
        std::vector<uint8_t> buffer(50021);
        uint64_t size = 1;
        bool mismatch = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        for (;;)
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                ring->SetWaitsEnabled(false);
                ADD_FAILURE() << "the stream did not arrive in time";
                break;
            }
            const bool ended = ring->IsInputEnded();
            if (ended && consumed == ring->Size())
                break;
            size = (size * 5 + 11) % buffer.size() + 1;
            const uint64_t got = ring->Read(consumed, size, buffer.data());
            uint64_t sum = consumerSum;
            for (uint64_t i = 0; i < got; ++i)
            {
                const uint8_t byte = buffer[i];
                mismatch |= byte != StreamByte(consumed + i);
                sum = sum * 31 + byte;
            }
            consumerSum = sum;
            consumed += got;
            ring->ReleaseUpTo(consumed);
            if (got == 0)
                std::this_thread::yield();
        }
        producerDone = true;
        producer.join();
        EXPECT_FALSE(mismatch);
    });
    EXPECT_EQ(c.totalBytes, consumed);
    EXPECT_EQ(producerSum, consumerSum);
    if (c.bounded)
    {
        EXPECT_LE(ring->GetAllocatedBlockCount(), RingBufferMemoryFileData::kDefaultBlockLimit);
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, RingBufferStream,
                         testing::Values(RingStreamCase{"BoundedWaiting", true, true, 3u << 20},
                                         RingStreamCase{"BoundedPolling", false, true, 3u << 20},
                                         RingStreamCase{"UnboundedWaiting", true, false, 1u << 20},
                                         RingStreamCase{"OddLength", true, true, (1u << 20) + 12345}),
                         [](const testing::TestParamInfo<RingStreamCase>& info) { return info.param.name; });

TEST(RingBufferMemoryFileData, BoundedWriterWaitsForARelease)
{
    DataRef<RingBufferMemoryFileData> ring;
    ring->SetUnbounded(false);
    std::vector<uint8_t> bytes(4 * RingBufferMemoryFileData::kBlockSize, 7);
    ASSERT_EQ(bytes.size(), ring->Write(0, bytes.size(), bytes.data()));
    EXPECT_EQ(4u, ring->GetAllocatedBlockCount());

    std::atomic<uint64_t> taken{UINT64_MAX};
    RunGuarded(*ring.data, [&] {
        std::thread writer([&] { taken = ring->Write(0, 1, "x"); });
        // The writer is stuck until a block comes back.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(UINT64_MAX, taken.load());
        ring->ReleaseUpTo(RingBufferMemoryFileData::kBlockSize);
        writer.join();
    });
    EXPECT_EQ(1u, taken.load());
    EXPECT_EQ(4u, ring->GetAllocatedBlockCount());

    // With waits disabled a full ring takes nothing more, at once.
    ASSERT_EQ(RingBufferMemoryFileData::kBlockSize - 1, ring->Write(0, RingBufferMemoryFileData::kBlockSize - 1, bytes.data()));
    ring->SetWaitsEnabled(false);
    EXPECT_EQ(0u, ring->Write(0, 1, "y"));
    // Raising the limit makes room again.
    ring->RaiseBlockLimit(5);
    EXPECT_EQ(1u, ring->Write(0, 1, "y"));
}

TEST(RingBufferMemoryFileData, UnboundedKeepsAllocating)
{
    DataRef<RingBufferMemoryFileData> ring;
    std::vector<uint8_t> bytes(10 * RingBufferMemoryFileData::kBlockSize, 1);
    EXPECT_EQ(bytes.size(), ring->Write(0, bytes.size(), bytes.data()));
    EXPECT_EQ(10u, ring->GetAllocatedBlockCount());
    EXPECT_EQ(bytes.size(), ring->Size());
}

TEST(RingBufferMemoryFileData, ReaderWaitsForCommittedBytesOrTheEnd)
{
    DataRef<RingBufferMemoryFileData> ring;
    // Bytes still in the write block are not committed.
    ASSERT_EQ(50u, ring->Write(0, 50, std::string(50, 'a').data()));
    EXPECT_EQ(0u, ring->Size());

    std::atomic<uint64_t> got{UINT64_MAX};
    char buffer[100];
    RunGuarded(*ring.data, [&] {
        std::thread reader([&] { got = ring->Read(0, sizeof(buffer), buffer); });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(UINT64_MAX, got.load());
        ring->EndInput();
        reader.join();
    });
    // The end of input commits the partial block; past it the reader returns
    // what there is instead of waiting for bytes that will never come.
    EXPECT_EQ(50u, got.load());
    EXPECT_EQ(50u, ring->Size());
    EXPECT_EQ(0u, ring->Write(0, 1, "z"));
    // A second read past the end returns at once too.
    EXPECT_EQ(0u, ring->Read(50, 10, buffer));
}

TEST(RingBufferMemoryFileData, DisabledWaitsReturnWhatIsThere)
{
    DataRef<RingBufferMemoryFileData> ring;
    std::vector<uint8_t> bytes(RingBufferMemoryFileData::kBlockSize + 10, 3);
    ASSERT_EQ(bytes.size(), ring->Write(0, bytes.size(), bytes.data()));
    ring->SetWaitsEnabled(false);
    std::vector<uint8_t> buffer(bytes.size());
    EXPECT_EQ(uint64_t(RingBufferMemoryFileData::kBlockSize), ring->Read(0, buffer.size(), buffer.data()));

    // Disabling ends a wait that has already begun.
    ring->SetWaitsEnabled(true);
    std::atomic<uint64_t> got{UINT64_MAX};
    RunGuarded(*ring.data, [&] {
        std::thread reader([&] { got = ring->Read(RingBufferMemoryFileData::kBlockSize, 10, buffer.data()); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ring->SetWaitsEnabled(false);
        reader.join();
    });
    EXPECT_EQ(0u, got.load());

    // Released bytes cannot be read again; the stream offers no view or copy.
    ring->ReleaseUpTo(RingBufferMemoryFileData::kBlockSize);
    EXPECT_EQ(0u, ring->Read(0, 1, buffer.data()));
    void* view = reinterpret_cast<void*>(1);
    EXPECT_FALSE(ring->LockData(view));
    EXPECT_EQ(nullptr, view);
    EXPECT_EQ(nullptr, ring->Clone());
}

// A write at a huge position would size the block list from the position:
// it is refused with a message, takes nothing, allocates nothing, and the
// file reports the write as failed.
TEST(MultiBlocksMemoryFileData, WriteAtAHugePositionIsRefused)
{
    DataRef<MultiBlocksMemoryFileData> data(uint64_t(8192));
    const uint64_t limit = MultiBlocksMemoryFileData::kMaxBlockCount * 8192;
    LogCapture log;
    for (uint64_t position : {limit, uint64_t(1) << 62, UINT64_MAX - 1})
    {
        EXPECT_EQ(data->Write(position, 2, "ab"), 0u) << position;
        EXPECT_EQ(data->Size(), 0u);
        EXPECT_EQ(data->GetAllocatedBlockCount(), 0u);
    }
    EXPECT_EQ(log.Count(LogType_Error, "Memory file write refused: it would end at byte " + std::to_string(limit + 2) +
                                           ", past the largest memory file of " + std::to_string(limit) + " bytes"),
              1u);
    EXPECT_EQ(log.Count(), 3u);

    // Setting a length past the largest file is refused the same way, and the
    // size stays what it was.
    data->SetLength(limit + 1);
    EXPECT_EQ(data->Size(), 0u);

    MemoryFile file(kMemFile, data.data, kFilePermissionReadWrite);
    EXPECT_FALSE(file.SetLength(uint64_t(1) << 62));
    EXPECT_EQ(file.Size(), 0u);
    uint64_t written = 99;
    EXPECT_FALSE(file.WriteAt(uint64_t(1) << 62, 2, "ab", written));
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(log.Count(), 6u);
    // Ordinary writes go on as before.
    EXPECT_TRUE(file.WriteAt(20000, 1, "z", written));
    EXPECT_EQ(written, 1u);
    EXPECT_EQ(data->Size(), 20001u);
    EXPECT_EQ(data->GetAllocatedBlockCount(), 1u);
}

// The block list follows the blocks written, not the position: a write just
// below the largest file costs its one block, not a list of 16 million
// entries, and the bytes before it still read as zeros.
TEST(MultiBlocksMemoryFileData, WriteJustBelowTheLargestFileCostsOnlyItsBlock)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemFile);
    ASSERT_NE(allocator, nullptr);
    const uint64_t limit = MultiBlocksMemoryFileData::kMaxBlockCount * 8192;
    DataRef<MultiBlocksMemoryFileData> data(uint64_t(8192));
    const size_t before = allocator->GetAllocatedMemorySize();
    MemoryFile file(kMemFile, data.data, kFilePermissionReadWrite);
    uint64_t written = 0;
    ASSERT_TRUE(file.WriteAt(limit - 2, 2, "yz", written));
    EXPECT_EQ(written, 2u);
    ASSERT_TRUE(file.WriteAt(10, 3, "abc", written));
    ASSERT_TRUE(file.WriteAt(limit - 8192 - 1, 2, "mn", written));
    EXPECT_EQ(data->Size(), limit);
    EXPECT_EQ(data->GetAllocatedBlockCount(), 3u);
    EXPECT_LT(allocator->GetAllocatedMemorySize() - before, size_t(1) << 20);

    char bytes[8] = {};
    EXPECT_EQ(data->Read(limit - 8192 - 2, 4, bytes), 4u);
    EXPECT_EQ(std::string(bytes, 4), std::string("\0mn\0", 4));
    EXPECT_EQ(data->Read(limit - 3, 8, bytes), 3u);
    EXPECT_EQ(std::string(bytes, 3), std::string("\0yz", 3));
    EXPECT_EQ(data->Read(8, 6, bytes), 6u);
    EXPECT_EQ(std::string(bytes, 6), std::string("\0\0abc\0", 6));

    // Cutting the length back frees the far blocks; a length near the largest
    // file allocates nothing.
    data->SetLength(100);
    EXPECT_EQ(data->GetAllocatedBlockCount(), 1u);
    data->SetLength(limit - 1);
    EXPECT_EQ(data->GetAllocatedBlockCount(), 1u);
    EXPECT_EQ(data->Read(limit - 3, 8, bytes), 2u);
    EXPECT_EQ(std::string(bytes, 2), std::string("\0\0", 2));
}

// A write that takes none of its bytes is a failed write, not a success with
// nothing written.
TEST(MemoryFile, WriteThatTakesNothingFails)
{
    char buffer[16] = {};
    DataRef<SingleBlockMemoryFileData> data(static_cast<void*>(buffer), uint64_t(sizeof(buffer)), false);
    MemoryFile file(kMemFile, data.data, kFilePermissionReadWrite);
    uint64_t written = 99;
    EXPECT_FALSE(file.WriteAt(16, 4, "more", written));
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(file.WriteAt(14, 4, "more", written));
    EXPECT_EQ(written, 2u);
    EXPECT_TRUE(file.WriteAt(3, 0, "", written));
    EXPECT_EQ(written, 0u);
}
