/*
 * Downloads an asset bundle over HTTP from a loopback server and checks what the request, the
 * download handler, the bundle manager and the log report. The suite builds one bundle and starts
 * the modules once, and the tests share them. Each test starts a server with its own replies, lets
 * Run drive the request by pumping main-thread callbacks, then inspects the request and handler
 * that Run hands back and releases both.
 */
#include "Modules/DorodWebRequest/DorodWebRequest.h"
#include "Modules/DorodWebRequest/DorodWebRequestManager.h"
#include "Modules/DorodWebRequest/DownloadHandlerAssetBundle.h"
#include "Modules/DorodWebRequest/Internal/WebRequestAllocation.h"
#include "Platform/WebConnection/Testing/LoopbackHttpServer.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/AssetBundles/Testing/TestAssetBundles.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/BackgroundWorker.h"
#include "Runtime/Threads/JobSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

using namespace assetbundletesting;

namespace
{
// The fixture's state is static because setup runs once for the suite, so whatever one test leaves
// in the bundle manager or the cache is still there for the next.
class WebAssetBundleTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineClassesForTests();
        // A file system that already exists is kept, so the suite can follow others in the same
        // process.
        if (GetFileSystem() == nullptr)
        {
            FileSystemHandlerFactory factory{};
            factory.createMemoryFileSystem = &CreateMemoryFileSystemHandler;
            SetFileSystemHandlerFactory(factory);
            CreateFileSystem();
        }
        s_Previous = GetPersistentManagerPtr();
        CreatePersistentManager();
        s_Folder = testing::TempDir() + "web_bundles_" + std::to_string(getpid());
        ASSERT_EQ(system(("mkdir -p '" + s_Folder + "/data-home'").c_str()), 0);
        // The data home is changed before the caching manager is destroyed, so a manager created
        // later reads the new location and not the one set before the suite.
        setenv("XDG_DATA_HOME", (s_Folder + "/data-home").c_str(), 1);
        DestroyCachingManager();
        s_Bundle = new BuiltAssetBundle(BuildAssetBundle(AssetBundleLayout(), s_Folder));
        InitializeJobSystem(2);
        InitializeDorodWebRequestModule();
    }
    static void TearDownTestSuite()
    {
        // The web request module goes before the job system, the reverse of setup. The saved
        // persistent manager is put back after this suite's own has been cleaned up.
        CleanupDorodWebRequestModule();
        ShutdownJobSystem();
        DestroyJobSystem();
        delete s_Bundle;
        DestroyCachingManager();
        DestroyPreloadManager();
        CleanupPersistentManager();
        SetPersistentManager(s_Previous);
        system(("rm -rf '" + s_Folder + "'").c_str());
    }

    // Runs a request for url into a bundle handler until done.
    static DorodWebRequest* Run(const std::string& url, DownloadHandlerAssetBundle*& handler)
    {
        DorodWebRequest* request = GetDorodWebRequestManager().CreateRequest();
        request->SetUrl(core::string(url.c_str()));
        // The hash is the bundle's version and is the same on every call, so a second run with the
        // same URL asks for the same cached version. The caller gets one reference on the handler
        // and one on the request and must release both.
        handler = WebRequestNew<DownloadHandlerAssetBundle>(core::string(url.c_str()), core::string(),
                                                            Hash128(7, 7, 7, 7), s_Bundle->crc);
        request->SetDownloadHandler(handler);
        request->Begin();
        // Completion runs on the main thread, so this loop has to pump its callbacks. It gives up
        // after 20000 rounds of at least 1 ms, about 20 seconds, and then returns an unfinished
        // request, which is why callers check the state.
        for (int i = 0; i < 20000 && !request->IsDone(); ++i)
        {
            GetBackgroundWorker()->RunMainThreadCallbacks();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        GetBackgroundWorker()->RunMainThreadCallbacks();
        return request;
    }

    static PersistentManager* s_Previous;
    static std::string s_Folder;
    static BuiltAssetBundle* s_Bundle;
};

PersistentManager* WebAssetBundleTest::s_Previous = nullptr;
std::string WebAssetBundleTest::s_Folder;
BuiltAssetBundle* WebAssetBundleTest::s_Bundle = nullptr;

// The first download streams into the cache and loads on the first fetch
// (the second fetch answers the same bundle); the second request for the
// same URL and version is served from the cache without a transfer.
TEST_F(WebAssetBundleTest, DownloadIsCachedThenServedWithoutTransfer)
{
    const std::vector<uint8_t>& bytes = s_Bundle->lz4;
    LoopbackHttpServer server([&bytes](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write(LoopbackHttpServer::Response(200, "OK", "", std::string(bytes.begin(), bytes.end())));
    });
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        DownloadHandlerAssetBundle* handler = nullptr;
        DorodWebRequest* request = Run(server.Url("/props.bundle"), handler);
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->GetResult(), kWebErrorOK);
        EXPECT_EQ(request->GetState(), kWebRequestStateDone);
        EXPECT_EQ(handler->GetState(), DownloadHandlerAssetBundle::kStateDataComplete);
        // The first fetch does the loading and moves the handler from kStateDataComplete to
        // kStateLoaded.
        AssetBundle* bundle = handler->GetAssetBundle();
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(handler->GetAssetBundle(), bundle);
        EXPECT_EQ(handler->GetState(), DownloadHandlerAssetBundle::kStateLoaded);
        EXPECT_TRUE(bundle->IsCached());
        request->Release();
        handler->Release();
        // The bundle outlives both the request and the handler, so it needs its own unload, or the
        // loaded count after the loop would not be 0.
        UnloadAssetBundle(bundle, true);
        // Run 0 makes the single request and run 1 must add none, so the count is 1 in both
        // rounds.
        EXPECT_EQ(server.Requests().size(), 1u);
    }
    EXPECT_EQ(GetAssetBundleManager().GetLoadedBundleCount(), 0u);
}

// Both replies carry status 200, so the failures come from the body alone. An empty body ends the
// request itself in the error state, while an unreadable one leaves the request done and puts just
// the handler in its failed state.
TEST_F(WebAssetBundleTest, EmptyOrBrokenBodiesFail)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
        writer.Write(LoopbackHttpServer::Response(200, "OK", "", request.target == "/empty" ? "" : "not a bundle at all"));
    });
    LogCapture log;
    DownloadHandlerAssetBundle* handler = nullptr;
    DorodWebRequest* empty = Run(server.Url("/empty"), handler);
    EXPECT_EQ(empty->GetResult(), kWebErrorReceivedNoData);
    EXPECT_EQ(empty->GetState(), kWebRequestStateError);
    EXPECT_EQ(handler->GetAssetBundle(), nullptr);
    EXPECT_TRUE(log.Contains(LogType_Error, "Asset Bundle download is complete, but no data have been received"));
    empty->Release();
    handler->Release();

    DorodWebRequest* broken = Run(server.Url("/broken"), handler);
    EXPECT_EQ(broken->GetState(), kWebRequestStateDone);
    EXPECT_EQ(handler->GetState(), DownloadHandlerAssetBundle::kStateFailed);
    EXPECT_EQ(handler->GetAssetBundle(), nullptr);
    EXPECT_TRUE(log.Contains(LogType_Error, "Error while downloading Asset Bundle: "));
    broken->Release();
    handler->Release();
    EXPECT_EQ(GetAssetBundleManager().GetLoadedBundleCount(), 0u);
}
} // namespace
