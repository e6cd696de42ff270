#include "Runtime/BaseClasses/BatchDelete.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/AsyncOperationWrapperHandle.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace
{
// What happened to each test object, by its serial number. Written by the
// main thread (clean-ups) and the deletion thread (destructors); the test
// reads it after StopBatchDeleteThread has joined the deletion thread.
struct Recorder
{
    explicit Recorder(size_t count)
        : destructions(new std::atomic<int>[count]), destructorOnMain(new std::atomic<bool>[count]),
          cleanups(new std::atomic<int>[count]), cleanupOnMain(new std::atomic<bool>[count]), size(count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            destructions[i] = 0;
            destructorOnMain[i] = false;
            cleanups[i] = 0;
            cleanupOnMain[i] = false;
        }
    }

    int DestructionsOnTheDeletionThread() const
    {
        int total = 0;
        for (size_t i = 0; i < size; ++i)
            total += destructions[i] == 1 && !destructorOnMain[i] ? 1 : 0;
        return total;
    }

    std::unique_ptr<std::atomic<int>[]> destructions;
    std::unique_ptr<std::atomic<bool>[]> destructorOnMain;
    std::unique_ptr<std::atomic<int>[]> cleanups;
    std::unique_ptr<std::atomic<bool>[]> cleanupOnMain;
    std::atomic<int> destructed{0};
    // Microseconds each destructor sleeps: a slowed deletion thread.
    int destructorDelayMicroseconds = 0;
    size_t size;
};

class BatchTestObject : public Object
{
public:
    BatchTestObject(Recorder& recorder, size_t serial)
        : Object(kMemTest, kCreateObjectDefault), m_Recorder(recorder), m_Serial(serial)
    {
    }
    ~BatchTestObject() override
    {
        if (m_Recorder.destructorDelayMicroseconds > 0)
            Thread::Sleep(m_Recorder.destructorDelayMicroseconds * 1e-6);
        m_Recorder.destructorOnMain[m_Serial] = Thread::CurrentThreadIsMainThread();
        ++m_Recorder.destructions[m_Serial];
        ++m_Recorder.destructed;
    }
    void CleanupBeforeDestroy() override
    {
        m_Recorder.cleanupOnMain[m_Serial] = Thread::CurrentThreadIsMainThread();
        ++m_Recorder.cleanups[m_Serial];
        if (onCleanup)
            onCleanup();
    }

    std::function<void()> onCleanup;

private:
    Recorder& m_Recorder;
    size_t m_Serial;
};

// Every record the deletion thread read: its count and its slots.
struct RecordLog
{
    static void Observe(void* userData, uint32_t count, Object* const* slots)
    {
        RecordLog& log = *static_cast<RecordLog*>(userData);
        std::lock_guard<std::mutex> lock(log.mutex);
        log.records.emplace_back(slots, slots + count);
    }

    std::vector<std::vector<Object*>> Records()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return records;
    }

    std::mutex mutex;
    std::vector<std::vector<Object*>> records;
};

class BatchDeleteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        m_RegisteredBefore = GetRegisteredObjectCount();
        // Each test runs its own deletion thread, so that it can join it and
        // read what the thread did.
        StopBatchDeleteThread();
    }

    void TearDown() override
    {
        StopBatchDeleteThread();
        ASSERT_TRUE(StartBatchDeleteThread());
        EXPECT_EQ(m_RegisteredBefore, GetRegisteredObjectCount());
    }

    void StartObserved(uint32_t ringSize = kBatchDeleteRingSize)
    {
        ASSERT_TRUE(StartBatchDeleteThread(ringSize, &RecordLog::Observe, &m_Log));
    }

    std::vector<BatchTestObject*> MakeObjects(Recorder& recorder, size_t count, bool registered = true,
                                              size_t firstSerial = 0)
    {
        std::vector<BatchTestObject*> objects;
        for (size_t i = firstSerial; i < firstSerial + count; ++i)
        {
            void* memory = MemoryAllocate(sizeof(BatchTestObject), 16, kMemTest, kAllocateOptionNone, __FILE__,
                                          __LINE__);
            BatchTestObject* object = new (memory) BatchTestObject(recorder, i);
            if (registered)
                Object::AllocateInstanceIDAndRegister(object);
            objects.push_back(object);
        }
        return objects;
    }

    static std::vector<InstanceID> IDsOf(const std::vector<BatchTestObject*>& objects)
    {
        std::vector<InstanceID> ids;
        for (BatchTestObject* object : objects)
            ids.push_back(object->GetInstanceID());
        return ids;
    }

    RecordLog m_Log;
    size_t m_RegisteredBefore = 0;
};

// 600 IDs make records of 256, 256 and 88 objects; the objects leave the
// registry before BatchDeleteObjects returns, are cleaned up on the main
// thread and destructed once each on the deletion thread.
TEST_F(BatchDeleteTest, DeletingByIDWritesRecordsOfAtMost256AndSplitsTheWork)
{
    StartObserved();
    Recorder recorder(600);
    std::vector<BatchTestObject*> objects = MakeObjects(recorder, 600);
    std::vector<InstanceID> ids = IDsOf(objects);

    BatchDeleteObjects(ids.data(), ids.size());
    for (InstanceID id : ids)
        EXPECT_EQ(nullptr, FindObjectInRegistry(id));
    StopBatchDeleteThread();

    std::vector<std::vector<Object*>> records = m_Log.Records();
    ASSERT_EQ(3u, records.size());
    const size_t expectedSizes[] = {256, 256, 88};
    size_t next = 0;
    for (size_t r = 0; r < 3; ++r)
    {
        ASSERT_EQ(expectedSizes[r], records[r].size());
        for (Object* slot : records[r])
            EXPECT_EQ(objects[next++], slot);
    }
    for (size_t i = 0; i < 600; ++i)
    {
        EXPECT_EQ(1, recorder.cleanups[i]);
        EXPECT_TRUE(recorder.cleanupOnMain[i]);
    }
    EXPECT_EQ(600, recorder.DestructionsOnTheDeletionThread());
}

// Unregistered and repeated IDs become null slots: nothing is freed for them
// and nothing twice.
TEST_F(BatchDeleteTest, UnregisteredAndRepeatedIDsAreNullSlots)
{
    StartObserved();
    Recorder recorder(2);
    std::vector<BatchTestObject*> objects = MakeObjects(recorder, 2);
    const InstanceID a = objects[0]->GetInstanceID();
    const InstanceID b = objects[1]->GetInstanceID();
    // Odd negative IDs are never handed out; 0 names no object.
    const InstanceID ids[] = {a, a - 1, 0, b, a, b};

    BatchDeleteObjects(ids, 6);
    StopBatchDeleteThread();

    std::vector<std::vector<Object*>> records = m_Log.Records();
    ASSERT_EQ(1u, records.size());
    const std::vector<Object*> expected = {objects[0], nullptr, nullptr, objects[1], nullptr, nullptr};
    EXPECT_EQ(expected, records[0]);
    EXPECT_EQ(1, recorder.destructions[0]);
    EXPECT_EQ(1, recorder.destructions[1]);
    EXPECT_EQ(1, recorder.cleanups[0]);
}

// A batch's record has as many slots as the batch has room for, the unused
// ones null; its room is at most 256; a batch without room writes no record
// (its count of 0 would stop the thread).
TEST_F(BatchDeleteTest, BatchRecordsHaveTheirCapacityWithANullTail)
{
    StartObserved();
    Recorder recorder(4);
    std::vector<BatchTestObject*> objects = MakeObjects(recorder, 4);
    BatchDelete batch;

    BeginDeleteBatch(batch, 10);
    EXPECT_EQ(10u, batch.GetCapacity());
    EXPECT_TRUE(batch.AddObject(objects[0]));
    EXPECT_TRUE(batch.AddObject(nullptr));
    EXPECT_TRUE(batch.AddObject(objects[1]));
    CommitDeleteBatch(batch);
    EXPECT_EQ(0u, batch.GetCapacity());

    BeginDeleteBatch(batch, 0);
    {
        LogCapture log;
        EXPECT_FALSE(batch.AddObject(objects[2]));
        EXPECT_TRUE(log.Contains(LogType_Error, "full or not begun"));
    }
    CommitDeleteBatch(batch);

    BeginDeleteBatch(batch, 100000);
    EXPECT_EQ(kBatchDeleteMaxObjects, batch.GetCapacity());
    EXPECT_TRUE(batch.AddObject(objects[2]));
    EXPECT_TRUE(batch.AddObject(objects[3]));
    CommitDeleteBatch(batch);
    StopBatchDeleteThread();

    std::vector<std::vector<Object*>> records = m_Log.Records();
    ASSERT_EQ(2u, records.size());
    std::vector<Object*> first(10, nullptr);
    first[0] = objects[0];
    first[2] = objects[1];
    EXPECT_EQ(first, records[0]);
    std::vector<Object*> second(kBatchDeleteMaxObjects, nullptr);
    second[0] = objects[2];
    second[1] = objects[3];
    EXPECT_EQ(second, records[1]);
    EXPECT_EQ(4, recorder.DestructionsOnTheDeletionThread());
}

// A slowed deletion thread behind a small ring: the main thread waits for
// room, so that no more objects are in flight than the ring holds slots for,
// and every object is freed exactly once when the thread stops.
TEST_F(BatchDeleteTest, ASlowDeletionThreadHoldsTheMainThreadBackAndLosesNothing)
{
    const uint32_t ringSize = 8192;
    StartObserved(ringSize);
    const size_t total = 5000;
    Recorder recorder(total);
    recorder.destructorDelayMicroseconds = 20;
    std::vector<BatchTestObject*> objects = MakeObjects(recorder, total);

    BatchDelete batch;
    size_t committed = 0;
    int mostInFlight = 0;
    while (committed < total)
    {
        BeginDeleteBatch(batch, total - committed);
        while (!batch.IsFull())
            batch.AddObject(objects[committed + batch.GetCount()]);
        committed += batch.GetCount();
        CommitDeleteBatch(batch);
        const int inFlight = static_cast<int>(committed) - recorder.destructed.load();
        mostInFlight = std::max(mostInFlight, inFlight);
        ASSERT_LE(inFlight, static_cast<int>(ringSize / sizeof(Object*)));
    }
    StopBatchDeleteThread();

    EXPECT_GT(mostInFlight, 0);
    EXPECT_EQ(static_cast<int>(total), recorder.DestructionsOnTheDeletionThread());
    EXPECT_EQ(static_cast<int>(total), recorder.destructed.load());
}

// Members that another member's clean-up destroys (at once, or through a
// batch of its own committed from inside the clean-up), members added twice
// and an unregistered member added twice are each freed exactly once.
TEST_F(BatchDeleteTest, MembersDestroyedByCleanUpsOrAddedTwiceAreFreedOnce)
{
    StartObserved();
    Recorder recorder(6);
    std::vector<BatchTestObject*> objects = MakeObjects(recorder, 5);
    BatchTestObject* loose = MakeObjects(recorder, 1, false, 5)[0];
    BatchTestObject* a = objects[0];
    BatchTestObject* b = objects[1];
    BatchTestObject* c = objects[2];
    BatchTestObject* d = objects[3];
    BatchTestObject* e = objects[4];
    const InstanceID eID = e->GetInstanceID();
    a->onCleanup = [b] { DestroySingleObject(b); };
    c->onCleanup = [eID] { BatchDeleteObjects(&eID, 1); };

    BatchDelete batch;
    BeginDeleteBatch(batch, 8);
    for (Object* object : std::vector<Object*>{a, b, c, d, e, a, loose, loose})
        batch.AddObject(object);
    CommitDeleteBatch(batch);
    StopBatchDeleteThread();

    // The inner batch of e was published first and whole; the outer one
    // skips b (gone), e (gone) and the repeats.
    std::vector<std::vector<Object*>> records = m_Log.Records();
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(std::vector<Object*>{e}, records[0]);
    const std::vector<Object*> outer = {a, nullptr, c, d, nullptr, nullptr, loose, nullptr};
    EXPECT_EQ(outer, records[1]);
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(1, recorder.destructions[i]) << i;
        EXPECT_EQ(1, recorder.cleanups[i]) << i;
    }
    // b was destroyed at once, on the main thread.
    EXPECT_TRUE(recorder.destructorOnMain[1]);
    EXPECT_FALSE(recorder.destructorOnMain[4]);
}

// Without a deletion thread the batch still frees everything, on the main
// thread, once all members are prepared.
TEST_F(BatchDeleteTest, WithoutTheThreadBatchesAreFreedOnTheMainThread)
{
    Recorder recorder(300);
    std::vector<BatchTestObject*> objects = MakeObjects(recorder, 300);
    std::vector<InstanceID> ids = IDsOf(objects);
    BatchDeleteObjects(ids.data(), ids.size());
    for (size_t i = 0; i < 300; ++i)
    {
        EXPECT_EQ(1, recorder.destructions[i]);
        EXPECT_TRUE(recorder.destructorOnMain[i]);
    }
}

TEST_F(BatchDeleteTest, BadStartsAndArgumentsAreLoggedAndChangeNothing)
{
    LogCapture log;
    EXPECT_FALSE(StartBatchDeleteThread(1024));
    EXPECT_TRUE(log.Contains(LogType_Error, "a deletion ring of 1024 bytes is outside"));
    EXPECT_FALSE(IsBatchDeleteThreadRunning());

    ASSERT_TRUE(StartBatchDeleteThread());
    EXPECT_FALSE(StartBatchDeleteThread());
    EXPECT_TRUE(log.Contains(LogType_Error, "the deletion thread is already running"));
    EXPECT_TRUE(IsBatchDeleteThreadRunning());

    BatchDeleteObjects(nullptr, 3);
    EXPECT_TRUE(log.Contains(LogType_Error, "no instance IDs were given"));
    BatchDeleteObjects(nullptr, 0);
    StopBatchDeleteThread();
    StopBatchDeleteThread();
    EXPECT_FALSE(IsBatchDeleteThreadRunning());
}

// A scripting back end that hands out numbered handles and records frees.
struct FakeHandles
{
    static uint32_t NewHandle(ScriptingObjectPtr, ScriptingGCHandleWeakness weakness)
    {
        lastWeakness = weakness;
        return ++next;
    }
    static void FreeHandle(uint32_t handle) { freed.push_back(handle); }
    static ScriptingObjectPtr GetTarget(uint32_t) { return target; }
    static void ClearCachedPtr(ScriptingObjectPtr) {}

    static uint32_t next;
    static ScriptingGCHandleWeakness lastWeakness;
    static ScriptingObjectPtr target;
    static std::vector<uint32_t> freed;
};
uint32_t FakeHandles::next = 100;
ScriptingGCHandleWeakness FakeHandles::lastWeakness = kGCHandleWeak;
ScriptingObjectPtr FakeHandles::target = nullptr;
std::vector<uint32_t> FakeHandles::freed;

// The operation's wrapper handle is strong, replaced and released once each,
// and released by the destructor when still held.
TEST(AsyncOperationWrapperHandleTest, HoldsOneStrongHandleUntilReleasedOrDestroyed)
{
    const ScriptingGCHandleBackend backend = {&FakeHandles::NewHandle, &FakeHandles::FreeHandle,
                                              &FakeHandles::GetTarget, &FakeHandles::ClearCachedPtr};
    const ScriptingGCHandleBackend* previous = GetScriptingGCHandleBackend();
    SetScriptingGCHandleBackend(&backend);
    FakeHandles::freed.clear();
    int first = 0;
    int second = 0;
    ScriptingObjectPtr firstWrapper = reinterpret_cast<ScriptingObjectPtr>(&first);
    ScriptingObjectPtr secondWrapper = reinterpret_cast<ScriptingObjectPtr>(&second);

    {
        AsyncOperationWrapperHandle handle;
        EXPECT_FALSE(handle.HasManagedWrapper());
        EXPECT_EQ(static_cast<uint32_t>(ScriptingGCHandle::kNoHandle), handle.GetScriptingHandle().GetHandle());
        handle.SetManagedWrapper(firstWrapper);
        EXPECT_EQ(kGCHandleStrong, FakeHandles::lastWeakness);
        const uint32_t firstHandle = handle.GetScriptingHandle().GetHandle();
        FakeHandles::target = firstWrapper;
        EXPECT_EQ(firstWrapper, handle.GetManagedWrapper());

        handle.SetManagedWrapper(secondWrapper);
        const uint32_t secondHandle = handle.GetScriptingHandle().GetHandle();
        EXPECT_EQ(std::vector<uint32_t>{firstHandle}, FakeHandles::freed);
        handle.ReleaseManagedWrapper();
        handle.ReleaseManagedWrapper();
        EXPECT_FALSE(handle.HasManagedWrapper());
        EXPECT_EQ(nullptr, handle.GetManagedWrapper());
        EXPECT_EQ((std::vector<uint32_t>{firstHandle, secondHandle}), FakeHandles::freed);

        handle.SetManagedWrapper(nullptr);
        EXPECT_FALSE(handle.HasManagedWrapper());
        handle.SetManagedWrapper(firstWrapper);
    }
    ASSERT_EQ(3u, FakeHandles::freed.size());
    EXPECT_EQ(FakeHandles::next, FakeHandles::freed.back());

    SetScriptingGCHandleBackend(nullptr);
    {
        AsyncOperationWrapperHandle handle;
        handle.SetManagedWrapper(firstWrapper);
        EXPECT_FALSE(handle.HasManagedWrapper());
    }
    EXPECT_EQ(3u, FakeHandles::freed.size());
    SetScriptingGCHandleBackend(previous);
}
}
