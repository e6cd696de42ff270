/*
 * Steps through a curve's keys as a beat track: the frame clock is turned into a fraction of the
 * period, and nextKey remembers which beats of the current cycle have been played. Enabling the
 * object or calling Restart begins a cycle, and Update starts the next one itself.
 */
#include "Managed/Game/Levels/CurveBeatSound.h"

#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void CurveBeatSound_o::Awake()
{
    if (beats != nullptr)
        if (vo::Array<DorodEngine::Keyframe_v>* keys = beats->get_keys())
            keyCount = static_cast<int32_t>(keys->maxLength);
}

void CurveBeatSound_o::OnEnable()
{
    Restart();
}

void CurveBeatSound_o::Restart()
{
    cycleStart = DorodEngine::Time_o::get_time();
    nextKey = 0;
}

void CurveBeatSound_o::Update()
{
    const float now = DorodEngine::Time_o::get_time();
    const float x = (now - cycleStart) / period;
    vo::Array<DorodEngine::Keyframe_v>* keys = beats != nullptr ? beats->get_keys() : nullptr;
    // The smaller of the current length and the one counted in Awake, so a curve shortened later
    // is not read past its end and keys added later stay silent.
    const int32_t count = keys != nullptr && static_cast<int32_t>(keys->maxLength) < keyCount
                              ? static_cast<int32_t>(keys->maxLength)
                              : keyCount;
    for (int32_t i = nextKey; keys != nullptr && i < count; ++i)
        if (keys->At(i).m_Time <= x)
        {
            // Moved past the key before playing, so a beat sounds once a cycle; with keys at 0 and
            // 0.5 the second waits until x reaches 0.5.
            nextKey = i + 1;
            if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
                audio->PlaySound(soundPath);
            break;
        }
    if (x >= 1.0f)
    {
        cycleStart = now;
        nextKey = 0;
        set_IsDone(true);
    }
}
} // namespace SpaceShooter
