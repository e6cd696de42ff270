// Lazy sequences written as coroutines: the values, nothing run before the
// first MoveNext, a fresh run per GetEnumerator, Reset, Dispose and
// exceptions, the untyped IEnumerable and IEnumerator members, under
// collector stress.
#include "Platform/ScriptingRuntime/VoSequence.h"

#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr const char* kSequenceAssembly = "SequenceTests.dll";

std::vector<std::string> g_SequenceTrace;

VO_MANAGED_CLASS(SequenceToggle, vo::Object_o, kSequenceAssembly, "SequenceTests", vo::kClassPublic,
    FIELD(Public, bool, m_IsOn),
    FIELD(Public, int32_t, m_Id));
VO_DEFINE_TYPE(SequenceToggle_o);

// A group of toggles; ActiveToggles yields those that are on when it gets
// to them.
VO_MANAGED_CLASS(SequenceGroup, vo::Object_o, kSequenceAssembly, "SequenceTests", vo::kClassPublic,
    FIELD(Public, vo::List<SequenceToggle_o*>*, m_Toggles),
    METHOD(Public, vo::LazySequence<SequenceToggle_o*>*, ActiveToggles, ()));
VO_DEFINE_TYPE(SequenceGroup_o);

vo::Sequence<SequenceToggle_o*> SequenceGroup_ActiveToggles(SequenceGroup_o* self)
{
    g_SequenceTrace.push_back("start");
    for (int32_t i = 0; i < self->m_Toggles->Count(); ++i)
    {
        SequenceToggle_o* toggle = self->m_Toggles->At(i);
        if (toggle->m_IsOn)
            co_yield toggle;
    }
    g_SequenceTrace.push_back("end");
}

struct SequenceLocalGuard
{
    ~SequenceLocalGuard() { g_SequenceTrace.push_back("guard gone"); }
};

vo::Sequence<int32_t> SequenceCountTo(int32_t last, int32_t throwAt)
{
    SequenceLocalGuard guard;
    for (int32_t i = 1; i <= last; ++i)
    {
        if (i == throwAt)
            vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "stopped at the throw"));
        co_yield i;
    }
}

// New objects held by the frame alone across each yield.
vo::Sequence<vo::Vo2ZozString*> SequenceNames(int32_t count)
{
    vo::Vo2ZozString* previous = vo::StringNew("first");
    for (int32_t i = 0; i < count; ++i)
    {
        vo::Vo2ZozString* next = vo::StringNew(("name" + std::to_string(i)).c_str());
        co_yield previous;
        previous = next;
    }
}

uint32_t g_SequenceHeldHandle = 0;

// A string that only the frame holds across the first yield.
vo::Sequence<int32_t> SequenceHolder()
{
    vo::Vo2ZozString* held = vo::StringNew("held by the frame");
    g_SequenceHeldHandle = vo::GCHandleNew(held, vo::kGCHandleKindWeak);
    co_yield 1;
    co_yield held->length;
}

// Makes the sequence and its first step in a frame of its own, so that no
// stale slot of the test's stack still points at what only the sequence
// holds; answers weak handles to the enumerator's target objects.
__attribute__((noinline)) vo::SequenceEnumerator<int32_t>* SequenceStartHolder(uint32_t* argumentHandle)
{
    auto* toggle = vo::New<SequenceToggle_o>();
    toggle->m_Id = 41;
    *argumentHandle = vo::GCHandleNew(toggle, vo::kGCHandleKindWeak);
    auto* e = vo::MakeSequence<&SequenceHolder>()->GetEnumerator();
    e->MoveNext();
    return e;
}

__attribute__((noinline)) void SequenceScrubStack()
{
    volatile char scratch[16384];
    for (size_t i = 0; i < sizeof(scratch); ++i)
        scratch[i] = 0;
}

vo::Sequence<int32_t> SequenceIdOf(SequenceToggle_o* toggle)
{
    co_yield toggle->m_Id;
}

__attribute__((noinline)) vo::LazySequence<int32_t>* SequenceOverANewToggle(uint32_t* handle)
{
    auto* toggle = vo::New<SequenceToggle_o>();
    toggle->m_Id = 77;
    *handle = vo::GCHandleNew(toggle, vo::kGCHandleKindWeak);
    return vo::MakeSequence<&SequenceIdOf>(toggle);
}

vo::LazySequence<SequenceToggle_o*>* SequenceGroup_o::ActiveToggles()
{
    return vo::MakeSequence<&SequenceGroup_ActiveToggles>(this);
}

class VoSequence : public testing::Test
{
protected:
    void SetUp() override
    {
        vo::Initialize();
        vo::RegisterAssemblyClasses(kSequenceAssembly);
        g_SequenceTrace.clear();
    }
    void TearDown() override { vo::SetGCStressMode(false); }

    template <class T> static std::vector<T> Drain(vo::SequenceEnumerator<T>* e)
    {
        std::vector<T> out;
        while (e->MoveNext())
            out.push_back(e->Current());
        return out;
    }
};

TEST_F(VoSequence, ActiveTogglesIsLazyAndEachEnumeratorRunsAfresh)
{
    auto* group = vo::New<SequenceGroup_o>();
    group->m_Toggles = vo::List<SequenceToggle_o*>::New();
    std::vector<SequenceToggle_o*> toggles;
    for (int32_t i = 0; i < 5; ++i)
    {
        auto* t = vo::New<SequenceToggle_o>();
        t->m_Id = i;
        t->m_IsOn = i % 2 == 0;
        group->m_Toggles->Add(t);
        toggles.push_back(t);
    }
    vo::LazySequence<SequenceToggle_o*>* active = group->ActiveToggles();
    vo::SequenceEnumerator<SequenceToggle_o*>* first = active->GetEnumerator();
    // Nothing of the body has run: not at the call, not at GetEnumerator.
    EXPECT_TRUE(g_SequenceTrace.empty());
    // A toggle switched on before the walk reaches it is seen.
    toggles[1]->m_IsOn = true;
    ASSERT_TRUE(first->MoveNext());
    EXPECT_EQ((std::vector<std::string>{"start"}), g_SequenceTrace);
    EXPECT_EQ(toggles[0], first->Current());
    EXPECT_EQ((std::vector<SequenceToggle_o*>{toggles[1], toggles[2], toggles[4]}), Drain(first));
    EXPECT_EQ((std::vector<std::string>{"start", "end"}), g_SequenceTrace);
    EXPECT_FALSE(first->MoveNext());
    EXPECT_EQ(nullptr, first->Current());

    // A second walk starts over with the same arguments.
    toggles[0]->m_IsOn = false;
    EXPECT_EQ((std::vector<SequenceToggle_o*>{toggles[1], toggles[2], toggles[4]}), Drain(active->GetEnumerator()));
    // Two walks at once are independent.
    auto* a = active->GetEnumerator();
    auto* b = active->GetEnumerator();
    ASSERT_TRUE(a->MoveNext());
    ASSERT_TRUE(a->MoveNext());
    ASSERT_TRUE(b->MoveNext());
    EXPECT_EQ(toggles[2], a->Current());
    EXPECT_EQ(toggles[1], b->Current());
}

TEST_F(VoSequence, ResetDisposeAndExceptionsBehaveAsCompiledIterators)
{
    auto* counting = vo::MakeSequence<&SequenceCountTo>(3, 0);
    auto* e = counting->GetEnumerator();
    ASSERT_TRUE(e->MoveNext());
    EXPECT_EQ("System.NotSupportedException: Specified method is not supported.", votesting::Raised([&] { e->Reset(); }));
    EXPECT_EQ(1, e->Current());
    // Dispose while suspended: the live local's destructor runs, the walk is over.
    e->Dispose();
    EXPECT_EQ((std::vector<std::string>{"guard gone"}), g_SequenceTrace);
    EXPECT_FALSE(e->MoveNext());
    e->Dispose();
    EXPECT_EQ(1u, g_SequenceTrace.size());
    // Run to the end: 1, 2, 3, the local gone once.
    g_SequenceTrace.clear();
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), Drain(counting->GetEnumerator()));
    EXPECT_EQ((std::vector<std::string>{"guard gone"}), g_SequenceTrace);

    // An exception leaves MoveNext after the values before it, and ends the walk.
    g_SequenceTrace.clear();
    auto* throwing = vo::MakeSequence<&SequenceCountTo>(5, 3)->GetEnumerator();
    ASSERT_TRUE(throwing->MoveNext());
    ASSERT_TRUE(throwing->MoveNext());
    EXPECT_EQ("System.InvalidOperationException: stopped at the throw", votesting::Raised([&] { throwing->MoveNext(); }));
    EXPECT_EQ((std::vector<std::string>{"guard gone"}), g_SequenceTrace);
    EXPECT_FALSE(throwing->MoveNext());
    EXPECT_EQ(0, throwing->Current());
    // A body with nothing to yield.
    EXPECT_TRUE(Drain(vo::MakeSequence<&SequenceCountTo>(0, 0)->GetEnumerator()).empty());
}

TEST_F(VoSequence, TheUntypedInterfacesWalkTheSameValuesBoxed)
{
    auto* sequence = vo::MakeSequence<&SequenceCountTo>(2, 0);
    vo::ClassInfo* enumerable = vo::corlib::IEnumerable();
    vo::ClassInfo* enumerator = vo::corlib::IEnumerator();
    EXPECT_TRUE(vo::ClassIsAssignableFrom(enumerable, sequence->klass));
    const vo::MethodInfo* getEnumerator = vo::FindMethod<vo::Vo2ZozObject*()>(enumerable, "GetEnumerator");
    ASSERT_NE(nullptr, getEnumerator);
    vo::Vo2ZozObject* e = vo::CallVirtual<vo::Vo2ZozObject*()>(sequence, getEnumerator);
    ASSERT_NE(nullptr, e);
    EXPECT_TRUE(vo::ClassIsAssignableFrom(enumerator, e->klass));
    EXPECT_TRUE(vo::ClassIsAssignableFrom(vo::corlib::IDisposable(), e->klass));
    const vo::MethodInfo* moveNext = vo::FindMethod<bool()>(enumerator, "MoveNext");
    const vo::MethodInfo* current = vo::FindMethod<vo::Vo2ZozObject*()>(enumerator, "get_Current");
    ASSERT_NE(nullptr, moveNext);
    ASSERT_NE(nullptr, current);
    std::vector<int32_t> seen;
    while (vo::CallVirtual<bool()>(e, moveNext))
    {
        vo::Vo2ZozObject* boxed = vo::CallVirtual<vo::Vo2ZozObject*()>(e, current);
        ASSERT_EQ(vo::corlib::Int32(), boxed->klass);
        seen.push_back(*static_cast<int32_t*>(vo::Unbox(boxed)));
    }
    EXPECT_EQ((std::vector<int32_t>{1, 2}), seen);

    // A method returning a sequence is a method returning IEnumerable, and
    // calling it runs nothing of the body.
    g_SequenceTrace.clear();
    const vo::MethodInfo* method = vo::ClassGetMethod(SequenceGroup_o::vo_Class(), "ActiveToggles", 0);
    ASSERT_NE(nullptr, method);
    EXPECT_EQ(enumerable, method->returnType->klass);
    auto* group = vo::New<SequenceGroup_o>();
    group->m_Toggles = vo::List<SequenceToggle_o*>::New();
    vo::Vo2ZozObject* exception = nullptr;
    vo::Vo2ZozObject* result = vo::RuntimeInvoke(method, group, nullptr, &exception);
    ASSERT_EQ(nullptr, exception);
    ASSERT_NE(nullptr, result);
    EXPECT_TRUE(vo::ClassIsAssignableFrom(enumerable, result->klass));
    EXPECT_TRUE(g_SequenceTrace.empty());
}

TEST_F(VoSequence, WhatOnlyAFrameOrTheKeptArgumentsHoldSurvivesACollection)
{
    uint32_t unused = 0;
    vo::SequenceEnumerator<int32_t>* e = SequenceStartHolder(&unused);
    uint32_t argumentHandle = 0;
    vo::LazySequence<int32_t>* byArgument = SequenceOverANewToggle(&argumentHandle);
    SequenceScrubStack();
    vo::Collect();
    vo::Collect();
    EXPECT_NE(nullptr, vo::GCHandleGetTarget(g_SequenceHeldHandle));
    EXPECT_NE(nullptr, vo::GCHandleGetTarget(argumentHandle));
    ASSERT_TRUE(e->MoveNext());
    EXPECT_EQ(17, e->Current());
    EXPECT_EQ((std::vector<int32_t>{77}), Drain(byArgument->GetEnumerator()));
    vo::GCHandleFree(g_SequenceHeldHandle);
    vo::GCHandleFree(argumentHandle);
    vo::GCHandleFree(unused);
}

TEST_F(VoSequence, FramesAndArgumentsHeldOnlyByTheSequenceSurviveCollectorStress)
{
    vo::SetGCStressMode(true);
    auto* group = vo::New<SequenceGroup_o>();
    group->m_Toggles = vo::List<SequenceToggle_o*>::New();
    for (int32_t i = 0; i < 6; ++i)
    {
        auto* t = vo::New<SequenceToggle_o>();
        t->m_Id = i;
        t->m_IsOn = i != 3;
        group->m_Toggles->Add(t);
    }
    // Only the sequence's kept arguments hold the group.
    auto* active = vo::MakeSequence<&SequenceGroup_ActiveToggles>(group);
    group = nullptr;
    auto* walk = active->GetEnumerator();
    std::vector<int32_t> ids;
    while (walk->MoveNext())
    {
        vo::StringNew("garbage between steps");
        ids.push_back(walk->Current()->m_Id);
    }
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 4, 5}), ids);

    auto* names = vo::MakeSequence<&SequenceNames>(4)->GetEnumerator();
    std::vector<std::string> seen;
    while (names->MoveNext())
    {
        vo::StringNew("more garbage");
        seen.push_back(votesting::Utf8(names->Current()));
    }
    EXPECT_EQ((std::vector<std::string>{"first", "name0", "name1", "name2"}), seen);
}
} // namespace
