// The listener: its update mode, what it hands the layer as listener 0, and
// its extension properties.
#include "Modules/Audio/Public/AudioListener.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

namespace
{
struct AudioListenerFixture : ::testing::Test
{
    AudioManager* manager = nullptr;
    GameManager* previous = nullptr;
    GameObject* object = nullptr;

    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    void SetUp() override
    {
        audiolowlevel::OutputDevice::Get().ResetToDefaults();
        previous = GetGameManager(kAudioManager);
        manager = static_cast<AudioManager*>(
            Object::Produce(TypeOf<AudioManager>(), TypeOf<AudioManager>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        ASSERT_TRUE(SetGameManager(kAudioManager, manager));
        manager->AwakeAfterLoad(0);
        object = &CreateGameObject("Ear", "Transform", "AudioListener", nullptr);
    }
    void TearDown() override
    {
        DestroyObjectHighLevel(object, true);
        SetGameManager(kAudioManager, previous);
        DestroyObjectHighLevel(manager, true);
    }
    audiolowlevel::Vector ListenerPosition(audiolowlevel::Vector* forward = nullptr, audiolowlevel::Vector* up = nullptr)
    {
        audiolowlevel::Vector position;
        manager->GetFMODSystem()->get3DListenerAttributes(0, &position, nullptr, forward, up);
        return position;
    }
};

TEST_F(AudioListenerFixture, ListenerWithoutBodyMovesPerFrameOnly)
{
    AudioListener* listener = object->QueryComponent<AudioListener>();
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(manager->GetActiveListener(), listener);
    object->QueryTransform()->SetLocalPosition(Vector3f(3.0f, 4.0f, 5.0f));
    manager->FixedUpdate();
    EXPECT_EQ(listener->GetUpdateMode(), AudioListener::kUpdateModeFrame);
    EXPECT_EQ(ListenerPosition().x, 0.0f); // not in the fixed pass
    manager->Update();
    audiolowlevel::Vector forward, up;
    const audiolowlevel::Vector position = ListenerPosition(&forward, &up);
    EXPECT_EQ(position.x, 3.0f);
    EXPECT_EQ(position.z, 5.0f);
    EXPECT_FLOAT_EQ(forward.z, 1.0f);
    EXPECT_FLOAT_EQ(up.y, 1.0f);
    manager->Update(); // not moved since: no velocity
    EXPECT_EQ(listener->GetVelocity().x, 0.0f);

    object->Deactivate(0);
    EXPECT_EQ(manager->GetActiveListener(), nullptr);
}

TEST_F(AudioListenerFixture, ExtensionPropertiesByIndexAndName)
{
    AudioListener* listener = object->QueryComponent<AudioListener>();
    listener->AddExtensionProperty(1, 10, 0.5f);
    listener->AddExtensionProperty(2, 20, 0.25f);
    listener->AddExtensionProperty(1, 11, 0.75f);
    listener->AddExtensionProperty(3, 30, 1.0f);
    EXPECT_EQ(listener->ReadExtensionName(-1), 0);
    EXPECT_EQ(listener->ReadExtensionName(4), 0);
    EXPECT_EQ(listener->ReadExtensionPropertyName(1), 20);
    listener->ClearExtensionProperties(1);
    ASSERT_EQ(listener->GetNumExtensionProperties(), 2u);
    // The last record took the first gap, then the second removed one went.
    EXPECT_EQ(listener->ReadExtensionName(0), 3);
    EXPECT_EQ(listener->ReadExtensionName(1), 2);
    EXPECT_FLOAT_EQ(listener->ReadExtensionPropertyValue(1), 0.25f);
}
} // namespace

namespace
{
TEST_F(AudioListenerFixture, ListenerUnderABodyMovesAtTheFixedStepOnly)
{
    GameObject& body = CreateGameObject("Body", "Transform", "Rigidbody", nullptr);
    object->QueryTransform()->SetParent(body.QueryTransform());
    AudioListener* listener = object->QueryComponent<AudioListener>();
    // The mode is found once, at the next update.
    body.QueryTransform()->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    manager->Update();
    EXPECT_EQ(listener->GetUpdateMode(), AudioListener::kUpdateModeFixed);
    EXPECT_NE(ListenerPosition().x, 1.0f);
    manager->FixedUpdate();
    EXPECT_EQ(ListenerPosition().x, 1.0f);
    EXPECT_EQ(ListenerPosition().z, 3.0f);
    object->QueryTransform()->SetParent(nullptr);
    DestroyObjectHighLevel(&body, true);
}
} // namespace
