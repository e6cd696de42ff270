/*
 * Shakes the camera and shows the popup, on opening or after a countdown. OnSetup takes the
 * record's values before OnOpen tests the delay; a positive one is left to Update.
 */
#include "Managed/Game/Effects/ShakePopup.h"

#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/CameraShake.h"
#include "Managed/Game/Menus/PopupArgs.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void ShakePopup_o::Update()
{
    // Handled first, so a popup being closed cannot also shake and show in that update.
    if (closeRequested)
    {
        closeRequested = false;
        CloseVirtual();
        return;
    }
    // Fires once: 0.05 left minus a 0.1 s frame gives -0.05, which later updates skip.
    if (delay > 0.0f)
    {
        delay -= DorodEngine::Time_o::get_deltaTime();
        if (delay <= 0.0f)
            ShakeAndShow();
    }
}

void ShakePopup_o::OnSetup(vo::Vo2ZozObject* record)
{
    if (PopupArgs_o* args = vo::As<PopupArgs_o>(record))
    {
        strength = args->speed;
        delay = args->x;
    }
}

void ShakePopup_o::OnOpen()
{
    if (delay == 0.0f)
        ShakeAndShow();
}

void ShakePopup_o::RequestClose()
{
    closeRequested = true;
}

bool ShakePopup_o::QueryFlag()
{
    return false;
}

void ShakePopup_o::ShakeAndShow()
{
    if (Singleton<GameDirector_o>::get_Exists())
        if (CameraShake_o* shake = Singleton<GameDirector_o>::get_Instance()->get_CameraShake())
            shake->Shake(strength);
    ShowStepVirtual();
}
} // namespace SpaceShooter
