/*
 * Shows an entity's hit points on a shared arc gauge, using two components. EntityHealthGauge runs
 * a state machine that waits, fills the bar, follows the entity and signals the audio once the bar
 * is down to half; it pushes its smoothed value into FadingGauge. FadingGauge owns the mesh's
 * value and opacity and runs its fade from its own Update, so a fade goes on after the entity's
 * machine has been cleared.
 */
#include "Managed/Game/Hud/EntityHealthGauge.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Enemies/EnemySound.h"
#include "Managed/Game/GameConstants.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Mathf_v;

float GaugeDt()
{
    return DorodEngine::Time_o::get_deltaTime();
}
} // namespace

// ---- FadingGauge

void FadingGauge_o::Awake()
{
    if (Alive(gaugeObject))
        gauge = DorodEngine::GameObject_GetComponentOf<ArcGaugeMesh_o>(gaugeObject);
}

void FadingGauge_o::Update()
{
    // Outside play mode the mesh is looked up again and given the value on every update, so
    // changes show in the editor.
    if (!DorodEngine::Application_o::get_isPlaying() && Alive(gaugeObject))
    {
        gauge = DorodEngine::GameObject_GetComponentOf<ArcGaugeMesh_o>(gaugeObject);
        if (Alive(gauge))
            gauge->SetValue(value);
    }
    Fade();
}

void FadingGauge_o::Fade()
{
    if (!fading)
        return;
    alpha = Mathf_v::MoveTowards(alpha, 0.0f, GaugeDt() * fadeSpeed);
    alpha = alpha * alpha;
    if (Alive(gauge))
        gauge->SetAlpha(alpha);
    // MoveTowards lands exactly on its target, so the comparison with 0 is reached and ends the
    // fade.
    if (alpha == 0.0f)
        fading = false;
}

void FadingGauge_o::SetValue(float percent)
{
    if (percent == value)
        return;
    value = percent;
    if (Alive(gauge))
        gauge->SetValue(percent);
}

void FadingGauge_o::Reset()
{
    value = 0.0f;
    if (Alive(gauge))
    {
        gauge->SetValue(0.0f);
        gauge->SetAlpha(1.0f);
    }
    fading = false;
}

void FadingGauge_o::FadeOut(float seconds)
{
    // Hides at once, and keeps zero out of the division below.
    if (seconds <= 0.0f)
    {
        fading = false;
        if (Alive(gauge))
            gauge->SetAlpha(0.0f);
        return;
    }
    fading = true;
    alpha = 1.0f;
    // Opacity per second before the squaring in Fade, which makes the visible fade end sooner than
    // the given time.
    fadeSpeed = 1.0f / seconds;
}

void FadingGauge_o::PlayFillSound()
{
    PlayEnemySound(fillSound);
}

// ---- EntityHealthGauge

void EntityHealthGauge_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
}

void EntityHealthGauge_o::Start()
{
    DorodEngine::GameObject_o* found = nullptr;
    try
    {
        found = DorodEngine::GameObject_o::FindGameObjectWithTag(vo::StringNew(kBossGaugeTag));
    }
    catch (const vo::ManagedException&)
    {
        // A project whose tags lack the gauge's.
    }
    if (Alive(found))
        gauge = DorodEngine::GameObject_GetComponentOf<FadingGauge_o>(found);
    // A scene without the HUD's gauge (a showcase, a test bench) plays the
    // boss all the same: a warning, not an error.
    if (!Alive(gauge))
        GameLog_o::LogWarning(vo::Format("EntityHealthGauge: no gauge tagged \"{0}\" with a FadingGauge; the health is not shown",
                                       vo::StringNew(kBossGaugeTag)));
    EnterWait();
}

void EntityHealthGauge_o::Update()
{
    machine.Update();
}

void EntityHealthGauge_o::ShowNow()
{
    // state only mirrors the machine for observers, so the two are changed together.
    state = 2;
    machine.SetState(Action(this, "EnterFill"), Action(this, "UpdateFill"));
}

void EntityHealthGauge_o::Hide()
{
    if (Alive(gauge))
        gauge->FadeOut(1.0f);
    machine.Clear();
    state = 0;
}

void EntityHealthGauge_o::EnterWait()
{
    state = 1;
    machine.SetState(nullptr, Action(this, "UpdateWait"));
    waitStart = Now();
    if (Alive(gauge))
    {
        gauge->Reset();
        gauge->SetValue(0.0f);
    }
}

void EntityHealthGauge_o::UpdateWait()
{
    // A negative delay never runs out here; only ShowNow starts the fill then.
    if (fillDelay >= 0.0f && Now() - waitStart >= fillDelay)
        ShowNow();
}

void EntityHealthGauge_o::EnterFill()
{
    shown = 0.0f;
    // Taken once, so hit points lost during the fill show only when tracking begins.
    target = Alive(entity) ? entity->get_HitPointPercent() : 0.0f;
    // A target of 80 gives 100 a second, 0.8 s in all. A target of 0 is reached in the first
    // update.
    fillSpeed = target / 0.8f;
    if (Alive(gauge))
        gauge->PlayFillSound();
}

void EntityHealthGauge_o::UpdateFill()
{
    if (!Alive(entity))
        return;
    shown = Mathf_v::MoveTowards(shown, target, fillSpeed * GaugeDt());
    if (Alive(gauge))
        gauge->SetValue(shown);
    if (shown == target)
    {
        state = 3;
        machine.SetState(nullptr, Action(this, "UpdateTrack"));
    }
}

bool EntityHealthGauge_o::Follow()
{
    if (!Alive(entity))
        return false;
    const float p = entity->get_HitPointPercent();
    // A gap of 40 closes at 400 a second; a gap of 0.5 would give 5, so the floor of 10 makes the
    // bar arrive.
    shown = Mathf_v::MoveTowards(shown, p, std::max(std::fabs(shown - p) * 10.0f, 10.0f) * GaugeDt());
    if (Alive(gauge))
        gauge->SetValue(shown);
    return true;
}

void EntityHealthGauge_o::UpdateTrack()
{
    // Tests the smoothed bar, not the entity's own percent, so the signal waits until the player
    // sees half.
    if (Follow() && shown <= 50.0f)
    {
        state = 4;
        machine.SetState(Action(this, "EnterHalf"), Action(this, "UpdateHalf"));
    }
}

void EntityHealthGauge_o::EnterHalf()
{
    if (GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance())
        audio->SignalTarget();
}

// Keeps following without the half test, so healing and dropping again does not repeat the signal.
void EntityHealthGauge_o::UpdateHalf()
{
    Follow();
}
} // namespace SpaceShooter
