// What the social tests share: the SDK stand-in over a folder of its own
// (its state file written by the test), a configuration with the two
// switches, a director with a HUD (so that the notice flag is the test's),
// and probes for every callback type.
#pragma once

#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/ISocialService.h"
#include "Managed/Game/Services/Social/SocialStep.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace SpaceShooter
{
// Counts the calls of each callback kind and keeps the last arguments.
VO_MANAGED_CLASS(SocialProbe, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, doneCalls),
    FIELD(Public, bool, lastOk),
    FIELD(Public, int32_t, changedCalls),
    FIELD(Public, int32_t, readyCalls),
    FIELD(Public, int32_t, failedCalls),
    FIELD(Public, int32_t, pictureCalls),
    FIELD(Public, DorodEngine::Texture2D_o*, lastPicture),
    METHOD(Public, void, Done, (bool ok)),
    METHOD(Public, void, Changed, ()),
    METHOD(Public, void, Ready, ()),
    METHOD(Public, void, Failed, ()),
    METHOD(Public, void, Picture, (vo::Vo2ZozString * id, DorodEngine::Texture2D_o* picture)),
    CPP(StepDone_o* AsStepDone();
        LoginDone_o* AsLoginDone();
        SocialChanged_o* AsChanged();
        SdkReady_o* AsReady();
        SdkFailed_o* AsFailed();
        DorodEngine::DorodAction_o* AsAction();
        PictureReady_o* AsPictureReady();));

// A step that finishes with its answer at once, counting its runs.
VO_MANAGED_CLASS(ProbeStep, SocialStep_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, answer),
    FIELD(Public, int32_t, runs),
    METHOD(Public | Virtual, void, Run, ()));
} // namespace SpaceShooter

namespace socialtest
{
// A state with Ann (u1) not logged in, her friend Bo's score and one app
// score.
extern const char kSocialState[];

class SocialTest : public gametest::GameTest
{
protected:
    // The game's suite with web requests (the pictures are downloads).
    static void SetUpTestSuite()
    {
        GameTest::SetUpTestSuite();
        StartWebRequests();
    }
    static void TearDownTestSuite()
    {
        StopWebRequests();
        GameTest::TearDownTestSuite();
    }
    void SetUp() override;
    void TearDown() override;
    void WriteState(const std::string& text);
    std::string ReadSocialFile(const char* name) const;
    // The SDK's answers delivered until none waits.
    void DeliverAll();
    // Initialised over the state (answers delivered).
    void InitSdk();
    const std::vector<std::string>& SdkCalls() const;
    SpaceShooter::SocialProbe_o* Probe();

    std::filesystem::path m_Folder;
    SpaceShooter::GameConfig_o* m_Config = nullptr;
    SpaceShooter::HudController_o* m_Hud = nullptr;
};
} // namespace socialtest
