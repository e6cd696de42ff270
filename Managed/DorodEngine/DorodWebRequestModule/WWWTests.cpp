// WWW over script requests, on a background worker without threads (its
// jobs run only when the main-thread queue does): local files read the
// moment a result is asked for, the error rule against the loopback server,
// the readings of an unfinished download, both post forms as the server sees
// them, textures and bundles, escaping and the audio clip.
#include "Managed/DorodEngine/DorodWebRequestModule/WWW.h"
#include "Managed/DorodEngine/DorodWebRequestAudioModule/DownloadHandlerAudioClip.h"
#include "Modules/DorodWebRequest/DownloadHandlerAudioClip.h"

#include "Managed/DorodEngine/DorodWebRequestModule/DorodWebRequestModule.h"
#include "Managed/DorodEngine/ImageConversionModule/ImageConversion.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioModule.h"
#include "Modules/DorodWebRequest/DorodWebRequestManager.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/WebConnection/Testing/LoopbackHttpServer.h"
#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/BackgroundWorker.h"
#include "Runtime/Threads/JobSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace DorodEngine;

// Lets a table or an assertion compare managed text with a plain literal. A null reference comes
// out as "(null)" and an empty string as "", so the tests can tell the two apart.
std::string WWWText(vo::Vo2ZozString* s)
{
    if (s == nullptr)
        return "(null)";
    // One UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair needs four for its two
    // units, so the buffer cannot overflow. The extra byte keeps it non-empty when the string has
    // length 0.
    std::vector<char> out(static_cast<size_t>(s->length) * 3 + 1);
    return std::string(out.data(), vo::UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), out.data()));
}

vo::Vo2ZozString* WS(const std::string& utf8)
{
    return vo::StringNew(utf8.c_str());
}

// Takes the length from the array, not from a terminator, so zero bytes survive. The array must
// not be null: an empty result is expected as an array of length 0.
std::string WWWBytes(vo::Array<uint8_t>* bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->maxLength));
}

// Gives the exact class of the managed exception the call raised, or null when it returned
// normally. Callers compare class pointers, so a derived exception class would not match; any
// other C++ exception passes through to gtest.
template <class F> vo::ClassInfo* WWWRaised(F call)
{
    try
    {
        call();
    }
    catch (const vo::ManagedException& e)
    {
        return e.GetException()->klass;
    }
    return nullptr;
}

// The subsystems are started once for the suite, while every test gets its own folder on disk. A
// request makes progress only when the test pumps the worker's queue or a getter waits by itself,
// so each test decides when a download may finish.
class WWWTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite()
    {
        CreateFileSystem();
        InitializeJobSystem(0);
        InitializeDorodWebRequestModule();
        StartEngineScripting(kDorodWebRequestModuleAssembly, &RegisterDorodWebRequestModuleClasses);
    }
    static void TearDownTestSuite()
    {
        // The module, the job system and the file system go down in the reverse of the order they
        // came up; the base class's teardown runs last.
        CleanupDorodWebRequestModule();
        ShutdownJobSystem();
        DestroyJobSystem();
        DestroyFileSystem();
        EngineScriptingTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        // Without the script manager no managed object could be made, so the test stops here
        // instead of failing later in a less clear place.
        ASSERT_NE(s_Manager, nullptr);
        // The process id in the name keeps test programs that run at the same time out of each
        // other's files.
        m_Folder = std::filesystem::temp_directory_path() / ("dorod-www-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        // Removes everything below the folder as well, such as the bundle cache's home that one
        // test places there.
        std::filesystem::remove_all(m_Folder);
        EngineScriptingTest::TearDown();
    }
    std::string WriteFile(const char* name, const std::string& bytes)
    {
        const std::filesystem::path file = m_Folder / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is returned.
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }
    // Runs the worker's queue until the download is done (bounded).
    static bool Wait(WWW_o* www)
    {
        // At one millisecond of sleep a round, the bound is at least 20 seconds. A stuck request
        // therefore makes the calling test fail instead of hang.
        for (int i = 0; i < 20000 && www->get_keepWaiting(); ++i)
        {
            // This call is what moves the request on; sleeping alone would never finish it.
            GetBackgroundWorker()->RunMainThreadCallbacks();
            usleep(1000);
        }
        return !www->get_keepWaiting();
    }
    std::filesystem::path m_Folder;
};

TEST_F(WWWTest, AFileReadRightAfterConstructionWaitsForItsContents)
{
    const std::string path = WriteFile("note.txt", "first line\nsecond");
    // The second spelling checks that the scheme is recognised whatever its case.
    for (const char* scheme : {"file://", "FILE://"})
    {
        WWW_o* www = vo::New<WWW_o>(WS(scheme + path));
        // Nothing has pumped the queue yet, so the download is pending. The read of the text below
        // has to finish it, since this test never calls Wait; the flag has turned false right
        // after.
        EXPECT_TRUE(www->get_keepWaiting());
        EXPECT_EQ(WWWText(www->get_text()), "first line\nsecond");
        EXPECT_FALSE(www->get_keepWaiting());
        EXPECT_EQ(WWWBytes(www->get_bytes()), "first line\nsecond");
        // Ten characters, a line feed and six more characters make 17 bytes.
        EXPECT_EQ(www->get_bytesDownloaded(), 17);
        EXPECT_EQ(www->get_error(), nullptr);
        www->Dispose();
    }
    // A missing file is the file transport's 404.
    WWW_o* missing = vo::New<WWW_o>(WS("file://" + (m_Folder / "none.txt").string()));
    // Asking for the bytes finishes the request, so the error read next is the final one.
    EXPECT_EQ(WWWBytes(missing->get_bytes()), "");
    EXPECT_EQ(WWWText(missing->get_error()), "404 Not Found");
    missing->Dispose();
}

TEST_F(WWWTest, TheErrorIsTheCodeAndItsPhraseFrom400OnNullBelowAndTheNetworkErrorOtherwise)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest& request, LoopbackHttpWriter& writer) {
        // The path chooses the reply: "/404" loses its slash and becomes code 404.
        const int code = std::stoi(request.target.substr(1));
        // The server sends "Any" as the phrase for every code, so the phrases expected below
        // cannot come from the status line. A 304 reply carries no body, hence its empty text.
        writer.Write(LoopbackHttpServer::Response(code, "Any", "", code == 304 ? "" : "body"));
    });
    // The cases lie on both sides of 400: 306 still gives null, while 404 gives an error and keeps
    // its body readable. 600 has no known phrase, which leaves the code and a trailing blank.
    const struct
    {
        int code;
        const char* error;
        const char* text;
    } cases[] = {{200, "(null)", "body"},      {304, "(null)", ""},          {306, "(null)", "body"},
                 {404, "404 Not Found", "body"}, {417, "417 Expectation Failed", "body"},
                 {505, "505 HTTP Version Not Supported", "body"}, {600, "600 ", "body"}};
    for (const auto& c : cases)
    {
        WWW_o* www = vo::New<WWW_o>(WS(server.Url("/" + std::to_string(c.code))));
        // The queue has not run since construction, so there is no result to report and the error
        // is still null.
        EXPECT_EQ(www->get_error(), nullptr) << "not done yet";
        ASSERT_TRUE(Wait(www)) << c.code;
        EXPECT_EQ(WWWText(www->get_error()), c.error) << c.code;
        EXPECT_EQ(WWWText(www->get_text()), c.text) << c.code;
        www->Dispose();
    }
    // Nothing listens on a port the system gave and took back: a network
    // error, whose text is the request's, and empty results.
    int closedPort = 0;
    {
        LoopbackHttpServer gone([](const LoopbackHttpRequest&, LoopbackHttpWriter&) {});
        // The port has to be copied out here, because the server is destroyed at the end of this
        // block.
        closedPort = gone.Port();
    }
    WWW_o* refused = vo::New<WWW_o>(WS("http://127.0.0.1:" + std::to_string(closedPort) + "/x"));
    ASSERT_TRUE(Wait(refused));
    EXPECT_EQ(WWWText(refused->get_error()), "Cannot connect to destination host");
    EXPECT_EQ(WWWText(refused->get_text()), "");
    // After a failure the bytes are an empty array, not null, whereas texture and bundle are null.
    // An unfinished download differs: it answers with a small texture.
    EXPECT_EQ(refused->get_bytes()->maxLength, 0);
    EXPECT_EQ(refused->get_texture(), nullptr);
    EXPECT_EQ(refused->get_assetBundle(), nullptr);
    refused->Dispose();
}

TEST_F(WWWTest, ResultsOfAnUnfinishedDownloadLogAnErrorAndAnswerEmpty)
{
    // Nothing runs the worker's queue, so the request stays unsent.
    WWW_o* www = vo::New<WWW_o>(WS("http://127.0.0.1:9/never"));
    LogCapture log;
    // Unlike a file address, an http address does not make the getter wait: it logs and returns at
    // once.
    EXPECT_EQ(WWWText(www->get_text()), "");
    EXPECT_EQ(www->get_bytes()->maxLength, 0);
    Texture2D_o* texture = www->get_texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->get_width(), 2);
    EXPECT_EQ(texture->get_height(), 2);
    EXPECT_EQ(www->get_assetBundle(), nullptr);
    EXPECT_EQ(www->get_error(), nullptr);
    const std::string message = "The WWW download has not finished: yield on the WWW (or wait until isDone is true) "
                                "before reading its results";
    // One message each for text, bytes, texture and bundle makes four. Reading the error logs
    // nothing, so it can be polled while the download runs.
    EXPECT_EQ(log.Count(LogType_Error, message), 4u);
    // The texture belongs to the caller, so the test destroys it itself.
    Object_o::DestroyImmediate(texture, false);
    www->Dispose();
    // Runs what the constructor queued, now that the request is disposed, so that nothing is left
    // over for the next test.
    GetBackgroundWorker()->RunMainThreadCallbacks();
}

TEST_F(WWWTest, PostsReachTheServerWithTheirBodiesAndHeaders)
{
    LoopbackHttpServer server([](const LoopbackHttpRequest&, LoopbackHttpWriter& writer) {
        writer.Write(LoopbackHttpServer::Response(200, "OK", "", "ok"));
    });
    // The same table serves the POST and the GET below, so both requests have to carry its
    // headers.
    auto* headers = WWWHeaders::New();
    headers->Add(WS("X-First"), WS("1"));
    headers->Add(WS("X-Second"), WS("two"));
    const std::string raw = "a=1&b=2";
    auto* data = vo::Array<uint8_t>::New(raw.size());
    std::copy(raw.begin(), raw.end(), data->Data());
    WWW_o* posted = vo::New<WWW_o>(WS(server.Url("/raw")), data, headers);
    // Each request is finished before the next one is made. That fixes the order in which the
    // server sees them, and the checks below index by that order.
    ASSERT_TRUE(Wait(posted));
    // Without post data the same constructor sends a GET, with its headers.
    WWW_o* fetched = vo::New<WWW_o>(WS(server.Url("/get")), static_cast<vo::Array<uint8_t>*>(nullptr), headers);
    ASSERT_TRUE(Wait(fetched));
    auto* form = vo::New<WWWForm_o>();
    form->AddField(WS("name"), WS("Ann Lee"));
    WWW_o* formPost = vo::New<WWW_o>(WS(server.Url("/form")), form);
    ASSERT_TRUE(Wait(formPost));

    // This is a copy, so requests arriving later would not change it; the count at the end asks
    // the server again.
    const std::vector<LoopbackHttpRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, raw);
    ASSERT_NE(seen[0].Find("Content-Type"), nullptr);
    // The test set no content type, so this value was added for the raw body.
    EXPECT_EQ(*seen[0].Find("Content-Type"), "application/x-www-form-urlencoded");
    ASSERT_NE(seen[0].Find("X-Second"), nullptr);
    EXPECT_EQ(*seen[0].Find("X-Second"), "two");
    EXPECT_EQ(seen[1].method, "GET");
    EXPECT_EQ(seen[1].body, "");
    EXPECT_NE(seen[1].Find("X-First"), nullptr);
    EXPECT_EQ(fetched->get_error(), nullptr);
    EXPECT_EQ(seen[2].method, "POST");
    // The blank in "Ann Lee" is sent as "+", the form encoding's way to write it.
    EXPECT_EQ(seen[2].body, "name=Ann+Lee");
    EXPECT_EQ(WWWText(formPost->get_text()), "ok");

    // A null header table is refused before anything is sent.
    EXPECT_EQ(WWWRaised([&] { vo::New<WWW_o>(WS(server.Url("/none")), data, static_cast<WWWHeaders*>(nullptr)); }),
              vo::corlib::NullReferenceException());
    for (WWW_o* www : {posted, fetched, formPost})
        www->Dispose();
    // Had the refused constructor queued a request, it would go out now and the count would rise
    // to four.
    GetBackgroundWorker()->RunMainThreadCallbacks();
    EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(WWWTest, TheTextureHoldsTheDownloadedImageAndStaysReadable)
{
    auto* source = vo::New<Texture2D_o>(3, 1);
    vo::Array<uint8_t>* png = ImageConversion_o::EncodeToPNG(source);
    // The encoded bytes are an array of their own, so the source texture is no longer needed.
    Object_o::DestroyImmediate(source, false);
    const std::string path = WriteFile("image.png", WWWBytes(png));
    WWW_o* www = vo::New<WWW_o>(WS("file://" + path));
    Texture2D_o* texture = www->get_texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->get_width(), 3);
    EXPECT_EQ(texture->get_height(), 1);
    Object_o::DestroyImmediate(texture, false);
    www->Dispose();
}

// The engine's load from memory, faked (no other test of this program loads
// bundles from memory): a live bundle (a non-null engine address) each call.
int g_WWWFakeEngineBundle = 0;
// Counts the loads, which tells an answer given again from a bundle loaded again.
int g_WWWMemoryLoads = 0;
vo::Vo2ZozObject* WWWFakeLoadFromMemory(vo::Vo2ZozArray*, uint32_t crc)
{
    // A plain download asks for no checksum test, which is what a crc of zero means.
    EXPECT_EQ(crc, 0u);
    ++g_WWWMemoryLoads;
    auto* bundle = vo::New<AssetBundle_o>();
    // A bundle counts as live while this pointer is set; the test clears it to play the engine's
    // bundle being destroyed.
    bundle->m_CachedPtr = &g_WWWFakeEngineBundle;
    return bundle;
}

TEST_F(WWWTest, APlainDownloadsBundleIsMadeOnceWhileItLives)
{
    vo::RegisterInternalCall("DorodEngine.AssetBundle::LoadFromMemory", reinterpret_cast<void*>(&WWWFakeLoadFromMemory));
    // The counter is global, so it starts from zero here for the exact counts below.
    g_WWWMemoryLoads = 0;
    WWW_o* www = vo::New<WWW_o>(WS("file://" + WriteFile("level.bundle", "bundle bytes")));
    AssetBundle_o* bundle = www->get_assetBundle();
    ASSERT_NE(bundle, nullptr);
    // The second read returns the same object and the count stays at one.
    EXPECT_EQ(www->get_assetBundle(), bundle);
    EXPECT_EQ(g_WWWMemoryLoads, 1);
    // Once the engine's bundle is gone a new one is loaded.
    bundle->m_CachedPtr = nullptr;
    AssetBundle_o* again = www->get_assetBundle();
    // The dead bundle is still referenced here, so the new object cannot share its address.
    EXPECT_NE(again, bundle);
    EXPECT_EQ(g_WWWMemoryLoads, 2);
    // Takes the fake address out again before the WWW is disposed.
    again->m_CachedPtr = nullptr;
    www->Dispose();

    // A bundle request's bundle is its handler's: never loaded from bytes
    // (here no bundle: the file is missing). The bundle cache is one of the
    // test's own.
    const char* oldHome = std::getenv("XDG_DATA_HOME");
    // Setting the variable may invalidate the pointer getenv returned, so the value is copied
    // first. The old pointer is used afterwards only to tell whether the variable was set at all.
    const std::string keptHome = oldHome != nullptr ? oldHome : "";
    setenv("XDG_DATA_HOME", (m_Folder / "home").c_str(), 1);
    // Drops a manager that may already exist with the old location, so that the next use starts
    // with the folder set above.
    DestroyCachingManager();
    WWW_o* cached = WWW_o::LoadFromCacheOrDownload(WS("file://" + (m_Folder / "none.bundle").string()), 7);
    DownloadHandler_o* handler = cached->_uwr->get_downloadHandler();
    ASSERT_NE(handler, nullptr);
    // The handler's class is what sets this request apart from a plain download, whose bundle is
    // made from its bytes.
    EXPECT_EQ(handler->klass, DownloadHandlerAssetBundle_o::vo_Class());
    {
        LogCapture log;
        EXPECT_EQ(cached->get_assetBundle(), nullptr);
    }
    EXPECT_EQ(WWWText(cached->get_error()), "404 Not Found");
    // Still two, as before: the fake loader was not called for this request.
    EXPECT_EQ(g_WWWMemoryLoads, 2);
    cached->Dispose();
    // Dropped again before the variable is put back, so no later user keeps a cache inside the
    // folder that is about to be removed.
    DestroyCachingManager();
    if (oldHome != nullptr)
        setenv("XDG_DATA_HOME", keptHome.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(WWWTest, EscapingAndTheAudioClip)
{
    EXPECT_EQ(WWW_o::EscapeURL(nullptr), nullptr);
    vo::Vo2ZozString* empty = WS("");
    // An empty text comes back as the very same object, even with a null encoding, so the text is
    // looked at first. A text that is not empty gives null without an encoding.
    EXPECT_EQ(WWW_o::EscapeURL(empty, nullptr), empty);
    EXPECT_EQ(WWW_o::EscapeURL(WS("a b"), nullptr), nullptr);
    // urllib.parse.quote_plus("a b/\u00e9~") with lower-case hex digits.
    EXPECT_EQ(WWWText(WWW_o::EscapeURL(WS("a b/\xC3\xA9~"))), "a+b%2f%c3%a9~");

    // Without an audio engine no clip is made.
    WWW_o* www = vo::New<WWW_o>(WS("file://" + (m_Folder / "missing.wav").string()));
    EXPECT_EQ(WWWAudioExtensions_o::GetAudioClip(www, false, false), nullptr);
    // A null WWW raises an exception, while a missing clip is answered with null.
    EXPECT_EQ(WWWRaised([] { WWWAudioExtensions_o::GetAudioClip(nullptr, false, false); }),
              vo::corlib::NullReferenceException());
    www->Dispose();
}

// With an audio engine the clip is the engine's, made from the download and
// seen through the audio assembly's class: a WAV and an Ogg file (sox and
// oggenc) play once read; a tracker file streamed in real time is refused
// (logged, null).
TEST_F(WWWTest, TheAudioClipOfADownloadIsTheEnginesClip)
{
    // The module and the manager found here are kept and put back at the end, because both are
    // global to the program.
    IAudio* previousModule = GetAudioModule();
    AudioModule module;
    SetAudioModule(&module);
    GameManager* previousManager = GetGameManager(kAudioManager);
    auto* manager = static_cast<AudioManager*>(
        Object::Produce(TypeOf<AudioManager>(), TypeOf<AudioManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    // The manager is registered before it is awakened.
    ASSERT_TRUE(SetGameManager(kAudioManager, manager));
    manager->AwakeAfterLoad(0);

    // 0.1 s of 16-bit mono silence at 8 kHz.
    std::string wav;
    // Appends the low bytes of a value, lowest first, as RIFF files store numbers: 8000 is 0x1F40,
    // so four bytes of it are 40 1F 00 00.
    auto put = [&](uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            wav.push_back(static_cast<char>(value >> (8 * i)));
    };
    // 0.1 s at 8000 samples a second is 800 samples of two bytes, 1600 bytes in all.
    const uint32_t dataBytes = 800 * 2;
    wav += "RIFF";
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data chunk's header and the samples, here 1636.
    put(36 + dataBytes, 4);
    wav += "WAVEfmt ";
    // The format chunk holds 16 bytes: PCM, one channel, the sample rate, 16000 bytes a second
    // (8000 times 2), 2 bytes a frame and 16 bits a sample.
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(8000, 4);
    put(16000, 4);
    put(2, 2);
    put(16, 2);
    wav += "data";
    put(dataBytes, 4);
    wav.append(dataBytes, '\0');
    std::ofstream(m_Folder / "tone.wav", std::ios::binary) << wav;
    // These bytes are no valid tracker module, so the file serves only the refusal below, not
    // playback.
    std::ofstream(m_Folder / "song.xm", std::ios::binary) << std::string(64, 'x');

    const std::string wavPath = (m_Folder / "tone.wav").string();
    const std::string oggPath = (m_Folder / "tone.ogg").string();
    // Both tools must be installed. The "&&" makes the command fail when either does, and the test
    // stops before it looks for the Ogg file.
    ASSERT_EQ(std::system(("sox -n -r 48000 -c 1 -b 16 " + (m_Folder / "sine.wav").string() +
                           " synth 0.25 sine 330 gain -6 2>/dev/null && oggenc -Q -o " + oggPath + " " +
                           (m_Folder / "sine.wav").string())
                              .c_str()),
              0);
    // Collects the engine's clips, which outlive their WWW objects, for destruction at the end.
    std::vector<::AudioClip*> made;
    for (const std::string& path : {wavPath, oggPath})
    {
        SCOPED_TRACE(path);
        WWW_o* www = vo::New<WWW_o>(WS("file://" + path));
        // Reading the bytes finishes the download, so the clip below is made from the whole file.
        EXPECT_EQ(vo::ArrayLength(www->get_bytes()), std::filesystem::file_size(path));
        AudioClip_o* clip = WWWAudioExtensions_o::GetAudioClip(www, true, false);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->klass, AudioClip_o::vo_Class());
        // The wrapper's class has to come from the audio assembly, not from the web request
        // assembly that made the request.
        EXPECT_STREQ(clip->klass->image->name, kAudioModuleAssembly);
        ::AudioClip* native =
            dynamic_cast<::AudioClip*>(GetCachedPtrFromScriptingWrapper(reinterpret_cast<ScriptingObjectPtr>(clip)));
        // Null here would mean that the wrapper holds no engine object, or one that is not an
        // audio clip.
        ASSERT_NE(native, nullptr);
        made.push_back(native);
        // The sound data is ready at once, without another turn of the queue.
        EXPECT_EQ(clip->loadState(), kAudioDataLoaded);
        EXPECT_FALSE(clip->ambisonic());
        www->Dispose();
    }

    WWW_o* tracker = vo::New<WWW_o>(WS("file://" + (m_Folder / "song.xm").string()));
    EXPECT_EQ(vo::ArrayLength(tracker->get_bytes()), 64u);
    {
        LogCapture log;
        EXPECT_EQ(WWWAudioExtensions_o::GetAudioClip(tracker, false, true), nullptr);
        EXPECT_TRUE(log.Contains(LogType_Error, "cannot be streamed in realtime"));
    }
    tracker->Dispose();

    // The clips go while the test's audio manager and module are still in place.
    for (::AudioClip* native : made)
        DestroyObjectHighLevel(native, true);
    // The old manager is back in its slot before the test's own is destroyed, so the slot never
    // refers to a dead object. The module comes last: it is a local variable and must not stay
    // registered after this function.
    SetGameManager(kAudioManager, previousManager);
    DestroyObjectHighLevel(manager, true);
    SetAudioModule(previousModule);
}
// The audio-clip download handler: its native handler keeps the address and
// the audio type; its data is the body, its text not supported.
TEST_F(WWWTest, TheAudioClipHandlerKeepsItsAddressAndTypeAndGivesTheBody)
{
    std::ofstream(m_Folder / "clip.ogg", std::ios::binary) << std::string("OggS body");
    const std::string url = "file://" + (m_Folder / "clip.ogg").string();
    auto* handler = vo::New<DownloadHandlerAudioClip_o>(WS(url), 14);
    // Checked before the cast below, which would otherwise give a null native handler to read
    // from.
    ASSERT_NE(handler->m_Ptr, 0);
    auto* native = reinterpret_cast<::DownloadHandlerAudioClip*>(handler->m_Ptr);
    EXPECT_EQ(std::string(native->GetUrl().c_str()), url);
    EXPECT_EQ(native->GetAudioType(), 14);
    DorodWebRequest_o* request = DorodWebRequest_o::Get(WS(url));
    // The request's own buffer handler is replaced; nothing collects it here.
    DownloadHandler_o* replaced = request->get_downloadHandler();
    request->set_downloadHandler(handler);
    if (replaced != nullptr)
        replaced->Dispose();
    request->SendWebRequest();
    // The same bounded pumping as Wait, on the request itself because there is no WWW here.
    for (int i = 0; i < 20000 && !request->get_isDone(); ++i)
    {
        GetBackgroundWorker()->RunMainThreadCallbacks();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(request->get_isDone());
    vo::Array<uint8_t>* data = handler->get_data();
    ASSERT_NE(data, nullptr);
    // The body is not valid audio, yet it comes back byte for byte: reading the data does not
    // depend on decoding a clip.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->Data()), vo::ArrayLength(data)), "OggS body");
    EXPECT_EQ(WWWRaised([handler] { handler->get_text(); }), vo::corlib::NotSupportedException());
    request->Dispose();
}
} // namespace
