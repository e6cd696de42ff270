/*
 * Places listener 0 of the audio layer from a game object's transform and moves that object's
 * script filters into the manager's effects group. AddToManager saves the starting position,
 * registers the listener, applies the filters and makes a first update. After that Update and
 * FixedUpdate both settle the update mode, and the pass that matches it goes on to DoUpdate.
 * DoUpdate takes velocity from the position its last run saved, so that position is replaced at
 * its end. A component added later leads back to ApplyFilters through the message hooked up in
 * InitializeClass.
 */
#include "Modules/Audio/Public/AudioListener.h"

#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/BaseClasses/BaseClassesMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectFactory.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

DOROD_IMPLEMENT_OBJECT(AudioListener)

namespace
{
const char* const kAudioListenerFile = "Modules/Audio/Public/AudioListener";

// A component added to the listener's game object may be a script filter.
void AudioListenerComponentAdded(Object* receiver, int, MessageData*)
{
    AudioListener& listener = *static_cast<AudioListener*>(receiver);
    // A listener that is not added yet can skip this, since AddToManager applies the filters
    // itself.
    if (listener.IsAddedToManager())
        listener.ApplyFilters();
}

Vector3f AudioListenerDirection(Transform& transform, const Vector3f& axis)
{
    const Vector3f direction = transform.TransformDirection(axis);
    const float length = Magnitude(direction);
    // The result has unit length, or is zero when the axis has shrunk to almost nothing, which
    // avoids dividing by about 0. A direction of (0, 0, 2) is scaled by 1 / 2 to (0, 0, 1).
    return length > 1e-5f ? direction * (1.0f / length) : Vector3f(0.0f, 0.0f, 0.0f);
}
} // namespace

AudioListener::AudioListener(MemLabel label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_PreviousPosition(0.0f, 0.0f, 0.0f)
    , m_Velocity(0.0f, 0.0f, 0.0f)
{
}

void AudioListener::Reset()
{
    Super::Reset();
    m_ExtensionProperties.ClearAll();
}

// The search runs once per object: any mode but unknown returns at once, so a body or parent that
// comes later does not change it.
void AudioListener::DetermineUpdateMode()
{
    if (m_UpdateMode != kUpdateModeUnknown)
        return;
    // Stored before the lookup, so the early returns below also leave a settled mode.
    m_UpdateMode = kUpdateModeFrame;
    const TypeRecord* body = FindTypeByName("Rigidbody");
    if (body == nullptr || GetGameObjectPtr() == nullptr)
        return;
    for (Transform* transform = GetGameObject().QueryTransform(); transform; transform = transform->GetParent())
    {
        if (transform->GetGameObject().QueryComponentByType(body) != nullptr)
        {
            m_UpdateMode = kUpdateModeFixed;
            return;
        }
    }
}

void AudioListener::Update()
{
    DetermineUpdateMode();
    if (m_UpdateMode == kUpdateModeFrame)
        DoUpdate();
}

void AudioListener::FixedUpdate()
{
    DetermineUpdateMode();
    if (m_UpdateMode == kUpdateModeFixed)
        DoUpdate();
}

// Does not look at the mode, which lets AddToManager call it while the mode is still unknown.
void AudioListener::DoUpdate()
{
    audiolowlevel::System* system = GetFMODSystem();
    Transform* transform = GetGameObjectPtr() ? GetGameObject().QueryTransform() : nullptr;
    if (system == nullptr || transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    m_WorldToLocal = transform->GetWorldToLocalMatrix();
    const TimeManager* time = GetTimeManager();
    const float inverse = time ? time->GetInvDeltaTime() : 0.0f;
    // Moving from x = 1 to x = 3 with an inverse step of 50 gives (3 - 1) * 50 = 100 units per
    // second. Without a time manager the factor is 0 and so is the velocity.
    m_Velocity = (position - m_PreviousPosition) * inverse;
    const Vector3f forward = AudioListenerDirection(*transform, Vector3f(0.0f, 0.0f, 1.0f));
    const Vector3f up = AudioListenerDirection(*transform, Vector3f(0.0f, 1.0f, 0.0f));
    const audiolowlevel::Vector p{position.x, position.y, position.z};
    const audiolowlevel::Vector v{m_Velocity.x, m_Velocity.y, m_Velocity.z};
    const audiolowlevel::Vector f{forward.x, forward.y, forward.z};
    const audiolowlevel::Vector u{up.x, up.y, up.z};
    DOROD_AUDIO_CHECK(kAudioListenerFile, system->set3DListenerAttributes(0, &p, &v, &f, &u));
    m_PreviousPosition = position;
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr || manager->GetChannelGroup_FX_IgnoreVolume() == nullptr || GetGameObjectPtr() == nullptr)
        return;
    GameObject& object = GetGameObject();
    for (int i = 0; i < object.GetComponentCount(); ++i)
    {
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(object.GetComponentAtIndex(i));
        if (behaviour == nullptr)
            continue;
        audiolowlevel::DSP* dsp = behaviour->GetOrCreateAudioCustomFilterDSP();
        AudioCustomFilter* filter = behaviour->GetAudioCustomFilter();
        if (dsp == nullptr || filter == nullptr)
            continue;
        // Skipped before SetListener and remove, so a filter with a playing source keeps its
        // connections.
        if (filter->GetPlayingSource() != nullptr)
        {
            LogString("GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are "
                      "instantiated separately, the custom script DSP filter components may only be used by either the AudioSource "
                      "or AudioListener at a time. In this case it was attached to the AudioListener first, so it remains "
                      "connected to this.",
                      kAudioListenerFile, __LINE__, kLogModeWarning, GetInstanceID());
            continue;
        }
        filter->SetListener(this);
        // Taken out before it is added, so a repeated run, as after a component message, moves the
        // unit and does not connect it twice.
        DOROD_AUDIO_CHECK(kAudioListenerFile, dsp->remove());
        DOROD_AUDIO_CHECK(kAudioListenerFile, manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp));
    }
}

void AudioListener::InitializeClass()
{
    // AudioListenerComponentAdded casts its receiver unchecked and relies on being registered here
    // for AudioListener.
    GetMessageHandler().SetMessageCallback(TypeOf<AudioListener>(), kOnDidAddComponent, &AudioListenerComponentAdded,
                                           TypeOf<Dorod::Component>());
}

void AudioListener::CleanupClass()
{
}

void AudioListener::AddToManager()
{
    // Seeds the velocity: a listener that starts at x = 50 gets 50 - 50 = 0 from DoUpdate below,
    // not a jump from the origin.
    if (Transform* transform = GetGameObjectPtr() ? GetGameObject().QueryTransform() : nullptr)
        m_PreviousPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManager())
        manager->AddAudioListener(this);
    ApplyFilters();
    DoUpdate();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManager())
        manager->RemoveAudioListener(this);
}

void RegisterClass_AudioListener()
{
    TypeRegistrationDesc desc = MakeTypeRegistration<AudioListener>(81, "AudioListener", "");
    desc.initializeClass = &AudioListener::InitializeClass;
    desc.cleanupClass = &AudioListener::CleanupClass;
    RegisterEngineClass(desc);
}
