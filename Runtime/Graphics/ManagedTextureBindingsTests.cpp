// The managed texture classes over the engine's natives: a script's
// Texture2D and Texture3D created, filled, applied and read back, the refused
// creations, sampler settings, and a script's RenderTexture sized and
// created.
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/Texture3D.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace
{
using namespace DorodEngine;

// Fixture that installs a recording graphics device for the length of one test and offers two
// helpers: NewManaged makes the script object, and Engine finds the native object a constructor
// has bound to it.
class ManagedTextureBindings : public EngineScriptingTest
{
protected:
    ManagedTextureBindings() : recording(null) { SetGfxDevice(&recording); }
    // Runs before the members are destroyed, so the global device pointer is cleared while both
    // device objects still exist.
    ~ManagedTextureBindings() override { SetGfxDevice(nullptr); }

    // Allocates the script object without running a constructor. It has no native texture until a
    // test calls the constructor through ConstructorThunk, and the last test relies on this
    // unbound state.
    template <class T> T* NewManaged() { return static_cast<T*>(vo::ObjectNewChecked(T::vo_Class())); }
    // Returns null when the wrapper is unbound or its native object is of another type, so callers
    // assert on the result before using it. Each successful lookup also hands the object to Own. A
    // test may look up the same wrapper twice, as is done for small below, so Own has to accept an
    // object it already has.
    template <class T> T* Engine(vo::Vo2ZozObject* wrapper)
    {
        T* object = dynamic_cast<T*>(GetCachedPtrFromScriptingWrapper(wrapper));
        if (object != nullptr)
            Own(object);
        return object;
    }

    // The order matters: members are built from top to bottom, so this device exists before the
    // constructor passes it to recording. In that initialiser null is this member, not a null
    // pointer.
    GfxDeviceNull null;
    GfxDeviceRecording recording;
};

Color_v MakeColor(float r, float g, float b, float a)
{
    Color_v c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}

TEST_F(ManagedTextureBindings, AScriptTextureIsCreatedFilledAppliedAndReadBack)
{
    ASSERT_NE(s_Manager, nullptr);
    auto* managed = NewManaged<Texture2D_o>();
    // Constructor is overloaded, so the static_cast selects the version with two ints. That
    // version takes no format or mipmap argument, and the checks below pin the defaults it picks.
    vo::ConstructorThunk<static_cast<void (Texture2D_o::*)(int32_t, int32_t)>(&Texture2D_o::Constructor)>::Call(managed,
                                                                                                                64, 32);
    Texture2D* texture = Engine<Texture2D>(managed);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGBA32);
    // A full chain for 64 x 32 halves the longer side down to 1: 64, 32, 16, 8, 4, 2, 1, which
    // makes seven levels.
    EXPECT_EQ(texture->GetMipmapCount(), 7);
    EXPECT_EQ(texture->GetStoredColorSpace(), 1);
    EXPECT_EQ(Texture_Width(managed), 64);
    EXPECT_EQ(Texture_Height(managed), 32);

    // 16 x 4 without mipmaps: the whole level goes in and comes back; the
    // values are multiples of 1/255, which RGBA32 keeps exactly.
    auto* small = NewManaged<Texture2D_o>();
    vo::ConstructorThunk<static_cast<void (Texture2D_o::*)(int32_t, int32_t, int32_t, bool)>(
        &Texture2D_o::Constructor)>::Call(small, 16, 4, kTexFormatRGBA32, false);
    ASSERT_NE(Engine<Texture2D>(small), nullptr);
    // One colour for each texel: 16 * 4 = 64.
    auto* colors = vo::Array<Color_v>::New(64);
    // Each texel gets its own red and green, so a shifted or swapped texel shows up. Texel 3, for
    // example, has red 3/255 and green 252/255.
    for (int i = 0; i < 64; ++i)
        colors->Data()[i] = MakeColor(i / 255.0f, (255 - i) / 255.0f, 0.0f, 1.0f);
    small->SetPixels(colors);
    // Comes after SetPixels, which would otherwise overwrite this texel. Its alpha of 0 also
    // differs from the 1 of all the others.
    small->SetPixel(3, 2, MakeColor(1.0f, 0.0f, 1.0f, 0.0f));
    small->Apply();
    // Apply without arguments must leave the pixels readable, since GetPixels reads them next.
    EXPECT_TRUE(Engine<Texture2D>(small)->IsReadable());
    vo::Array<Color_v>* back = small->GetPixels();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(vo::ArrayLength(back), 64u);
    for (int i = 0; i < 64; ++i)
    {
        // Texels are stored row by row, so (3, 2) in a texture 16 wide is index 2 * 16 + 3 = 35.
        // That one holds the SetPixel colour, the others what SetPixels wrote.
        const Color_v expected = i == 2 * 16 + 3 ? MakeColor(1.0f, 0.0f, 1.0f, 0.0f) : colors->Data()[i];
        EXPECT_EQ(back->Data()[i].r, expected.r) << i;
        EXPECT_EQ(back->Data()[i].g, expected.g) << i;
        EXPECT_EQ(back->Data()[i].a, expected.a) << i;
    }
    // Level 32 asks for the whole 16 x 4 block again (the shift is taken
    // modulo 32) and level 3 for 2 x 1; the engine refuses both levels of a
    // texture without mipmaps with its message, and the colours stay zero.
    EXPECT_EQ(vo::ArrayLength(small->GetPixels(32)), 64u);
    // Starts after the level 32 read, so the count checked below comes from the level 3 read
    // alone.
    LogCapture log;
    // 16 >> 3 is 2, and 4 >> 3 is 0, which counts as 1, so the array has two elements.
    vo::Array<Color_v>* level3 = small->GetPixels(3);
    ASSERT_EQ(vo::ArrayLength(level3), 2u);
    EXPECT_EQ(level3->Data()[0].a, 0.0f);
    EXPECT_GE(log.Count(), 1u);
    // A rectangle beyond the texture allocates nothing; one whose count
    // leaves 32 bits has no array at all.
    EXPECT_EQ(vo::ArrayLength(small->GetPixels(0, 0, 1 << 15, 1 << 15, 0)), 0u);
    // 2^15 * 2^15 is 2^30, which still fits a 32-bit count and gave an empty array above. 2^20 *
    // 2^20 is 2^40, which does not fit, and the result is null, so a caller has to tell the two
    // apart.
    EXPECT_EQ(small->GetPixels(0, 0, 1 << 20, 1 << 20, 0), nullptr);
}

TEST_F(ManagedTextureBindings, RefusedCreationRaisesAndResizingIsNotImplemented)
{
    ASSERT_NE(s_Manager, nullptr);
    auto* managed = NewManaged<Texture2D_o>();
    LogCapture log;
    // The size is acceptable here and format 0 is what gets refused. Raised returns the exception
    // as its type name, a colon and the message.
    EXPECT_EQ(managedtesting::Raised([&] {
                  vo::ConstructorThunk<static_cast<void (Texture2D_o::*)(int32_t, int32_t, int32_t, bool)>(
                      &Texture2D_o::Constructor)>::Call(managed, 4, 4, 0, false);
              }),
              "DorodEngine.DorodException: Failed to create texture because of invalid parameters.");
    // A refused constructor must leave the wrapper unbound, with no half-made texture behind it.
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(managed), nullptr);
    auto* texture = NewManaged<Texture2D_o>();
    vo::ConstructorThunk<static_cast<void (Texture2D_o::*)(int32_t, int32_t)>(&Texture2D_o::Constructor)>::Call(texture,
                                                                                                                8, 8);
    ASSERT_NE(Engine<Texture2D>(texture), nullptr);
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with this type name. The message after it is left open.
    EXPECT_EQ(managedtesting::Raised([&] { Texture_SetWidth(texture, 4); }).rfind("System.Exception: ", 0), 0u);
    // The setter raised before changing anything, so the width is still the 8 given to the
    // constructor.
    EXPECT_EQ(Texture_Width(texture), 8);
    // The volume constructor reports a width of 0 with the same message as the 2D one.
    EXPECT_EQ(managedtesting::Raised([&] {
                  vo::ConstructorThunk<&Texture3D_o::Constructor>::Call(NewManaged<Texture3D_o>(), 0, 2, 2, 4, false);
              }),
              "DorodEngine.DorodException: Failed to create texture because of invalid parameters.");
}

TEST_F(ManagedTextureBindings, SamplerSettingsAndTexelSizeReachTheTexture)
{
    ASSERT_NE(s_Manager, nullptr);
    auto* managed = NewManaged<Texture2D_o>();
    vo::ConstructorThunk<static_cast<void (Texture2D_o::*)(int32_t, int32_t)>(&Texture2D_o::Constructor)>::Call(managed,
                                                                                                                64, 32);
    Texture2D* texture = Engine<Texture2D>(managed);
    ASSERT_NE(texture, nullptr);
    managed->set_filterMode(0);
    managed->set_anisoLevel(4);
    managed->set_wrapMode(1);
    // The values were written through the script object and are read from the engine texture,
    // which shows that they reached it and were not just kept on the script side.
    EXPECT_EQ(texture->GetFilterMode(), 0);
    EXPECT_EQ(texture->GetAnisoLevel(), 4);
    EXPECT_EQ(managed->get_wrapMode(), 1);
    const Vector2_v texel = managed->get_texelSize();
    // Both sizes are powers of two, so their reciprocals are exact floats and can be compared
    // without a tolerance.
    EXPECT_EQ(texel.x, 1.0f / 64.0f);
    EXPECT_EQ(texel.y, 1.0f / 32.0f);
}

TEST_F(ManagedTextureBindings, AScriptVolumeTextureIsCreatedFilledAndApplied)
{
    ASSERT_NE(s_Manager, nullptr);
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved3D = caps.has3DTexture;
    // The caps are shared by the whole process, and volume textures are switched on here whatever
    // the device reports. The old value is put back at the end for the tests that follow.
    caps.has3DTexture = true;
    auto* managed = NewManaged<Texture3D_o>();
    vo::ConstructorThunk<&Texture3D_o::Constructor>::Call(managed, 4, 2, 2, kTexFormatRGBA32, false);
    Texture3D* texture = Engine<Texture3D>(managed);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDepth(), 2);
    EXPECT_EQ(Texture_Width(managed), 4);
    // 4 * 2 * 2 = 16 texels, counted over both depth slices.
    auto* colors = vo::Array<Color_v>::New(16);
    for (int i = 0; i < 16; ++i)
        colors->Data()[i] = MakeColor(i / 255.0f, 0.0f, 1.0f, 1.0f);
    managed->SetPixels(colors);
    managed->Apply();
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_TRUE(texture->IsReadable());
    // Read from the engine texture itself, without going through the script class.
    ColorRGBAf back[16];
    ASSERT_TRUE(texture->GetPixels(0, back, 16));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(back[i].r, i / 255.0f) << i;
    // A wrong count is the texture's to refuse; nothing changes.
    LogCapture log;
    // Three colours for sixteen texels: the call must not raise, and the earlier contents must
    // survive it.
    managed->SetPixels(vo::Array<Color_v>::New(3));
    ASSERT_TRUE(texture->GetPixels(0, back, 16));
    EXPECT_EQ(back[5].r, 5 / 255.0f);
    caps.has3DTexture = saved3D;
}

TEST_F(ManagedTextureBindings, AScriptRenderTextureIsSizedThroughItsOverridesAndCreated)
{
    ASSERT_NE(s_Manager, nullptr);
    auto* managed = NewManaged<RenderTexture_o>();
    GraphicsCaps& caps = GetGraphicsCaps();
    // A copy of the whole struct, because more than one field is changed below. It is assigned
    // back as the last step.
    const GraphicsCaps saved = caps;
    // Every format is marked as supported and the size limit is set far above 128 x 64 before the
    // constructor runs, so the outcome does not depend on the caps the device came with.
    std::fill(std::begin(caps.supportsRenderTextureFormat), std::end(caps.supportsRenderTextureFormat), true);
    caps.maxRenderTextureSize = 4096;
    vo::ConstructorThunk<static_cast<void (RenderTexture_o::*)(int32_t, int32_t, int32_t)>(
        &RenderTexture_o::Constructor)>::Call(managed, 128, 64, 16);
    RenderTexture* texture = Engine<RenderTexture>(managed);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Texture_Width(managed), 128);
    EXPECT_EQ(Texture_Height(managed), 64);
    // The depth of 16 given to the constructor is kept as depth format 1.
    EXPECT_EQ(texture->GetDepthFormat(), 1);
    // The default format (7) resolves to the device's default colour format.
    EXPECT_EQ(managed->get_format(), recording.GetDefaultRTFormat());
    managed->set_antiAliasing(2);
    EXPECT_EQ(texture->GetAntiAliasing(), 2);
    // The constructor only records the settings; the surfaces come with Create, so antiAliasing is
    // set before that call.
    EXPECT_FALSE(managed->IsCreated());
    EXPECT_TRUE(managed->Create());
    EXPECT_TRUE(managed->IsCreated());
    // Fetched after Create, when there is a colour surface to point at. The struct carries both
    // the texture's instance id and the surface pointer, and each is compared with the engine's
    // own.
    const RenderBuffer_v color = managed->get_colorBuffer();
    EXPECT_EQ(color.m_RenderTextureInstanceID, texture->GetInstanceID());
    EXPECT_EQ(color.m_BufferPtr, texture->GetColorSurfaceHandle().object);
    // Gives up the surfaces but keeps the texture bound to its script object, so IsCreated can
    // still be asked and answers false.
    managed->Release();
    EXPECT_FALSE(managed->IsCreated());
    // An unbound texture is a null reference to the natives.
    EXPECT_EQ(managedtesting::Raised([&] { (NewManaged<RenderTexture_o>())->Create(); })
                  .rfind("System.NullReferenceException", 0),
              0u);
    caps = saved;
}
} // namespace
