/*
 * Translates state numbers into play, stop and parameter calls on one sound. A state written to
 * requestedState waits for Update, which applies it once through ApplyIfChanged, while SetLift and
 * SetAccent apply theirs at once. The Direct methods make the same parameter changes without
 * touching the state fields. Rise and Peak record their level and restoreMode, from which Restore
 * brings the level back after a lift.
 */
#include "Managed/Game/Services/TripleParamSoundDriver.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void TripleParamSoundDriver_o::Awake()
{
    Initialise();
}

void TripleParamSoundDriver_o::Initialise()
{
    sound = vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->CreateSound(soundPath);
    // The handler is bound by name and argument count, so renaming OnSoundFlag means changing this
    // string too.
    if (sound != nullptr)
        sound->pauseHandler = SoundFlagCallback_o::New(
            this, vo::ClassGetMethod(TripleParamSoundDriver_o::vo_Class(), "OnSoundFlag", 1));
}

void TripleParamSoundDriver_o::OnDestroy()
{
    Release();
}

void TripleParamSoundDriver_o::Release()
{
    // Checked first so that a release does not ask for an instance when no audio singleton exists.
    if (Singleton<GameAudio_o>::get_Exists())
        Singleton<GameAudio_o>::get_Instance()->ReleaseSound(sound);
}

void TripleParamSoundDriver_o::Update()
{
    // Runs before the countdown, so the frame that applies state 0 already counts: with frames of
    // 0.5 s the object is destroyed in the sixth Update, the stopping one included.
    ApplyIfChanged();
    if (expireCountdown > 0.0f)
    {
        expireCountdown -= DorodEngine::Time_o::get_unscaledDeltaTime();
        if (expireCountdown <= 0.0f)
            DorodEngine::Object_o::Destroy(get_gameObject());
    }
}

void TripleParamSoundDriver_o::ApplyIfChanged()
{
    // Both fields start at 0, so asking for state 0 before any other does nothing, and asking for
    // the current state again does not replay it.
    if (requestedState == appliedState)
        return;
    appliedState = requestedState;
    Apply(appliedState);
}

void TripleParamSoundDriver_o::SetParam(vo::Vo2ZozString* name, float value)
{
    if (sound != nullptr)
        sound->SetParameter(name, value);
}

void TripleParamSoundDriver_o::FadeParam(vo::Vo2ZozString* name, float duration, float from, float to)
{
    if (sound != nullptr)
        sound->FadeParameter(name, duration, from, to);
}

void TripleParamSoundDriver_o::Apply(int32_t state)
{
    switch (state)
    {
    case 0:
        StopAndExpire();
        break;
    case 1:
        storedLevel = 0.0f;
        SetParam(paramA, 0.0f);
        SetParam(paramB, 0.0f);
        if (sound != nullptr)
            sound->Play();
        restoreMode = 2;
        break;
    case 2:
        Rise();
        break;
    case 3:
        PulseUp();
        break;
    case 4:
        PulseOff();
        break;
    case 5:
        Peak();
        break;
    case 7:
        FadeParam(paramC, 0.6f, 0.5f, 0.8f);
        break;
    case 8:
        SetParam(paramC, 0.0f);
        break;
    case 9:
        FadeParam(paramA, 0.6f, 0.51f, 0.75f);
        break;
    case 10:
        Restore();
        break;
    // ApplyIfChanged has already recorded the number, so an unlisted state is not tried again
    // every frame.
    default:
        break;
    }
}

void TripleParamSoundDriver_o::Rise()
{
    storedLevel = 0.26f;
    FadeParam(paramA, 0.6f, 0.26f, 0.5f);
    SetParam(paramB, 0.0f);
    restoreMode = 2;
}

void TripleParamSoundDriver_o::PulseUp()
{
    FadeParam(paramB, 2.0f, 0.1f, 0.4f);
}

void TripleParamSoundDriver_o::PulseOff()
{
    SetParam(paramB, 0.0f);
}

void TripleParamSoundDriver_o::Peak()
{
    storedLevel = 0.95f;
    SetParam(paramA, 0.95f);
    SetParam(paramB, 0.0f);
    restoreMode = 5;
}

void TripleParamSoundDriver_o::Restore()
{
    // Returning to Rise replays its fade from 0.26 and does not jump to the 0.5 it ended on.
    if (restoreMode == 5)
        Peak();
    else if (restoreMode == 2)
        Rise();
    else
        SetLevel(storedLevel);
}

void TripleParamSoundDriver_o::StopAndExpire()
{
    if (sound != nullptr)
        sound->Stop();
    expireCountdown = 3.0f;
}

void TripleParamSoundDriver_o::SetLevel(float x)
{
    SetParam(paramA, x);
    // Exact comparison: only these very literals match. SetLevel(0.06f) sends 0.06 to the sound
    // but stores 0.02; a value such as 0.5 is stored unchanged.
    if (x == 0.06f)
        storedLevel = 0.02f;
    else if (x == 0.07f)
        storedLevel = 0.04f;
    else
        storedLevel = x;
}

void TripleParamSoundDriver_o::OnSoundFlag(bool)
{
}

void TripleParamSoundDriver_o::SetLift(bool on)
{
    // Setting both fields keeps the next Update from applying the state a second time, and also
    // drops a request still waiting. After state 5, SetLift(false) goes through Restore to Peak,
    // so paramA returns to 0.95.
    requestedState = appliedState = on ? 9 : 10;
    Apply(appliedState);
}

void TripleParamSoundDriver_o::SetAccent(bool on)
{
    requestedState = appliedState = on ? 7 : 8;
    Apply(appliedState);
}

// Same calls as states 7 and 8, but a state waiting in requestedState is left alone.
void TripleParamSoundDriver_o::AccentDirect(bool on)
{
    if (on)
        FadeParam(paramC, 0.6f, 0.5f, 0.8f);
    else
        SetParam(paramC, 0.0f);
}

// The counterpart for states 9 and 10; switching off depends on the restoreMode left by the last
// Rise, Peak or start.
void TripleParamSoundDriver_o::LiftDirect(bool on)
{
    if (on)
        FadeParam(paramA, 0.6f, 0.51f, 0.75f);
    else
        Restore();
}
} // namespace SpaceShooter
