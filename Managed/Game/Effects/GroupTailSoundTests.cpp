// The group tail sound over the audio manager's record of started sounds:
// silent while its entity has a follower, then on the axis at the entity's
// depth and replayed once a second of game time; the emitter found on the
// parent or made there, and none for an empty path.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Audio/SoundEmitter.h"
#include "Managed/Game/Effects/GroupTailSound.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoApi.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

class GroupTailSoundTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_NE(Singleton<GameAudio_o>::get_Instance(), nullptr);
        GameAudio_o::ClearStartedSounds();
    }
    // How often the audio manager started path.
    static int32_t Started(const char* path)
    {
        int32_t n = 0;
        StartedSoundList* list = GameAudio_o::GetStartedSounds();
        for (int32_t i = 0; i < list->Count(); ++i)
            n += votesting::Utf8(list->At(i)) == path ? 1 : 0;
        return n;
    }
};

TEST_F(GroupTailSoundTest, PlaysOnceASecondOnlyWhileItsEntityIsTheTail)
{
    GameObject_o* group = MakeObject("Group");
    GameObject_o* lead = MakeObject("Lead", group);
    GameObject_o* follower = MakeObject("Follower", group);
    GameEntity_o* leadEntity = Add<GameEntity_o>(lead);
    leadEntity->AppendToChain(Add<GameEntity_o>(follower));
    lead->get_transform()->set_position(Vector3_v{1.0f, 2.0f, 7.0f});
    GroupTailSound_o* tail = Add<GroupTailSound_o>(lead);
    tail->soundPath = vo::StringNew("event:/tail");

    Frames(10, 0.1f);
    SoundEmitter_o* emitter = tail->emitter;
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->get_transform()->get_parent(), group->get_transform());
    EXPECT_EQ(votesting::Utf8(emitter->get_gameObject()->get_name()), "Sound Emitter");
    EXPECT_EQ(emitter->playCount, 0) << "the lead has a follower";
    EXPECT_EQ(Started("event:/tail"), 0);
    const Vector3_v untouched = emitter->get_transform()->get_position();
    EXPECT_FLOAT_EQ(untouched.z, 0.0f) << "made at the world origin, not placed yet";

    // The follower goes: the lead is the tail from the next frame on.
    DorodEngine::Object_o::DestroyImmediate(follower);
    Frame(0.1f);
    EXPECT_EQ(Started("event:/tail"), 1);
    const Vector3_v placed = emitter->get_transform()->get_position();
    EXPECT_FLOAT_EQ(placed.x, 0.0f);
    EXPECT_FLOAT_EQ(placed.y, 0.0f);
    EXPECT_FLOAT_EQ(placed.z, 7.0f);
    // Frames of 0.3 s (longer ones are clamped to a third of a second).
    Frames(3, 0.3f); // +0.9 s
    EXPECT_EQ(Started("event:/tail"), 1);
    Frame(0.3f); // +1.2 s, the next at +2.2 s
    EXPECT_EQ(Started("event:/tail"), 2);
    Frames(3, 0.3f); // +2.1 s
    EXPECT_EQ(Started("event:/tail"), 2);
    Frame(0.3f); // +2.4 s
    EXPECT_EQ(Started("event:/tail"), 3);
    EXPECT_EQ(emitter->playCount, 3);

    // The cue follows the entity's depth.
    lead->get_transform()->set_position(Vector3_v{-3.0f, 1.0f, 4.5f});
    Frame(0.1f);
    EXPECT_FLOAT_EQ(emitter->get_transform()->get_position().z, 4.5f);
    EXPECT_FLOAT_EQ(emitter->get_transform()->get_position().x, 0.0f);
}

TEST_F(GroupTailSoundTest, TheEmitterIsFoundOnTheParentOrMadeForAPath)
{
    GameObject_o* group = MakeObject("Group");
    SoundEmitter_o* made = SoundEmitter_o::Attach(group->get_transform(), vo::StringNew("event:/a"));
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->sound, nullptr);
    EXPECT_EQ(votesting::Utf8(made->sound->path), "event:/a");
    EXPECT_EQ(made->sound->followTransform, made->get_transform());
    // Found again whatever the path.
    EXPECT_EQ(SoundEmitter_o::Attach(group->get_transform(), vo::StringNew("event:/b")), made);
    EXPECT_EQ(SoundEmitter_o::Attach(group->get_transform(), nullptr), made);
    // None for an empty path where there is none yet.
    GameObject_o* bare = MakeObject("Bare");
    EXPECT_EQ(SoundEmitter_o::Attach(bare->get_transform(), vo::StringNew("")), nullptr);
    EXPECT_EQ(SoundEmitter_o::Attach(bare->get_transform(), nullptr), nullptr);
    EXPECT_EQ(bare->get_transform()->get_childCount(), 0);

    // No parent or no path: nothing is attached and nothing plays.
    GroupTailSound_o* alone = Add<GroupTailSound_o>(MakeObject("Alone"));
    alone->soundPath = vo::StringNew("event:/alone");
    Add<GameEntity_o>(alone->get_gameObject());
    GroupTailSound_o* silent = Add<GroupTailSound_o>(MakeObject("Silent", bare));
    Frames(3, 0.5f);
    EXPECT_EQ(alone->emitter, nullptr);
    EXPECT_EQ(silent->emitter, nullptr);
    EXPECT_EQ(Started("event:/alone"), 0);
}
} // namespace
