// An animator state's cues: sorted on entry (equal times in their listed
// order), at most one fired per update, the shake only above 0, and no
// re-arming past the end of a looping state until the state is entered
// again.
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Bosses/AnimationStateCues.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/CameraShake.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace SpaceShooter;

// Gives the test a state info at a chosen time and the started sounds as plain strings.
class AnimationStateCuesTest : public gametest::LevelsTest
{
protected:
    // Only the normalised time is set, as it is the one value OnStateUpdate reads from the info.
    static DorodEngine::AnimatorStateInfo_v At(float normalizedTime)
    {
        DorodEngine::AnimatorStateInfo_v info{};
        info.m_NormalizedTime = normalizedTime;
        return info;
    }
    // Copies the whole list, so a result holds everything started since the last
    // ClearStartedSounds, not just the latest update's sounds.
    static std::vector<std::string> Started()
    {
        std::vector<std::string> out;
        StartedSoundList* list = GameAudio_o::GetStartedSounds();
        for (int32_t i = 0; i < list->Count(); ++i)
            out.push_back(votesting::Utf8(list->At(i)));
        return out;
    }
};

TEST_F(AnimationStateCuesTest, CuesFireInTimeOrderOneAnUpdateAndOnlyReEntryReArmsThem)
{
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    ASSERT_NE(director->get_CameraShake(), nullptr);
    Singleton<GameAudio_o>::get_Instance();
    // Clearing comes after the singleton is fetched, so that the counts below start from an empty
    // list.
    GameAudio_o::ClearStartedSounds();
    auto* cues = DorodEngine::ScriptableObject_CreateInstanceOf<AnimationStateCues_o>();
    // Listed as 0.5, 0.2, 0.5, the cues make the sort move one entry and keep the order of the two
    // equal ones. Their shakes of 0.3, 0 and -1 cover both sides of the above-0 test and the limit
    // itself.
    cues->cues->Add(StateCue_v{0.5f, 0.3f, vo::StringNew("event:/boss/second")});
    cues->cues->Add(StateCue_v{0.2f, 0.0f, vo::StringNew("event:/boss/first")});
    cues->cues->Add(StateCue_v{0.5f, -1.0f, vo::StringNew("event:/boss/third")});

    DorodEngine::StateMachineBehaviour_Enter(cues, nullptr, At(0.0f), 0);
    EXPECT_EQ(cues->cues->At(0).time, 0.2f);
    // 0.1 lies before the earliest cue at 0.2, so nothing may start yet.
    DorodEngine::StateMachineBehaviour_Update(cues, nullptr, At(0.1f), 0);
    EXPECT_TRUE(Started().empty());
    // Taken before any cue has fired, as the base for the second cue's shake.
    const float shakeBefore = director->get_CameraShake()->get_Strength();
    const std::vector<std::vector<std::string>> expected{
        {"event:/boss/first"},
        {"event:/boss/first", "event:/boss/second"},
        {"event:/boss/first", "event:/boss/second", "event:/boss/third"},
    };
    // At 0.6 all three cues are already due, yet each pass may add just one, so the expected lists
    // grow by one sound at a time.
    for (const auto& soFar : expected)
    {
        Frame(0.02f);
        DorodEngine::StateMachineBehaviour_Update(cues, nullptr, At(0.6f), 0);
        EXPECT_EQ(Started(), soFar);
        // The strength is compared after the second pass because that is when the cue with shake
        // 0.3 fires.
        if (soFar.size() == 2)
        {
            EXPECT_GT(director->get_CameraShake()->get_Strength(), shakeBefore) << "the second cue shakes";
        }
    }
    // A loop past 1 fires nothing more.
    Frame(0.02f);
    // nextCue is now 3, equal to the count, so the update returns before it looks at the time.
    DorodEngine::StateMachineBehaviour_Update(cues, nullptr, At(1.3f), 0);
    EXPECT_EQ(Started().size(), 3u);
    DorodEngine::StateMachineBehaviour_Enter(cues, nullptr, At(0.0f), 0);
    Frame(0.02f);
    // After re-entry, 0.3 is past only the 0.2 cue. The list was not cleared, so its size goes
    // from 3 to 4.
    DorodEngine::StateMachineBehaviour_Update(cues, nullptr, At(0.3f), 0);
    EXPECT_EQ(Started().back(), "event:/boss/first");
    EXPECT_EQ(Started().size(), 4u);
    DorodEngine::Object_o::DestroyImmediate(cues);
}
} // namespace
