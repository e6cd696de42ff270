#include "Modules/Audio/Public/sound/SoundManager.h"

#include "Modules/Audio/Public/AudioManager.h"

SoundManager::SoundManager() = default;

SoundManager::~SoundManager() = default;

void SoundManager::Update()
{
}

SoundManager* GetSoundManager()
{
    AudioManager* manager = GetAudioManager();
    return manager ? manager->GetSoundManager() : nullptr;
}
