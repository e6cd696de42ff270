/*
 * Holds the bodies of several small, independent components and two range types. Those with a life
 * cycle collect what they work on in Awake or Start, and later frames or calls push a setting into
 * it. StateSound and ChildSpread also remember the last applied value, and their frame methods act
 * only when the requested one differs, so changing a public field is enough to drive them.
 */
#include "Managed/Game/Play/SmallComponents.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/IObjectListener.h"
#include "Managed/Game/Services/RemoteContent.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;

void IObjectListener_OnObject(vo::Vo2ZozObject* listener, DorodEngine::GameObject_o* go)
{
    vo::CallInterface<void(DorodEngine::GameObject_o*)>(vo::NullCheck(listener), IObjectListener_o::vo_Class(), 0, go);
}

void LevelSwitches_o::Awake()
{
    levelController = DorodEngine::Object_FindObjectOfTypeOf<LevelController_o>();
}

void LevelSwitches_o::Start()
{
    if (!Alive(levelController))
        return;
    levelController->SetFirstPartActive(showFirst);
    levelController->SetSecondPartActive(showSecond);
    levelController->SetThirdPartActive(showThird);
}

void LevelSwitches_o::SetChildrenActive(bool flag)
{
    GameUtil_o::SetChildrenActive(get_transform(), flag);
}

void StateSound_o::Start()
{
    sound = vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->CreateSound(soundPath);
    // Start applies nothing itself: an object that begins with request 0 is not stopped and its
    // removal timer is not armed, while any other request is picked up by the first Update.
    appliedState = 0;
}

void StateSound_o::OnDestroy()
{
    if (Singleton<GameAudio_o>::get_Exists())
        Singleton<GameAudio_o>::get_Instance()->ReleaseSound(sound);
}

void StateSound_o::Update()
{
    // The request is compared, not queued: setting 1 and then 2 between two checks applies only 2,
    // which sets the parameter without calling Play.
    if (requestedState != appliedState)
    {
        appliedState = requestedState;
        Apply(appliedState);
    }
    // Zero or less means that no removal is pending; only StopSound arms the timer.
    if (destroyTimer <= 0.0f)
        return;
    destroyTimer -= DorodEngine::Time_o::get_unscaledDeltaTime();
    if (destroyTimer <= 0.0f)
        DorodEngine::Object_o::Destroy(get_gameObject());
}

// Repeats the check so that a request made by another script's Update still takes effect in the
// same frame.
void StateSound_o::LateUpdate()
{
    if (requestedState != appliedState)
    {
        appliedState = requestedState;
        Apply(appliedState);
    }
}

void StateSound_o::Apply(int32_t state)
{
    switch (state)
    {
    case 0:
        StopSound();
        break;
    case 1:
        StartSound();
        break;
    case 2:
        SetLevelLow();
        break;
    case 3:
        SetLevelHigh();
        break;
    // Unknown states leave the sound as it is, though the frame methods have already recorded them
    // as applied.
    default:
        break;
    }
}

void StateSound_o::StopSound()
{
    if (sound != nullptr)
        sound->Stop();
    destroyTimer = 3.0f;
}

void StateSound_o::StartSound()
{
    if (sound == nullptr)
        return;
    // Set before Play, so the sound does not begin at a level left by an earlier state.
    sound->SetParameter(parameterName, 0.0f);
    sound->Play();
}

void StateSound_o::SetLevelLow()
{
    if (sound != nullptr)
        sound->SetParameter(parameterName, 0.1f);
}

void StateSound_o::SetLevelHigh()
{
    if (sound != nullptr)
        sound->SetParameter(parameterName, 0.2f);
}

void StateSound_o::Unused1()
{
}

void StateSound_o::Unused2()
{
}

void StateSound_o::Unused3()
{
}

void ChildSpread_o::Awake()
{
    children = DorodEngine::Component_GetComponentsInChildrenOf<Transform_o>(this);
}

void ChildSpread_o::Start()
{
    Apply(spreadFactor);
}

void ChildSpread_o::Update()
{
    if (spreadFactor != appliedFactor)
        Apply(spreadFactor);
}

void ChildSpread_o::Apply(float x)
{
    // Recorded before the early return, or Update would call Apply again each frame for an object
    // without descendants.
    appliedFactor = x;
    const int32_t n = children != nullptr ? static_cast<int32_t>(vo::ArrayLength(children)) : 0;
    if (n <= 1)
        return;
    // Entry 0 is the component's own transform and is skipped. With three descendants n is 4, and
    // factor 1 gives shares 0, 0.5 and 1, so scales 0.5, 1.25 and 2.
    for (int32_t i = 0; i <= n - 2; ++i)
    {
        Transform_o* child = children->At(static_cast<uintptr_t>(i + 1));
        if (!Alive(child))
            continue;
        // A single descendant (0 / 0) takes the start of the range.
        const float share = n > 2 ? static_cast<float>(i) / static_cast<float>(n - 2) : 0.0f;
        const float scale = DorodEngine::Mathf_v::Lerp(0.5f, 2.0f, DorodEngine::Mathf_v::Clamp01(share * x));
        child->set_localPosition(Vector3_v{0.0f, 0.0f, 0.0f});
        child->set_localScale(Vector3_v{scale, scale, scale});
    }
}

void SoundToggle_o::Awake()
{
    toggle = GetComponent<DorodEngine::UI::Toggle_o>();
}

void SoundToggle_o::Start()
{
    if (!Singleton<GameDirector_o>::get_Exists())
        return;
    Singleton<GameDirector_o>::get_Instance()->WhenReady(
        DorodEngine::DorodAction_o::New(this, vo::ClassGetMethod(vo_Class(), "Refresh", 0)));
}

void SoundToggle_o::Refresh()
{
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    if (Alive(toggle) && Alive(audio))
        toggle->set_isOn(audio->get_IsMuted() != invert);
    // Set last: set_isOn can lead to OnChanged, which must not click for a change the player did
    // not make.
    ready = true;
}

void SoundToggle_o::OnChanged(bool)
{
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    if (Alive(audio))
    {
        if (ready)
            audio->PlayPresetSound2();
        // Undoes the mapping in Refresh: with invert set, on gives true != true, so not muted. The
        // toggle itself is read, not the argument.
        audio->SetMuted(Alive(toggle) && toggle->get_isOn() != invert);
    }
    RemoteContent_o::RequestData();
}

void ObjectRelay_o::set_Listener(vo::Vo2ZozObject* value)
{
    listener = value;
}

void ObjectRelay_o::Relay()
{
    if (listener != nullptr)
        IObjectListener_OnObject(listener, get_gameObject());
}

void FloatRange_v::Constructor(float low, float high)
{
    min = low;
    max = high;
}

bool FloatRange_v::Contains(float x)
{
    return min <= x && x <= max;
}

// Lets adjoining ranges share a bound: 0.5 lies in (0.5, 1) but not in (0, 0.5). A range with
// equal ends contains nothing.
bool FloatRange_v::ContainsExclusive(float x)
{
    return min <= x && x < max;
}

FloatRange_v FloatRange_v::get_Zero()
{
    return FloatRange_v{0.0f, 0.0f};
}

FloatRange_v FloatRange_v::get_One()
{
    return FloatRange_v{1.0f, 1.0f};
}

FloatRange_v FloatRange_v::get_LowerHalf()
{
    return FloatRange_v{0.0f, 0.5f};
}

FloatRange_v FloatRange_v::get_Unit()
{
    return FloatRange_v{0.0f, 1.0f};
}

FloatRange_v FloatRange_v::get_UpperHalf()
{
    return FloatRange_v{0.5f, 1.0f};
}

void RangeLimits_o::Constructor(float low, float high)
{
    min = low;
    max = high;
}
} // namespace SpaceShooter
