/*
 * Fires a list of timed cues while an animator state runs. OnStateEnter sorts the list and rewinds
 * nextCue, and OnStateUpdate then looks only at the cue under that index. It relies on the sort: a
 * late cue listed first would otherwise hold back the earlier ones behind it.
 */
#include "Managed/Game/Bosses/AnimationStateCues.h"

#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/CameraShake.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
namespace
{
// The one comparison the sort uses: earlier time first.
struct CueTimeComparer
{
    bool operator()(const StateCue_v& a, const StateCue_v& b) const { return a.time < b.time; }
};

// Insertion sort in place: stable, and no storage of its own (a state's
// cues are few).
void SortCues(StateCueList* cues)
{
    static const CueTimeComparer s_Earlier;
    for (int32_t i = 1; i < cues->Count(); ++i)
    {
        const StateCue_v moving = cues->At(i);
        int32_t j = i - 1;
        // Times 0.5, 0.2, 0.5 show the rule: 0.2 moves in front of the first 0.5, and the last 0.5
        // stays put because the comparison is strict.
        for (; j >= 0 && s_Earlier(moving, cues->At(j)); --j)
            cues->At(j + 1) = cues->At(j);
        cues->At(j + 1) = moving;
    }
}
} // namespace

void AnimationStateCues_o::OnStateEnter(DorodEngine::Animator_o*, DorodEngine::AnimatorStateInfo_v, int32_t)
{
    nextCue = 0;
    if (cues != nullptr)
        SortCues(cues);
}

void AnimationStateCues_o::OnStateUpdate(DorodEngine::Animator_o*, DorodEngine::AnimatorStateInfo_v stateInfo,
                                         int32_t)
{
    if (cues == nullptr || nextCue < 0 || nextCue >= cues->Count())
        return;
    const StateCue_v cue = cues->At(nextCue);
    if (stateInfo.get_normalizedTime() < cue.time)
        return;
    vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->PlaySound(cue.soundPath);
    if (cue.shake > 0.0f)
        vo::NullCheck(vo::NullCheck(Singleton<GameDirector_o>::get_Instance())->get_CameraShake())->Shake(cue.shake);
    // Moves one step per call, so cues overdue together go out on successive updates; at Count the
    // guard above ends the firing.
    ++nextCue;
}
} // namespace SpaceShooter
