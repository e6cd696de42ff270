/*
 * Builds ready-made UI controls as trees of game objects, each from a root with a fixed default
 * size. A control's objects are created parents first, because a child copies its parent's layer
 * when it is attached. Image, text and behaviour components are then added and wired together by
 * pointer, and anchors, sizes and offsets place the children relative to their parents so that
 * they follow a resized root. The drop-down and the scroll view also take whole scrollbars from
 * the scrollbar method, then rename, attach and re-anchor them. Default sizes and colours come
 * from the class's static fields, which this code only reads.
 */
#include "Managed/UI/Controls/DefaultControls.h"

#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/TextRenderingModule/FontStyle.h"
#include "Managed/DorodEngine/TextRenderingModule/TextAnchor.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Dropdown.h"
#include "Managed/UI/Controls/InputField.h"
#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Core/Image.h"
#include "Managed/UI/Core/Mask.h"
#include "Managed/UI/Core/RawImage.h"
#include "Managed/UI/Utility/EngineObjectNull.h"

namespace DorodEngine::UI
{
namespace
{
// The enum values are kept as int32_t because the managed wrappers TextAnchor_v and FontStyle_v
// are brace-initialised from integers below.
constexpr int32_t kDefaultControlsMiddleLeft = static_cast<int32_t>(TextAnchor::MiddleLeft);
constexpr int32_t kDefaultControlsMiddleCenter = static_cast<int32_t>(TextAnchor::MiddleCenter);
constexpr int32_t kDefaultControlsItalic = static_cast<int32_t>(FontStyle::Italic);

// Relies on the object already having a RectTransform, which both creation methods add before they
// return.
RectTransform_o* DefaultControlsRect(GameObject_o* go)
{
    return vo::As<RectTransform_o>(go->get_transform());
}

// Sets the anchors only. The size delta and position are left to the caller, which may set them
// before or after this call; both orders occur below.
void DefaultControlsLay(GameObject_o* go, Vector2_v anchorMin, Vector2_v anchorMax)
{
    RectTransform_o* r = DefaultControlsRect(go);
    r->set_anchorMin(anchorMin);
    r->set_anchorMax(anchorMax);
}

// A false sliced flag leaves the image type as the component was created, and a null colour leaves
// its colour alone. The colour is read during the call and the pointer is not kept, so passing the
// address of a static or a local is fine.
Image_o* DefaultControlsImage(GameObject_o* go, Sprite_o* sprite, bool sliced, const Color_v* color)
{
    Image_o* image = vo::NullCheck(GameObject_AddComponentOf<Image_o>(go));
    image->set_sprite(sprite);
    if (sliced)
        image->set_type(Image_Type::Sliced);
    if (color != nullptr)
        image->set_color(*color);
    return image;
}

// A null string leaves the new component's text untouched, while "" sets it to an empty string. No
// font or colour is set here, so each caller follows up with SetDefaultTextValues or with its own
// colour and AssignDefaultFont.
Text_o* DefaultControlsText(GameObject_o* go, const char* text)
{
    Text_o* label = vo::NullCheck(GameObject_AddComponentOf<Text_o>(go));
    if (text != nullptr)
        label->set_text(vo::StringNew(text));
    return label;
}
} // namespace

// Starts a control: an unparented object with a RectTransform. The size delta equals the real size
// only while the anchors coincide; once they are spread, as in CreatePanel, it is added to the
// anchored span instead.
GameObject_o* DefaultControls_o::CreateUIElementRoot(vo::Vo2ZozString* name, Vector2_v size)
{
    auto* root = vo::New<GameObject_o>(name);
    RectTransform_o* rect = vo::NullCheck(GameObject_AddComponentOf<RectTransform_o>(root));
    rect->set_sizeDelta(size);
    return root;
}

// Adds one descendant. The parent must already have its final layer, since the layer is copied
// here once and not followed later. A null parent leaves the object detached.
GameObject_o* DefaultControls_o::CreateUIObject(vo::Vo2ZozString* name, GameObject_o* parent)
{
    auto* go = vo::New<GameObject_o>(name);
    GameObject_AddComponentOf<RectTransform_o>(go);
    SetParentAndAlign(go, parent);
    return go;
}

// The colour is a dark opaque grey, 50/255 or about 0.196 in each channel. It replaces any colour
// set earlier, so a caller that wants another must set it afterwards.
void DefaultControls_o::SetDefaultTextValues(Text_o* lbl)
{
    vo::NullCheck(lbl)->set_color(vo_GetStatics()->s_TextColor);
    lbl->AssignDefaultFont();
}

void DefaultControls_o::SetDefaultColorTransitionValues(Selectable_o* slider)
{
    // The greys are made and left unused: the controls keep the colour
    // block of their constructors.
    [[maybe_unused]] ColorBlock_v colors = vo::NullCheck(slider)->colors();
    [[maybe_unused]] const Color_v highlighted{0.882f, 0.882f, 0.882f, 1.0f};
    [[maybe_unused]] const Color_v pressed{0.698f, 0.698f, 0.698f, 1.0f};
    [[maybe_unused]] const Color_v disabled{0.521f, 0.521f, 0.521f, 1.0f};
}

// With a null parent nothing happens, and the child keeps its layer. Otherwise the false argument
// keeps the child's local placement rather than its world position, so its anchors and offsets are
// read against the new parent.
void DefaultControls_o::SetParentAndAlign(GameObject_o* child, GameObject_o* parent)
{
    if (IsNull(parent))
        return;
    vo::NullCheck(child)->get_transform()->SetParent(parent->get_transform(), false);
    SetLayerRecursively(child, parent->get_layer());
}

// Walks the tree depth first, object before children. A freshly made child has none, so the
// recursion matters for a finished scrollbar attached to a drop-down or scroll view: its sliding
// area and handle must change layer too.
void DefaultControls_o::SetLayerRecursively(GameObject_o* go, int32_t layer)
{
    go->set_layer(layer);
    Transform_o* t = go->get_transform();
    for (int32_t i = 0; i < t->childCount(); ++i)
        SetLayerRecursively(t->GetChild(i)->gameObject(), layer);
}

// The 160 x 30 size given at creation is overwritten: with anchors on opposite corners, a zero
// position and a zero size delta, the panel matches its parent's rectangle whatever that is.
GameObject_o* DefaultControls_o::CreatePanel(DefaultControls_Resources_v resources)
{
    GameObject_o* panel = CreateUIElementRoot(VO_LITERAL("Panel"), vo_GetStatics()->s_ThickElementSize);
    RectTransform_o* rect = DefaultControlsRect(panel);
    rect->set_anchorMin(Vector2_v{0.0f, 0.0f});
    rect->set_anchorMax(Vector2_v{1.0f, 1.0f});
    rect->set_anchoredPosition(Vector2_v{0.0f, 0.0f});
    rect->set_sizeDelta(Vector2_v{0.0f, 0.0f});
    DefaultControlsImage(panel, resources.background, true, &vo_GetStatics()->s_PanelColor);
    return panel;
}

// The root carries both the image and the button component; the caption is a child stretched over
// all of it, so centred text stays centred when the button is resized.
GameObject_o* DefaultControls_o::CreateButton(DefaultControls_Resources_v resources)
{
    auto* s = vo_GetStatics();
    GameObject_o* button = CreateUIElementRoot(VO_LITERAL("Button"), s->s_ThickElementSize);
    GameObject_o* child = CreateUIObject(VO_LITERAL("Text"), button);
    DefaultControlsImage(button, resources.standard, true, &s->s_DefaultSelectableColor);
    Button_o* bt = vo::NullCheck(GameObject_AddComponentOf<Button_o>(button));
    SetDefaultColorTransitionValues(bt);
    Text_o* text = DefaultControlsText(child, "Button");
    text->set_alignment(TextAnchor_v{kDefaultControlsMiddleCenter});
    SetDefaultTextValues(text);
    DefaultControlsLay(child, {0.0f, 0.0f}, {1.0f, 1.0f});
    DefaultControlsRect(child)->set_sizeDelta(Vector2_v{0.0f, 0.0f});
    return button;
}

// The sprites are not needed, hence the unnamed parameter. The text sits on the root itself, with
// no child object.
GameObject_o* DefaultControls_o::CreateText(DefaultControls_Resources_v)
{
    GameObject_o* go = CreateUIElementRoot(VO_LITERAL("Text"), vo_GetStatics()->s_ThickElementSize);
    SetDefaultTextValues(DefaultControlsText(go, "New Text"));
    return go;
}

// Leaves the sprite unset even if the caller's record holds some; the caller assigns one to the
// returned object's Image. The square is 100 x 100.
GameObject_o* DefaultControls_o::CreateImage(DefaultControls_Resources_v)
{
    GameObject_o* go = CreateUIElementRoot(VO_LITERAL("Image"), vo_GetStatics()->s_ImageElementSize);
    GameObject_AddComponentOf<Image_o>(go);
    return go;
}

// Same shape as CreateImage, but the component is a RawImage, whose texture is left for the caller
// to set.
GameObject_o* DefaultControls_o::CreateRawImage(DefaultControls_Resources_v)
{
    GameObject_o* go = CreateUIElementRoot(VO_LITERAL("RawImage"), vo_GetStatics()->s_ImageElementSize);
    GameObject_AddComponentOf<RawImage_o>(go);
    return go;
}

// The fill and the handle each sit in an area of their own, because the slider places them by
// anchors within their parent. The insets of those areas keep both inside the 160 x 20 root at
// either end of the range.
GameObject_o* DefaultControls_o::CreateSlider(DefaultControls_Resources_v resources)
{
    auto* s = vo_GetStatics();
    GameObject_o* root = CreateUIElementRoot(VO_LITERAL("Slider"), s->s_ThinElementSize);
    GameObject_o* background = CreateUIObject(VO_LITERAL("Background"), root);
    GameObject_o* fillArea = CreateUIObject(VO_LITERAL("Fill Area"), root);
    GameObject_o* fill = CreateUIObject(VO_LITERAL("Fill"), fillArea);
    GameObject_o* handleArea = CreateUIObject(VO_LITERAL("Handle Slide Area"), root);
    GameObject_o* handle = CreateUIObject(VO_LITERAL("Handle"), handleArea);

    DefaultControlsImage(background, resources.background, true, &s->s_DefaultSelectableColor);
    // The vertical anchors 0.25 and 0.75 give a bar half as high as the root, 10 of 20 units,
    // centred.
    DefaultControlsLay(background, {0.0f, 0.25f}, {1.0f, 0.75f});
    DefaultControlsRect(background)->set_sizeDelta(Vector2_v{0.0f, 0.0f});

    DefaultControlsLay(fillArea, {0.0f, 0.25f}, {1.0f, 0.75f});
    // Shifted 5 left and 20 narrower, the fill area spans 5 to 145 of 160. The fill is 10 wider
    // than its anchored part, 5 on each side, so at full value it covers 0 to 150 and ends under
    // the centre of the handle; at the minimum it covers 0 to 10, hidden behind the handle.
    DefaultControlsRect(fillArea)->set_anchoredPosition(Vector2_v{-5.0f, 0.0f});
    DefaultControlsRect(fillArea)->set_sizeDelta(Vector2_v{-20.0f, 0.0f});

    DefaultControlsImage(fill, resources.standard, true, &s->s_DefaultSelectableColor);
    DefaultControlsRect(fill)->set_sizeDelta(Vector2_v{10.0f, 0.0f});

    // The handle area spans 10 to 150. The handle is 20 wide and centred on its anchor, so it
    // covers 0 to 20 at the minimum and 140 to 160 at the maximum, never passing the root's edges.
    DefaultControlsRect(handleArea)->set_sizeDelta(Vector2_v{-20.0f, 0.0f});
    DefaultControlsLay(handleArea, {0.0f, 0.0f}, {1.0f, 1.0f});

    Image_o* handleImage = DefaultControlsImage(handle, resources.knob, false, &s->s_DefaultSelectableColor);
    DefaultControlsRect(handle)->set_sizeDelta(Vector2_v{20.0f, 0.0f});

    // Added last, once the rectangles and the handle image it refers to exist. The handle, not the
    // background, is the graphic that shows the state tint.
    Slider_o* slider = vo::NullCheck(GameObject_AddComponentOf<Slider_o>(root));
    slider->set_fillRect(DefaultControlsRect(fill));
    slider->set_handleRect(DefaultControlsRect(handle));
    slider->set_targetGraphic(handleImage);
    slider->set_direction(Slider_Direction::LeftToRight);
    SetDefaultColorTransitionValues(slider);
    return root;
}

// Also the source of the bars in CreateDropdown and CreateScrollView, which look up the Scrollbar
// component on the returned root and depend on its 20-unit thickness. Changing the layout here
// changes those two controls as well.
GameObject_o* DefaultControls_o::CreateScrollbar(DefaultControls_Resources_v resources)
{
    auto* s = vo_GetStatics();
    GameObject_o* root = CreateUIElementRoot(VO_LITERAL("Scrollbar"), s->s_ThinElementSize);
    GameObject_o* area = CreateUIObject(VO_LITERAL("Sliding Area"), root);
    GameObject_o* handle = CreateUIObject(VO_LITERAL("Handle"), area);

    DefaultControlsImage(root, resources.background, true, &s->s_DefaultSelectableColor);
    Image_o* handleImage = DefaultControlsImage(handle, resources.standard, true, &s->s_DefaultSelectableColor);

    // The area loses 20 in each direction and the handle gains 20 back, so the handle is at least
    // 20 x 20 however small its share of the track. At the default 160 x 20 the area spans 10 to
    // 150; a handle of size 0.2 at value 0 takes 28 units of it, 10 to 38, and grows to 0 to 48.
    DefaultControlsRect(area)->set_sizeDelta(Vector2_v{-20.0f, -20.0f});
    DefaultControlsLay(area, {0.0f, 0.0f}, {1.0f, 1.0f});
    DefaultControlsRect(handle)->set_sizeDelta(Vector2_v{20.0f, 20.0f});

    Scrollbar_o* scrollbar = vo::NullCheck(GameObject_AddComponentOf<Scrollbar_o>(root));
    scrollbar->set_handleRect(DefaultControlsRect(handle));
    scrollbar->set_targetGraphic(handleImage);
    SetDefaultColorTransitionValues(scrollbar);
    return root;
}

// The checkmark is a child of the box, so it moves with it, while the label is a child of the root
// and stretches with the control.
GameObject_o* DefaultControls_o::CreateToggle(DefaultControls_Resources_v resources)
{
    auto* s = vo_GetStatics();
    GameObject_o* root = CreateUIElementRoot(VO_LITERAL("Toggle"), s->s_ThinElementSize);
    GameObject_o* background = CreateUIObject(VO_LITERAL("Background"), root);
    GameObject_o* checkmark = CreateUIObject(VO_LITERAL("Checkmark"), background);
    GameObject_o* label = CreateUIObject(VO_LITERAL("Label"), root);

    Toggle_o* toggle = vo::NullCheck(GameObject_AddComponentOf<Toggle_o>(root));
    toggle->set_isOn(true);

    Image_o* bgImage = DefaultControlsImage(background, resources.standard, true, &s->s_DefaultSelectableColor);
    Image_o* checkImage = DefaultControlsImage(checkmark, resources.checkmark, false, nullptr);
    Text_o* text = DefaultControlsText(label, "Toggle");
    SetDefaultTextValues(text);

    // The two graphics have different roles: the checkmark is shown or hidden with the on state,
    // while the box behind it takes the tint for hover and press.
    toggle->graphic = checkImage;
    toggle->set_targetGraphic(bgImage);
    SetDefaultColorTransitionValues(toggle);

    // Pinned to the root's top left corner. A 20 x 20 box whose centre is at (10, -10) touches the
    // left and top edges exactly, and keeps its size when the root grows.
    RectTransform_o* bgRect = DefaultControlsRect(background);
    bgRect->set_anchorMin(Vector2_v{0.0f, 1.0f});
    bgRect->set_anchorMax(Vector2_v{0.0f, 1.0f});
    bgRect->set_anchoredPosition(Vector2_v{10.0f, -10.0f});
    bgRect->set_sizeDelta(Vector2_v{20.0f, 20.0f});

    RectTransform_o* checkRect = DefaultControlsRect(checkmark);
    checkRect->set_anchorMin(Vector2_v{0.5f, 0.5f});
    checkRect->set_anchorMax(Vector2_v{0.5f, 0.5f});
    checkRect->set_anchoredPosition(Vector2_v{0.0f, 0.0f});
    checkRect->set_sizeDelta(Vector2_v{20.0f, 20.0f});

    // The label starts at 23, which leaves 3 units after the 20-wide box, and ends 5 before the
    // right edge: 132 x 17 in the default 160 x 20 root.
    RectTransform_o* labelRect = DefaultControlsRect(label);
    labelRect->set_anchorMin(Vector2_v{0.0f, 0.0f});
    labelRect->set_anchorMax(Vector2_v{1.0f, 1.0f});
    labelRect->set_offsetFromMinAnchor(Vector2_v{23.0f, 1.0f});
    labelRect->set_offsetFromMaxAnchor(Vector2_v{-5.0f, -2.0f});
    return root;
}

// Typed text and prompt are two separate texts over the same rectangle; the field is given both at
// the end.
GameObject_o* DefaultControls_o::CreateInputField(DefaultControls_Resources_v resources)
{
    auto* s = vo_GetStatics();
    GameObject_o* root = CreateUIElementRoot(VO_LITERAL("InputField"), s->s_ThickElementSize);
    GameObject_o* placeholder = CreateUIObject(VO_LITERAL("Placeholder"), root);
    GameObject_o* textChild = CreateUIObject(VO_LITERAL("Text"), root);

    DefaultControlsImage(root, resources.inputField, true, &s->s_DefaultSelectableColor);
    InputField_o* field = vo::NullCheck(GameObject_AddComponentOf<InputField_o>(root));
    SetDefaultColorTransitionValues(field);

    Text_o* text = DefaultControlsText(textChild, "");
    // With rich text off, markup typed by the user is shown as plain characters and not
    // interpreted.
    text->set_supportRichText(false);
    SetDefaultTextValues(text);

    Text_o* prompt = DefaultControlsText(placeholder, "Enter text...");
    prompt->set_fontStyle(FontStyle_v{kDefaultControlsItalic});
    // Must be read after SetDefaultTextValues has coloured the typed text. The prompt takes the
    // same grey at half the alpha, 1.0 becoming 0.5, so it reads as fainter.
    Color_v promptColor = text->get_color();
    promptColor.a *= 0.5f;
    prompt->set_color(promptColor);
    // Without a font the prompt would never show.
    prompt->AssignDefaultFont();

    // Both children get identical insets, so typing begins exactly where the prompt stood. In the
    // 160 x 30 root they span 10 to 150 across and 6 to 23 up, since the two offsets fix all four
    // edges and replace the zero size delta.
    for (GameObject_o* go : {textChild, placeholder})
    {
        RectTransform_o* r = DefaultControlsRect(go);
        r->set_anchorMin(Vector2_v{0.0f, 0.0f});
        r->set_anchorMax(Vector2_v{1.0f, 1.0f});
        r->set_sizeDelta(Vector2_v{0.0f, 0.0f});
        r->set_offsetFromMinAnchor(Vector2_v{10.0f, 6.0f});
        r->set_offsetFromMaxAnchor(Vector2_v{-10.0f, -7.0f});
    }

    field->set_textComponent(text);
    field->set_placeholder(prompt);
    return root;
}

// Builds the closed control (caption and arrow) and, under Template, a complete scrollable list
// with a single sample item. Siblings draw in creation order, so in the item the background lies
// under the checkmark and the label.
GameObject_o* DefaultControls_o::CreateDropdown(DefaultControls_Resources_v resources)
{
    auto* s = vo_GetStatics();
    GameObject_o* root = CreateUIElementRoot(VO_LITERAL("Dropdown"), s->s_ThickElementSize);
    GameObject_o* label = CreateUIObject(VO_LITERAL("Label"), root);
    GameObject_o* arrow = CreateUIObject(VO_LITERAL("Arrow"), root);
    GameObject_o* templateGo = CreateUIObject(VO_LITERAL("Template"), root);
    GameObject_o* viewport = CreateUIObject(VO_LITERAL("Viewport"), templateGo);
    GameObject_o* content = CreateUIObject(VO_LITERAL("Content"), viewport);
    GameObject_o* item = CreateUIObject(VO_LITERAL("Item"), content);
    GameObject_o* itemBackground = CreateUIObject(VO_LITERAL("Item Background"), item);
    GameObject_o* itemCheckmark = CreateUIObject(VO_LITERAL("Item Checkmark"), item);
    GameObject_o* itemLabel = CreateUIObject(VO_LITERAL("Item Label"), item);

    // The list's scroll bar.
    GameObject_o* scrollbarGo = CreateScrollbar(resources);
    scrollbarGo->set_name(VO_LITERAL("Scrollbar"));
    SetParentAndAlign(scrollbarGo, templateGo);
    Scrollbar_o* scrollbar = Component_GetComponentOf<Scrollbar_o>(scrollbarGo->get_transform());
    // True turns the rectangles along with the direction: the 160 x 20 bar becomes 20 x 160. This
    // has to precede the size change below, which keeps only the width.
    scrollbar->SetDirection(Scrollbar_Direction::BottomToTop, true);
    RectTransform_o* barRect = DefaultControlsRect(scrollbarGo);
    barRect->set_anchorMin(Vector2_v{1.0f, 0.0f});
    barRect->set_anchorMax(Vector2_v{1.0f, 1.0f});
    // With the pivot on its right side, the bar extends inwards from the template's right edge
    // instead of straddling it.
    barRect->set_pivot(Vector2_v{1.0f, 1.0f});
    barRect->set_sizeDelta(Vector2_v{barRect->get_sizeDelta().x, 0.0f});

    // The item.
    Text_o* itemText = DefaultControlsText(itemLabel, nullptr);
    SetDefaultTextValues(itemText);
    itemText->set_alignment(TextAnchor_v{kDefaultControlsMiddleLeft});
    const Color_v itemColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    // No sprite is given, so the background is a plain rectangle in the very light grey 245/255,
    // about 0.961.
    Image_o* itemBgImage = DefaultControlsImage(itemBackground, nullptr, false, &itemColor);
    Image_o* itemCheckImage = DefaultControlsImage(itemCheckmark, resources.checkmark, false, nullptr);
    Toggle_o* itemToggle = vo::NullCheck(GameObject_AddComponentOf<Toggle_o>(item));
    itemToggle->set_targetGraphic(itemBgImage);
    itemToggle->graphic = itemCheckImage;
    itemToggle->set_isOn(true);

    // The template: a vertical scroll view.
    DefaultControlsImage(templateGo, resources.standard, true, nullptr);
    // Content moves inside the viewport, vertically only, and Clamped stops it at its ends without
    // an elastic overshoot.
    ScrollRect_o* scroll = vo::NullCheck(GameObject_AddComponentOf<ScrollRect_o>(templateGo));
    scroll->set_content(DefaultControlsRect(content));
    scroll->set_viewport(DefaultControlsRect(viewport));
    scroll->set_horizontal(false);
    scroll->set_movementType(ScrollRect_MovementType::Clamped);
    scroll->set_verticalScrollbar(scrollbar);
    scroll->set_verticalScrollbarVisibility(ScrollRect_ScrollbarVisibility::AutoHideAndExpandViewport);
    // A negative spacing lets the viewport run 3 units under the bar: while the 20-wide bar is
    // visible, 20 - 3 = 17 units are taken from the viewport's width.
    scroll->set_verticalScrollbarSpacing(-3.0f);

    // The mask needs a graphic on the same object for its shape, which is the image added two
    // lines below. Hiding that graphic keeps the clipping but does not draw the sprite.
    Mask_o* mask = vo::NullCheck(GameObject_AddComponentOf<Mask_o>(viewport));
    mask->set_showMaskGraphic(false);
    DefaultControlsImage(viewport, resources.mask, true, nullptr);

    // The caption.
    Text_o* labelText = DefaultControlsText(label, nullptr);
    SetDefaultTextValues(labelText);
    labelText->set_alignment(TextAnchor_v{kDefaultControlsMiddleLeft});
    DefaultControlsImage(arrow, resources.dropdown, false, nullptr);

    Image_o* rootImage = DefaultControlsImage(root, resources.standard, true, &s->s_DefaultSelectableColor);
    // Comes after the template, the caption and the item text, which it has to be given. Captions
    // and option rows are written through these two text pointers.
    Dropdown_o* dropdown = vo::NullCheck(GameObject_AddComponentOf<Dropdown_o>(root));
    dropdown->set_targetGraphic(rootImage);
    SetDefaultColorTransitionValues(dropdown);
    dropdown->set_template(DefaultControlsRect(templateGo));
    dropdown->set_captionText(labelText);
    dropdown->set_itemText(itemText);

    itemText->set_text(VO_LITERAL("Option A"));
    // The options are appended straight to the list, so the drop-down is not told of them.
    // RefreshShownValue must therefore follow the loop for the caption, still without text, to
    // show the selected option.
    DropdownOptionList* options = dropdown->options();
    for (const char* option : {"Option A", "Option B", "Option C"})
        options->Add(vo::New<Dropdown_OptionData_o>(vo::StringNew(option)));
    dropdown->RefreshShownValue();

    // The caption stops 25 units before the right edge, spanning 10 to 135 of the default 160.
    RectTransform_o* r = DefaultControlsRect(label);
    r->set_anchorMin(Vector2_v{0.0f, 0.0f});
    r->set_anchorMax(Vector2_v{1.0f, 1.0f});
    r->set_offsetFromMinAnchor(Vector2_v{10.0f, 6.0f});
    r->set_offsetFromMaxAnchor(Vector2_v{-25.0f, -7.0f});

    // Anchored to the middle of the right edge with its centre 15 units in, the 20-wide arrow
    // spans 135 to 155 and begins exactly where the caption ends.
    r = DefaultControlsRect(arrow);
    r->set_anchorMin(Vector2_v{1.0f, 0.5f});
    r->set_anchorMax(Vector2_v{1.0f, 0.5f});
    r->set_sizeDelta(Vector2_v{20.0f, 20.0f});
    r->set_anchoredPosition(Vector2_v{-15.0f, 0.0f});

    // The pivot at the top and the anchors on the root's bottom edge make the list hang below the
    // control. Raised by 2, it overlaps the root slightly and reaches from 2 above that edge to
    // 148 below it.
    r = DefaultControlsRect(templateGo);
    r->set_anchorMin(Vector2_v{0.0f, 0.0f});
    r->set_anchorMax(Vector2_v{1.0f, 0.0f});
    r->set_pivot(Vector2_v{0.5f, 1.0f});
    r->set_anchoredPosition(Vector2_v{0.0f, 2.0f});
    r->set_sizeDelta(Vector2_v{0.0f, 150.0f});

    // The top left pivot puts the whole 18-unit reduction on the right, where the scroll bar
    // stands.
    r = DefaultControlsRect(viewport);
    r->set_anchorMin(Vector2_v{0.0f, 0.0f});
    r->set_anchorMax(Vector2_v{1.0f, 1.0f});
    r->set_sizeDelta(Vector2_v{-18.0f, 0.0f});
    r->set_pivot(Vector2_v{0.0f, 1.0f});

    // Anchored and pivoted at the top, so a taller content grows downwards and the first row stays
    // in view. Its 28 units hold the 20-unit item with 4 to spare above and below.
    r = DefaultControlsRect(content);
    r->set_anchorMin(Vector2_v{0.0f, 1.0f});
    r->set_anchorMax(Vector2_v{1.0f, 1.0f});
    r->set_pivot(Vector2_v{0.5f, 1.0f});
    r->set_anchoredPosition(Vector2_v{0.0f, 0.0f});
    r->set_sizeDelta(Vector2_v{0.0f, 28.0f});

    r = DefaultControlsRect(item);
    r->set_anchorMin(Vector2_v{0.0f, 0.5f});
    r->set_anchorMax(Vector2_v{1.0f, 0.5f});
    r->set_sizeDelta(Vector2_v{0.0f, 20.0f});

    r = DefaultControlsRect(itemBackground);
    r->set_anchorMin(Vector2_v{0.0f, 0.0f});
    r->set_anchorMax(Vector2_v{1.0f, 1.0f});
    r->set_sizeDelta(Vector2_v{0.0f, 0.0f});

    // The checkmark covers the first 20 units of the row, centred at 10, and the item label below
    // starts at 20, so the two never overlap.
    r = DefaultControlsRect(itemCheckmark);
    r->set_anchorMin(Vector2_v{0.0f, 0.5f});
    r->set_anchorMax(Vector2_v{0.0f, 0.5f});
    r->set_sizeDelta(Vector2_v{20.0f, 20.0f});
    r->set_anchoredPosition(Vector2_v{10.0f, 0.0f});

    r = DefaultControlsRect(itemLabel);
    r->set_anchorMin(Vector2_v{0.0f, 0.0f});
    r->set_anchorMax(Vector2_v{1.0f, 1.0f});
    r->set_offsetFromMinAnchor(Vector2_v{20.0f, 1.0f});
    r->set_offsetFromMaxAnchor(Vector2_v{-10.0f, -2.0f});

    // Switched off last, when everything inside is wired and placed: the template is only a
    // pattern for the list and must not show beside the closed control.
    templateGo->SetActive(false);
    return root;
}

// The root takes an explicit 200 x 200 instead of a shared default size. Both bars are children of
// the root and not of the viewport, so the mask does not clip them.
GameObject_o* DefaultControls_o::CreateScrollView(DefaultControls_Resources_v resources)
{
    auto* s = vo_GetStatics();
    GameObject_o* root = CreateUIElementRoot(VO_LITERAL("Scroll View"), Vector2_v{200.0f, 200.0f});
    GameObject_o* viewport = CreateUIObject(VO_LITERAL("Viewport"), root);
    GameObject_o* content = CreateUIObject(VO_LITERAL("Content"), viewport);

    GameObject_o* horizontal = CreateScrollbar(resources);
    horizontal->set_name(VO_LITERAL("Scrollbar Horizontal"));
    SetParentAndAlign(horizontal, root);
    RectTransform_o* hRect = DefaultControlsRect(horizontal);
    hRect->set_anchorMin(Vector2_v{0.0f, 0.0f});
    hRect->set_anchorMax(Vector2_v{1.0f, 0.0f});
    hRect->set_pivot(Vector2_v{0.0f, 0.0f});
    // Only the thickness of 20 is kept. The zero width makes the bar follow the root's full width
    // along the bottom edge.
    hRect->set_sizeDelta(Vector2_v{0.0f, hRect->get_sizeDelta().y});

    GameObject_o* vertical = CreateScrollbar(resources);
    vertical->set_name(VO_LITERAL("Scrollbar Vertical"));
    SetParentAndAlign(vertical, root);
    Component_GetComponentOf<Scrollbar_o>(vertical->get_transform())
        ->SetDirection(Scrollbar_Direction::BottomToTop, true);
    RectTransform_o* vRect = DefaultControlsRect(vertical);
    vRect->set_anchorMin(Vector2_v{1.0f, 0.0f});
    vRect->set_anchorMax(Vector2_v{1.0f, 1.0f});
    vRect->set_pivot(Vector2_v{1.0f, 1.0f});
    // The width read here is the former height, because SetDirection has already turned the bar;
    // read earlier, it would be 160.
    vRect->set_sizeDelta(Vector2_v{vRect->get_sizeDelta().x, 0.0f});

    RectTransform_o* viewRect = DefaultControlsRect(viewport);
    viewRect->set_anchorMin(Vector2_v{0.0f, 0.0f});
    viewRect->set_anchorMax(Vector2_v{1.0f, 1.0f});
    viewRect->set_sizeDelta(Vector2_v{0.0f, 0.0f});
    // The viewport keeps its top left corner fixed, so room for a visible bar is taken from its
    // right or bottom side.
    viewRect->set_pivot(Vector2_v{0.0f, 1.0f});
    RectTransform_o* contentRect = DefaultControlsRect(content);
    contentRect->set_anchorMin(Vector2_v{0.0f, 1.0f});
    contentRect->set_anchorMax(Vector2_v{1.0f, 1.0f});
    // The content is as wide as the viewport but 300 high, 100 more than the 200-unit root, so a
    // new view scrolls vertically at once and has nothing to scroll sideways until the content is
    // widened.
    contentRect->set_sizeDelta(Vector2_v{0.0f, 300.0f});
    contentRect->set_pivot(Vector2_v{0.0f, 1.0f});

    ScrollRect_o* scroll = vo::NullCheck(GameObject_AddComponentOf<ScrollRect_o>(root));
    scroll->set_content(contentRect);
    scroll->set_viewport(viewRect);
    // The bars were returned as game objects, so their Scrollbar components are looked up here.
    // Without these links the bars would be drawn but would not move the content.
    scroll->set_horizontalScrollbar(Component_GetComponentOf<Scrollbar_o>(horizontal->get_transform()));
    scroll->set_verticalScrollbar(Component_GetComponentOf<Scrollbar_o>(vertical->get_transform()));
    scroll->set_horizontalScrollbarVisibility(ScrollRect_ScrollbarVisibility::AutoHideAndExpandViewport);
    scroll->set_verticalScrollbarVisibility(ScrollRect_ScrollbarVisibility::AutoHideAndExpandViewport);
    scroll->set_horizontalScrollbarSpacing(-3.0f);
    scroll->set_verticalScrollbarSpacing(-3.0f);

    // The frame uses the panel's white at alpha 0.392, so whatever lies behind the view shows
    // through.
    DefaultControlsImage(root, resources.background, true, &s->s_PanelColor);
    Mask_o* mask = vo::NullCheck(GameObject_AddComponentOf<Mask_o>(viewport));
    mask->set_showMaskGraphic(false);
    // Supplies the shape for the mask above; its own pixels stay hidden because the mask graphic
    // is turned off.
    DefaultControlsImage(viewport, resources.mask, true, nullptr);
    return root;
}
} // namespace DorodEngine::UI
