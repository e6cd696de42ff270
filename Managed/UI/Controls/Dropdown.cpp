/*
 * Keeps a drop-down's options, chosen index and caption, and prepares the template from which its
 * list is opened. The setters for options, value, template, caption and item parts store their
 * value and then call RefreshShownValue, which brings the caption into line with the chosen
 * option. SetupTemplate checks the template, adds the item mark and the popup's canvas parts, and
 * leaves the outcome in validTemplate. Click and submit lead to Show and cancel leads to Hide,
 * while a change of an item's toggle reaches OnSelectItem through the small ItemSelection object.
 */
#include "Managed/UI/Controls/Dropdown.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/CoreAttributes.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Core/GraphicRaycaster.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/UIModule/CanvasGroup.h"
#include "Managed/UI/UIModule/UISystemProfilerApi.h"
#include "Managed/UI/Utility/EngineObjectNull.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

namespace DorodEngine::UI
{
namespace
{
// The object's live component of T, else a new one.
template <class T> T* DropdownGetOrAddComponent(GameObject_o* go)
{
    T* component = Component_GetComponentOf<T>(go->get_transform());
    // An existing component is reused, so preparing a template that already has a Canvas does not
    // add a second one.
    if (IsNull(component))
        component = GameObject_AddComponentOf<T>(go);
    return component;
}

// Builds the one-element attribute array that declares a RectTransform as required. Dropdown_Hook
// registers this function as the class's attribute generator.
vo::Vo2ZozArray* DropdownRequiredComponents()
{
    vo::Vo2ZozArray* array = vo::ArrayNew(vo::corlib::Attribute(), 1);
    auto* required = vo::New<RequiredComponentAttribute_o>(vo::ClassGetSystemType(RectTransform_o::vo_Class()));
    reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(array))[0] = required;
    return array;
}

// Whether a transform is `root` or below it.
bool DropdownIsOnOrBelow(Component_o* part, Transform_o* root)
{
    return part->transform()->IsChildOf(root);
}
} // namespace

// ---- OptionData, OptionDataList, DropdownEvent ----

void Dropdown_OptionData_o::Constructor() {}
// The form AddOptions uses for strings; the image is not set.
void Dropdown_OptionData_o::Constructor(vo::Vo2ZozString* text)
{
    m_Text = text;
}
void Dropdown_OptionData_o::Constructor(Sprite_o* image)
{
    m_Image = image;
}
void Dropdown_OptionData_o::Constructor(vo::Vo2ZozString* text, Sprite_o* image)
{
    m_Text = text;
    m_Image = image;
}
vo::Vo2ZozString* Dropdown_OptionData_o::get_text() { return m_Text; }
void Dropdown_OptionData_o::set_text(vo::Vo2ZozString* value) { m_Text = value; }
Sprite_o* Dropdown_OptionData_o::get_image() { return m_Image; }
void Dropdown_OptionData_o::set_image(Sprite_o* value) { m_Image = value; }

void Dropdown_OptionDataList_o::Constructor() {}
DropdownOptionList* Dropdown_OptionDataList_o::get_options() { return m_Options; }
void Dropdown_OptionDataList_o::set_options(DropdownOptionList* value) { m_Options = value; }

// The event's parent is the one-argument event closed over Int32. The argument type has to agree
// with set_value, which passes the address of an int32_t when it invokes the event.
void Dropdown_DropdownEvent_Hook(vo::ClassInfo* klass)
{
    klass->parent = vo::GenericClassGet(DorodEvent1_o::vo_Class(), vo::corlib::Int32());
}
void Dropdown_DropdownEvent_o::Constructor() {}

// ---- DropdownItem ----

Text_o* Dropdown_DropdownItem_o::get_text() { return m_Text; }
void Dropdown_DropdownItem_o::set_text(Text_o* value) { m_Text = value; }
Image_o* Dropdown_DropdownItem_o::get_image() { return m_Image; }
void Dropdown_DropdownItem_o::set_image(Image_o* value) { m_Image = value; }
RectTransform_o* Dropdown_DropdownItem_o::get_rectTransform() { return m_RectTransform; }
void Dropdown_DropdownItem_o::set_rectTransform(RectTransform_o* value) { m_RectTransform = value; }
Toggle_o* Dropdown_DropdownItem_o::get_toggle() { return m_Toggle; }
void Dropdown_DropdownItem_o::set_toggle(Toggle_o* value) { m_Toggle = value; }

// Moving the pointer over an item also selects it, so pointer and keyboard share one selection.
// Without a current event system nothing happens.
void Dropdown_DropdownItem_o::OnPointerEnter(PointerEventData_o*)
{
    EventSystem_o* current = EventSystem_o::get_current();
    if (!IsNull(current))
        current->SetSelectedGameObject(get_gameObject());
}

// The selected item receives the cancel, not the drop-down, so it looks up its parents for the
// drop-down to close. With none above it, the call does nothing.
void Dropdown_DropdownItem_o::OnCancel(BaseEventData_o*)
{
    Dropdown_o* dropdown = Component_GetComponentInParentOf<Dropdown_o>(this);
    if (!IsNull(dropdown))
        dropdown->Hide();
}

// The toggle's new state is ignored: switching on and switching off both pass the toggle on to
// OnSelectItem.
void Dropdown_ItemSelection_o::Selected(bool)
{
    if (!IsNull(m_Dropdown))
        m_Dropdown->OnSelectItem(m_Toggle);
}

// ---- Dropdown: options, value, caption ----

void Dropdown_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &DropdownRequiredComponents);
}

void Dropdown_o::Constructor() {}

RectTransform_o* Dropdown_o::get_template() { return m_Template; }
void Dropdown_o::set_template(RectTransform_o* value)
{
    m_Template = value;
    // A replaced template is prepared on the next opening.
    validTemplate = false;
    RefreshShownValue();
}
Text_o* Dropdown_o::get_captionText() { return m_CaptionText; }
void Dropdown_o::set_captionText(Text_o* value)
{
    m_CaptionText = value;
    RefreshShownValue();
}
Image_o* Dropdown_o::get_captionImage() { return m_CaptionImage; }
void Dropdown_o::set_captionImage(Image_o* value)
{
    m_CaptionImage = value;
    RefreshShownValue();
}
Text_o* Dropdown_o::get_itemText() { return m_ItemText; }
// The text has to be on the template's item or below it; SetupTemplate checks this and refuses the
// template otherwise.
void Dropdown_o::set_itemText(Text_o* value)
{
    m_ItemText = value;
    RefreshShownValue();
}
Image_o* Dropdown_o::get_itemImage() { return m_ItemImage; }
void Dropdown_o::set_itemImage(Image_o* value)
{
    m_ItemImage = value;
    RefreshShownValue();
}
// The holder m_Options must not be null, but the list inside it may be. That is why set_value and
// RefreshShownValue test the list before using it.
DropdownOptionList* Dropdown_o::get_options() { return vo::NullCheck(m_Options)->options(); }
void Dropdown_o::set_options(DropdownOptionList* value)
{
    // The holder stays and its list is replaced. The chosen index is left alone and no event is
    // raised.
    vo::NullCheck(m_Options)->set_options(value);
    RefreshShownValue();
}
Dropdown_DropdownEvent_o* Dropdown_o::get_onValueChanged() { return m_OnValueChanged; }
void Dropdown_o::set_onValueChanged(Dropdown_DropdownEvent_o* value) { m_OnValueChanged = value; }
int32_t Dropdown_o::get_value() { return m_Value; }

// With 3 options and index 2 chosen, setting 7 passes the test because 7 is not 2, is clamped to
// 2, and raises the event with 2; setting 2 returns early. Outside play mode an equal value does
// not return early, so the caption is refreshed and the event is raised.
void Dropdown_o::set_value(int32_t value)
{
    DropdownOptionList* list = get_options();
    const int32_t count = list == nullptr ? 0 : list->Count();
    // The comparison is made before the clamp: an index past the end with
    // the last option chosen raises the event again with the last index.
    if (Application_o::isPlaying() && (value == m_Value || count == 0))
        return;
    m_Value = Mathf::Clamp(value, 0, count - 1);
    // The caption is updated before the event, so listeners already see the new state.
    RefreshShownValue();
    UISystemProfilerApi_o::AddMarker(VO_LITERAL("Dropdown.value"), this);
    // The event takes its argument by address. A local copy keeps this call's argument unchanged
    // if a listener sets the value again.
    int32_t argument = m_Value;
    DorodEvent1_Invoke(vo::NullCheck(m_OnValueChanged), &argument);
}

void Dropdown_o::Awake()
{
    // Not the base's: the target graphic is not taken from this object.
    m_AlphaTweenRunner = DropdownFloatTweenRunner::New();
    m_AlphaTweenRunner->Init(this);
    // A caption image without a sprite is disabled, the same rule RefreshShownValue applies after
    // each change.
    if (!IsNull(m_CaptionImage))
        m_CaptionImage->set_enabled(!IsNull(m_CaptionImage->sprite()));
    // The template is a model for the list and stays hidden until it is needed.
    if (!IsNull(m_Template))
        m_Template->gameObject()->SetActive(false);
}

void Dropdown_o::RefreshShownValue()
{
    // The shared empty option stands in when the list is null or has no entries, so the caption is
    // cleared rather than left with old text.
    Dropdown_OptionData_o* data = vo_GetStatics()->s_NoOptionData;
    DropdownOptionList* list = get_options();
    // The index is clamped for this read only and m_Value keeps its number. With m_Value 5 and 3
    // options left, the caption shows option 2.
    if (list != nullptr && list->Count() > 0)
        data = list->At(Mathf::Clamp(m_Value, 0, list->Count() - 1));
    if (!IsNull(m_CaptionText))
    {
        // Both an option and its text may be null; the caption then gets an empty string.
        vo::Vo2ZozString* text = data != nullptr ? data->text() : nullptr;
        m_CaptionText->set_text(text != nullptr ? text : vo::StringNew(""));
    }
    if (!IsNull(m_CaptionImage))
    {
        m_CaptionImage->set_sprite(data != nullptr ? data->image() : nullptr);
        // Must follow set_sprite, because it reads back the sprite just assigned.
        m_CaptionImage->set_enabled(!IsNull(m_CaptionImage->sprite()));
    }
}

void Dropdown_o::AddOptions(DropdownOptionList* options)
{
    // The entries are appended as they are, not copied, so a later change to an option object is
    // seen here too. The caption is refreshed once at the end, and no event is raised.
    DropdownOptionList* list = vo::NullCheck(get_options());
    for (int32_t i = 0; i < vo::NullCheck(options)->Count(); ++i)
        list->Add(options->At(i));
    RefreshShownValue();
}

void Dropdown_o::AddOptions(vo::List<vo::Vo2ZozString*>* options)
{
    DropdownOptionList* list = vo::NullCheck(get_options());
    // Each string is wrapped in an option of its own; a null list of strings is refused by
    // NullCheck.
    for (int32_t i = 0; i < vo::NullCheck(options)->Count(); ++i)
        list->Add(vo::New<Dropdown_OptionData_o>(options->At(i)));
    RefreshShownValue();
}

void Dropdown_o::AddOptions(vo::List<Sprite_o*>* options)
{
    DropdownOptionList* list = vo::NullCheck(get_options());
    for (int32_t i = 0; i < vo::NullCheck(options)->Count(); ++i)
        list->Add(vo::New<Dropdown_OptionData_o>(options->At(i)));
    RefreshShownValue();
}

void Dropdown_o::ClearOptions()
{
    // Empties the list in place, so whoever shares it sees it empty too. m_Value is not reset, and
    // the refresh falls back to the empty option.
    vo::NullCheck(get_options())->Clear();
    RefreshShownValue();
}

// ---- The template ----

void Dropdown_o::SetupTemplate()
{
    // Cleared first, so that the early return for a null template leaves it false.
    validTemplate = false;
    if (IsNull(m_Template))
    {
        Debug_o::LogError(VO_LITERAL("Dropdown: no template is assigned; the list cannot be shown"), this);
        return;
    }
    GameObject_o* templateGo = m_Template->gameObject();
    // The template is switched on for the search below, which is not told to include inactive
    // objects. The failure and success paths both switch it off again.
    templateGo->SetActive(true);
    Toggle_o* item = Component_GetComponentInChildrenOf<Toggle_o>(m_Template);
    validTemplate = true;
    const char* failure = nullptr;
    // The order of the tests matters: the later ones read the item's transform, so a null item has
    // to be caught first. The search also looks at the template object itself, hence the
    // comparison with m_Template. Only the first failure found is logged.
    if (IsNull(item) || Object_o::op_Equality(item->transform(), m_Template))
        failure = "Dropdown: the template needs a child object with a Toggle (the item), below the template itself";
    else if (IsNull(item->transform()->parent()) ||
             vo::As<RectTransform_o>(item->transform()->parent()) == nullptr)
        failure = "Dropdown: the template's item needs a parent with a RectTransform";
    else if (!IsNull(m_ItemText) && !DropdownIsOnOrBelow(m_ItemText, item->transform()))
        failure = "Dropdown: the item text is neither the template's item nor below it";
    else if (!IsNull(m_ItemImage) && !DropdownIsOnOrBelow(m_ItemImage, item->transform()))
        failure = "Dropdown: the item image is neither the template's item nor below it";
    if (failure != nullptr)
    {
        validTemplate = false;
        Debug_o::LogError(vo::StringNew(failure), m_Template);
        templateGo->SetActive(false);
        return;
    }

    // The mark records the item's parts, so that they can be reached from the item without
    // searching by name. Text and image may be null here, as the checks above accept a missing
    // one.
    auto* itemMark = GameObject_AddComponentOf<Dropdown_DropdownItem_o>(item->gameObject());
    vo::NullCheck(itemMark)->set_text(m_ItemText);
    itemMark->set_image(m_ItemImage);
    itemMark->set_toggle(item);
    itemMark->set_rectTransform(vo::As<RectTransform_o>(item->transform()));

    Canvas_o* popupCanvas = DropdownGetOrAddComponent<Canvas_o>(templateGo);
    // The sorting order has an effect on a nested canvas only when it overrides its parent's
    // sorting, so both settings are needed to draw the list over canvases of lower order.
    vo::NullCheck(popupCanvas)->set_overrideSorting(true);
    popupCanvas->set_sortingOrder(30000);
    // A canvas of its own needs its own raycaster, or the items would get no pointer events.
    DropdownGetOrAddComponent<GraphicRaycaster_o>(templateGo);
    DropdownGetOrAddComponent<CanvasGroup_o>(templateGo);

    // Hidden again now that it is prepared; from here on validTemplate tells that the work is
    // done.
    templateGo->SetActive(false);
    validTemplate = true;
}

// The event data is not used: click and submit open the list in the same way.
void Dropdown_o::OnPointerClick(PointerEventData_o*)
{
    Show();
}

void Dropdown_o::OnSubmit(BaseEventData_o*)
{
    Show();
}

// Handles a cancel that reaches the drop-down itself; one that reaches an open item comes through
// the item's own OnCancel to the same Hide.
void Dropdown_o::OnCancel(BaseEventData_o*)
{
    Hide();
}
} // namespace DorodEngine::UI
