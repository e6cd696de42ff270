// Script requests over the engine's request: the method rule, header
// checks, forms posted, disposal, and file downloads run to completion.
#include "Managed/DorodEngine/DorodWebRequestModule/DorodWebRequest.h"

#include "Managed/DorodEngine/DorodWebRequestModule/DorodWebRequestModule.h"
#include "Managed/DorodEngine/DorodWebRequestModule/WWW.h"
#include "Modules/DorodWebRequest/DorodWebRequestBindings.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"
#include "Modules/DorodWebRequest/DorodWebRequest.h"
#include "Modules/DorodWebRequest/DorodWebRequestManager.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/WebConnection/Testing/LoopbackHttpServer.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/BackgroundWorker.h"
#include "Runtime/Threads/JobSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using namespace DorodEngine;

// Runs real requests, so besides scripting it needs the file system, the job system and the web
// request module, all shared by the whole suite. A test that takes one of them down has to bring
// it back before it ends.
class ScriptRequestTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite()
    {
        CreateFileSystem();
        InitializeJobSystem(2);
        InitializeDorodWebRequestModule();
        StartEngineScripting(kDorodWebRequestModuleAssembly, &RegisterDorodWebRequestModuleClasses);
    }
    static void TearDownTestSuite()
    {
        // Tear-down removes the native systems in the reverse of their set-up order and leaves the
        // base fixture's own cleanup for last.
        CleanupDorodWebRequestModule();
        ShutdownJobSystem();
        DestroyJobSystem();
        DestroyFileSystem();
        EngineScriptingTest::TearDownTestSuite();
    }
    void SetUp() override { ASSERT_NE(s_Manager, nullptr); }

    // Stands in for the player's main loop by running the main-thread callbacks itself while the
    // request is under way. The limit is 20000 rounds with a sleep of at least 1 ms each, so a
    // stuck request is given up after some 20 seconds or more and the result is false.
    static bool Wait(DorodWebRequest_o* request)
    {
        for (int i = 0; i < 20000 && !request->get_isDone(); ++i)
        {
            GetBackgroundWorker()->RunMainThreadCallbacks();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One more round runs callbacks that were queued while the loop was ending, before the
        // final state is read.
        GetBackgroundWorker()->RunMainThreadCallbacks();
        return request->get_isDone();
    }
};

std::string RequestText(vo::Vo2ZozString* s)
{
    // The marker keeps a null string apart from an empty one in failed comparisons.
    if (s == nullptr)
        return "(null)";
    std::vector<char> out(static_cast<size_t>(s->length) * 3 + 1);
    return std::string(out.data(), vo::UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), out.data()));
}

::DorodWebRequest* NativeRequest(DorodWebRequest_o* request)
{
    return reinterpret_cast<::DorodWebRequest*>(request->m_Ptr);
}

// Returns the message of the managed exception, or "" when the call raised none, so a test proves
// that something was raised by comparing the result. The class has to be the expected one exactly.
template <class F> std::string RequestRaised(F call, vo::ClassInfo* expected)
{
    try
    {
        call();
    }
    catch (const vo::ManagedException& e)
    {
        EXPECT_EQ(e.GetException()->klass, expected);
        return RequestText(e.GetException()->message);
    }
    return "";
}

vo::Vo2ZozString* RS(const char* utf8)
{
    return vo::StringNew(utf8);
}

TEST_F(ScriptRequestTest, MethodsAndHeaders)
{
    // The method name is given in lower case on purpose: "post" must still select the built-in
    // method, which the native request reports as 1.
    DorodWebRequest_o* request = vo::New<DorodWebRequest_o>(RS("/x"), RS("post"));
    ::DorodWebRequest* native = NativeRequest(request);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetMethod(), 1);
    // The relative "/x" has been completed to an absolute URL on the local host.
    EXPECT_EQ(RequestText(request->get_url()), "http://127.0.0.1/x");
    // "patch" is not a built-in method, so it is kept as a custom one, in upper case.
    request->set_method(RS("patch"));
    EXPECT_EQ(native->GetMethod(), 4);
    EXPECT_EQ(std::string(native->GetCustomMethod().c_str()), "PATCH");
    // Going back to a built-in method must also clear the custom name, or the stale "PATCH" would
    // remain beside it.
    request->set_method(RS("Head"));
    EXPECT_EQ(native->GetMethod(), 3);
    EXPECT_TRUE(native->GetCustomMethod().empty());
    RequestRaised([request] { request->set_method(RS("")); }, vo::corlib::ArgumentException());

    // An empty header value is legal and stored, while a null value or an empty name is refused.
    request->SetRequestHeader(RS("X-Empty"), RS(""));
    EXPECT_NE(native->GetRequestHeaders().Find("X-Empty"), nullptr);
    RequestRaised([request] { request->SetRequestHeader(RS("X-Null"), nullptr); }, vo::corlib::ArgumentException());
    RequestRaised([request] { request->SetRequestHeader(RS(""), RS("v")); }, vo::corlib::ArgumentException());
    // The lower-case spelling shows that the check for system headers ignores case.
    EXPECT_EQ(RequestRaised([request] { request->SetRequestHeader(RS("host"), RS("elsewhere")); },
                            vo::corlib::InvalidOperationException()),
              "Cannot override system-specified headers");
    // Before sending, the error is null rather than an empty string, and the request is not done.
    EXPECT_EQ(request->get_error(), nullptr);
    EXPECT_FALSE(request->get_isDone());

    // Disposed once; every call afterwards reports the destroyed request.
    request->Dispose();
    // The second call must do nothing; it is the getters that report the destroyed request.
    request->Dispose();
    EXPECT_EQ(request->m_Ptr, 0);
    EXPECT_EQ(RequestRaised([request] { request->get_responseCode(); }, vo::corlib::NullReferenceException()),
              "DorodWebRequest has already been destroyed");
}

TEST_F(ScriptRequestTest, ARequestMadeBeforeTheSystemStartsIsDestroyedFromTheStart)
{
    // Takes down the module that the suite shares, so that the constructor cannot obtain a native
    // request.
    CleanupDorodWebRequestModule();
    LogCapture log;
    DorodWebRequest_o* request = nullptr;
    // The constructor's url setter is the first call to find no request.
    EXPECT_EQ(RequestRaised([&request] { request = vo::New<DorodWebRequest_o>(RS("/x"), RS("GET")); },
                            vo::corlib::NullReferenceException()),
              "DorodWebRequest has already been destroyed");
    // The failure is logged as an error in addition to the exception that the script sees.
    EXPECT_TRUE(log.Contains(LogType_Error, "Unable to initialize DorodWebRequest"));
    // The later tests of the suite rely on the module, so it is started again here.
    InitializeDorodWebRequestModule();
}

TEST_F(ScriptRequestTest, PostSendsTheFormWithItsContentType)
{
    WWWForm_o* form = vo::New<WWWForm_o>();
    form->AddField(RS("a"), RS("b c"));
    // The request is built but not sent, so nothing contacts this address; the checks read what
    // Post prepared on the native request.
    DorodWebRequest_o* request = DorodWebRequest_o::Post(RS("http://127.0.0.1:9/form"), form);
    ::DorodWebRequest* native = NativeRequest(request);
    ASSERT_NE(native->GetUploadHandler(), nullptr);
    const ::UploadHandler* upload = native->GetUploadHandler();
    // The form encoding turns the blank of "b c" into a plus sign, which gives "a=b+c".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(upload->GetData()), upload->GetRemaining()), "a=b+c");
    // The content type has to be found among the request's own headers, where Post put the form's
    // type.
    const core::string* type = native->GetRequestHeaders().Find("Content-Type");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(std::string(type->c_str()), "application/x-www-form-urlencoded");
    EXPECT_NE(request->get_downloadHandler(), nullptr);

    // An empty form sends no body.
    DorodWebRequest_o* empty = DorodWebRequest_o::Post(RS("http://127.0.0.1:9/form"), vo::New<WWWForm_o>());
    // An upload handler is still attached for the empty form; it just has no bytes to send.
    EXPECT_EQ(NativeRequest(empty)->GetUploadHandler()->GetRemaining(), 0u);
    request->Dispose();
    empty->Dispose();
}

TEST_F(ScriptRequestTest, DisposalKeepsAHandlerItWasToldToKeep)
{
    DorodWebRequest_o* request = DorodWebRequest_o::Get(RS("http://127.0.0.1:9/"));
    DownloadHandler_o* handler = request->get_downloadHandler();
    ASSERT_NE(handler, nullptr);
    // With the flag cleared, disposing the request leaves the handler's wrapper and its native
    // side usable, and the test becomes responsible for disposing it.
    request->disposeDownloadHandlerOnDispose = false;
    request->Dispose();
    EXPECT_NE(handler->m_Ptr, 0);
    // Reading the data proves that the native handler is still alive, beyond the pointer being
    // non-zero.
    EXPECT_EQ(handler->get_data()->maxLength, 0u);
    handler->Dispose();

    DorodWebRequest_o* other = DorodWebRequest_o::Get(RS("http://127.0.0.1:9/"));
    DownloadHandler_o* owned = other->get_downloadHandler();
    // Setting the handler that is already attached must not release it, and it stays owned by the
    // request: the Dispose below destroys it.
    other->set_downloadHandler(owned);
    EXPECT_EQ(other->get_downloadHandler(), owned);
    other->Dispose();
    EXPECT_EQ(owned->m_Ptr, 0);

    // A handler disposed while a request holds it lives on in the request,
    // which reports its wrapper gone and still disposes.
    DorodWebRequest_o* third = DorodWebRequest_o::Get(RS("http://127.0.0.1:9/"));
    DownloadHandler_o* early = third->get_downloadHandler();
    early->Dispose();
    ::DownloadHandler* kept = NativeRequest(third)->GetDownloadHandler();
    ASSERT_NE(kept, nullptr);
    // Disposing the wrapper gave up its reference, and the one left is the request's own.
    EXPECT_EQ(kept->GetRefCount(), 1);
    // The getter cannot answer a managed handler any more, so it raises instead of returning null
    // or a new wrapper.
    EXPECT_EQ(RequestRaised([third] { third->get_downloadHandler(); }, vo::corlib::NullReferenceException()),
              "DownloadHandler has already been destroyed");
    third->Dispose();
    EXPECT_EQ(third->m_Ptr, 0);
}

TEST_F(ScriptRequestTest, BundleRequestsKeepNoRawData)
{
    Hash128_v hash{};
    CachedAssetBundle_v cached;
    cached.Constructor(RS("level"), hash);
    DorodWebRequest_o* request = DorodWebRequest_o::GetAssetBundle(RS("http://127.0.0.1:9/level.bundle"), cached, 0);
    ::DorodWebRequest* native = NativeRequest(request);
    // A bundle request is sent with the native method 0, the built-in GET.
    EXPECT_EQ(native->GetMethod(), 0);
    DownloadHandler_o* handler = request->get_downloadHandler();
    ASSERT_NE(handler, nullptr);
    // The getter's static type is the base class, so the actual class is compared through klass.
    EXPECT_EQ(handler->klass, DownloadHandlerAssetBundle_o::vo_Class());
    // Both calls are made through the base type and must reach the overrides that refuse them.
    RequestRaised([handler] { handler->get_data(); }, vo::corlib::NotSupportedException());
    RequestRaised([handler] { handler->get_text(); }, vo::corlib::NotSupportedException());
    request->Dispose();
    // The request disposes the bundle handler along with itself, as the flag is left at its
    // default.
    EXPECT_EQ(handler->m_Ptr, 0);
}

TEST_F(ScriptRequestTest, HttpRedirectsResolveThroughTheAssembly)
{
    // The redirect target is relative with dot segments. Seen from /dir/start,
    // "../landed/./here?q=1" climbs out of /dir and drops the single dot, giving /landed/here?q=1.
    // A wrongly resolved path would fall to the 404 answer.
    LoopbackHttpServer server([](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
        if (request.target == "/dir/start")
            writer.Write(LoopbackHttpServer::Response(302, "Found", "Location: ../landed/./here?q=1\r\n", ""));
        else if (request.target == "/landed/here?q=1")
            writer.Write(LoopbackHttpServer::Response(200, "OK", "Content-Type: text/plain; charset=iso-8859-1\r\n",
                                                      "caf\xe9"));
        else
            writer.Write(LoopbackHttpServer::Response(404, "Not Found", "", "nothing here"));
    });
    DorodWebRequest_o* request = DorodWebRequest_o::Get(RS(server.Url("/dir/start").c_str()));
    request->SendWebRequest();
    ASSERT_TRUE(Wait(request));
    EXPECT_EQ(request->get_error(), nullptr);
    // The code is that of the final response, not the 302 that led to it.
    EXPECT_EQ(request->get_responseCode(), 200);
    // After the redirect, url names the place that was reached rather than the one asked for.
    EXPECT_EQ(RequestText(request->get_url()), server.Url("/landed/here?q=1"));
    // The body holds the single byte E9, so "café" comes out only if the charset of the final
    // response is used.
    EXPECT_EQ(RequestText(request->get_downloadHandler()->get_text()), "café");
    request->Dispose();

    DorodWebRequest_o* missing = DorodWebRequest_o::Get(RS(server.Url("/none").c_str()));
    missing->SendWebRequest();
    ASSERT_TRUE(Wait(missing));
    EXPECT_EQ(missing->get_responseCode(), 404);
    // A server that answers 404 was reached, so error is set while isNetworkError stays false, and
    // the body remains readable.
    EXPECT_FALSE(missing->get_isNetworkError());
    EXPECT_EQ(RequestText(missing->get_error()), "Generic/unknown HTTP error");
    EXPECT_EQ(RequestText(missing->get_downloadHandler()->get_text()), "nothing here");
    missing->Dispose();
}

TEST_F(ScriptRequestTest, FileDownloadsRunToTheirResult)
{
    // mkdtemp writes the generated name over the X characters, so this must be a writable array
    // and not a pointer to a literal.
    char directory[] = "/tmp/dorod-script-request-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    // The blank in the file name makes the test cover unescaping, since the URL below spells it as
    // %20.
    const std::string path = std::string(directory) + "/level one.txt";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("first line\nsecond", file);
    std::fclose(file);

    DorodWebRequest_o* request = DorodWebRequest_o::Get(RS(("file://" + std::string(directory) + "/level%20one.txt").c_str()));
    DorodWebRequestAsyncOperation_o* operation = request->SendWebRequest();
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->get_webRequest(), request);
    // Sending twice and changing the URL after sending are both refused, and this is checked
    // before Wait, while no callbacks have been run yet.
    EXPECT_EQ(RequestRaised([request] { request->SendWebRequest(); }, vo::corlib::InvalidOperationException()),
              "DorodWebRequest has already been sent; cannot begin sending the request again");
    EXPECT_EQ(RequestRaised([request] { request->set_url(RS("/other")); }, vo::corlib::InvalidOperationException()),
              "DorodWebRequest has already been sent and its URL cannot be altered");
    ASSERT_TRUE(Wait(request));
    // The operation handed out by SendWebRequest must agree with the request about being done.
    EXPECT_TRUE(operation->get_isDone());
    EXPECT_EQ(request->get_error(), nullptr);
    EXPECT_FALSE(request->get_isNetworkError());
    // "first line" is 10 bytes, the newline 1 and "second" 6, which makes 17.
    EXPECT_EQ(request->get_downloadedBytes(), 17u);
    EXPECT_EQ(RequestText(request->get_downloadHandler()->get_text()), "first line\nsecond");
    request->Dispose();

    DorodWebRequest_o* missing = DorodWebRequest_o::Get(RS(("file://" + std::string(directory) + "/none.txt").c_str()));
    missing->SendWebRequest();
    ASSERT_TRUE(Wait(missing));
    // A missing file is reported as an HTTP 404 with the generic HTTP error, so scripts handle it
    // as they would a web response.
    EXPECT_EQ(missing->get_responseCode(), 404);
    EXPECT_FALSE(missing->get_isNetworkError());
    EXPECT_EQ(RequestText(missing->get_error()), "Generic/unknown HTTP error");
    missing->Dispose();

    // The file goes first because rmdir removes only an empty directory.
    std::remove(path.c_str());
    rmdir(directory);
}

// A script's using statement disposes through IDisposable: the request with
// its handlers, a handler on its own, and WWW with its request.
TEST_F(ScriptRequestTest, RequestsHandlersAndWWWAreDisposable)
{
    DorodWebRequest_o* request = DorodWebRequest_o::Post(RS("http://127.0.0.1:9/form"), static_cast<WWWForm_o*>(nullptr));
    DownloadHandler_o* download = request->get_downloadHandler();
    ASSERT_NE(download, nullptr);
    for (vo::Vo2ZozObject* object : std::initializer_list<vo::Vo2ZozObject*>{request, download})
        EXPECT_TRUE(vo::ClassIsAssignableFrom(vo::corlib::IDisposable(), object->klass));
    EXPECT_TRUE(vo::ClassIsAssignableFrom(vo::corlib::IDisposable(), UploadHandlerRaw_o::vo_Class()));
    // Slot 0 of IDisposable is Dispose, the interface's single method, so this is the call that a
    // using statement makes.
    vo::CallInterface<void()>(request, vo::corlib::IDisposable(), 0);
    EXPECT_EQ(request->m_Ptr, 0);
    // Disposing the request through the interface takes its download handler with it, just as a
    // direct Dispose does.
    EXPECT_EQ(download->m_Ptr, 0);

    DownloadHandlerBuffer_o* alone = vo::New<DownloadHandlerBuffer_o>();
    vo::CallInterface<void()>(alone, vo::corlib::IDisposable(), 0);
    EXPECT_EQ(alone->m_Ptr, 0);
    // A null payload is enough here, as the test is about disposal and not about the body.
    auto* raw = vo::New<UploadHandlerRaw_o>(static_cast<vo::Array<uint8_t>*>(nullptr));
    vo::CallInterface<void()>(raw, vo::corlib::IDisposable(), 0);
    EXPECT_EQ(raw->m_Ptr, 0);

    WWW_o* www = vo::New<WWW_o>(RS("http://127.0.0.1:9/www"));
    vo::CallInterface<void()>(www, vo::corlib::IDisposable(), 0);
    // WWW keeps its reference to the inner request, so the test can look inside and see that its
    // native side is gone.
    EXPECT_EQ(www->_uwr->m_Ptr, 0);
}

// The family's scripting modules leave an entry that does nothing in each of
// the three lists; running them changes nothing of the requests' module.
TEST_F(ScriptRequestTest, TheFamilysScriptingModulesRegisterEmptyLifecycleEntries)
{
    // A local set of lists keeps the entries registered here apart from those the engine itself
    // runs.
    ModuleLifecycleCallbacks callbacks;
    RegisterDorodWebRequestScriptingModules(callbacks);
    EXPECT_EQ(callbacks.initialize.GetNumRegistered(), 3u);
    EXPECT_EQ(callbacks.reserved.GetNumRegistered(), 3u);
    EXPECT_EQ(callbacks.cleanup.GetNumRegistered(), 3u);
    EXPECT_EQ(callbacks.staticRegistration.GetNumRegistered(), 0u);
    // The count is taken before the callbacks run, so requests left alive by other tests do not
    // affect the comparison.
    const size_t live = GetDorodWebRequestManager().GetLiveRequestCount();
    callbacks.initialize.Invoke();
    callbacks.reserved.Invoke();
    callbacks.cleanup.Invoke();
    // The cleanup list was run as well, so a module that is still initialized shows that these
    // entries do not touch it.
    EXPECT_TRUE(GetDorodWebRequestManager().IsInitialized());
    EXPECT_EQ(GetDorodWebRequestManager().GetLiveRequestCount(), live);
}
} // namespace
