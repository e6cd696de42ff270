/*
 * Runs a sound from a polled state number: Update compares requestedState with appliedState and
 * hands a difference to Apply, which sets, fades, starts or stops. storedLevel links the states:
 * the swell and the raise leave it alone, and the return states read it back. The switch methods
 * act at once instead of waiting for Update. Awake creates the sound through Initialise, and
 * OnDestroy hands it back.
 */
#include "Managed/Game/Services/SingleParamSoundDriver.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
void SingleParamSoundDriver_o::Awake()
{
    Initialise();
}

void SingleParamSoundDriver_o::Initialise()
{
    sound = vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->CreateSound(soundPath);
    if (sound != nullptr)
        sound->pauseHandler = SoundFlagCallback_o::New(
            this, vo::ClassGetMethod(SingleParamSoundDriver_o::vo_Class(), "OnSoundFlag", 1));
    // A requestedState of 0 now counts as applied, so an idle driver does not stop and expire; any
    // other value is applied by the next Update.
    appliedState = 0;
}

void SingleParamSoundDriver_o::OnDestroy()
{
    Release();
}

void SingleParamSoundDriver_o::Release()
{
    // Tested first because get_Instance would make a new GameAudio when none is left, or warn
    // after shutdown.
    if (Singleton<GameAudio_o>::get_Exists())
        Singleton<GameAudio_o>::get_Instance()->ReleaseSound(sound);
}

void SingleParamSoundDriver_o::Update()
{
    ApplyIfChanged();
    // Zero means no countdown; the Update that applies state 0 already takes its own delta off the
    // 3 seconds.
    if (expireCountdown > 0.0f)
    {
        expireCountdown -= DorodEngine::Time_o::get_unscaledDeltaTime();
        if (expireCountdown <= 0.0f)
            DorodEngine::Object_o::Destroy(get_gameObject());
    }
}

void SingleParamSoundDriver_o::ApplyIfChanged()
{
    if (requestedState == appliedState)
        return;
    appliedState = requestedState;
    Apply(appliedState);
}

void SingleParamSoundDriver_o::SetParam(vo::Vo2ZozString* name, float value)
{
    if (sound != nullptr)
        sound->SetParameter(name, value);
}

void SingleParamSoundDriver_o::FadeParam(vo::Vo2ZozString* name, float duration, float from, float to)
{
    if (sound != nullptr)
        sound->FadeParameter(name, duration, from, to);
}

void SingleParamSoundDriver_o::Apply(int32_t state)
{
    switch (state)
    {
    case 0:
        StopAndExpire();
        break;
    case 1:
        SetParam(paramName, 0.1f);
        storedLevel = 0.2f;
        if (sound != nullptr)
            sound->Play();
        break;
    case 2:
        SetLevel(0.02f);
        break;
    case 4:
        SetLevel(0.03f);
        break;
    case 5:
        SetLevel(0.04f);
        break;
    case 6:
        SetLevel(0.05f);
        break;
    case 7:
        SetLevel(0.07f);
        break;
    case 8:
        FadeParam(paramName, 0.6f, 0.5f, 0.8f);
        break;
    case 9:
    case 11:
        // After state 7 the stored level is 0.04, so this sets 0.04, not 0.07, and stores 0.04
        // again.
        SetLevel(storedLevel);
        break;
    case 10:
        SetParam(paramName, 0.3f);
        break;
    default:
        break;
    }
}

void SingleParamSoundDriver_o::StopAndExpire()
{
    if (sound != nullptr)
        sound->Stop();
    expireCountdown = 3.0f;
}

void SingleParamSoundDriver_o::SetLevel(float x)
{
    SetParam(paramName, x);
    // Two levels return to lower ones afterwards.
    if (x == 0.06f)
        storedLevel = 0.02f;
    else if (x == 0.07f)
        storedLevel = 0.04f;
    else
        storedLevel = x;
}

void SingleParamSoundDriver_o::OnSoundFlag(bool flag)
{
    GameLog_o::Log(vo::Concat("SingleParamSoundDriver: flag ", flag ? VO_LITERAL("True") : VO_LITERAL("False")));
}

void SingleParamSoundDriver_o::SetRaised(bool on)
{
    // Writing both fields keeps the next ApplyIfChanged from applying the state again, and
    // replaces a request still waiting.
    requestedState = appliedState = on ? 10 : 11;
    Apply(appliedState);
}

void SingleParamSoundDriver_o::SetSwell(bool on)
{
    requestedState = appliedState = on ? 8 : 9;
    Apply(appliedState);
}

void SingleParamSoundDriver_o::SetLevelFive()
{
    SetLevel(0.05f);
}

// Takes the same sound steps as SetSwell but leaves the state fields alone, so a waiting request
// is still applied by the next Update.
void SingleParamSoundDriver_o::SwellDirect(bool on)
{
    if (on)
        FadeParam(paramName, 0.6f, 0.5f, 0.8f);
    else
        SetLevel(storedLevel);
}

void SingleParamSoundDriver_o::RaiseDirect(bool on)
{
    if (on)
        SetParam(paramName, 0.3f);
    else
        SetLevel(storedLevel);
}
} // namespace SpaceShooter
