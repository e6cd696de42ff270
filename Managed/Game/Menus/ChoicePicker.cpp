#include "Managed/Game/Menus/ChoicePicker.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Menus/PickerCursor.h"
#include "Managed/Game/Services/Singleton.h"

#include <cmath>

namespace SpaceShooter
{
using DorodEngine::Object_o;
using DorodEngine::Vector2_v;

namespace
{
vo::Vo2ZozString* LoopMethod()
{
    return VO_LITERAL("PlayLoop");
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
    if (chosen)
    {
        Unchoose();
        return;
    }
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
        audio->PlayPresetSound6();
    if (loopSound != nullptr)
        loopSound->StopImmediately();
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
    if (index != get_CurrentIndex())
    {
        if (Object_o::op_Implicit(scroller))
            scroller->set_TargetIndex(index);
        return;
    }
    if (IsChosen(index))
        Unchoose();
}

bool ChoicePicker_o::IsChosen(int32_t index)
{
    return selection != nullptr && index == selection->GetChoice(playerIndex);
}

void ChoicePicker_o::Unchoose()
{
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
        audio->PlayPresetSound3();
    ClearChoice();
}

void ChoicePicker_o::ClearChoice()
{
    chosen = false;
    if (Object_o::op_Implicit(cursor))
        cursor->ShowIdle();
    if (selection != nullptr)
        selection->SetChoice(playerIndex, -1);
}

PickerFocusEffect_o* ChoicePicker_o::get_FocusEffect()
{
    return focusEffect;
}

int32_t ChoicePicker_o::get_CurrentIndex()
{
    return Object_o::op_Implicit(scroller) ? scroller->get_CurrentIndex() : -1;
}

bool ChoicePicker_o::IsCurrent(int32_t index)
{
    return index == get_CurrentIndex();
}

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

bool ChoicePicker_o::IsScrolling()
{
    return (Object_o::op_Implicit(scroller) && scroller->get_Dragging()) || Speed() > 5.0f;
}

bool ChoicePicker_o::IsFlicking()
{
    return Speed() > 10.0f;
}
} // namespace SpaceShooter
