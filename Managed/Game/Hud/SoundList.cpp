/*
 * Maps an index to one of ten path fields and hands that path to the audio manager, if there is
 * one.
 */
#include "Managed/Game/Hud/SoundList.h"

#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
vo::Vo2ZozString* SoundList_o::GetSoundPath(int32_t i)
{
    vo::Vo2ZozString* const paths[] = {sound0, sound1, sound2, sound3, sound4,
                                       sound5, sound6, sound7, sound8, sound9};
    // An unset field also gives the empty path, so the result is not null for it.
    if (i < 0 || i >= 10 || paths[i] == nullptr)
        return VO_LITERAL("");
    return paths[i];
}

void SoundList_o::PlaySound(int32_t i)
{
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    if (audio != nullptr)
        audio->PlaySound(GetSoundPath(i));
}
} // namespace SpaceShooter
