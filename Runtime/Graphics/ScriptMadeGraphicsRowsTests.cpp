// The mesh, texture and sprite rows as their managed wrappers ask for them:
// each resolves and is added by one registration list only; and the value
// types that cross by pointer, written on one side into a buffer fenced by
// sentinel bytes and read on the other.
#include "Managed/DorodEngine/Bounds.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/Mesh.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/RenderBuffer.h"
#include "Managed/DorodEngine/RenderTextureDescriptor.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Runtime/Camera/RenderBufferManager.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Utilities/Math/AABB.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/RenderTargetBinding.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Utilities/Math/ColorRGBA32.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"
#include "Runtime/Utilities/Math/Rectf.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <string>

namespace
{
using namespace DorodEngine;

// Every row, in the signature form its wrapper asks for.
const char* const kScriptMadeRowSignatures[] = {
    // Mesh (18)
    "DorodEngine.Mesh::Internal_Create(DorodEngine.Mesh)",
    "DorodEngine.Mesh::SetArrayForChannelImpl(DorodEngine.Mesh/InternalShaderChannel,DorodEngine.Mesh/"
    "InternalVertexChannelType,System.Int32,System.Array,System.Int32)",
    "DorodEngine.Mesh::GetAllocArrayFromChannelImpl(DorodEngine.Mesh/InternalShaderChannel,DorodEngine.Mesh/"
    "InternalVertexChannelType,System.Int32)",
    "DorodEngine.Mesh::HasChannel(DorodEngine.Mesh/InternalShaderChannel)",
    "DorodEngine.Mesh::ExtractArrayFromList(System.Object)",
    "DorodEngine.Mesh::GetTrianglesImpl(System.Int32)",
    "DorodEngine.Mesh::GetIndicesImpl(System.Int32)",
    "DorodEngine.Mesh::SetTrianglesImpl(System.Int32,System.Array,System.Int32,System.Boolean)",
    "DorodEngine.Mesh::INTERNAL_set_bounds(DorodEngine.Bounds&)",
    "DorodEngine.Mesh::get_canAccess()",
    "DorodEngine.Mesh::get_vertexCount()",
    "DorodEngine.Mesh::get_subMeshCount()",
    "DorodEngine.Mesh::set_subMeshCount(System.Int32)",
    "DorodEngine.Mesh::ClearImpl(System.Boolean)",
    "DorodEngine.Mesh::RecalculateBoundsImpl()",
    "DorodEngine.Mesh::RecalculateNormalsImpl()",
    "DorodEngine.Mesh::MarkDynamicImpl()",
    "DorodEngine.Mesh::PrintErrorCantAccessChannel(DorodEngine.Mesh/InternalShaderChannel)",
    // MeshFilter (4)
    "DorodEngine.MeshFilter::get_mesh()",
    "DorodEngine.MeshFilter::set_mesh(DorodEngine.Mesh)",
    "DorodEngine.MeshFilter::get_sharedMesh()",
    "DorodEngine.MeshFilter::set_sharedMesh(DorodEngine.Mesh)",
    // Texture (7)
    "DorodEngine.Texture::Internal_GetWidth(DorodEngine.Texture)",
    "DorodEngine.Texture::Internal_GetHeight(DorodEngine.Texture)",
    "DorodEngine.Texture::set_filterMode(DorodEngine.FilterMode)",
    "DorodEngine.Texture::set_anisoLevel(System.Int32)",
    "DorodEngine.Texture::get_wrapMode()",
    "DorodEngine.Texture::set_wrapMode(DorodEngine.TextureWrapMode)",
    "DorodEngine.Texture::INTERNAL_get_texelSize(DorodEngine.Vector2&)",
    // Texture2D (8)
    "DorodEngine.Texture2D::Internal_Create(DorodEngine.Texture2D,System.Int32,System.Int32,DorodEngine.TextureFormat,"
    "System.Boolean,System.Boolean,System.IntPtr)",
    "DorodEngine.Texture2D::get_whiteTexture()",
    "DorodEngine.Texture2D::INTERNAL_CALL_SetPixel(DorodEngine.Texture2D,System.Int32,System.Int32,DorodEngine.Color&)",
    "DorodEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear(DorodEngine.Texture2D,System.Single,System.Single,"
    "DorodEngine.Color&)",
    "DorodEngine.Texture2D::SetPixels(System.Int32,System.Int32,System.Int32,System.Int32,DorodEngine.Color[],"
    "System.Int32)",
    "DorodEngine.Texture2D::GetPixels(System.Int32,System.Int32,System.Int32,System.Int32,System.Int32)",
    "DorodEngine.Texture2D::Apply(System.Boolean,System.Boolean)",
    "DorodEngine.Texture2D::INTERNAL_CALL_ReadPixels(DorodEngine.Texture2D,DorodEngine.Rect&,System.Int32,System.Int32,"
    "System.Boolean)",
    // Texture3D (3)
    "DorodEngine.Texture3D::Internal_Create(DorodEngine.Texture3D,System.Int32,System.Int32,System.Int32,"
    "DorodEngine.TextureFormat,System.Boolean)",
    "DorodEngine.Texture3D::SetPixels(DorodEngine.Color[],System.Int32)",
    "DorodEngine.Texture3D::Apply(System.Boolean,System.Boolean)",
    // RenderTexture (21)
    "DorodEngine.RenderTexture::Internal_CreateRenderTexture(DorodEngine.RenderTexture)",
    "DorodEngine.RenderTexture::INTERNAL_CALL_GetTemporary_Internal(DorodEngine.RenderTextureDescriptor&)",
    "DorodEngine.RenderTexture::ReleaseTemporary(DorodEngine.RenderTexture)",
    "DorodEngine.RenderTexture::Internal_GetWidth(DorodEngine.RenderTexture)",
    "DorodEngine.RenderTexture::Internal_SetWidth(DorodEngine.RenderTexture,System.Int32)",
    "DorodEngine.RenderTexture::Internal_GetHeight(DorodEngine.RenderTexture)",
    "DorodEngine.RenderTexture::Internal_SetHeight(DorodEngine.RenderTexture,System.Int32)",
    "DorodEngine.RenderTexture::Internal_SetSRGBReadWrite(DorodEngine.RenderTexture,System.Boolean)",
    "DorodEngine.RenderTexture::set_depth(System.Int32)",
    "DorodEngine.RenderTexture::get_format()",
    "DorodEngine.RenderTexture::set_format(DorodEngine.RenderTextureFormat)",
    "DorodEngine.RenderTexture::set_antiAliasing(System.Int32)",
    "DorodEngine.RenderTexture::INTERNAL_CALL_Create(DorodEngine.RenderTexture)",
    "DorodEngine.RenderTexture::INTERNAL_CALL_Release(DorodEngine.RenderTexture)",
    "DorodEngine.RenderTexture::INTERNAL_CALL_IsCreated(DorodEngine.RenderTexture)",
    "DorodEngine.RenderTexture::INTERNAL_CALL_DiscardContents(DorodEngine.RenderTexture)",
    "DorodEngine.RenderTexture::INTERNAL_CALL_MarkRestoreExpected(DorodEngine.RenderTexture)",
    "DorodEngine.RenderTexture::GetColorBuffer(DorodEngine.RenderBuffer&)",
    "DorodEngine.RenderTexture::GetDepthBuffer(DorodEngine.RenderBuffer&)",
    "DorodEngine.RenderTexture::get_active()",
    "DorodEngine.RenderTexture::set_active(DorodEngine.RenderTexture)",
    // Sprite (11)
    "DorodEngine.Sprite::INTERNAL_CALL_Create(DorodEngine.Texture2D,DorodEngine.Rect&,DorodEngine.Vector2&,"
    "System.Single,System.UInt32,DorodEngine.SpriteMeshType,DorodEngine.Vector4&)",
    "DorodEngine.Sprite::INTERNAL_get_bounds(DorodEngine.Bounds&)",
    "DorodEngine.Sprite::INTERNAL_get_rect(DorodEngine.Rect&)",
    "DorodEngine.Sprite::get_texture()",
    "DorodEngine.Sprite::get_associatedAlphaSplitTexture()",
    "DorodEngine.Sprite::INTERNAL_get_textureRect(DorodEngine.Rect&)",
    "DorodEngine.Sprite::get_packed()",
    "DorodEngine.Sprite::get_packingMode()",
    "DorodEngine.Sprite::get_packingRotation()",
    "DorodEngine.Sprite::INTERNAL_get_border(DorodEngine.Vector4&)",
    "DorodEngine.Sprite::get_pixelsPerUnit()",
    // SpriteRenderer (4)
    "DorodEngine.SpriteRenderer::GetSprite_INTERNAL()",
    "DorodEngine.SpriteRenderer::SetSprite_INTERNAL(DorodEngine.Sprite)",
    "DorodEngine.SpriteRenderer::INTERNAL_get_color(DorodEngine.Color&)",
    "DorodEngine.SpriteRenderer::INTERNAL_set_color(DorodEngine.Color&)",
    // Sprites.DataUtility (4)
    "DorodEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV(DorodEngine.Sprite,DorodEngine.Vector4&)",
    "DorodEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV(DorodEngine.Sprite,DorodEngine.Vector4&)",
    "DorodEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding(DorodEngine.Sprite,DorodEngine.Vector4&)",
    "DorodEngine.Sprites.DataUtility::Internal_GetMinSize(DorodEngine.Sprite,DorodEngine.Vector2&)",
};

// The add hook receives a row's name and nothing else, so the map it fills is reached through this
// pointer. It is set only while the first test below registers the rows, and the hook ignores adds
// when it is null.
std::map<std::string, int>* s_ScriptMadeRowAdds = nullptr;
// Serves as the add hook: it cuts the name at its first parenthesis and raises the count of what
// is left, so that a row added by two lists can be told from a row added by one.
void CountScriptMadeRowAdd(const char* name)
{
    if (s_ScriptMadeRowAdds == nullptr)
        return;
    // A row is one name, whether added bare or in its signature form.
    const char* open = std::strchr(name, '(');
    // A name seen for the first time enters the map as 0 and becomes 1.
    // "DorodEngine.Mesh::GetIndicesImpl(System.Int32)" and the bare
    // "DorodEngine.Mesh::GetIndicesImpl" raise the same count. Two overloads of one method would
    // share a count as well, since the parameters are dropped.
    ++(*s_ScriptMadeRowAdds)[open != nullptr ? std::string(name, open) : std::string(name)];
}

// Registers everything once with the counting hook in place, then checks each signature in two
// ways: the full form must resolve, and the bare name must have been counted exactly once. Rows
// outside the table are counted too but not looked at.
TEST(ScriptMadeGraphicsRowNames, EveryRowResolvesAndIsAddedOnce)
{
    std::map<std::string, int> adds;
    // The map must be reachable before the hook is installed and registration runs, since adds
    // that find no map are not counted and would later read as 0.
    s_ScriptMadeRowAdds = &adds;
    SetScriptingInternalCallAddHook(&CountScriptMadeRowAdd);
    RegisterAllInternalCalls();
    // The hook comes off before the pointer is cleared, and both before the local map goes out of
    // scope. A pointer left set would have the hook write into a destroyed map if it were
    // installed again.
    SetScriptingInternalCallAddHook(nullptr);
    s_ScriptMadeRowAdds = nullptr;
    // The groups add up as 18 + 4 + 7 + 8 + 3 + 21 + 11 + 4 + 4 = 80. Long signatures are split
    // over adjacent string literals, so a forgotten comma would silently join two rows into one;
    // this count catches that.
    EXPECT_EQ(std::size(kScriptMadeRowSignatures), 80u);
    for (const char* signature : kScriptMadeRowSignatures)
    {
        // EXPECT lets the loop go on after a failure, so one run lists every row that is missing,
        // each by its signature.
        EXPECT_NE(ScriptingResolveInternalCall(signature), nullptr) << signature;
        // The name runs up to the parenthesis, the same cut the hook makes, so the two keys agree.
        // Each signature in the table must therefore contain a parenthesis, even when it takes no
        // parameters.
        const std::string name(signature, std::strchr(signature, '('));
        // A row that was never added is created here with count 0 and fails just as a row added
        // twice does with 2.
        EXPECT_EQ(adds[name], 1) << name;
    }
}

// ---- What crosses by pointer ---------------------------------------------------------------

// The managed descriptor and the engine's read the same eleven integers.
#define SCRIPT_MADE_SAME_OFFSET(MANAGED, ENGINE)                                                        \
    static_assert(offsetof(RenderTextureDescriptor_v, MANAGED) == offsetof(RenderTextureDescriptor, ENGINE), \
                  #MANAGED " sits where the engine reads " #ENGINE)
// Each of these lines pins one pair of fields at compile time. The names may differ as long as the
// place agrees: what the managed side writes as sampleCount the engine reads as antiAliasing. A
// field moved on one side alone stops the build.
SCRIPT_MADE_SAME_OFFSET(width, width);
SCRIPT_MADE_SAME_OFFSET(height, height);
SCRIPT_MADE_SAME_OFFSET(sampleCount, antiAliasing);
SCRIPT_MADE_SAME_OFFSET(sliceCount, volumeDepth);
SCRIPT_MADE_SAME_OFFSET(colorFormat, colorFormat);
SCRIPT_MADE_SAME_OFFSET(depthBitsIndex, depthFormat);
SCRIPT_MADE_SAME_OFFSET(dimension, dimension);
SCRIPT_MADE_SAME_OFFSET(shadowSamplingMode, samplingMode);
SCRIPT_MADE_SAME_OFFSET(vrUsage, usage);
SCRIPT_MADE_SAME_OFFSET(creationFlags, flags);
SCRIPT_MADE_SAME_OFFSET(memorylessMode, memorylessMode);
#undef SCRIPT_MADE_SAME_OFFSET
// Eleven integers of four bytes make 44, so the pairs above fill the whole struct and neither side
// can grow a field unnoticed.
static_assert(sizeof(RenderTextureDescriptor_v) == 44 && sizeof(RenderTextureDescriptor) == 44);
// Two vectors of three floats, 12 bytes each: the centre fills bytes 0 to 11 and the extents start
// at 12.
static_assert(sizeof(Bounds_v) == 24 && sizeof(AABB) == 24 && offsetof(Bounds_v, m_Extents) == 12);
static_assert(sizeof(Rect_v) == 16 && sizeof(Rectf) == 16);
static_assert(sizeof(Vector4_v) == 16 && sizeof(Vector2_v) == 8);
// In both structs the pointer starts at byte 8 and the struct ends at 16. The colour buffer check
// further down relies on that size.
static_assert(sizeof(RenderBuffer_v) == 16 && offsetof(RenderBuffer_v, m_BufferPtr) == 8);
static_assert(sizeof(RenderBuffer) == 16 && offsetof(RenderBuffer, surface) == 8);
// The float colours take 16 bytes and the byte colours 4; these are the element strides that the
// array test measures.
static_assert(sizeof(Color_v) == 16 && sizeof(ColorRGBAf) == 16 && sizeof(Color32_v) == 4 && sizeof(ColorRGBA32) == 4);

// A value written by a native into the middle of a buffer of sentinels.
struct ScriptMadeFence
{
    // Guard bytes on each side of the value, so a write that begins too early is noticed as well
    // as one that runs too long.
    static constexpr size_t kGuard = 16;
    // A nonzero pattern, so that a stray write of zeros shows up too.
    static constexpr uint8_t kSentinel = 0xA5;
    // 96 bytes in all, with room for a value of up to 64 between the guards. The largest value the
    // tests put there is 24 bytes.
    unsigned char bytes[kGuard + 64 + kGuard];
    // The middle is filled as well, so the part of the 64 bytes behind a smaller value acts as a
    // further guard.
    ScriptMadeFence() { std::memset(bytes, kSentinel, sizeof(bytes)); }
    void* Value() { return bytes + kGuard; }
    // The native wrote exactly `size` bytes: the guards are whole.
    bool OnlyValueWritten(size_t size) const
    {
        // With size 24, bytes 16 to 39 belong to the value, while 0 to 15 and 40 to 95 must still
        // hold the sentinel. The value's own bytes are not compared, since a value may rightly
        // contain 0xA5; the callers check its fields through As.
        for (size_t i = 0; i < sizeof(bytes); ++i)
        {
            const bool inside = i >= kGuard && i < kGuard + size;
            if (!inside && bytes[i] != kSentinel)
                return false;
        }
        return true;
    }
    template <class T> T As() const
    {
        T value;
        // Copying the bytes out avoids reading a plain byte array through a pointer to T, which
        // the language's aliasing rules do not allow. T has to be trivially copyable for this.
        std::memcpy(&value, bytes + kGuard, sizeof(T));
        return value;
    }
};

class ScriptMadeGraphicsLayouts : public EngineScriptingTest
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the bodies may use the managed
    // runtime without checking for the manager again.
    void SetUp() override { ASSERT_NE(s_Manager, nullptr); }
    // Looks a row up by its full signature and casts it to F. The compiler cannot check F against
    // the native function, so the caller has to spell out the parameters exactly.
    template <class F> static F Row(const char* name)
    {
        F f = reinterpret_cast<F>(const_cast<void*>(ScriptingResolveInternalCall(name)));
        // ASSERT cannot be used in a function that returns a value, so a missing row is recorded
        // here by name and null is returned.
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
};

// Calls rows that answer a value through a pointer, each with a fence of its own. First the fence
// shows that nothing outside the value's size was touched, then the fields are read through the
// managed struct to show that both sides agree on their places.
TEST_F(ScriptMadeGraphicsLayouts, OutValuesFillExactlyTheirBytes)
{
    auto* texture = static_cast<Texture2D_o*>(vo::ObjectNewChecked(Texture2D_o::vo_Class()));
    // Allocation and construction are separate steps here. The static_cast picks the constructor
    // overload of three integers and a bool, which makes the texture 64 by 64.
    vo::ConstructorThunk<static_cast<void (Texture2D_o::*)(int32_t, int32_t, int32_t, bool)>(
        &Texture2D_o::Constructor)>::Call(texture, 64, 64, 4, false);
    Own(ObjectCast<Texture2D>(GetCachedPtrFromScriptingWrapper(texture)));
    // A rectangle of 32 x 16 pixels at 16 pixels per unit gives a sprite of 2 x 1 units. The four
    // border values all differ, so a swapped component would change a result below.
    Sprite_o* sprite =
        Sprite_o::Create(texture, MakeRect(16, 8, 32, 16), MakeVector2(0, 0), 16.0f, 0, 0, MakeVector4(1, 2, 3, 4));
    ASSERT_NE(sprite, nullptr);
    Own(ObjectCast<Sprite>(GetCachedPtrFromScriptingWrapper(sprite)));
    using OutRow = void (*)(vo::Vo2ZozObject*, void*);

    ScriptMadeFence bounds;
    // The object goes first and the address of the value second. The same function type serves
    // instance rows and static rows that take the object as their first parameter.
    Row<OutRow>("DorodEngine.Sprite::INTERNAL_get_bounds(DorodEngine.Bounds&)")(sprite, bounds.Value());
    EXPECT_TRUE(bounds.OnlyValueWritten(24));
    // Pivot (0, 0): the 2 x 1 unit sprite lies right of and above its
    // origin; the centre first, then the extents.
    const Bounds_v b = bounds.As<Bounds_v>();
    EXPECT_EQ(b.m_Center.x, 1.0f);
    EXPECT_EQ(b.m_Center.y, 0.5f);
    EXPECT_EQ(b.m_Extents.x, 1.0f);
    EXPECT_EQ(b.m_Extents.y, 0.5f);

    ScriptMadeFence rect;
    Row<OutRow>("DorodEngine.Sprite::INTERNAL_get_rect(DorodEngine.Rect&)")(sprite, rect.Value());
    EXPECT_TRUE(rect.OnlyValueWritten(16));
    const Rect_v r = rect.As<Rect_v>();
    // The rectangle comes back in texture pixels just as it was passed to Create, not in units as
    // the bounds do.
    EXPECT_EQ(r.m_XMin, 16.0f);
    EXPECT_EQ(r.m_YMin, 8.0f);
    EXPECT_EQ(r.m_Width, 32.0f);
    EXPECT_EQ(r.m_Height, 16.0f);

    ScriptMadeFence border;
    Row<OutRow>("DorodEngine.Sprite::INTERNAL_get_border(DorodEngine.Vector4&)")(sprite, border.Value());
    EXPECT_TRUE(border.OnlyValueWritten(16));
    // The last of the four floats is the one checked: finding 4 there shows that the write reached
    // the end of the 16 bytes in the right order.
    EXPECT_EQ(border.As<Vector4_v>().w, 4.0f);

    ScriptMadeFence minSize;
    Row<OutRow>("DorodEngine.Sprites.DataUtility::Internal_GetMinSize(DorodEngine.Sprite,DorodEngine.Vector2&)")(
        sprite, minSize.Value());
    EXPECT_TRUE(minSize.OnlyValueWritten(8));
    // The expected size is the sum of opposite borders: 1 + 3 = 4 across and 2 + 4 = 6 up.
    EXPECT_EQ(minSize.As<Vector2_v>().x, 4.0f);
    EXPECT_EQ(minSize.As<Vector2_v>().y, 6.0f);

    ScriptMadeFence texel;
    Row<OutRow>("DorodEngine.Texture::INTERNAL_get_texelSize(DorodEngine.Vector2&)")(texture, texel.Value());
    EXPECT_TRUE(texel.OnlyValueWritten(8));
    // 1/64 is a power of two and has an exact float value, so comparing for equality is sound.
    EXPECT_EQ(texel.As<Vector2_v>().x, 1.0f / 64.0f);

    ScriptMadeFence buffer;
    // Called without a render texture, the row must still fill in the whole answer: id 0 and a
    // null pointer. Had it written nothing, the fields would read back as sentinel bytes and fail.
    Row<OutRow>("DorodEngine.RenderTexture::GetColorBuffer(DorodEngine.RenderBuffer&)")(nullptr, buffer.Value());
    EXPECT_TRUE(buffer.OnlyValueWritten(16));
    EXPECT_EQ(buffer.As<RenderBuffer_v>().m_RenderTextureInstanceID, 0);
    EXPECT_EQ(buffer.As<RenderBuffer_v>().m_BufferPtr, nullptr);
}

// Checks element places on the managed side by address arithmetic, then sends byte colours through
// the managed setter and reads them back from the engine's mesh, so both sides have to agree on
// stride and channel order.
TEST_F(ScriptMadeGraphicsLayouts, ArraysCrossWithTheirElementStrides)
{
    // Color arrays: the elements from byte 32, sixteen bytes apart.
    auto* colors = vo::Array<Color_v>::New(3);
    const auto* base = reinterpret_cast<const unsigned char*>(colors);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&colors->Data()[0]) - base, 32);
    // Element 2 starts at 32 + 2 * 16 = 64.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&colors->Data()[2]) - base, 64);

    // Color32 mesh colours: four bytes apart, read by the mesh as written.
    auto* managed = static_cast<Mesh_o*>(vo::ObjectNewChecked(Mesh_o::vo_Class()));
    // The row is called directly in place of the managed constructor. The engine mesh is then
    // found through the wrapper, so this call has to come first.
    Row<void (*)(vo::Vo2ZozObject*)>("DorodEngine.Mesh::Internal_Create(DorodEngine.Mesh)")(managed);
    Mesh* mesh = Own(ObjectCast<Mesh>(GetCachedPtrFromScriptingWrapper(managed)));
    ASSERT_NE(mesh, nullptr);
    // Three vertices, to match the three colours set below and the three entries of back.
    auto* positions = vo::Array<Vector3_v>::New(3);
    managed->set_vertices(positions);
    auto* colors32 = vo::Array<Color32_v>::New(3);
    // Each byte tells its element and channel: element 1 holds 10, 11, 12, 13 and element 2 holds
    // 20, 21, 22, 23.
    for (int i = 0; i < 3; ++i)
        colors32->Data()[i] = Color32_v{uint8_t(10 * i), uint8_t(10 * i + 1), uint8_t(10 * i + 2), uint8_t(10 * i + 3)};
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&colors32->Data()[1]) -
                  reinterpret_cast<const unsigned char*>(&colors32->Data()[0]),
              4);
    managed->set_colors32(colors32);
    ColorRGBA32 back[3];
    mesh->GetColors32(back);
    // A wrong stride or a swapped channel would bring another number here: 20 is red of element 2,
    // 23 its alpha, and 11 green of element 1.
    EXPECT_EQ(back[2].r, 20);
    EXPECT_EQ(back[2].a, 23);
    EXPECT_EQ(back[1].g, 11);
}
} // namespace
