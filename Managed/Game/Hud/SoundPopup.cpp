/*
 * Guards a popup's closing with two flags: OnOpen sets one, AllowClose the other, and Close needs
 * both.
 */
#include "Managed/Game/Hud/SoundPopup.h"

#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void SoundPopup_o::OnOpen()
{
    isOpen = true;
    // The sound is optional; the popup's step is shown without it.
    if (openSoundPath != nullptr && vo::StringLength(openSoundPath) > 0)
        if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
            audio->PlaySound(openSoundPath);
    ShowStepVirtual();
}

void SoundPopup_o::AllowClose()
{
    closable = true;
}

void SoundPopup_o::Close()
{
    if (!isOpen || !closable)
        return;
    // Cleared before the base Close, so a repeated call returns early.
    isOpen = false;
    UiPopup_o::Close();
}

void SoundPopup_o::Refresh()
{
}

bool SoundPopup_o::IsBlocking()
{
    return false;
}

bool SoundPopup_o::get_IsOpen()
{
    return isOpen;
}
} // namespace SpaceShooter
