// The managed texture classes against recording stand-ins of their natives:
// the sizes whole-level pixel access asks for, the constructors' arguments,
// the refused resize, and the render-texture requests (descriptor bytes,
// defaults, flags and the order of the argument checks).
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/RenderTexture.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/Texture3D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;

// The state shared by the fakes and the tests: the sizes and colour space are answers the fakes
// give, while the log and the requests are what they received. It is global because the natives
// are plain functions with no context argument.
struct TextureRecorded
{
    // The sides differ so that swapped width and height show up, and so that height reaches the
    // floor of 1 at a level where width does not.
    int32_t width = 16;
    int32_t height = 4;
    int32_t colorSpace = 0;
    std::string calls;
    // Whole descriptors, in call order, so a test can compare each one word by word.
    std::vector<RenderTextureDescriptor_v> requests;
} s_Tex;

void Note(const std::string& call)
{
    // Each entry ends in a semicolon, so one string comparison checks the calls, their arguments
    // and their order together.
    s_Tex.calls += call + ";";
}
// Joins the values with single spaces: {3, 4} gives "3 4". The 64-bit element type takes int32_t
// and bool values without a narrowing error.
std::string TextureArgs(std::initializer_list<int64_t> values)
{
    std::string out;
    for (int64_t v : values)
        out += (out.empty() ? "" : " ") + std::to_string(v);
    return out;
}

// Size reads are left out of the log, so the expected strings hold only the calls under test.
int32_t FakeGetWidth(vo::Vo2ZozObject*)
{
    return s_Tex.width;
}
int32_t FakeGetHeight(vo::Vo2ZozObject*)
{
    return s_Tex.height;
}
void FakeCreate2D(vo::Vo2ZozObject*, int32_t w, int32_t h, int32_t format, int32_t mip, int32_t linear, void* native)
{
    // The native pointer is logged as 0 or 1, because an address would not be a stable value to
    // compare.
    Note("create " + TextureArgs({w, h, format, mip, linear, native != nullptr}));
}
void FakeCreate3D(vo::Vo2ZozObject*, int32_t w, int32_t h, int32_t d, int32_t format, int32_t mip)
{
    Note("create3d " + TextureArgs({w, h, d, format, mip}));
}
vo::Vo2ZozArray* FakeGetPixels(vo::Vo2ZozObject*, int32_t x, int32_t y, int32_t w, int32_t h, int32_t level)
{
    Note("get " + TextureArgs({x, y, w, h, level}));
    // Null is enough here, since the tests look at the request and not at the returned pixels.
    return nullptr;
}
void FakeSetPixels(vo::Vo2ZozObject*, int32_t x, int32_t y, int32_t w, int32_t h, vo::Vo2ZozArray*, int32_t level)
{
    Note("set " + TextureArgs({x, y, w, h, level}));
}
void FakeSetPixels3D(vo::Vo2ZozObject*, vo::Vo2ZozArray*, int32_t level)
{
    Note("set3d " + TextureArgs({level}));
}
void FakeApply(vo::Vo2ZozObject*, int32_t mips, int32_t noLongerReadable)
{
    Note("apply " + TextureArgs({mips, noLongerReadable}));
}
void FakeReadPixels(vo::Vo2ZozObject*, Rect_v* rect, int32_t x, int32_t y, int32_t mips)
{
    float r[4];
    // Reads the rectangle as four consecutive floats, which relies on Rect_v beginning with
    // exactly those. The casts drop fractions, so tests should use whole numbers.
    std::memcpy(r, rect, sizeof(r));
    Note("read " + TextureArgs({int64_t(r[0]), int64_t(r[1]), int64_t(r[2]), int64_t(r[3]), x, y, mips}));
}
void FakeBilinear(vo::Vo2ZozObject*, float u, float v, Color_v* out)
{
    // Echoing u and v in separate channels shows that they arrive in order. Blue is deliberately
    // not written, so the 0 the test expects for it must come from the storage passed in.
    out->r = u;
    out->g = v;
    out->a = 1.0f;
}

void FakeRTCreate(vo::Vo2ZozObject*)
{
    Note("rt");
}
void FakeRTSetWidth(vo::Vo2ZozObject*, int32_t v)
{
    Note("width " + TextureArgs({v}));
}
void FakeRTSetHeight(vo::Vo2ZozObject*, int32_t v)
{
    Note("height " + TextureArgs({v}));
}
void FakeRTDepth(vo::Vo2ZozObject*, int32_t v)
{
    Note("depth " + TextureArgs({v}));
}
void FakeRTFormat(vo::Vo2ZozObject*, int32_t v)
{
    Note("format " + TextureArgs({v}));
}
void FakeRTSRGB(vo::Vo2ZozObject*, int32_t v)
{
    Note("srgb " + TextureArgs({v}));
}
int32_t FakeColorSpace()
{
    // Tests change this answer through s_Tex before building a render texture.
    return s_Tex.colorSpace;
}
vo::Vo2ZozObject* FakeGetTemporary(RenderTextureDescriptor_v* desc)
{
    // The descriptor is copied because the pointer need not stay valid after the call.
    s_Tex.requests.push_back(*desc);
    return nullptr;
}
void FakeColorBuffer(vo::Vo2ZozObject*, RenderBuffer_v* out)
{
    // Two recognisable values, an arbitrary number and the address of s_Tex, let the test see both
    // fields come back intact.
    out->m_RenderTextureInstanceID = 42;
    out->m_BufferPtr = &s_Tex;
}

void Register(const char* name, void* function)
{
    // Names are registered without a parameter list, although the call sites in the texture
    // classes include one.
    vo::RegisterInternalCall(name, function);
}

// Gives each test the managed runtime of the base fixture, the fake natives and a fresh record.
class ManagedTexture : public events_test::ManagedTest
{
protected:
    void SetUp() override
    {
        events_test::ManagedTest::SetUp();
        Register("DorodEngine.Texture::Internal_GetWidth", reinterpret_cast<void*>(&FakeGetWidth));
        Register("DorodEngine.Texture::Internal_GetHeight", reinterpret_cast<void*>(&FakeGetHeight));
        Register("DorodEngine.Texture2D::Internal_Create", reinterpret_cast<void*>(&FakeCreate2D));
        Register("DorodEngine.Texture2D::GetPixels", reinterpret_cast<void*>(&FakeGetPixels));
        Register("DorodEngine.Texture2D::SetPixels", reinterpret_cast<void*>(&FakeSetPixels));
        Register("DorodEngine.Texture2D::Apply", reinterpret_cast<void*>(&FakeApply));
        Register("DorodEngine.Texture2D::INTERNAL_CALL_ReadPixels", reinterpret_cast<void*>(&FakeReadPixels));
        Register("DorodEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear", reinterpret_cast<void*>(&FakeBilinear));
        Register("DorodEngine.Texture3D::Internal_Create", reinterpret_cast<void*>(&FakeCreate3D));
        Register("DorodEngine.Texture3D::SetPixels", reinterpret_cast<void*>(&FakeSetPixels3D));
        // The 2D and 3D Apply share one fake, so their log entries look alike and are told apart
        // by position alone.
        Register("DorodEngine.Texture3D::Apply", reinterpret_cast<void*>(&FakeApply));
        Register("DorodEngine.RenderTexture::Internal_CreateRenderTexture", reinterpret_cast<void*>(&FakeRTCreate));
        Register("DorodEngine.RenderTexture::Internal_SetWidth", reinterpret_cast<void*>(&FakeRTSetWidth));
        Register("DorodEngine.RenderTexture::Internal_SetHeight", reinterpret_cast<void*>(&FakeRTSetHeight));
        Register("DorodEngine.RenderTexture::set_depth", reinterpret_cast<void*>(&FakeRTDepth));
        Register("DorodEngine.RenderTexture::set_format", reinterpret_cast<void*>(&FakeRTFormat));
        Register("DorodEngine.RenderTexture::Internal_SetSRGBReadWrite", reinterpret_cast<void*>(&FakeRTSRGB));
        Register("DorodEngine.QualitySettings::get_activeColorSpace", reinterpret_cast<void*>(&FakeColorSpace));
        Register("DorodEngine.RenderTexture::INTERNAL_CALL_GetTemporary_Internal",
                 reinterpret_cast<void*>(&FakeGetTemporary));
        Register("DorodEngine.RenderTexture::GetColorBuffer", reinterpret_cast<void*>(&FakeColorBuffer));
        // Without this reset the log, requests and colour space of an earlier test would leak into
        // the next one.
        s_Tex = TextureRecorded{};
    }
    // Allocates an object without running its constructor, which is why tests that use New alone
    // find no create entry in the log. Constructors are run explicitly through ConstructorThunk.
    template <class T> T* New() { return static_cast<T*>(vo::ObjectNewChecked(T::vo_Class())); }
};

TEST_F(ManagedTexture, WholeLevelPixelAccessAsksForTheShiftedSizes)
{
    auto* texture = New<Texture2D_o>();
    // 16 x 4: level 3 is 2 x 1 (4 >> 3 = 0 raised to 1); 32 shifts by 0.
    texture->GetPixels(3);
    // 32 & 31 is 0, so the block is the full 16 x 4, yet the level is still logged as 32.
    texture->GetPixels(32);
    texture->GetPixels();
    texture->SetPixels(nullptr, 3);
    texture->SetPixels(nullptr);
    // Both sides shift to 0 at level 5 and are raised to 1 x 1.
    texture->GetPixels(5);
    EXPECT_EQ(s_Tex.calls, "get 0 0 2 1 3;get 0 0 16 4 32;get 0 0 16 4 0;set 0 0 2 1 3;set 0 0 16 4 0;"
                           "get 0 0 1 1 5;");
}

TEST_F(ManagedTexture, ConstructorsAndDefaultsReachTheEngineAsDocumented)
{
    // The cast selects one overload of Constructor, since the address of an overloaded member is
    // ambiguous without it.
    vo::ConstructorThunk<static_cast<void (Texture2D_o::*)(int32_t, int32_t)>(&Texture2D_o::Constructor)>::Call(
        New<Texture2D_o>(), 64, 32);
    vo::ConstructorThunk<static_cast<void (Texture2D_o::*)(int32_t, int32_t, int32_t, bool)>(
        &Texture2D_o::Constructor)>::Call(New<Texture2D_o>(), 8, 8, 5, false);
    vo::ConstructorThunk<static_cast<void (Texture2D_o::*)(int32_t, int32_t, int32_t, bool, bool)>(
        &Texture2D_o::Constructor)>::Call(New<Texture2D_o>(), 8, 4, 3, true, true);
    vo::ConstructorThunk<&Texture3D_o::Constructor>::Call(New<Texture3D_o>(), 4, 2, 3, 4, false);
    auto* texture = New<Texture2D_o>();
    texture->Apply();
    texture->Apply(false, true);
    Rect_v source;
    const float rect[4] = {1.0f, 2.0f, 30.0f, 40.0f};
    std::memcpy(&source, rect, sizeof(rect));
    texture->ReadPixels(source, 5, 6);
    auto* volume = New<Texture3D_o>();
    volume->SetPixels(nullptr);
    volume->Apply();
    // The create entries read width, height, format, mipmap, linear and whether a native pointer
    // was given. The first shows the defaults 4, 1 and 0; the second shows mipmaps off and linear
    // still 0.
    EXPECT_EQ(s_Tex.calls, "create 64 32 4 1 0 0;create 8 8 5 0 0 0;create 8 4 3 1 1 0;create3d 4 2 3 4 0;"
                           "apply 1 0;apply 0 1;read 1 2 30 40 5 6 1;set3d 0;apply 1 0;");
    const Color_v sampled = texture->GetPixelBilinear(0.25f, 0.75f);
    EXPECT_EQ(sampled.r, 0.25f);
    EXPECT_EQ(sampled.g, 0.75f);
    EXPECT_EQ(sampled.b, 0.0f);
}

TEST_F(ManagedTexture, WidthAndHeightCannotBeSetOnAPlainTexture)
{
    auto* texture = New<Texture2D_o>();
    // Texture2D declares no override of the setters, so the virtual call lands on the raising ones
    // of Texture.
    EXPECT_EQ(events_test::RaisedClass([&] { Texture_SetWidth(texture, 3); }), "System.Exception");
    EXPECT_EQ(events_test::RaisedClass([&] { Texture_SetHeight(texture, 3); }), "System.Exception");
    EXPECT_EQ(Texture_Width(texture), 16);
    EXPECT_EQ(Texture_Height(texture), 4);
    // An empty log shows that the refused resize made no recorded engine call.
    EXPECT_EQ(s_Tex.calls, "");
}

TEST_F(ManagedTexture, RenderTextureConstructorsSetSizesThroughTheOverridesThenDepthFormatAndSRGB)
{
    vo::ConstructorThunk<static_cast<void (RenderTexture_o::*)(int32_t, int32_t, int32_t, int32_t)>(
        &RenderTexture_o::Constructor)>::Call(New<RenderTexture_o>(), 128, 64, 24, 2);
    // Switches the colour space between the two constructions; the second gives no format and is
    // expected to log format 7 and srgb 1.
    s_Tex.colorSpace = 1;
    vo::ConstructorThunk<static_cast<void (RenderTexture_o::*)(int32_t, int32_t, int32_t)>(
        &RenderTexture_o::Constructor)>::Call(New<RenderTexture_o>(), 128, 64, 16);
    vo::ConstructorThunk<static_cast<void (RenderTexture_o::*)()>(&RenderTexture_o::Constructor)>::Call(
        New<RenderTexture_o>());
    // There are two groups for three constructions: the parameterless constructor is expected to
    // reach none of the recorded natives.
    EXPECT_EQ(s_Tex.calls, "rt;width 128;height 64;depth 24;format 2;srgb 0;"
                           "rt;width 128;height 64;depth 16;format 7;srgb 1;");
    const RenderBuffer_v buffer = (New<RenderTexture_o>())->get_colorBuffer();
    EXPECT_EQ(buffer.m_RenderTextureInstanceID, 42);
    EXPECT_EQ(buffer.m_BufferPtr, &s_Tex);
}

// Views the descriptor as 11 words of 4 bytes, 44 in all, so fields are checked by position as the
// engine receives them. A field added or reordered in the descriptor changes these indices.
std::vector<int32_t> Words(const RenderTextureDescriptor_v& desc)
{
    std::vector<int32_t> words(11);
    std::memcpy(words.data(), &desc, 44);
    return words;
}

TEST_F(ManagedTexture, GetTemporarySendsTheDocumentedDescriptor)
{
    RenderTexture_o::GetTemporary(256, 256);
    // Distinct values where possible, to expose swapped arguments: 8 depth bits become depth index
    // 1, format 2 is word 4, the second 8 is the sample count, 1 is the memoryless word and 3 the
    // VR usage.
    RenderTexture_o::GetTemporary(256, 128, 8, 2, 1, 8, 1, 3);
    RenderTexture_o::GetTemporary(16, 16, 32);
    RenderTexture_o::GetTemporary(16, 16, 16, 9);
    RenderTextureDescriptor_v desc;
    desc.Constructor(32, 16);
    // The constructor alone gives 0x82; the request sent from this descriptor carries 0xA2, so
    // GetTemporary adds bit 0x20, the one set_createdFromScript sets.
    EXPECT_EQ(desc.creationFlags, 0x82);
    RenderTexture_o::GetTemporary(desc);
    // An assertion that stops the test, because the indexing below would run past the end if a
    // request were missing.
    ASSERT_EQ(s_Tex.requests.size(), 5u);
    // width, height, samples, slices, format, depth index, dimension, shadow
    // mode, VR usage, flags, memoryless.
    EXPECT_EQ(Words(s_Tex.requests[0]), (std::vector<int32_t>{256, 256, 1, 1, 7, 0, 2, 2, 0, 0xA6, 0}));
    EXPECT_EQ(Words(s_Tex.requests[1]), (std::vector<int32_t>{256, 128, 8, 1, 2, 1, 2, 2, 3, 0xA2, 1}));
    EXPECT_EQ(Words(s_Tex.requests[2]), (std::vector<int32_t>{16, 16, 1, 1, 7, 2, 2, 2, 0, 0xA6, 0}));
    EXPECT_EQ(Words(s_Tex.requests[3]), (std::vector<int32_t>{16, 16, 1, 1, 9, 1, 2, 2, 0, 0xA6, 0}));
    EXPECT_EQ(Words(s_Tex.requests[4]), (std::vector<int32_t>{32, 16, 1, 1, 7, 0, 2, 2, 0, 0xA2, 0}));
}

TEST_F(ManagedTexture, DescriptorDepthBitsAndFlagsMapAsDocumented)
{
    RenderTextureDescriptor_v desc;
    desc.Constructor(4, 4, 0, 0);
    const int32_t requested[] = {-5, 0, 1, 8, 16, 17, 24, 32};
    // Bits read back are rounded to what an index can hold: zero or less gives 0, 1 to 16 gives
    // 16, and anything above gives 24, so 32 does not survive the round trip.
    const int32_t bits[] = {0, 0, 16, 16, 16, 24, 24, 24};
    for (size_t i = 0; i < sizeof(requested) / sizeof(requested[0]); ++i)
    {
        desc.set_depthBufferBits(requested[i]);
        EXPECT_EQ(desc.get_depthBufferBits(), bits[i]) << requested[i];
    }
    desc.set_sRGB(true);
    EXPECT_EQ(desc.creationFlags, 0x86);
    desc.set_createdFromScript(true);
    desc.set_sRGB(false);
    // From 0x86, the script flag adds 0x20 to make 0xA6, and clearing sRGB removes 0x04 to leave
    // 0xA2; the other bits stay untouched.
    EXPECT_EQ(desc.creationFlags, 0xA2);
    // Written directly to the field, since the setter yields no such index; the getter must then
    // raise instead of returning a value.
    desc.depthBitsIndex = 3;
    EXPECT_EQ(events_test::RaisedClass([&] { desc.get_depthBufferBits(); }),
              "System.IndexOutOfRangeException");
}

// Turns the outcome of a request into one string: the parameter named by an ArgumentException, the
// full class name of another managed exception, or an empty string when nothing is raised.
std::string RaisedParameter(RenderTextureDescriptor_v desc)
{
    try
    {
        RenderTexture_o::GetTemporary(desc);
    }
    catch (const vo::ManagedException& e)
    {
        // The class is tested before the cast below, as paramName can be read only from an
        // argument exception. The match is exact, so a derived class is reported by its own name.
        if (vo::ClassGetFullName(e.GetException()->klass) != std::string("System.ArgumentException"))
            return vo::ClassGetFullName(e.GetException()->klass);
        auto* argument = reinterpret_cast<vo::Vo2ZozArgumentException*>(e.GetException());
        return events_test::Utf8(argument->paramName);
    }
    return "";
}

TEST_F(ManagedTexture, InvalidRequestsRaiseInOrderAndNeverReachTheEngine)
{
    struct Case
    {
        int32_t width, height, slices, samples, depthIndex;
        const char* raised; // the parameter named, "" when accepted
    };
    // Several rows break more than one rule to fix the order of the checks: width, then height,
    // then slices, then samples. Row five is wrong in all four and must name the width. Of the
    // sample counts tried, 2 and 8 pass while 0, 3 and 16 are refused.
    const Case cases[] = {
        {256, 256, 1, 3, 0, "desc.sampleCount"},
        {256, 256, 1, 8, 0, ""},
        {256, 256, 1, 16, 0, "desc.sampleCount"},
        {256, 256, 1, 2, 2, ""},
        {0, 0, 0, 3, 0, "desc.width"},
        {4, 0, 1, 3, 0, "desc.height"},
        {4, -1, 1, 1, 0, "desc.height"},
        {4, 4, 0, 3, 0, "desc.sliceCount"},
        {4, 4, 1, 0, 0, "desc.sampleCount"},
        {4, 4, 1, 1, -1, "System.IndexOutOfRangeException"},
    };
    size_t accepted = 0;
    for (const Case& c : cases)
    {
        RenderTextureDescriptor_v desc;
        desc.Constructor(c.width, c.height);
        desc.sliceCount = c.slices;
        desc.sampleCount = c.samples;
        desc.depthBitsIndex = c.depthIndex;
        EXPECT_EQ(RaisedParameter(desc), c.raised) << c.width << " " << c.height << " " << c.samples;
        // Counts the rows expected to pass, so the total below stays right when rows are added.
        if (*c.raised == '\0')
            ++accepted;
    }
    // One request for each accepted row, two here, shows that the refused ones stopped before the
    // native call.
    EXPECT_EQ(s_Tex.requests.size(), accepted);
    // The full form checks the anti-aliasing it is given the same way.
    EXPECT_EQ(events_test::RaisedClass([] { RenderTexture_o::GetTemporary(64, 64, 0, 7, 0, 3, 0, 0); }),
              "System.ArgumentException");
    // The count is unchanged, so the request with 3 samples was refused before reaching the engine
    // too.
    EXPECT_EQ(s_Tex.requests.size(), accepted);
}
} // namespace
