/*
 * Takes a boss's gauge through waiting, following and fading, with the two flags filling and
 * fading telling which phase is on. OnEnable clears both and restarts the wait, Update moves the
 * current phase on by one frame, and FadeOut switches to the fade, which holds until the next
 * enable.
 */
#include "Managed/Game/Hud/BossHealthBar.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameConstants.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <algorithm>

namespace SpaceShooter
{
using DorodEngine::Object_o;

void BossHealthBar_o::Awake()
{
    entity = GetComponent<GameEntity_o>();
}

void BossHealthBar_o::FindSceneGauge()
{
    try
    {
        DorodEngine::GameObject_o* found = DorodEngine::GameObject_o::FindGameObjectWithTag(vo::StringNew(kBossGaugeTag));
        if (Object_o::op_Implicit(found))
            gauge = DorodEngine::GameObject_GetComponentOf<ArcGaugeMesh_o>(found);
    }
    catch (const vo::ManagedException&)
    {
        // A game whose tags lack the gauge's has no boss gauge.
    }
}

void BossHealthBar_o::OnEnable()
{
    if (!Object_o::op_Implicit(gauge))
        FindSceneGauge();
    waitStart = DorodEngine::Time_o::get_time();
    shown = 0.0f;
    filling = false;
    fading = false;
    level = 1.0f;
    if (Object_o::op_Implicit(gauge))
    {
        gauge->SetValue(0.0f);
        gauge->SetAlpha(1.0f);
    }
}

void BossHealthBar_o::Update()
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    if (fading)
    {
        // The fade needs no entity, so it is handled before the entity check and goes on when the
        // entity is gone.
        level = std::max(0.0f, level - dt);
        if (Object_o::op_Implicit(gauge))
            gauge->SetAlpha(level);
        return;
    }
    if (!Object_o::op_Implicit(entity))
        return;
    const float target = entity->get_HitPointPercent();
    if (!filling)
    {
        if (DorodEngine::Time_o::get_time() - waitStart < displayDelay)
            return;
        filling = true;
        // Set once, when the wait ends. A target of 1 gives 1.25 a second, so 0.8 s; below 0.8 the
        // floor of 1 in the step takes over, and a target of 0.5 is reached in 0.5 s.
        fillSpeed = target / 0.8f;
    }
    shown = DorodEngine::Mathf_v::MoveTowards(shown, target, std::max(fillSpeed, 1.0f) * dt);
    if (Object_o::op_Implicit(gauge))
        gauge->SetValue(shown);
}

void BossHealthBar_o::FadeOut()
{
    fading = true;
    filling = false;
}
} // namespace SpaceShooter
