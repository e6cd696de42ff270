/*
 * Turns an event path into a sound that follows a child object, doing nothing where the sound or
 * the audio manager is absent. Attach builds the object and calls Init, which fills the sound
 * field that Play, Stop and Release then work on. Stop and Release clear that field, so the
 * emitter stays silent until Init runs again.
 */
#include "Managed/Game/Audio/SoundEmitter.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoApi.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

SoundEmitter_o* SoundEmitter_o::Attach(DorodEngine::Transform_o* parent, vo::Vo2ZozString* path)
{
    // The search comes before the path check, so an emitter already there is returned with the
    // sound it has, even when path is different or empty.
    if (SoundEmitter_o* found = FindInChildren(parent))
        return found;
    if (path == nullptr || vo::StringLength(path) == 0 || !Object_o::op_Implicit(parent))
        return nullptr;
    DorodEngine::GameObject_o* go = DorodEngine::NewGameObject(vo::StringNew("Sound Emitter"));
    go->get_transform()->SetParent(parent);
    SoundEmitter_o* emitter = DorodEngine::GameObject_AddComponentOf<SoundEmitter_o>(go);
    if (!Object_o::op_Implicit(emitter))
        return nullptr;
    emitter->Init(path);
    return emitter;
}

SoundEmitter_o* SoundEmitter_o::FindInChildren(DorodEngine::Transform_o* transform)
{
    if (!Object_o::op_Implicit(transform))
        return nullptr;
    SoundEmitter_o* found = DorodEngine::Component_GetComponentInChildrenOf<SoundEmitter_o>(transform);
    // Hands back a plain null for a dead object, which lets Attach test the result as a bare
    // pointer.
    return Object_o::op_Implicit(found) ? found : nullptr;
}

void SoundEmitter_o::Awake()
{
    cachedTransform = get_transform();
}

void SoundEmitter_o::Init(vo::Vo2ZozString* path)
{
    if (!Singleton<GameAudio_o>::get_Exists())
        return;
    sound = Singleton<GameAudio_o>::get_Instance()->CreateSound(path);
    // Awake must have stored cachedTransform by now, or the sound gets no transform to follow.
    if (sound != nullptr)
        sound->followTransform = cachedTransform;
}

void SoundEmitter_o::Play()
{
    if (sound == nullptr)
        return;
    sound->Play();
    ++playCount;
}

void SoundEmitter_o::Replay()
{
    Play();
}

void SoundEmitter_o::Stop()
{
    if (sound == nullptr)
        return;
    if (Singleton<GameAudio_o>::get_Exists())
        Singleton<GameAudio_o>::get_Instance()->StopSound(sound);
    // Cleared even when no GameAudio exists, so the Release that OnDestroy makes after a Stop
    // returns at once.
    sound = nullptr;
}

void SoundEmitter_o::Release()
{
    if (sound == nullptr)
        return;
    if (Singleton<GameAudio_o>::get_Exists())
        Singleton<GameAudio_o>::get_Instance()->ReleaseSound(sound);
    sound = nullptr;
}

void SoundEmitter_o::OnDisable()
{
    Stop();
}

void SoundEmitter_o::OnDestroy()
{
    Release();
}
} // namespace SpaceShooter
