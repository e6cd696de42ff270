/*
 * Ties a slider to one of two stored volumes, chosen by volumeKind, and labels its position as a
 * percentage. Start leaves Refresh to run once the director is ready, and Refresh moves the slider
 * to the stored volume. Changes come back through OnValueChanged, which stores the new volume
 * unless the showing flag is set.
 */
#include "Managed/Game/Menus/VolumeSlider.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/RemoteContent.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>

namespace SpaceShooter
{
void VolumeSlider_o::Awake()
{
    slider = GetComponent<DorodEngine::UI::Slider_o>();
    // A maximum of 1 gives a scale of 100; a maximum of 10 gives 10, so position 7 is 70%. The
    // test also prevents a division by zero.
    if (DorodEngine::Object_o::op_Implicit(slider) && slider->get_maxValue() > 0.0f)
        percentScale = 100.0f / slider->get_maxValue();
}

void VolumeSlider_o::Start()
{
    Singleton<GameDirector_o>::get_Instance()->WhenReady(
        DorodEngine::DorodAction_o::New(this, vo::ClassGetMethod(vo_Class(), "Refresh", 0)));
}

void VolumeSlider_o::Refresh()
{
    if (!DorodEngine::Object_o::op_Implicit(slider))
        return;
    ShowStoredVolume();
    // Called directly so the label is right even if setting the slider raises no change event.
    UpdateLabel();
}

void VolumeSlider_o::ShowStoredVolume()
{
    if (!DorodEngine::Object_o::op_Implicit(slider) || (volumeKind != 0 && volumeKind != 1))
        return;
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    const int32_t stored = volumeKind == 0 ? audio->GetVolume1() : audio->GetVolume2();
    // The slider's change event shows the label only while the stored value
    // is being shown.
    showing = true;
    slider->set_value(static_cast<float>(stored) / percentScale);
    showing = false;
}

int32_t VolumeSlider_o::GetPercent()
{
    if (!DorodEngine::Object_o::op_Implicit(slider))
        return 0;
    // The cast truncates, so a product of 69.99999 would give 69; the small addition makes it 70.
    return static_cast<int32_t>(slider->get_value() * percentScale + 1e-4f);
}

void VolumeSlider_o::UpdateLabel()
{
    if (DorodEngine::Object_o::op_Implicit(label))
        label->set_text(vo::Format("{0}%", GetPercent()));
}

void VolumeSlider_o::OnValueChanged()
{
    UpdateLabel();
    if (!showing)
        ApplyVolume();
}

void VolumeSlider_o::ApplyVolume()
{
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    if (volumeKind == 0)
        audio->SetVolume1(GetPercent());
    else if (volumeKind == 1)
        audio->SetVolume2(GetPercent());
}

void VolumeSlider_o::PlayClick()
{
    Singleton<GameAudio_o>::get_Instance()->PlayPresetSound2();
}

void VolumeSlider_o::SaveSettings()
{
    RemoteContent_o::RequestData();
}
} // namespace SpaceShooter
