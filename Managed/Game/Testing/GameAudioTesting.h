// What the game's tests use of the audio manager: a component of the test's
// own taken as the audio target, as GameAudio::SetTarget takes the
// IAudioTarget component of the target prefab's instance (none when the
// object carries no such component).
#pragma once

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Audio/IAudioTarget.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace gametest
{
inline void UseAudioTarget(SpaceShooter::GameAudio_o* audio, DorodEngine::Component_o* component)
{
    audio->targetObject = component != nullptr ? component->get_gameObject() : nullptr;
    audio->target = component != nullptr ? component->get_gameObject()->GetComponent(
                                               vo::ClassGetSystemType(SpaceShooter::IAudioTarget_o::vo_Class()))
                                         : nullptr;
}
} // namespace gametest
