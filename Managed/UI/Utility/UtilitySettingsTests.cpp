// The controls' settings and the change-detecting setters: default values,
// the equalities the setters rely on (approximate colours, exact multiplier
// and fade, destroyed objects equal to null), and the former field keys.
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/UI/Utility/AnimationTriggers.h"
#include "Managed/UI/Utility/ColorBlock.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Utility/Navigation.h"
#include "Managed/UI/Utility/SetPropertyUtility.h"
#include "Managed/UI/Utility/SpriteState.h"
#include "Runtime/Serialize/FieldRename.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;
using namespace DorodEngine::UI;
using events_test::Utf8;

// Only the address of this variable matters. It gives live test sprites a non-null m_CachedPtr,
// and nothing here reads the value.
int g_LiveSpriteNative;

// Tests hold managed objects through raw C++ pointers, so the fixture also stores the sprites and
// targets it compares in an array that a strong GC handle keeps reachable. The array has eight
// slots and held indexes it directly, so a single test may store at most eight objects.
class UtilitySettingsTest : public events_test::ManagedTest
{
protected:
    // The base fixture is set up first, then the UI classes, and only then is the holder array
    // allocated on the managed heap.
    void SetUp() override
    {
        ManagedTest::SetUp();
        RegisterUIClasses();
        holder = vo::Array<vo::Vo2ZozObject*>::New(8);
        // The strong handle is what roots the array, and through it the objects in its slots,
        // until TearDown frees it.
        handle = vo::GCHandleNew(holder, vo::kGCHandleKindStrong);
    }
    void TearDown() override { vo::GCHandleFree(handle); }

    // A sprite wrapper whose engine object lives, or one whose engine object
    // is gone.
    Sprite_o* NewSprite(bool alive)
    {
        auto* sprite = static_cast<Sprite_o*>(vo::ObjectNew(Sprite_o::vo_Class()));
        // Equality treats a wrapper with a null m_CachedPtr as a destroyed object, so this one
        // field is enough to make a sprite live or dead.
        sprite->m_CachedPtr = alive ? &g_LiveSpriteNative : nullptr;
        holder->Data()[held++] = sprite;
        return sprite;
    }

    vo::Array<vo::Vo2ZozObject*>* holder = nullptr;
    uint32_t handle = 0;
    int held = 0;
};

// Between 0.5 and 1 neighbouring floats lie about 6e-8 apart, so a tolerance of 1e-7 accepts a
// channel that is one step off and rejects one that is two steps off.
void ExpectColor(const Color_v& c, float r, float g, float b, float a, const char* what)
{
    EXPECT_NEAR(c.r, r, 1e-7f) << what;
    EXPECT_NEAR(c.g, g, 1e-7f) << what;
    EXPECT_NEAR(c.b, b, 1e-7f) << what;
    EXPECT_NEAR(c.a, a, 1e-7f) << what;
}

TEST_F(UtilitySettingsTest, DefaultsAreTheStatedValues)
{
    ColorBlock_v block = ColorBlock_v::defaultColorBlock();
    ExpectColor(block.normalColor(), 1, 1, 1, 1, "normal");
    // The shades are byte values divided by 255: 245/255 = 0.9607843, 200/255 = 0.7843137 and, for
    // the disabled alpha, 128/255 = 0.5019608.
    ExpectColor(block.highlightedColor(), 0.9607843f, 0.9607843f, 0.9607843f, 1, "highlighted");
    ExpectColor(block.pressedColor(), 0.7843137f, 0.7843137f, 0.7843137f, 1, "pressed");
    ExpectColor(block.disabledColor(), 0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f, "disabled");
    EXPECT_EQ(block.colorMultiplier(), 1.0f);
    EXPECT_EQ(block.fadeDuration(), 0.1f);
    // No clamping: the multiplier's range is an editing limit only.
    block.set_colorMultiplier(10.0f);
    EXPECT_EQ(block.colorMultiplier(), 10.0f);
    // A value-initialised block does not hold the defaults, so code that wants them must start
    // from defaultColorBlock().
    ColorBlock_v zero{};
    EXPECT_NE(zero, ColorBlock_v::defaultColorBlock());

    auto* triggers = vo::New<AnimationTriggers_o>();
    EXPECT_EQ(Utf8(triggers->normalTrigger()), "Normal");
    EXPECT_EQ(Utf8(triggers->highlightedTrigger()), "Highlighted");
    EXPECT_EQ(Utf8(triggers->pressedTrigger()), "Pressed");
    EXPECT_EQ(Utf8(triggers->disabledTrigger()), "Disabled");

    Navigation_v navigation = Navigation_v::defaultNavigation();
    EXPECT_EQ(navigation.mode(), Navigation_Mode::Automatic);
    EXPECT_EQ(navigation.selectOnUp(), nullptr);
    // Automatic is exactly the two axis bits together, and Explicit shares no bit with it. A mask
    // test for either axis is therefore true in Automatic mode and false in Explicit mode.
    EXPECT_EQ(Navigation_Mode::Automatic, Navigation_Mode::Horizontal | Navigation_Mode::Vertical);
    EXPECT_EQ(static_cast<int32_t>(Navigation_Mode::Explicit) & static_cast<int32_t>(Navigation_Mode::Automatic), 0);
}

TEST_F(UtilitySettingsTest, ColorBlocksCompareColoursApproximatelyAndTheRestExactly)
{
    // The colour tolerance: the squared length of the difference below
    // 9.9999994e-11, so 5e-6 in one channel (2.5e-11) is equal and 2e-5
    // (4e-10) is not.
    struct Case
    {
        const char* what;
        // Edits a copy of the default block. The lambdas capture nothing, which is what lets them
        // convert to this plain function pointer.
        void (*change)(ColorBlock_v&);
        bool equal;
    } cases[] = {
        {"nothing", [](ColorBlock_v&) {}, true},
        {"normal r by 5e-6", [](ColorBlock_v& b) { b.m_NormalColor.r -= 5e-6f; }, true},
        {"disabled a by 5e-6", [](ColorBlock_v& b) { b.m_DisabledColor.a += 5e-6f; }, true},
        {"pressed g by 2e-5", [](ColorBlock_v& b) { b.m_PressedColor.g += 2e-5f; }, false},
        {"highlighted b by 0.1", [](ColorBlock_v& b) { b.m_HighlightedColor.b = 0.5f; }, false},
        {"fade by one step", [](ColorBlock_v& b) { b.m_FadeDuration = std::nextafter(b.m_FadeDuration, 1.0f); }, false},
        {"multiplier by one step",
         [](ColorBlock_v& b) { b.m_ColorMultiplier = std::nextafter(b.m_ColorMultiplier, 2.0f); }, false},
    };
    // Each case starts from a fresh default block, so changes do not add up. The nextafter cases
    // move a float by the smallest possible step, which shows that fade and multiplier get no
    // tolerance at all.
    for (const Case& c : cases)
    {
        ColorBlock_v a = ColorBlock_v::defaultColorBlock();
        ColorBlock_v b = a;
        c.change(b);
        // The typed Equals, both operators and the boxed Equals have to give the same verdict,
        // because callers may reach equality by any of these routes.
        EXPECT_EQ(a.Equals(b), c.equal) << c.what;
        EXPECT_EQ(a == b, c.equal) << c.what;
        EXPECT_EQ(a != b, !c.equal) << c.what;
        EXPECT_EQ(a.Equals(vo::Box(ColorBlock_v::vo_Class(), &b)), c.equal) << c.what << " boxed";
    }
    ColorBlock_v a = ColorBlock_v::defaultColorBlock();
    int32_t one = 1;
    // The cast selects the overload that takes an object. Null and a boxed value of another type
    // both compare unequal instead of raising.
    EXPECT_FALSE(a.Equals(static_cast<vo::Vo2ZozObject*>(nullptr)));
    EXPECT_FALSE(a.Equals(vo::Box(vo::corlib::Int32(), &one)));
}

TEST_F(UtilitySettingsTest, DestroyedSpritesAndTargetsEqualNull)
{
    Sprite_o* live = NewSprite(true);
    Sprite_o* dead = NewSprite(false);
    SpriteState_v withDead{};
    withDead.set_pressedSprite(dead);
    SpriteState_v empty{};
    // The two states hold different references, a dead wrapper and null, yet they are equal
    // because sprites are compared by engine-object equality and not by pointer.
    EXPECT_TRUE(withDead.Equals(empty));
    SpriteState_v withLive{};
    withLive.set_pressedSprite(live);
    EXPECT_FALSE(withLive.Equals(empty));
    EXPECT_TRUE(withLive.Equals(withLive));

    auto* deadTarget = static_cast<NavigationTarget*>(vo::ObjectNew(NavigationTarget::vo_Class()));
    // Takes a slot in the same holder array as the sprites, so it counts towards the eight.
    holder->Data()[held++] = deadTarget;
    Navigation_v explicitDead{};
    explicitDead.set_mode(Navigation_Mode::Explicit);
    explicitDead.set_selectOnLeft(deadTarget);
    Navigation_v explicitNone{};
    // The mode takes part in the comparison, so both values need Explicit before the dead target
    // can be the only difference between them.
    explicitNone.set_mode(Navigation_Mode::Explicit);
    EXPECT_TRUE(explicitDead.Equals(explicitNone));
    EXPECT_FALSE(explicitNone.Equals(Navigation_v::defaultNavigation())) << "modes differ";
}

TEST_F(UtilitySettingsTest, SettersStoreOnlyOnAChange)
{
    // SetColor is exact; SetStruct on a colour block uses its approximate
    // equality.
    Color_v color = MakeColor(1, 1, 1, 0.9999999f);
    // The alphas differ by about 1.2e-7, whose square, about 1.4e-14, is far below the colour
    // tolerance. An approximate comparison would report no change, so a true result proves that
    // SetColor compares exactly.
    EXPECT_TRUE(SetPropertyUtility_o::SetColor(color, MakeColor(1, 1, 1, 1)));
    EXPECT_EQ(color.a, 1.0f);
    EXPECT_FALSE(SetPropertyUtility_o::SetColor(color, MakeColor(1, 1, 1, 1)));

    ColorBlock_v block = ColorBlock_v::defaultColorBlock();
    block.m_NormalColor.a = 0.9999999f;
    ColorBlock_v wanted = ColorBlock_v::defaultColorBlock();
    EXPECT_FALSE(SetPropertyUtility_o::SetStruct(block, wanted));
    EXPECT_EQ(block.m_NormalColor.a, 0.9999999f) << "no change, nothing stored";
    // One changed field makes the blocks unequal, and the setter then copies the entire block.
    // That also replaces the alpha that was too close to count as a change before.
    wanted.m_FadeDuration = 0.2f;
    EXPECT_TRUE(SetPropertyUtility_o::SetStruct(block, wanted));
    EXPECT_EQ(block.m_NormalColor.a, 1.0f) << "the whole value is stored";

    // NaN over NaN must count as no change, although the == operator on floats would call them
    // different and report a change on every call. Positive and negative zero count as equal.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct FloatCase
    {
        float current, next;
        bool changed;
    } floats[] = {{nan, nan, false}, {nan, 1.0f, true}, {1.0f, nan, true}, {0.0f, -0.0f, false}, {1.0f, 1.0f, false}};
    for (const FloatCase& c : floats)
    {
        // SetStruct writes through its first argument, so it gets a local copy and the table entry
        // stays intact.
        float current = c.current;
        EXPECT_EQ(SetPropertyUtility_o::SetStruct(current, c.next), c.changed) << c.current << " <- " << c.next;
    }
    Navigation_Mode mode = Navigation_Mode::Automatic;
    EXPECT_FALSE(SetPropertyUtility_o::SetStruct(mode, Navigation_Mode::Automatic));
    EXPECT_TRUE(SetPropertyUtility_o::SetStruct(mode, Navigation_Mode::None));
    EXPECT_EQ(mode, Navigation_Mode::None);
}

TEST_F(UtilitySettingsTest, SetClassComparesThroughTheCurrentObjectsEquals)
{
    Sprite_o* live = NewSprite(true);
    Sprite_o* other = NewSprite(true);
    Sprite_o* dead = NewSprite(false);
    struct Case
    {
        const char* what;
        Sprite_o* current;
        Sprite_o* next;
        bool changed;
    } cases[] = {
        {"null over null", nullptr, nullptr, false},
        {"the same object", live, live, false},
        {"another object", live, other, true},
        {"a destroyed object over null", nullptr, dead, true},
        {"a live object over null", nullptr, live, true},
        {"null over a destroyed object", dead, nullptr, false},
        {"null over a live object", live, nullptr, true},
    };
    // The result depends on which side is null. With a null current value there is no object to
    // ask, so a destroyed sprite counts as new and is stored. With a destroyed current value its
    // own equality matches null, so nothing is stored and the dead reference stays.
    for (const Case& c : cases)
    {
        Sprite_o* current = c.current;
        EXPECT_EQ(SetPropertyUtility_o::SetClass(current, c.next), c.changed) << c.what;
        EXPECT_EQ(current, c.changed ? c.next : c.current) << c.what;
    }
    // A plain reference type: identity.
    auto* triggers = vo::New<AnimationTriggers_o>();
    AnimationTriggers_o* current = triggers;
    EXPECT_FALSE(SetPropertyUtility_o::SetClass(current, triggers));
    // The new object has the same default trigger names but is a different instance, so it counts
    // as a change.
    EXPECT_TRUE(SetPropertyUtility_o::SetClass(current, vo::New<AnimationTriggers_o>()));
}

TEST_F(UtilitySettingsTest, FormerFieldKeysAreRegistered)
{
    struct Case
    {
        const char* type;
        const char* field;
        // Vectors compare element by element, so the order of the former names is checked as well
        // as their presence.
        std::vector<std::string> former;
    } cases[] = {
        {"ColorBlock", "m_NormalColor", {"normalColor"}},
        {"ColorBlock", "m_HighlightedColor", {"highlightedColor", "m_SelectedColor"}},
        {"ColorBlock", "m_PressedColor", {"pressedColor"}},
        {"ColorBlock", "m_DisabledColor", {"disabledColor"}},
        {"ColorBlock", "m_ColorMultiplier", {}},
        {"ColorBlock", "m_FadeDuration", {"fadeDuration"}},
        {"SpriteState", "m_HighlightedSprite", {"highlightedSprite", "m_SelectedSprite"}},
        {"SpriteState", "m_PressedSprite", {"pressedSprite"}},
        {"SpriteState", "m_DisabledSprite", {"disabledSprite"}},
        {"AnimationTriggers", "m_NormalTrigger", {"normalTrigger"}},
        {"AnimationTriggers", "m_HighlightedTrigger", {"highlightedTrigger", "m_SelectedTrigger"}},
        {"AnimationTriggers", "m_PressedTrigger", {"pressedTrigger"}},
        {"AnimationTriggers", "m_DisabledTrigger", {"disabledTrigger"}},
        {"Navigation", "m_Mode", {"mode"}},
        {"Navigation", "m_SelectOnUp", {"selectOnUp"}},
        {"Navigation", "m_SelectOnDown", {"selectOnDown"}},
        {"Navigation", "m_SelectOnLeft", {"selectOnLeft"}},
        {"Navigation", "m_SelectOnRight", {"selectOnRight"}},
    };
    for (const Case& c : cases)
    {
        // Filled in by FindFieldRenames. A field without former names, such as m_ColorMultiplier,
        // must give a count of zero and so an empty list.
        size_t count = 0;
        const char* const* names = FindFieldRenames(c.type, c.field, count);
        std::vector<std::string> former(names, names + count);
        EXPECT_EQ(former, c.former) << c.type << "." << c.field;
    }
}
} // namespace
