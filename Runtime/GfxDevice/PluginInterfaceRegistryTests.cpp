// The interface registry and the graphics interface as a native plug-in
// sees them after the runtime initialisation: lookups by record and by
// words, the first interface of an identifier kept, the renderer query, the
// event-ID counter (also from racing threads), the device-event list's
// limit, and the rendering-extension queries without and with plug-ins.
#include "Runtime/GfxDevice/GraphicsPluginInterface.h"
#include "Runtime/GfxDevice/PluginInterfaceRegistry.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

namespace
{
// The initialisations run once for the suite, not before each test, so the registry, event counter
// and callback lists carry over from one test to the next. Tests that fill a list therefore empty
// it again.
class PluginInterfaceTableTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterRuntimeInitializeAndCleanup::ExecuteInitializations(); }
    PluginInterfaceTable& table = *GetPluginInterfaceTable();
};

TEST_F(PluginInterfaceTableTest, FindsByRecordAndWordsAndKeepsTheFirstInterface)
{
    EXPECT_EQ(table.FindInterfaceByWords(kGraphicsPluginInterfaceGUIDHigh, kGraphicsPluginInterfaceGUIDLow),
              &GetGraphicsPluginInterface());
    // Spelled out as literals rather than through the constants, so a changed identifier fails the
    // lookup below.
    const InterfaceGUID graphics{0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull};
    EXPECT_EQ(table.FindInterface(&graphics), &GetGraphicsPluginInterface());
    EXPECT_EQ(table.FindInterfaceByWords(0x1234, 0x5678), nullptr) << "nobody registered it";
    EXPECT_EQ(table.FindInterface(nullptr), nullptr);

    int first = 0, second = 0, third = 0;
    const InterfaceGUID a{0x1111, 0x2222};
    table.AddInterface(&a, &first);
    // Differs from the first identifier in the last bit of the low word alone, which shows that
    // the low word takes part in the key.
    table.AddInterfaceByWords(0x1111, 0x2223, &third);
    table.AddInterface(&a, &second);
    // Neither a null pointer nor the other entry point may replace or clear the entry.
    table.AddInterfaceByWords(0x1111, 0x2222, nullptr);
    EXPECT_EQ(table.FindInterfaceByWords(0x1111, 0x2222), &first) << "the first interface stays";
    EXPECT_EQ(table.FindInterfaceByWords(0x1111, 0x2223), &third);
    EXPECT_EQ(table.FindInterfaceByWords(0x2222, 0x1111), nullptr) << "the words are ordered";
    // The graphics interface too keeps its table against a later one.
    table.AddInterface(&graphics, &second);
    EXPECT_EQ(table.FindInterface(&graphics), &GetGraphicsPluginInterface());
}

TEST_F(PluginInterfaceTableTest, RendererIsNullWithoutADeviceAndEventIdsCountFromNine)
{
    const GraphicsPluginInterface& graphics = GetGraphicsPluginInterface();
    EXPECT_EQ(graphics.QueryRendererId(), int32_t(kGfxRendererNull));
    // The answer is the counter after the reservation: 9 + 4 = 13, then 13 + 2 = 15. These exact
    // values need a counter that nothing has advanced earlier in the process.
    EXPECT_EQ(graphics.ReserveEventIds(4), 13);
    EXPECT_EQ(graphics.ReserveEventIds(2), 15);

    // Racing reservations of one ID each answer distinct values, and the
    // counter ends past all of them.
    constexpr int kThreads = 4, kEach = 500;
    // Sized before the threads start, and each thread appends only to its own list, so the lists
    // need no lock. The thread index is captured by value because the loop goes on changing it.
    std::vector<std::vector<int32_t>> answers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                answers[size_t(t)].push_back(graphics.ReserveEventIds(1));
        });
    for (std::thread& thread : threads)
        thread.join();
    // A set drops duplicates, so a size of 4 * 500 = 2000 proves that no two reservations got the
    // same answer.
    std::set<int32_t> all;
    for (const std::vector<int32_t>& list : answers)
        all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), size_t(kThreads * kEach));
    EXPECT_EQ(*all.begin(), 16);
    // Reserving zero IDs reads the counter without moving it: 15 + 2000 = 2015.
    EXPECT_EQ(graphics.ReserveEventIds(0), 15 + kThreads * kEach);
}

int s_PluginDeviceEvents = 0;
void CountPluginDeviceEvent(int32_t)
{
    ++s_PluginDeviceEvents;
}
void OtherPluginDeviceEvent(int32_t)
{
}

// The counting callback is registered once and a different one fills the remaining places. If the
// rejected registration had been stored after all, the counting callback would run twice and the
// final count would be 2.
TEST_F(PluginInterfaceTableTest, DeviceEventCallbacksStopAtSixtyFive)
{
    const GraphicsPluginInterface& graphics = GetGraphicsPluginInterface();
    GraphicsDeviceEventCallbackArray& list = GlobalCallbacks::Get().graphicsDeviceEvent;
    // Callbacks may already be registered at this point, so both the filling and the clean-up work
    // from the list's count rather than from a fixed number of calls.
    const uint32_t before = list.GetNumRegistered();
    graphics.AddDeviceEventCallback(&CountPluginDeviceEvent);
    while (list.GetNumRegistered() < GraphicsDeviceEventCallbackArray::kMaxCallback)
        graphics.AddDeviceEventCallback(&OtherPluginDeviceEvent);
    {
        // Captures just the one registration that finds the list full, so exactly one error is
        // expected.
        LogCapture log;
        graphics.AddDeviceEventCallback(&CountPluginDeviceEvent);
        EXPECT_EQ(log.Count(LogType_Error, "Callback registration failed. Increase kMaxCallback."), 1u);
    }
    EXPECT_EQ(list.GetNumRegistered(), 65u);
    s_PluginDeviceEvents = 0;
    list.Invoke(0);
    EXPECT_EQ(s_PluginDeviceEvents, 1) << "the 66th was not added";

    graphics.RemoveDeviceEventCallback(&CountPluginDeviceEvent);
    // The filler was added repeatedly, so it is removed until the starting count is reached.
    while (list.GetNumRegistered() > before)
        graphics.RemoveDeviceEventCallback(&OtherPluginDeviceEvent);
    EXPECT_EQ(list.GetNumRegistered(), before);
    EXPECT_FALSE(list.IsRegistered(&CountPluginDeviceEvent));
}

int s_RenderingPluginEvents = 0;
void CountRenderingPluginEvent(int32_t event, void* data)
{
    // Adds both arguments, so the total shows that each arrived and how often the function ran:
    // event 3 with data 10 gives 13 for one call, 26 for two.
    s_RenderingPluginEvents += event + *static_cast<int*>(data);
}
bool AnswerTrue(int32_t)
{
    return true;
}
bool AnswerFalse(int32_t)
{
    return false;
}

TEST_F(PluginInterfaceTableTest, RenderingPluginQueriesByMode)
{
    for (int32_t mode : {0, 1, 2, 3, -1})
        EXPECT_FALSE(QueryRenderingPlugins(7, mode)) << "no plug-in, mode " << mode;

    // One record answers false and takes events, the other has no functions at all. Both stay in
    // the list for every case below, so queries and events must step over null functions.
    ASSERT_TRUE(AddRenderingPlugin(RenderingPluginRecord{nullptr, &CountRenderingPluginEvent, &AnswerFalse}));
    ASSERT_TRUE(AddRenderingPlugin(RenderingPluginRecord{nullptr, nullptr, nullptr}));
    struct QueryCase
    {
        bool withTrue;
        int32_t mode;
        bool expected;
    };
    // With only the false answer, mode 0 yields true and mode 1 false; adding a true answer
    // reverses both. The other modes listed yield false either way.
    const QueryCase cases[] = {{false, 0, true},  {false, 1, false}, {false, 2, false}, {false, 3, false},
                               {true, 0, false},  {true, 1, true},   {true, 2, false},  {true, 9, false}};
    for (const QueryCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "a plug-in answering true " << c.withTrue << ", mode " << c.mode);
        // Cuts the list back to the two records above, dropping the true-answering one a previous
        // case added, so that no case depends on the one before it.
        TruncateRenderingPlugins(2);
        if (c.withTrue)
        {
            ASSERT_TRUE(AddRenderingPlugin(RenderingPluginRecord{nullptr, nullptr, &AnswerTrue}));
        }
        EXPECT_EQ(QueryRenderingPlugins(7, c.mode), c.expected);
    }
    int data = 10;
    s_RenderingPluginEvents = 0;
    SendRenderingPluginEvent(3, &data);
    EXPECT_EQ(s_RenderingPluginEvents, 13) << "the one event function, the others skipped";
    // Empties the list for whatever runs next. Mode 0, true while a plug-in answered false, is
    // false again once none is left to ask.
    TruncateRenderingPlugins(0);
    EXPECT_FALSE(QueryRenderingPlugins(7, 0));
}
} // namespace
