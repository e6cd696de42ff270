// What the level flow's tests share: the arena's suite with a resource
// manager and a tag manager of the test's own (the stage entrance's tag
// defined), a catalogue of levels made as inactive prefabs under
// "Levels/<name>" (each a Level with waves of stub entities), the
// director's catalogue, level controller, social service and audio
// target, and a recorder of what they are told, in order.
#pragma once

#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Audio/IAudioTarget.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Menus/RootPrefabs.h"
#include "Managed/Game/Services/NullSocialService.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Misc/ResourceManager.h"

#include <functional>
#include <string>
#include <vector>

namespace leveltest
{
// Everything the doubles and probes hear, one entry a call.
extern std::vector<std::string> g_Calls;
// When set, what the best-level report and the music value add to their
// entries: the state the test watches at those two moments.
extern std::function<std::string()> g_Watch;

VO_MANAGED_CLASS(RecordingSocial, SpaceShooter::NullSocialService_o, SpaceShooter::kGameAssembly,
                 "SpaceShooter.Tests", vo::kClassPublic,
    INTERFACES(SpaceShooter::ISocialService_o),
    METHOD(Public, void, LogNewBestStage, (int32_t stage, int32_t kind, int64_t span, int32_t count)),
    METHOD(Public, void, LogStageResult, (int32_t a, int32_t b, bool f, int32_t seconds, bool multi)),
    METHOD(Public, void, LogPlayEnd, (bool f, int32_t count, int32_t players, int32_t x, int32_t y, int32_t n,
                                      int32_t kind)));

VO_MANAGED_CLASS(RecordingAudioTarget, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly,
                 "SpaceShooter.Tests", vo::kClassPublic,
    INTERFACES(SpaceShooter::IAudioTarget_o),
    METHOD(Public, void, ApplyValue, (int32_t code)),
    METHOD(Public, void, Signal, ()),
    METHOD(Public, void, SetFlagA, (bool flag)),
    METHOD(Public, void, SetFlagB, (bool flag)));

// The controller's and the entrance's events.
VO_MANAGED_CLASS(LevelProbe, vo::Object_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    FIELD(Public, SpaceShooter::LevelController_o*, controller),
    METHOD(Public, void, OnLoaded, (int32_t level, int32_t argument, SpaceShooter::Level_o* pending)),
    METHOD(Public, void, OnStarting, ()),
    METHOD(Public, void, OnRunStarting, ()),
    METHOD(Public, void, OnFirstWave, (SpaceShooter::LevelController_o * c)),
    METHOD(Public, void, OnWaveStarted, (SpaceShooter::Level_o * level)),
    METHOD(Public, void, OnWaveCleared, (SpaceShooter::Level_o * level)),
    METHOD(Public, void, OnCompleted, (SpaceShooter::LevelController_o * c)),
    METHOD(Public, void, OnProgress, (int32_t mode, int32_t level, int32_t wave)),
    METHOD(Public, void, OnMoveStarted, ()),
    METHOD(Public, void, OnMoveFinished, ()),
    METHOD(Public, void, Listen, (SpaceShooter::LevelController_o * c)),
    METHOD(Public, void, ListenToEntrance, (SpaceShooter::TunnelTransition_o * entrance)));

class LevelFlowTest : public gametest::ArenaTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A level prefab of waves (each the number of stub entities), under
    // "Levels/<name>"; a null count is a wave prefab without a wave.
    DorodEngine::GameObject_o* MakeLevelPrefab(const char* name, const std::vector<int>& waves);
    // The catalogue of the named levels, the director's and the root
    // prefab's ("GameRoot"); with entrance, a default entrance prefab.
    void MakeCatalogue(const std::vector<std::string>& names, bool entrance);
    // Every counted entity of the controller's current wave killed.
    void KillCurrentWave();
    // Frames of dt until the condition holds or the seconds pass.
    template <class F> bool RunUntil(F condition, float seconds, float dt = 0.05f)
    {
        for (float t = 0.0f; t < seconds; t += dt)
        {
            if (condition())
                return true;
            Frame(dt);
        }
        return condition();
    }

    SpaceShooter::GameDirector_o* m_Director = nullptr;
    SpaceShooter::LevelController_o* m_Controller = nullptr;
    SpaceShooter::LevelCatalogue_o* m_Catalogue = nullptr;
    LevelProbe_o* m_Probe = nullptr;
    uint32_t m_ProbeHandle = 0;
    GameManager* m_OldResources = nullptr;
    ResourceManager* m_Resources = nullptr;
    GameManager* m_OldTags = nullptr;
    TagManager* m_Tags = nullptr;
};
} // namespace leveltest
