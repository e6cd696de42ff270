// The connect settings: the stored layout against bytes written by hand from
// the field list, read back through the streamed and the tolerant readers
// (a big-endian file through the latter), and the fresh and reset values.
#include "Modules/DorodConnect/DorodConnectSettings.h"

#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Builds the expected image without using the Transfer templates, so a mistake in a template
// cannot appear on both sides of the comparison.
struct Bytes
{
    std::vector<uint8_t> bytes;
    // Adds zero bytes up to the next multiple of four, counted from the start of the image; a size
    // that is already a multiple, such as 8, gains nothing.
    void Pad()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    // One byte for each flag and one padding step for the whole group: {true, false, true} gives
    // 01 00 01 00. Flags that the code aligns separately therefore need separate calls.
    void Flags(std::initializer_list<bool> flags)
    {
        for (bool flag : flags)
            bytes.push_back(flag ? 1 : 0);
        Pad();
    }
    // Appends the value in the host's byte order, or reversed when swap is set. On a little-endian
    // host 2 becomes 02 00 00 00, and with swap 00 00 00 02.
    void I32(int32_t value, bool swap = false)
    {
        uint8_t raw[4];
        std::memcpy(raw, &value, 4);
        if (swap)
        {
            std::swap(raw[0], raw[3]);
            std::swap(raw[1], raw[2]);
        }
        bytes.insert(bytes.end(), raw, raw + 4);
    }
    // A four-byte length, the characters without a terminator, then padding. "ev" takes 4 + 2 + 2
    // = 8 bytes and "config!" takes 4 + 7 + 1 = 12. Only the length depends on swap, as single
    // characters have no byte order.
    void String(const char* text, bool swap = false)
    {
        I32(static_cast<int32_t>(std::strlen(text)), swap);
        bytes.insert(bytes.end(), text, text + std::strlen(text));
        Pad();
    }
};

// Every field with a value of its own, so that a field stored in another
// place reads back wrong.
void Fill(DorodConnectSettings& s)
{
    s.m_Enabled = true;
    s.m_TestMode = false;
    s.m_TestEventUrl = "http://127.0.0.1:9/events";
    s.m_TestConfigUrl = "http://127.0.0.1:9/config";
    s.m_TestInitMode = 2;
    s.m_CrashReportingSettings.m_Enabled = true;
    // The string lengths differ on purpose of coverage: 5, 12, 2 and 7 characters across the
    // records need 3, 0, 2 and 1 bytes of padding, so each padding case occurs.
    s.m_CrashReportingSettings.m_EventUrl = "crash";
    s.m_CrashReportingSettings.m_NativeEventUrl = "native-crash";
    s.m_DorodPurchasingSettings.m_Enabled = false;
    s.m_DorodPurchasingSettings.m_TestMode = true;
    s.m_DorodAnalyticsSettings.m_Enabled = true;
    s.m_DorodAnalyticsSettings.m_InitializeOnStartup = false;
    s.m_DorodAnalyticsSettings.m_TestMode = true;
    s.m_DorodAnalyticsSettings.m_TestEventUrl = "ev";
    s.m_DorodAnalyticsSettings.m_TestConfigUrl = "config!";
    s.m_DorodAdsSettings.m_Enabled = true;
    s.m_DorodAdsSettings.m_InitializeOnStartup = true;
    s.m_DorodAdsSettings.m_TestMode = false;
    s.m_DorodAdsSettings.m_GameId = "12345";
    s.m_PerformanceReportingSettings.m_Enabled = true;
}

// The image of the values set by Fill, in stored order. A change to a field, its place or its
// alignment in a Transfer template has to be repeated here, and a changed value in Fill as well.
std::vector<uint8_t> Expected(bool swap)
{
    Bytes b;
    b.Flags({true, false});
    b.String("http://127.0.0.1:9/events", swap);
    b.String("http://127.0.0.1:9/config", swap);
    b.I32(2, swap);
    b.String("crash", swap);
    b.String("native-crash", swap);
    // This flag ends the crash record and the next call starts the purchasing record. Each record
    // aligns its own flags, so the two calls give eight bytes; a merged call would give four and
    // shift everything after it.
    b.Flags({true});
    b.Flags({false, true});
    b.Flags({true, false, true});
    b.String("ev", swap);
    b.String("config!", swap);
    b.Flags({true, true, false});
    b.String("12345", swap);
    b.Flags({true});
    return b.bytes;
}

// Serializes through the object's virtual entry point into a memory buffer. The writer is
// completed before the bytes are copied out, so the returned vector holds the finished image.
std::vector<uint8_t> Write(DorodConnectSettings& settings, uint32_t flags)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWriter writer(flags);
    writer.GetCachedWriter().InitWrite(sink);
    settings.VirtualRedirectTransfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Loads data into settings by one of two paths: with safe set, the reader matches the data against
// a type tree; otherwise it reads the fields straight through in Transfer order.
void Read(DorodConnectSettings& settings, const std::vector<uint8_t>& data, uint32_t flags, bool safe)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data.data(), data.data() + data.size());
    MemoryCacheReader source(bytes);
    if (safe)
    {
        // The tree is generated from the same class that is then read, so it describes exactly the
        // layout in data. The generator has to run first, because the reader is initialised with
        // the finished tree.
        TypeTree tree;
        TypeTreeGenerator generator(0, tree);
        settings.VirtualRedirectTransfer(generator);
        SafeBinaryReader reader(flags, kMemDefault);
        reader.Init(tree, source, 0, bytes.size());
        settings.VirtualRedirectTransfer(reader);
        reader.End();
        return;
    }
    StreamedBinaryReader reader(flags, kMemDefault);
    reader.GetCachedReader().InitRead(source, 0, data.size());
    settings.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

// The counterpart of Fill: each value set there is checked here, so a field added to one belongs
// in the other. Strings go through std::string so that their contents are compared, not pointers.
void ExpectFilled(const DorodConnectSettings& s)
{
    EXPECT_TRUE(s.m_Enabled);
    EXPECT_FALSE(s.m_TestMode);
    EXPECT_EQ("http://127.0.0.1:9/events", std::string(s.m_TestEventUrl.c_str()));
    EXPECT_EQ("http://127.0.0.1:9/config", std::string(s.m_TestConfigUrl.c_str()));
    EXPECT_EQ(2, s.m_TestInitMode);
    EXPECT_TRUE(s.m_CrashReportingSettings.m_Enabled);
    EXPECT_EQ("crash", std::string(s.m_CrashReportingSettings.m_EventUrl.c_str()));
    EXPECT_EQ("native-crash", std::string(s.m_CrashReportingSettings.m_NativeEventUrl.c_str()));
    EXPECT_FALSE(s.m_DorodPurchasingSettings.m_Enabled);
    EXPECT_TRUE(s.m_DorodPurchasingSettings.m_TestMode);
    EXPECT_TRUE(s.m_DorodAnalyticsSettings.m_Enabled);
    EXPECT_FALSE(s.m_DorodAnalyticsSettings.m_InitializeOnStartup);
    EXPECT_TRUE(s.m_DorodAnalyticsSettings.m_TestMode);
    EXPECT_EQ("ev", std::string(s.m_DorodAnalyticsSettings.m_TestEventUrl.c_str()));
    EXPECT_EQ("config!", std::string(s.m_DorodAnalyticsSettings.m_TestConfigUrl.c_str()));
    EXPECT_TRUE(s.m_DorodAdsSettings.m_Enabled);
    EXPECT_TRUE(s.m_DorodAdsSettings.m_InitializeOnStartup);
    EXPECT_FALSE(s.m_DorodAdsSettings.m_TestMode);
    EXPECT_EQ("12345", std::string(s.m_DorodAdsSettings.m_GameId.c_str()));
    EXPECT_TRUE(s.m_PerformanceReportingSettings.m_Enabled);
}
} // namespace

// Compares the written bytes with the hand-made image before reading them back. Writer and readers
// share one Transfer template, so a round trip alone would still pass if two fields changed
// places; the byte comparison catches that.
TEST(DorodConnectSettings, StoredLayoutAndEveryReaderReadsItBack)
{
    DorodConnectSettings written(kMemBaseObject, kCreateObjectDefault);
    Fill(written);
    const std::vector<uint8_t> bytes = Write(written, 0);
    EXPECT_EQ(Expected(false), bytes);
    for (bool safe : {false, true})
    {
        SCOPED_TRACE(safe ? "tolerant reader" : "streamed reader");
        // A new object for each reader, so values left by the streamed pass cannot hide a field
        // that the tolerant pass failed to load.
        DorodConnectSettings read(kMemBaseObject, kCreateObjectDefault);
        Read(read, bytes, 0, safe);
        ExpectFilled(read);
    }
    // A big-endian file: the tolerant reader swaps the numbers back.
    DorodConnectSettings swapped(kMemBaseObject, kCreateObjectDefault);
    // The input comes from Expected, not from the writer. Just the string lengths and
    // m_TestInitMode are reversed in it; the flags and characters are the same as in the first
    // image.
    Read(swapped, Expected(true), kSwapEndianess, true);
    ExpectFilled(swapped);
}

// Checks the member initialisers first, on an object that has never been reset, and then Reset on
// a filled one, so that the two sources of defaults are held to the same values.
TEST(DorodConnectSettings, FreshAndResetValuesAndTheRecordList)
{
    DorodConnectSettings s(kMemBaseObject, kCreateObjectDefault);
    EXPECT_FALSE(s.m_Enabled || s.m_TestMode || s.m_CrashReportingSettings.m_Enabled ||
                 s.m_DorodPurchasingSettings.m_Enabled || s.m_DorodPurchasingSettings.m_TestMode ||
                 s.m_DorodAnalyticsSettings.m_Enabled || s.m_DorodAnalyticsSettings.m_TestMode ||
                 s.m_DorodAdsSettings.m_Enabled || s.m_DorodAdsSettings.m_TestMode ||
                 s.m_PerformanceReportingSettings.m_Enabled);
    EXPECT_TRUE(s.m_DorodAnalyticsSettings.m_InitializeOnStartup);
    EXPECT_TRUE(s.m_DorodAdsSettings.m_InitializeOnStartup);
    EXPECT_EQ(0, s.m_TestInitMode);
    EXPECT_TRUE(s.m_TestEventUrl.empty() && s.m_DorodAdsSettings.m_GameId.empty());

    // Compares addresses, so the list must hold this object's own records, in this order and
    // without extras.
    const std::vector<BaseConnectSettings*> order = {&s.m_CrashReportingSettings, &s.m_DorodPurchasingSettings,
                                                     &s.m_DorodAnalyticsSettings, &s.m_DorodAdsSettings,
                                                     &s.m_PerformanceReportingSettings};
    EXPECT_EQ(order, s.GetSubSettings());
    for (BaseConnectSettings* record : s.GetSubSettings())
        EXPECT_EQ(&s, record->GetOwner());

    // Filling first gives Reset something to undo: the analytics m_InitializeOnStartup has to go
    // from false back to true, and m_TestInitMode from 2 to 0.
    Fill(s);
    s.Reset();
    EXPECT_FALSE(s.m_Enabled || s.m_CrashReportingSettings.m_Enabled || s.m_DorodPurchasingSettings.m_TestMode ||
                 s.m_DorodAnalyticsSettings.m_Enabled || s.m_DorodAnalyticsSettings.m_TestMode ||
                 s.m_DorodAdsSettings.m_Enabled || s.m_PerformanceReportingSettings.m_Enabled);
    EXPECT_TRUE(s.m_DorodAnalyticsSettings.m_InitializeOnStartup);
    EXPECT_EQ(0, s.m_TestInitMode);
    // The URLs stay; the game id goes.
    EXPECT_EQ("http://127.0.0.1:9/events", std::string(s.m_TestEventUrl.c_str()));
    EXPECT_EQ("crash", std::string(s.m_CrashReportingSettings.m_EventUrl.c_str()));
    EXPECT_EQ("native-crash", std::string(s.m_CrashReportingSettings.m_NativeEventUrl.c_str()));
    EXPECT_EQ("config!", std::string(s.m_DorodAnalyticsSettings.m_TestConfigUrl.c_str()));
    EXPECT_TRUE(s.m_DorodAdsSettings.m_GameId.empty());
}
