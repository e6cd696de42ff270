#include "Modules/DorodWebRequest/DorodWebRequest.h"
#include "Modules/DorodWebRequest/DorodWebRequestAsyncOperation.h"
#include "Modules/DorodWebRequest/DorodWebRequestManager.h"
#include "Modules/DorodWebRequest/DownloadHandlerBuffer.h"
#include "Modules/DorodWebRequest/DownloadHandlerAudioClip.h"
#include "Modules/Audio/Public/IAudio.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Modules/DorodWebRequest/Internal/WebRequestAllocation.h"
#include "Modules/DorodWebRequest/UploadHandlerRaw.h"
#include "Platform/WebConnection/Testing/LoopbackHttpServer.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Mono/ScriptingGCHandle.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/BackgroundWorker.h"
#include "Runtime/Threads/JobSystem.h"

#include <gtest/gtest.h>

#include <future>
#include <map>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
core::string S(const char* text)
{
    return core::string(text);
}

// ---------------------------------------------------------------- headers

TEST(WebHeaders, SetValidatedChecksNameValueAndSystemHeaders)
{
    struct Case
    {
        const char* name;
        const char* value;
        DorodWebRequestError expected;
    };
    const Case cases[] = {
        {"X-Fine", "plain value", kWebErrorOK},
        {"", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"Bad Name", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"Bad:Name", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"Bad\rName", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"Bad{Name", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"N\xC3\xA4me", "v", kWebErrorHeaderNameContainsInvalidCharacters},
        {"X-Test", "a\rb", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Test", "a\r\nX-Injected: 1", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Test", "a\nb", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Test", "a\r\n b", kWebErrorOK},
        {"X-Test", "a\r\n\tb", kWebErrorOK},
        {"X-Test", "caf\xC3\xA9", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Test", "a\\b", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Test", "\"a\\\"b\"", kWebErrorOK},
        {"X-Test", "\"open", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Test", "(open", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Test", "closed)", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Test", "(a (nested) comment)", kWebErrorOK},
        {"X-Test", "\"(in quotes\"", kWebErrorOK},
        {"X-Test", "del\x7F", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Test", "a\tb", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Test", "", kWebErrorOK},
        {"accept-encoding", "gzip (comment)", kWebErrorHeaderValueContainsInvalidCharacters},
        {"Accept-Language", "en (comment)", kWebErrorHeaderValueContainsInvalidCharacters},
        {"FROM", "a (b)", kWebErrorHeaderValueContainsInvalidCharacters},
        {"Accept-Encoding", "gzip", kWebErrorOK},
        {"Content-Length", "5", kWebErrorCannotOverrideSystemHeaders},
        {"content-LENGTH", "5", kWebErrorCannotOverrideSystemHeaders},
        {"Host", "x", kWebErrorCannotOverrideSystemHeaders},
        {"hOsT", "x", kWebErrorCannotOverrideSystemHeaders},
        {"Sec-Fetch-Mode", "x", kWebErrorCannotOverrideSystemHeaders},
        {"PROXY-Authorization", "x", kWebErrorCannotOverrideSystemHeaders},
        {"x-dorod-version", "1", kWebErrorCannotOverrideSystemHeaders},
        {"DNT", "1", kWebErrorCannotOverrideSystemHeaders},
        {"Secure", "x", kWebErrorOK},
    };
    for (const Case& c : cases)
    {
        HeaderHelper headers;
        EXPECT_EQ(headers.SetValidated(S(c.name), S(c.value), true), c.expected) << c.name << " / " << c.value;
        EXPECT_EQ(headers.Size(), c.expected == kWebErrorOK ? 1u : 0u);
    }
}

TEST(WebHeaders, SetJoinsOrReplacesAndKeepsTheFirstSpelling)
{
    HeaderHelper headers;
    headers.Set(S("X-Multi"), S("one"), false);
    headers.Set(S("x-multi"), S("two"), false);
    ASSERT_EQ(headers.Size(), 1u);
    EXPECT_STREQ(headers[0].name.c_str(), "X-Multi");
    EXPECT_STREQ(headers[0].value.c_str(), "one,two");
    headers.Set(S("X-MULTI"), S("three"), true);
    EXPECT_STREQ(headers.Find("x-multi")->c_str(), "three");
    EXPECT_EQ(headers.Find("X-Other"), nullptr);
}

TEST(WebHeaders, ParseHeaderBlockKeepsStatusAndJoinsRepeatedNames)
{
    HeaderHelper headers;
    const char block[] = "\r\n Status: HTTP/1.1 200 OK\nSet-Cookie: a=1\r\n\r\nno colon line\nSet-Cookie: b=2\n"
                         "Empty:\nTrailing: x  \nEmpty:   \n";
    headers.ParseHeaderBlock(block, sizeof(block) - 1);
    ASSERT_EQ(headers.Size(), 4u);
    EXPECT_STREQ(headers.Find("Status")->c_str(), "HTTP/1.1 200 OK");
    EXPECT_STREQ(headers.Find("set-cookie")->c_str(), "a=1,b=2");
    EXPECT_STREQ(headers.Find("Empty")->c_str(), "");
    EXPECT_STREQ(headers.Find("Trailing")->c_str(), "x  ");
}

TEST(WebRedirects, LimitsAndCounting)
{
    RedirectHelper zero;
    EXPECT_EQ(zero.SetRedirectLimit(0), kWebErrorOK);
    EXPECT_EQ(zero.CountRedirect(200), kWebErrorOK);
    EXPECT_EQ(zero.CountRedirect(304), kWebErrorOK);
    EXPECT_EQ(zero.CountRedirect(302), kWebErrorTooManyRedirects);

    RedirectHelper standard;
    EXPECT_EQ(standard.GetRedirectLimit(), 32);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(standard.CountRedirect(301), kWebErrorOK);
    EXPECT_EQ(standard.CountRedirect(307), kWebErrorTooManyRedirects);
    EXPECT_EQ(standard.SetRedirectLimit(20), kWebErrorRedirectLimitInvalid);
    EXPECT_EQ(standard.SetRedirectLimit(33), kWebErrorOK);

    RedirectHelper limits;
    EXPECT_EQ(limits.SetRedirectLimit(129), kWebErrorRedirectLimitInvalid);
    EXPECT_EQ(limits.SetRedirectLimit(128), kWebErrorOK);
    EXPECT_EQ(limits.SetRedirectLimit(-5), kWebErrorOK);
    EXPECT_EQ(limits.GetRedirectLimit(), -1);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(limits.CountRedirect(308), kWebErrorOK);
}

TEST(WebResponses, StatusPredicates)
{
    struct Case
    {
        int64_t status;
        bool redirect, final, httpError;
    };
    const Case cases[] = {{100, false, false, false}, {101, false, false, false}, {200, false, true, false},
                          {299, false, true, false},  {300, true, false, false},  {301, true, false, false},
                          {304, false, true, false},  {306, false, true, false},  {308, true, false, false},
                          {309, false, true, false},  {399, false, true, false},  {400, false, true, true},
                          {404, false, true, true},   {500, false, true, true}};
    for (const Case& c : cases)
    {
        StatusHelper status;
        status.SetStatusCode(c.status);
        EXPECT_EQ(status.IsRedirect(), c.redirect) << c.status;
        EXPECT_EQ(status.IsFinal(), c.final) << c.status;
        EXPECT_EQ(status.IsHttpError(), c.httpError) << c.status;
    }
}

TEST(WebErrors, TextsAndPlatformCodes)
{
    EXPECT_EQ(GetDorodWebRequestErrorString(0), nullptr);
    EXPECT_EQ(GetDorodWebRequestErrorString(1), nullptr);
    EXPECT_EQ(GetDorodWebRequestErrorString(39), nullptr);
    const std::pair<int32_t, const char*> texts[] = {
        {2, "Unknown Error"},
        {3, "Backend Initialization Error"},
        {4, "Unsupported Protocol"},
        {5, "Malformed URL"},
        {6, "Cannot resolve proxy"},
        {7, "Cannot resolve destination host"},
        {8, "Cannot connect to destination host"},
        {9, "Access denied"},
        {10, "Generic/unknown HTTP error"},
        {11, "Unable to write data"},
        {12, "Unable to read data"},
        {13, "Out of memory"},
        {14, "Request timeout"},
        {15, "Error during HTTP POST transmission"},
        {16, "Unable to complete SSL connection"},
        {17, "Request aborted"},
        {18, "Redirect limit exceeded"},
        {19, "Received no data in response"},
        {20, "Destination host does not support SSL"},
        {21, "Failed to transmit data"},
        {22, "Failed to receive data"},
        {23, "Destination host has an erroneous SSL certificate"},
        {24, "Unable to load SSL Cipher for verification"},
        {25, "SSL CA certificate error"},
        {26, "Unrecognized content-encoding"},
        {27, "Login failed"},
        {28, "SSL shutdown failed"},
        {29, "Redirect limit is invalid"},
        {30, "Encountered invalid redirect (missing Location header?)"},
        {31, "Cannot modify request at this time"},
        {32, "Header name contains invalid characters"},
        {33, "Header value contains invalid characters"},
        {34, "Cannot override system-specified headers"},
        {35, "Request already transmitted"},
        {36, "Invalid HTTP Method"},
        {37, "Not implemented"},
        {38, "No Internet Connection"}};
    for (const auto& text : texts)
        EXPECT_STREQ(GetDorodWebRequestErrorString(text.first), text.second) << text.first;
    const std::pair<int32_t, int32_t> rows[] = {
        {-1016, 26}, {-1015, 26}, {-1010, 30}, {-1009, 38}, {-1007, 18}, {-1004, 8},  {-1003, 7},
        {-1001, 14}, {-999, 17},  {-1206, 23}, {-1203, 23}, {-1201, 23}, {-1200, 16}, {-1102, 12},
        {-3003, 11}, {-72007, 14}, {300, 20},  {303, 32},   {305, 5},    {306, 6},    {122, 27},
        {-1207, 2},  {-1000, 2},  {-1005, 2},  {0, 2},      {304, 2}};
    for (const auto& row : rows)
        EXPECT_EQ(MapNSURLErrorCode(row.first), row.second) << row.first;
}

// ---------------------------------------------------------------- handlers

TEST(WebHandlers, UploadHandlerRawHandsOutItsPayload)
{
    const char payload[] = "0123456789";
    UploadHandlerRaw* raw = WebRequestNew<UploadHandlerRaw>(payload, 10);
    char out[16];
    EXPECT_EQ(raw->ReadData(out, 1, 4), 4u);
    EXPECT_EQ(raw->ReadData(out + 4, 1, 4), 4u);
    EXPECT_FLOAT_EQ(raw->GetProgress(), 0.8f);
    EXPECT_EQ(raw->ReadData(out + 8, 1, 4), 2u);
    EXPECT_EQ(raw->ReadData(out + 10, 1, 4), 0u);
    EXPECT_EQ(std::string(out, 10), "0123456789");
    EXPECT_EQ(raw->GetRemaining(), 0u);
    raw->Rewind();
    EXPECT_EQ(raw->GetRemaining(), 10u);
    EXPECT_EQ(raw->ReadData(out, SIZE_MAX, 3), 10u);
    raw->Release();

    UploadHandlerRaw* empty = WebRequestNew<UploadHandlerRaw>(nullptr, 0);
    EXPECT_EQ(empty->ReadData(out, 1, 4), size_t(0xFFFFFFFFu));
    EXPECT_FLOAT_EQ(empty->GetProgress(), 1.0f);
    empty->Release();
}

TEST(WebHandlers, BufferProgressAndTimeRemaining)
{
    DownloadHandlerBuffer* unknown = WebRequestNew<DownloadHandlerBuffer>();
    EXPECT_EQ(unknown->GetTimeRemaining(), -1.0);
    EXPECT_EQ(unknown->ReceiveData("abcd", 4), 4u);
    EXPECT_EQ(unknown->GetProgress(), 0.0f);
    EXPECT_EQ(unknown->GetTimeRemaining(), -1.0);
    unknown->CompleteContent();
    EXPECT_EQ(unknown->GetProgress(), 1.0f);
    unknown->Release();

    DownloadHandlerBuffer* known = WebRequestNew<DownloadHandlerBuffer>();
    known->OnBegin();
    known->ReceiveContentLength(8);
    EXPECT_GE(known->GetCapacity(), 8u);
    known->ReceiveData("abcd", 4);
    EXPECT_FLOAT_EQ(known->GetProgress(), 0.5f);
    // 4 bytes left at 4 bytes per at least 0.1 s: at most 0.1 s.
    EXPECT_GT(known->GetTimeRemaining(), 0.0);
    EXPECT_LE(known->GetTimeRemaining(), 0.1 + 1e-9);
    known->ReceiveData("efghijkl", 8);
    EXPECT_FLOAT_EQ(known->GetProgress(), 1.0f);
    EXPECT_EQ(known->GetTimeRemaining(), 0.0);
    dynamic_array<uint8_t> copy;
    known->CopyData(copy);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.data()), copy.size()), "abcdefghijkl");
    EXPECT_EQ(known->GetCompletionResult(), kWebErrorOK);
    known->Release();
}

TEST(WebHandlers, BufferReservesBoundedAheadOfAHugeAnnouncedLength)
{
    DownloadHandlerBuffer* buffer = WebRequestNew<DownloadHandlerBuffer>();
    buffer->ReceiveContentLength(uint64_t(1) << 62);
    EXPECT_LE(buffer->GetCapacity(), DownloadHandlerBuffer::kMaxReserveAhead);
    EXPECT_EQ(buffer->ReceiveData("xy", 2), 2u);
    EXPECT_EQ(buffer->GetDataSize(), 2u);
    EXPECT_LT(buffer->GetProgress(), 1e-6f);
    buffer->Release();

    // The length repeated with every piece, as the HTTP transport does: the
    // block moves a few times, not once a piece.
    DownloadHandlerBuffer* repeated = WebRequestNew<DownloadHandlerBuffer>();
    std::vector<uint8_t> piece(65536, 7);
    size_t moves = 0;
    size_t capacity = 0;
    for (int i = 0; i < 1200; ++i)
    {
        repeated->ReceiveContentLength(uint64_t(1) << 30);
        ASSERT_EQ(repeated->ReceiveData(piece.data(), piece.size()), piece.size());
        if (repeated->GetCapacity() != capacity)
            ++moves;
        capacity = repeated->GetCapacity();
    }
    EXPECT_EQ(repeated->GetDataSize(), 1200u * 65536u);
    EXPECT_LE(moves, 4u);
    repeated->Release();
}

// A handle back end of the test's own: handles count up, the log records
// what the handler asked for.
std::vector<std::string> g_HandleLog;
std::map<uint32_t, ScriptingObjectPtr> g_HandleTargets;
uint32_t g_NextHandle = 1;

uint32_t FakeNewHandle(ScriptingObjectPtr object, ScriptingGCHandleWeakness weakness)
{
    g_HandleTargets[g_NextHandle] = object;
    g_HandleLog.push_back("new " + std::to_string(g_NextHandle) + (weakness == kGCHandleStrong ? " strong" : " weak"));
    return g_NextHandle++;
}
void FakeFreeHandle(uint32_t handle)
{
    g_HandleTargets.erase(handle);
    g_HandleLog.push_back("free " + std::to_string(handle));
}
ScriptingObjectPtr FakeGetTarget(uint32_t handle)
{
    auto found = g_HandleTargets.find(handle);
    return found != g_HandleTargets.end() ? found->second : nullptr;
}
void FakeClearCachedPtr(ScriptingObjectPtr) {}

class BindingSpyHandler : public DownloadHandlerBuffer
{
public:
    void OnBindScriptingObject(ScriptingObjectPtr object) override { g_HandleLog.push_back(Name("bind", object)); }
    void OnUnbindScriptingObject(ScriptingObjectPtr object) override { g_HandleLog.push_back(Name("unbind", object)); }
    static ScriptingObjectPtr Object(int index) { return reinterpret_cast<ScriptingObjectPtr>(&s_Objects[index]); }

private:
    static std::string Name(const char* what, ScriptingObjectPtr object)
    {
        return std::string(what) + (object == Object(0) ? " A" : object == Object(1) ? " B" : " ?");
    }
    static int64_t s_Objects[2];
};
int64_t BindingSpyHandler::s_Objects[2];

TEST(WebHandlers, BindingReplacesTheManagedLink)
{
    static const ScriptingGCHandleBackend backend = {FakeNewHandle, FakeFreeHandle, FakeGetTarget, FakeClearCachedPtr};
    const ScriptingGCHandleBackend* previous = GetScriptingGCHandleBackend();
    SetScriptingGCHandleBackend(&backend);
    g_HandleLog.clear();
    BindingSpyHandler* handler = WebRequestNew<BindingSpyHandler>();
    handler->BindScriptingObject(BindingSpyHandler::Object(0));
    EXPECT_EQ(handler->GetManagedLink().GetCachedObject(), BindingSpyHandler::Object(0));
    handler->BindScriptingObject(BindingSpyHandler::Object(1));
    handler->BindScriptingObject(nullptr);
    EXPECT_FALSE(handler->GetManagedLink().HasTarget());
    handler->BindScriptingObject(BindingSpyHandler::Object(0));
    handler->Release();
    EXPECT_EQ(g_HandleLog, (std::vector<std::string>{"new 1 strong", "bind A", "unbind A", "free 1", "new 2 strong",
                                                     "bind B", "unbind B", "free 2", "new 3 strong", "bind A",
                                                     "free 3"}));
    SetScriptingGCHandleBackend(previous);
}

// ---------------------------------------------------------------- requests

class WebRequestTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        CreateFileSystem();
        InitializeJobSystem(2);
        InitializeDorodWebRequestModule();
    }
    static void TearDownTestSuite()
    {
        CleanupDorodWebRequestModule();
        ShutdownJobSystem();
        DestroyJobSystem();
        DestroyFileSystem();
    }

    // A request for url with a buffer download handler.
    DorodWebRequest* Make(const std::string& url, bool withDownload = true)
    {
        DorodWebRequest* request = GetDorodWebRequestManager().CreateRequest();
        request->SetUrl(core::string(url.c_str(), url.size(), kMemWebRequest));
        if (withDownload)
        {
            DownloadHandlerBuffer* buffer = WebRequestNew<DownloadHandlerBuffer>();
            request->SetDownloadHandler(buffer);
            buffer->Release();
        }
        return request;
    }

    // Runs the main thread's queue until the request is done (at most 20 s).
    static bool Wait(DorodWebRequest* request)
    {
        for (int i = 0; i < 20000 && !request->IsDone(); ++i)
        {
            GetBackgroundWorker()->RunMainThreadCallbacks();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        GetBackgroundWorker()->RunMainThreadCallbacks();
        return request->IsDone();
    }

    static std::string Body(DorodWebRequest* request)
    {
        dynamic_array<uint8_t> data;
        static_cast<DownloadHandlerBuffer*>(request->GetDownloadHandler())->CopyData(data);
        return std::string(reinterpret_cast<const char*>(data.data()), data.size());
    }
};

TEST_F(WebRequestTest, GetWithAndWithoutALengthDeliversTheBody)
{
    std::string large(200000, 'x');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>('a' + i % 23);
    LoopbackHttpServer server([&large](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
        if (request.target == "/length")
            writer.Write(LoopbackHttpServer::Response(200, "OK", "Content-Type: text/plain\r\n", large));
        else
            writer.Write("HTTP/1.1 200 OK\r\n\r\n" + large);
    });
    for (const char* path : {"/length", "/close"})
    {
        SCOPED_TRACE(path);
        DorodWebRequest* request = Make(server.Url(path));
        DorodWebRequestAsyncOperation* operation =
            NewSharedObject<DorodWebRequestAsyncOperation>(kMemWebRequest, request);
        request->SetAsyncOperation(operation);
        EXPECT_EQ(operation->GetProgress(), 0.0f);
        ASSERT_EQ(request->Begin(), kWebErrorOK);
        ASSERT_TRUE(Wait(request));
        EXPECT_EQ(request->GetState(), kWebRequestStateDone);
        EXPECT_EQ(request->GetResult(), kWebErrorOK);
        EXPECT_EQ(request->GetResponseCode(), 200);
        EXPECT_TRUE(Body(request) == large);
        EXPECT_EQ(request->GetDownloadedBytes(), large.size());
        EXPECT_EQ(request->GetDownloadProgress(), 1.0f);
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(operation->GetProgress(), 1.0f);
        if (std::string(path) == "/length")
        {
            EXPECT_STREQ(request->GetDownloadHandler()->GetContentType().c_str(), "text/plain");
        }
        operation->Release();
        request->Release();
    }
    const std::vector<LoopbackHttpRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    ASSERT_NE(seen[0].Find("X-Dorod-Version"), nullptr);
    EXPECT_EQ(*seen[0].Find("X-Dorod-Version"), "2017.2.3z3");
}

TEST_F(WebRequestTest, HttpErrorEndsInItsOwnStateWithTheBodyKept)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write(LoopbackHttpServer::Response(404, "Not Found", "", "nothing here"));
    });
    DorodWebRequest* request = Make(server.Url("/missing"));
    request->Begin();
    ASSERT_TRUE(Wait(request));
    EXPECT_EQ(request->GetState(), kWebRequestStateHttpError);
    EXPECT_EQ(request->GetResult(), kWebErrorGenericHttpError);
    EXPECT_STREQ(GetDorodWebRequestErrorString(request->GetResult()), "Generic/unknown HTTP error");
    EXPECT_EQ(request->GetResponseCode(), 404);
    EXPECT_EQ(Body(request), "nothing here");
    request->Release();
}

TEST_F(WebRequestTest, RedirectChainsFollowTheirRules)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
        const std::string& target = request.target;
        if (target.rfind("/loop/", 0) == 0)
        {
            const int step = std::stoi(target.substr(6));
            writer.Write(LoopbackHttpServer::Response(302, "Found", "Location: /loop/" + std::to_string(step + 1) + "\r\n", ""));
        }
        else if (target.rfind("/hops/", 0) == 0)
        {
            const int left = std::stoi(target.substr(6));
            if (left == 0)
                writer.Write(LoopbackHttpServer::Response(200, "OK", "", "arrived"));
            else
                writer.Write(LoopbackHttpServer::Response(301, "Moved", "Location: " + std::to_string(left - 1) + "\r\n",
                                                          "redirect body"));
        }
        else if (target == "/nolocation")
            writer.Write(LoopbackHttpServer::Response(302, "Found", "", "x"));
        else if (target == "/notmodified")
            writer.Write("HTTP/1.1 304 Not Modified\r\n\r\n");
        else if (target == "/tofile")
            writer.Write(LoopbackHttpServer::Response(302, "Found", "Location: file:///etc/hostname\r\n", ""));
    });
    struct Case
    {
        const char* path;
        DorodWebRequestError result;
        DorodWebRequestState state;
        const char* body;
        int64_t status;
    };
    const Case cases[] = {
        {"/hops/32", kWebErrorOK, kWebRequestStateDone, "arrived", 200},
        {"/loop/0", kWebErrorTooManyRedirects, kWebRequestStateError, "", 302},
        {"/nolocation", kWebErrorInvalidRedirect, kWebRequestStateError, "", 302},
        {"/notmodified", kWebErrorOK, kWebRequestStateDone, "", 304},
        // Another scheme is no way into local files: the HTTP transport refuses it.
        {"/tofile", kWebErrorUnknown, kWebRequestStateError, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        LogCapture log;
        DorodWebRequest* request = Make(server.Url(c.path));
        request->Begin();
        ASSERT_TRUE(Wait(request));
        EXPECT_EQ(request->GetResult(), c.result);
        EXPECT_EQ(request->GetState(), c.state);
        EXPECT_EQ(Body(request), c.body);
        EXPECT_EQ(request->GetResponseCode(), c.status);
        request->Release();
    }
}

// Credentials the script set go to the server it named only: a redirect to
// another origin (here another port) drops them, one within the origin keeps
// them, and other headers go along either way.
TEST_F(WebRequestTest, RedirectsToAnotherOriginDropTheCredentials)
{
    LoopbackHttpServer other([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write(LoopbackHttpServer::Response(200, "OK", "", "elsewhere"));
    });
    const std::string otherUrl = other.Url("/landed");
    LoopbackHttpServer server([&otherUrl](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
        if (request.target == "/cross")
            writer.Write(LoopbackHttpServer::Response(302, "Found", "Location: " + otherUrl + "\r\n", ""));
        else if (request.target == "/same")
            writer.Write(LoopbackHttpServer::Response(302, "Found", "Location: /landed\r\n", ""));
        else
            writer.Write(LoopbackHttpServer::Response(200, "OK", "", "here"));
    });
    for (const char* path : {"/cross", "/same"})
    {
        SCOPED_TRACE(path);
        DorodWebRequest* request = Make(server.Url(path));
        ASSERT_EQ(request->SetRequestHeader("Authorization", "Bearer secret"), kWebErrorOK);
        ASSERT_EQ(request->SetRequestHeader("Cookie", "session=1"), kWebErrorOK);
        ASSERT_EQ(request->SetRequestHeader("X-Game", "kept"), kWebErrorOK);
        request->Begin();
        ASSERT_TRUE(Wait(request));
        EXPECT_EQ(request->GetResult(), kWebErrorOK);
        request->Release();
    }
    const std::vector<LoopbackHttpRequest> elsewhere = other.Requests();
    ASSERT_EQ(elsewhere.size(), 1u);
    EXPECT_EQ(elsewhere[0].Find("Authorization"), nullptr);
    EXPECT_EQ(elsewhere[0].Find("Cookie"), nullptr);
    ASSERT_NE(elsewhere[0].Find("X-Game"), nullptr);
    EXPECT_EQ(*elsewhere[0].Find("X-Game"), "kept");
    const std::vector<LoopbackHttpRequest> here = server.Requests();
    ASSERT_EQ(here.size(), 3u); // /cross, /same, /landed
    EXPECT_EQ(here[2].target, "/landed");
    ASSERT_NE(here[2].Find("Authorization"), nullptr);
    EXPECT_EQ(*here[2].Find("Authorization"), "Bearer secret");
    EXPECT_NE(here[2].Find("Cookie"), nullptr);
}

TEST_F(WebRequestTest, PostRedirectsKeepOrDropMethodAndBody)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
        if (request.target.rfind("/from/", 0) == 0)
        {
            const std::string status = request.target.substr(6);
            writer.Write(LoopbackHttpServer::Response(std::stoi(status), "Redirect", "Location: /to\r\n", ""));
        }
        else
            writer.Write(LoopbackHttpServer::Response(200, "OK", "", request.method + ":" + request.body));
    });
    const std::pair<int, const char*> cases[] = {
        {301, "POST:"}, {302, "GET:"}, {303, "GET:"}, {307, "POST:payload"}, {308, "POST:"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        DorodWebRequest* request = Make(server.Url("/from/" + std::to_string(c.first)));
        request->SetMethod(kWebRequestMethodPost);
        UploadHandlerRaw* upload = WebRequestNew<UploadHandlerRaw>("payload", 7);
        request->SetUploadHandler(upload);
        upload->Release();
        request->Begin();
        ASSERT_TRUE(Wait(request));
        EXPECT_EQ(request->GetResult(), kWebErrorOK);
        EXPECT_EQ(Body(request), c.second);
        request->Release();
    }
    const std::vector<LoopbackHttpRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 10u);
    EXPECT_EQ(seen[0].body, "payload");
    ASSERT_NE(seen[0].Find("Content-Type"), nullptr);
    EXPECT_EQ(*seen[0].Find("Content-Type"), "application/octet-stream");
}

TEST_F(WebRequestTest, FailuresEndAsResultCodes)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nstart");
        writer.Stall(20);
    });
    int closedPort = 0;
    {
        LoopbackHttpServer closed([](const LoopbackHttpRequest&, LoopbackHttpWriter&) {});
        closedPort = closed.Port();
    }
    LogCapture log;
    // Refused connection.
    DorodWebRequest* refused = Make("http://127.0.0.1:" + std::to_string(closedPort) + "/");
    refused->Begin();
    ASSERT_TRUE(Wait(refused));
    EXPECT_EQ(refused->GetResult(), kWebErrorCannotConnectToHost);
    EXPECT_EQ(refused->GetState(), kWebRequestStateError);
    // The connection's notice for plain http reaches the engine's log as a
    // plain line, not an error.
    EXPECT_TRUE(log.Contains(LogType_Log, "You are using download over http."));
    EXPECT_FALSE(log.Contains(LogType_Error, "You are using download over http."));
    refused->Release();

    // Abort in the middle of the exchange.
    DorodWebRequest* aborted = Make(server.Url("/stall"));
    aborted->Begin();
    for (int i = 0; i < 5000 && aborted->GetDownloadedBytes() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    aborted->Abort();
    ASSERT_TRUE(Wait(aborted));
    EXPECT_EQ(aborted->GetResult(), kWebErrorAborted);
    EXPECT_EQ(aborted->GetState(), kWebRequestStateError);
    EXPECT_EQ(aborted->Begin(), kWebErrorAlreadySent);
    aborted->Release();

    // A hostile answer ends as an error with the reason in the log.
    LoopbackHttpServer hostile([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write("HTTP/1.1 OK\r\nContent-Length: -1\r\n\r\n");
    });
    DorodWebRequest* malformed = Make(hostile.Url("/"));
    malformed->Begin();
    ASSERT_TRUE(Wait(malformed));
    EXPECT_EQ(malformed->GetResult(), kWebErrorUnknown);
    EXPECT_EQ(malformed->GetState(), kWebRequestStateError);
    // libcurl's reason for a status line without a version.
    EXPECT_TRUE(log.Contains(LogType_Error, "Web request failed: Unsupported HTTP version in response"));
    malformed->Release();

    // The request's own timeout.
    DorodWebRequest* slow = Make(server.Url("/slow"));
    slow->SetTimeoutMs(1000);
    slow->Begin();
    ASSERT_TRUE(Wait(slow));
    EXPECT_EQ(slow->GetResult(), kWebErrorTimeout);
    slow->Release();
}

TEST_F(WebRequestTest, BeginTwiceCustomMethodAndFailingBody)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
        writer.Write(LoopbackHttpServer::Response(200, "OK", "", request.method));
    });
    DorodWebRequest* patch = Make(server.Url("/"));
    patch->SetCustomMethod(S("PATCH"));
    EXPECT_EQ(patch->Begin(), kWebErrorOK);
    EXPECT_EQ(patch->Begin(), kWebErrorAlreadySent);
    EXPECT_EQ(patch->SetDownloadHandler(nullptr), kWebErrorCannotModifyRequest);
    ASSERT_TRUE(Wait(patch));
    EXPECT_EQ(Body(patch), "PATCH");
    patch->Release();

    // An upload handler without payload fails the body read: nothing is sent.
    DorodWebRequest* broken = Make(server.Url("/"));
    broken->SetMethod(kWebRequestMethodPut);
    UploadHandlerRaw* empty = WebRequestNew<UploadHandlerRaw>(nullptr, 0);
    broken->SetUploadHandler(empty);
    empty->Release();
    broken->Begin();
    ASSERT_TRUE(Wait(broken));
    EXPECT_EQ(broken->GetResult(), kWebErrorAborted);
    EXPECT_EQ(broken->GetState(), kWebRequestStateError);
    broken->Release();
    EXPECT_EQ(server.Requests().size(), 1u);

    // A request without handlers completes with progress 1.
    DorodWebRequest* bare = Make(server.Url("/"), false);
    bare->Begin();
    ASSERT_TRUE(Wait(bare));
    EXPECT_EQ(bare->GetState(), kWebRequestStateDone);
    EXPECT_EQ(bare->GetDownloadProgress(), 1.0f);
    bare->Release();
}

TEST_F(WebRequestTest, FileUrlsReadLocalFiles)
{
    char folder[] = "/tmp/dorod-web-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string base = folder;
    std::string content(100000, 'q');
    content[0] = 'A';
    content.back() = 'Z';
    FILE* file = std::fopen((base + "/data.bin").c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
    std::fclose(std::fopen((base + "/empty.bin").c_str(), "wb"));
    struct Case
    {
        std::string url;
        int32_t method;
        DorodWebRequestError result;
        DorodWebRequestState state;
        int64_t status;
        size_t bytes;
    };
    const Case cases[] = {
        {"file://" + base + "/data.bin", kWebRequestMethodGet, kWebErrorOK, kWebRequestStateDone, 200, content.size()},
        {"FILE://" + base + "/data.bin", kWebRequestMethodGet, kWebErrorOK, kWebRequestStateDone, 200, content.size()},
        {"file://" + base + "/empty.bin", kWebRequestMethodGet, kWebErrorOK, kWebRequestStateDone, 200, 0},
        {"file://" + base + "/missing.bin", kWebRequestMethodGet, kWebErrorGenericHttpError, kWebRequestStateHttpError, 404, 0},
        {"file://" + base + "/data.bin", kWebRequestMethodPost, kWebErrorInvalidMethod, kWebRequestStateError, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        DorodWebRequest* request = Make(c.url);
        request->SetMethod(c.method);
        request->Begin();
        ASSERT_TRUE(Wait(request));
        EXPECT_EQ(request->GetResult(), c.result);
        EXPECT_EQ(request->GetState(), c.state);
        EXPECT_EQ(request->GetResponseCode(), c.status);
        EXPECT_EQ(request->GetDownloadedBytes(), c.bytes);
        if (c.bytes == content.size())
        {
            EXPECT_TRUE(Body(request) == content);
        }
        request->Release();
    }
    std::remove((base + "/data.bin").c_str());
    std::remove((base + "/empty.bin").c_str());
    rmdir(folder);
}

// The main thread reads progress and copies of the body while the server
// streams: progress never falls, every copy is a prefix of the body.
TEST_F(WebRequestTest, ReadsWhileStreamingSeeAPrefixOfTheBody)
{
    std::string body(4 << 20, 'x');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i * 31 % 251);
    LoopbackHttpServer server([&body](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
        for (size_t at = 0; at < body.size(); at += 65536)
        {
            writer.Write(body.substr(at, 65536));
            writer.Stall(0.0005);
        }
    });
    DorodWebRequest* request = Make(server.Url("/stream"));
    DownloadHandlerBuffer* buffer = static_cast<DownloadHandlerBuffer*>(request->GetDownloadHandler());
    request->Begin();
    float last = 0.0f;
    dynamic_array<uint8_t> copy;
    for (int i = 0; i < 20000 && !request->IsDone(); ++i)
    {
        const float progress = request->GetDownloadProgress();
        EXPECT_GE(progress, last);
        last = progress;
        buffer->CopyData(copy);
        ASSERT_LE(copy.size(), body.size());
        EXPECT_TRUE(copy.size() == 0 || std::memcmp(copy.data(), body.data(), copy.size()) == 0);
        GetBackgroundWorker()->RunMainThreadCallbacks();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    ASSERT_TRUE(Wait(request));
    EXPECT_EQ(request->GetResult(), kWebErrorOK);
    EXPECT_TRUE(Body(request) == body);
    request->Release();
}

// Shutting the module down aborts what is still sending.
TEST_F(WebRequestTest, ShutdownAbortsSendingRequests)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nsome");
        writer.Stall(20);
    });
    DorodWebRequest* request = Make(server.Url("/stall"));
    request->Begin();
    for (int i = 0; i < 5000 && request->GetDownloadedBytes() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(request->GetState(), kWebRequestStateSending);
    CleanupDorodWebRequestModule();
    ASSERT_TRUE(Wait(request));
    EXPECT_EQ(request->GetResult(), kWebErrorAborted);
    EXPECT_EQ(request->GetState(), kWebRequestStateError);
    request->Release();
    InitializeDorodWebRequestModule();
}

// An upload handler that aborts its request from inside the send step: at
// the rewind (no connection yet) or at the read of the body (the connection
// exists). The abort then lands at a known point of the exchange.
class AbortingUploadHandler : public UploadHandlerRaw
{
public:
    AbortingUploadHandler(bool atRead) : UploadHandlerRaw("body", 4), m_AtRead(atRead) {}
    void Rewind() override
    {
        UploadHandlerRaw::Rewind();
        // The first rewind is the prepare step's, the second the send step's.
        if (!m_AtRead && ++m_Rewinds == 2)
            m_Request->Abort();
    }
    size_t ReadData(void* destination, size_t size, size_t count) override
    {
        if (m_AtRead && m_Request != nullptr)
        {
            m_Request->Abort();
            m_Request = nullptr;
        }
        return UploadHandlerRaw::ReadData(destination, size, count);
    }
    DorodWebRequest* m_Request = nullptr;

private:
    bool m_AtRead;
    int m_Rewinds = 0;
};

TEST_F(WebRequestTest, AbortDuringTheSendStepEndsAsAborted)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write(LoopbackHttpServer::Response(200, "OK", "", "fine"));
    });
    for (bool atRead : {false, true})
    {
        DorodWebRequest* request = Make(server.Url("/post"));
        request->SetMethod(kWebRequestMethodPost);
        AbortingUploadHandler* upload = WebRequestNew<AbortingUploadHandler>(atRead);
        upload->m_Request = request;
        request->SetUploadHandler(upload);
        upload->Release();
        ASSERT_EQ(request->Begin(), kWebErrorOK);
        ASSERT_TRUE(Wait(request)) << atRead;
        EXPECT_EQ(request->GetResult(), kWebErrorAborted) << atRead;
        EXPECT_EQ(request->GetState(), kWebRequestStateError) << atRead;
        request->Release();
    }
}

TEST_F(WebRequestTest, ManagerRefusesRequestsWhenNotInitialised)
{
    CleanupDorodWebRequestModule();
    {
        LogCapture log;
        EXPECT_EQ(GetDorodWebRequestManager().CreateRequest(), nullptr);
        EXPECT_TRUE(log.Contains(LogType_Error, "Cannot create web request without initializing the system"));
    }
    InitializeDorodWebRequestModule();
}
} // namespace

// ---------------------------------------------------------------- audio downloads

namespace
{
// An audio module whose "clip" is the stream it was handed, kept with the
// clip's own reference; refuses when asked to.
class StreamKeepingAudio : public IAudio
{
public:
    AudioClip* CreateAudioClipFromStream(IWWWStream* stream, const char* url, bool streamInRealtime, bool compressed,
                                         int audioType) override
    {
        url_ = url;
        realtime = streamInRealtime;
        this->compressed = compressed;
        type = audioType;
        if (refuse)
            return nullptr;
        stream->Retain();
        kept = stream;
        // The engine only passes the clip on; any distinct address will do.
        return reinterpret_cast<AudioClip*>(&kept);
    }

    bool refuse = false;
    IWWWStream* kept = nullptr;
    std::string url_;
    bool realtime = false;
    bool compressed = false;
    int type = -1;
};

struct AudioSlot
{
    explicit AudioSlot(IAudio* audio) { SetAudioModule(audio); }
    ~AudioSlot() { SetAudioModule(nullptr); }
};

std::string StreamBytes(IWWWStream& stream)
{
    stream.LockHook();
    std::string bytes(reinterpret_cast<const char*>(stream.GetData()), stream.GetDataSize());
    stream.UnlockHook();
    return bytes;
}
} // namespace

TEST(WebAudioDownload, TheClipReadsTheCapacityWhileStreamingAndOutlivesTheHandler)
{
    StreamKeepingAudio audio;
    AudioSlot slot(&audio);
    DownloadHandlerAudioClip* handler = WebRequestNew<DownloadHandlerAudioClip>(S("http://host/a.ogg"), 14);
    EXPECT_STREQ(handler->GetUrl().c_str(), "http://host/a.ogg");
    EXPECT_EQ(handler->GetAudioType(), 14);
    handler->ReceiveContentLength(1000);
    handler->ReceiveData("0123456789", 10);

    AudioClip* clip = CreateAudioClipFromDownload(handler, "http://host/a.ogg", true, false, 14);
    ASSERT_EQ(clip, reinterpret_cast<AudioClip*>(&audio.kept));
    EXPECT_EQ(audio.url_, "http://host/a.ogg");
    EXPECT_TRUE(audio.realtime);
    EXPECT_FALSE(audio.compressed);
    EXPECT_EQ(audio.type, 14);
    DownloadHandlerAudioHelper* stream = static_cast<DownloadHandlerAudioHelper*>(audio.kept);
    EXPECT_EQ(stream->GetRefCount(), 1); // the creator's reference is given back
    EXPECT_EQ(handler->GetRefCount(), 2);
    EXPECT_FALSE(stream->IsDone());
    EXPECT_EQ(stream->GetSize(), 1000u);
    EXPECT_EQ(StreamBytes(*stream), "0123456789");
    EXPECT_FLOAT_EQ(stream->GetProgress(), 0.01f);

    // The script destroys its handler; the download goes on and the clip reads on.
    handler->Release();
    handler->ReceiveData("abc", 3);
    handler->CompleteContent();
    EXPECT_TRUE(stream->IsDone());
    EXPECT_EQ(stream->GetSize(), 13u);
    EXPECT_EQ(StreamBytes(*stream), "0123456789abc");
    EXPECT_EQ(stream->GetProgress(), 1.0f);
    stream->Release(); // the clip goes: stream and handler are freed (the leak checker would see otherwise)
}

TEST(WebAudioDownload, NoClipWithoutAModuleOrWhenTheModuleRefuses)
{
    DownloadHandlerAudioClip* handler = WebRequestNew<DownloadHandlerAudioClip>(S("u"), 0);
    EXPECT_EQ(CreateAudioClipFromDownload(handler, "u", false, false, 0), nullptr);
    EXPECT_EQ(handler->GetRefCount(), 1);
    {
        StreamKeepingAudio audio;
        audio.refuse = true;
        AudioSlot slot(&audio);
        EXPECT_EQ(CreateAudioClipFromDownload(handler, "u", false, true, 20), nullptr);
        EXPECT_EQ(audio.type, 20);
        EXPECT_EQ(handler->GetRefCount(), 1); // the refused stream let go of the handler
    }
    handler->Release();
}

// The mix thread copies through the lock hooks while the download appends
// (and moves the body); under the thread checker a hook that does not hold
// the body's lock shows as a race with the reallocation.
TEST(WebAudioDownload, ReadsThroughTheHooksWhileTheBodyGrows)
{
    StreamKeepingAudio audio;
    AudioSlot slot(&audio);
    DownloadHandlerAudioClip* handler = WebRequestNew<DownloadHandlerAudioClip>(S("u"), 0);
    ASSERT_NE(CreateAudioClipFromDownload(handler, "u", true, false, 0), nullptr);
    IWWWStream* stream = audio.kept;
    constexpr size_t kTotal = 1 << 20;
    std::thread writer([handler] {
        char piece[4096];
        for (size_t at = 0; at < kTotal; at += sizeof(piece))
        {
            for (size_t i = 0; i < sizeof(piece); ++i)
                piece[i] = static_cast<char>((at + i) * 7 % 253);
            handler->ReceiveData(piece, sizeof(piece));
        }
        handler->CompleteContent();
    });
    std::vector<uint8_t> copy;
    bool done = false;
    while (!done)
    {
        stream->LockHook();
        done = stream->IsDone();
        const size_t size = stream->GetDataSize();
        const uint8_t* data = stream->GetData();
        copy.assign(data, data + size);
        stream->UnlockHook();
        for (size_t i = 0; i < copy.size(); i += 997)
            ASSERT_EQ(copy[i], static_cast<uint8_t>(i * 7 % 253)) << i;
    }
    writer.join();
    EXPECT_EQ(copy.size(), kTotal);
    handler->Release();
    stream->Release();
}

namespace
{
// Over the loopback server: while the body streams, the clip's stream
// answers the announced length as its size and the bytes so far; once done,
// the received length; and it reads on after the script's handler and the
// request are gone.
TEST_F(WebRequestTest, AnAudioClipReadsADownloadAsItStreamsAndAfterItsHandlerIsGone)
{
    std::string body(1000, 'x');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i * 13 % 241);
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    LoopbackHttpServer server([&body, opened](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + body.substr(0, 400));
        opened.wait_for(std::chrono::seconds(20));
        writer.Write(body.substr(400));
    });
    StreamKeepingAudio audio;
    AudioSlot slot(&audio);
    DorodWebRequest* request = Make(server.Url("/clip.ogg"), false);
    DownloadHandlerAudioClip* handler = WebRequestNew<DownloadHandlerAudioClip>(S("clip.ogg"), 14);
    request->SetDownloadHandler(handler);
    ASSERT_NE(CreateAudioClipFromDownload(handler, "clip.ogg", true, false, 14), nullptr);
    IWWWStream* stream = audio.kept;
    ASSERT_EQ(request->Begin(), kWebErrorOK);
    for (int i = 0; i < 20000 && StreamBytes(*stream).size() < 400; ++i)
    {
        GetBackgroundWorker()->RunMainThreadCallbacks();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stream->LockHook();
    EXPECT_FALSE(stream->IsDone());
    EXPECT_EQ(stream->GetSize(), 1000u);
    stream->UnlockHook();
    EXPECT_TRUE(StreamBytes(*stream) == body.substr(0, 400));
    handler->Release(); // the script destroys its handler
    gate.set_value();
    ASSERT_TRUE(Wait(request));
    EXPECT_EQ(request->GetResult(), kWebErrorOK);
    request->Release();
    EXPECT_TRUE(stream->IsDone());
    EXPECT_EQ(stream->GetSize(), 1000u);
    EXPECT_TRUE(StreamBytes(*stream) == body);
    stream->Release();
}
} // namespace
