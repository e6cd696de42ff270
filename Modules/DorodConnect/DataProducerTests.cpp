#include "Modules/DorodConnect/DataProducer.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <algorithm>
#include <fstream>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace DorodEngine::CloudWebService;

namespace
{
// Keeps the jobs until the test runs them, in order, on its own thread.
class DeferredJobScheduler : public ICloudJobScheduler
{
public:
    bool Start() override { return true; }
    bool Stop() override { return true; }
    bool ScheduleJob(std::function<void()> job) override
    {
        jobs.push_back(std::move(job));
        return true;
    }
    void RunAll()
    {
        for (size_t i = 0; i < jobs.size(); ++i)
            jobs[i]();
        jobs.clear();
    }
    std::vector<std::function<void()>> jobs;
};

class RecordingListener : public IDataProducerListener
{
public:
    void OnBlockOpened(DataBlock* block) override { opened.push_back(std::string(block->GetName().c_str())); }
    void OnBlockReady(DataBlock* block) override
    {
        ready.push_back(static_cast<int>(block->GetEvents().size()));
        names.push_back(std::string(block->GetName().c_str()));
    }
    std::vector<std::string> opened;
    std::vector<int> ready;
    std::vector<std::string> names;
};

uint32_t s_ClockSeconds = 1514764800;
uint32_t TestBlockClock()
{
    return s_ClockSeconds;
}
double s_SinceStartup = 0.0;
double TestSinceStartup(void*)
{
    return s_SinceStartup;
}

std::string ReadBlockText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void WriteBlockText(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

CloudServiceEventRecord* MakeRecord(const std::string& text, uint32_t flags = 0, int32_t groupKind = 0)
{
    CloudServiceEventRecord* record = CloudServiceEventRecord::Create();
    record->text.assign(text.c_str(), text.size());
    record->flags = flags;
    record->groupKind = groupKind;
    return record;
}

class DataBlockTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { CreateFileSystem(); }
    static void TearDownTestSuite() { DestroyFileSystem(); }
    void SetUp() override
    {
        char folder[] = "/tmp/data-block-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Folder = folder;
        s_ClockSeconds = 1514764800;
        s_SinceStartup = 0.0;
        SetDataBlockClock(TestBlockClock);
        SetTimeSinceStartupSource(TestSinceStartup, nullptr);
    }
    void TearDown() override
    {
        SetDataBlockClock(nullptr);
        SetTimeSinceStartupSource(nullptr, nullptr);
        DeleteFileOrDirectory(core::string(m_Folder.c_str()));
    }
    // Queues one event, dropping the creator's reference.
    static void Queue(DataProducer& producer, const std::string& text, uint32_t flags = 0, int32_t groupKind = 0)
    {
        CloudServiceEventRecord* record = MakeRecord(text, flags, groupKind);
        EXPECT_TRUE(producer.QueueEvent(record));
        record->Release();
    }
    std::string m_Folder;
};
} // namespace

TEST_F(DataBlockTest, FolderNamesCarryTheIdAndTheHeadersHash)
{
    DataBlock a;
    DataBlock b;
    a.Initialize(core::string(m_Folder.c_str()), nullptr, 0);
    b.Initialize(core::string(m_Folder.c_str()), nullptr, 1);
    a.SetHeader(core::string("{\"common\":1}"));
    b.SetHeader(core::string("{\"common\":1}"));
    a.headerDirty = true;
    CloudServiceEventRecord* record = MakeRecord("{}");
    a.AppendEvent(record);
    b.AppendEvent(record);
    record->Release();
    // Same second: the ids differ in their last five digits only.
    EXPECT_EQ(a.GetId() / 100000, 1514764800u);
    EXPECT_EQ(b.GetId() / 100000, 1514764800u);
    EXPECT_EQ(b.GetId() - a.GetId(), 1u);
    ASSERT_TRUE(a.Save());
    char expected[64];
    std::snprintf(expected, sizeof(expected), "%llu.%08x", static_cast<unsigned long long>(a.GetId()),
                  XXH32("{\"common\":1}", 12, 0x8F37154Bu));
    EXPECT_STREQ(a.GetName().c_str(), expected);
    EXPECT_EQ(ReadBlockText(m_Folder + "/" + expected + "/s"), "{\"common\":1}");
    EXPECT_EQ(ReadBlockText(m_Folder + "/" + expected + "/e"), "{}\n");
    EXPECT_FALSE(FileExists(core::string((m_Folder + "/" + expected + "/g").c_str())));

    struct Case
    {
        const char* name;
        bool ok;
        uint64_t id;
    };
    const Case cases[] = {
        {"151476480000001.0badf00d", true, 151476480000001ull},
        {"42", true, 42},
        {"18446744073709551615.x", true, 18446744073709551615ull},
        {"18446744073709551616.x", false, 0},
        {".0badf00d", false, 0},
        {"-5.1", false, 0},
        {"12a.1", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases)
    {
        uint64_t id = 7;
        EXPECT_EQ(DataBlock::ParseFolderId(c.name, id), c.ok) << c.name;
        EXPECT_EQ(id, c.id) << c.name;
    }
}

TEST_F(DataBlockTest, LoadJoinsPiecesAndDropsTheUnfinishedTail)
{
    const std::string name = "151476480000007.00000000";
    const std::string folder = m_Folder + "/" + name;
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string longLine(5000, 'x');
    WriteBlockText(folder + "/e", "(1){\"a\":1}\n{\"b\":2}\n\n(7)\n(x){\"c\"}\n(4294967296)big\n(4294967295)max\n" + longLine + "\n{\"tail\"");
    WriteBlockText(folder + "/s", "header");
    WriteBlockText(folder + "/g", "2");
    DataBlock block;
    block.Initialize(core::string(m_Folder.c_str()), nullptr, 0);
    char buffer[2048];
    ASSERT_TRUE(block.Load(core::string(name.c_str()), buffer, sizeof(buffer)));
    EXPECT_EQ(block.GetId(), 151476480000007ull);
    EXPECT_EQ(block.GetCreationTime(), 1514764800u);
    EXPECT_EQ(block.GetSequence(), 7u);
    EXPECT_STREQ(block.GetHeader().c_str(), "header");
    EXPECT_STREQ(block.GetGroupKey().c_str(), "2");
    struct Line
    {
        uint32_t flags;
        std::string text;
    };
    const std::vector<Line> expected = {{1, "{\"a\":1}"}, {0, "{\"b\":2}"}, {7, ""}, {0, "(x){\"c\"}"},
                                     {0, "(4294967296)big"}, {4294967295u, "max"}, {0, longLine}};
    ASSERT_EQ(block.GetEvents().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(block.GetEvents()[i]->flags, expected[i].flags) << i;
        EXPECT_EQ(std::string(block.GetEvents()[i]->text.c_str()), expected[i].text) << i;
    }
    // The rewrite after the dispatcher took the first three holds the rest.
    block.RemoveFirstEvents(3);
    ASSERT_TRUE(block.RewriteEvents());
    EXPECT_EQ(ReadBlockText(folder + "/e"), "(x){\"c\"}\n(4294967296)big\n(4294967295)max\n" + longLine + "\n");

    // Neither "e" nor "s": nothing to load. A name without an id: logged.
    const std::string empty = m_Folder + "/151476480000008.00000000";
    ASSERT_EQ(mkdir(empty.c_str(), 0755), 0);
    EXPECT_FALSE(block.Load(core::string("151476480000008.00000000"), buffer, sizeof(buffer)));
    LogCapture log;
    EXPECT_FALSE(block.Load(core::string("junk"), buffer, sizeof(buffer)));
    EXPECT_TRUE(log.Contains(LogType_Error, "'junk'"));
    // "s" alone loads, with no events.
    WriteBlockText(empty + "/s", "h");
    EXPECT_TRUE(block.Load(core::string("151476480000008.00000000"), buffer, sizeof(buffer)));
    EXPECT_TRUE(block.GetEvents().empty());
}

TEST_F(DataBlockTest, SaveFailsWhenTheEventsCannotBeWritten)
{
    DataBlock block;
    block.Initialize(core::string(m_Folder.c_str()), nullptr, 0);
    block.SetHeader(core::string("h"));
    block.headerDirty = true;
    CloudServiceEventRecord* record = MakeRecord("{\"x\":1}", 2);
    block.AppendEvent(record);
    record->Release();
    ASSERT_TRUE(block.Save());
    const std::string e = m_Folder + "/" + block.GetName().c_str() + "/e";
    EXPECT_EQ(ReadBlockText(e), "(2){\"x\":1}\n");
    // A folder where "e" belongs: the header is written, the events are not,
    // and the block stays dirty so that its events are not reset away.
    ASSERT_EQ(std::remove(e.c_str()), 0);
    ASSERT_EQ(mkdir(e.c_str(), 0755), 0);
    block.headerDirty = true;
    block.eventsDirty = true;
    EXPECT_FALSE(block.Save());
    EXPECT_TRUE(block.eventsDirty);
    ASSERT_EQ(rmdir(e.c_str()), 0);
    EXPECT_TRUE(block.Save());
    EXPECT_EQ(ReadBlockText(e), "(2){\"x\":1}\n");
    // The delete marker, then the deletion.
    const core::string name = block.GetName();
    EXPECT_FALSE(block.HasDeleteMarker(name));
    EXPECT_TRUE(block.CreateDeleteMarker(name));
    EXPECT_TRUE(block.HasDeleteMarker(name));
    EXPECT_TRUE(block.DeleteFolder(name));
    EXPECT_FALSE(DirectoryExists(core::string((m_Folder + "/" + name.c_str()).c_str())));
}

TEST_F(DataBlockTest, ProducerClosesOnFullFlagsGroupAndStop)
{
    DeferredJobScheduler scheduler;
    RecordingListener listener;
    DataProducer producer;
    EXPECT_FALSE(producer.Start(core::string("h"), 300, 300)); // not initialised
    ASSERT_TRUE(producer.Initialize(core::string(m_Folder.c_str()), &scheduler));
    producer.SetListener(&listener);
    ASSERT_TRUE(producer.Start(core::string("{\"h\":1}"), 300, 300));
    for (int i = 0; i < 299; ++i)
        Queue(producer, "{\"n\":" + std::to_string(i) + "}");
    scheduler.RunAll();
    EXPECT_TRUE(listener.ready.empty());
    EXPECT_EQ(producer.GetOpenBlock(), 0);
    Queue(producer, "{\"n\":299}");
    scheduler.RunAll();
    ASSERT_EQ(listener.ready, std::vector<int>({300}));
    EXPECT_EQ(producer.GetOpenBlock(), DataProducer::kNoOpenBlock);
    const std::string first = m_Folder + "/" + listener.names[0] + "/e";
    const std::string firstEvents = ReadBlockText(first);
    EXPECT_EQ(std::count(firstEvents.begin(), firstEvents.end(), '\n'), 300);

    // Bit 1 saves at once and tells the dispatcher of the block's first
    // event; bit 0 closes right after the event.
    Queue(producer, "{\"save\":1}", 2);
    scheduler.RunAll();
    ASSERT_EQ(listener.opened.size(), 1u);
    EXPECT_EQ(ReadBlockText(m_Folder + "/" + listener.opened[0] + "/e"), "(2){\"save\":1}\n");
    Queue(producer, "{\"close\":1}", 1);
    scheduler.RunAll();
    ASSERT_EQ(listener.ready, std::vector<int>({300, 2}));
    EXPECT_EQ(ReadBlockText(m_Folder + "/" + listener.names[1] + "/e"), "(2){\"save\":1}\n(1){\"close\":1}\n");

    // A group-kind-2 event splits the block; the new one's "g" holds "2".
    Queue(producer, "{\"default\":1}");
    Queue(producer, "{\"grouped\":1}", 0, 2);
    scheduler.RunAll();
    ASSERT_EQ(listener.ready, std::vector<int>({300, 2, 1}));
    // Stop with three adds pending: the last one closes and saves the block,
    // which the dispatcher no longer hears of.
    Queue(producer, "{\"p\":1}", 0, 2);
    Queue(producer, "{\"p\":2}", 0, 2);
    Queue(producer, "{\"p\":3}", 0, 2);
    EXPECT_EQ(producer.GetPendingAdds(), 3);
    ASSERT_TRUE(producer.Stop());
    EXPECT_NE(producer.GetOpenBlock(), DataProducer::kNoOpenBlock); // the adds still pending keep it open
    scheduler.RunAll();
    EXPECT_EQ(producer.GetOpenBlock(), DataProducer::kNoOpenBlock);
    EXPECT_EQ(listener.ready.size(), 3u);
    char buffer[2048];
    DataBlock reread;
    reread.Initialize(core::string(m_Folder.c_str()), nullptr, 0);
    // The folder holding the four grouped events.
    int groupedFolders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_Folder))
    {
        const std::string name = entry.path().filename().string();
        ASSERT_TRUE(reread.Load(core::string(name.c_str()), buffer, sizeof(buffer))) << name;
        if (reread.GetGroupKey() == "2")
        {
            ++groupedFolders;
            EXPECT_EQ(reread.GetEvents().size(), 4u);
        }
    }
    EXPECT_EQ(groupedFolders, 1);
    EXPECT_FALSE(producer.QueueEvent(nullptr));
    EXPECT_TRUE(producer.Shutdown());
}

TEST_F(DataBlockTest, TheTimeoutClosesTheBlockOnce)
{
    DeferredJobScheduler scheduler;
    RecordingListener listener;
    DataProducer producer;
    ASSERT_TRUE(producer.Initialize(core::string(m_Folder.c_str()), &scheduler));
    producer.SetListener(&listener);
    ASSERT_TRUE(producer.Start(core::string("h"), 300, 300));
    Queue(producer, "{\"one\":1}");
    scheduler.RunAll();
    s_SinceStartup = 10.7; // the frame that first sees the block armed
    producer.UpdateTimer();
    s_SinceStartup = 309.9; // 299 whole seconds later
    producer.UpdateTimer();
    scheduler.RunAll();
    EXPECT_TRUE(listener.ready.empty());
    s_SinceStartup = 310.0;
    producer.UpdateTimer();
    scheduler.RunAll();
    EXPECT_EQ(listener.ready, std::vector<int>({1}));
    s_SinceStartup = 1000.0;
    producer.UpdateTimer();
    scheduler.RunAll();
    EXPECT_EQ(listener.ready, std::vector<int>({1}));

    // A block closed for another reason before its timed job runs is not
    // closed again. (The armed key holds the block's index and creation
    // second: a new second makes it a new key.)
    ++s_ClockSeconds;
    Queue(producer, "{\"two\":1}");
    scheduler.RunAll();
    producer.UpdateTimer();
    s_SinceStartup = 1400.0;
    Queue(producer, "{\"three\":1}", 1); // its add closes the block first
    producer.UpdateTimer();                // schedules the timed close after it
    EXPECT_EQ(scheduler.jobs.size(), 2u);
    scheduler.RunAll();
    EXPECT_EQ(listener.ready, std::vector<int>({1, 2}));
    s_SinceStartup = 0.0;
}
