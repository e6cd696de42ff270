#include "Managed/Game/Menus/LevelCarousel.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/PhysicsModule/Physics.h"
#include "Managed/DorodEngine/Ray.h"
#include "Managed/DorodEngine/RaycastHit.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/PanelLinks.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Managed/Game/Services/Singleton.h"

#include <limits>

namespace SpaceShooter
{
using DorodEngine::Object_o;
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;

namespace
{
constexpr int32_t kCarouselScreen = 3;
// Every layer but the ignore-raycast layer (2).
constexpr int32_t kCarouselPickMask = ~(1 << 2);

StateAction_o* CarouselAction(LevelCarousel_o* carousel, const char* method)
{
    return StateAction_o::New(carousel, vo::ClassGetMethod(LevelCarousel_o::vo_Class(), method, 0));
}

GameDirector_o* CarouselDirector()
{
    return Singleton<GameDirector_o>::get_Exists() ? Singleton<GameDirector_o>::get_Instance() : nullptr;
}

bool CarouselLevelUnlocked(int32_t level)
{
    GameDirector_o* director = CarouselDirector();
    return director != nullptr && director->IsLevelUnlocked(level);
}

GameAudio_o* CarouselAudio()
{
    return Singleton<GameAudio_o>::get_Instance();
}
} // namespace

// ---- LevelTarget, LevelButton, LevelPreviewSet

void LevelButton_o::SetBools(bool a, bool b)
{
    if (Object_o::op_Implicit(first))
        first->SetBool(VO_LITERAL("Selected"), a);
    if (Object_o::op_Implicit(second))
        second->SetBool(VO_LITERAL("Selected"), b);
}

void LevelButton_o::SetSelectedUnlocked()
{
    SetBools(true, false);
}

void LevelButton_o::SetSelectedLocked()
{
    SetBools(false, true);
}

void LevelButton_o::SetUnselected()
{
    SetBools(false, false);
}

void LevelButton_o::OnPressed()
{
}

void LevelButton_o::OnReleased()
{
}

void LevelPreviewSet_o::Switch(DorodEngine::GameObject_o* go, bool on)
{
    if (!Object_o::op_Implicit(go))
        return;
    go->SetActive(on);
    if (!on)
        return;
    auto* animator = DorodEngine::GameObject_GetComponentOf<DorodEngine::Animator_o>(go);
    if (Object_o::op_Implicit(animator))
        animator->SetTrigger(VO_LITERAL("Shown"));
}

void LevelPreviewSet_o::Show(int32_t index)
{
    const bool unlocked = CarouselLevelUnlocked(index);
    Switch(locked, !unlocked);
    for (uintptr_t i = 0; previews != nullptr && i < previews->maxLength; ++i)
        Switch(previews->At(i), unlocked && static_cast<int32_t>(i) == index);
}

// ---- LevelCarousel

void LevelCarousel_o::Start()
{
    model->Init(path, levelCount, sensitivity);
    model->indexChanged = LevelCarouselModel_IndexChangedHandler_o::Combine(
        model->indexChanged,
        LevelCarouselModel_IndexChangedHandler_o::New(this, vo::ClassGetMethod(vo_Class(), "SelectIndex", 1)));
    model->canvasScaler = DorodEngine::Component_GetComponentInChildrenOf<DorodEngine::UI::CanvasScaler_o>(this, true);
}

void LevelCarousel_o::OnEnable()
{
    hud = HudController_o::get_Current();
    LinkPanelToHud(hud, hudHandler, this, vo_Class(), "OnHudScreen");
    blender = LinkPanelToBlender(this, vo_Class(), "GetWeight", "GetPose", weightSource, poseSource);
}

void LevelCarousel_o::OnDisable()
{
    UnlinkPanelFromHud(hud, hudHandler);
    UnlinkPanelFromBlender(blender, weightSource, poseSource);
}

void LevelCarousel_o::Update()
{
    stateMachine.Update();
    model->stateMachine.Update();
}

float LevelCarousel_o::GetWeight()
{
    return visibility;
}

float LevelCarousel_o::GetPose(Vector3_v* position, Vector3_v* angles)
{
    if (visibility > 0.0f)
    {
        *position = model->get_Point();
        *angles = model->get_Angles();
    }
    else
    {
        *position = Vector3_v{};
        *angles = Vector3_v{};
    }
    return visibility;
}

void LevelCarousel_o::OnHudScreen(int32_t, int32_t screen)
{
    if (screen == kCarouselScreen)
    {
        if (shown)
            return;
        shown = true;
        model->SetPositionOfIndex(model->get_Index());
        stateMachine.SetState(CarouselAction(this, "EnterShow"), CarouselAction(this, "TickShow"));
        return;
    }
    if (!shown)
        return;
    shown = false;
    stateMachine.SetState(CarouselAction(this, "EnterHide"), CarouselAction(this, "TickHide"));
}

void LevelCarousel_o::SelectIndex(int32_t index)
{
    if (Object_o::op_Implicit(previews))
        previews->Show(index);
    if (Object_o::op_Implicit(animator))
    {
        animator->SetBool(VO_LITERAL("CanGoLeft"), index > 0);
        animator->SetBool(VO_LITERAL("CanGoRight"), index < levelCount - 1);
    }
    const bool unlocked = CarouselLevelUnlocked(index);
    for (uintptr_t i = 0; buttons != nullptr && i < buttons->maxLength; ++i)
    {
        LevelButton_o* button = buttons->At(i);
        if (!Object_o::op_Implicit(button))
            continue;
        if (static_cast<int32_t>(i) != index)
            button->SetUnselected();
        else if (unlocked)
            button->SetSelectedUnlocked();
        else
            button->SetSelectedLocked();
    }
}

void LevelCarousel_o::Previous()
{
    if (GameAudio_o* audio = CarouselAudio())
        audio->PlayPresetSound2();
    model->SetIndex(model->get_Index() - 1);
}

void LevelCarousel_o::Next()
{
    if (GameAudio_o* audio = CarouselAudio())
        audio->PlayPresetSound2();
    model->SetIndex(model->get_Index() + 1);
}

void LevelCarousel_o::OnPointerDown(DorodEngine::UI::PointerEventData_o*)
{
    if (model->get_Busy())
        model->BeginDrag();
}

void LevelCarousel_o::OnPointerUp(DorodEngine::UI::PointerEventData_o*)
{
    if (model->get_Busy())
        model->Snap();
}

void LevelCarousel_o::OnBeginDrag(DorodEngine::UI::PointerEventData_o*)
{
    model->BeginDrag();
}

void LevelCarousel_o::OnDrag(DorodEngine::UI::PointerEventData_o* eventData)
{
    model->OnDrag(eventData);
}

void LevelCarousel_o::OnEndDrag(DorodEngine::UI::PointerEventData_o*)
{
    model->Snap();
}

void LevelCarousel_o::OnPointerClick(DorodEngine::UI::PointerEventData_o* eventData)
{
    ClickAt(vo::NullCheck(eventData)->get_position());
}

int32_t LevelCarousel_o::PickLevel(Vector2_v screenPoint)
{
    if (!Object_o::op_Implicit(pickCamera) && Object_o::op_Implicit(hud) && Object_o::op_Implicit(hud->viewObject))
        pickCamera = DorodEngine::GameObject_GetComponentInChildrenOf<DorodEngine::Camera_o>(hud->viewObject);
    if (!Object_o::op_Implicit(pickCamera))
        return -1;
    DorodEngine::Ray_v ray = pickCamera->ScreenPointToRay(Vector3_v{screenPoint.x, screenPoint.y, 0.0f});
    DorodEngine::RaycastHit_v hit{};
    if (!DorodEngine::Physics_o::Raycast(ray.get_origin(), ray.get_direction(), &hit,
                                         std::numeric_limits<float>::infinity(), kCarouselPickMask))
        return -1;
    DorodEngine::Component_o* collider = hit.get_collider();
    if (!Object_o::op_Implicit(collider))
        return -1;
    auto* target = DorodEngine::Component_GetComponentOf<LevelTarget_o>(collider);
    return Object_o::op_Implicit(target) ? target->level : -1;
}

void LevelCarousel_o::ClickAt(Vector2_v screenPoint)
{
    if (model->get_Busy())
        return;
    const int32_t level = PickLevel(screenPoint);
    if (level < 0)
        return;
    GameAudio_o* audio = CarouselAudio();
    if (!CarouselLevelUnlocked(level))
    {
        if (audio != nullptr)
            audio->PlayPresetSound3();
        return;
    }
    if (audio != nullptr)
        audio->PlayPresetSound4();
    SelectionModel_o* selection = Object_o::op_Implicit(hud) ? hud->get_SelectionModel() : nullptr;
    GameLog_o::Log(vo::Format("LevelCarousel: level {0} chosen", level));
    GameDirector_o* director = CarouselDirector();
    vo::Vo2ZozObject* service = director != nullptr ? director->get_SocialService() : nullptr;
    if (service != nullptr)
        ISocialService_LogPickEvent(service, level, selection != nullptr && selection->get_PlayerCount() > 1);
    if (selection != nullptr)
        selection->SetStage(level);
    if (Object_o::op_Implicit(hud))
    {
        hud->selectionFlag = false;
        hud->StartSelectedLevel();
    }
}

void LevelCarousel_o::EnterShow()
{
    if (Object_o::op_Implicit(panel))
        panel->SetActive(true);
}

void LevelCarousel_o::TickShow()
{
    const float step = showDuration > 0.0f ? DorodEngine::Time_o::get_deltaTime() / showDuration : 1.0f;
    visibility = DorodEngine::Mathf_v::MoveTowards(visibility, 1.0f, step);
    if (visibility < 1.0f)
        return;
    if (Object_o::op_Implicit(animator))
        animator->SetBool(VO_LITERAL("Shown"), true);
    SelectIndex(model->get_Index());
    stateMachine.Clear();
}

void LevelCarousel_o::EnterHide()
{
    if (Object_o::op_Implicit(animator))
    {
        animator->SetBool(VO_LITERAL("Shown"), false);
        animator->SetBool(VO_LITERAL("CanGoRight"), false);
        animator->SetBool(VO_LITERAL("CanGoLeft"), false);
    }
    for (uintptr_t i = 0; buttons != nullptr && i < buttons->maxLength; ++i)
        if (Object_o::op_Implicit(buttons->At(i)))
            buttons->At(i)->SetUnselected();
}

void LevelCarousel_o::TickHide()
{
    const float step = showDuration > 0.0f ? DorodEngine::Time_o::get_deltaTime() / showDuration : 1.0f;
    visibility = DorodEngine::Mathf_v::MoveTowards(visibility, 0.0f, step);
    if (visibility != 0.0f)
        return;
    if (Object_o::op_Implicit(panel))
        panel->SetActive(false);
    stateMachine.Clear();
}

LevelCarouselModel_o* LevelCarousel_o::get_Model()
{
    return model;
}

float LevelCarousel_o::get_Visibility()
{
    return visibility;
}
} // namespace SpaceShooter
