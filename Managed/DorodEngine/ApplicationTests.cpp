#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/EventsTestSupport.h"

#include <thread>

namespace
{
using namespace DorodEngine;
using events_test::Raised;
using events_test::Utf8;

std::mutex g_Mutex;
std::vector<std::string> g_Heard;
void Hear(const std::string& what)
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Heard.push_back(what);
}
std::vector<std::string> TakeHeard()
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    std::vector<std::string> out;
    out.swap(g_Heard);
    return out;
}

// Static handlers of the application's slots.
VO_MANAGED_CLASS(Handlers, vo::Object_o, "ApplicationTests.dll", "Tests", vo::kClassPublic, NO_CTOR(),
    STATIC_METHOD(Public, void, OnMainThreadLog, (vo::Vo2ZozString* message, vo::Vo2ZozString* stack, int32_t type)),
    STATIC_METHOD(Public, void, OnAnyThreadLog, (vo::Vo2ZozString* message, vo::Vo2ZozString* stack, int32_t type)),
    STATIC_METHOD(Public, void, OnLowMemory, ()),
    STATIC_METHOD(Public, void, OnBeforeRender, ()));
VO_DEFINE_TYPE(Handlers_o);
void Handlers_o::OnMainThreadLog(vo::Vo2ZozString* message, vo::Vo2ZozString* stack, int32_t type)
{
    Hear("main " + Utf8(message) + " " + Utf8(stack) + " " + std::to_string(type));
}
void Handlers_o::OnAnyThreadLog(vo::Vo2ZozString* message, vo::Vo2ZozString*, int32_t type)
{
    Hear("any " + Utf8(message) + " " + std::to_string(type));
}
void Handlers_o::OnLowMemory() { Hear("low memory"); }
void Handlers_o::OnBeforeRender() { Hear("before render"); }

template <class D> D* Handler(const char* name)
{
    return static_cast<D*>(vo::DelegateCreate(D::vo_Class(), nullptr, vo::ClassGetMethod(Handlers_o::vo_Class(), name, -1)));
}

std::vector<std::string> g_Scripts;
void CaptureExternalCall(vo::Vo2ZozString* script)
{
    g_Scripts.push_back(Utf8(script));
}

std::vector<float> g_Line;
void CaptureDrawLine(Vector3_v* start, Vector3_v* end, Color_v* color, float duration, int32_t depthTest)
{
    g_Line = {start->x, start->y, start->z, end->x, end->y, end->z, color->r, color->g, color->b, color->a,
              duration, static_cast<float>(depthTest)};
}

class ApplicationTest : public events_test::ManagedTest
{
protected:
    void SetUp() override
    {
        ManagedTest::SetUp();
        vo::RegisterInternalCall("DorodEngine.Application::Internal_ExternalCall",
                                 reinterpret_cast<void*>(&CaptureExternalCall));
        g_Scripts.clear();
        TakeHeard();
    }
};

TEST_F(ApplicationTest, LogCallbacksAreRoutedByTheThreadTheyComeOn)
{
    // Nothing subscribed: nothing happens.
    Application_o::CallLogCallback(vo::StringNew("quiet"), vo::StringNew(""), 3, true);
    Application_o::CallLowMemory();
    Application_o::InvokeOnBeforeRender();
    EXPECT_TRUE(TakeHeard().empty());

    auto* main = Handler<Application_LogCallback_o>("OnMainThreadLog");
    auto* any = Handler<Application_LogCallback_o>("OnAnyThreadLog");
    // Subscribed in the opposite order: the main-thread slot still runs first.
    Application_o::add_logMessageReceivedThreaded(any);
    Application_o::add_logMessageReceived(main);
    Application_o::CallLogCallback(vo::StringNew("hello"), vo::StringNew("at A"), 2, true);
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"main hello at A 2", "any hello 2"}));

    std::thread worker([] {
        vo::ThreadInfo* thread = vo::ThreadAttach(vo::GetDomain());
        Application_o::CallLogCallback(vo::StringNew("from worker"), vo::StringNew(""), 0, false);
        vo::ThreadDetach(thread);
    });
    worker.join();
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"any from worker 0"}));

    Application_o::remove_logMessageReceived(main);
    Application_o::remove_logMessageReceivedThreaded(any);
    Application_o::CallLogCallback(vo::StringNew("gone"), vo::StringNew(""), 3, true);
    EXPECT_TRUE(TakeHeard().empty());
}

TEST_F(ApplicationTest, LowMemoryAndBeforeRenderReachTheirSubscribers)
{
    auto* low = Handler<Application_LowMemoryCallback_o>("OnLowMemory");
    auto* render = Handler<DorodAction_o>("OnBeforeRender");
    Application_o::add_lowMemory(low);
    Application_o::add_onBeforeRender(render);
    Application_o::add_onBeforeRender(render);
    Application_o::CallLowMemory();
    Application_o::InvokeOnBeforeRender();
    EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"low memory", "before render", "before render"}));
    Application_o::remove_lowMemory(low);
    Application_o::remove_onBeforeRender(render);
    Application_o::remove_onBeforeRender(render);
    Application_o::CallLowMemory();
    Application_o::InvokeOnBeforeRender();
    EXPECT_TRUE(TakeHeard().empty());
}

TEST_F(ApplicationTest, ExternalCallsBuildTheirScriptText)
{
    Application_o::ExternalEval(vo::StringNew(""));
    Application_o::ExternalEval(vo::StringNew("a()"));
    Application_o::ExternalEval(vo::StringNew("b();"));
    auto* args = vo::Array<vo::Vo2ZozObject*>::New(8);
    int32_t i = -5;
    uint8_t byte = 200;
    float f = 0.5f;
    double d = 1e20;
    char16_t quote = u'"';
    char16_t letter = u'x';
    auto* inner = vo::Array<int32_t>::New(2);
    inner->Data()[0] = 1;
    inner->Data()[1] = 2;
    args->Data()[0] = vo::StringNew("say \"hi\"\n\\");
    args->Data()[1] = vo::Box(vo::corlib::Int32(), &i);
    args->Data()[2] = vo::Box(vo::corlib::Byte(), &byte);
    args->Data()[3] = vo::Box(vo::corlib::Single(), &f);
    args->Data()[4] = vo::Box(vo::corlib::Double(), &d);
    args->Data()[5] = vo::Box(vo::corlib::Char(), &quote);
    args->Data()[6] = vo::Box(vo::corlib::Char(), &letter);
    args->Data()[7] = inner;
    Application_o::ExternalCall(vo::StringNew("f"), args);
    Application_o::ExternalCall(vo::StringNew("g"), vo::Array<vo::Vo2ZozObject*>::New(1));
    ASSERT_EQ(g_Scripts.size(), 5u);
    EXPECT_EQ(g_Scripts[0], "");
    EXPECT_EQ(g_Scripts[1], "a();");
    EXPECT_EQ(g_Scripts[2], "b();");
    EXPECT_EQ(g_Scripts[3], "f(\"say \\\"hi\\\"\\n\\\\\",-5,200,0.5,1E+20,\"\\\"\",\"x\",[1,2]);");
    EXPECT_EQ(g_Scripts[4], "g(null);");
    EXPECT_EQ(Raised([] { Application_o::ExternalEval(nullptr); }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
    EXPECT_EQ(Raised([] { Application_o::ExternalCall(vo::StringNew("f"), nullptr); }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(ApplicationTest, ALineFromTwoPointsIsWhiteForNoTimeWithDepthTest)
{
    vo::RegisterInternalCall("DorodEngine.Debug::INTERNAL_CALL_DrawLine", reinterpret_cast<void*>(&CaptureDrawLine));
    Vector3_v a{1, 2, 3};
    Vector3_v b{-4, 5, 6};
    Debug_o::DrawLine(a, b);
    EXPECT_EQ(g_Line, (std::vector<float>{1, 2, 3, -4, 5, 6, 1, 1, 1, 1, 0, 1}));
    Debug_o::DrawLine(b, a, MakeColor(0.25f, 0.5f, 0.75f, 0.0f));
    EXPECT_EQ(g_Line, (std::vector<float>{-4, 5, 6, 1, 2, 3, 0.25f, 0.5f, 0.75f, 0, 0, 1}));
}
} // namespace

