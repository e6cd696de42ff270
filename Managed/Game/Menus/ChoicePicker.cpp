/*
 * Lets a player scroll through a row of items and choose one. A ChoiceItem passes its click to the
 * ChoicePicker above it, which either scrolls to that item or toggles the choice in the selection
 * model; scrolling away from a choice drops it. The picker's Awake hooks the scroller, HUD and
 * model, and its OnDestroy detaches the HUD handler and releases the loop sound. Each item fills
 * its label and icon from the choice table in its own Awake, and the picker greys or restores
 * items through SetLocked.
 */
#include "Managed/Game/Menus/ChoicePicker.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/RootPrefabs.h"
#include "Managed/Game/Menus/StateImage.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Core/Graphic.h"
#include "Managed/Game/Menus/PickerCursor.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"

#include <cmath>

namespace SpaceShooter
{
using DorodEngine::Object_o;
using DorodEngine::Vector2_v;

namespace
{
// Invoke and CancelInvoke find the method by name, so this must stay equal to the name of
// PlayLoop.
vo::Vo2ZozString* LoopMethod()
{
    return VO_LITERAL("PlayLoop");
}

GameDirector_o* PickerDirector()
{
    return Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance() : nullptr;
}

bool PickerEntryUnlocked(int32_t index)
{
    // With no director everything counts as locked.
    GameDirector_o* director = PickerDirector();
    return director != nullptr && director->IsChoiceUnlocked(index);
}
} // namespace

void ChoicePicker_o::Awake()
{
    if (Object_o::op_Implicit(scroller))
    {
        scroller->indexChanged = SnapScroller_IndexChanged_o::Combine(
            scroller->indexChanged,
            SnapScroller_IndexChanged_o::New(this, vo::ClassGetMethod(vo_Class(), "OnIndexChanged", 1)));
        focusEffect = vo::New<PickerFocusEffect_o>(scroller);
    }
    hud = HudController_o::get_Current();
    if (Object_o::op_Implicit(hud))
    {
        // Kept in a field so that OnDestroy can remove this same handler; Combine leaves other
        // listeners in place.
        hudHandler = HudListener_o::New(this, vo::ClassGetMethod(vo_Class(), "OnHudState", 2));
        hud->listener = HudListener_o::Combine(hud->listener, hudHandler);
        selection = hud->get_SelectionModel();
        if (selection != nullptr)
            selection->choiceChanged = SelectionChoiceEvent_o::Combine(
                selection->choiceChanged,
                SelectionChoiceEvent_o::New(this, vo::ClassGetMethod(vo_Class(), "OnChoiceChanged", 2)));
    }
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    if (audio != nullptr)
        loopSound = audio->CreateSound(audio->get_PresetSound7Path());
}

void ChoicePicker_o::OnDestroy()
{
    if (Object_o::op_Implicit(hud) && hudHandler != nullptr)
        hud->listener = HudListener_o::Remove(hud->listener, hudHandler);
    if (loopSound != nullptr)
        loopSound->Release();
}

void ChoicePicker_o::OnHudState(int32_t, int32_t state)
{
    if (state != 2)
        return;
    if (Object_o::op_Implicit(cursor))
        cursor->ShowIdle();
    if (focusEffect != nullptr)
        focusEffect->Refresh(Vector2_v{0.0f, 0.0f});
}

void ChoicePicker_o::OnIndexChanged(int32_t)
{
    // Moving off a chosen item undoes the choice and stops there, so neither preset sound 6 nor
    // the delayed loop is started.
    if (chosen)
    {
        Unchoose();
        return;
    }
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
        audio->PlayPresetSound6();
    if (loopSound != nullptr)
        loopSound->StopImmediate();
    // Cancelling first restarts the delay: changes at 0.0 and 0.2 seconds give one start, at 0.5.
    DorodEngine::MonoBehaviour_o::CancelInvoke(LoopMethod());
    DorodEngine::MonoBehaviour_o::Invoke(LoopMethod(), 0.3f);
}

void ChoicePicker_o::PlayLoop()
{
    if (loopSound != nullptr)
        loopSound->Play();
}

void ChoicePicker_o::OnChoiceChanged(int32_t, int32_t)
{
}

void ChoicePicker_o::OnItemClicked(int32_t index)
{
    // With item 1 current, a click on item 3 just scrolls towards it; once 3 is current the next
    // click chooses it, and another drops it.
    if (index != get_CurrentIndex())
    {
        if (Object_o::op_Implicit(scroller))
            scroller->set_TargetIndex(index);
        return;
    }
    if (IsChosen(index))
        Unchoose();
    else
        Choose(index);
}

void ChoicePicker_o::Choose(int32_t index)
{
    // Sounds for a locked item too, since the unlock test comes after.
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
        audio->PlayPresetSound4();
    if (PickerEntryUnlocked(index))
    {
        if (Object_o::op_Implicit(cursor))
            cursor->ShowChosen();
        if (selection != nullptr)
            selection->SetChoice(playerIndex, index);
        // Set for OnIndexChanged, which reads this flag rather than the model.
        chosen = true;
        return;
    }
    GameDirector_o* director = PickerDirector();
    if (Object_o::op_Implicit(hud) && director != nullptr)
        hud->ShowNotice(director->GetChoiceLockNotice(index), 0, nullptr);
}

bool ChoicePicker_o::IsChosen(int32_t index)
{
    // Asks the model, not the chosen flag, so without a model a repeated click chooses again.
    return selection != nullptr && index == selection->GetChoice(playerIndex);
}

void ChoicePicker_o::Unchoose()
{
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
        audio->PlayPresetSound3();
    ClearChoice();
}

// Does the work of Unchoose without its sound, then applies the current locks to the items again.
void ChoicePicker_o::ClearChoice()
{
    chosen = false;
    if (Object_o::op_Implicit(cursor))
        cursor->ShowIdle();
    if (selection != nullptr)
        selection->SetChoice(playerIndex, -1);
    RefreshItems();
}

void ChoicePicker_o::RefreshItems()
{
    if (items == nullptr)
        return;
    for (uintptr_t i = 0; i < items->maxLength; ++i)
    {
        ChoiceItem_o* item = items->At(i);
        // The array position serves as the choice index here, so items must stand in index order
        // or a lock lands on the wrong one.
        if (Object_o::op_Implicit(item))
            item->SetLocked(!PickerEntryUnlocked(static_cast<int32_t>(i)));
    }
}

PickerFocusEffect_o* ChoicePicker_o::get_FocusEffect()
{
    return focusEffect;
}

int32_t ChoicePicker_o::get_CurrentIndex()
{
    // -1 matches no valid item index, so without a scroller a click on an item chooses nothing.
    return Object_o::op_Implicit(scroller) ? scroller->get_CurrentIndex() : -1;
}

bool ChoicePicker_o::IsCurrent(int32_t index)
{
    return index == get_CurrentIndex();
}

// Content and item positions add up: content at x = -300 and an item at 300 give 0. Content, items
// and the item itself must be set.
Vector2_v ChoicePicker_o::GetItemOffset(int32_t index)
{
    Vector2_v offset = vo::NullCheck(content)->get_anchoredPosition();
    ChoiceItem_o* item = vo::NullCheck(items)->At(static_cast<uintptr_t>(index));
    auto* rect = static_cast<DorodEngine::RectTransform_o*>(vo::NullCheck(item)->get_transform());
    const Vector2_v at = rect->get_anchoredPosition();
    return Vector2_v{offset.x + at.x, offset.y + at.y};
}

float ChoicePicker_o::Speed()
{
    if (!Object_o::op_Implicit(scroller))
        return 0.0f;
    const Vector2_v v = scroller->get_Velocity();
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// A drag counts even at rest. Otherwise the length of the velocity decides: (3, 4) gives 5, which
// is not yet scrolling, while 7 is scrolling but no flick.
bool ChoicePicker_o::IsScrolling()
{
    return (Object_o::op_Implicit(scroller) && scroller->get_Dragging()) || Speed() > 5.0f;
}

bool ChoicePicker_o::IsFlicking()
{
    return Speed() > 10.0f;
}

} // namespace SpaceShooter

// The entries.
namespace SpaceShooter
{
void ChoiceItem_o::Awake()
{
    auto* button = DorodEngine::Component_GetComponentOf<DorodEngine::UI::Button_o>(this);
    if (Object_o::op_Implicit(button))
        button->get_onClick()->AddListener(
            DorodEngine::DorodAction_o::New(this, vo::ClassGetMethod(vo_Class(), "OnClick", 0)));
    picker = DorodEngine::Component_GetComponentInParentOf<ChoicePicker_o>(this);
    ReadLabelColour();
    // Must be found before Setup runs, which writes the text id through it.
    if (Object_o::op_Implicit(label))
        localizedLabel = DorodEngine::Component_GetComponentOf<LocalisedLabel_o>(label);
    GameDirector_o* director = PickerDirector();
    RootPrefabs_o* refs = director != nullptr ? director->get_SceneRefs() : nullptr;
    ChoiceEntryArray* table = Object_o::op_Implicit(refs) ? refs->choiceEntries : nullptr;
    ChoiceEntry_o* found = nullptr;
    // Outside the table found stays null, and Setup then leaves label and icon as they are.
    if (table != nullptr && index >= 0 && static_cast<uintptr_t>(index) < table->maxLength)
        found = table->At(static_cast<uintptr_t>(index));
    else
        GameLog_o::Log(vo::Format("ChoiceItem: no choice entry {0}", index));
    Setup(variant, index, found);
}

void ChoiceItem_o::OnClick()
{
    if (Object_o::op_Implicit(picker))
        picker->OnItemClicked(index);
}

void ChoiceItem_o::Setup(int32_t variantValue, int32_t indexValue, ChoiceEntry_o* entryValue)
{
    index = indexValue;
    entry = entryValue;
    if (entry == nullptr)
        return;
    SetTextId(entry->nameTextId);
    CreateIcon(variantValue, entry->iconPrefab);
}

void ChoiceItem_o::SetTextId(int32_t id)
{
    if (Object_o::op_Implicit(localizedLabel))
        localizedLabel->SetTextId(id);
}

void ChoiceItem_o::SetLabelText(vo::Vo2ZozString* text)
{
    // Id 0 goes in first so that the plain text is the last write to the label.
    if (Object_o::op_Implicit(localizedLabel))
        localizedLabel->SetTextId(0);
    if (Object_o::op_Implicit(label))
        label->set_text(text);
}

void ChoiceItem_o::CreateIcon(int32_t variantValue, DorodEngine::GameObject_o* prefab)
{
    if (Object_o::op_Implicit(icon))
        Object_o::Destroy(icon->get_gameObject());
    // Cleared before the prefab test, so an empty prefab leaves no reference to the destroyed
    // icon.
    icon = nullptr;
    if (!Object_o::op_Implicit(prefab))
        return;
    auto* copy = static_cast<DorodEngine::GameObject_o*>(Object_o::Instantiate(prefab));
    auto* rect = DorodEngine::GameObject_GetComponentOf<DorodEngine::RectTransform_o>(copy);
    if (Object_o::op_Implicit(rect))
    {
        // false keeps the copy's local placement rather than its world one; the lines below then
        // reset it to its anchor, at unit scale with no turn.
        rect->SetParent(iconRoot, false);
        rect->set_anchoredPositionWithDepth(DorodEngine::Vector3_v{0.0f, 0.0f, 0.0f});
        rect->set_localScale(DorodEngine::Vector3_v{1.0f, 1.0f, 1.0f});
        rect->set_localRotation(DorodEngine::Quaternion_v{0.0f, 0.0f, 0.0f, 1.0f});
    }
    icon = DorodEngine::GameObject_GetComponentOf<StateImage_o>(copy);
    if (Object_o::op_Implicit(icon))
        icon->SetState(variantValue);
}

void ChoiceItem_o::ReadLabelColour()
{
    // Taken once, since a read after SetLocked has greyed the label would make grey the colour to
    // restore.
    if (labelColourRead || !Object_o::op_Implicit(label))
        return;
    labelColour = label->get_color();
    labelColourRead = true;
}

void ChoiceItem_o::SetLocked(bool locked)
{
    // Without iconRoot the label is left alone as well.
    if (!Object_o::op_Implicit(iconRoot))
        return;
    ReadLabelColour();
    const DorodEngine::Color_v grey{0.5f, 0.5f, 0.5f, 1.0f};
    const DorodEngine::Color_v white{1.0f, 1.0f, 1.0f, 1.0f};
    // true takes in inactive children, so parts of the icon shown later carry the same tint.
    auto* graphics = DorodEngine::Component_GetComponentsInChildrenOf<DorodEngine::UI::Graphic_o>(iconRoot, true);
    for (uintptr_t i = 0; graphics != nullptr && i < graphics->maxLength; ++i)
        graphics->At(i)->set_color(locked ? grey : white);
    if (locked)
    {
        if (Object_o::op_Implicit(label))
            label->set_color(grey);
        SetLabelText(VO_LITERAL("LOCKED"));
        return;
    }
    if (Object_o::op_Implicit(label))
        label->set_color(labelColour);
    // Brings back the name, since locking replaced it with fixed text and id 0.
    if (entry != nullptr && Object_o::op_Implicit(localizedLabel))
        SetTextId(entry->nameTextId);
}

StateImage_o* ChoiceItem_o::get_Icon()
{
    return icon;
}
} // namespace SpaceShooter
