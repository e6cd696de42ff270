/*
 * Ties a sound's playback to the run of a timed step. set_Target points the sound at the owner's
 * transform, plays it and then starts the base clock; the base Tick calls Apply, which stops the
 * sound once progress reaches 1. Finalize goes by ownsSound, which FromPath sets and FromSound
 * leaves false.
 */
#include "Managed/Game/Models/SoundClipStep.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void SoundClipStep_o::Constructor(GameSound_o* clip, bool owns, float)
{
    sound = clip;
    ownsSound = owns;
}

SoundClipStep_o* SoundClipStep_o::FromSound(GameSound_o* clip, float seconds)
{
    return vo::New<SoundClipStep_o>(clip, false, seconds);
}

SoundClipStep_o* SoundClipStep_o::FromPath(vo::Vo2ZozString* path, float seconds)
{
    // Stays null without an audio manager; the step then runs silently for its full duration.
    GameSound_o* clip = nullptr;
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
        clip = audio->CreateSound(path);
    return vo::New<SoundClipStep_o>(clip, true, seconds);
}

void SoundClipStep_o::set_Target(vo::Vo2ZozObject* owner)
{
    if (sound != nullptr)
    {
        // An owner that tests false is not asked for its transform; the sound still plays,
        // following nothing.
        DorodEngine::Transform_o* followed = nullptr;
        if (auto* component = vo::As<DorodEngine::Component_o>(owner))
            followed = DorodEngine::Object_o::op_Implicit(component) ? component->get_transform() : nullptr;
        else if (auto* object = vo::As<DorodEngine::GameObject_o>(owner))
            followed = DorodEngine::Object_o::op_Implicit(object) ? object->get_transform() : nullptr;
        sound->followTransform = followed;
        sound->Play();
    }
    TimedModel_o::set_Target(owner);
}

void SoundClipStep_o::Apply(float value)
{
    if (value >= 1.0f && sound != nullptr)
        sound->Stop();
}

GameSound_o* SoundClipStep_o::get_Sound()
{
    return sound;
}

void SoundClipStep_o::Finalize()
{
    if (ownsSound && sound != nullptr && Singleton<GameAudio_o>::get_Exists())
        Singleton<GameAudio_o>::get_Instance()->ReleaseSound(sound);
}
} // namespace SpaceShooter
