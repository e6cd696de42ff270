#include "Managed/DorodEngine/DorodSynchronizationContext.h"
#include "Managed/DorodEngine/EventsTestSupport.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace DorodEngine;

constexpr const char* kSynchronizationContextAssembly = "DorodSynchronizationContextTests.dll";

std::vector<std::string>& Ran()
{
    static std::vector<std::string> s_Ran;
    return s_Ran;
}

// The callbacks' target: the context they post to again, and how often.
VO_MANAGED_CLASS(Poster, vo::Object_o, kSynchronizationContextAssembly, "", vo::kClassPublic, NO_CTOR(),
    FIELD(Public, DorodSynchronizationContext_o*, m_Context),
    FIELD(Public, int32_t, m_Reposts),
    METHOD(Public, void, Record, (vo::Vo2ZozObject* state)),
    METHOD(Public, void, Fail, (vo::Vo2ZozObject* state)),
    METHOD(Public, void, Repost, (vo::Vo2ZozObject* state)));
VO_DEFINE_TYPE(Poster_o);

vo::SendOrPostCallback_o* Callback(Poster_o* target, const char* method)
{
    return vo::SendOrPostCallbackNew(target, vo::ClassGetMethod(Poster_o::vo_Class(), method, 1));
}

void Poster_o::Record(vo::Vo2ZozObject* state)
{
    Ran().push_back(events_test::Utf8(reinterpret_cast<vo::Vo2ZozString*>(state)));
}
void Poster_o::Fail(vo::Vo2ZozObject*)
{
    Ran().push_back("fail");
    vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "callback failed"));
}
void Poster_o::Repost(vo::Vo2ZozObject* state)
{
    Ran().push_back("repost");
    ++m_Reposts;
    m_Context->Post(Callback(this, "Repost"), state);
}

class SynchronizationContextTest : public events_test::ManagedTest
{
protected:
    void SetUp() override
    {
        ManagedTest::SetUp();
        Ran().clear();
        poster = static_cast<Poster_o*>(vo::ObjectNewChecked(Poster_o::vo_Class()));
        context = DorodSynchronizationContext_New();
        poster->m_Context = context;
        handle = vo::GCHandleNew(poster, vo::kGCHandleKindStrong);
    }
    void TearDown() override
    {
        vo::GCHandleFree(handle);
        vo::SynchronizationContext_SetSynchronizationContext(nullptr);
    }
    void Post(const char* method, const char* state)
    {
        context->Post(Callback(poster, method), vo::StringNew(state));
    }

    Poster_o* poster = nullptr;
    DorodSynchronizationContext_o* context = nullptr;
    uint32_t handle = 0;
};

TEST_F(SynchronizationContextTest, ExecRunsQueuedRequestsInOrderAndAnEmptyQueueReturnsAtOnce)
{
    context->Exec();
    EXPECT_TRUE(Ran().empty());
    Post("Record", "a");
    Post("Record", "b");
    Post("Record", "c");
    context->Exec();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(DorodSynchronizationContext_PendingCount(context), 0);
}

TEST_F(SynchronizationContextTest, QueueGrowsBeyondItsFirstCapacityKeepingOrder)
{
    std::vector<std::string> expected;
    for (int i = 0; i < 45; ++i)
    {
        std::string text = std::to_string(i);
        Post("Record", text.c_str());
        expected.push_back(text);
    }
    context->Exec();
    EXPECT_EQ(Ran(), expected);
}

TEST_F(SynchronizationContextTest, ARepostingCallbackRunsOncePerExec)
{
    Post("Repost", "x");
    // Before the fix, Exec looped while the queue held a request and a
    // callback that posts again never let it return.
    context->Exec();
    EXPECT_EQ(poster->m_Reposts, 1);
    EXPECT_EQ(DorodSynchronizationContext_PendingCount(context), 1);
    context->Exec();
    EXPECT_EQ(poster->m_Reposts, 2);
}

TEST_F(SynchronizationContextTest, ARaisingCallbackLeavesTheRequestsBehindItAheadOfNewOnes)
{
    Post("Record", "a");
    Post("Fail", "f");
    Post("Record", "b");
    Post("Record", "c");
    EXPECT_EQ(events_test::Raised([&] { context->Exec(); }),
              "System.InvalidOperationException: callback failed");
    EXPECT_EQ(Ran(), (std::vector<std::string>{"a", "fail"}));
    Post("Record", "d");
    context->Exec();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"a", "fail", "b", "c", "d"}));
}

TEST_F(SynchronizationContextTest, ANullCallbackRaisesNullReferenceAndKeepsTheRest)
{
    context->Post(nullptr, nullptr);
    Post("Record", "after");
    EXPECT_EQ(events_test::Raised([&] { context->Exec(); }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
    EXPECT_EQ(DorodSynchronizationContext_PendingCount(context), 1);
    context->Exec();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"after"}));
}

TEST_F(SynchronizationContextTest, UnderGCStressQueuedRequestsKeepTheirCallbacksAndStates)
{
    vo::SetGCStressMode(true);
    for (int i = 0; i < 25; ++i)
        Post(i % 5 == 4 ? "Repost" : "Record", std::to_string(i).c_str());
    Post("Fail", "f");
    Post("Record", "last");
    EXPECT_NE(events_test::Raised([&] { context->Exec(); }), "");
    context->Exec();
    vo::SetGCStressMode(false);
    EXPECT_EQ(Ran().size(), 25u + 1u + 1u + 5u);
    EXPECT_EQ(Ran()[26], "last");
}

TEST_F(SynchronizationContextTest, SendOnTheMainThreadRunsAtOnce)
{
    context->Send(Callback(poster, "Record"), vo::StringNew("now"));
    EXPECT_EQ(Ran(), (std::vector<std::string>{"now"}));
    EXPECT_EQ(DorodSynchronizationContext_PendingCount(context), 0);
}

// Other threads post and send while the main thread executes; a sender
// blocks until its request ran, also when a callback posts while Exec runs
// (the lock is not held while callbacks run).
TEST_F(SynchronizationContextTest, PostsAndSendsFromOtherThreadsRunOnTheMainThread)
{
    constexpr int kThreads = 3;
    constexpr int kPostsEach = 20;
    std::atomic<int> sendsDone{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            vo::ThreadAttach(vo::GetDomain());
            for (int i = 0; i < kPostsEach; ++i)
            {
                std::string text = "p" + std::to_string(t) + "." + std::to_string(i);
                context->Post(Callback(poster, "Record"), vo::StringNew(text.c_str()));
            }
            context->Send(Callback(poster, "Record"),
                                             vo::StringNew(("s" + std::to_string(t)).c_str()));
            sendsDone.fetch_add(1);
        });
    }
    // The main thread's frames, until every sender came back.
    while (sendsDone.load() < kThreads)
    {
        context->Exec();
        std::this_thread::yield();
    }
    for (auto& thread : threads)
        thread.join();
    context->Exec();
    ASSERT_EQ(Ran().size(), static_cast<size_t>(kThreads * (kPostsEach + 1)));
    // Each thread's posts ran in its order, and its send after them.
    for (int t = 0; t < kThreads; ++t)
    {
        int expected = 0;
        for (const std::string& entry : Ran())
        {
            std::string prefix = "p" + std::to_string(t) + ".";
            if (entry.rfind(prefix, 0) == 0)
            {
                EXPECT_EQ(entry, prefix + std::to_string(expected++));
            }
            if (entry == "s" + std::to_string(t))
            {
                EXPECT_EQ(expected, kPostsEach);
            }
        }
    }
}

TEST_F(SynchronizationContextTest, ASenderIsReleasedWhenItsCallbackRaises)
{
    std::atomic<bool> returned{false};
    std::thread sender([&] {
        vo::ThreadAttach(vo::GetDomain());
        context->Send(Callback(poster, "Fail"), nullptr);
        returned = true;
    });
    while (DorodSynchronizationContext_PendingCount(context) == 0)
        std::this_thread::yield();
    EXPECT_NE(events_test::Raised([&] { context->Exec(); }), "");
    sender.join();
    EXPECT_TRUE(returned.load());
}

TEST_F(SynchronizationContextTest, EngineEntryPointsUseOnlyTheirOwnContext)
{
    vo::SynchronizationContext_SetSynchronizationContext(nullptr);
    DorodSynchronizationContext_o::InitializeSynchronizationContext();
    vo::SynchronizationContext_o* installed = vo::SynchronizationContext_get_Current();
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->klass, DorodSynchronizationContext_o::vo_Class());
    auto* own = static_cast<DorodSynchronizationContext_o*>(installed);
    // A second initialisation keeps the context.
    DorodSynchronizationContext_o::InitializeSynchronizationContext();
    EXPECT_EQ(vo::SynchronizationContext_get_Current(), installed);
    own->Post(Callback(poster, "Record"), vo::StringNew("task"));
    vo::Collect();
    DorodSynchronizationContext_o::ExecuteTasks();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"task"}));

    // Another kind of context, installed first, is kept, and ExecuteTasks
    // runs nothing.
    auto* other = static_cast<vo::SynchronizationContext_o*>(vo::ObjectNewChecked(vo::SynchronizationContext_o::vo_Class()));
    vo::SynchronizationContext_SetSynchronizationContext(other);
    DorodSynchronizationContext_o::InitializeSynchronizationContext();
    EXPECT_EQ(vo::SynchronizationContext_get_Current(), other);
    own->Post(Callback(poster, "Record"), vo::StringNew("never"));
    DorodSynchronizationContext_o::ExecuteTasks();
    EXPECT_EQ(Ran().size(), 1u);
}

TEST(ThreadStatics, EachThreadSeesItsOwnValueAndTheCollectorKeepsIt)
{
    vo::Initialize();
    static const char key = 0;
    vo::ThreadStaticSet(&key, vo::StringNew("main"));
    std::string seenOnOther;
    std::thread other([&] {
        vo::ThreadAttach(vo::GetDomain());
        seenOnOther = vo::ThreadStaticGet(&key) == nullptr ? "none" : "some";
        vo::ThreadStaticSet(&key, vo::StringNew("other"));
        seenOnOther += " " + events_test::Utf8(reinterpret_cast<vo::Vo2ZozString*>(vo::ThreadStaticGet(&key)));
    });
    other.join();
    vo::Collect();
    EXPECT_EQ(seenOnOther, "none other");
    EXPECT_EQ(events_test::Utf8(reinterpret_cast<vo::Vo2ZozString*>(vo::ThreadStaticGet(&key))), "main");
    vo::ThreadStaticSet(&key, nullptr);
    EXPECT_EQ(vo::ThreadStaticGet(&key), nullptr);
}
} // namespace

