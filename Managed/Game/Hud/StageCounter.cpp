/*
 * Shows a stage value as text and, while it changes, keeps a tick sound and a vertical pulse
 * going. Each frame Update asks ChangingVirtual whether to tick, reads the number through
 * DisplayValueVirtual and then lets the pulse ease back. The ticking flag turns that per-frame
 * answer into one sound start and one stop.
 */
#include "Managed/Game/Hud/StageCounter.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
void CounterPulse_o::Trigger(DorodEngine::Transform_o* transform)
{
    const float now = DorodEngine::Time_o::get_time();
    // Update may call this on each frame of a change; the gate keeps the pulse from being
    // restarted before it has eased back. The initial lastTrigger of -1 lets a trigger at time 0
    // through.
    if (now - lastTrigger < 0.25f)
        return;
    lastTrigger = now;
    scale = 1.4f;
    vo::NullCheck(transform)->set_localScale(GameUtil_o::Vector3Of(1.0f, 1.4f, 1.0f));
}

void CounterPulse_o::Update(DorodEngine::Transform_o* transform)
{
    if (!(scale > 1.0f))
        return;
    // Multiplying by 4 maps 0.25 s onto the whole way: 0.125 s after the trigger gives 1.2.
    scale = DorodEngine::Mathf_v::Lerp(1.4f, 1.0f, (DorodEngine::Time_o::get_time() - lastTrigger) * 4.0f);
    vo::NullCheck(transform)->set_localScale(GameUtil_o::Vector3Of(1.0f, scale, 1.0f));
}

void CounterPulse_o::SetScale(DorodEngine::Transform_o* transform, float x)
{
    // Does not touch the scale field, so a running pulse overwrites this on its next Update.
    vo::NullCheck(transform)->set_localScale(GameUtil_o::Vector3Of(1.0f, 1.0f + (x - 1.0f), 1.0f));
}

int32_t StageCounter_o::GetDisplayValue()
{
    return GetStageValue();
}

int32_t StageCounter_o::GetChanging()
{
    return GetStageValue();
}

int32_t StageCounter_o::DisplayValueVirtual()
{
    // Looked up by name once and then dispatched on the object's own class, which is how a derived
    // counter's override is reached; a rename must change this string too.
    static const vo::MethodInfo* const s_Method = vo::FindMethod<int32_t()>(StageCounter_o::vo_Class(), "GetDisplayValue");
    return vo::CallVirtual<int32_t()>(this, s_Method);
}

int32_t StageCounter_o::ChangingVirtual()
{
    static const vo::MethodInfo* const s_Method = vo::FindMethod<int32_t()>(StageCounter_o::vo_Class(), "GetChanging");
    return vo::CallVirtual<int32_t()>(this, s_Method);
}

int32_t StageCounter_o::get_ShownValue()
{
    return shownValue;
}

void StageCounter_o::set_ShownValue(int32_t value)
{
    shownValue = value;
}

int32_t StageCounter_o::GetStageValue()
{
    GameDirector_o* director = vo::NullCheck(Singleton<GameDirector_o>::get_Instance());
    return vo::NullCheck(vo::NullCheck(director->get_LevelController())->get_StageState())->GetValue(kind);
}

void StageCounter_o::Awake()
{
    text = GetComponent<DorodEngine::UI::Text_o>();
}

void StageCounter_o::Start()
{
    // Shows the first value without sound or pulse; Awake must have found the text by now.
    shownValue = DisplayValueVirtual();
    vo::NullCheck(text)->set_text(GameUtil_o::GroupThousands(shownValue));
}

void StageCounter_o::Update()
{
    if (ChangingVirtual() != 0)
    {
        if (!ticking)
        {
            StartTickSound();
            ticking = true;
        }
        shownValue = DisplayValueVirtual();
        vo::NullCheck(text)->set_text(GameUtil_o::GroupThousands(shownValue));
        vo::NullCheck(pulse)->Trigger(get_transform());
    }
    else if (ticking)
    {
        StopTickSound();
        ticking = false;
    }
    // Runs outside the branches so that a pulse still eases out after the value stops changing.
    vo::NullCheck(pulse)->Update(get_transform());
}

void StageCounter_o::OnDestroy()
{
    if (Singleton<GameAudio_o>::get_Exists())
        Singleton<GameAudio_o>::get_Instance()->ReleaseSound(sound);
}

void StageCounter_o::StartTickSound()
{
    if (sound == nullptr)
        sound = vo::NullCheck(Singleton<GameAudio_o>::get_Instance())->CreateSound(soundPath);
    if (sound == nullptr)
        return;
    // StopTickSound leaves the parameter at 0.1 on the same handle, so it is reset before each
    // Play.
    sound->SetParameter(TickParameter(), 0.0f);
    sound->Play();
}

void StageCounter_o::StopTickSound()
{
    if (sound != nullptr)
        sound->SetParameter(TickParameter(), 0.1f);
}

vo::Vo2ZozString* StageCounter_o::TickParameter()
{
    return VO_LITERAL("End");
}
} // namespace SpaceShooter
