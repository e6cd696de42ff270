// The sprite tools on the engine's own textures, sprites and materials: the
// loader's shared tables (one premultiplication and one region per texture),
// the region it builds from a sprite, its refusals, the quad drawer's mesh,
// and the extensions that place a sprite's attachment.
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Color32.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/SkeletalAnimation/Components/SkeletonExtensions.h"
#include "Managed/SkeletalAnimation/Components/SpriteQuadDrawer.h"
#include "Managed/SkeletalAnimation/Components/SkeletonRenderer.h"
#include "Managed/SkeletalAnimation/Components/SpriteRegionLoader.h"
#include "Managed/SkeletalAnimation/Components/SpriteSlotAttacher.h"
#include "Managed/SkeletalAnimation/Core/AtlasPage.h"
#include "Managed/SkeletalAnimation/Core/BoneData.h"
#include "Managed/SkeletalAnimation/Core/SlotData.h"
#include "Managed/SkeletalAnimation/Core/Skin.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/Testing/ManagedFrameTest.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace DorodEngine;
using namespace SkeletalAnimation;

// Makes a managed string from C text, to keep the calls below short.
vo::Vo2ZozString* T(const char* text)
{
    return vo::StringNew(text);
}

// Gives a test its own script mapper with one named shader, and helpers that make textures and
// sprites. The loader's tables are static and keyed by texture, so a test that needs pixels no
// loader has touched makes a new texture.
class SpriteToolsTest : public ManagedFrameTest
{
protected:
    // The scripting runtime is started once for the whole suite, with the skeletal animation
    // classes registered, and stopped after the last test.
    static void SetUpTestSuite() { StartManagedFrameSuite(kSkeletalAnimationAssembly, &RegisterSkeletalAnimationClasses); }
    static void TearDownTestSuite() { StopEngineScripting(); }

    // A shader of its own, found by name through a script mapper of the
    // test's own.
    void SetUp() override
    {
        ManagedFrameTest::SetUp();
        // Kept so that TearDown can put it back.
        m_OldMapper = GetGameManager(kScriptMapper);
        auto* mapper = Own(static_cast<ScriptMapper*>(Object::Produce(TypeOf<ScriptMapper>(), TypeOf<ScriptMapper>(),
                                                                       kInstanceIDNone, kMemManager,
                                                                       kCreateObjectDefault)));
        SetGameManager(kScriptMapper, mapper);
        ::Shader* shader = Own(static_cast<::Shader*>(
            Object::Produce(TypeOf<::Shader>(), TypeOf<::Shader>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
        // Registered under its name because some calls under test take a shader name and not a
        // shader object.
        mapper->AddShader(PPtr<::Shader>(shader), core::string(kTestShader));
        m_Shader = static_cast<Shader_o*>(GetOrCreateScriptingWrapper(shader));
    }
    void TearDown() override
    {
        // The global slot must not go on pointing at the mapper that belongs to this test.
        SetGameManager(kScriptMapper, m_OldMapper);
        ManagedFrameTest::TearDown();
    }

    // A width x height texture of one colour.
    Texture2D_o* NewTexture(int32_t width, int32_t height, Color_v colour)
    {
        // The managed texture goes to Keep and the native object behind it to Own; NewSprite does
        // the same for its sprite.
        Texture2D_o* texture = Keep(vo::New<Texture2D_o>(width, height));
        Own(GetCachedPtrFromScriptingWrapper(texture));
        auto* pixels = vo::Array<Color_v>::New(width * height);
        for (int32_t i = 0; i < width * height; ++i)
            pixels->Data()[i] = colour;
        texture->SetPixels(pixels);
        // SetPixels is followed by Apply, as in the loader, so the texture starts out with its
        // colours uploaded.
        texture->Apply();
        return texture;
    }
    // A sprite named name cut from texture, with the pivot as a fraction of
    // the rectangle.
    Sprite_o* NewSprite(const char* name, Texture2D_o* texture, Rect_v rect, float pivotX, float pivotY,
                        float pixelsPerUnit)
    {
        Vector4_v border{};
        Sprite_o* sprite = Keep(Sprite_o::Create(texture, rect, MakeVector2(pivotX, pivotY), pixelsPerUnit, 0, 0, border));
        Own(GetCachedPtrFromScriptingWrapper(sprite));
        // The name matters to the tests: it turns up in the material's name, in the refusal
        // message and as the attachment's name.
        sprite->set_name(T(name));
        return sprite;
    }
    // The sprite as if packed into an atlas with these settings bits.
    static void Pack(Sprite_o* sprite, uint32_t settings)
    {
        // Writes the bits straight into the native sprite, where the packing getters read them. It
        // has to be called before a loader is made, since the constructor already decides on the
        // packing.
        static_cast<::Sprite*>(GetCachedPtrFromScriptingWrapper(sprite))->GetRenderData().settingsRaw = settings;
    }
    static Rect_v MakeRect(float x, float y, float w, float h)
    {
        Rect_v rect{};
        rect.set_x(x);
        rect.set_y(y);
        rect.set_width(w);
        rect.set_height(h);
        return rect;
    }
    // One pixel is enough, because NewTexture fills the texture with a single colour.
    static float Red(Texture2D_o* texture) { return texture->GetPixels()->Data()[0].r; }
    Shader_o* AnyShader() { return m_Shader; }

    static constexpr const char* kTestShader = "Skeleton Tests/Sprite";
    GameManager* m_OldMapper = nullptr;
    Shader_o* m_Shader = nullptr;
};

// White with an alpha of exactly 51 in a byte, one fifth. The product of red and alpha is then 51
// as well, so a single premultiplication can be checked without a rounding error.
const Color_v kFifthAlpha = {1.0f, 1.0f, 1.0f, 51.0f / 255.0f};

// Two loaders on two halves of one texture must share its entries in both tables, while a loader
// on a second texture must get entries of its own.
TEST_F(SpriteToolsTest, SpritesOfOneTextureArePremultipliedOnceAndShareOneRegion)
{
    Texture2D_o* texture = NewTexture(8, 8, kFifthAlpha);
    Sprite_o* left = NewSprite("left", texture, MakeRect(0, 0, 4, 8), 0.5f, 0.5f, 100.0f);
    Sprite_o* right = NewSprite("right", texture, MakeRect(4, 0, 4, 8), 0.5f, 0.5f, 100.0f);

    auto* first = vo::New<SpriteRegionLoader_o>(left, AnyShader());
    // r = 1 × 0.2, stored in a byte: 51. Twice would give 10.
    EXPECT_FLOAT_EQ(51.0f / 255.0f, Red(texture));
    auto* second = vo::New<SpriteRegionLoader_o>(right, AnyShader());
    // The second constructor finds the texture's ID in the list and returns before touching the
    // pixels, so red stays at 51.
    EXPECT_FLOAT_EQ(51.0f / 255.0f, Red(texture));

    // The path is passed once as text and once as null; the loader takes no notice of it either
    // way.
    RegionAttachment_o* a = first->NewRegionAttachment(nullptr, T("a"), T("ignored"));
    RegionAttachment_o* b = second->NewRegionAttachment(nullptr, T("b"), nullptr);
    // Stops the test here on null, since the pointer is followed below.
    ASSERT_NE(nullptr, a->rendererObject);
    EXPECT_EQ(a->rendererObject, b->rendererObject);
    // The field rendererObject is used at two levels: on the attachment it holds the region, and
    // on the region's page it holds the material.
    auto* region = static_cast<AtlasRegion_o*>(a->rendererObject);
    auto* material = static_cast<Material_o*>(vo::NullCheck(region->page)->rendererObject);
    Own(GetCachedPtrFromScriptingWrapper(material));
    EXPECT_EQ(texture, material->get_mainTexture());
    // Named after the sprite that asked first.
    EXPECT_EQ(std::string("left") + kSpriteMaterialSuffix, votesting::Utf8(material->get_name()));
    // The attachment takes the name given in the request, not the sprite's name \"left\".
    EXPECT_EQ("a", votesting::Utf8(a->Name()));

    // Another texture gets a region of its own.
    Texture2D_o* other = NewTexture(8, 8, kFifthAlpha);
    RegionAttachment_o* c = vo::New<SpriteRegionLoader_o>(NewSprite("c", other, MakeRect(0, 0, 8, 8), 0.5f, 0.5f, 100.0f),
                                                          AnyShader())
                                ->NewRegionAttachment(nullptr, T("c"), nullptr);
    EXPECT_NE(a->rendererObject, c->rendererObject);
    Own(GetCachedPtrFromScriptingWrapper(static_cast<Material_o*>(static_cast<AtlasRegion_o*>(c->rendererObject)->page->rendererObject)));
}

// Checks the numbers of NewRegionAttachment for three pivots on the same rectangle. Moving the
// pivot must shift the offset and the corners but leave the size and the UVs alone.
TEST_F(SpriteToolsTest, TheRegionCoversTheTextureRectangleAndIsPlacedByThePivot)
{
    // A 40 x 20 pixel rectangle at (8, 4) of a 64 x 32 texture, 10 pixels a
    // unit: 4 x 2 units.
    Texture2D_o* texture = NewTexture(64, 32, kFifthAlpha);
    // A pivot, the offset expected from it, and the resulting left-bottom corner. The corner is
    // the offset minus half the size: for pivot (1, 0) that is -2 - 2 = -4 across and 1 - 1 = 0
    // up.
    struct Case
    {
        float pivotX, pivotY;
        float offsetX, offsetY;
        float left, bottom;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 0.0f, 0.0f, -2.0f, -1.0f},
        {0.0f, 0.0f, 2.0f, 1.0f, 0.0f, 0.0f},
        {1.0f, 0.0f, -2.0f, 1.0f, -4.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pivotX << ", " << c.pivotY);
        Sprite_o* sprite = NewSprite("ship", texture, MakeRect(8, 4, 40, 20), c.pivotX, c.pivotY, 10.0f);
        // The three cases share a texture, so the second and third reuse the first one's region
        // and differ only in what is stored on the attachment.
        RegionAttachment_o* attachment =
            vo::New<SpriteRegionLoader_o>(sprite, AnyShader())->NewRegionAttachment(nullptr, T("ship"), nullptr);
        // For pivot x 1 the bounds run from -4 to 0, so 0 lies at fraction 1 and the offset is 40
        // * (0.5 - 1) / 10 = -2.
        EXPECT_FLOAT_EQ(c.offsetX, attachment->regionOffsetX);
        EXPECT_FLOAT_EQ(c.offsetY, attachment->regionOffsetY);
        EXPECT_FLOAT_EQ(4.0f, attachment->width);
        EXPECT_FLOAT_EQ(2.0f, attachment->regionOriginalHeight);
        // The corners relative to the bone: left-bottom first.
        EXPECT_FLOAT_EQ(c.left, attachment->offset->Data()[0]);
        EXPECT_FLOAT_EQ(c.bottom, attachment->offset->Data()[1]);
        // u from x min, v from y max, u2 from x max, v2 from y min.
        const float expected[8] = {0.125f, 0.125f, 0.125f, 0.75f, 0.75f, 0.75f, 0.75f, 0.125f};
        // The rectangle's edges as fractions: 8 / 64 = 0.125 and 48 / 64 = 0.75 across, 4 / 32 =
        // 0.125 and 24 / 32 = 0.75 up.
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(expected[i], attachment->uvs->Data()[i]) << i;
        EXPECT_EQ(1.0f, attachment->a);
        EXPECT_EQ(1.0f, attachment->scaleX);
    }
}

// Uses the rectangle of the test above, so the two UV lists can be compared directly.
TEST_F(SpriteToolsTest, ASpritePackedWithAnyRotationGetsRotatedUVs)
{
    Texture2D_o* texture = NewTexture(64, 32, kFifthAlpha);
    Sprite_o* sprite = NewSprite("turned", texture, MakeRect(8, 4, 40, 20), 0.5f, 0.5f, 10.0f);
    // Rectangle mode keeps the constructor from refusing the sprite as tightly packed; the
    // rotation value 15 is the one the loader compares with to ask for rotated UVs.
    Pack(sprite, kSpriteSettingPacked | kSpriteSettingPackingModeRectangle | (15u << kSpriteSettingPackingRotationShift));
    RegionAttachment_o* attachment =
        vo::New<SpriteRegionLoader_o>(sprite, AnyShader())->NewRegionAttachment(nullptr, T("turned"), nullptr);
    // The upright list moved on by one corner: the pair (0.125, 0.125), first when upright, is now
    // second, and the last pair (0.75, 0.125) has come round to the front.
    const float expected[8] = {0.75f, 0.125f, 0.125f, 0.125f, 0.125f, 0.75f, 0.75f, 0.75f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(expected[i], attachment->uvs->Data()[i]) << i;
    auto* material =
        static_cast<Material_o*>(static_cast<AtlasRegion_o*>(attachment->rendererObject)->page->rendererObject);
    Own(GetCachedPtrFromScriptingWrapper(material));
    // A packed texture is shared by many sprites, so its material carries the fixed name and
    // \"turned\" does not appear in it.
    EXPECT_EQ(kPackedSpriteMaterialName, votesting::Utf8(material->get_name()));
}

// The refusal has two steps: the constructor logs and returns normally, and the exception comes
// only when an attachment is asked for.
TEST_F(SpriteToolsTest, ATightlyPackedSpriteIsRefusedWithAnErrorThatNamesIt)
{
    Texture2D_o* texture = NewTexture(8, 8, kFifthAlpha);
    Sprite_o* sprite = NewSprite("outline", texture, MakeRect(0, 0, 8, 8), 0.5f, 0.5f, 100.0f);
    // With only the packed bit set the mode bits stay 0, which the loader reads as tight.
    Pack(sprite, kSpriteSettingPacked);
    // Declared outside the block because the loader is used again after the log capture has ended.
    SpriteRegionLoader_o* loader = nullptr;
    {
        LogCapture log;
        loader = vo::New<SpriteRegionLoader_o>(sprite, AnyShader());
        // Exactly one message, so the refusal is not reported twice.
        EXPECT_EQ(1u, log.Count());
        EXPECT_TRUE(log.Contains(LogType_Error, "tight packing is not supported. Sprite: outline"));
    }
    // Untouched pixels.
    EXPECT_FLOAT_EQ(1.0f, Red(texture));
    // The constructor left the sprite field null, so the name in this message comes from
    // refusedSprite.
    const std::string raised = votesting::Raised([&] { loader->NewRegionAttachment(nullptr, T("outline"), nullptr); });
    // Position 0 means that the text begins with the exception's type, which rules out a more
    // specific exception class.
    EXPECT_EQ(0u, raised.find("System.Exception:")) << raised;
    EXPECT_NE(std::string::npos, raised.find("outline")) << raised;
}

// Covers the false answer of PremultiplySpriteTexture: the engine's error is swallowed, and the
// loader still builds attachments with the pixels as they were.
TEST_F(SpriteToolsTest, AnUnreadableTextureIsLeftAsItIsWithoutALog)
{
    Texture2D_o* texture = NewTexture(8, 8, kFifthAlpha);
    // The second argument makes the texture unreadable from scripts, so GetPixels raises in the
    // loader. It must come after NewTexture has written the colours.
    texture->Apply(false, true);
    Sprite_o* sprite = NewSprite("sealed", texture, MakeRect(0, 0, 8, 8), 0.5f, 0.5f, 100.0f);
    LogCapture log;
    auto* loader = vo::New<SpriteRegionLoader_o>(sprite, AnyShader());
    EXPECT_EQ(0u, log.Count());
    EXPECT_NE(nullptr, loader->NewRegionAttachment(nullptr, T("sealed"), nullptr));
    // Asking again only serves to reach the material: the region comes from the table, so this is
    // the same material the first request made.
    Own(GetCachedPtrFromScriptingWrapper(static_cast<Material_o*>(
        static_cast<AtlasRegion_o*>(loader->NewRegionAttachment(nullptr, T("x"), nullptr)->rendererObject)
            ->page->rendererObject)));
}

// Calls the three unsupported requests through the AttachmentLoader interface, by method number,
// the way code that knows only the interface would.
TEST_F(SpriteToolsTest, TheLoaderMakesNoOtherKindOfAttachment)
{
    Texture2D_o* texture = NewTexture(4, 4, kFifthAlpha);
    auto* loader = vo::New<SpriteRegionLoader_o>(NewSprite("s", texture, MakeRect(0, 0, 4, 4), 0.5f, 0.5f, 100.0f),
                                                 AnyShader());
    for (int method : {kNewMeshAttachment, kNewWeightedMeshAttachment, kNewBoundingBoxAttachment})
    {
        SCOPED_TRACE(method);
        const std::string raised = votesting::Raised([&] {
            // The bounding box request has no path parameter, so it needs a call signature of its
            // own. The two mesh requests share one, with their results taken as Attachment_o.
            if (method == kNewBoundingBoxAttachment)
                vo::CallInterface<BoundingBoxAttachment_o*(Skin_o*, vo::Vo2ZozString*)>(
                    loader, AttachmentLoader_o::vo_Class(), method, nullptr, T("n"));
            else
                vo::CallInterface<Attachment_o*(Skin_o*, vo::Vo2ZozString*, vo::Vo2ZozString*)>(
                    loader, AttachmentLoader_o::vo_Class(), method, nullptr, T("n"), T("p"));
        });
        EXPECT_EQ(0u, raised.find("System.NotImplementedException")) << raised;
    }
}

// Looks first at the mesh CreateQuad returns, then at the UVs the drawer writes to its shared mesh
// when it draws a sprite.
TEST_F(SpriteToolsTest, TheQuadDrawerDrawsTheSpritesRectangleOnAUnitQuad)
{
    Mesh_o* quad = Keep(SpriteQuadDrawer_o::CreateQuad());
    Own(GetCachedPtrFromScriptingWrapper(quad));
    vo::Array<Vector3_v>* vertices = quad->get_vertices();
    // The order is left-bottom, left-top, right-bottom, right-top; the UVs expected further down
    // follow the same order.
    const float corners[4][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}};
    // Checked before the loop, which reads four elements without testing the length.
    ASSERT_EQ(4u, vertices->maxLength);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(corners[i][0], vertices->Data()[i].x);
        EXPECT_EQ(corners[i][1], vertices->Data()[i].y);
        EXPECT_EQ(1.0f, quad->get_normals()->Data()[i].z);
    }
    // Two triangles covering the quad, wound the same way.
    vo::Array<int32_t>* triangles = quad->get_triangles();
    ASSERT_EQ(6u, triangles->maxLength);
    for (int t = 0; t < 2; ++t)
    {
        // Three indices make a triangle, so the second one starts at index 3.
        const int32_t* k = triangles->Data() + 3 * t;
        const Vector3_v a = vertices->Data()[k[0]], b = vertices->Data()[k[1]], c = vertices->Data()[k[2]];
        // The cross product of two edges is negative for a clockwise triangle with x to the right
        // and y up. Corners 0, 1 and 2, for example, give 0 * 0 - 1 * 1 = -1. A zero would mean a
        // triangle without area, so this rules that out too.
        EXPECT_LT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f) << t;
    }

    // The drawn quad's UVs: the rectangle (16, 8, 32, 16) of a 64 x 32 texture.
    ::Shader* quadShader = Own(static_cast<::Shader*>(
        Object::Produce(TypeOf<::Shader>(), TypeOf<::Shader>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
    // Added to the mapper from SetUp before anything is drawn, so that a search for the drawer's
    // shader name finds a shader.
    GetScriptMapper()->AddShader(PPtr<::Shader>(quadShader), core::string(kSpriteQuadShaderName));
    Texture2D_o* texture = NewTexture(64, 32, kFifthAlpha);
    Sprite_o* sprite = NewSprite("flare", texture, MakeRect(16, 8, 32, 16), 0.5f, 0.5f, 16.0f);
    SpriteQuadDrawer_o::DrawSprite(sprite, LayerMask_v::op_Implicit(1), nullptr, Color_v::get_white(),
                                   MakeVector3(0, 0, 0), Quaternion_v{0.0f, 0.0f, 0.0f, 1.0f});
    // The mesh is read from the drawer's static field, since DrawSprite is not asked for a result
    // here.
    Mesh_o* drawn = SpriteQuadDrawer_o::vo_GetStatics()->quadMesh;
    ASSERT_NE(nullptr, drawn);
    // The edges as fractions of the texture: 16 / 64 = 0.25 and 48 / 64 = 0.75 across, 8 / 32 =
    // 0.25 and 24 / 32 = 0.75 up.
    const float uvs[4][2] = {{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.25f}, {0.75f, 0.75f}};
    vo::Array<Vector2_v>* got = drawn->get_uv();
    ASSERT_EQ(4u, got->maxLength);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(uvs[i][0], got->Data()[i].x) << i;
        EXPECT_FLOAT_EQ(uvs[i][1], got->Data()[i].y) << i;
    }
}

// Checks the colour setters for a slot and a whole skeleton, and the position setters for two and
// three dimensions.
TEST_F(SpriteToolsTest, ExtensionsSetColoursAndBonePositionsFromEngineValues)
{
    SkeletonData_o* data = vo::New<SkeletonData_o>();
    BoneData_o* root = vo::New<BoneData_o>(T("root"), nullptr);
    data->bones->Add(root);
    data->slots->Add(vo::New<SlotData_o>(T("hull"), root));
    auto* skeleton = vo::New<Skeleton_o>(data);
    // The skeleton's slots are in the order of the data's slots, and \"hull\" is the only one.
    Slot_o* slot = skeleton->slots->Data()[0];
    // Byte channels are divided by 255, so 128 becomes 128 / 255 and not 0.5.
    SkeletonExtensions_o::SetColor(slot, Color32_v{255, 128, 0, 255});
    EXPECT_EQ(1.0f, slot->r);
    EXPECT_EQ(128.0f / 255.0f, slot->g);
    EXPECT_EQ(0.0f, slot->b);
    EXPECT_EQ(1.0f, slot->a);
    // These fractions are exact in binary, so the checks can compare for equality.
    SkeletonExtensions_o::SetColor(skeleton, MakeColor(0.25f, 0.5f, 0.75f, 0.125f));
    EXPECT_EQ(0.25f, skeleton->r);
    EXPECT_EQ(0.125f, skeleton->a);

    Bone_o* bone = skeleton->RootBone();
    // A value other than the default, so that a SetPosition that reset the rotation would be
    // noticed.
    bone->rotation = 7.0f;
    // The bone has only x and y to check; the z of 3 must not disturb its rotation or scale.
    SkeletonExtensions_o::SetPosition(bone, MakeVector3(1, 2, 3));
    EXPECT_EQ(1.0f, bone->x);
    EXPECT_EQ(2.0f, bone->y);
    EXPECT_EQ(7.0f, bone->rotation);
    EXPECT_EQ(1.0f, bone->scaleX);
    SkeletonExtensions_o::SetPosition(bone, MakeVector2(-4, 5));
    EXPECT_EQ(-4.0f, bone->x);
    EXPECT_EQ(5.0f, bone->y);
}

// Covers the two extension calls: one puts the attachment in a slot of a live skeleton, the other
// stores it in a skin of the skeleton data.
TEST_F(SpriteToolsTest, ASpritesAttachmentGoesIntoASlotOrASkin)
{
    SkeletonData_o* data = vo::New<SkeletonData_o>();
    BoneData_o* root = vo::New<BoneData_o>(T("root"), nullptr);
    data->bones->Add(root);
    data->slots->Add(vo::New<SlotData_o>(T("hull"), root));
    // A second slot, at index 1, so that using the first slot regardless of the name would fail
    // the checks.
    data->slots->Add(vo::New<SlotData_o>(T("gun"), root));
    data->defaultSkin = vo::New<Skin_o>(T("default"));
    Skin_o* armed = vo::New<Skin_o>(T("armed"));
    data->skins->Add(data->defaultSkin);
    data->skins->Add(armed);
    Texture2D_o* texture = NewTexture(8, 8, kFifthAlpha);
    Sprite_o* sprite = NewSprite("muzzle", texture, MakeRect(0, 0, 8, 8), 0.5f, 0.5f, 100.0f);

    auto* skeleton = vo::New<Skeleton_o>(data);
    RegionAttachment_o* attached = SkeletonExtensions_o::AttachDorodSprite(skeleton, T("gun"), sprite, T(kTestShader));
    // The call is given no attachment name, and the result carries the sprite's.
    EXPECT_EQ("muzzle", votesting::Utf8(attached->Name()));
    EXPECT_EQ(attached, skeleton->slots->Data()[1]->Attachment());
    EXPECT_EQ(nullptr, skeleton->slots->Data()[0]->Attachment());
    auto* material = static_cast<Material_o*>(static_cast<AtlasRegion_o*>(attached->rendererObject)->page->rendererObject);
    Own(GetCachedPtrFromScriptingWrapper(material));

    for (const char* skinName : {"", "armed"})
    {
        SCOPED_TRACE(skinName);
        RegionAttachment_o* added = SkeletonExtensions_o::AddDorodSprite(data, T("gun"), sprite, T(skinName), T(kTestShader));
        Skin_o* skin = skinName[0] == '\0' ? data->defaultSkin : armed;
        // A skin finds an attachment by slot index and name together: index 1 is \"gun\", and the
        // same name under index 0 must find nothing.
        EXPECT_EQ(added, skin->GetAttachment(1, T("muzzle")));
        EXPECT_EQ(nullptr, skin->GetAttachment(0, T("muzzle")));
    }
}

// Takes the component through three calls of Attach: the one from Start, a repeat that reuses the
// attachment, and one with an unknown slot name.
TEST_F(SpriteToolsTest, TheAttacherShowsItsSpriteInTheNamedSlotOfItsSkeleton)
{
    SkeletonData_o* data = vo::New<SkeletonData_o>();
    BoneData_o* root = vo::New<BoneData_o>(T("root"), nullptr);
    data->bones->Add(root);
    data->slots->Add(vo::New<SlotData_o>(T("hull"), root));
    data->slots->Add(vo::New<SlotData_o>(T("gun"), root));
    GameObject_o* ship = MakeObject("ship");
    SkeletonRenderer_o* renderer = nullptr;
    {
        // Without a data asset the renderer stays inert (and says so).
        LogCapture quiet;
        renderer = Add<SkeletonRenderer_o>(ship);
    }
    ASSERT_NE(nullptr, renderer);
    auto* skeleton = vo::New<Skeleton_o>(data);
    // The renderer has no data asset to build a skeleton from, so the test gives it one. This has
    // to be in place before the frame in which Start runs.
    renderer->skeleton = skeleton;
    Texture2D_o* texture = NewTexture(8, 8, kFifthAlpha);
    Sprite_o* sprite = NewSprite("flag", texture, MakeRect(0, 0, 8, 8), 0.5f, 0.5f, 100.0f);
    // Attach looks its shader up by this name when it makes the loader, so the shader must be
    // registered before the first frame.
    GetScriptMapper()->AddShader(PPtr<::Shader>(Own(static_cast<::Shader*>(Object::Produce(
                                     TypeOf<::Shader>(), TypeOf<::Shader>(), kInstanceIDNone, kMemBaseObject,
                                     kCreateObjectDefault)))),
                                 core::string(kSpriteAttacherShaderName));

    auto* attacher = Add<SpriteSlotAttacher_o>(ship);
    ASSERT_NE(nullptr, attacher);
    // Set after the component is added but before Frame, because Start reads them there;
    // attachOnStart is left at its default of true.
    attacher->sprite = sprite;
    attacher->slot = T("gun");
    // The default keeps the loader, so the dropping of it is only seen with this turned off.
    attacher->keepLoaderInMemory = false;
    Frame();
    // Started: the sprite's attachment is in the slot, the loader dropped.
    RegionAttachment_o* shown = attacher->attachment;
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ("flag", votesting::Utf8(shown->Name()));
    EXPECT_EQ(shown, skeleton->slots->Data()[1]->Attachment());
    EXPECT_EQ(nullptr, attacher->loader);
    Own(GetCachedPtrFromScriptingWrapper(
        static_cast<Material_o*>(static_cast<AtlasRegion_o*>(shown->rendererObject)->page->rendererObject)));

    // Again: the same attachment, and no loader made for it.
    skeleton->slots->Data()[1]->set_Attachment(nullptr);
    // The slot was emptied first, so finding the attachment in it again proves that this call put
    // it there.
    attacher->Attach();
    EXPECT_EQ(shown, skeleton->slots->Data()[1]->Attachment());
    // Still null although Attach ran again: with the attachment at hand, the branch that makes a
    // loader is skipped.
    EXPECT_EQ(nullptr, attacher->loader);

    // A slot the skeleton lacks: an error naming it, and no change.
    attacher->slot = T("wing");
    // Started only now, so that messages from the earlier steps do not count.
    LogCapture log;
    attacher->Attach();
    EXPECT_EQ(1u, log.Count());
    EXPECT_TRUE(log.Contains(LogType_Error, "\"wing\""));
    EXPECT_EQ(nullptr, skeleton->slots->Data()[0]->Attachment());
    // The slot that was filled before keeps its attachment; the failed call does not clear it.
    EXPECT_EQ(shown, skeleton->slots->Data()[1]->Attachment());
}
} // namespace
