// DorodEngine.UI.Dropdown: the selectable that shows the chosen option of a
// list of options (a text, an image or both) in its caption and, when
// clicked or submitted, opens a pop-up list of them built from its template.
//
// The template is an inactive object holding an item with a Toggle; it is
// prepared once (a DropdownItem on the item, and on the template a canvas
// sorting at 30000 above the rest of the UI, a graphic raycaster and a canvas
// group) and then cloned each time the list opens: one item per option, the
// chosen one on and selected, explicit navigation from item to item, the list
// flipped on an axis where it would leave the canvas, faded in over 0.15 s of
// unscaled time, with an invisible full-canvas blocker just below it whose
// click closes the list. Choosing an item sets the value and closes the list;
// a closed list fades out and is destroyed 0.15 s of real time later.
// Replacing the template makes the next opening prepare it again.
//
// Dropdown.cpp holds the options, the value, the caption and the template's
// preparation; DropdownList.cpp the pop-up list.
//
// Stored scene data: m_Template, m_CaptionText, m_CaptionImage, m_ItemText,
// m_ItemImage, m_Value, m_Options, m_OnValueChanged (and the Selectable ones).
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/DorodEvent1.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Core/Image.h"
#include "Managed/UI/Core/Text.h"
#include "Managed/UI/EventSystem/EventInterfaces.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/Utility/FloatTween.h"
#include "Managed/UI/Utility/TweenRunner.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"

namespace DorodEngine::UI
{
struct Dropdown_o;

// Dropdown/OptionData: one option, its text and its image (either may be null).
VO_MANAGED_CLASS(Dropdown_OptionData, vo::Object_o, kUIAssembly, "", vo::kClassNestedPublic | vo::kClassSerializable,
    NESTED(Dropdown_o, "OptionData"),
    FIELD(Private, vo::Vo2ZozString*, m_Text),
    FIELD_ATTRIBUTES(m_Text, SerializeField_o),
    FIELD(Private, Sprite_o*, m_Image),
    FIELD_ATTRIBUTES(m_Image, SerializeField_o),
    PROPERTY(Public, vo::Vo2ZozString*, text, get, set),
    PROPERTY(Public, Sprite_o*, image, get, set),
    CTOR(Public, ()),
    CTOR(Public, (vo::Vo2ZozString * text)),
    CTOR(Public, (Sprite_o * image)),
    CTOR(Public, (vo::Vo2ZozString * text, Sprite_o* image)));

using DropdownOptionList = vo::List<Dropdown_OptionData_o*>;

// Dropdown/OptionDataList: the stored list of options.
VO_MANAGED_CLASS(Dropdown_OptionDataList, vo::Object_o, kUIAssembly, "",
                 vo::kClassNestedPublic | vo::kClassSerializable,
    NESTED(Dropdown_o, "OptionDataList"),
    FIELD(Private, DropdownOptionList*, m_Options, DropdownOptionList::New()),
    FIELD_ATTRIBUTES(m_Options, SerializeField_o),
    PROPERTY(Public, DropdownOptionList*, options, get, set),
    CTOR(Public, ()));

// Dropdown/DropdownEvent: DorodEvent<int>, raised with the new value.
void Dropdown_DropdownEvent_Hook(vo::ClassInfo* klass);
VO_MANAGED_CLASS(Dropdown_DropdownEvent, DorodEvent1_o, kUIAssembly, "",
                 vo::kClassNestedPublic | vo::kClassSerializable,
    NESTED(Dropdown_o, "DropdownEvent"),
    CTOR(Public, ()),
    HOOK(Dropdown_DropdownEvent_Hook));

// Dropdown/DropdownItem: marks the item inside the template and every item of
// an open list. Hovering it selects it; cancel closes its drop-down.
VO_MANAGED_CLASS(Dropdown_DropdownItem, MonoBehaviour_o, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(Dropdown_o, "DropdownItem"),
    INTERFACES(IPointerEnterHandler_o, ICancelHandler_o),
    FIELD(Private, Text_o*, m_Text),
    FIELD_ATTRIBUTES(m_Text, SerializeField_o),
    FIELD(Private, Image_o*, m_Image),
    FIELD_ATTRIBUTES(m_Image, SerializeField_o),
    FIELD(Private, RectTransform_o*, m_RectTransform),
    FIELD_ATTRIBUTES(m_RectTransform, SerializeField_o),
    FIELD(Private, Toggle_o*, m_Toggle),
    FIELD_ATTRIBUTES(m_Toggle, SerializeField_o),
    PROPERTY(Public, Text_o*, text, get, set),
    PROPERTY(Public, Image_o*, image, get, set),
    PROPERTY(Public, RectTransform_o*, rectTransform, get, set),
    PROPERTY(Public, Toggle_o*, toggle, get, set),
    METHOD(Public | Virtual | NewSlot, void, OnPointerEnter, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnCancel, (BaseEventData_o * eventData)));

using DropdownItemList = vo::List<Dropdown_DropdownItem_o*>;

// The listener an item's toggle calls: OnSelectItem of its drop-down with
// that toggle, whatever the new state.
VO_MANAGED_CLASS(Dropdown_ItemSelection, vo::Object_o, kUIAssembly, "", vo::kClassNestedPublic | vo::kClassSealed,
    NESTED(Dropdown_o, "ItemSelection"),
    FIELD(Public, Dropdown_o*, m_Dropdown),
    FIELD(Public, Toggle_o*, m_Toggle),
    METHOD(Public, void, Selected, (bool isOn)));

using DropdownFloatTweenRunner = TweenRunner<FloatTween_v>;

// Its object must carry a RectTransform.
void Dropdown_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(Dropdown, Selectable_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IPointerClickHandler_o, ISubmitHandler_o, ICancelHandler_o),
    FIELD(Private, RectTransform_o*, m_Template),
    FIELD_ATTRIBUTES(m_Template, SerializeField_o),
    FIELD(Private, Text_o*, m_CaptionText),
    FIELD_ATTRIBUTES(m_CaptionText, SerializeField_o),
    FIELD(Private, Image_o*, m_CaptionImage),
    FIELD_ATTRIBUTES(m_CaptionImage, SerializeField_o),
    FIELD(Private, Text_o*, m_ItemText),
    FIELD_ATTRIBUTES(m_ItemText, SerializeField_o),
    FIELD(Private, Image_o*, m_ItemImage),
    FIELD_ATTRIBUTES(m_ItemImage, SerializeField_o),
    FIELD(Private, int32_t, m_Value),
    FIELD_ATTRIBUTES(m_Value, SerializeField_o),
    FIELD(Private, Dropdown_OptionDataList_o*, m_Options, vo::New<Dropdown_OptionDataList_o>()),
    FIELD_ATTRIBUTES(m_Options, SerializeField_o),
    FIELD(Private, Dropdown_DropdownEvent_o*, m_OnValueChanged, vo::New<Dropdown_DropdownEvent_o>()),
    FIELD_ATTRIBUTES(m_OnValueChanged, SerializeField_o),
    FIELD(Private | NonSerialized, GameObject_o*, m_Dropdown),
    FIELD(Private | NonSerialized, GameObject_o*, m_Blocker),
    FIELD(Private | NonSerialized, DropdownItemList*, m_Items, DropdownItemList::New()),
    FIELD(Private | NonSerialized, DropdownFloatTweenRunner*, m_AlphaTweenRunner),
    FIELD(Private | NonSerialized, bool, validTemplate),
    STATIC_FIELD(Private, Dropdown_OptionData_o*, s_NoOptionData, vo::New<Dropdown_OptionData_o>()),
    CTOR(Protected, ()),
    // "template" is a C++ keyword: the accessors' rows are written out.
    METHOD(Public | SpecialName, RectTransform_o*, get_template, ()),
    METHOD(Public | SpecialName, void, set_template, (RectTransform_o * value)),
    PROPERTY(Public, Text_o*, captionText, get, set),
    PROPERTY(Public, Image_o*, captionImage, get, set),
    PROPERTY(Public, Text_o*, itemText, get, set),
    PROPERTY(Public, Image_o*, itemImage, get, set),
    PROPERTY(Public, DropdownOptionList*, options, get, set),
    PROPERTY(Public, Dropdown_DropdownEvent_o*, onValueChanged, get, set),
    PROPERTY(Public, int32_t, value, get, set),
    METHOD(Protected | Virtual, void, Awake, ()),
    METHOD(Public, void, RefreshShownValue, ()),
    METHOD(Public, void, AddOptions, (DropdownOptionList * options)),
    METHOD(Public, void, AddOptions, (vo::List<vo::Vo2ZozString*> * options)),
    METHOD(Public, void, AddOptions, (vo::List<Sprite_o*> * options)),
    METHOD(Public, void, ClearOptions, ()),
    METHOD(Private, void, SetupTemplate, ()),
    METHOD(Public | Virtual | NewSlot, void, OnPointerClick, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnSubmit, (BaseEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnCancel, (BaseEventData_o * eventData)),
    // The pop-up list (DropdownList.cpp).
    METHOD(Public, void, Show, ()),
    METHOD(Protected | Virtual | NewSlot, GameObject_o*, CreateBlocker, (Canvas_o * rootCanvas)),
    METHOD(Protected | Virtual | NewSlot, void, DestroyBlocker, (GameObject_o * blocker)),
    METHOD(Protected | Virtual | NewSlot, GameObject_o*, CreateDropdownList, (GameObject_o * template_)),
    METHOD(Protected | Virtual | NewSlot, void, DestroyDropdownList, (GameObject_o * dropdownList)),
    METHOD(Protected | Virtual | NewSlot, Dropdown_DropdownItem_o*, CreateItem, (Dropdown_DropdownItem_o * itemTemplate)),
    METHOD(Protected | Virtual | NewSlot, void, DestroyItem, (Dropdown_DropdownItem_o * item)),
    METHOD(Private, Dropdown_DropdownItem_o*, AddItem,
           (Dropdown_OptionData_o * data, Dropdown_DropdownItem_o* itemTemplate, DropdownItemList* items)),
    METHOD(Private, void, AlphaFadeList, (float duration, float alpha)),
    METHOD(Private, void, AlphaFadeList, (float duration, float start, float end)),
    METHOD(Private, void, SetAlpha, (float alpha)),
    METHOD(Public, void, Hide, ()),
    METHOD(Private, vo::Enumerator, DelayedDestroyDropdownList, (float delay)),
    METHOD(Private, void, OnSelectItem, (Toggle_o * toggle)),
    HOOK(Dropdown_Hook),
    // Tests look at the live list.
    CPP(GameObject_o* shownList() const { return m_Dropdown; }
        GameObject_o* shownBlocker() const { return m_Blocker; }
        DropdownItemList* shownItems() const { return m_Items; }
        bool templatePrepared() const { return validTemplate; }));
} // namespace DorodEngine::UI
