// WWW over local files and a faked transport: what each reading answers after
// success, a network error and the HTTP codes; its bundles (made once from
// the bytes, or through the engine's cached load, faked here) and its audio
// clip.
#include "Managed/DorodEngine/AudioClip.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/WWW.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace
{
using namespace DorodEngine;
using events_test::Utf8;

// The folder name holds the process id, so test processes running side by side don't share files.
// TearDown puts the file transport back because the pointer is static and a replaced one would
// carry over into the next tests.
class WWWTest : public events_test::ManagedTest
{
protected:
    void SetUp() override
    {
        ManagedTest::SetUp();
        m_Folder = std::filesystem::temp_directory_path() / ("dorod-www-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        WWW_o::Transport() = WWW_o::FileTransport();
        std::filesystem::remove_all(m_Folder);
    }
    static WWW_o* Get(const std::string& url) { return vo::New<WWW_o>(vo::StringNew(url.c_str())); }
    // Uses the array's length, so zero bytes survive. It also works after a failed download, when
    // get_bytes gives an empty array and not null.
    static std::string Bytes(WWW_o* www)
    {
        vo::Array<uint8_t>* bytes = www->get_bytes();
        return std::string(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->maxLength));
    }
    std::filesystem::path m_Folder;
};

// Each text goes from UTF-8 to UTF-16 in StringNew and back in EscapeURL. The third one holds a
// real plus sign, which has to become %2B because a bare + means a space. The emoji is a surrogate
// pair, two units that yield four escaped bytes.
TEST_F(WWWTest, EscapeURLMatchesPythonsQuotePlusOnTheUtf8Bytes)
{
    // urllib.parse.quote_plus(text, safe='') for each text.
    const struct
    {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"Save failed: 100% & more?", "Save+failed%3A+100%25+%26+more%3F"},
        {"h\xC3\xA9llo w\xC3\xB6rld", "h%C3%A9llo+w%C3%B6rld"},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E+\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88",
         "%E6%97%A5%E6%9C%AC%E8%AA%9E%2B%E3%83%86%E3%82%AD%E3%82%B9%E3%83%88"},
        {"a~b_c-d.e/f=g", "a~b_c-d.e%2Ff%3Dg"},
        {"\xF0\x9F\x98\x80 line\nbreak", "%F0%9F%98%80+line%0Abreak"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(WWW_o::EscapeURL(vo::StringNew(c.text))), c.escaped) << c.text;
    EXPECT_EQ(WWW_o::EscapeURL(nullptr), nullptr);
}

TEST_F(WWWTest, AFileAddressIsReadAtOnceWhateverTheSchemesCase)
{
    const std::filesystem::path file = m_Folder / "picture.bin";
    {
        // The inner block closes the stream, so all five bytes are written before the first read.
        // The length is given because the text holds a zero byte.
        std::ofstream out(file, std::ios::binary);
        out.write("ab\0cd", 5);
    }
    for (const char* scheme : {"file://", "FILE://"})
    {
        WWW_o* www = Get(scheme + file.string());
        EXPECT_TRUE(www->get_isDone());
        EXPECT_FALSE(www->get_keepWaiting());
        EXPECT_EQ(www->get_error(), nullptr);
        EXPECT_EQ(Bytes(www), std::string("ab\0cd", 5));
        EXPECT_EQ(www->get_bytesDownloaded(), 5);
        EXPECT_EQ(Utf8(www->get_url()), scheme + file.string());
        // Disposed, it keeps nothing.
        www->Dispose();
        EXPECT_EQ(www->get_bytes()->maxLength, 0);
        EXPECT_EQ(Utf8(www->get_text()), "");
    }
}

// The first two cases fail the regular-file test and the last two the scheme test. Both ways leave
// _bytes null, which the getters turn into empty results.
TEST_F(WWWTest, AddressesThatCannotBeReadEndInAnErrorAndNoBytes)
{
    const std::string cases[] = {
        "file://" + (m_Folder / "missing.png").string(),
        "file://" + m_Folder.string(), // a folder, not a file
        "https://example.org/picture.png",
        "",
    };
    for (const std::string& url : cases)
    {
        WWW_o* www = Get(url);
        EXPECT_TRUE(www->get_isDone()) << url;
        EXPECT_NE(www->get_error(), nullptr) << url;
        EXPECT_EQ(www->get_bytes()->maxLength, 0) << url;
        EXPECT_EQ(Utf8(www->get_text()), "") << url;
    }
    EXPECT_NE(Utf8(Get("https://example.org/")->get_error()).find("file://"), std::string::npos);
}

// A transport is a plain function pointer and can't capture anything, so its answer is held in
// this global. Set it before making the WWW, because the constructor calls the transport at once.
WWWResponse g_Answer;
WWWResponse ScriptedAnswer(const std::string&)
{
    return g_Answer;
}

// 399 and 400 sit on either side of the limit. 418 and 600 have no phrase, so their text ends in
// the separating space; 306 has none either, but lies below 400 and gives null.
TEST_F(WWWTest, TheErrorIsTheCodeAndReasonFrom400OnAndNullBelow)
{
    WWW_o::Transport() = &ScriptedAnswer;
    const struct
    {
        int64_t code;
        const char* error; // nullptr: no error
    } cases[] = {
        {200, nullptr}, {304, nullptr}, {399, nullptr},         {400, "400 Bad Request"},
        {404, "404 Not Found"}, {417, "417 Expectation Failed"}, {418, "418 "},
        {505, "505 HTTP Version Not Supported"}, {306, nullptr}, {600, "600 "},
    };
    for (const auto& c : cases)
    {
        g_Answer = {c.code, {'o', 'k'}, ""};
        WWW_o* www = Get("https://example.org/a");
        if (c.error == nullptr)
            EXPECT_EQ(www->get_error(), nullptr) << c.code;
        else
            EXPECT_EQ(Utf8(www->get_error()), c.error) << c.code;
        // The body is there whatever the code.
        EXPECT_EQ(Utf8(www->get_text()), "ok") << c.code;
    }
    // Asked for directly, as get_error returns null below 400 and can't show that this phrase is
    // empty.
    EXPECT_STREQ(WWW_o::ReasonPhrase(306), "");
    // A network error wins over any code and leaves no body.
    g_Answer = {0, {'x'}, "Cannot resolve destination host"};
    // The answer does carry an 'x', but Receive returns before copying it once networkError is
    // filled.
    WWW_o* www = Get("https://example.org/a");
    EXPECT_EQ(Utf8(www->get_error()), "Cannot resolve destination host");
    EXPECT_EQ(www->get_bytes()->maxLength, 0);
}

// The engine's bundle loads, faked: what each was asked, and live bundles
// (a non-null engine address) to answer with.
int g_FakeEngineBundle = 0;
// Makes a new object on each call, so comparing pointers tells a second load from a kept bundle.
AssetBundle_o* LiveBundle()
{
    auto* bundle = vo::New<AssetBundle_o>();
    bundle->m_CachedPtr = &g_FakeEngineBundle;
    return bundle;
}
// The strings are copied during the call, so a test can check them later without the managed
// arguments.
struct CachedLoadCall
{
    std::string url;
    std::string name;
    uint32_t lastWord;
    uint32_t crc;
    bool withData;
    std::string data;
};
std::vector<CachedLoadCall> g_CachedLoads;
bool g_CacheHolds = false;
// Plays the cache with three outcomes. No data and no copy held: wantsData is true and the result
// null. No data but a copy held: a bundle, with nothing wanted. Data given: a bundle, whatever
// g_CacheHolds says. The parameters have to match the Native type in LoadCachedBundle, because
// registration goes through void* and the compiler can't compare them.
vo::Vo2ZozObject* FakeCachedLoad(vo::Vo2ZozString* url, vo::Vo2ZozString* name, Hash128_v* hash, uint32_t crc,
                                 vo::Vo2ZozArray* data, bool* wantsData)
{
    auto* bytes = reinterpret_cast<vo::Array<uint8_t>*>(data);
    g_CachedLoads.push_back({Utf8(url), Utf8(name), hash->m_u32_3, crc, data != nullptr,
                             bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes->Data()),
                                                            static_cast<size_t>(bytes->maxLength))
                                              : std::string()});
    *wantsData = data == nullptr && !g_CacheHolds;
    return data != nullptr || g_CacheHolds ? LiveBundle() : nullptr;
}
int g_MemoryLoads = 0;
// Ignores its arguments and counts the calls, which shows whether and how often a bundle was made
// from bytes.
vo::Vo2ZozObject* FakeLoadFromMemory(vo::Vo2ZozArray*, uint32_t)
{
    ++g_MemoryLoads;
    return LiveBundle();
}

// The fakes record into globals that outlive a test, so SetUp resets them for each one. The cache
// starts out holding nothing.
class WWWBundleTest : public WWWTest
{
protected:
    void SetUp() override
    {
        WWWTest::SetUp();
        vo::RegisterInternalCall("DorodEngine.WWW::INTERNAL_CALL_LoadCachedAssetBundle",
                                 reinterpret_cast<void*>(&FakeCachedLoad));
        vo::RegisterInternalCall("DorodEngine.AssetBundle::LoadFromMemory", reinterpret_cast<void*>(&FakeLoadFromMemory));
        g_CachedLoads.clear();
        g_CacheHolds = false;
        g_MemoryLoads = 0;
    }
    std::string WriteFile(const char* name, const std::string& bytes)
    {
        const std::filesystem::path file = m_Folder / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its address is returned.
        std::ofstream(file, std::ios::binary) << bytes;
        return "file://" + file.string();
    }
};

TEST_F(WWWBundleTest, ACachedDownloadReadsTheAddressOnlyWhenTheCacheHasNoCopy)
{
    const std::string url = WriteFile("props.bundle", "bundle bytes");
    // Not cached: asked once without data, the file read, asked again with it.
    WWW_o* www = WWW_o::LoadFromCacheOrDownload(vo::StringNew(url.c_str()), 7);
    EXPECT_TRUE(www->get_isDone());
    EXPECT_EQ(www->get_error(), nullptr);
    ASSERT_EQ(g_CachedLoads.size(), 2u);
    // Both calls must name the same cache entry; version 7 arrives as the last hash word.
    for (const CachedLoadCall& call : g_CachedLoads)
    {
        EXPECT_EQ(call.url, url);
        EXPECT_EQ(call.name, "");
        EXPECT_EQ(call.lastWord, 7u);
        EXPECT_EQ(call.crc, 0u);
    }
    EXPECT_FALSE(g_CachedLoads[0].withData);
    EXPECT_EQ(g_CachedLoads[1].data, "bundle bytes");
    EXPECT_EQ(www->get_bytesDownloaded(), 12);
    AssetBundle_o* bundle = www->get_assetBundle();
    EXPECT_TRUE(DorodEngine::Object_o::op_Implicit(bundle));
    EXPECT_EQ(www->get_assetBundle(), bundle);
    EXPECT_EQ(g_MemoryLoads, 0) << "the cache load's bundle, not one from the bytes";

    // Cached: nothing read, even when the file is gone; the version and CRC
    // of the three forms reach the cache as given.
    g_CacheHolds = true;
    Hash128_v hash{};
    hash.m_u32_3 = 4;
    // These downloads run in order while the array is being built, so their cache calls land at
    // indexes 2, 3 and 4, behind the two made above.
    const struct
    {
        WWW_o* www;
        uint32_t lastWord;
        uint32_t crc;
    } cases[] = {
        {WWW_o::LoadFromCacheOrDownload(VO_LITERAL("file:///nowhere/props.bundle"), 5), 5u, 0u},
        {WWW_o::LoadFromCacheOrDownload(VO_LITERAL("file:///nowhere/props.bundle"), -1, 0x1234u), 0xffffffffu, 0x1234u},
        {WWW_o::LoadFromCacheOrDownload(VO_LITERAL("file:///nowhere/props.bundle"), hash, 9u), 4u, 9u},
    };
    ASSERT_EQ(g_CachedLoads.size(), 5u);
    for (size_t i = 0; i < 3; ++i)
    {
        const CachedLoadCall& call = g_CachedLoads[2 + i];
        EXPECT_FALSE(call.withData) << i;
        EXPECT_EQ(call.lastWord, cases[i].lastWord) << i;
        EXPECT_EQ(call.crc, cases[i].crc) << i;
        EXPECT_EQ(cases[i].www->get_error(), nullptr) << i;
        EXPECT_EQ(cases[i].www->get_bytesDownloaded(), 0) << i;
        EXPECT_TRUE(DorodEngine::Object_o::op_Implicit(cases[i].www->get_assetBundle())) << i;
    }

    // A missing file, not cached: the read's error, no bundle, no load of
    // nothing.
    g_CacheHolds = false;
    g_CachedLoads.clear();
    const std::string missing = "file://" + (m_Folder / "missing.bundle").string();
    www = WWW_o::LoadFromCacheOrDownload(vo::StringNew(missing.c_str()), 5);
    EXPECT_EQ(Utf8(www->get_error()), "Cannot read " + missing + ": no such file");
    EXPECT_EQ(www->get_assetBundle(), nullptr);
    // Only the cache query is recorded: the network error keeps the constructor from making its
    // second call.
    EXPECT_EQ(g_CachedLoads.size(), 1u);
}

TEST_F(WWWBundleTest, ThePlainDownloadsBundleIsMadeOnceWhileItLives)
{
    WWW_o* www = Get(WriteFile("props.bundle", "bundle bytes"));
    AssetBundle_o* bundle = www->get_assetBundle();
    EXPECT_TRUE(DorodEngine::Object_o::op_Implicit(bundle));
    EXPECT_EQ(www->get_assetBundle(), bundle);
    EXPECT_EQ(g_MemoryLoads, 1);
    // Destroyed by the engine: the next reading loads a new one.
    bundle->m_CachedPtr = nullptr;
    // With m_CachedPtr cleared the kept bundle no longer counts as live, but the bytes are still
    // held, so they are loaded once more.
    AssetBundle_o* again = www->get_assetBundle();
    EXPECT_NE(again, bundle);
    EXPECT_EQ(g_MemoryLoads, 2);
    // The plain constructor doesn't ask the cache.
    EXPECT_TRUE(g_CachedLoads.empty());
    // A failed download makes none.
    EXPECT_EQ(Get("file://" + (m_Folder / "missing.bundle").string())->get_assetBundle(), nullptr);
    EXPECT_EQ(g_MemoryLoads, 2);
}

// A clip object comes back even though the download failed, and its load state tells of the
// failure. A null WWW raises the managed exception instead.
TEST_F(WWWTest, TheDownloadsAudioClipReportsItFailedUntilTheEngineDecodesClips)
{
    WWW_o* www = Get("file://" + (m_Folder / "missing.wav").string());
    AudioClip_o* clip = WWWAudioExtensions_o::GetAudioClip(www, false, false);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->get_loadState(), kAudioDataFailed);
    EXPECT_EQ(events_test::RaisedClass([] { WWWAudioExtensions_o::GetAudioClip(nullptr, false, false); }),
              "System.NullReferenceException");
}
} // namespace
