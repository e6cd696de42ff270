// The drop-down's pop-up list: Show, Hide, the items, the blocker, the fades
// and the delayed destruction.
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/WaitForSecondsRealtime.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Dropdown.h"
#include "Managed/UI/Core/GraphicRaycaster.h"
#include "Managed/UI/UIModule/CanvasGroup.h"
#include "Managed/UI/UIModule/RectTransformUtility.h"
#include "Managed/UI/Utility/EngineObjectNull.h"
#include "Managed/UI/Utility/ListPool.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoReflection.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <string>

namespace DorodEngine::UI
{
namespace
{
// Opens, fills, places and closes the pop-up list. Show clones the prepared template into
// m_Dropdown, builds one item per option into m_Items, sizes and flips the list, starts the fade
// in and ends by making the blocker. A toggle's listener leads to OnSelectItem, which sets the
// value and calls Hide; the blocker's click calls Hide directly. Hide fades the list out and
// leaves its destruction to DelayedDestroyDropdownList. While m_Dropdown holds a live object,
// fading or not, Show refuses to open another.
constexpr float kDropdownFadeSeconds = 0.15f;

// Finds a method's entry on the base Dropdown class by name and signature. The callers below keep
// the result in a local static, so the lookup runs once per hook, and the override is chosen by
// the receiver at each call.
template <class Sig> const vo::MethodInfo* DropdownSlot(const char* name)
{
    return vo::FindMethod<Sig>(Dropdown_o::vo_Class(), name);
}

// The six hooks, called through the receiver's overrides.
GameObject_o* DropdownCallCreateBlocker(Dropdown_o* self, Canvas_o* rootCanvas)
{
    static const vo::MethodInfo* s_Method = DropdownSlot<GameObject_o*(Canvas_o*)>("CreateBlocker");
    return vo::CallVirtual<GameObject_o*(Canvas_o*)>(self, s_Method, rootCanvas);
}
void DropdownCallDestroyBlocker(Dropdown_o* self, GameObject_o* blocker)
{
    static const vo::MethodInfo* s_Method = DropdownSlot<void(GameObject_o*)>("DestroyBlocker");
    vo::CallVirtual<void(GameObject_o*)>(self, s_Method, blocker);
}
GameObject_o* DropdownCallCreateList(Dropdown_o* self, GameObject_o* templateGo)
{
    static const vo::MethodInfo* s_Method = DropdownSlot<GameObject_o*(GameObject_o*)>("CreateDropdownList");
    return vo::CallVirtual<GameObject_o*(GameObject_o*)>(self, s_Method, templateGo);
}
void DropdownCallDestroyList(Dropdown_o* self, GameObject_o* list)
{
    static const vo::MethodInfo* s_Method = DropdownSlot<void(GameObject_o*)>("DestroyDropdownList");
    vo::CallVirtual<void(GameObject_o*)>(self, s_Method, list);
}
Dropdown_DropdownItem_o* DropdownCallCreateItem(Dropdown_o* self, Dropdown_DropdownItem_o* itemTemplate)
{
    static const vo::MethodInfo* s_Method =
        DropdownSlot<Dropdown_DropdownItem_o*(Dropdown_DropdownItem_o*)>("CreateItem");
    return vo::CallVirtual<Dropdown_DropdownItem_o*(Dropdown_DropdownItem_o*)>(self, s_Method, itemTemplate);
}
void DropdownCallDestroyItem(Dropdown_o* self, Dropdown_DropdownItem_o* item)
{
    static const vo::MethodInfo* s_Method = DropdownSlot<void(Dropdown_DropdownItem_o*)>("DestroyItem");
    vo::CallVirtual<void(Dropdown_DropdownItem_o*)>(self, s_Method, item);
}

// Gives null when the component's transform is not a RectTransform, so callers check the result.
RectTransform_o* DropdownRectOf(Component_o* component)
{
    return vo::As<RectTransform_o>(vo::NullCheck(component)->transform());
}

// Whether any of the four world corners, in the canvas's local space, lies
// outside the canvas's rect on the axis.
bool DropdownCornersLeave(const Vector3_v* corners, RectTransform_o* canvasRect, Rect_v& canvasBox, int32_t axis)
{
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3_v local = canvasRect->InverseTransformPoint(corners[i]);
        const float v = axis == 0 ? local.x : local.y;
        const float min = axis == 0 ? canvasBox.get_xMin() : canvasBox.get_yMin();
        const float max = axis == 0 ? canvasBox.get_xMax() : canvasBox.get_yMax();
        if (v < min || v > max)
            return true;
    }
    return false;
}
} // namespace

// The steps depend on each other: the items are built before the content is sized, the sizes are
// final before the corners are tested, and the list exists before the blocker reads its canvas.
// Each exit after the template is switched on switches it off again.
void Dropdown_o::Show()
{
    // The last test also covers a list that is still fading out, since m_Dropdown is cleared only
    // when that list is destroyed.
    if (!UIBehaviour_IsActive(this) || !Selectable_IsInteractable(this) || !IsNull(m_Dropdown))
        return;
    // A prepared template destroyed since is prepared again (and refused).
    if (!validTemplate || IsNull(m_Template))
    {
        SetupTemplate();
        if (!validTemplate)
            return;
    }

    // The nearest canvas on this object or above it.
    vo::List<Canvas_o*>* canvases = ListPool<Canvas_o*>::Get();
    GameObject_GetComponentsInParentOfInto<Canvas_o>(get_gameObject(), false, canvases);
    if (canvases->Count() == 0)
    {
        ListPool<Canvas_o*>::Release(canvases);
        return;
    }
    // Read before the release, because a released list belongs to the pool again.
    Canvas_o* rootCanvas = canvases->At(0);
    ListPool<Canvas_o*>::Release(canvases);

    GameObject_o* templateGo = m_Template->gameObject();
    // The template is active only while it is copied and measured.
    templateGo->SetActive(true);
    m_Dropdown = DropdownCallCreateList(this, templateGo);
    if (IsNull(m_Dropdown))
    {
        // The object can count as null while its pointer is not, so the field is cleared outright.
        m_Dropdown = nullptr;
        Debug_o::LogError(VO_LITERAL("Dropdown: the list could not be made from the template"), this);
        templateGo->SetActive(false);
        return;
    }
    m_Dropdown->set_name(VO_LITERAL("Dropdown List"));
    m_Dropdown->SetActive(true);
    RectTransform_o* dropdownRect = vo::As<RectTransform_o>(m_Dropdown->get_transform());
    // Searched in the clone, not in m_Template, so that the items are copied and parented inside
    // the open list.
    Dropdown_DropdownItem_o* itemTemplate = GameObject_GetComponentInChildrenOf<Dropdown_DropdownItem_o>(m_Dropdown);
    RectTransform_o* contentRect =
        IsNull(itemTemplate) ? nullptr : vo::As<RectTransform_o>(itemTemplate->transform()->parent());
    if (dropdownRect == nullptr || contentRect == nullptr)
    {
        // Only a list hook of a derived drop-down can give a list like this.
        Debug_o::LogError(VO_LITERAL("Dropdown: the list has no item with a RectTransform parent"), this);
        DropdownCallDestroyList(this, m_Dropdown);
        m_Dropdown = nullptr;
        templateGo->SetActive(false);
        return;
    }
    // The list becomes a sibling of the template and keeps its local layout values, so it appears
    // where the template was laid out.
    dropdownRect->SetParent(m_Template->parent(), false);
    itemTemplate->gameObject()->SetActive(true);

    // The offsets are the margins between the item template and its content, below and above. With
    // an item 20 high centred in a content 28 high whose pivot is at its top, p.y is -14:
    // offsetMinY = -10 + 28 - 14 = 4 and offsetMaxY = 10 - 0 - 14 = -4. They must be measured
    // before the content is resized.
    RectTransform_o* itemRect = DropdownRectOf(itemTemplate);
    Rect_v contentBox = contentRect->get_rect();
    Rect_v itemBox = vo::NullCheck(itemRect)->get_rect();
    const Vector3_v p = itemRect->localPosition();
    const float offsetMinY = itemBox.get_yMin() - contentBox.get_yMin() + p.y;
    const float offsetMaxY = itemBox.get_yMax() - contentBox.get_yMax() + p.y;
    const float itemHeight = itemBox.get_height();

    m_Items->Clear();
    Toggle_o* prev = nullptr;
    DropdownOptionList* options = vo::NullCheck(get_options());
    vo::ClassInfo* listenerClass = vo::GenericClassGet(DorodAction1_o::vo_Class(), vo::corlib::Boolean());
    static const vo::MethodInfo* s_Selected =
        vo::ClassGetMethod(Dropdown_ItemSelection_o::vo_Class(), "Selected", 1);
    for (int32_t i = 0; i < options->Count(); ++i)
    {
        Dropdown_DropdownItem_o* item = AddItem(options->At(i), itemTemplate, m_Items);
        if (IsNull(item))
            continue;
        Toggle_o* toggle = item->toggle();
        if (IsNull(toggle))
            continue;
        // Set before the listener is added; otherwise switching on the chosen item would itself
        // count as a choice and close the list being built.
        toggle->set_isOn(i == m_Value);
        // One object per item carries the toggle, because the event passes only the new state and
        // not which toggle changed.
        auto* selection = vo::New<Dropdown_ItemSelection_o>();
        selection->m_Dropdown = this;
        selection->m_Toggle = toggle;
        vo::NullCheck(toggle->onValueChanged)
            ->AddListener(static_cast<DorodAction1_o*>(vo::DelegateCreate(listenerClass, selection, s_Selected)));
        if (toggle->isOn())
            toggle->Select();
        // Links each toggle both ways with the one before it. An item without a toggle was skipped
        // above, so the chain passes over it although it still takes a row.
        if (!IsNull(prev))
        {
            // Navigation is handled as a copy, so both changed values must be written back with
            // set_navigation.
            Navigation_v prevNav = prev->navigation();
            Navigation_v toggleNav = toggle->navigation();
            prevNav.set_mode(Navigation_Mode::Explicit);
            toggleNav.set_mode(Navigation_Mode::Explicit);
            prevNav.set_selectOnDown(toggle);
            prevNav.set_selectOnRight(toggle);
            toggleNav.set_selectOnUp(prev);
            toggleNav.set_selectOnLeft(prev);
            prev->set_navigation(prevNav);
            toggle->set_navigation(toggleNav);
        }
        prev = toggle;
    }

    Vector2_v contentSize = contentRect->get_sizeDelta();
    // offsetMaxY is negative when there is a margin above, so subtracting it adds that margin:
    // three items give 20 * 3 + 4 - (-4) = 68.
    contentSize.y = itemHeight * static_cast<float>(m_Items->Count()) + offsetMinY - offsetMaxY;
    contentRect->set_sizeDelta(contentSize);

    // Only a list taller than its content is cut. At 150 against 68 the extra is 82, taken off
    // sizeDelta and not assigned as a height, which also holds when the anchors stretch the list.
    const float extra = dropdownRect->get_rect().get_height() - contentRect->get_rect().get_height();
    if (extra > 0.0f)
    {
        Vector2_v size = dropdownRect->get_sizeDelta();
        size.y -= extra;
        dropdownRect->set_sizeDelta(size);
    }

    // Keep the list on the canvas: both axes judged on the corners before
    // any flip.
    auto* corners = vo::Array<Vector3_v>::New(4);
    dropdownRect->GetWorldCornersRow(corners);
    RectTransform_o* canvasRect = vo::As<RectTransform_o>(rootCanvas->transform());
    if (canvasRect != nullptr)
    {
        Rect_v canvasBox = canvasRect->get_rect();
        bool flip[2] = {DropdownCornersLeave(corners->Data(), canvasRect, canvasBox, 0),
                        DropdownCornersLeave(corners->Data(), canvasRect, canvasBox, 1)};
        // Axis 0 is horizontal and 1 vertical. Both answers are already stored, so flipping one
        // axis cannot change the decision about the other.
        for (int32_t axis = 0; axis < 2; ++axis)
            if (flip[axis])
                RectTransformUtility_o::FlipLayoutOnAxis(dropdownRect, axis, false, false);
    }

    // Rows are placed only now, as they are measured from the bottom of the content at its final
    // height.
    const int32_t n = m_Items->Count();
    for (int32_t i = 0; i < n; ++i)
    {
        RectTransform_o* r = m_Items->At(i)->rectTransform();
        if (IsNull(r))
            continue;
        Vector2_v anchorMin = r->get_anchorMin();
        Vector2_v anchorMax = r->get_anchorMax();
        // With both vertical anchors at the bottom, the position counts up from there and
        // sizeDelta.y is the row's height.
        anchorMin.y = 0.0f;
        anchorMax.y = 0.0f;
        r->set_anchorMin(anchorMin);
        r->set_anchorMax(anchorMax);
        Vector2_v position = r->get_anchoredPosition();
        // Counts rows from the bottom so that the first option ends on top. With two items 20
        // high, a margin of 4 and a centred pivot, item 0 sits at 4 + 20 + 10 = 34 and item 1 at 4
        // + 0 + 10 = 14.
        position.y = offsetMinY + itemHeight * static_cast<float>(n - 1 - i) + itemHeight * r->get_pivot().y;
        r->set_anchoredPosition(position);
        Vector2_v size = r->get_sizeDelta();
        size.y = itemHeight;
        r->set_sizeDelta(size);
    }

    AlphaFadeList(kDropdownFadeSeconds, 0.0f, 1.0f);
    templateGo->SetActive(false);
    // The clone's own item template stays in the content as an inactive child, beside the items
    // copied from it.
    itemTemplate->gameObject()->SetActive(false);
    // Comes last because CreateBlocker reads the sorting of the canvas on m_Dropdown.
    m_Blocker = DropdownCallCreateBlocker(this, rootCanvas);
}

// Needs m_Dropdown set to a list with a Canvas, as its sorting decides the blocker's. The caller
// stores the returned object in m_Blocker.
GameObject_o* Dropdown_o::CreateBlocker(Canvas_o* rootCanvas)
{
    auto* blocker = vo::New<GameObject_o>(VO_LITERAL("Blocker"));
    auto* blockerRect = GameObject_AddComponentOf<RectTransform_o>(blocker);
    vo::NullCheck(blockerRect)->SetParent(vo::NullCheck(rootCanvas)->transform(), false);
    // Anchors at opposite corners with no size difference make the blocker follow the canvas's
    // full rect.
    blockerRect->set_anchorMin(Vector2_v{0.0f, 0.0f});
    blockerRect->set_anchorMax(Vector2_v{1.0f, 1.0f});
    blockerRect->set_sizeDelta(Vector2_v{0.0f, 0.0f});

    Canvas_o* blockerCanvas = GameObject_AddComponentOf<Canvas_o>(blocker);
    vo::NullCheck(blockerCanvas)->set_overrideSorting(true);
    Canvas_o* listCanvas = Component_GetComponentOf<Canvas_o>(vo::NullCheck(m_Dropdown)->get_transform());
    vo::NullCheck(listCanvas);
    // Same layer, one order lower: the blocker lies over the rest of the UI but under the list, so
    // the items still get their clicks.
    blockerCanvas->set_sortingLayerID(listCanvas->sortingLayerID());
    blockerCanvas->set_sortingOrder(listCanvas->sortingOrder() - 1);

    GameObject_AddComponentOf<GraphicRaycaster_o>(blocker);
    // The button needs a graphic for the pointer to hit; with zero alpha it does so unseen.
    Image_o* blockerImage = GameObject_AddComponentOf<Image_o>(blocker);
    vo::NullCheck(blockerImage)->set_color(Color_v{0.0f, 0.0f, 0.0f, 0.0f});
    Button_o* blockerButton = GameObject_AddComponentOf<Button_o>(blocker);
    static const vo::MethodInfo* s_Hide = vo::FindMethod<void()>(Dropdown_o::vo_Class(), "Hide");
    vo::NullCheck(vo::NullCheck(blockerButton)->onClick())
        ->AddListener(static_cast<DorodAction_o*>(vo::DelegateCreate(DorodAction_o::vo_Class(), this, s_Hide)));
    return blocker;
}

void Dropdown_o::DestroyBlocker(GameObject_o* blocker)
{
    Object_o::Destroy(blocker);
}

// The default copies the whole template object. A derived drop-down may return its own list, which
// Show then checks for an item with a RectTransform parent.
GameObject_o* Dropdown_o::CreateDropdownList(GameObject_o* template_)
{
    return Object_InstantiateOf<GameObject_o>(template_);
}

void Dropdown_o::DestroyDropdownList(GameObject_o* dropdownList)
{
    Object_o::Destroy(dropdownList);
}

// Copying the component copies its whole object; AddItem gives the copy its parent.
Dropdown_DropdownItem_o* Dropdown_o::CreateItem(Dropdown_DropdownItem_o* itemTemplate)
{
    return Object_InstantiateOf<Dropdown_DropdownItem_o>(itemTemplate);
}

// Still called for each live item before the list is destroyed, so a derived drop-down can take
// its items back first.
void Dropdown_o::DestroyItem(Dropdown_DropdownItem_o*)
{
    // The items go with the list object.
}

// Null data gives an item without text or image. A null item from the hook is returned without
// being added to the list, and Show skips it.
Dropdown_DropdownItem_o* Dropdown_o::AddItem(Dropdown_OptionData_o* data, Dropdown_DropdownItem_o* itemTemplate,
                                             DropdownItemList* items)
{
    Dropdown_DropdownItem_o* item = DropdownCallCreateItem(this, itemTemplate);
    if (IsNull(item))
        return item;
    vo::NullCheck(item->transform())->SetParent(vo::NullCheck(itemTemplate)->transform()->parent(), false);
    item->gameObject()->SetActive(true);

    vo::Vo2ZozString* text = data != nullptr ? data->text() : nullptr;
    // The count is taken before the item is added, so it equals the item's index: the first one is
    // "Item 0".
    const std::string prefix = "Item " + std::to_string(items->Count());
    item->gameObject()->set_name(text != nullptr ? vo::Concat(prefix.c_str(), ": ", text)
                                                 : vo::StringNew(prefix.c_str()));

    if (!IsNull(item->toggle()))
        item->toggle()->set_isOn(false);
    if (!IsNull(item->text()))
        item->text()->set_text(text);
    if (!IsNull(item->image()))
    {
        item->image()->set_sprite(data != nullptr ? data->image() : nullptr);
        // An image without a sprite is switched off, so no blank box is drawn beside the text.
        item->image()->set_enabled(!IsNull(item->image()->sprite()));
    }
    items->Add(item);
    return item;
}

// Starts from the group's present alpha, so closing during the fade in goes down from the point
// reached, without a jump to 1.
void Dropdown_o::AlphaFadeList(float duration, float alpha)
{
    CanvasGroup_o* group = Component_GetComponentOf<CanvasGroup_o>(vo::NullCheck(m_Dropdown)->get_transform());
    AlphaFadeList(duration, vo::NullCheck(group)->alpha(), alpha);
}

void Dropdown_o::AlphaFadeList(float duration, float start, float end)
{
    if (end == start)
        return;
    FloatTween_v tween{};
    tween.set_duration(duration);
    tween.set_startValue(start);
    tween.set_targetValue(end);
    static const vo::MethodInfo* s_SetAlpha = vo::FindMethod<void(float)>(Dropdown_o::vo_Class(), "SetAlpha");
    vo::ClassInfo* actionClass = vo::GenericClassGet(DorodAction1_o::vo_Class(), vo::corlib::Single());
    tween.AddOnChangedCallback(static_cast<DorodAction1_o*>(vo::DelegateCreate(actionClass, this, s_SetAlpha)));
    // Ignores the time scale, so the list also fades while the game is paused.
    tween.set_ignoreTimeScale(true);
    vo::NullCheck(m_AlphaTweenRunner)->StartTween(tween);
}

// The tween's callback. The list may be gone by the time it runs, hence both checks.
void Dropdown_o::SetAlpha(float alpha)
{
    if (IsNull(m_Dropdown))
        return;
    CanvasGroup_o* group = Component_GetComponentOf<CanvasGroup_o>(m_Dropdown->get_transform());
    if (!IsNull(group))
        group->set_alpha(alpha);
}

// Without an open list it still selects the drop-down. The blocker goes at once while the list
// fades, so the UI behind takes clicks again immediately.
void Dropdown_o::Hide()
{
    if (!IsNull(m_Dropdown))
    {
        AlphaFadeList(kDropdownFadeSeconds, 0.0f);
        // A value-changed listener may have deactivated the drop-down: then
        // nothing runs its coroutines, and the list stays until it is shown
        // active again.
        if (UIBehaviour_IsActive(this))
            StartCoroutine(DelayedDestroyDropdownList(kDropdownFadeSeconds));
    }
    if (!IsNull(m_Blocker))
        DropdownCallDestroyBlocker(this, m_Blocker);
    m_Blocker = nullptr;
    // Brings the selection back from the item, which is about to be destroyed.
    Select();
}

// Everything after the wait reads the fields as they are then, not as they were when Hide ran.
// Items are handed back before the list that holds them.
vo::Enumerator Dropdown_o::DelayedDestroyDropdownList(float delay)
{
    co_yield NewWaitForSecondsRealtime(delay);
    for (int32_t i = 0; i < m_Items->Count(); ++i)
        if (!IsNull(m_Items->At(i)))
            DropdownCallDestroyItem(this, m_Items->At(i));
    m_Items->Clear();
    if (!IsNull(m_Dropdown))
        DropdownCallDestroyList(this, m_Dropdown);
    // From here on Show may open a new list.
    m_Dropdown = nullptr;
}

// Runs for any change of an item's toggle, on or off.
void Dropdown_o::OnSelectItem(Toggle_o* toggle)
{
    if (IsNull(toggle))
        return;
    // Clicking the option already chosen switches its toggle off. It is switched back on and the
    // list still closes, with the value unchanged and no event raised.
    if (!toggle->isOn())
        toggle->set_isOn(true);
    // The option is the index of the toggle's item among the built items
    // (not its sibling index: the item template need not be the first child).
    int32_t selected = -1;
    for (int32_t i = 0; i < m_Items->Count(); ++i)
    {
        Dropdown_DropdownItem_o* item = m_Items->At(i);
        if (!IsNull(item) && Object_o::op_Equality(item->toggle(), toggle))
        {
            selected = i;
            break;
        }
    }
    // The toggle belongs to no current item, for example once m_Items has been emptied.
    if (selected < 0)
        return;
    // The value is set, and its listeners run, before the list closes; Hide therefore checks
    // whether the drop-down is still active.
    set_value(selected);
    Hide();
}
} // namespace DorodEngine::UI
