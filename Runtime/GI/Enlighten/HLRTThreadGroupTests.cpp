// The GI kit's solving threads: how many the CPU usage allows, and the
// "EnlightenWorker" group running one task record per thread per round while
// the main thread works on other memory, restarted and stopped.
#include "Runtime/GI/Enlighten/HLRTManager.h"

#include "Runtime/Files/Testing/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
TEST(HLRTThreadGroup, TheThreadCountFollowsTheUsageShareOfTheProcessors)
{
    struct Case
    {
        int processors, usage, threads;
    };
    const Case cases[] = {{8, 25, 2},  {8, 100, 8}, {8, 150, 8}, {8, 0, 1}, {8, -20, 1},
                          {1, 100, 1}, {1, 25, 1},  {3, 50, 1},  {16, 50, 8}, {6, 34, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(CalculateWorkerThreadCountForUsage(c.processors, c.usage), c.threads)
            << c.processors << " processors at " << c.usage << "%";
}

// Each task of thread t writes round + 1 into its own stripe of an image,
// one row a task; per-thread counts, no sharing between threads.
class StripeWorker : public Enlighten::BaseWorker
{
public:
    static constexpr int kThreads = 3;
    static constexpr int kRows = 4;
    static constexpr int kWidth = 64;

    bool RunTask(int32_t threadIndex) override
    {
        int& row = rowsDone[threadIndex];
        if (row == kRows)
            return false;
        std::memset(image[threadIndex][row], round + 1, kWidth);
        ++row;
        ++tasksRun[threadIndex];
        return true;
    }

    uint8_t image[kThreads][kRows][kWidth] = {};
    int rowsDone[kThreads] = {};
    int tasksRun[kThreads] = {};
    int round = 0; // written by the main thread between rounds only
};

TEST(HLRTThreadGroup, EveryThreadRunsItsRecordOnceARoundWhileTheMainThreadWorks)
{
    ConsoleCapture console;
    StripeWorker worker;
    HLRTThreadGroup group(StripeWorker::kThreads);
    group.StopThreads(); // never started: nothing to stop
    EXPECT_FALSE(group.AreThreadsRunning());
    group.StartThreads();
    group.StartThreads(); // the first threads are stopped and joined first
    ASSERT_EQ(group.GetThreads().size(), size_t(StripeWorker::kThreads));
    for (Thread* thread : group.GetThreads())
        EXPECT_STREQ(thread->GetName(), "EnlightenWorker");

    std::vector<uint8_t> otherSet(4096);
    Enlighten::TaskRecord records[StripeWorker::kThreads];
    const int rounds = 200;
    for (int round = 0; round < rounds; ++round)
    {
        worker.round = round % 200;
        for (int t = 0; t < StripeWorker::kThreads; ++t)
        {
            worker.rowsDone[t] = 0;
            records[t] = Enlighten::TaskRecord{&worker, nullptr, t};
        }
        group.RunTasks(records);
        // The threads are done with this round: the images are the main
        // thread's until the next one, while it "uploads" another set.
        for (int t = 0; t < StripeWorker::kThreads; ++t)
            for (int row = 0; row < StripeWorker::kRows; ++row)
                ASSERT_EQ(worker.image[t][row][StripeWorker::kWidth - 1], uint8_t(round % 200 + 1)) << round;
        std::memset(otherSet.data(), round, otherSet.size());
    }
    for (int t = 0; t < StripeWorker::kThreads; ++t)
        EXPECT_EQ(worker.tasksRun[t], rounds * StripeWorker::kRows) << "thread " << t;
    group.StopThreads();
    EXPECT_FALSE(group.AreThreadsRunning());

    const std::string text = console.Text();
    const std::string setUp = "Setting up 3 worker threads for Enlighten.\n";
    size_t count = 0;
    for (size_t at = text.find(setUp); at != std::string::npos; at = text.find(setUp, at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
    EXPECT_NE(text.find("  Thread -> id: "), std::string::npos);
}
} // namespace
