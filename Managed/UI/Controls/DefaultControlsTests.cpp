// The default controls: each control's hierarchy (names, parents,
// components in order, rects, image sprites, types and colours, texts)
// against an outline written by hand from the factory's tables; null
// sprites; layers; and the drop-down the factory builds, opened.
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/TextRenderingModule/Font.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Controls/ControlsTestFixture.h"
#include "Managed/UI/Controls/DefaultControls.h"
#include "Managed/UI/Controls/Dropdown.h"
#include "Managed/UI/Controls/InputField.h"
#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Core/Image.h"
#include "Managed/UI/Core/Text.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace controlstest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

namespace
{
// The %g form keeps six significant digits and drops trailing zeros, which sets how the expected
// outlines must be written: 1.0 gives "1", 0.25 gives "0.25" and 50/255 gives "0.196078". Float
// noise beyond the sixth digit is hidden, so the outlines can be compared as plain strings. A
// negative zero would print as "-0" and fail against "0".
std::string DefaultsNumber(float v)
{
    // The longest results, such as "-1.17549e-38", take 12 characters and the terminator, well
    // inside the buffer.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    return buffer;
}
// Writes "(a,b)" without a space, the form used for anchors, pivot, position and size alike.
std::string DefaultsPair(float a, float b)
{
    return "(" + DefaultsNumber(a) + "," + DefaultsNumber(b) + ")";
}
// Alpha is written last and is part of the comparison; the prompt's grey differs from the label's
// grey in that number alone.
std::string DefaultsColour(Color_v c)
{
    return "rgba(" + DefaultsNumber(c.r) + "," + DefaultsNumber(c.g) + "," + DefaultsNumber(c.b) + "," +
           DefaultsNumber(c.a) + ")";
}
// A null object gives "-", which is how an image without a sprite appears in an outline. The null
// test has to come first, since the name is read through the object.
std::string DefaultsName(Object_o* o)
{
    return Object_o::op_Equality(o, nullptr) ? "-" : managedtesting::Utf8(o->get_name());
}

// One line per object, depth first: path, whether inactive, components,
// rect, then each image's and text's settings.
void DefaultsOutline(Transform_o* t, const std::string& parentPath, std::vector<std::string>& lines)
{
    // Paths are built on the way down: an empty parentPath marks the root, which starts with its
    // bare name, and a child adds a slash and its own name, as in "Toggle/Background/Checkmark".
    GameObject_o* go = t->gameObject();
    const std::string path = parentPath.empty() ? DefaultsName(go) : parentPath + "/" + DefaultsName(go);
    // The flag read is the object's own, not that of its parents. The drop-down's Template is
    // therefore marked inactive while the Viewport below it is not.
    std::string line = path + (go->get_activeSelf() ? "" : " (inactive)") + " [";
    // The components are listed in the order the object holds them, so a factory that adds the
    // same components in another order fails the comparison. "RectTransform Mask CanvasRenderer
    // Image" and "RectTransform CanvasRenderer Image Mask" are different lines.
    vo::Array<Component_o*>* components = Component_GetComponentsOf<Component_o>(t);
    for (uintptr_t i = 0; i < components->maxLength; ++i)
        line += std::string(i == 0 ? "" : " ") + components->Data()[i]->klass->name;
    line += "]";
    // An object with a plain Transform gets no rect part at all, so its line would differ from an
    // expected one that has a rect.
    if (auto* r = vo::As<RectTransform_o>(t))
        line += " " + DefaultsPair(r->get_anchorMin().x, r->get_anchorMin().y) + "-" +
                DefaultsPair(r->get_anchorMax().x, r->get_anchorMax().y) +
                " pivot" + DefaultsPair(r->get_pivot().x, r->get_pivot().y) +
                " at" + DefaultsPair(r->get_anchoredPosition().x, r->get_anchoredPosition().y) +
                " size" + DefaultsPair(r->get_sizeDelta().x, r->get_sizeDelta().y);
    // Any type other than Sliced is written as "simple". A RawImage is not found by this lookup,
    // so the raw image's line ends after its size.
    if (auto* image = Component_GetComponentOf<Image_o>(t))
        line += std::string(" image ") + DefaultsName(image->sprite()) +
                (image->type() == Image_Type::Sliced ? " sliced " : " simple ") + DefaultsColour(image->get_color());
    // " nofont" appears only when the font is null. No expected line contains it, so the
    // comparison also demands a font for the listed texts. Of the font styles, the value 2 alone
    // leaves a mark.
    if (auto* text = Component_GetComponentOf<Text_o>(t))
        line += " text \"" + managedtesting::Utf8(text->get_text()) + "\" " + DefaultsColour(text->get_color()) +
                (Object_o::op_Equality(text->font(), nullptr) ? " nofont" : "") +
                (text->fontStyle().value__ == 2 ? " italic" : "");
    // The line is stored before the children are visited, so a parent precedes its subtree and
    // siblings follow in child order. The expected lists rely on this order.
    lines.push_back(line);
    for (int32_t i = 0; i < t->childCount(); ++i)
        DefaultsOutline(t->GetChild(i), path, lines);
}
// The built-in resource lookup answers a font of the test's own, so that
// the texts' default font can be seen (the suite has no built-in files).
// The lookup is bound once; this program's tests alone use it.
Font_o* g_DefaultsFont = nullptr;
// Ignores both arguments and reads the global at the time of the call. That is why one binding can
// serve the whole program: a later test's new font is answered without binding again.
vo::Vo2ZozObject* DefaultsBuiltinResource(vo::Vo2ZozObject*, vo::Vo2ZozString*)
{
    return g_DefaultsFont;
}
// The full name of the managed method whose native half is replaced; SetUp registers the test's
// function under it.
constexpr const char* kDefaultsLookup = "DorodEngine.Resources::GetBuiltinResource";
} // namespace

// Gives the tests a parent for what they build, sprites that can be told apart by name, and a
// default font that is renewed for each test. Built controls end up under m_Holder, so a test does
// not destroy them itself.
class DefaultControlsTest : public ControlsInputTest
{
protected:
    void SetUp() override
    {
        // The base is set up before the holder, sprites or font are created, and its tear-down
        // runs before the font goes.
        ControlsInputTest::SetUp();
        m_Holder = MakeRect("Holder", nullptr, 0.0f, 0.0f, 640.0f, 480.0f);
        // Bound on first use and kept: the program's first test binds ours.
        vo::RegisterInternalCall(kDefaultsLookup, reinterpret_cast<void*>(&DefaultsBuiltinResource));
        // The font must exist before a test builds a control, because a lookup made earlier would
        // answer null or the cleared pointer.
        g_DefaultsFont = vo::New<Font_o>();
    }
    void TearDown() override
    {
        // The base's tear-down comes first so that the font is still alive while the test's
        // objects are being removed. The pointer is cleared afterwards, so that a later lookup
        // cannot answer a destroyed font.
        ControlsInputTest::TearDown();
        Object_o::DestroyImmediate(g_DefaultsFont);
        g_DefaultsFont = nullptr;
    }
    // The sprite covers the whole 8 by 8 texture and has its pivot in the middle. The outline
    // reads nothing of it but the name.
    Sprite_o* NamedSprite(const char* name)
    {
        Texture2D_o* texture = vo::New<Texture2D_o>(8, 8);
        // The qualified MakeRect is the engine's function of four numbers, not the helper that
        // SetUp calls with a name and a parent.
        Sprite_o* sprite = Sprite_o::Create(texture, DorodEngine::MakeRect(0.0f, 0.0f, 8.0f, 8.0f),
                                            Vector2_v{0.5f, 0.5f});
        sprite->set_name(vo::StringNew(name));
        return sprite;
    }
    // Each sprite carries the name of the field it fills, so an outline shows which resource the
    // factory took. A handle built with the background sprite instead of the knob would read
    // "image background".
    DefaultControls_Resources_v Sprites()
    {
        DefaultControls_Resources_v r{};
        r.standard = NamedSprite("standard");
        r.background = NamedSprite("background");
        r.inputField = NamedSprite("inputField");
        r.knob = NamedSprite("knob");
        r.checkmark = NamedSprite("checkmark");
        r.dropdown = NamedSprite("dropdown");
        r.mask = NamedSprite("mask");
        return r;
    }
    // The outline of a freshly built root (unparented), which is then kept
    // under the holder so that the test's end destroys it.
    std::vector<std::string> Outline(GameObject_o* root)
    {
        // The factory has to return a root without a parent; this is checked here for each control
        // whose outline is taken.
        EXPECT_TRUE(root->get_transform()->parent() == nullptr);
        std::vector<std::string> lines;
        // The outline is taken before the root goes under the holder, so the numbers are those the
        // factory left.
        DefaultsOutline(root->get_transform(), "", lines);
        // The false keeps the local values rather than the world position. Some tests call Outline
        // just for the parent check and this step, and drop the lines.
        root->get_transform()->SetParent(m_Holder->get_transform(), false);
        return lines;
    }

    // A rect of 640 by 480, made anew in SetUp. The layer test also uses it as the parent whose
    // layer is passed on.
    GameObject_o* m_Holder = nullptr;
};

// White, the panel's white at 0.392, the text's grey.
#define WHITE "rgba(1,1,1,1)"
// These macros are string literals, so they join with the literals beside them in the table. Their
// digits must match what DefaultsNumber prints.
#define PANEL "rgba(1,1,1,0.392)"
// 50/255 is 0.19607843, which six significant digits turn into 0.196078.
#define GREY "rgba(0.196078,0.196078,0.196078,1)"
// The same grey at half alpha, expected for the input field's prompt.
#define HALF_GREY "rgba(0.196078,0.196078,0.196078,0.5)"
// 245/255 is 0.96078431, printed as 0.960784; expected for the background of the drop-down's item.
#define ITEM_WHITE "rgba(0.960784,0.960784,0.960784,1)"
// Holds the component names without the brackets, so that a line can add more after them, as in
// "[" UI_IMAGE " Button]". It fits only objects whose Image directly follows the CanvasRenderer;
// the Mask and ScrollRect objects spell out their own order.
#define UI_IMAGE "RectTransform CanvasRenderer Image"

// Builds the controls one after another and compares them line by line, so a missing child, a
// changed order or a wrong number each shows up as a difference in text.
TEST_F(DefaultControlsTest, EachControlIsBuiltToItsTable)
{
    struct Case
    {
        // Printed with a failure, since the loop's line number is the same for all controls.
        const char* control;
        // The factory methods share one signature and take the resources by value, which lets a
        // single loop call them all.
        GameObject_o* (*create)(DefaultControls_Resources_v);
        std::vector<std::string> outline;
    };
    // With anchors apart, size is the difference from the anchored area, not the full size.
    // Slider/Background has anchors (0,0.25)-(1,0.75) and size (0,0), so in a slider of 160 by 20
    // it is 160 by 10. The fill area, with size (-20,0) and position (-5,0), is 140 wide and runs
    // from 5 to 145. With anchors together, as for the button, size is the size itself.
    const Case cases[] = {
        {"panel", &DefaultControls_o::CreatePanel,
         {"Panel [" UI_IMAGE "] (0,0)-(1,1) pivot(0.5,0.5) at(0,0) size(0,0) image background sliced " PANEL}},
        {"button", &DefaultControls_o::CreateButton,
         {"Button [" UI_IMAGE " Button] (0.5,0.5)-(0.5,0.5) pivot(0.5,0.5) at(0,0) size(160,30) image standard sliced " WHITE,
          "Button/Text [RectTransform CanvasRenderer Text] (0,0)-(1,1) pivot(0.5,0.5) at(0,0) size(0,0) text \"Button\" " GREY}},
        {"text", &DefaultControls_o::CreateText,
         {"Text [RectTransform CanvasRenderer Text] (0.5,0.5)-(0.5,0.5) pivot(0.5,0.5) at(0,0) size(160,30) text \"New Text\" " GREY}},
        {"image", &DefaultControls_o::CreateImage,
         {"Image [" UI_IMAGE "] (0.5,0.5)-(0.5,0.5) pivot(0.5,0.5) at(0,0) size(100,100) image - simple " WHITE}},
        {"raw image", &DefaultControls_o::CreateRawImage,
         {"RawImage [RectTransform CanvasRenderer RawImage] (0.5,0.5)-(0.5,0.5) pivot(0.5,0.5) at(0,0) size(100,100)"}},
        {"slider", &DefaultControls_o::CreateSlider,
         {"Slider [RectTransform Slider] (0.5,0.5)-(0.5,0.5) pivot(0.5,0.5) at(0,0) size(160,20)",
          "Slider/Background [" UI_IMAGE "] (0,0.25)-(1,0.75) pivot(0.5,0.5) at(0,0) size(0,0) image background sliced " WHITE,
          "Slider/Fill Area [RectTransform] (0,0.25)-(1,0.75) pivot(0.5,0.5) at(-5,0) size(-20,0)",
          // The slider drives the fill's and the handle's anchors (value 0).
          "Slider/Fill Area/Fill [" UI_IMAGE "] (0,0)-(0,1) pivot(0.5,0.5) at(0,0) size(10,0) image standard sliced " WHITE,
          "Slider/Handle Slide Area [RectTransform] (0,0)-(1,1) pivot(0.5,0.5) at(0,0) size(-20,0)",
          "Slider/Handle Slide Area/Handle [" UI_IMAGE "] (0,0)-(0,1) pivot(0.5,0.5) at(0,0) size(20,0) image knob simple " WHITE}},
        {"scrollbar", &DefaultControls_o::CreateScrollbar,
         {"Scrollbar [" UI_IMAGE " Scrollbar] (0.5,0.5)-(0.5,0.5) pivot(0.5,0.5) at(0,0) size(160,20) image background sliced " WHITE,
          "Scrollbar/Sliding Area [RectTransform] (0,0)-(1,1) pivot(0.5,0.5) at(0,0) size(-20,-20)",
          // The scroll bar drives the handle's anchors (value 0, size 0.2).
          "Scrollbar/Sliding Area/Handle [" UI_IMAGE "] (0,0)-(0.2,1) pivot(0.5,0.5) at(0,0) size(20,20) image standard sliced " WHITE}},
        {"toggle", &DefaultControls_o::CreateToggle,
         {"Toggle [RectTransform Toggle] (0.5,0.5)-(0.5,0.5) pivot(0.5,0.5) at(0,0) size(160,20)",
          "Toggle/Background [" UI_IMAGE "] (0,1)-(0,1) pivot(0.5,0.5) at(10,-10) size(20,20) image standard sliced " WHITE,
          "Toggle/Background/Checkmark [" UI_IMAGE "] (0.5,0.5)-(0.5,0.5) pivot(0.5,0.5) at(0,0) size(20,20) image checkmark simple " WHITE,
          // Offsets (23, 1) and (-5, -2): size (-28, -3), centre (9, -0.5).
          "Toggle/Label [RectTransform CanvasRenderer Text] (0,0)-(1,1) pivot(0.5,0.5) at(9,-0.5) size(-28,-3) text \"Toggle\" " GREY}},
        {"input field", &DefaultControls_o::CreateInputField,
         {"InputField [" UI_IMAGE " InputField] (0.5,0.5)-(0.5,0.5) pivot(0.5,0.5) at(0,0) size(160,30) image inputField sliced " WHITE,
          // Offsets (10, 6) and (-10, -7): size (-20, -13), centre (0, -0.5).
          "InputField/Placeholder [RectTransform CanvasRenderer Text] (0,0)-(1,1) pivot(0.5,0.5) at(0,-0.5) size(-20,-13) text \"Enter text...\" " HALF_GREY " italic",
          "InputField/Text [RectTransform CanvasRenderer Text] (0,0)-(1,1) pivot(0.5,0.5) at(0,-0.5) size(-20,-13) text \"\" " GREY}},
        {"drop-down", &DefaultControls_o::CreateDropdown,
         {"Dropdown [" UI_IMAGE " Dropdown] (0.5,0.5)-(0.5,0.5) pivot(0.5,0.5) at(0,0) size(160,30) image standard sliced " WHITE,
          // Offsets (10, 6) and (-25, -7): size (-35, -13), centre (-7.5, -0.5).
          "Dropdown/Label [RectTransform CanvasRenderer Text] (0,0)-(1,1) pivot(0.5,0.5) at(-7.5,-0.5) size(-35,-13) text \"Option A\" " GREY,
          "Dropdown/Arrow [" UI_IMAGE "] (1,0.5)-(1,0.5) pivot(0.5,0.5) at(-15,0) size(20,20) image dropdown simple " WHITE,
          "Dropdown/Template (inactive) [" UI_IMAGE " ScrollRect] (0,0)-(1,0) pivot(0.5,1) at(0,2) size(0,150) image standard sliced " WHITE,
          "Dropdown/Template/Viewport [RectTransform Mask CanvasRenderer Image] (0,0)-(1,1) pivot(0,1) at(0,0) size(-18,0) image mask sliced " WHITE,
          "Dropdown/Template/Viewport/Content [RectTransform] (0,1)-(1,1) pivot(0.5,1) at(0,0) size(0,28)",
          "Dropdown/Template/Viewport/Content/Item [RectTransform Toggle] (0,0.5)-(1,0.5) pivot(0.5,0.5) at(0,0) size(0,20)",
          "Dropdown/Template/Viewport/Content/Item/Item Background [" UI_IMAGE "] (0,0)-(1,1) pivot(0.5,0.5) at(0,0) size(0,0) image - simple " ITEM_WHITE,
          "Dropdown/Template/Viewport/Content/Item/Item Checkmark [" UI_IMAGE "] (0,0.5)-(0,0.5) pivot(0.5,0.5) at(10,0) size(20,20) image checkmark simple " WHITE,
          // Offsets (20, 1) and (-10, -2): size (-30, -3), centre (5, -0.5).
          "Dropdown/Template/Viewport/Content/Item/Item Label [RectTransform CanvasRenderer Text] (0,0)-(1,1) pivot(0.5,0.5) at(5,-0.5) size(-30,-3) text \"Option A\" " GREY,
          // Bottom to top with its rect turned: (20, 160), then the
          // column's (20, 0) at the right edge.
          "Dropdown/Template/Scrollbar [" UI_IMAGE " Scrollbar] (1,0)-(1,1) pivot(1,1) at(0,0) size(20,0) image background sliced " WHITE,
          "Dropdown/Template/Scrollbar/Sliding Area [RectTransform] (0,0)-(1,1) pivot(0.5,0.5) at(0,0) size(-20,-20)",
          "Dropdown/Template/Scrollbar/Sliding Area/Handle [" UI_IMAGE "] (0,0)-(1,0.2) pivot(0.5,0.5) at(0,0) size(20,20) image standard sliced " WHITE}},
        {"scroll view", &DefaultControls_o::CreateScrollView,
         {"Scroll View [RectTransform ScrollRect CanvasRenderer Image] (0.5,0.5)-(0.5,0.5) pivot(0.5,0.5) at(0,0) size(200,200) image background sliced " PANEL,
          "Scroll View/Viewport [RectTransform Mask CanvasRenderer Image] (0,0)-(1,1) pivot(0,1) at(0,0) size(0,0) image mask sliced " WHITE,
          "Scroll View/Viewport/Content [RectTransform] (0,1)-(1,1) pivot(0,1) at(0,0) size(0,300)",
          "Scroll View/Scrollbar Horizontal [" UI_IMAGE " Scrollbar] (0,0)-(1,0) pivot(0,0) at(0,0) size(0,20) image background sliced " WHITE,
          "Scroll View/Scrollbar Horizontal/Sliding Area [RectTransform] (0,0)-(1,1) pivot(0.5,0.5) at(0,0) size(-20,-20)",
          "Scroll View/Scrollbar Horizontal/Sliding Area/Handle [" UI_IMAGE "] (0,0)-(0.2,1) pivot(0.5,0.5) at(0,0) size(20,20) image standard sliced " WHITE,
          "Scroll View/Scrollbar Vertical [" UI_IMAGE " Scrollbar] (1,0)-(1,1) pivot(1,1) at(0,0) size(20,0) image background sliced " WHITE,
          "Scroll View/Scrollbar Vertical/Sliding Area [RectTransform] (0,0)-(1,1) pivot(0.5,0.5) at(0,0) size(-20,-20)",
          "Scroll View/Scrollbar Vertical/Sliding Area/Handle [" UI_IMAGE "] (0,0)-(1,0.2) pivot(0.5,0.5) at(0,0) size(20,20) image standard sliced " WHITE}},
    };
    // One set of sprites serves all the cases; the controls refer to them and the outlines compare
    // names.
    const DefaultControls_Resources_v sprites = Sprites();
    for (const Case& c : cases)
    {
        const std::vector<std::string> outline = Outline(c.create(sprites));
        // The counts must agree before the lines are compared, because the loop indexes the
        // expected list by the built one's length. A wrong count ends the test, while a wrong line
        // lets the remaining lines and controls be checked.
        ASSERT_EQ(c.outline.size(), outline.size()) << c.control;
        for (size_t i = 0; i < outline.size(); ++i)
            EXPECT_EQ(c.outline[i], outline[i]) << c.control;
    }
}

// The resources are optional: a control has to be built in full when no sprite is given, and must
// not put another sprite in the empty place.
TEST_F(DefaultControlsTest, NullSpritesBuildEveryControlWithoutSprites)
{
    // The same eleven factory methods as in the table above; a new control has to be added to both
    // lists.
    GameObject_o* (*const creates[])(DefaultControls_Resources_v) = {
        &DefaultControls_o::CreatePanel,     &DefaultControls_o::CreateButton,     &DefaultControls_o::CreateText,
        &DefaultControls_o::CreateImage,     &DefaultControls_o::CreateRawImage,   &DefaultControls_o::CreateSlider,
        &DefaultControls_o::CreateScrollbar, &DefaultControls_o::CreateToggle,     &DefaultControls_o::CreateInputField,
        &DefaultControls_o::CreateDropdown,  &DefaultControls_o::CreateScrollView,
    };
    for (auto create : creates)
    {
        // The empty braces set every sprite field to null.
        GameObject_o* root = create(DefaultControls_Resources_v{});
        // Ends the test on a null root, which the next lines would otherwise use.
        ASSERT_FALSE(Object_o::op_Equality(root, nullptr));
        // The true includes inactive objects. Without it the images below the drop-down's inactive
        // Template would be left out. For the text and the raw image the array is empty and the
        // loop checks nothing.
        vo::Array<Image_o*>* images = Component_GetComponentsInChildrenOf<Image_o>(root->get_transform(), true);
        for (uintptr_t i = 0; i < images->maxLength; ++i)
            EXPECT_TRUE(Object_o::op_Equality(images->Data()[i]->sprite(), nullptr));
        // Outline is not used here, so the root is put under the holder by hand to be destroyed
        // with it.
        root->get_transform()->SetParent(m_Holder->get_transform(), false);
    }
}

// Covers the references and settings that the outlines do not show: a control can have all the
// right objects and still point to the wrong ones.
TEST_F(DefaultControlsTest, TheWiringOfTheControls)
{
    const DefaultControls_Resources_v sprites = Sprites();
    GameObject_o* dropdownGo = DefaultControls_o::CreateDropdown(sprites);
    Outline(dropdownGo);
    auto* dropdown = Component_GetComponentOf<Dropdown_o>(dropdownGo->get_transform());
    // References are compared by object name, which is enough because the names asked for differ
    // within one control.
    EXPECT_EQ("Template", DefaultsName(dropdown->get_template()));
    EXPECT_EQ("Label", DefaultsName(dropdown->captionText()));
    EXPECT_EQ("Item Label", DefaultsName(dropdown->itemText()));
    // The target graphic is the drop-down's own image. Dropdown's Awake does not pick it up from
    // the object, so the factory has to assign it.
    EXPECT_EQ(dropdownGo, dropdown->targetGraphic()->get_gameObject());
    // The three options are Option A, B and C; the caption in the outline shows the first.
    EXPECT_EQ(3, dropdown->options()->Count());
    // The ScrollRect sits on the Template object itself, not on a child.
    auto* scroll = Component_GetComponentOf<ScrollRect_o>(dropdown->get_template());
    EXPECT_EQ("Content", DefaultsName(scroll->content()));
    EXPECT_EQ("Viewport", DefaultsName(scroll->viewport()));
    EXPECT_EQ("Scrollbar", DefaultsName(scroll->verticalScrollbar()));
    // The list scrolls vertically only, so the template has just the one scroll bar.
    EXPECT_FALSE(scroll->horizontal());
    EXPECT_EQ(ScrollRect_MovementType::Clamped, scroll->movementType());
    EXPECT_FLOAT_EQ(-3.0f, scroll->verticalScrollbarSpacing());

    GameObject_o* fieldGo = DefaultControls_o::CreateInputField(sprites);
    Outline(fieldGo);
    auto* field = Component_GetComponentOf<InputField_o>(fieldGo->get_transform());
    EXPECT_EQ("Text", DefaultsName(field->textComponent()));
    EXPECT_EQ("Placeholder", DefaultsName(field->placeholder()));
    // Rich text is off so that tags typed by the user stay ordinary characters.
    EXPECT_FALSE(field->textComponent()->supportRichText());
    // Unlike the factory's table, the prompt has the default font: a text
    // without one never shows.
    EXPECT_FALSE(Object_o::op_Equality(vo::As<Text_o>(field->placeholder())->font(), nullptr));

    GameObject_o* viewGo = DefaultControls_o::CreateScrollView(sprites);
    Outline(viewGo);
    auto* view = Component_GetComponentOf<ScrollRect_o>(viewGo->get_transform());
    // The two bars are built alike, so their names are what reveals a swap of the two references.
    EXPECT_EQ("Scrollbar Horizontal", DefaultsName(view->horizontalScrollbar()));
    EXPECT_EQ("Scrollbar Vertical", DefaultsName(view->verticalScrollbar()));
    EXPECT_EQ(ScrollRect_ScrollbarVisibility::AutoHideAndExpandViewport, view->horizontalScrollbarVisibility());
    EXPECT_EQ(ScrollRect_ScrollbarVisibility::AutoHideAndExpandViewport, view->verticalScrollbarVisibility());
}

// Covers both branches of the helper: a null parent leaves the object as it was, and a real one
// passes its layer to the whole subtree.
TEST_F(DefaultControlsTest, SetParentAndAlignMovesTheSubtreeToTheParentsLayer)
{
    GameObject_o* toggle = DefaultControls_o::CreateToggle(DefaultControls_Resources_v{});
    DefaultControls_o::SetParentAndAlign(toggle, nullptr);
    EXPECT_TRUE(toggle->get_transform()->parent() == nullptr);
    // The new control is still on layer 0 after the call with a null parent, which makes the later
    // 5 a real change.
    EXPECT_EQ(0, toggle->get_layer());
    // The layer is set before the call, since the helper takes over the layer the parent has at
    // that moment.
    m_Holder->set_layer(5);
    DefaultControls_o::SetParentAndAlign(toggle, m_Holder);
    EXPECT_EQ(m_Holder->get_transform(), toggle->get_transform()->parent());
    vo::Array<Transform_o*>* all = Component_GetComponentsInChildrenOf<Transform_o>(toggle->get_transform(), true);
    // The four are Toggle, Background, Checkmark and Label: the search counts the object it starts
    // from. Checkmark is two levels down, so a helper that moved direct children alone would fail
    // below.
    EXPECT_EQ(4u, all->maxLength);
    for (uintptr_t i = 0; i < all->maxLength; ++i)
        EXPECT_EQ(5, all->Data()[i]->gameObject()->get_layer()) << DefaultsName(all->Data()[i]);
}

// Takes the factory's drop-down through a real opening, which needs the template, item and text
// references to work together.
TEST_F(DefaultControlsTest, TheBuiltDropdownOpensWithItsThreeOptions)
{
    GameObject_o* go = DefaultControls_o::CreateDropdown(Sprites());
    go->get_transform()->SetParent(m_Holder->get_transform(), false);
    Draw();
    auto* dropdown = Component_GetComponentOf<Dropdown_o>(go->get_transform());
    dropdown->Show();
    // Show reports a failure by leaving no list, so the test stops here before it reads the items.
    ASSERT_FALSE(Object_o::op_Equality(dropdown->shownList(), nullptr));
    DropdownItemList* items = dropdown->shownItems();
    // The item template itself is not counted. The count is asserted because the lines below index
    // up to 2.
    ASSERT_EQ(3, items->Count());
    // An item's name holds its index from zero and then its option's text, so the third option is
    // "Item 2".
    EXPECT_EQ("Item 2: Option C", DefaultsName(items->At(2)->get_gameObject()));
    EXPECT_EQ("Option B", managedtesting::Utf8(items->At(1)->text()->get_text()));
    // The item template (20 high) centred in a content 28 high: 3 x 20 + 8.
    auto* content = vo::As<RectTransform_o>(items->At(0)->transform()->parent());
    EXPECT_FLOAT_EQ(68.0f, content->get_sizeDelta().y);
}
} // namespace controlstest
