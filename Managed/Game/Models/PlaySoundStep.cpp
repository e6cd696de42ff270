/*
 * Fires one sound the moment the step is given its target, then reports done at once, so a
 * TaskSequence moves past it on its first tick.
 */
#include "Managed/Game/Models/PlaySoundStep.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void PlaySoundStep_o::Constructor(vo::Vo2ZozString* path, bool following)
{
    soundPath = path;
    follow = following;
}

PlaySoundStep_o* PlaySoundStep_o::Create(vo::Vo2ZozString* path)
{
    return vo::New<PlaySoundStep_o>(path, false);
}

PlaySoundStep_o* PlaySoundStep_o::CreateFollowing(vo::Vo2ZozString* path)
{
    return vo::New<PlaySoundStep_o>(path, true);
}

void PlaySoundStep_o::set_Target(vo::Vo2ZozObject* owner)
{
    DorodEngine::GameObject_o* followed = nullptr;
    if (follow)
    {
        followed = vo::As<DorodEngine::GameObject_o>(owner);
        // The owner may be a game object or a component. A component that tests false is not asked
        // for its game object, and the sound then plays with no transform to follow.
        if (auto* component = vo::As<DorodEngine::Component_o>(owner))
            if (DorodEngine::Object_o::op_Implicit(component))
                followed = component->get_gameObject();
    }
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
        audio->PlaySound(soundPath, followed != nullptr ? followed->get_transform() : nullptr);
    Holder_o::set_Target(owner);
}

bool PlaySoundStep_o::IsDone()
{
    return true;
}
} // namespace SpaceShooter
