// Screenshots from request to file: the requests and their names, the
// read-back and the PNG read again through libpng, the super-sampled
// interleave with the texture settings it changes and puts back, the failures,
// and the module with its writer thread.
#include "Runtime/Graphics/ScreenCapture.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A device whose back buffer reads back, memory row r (the bottom row first)
// and column c, as (c, r, the read-back's call number, 0x7F); it can be told
// to fail from a given call on.
class ScreenCaptureTestDevice : public GfxDeviceNull
{
public:
    int calls = 0;
    int failFromCall = -1;
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override
    {
        (void)left;
        (void)bottom;
        const int call = calls++;
        if (failFromCall >= 0 && call >= failFromCall)
            return false;
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
            {
                uint8_t* p = rgba32 + (size_t(r) * width + c) * 4;
                p[0] = uint8_t(c);
                p[1] = uint8_t(r);
                p[2] = uint8_t(call);
                p[3] = 0x7F;
            }
        return true;
    }
};

// A PNG file as libpng reads it: whether it is 8-bit RGB without alpha, and
// its pixels in file order (the top row first).
struct PngFile
{
    bool ok = false;
    int width = 0;
    int height = 0;
    uint32_t format = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* Pixel(int x, int y) const { return rgb.data() + (size_t(y) * width + x) * 3; }
};

PngFile ReadPng(const std::string& path)
{
    PngFile result;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return result;
    result.width = int(image.width);
    result.height = int(image.height);
    // The file's own format: colour, no alpha, 8 bits (not linear).
    result.format = image.format;
    if (image.format != PNG_FORMAT_RGB)
    {
        png_image_free(&image);
        return result;
    }
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    result.ok = png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return result;
}

bool FileExists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

class ScreenCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClassesForTests();
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
        char pattern[] = "/tmp/dorod-screencapture-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        SetScreenCaptureDocumentsPath(directory.c_str());
        SetScreenshotSubsampleRenderer(nullptr);
        savedMaxSize = GetGraphicsCaps().maxTextureSize;
        GetGraphicsCaps().maxTextureSize = 4096;
    }
    void TearDown() override
    {
        WaitForScreenshotWriter();
        CapturePendingScreenshot(device, 0, 0);  // drops any request left over
        for (Object* object : objects)
            DestroyObjectHighLevel(object);
        SetScreenshotSubsampleRenderer(nullptr);
        SetScreenCaptureDocumentsPath("");
        GetGraphicsCaps().maxTextureSize = savedMaxSize;
        std::system(("rm -rf '" + directory + "'").c_str());
    }
    std::string PathOf(const std::string& name) const { return directory + "/" + name; }
    PngFile Written(const std::string& name)
    {
        WaitForScreenshotWriter();
        return ReadPng(PathOf(name));
    }
    Texture2D* NewTexture(bool mips, float mipBias)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(
            TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        objects.push_back(texture);
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, mips ? Texture2D::kMipmapMask : 0));
        texture->GetSettingsForWriting().m_MipBias = mipBias;
        return texture;
    }

    std::string directory;
    ScreenCaptureTestDevice device;
    std::vector<Object*> objects;
    int savedMaxSize = 0;
};

TEST_F(ScreenCaptureTest, RequestClampsTheSuperSizeAndKeepsTheLastName)
{
    const int cases[][2] = {{-5, 0}, {0, 0}, {1, 1}, {2, 2}, {16, 16}, {17, 16}, {1000, 16}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(RequestScreenshot("shot.png", c[0]));
        EXPECT_EQ(GetPendingScreenshotSuperSize(), c[1]) << c[0];
    }
    ASSERT_EQ(mkdir(PathOf("sub").c_str(), 0700), 0);
    ASSERT_TRUE(RequestScreenshot("first.png", 0));
    ASSERT_TRUE(RequestScreenshot("sub/second.png", 1));
    EXPECT_EQ(std::string(GetPendingScreenshotPath().c_str()), PathOf("sub/second.png"));
    CapturePendingScreenshot(device, 4, 2);
    EXPECT_FALSE(IsScreenshotPending());
    const PngFile png = Written("sub/second.png");
    ASSERT_TRUE(png.ok);
    // Super size 1 captures at screen size.
    EXPECT_EQ(png.width, 4);
    EXPECT_EQ(png.height, 2);
    EXPECT_FALSE(FileExists(PathOf("first.png")));
    EXPECT_FALSE(FileExists(PathOf("shot.png")));
}

TEST_F(ScreenCaptureTest, NamesThatLeaveTheDocumentsFolderAreRefused)
{
    LogCapture log;
    for (const char* name : {"/etc/shot.png", "../shot.png", "a/../../shot.png", "..", "a/..", "a\\..\\..\\x.png", ""})
    {
        EXPECT_FALSE(RequestScreenshot(name, 0)) << name;
        EXPECT_FALSE(IsScreenshotPending()) << name;
    }
    EXPECT_EQ(log.Count(), 7u);
    EXPECT_TRUE(log.Contains(LogType_Error, "must be a relative name inside the Documents folder"));
    for (const char* name : {"a..b.png", "..x.png", "dir/shot.png", "./shot.png"})
        EXPECT_TRUE(RequestScreenshot(name, 0)) << name;
}

TEST_F(ScreenCaptureTest, CaptureIsAnRGBPngWithTheTopRowFirst)
{
    ASSERT_TRUE(RequestScreenshot("frame.png", 0));
    CapturePendingScreenshot(device, 3, 2);
    EXPECT_FALSE(IsScreenshotPending());
    const PngFile png = Written("frame.png");
    ASSERT_TRUE(png.ok) << "format " << png.format;
    ASSERT_EQ(png.width, 3);
    ASSERT_EQ(png.height, 2);
    // The file's first row is the last row in memory (the screen's top);
    // alpha is dropped.
    const std::vector<uint8_t> expected = {0, 1, 0, 1, 1, 0, 2, 1, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0};
    EXPECT_EQ(png.rgb, expected);
    EXPECT_EQ(device.calls, 1);

    // Nothing pending: nothing read back.
    CapturePendingScreenshot(device, 3, 2);
    EXPECT_EQ(device.calls, 1);
}

int gRendererCalls = 0;
std::vector<int> gRendered;
std::vector<float> gBiasWhileRendering[2];
std::vector<int> gAnisoWhileRendering;
Texture2D* gObserved[2] = {nullptr, nullptr};

void RecordSubsample(int i, int j, int n)
{
    ++gRendererCalls;
    gRendered.push_back(i * 100 + j * 10 + n);
    for (int k = 0; k < 2; ++k)
        gBiasWhileRendering[k].push_back(gObserved[k]->GetSettings().m_MipBias);
    int minAniso = 0, maxAniso = 0;
    GetAnisoLimits(minAniso, maxAniso);
    gAnisoWhileRendering.push_back(minAniso * 100 + maxAniso);
}

TEST_F(ScreenCaptureTest, SuperSampledCaptureInterleavesAndPutsTheSettingsBack)
{
    gObserved[0] = NewTexture(true, 0.25f);
    gObserved[1] = NewTexture(false, 0.5f);
    int minAniso = 0, maxAniso = 0;
    GetAnisoLimits(minAniso, maxAniso);
    device.SetSRGBWrite(true);
    gRendered.clear();
    gAnisoWhileRendering.clear();
    gBiasWhileRendering[0].clear();
    gBiasWhileRendering[1].clear();
    SetScreenshotSubsampleRenderer(RecordSubsample);

    ASSERT_TRUE(RequestScreenshot("big.png", 2));
    CapturePendingScreenshot(device, 3, 2);
    // Row by row of sub-samples, then the cameras' restore call.
    EXPECT_EQ(gRendered, (std::vector<int>{2, 12, 102, 112, -108}));
    // n = 2 lowers the bias of a 2D texture with mips by 1 + log2(2).
    EXPECT_EQ(gBiasWhileRendering[0][0], 0.25f - 2.0f);
    EXPECT_EQ(gBiasWhileRendering[1][0], 0.5f);
    EXPECT_EQ(gAnisoWhileRendering[0], 1616);
    // Everything is back.
    EXPECT_EQ(gObserved[0]->GetSettings().m_MipBias, 0.25f);
    EXPECT_EQ(gObserved[1]->GetSettings().m_MipBias, 0.5f);
    int minAfter = 0, maxAfter = 0;
    GetAnisoLimits(minAfter, maxAfter);
    EXPECT_EQ(minAfter, minAniso);
    EXPECT_EQ(maxAfter, maxAniso);
    EXPECT_TRUE(device.GetSRGBWrite());

    const PngFile png = Written("big.png");
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, 6);
    ASSERT_EQ(png.height, 4);
    // Sub-sample (row i, column j) is read-back number i * 2 + j; frame pixel
    // (c, r) lands at (c * 2 + j, r * 2 + i) in memory, whose row y is file
    // row 3 - y.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
        {
            const int memoryRow = 3 - y;
            const uint8_t* p = png.Pixel(x, y);
            EXPECT_EQ(p[0], x / 2);
            EXPECT_EQ(p[1], memoryRow / 2);
            EXPECT_EQ(p[2], (memoryRow % 2) * 2 + x % 2) << x << "," << y;
        }

    // n = 4 lowers it by 3.
    gBiasWhileRendering[0].clear();
    ASSERT_TRUE(RequestScreenshot("bigger.png", 4));
    CapturePendingScreenshot(device, 2, 2);
    ASSERT_FALSE(gBiasWhileRendering[0].empty());
    EXPECT_EQ(gBiasWhileRendering[0][0], 0.25f - 3.0f);
    EXPECT_EQ(gObserved[0]->GetSettings().m_MipBias, 0.25f);
    EXPECT_EQ(Written("bigger.png").width, 8);
}

TEST_F(ScreenCaptureTest, FailedReadBacksWriteNothingAndRestoreTheSettings)
{
    gObserved[0] = NewTexture(true, 1.0f);
    gObserved[1] = NewTexture(false, 0.0f);
    gRendered.clear();
    SetScreenshotSubsampleRenderer(RecordSubsample);
    LogCapture log;
    const struct
    {
        int superSize;
        int failFromCall;
        const char* name;
    } cases[] = {{0, 0, "single.png"}, {3, 4, "midway.png"}};  // the one read-back; a sub-sample mid-way
    for (const auto& c : cases)
    {
        device.calls = 0;
        device.failFromCall = c.failFromCall;
        ASSERT_TRUE(RequestScreenshot(c.name, c.superSize));
        CapturePendingScreenshot(device, 4, 4);
        EXPECT_FALSE(IsScreenshotPending());
        WaitForScreenshotWriter();
        EXPECT_FALSE(FileExists(PathOf(c.name))) << c.name;
    }
    EXPECT_EQ(log.Count(LogType_Error, "Failed to capture screen shot"), 2u);
    // The super-sampled attempt stopped at its fifth read-back and put the
    // bias back and the cameras to their implicit projections.
    EXPECT_EQ(gRendered.size(), 6u);
    EXPECT_EQ(gRendered.back(), -110 + 3);
    EXPECT_EQ(gObserved[0]->GetSettings().m_MipBias, 1.0f);

    // An image over 16384 pixels a side is not read at all.
    device.calls = 0;
    device.failFromCall = -1;
    ASSERT_TRUE(RequestScreenshot("huge.png", 16));
    CapturePendingScreenshot(device, 1025, 2);
    EXPECT_FALSE(IsScreenshotPending());
    EXPECT_EQ(device.calls, 0);
    EXPECT_TRUE(log.Contains(LogType_Error, "Failed to capture screen shot (16400 x 32 is larger than 16384"));
    ASSERT_TRUE(RequestScreenshot("edge.png", 16));
    CapturePendingScreenshot(device, 1024, 1);
    EXPECT_EQ(device.calls, 256);
    EXPECT_EQ(Written("edge.png").width, 16384);

    // The null device reads back its back buffer; a screen larger than the
    // back buffer cannot be read.
    GfxDeviceNull null(nullptr, 4, 2);
    null.Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.5f, 1.0f), 1.0f, 0);
    ASSERT_TRUE(RequestScreenshot("larger.png", 0));
    CapturePendingScreenshot(null, 4, 4);
    EXPECT_EQ(log.Count(LogType_Error, "Failed to capture screen shot"), 3u);
    WaitForScreenshotWriter();
    EXPECT_FALSE(FileExists(PathOf("larger.png")));
    ASSERT_TRUE(RequestScreenshot("null.png", 0));
    CapturePendingScreenshot(null, 4, 2);
    const PngFile png = Written("null.png");
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.rgb.size(), 4u * 2 * 3);
    for (size_t p = 0; p < 8; ++p)
        EXPECT_EQ(std::vector<uint8_t>(png.rgb.begin() + p * 3, png.rgb.begin() + p * 3 + 3),
                  (std::vector<uint8_t>{255, 0, 128}));
}

TEST_F(ScreenCaptureTest, WriteFailureIsLoggedWithThePath)
{
    LogCapture log;
    ASSERT_TRUE(RequestScreenshot("missing-folder/nowhere.png", 0));
    CapturePendingScreenshot(device, 2, 2);
    WaitForScreenshotWriter();
    EXPECT_EQ(log.Count(LogType_Error, "Failed to store screen shot (" + PathOf("missing-folder/nowhere.png") + ")"),
              1u);
}

TEST_F(ScreenCaptureTest, EachCaptureWaitsForThePreviousFile)
{
    for (int k = 0; k < 5; ++k)
    {
        ASSERT_TRUE(RequestScreenshot(("frame" + std::to_string(k) + ".png").c_str(), 0));
        CapturePendingScreenshot(device, 64, 64);
    }
    for (int k = 0; k < 5; ++k)
    {
        const PngFile png = Written("frame" + std::to_string(k) + ".png");
        ASSERT_TRUE(png.ok) << k;
        EXPECT_EQ(png.Pixel(0, 0)[2], k);  // the k-th read-back
    }
}

TEST_F(ScreenCaptureTest, ModuleFillsTheSlotAndWaitsForTheWriterAtCleanup)
{
    InitializeScreenCaptureModule();
    ICaptureScreenshot* slot = GetCaptureScreenshot();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().screenshotCapture, &PlayerLoopScreenshotCapture);
    EXPECT_FALSE(slot->IsCaptureRequested());
    ASSERT_TRUE(RequestScreenshot("slot.png", 0));
    EXPECT_TRUE(slot->IsCaptureRequested());

    // The loop's step leaves the capture to the shell on a device that is
    // not Metal.
    SetGfxDevice(&device);
    PlayerLoopScreenshotCapture();
    EXPECT_TRUE(slot->IsCaptureRequested());
    SetGfxDevice(nullptr);

    // A large capture is on its way to the writer when the module cleans
    // up: the file is complete once clean-up returns.
    CapturePendingScreenshot(device, 1024, 768);
    EXPECT_FALSE(slot->IsCaptureRequested());
    CleanupScreenCaptureModule();
    EXPECT_EQ(GetCaptureScreenshot(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().screenshotCapture, nullptr);
    const PngFile png = ReadPng(PathOf("slot.png"));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 1024);
    EXPECT_EQ(png.height, 768);
}

TEST_F(ScreenCaptureTest, InternalCallRequestsTheScreenshot)
{
    RegisterInternalCalls_ScreenCapture();
    typedef void (*CaptureCall)(ScriptingStringPtr, int32_t);
    const CaptureCall call = reinterpret_cast<CaptureCall>(const_cast<void*>(
        ScriptingResolveInternalCall("DorodEngine.ScreenCapture::CaptureScreenshot(System.String,System.Int32)")));
    ASSERT_NE(call, nullptr);
    // A null name is no name: refused, nothing pending.
    LogCapture log;
    call(nullptr, 2);
    EXPECT_FALSE(IsScreenshotPending());
    EXPECT_EQ(log.Count(), 1u);
}
}  // namespace
