// The screen texture service's capture and save routines on Mesa's OpenGL
// ES: the full texture painted in bands of known colours, frozen into the
// capture and written as a PNG into a temporary application folder's Data
// folder, both read back (the PNG with libpng) against the bands' colours; an empty name writes the default file, a missing one nothing.
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/Game/Effects/ScreenTextures.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/HeadlessApplication/Testing/HeadlessGLESTestDevice.h"
#include "Platform/ScriptingRuntime/VoApi.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingWrapper.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace SpaceShooter;

// Side in pixels of the device, the screen manager and, as the assertions require, the full
// texture. Two-row bands give 16 colours, and the topmost band starts at row 30, so the red value
// reaches 30 * 8 = 240 and still fits a byte.
constexpr int kCaptureSide = 32;

// The platform hook is a plain function pointer and cannot reach the fixture, so the folder's path
// passes through this global. The pointer handed out stays valid only while the string is
// unchanged.
std::string g_CaptureBundle;
const char* CaptureBundleFolder()
{
    return g_CaptureBundle.c_str();
}

// The PNG file's pixels as RGBA rows in file order; empty when unreadable.
std::vector<uint8_t> ReadPngRgba(const std::filesystem::path& path, int& width, int& height)
{
    // libpng's simplified reader needs a zeroed image with its version set before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // Set after the header is read and before the size is computed: PNG_IMAGE_SIZE depends on the
    // format, and libpng converts the file's own pixel layout to these four bytes per pixel.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

class ScreenCaptureGLTest : public gametest::GameTest
{
protected:
    // The device comes first because everything after it may need a GL context. A skip returns
    // before the base set-up has run, yet gtest still calls TearDown, which therefore repeats the
    // device test.
    void SetUp() override
    {
        m_GLES = std::make_unique<HeadlessGLESTestDevice>(kCaptureSide, kCaptureSide);
        if (m_GLES->Get() == nullptr)
            GTEST_SKIP() << "no OpenGL ES device";
        m_Screen = std::make_unique<ScreenManagerIPhone>(kCaptureSide, kCaptureSide);
        SetScreenManager(m_Screen.get());
        // mkdtemp writes the unique suffix into this array, so it has to be a writable copy and
        // not a string literal.
        char pattern[] = "/tmp/screencapture-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        std::filesystem::create_directory(m_Folder / "Data");
        g_CaptureBundle = m_Folder.string();
        SetLocalFileSystemiPhonePlatform({&CaptureBundleFolder, nullptr, nullptr});
        // The data path comes from the local file system.
        m_MadeFileSystem = GetFileSystem() == nullptr;
        // An existing file system is used as it is. The flag makes TearDown destroy only one that
        // was created here.
        if (m_MadeFileSystem)
            CreateFileSystem();
        GameTest::SetUp();
    }
    void TearDown() override
    {
        if (m_GLES != nullptr && m_GLES->Get() != nullptr)
        {
            // Undoes SetUp in reverse: the game objects go while the file system and screen
            // manager still exist, and the file system goes before the callbacks it was given are
            // cleared.
            GameTest::TearDown();
            if (m_MadeFileSystem)
                DestroyFileSystem();
            SetLocalFileSystemiPhonePlatform({nullptr, nullptr, nullptr});
            g_CaptureBundle.clear();
            std::filesystem::remove_all(m_Folder);
            // The registered pointer is borrowed from m_Screen, so it is withdrawn before the
            // reset below frees the object.
            SetScreenManager(nullptr);
        }
        m_Screen.reset();
        m_GLES.reset();
    }
    // A band's colour in bytes: bands two rows high from the bottom.
    static void BandColour(int row, uint8_t rgb[3])
    {
        // Integer division rounds down to the band's even first row. Row 5 gives y = 4 and the
        // colour (32, 239, 148); row 31 gives y = 30 and (240, 135, 86), the last blue being 1110
        // & 0xFF.
        const int y = row / 2 * 2;
        rgb[0] = static_cast<uint8_t>(y * 8);
        rgb[1] = static_cast<uint8_t>(255 - y * 4);
        rgb[2] = static_cast<uint8_t>((y * 37) & 0xFF);
    }
    // Paints the active target in its bands (each byte value exactly
    // representable as value / 255).
    static void PaintBands()
    {
        // glClear respects the scissor box, which confines each clear to its band. Without the
        // test enabled, every clear would fill the whole target and only the last colour would
        // remain.
        glEnable(GL_SCISSOR_TEST);
        for (int y = 0; y < kCaptureSide; y += 2)
        {
            uint8_t rgb[3];
            BandColour(y, rgb);
            glScissor(0, y, kCaptureSide, 2);
            glClearColor(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    // Pixels (bottom row first, RGBA) unlike the bands.
    static size_t UnlikeTheBands(const uint8_t* rgba)
    {
        size_t unlike = 0;
        for (int row = 0; row < kCaptureSide; ++row)
        {
            uint8_t rgb[3];
            BandColour(row, rgb);
            for (int x = 0; x < kCaptureSide; ++x)
            {
                const uint8_t* p = rgba + (static_cast<size_t>(row) * kCaptureSide + x) * 4;
                // A pixel counts once however many of its channels differ. Alpha is not compared.
                unlike += p[0] != rgb[0] || p[1] != rgb[1] || p[2] != rgb[2] ? 1 : 0;
            }
        }
        return unlike;
    }
    // Both steps of a routine: the end-of-frame wait, then its work.
    static bool RunRoutine(vo::Enumerator routine)
    {
        vo::CoroutineEnumerator_o* steps = routine.Object();
        // Passes only for exactly two yields followed by the end. The enumerator is stepped by
        // hand, so nothing waits for a real frame, and a routine that ends early, as after a
        // failed write, makes this false.
        return vo::CoroutineEnumerator_MoveNext(steps) && vo::CoroutineEnumerator_MoveNext(steps) &&
               !vo::CoroutineEnumerator_MoveNext(steps);
    }
    std::unique_ptr<HeadlessGLESTestDevice> m_GLES;
    std::unique_ptr<ScreenManager> m_Screen;
    std::filesystem::path m_Folder;
    bool m_MadeFileSystem = false;
};

TEST_F(ScreenCaptureGLTest, TheCaptureAndTheSavedPngHoldTheRenderTexturesPixels)
{
    CaptureTextures_o* service = Add<CaptureTextures_o>(MakeObject("Screen Textures"));
    DorodEngine::RenderTexture_o* full = service->GetTexture(kScreenTextureFull);
    ASSERT_NE(full, nullptr);
    ASSERT_TRUE(full->IsCreated());
    DorodEngine::RenderTexture_o* before = DorodEngine::RenderTexture_o::get_active();
    DorodEngine::RenderTexture_o::set_active(full);
    PaintBands();
    // Put back before the routine runs, so that the routine has to select the full texture itself,
    // and the later check on the active target means something.
    DorodEngine::RenderTexture_o::set_active(before);

    ASSERT_TRUE(RunRoutine(service->CaptureRoutine()));
    ASSERT_NE(service->lastCapture, nullptr);
    // The managed object is only a wrapper; the pixels are read from the native texture behind it.
    auto* capture = dynamic_cast<::Texture2D*>(GetCachedPtrFromScriptingWrapper(service->lastCapture));
    ASSERT_NE(capture, nullptr);
    ASSERT_EQ(capture->GetDataWidth(), kCaptureSide);
    ASSERT_EQ(capture->GetDataHeight(), kCaptureSide);
    std::vector<ColorRGBA32> captured(static_cast<size_t>(kCaptureSide) * kCaptureSide);
    ASSERT_TRUE(capture->GetPixels32(0, captured.data(), static_cast<int64_t>(captured.size())));
    static_assert(sizeof(ColorRGBA32) == 4, "r, g, b, a bytes");
    EXPECT_EQ(UnlikeTheBands(reinterpret_cast<const uint8_t*>(captured.data())), 0u)
        << "captured pixels unlike the render texture's";
    EXPECT_EQ(DorodEngine::RenderTexture_o::get_active(), before) << "the active target is put back";

    ASSERT_TRUE(RunRoutine(service->SaveRoutine(vo::StringNew("shot.png"))));
    int width = 0, height = 0;
    const std::vector<uint8_t> png = ReadPngRgba(m_Folder / "Data" / "shot.png", width, height);
    ASSERT_FALSE(png.empty());
    ASSERT_EQ(width, kCaptureSide);
    ASSERT_EQ(height, kCaptureSide);
    // A PNG lists its rows from the top: the texture's last row first.
    std::vector<uint8_t> bottomFirst(png.size());
    const size_t rowBytes = static_cast<size_t>(kCaptureSide) * 4;
    // Output row 0 takes PNG row 31 and output row 31 takes PNG row 0, which gives the
    // bottom-first order the band comparison expects.
    for (int row = 0; row < kCaptureSide; ++row)
        std::copy_n(png.data() + static_cast<size_t>(kCaptureSide - 1 - row) * rowBytes, rowBytes,
                    bottomFirst.data() + static_cast<size_t>(row) * rowBytes);
    EXPECT_EQ(UnlikeTheBands(bottomFirst.data()), 0u) << "saved pixels unlike the render texture's";
}

TEST_F(ScreenCaptureGLTest, AnEmptyNameSavesTheDefaultFileAndAMissingOneNothing)
{
    CaptureTextures_o* service = Add<CaptureTextures_o>(MakeObject("Screen Textures"));
    // The texture must exist first. Otherwise the routine would end for want of a texture, and the
    // null name would go untested.
    ASSERT_NE(service->GetTexture(kScreenTextureFull), nullptr);
    vo::CoroutineEnumerator_o* none = service->SaveRoutine(nullptr).Object();
    // A null name ends the routine before its first yield, so even the first step reports false.
    EXPECT_FALSE(vo::CoroutineEnumerator_MoveNext(none));
    EXPECT_TRUE(std::filesystem::is_empty(m_Folder / "Data"));
    ASSERT_TRUE(RunRoutine(service->SaveRoutine(vo::StringNew(""))));
    EXPECT_TRUE(std::filesystem::exists(m_Folder / "Data" / "screen.png"));
    // Exactly one entry shows that the null name left no file behind and the empty one wrote
    // nothing besides the default.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_Folder / "Data"), {}), 1);
}
} // namespace
