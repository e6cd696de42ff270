/*
 * Runs one sustained music sound through the audio manager. PlayAt is the single way in to
 * starting it: Start and ApplyValue both go through it, and it creates the sound on first need and
 * reuses it afterwards. Stopping keeps the sound, so it can be played again until OnDestroy gives
 * it back.
 */
#include "Managed/Game/SampleMusic.h"

#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void SampleMusic_o::Start()
{
    // An earlier ApplyValue may already have made the sound, and its parameter must then stand.
    if (sound == nullptr)
        PlayAt(stage);
}

void SampleMusic_o::Update()
{
    // Swapped out by the manager: the old music leaves with its object.
    if (Singleton<GameAudio_o>::get_Exists() && Singleton<GameAudio_o>::get_Instance()->target != this)
        DorodEngine::Object_o::Destroy(get_gameObject());
}

void SampleMusic_o::OnDestroy()
{
    if (sound != nullptr && Singleton<GameAudio_o>::get_Exists())
        Singleton<GameAudio_o>::get_Instance()->ReleaseSound(sound);
    sound = nullptr;
}

void SampleMusic_o::PlayAt(float value)
{
    if (!Singleton<GameAudio_o>::get_Exists())
        return;
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    if (sound == nullptr)
        sound = audio->CreateSound(musicPath);
    if (sound == nullptr)
        return;
    // Set before Play so the music begins at the right stage: value 2 with boss set gives 3.
    sound->SetParameter(vo_GetStatics()->kStageParameter, value + (boss ? 1.0f : 0.0f));
    if (!sound->isPlaying)
        sound->Play();
}

void SampleMusic_o::ApplyValue(int32_t code)
{
    if (code != 0)
    {
        // With stage 2, code 1 plays at 2 and code 3 at 4; stage itself is unchanged.
        PlayAt(stage + static_cast<float>(code - 1));
        return;
    }
    if (sound != nullptr && sound->isPlaying)
        sound->Stop();
}

void SampleMusic_o::Signal() {}

void SampleMusic_o::SetFlagA(bool flag)
{
    if (!flag)
        return;
    if (sound != nullptr && sound->isPlaying)
        sound->Stop();
    if (Singleton<GameAudio_o>::get_Exists())
        Singleton<GameAudio_o>::get_Instance()->PlayOneShot(endPath);
}

void SampleMusic_o::SetFlagB(bool flag)
{
    boss = flag;
    if (sound != nullptr && sound->isPlaying)
        sound->SetParameter(vo_GetStatics()->kStageParameter, stage + (boss ? 1.0f : 0.0f));
}
} // namespace SpaceShooter
