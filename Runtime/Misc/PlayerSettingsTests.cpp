/*
 * Checks how PlayerSettings is stored, read back, defaulted and brought into range. One
 * hand-written table, kRows, drives two checks: the generated type tree is walked against it row
 * by row, and EveryRowData turns it into bytes that must survive a read followed by a write. Older
 * layouts take another path, where a small stand-alone struct produces both a tree and its data,
 * and ReadTolerant feeds them to the object by field name. The remaining tests cover defaults,
 * consistency, rotation flags and reference remapping. The fixture gives each test its own
 * settings object, but the log's stack-trace types are shared by the process and must be put back.
 */
#include "Runtime/Misc/PlayerSettings.h"

#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// How a stored row is laid out.
enum RowKind
{
    // The enumerators index fixedSizes in the layout test, so a new kind or a changed order needs
    // the same change there, and a new case in EveryRowData.
    kBool,      // 1 byte
    kInt,       // 4 bytes ("int", "unsigned int" or "float")
    kString,    // count, bytes, align
    kGuid,      // 16 bytes
    kRef,       // 12 bytes
    kVector2,   // 8 bytes
    kColor,     // 16 bytes
    kRect,      // 16 bytes
    kIntArray,  // count, ints
    kRefArray,  // count, references
    kLogoArray, // count, (reference, float, align) each
    kAspect,    // 5 bytes, then the record's own alignment
    kVR,        // 20 bytes
};

// One stored field as both the tree and the byte stream should show it. A row's place in the table
// matters as much as its contents, because its 1-based number supplies the test value.
struct Row
{
    // The stored name, which need not be the member's: prepareIOSForRecording is stored as
    // "Prepare IOS For Recording".
    const char* name;
    const char* type;
    RowKind kind;
    // True when the field's own tree node carries the align flag, which pads the data to a
    // multiple of four after it. It is false for strings, whose padding Str adds, and for the
    // aspect ratios, where the flag sits on the last child.
    bool align;
};

// The stored list, written out from the class's documented layout: the
// splash-screen block sits at row 12 as its seventeen fields.
const Row kRows[] = {
    {"productGUID", "GUID", kGuid, false},
    {"AndroidProfiler", "bool", kBool, false},
    {"AndroidFilterTouchesWhenObscured", "bool", kBool, true},
    {"defaultScreenOrientation", "int", kInt, false},
    {"targetDevice", "int", kInt, false},
    {"useOnDemandResources", "bool", kBool, true},
    {"accelerometerFrequency", "int", kInt, true},
    {"companyName", "string", kString, false},
    {"productName", "string", kString, false},
    {"defaultCursor", "PPtr<Texture2D>", kRef, false},
    {"cursorHotspot", "Vector2f", kVector2, false},
    {"m_SplashScreenBackgroundColor", "ColorRGBA", kColor, false},
    {"m_ShowDorodSplashScreen", "bool", kBool, false},
    {"m_ShowDorodSplashLogo", "bool", kBool, true},
    {"m_SplashScreenOverlayOpacity", "float", kInt, false},
    {"m_SplashScreenAnimation", "int", kInt, false},
    {"m_SplashScreenLogoStyle", "int", kInt, false},
    {"m_SplashScreenDrawMode", "int", kInt, true},
    {"m_SplashScreenBackgroundAnimationZoom", "float", kInt, false},
    {"m_SplashScreenLogoAnimationZoom", "float", kInt, false},
    {"m_SplashScreenBackgroundLandscapeAspect", "float", kInt, false},
    {"m_SplashScreenBackgroundPortraitAspect", "float", kInt, false},
    {"m_SplashScreenBackgroundLandscapeUvs", "Rectf", kRect, false},
    {"m_SplashScreenBackgroundPortraitUvs", "Rectf", kRect, false},
    {"m_SplashScreenLogos", "vector", kLogoArray, true},
    {"m_SplashScreenBackgroundLandscape", "PPtr<Texture2D>", kRef, false},
    {"m_SplashScreenBackgroundPortrait", "PPtr<Texture2D>", kRef, false},
    {"m_VirtualRealitySplashScreen", "PPtr<Texture2D>", kRef, false},
    {"m_HolographicTrackingLossScreen", "PPtr<Texture2D>", kRef, false},
    {"defaultScreenWidth", "int", kInt, false},
    {"defaultScreenHeight", "int", kInt, false},
    {"defaultScreenWidthWeb", "int", kInt, false},
    {"defaultScreenHeightWeb", "int", kInt, false},
    {"m_StereoRenderingPath", "int", kInt, false},
    {"m_ActiveColorSpace", "int", kInt, false},
    {"m_MTRendering", "bool", kBool, true},
    {"m_StackTraceTypes", "vector", kIntArray, true},
    {"iosShowActivityIndicatorOnLoading", "int", kInt, false},
    {"androidShowActivityIndicatorOnLoading", "int", kInt, false},
    {"tizenShowActivityIndicatorOnLoading", "int", kInt, false},
    {"iosAppInBackgroundBehavior", "int", kInt, false},
    {"displayResolutionDialog", "int", kInt, false},
    {"iosAllowHTTPDownload", "bool", kBool, false},
    {"allowedAutorotateToPortrait", "bool", kBool, false},
    {"allowedAutorotateToPortraitUpsideDown", "bool", kBool, false},
    {"allowedAutorotateToLandscapeRight", "bool", kBool, false},
    {"allowedAutorotateToLandscapeLeft", "bool", kBool, false},
    {"useOSAutorotation", "bool", kBool, false},
    {"use32BitDisplayBuffer", "bool", kBool, false},
    {"disableDepthAndStencilBuffers", "bool", kBool, false},
    {"androidBlitType", "int", kInt, true},
    {"defaultIsFullScreen", "bool", kBool, false},
    {"defaultIsNativeResolution", "bool", kBool, false},
    {"macRetinaSupport", "bool", kBool, false},
    {"runInBackground", "bool", kBool, false},
    {"captureSingleScreen", "bool", kBool, false},
    {"muteOtherAudioSources", "bool", kBool, false},
    {"Prepare IOS For Recording", "bool", kBool, false},
    {"Force IOS Speakers When Recording", "bool", kBool, true},
    {"deferSystemGesturesMode", "int", kInt, false},
    {"hideHomeButton", "bool", kBool, false},
    {"submitAnalytics", "bool", kBool, false},
    {"usePlayerLog", "bool", kBool, false},
    {"bakeCollisionMeshes", "bool", kBool, false},
    {"forceSingleInstance", "bool", kBool, false},
    {"resizableWindow", "bool", kBool, false},
    {"useMacAppStoreValidation", "bool", kBool, true},
    {"macAppStoreCategory", "string", kString, false},
    {"gpuSkinning", "bool", kBool, false},
    {"graphicsJobs", "bool", kBool, false},
    {"xboxPIXTextureCapture", "bool", kBool, false},
    {"xboxEnableAvatar", "bool", kBool, false},
    {"xboxEnableKinect", "bool", kBool, false},
    {"xboxEnableKinectAutoTracking", "bool", kBool, false},
    {"xboxEnableFitness", "bool", kBool, false},
    {"visibleInBackground", "bool", kBool, false},
    {"allowFullscreenSwitch", "bool", kBool, true},
    {"graphicsJobMode", "int", kInt, false},
    {"macFullscreenMode", "int", kInt, false},
    {"d3d9FullscreenMode", "int", kInt, false},
    {"d3d11FullscreenMode", "int", kInt, true},
    {"xboxSpeechDB", "unsigned int", kInt, false},
    {"xboxEnableHeadOrientation", "bool", kBool, true},
    {"xboxEnableGuest", "bool", kBool, true},
    {"xboxEnablePIXSampling", "bool", kBool, true},
    {"metalFramebufferOnly", "bool", kBool, false},
    {"n3dsDisableStereoscopicView", "bool", kBool, false},
    {"n3dsEnableSharedListOpt", "bool", kBool, false},
    {"n3dsEnableVSync", "bool", kBool, false},
    {"ignoreAlphaClear", "bool", kBool, true},
    {"xboxOneResolution", "int", kInt, false},
    {"xboxOneSResolution", "int", kInt, false},
    {"xboxOneXResolution", "int", kInt, false},
    {"xboxOneMonoLoggingLevel", "int", kInt, false},
    {"xboxOneLoggingLevel", "int", kInt, false},
    {"xboxOneDisableEsram", "bool", kBool, true},
    {"xboxOnePresentImmediateThreshold", "unsigned int", kInt, false},
    {"videoMemoryForVertexBuffers", "int", kInt, false},
    {"psp2PowerMode", "int", kInt, false},
    {"psp2AcquireBGM", "bool", kBool, true},
    {"wiiUTVResolution", "int", kInt, false},
    {"wiiUGamePadMSAA", "int", kInt, false},
    {"wiiUSupportsNunchuk", "bool", kBool, false},
    {"wiiUSupportsClassicController", "bool", kBool, false},
    {"wiiUSupportsBalanceBoard", "bool", kBool, false},
    {"wiiUSupportsMotionPlus", "bool", kBool, false},
    {"wiiUSupportsProController", "bool", kBool, false},
    {"wiiUAllowScreenCapture", "bool", kBool, true},
    {"wiiUControllerCount", "int", kInt, false},
    {"m_SupportedAspectRatios", "AspectRatios", kAspect, false},
    {"bundleVersion", "string", kString, false},
    {"preloadedAssets", "vector", kRefArray, true},
    {"metroInputSource", "int", kInt, false},
    {"m_HolographicPauseOnTrackingLoss", "bool", kBool, false},
    {"xboxOneDisableKinectGpuReservation", "bool", kBool, false},
    {"xboxOneEnable7thCore", "bool", kBool, true},
    {"vrSettings", "VRSettings", kVR, true},
    {"protectGraphicsMemory", "bool", kBool, true},
    {"useHDRDisplay", "bool", kBool, true},
    {"m_ColorGamuts", "vector", kIntArray, true},
    {"targetPixelDensity", "int", kInt, false},
    {"resolutionScalingMode", "int", kInt, false},
    {"androidSupportedAspectRatio", "int", kInt, false},
    {"androidMaxAspectRatio", "float", kInt, true},
    {"cloudProjectId", "string", kString, false},
    {"projectName", "string", kString, false},
    {"organizationId", "string", kString, false},
    {"cloudEnabled", "bool", kBool, false},
    {"enableNativePlatformBackendsForNewInputSystem", "bool", kBool, false},
    {"disableOldInputManagerSupport", "bool", kBool, false},
};

// Little-endian bytes, built by hand.
struct Bytes
{
    // Alignment is measured from the start of this buffer, so the data has to begin with the
    // object's first field.
    std::vector<uint8_t> data;
    void U8(uint8_t v) { data.push_back(v); }
    void U32(uint32_t v)
    {
        // Lowest byte first, whatever the host's byte order: 1004 is 0x3EC and becomes EC 03 00
        // 00.
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void F32(float v)
    {
        uint32_t bits;
        // Copies the bit pattern rather than converting the number, so 0.5f is stored as
        // 0x3F000000 and not as 0.
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    // A reference takes three words with the identifier in the first. Reading Ref(102) gives
    // instance ID 102 in the round-trip test.
    void Ref(uint32_t id)
    {
        U32(id);
        U32(0);
        U32(0);
    }
    void Str(const std::string& s)
    {
        // The count covers the characters only, not the padding: "row 8" takes 4 bytes of count, 5
        // of text and 3 of zeros, 12 in all.
        U32(static_cast<uint32_t>(s.size()));
        data.insert(data.end(), s.begin(), s.end());
        Align();
    }
    void Align()
    {
        // Adds zero to three bytes; data that already ends on a multiple of four is left alone.
        while (data.size() % 4 != 0)
            data.push_back(0);
    }
};

// Data holding every row with a value of its own, derived from the row's
// number (bools alternate so that both values occur).
std::vector<uint8_t> EveryRowData(uint8_t bakedByte = 0)
{
    Bytes b;
    uint32_t n = 0;
    for (const Row& row : kRows)
    {
        // Counted before use, so numbers start at 1: productGUID is row 1 and companyName row 8.
        // Inserting a row shifts the values of all later rows, including those the round-trip test
        // names by number.
        ++n;
        switch (row.kind)
        {
        // Odd rows store 1 and even rows 0: AndroidProfiler, row 2, is false and
        // AndroidFilterTouchesWhenObscured, row 3, is true.
        case kBool: b.U8(static_cast<uint8_t>(n & 1)); break;
        // Float rows get these integer bits too, so m_SplashScreenOverlayOpacity, row 15, holds a
        // tiny number and not 1015.0. That is enough for a comparison of bytes.
        case kInt: b.U32(1000 + n); break;
        case kString: b.Str("row " + std::to_string(n)); break;
        case kGuid: for (uint32_t i = 0; i < 4; ++i) b.U32(0x11111111u * (i + 1)); break;
        case kRef: b.Ref(2 * n); break;
        case kVector2: b.F32(0.5f); b.F32(-3.0f); break;
        // Four different values per row, so swapped components show up: the background colour, row
        // 12, gets 12, 12.25, 12.5 and 12.75.
        case kColor: case kRect: for (int i = 0; i < 4; ++i) b.F32(0.25f * i + n); break;
        // Three entries, with the row number last to tell the two integer lists apart. For
        // m_StackTraceTypes, row 37, that gives 2, 0, 37, which also shows that a plain read does
        // not extend the list to six.
        case kIntArray: b.U32(3); b.U32(2); b.U32(0); b.U32(n); break;
        case kRefArray: b.U32(2); b.Ref(100); b.Ref(102); break;
        case kLogoArray: b.U32(2); b.Ref(200); b.F32(0.5f); b.Ref(202); b.F32(4.0f); break;
        // The bytes land in flags 1, 2, 3, 4 and then 0, the order in which AspectRatios transfers
        // them. The record starts on a multiple of four, so three bytes of padding follow.
        case kAspect: for (int i = 0; i < 5; ++i) b.U8(i & 1); b.Align(); break;
        case kVR:
            // Cardboard: the depth format, one flag, and three bytes of padding from the record's
            // align flag.
            b.U32(7); b.U8(1); b.U8(0); b.U8(0); b.U8(0);
            // Daydream: the depth format, its three flags as 1, 0, 1, and one byte of padding.
            b.U32(8); b.U8(1); b.U8(0); b.U8(1); b.U8(0);
            b.U32(9);
            break;
        }
        // The extra byte must go in before the row is aligned, because it takes the first of the
        // three padding bytes after m_MTRendering. With bakedByte 0 the result is the same as
        // plain padding, so the total size does not depend on the argument.
        if (row.kind == kBool && std::strcmp(row.name, "m_MTRendering") == 0)
            b.U8(bakedByte);
        if (row.align)
            b.Align();
    }
    return b.data;
}

// Looks at direct children only and returns the first match. A name that is not there gives a null
// iterator, which the layout test uses to show that a field has no node.
TypeTreeIterator ChildNamed(TypeTreeIterator parent, const char* name)
{
    for (TypeTreeIterator child = parent.FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (std::strcmp(child.Name(), name) == 0)
            return child;
    return TypeTreeIterator();
}

// Replaces the whole list, so its old length does not matter. An empty vector leaves an empty
// list.
void SetInts(dynamic_array<int32_t>& array, const std::vector<int32_t>& values)
{
    array.assign(values.data(), values.data() + values.size());
}

class PlayerSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before the object is made: creation goes through the type registry, and the
        // class's start-up callback registers the field renames that the older-layout test depends
        // on.
        StartEngineClassesForTests();
        m_Settings = static_cast<PlayerSettings*>(Object::Produce(TypeOf<PlayerSettings>(), TypeOf<PlayerSettings>(),
                                                                  kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Settings, nullptr);
    }
    void TearDown() override { DestroySingleObject(m_Settings); }

    // Reads data whose layout is described by tree, matching fields by name instead of position.
    // The tree must come from the same layout that wrote the data.
    void ReadTolerant(const TypeTree& tree, const std::vector<uint8_t>& data)
    {
        dynamic_array<uint8_t> bytes(kMemSerialization);
        bytes.assign(data.data(), data.data() + data.size());
        MemoryCacheReader source(bytes);
        SafeBinaryReader reader(0, kMemDefault);
        reader.Init(tree, source, 0, bytes.size());
        // Fields the older layout lacks are not touched by the transfer, so the defaults have to
        // be in place first. This is how defaultScreenWidth comes out as 1024.
        m_Settings->Reset();
        m_Settings->VirtualRedirectTransfer(reader);
        reader.End();
    }

    // Owned by the fixture: made in SetUp and destroyed in TearDown for every test.
    PlayerSettings* m_Settings = nullptr;
};

// Walks the tree's top-level fields and kRows side by side, so a missing, extra, renamed or
// reordered field fails at the first row where the two part.
TEST_F(PlayerSettingsTest, LayoutFollowsTheStoredList)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    m_Settings->VirtualRedirectTransfer(generator);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 13);
    EXPECT_STREQ(tree.Root().Type(), "PlayerSettings");
    TypeTreeIterator field = tree.Root().FirstChild();
    for (const Row& row : kRows)
    {
        // Fatal, because the checks below would otherwise read from a null iterator when the tree
        // has fewer fields than the table.
        ASSERT_FALSE(field.IsNull()) << row.name;
        EXPECT_STREQ(field.Name(), row.name);
        EXPECT_STREQ(field.Type(), row.type) << row.name;
        EXPECT_EQ((field.GetNode().m_MetaFlag & kAlignBytesFlag) != 0, row.align) << row.name;
        // Node sizes count the data bytes, not the padding (the VR records
        // are 20 bytes with their alignment).
        const int32_t fixedSizes[] = {1, 4, -1, 16, 12, 8, 16, 16, -1, -1, -1, 5, 16};
        // The -1 entries are the kinds of variable length, strings and arrays. The VR record
        // counts 5 + 7 + 4 = 16 bytes without padding, although it takes 20 in the data.
        EXPECT_EQ(field.GetNode().m_ByteSize, fixedSizes[row.kind]) << row.name;
        field = field.NextSibling();
    }
    // The message is evaluated only on failure, when there is a surplus field to name.
    EXPECT_TRUE(field.IsNull()) << field.Name();

    // The hotspot is marked as a vector; the baked flag has no node.
    EXPECT_NE(ChildNamed(tree.Root(), "cursorHotspot").GetNode().m_MetaFlag & kTransformQuaternionOrVectorMask, 0u);
    EXPECT_TRUE(ChildNamed(tree.Root(), "mobileMTRenderingBaked").IsNull());
    // The aspect-ratio record aligns after its last flag.
    TypeTreeIterator others = ChildNamed(ChildNamed(tree.Root(), "m_SupportedAspectRatios"), "Others");
    ASSERT_FALSE(others.IsNull());
    EXPECT_NE(others.GetNode().m_MetaFlag & kAlignBytesFlag, 0u);
}

// Every row goes through the binary reader and writer. Values outside their usual range, such as
// 1035 for the colour space, must come back unchanged, so the transfer itself may not bring them
// into range.
TEST_F(PlayerSettingsTest, ReadThenWriteGivesBackEveryRowsBytes)
{
    const std::vector<uint8_t> data = EveryRowData();
    // The reader must consume exactly the data given; a row of the wrong size or a missed
    // alignment shows here first.
    EXPECT_EQ(ReadStreamed(*m_Settings, data), data.size());
    const std::vector<uint8_t> written = WriteStreamed(*m_Settings);
    EXPECT_EQ(written, data);
    // Reports the offset of the first difference, which can be traced to a row. It runs before the
    // fatal size check so that the offset is also given when the lengths differ.
    for (size_t i = 0; i < std::min(written.size(), data.size()); ++i)
        if (written[i] != data[i])
        {
            ADD_FAILURE() << "first difference at " << i;
            break;
        }
    ASSERT_EQ(written.size(), data.size());

    // A few rows by value, counted from the table (rows 1-based).
    EXPECT_EQ(m_Settings->defaultScreenOrientation, 1004);
    EXPECT_EQ(m_Settings->companyName, "row 8");
    EXPECT_EQ(m_Settings->GetSplashScreenSettings().m_SplashScreenLogos.size(), 2u);
    EXPECT_EQ(m_Settings->GetSplashScreenSettings().m_SplashScreenLogos[1].duration, 4.0f);
    EXPECT_EQ(m_Settings->preloadedAssets[1].GetInstanceID(), 102);
    EXPECT_EQ(m_Settings->vrSettings.hololens.depthFormat, 9);
    EXPECT_FALSE(m_Settings->GetMobileMTRenderingBaked());
    EXPECT_EQ(m_Settings->disableOldInputManagerSupport, 0); // row 144, even

    // The byte after m_MTRendering is the baked flag; the writer leaves it
    // to the padding again.
    const std::vector<uint8_t> baked = EveryRowData(1);
    // This data differs from the first in a single byte, so the two writes below show whether
    // m_WriteBakedMTRendering alone decides what ends up there.
    EXPECT_EQ(ReadStreamed(*m_Settings, baked), baked.size());
    EXPECT_TRUE(m_Settings->GetMobileMTRenderingBaked());
    EXPECT_EQ(WriteStreamed(*m_Settings), data);
    // A build that bakes it stores it there.
    m_Settings->m_WriteBakedMTRendering = true;
    EXPECT_EQ(WriteStreamed(*m_Settings), baked);
}

// Reset is not called before the first checks, so the values have to come from creating the
// object.
TEST_F(PlayerSettingsTest, NewObjectDefaults)
{
    const PlayerSettings& s = *m_Settings;
    EXPECT_EQ(s.defaultScreenWidth, 1024);
    EXPECT_EQ(s.defaultScreenHeight, 768);
    EXPECT_EQ(s.defaultScreenWidthWeb, 960);
    EXPECT_EQ(s.defaultScreenHeightWeb, 600);
    EXPECT_EQ(s.accelerometerFrequency, 60);
    EXPECT_EQ(s.defaultScreenOrientation, 4);
    EXPECT_EQ(s.bundleVersion, "1.0");
    EXPECT_EQ(s.macAppStoreCategory, "public.app-category.games");
    ASSERT_EQ(s.m_ColorGamuts.size(), 1u);
    EXPECT_EQ(s.m_ColorGamuts[0], 0);
    EXPECT_EQ(std::vector<int32_t>(s.m_StackTraceTypes.begin(), s.m_StackTraceTypes.end()),
              std::vector<int32_t>(6, 1));
    EXPECT_EQ(s.androidMaxAspectRatio, 2.1f);
    EXPECT_EQ(s.vrSettings.hololens.depthFormat, 1);
    const SplashScreenSettings& splash = s.GetSplashScreenSettings();
    EXPECT_TRUE(splash.GetShowSplashScreen());
    EXPECT_EQ(splash.m_ShowDorodSplashLogo, 1);
    EXPECT_EQ(splash.m_SplashScreenLogoStyle, 1);
    EXPECT_EQ(splash.m_SplashScreenAnimation, 1);
    EXPECT_EQ(splash.GetOverlayOpacity(), 1.0f);
    EXPECT_EQ(splash.GetBackgroundPortraitUvs().width, 1.0f);
    EXPECT_TRUE(splash.m_SplashScreenLogos.empty());
    EXPECT_EQ(splash.m_SplashScreenBackgroundColor.g, 31.0f / 255.0f);

    // Reset keeps existing stack-trace entries and the product's names.
    SetInts(m_Settings->m_StackTraceTypes, std::vector<int32_t>(6, 2));
    m_Settings->productName = "Shooter";
    m_Settings->Reset();
    EXPECT_EQ(m_Settings->m_StackTraceTypes[5], 2);
    EXPECT_EQ(m_Settings->productName, "Shooter");
}

// A zero is replaced in the object on both writing and reading, but the writer stores it before
// replacing it. The order matters for the bytes: the data keeps 0 while the object ends up with 1.
TEST_F(PlayerSettingsTest, MacFullscreenModeZeroBecomesOne)
{
    m_Settings->macFullscreenMode = 0;
    std::vector<uint8_t> written = WriteStreamed(*m_Settings);
    EXPECT_EQ(m_Settings->macFullscreenMode, 1);

    PlayerSettings* other = static_cast<PlayerSettings*>(Object::Produce(
        TypeOf<PlayerSettings>(), TypeOf<PlayerSettings>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    // Starts from a value that is neither 0 nor 1, so the 1 found afterwards must come from the
    // read.
    other->macFullscreenMode = 5;
    ReadStreamed(*other, written);
    EXPECT_EQ(other->macFullscreenMode, 1);
    // The stored 0 is still in the data the writer produced.
    m_Settings->macFullscreenMode = 3;
    std::vector<uint8_t> three = WriteStreamed(*m_Settings);
    ASSERT_EQ(three.size(), written.size());
    size_t differing = 0;
    // The two writes differ only in macFullscreenMode, and 0 and 3 differ only in their lowest
    // byte. Exactly one differing byte, 0 against 3, therefore proves that the first write stored
    // 0 and not the replacement 1.
    for (size_t i = 0; i < written.size(); ++i)
        if (written[i] != three[i])
        {
            ++differing;
            EXPECT_EQ(written[i], 0);
            EXPECT_EQ(three[i], 3);
        }
    EXPECT_EQ(differing, 1u);
    // The fixture knows only its own object, so this second one has to be destroyed here.
    DestroySingleObject(other);
}

TEST_F(PlayerSettingsTest, ConsistencyAndAwake)
{
    struct Case
    {
        std::vector<int32_t> stackTraces;
        int colorSpace;
        uint32_t threshold;
        std::vector<int32_t> expectedTraces;
        int expectedColorSpace;
        uint32_t expectedThreshold;
    };
    // The first case is too short and too high: two entries of 1 are appended, 7 becomes 1 and 101
    // becomes 100. The second is too long and too low: the list is cut to six, -2 becomes 0, and a
    // threshold of exactly 100 stays. The third has an empty list, which becomes six ones, with
    // the other values already in range.
    const Case cases[] = {
        {{0, 0, 2, 2}, 7, 101, {0, 0, 2, 2, 1, 1}, 1, 100},
        {{2, 2, 2, 2, 2, 2, 0, 0}, -2, 100, {2, 2, 2, 2, 2, 2}, 0, 100},
        {{}, 1, 0, {1, 1, 1, 1, 1, 1}, 1, 0},
    };
    for (const Case& c : cases)
    {
        SetInts(m_Settings->m_StackTraceTypes, c.stackTraces);
        m_Settings->m_ActiveColorSpace = c.colorSpace;
        m_Settings->xboxOnePresentImmediateThreshold = c.threshold;
        m_Settings->CheckConsistency();
        EXPECT_EQ(std::vector<int32_t>(m_Settings->m_StackTraceTypes.begin(), m_Settings->m_StackTraceTypes.end()),
                  c.expectedTraces);
        EXPECT_EQ(m_Settings->GetActiveColorSpace(), c.expectedColorSpace);
        EXPECT_EQ(m_Settings->xboxOnePresentImmediateThreshold, c.expectedThreshold);
    }

    // Awake brings a short list to six and applies it to the log.
    int32_t saved[6];
    // AwakeAfterLoad changes settings of the log that outlive the object, so they are saved here
    // and restored at the end to keep later tests unaffected.
    for (int i = 0; i < 6; ++i)
        saved[i] = GetStackTraceLogType(i);
    SetInts(m_Settings->m_StackTraceTypes, {2, 0, 2});
    m_Settings->AwakeAfterLoad(0);
    const int32_t expected[6] = {2, 0, 2, 1, 1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(GetStackTraceLogType(i), expected[i]) << i;
    for (int i = 0; i < 6; ++i)
        SetStackTraceLogType(i, saved[i]);
}

TEST_F(PlayerSettingsTest, AutoRotationByOrientation)
{
    // Clears one flag of each pair and leaves the other two at their default of true, so mixing up
    // the portrait pair or the landscape pair would turn an answer round.
    m_Settings->allowedAutorotateToPortraitUpsideDown = 0;
    m_Settings->allowedAutorotateToLandscapeLeft = 0;
    EXPECT_TRUE(m_Settings->GetAutoRotationAllowed(0));
    EXPECT_FALSE(m_Settings->GetAutoRotationAllowed(1));
    EXPECT_TRUE(m_Settings->GetAutoRotationAllowed(2));
    EXPECT_FALSE(m_Settings->GetAutoRotationAllowed(3));
    LogCapture log;
    // The first index past the end and a negative one: both answer false, and each logs its own
    // error, hence the count of two.
    EXPECT_FALSE(m_Settings->GetAutoRotationAllowed(4));
    EXPECT_FALSE(m_Settings->GetAutoRotationAllowed(-1));
    EXPECT_EQ(log.Count(LogType_Error, "orientation out of range"), 2u);
}

// An older stored layout: version 12, a few rows under their former names.
struct OlderPlayerSettings
{
    // The record is shared by all instances, and the test gives it the real class's name before a
    // tree is generated.
    const TypeRecord* GetType() const { return &s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Puts the version into the layout, so the same fields can be presented as version 12 or
        // 13.
        transfer.SetVersion(version);
        transfer.Transfer(defaultWebScreenWidth, "defaultWebScreenWidth");
        transfer.Transfer(overrideIPodMusic, "Override IPod Music", kAlignBytesFlag);
        transfer.Transfer(background, "m_SplashScreenBackgroundColor");
        transfer.Transfer(iPhoneBundleVersion, "iPhoneBundleVersion");
        // Stored before the opacity, while the current layout has the opacity first. Reading by
        // position would mix the two up.
        transfer.Transfer(logos, "m_SplashScreenLogos", kAlignBytesFlag);
        transfer.Transfer(opacity, "m_SplashScreenOverlayOpacity");
        transfer.Transfer(baked, "mobileMTRenderingBaked");
    }
    uint8_t baked = 0;
    int version = 12;
    int32_t defaultWebScreenWidth = 800;
    uint8_t overrideIPodMusic = 1;
    ColorRGBAf background = SplashScreenSettings::FormerDefaultBackgroundColor();
    core::string iPhoneBundleVersion = core::string("2.5");
    dynamic_array<SplashScreenLogo> logos;
    // Below the valid range on purpose; the getter is expected to answer 0.
    float opacity = -0.5f;
    static TypeRecord s_Record;
};
TypeRecord OlderPlayerSettings::s_Record;

TEST_F(PlayerSettingsTest, OlderLayoutsReadThroughTheTolerantReader)
{
    OlderPlayerSettings::s_Record.className = "PlayerSettings";
    struct Case
    {
        int version;
        ColorRGBAf stored;
        ColorRGBAf expected;
    };
    const ColorRGBAf former = SplashScreenSettings::FormerDefaultBackgroundColor();
    ColorRGBAf almost = former;
    almost.a = 0.5f;
    // The former default colour is replaced only when the version is below 13 and the whole colour
    // matches. Version 13 keeps it, since it may have been chosen there, and a version 12 colour
    // that differs just in alpha is kept as well.
    const Case cases[] = {
        {12, former, SplashScreenSettings::DefaultBackgroundColor()},
        {13, former, former},
        {12, almost, almost},
    };
    for (const Case& c : cases)
    {
        OlderPlayerSettings older;
        older.version = c.version;
        // Differs between the cases, so the expected flag changes from false to true and back on
        // the same object.
        older.baked = c.version == 13 ? 1 : 0;
        older.background = c.stored;
        older.logos.resize_initialized(3);
        for (int i = 0; i < 3; ++i)
        {
            older.logos[i].logo.SetInstanceID(10 + 2 * i);
            // Durations 1.5, 2.5 and 3.5: the first lies below the shortest time a logo is shown,
            // the last does not.
            older.logos[i].duration = 1.5f + i;
        }
        TypeTree tree;
        TypeTreeGenerator generator(0, tree);
        generator.TransferRoot(older);
        // A list of five read from three leaves three.
        m_Settings->GetSplashScreenSettings().m_SplashScreenLogos.resize_initialized(5);
        ReadTolerant(tree, WriteStreamed(older));

        // These three values arrive through renames: defaultWebScreenWidth, "Override IPod Music"
        // and iPhoneBundleVersion are the stored names.
        EXPECT_EQ(m_Settings->defaultScreenWidthWeb, 800);
        EXPECT_EQ(m_Settings->muteOtherAudioSources, 1);
        EXPECT_EQ(m_Settings->bundleVersion, "2.5");
        EXPECT_EQ(m_Settings->defaultScreenWidth, 1024); // absent: its default
        EXPECT_EQ(m_Settings->GetMobileMTRenderingBaked(), c.version == 13);
        const SplashScreenSettings& splash = m_Settings->GetSplashScreenSettings();
        // Compares the bits of all four components, so a colour that is merely close does not
        // pass.
        EXPECT_EQ(std::memcmp(&splash.m_SplashScreenBackgroundColor, &c.expected, sizeof(ColorRGBAf)), 0)
            << c.version;
        ASSERT_EQ(splash.m_SplashScreenLogos.size(), 3u);
        EXPECT_EQ(splash.m_SplashScreenLogos[2].logo.GetInstanceID(), 14);
        EXPECT_EQ(splash.m_SplashScreenLogos[2].duration, 3.5f);
        // The stored duration is 1.5, but the getter answers at least 2.
        EXPECT_EQ(splash.m_SplashScreenLogos[0].GetShownDuration(), 2.0f);
        EXPECT_EQ(splash.GetOverlayOpacity(), 0.0f);
    }
}
// Hands out the visited references in order and gives each a new ID.
class RecordingIDs : public GenerateIDFunctor
{
public:
    InstanceID GenerateInstanceID(InstanceID id, uint32_t) override
    {
        visited.push_back(id);
        // The offset makes a replaced identifier easy to recognise: 6 turns into 1006.
        return id + 1000;
    }
    std::vector<InstanceID> visited;
};

// Sets every reference the stored list contains, numbered in the order of the rows. The members
// are declared in another order, with m_HolographicTrackingLossScreen ahead of defaultCursor, so
// the sequence shows that the transfer order decides.
TEST_F(PlayerSettingsTest, ReferencesAreRemappedInListOrder)
{
    SplashScreenSettings& splash = m_Settings->GetSplashScreenSettings();
    m_Settings->defaultCursor.SetInstanceID(2);
    splash.m_SplashScreenLogos.resize_initialized(2);
    splash.m_SplashScreenLogos[0].logo.SetInstanceID(4);
    splash.m_SplashScreenLogos[1].logo.SetInstanceID(6);
    splash.m_SplashScreenBackgroundLandscape.SetInstanceID(8);
    splash.m_SplashScreenBackgroundPortrait.SetInstanceID(10);
    splash.m_VirtualRealitySplashScreen.SetInstanceID(12);
    m_Settings->m_HolographicTrackingLossScreen.SetInstanceID(14);
    m_Settings->preloadedAssets.push_back(PPtr<Object>(16));
    m_Settings->preloadedAssets.push_back(PPtr<Object>(18));
    RecordingIDs ids;
    PPtrRemapper remapper(ids, 0, true);
    m_Settings->VirtualRedirectTransfer(remapper);
    // The outer parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(ids.visited, (std::vector<InstanceID>{2, 4, 6, 8, 10, 12, 14, 16, 18}));
    EXPECT_EQ(splash.m_SplashScreenLogos[1].logo.GetInstanceID(), 1006);
    EXPECT_EQ(m_Settings->preloadedAssets[1].GetInstanceID(), 1018);
}
} // namespace
