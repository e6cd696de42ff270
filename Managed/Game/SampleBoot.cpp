#include "Managed/Game/SampleBoot.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/AchievementReporter.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/Social/SocialService.h"
#include "Managed/Game/Services/Social/SocialStep.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
using namespace DorodEngine;

void SampleBoot_o::Awake()
{
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    if (DorodEngine::Object_o::op_Equality(director, nullptr))
        return;
    director->showOverlay = m_ShowOverlay;
    director->showFps = m_ShowFps;
}

void SampleBoot_o::Start()
{
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    if (DorodEngine::Object_o::op_Equality(director, nullptr))
        return;
    // The game's data starts loading at once, so that a scene loaded
    // straight from the boot (as an input script may) finds the director
    // ready; the scene loader's own request half a second later then finds
    // it ready or under way.
    director->BeginLoading();
    director->WhenReady(DorodAction_o::New(this, vo::ClassGetMethod(SampleBoot_o::vo_Class(), "OnDirectorReady", 0)));
}

void SampleBoot_o::OnDirectorReady()
{
    // The social session of an earlier run goes on (its friends' scores
    // fetched) once the SDK is initialised, which may answer after this
    // scene has gone: the service itself is called back. Nothing without
    // the service or with its social switch off.
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    if (DorodEngine::Object_o::op_Equality(director, nullptr))
        return;
    GameConfig_o* config = GameConfig_o::get_Instance();
    // The game centre's sign-in (the stand-in's player is signed in on the
    // device), so that the level's results are reported.
    if (DorodEngine::Object_o::op_Implicit(config) && config->gameCenterEnabled)
        Singleton<AchievementReporter_o>::get_Instance()->SignInIfEnabled();
    auto* social = vo::As<SocialService_o>(director->get_SocialService());
    if (social == nullptr || DorodEngine::Object_o::op_Equality(config, nullptr) ||
        !config->socialEnabled)
        return;
    SocialStep_o::RunWhenSdkReady(SdkReady_o::New(social, vo::ClassGetMethod(SocialService_o::vo_Class(), "Resume", 0)),
                                  nullptr);
}

} // namespace SpaceShooter
