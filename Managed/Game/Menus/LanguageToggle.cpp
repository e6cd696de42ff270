/*
 * Ties one language's toggle to the UI root and the saved settings. Refresh, run once the director
 * is ready, copies the current language into the toggle; from then on OnToggleChanged carries the
 * player's choice the other way. The ready flag separates the two directions, so that showing the
 * current language doesn't count as choosing it.
 */
#include "Managed/Game/Menus/LanguageToggle.h"

#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/UiRoot.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoEqualityComparer.h"

namespace SpaceShooter
{
void LanguageToggle_o::Awake()
{
    toggle = GetComponent<DorodEngine::UI::Toggle_o>();
}

void LanguageToggle_o::Start()
{
    if (!Singleton<GameDirector_o>::get_Exists())
        return;
    // The callback is looked up by name and parameter count, so renaming Refresh or giving it a
    // parameter means changing this lookup too.
    Singleton<GameDirector_o>::get_Instance()->WhenReady(
        DorodEngine::DorodAction_o::New(this, vo::ClassGetMethod(vo_Class(), "Refresh", 0)));
}

void LanguageToggle_o::Refresh()
{
    UiRoot_o* root = UiRoot_o::get_Current();
    // Both language strings must be non-null before their text is compared; a mismatch leaves the
    // toggle as it is rather than turning it off.
    if (DorodEngine::Object_o::op_Implicit(root) && languageCode != nullptr && root->language != nullptr &&
        vo::StringTextEquals(languageCode, root->language) && DorodEngine::Object_o::op_Implicit(toggle))
        toggle->set_isOn(true);
    // Set after set_isOn: the listener that call sets off still finds ready false and returns.
    // With the order reversed, opening the settings would play the sound and request a bundle.
    ready = true;
}

void LanguageToggle_o::OnToggleChanged(bool isOn)
{
    // Turning off is ignored too, so a switch from one toggle to another is handled once, by the
    // one turned on.
    if (!ready || !isOn)
        return;
    if (Singleton<GameAudio_o>::get_Exists())
        Singleton<GameAudio_o>::get_Instance()->PlayPresetSound2();
    GameDataService_o* service =
        Singleton<GameDataService_o>::get_Exists() ? Singleton<GameDataService_o>::get_Instance() : nullptr;
    // The settings may not exist yet; the UI root below still changes language then, but nothing
    // is stored.
    if (service != nullptr && service->data != nullptr && service->data->settings != nullptr)
        service->SetLanguage(languageCode);
    UiRoot_o* root = UiRoot_o::get_Current();
    if (DorodEngine::Object_o::op_Implicit(root))
        root->SetLanguage(languageCode);
    // Comes last, after the new language has been handed to both the settings and the UI root.
    if (service != nullptr)
        service->RequestBundle();
}

bool LanguageToggle_o::get_IsReady()
{
    return ready;
}
} // namespace SpaceShooter
