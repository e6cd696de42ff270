/*
 * Connects small HUD widgets to the game: button presses are reported to the social service and
 * then passed to the current HUD as a pause or resume, and a per-frame check keeps the button's
 * usable state in step with the HUD. The pip row keeps its objects in a list created on first use;
 * changes of length or lit count end in one refresh that recolours and repositions the whole list.
 */
#include "Managed/Game/Hud/HudWidgets.h"

#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Renderer.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
namespace
{
void SendHudEvent(vo::Vo2ZozString* text)
{
    GameDirector_o* director = vo::NullCheck(Singleton<GameDirector_o>::get_Instance());
    ISocialService_LogNamedEvent(vo::NullCheck(director->get_SocialService()), text);
}
} // namespace

void PauseButton_o::Awake()
{
    button = GetComponent<DorodEngine::UI::Selectable_o>();
}

void PauseButton_o::Update()
{
    if (!DorodEngine::Object_o::op_Implicit(button))
        return;
    // The HUD is required as soon as the object has a selectable; without one the method has
    // already returned.
    const int32_t state = vo::NullCheck(HudController_o::get_Current())->get_ScreenState();
    const bool usable = state == 0 || state == 6;
    if (button->get_interactable() != usable)
        button->set_interactable(usable);
}

void PauseButton_o::OnPause()
{
    SendHudEvent(VO_LITERAL("Pause"));
    vo::NullCheck(HudController_o::get_Current())->SetPaused(true);
}

void PauseButton_o::OnResume()
{
    SendHudEvent(VO_LITERAL("Resume"));
    vo::NullCheck(HudController_o::get_Current())->SetPaused(false);
}

void PipRow_o::SetCount(int32_t n)
{
    if (pips == nullptr)
        pips = PipList::New();
    const int32_t count = pips->Count();
    if (count == n)
        return;
    if (count < n)
    {
        for (int32_t i = count; i < n; ++i)
        {
            auto* pip = vo::As<DorodEngine::GameObject_o>(DorodEngine::Object_o::Instantiate(pipPrefab));
            vo::NullCheck(pip)->get_transform()->set_parent(get_transform());
            pips->Add(pip);
        }
    }
    else
        for (int32_t i = n < 0 ? 0 : n; i < count; ++i)
            pips->RemoveAt(0);
    Refresh();
}

void PipRow_o::SetLit(int32_t value)
{
    if (value == litCount)
        return;
    // Stored even while no list exists, so pips created later take this count in their first
    // refresh.
    litCount = value;
    Refresh();
}

void PipRow_o::Refresh()
{
    if (pips == nullptr)
        return;
    const DorodEngine::Color_v lit = GameUtil_o::ColorOf(1.0f, 1.0f, 1.0f, 1.0f);
    const DorodEngine::Color_v dim = GameUtil_o::ColorOf(0.1f, 0.2f, 0.2f, 1.0f);
    for (int32_t i = 0; i < pips->Count(); ++i)
    {
        DorodEngine::GameObject_o* pip = vo::NullCheck(pips->At(i));
        auto* renderer = DorodEngine::GameObject_GetComponentOf<DorodEngine::Renderer_o>(pip);
        auto* material = static_cast<DorodEngine::Material_o*>(vo::NullCheck(renderer)->get_material());
        // A count of 0 or less lights none, and one beyond the row's length lights them all.
        vo::NullCheck(material)->set_color(i < litCount ? lit : dim);
        pip->get_transform()->set_localPosition(GameUtil_o::Vector3Of(0.8f * static_cast<float>(i), 0.0f, 0.0f));
    }
}
} // namespace SpaceShooter
