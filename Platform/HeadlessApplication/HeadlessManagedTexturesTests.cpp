// A script's texture in the running player: once the sample's first scene is in,
// compiled managed code makes a Texture2D, sets its pixels, applies it and
// reads them back through the player's own natives and device.
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Classes/DorodPlayerRun.h"
#include "Platform/HeadlessApplication/HeadlessApplication.h"
#include "Platform/HeadlessApplication/Testing/HeadlessPlayerTestFixture.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/Math/IntegerVectors.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include <gtest/gtest.h>

namespace
{
using namespace DorodEngine;

// What the scene callback saw, checked after the player run has returned. The starting values fail
// the checks, so a step that was never reached cannot pass.
struct ScriptTextureSeen
{
    bool ran = false;
    bool raised = false;
    bool engineTexture = false;
    bool uploaded = false;
    int width = 0;
    int height = 0;
    // -1 means the comparison was not reached and 0 that every pixel matched. A missing or wrongly
    // sized array starts the count at 100.
    int mismatches = -1;
    int levelOneLength = 0;
    int whiteWidth = 0;
    float whiteRed = 0.0f;
};
// Global because the callback is registered as a plain function pointer and can capture nothing.
ScriptTextureSeen g_Seen;

// A distinct colour for each index, in whole 255ths so that 8-bit channels can hold it and the
// test can compare exactly. Index 20 gives 20, 140 and 260 % 256 = 4 over 255.
Color_v ColorAt(int i)
{
    Color_v c;
    c.r = float(i % 256) / 255.0f;
    c.g = float((i * 7) % 256) / 255.0f;
    c.b = float((i * 13) % 256) / 255.0f;
    c.a = 1.0f;
    return c;
}

// What the scene's script does.
void MakeFillAndReadATexture()
{
    // Only the first call does the work. The flag is set before the try, so a raised exception
    // does not lead to another attempt.
    if (g_Seen.ran)
        return;
    g_Seen.ran = true;
    try
    {
        auto* texture = static_cast<Texture2D_o*>(vo::ObjectNewChecked(Texture2D_o::vo_Class()));
        // Allocation and construction are separate steps: the object exists already, and this runs
        // its constructor. The static_cast picks the overload that takes two integers.
        vo::ConstructorThunk<static_cast<void (Texture2D_o::*)(int32_t, int32_t)>(&Texture2D_o::Constructor)>::Call(
            texture, 8, 4);
        // The cast gives null if the wrapper holds no native object or one of another type; the
        // checks on native below allow for that.
        Texture2D* native = dynamic_cast<Texture2D*>(GetCachedPtrFromScriptingWrapper(texture));
        g_Seen.engineTexture = native != nullptr;
        g_Seen.width = Texture_Width(texture);
        g_Seen.height = Texture_Height(texture);
        // 8 x 4 pixels.
        auto* colors = vo::Array<Color_v>::New(32);
        for (int i = 0; i < 32; ++i)
            colors->Data()[i] = ColorAt(i);
        texture->SetPixels(colors);
        texture->Apply();
        g_Seen.uploaded = native != nullptr && native->IsUploaded() && native->IsReadable();
        vo::Array<Color_v>* back = texture->GetPixels();
        // The length is settled first, so a wrong one can never end up as 0.
        g_Seen.mismatches = back != nullptr && vo::ArrayLength(back) == 32 ? 0 : 100;
        for (int i = 0; back != nullptr && i < int(vo::ArrayLength(back)) && i < 32; ++i)
        {
            const Color_v expected = ColorAt(i);
            const Color_v got = back->Data()[i];
            // Adds 1 for a pixel that differs in one or more channels. Alpha is compared with the
            // constant that ColorAt gives.
            g_Seen.mismatches += got.r != expected.r || got.g != expected.g || got.b != expected.b || got.a != 1.0f;
        }
        // Apply rebuilt the chain: level 1 is 4 x 2.
        vo::Array<Color_v>* level1 = texture->GetPixels(1);
        // -1 tells a missing array from an empty one; the test expects 4 x 2 = 8.
        g_Seen.levelOneLength = level1 != nullptr ? int(vo::ArrayLength(level1)) : -1;
        // The engine's builtin white texture, as scripts see it.
        if (Texture2D_o* white = Texture2D_o::get_whiteTexture())
        {
            g_Seen.whiteWidth = Texture_Width(white);
            g_Seen.whiteRed = white->GetPixelBilinear(0.5f, 0.5f).r;
        }
    }
    catch (const vo::ManagedException& e)
    {
        g_Seen.raised = true;
        // Thrown again inside the helper's callable so that it can describe the exception.
        // Catching it here lets the player run go on and the test report the failure through the
        // flag.
        printf("the script raised %s\n", managedtesting::Raised([&] { throw e; }).c_str());
    }
}

TEST_F(HeadlessPlayerTest, AScriptInTheSceneMakesATextureSetsItsPixelsAppliesAndReadsThemBack)
{
    // The sample's Data folder: its scene and its managed assemblies.
    HeadlessApplicationOptions options;
    options.dataFolder = DOROD_SAMPLE_DATA_FOLDER;
    options.frames = 3;
    ChildProcessResult result = RunInChildProcess([options] {
        // Registered inside the child, so the callback and the results it fills belong to that
        // process and leave the other tests alone.
        GlobalCallbacks::Get().afterSingleSceneLoaded.Register(&MakeFillAndReadATexture);
        const char* argv[] = {"dorod-player"};
        CHILD_CHECK(DorodRunPlayer(options, 1, argv, nullptr) == 0, 10);
        // Checked ahead of the results, which mean nothing if the callback never ran.
        CHILD_CHECK(g_Seen.ran, 11);
        CHILD_CHECK(!g_Seen.raised, 12);
        CHILD_CHECK(g_Seen.engineTexture && g_Seen.width == 8 && g_Seen.height == 4, 13);
        CHILD_CHECK(g_Seen.uploaded, 14);
        CHILD_CHECK(g_Seen.mismatches == 0, 15);
        CHILD_CHECK(g_Seen.levelOneLength == 8, 16);
        CHILD_CHECK(g_Seen.whiteWidth > 0 && g_Seen.whiteRed == 1.0f, 17);
        return 0;
    });
    EXPECT_EQ(result.status, 0) << result.output;
}
} // namespace

namespace
{
// The same scheme for the render texture: filled in the callback and read after the run.
struct ScriptReadPixelsSeen
{
    bool ran = false;
    bool raised = false;
    bool created = false;
    bool activeIsTheTexture = false;
    Color_v read{};
    Color_v afterNaN{};
    // Rows 0 and 7 after the top half was cleared to another colour.
    Color_v bottom{}, top{};
};
ScriptReadPixelsSeen g_ReadSeen;

// A script's render texture cleared to (0.2, 0.4, 0.6) and made active,
// read into a readable texture; then a NaN width, which reads nothing.
void ClearARenderTextureAndReadItBack()
{
    // As above, a second scene load does nothing.
    if (g_ReadSeen.ran)
        return;
    g_ReadSeen.ran = true;
    try
    {
        auto* target = static_cast<RenderTexture_o*>(vo::ObjectNewChecked(RenderTexture_o::vo_Class()));
        vo::ConstructorThunk<static_cast<void (RenderTexture_o::*)(int32_t, int32_t, int32_t)>(
            &RenderTexture_o::Constructor)>::Call(target, 8, 8, 0);
        g_ReadSeen.created = target->Create();
        // ReadPixels takes its pixels from the active render texture, so this has to come before
        // the reads below.
        RenderTexture_o::set_active(target);
        g_ReadSeen.activeIsTheTexture = RenderTexture_o::get_active() == target;
        // Clears through the device itself, with the target just made active as its destination.
        GetGfxDevice()->Clear(kGfxClearColor, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f), 1.0f, 0);

        auto* texture = static_cast<Texture2D_o*>(vo::ObjectNewChecked(Texture2D_o::vo_Class()));
        vo::ConstructorThunk<static_cast<void (Texture2D_o::*)(int32_t, int32_t, int32_t, bool)>(
            &Texture2D_o::Constructor)>::Call(texture, 8, 8, 4, false);
        texture->ReadPixels(MakeRect(0, 0, 8, 8), 0, 0);
        // The whole texture should have one colour, so filtering at the centre gives that colour
        // whichever pixels it mixes.
        g_ReadSeen.read = texture->GetPixelBilinear(0.5f, 0.5f);

        // A red marker unlike the clear colour: had the next read copied anything over this pixel,
        // red would fall to 0.2 and green rise to 0.4.
        texture->SetPixel(4, 4, MakeColor(1, 0, 0, 1));
        texture->ReadPixels(MakeRect(0, 0, std::numeric_limits<float>::quiet_NaN(), 8), 0, 0);
        texture->Apply(false, false);
        // A block of one pixel, the marker's, from level 0.
        auto* block = texture->GetPixels(4, 4, 1, 1, 0);
        if (block != nullptr && vo::ArrayLength(block) == 1)
            g_ReadSeen.afterNaN = block->Data()[0];

        // The top half cleared to (0.8, 0.2, 0.4): the rows come the way up
        // the device keeps them (OpenGL ES never inverts the projection).
        GfxDevice* device = GetGfxDevice();
        // Rows 4 to 7 of the 8; the clear under this scissor leaves rows 0 to 3 with the first
        // colour.
        RectInt topHalf;
        topHalf.y = 4;
        topHalf.width = 8;
        topHalf.height = 4;
        device->SetScissorRect(topHalf);
        device->Clear(kGfxClearColor, ColorRGBAf(0.8f, 0.2f, 0.4f, 1.0f), 1.0f, 0);
        // Turned off again so that the rectangle does not clip what the device draws later.
        device->DisableScissor();
        auto* halves = static_cast<Texture2D_o*>(vo::ObjectNewChecked(Texture2D_o::vo_Class()));
        vo::ConstructorThunk<static_cast<void (Texture2D_o::*)(int32_t, int32_t, int32_t, bool)>(
            &Texture2D_o::Constructor)>::Call(halves, 8, 8, 4, false);
        halves->ReadPixels(MakeRect(0, 0, 8, 8), 0, 0);
        // One row from each half, the outermost ones. If the read turned the image over, the two
        // colours would change places and the test would fail.
        for (const int y : {0, 7})
        {
            auto* one = halves->GetPixels(0, y, 1, 1, 0);
            if (one != nullptr && vo::ArrayLength(one) == 1)
                (y == 0 ? g_ReadSeen.bottom : g_ReadSeen.top) = one->Data()[0];
        }
        // Lets go of the small target, so the rest of the run does not draw into it.
        RenderTexture_o::set_active(nullptr);
    }
    catch (const vo::ManagedException& e)
    {
        g_ReadSeen.raised = true;
        printf("the script raised %s\n", managedtesting::Raised([&] { throw e; }).c_str());
    }
}

bool NearByte(float value, float expected)
{
    return std::fabs(value - expected) <= 1.0f / 255.0f;
}

TEST_F(HeadlessPlayerTest, AScriptReadsAClearedRenderTextureBackOnTheDevice)
{
    HeadlessApplicationOptions options;
    options.dataFolder = DOROD_SAMPLE_DATA_FOLDER;
    options.frames = 2;
    // Asked for here because the expected colours come from pixels that the device itself clears
    // and reads back.
    options.graphics = true;
    ChildProcessResult result = RunInChildProcess([options] {
        GlobalCallbacks::Get().afterSingleSceneLoaded.Register(&ClearARenderTextureAndReadItBack);
        const char* argv[] = {"dorod-player"};
        CHILD_CHECK(DorodRunPlayer(options, 1, argv, nullptr) == 0, 10);
        CHILD_CHECK(g_ReadSeen.ran && !g_ReadSeen.raised, 11);
        CHILD_CHECK(g_ReadSeen.created && g_ReadSeen.activeIsTheTexture, 12);
        // The three channels have different values, so a swapped pair would fail as well.
        CHILD_CHECK(NearByte(g_ReadSeen.read.r, 0.2f) && NearByte(g_ReadSeen.read.g, 0.4f) &&
                        NearByte(g_ReadSeen.read.b, 0.6f),
                    13);
        // The NaN width read nothing: the pixel set before stays.
        CHILD_CHECK(g_ReadSeen.afterNaN.r == 1.0f && g_ReadSeen.afterNaN.g == 0.0f, 14);
        // Bottom rows keep the first clear, top rows the second.
        CHILD_CHECK(NearByte(g_ReadSeen.bottom.r, 0.2f) && NearByte(g_ReadSeen.top.r, 0.8f), 15);
        return 0;
    });
    EXPECT_EQ(result.status, 0) << result.output;
}
} // namespace
