/*
 * Turns an event path into a studio instance and passes starts, stops, pauses, 3D attributes and
 * parameter values on to it. The handle keeps only the instance's address, and SoundInstanceOf
 * turns that back into a pointer at the time of use, so an instance that is gone leads to no
 * studio call. Parameters go from name to address through a cache, and fades refer to them by that
 * address. Update is meant to run once a frame: it refreshes the playing flag, then the followed
 * position, then the running fades.
 */
#include "Managed/Game/Audio/GameSound.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/AudioStudio/AudioStudio.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>
#include <set>
#include <string>

namespace SpaceShooter
{
namespace
{
// Null for a zero address, an instance the studio no longer knows or one already released. The
// order matters: IsValid has to pass before Released may read through the pointer.
audiostudio::EventInstance* SoundInstanceOf(intptr_t handle)
{
    auto* instance = reinterpret_cast<audiostudio::EventInstance*>(handle);
    return handle != 0 && audiostudio::System::Get().IsValid(instance) && !instance->Released() ? instance : nullptr;
}

audiostudio::ParameterInstance* SoundParameterOf(intptr_t handle)
{
    return reinterpret_cast<audiostudio::ParameterInstance*>(handle);
}

audiostudio::Vector3 StudioVector(const DorodEngine::Vector3_v& v)
{
    return audiostudio::Vector3{v.x, v.y, v.z};
}

// Paths already reported as naming no event (each is logged once a run).
std::set<std::string>& MissingSoundPaths()
{
    static std::set<std::string> paths;
    return paths;
}
} // namespace

GameSound_o* GameSound_o::Create(vo::Vo2ZozString* path)
{
    // The studio instance comes first, so a path that yields none leaves no half-made handle
    // behind.
    const intptr_t instance = CreateInstance(path);
    if (instance == 0)
        return nullptr;
    GameSound_o* sound = vo::New<GameSound_o>();
    sound->path = path;
    sound->instance = instance;
    return sound;
}

intptr_t GameSound_o::CreateInstance(vo::Vo2ZozString* path)
{
    if (path == nullptr || vo::StringLength(path) == 0)
        return 0;
    // A path naming no event makes no sound: it is logged once and every
    // caller goes on without a handle.
    const std::string text = DorodEngine::support::Utf8(path);
    audiostudio::System& studio = audiostudio::System::Get();
    audiostudio::Guid id;
    audiostudio::EventDescription* event = nullptr;
    audiostudio::EventInstance* instance = nullptr;
    if (studio.lookupID(text, &id) != audiostudio::kResultOk || studio.getEventByID(id, &event) != audiostudio::kResultOk ||
        event == nullptr)
    {
        // insert reports true only for a path not yet in the set, which makes this both the check
        // and the record.
        if (MissingSoundPaths().insert(text).second)
            DorodEngine::Debug_o::LogError(vo::Concat("GameSound: event not found: ", path));
        return 0;
    }
    if (event->createInstance(&instance) != audiostudio::kResultOk || instance == nullptr)
        return 0;
    return reinterpret_cast<intptr_t>(instance);
}

void GameSound_o::ReleaseInstance(intptr_t handle)
{
    // An instance already released resolves to null, so a second call for the same address does
    // not release it again.
    if (audiostudio::EventInstance* live = SoundInstanceOf(handle))
        live->release();
}

void GameSound_o::Play()
{
    audiostudio::EventInstance* live = SoundInstanceOf(instance);
    if (live == nullptr)
        return;
    // Position goes in before the start, so the sound does not begin at a stale place and jump in
    // the next frame.
    if (DorodEngine::Object_o::op_Implicit(followTransform))
        Apply3DAttributes(followTransform);
    live->start();
    isPlaying = true;
    // A tracked sound was noted when it was asked for.
    if (!autoRelease)
        GameAudio_o::NoteStart(path);
}

void GameSound_o::Stop()
{
    if (audiostudio::EventInstance* live = SoundInstanceOf(instance))
    {
        live->stop(audiostudio::kStopAllowFadeOut);
        // Cleared at once, although a fade-out may still be heard. Only Play sets the flag again.
        isPlaying = false;
        GameLog_o::Log(vo::Concat("GameSound: stop ", path));
    }
}

void GameSound_o::StopImmediate()
{
    if (audiostudio::EventInstance* live = SoundInstanceOf(instance))
    {
        live->stop(audiostudio::kStopImmediate);
        isPlaying = false;
        GameLog_o::Log(vo::Concat("GameSound: stop now ", path));
    }
}

void GameSound_o::Release()
{
    ReleaseInstance(instance);
    // With the address at 0, later calls on this handle find no instance. Nothing here stops
    // playback, so an owner wanting silence now calls StopImmediate first.
    instance = 0;
}

void GameSound_o::SetPaused(bool paused)
{
    // A handler takes over completely, and it is called even when the handle has no live instance.
    if (pauseHandler != nullptr)
    {
        pauseHandler->Invoke(paused);
        return;
    }
    if (audiostudio::EventInstance* live = SoundInstanceOf(instance))
        live->setPaused(paused);
}

void GameSound_o::Apply3DAttributes(DorodEngine::Transform_o* transform)
{
    audiostudio::EventInstance* live = SoundInstanceOf(instance);
    if (live == nullptr || !DorodEngine::Object_o::op_Implicit(transform))
        return;
    forward = transform->get_forward();
    up = transform->get_up();
    position = transform->get_position();
    audiostudio::Attributes3D attributes;
    attributes.position = StudioVector(position);
    attributes.velocity = StudioVector(velocity);
    attributes.forward = StudioVector(forward);
    attributes.up = StudioVector(up);
    live->set3DAttributes(attributes);
}

intptr_t GameSound_o::FindParameter(intptr_t handle, vo::Vo2ZozString* name)
{
    audiostudio::EventInstance* live = SoundInstanceOf(handle);
    if (live == nullptr || name == nullptr || vo::StringLength(name) == 0)
        return 0;
    audiostudio::ParameterInstance* parameter = nullptr;
    if (live->getParameter(DorodEngine::support::Utf8(name), &parameter) != audiostudio::kResultOk)
        return 0;
    return reinterpret_cast<intptr_t>(parameter);
}

intptr_t GameSound_o::GetParameter(vo::Vo2ZozString* name)
{
    // Checked before the cache, because a cached address belongs to the instance and must not be
    // handed out once that is gone.
    if (SoundInstanceOf(instance) == nullptr || name == nullptr)
        return 0;
    intptr_t found = 0;
    if (parameters->TryGetValue(name, &found))
        return found;
    found = FindParameter(instance, name);
    if (found != 0)
        parameters->Set(name, found);
    return found;
}

void GameSound_o::SetParameter(vo::Vo2ZozString* name, float value)
{
    if (SoundInstanceOf(instance) == nullptr)
        return;
    // A running fade would overwrite the new value in the next update, so it is removed first.
    CancelFade(name);
    GameLog_o::Log(vo::Format("GameSound: {0} {1} = {2}", path, name, value));
    SetParameterValue(GetParameter(name), value);
}

float GameSound_o::GetParameterValue(vo::Vo2ZozString* name)
{
    const intptr_t parameter = GetParameter(name);
    // NaN marks a missing parameter or a failed read. It equals nothing, itself included, so
    // callers test it with isnan.
    float value = NAN;
    if (parameter == 0 || SoundParameterOf(parameter)->getValue(&value) != audiostudio::kResultOk)
        return NAN;
    return value;
}

void GameSound_o::SetParameterValue(intptr_t parameter, float value)
{
    if (parameter != 0)
        SoundParameterOf(parameter)->setValue(value);
}

void GameSound_o::FadeParameter(vo::Vo2ZozString* name, float duration, float from, float to)
{
    const intptr_t parameter = GetParameter(name);
    if (parameter == 0)
        return;
    // A fade with no duration is a plain set of its end value: there is
    // nothing to move between.
    GameLog_o::Log(vo::Format("GameSound: {0} {1} fades {2} to {3} over {4} s", path, name, from, to, duration));
    // Written as a negation so that a NaN duration lands here too, along with zero and negative
    // ones.
    if (!(duration > 0.0f))
    {
        CancelFade(name);
        SetParameterValue(parameter, to);
        return;
    }
    // The start value applies now and not only from the next update.
    SetParameterValue(parameter, from);
    ParameterFade_v fade{};
    fade.parameter = parameter;
    fade.startTime = DorodEngine::Time_o::get_unscaledTime();
    fade.duration = duration;
    fade.from = from;
    fade.to = to;
    // A new fade overwrites the record of the same parameter, so two fades never pull at one
    // value.
    for (int32_t i = 0; i < fades->Count(); ++i)
        if (fades->At(i).parameter == parameter)
        {
            fades->At(i) = fade;
            return;
        }
    fades->Add(fade);
}

void GameSound_o::CancelFade(vo::Vo2ZozString* name)
{
    const intptr_t parameter = GetParameter(name);
    if (parameter == 0)
        return;
    for (int32_t i = fades->Count() - 1; i >= 0; --i)
        if (fades->At(i).parameter == parameter)
        {
            fades->RemoveAt(i);
            // One match is enough, since FadeParameter keeps at most one record for a parameter.
            return;
        }
}

void GameSound_o::UpdateFades()
{
    // Runs backwards so that removing a finished fade does not shift records still to be visited.
    for (int32_t i = fades->Count() - 1; i >= 0; --i)
    {
        const ParameterFade_v fade = fades->At(i);
        if (fade.duration > 0.0f)
        {
            // The value is computed from the start time and not added up frame by frame. From 0.5
            // to 0.8 over 0.6 s, 0.3 s in gives t = 0.5 and the value 0.65.
            const float t = (DorodEngine::Time_o::get_unscaledTime() - fade.startTime) / fade.duration;
            SetParameterValue(fade.parameter, DorodEngine::Mathf_v::Lerp(fade.from, fade.to, t));
        }
        // Tested after the value is written, so the last step is sent before the record goes.
        if (DorodEngine::Time_o::get_unscaledTime() - fade.startTime >= fade.duration)
            fades->RemoveAt(i);
    }
}

void GameSound_o::Update()
{
    if (audiostudio::EventInstance* live = SoundInstanceOf(instance))
    {
        audiostudio::PlaybackState state = audiostudio::kPlaybackStopped;
        // Catches a sound that ended by itself. If the state cannot be read, the flag stays as it
        // was.
        if (live->getPlaybackState(&state) == audiostudio::kResultOk && state == audiostudio::kPlaybackStopped)
            isPlaying = false;
    }
    if (DorodEngine::Object_o::op_Implicit(followTransform))
        Apply3DAttributes(followTransform);
    UpdateFades();
}
} // namespace SpaceShooter
