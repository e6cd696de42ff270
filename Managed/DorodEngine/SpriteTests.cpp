// The managed Sprite against recording stand-ins of the engine's sprite
// natives: the defaults of the short creation form, and the by-reference
// reads returned as the engine filled them; the sprite data utility's
// coordinate reads likewise, each with its sprite.
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/DataUtility.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/Sprite.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace DorodEngine;

// Holds the arguments of the latest FakeCreate call. The starting values of extrude, meshType,
// border and pixelsPerUnit differ from the defaults the short Create sends (99 against 0, -1
// against 1, -1 against 0, 0 against 100), so an argument that never arrives fails the test.
struct SpriteRecorded
{
    vo::Vo2ZozObject* texture = nullptr;
    float rect[4] = {};
    float pivot[2] = {};
    float pixelsPerUnit = 0.0f;
    uint32_t extrude = 99;
    int32_t meshType = -1;
    float border[4] = {-1, -1, -1, -1};
    vo::Vo2ZozObject* created = nullptr;
} s_Sprite;

// Copies what the pointers refer to instead of keeping them, because they address the parameters
// of Sprite_o::Create, which are gone by the time the test looks.
vo::Vo2ZozObject* FakeCreate(vo::Vo2ZozObject* texture, void* rect, void* pivot, float pixelsPerUnit, uint32_t extrude,
                             int32_t meshType, void* border)
{
    s_Sprite.texture = texture;
    std::memcpy(s_Sprite.rect, rect, sizeof(s_Sprite.rect));
    std::memcpy(s_Sprite.pivot, pivot, sizeof(s_Sprite.pivot));
    s_Sprite.pixelsPerUnit = pixelsPerUnit;
    s_Sprite.extrude = extrude;
    s_Sprite.meshType = meshType;
    std::memcpy(s_Sprite.border, border, sizeof(s_Sprite.border));
    // Returning an object chosen by the fixture lets a test check that Create hands back the
    // native's own result.
    return s_Sprite.created;
}
void FakeGetRect(vo::Vo2ZozObject*, void* out)
{
    const float values[4] = {1.0f, 2.0f, 30.0f, 40.0f};
    std::memcpy(out, values, sizeof(values));
}
// Same shape as FakeGetRect but with other numbers, so a getter wired to the wrong one of the two
// rectangle natives is noticed.
void FakeGetTextureRect(vo::Vo2ZozObject*, void* out)
{
    const float values[4] = {5.0f, 6.0f, 7.0f, 8.0f};
    std::memcpy(out, values, sizeof(values));
}
// Writes six floats where the other fakes of this group write four, filling the whole part of
// Bounds_v that the test reads back.
void FakeGetBounds(vo::Vo2ZozObject*, void* out)
{
    const float values[6] = {0.5f, -0.5f, 0.0f, 1.0f, 2.0f, 0.05f};
    std::memcpy(out, values, sizeof(values));
}
void FakeGetBorder(vo::Vo2ZozObject*, void* out)
{
    const float values[4] = {1.0f, 0.0f, 3.0f, 4.0f};
    std::memcpy(out, values, sizeof(values));
}
float FakePixelsPerUnit(vo::Vo2ZozObject*)
{
    return 32.0f;
}
// Answers with an integer, as the native does, so that get_packed's conversion to bool is
// exercised as well.
int32_t FakePacked(vo::Vo2ZozObject*)
{
    return 1;
}
int32_t FakePackingRotation(vo::Vo2ZozObject*)
{
    return 3;
}

// Puts the fakes behind the sprite's internal calls before each test and supplies one managed
// sprite, which serves both as the object being read and as the result of FakeCreate.
class ManagedSprite : public events_test::ManagedTest
{
protected:
    void SetUp() override
    {
        events_test::ManagedTest::SetUp();
        // Names are registered without the parameter list that Sprite_o's own lookups carry; the
        // part before the parenthesis has to agree for the fake to be reached.
        vo::RegisterInternalCall("DorodEngine.Sprite::INTERNAL_CALL_Create", reinterpret_cast<void*>(&FakeCreate));
        vo::RegisterInternalCall("DorodEngine.Sprite::INTERNAL_get_rect", reinterpret_cast<void*>(&FakeGetRect));
        vo::RegisterInternalCall("DorodEngine.Sprite::INTERNAL_get_textureRect",
                                 reinterpret_cast<void*>(&FakeGetTextureRect));
        vo::RegisterInternalCall("DorodEngine.Sprite::INTERNAL_get_bounds", reinterpret_cast<void*>(&FakeGetBounds));
        vo::RegisterInternalCall("DorodEngine.Sprite::INTERNAL_get_border", reinterpret_cast<void*>(&FakeGetBorder));
        vo::RegisterInternalCall("DorodEngine.Sprite::get_pixelsPerUnit", reinterpret_cast<void*>(&FakePixelsPerUnit));
        vo::RegisterInternalCall("DorodEngine.Sprite::get_packed", reinterpret_cast<void*>(&FakePacked));
        vo::RegisterInternalCall("DorodEngine.Sprite::get_packingRotation",
                                 reinterpret_cast<void*>(&FakePackingRotation));
        // The reset restores the starting values and also nulls created, so created must be
        // assigned after it.
        s_Sprite = SpriteRecorded{};
        m_Sprite = static_cast<Sprite_o*>(vo::ObjectNewChecked(Sprite_o::vo_Class()));
        s_Sprite.created = m_Sprite;
    }
    Sprite_o* m_Sprite = nullptr;
};

TEST_F(ManagedSprite, ShortCreateSendsTheDefaults)
{
    Rect_v rect;
    const float r[4] = {4.0f, 8.0f, 16.0f, 32.0f};
    // Fills the rectangle as four consecutive floats, the same layout FakeCreate copies out, so
    // the two can be compared byte for byte.
    std::memcpy(static_cast<void*>(&rect), r, sizeof(r));
    Vector2_v pivot;
    const float p[2] = {0.25f, 0.75f};
    std::memcpy(static_cast<void*>(&pivot), p, sizeof(p));
    auto* texture = static_cast<Texture2D_o*>(vo::ObjectNewChecked(Texture2D_o::vo_Class()));
    EXPECT_EQ(Sprite_o::Create(texture, rect, pivot), m_Sprite);
    EXPECT_EQ(s_Sprite.texture, texture);
    EXPECT_EQ(std::memcmp(s_Sprite.rect, r, sizeof(r)), 0);
    EXPECT_EQ(std::memcmp(s_Sprite.pivot, p, sizeof(p)), 0);
    EXPECT_EQ(s_Sprite.pixelsPerUnit, 100.0f);
    EXPECT_EQ(s_Sprite.extrude, 0u);
    EXPECT_EQ(s_Sprite.meshType, 1);
    // The border starts at -1 in the record, so four zeros prove that the empty border was really
    // passed.
    for (float b : s_Sprite.border)
        EXPECT_EQ(b, 0.0f);
}

TEST_F(ManagedSprite, ReadsReturnWhatTheEngineFilled)
{
    // One row per structure getter, with room for six floats; count says how many of them the
    // structure uses.
    struct Case
    {
        const char* what;
        float got[6];
        float expected[6];
        size_t count;
    };
    Rect_v rect = m_Sprite->get_rect();
    Rect_v textureRect = m_Sprite->get_textureRect();
    Bounds_v bounds = m_Sprite->get_bounds();
    Vector4_v border = m_Sprite->get_border();
    Case cases[] = {
        {"rect", {}, {1.0f, 2.0f, 30.0f, 40.0f}, 4},
        {"textureRect", {}, {5.0f, 6.0f, 7.0f, 8.0f}, 4},
        {"bounds", {}, {0.5f, -0.5f, 0.0f, 1.0f, 2.0f, 0.05f}, 6},
        {"border", {}, {1.0f, 0.0f, 3.0f, 4.0f}, 4},
    };
    // Copying each structure into plain floats lets a single loop compare three different types;
    // the rows must stay in the order of the cases above.
    std::memcpy(cases[0].got, &rect, sizeof(float) * 4);
    std::memcpy(cases[1].got, &textureRect, sizeof(float) * 4);
    std::memcpy(cases[2].got, &bounds, sizeof(float) * 6);
    std::memcpy(cases[3].got, &border, sizeof(float) * 4);
    for (const Case& c : cases)
        for (size_t i = 0; i < c.count; ++i)
            EXPECT_EQ(c.got[i], c.expected[i]) << c.what << " " << i;
    EXPECT_EQ(m_Sprite->get_pixelsPerUnit(), 32.0f);
    // FakePacked returned the integer 1, which must come out as true.
    EXPECT_TRUE(m_Sprite->get_packed());
    EXPECT_EQ(m_Sprite->get_packingRotation(), 3);
}

// The data utility's natives write a different vector each, so that a read
// wired to the wrong native shows; each records the sprite it was given.
vo::Vo2ZozObject* s_DataUtilitySprite = nullptr;
// Records the sprite besides writing its values, since DataUtility's readers are static and take
// the sprite as an argument that could get lost on the way.
void FakeInnerUV(vo::Vo2ZozObject* sprite, void* out)
{
    s_DataUtilitySprite = sprite;
    const float values[4] = {0.25f, 0.5f, 0.75f, 0.875f};
    std::memcpy(out, values, sizeof(values));
}
void FakeOuterUV(vo::Vo2ZozObject* sprite, void* out)
{
    s_DataUtilitySprite = sprite;
    const float values[4] = {0.0f, 0.125f, 1.0f, 0.9375f};
    std::memcpy(out, values, sizeof(values));
}
void FakePadding(vo::Vo2ZozObject* sprite, void* out)
{
    s_DataUtilitySprite = sprite;
    const float values[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    std::memcpy(out, values, sizeof(values));
}
// Writes only two floats, because GetMinSize returns a Vector2_v and four would run past its end.
void FakeMinSize(vo::Vo2ZozObject* sprite, void* out)
{
    s_DataUtilitySprite = sprite;
    const float values[2] = {12.0f, 6.0f};
    std::memcpy(out, values, sizeof(values));
}

TEST_F(ManagedSprite, DataUtilityReadsEachNativeWithItsSprite)
{
    vo::RegisterInternalCall("DorodEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV",
                             reinterpret_cast<void*>(&FakeInnerUV));
    vo::RegisterInternalCall("DorodEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV",
                             reinterpret_cast<void*>(&FakeOuterUV));
    vo::RegisterInternalCall("DorodEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding",
                             reinterpret_cast<void*>(&FakePadding));
    // This native's name begins with "Internal_" and not with "INTERNAL_CALL_" like the other
    // three, and the registration has to follow that spelling.
    vo::RegisterInternalCall("DorodEngine.Sprites.DataUtility::Internal_GetMinSize",
                             reinterpret_cast<void*>(&FakeMinSize));
    struct Case
    {
        const char* what;
        // The three readers share this signature, so they can sit in one table; GetMinSize returns
        // a Vector2_v and is checked on its own after the loop.
        Vector4_v (*read)(Sprite_o*);
        float expected[4];
    };
    const Case cases[] = {
        {"inner", &Sprites::DataUtility_o::GetInnerUV, {0.25f, 0.5f, 0.75f, 0.875f}},
        {"outer", &Sprites::DataUtility_o::GetOuterUV, {0.0f, 0.125f, 1.0f, 0.9375f}},
        {"padding", &Sprites::DataUtility_o::GetPadding, {1.0f, 2.0f, 3.0f, 4.0f}},
    };
    for (const Case& c : cases)
    {
        // Cleared before each read; otherwise the sprite recorded by the previous reader would
        // satisfy the check even if this one passed none.
        s_DataUtilitySprite = nullptr;
        const Vector4_v got = c.read(m_Sprite);
        EXPECT_EQ(s_DataUtilitySprite, m_Sprite) << c.what;
        EXPECT_EQ(got.x, c.expected[0]) << c.what;
        EXPECT_EQ(got.y, c.expected[1]) << c.what;
        EXPECT_EQ(got.z, c.expected[2]) << c.what;
        EXPECT_EQ(got.w, c.expected[3]) << c.what;
    }
    s_DataUtilitySprite = nullptr;
    const Vector2_v minSize = Sprites::DataUtility_o::GetMinSize(m_Sprite);
    EXPECT_EQ(s_DataUtilitySprite, m_Sprite);
    EXPECT_EQ(minSize.x, 12.0f);
    EXPECT_EQ(minSize.y, 6.0f);
}
} // namespace
