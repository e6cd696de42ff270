// The drop-down: its value and caption, the template's preparation, the
// pop-up list (items, navigation, sizes, flips, fades, the blocker, the
// delayed destruction), and a scripted session through the engine's input.
#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Controls/ControlsTestFixture.h"
#include "Managed/UI/Controls/Dropdown.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Core/GraphicRaycaster.h"
#include "Managed/UI/Core/Image.h"
#include "Managed/UI/Core/Text.h"
#include "Managed/UI/UIModule/CanvasGroup.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoReflection.h"
#include "Platform/ScriptingRuntime/VoText.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace controlstest
{
// Logs "<tag> <index>" for each value the drop-down reports.
VO_MANAGED_CLASS(DropdownListener, vo::Object_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, m_Tag),
    METHOD(Public, void, Chose, (int32_t value)));

// Checks the drop-down from the value setter up to whole sessions of taps and keys. Each test
// builds its controls with MakeDropdown, fills in options and reads the live list through the
// shown accessors, while a DropdownListener writes the reported values to the shared Heard log
// that tests clear before the step they measure. Fades and the delayed destruction need frames to
// pass, so tests call Draw or Settle before they look at the result. A list that was closed must
// have settled before the same drop-down can open again.
void DropdownListener_o::Chose(int32_t value)
{
    Heard().push_back(managedtesting::Utf8(m_Tag) + " " + std::to_string(value));
}
} // namespace controlstest

VO_DEFINE_TYPE(controlstest::DropdownListener_o);

namespace controlstest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

// The engine's equality also counts a destroyed object as null, which a plain pointer comparison
// would miss. Tests compare with nullptr directly where the drop-down must have cleared its own
// field.
bool Gone(Object_o* o)
{
    return Object_o::op_Equality(o, nullptr);
}

// The members at the end hold the parts of the drop-down built last: a second MakeDropdown call
// overwrites them, and the tests with two drop-downs rely on that.
class DropdownTest : public ControlsInputTest
{
public:
    using Log = std::vector<std::string>;

    static RectTransform_o* RectOf(GameObject_o* go)
    {
        return Component_GetComponentOf<RectTransform_o>(go->get_transform());
    }
    // Writes all five layout values, so nothing of the placement given at creation remains. Where
    // the anchors differ on an axis, size is the difference from the stretched extent and not the
    // extent itself.
    static void Lay(GameObject_o* go, Vector2_v anchorMin, Vector2_v anchorMax, Vector2_v pivot, Vector2_v position,
                    Vector2_v size)
    {
        RectTransform_o* r = RectOf(go);
        r->set_anchorMin(anchorMin);
        r->set_anchorMax(anchorMax);
        r->set_pivot(pivot);
        r->set_anchoredPosition(position);
        r->set_sizeDelta(size);
    }

    // A 160 x 30 drop-down with its lower-left corner at (x, y), a caption
    // text and image, and a template hanging below it (anchors (0, 0) -
    // (1, 0), pivot (0.5, 1), 2 above the bottom edge, templateHeight high)
    // holding a content 28 high at its top and an item 20 high centred in the
    // content, with a label and an image.
    Dropdown_o* MakeDropdown(float x, float y, float templateHeight = 150.0f)
    {
        // The drop-down starts without options, and its template is not prepared until the first
        // Show.
        Dropdown_o* dropdown = MakeControl<Dropdown_o>("Dropdown", x, y, 160.0f, 30.0f);
        GameObject_o* go = dropdown->get_gameObject();
        m_Caption = Add<Text_o>(MakeRect("Label", go, 10.0f, 0.0f, 140.0f, 30.0f));
        m_CaptionImage = Add<Image_o>(MakeRect("Caption Image", go, 130.0f, 5.0f, 20.0f, 20.0f));
        m_Template = MakeRect("Template", go, 0.0f, 0.0f, 0.0f, 0.0f);
        Lay(m_Template, {0, 0}, {1, 0}, {0.5f, 1}, {0, 2}, {0, templateHeight});
        Add<ControlQuad_o>(m_Template);
        m_Content = MakeRect("Content", m_Template, 0.0f, 0.0f, 0.0f, 0.0f);
        Lay(m_Content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 28});
        m_Item = MakeControl<Toggle_o>("Item", 0.0f, 0.0f, 0.0f, 0.0f, m_Content);
        // Centring leaves (28 - 20) / 2 = 4 above and below the item, the margins that the size
        // checks count on.
        Lay(m_Item->get_gameObject(), {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 20});
        m_ItemText = Add<Text_o>(MakeRect("Item Label", m_Item->get_gameObject(), 20.0f, 0.0f, 100.0f, 20.0f));
        m_ItemImage = Add<Image_o>(MakeRect("Item Image", m_Item->get_gameObject(), 0.0f, 0.0f, 20.0f, 20.0f));
        dropdown->set_template(RectOf(m_Template));
        dropdown->set_captionText(m_Caption);
        dropdown->set_captionImage(m_CaptionImage);
        dropdown->set_itemText(m_ItemText);
        dropdown->set_itemImage(m_ItemImage);
        return dropdown;
    }
    // Goes through the overload that takes strings, so the options have no image.
    static void AddTexts(Dropdown_o* dropdown, std::initializer_list<const char*> texts)
    {
        auto* list = vo::List<vo::Vo2ZozString*>::New();
        for (const char* text : texts)
            list->Add(vo::StringNew(text));
        dropdown->AddOptions(list);
    }
    // The tag starts each log entry, so choosing index 2 under the tag "value" is logged as "value
    // 2".
    void Listen(Dropdown_o* dropdown, const char* tag)
    {
        auto* listener = Keep(vo::New<DropdownListener_o>());
        listener->m_Tag = vo::StringNew(tag);
        vo::ClassInfo* klass = vo::GenericClassGet(DorodAction1_o::vo_Class(), vo::corlib::Int32());
        auto* action = static_cast<DorodAction1_o*>(
            vo::DelegateCreate(klass, listener, vo::ClassGetMethod(DropdownListener_o::vo_Class(), "Chose", 1)));
        dropdown->onValueChanged()->AddListener(action);
    }
    void AddToggle(GameObject_o* go) { Add<Toggle_o>(go); }
    static std::string Caption(Text_o* text) { return managedtesting::Utf8(text->get_text()); }
    static std::string NameOf(Object_o* o) { return managedtesting::Utf8(o->get_name()); }
    Sprite_o* MakeSprite()
    {
        Texture2D_o* texture = vo::New<Texture2D_o>(4, 4);
        return Sprite_o::Create(texture, DorodEngine::MakeRect(0.0f, 0.0f, 4.0f, 4.0f), Vector2_v{0.5f, 0.5f});
    }
    // Frames until the real-time delay of a closed list has run out.
    void Settle() { for (int i = 0; i < 8; ++i) Draw(); }
    // One finger with id 0. The world position serves directly as the touch position, and the
    // frame drawn here lets the event system see the phase.
    void TouchAt(Vector3_v world, int32_t phase)
    {
        SetTouches({{0, world.x, world.y, phase}});
        Draw();
    }
    // Press and release fall in separate frames, and a last frame without touches ends the tap
    // before the next one begins.
    void Tap(Vector3_v world)
    {
        TouchAt(world, kTouchBegan);
        TouchAt(world, kTouchEnded);
        ClearTouches();
        Draw();
    }
    PointerEventData_o* Pointer()
    {
        return vo::New<PointerEventData_o>(EventSystem_o::get_current());
    }
    AxisEventData_o* Move(MoveDirection direction)
    {
        auto* move = vo::New<AxisEventData_o>(EventSystem_o::get_current());
        move->set_moveDir(direction);
        return move;
    }
    // Takes the middle of the rect and not the transform's position, which lies at the pivot and
    // may be on an edge.
    static Vector3_v CentreOf(Component_o* c)
    {
        RectTransform_o* r = vo::As<RectTransform_o>(c->transform());
        Rect_v box = r->get_rect();
        return r->TransformPoint(Vector3_v{box.get_center().x, box.get_center().y, 0.0f});
    }

    Text_o* m_Caption = nullptr;
    Image_o* m_CaptionImage = nullptr;
    GameObject_o* m_Template = nullptr;
    GameObject_o* m_Content = nullptr;
    Toggle_o* m_Item = nullptr;
    Text_o* m_ItemText = nullptr;
    Image_o* m_ItemImage = nullptr;
};

TEST_F(DropdownTest, TheValueComparesBeforeClampingAndRaisesOnlyOnAChange)
{
    ASSERT_TRUE(Application_o::isPlaying());
    Dropdown_o* dropdown = MakeDropdown(100.0f, 300.0f);
    AddTexts(dropdown, {"A", "B", "C"});
    Listen(dropdown, "value");
    // What is set, then the value, the caption and the log expected after it.
    struct Step
    {
        int32_t set;
        int32_t value;
        const char* caption;
        Log heard;
    };
    // The steps run in order, each from the value the last one left: 0 to 2 raises, 2 to 2 is
    // silent, 7 ends at 2 again yet raises, and -1 ends at 0.
    const Step steps[] = {
        {2, 2, "C", {"value 2"}},
        {2, 2, "C", {}},
        {7, 2, "C", {"value 2"}}, // 7 differs from 2 before the clamp
        {-1, 0, "A", {"value 0"}},
    };
    // Adding options refreshes the caption by itself, before any value is set.
    EXPECT_EQ("A", Caption(m_Caption));
    for (const Step& step : steps)
    {
        Heard().clear();
        dropdown->set_value(step.set);
        EXPECT_EQ(step.value, dropdown->value()) << "set " << step.set;
        EXPECT_EQ(step.caption, Caption(m_Caption)) << "set " << step.set;
        EXPECT_EQ(step.heard, Heard()) << "set " << step.set;
    }

    // Without options nothing changes.
    dropdown->ClearOptions();
    Heard().clear();
    // The value is 0 from the last step. Setting 1 would be a change, but with no options the
    // setter leaves the value alone and raises nothing.
    dropdown->set_value(1);
    EXPECT_EQ(0, dropdown->value());
    EXPECT_TRUE(Heard().empty());
}

// The object gets no RectTransform from the test; it must come with the component.
TEST_F(DropdownTest, ADropdownBringsItsRectTransform)
{
    GameObject_o* bare = MakeObject("Bare", m_Canvas);
    Add<Dropdown_o>(bare);
    EXPECT_FALSE(Gone(RectOf(bare)));
}

TEST_F(DropdownTest, TheCaptionShowsTheOptionsTextAndImage)
{
    Dropdown_o* dropdown = MakeDropdown(100.0f, 300.0f);
    Sprite_o* sprite = MakeSprite();
    auto* options = DropdownOptionList::New();
    // Option 0 has only an image and option 1 only a text, so moving from one to the other checks
    // that each half of the caption is emptied when its part is missing.
    options->Add(vo::New<Dropdown_OptionData_o>(sprite));
    options->Add(vo::New<Dropdown_OptionData_o>(vo::StringNew("Text only")));
    dropdown->AddOptions(options);
    // A missing text shows as an empty caption and does not leave an old one standing.
    EXPECT_EQ("", Caption(m_Caption));
    EXPECT_TRUE(Object_o::op_Equality(sprite, m_CaptionImage->sprite()));
    EXPECT_TRUE(m_CaptionImage->get_enabled());
    dropdown->set_value(1);
    EXPECT_EQ("Text only", Caption(m_Caption));
    // Without a sprite the caption image is switched off.
    EXPECT_FALSE(m_CaptionImage->get_enabled());
}

TEST_F(DropdownTest, ClearingTheOptionsKeepsTheValueAndTheCaptionClampsIt)
{
    Dropdown_o* dropdown = MakeDropdown(100.0f, 300.0f);
    AddTexts(dropdown, {"A", "B", "C"});
    dropdown->set_value(2);
    dropdown->ClearOptions();
    // The value outlives its options, while the caption has nothing to show.
    EXPECT_EQ(2, dropdown->value());
    EXPECT_EQ("", Caption(m_Caption));
    EXPECT_FALSE(m_CaptionImage->get_enabled());
    AddTexts(dropdown, {"X", "Y"});
    // With two options the value 2 is past the end. The caption takes the nearest index, 1, and
    // shows "Y", but the stored value stays 2.
    EXPECT_EQ(2, dropdown->value());
    EXPECT_EQ("Y", Caption(m_Caption));
}

TEST_F(DropdownTest, AMalformedTemplateIsRefusedWithAnErrorEachTime)
{
    // A plain function pointer, so the spoiling functions capture nothing and are handed the
    // fixture and the drop-down.
    struct Case
    {
        const char* name;
        void (*spoil)(DropdownTest& test, Dropdown_o* dropdown);
        const char* error;
    };
    const Case cases[] = {
        {"no template", [](DropdownTest&, Dropdown_o* d) { d->set_template(nullptr); }, "no template"},
        {"template destroyed once prepared",
         [](DropdownTest& t, Dropdown_o* d) {
             // Opens once so that the template counts as prepared, then removes the list and the
             // blocker and clears both fields. Otherwise the next Show would stop at the open list
             // and never look at the destroyed template.
             d->Show();
             Object_o::DestroyImmediate(d->shownList());
             d->m_Dropdown = nullptr;
             Object_o::DestroyImmediate(d->shownBlocker());
             d->m_Blocker = nullptr;
             Object_o::DestroyImmediate(t.m_Template);
         },
         "no template"},
        {"toggle on the template",
         [](DropdownTest& t, Dropdown_o* d) {
             // The item's text and image go with the item, so both references are cleared and only
             // the misplaced Toggle is left to complain about.
             Object_o::DestroyImmediate(t.m_Item->get_gameObject());
             t.m_Item = nullptr;
             d->set_itemText(nullptr);
             d->set_itemImage(nullptr);
             t.AddToggle(t.m_Template);
         },
         "needs a child object with a Toggle"},
        {"item text outside the item", [](DropdownTest& t, Dropdown_o* d) { d->set_itemText(t.m_Caption); },
         "item text"},
        {"item image outside the item", [](DropdownTest& t, Dropdown_o* d) { d->set_itemImage(t.m_CaptionImage); },
         "item image"},
    };
    for (const Case& c : cases)
    {
        // A fresh drop-down for each case, destroyed at the end of the loop, so no case sees what
        // another one spoiled.
        Dropdown_o* dropdown = MakeDropdown(100.0f, 300.0f);
        AddTexts(dropdown, {"A"});
        c.spoil(*this, dropdown);
        ForgetWarnings();
        LogCapture capture;
        // Two calls must give two errors: a refused template is not remembered as prepared, so the
        // second Show examines it again.
        dropdown->Show();
        dropdown->Show();
        const auto errors = ControlsErrors(capture);
        ASSERT_EQ(2u, errors.size()) << c.name;
        EXPECT_NE(std::string::npos, errors[0].find(c.error)) << c.name << ": " << errors[0];
        EXPECT_TRUE(dropdown->shownList() == nullptr) << c.name;
        EXPECT_FALSE(dropdown->templatePrepared()) << c.name;
        // In the first two cases there is no template left to look at. In the others a refused
        // template must still end up inactive.
        if (!Gone(dropdown->get_template()))
        {
            EXPECT_FALSE(m_Template->get_activeSelf()) << c.name;
        }
        Object_o::DestroyImmediate(dropdown->get_gameObject());
    }
}

TEST_F(DropdownTest, APreparedTemplateSortsAboveTheUIAndAReplacedOneIsPreparedAgain)
{
    Dropdown_o* dropdown = MakeDropdown(100.0f, 300.0f);
    AddTexts(dropdown, {"A"});
    // Preparation happens on the first opening, so the template's added components can only be
    // checked after it.
    dropdown->Show();
    ASSERT_TRUE(dropdown->templatePrepared());
    auto* canvas = Component_GetComponentOf<Canvas_o>(m_Template->get_transform());
    ASSERT_FALSE(Gone(canvas));
    EXPECT_TRUE(canvas->overrideSorting());
    EXPECT_EQ(30000, canvas->sortingOrder());
    EXPECT_FALSE(Gone(Component_GetComponentOf<GraphicRaycaster_o>(m_Template->get_transform())));
    EXPECT_FALSE(Gone(Component_GetComponentOf<CanvasGroup_o>(m_Template->get_transform())));
    auto* mark = Component_GetComponentOf<Dropdown_DropdownItem_o>(m_Item->transform());
    ASSERT_FALSE(Gone(mark));
    // The mark must point at the template's own parts. Copying an item then gives the copy a mark
    // of its own, which the list reads.
    EXPECT_EQ(m_ItemText, mark->text());
    EXPECT_EQ(m_ItemImage, mark->image());
    EXPECT_EQ(m_Item, mark->toggle());
    EXPECT_EQ(RectOf(m_Item->get_gameObject()), mark->rectTransform());
    EXPECT_FALSE(m_Template->get_activeSelf());
    dropdown->Hide();
    // The old list must be gone before the next Show, which refuses while one is alive.
    Settle();

    // A second template, replacing the first: prepared at the next opening.
    MakeDropdown(100.0f, 300.0f);
    dropdown->set_template(RectOf(m_Template));
    // The item's text and image have to move along with the template, as preparation refuses those
    // that lie outside its item.
    dropdown->set_itemText(m_ItemText);
    dropdown->set_itemImage(m_ItemImage);
    EXPECT_FALSE(dropdown->templatePrepared());
    dropdown->Show();
    ASSERT_FALSE(Gone(dropdown->shownList()));
    EXPECT_FALSE(Gone(Component_GetComponentOf<Dropdown_DropdownItem_o>(m_Item->transform())));
    // A built item proves that the list came from the second template.
    EXPECT_EQ("Item 0: A", NameOf(dropdown->shownItems()->At(0)->get_gameObject()));
}

TEST_F(DropdownTest, ShowBuildsOneItemPerOptionWithTheChosenOneOnAndSelected)
{
    Dropdown_o* dropdown = MakeDropdown(100.0f, 300.0f);
    auto* options = DropdownOptionList::New();
    options->Add(vo::New<Dropdown_OptionData_o>(vo::StringNew("A")));
    options->Add(vo::New<Dropdown_OptionData_o>(vo::StringNew("B")));
    // An option without text, whose item is therefore named by its number alone.
    options->Add(vo::New<Dropdown_OptionData_o>());
    dropdown->AddOptions(options);
    dropdown->set_value(1);
    dropdown->Show();
    GameObject_o* list = dropdown->shownList();
    ASSERT_FALSE(Gone(list));
    EXPECT_EQ("Dropdown List", NameOf(list));
    // The list hangs beside the template, not inside it.
    EXPECT_EQ(m_Template->get_transform()->parent(), list->get_transform()->parent());
    EXPECT_FALSE(m_Template->get_activeSelf());
    DropdownItemList* items = dropdown->shownItems();
    ASSERT_EQ(3, items->Count());
    const char* names[] = {"Item 0: A", "Item 1: B", "Item 2"};
    for (int32_t i = 0; i < 3; ++i)
    {
        Dropdown_DropdownItem_o* item = items->At(i);
        EXPECT_EQ(names[i], NameOf(item->get_gameObject()));
        EXPECT_EQ(i == 1, item->toggle()->isOn()) << i;
        // Each item sits below the content after the (inactive) item template.
        EXPECT_EQ(item->transform(), item->transform()->parent()->GetChild(i + 1)) << i;
    }
    // The chosen option is selected on opening, so the keys start from it.
    EXPECT_EQ(items->At(1)->get_gameObject(), EventSystem_o::get_current()->get_currentSelectedGameObject());
    // Up and down walk the items in option order.
    for (int32_t i = 0; i < 3; ++i)
    {
        Navigation_v nav = items->At(i)->toggle()->navigation();
        EXPECT_EQ(Navigation_Mode::Explicit, nav.mode());
        // The ends of the chain stay open: nothing above item 0 and nothing below item 2.
        EXPECT_TRUE(nav.selectOnUp() == (i > 0 ? items->At(i - 1)->toggle() : nullptr)) << i;
        EXPECT_TRUE(nav.selectOnDown() == (i < 2 ? items->At(i + 1)->toggle() : nullptr)) << i;
        EXPECT_TRUE(nav.selectOnLeft() == nav.selectOnUp()) << i;
        EXPECT_TRUE(nav.selectOnRight() == nav.selectOnDown()) << i;
    }
    // The item template (20 high) is centred in a content 28 high: 4 above
    // and below it, so three items need 3 x 20 + 4 + 4 = 68, and they sit
    // at 54, 34 and 14 above the content's bottom.
    auto* content = vo::As<RectTransform_o>(items->At(0)->transform()->parent());
    EXPECT_FLOAT_EQ(68.0f, content->get_sizeDelta().y);
    const float ys[] = {54.0f, 34.0f, 14.0f};
    for (int32_t i = 0; i < 3; ++i)
    {
        RectTransform_o* r = items->At(i)->rectTransform();
        EXPECT_FLOAT_EQ(ys[i], r->get_anchoredPosition().y) << i;
        EXPECT_FLOAT_EQ(0.0f, r->get_anchorMin().y);
        EXPECT_FLOAT_EQ(0.0f, r->get_anchorMax().y);
        // Both vertical anchors are 0, so sizeDelta.y is the full height of the row.
        EXPECT_FLOAT_EQ(20.0f, r->get_sizeDelta().y);
    }
    // The template's 150 is cut down to the content's 68.
    EXPECT_FLOAT_EQ(68.0f, RectOf(list)->get_sizeDelta().y);

    // The blocker covers the canvas just below the list.
    GameObject_o* blocker = dropdown->shownBlocker();
    ASSERT_FALSE(Gone(blocker));
    EXPECT_EQ(m_Canvas->get_transform(), blocker->get_transform()->parent());
    auto* blockerCanvas = Component_GetComponentOf<Canvas_o>(blocker->get_transform());
    EXPECT_TRUE(blockerCanvas->overrideSorting());
    // One below the 30000 that the list's canvas takes over from the template.
    EXPECT_EQ(29999, blockerCanvas->sortingOrder());
    EXPECT_FLOAT_EQ(0.0f, Component_GetComponentOf<Image_o>(blocker->get_transform())->get_color().a);
    EXPECT_FALSE(Gone(Component_GetComponentOf<Button_o>(blocker->get_transform())));
    EXPECT_FALSE(Gone(Component_GetComponentOf<GraphicRaycaster_o>(blocker->get_transform())));
}

// Three items need 68, more than the 40 of this template. The difference of 40 - 68 = -28 is not
// positive, so the height stays.
TEST_F(DropdownTest, AListShorterThanItsContentKeepsItsHeight)
{
    Dropdown_o* dropdown = MakeDropdown(100.0f, 300.0f, 40.0f);
    AddTexts(dropdown, {"A", "B", "C"});
    dropdown->Show();
    ASSERT_FALSE(Gone(dropdown->shownList()));
    EXPECT_FLOAT_EQ(40.0f, RectOf(dropdown->shownList())->get_sizeDelta().y);
}

TEST_F(DropdownTest, AListThatWouldLeaveTheCanvasIsFlippedOnThatAxis)
{
    Draw();
    // Near the bottom: the list would hang below the screen and opens above.
    Dropdown_o* low = MakeDropdown(100.0f, 10.0f);
    AddTexts(low, {"A", "B", "C"});
    low->Show();
    RectTransform_o* list = RectOf(low->shownList());
    // Flipping mirrors the anchors (0 to 1), the pivot (1 to 0) and the offset (2 to -2). The list
    // then grows upwards from 2 below the drop-down's top edge, at 10 + 30 - 2 = 38.
    EXPECT_FLOAT_EQ(1.0f, list->get_anchorMin().y);
    EXPECT_FLOAT_EQ(0.0f, list->get_pivot().y);
    EXPECT_FLOAT_EQ(-2.0f, list->get_anchoredPosition().y);
    EXPECT_FLOAT_EQ(0.5f, list->get_pivot().x) << "x untouched";
    // Destroyed directly, so the second half need not wait for a fade.
    Object_o::DestroyImmediate(low->shownList());
    Object_o::DestroyImmediate(low->get_gameObject());

    // Near the right edge with a list wider than the drop-down: flipped
    // sideways, and not vertically.
    Dropdown_o* right = MakeDropdown(460.0f, 300.0f);
    // Left-aligned and 100 wider than the drop-down, the list runs from 460 to 460 + 160 + 100 =
    // 720, past the right edge. Flipped, its right edge lies at 620 and it extends left to 360.
    Lay(m_Template, {0, 0}, {1, 0}, {0, 1}, {0, 2}, {100, 150});
    AddTexts(right, {"A"});
    right->Show();
    list = RectOf(right->shownList());
    EXPECT_FLOAT_EQ(1.0f, list->get_pivot().x);
    // There is room below at this height, so the vertical pivot keeps its 1.
    EXPECT_FLOAT_EQ(1.0f, list->get_pivot().y);
}

// Follows one list from opening to destruction with the time scale at zero, so a fade or wait that
// used scaled time would never finish.
TEST_F(DropdownTest, ChoosingAnItemRaisesOnceFadesOutAndDestroysTheListInRealTime)
{
    Dropdown_o* dropdown = MakeDropdown(100.0f, 300.0f);
    AddTexts(dropdown, {"A", "B", "C"});
    Listen(dropdown, "value");
    dropdown->Show();
    GameObject_o* list = dropdown->shownList();
    auto* group = Component_GetComponentOf<CanvasGroup_o>(list->get_transform());
    EXPECT_FLOAT_EQ(0.0f, group->alpha()) << "the fade in starts from 0";
    SetTimeScale(0.0f); // the fades and the delay run in real time
    // Enough frames for the 0.15 s fade in to complete.
    Draw();
    Draw();
    Draw();
    Draw();
    Draw();
    Draw();
    EXPECT_FLOAT_EQ(1.0f, group->alpha());

    Heard().clear();
    // The click goes straight to the toggle, which leaves the event system's hit testing out of
    // this test.
    dropdown->shownItems()->At(2)->toggle()->OnPointerClick(Pointer());
    EXPECT_EQ((Log{"value 2"}), Heard());
    EXPECT_EQ(2, dropdown->value());
    // The blocker's field is cleared during the click itself, not after the fade.
    EXPECT_TRUE(dropdown->shownBlocker() == nullptr);
    EXPECT_EQ(dropdown->get_gameObject(), EventSystem_o::get_current()->get_currentSelectedGameObject());
    // Closing: a second Show does nothing while the list lives.
    dropdown->Show();
    // The same pointer shows that no second list replaced the one fading out.
    EXPECT_EQ(list, dropdown->shownList());
    Draw();
    // One frame into the fade out, the list is still there but already fainter.
    EXPECT_LT(group->alpha(), 1.0f);
    Settle();
    EXPECT_TRUE(Gone(list));
    // The list object is destroyed, and apart from that the drop-down's own field is cleared,
    // which is what allows the next opening.
    EXPECT_TRUE(dropdown->shownList() == nullptr);
    EXPECT_EQ(0, dropdown->shownItems()->Count());
    // Nothing was raised again while the list closed.
    EXPECT_EQ((Log{"value 2"}), Heard());
    // Put back so that what follows runs at normal speed.
    SetTimeScale(1.0f);

    // Open again: a new list.
    dropdown->Show();
    EXPECT_FALSE(Gone(dropdown->shownList()));
}

TEST_F(DropdownTest, ChoosingTheChosenItemHidesWithoutAnEvent)
{
    Dropdown_o* dropdown = MakeDropdown(100.0f, 300.0f);
    AddTexts(dropdown, {"A", "B"});
    Listen(dropdown, "value");
    dropdown->Show();
    Heard().clear();
    // The value is still 0, so item 0 is the one that is on. The click switches it off and
    // OnSelectItem switches it on again.
    Toggle_o* chosen = dropdown->shownItems()->At(0)->toggle();
    chosen->OnPointerClick(Pointer());
    EXPECT_TRUE(chosen->isOn());
    // The value was 0 and stays 0, so the listener hears nothing even though the list closes.
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(dropdown->shownBlocker() == nullptr);
    Settle();
    EXPECT_TRUE(dropdown->shownList() == nullptr);
}

TEST_F(DropdownTest, AnItemTemplateWithAnEarlierSiblingStillChoosesItsOwnOption)
{
    Dropdown_o* dropdown = MakeDropdown(100.0f, 300.0f);
    // The content's children are now the header, the item template and then the items, so item 1
    // has sibling index 3. An option worked out as sibling index minus one would give 2 instead of
    // 1.
    GameObject_o* header = MakeRect("Header", m_Content, 0.0f, 0.0f, 10.0f, 10.0f);
    header->get_transform()->SetAsFirstSibling();
    AddTexts(dropdown, {"A", "B", "C"});
    Listen(dropdown, "value");
    dropdown->Show();
    Heard().clear();
    dropdown->shownItems()->At(1)->toggle()->OnPointerClick(Pointer());
    EXPECT_EQ((Log{"value 1"}), Heard());
}

TEST_F(DropdownTest, CancelOnAnItemAndHoverSelection)
{
    Dropdown_o* dropdown = MakeDropdown(100.0f, 300.0f);
    AddTexts(dropdown, {"A", "B"});
    dropdown->Show();
    Dropdown_DropdownItem_o* item = dropdown->shownItems()->At(1);
    // Hovering moves only the selection; the list stays open and the value does not change.
    item->OnPointerEnter(Pointer());
    EXPECT_EQ(item->get_gameObject(), EventSystem_o::get_current()->get_currentSelectedGameObject());
    // Cancelling an item closes the list through its drop-down, and the handler is called here
    // without event data.
    item->OnCancel(nullptr);
    EXPECT_TRUE(dropdown->shownBlocker() == nullptr);
    EXPECT_EQ(dropdown->get_gameObject(), EventSystem_o::get_current()->get_currentSelectedGameObject());
    Settle();
    EXPECT_TRUE(dropdown->shownList() == nullptr);
}

TEST_F(DropdownTest, HidingWhileInactiveLeavesTheListAndShowKeepsRefusing)
{
    Dropdown_o* dropdown = MakeDropdown(100.0f, 300.0f);
    AddTexts(dropdown, {"A", "B"});
    dropdown->Show();
    GameObject_o* list = dropdown->shownList();
    // Disabling makes the drop-down count as inactive, so Hide starts no delayed destruction.
    dropdown->set_enabled(false);
    dropdown->Hide();
    Settle();
    // The wait is as long as the one that destroys a list elsewhere, yet this list is still alive.
    EXPECT_FALSE(Gone(list));
    dropdown->set_enabled(true);
    dropdown->Show();
    // Enabled again, the drop-down still holds the old list, so Show returns early and builds
    // nothing.
    EXPECT_EQ(list, dropdown->shownList());
}

// Works only through touches, so hit testing, sorting and the blocker take part as they would for
// a player.
TEST_F(DropdownTest, ATapOpensTapsAnOptionThenReopensAndTapsOutside)
{
    Dropdown_o* dropdown = MakeDropdown(100.0f, 300.0f);
    AddTexts(dropdown, {"Easy", "Normal", "Hard"});
    Listen(dropdown, "Difficulty");
    Draw();
    Heard().clear();
    Tap(CentreOf(dropdown));
    ASSERT_FALSE(Gone(dropdown->shownList()));
    Draw();
    // The tap must reach the item and not the blocker, which covers the same point one sorting
    // order lower.
    Tap(CentreOf(dropdown->shownItems()->At(2)));
    EXPECT_EQ("Hard", Caption(m_Caption));
    // Without this wait the next tap would find the old list still fading and open nothing.
    Settle();
    EXPECT_TRUE(dropdown->shownList() == nullptr);
    Tap(CentreOf(dropdown));
    ASSERT_FALSE(Gone(dropdown->shownList()));
    // Far from the drop-down, which spans 100 to 260 across and 300 to 330 up, and from the list
    // hanging below it.
    Tap(Vector3_v{600.0f, 450.0f, 0.0f}); // on the blocker
    EXPECT_TRUE(dropdown->shownBlocker() == nullptr);
    Settle();
    EXPECT_TRUE(dropdown->shownList() == nullptr);
    // One entry for the whole session: closing by a tap outside reports no value.
    EXPECT_EQ((Log{"Difficulty 2"}), Heard());
    EXPECT_EQ(2, dropdown->value());
    EXPECT_EQ(dropdown->get_gameObject(), EventSystem_o::get_current()->get_currentSelectedGameObject());
}

TEST_F(DropdownTest, KeysOpenMoveAndChoose)
{
    Dropdown_o* dropdown = MakeDropdown(100.0f, 300.0f);
    AddTexts(dropdown, {"Easy", "Normal", "Hard"});
    Listen(dropdown, "Difficulty");
    // Keys go to the selected object, so the drop-down has to be selected before the first press.
    dropdown->Select();
    Draw();
    Heard().clear();
    // A frame with the key down and a frame with it up, so that each press counts as a new one.
    auto press = [&](const char* key) {
        SetKey(key, true);
        Draw();
        SetKey(key, false);
        Draw();
    };
    press("return");
    ASSERT_FALSE(Gone(dropdown->shownList()));
    DropdownItemList* items = dropdown->shownItems();
    // Opening moved the selection to the chosen item, here index 0, from which "down" leads to
    // item 1.
    EXPECT_EQ(items->At(0)->get_gameObject(), EventSystem_o::get_current()->get_currentSelectedGameObject());
    press("down");
    EXPECT_EQ(items->At(1)->get_gameObject(), EventSystem_o::get_current()->get_currentSelectedGameObject());
    // The same key that opened the list now goes to the selected item and chooses it.
    press("return");
    EXPECT_EQ((Log{"Difficulty 1"}), Heard());
    EXPECT_EQ("Normal", Caption(m_Caption));
    EXPECT_EQ(dropdown->get_gameObject(), EventSystem_o::get_current()->get_currentSelectedGameObject());
    // Escape on an open list closes it without a change.
    Settle();
    // Opens again without another Select, because closing gave the selection back to the
    // drop-down.
    press("return");
    ASSERT_FALSE(Gone(dropdown->shownList()));
    // The key reaches the selected item, whose cancel handler closes the list.
    press("escape");
    EXPECT_TRUE(dropdown->shownBlocker() == nullptr);
    Settle();
    EXPECT_TRUE(dropdown->shownList() == nullptr);
    // The log still holds only the first choice, so escape changed nothing.
    EXPECT_EQ((Log{"Difficulty 1"}), Heard());
}
} // namespace controlstest
