// The one-line delegate form: its compiled metadata, typed and reflective
// invocation, combine and remove, the asynchronous pair, under collector
// stress.
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include "Platform/ScriptingRuntime/VoText.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr const char* kDelegateAssembly = "DelegateFormTests.dll";

VO_MANAGED_DELEGATE(ScoreChanged, kDelegateAssembly, "Forms", vo::kClassPublic, int32_t(int32_t, vo::Vo2ZozString*));
VO_DEFINE_TYPE(ScoreChanged_o);

std::vector<std::string> g_Heard;

// class Hearer { int m_Id; int Hear(int points, string why); static int Shout(int, string); }
VO_MANAGED_CLASS(Hearer, vo::Object_o, kDelegateAssembly, "Forms", vo::kClassPublic,
    FIELD(Public, int32_t, m_Id),
    METHOD(Public, int32_t, Hear, (int32_t points, vo::Vo2ZozString* why)),
    STATIC_METHOD(Public, int32_t, Shout, (int32_t points, vo::Vo2ZozString* why)));
VO_DEFINE_TYPE(Hearer_o);
int32_t Hearer_o::Hear(int32_t points, vo::Vo2ZozString* why)
{
    g_Heard.push_back(std::to_string(m_Id) + ":" + votesting::Utf8(why) + std::to_string(points));
    return m_Id * 100 + points;
}
int32_t Hearer_o::Shout(int32_t points, vo::Vo2ZozString* why)
{
    g_Heard.push_back("shout:" + votesting::Utf8(why) + std::to_string(points));
    return -points;
}

// struct Span { float from, to; } and delegate float Measure(out Span span),
// with class Ruler { float Measure(out Span span); }.
VO_MANAGED_STRUCT(Span, kDelegateAssembly, "Forms", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, float, from),
    FIELD(Public, float, to));
VO_DEFINE_TYPE(Span_v);
VO_MANAGED_DELEGATE(Measure, kDelegateAssembly, "Forms", vo::kClassPublic, float(Span_v*));
VO_DEFINE_TYPE(Measure_o);
VO_MANAGED_CLASS(Ruler, vo::Object_o, kDelegateAssembly, "Forms", vo::kClassPublic,
    FIELD(Public, float, m_Length),
    METHOD(Public, float, MeasureSpan, (Span_v * span)));
VO_DEFINE_TYPE(Ruler_o);
float Ruler_o::MeasureSpan(Span_v* span)
{
    span->from = 1.0f;
    span->to = 1.0f + m_Length;
    return m_Length;
}

class VoManagedDelegate : public testing::Test
{
protected:
    void SetUp() override
    {
        vo::Initialize();
        m_Image = vo::RegisterAssemblyClasses(kDelegateAssembly);
        g_Heard.clear();
    }
    void TearDown() override { vo::SetGCStressMode(false); }

    // A handler held by nothing but what the caller keeps of it.
    static ScoreChanged_o* Handler(int32_t id)
    {
        auto* hearer = static_cast<Hearer_o*>(vo::ObjectNewChecked(Hearer_o::vo_Class()));
        hearer->m_Id = id;
        return ScoreChanged_o::New(hearer, vo::ClassGetMethod(Hearer_o::vo_Class(), "Hear", 2));
    }
    vo::ImageInfo* m_Image = nullptr;
};

TEST_F(VoManagedDelegate, TheClassHasTheMembersOfACompiledDelegateType)
{
    vo::ClassInfo* k = ScoreChanged_o::vo_Class();
    EXPECT_EQ(k, vo::ClassFromName(m_Image, "Forms", "ScoreChanged"));
    EXPECT_EQ(vo::corlib::MulticastDelegate(), k->parent);
    EXPECT_NE(0u, k->flags & vo::kClassSealed);
    EXPECT_EQ(sizeof(vo::Vo2ZozMulticastDelegate), k->instanceSize);
    struct Member
    {
        const char* name;
        vo::ClassInfo* result;
        std::vector<vo::ClassInfo*> parameters;
    };
    const Member members[] = {
        {".ctor", vo::corlib::Void(), {vo::corlib::Object(), vo::corlib::IntPtr()}},
        {"Invoke", vo::corlib::Int32(), {vo::corlib::Int32(), vo::corlib::String()}},
        {"BeginInvoke",
         vo::IAsyncResult_o::vo_Class(),
         {vo::corlib::Int32(), vo::corlib::String(), vo::AsyncCallback_o::vo_Class(), vo::corlib::Object()}},
        {"EndInvoke", vo::corlib::Int32(), {vo::IAsyncResult_o::vo_Class()}},
    };
    ASSERT_EQ(4, k->methodCount);
    for (uint16_t i = 0; i < 4; ++i)
    {
        const vo::MethodInfo& m = k->methods[i];
        SCOPED_TRACE(members[i].name);
        EXPECT_STREQ(members[i].name, m.name);
        EXPECT_EQ(members[i].result, m.returnType->klass);
        ASSERT_EQ(members[i].parameters.size(), m.parameterCount);
        for (uint8_t p = 0; p < m.parameterCount; ++p)
            EXPECT_EQ(members[i].parameters[p], m.parameters[p]->klass);
    }
}

TEST_F(VoManagedDelegate, CombineRemoveAndEveryInvokeUnderCollectorStress)
{
    // A collection at every allocation: the handlers are held by the
    // delegates alone.
    vo::SetGCStressMode(true);
    ScoreChanged_o* a = Handler(1);
    ScoreChanged_o* all = ScoreChanged_o::Combine(ScoreChanged_o::Combine(a, Handler(2)), a);
    all = ScoreChanged_o::Combine(
        all, ScoreChanged_o::New(nullptr, vo::ClassGetMethod(Hearer_o::vo_Class(), "Shout", 2)));
    EXPECT_EQ(4u, vo::ArrayLength(all->GetInvocationList()));
    // Remove takes the last occurrence of a.
    ScoreChanged_o* left = ScoreChanged_o::Remove(all, a);
    EXPECT_EQ(3u, vo::ArrayLength(left->GetInvocationList()));

    g_Heard.clear();
    EXPECT_EQ(-5, left->Invoke(5, vo::StringNew("hit")));
    EXPECT_EQ((std::vector<std::string>{"1:hit5", "2:hit5", "shout:hit5"}), g_Heard);

    // The class's own Invoke, reflectively: the result boxed.
    g_Heard.clear();
    int32_t points = 7;
    void* args[] = {&points, vo::StringNew("bonus")};
    vo::Vo2ZozObject* exception = nullptr;
    vo::Vo2ZozObject* boxed =
        vo::RuntimeInvoke(vo::ClassGetMethod(ScoreChanged_o::vo_Class(), "Invoke", 2), a, args, &exception);
    ASSERT_EQ(nullptr, exception);
    ASSERT_NE(nullptr, boxed);
    EXPECT_EQ(vo::corlib::Int32(), boxed->klass);
    EXPECT_EQ(107, *static_cast<int32_t*>(vo::Unbox(boxed)));
    EXPECT_EQ((std::vector<std::string>{"1:bonus7"}), g_Heard);

    // BeginInvoke runs at once; EndInvoke answers the last result.
    g_Heard.clear();
    vo::IAsyncResult_o* pending = ScoreChanged_o::vo_Members::BeginInvoke(left, 2, vo::StringNew("late"), nullptr, nullptr);
    EXPECT_EQ(-2, ScoreChanged_o::vo_Members::EndInvoke(left, pending));
    EXPECT_EQ(3u, g_Heard.size());

    EXPECT_EQ("Forms.ScoreChanged", votesting::Utf8(vo::ToString(static_cast<vo::Vo2ZozObject*>(left))));
    EXPECT_EQ(nullptr, ScoreChanged_o::Remove(a, a));
}
// A delegate with an out parameter: Invoke writes through it; the
// asynchronous pair runs the target on a copy of the value and answers its
// result.
TEST_F(VoManagedDelegate, AnOutParameterIsWrittenByInvokeAndCopiedByBeginInvoke)
{
    auto* ruler = static_cast<Ruler_o*>(vo::ObjectNewChecked(Ruler_o::vo_Class()));
    ruler->m_Length = 2.5f;
    Measure_o* measure = Measure_o::New(ruler, vo::ClassGetMethod(Ruler_o::vo_Class(), "MeasureSpan", 1));
    Span_v span{};
    EXPECT_EQ(2.5f, measure->Invoke(&span));
    EXPECT_EQ(1.0f, span.from);
    EXPECT_EQ(3.5f, span.to);

    Span_v copied{7.0f, 8.0f};
    vo::IAsyncResult_o* pending = Measure_o::vo_Members::BeginInvoke(measure, &copied, nullptr, nullptr);
    EXPECT_EQ(2.5f, Measure_o::vo_Members::EndInvoke(measure, pending));
    EXPECT_EQ(7.0f, copied.from);
}
} // namespace
