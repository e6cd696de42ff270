// A script's texture in the running player: once the sample's first scene is in,
// compiled managed code makes a Texture2D, sets its pixels, applies it and
// reads them back through the player's own natives and device.
#include "Managed/DorodEngine/Texture2D.h"
#include "Platform/HeadlessApplication/HeadlessApplication.h"
#include "Platform/HeadlessApplication/Testing/HeadlessPlayerTestFixture.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/Camera/GlobalCallbacks.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace
{
using namespace DorodEngine;

struct ScriptTextureSeen
{
    bool ran = false;
    bool raised = false;
    bool engineTexture = false;
    bool uploaded = false;
    int width = 0;
    int height = 0;
    int mismatches = -1;
    int levelOneLength = 0;
    int whiteWidth = 0;
    float whiteRed = 0.0f;
};
ScriptTextureSeen g_Seen;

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
    if (g_Seen.ran)
        return;
    g_Seen.ran = true;
    try
    {
        auto* texture = static_cast<Texture2D_o*>(vo::ObjectNewChecked(Texture2D_o::vo_Class()));
        Texture2D__ctor(texture, 8, 4);
        Texture2D* native = dynamic_cast<Texture2D*>(GetCachedPtrFromScriptingWrapper(texture));
        g_Seen.engineTexture = native != nullptr;
        g_Seen.width = Texture_Width(texture);
        g_Seen.height = Texture_Height(texture);
        auto* colors = vo::Array<Color_v>::New(32);
        for (int i = 0; i < 32; ++i)
            colors->Data()[i] = ColorAt(i);
        Texture2D_SetPixels(texture, colors);
        Texture2D_Apply(texture);
        g_Seen.uploaded = native != nullptr && native->IsUploaded() && native->IsReadable();
        vo::Array<Color_v>* back = Texture2D_GetPixels(texture);
        g_Seen.mismatches = back != nullptr && vo::ArrayLength(back) == 32 ? 0 : 100;
        for (int i = 0; back != nullptr && i < int(vo::ArrayLength(back)) && i < 32; ++i)
        {
            const Color_v expected = ColorAt(i);
            const Color_v got = back->Data()[i];
            g_Seen.mismatches += got.r != expected.r || got.g != expected.g || got.b != expected.b || got.a != 1.0f;
        }
        // Apply rebuilt the chain: level 1 is 4 x 2.
        vo::Array<Color_v>* level1 = Texture2D_GetPixelsLevel(texture, 1);
        g_Seen.levelOneLength = level1 != nullptr ? int(vo::ArrayLength(level1)) : -1;
        // The engine's builtin white texture, as scripts see it.
        if (Texture2D_o* white = Texture2D_get_whiteTexture())
        {
            g_Seen.whiteWidth = Texture_Width(white);
            g_Seen.whiteRed = Texture2D_GetPixelBilinear(white, 0.5f, 0.5f).r;
        }
    }
    catch (const vo::ManagedException& e)
    {
        g_Seen.raised = true;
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
        GlobalCallbacks::Get().afterSingleSceneLoaded.Register(&MakeFillAndReadATexture);
        const char* argv[] = {"dorod-player"};
        CHILD_CHECK(RunHeadlessApplication(options, 1, argv, nullptr) == 0, 10);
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
